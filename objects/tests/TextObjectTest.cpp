// Text objects in DejaVu Sans (fonts-dejavu-core): line breaks, corner
// transforms and mirrored corners, text fitted to a curve and running past
// its end, size changes through the pending values, conversion into shapes,
// and the pixels: the glyph coverage the interior is painted through must
// cover what the glyph outlines enclose, up to a one-pixel band at the edges,
// straight, through four corners and along a curve.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "image/FillStyle.h"
#include "image/Gradient.h"
#include "image/tests/PixelTestUtil.h"
#include "objects/BezierPath.h"
#include "objects/CompoundPath.h"
#include "objects/NodeEditPath.h"
#include "objects/ObjectAppearanceHost.h"
#include "objects/ObjectKind.h"
#include "objects/ShapeObject.h"
#include "objects/TextObject.h"
#include "objects/tests/PathTestUtil.h"
#include "objects/tests/PlainAppearanceHost.h"
#include "platform/gdi/DC.h"
#include "platform/testing/GuiApp.h"

namespace text_object_test {

// The tests set their texts in this one face, which reaches the object along two routes: a
// FontSpec for the first layout and the pending text values for later changes. MakeText takes the
// first route, Fit and TransformTo then put a finished text on a curve or between four corners.
// Sizes are mostly checked by comparing two layouts of this face, not against fixed glyph
// measurements.
constexpr char kFace[] = "DejaVu Sans";

class TextObjectTest : public testing::Test {
protected:
    // Each alias of the fixture names a separate gtest suite, so with several of them in one run
    // this setup happens once per alias in the same process. Both calls therefore have to tolerate
    // being repeated.
    static void SetUpTestSuite() {
        InitImageTables();
        TestGuiApp();  // the layout uses the screen's context
    }
    // The registered host is a member of the fixture, and gtest builds a new fixture for each
    // test. TearDown has to clear the pointer before m_host is destroyed; objects local to a test
    // body are already gone by then, so they had a host for their whole life.
    void SetUp() override { SetObjectAppearanceHost(&m_host); }
    void TearDown() override { SetObjectAppearanceHost(nullptr); }

    PlainAppearanceHost m_host;
};
using TextObjectCount = TextObjectTest;
using TextObjectLayout = TextObjectTest;
using TextObjectTransform = TextObjectTest;
using TextObjectCurve = TextObjectTest;
using TextObjectConvert = TextObjectTest;
using TextObjectCopy = TextObjectTest;
using TextObjectPixels = TextObjectTest;

// Sets face, size and alignment; the remaining fields keep whatever FontSpec initialises them to.
FontSpec Font(int pointSize, int alignment = 0) {
    FontSpec font;
    font.faceName = kFace;
    font.pointSize = pointSize;
    font.alignment = alignment;
    return font;
}

// Lays the text out at the origin (0, 0) and returns null when the object refuses it, so callers
// assert the pointer before using it.
std::unique_ptr<C_TextObject> MakeText(const std::string& text, int pointSize = 24, BOOL antiAliased = FALSE,
                                       int spacing = 100) {
    auto object = std::make_unique<C_TextObject>();
    const FontSpec font = Font(pointSize);
    // The FontSpec built here carries no spacing, so a value other than 100 goes in through the
    // pending values. They are stored before the first layout and applied after it, which relies
    // on SetTextAndFont leaving them in place.
    if (spacing != 100) {
        object->SetPendingTextProperties(FALSE, FALSE, FALSE, FALSE, antiAliased, 0, pointSize, kFace,
                                         text.c_str(), spacing);
    }
    POINT origin{};
    if (!object->SetTextAndFont(&origin, text.c_str(), &font, antiAliased, TRUE))
        return nullptr;
    if (spacing != 100 && !object->ApplyPendingTextProperties())
        return nullptr;
    return object;
}

// Measures the glyph outline path. The object's own GetBounds is a separate value, which the tests
// use to build corner quadrilaterals.
RECT OutlineBounds(C_OutlineObject& object) {
    RECT r{};
    object.GetOutlinePath()->GetBounds(&r);
    return r;
}

int Width(const RECT& r) {
    return r.right - r.left;
}
int Height(const RECT& r) {
    return r.bottom - r.top;
}

// Twice the signed area of the sub-path's anchor polygon.
double SignedArea(const C_BezierPath* sub) {
    double area = 0;
    const int n = sub->GetNodeCount();
    for (int i = 0; i < n; ++i) {
        const C_BezierNode& a = sub->GetNodes()[i];
        const C_BezierNode& b = sub->GetNodes()[(i + 1) % n];
        // Widened before multiplying, so large coordinates cannot overflow int.
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return area;
}

// The areas come in the order of the sub-path list, so entries of two texts with the same letters
// can be paired by index.
std::vector<double> SubPathAreas(C_CompoundPath* path) {
    std::vector<double> areas;
    for (C_BezierPath* sub = path->GetFirstSubPath(); sub; sub = sub->GetNext())
        areas.push_back(SignedArea(sub));
    return areas;
}

// A shape object of one open curve: a quarter of an ellipse's arc drawn as a
// cubic from (x0, y0) bending down to (x1, y1).
std::unique_ptr<C_ShapeObject> MakeCurve(int x0, int y0, int x1, int y1, int bend) {
    C_CompoundPath path;
    // The bend goes into the last pair of the first node and the first pair of the second, the
    // sides facing each other along the curve. A bend of 150 gives (150, -150) and (-150, -150),
    // while the outer sides stay zero.
    C_BezierPath* sub = NewSubPath({{x0, y0, 0, 0, bend, -bend}, {x1, y1, -bend, -bend, 0, 0}}, false);
    path.AddSubPath(sub);
    auto shape = std::make_unique<C_ShapeObject>();
    // The path is a local that ends with this function, so the shape must not depend on it after
    // SetOutline returns.
    if (!shape->SetOutline(&path, TRUE))
        return nullptr;
    return shape;
}

// The text fitted to a copy of the curve, as the Object menu fits it.
std::unique_ptr<C_TextObject> Fit(const C_TextObject& text, const C_ShapeObject& curve) {
    // Both arguments are cloned, so one straight text or one curve can serve several fits. The
    // cloned curve is then handed over to the fitted text.
    std::unique_ptr<C_TextObject> fitted(static_cast<C_TextObject*>(text.Clone()));
    std::unique_ptr<C_VectorObject> attached(curve.Clone());
    if (!fitted || !attached)
        return nullptr;
    fitted->SetAttachedObject(std::move(attached));
    // The snapshot loads the text's current values as pending ones, so applying them lays out the
    // same text again, this time with the curve attached. Attaching therefore has to come before
    // the apply.
    fitted->SnapshotTextProperties();
    if (!fitted->ApplyPendingTextProperties())
        return nullptr;
    return fitted;
}

// Moves the text's bounds onto quad, whose corners run top-left, top-right, bottom-right,
// bottom-left. The bounds and corners are saved first as the starting state of the transform, and
// the bounds passed as the source rectangle are read after that.
BOOL TransformTo(C_TextObject& text, const POINT quad[4]) {
    text.SaveBoundsForDrag();
    text.SaveCorners();
    const RECT b = text.GetBounds();
    return text.TransformCorners(TRUE, b.left, b.top, b.right, b.bottom, quad[0].x, quad[0].y, quad[1].x,
                                 quad[1].y, quad[2].x, quad[2].y, quad[3].x, quad[3].y);
}

// ---- Line breaks and counting
// ---------------------------------------------------------------------------------

struct CountCase {
    const char* text;
    int convertible;
};

TEST_F(TextObjectCount, CountsCharactersOtherThanBlanksAndBreaks) {
    const CountCase cases[] = {
        {"A B\tC\r\n", 3}, {"AB\r\nC", 3}, {" \t\r\n", 0}, {"", 0}, {"x", 1}, {"\n\nyy\n", 2},
    };
    for (const CountCase& c : cases) {
        // The count needs the text alone: no font is set and nothing is laid out. In the first
        // case A, B and C count, while the blank, the tab, the CR and the LF do not, giving 3.
        C_TextObject text;
        text.SetText(c.text);
        EXPECT_EQ(text.CountConvertibleChars(), c.convertible) << '"' << c.text << '"';
    }
}

TEST_F(TextObjectCount, ObjectListsNameATextByItsText) {
    C_TextObject text;
    text.SetText("Sale\r\nToday");
    std::string named;
    EXPECT_TRUE(text.GetObjectText(&named));
    EXPECT_EQ(named, "Sale\r\nToday");
    // A plain base object has no text to offer and reports that by returning false.
    C_VectorObject group;
    EXPECT_FALSE(group.GetObjectText(&named));
}

// Expected layout of one text. Empty lines count as lines without adding glyphs: "A\r\n\r\nB" has
// two line feeds and so three lines, but just two glyphs.
struct BreakCase {
    const char* text;
    int glyphs;
    int lines;
};

TEST_F(TextObjectLayout, CarriageReturnsMakeNoGlyphAndLineFeedsStartLines) {
    const BreakCase cases[] = {
        {"AB\r\nC", 3, 2},
        {"AB\nC", 3, 2},
        {"A\r\n\r\nB", 2, 3},
    };
    for (const BreakCase& c : cases) {
        auto text = MakeText(c.text);
        ASSERT_TRUE(text) << c.text;
        EXPECT_EQ(text->GetWorkingLayout().GetGlyphCount(), c.glyphs) << c.text;
        EXPECT_EQ(text->GetWorkingLayout().GetLineCount(), c.lines) << c.text;
    }
    // CR LF and a bare LF give the same outline.
    auto crlf = MakeText("AB\r\nC");
    auto lf = MakeText("AB\nC");
    ASSERT_TRUE(crlf && lf);
    EXPECT_EQ(OutlineBounds(*crlf), OutlineBounds(*lf));
    EXPECT_EQ(crlf->GetOutlinePath()->GetSubPathCount(), lf->GetOutlinePath()->GetSubPathCount());
    // The second line lies below the first.
    auto one = MakeText("AB");
    ASSERT_TRUE(one);
    // Two lines must be more than one and a half times as high as one, which fails if C lands on
    // the first line.
    EXPECT_GT(Height(OutlineBounds(*crlf)), Height(OutlineBounds(*one)) * 3 / 2);
}

TEST_F(TextObjectLayout, TextWithoutGlyphsIsRefusedAndLeavesTheObjectAlone) {
    auto text = MakeText("Keep");
    ASSERT_TRUE(text);
    const RECT before = OutlineBounds(*text);
    // The same object goes through all three refusals, so each one starts from the state the
    // previous one left. A partial change by any of them would show in the text or the outline.
    for (const char* empty : {"", "\r\n", "\n"}) {
        text->SetPendingTextProperties(FALSE, FALSE, FALSE, FALSE, FALSE, 0, 24, kFace, empty, 100);
        EXPECT_FALSE(text->ApplyPendingTextProperties()) << '"' << empty << '"';
        EXPECT_EQ(text->GetText(), "Keep");
        EXPECT_EQ(OutlineBounds(*text), before);
    }
    // An object that never had a layout refuses such text too, here through SetTextAndFont instead
    // of the pending values.
    C_TextObject fresh;
    const FontSpec font = Font(24);
    POINT origin{};
    EXPECT_FALSE(fresh.SetTextAndFont(&origin, "\r\n", &font, FALSE, TRUE));
}

// ---- Corners and size changes
// -------------------------------------------------------------------------------------

TEST_F(TextObjectTransform, UntransformedRelayoutKeepsTheOutline) {
    auto text = MakeText("Hello\r\nWorld");
    ASSERT_TRUE(text);
    const RECT before = OutlineBounds(*text);
    // Lays the text out again with nothing changed. One pixel of rounding per edge is allowed; a
    // larger shift would mean that repeated relayouts could make the text drift.
    ASSERT_TRUE(text->TransformAndRender());
    const RECT after = OutlineBounds(*text);
    EXPECT_NEAR(after.left, before.left, 1);
    EXPECT_NEAR(after.top, before.top, 1);
    EXPECT_NEAR(after.right, before.right, 1);
    EXPECT_NEAR(after.bottom, before.bottom, 1);
}

TEST_F(TextObjectTransform, CornersCarryTheGlyphs) {
    auto text = MakeText("Wide text");
    ASSERT_TRUE(text);
    const RECT b0 = OutlineBounds(*text);
    struct Case {
        const char* name;
        double sx, sy;  // expected outline size factors
        bool mirrored;
        // Scaling the height moves the bottom edge and leaves both top corners in place, so "half
        // height" reports untransformed although its outline shrinks. Doubling the width moves the
        // top right corner, and mirroring swaps the two top corners.
        bool topEdgeMoves;  // only a changed top edge counts as transformed
    };
    const Case cases[] = {{"double width", 2.0, 1.0, false, true},
                          {"half height", 1.0, 0.5, false, false},
                          {"mirrored left-right", 1.0, 1.0, true, true}};
    for (const Case& c : cases) {
        auto copy = std::unique_ptr<C_TextObject>(static_cast<C_TextObject*>(text->Clone()));
        ASSERT_TRUE(copy);
        copy->SaveBoundsForDrag();
        const RECT b = copy->GetBounds();
        const int w = static_cast<int>((b.right - b.left) * c.sx);
        const int h = static_cast<int>((b.bottom - b.top) * c.sy);
        // For bounds 100 wide and 40 high, "double width" gives a 200 by 40 quadrilateral and
        // "half height" one of 100 by 20, both anchored at the top left.
        POINT quad[4] = {{b.left, b.top}, {b.left + w, b.top}, {b.left + w, b.top + h}, {b.left, b.top + h}};
        // Swapping left and right within the top pair and within the bottom pair keeps the area
        // covered but sends the text's left edge to the right side.
        if (c.mirrored) {
            std::swap(quad[0], quad[1]);
            std::swap(quad[2], quad[3]);
        }
        ASSERT_TRUE(TransformTo(*copy, quad)) << c.name;
        const RECT r = OutlineBounds(*copy);
        EXPECT_EQ(copy->IsTransformed() != FALSE, c.topEdgeMoves) << c.name;
        // The outline fills the quadrilateral.
        EXPECT_NEAR(r.left, std::min(quad[0].x, quad[1].x), 3) << c.name;
        EXPECT_NEAR(r.top, quad[0].y, 3) << c.name;
        // The tolerance grows with the expected size: an outline 100 wide that is doubled should
        // come out at 200, give or take 200 * 0.06 + 2 = 14.
        EXPECT_NEAR(Width(r), Width(b0) * c.sx, Width(b0) * c.sx * 0.06 + 2) << c.name;
        EXPECT_NEAR(Height(r), Height(b0) * c.sy, Height(b0) * c.sy * 0.06 + 2) << c.name;
        // The first letter's sub-paths lie at the left, or at the right when mirrored.
        const C_TextGlyph& first = copy->GetWorkingLayout().GetGlyphs()[0];
        RECT w0{};
        C_CompoundPath firstGlyph;
        // The glyph's rowY is used here as an index into the outline's sub-paths, which leads from
        // a glyph to its contour.
        C_BezierPath* sub = copy->GetOutlinePath()->GetSubPath(first.rowY);
        ASSERT_TRUE(sub) << c.name;
        // A clone is added because sub-paths are linked to each other in a list; the original has
        // to stay in the text's own outline.
        firstGlyph.AddSubPath(sub->Clone());
        firstGlyph.GetBounds(&w0);
        const int centre = (w0.left + w0.right) / 2;
        const int middle = (r.left + r.right) / 2;
        if (c.mirrored)
            EXPECT_GT(centre, middle) << c.name;
        else
            EXPECT_LT(centre, middle) << c.name;
    }
}

TEST_F(TextObjectTransform, PointSizeChangeKeepsCornersOrOrigin) {
    // Untransformed: the origin stays and the text grows.
    auto plain = MakeText("Size");
    ASSERT_TRUE(plain);
    POINT origin{};
    plain->GetPosition(&origin);
    const RECT small = OutlineBounds(*plain);
    // Doubles the size from 24 to 48 and repeats every other value, so the growth comes from the
    // point size alone.
    plain->SetPendingTextProperties(FALSE, FALSE, FALSE, FALSE, FALSE, 0, 48, kFace, "Size", 100);
    ASSERT_TRUE(plain->ApplyPendingTextProperties());
    POINT after{};
    plain->GetPosition(&after);
    EXPECT_EQ(after, origin);
    EXPECT_GT(Width(OutlineBounds(*plain)), Width(small) * 3 / 2);
    EXPECT_EQ(plain->GetPointSize(), 48);

    // Transformed: the four corners stay, so the outline keeps its size.
    auto turned = MakeText("Size");
    ASSERT_TRUE(turned);
    turned->SaveBoundsForDrag();
    const RECT b = turned->GetBounds();
    // The top edge is both shifted and slanted, which makes the text count as transformed. That is
    // the state in which a new size must fit the existing corners instead of growing the text.
    const POINT quad[4] = {{b.left + 10, b.top},
                           {b.right + 30, b.top + 20},
                           {b.right + 20, b.bottom + 40},
                           {b.left, b.bottom + 20}};
    ASSERT_TRUE(TransformTo(*turned, quad));
    POINT c[4], d[4];
    turned->GetCorners(&c[0], &c[1], &c[2], &c[3]);
    POINT o0{};
    turned->GetPosition(&o0);
    const RECT outline0 = OutlineBounds(*turned);
    turned->SetPendingTextProperties(FALSE, FALSE, FALSE, FALSE, FALSE, 0, 48, kFace, "Size", 100);
    ASSERT_TRUE(turned->ApplyPendingTextProperties());
    turned->GetCorners(&d[0], &d[1], &d[2], &d[3]);
    POINT o1{};
    turned->GetPosition(&o1);
    for (int k = 0; k < 4; ++k) {
        // Corners are compared with the position added, since a relayout may shift the position
        // and the corners relative to it by opposite amounts. What has to stay is their sum.
        EXPECT_EQ(d[k].x + o1.x, c[k].x + o0.x) << "corner " << k;
        EXPECT_EQ(d[k].y + o1.y, c[k].y + o0.y) << "corner " << k;
    }
    const RECT outline1 = OutlineBounds(*turned);
    // The glyphs are laid out anew at 48 points and squeezed into the same corners, so small
    // differences are expected: one tenth of the size plus two pixels.
    EXPECT_NEAR(Width(outline1), Width(outline0), Width(outline0) / 10 + 2);
    EXPECT_NEAR(Height(outline1), Height(outline0), Height(outline0) / 10 + 2);
}

TEST_F(TextObjectTransform, InvertedContourStaysReversedAfterEveryRelayout) {
    auto normal = MakeText("Ob");
    auto inverted = MakeText("Ob");
    ASSERT_TRUE(normal && inverted);
    ASSERT_TRUE(inverted->SetInvertContour(TRUE));
    // The assertions in this lambda leave just the lambda, so a failed step does not stop the
    // later ones. The size check comes before the loop because the loop indexes both lists with
    // one counter.
    auto compare = [&](const char* step) {
        const std::vector<double> a = SubPathAreas(normal->GetOutlinePath());
        const std::vector<double> b = SubPathAreas(inverted->GetOutlinePath());
        ASSERT_EQ(a.size(), b.size()) << step;
        ASSERT_FALSE(a.empty()) << step;
        // Both letters have an inner contour running against the outer one, so a single sign for
        // the whole text would prove nothing. Each sub-path is compared with its counterpart in
        // the normal text.
        for (size_t i = 0; i < a.size(); ++i)
            EXPECT_NE(std::signbit(a[i]), std::signbit(b[i])) << step << " sub-path " << i;
    };
    compare("after inverting");
    ASSERT_TRUE(normal->TransformAndRender() && inverted->TransformAndRender());
    compare("after a relayout");
    // Both texts get the same treatment, so the inverted flag remains the one difference between
    // them.
    for (C_TextObject* t : {normal.get(), inverted.get()}) {
        t->SaveBoundsForDrag();
        const RECT b = t->GetBounds();
        const POINT quad[4] = {
            {b.left, b.top + 20}, {b.right, b.top}, {b.right + 10, b.bottom}, {b.left + 10, b.bottom + 20}};
        ASSERT_TRUE(TransformTo(*t, quad));
    }
    compare("after a corner transform");
    for (C_TextObject* t : {normal.get(), inverted.get()}) {
        // The texts are still transformed here, so the new size takes the route that keeps the
        // corners, and the inversion has to survive that as well.
        t->SetPendingTextProperties(FALSE, FALSE, FALSE, FALSE, FALSE, 0, 30, kFace, "Ob", 100);
        ASSERT_TRUE(t->ApplyPendingTextProperties());
    }
    compare("after a new point size");
}

// ---- Text on a curve
// ------------------------------------------------------------------------------------------

TEST_F(TextObjectCurve, FittedTextFollowsTheCurveAndKeepsItsSpacingForIt) {
    auto curve = MakeCurve(0, 0, 400, 200, 150);
    ASSERT_TRUE(curve);
    auto straight100 = MakeText("ABCD");
    auto straight200 = MakeText("ABCD", 24, FALSE, 200);
    ASSERT_TRUE(straight100 && straight200);
    // Straight text spreads its glyphs by the spacing.
    EXPECT_GT(Width(OutlineBounds(*straight200)), Width(OutlineBounds(*straight100)) * 3 / 2);

    auto fitted100 = Fit(*straight100, *curve);
    auto fitted200 = Fit(*straight200, *curve);
    ASSERT_TRUE(fitted100 && fitted200);
    // The first straight layout of a fitted text is laid out at spacing 1.0 ...
    const C_TextLayout& s100 = fitted100->GetStraightLayout();
    const C_TextLayout& s200 = fitted200->GetStraightLayout();
    ASSERT_EQ(s100.GetGlyphCount(), 4);
    ASSERT_EQ(s200.GetGlyphCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(s200.GetGlyphs()[i].advanceX, s100.GetGlyphs()[i].advanceX) << i;
    // ... and the stored spacing applies along the curve.
    const C_TextGlyph& a100 = fitted100->GetWorkingLayout().GetGlyphs()[3];
    const C_TextGlyph& a200 = fitted200->GetWorkingLayout().GetGlyphs()[3];
    const C_TextGlyph& f100 = fitted100->GetWorkingLayout().GetGlyphs()[0];
    // The straight distance between the anchors of A and D, the first and last of four glyphs. On
    // a bend this chord is shorter than the way along the curve, so doubling the spacing is asked
    // to give more than 1.6 times the distance, not a full 2.
    const double run100 = std::hypot(a100.anchorX - f100.anchorX, a100.anchorY - f100.anchorY);
    const C_TextGlyph& f200 = fitted200->GetWorkingLayout().GetGlyphs()[0];
    const double run200 = std::hypot(a200.anchorX - f200.anchorX, a200.anchorY - f200.anchorY);
    EXPECT_GT(run200, run100 * 1.6);
    // The glyphs are turned along the bend: their angles differ.
    EXPECT_GT(std::abs(fitted100->GetWorkingLayout().GetGlyphs()[3].angle -
                       fitted100->GetWorkingLayout().GetGlyphs()[0].angle),
              0.05);
    // Node editing a fitted text edits its curve; a straight text has none.
    EXPECT_FALSE(straight100->CanNodeEdit());
    EXPECT_TRUE(fitted100->CanNodeEdit());
}

TEST_F(TextObjectCurve, TextPastThePathEndRunsOnAlongTheLastDirection) {
    // A short horizontal line: the text is far longer than it.
    C_CompoundPath line;
    // The line is 60 units long, from x 100 to x 160, so most of the ten letters have to be placed
    // beyond its end.
    ASSERT_TRUE(line.MakeLine(100, 300, 160, 300));
    C_ShapeObject curve;
    ASSERT_TRUE(curve.SetOutline(&line, TRUE));
    auto text = MakeText("ABCDEFGHIK");
    ASSERT_TRUE(text);
    auto fitted = Fit(*text, curve);
    ASSERT_TRUE(fitted);
    const RECT r = OutlineBounds(*fitted);
    const RECT straight = OutlineBounds(*text);
    // It runs well past the end at x 160 in a straight row standing on the
    // line (the glyphs go by their boxes, a little tighter than straight text).
    EXPECT_GT(r.right, 160 + Width(straight) / 2);
    EXPECT_GT(Width(r), Width(straight) * 6 / 10);
    EXPECT_LT(Width(r), Width(straight) * 11 / 10);
    EXPECT_NEAR(Height(r), Height(straight), 3);
    // These capitals have no descenders, so the bottom of the outline is the baseline and must
    // rest on the line's y of 300.
    EXPECT_NEAR(r.bottom, 300, 3);
    // Index 9 is the K, the last of the ten glyphs; its anchor lies beyond the path's end and
    // still at the line's height.
    const C_TextGlyph& last = fitted->GetWorkingLayout().GetGlyphs()[9];
    EXPECT_GT(last.anchorX, 160);
    EXPECT_NEAR(last.anchorY, 300, 2);
}

TEST_F(TextObjectCurve, NodeEditingTheCurveTakesTheTextAlong) {
    auto curve = MakeCurve(0, 0, 300, 100, 120);
    auto text = MakeText("Follow");
    ASSERT_TRUE(curve && text);
    auto fitted = Fit(*text, *curve);
    ASSERT_TRUE(fitted);
    const RECT start = OutlineBounds(*fitted);
    ASSERT_TRUE(fitted->BeginNodeEdit());
    // The edit path exists between BeginNodeEdit and EndNodeEdit; before the fetch the edit must
    // have begun, and after the end the pointer must not be used.
    C_NodeEditPath* edit = fitted->GetCurve()->GetNodeEditPath();
    ASSERT_TRUE(edit);
    edit->Offset(40, 100);
    // While the curve is edited the text is laid along the edited path.
    ASSERT_TRUE(fitted->TransformAndRender());
    RECT r = OutlineBounds(*fitted);
    EXPECT_NEAR(r.left, start.left + 40, 3);
    EXPECT_NEAR(r.top, start.top + 100, 3);
    // Ending the edit keeps it there, with the text values it had.
    ASSERT_TRUE(fitted->EndNodeEdit());
    EXPECT_FALSE(fitted->GetCurve()->GetNodeEditPath());
    // Measured again because ending the edit may lay the text out anew; the moved position must
    // hold without the edit path.
    r = OutlineBounds(*fitted);
    EXPECT_NEAR(r.left, start.left + 40, 3);
    EXPECT_NEAR(r.top, start.top + 100, 3);
    EXPECT_EQ(fitted->GetText(), "Follow");
    // A straight text has no curve to end editing on.
    EXPECT_FALSE(text->EndNodeEdit());
}

// ---- Conversion into shapes
// ---------------------------------------------------------------------------------

TEST_F(TextObjectConvert, OneShapePerCharacterWithThatCharactersOutline) {
    auto text = MakeText("AB\r\nC");
    ASSERT_TRUE(text);
    // The caller owns the returned group. The children are reached through plain pointers and must
    // not be used after it is gone.
    std::unique_ptr<C_VectorObject> group(text->ConvertToCharacterShapes());
    ASSERT_TRUE(group);
    // Five characters give three shapes, as the CR and the LF produce none.
    ASSERT_EQ(group->GetCount(), 3);
    const char* letters[] = {"A", "B", "C"};
    int subPaths = 0;
    for (int i = 0; i < 3; ++i) {
        C_VectorObject* child = group->GetChild(i);
        ASSERT_TRUE(child);
        EXPECT_EQ(child->GetType(), kObjectKindShape);
        EXPECT_STREQ(child->GetName(), "Curves object");
        // Each letter is also laid out alone as a reference. Sizes and sub-path counts are
        // compared, not positions, because the letter sits elsewhere in the full text.
        auto single = MakeText(letters[i]);
        ASSERT_TRUE(single);
        RECT shape{}, own{};
        ASSERT_TRUE(child->GetOutlinePath()->GetBounds(&shape));
        own = OutlineBounds(*single);
        EXPECT_NEAR(Width(shape), Width(own), 1) << letters[i];
        EXPECT_NEAR(Height(shape), Height(own), 1) << letters[i];
        EXPECT_EQ(child->GetOutlinePath()->GetSubPathCount(), single->GetOutlinePath()->GetSubPathCount())
            << letters[i];
        subPaths += child->GetOutlinePath()->GetSubPathCount();
    }
    // The sum over the shapes must match the whole text, so no contour is lost or given to two
    // letters.
    EXPECT_EQ(subPaths, text->GetOutlinePath()->GetSubPathCount());
    // C sits on the second line, below A and B.
    EXPECT_GT(group->GetChild(2)->GetBounds().top, group->GetChild(0)->GetBounds().top + 10);
    EXPECT_LT(group->GetChild(0)->GetBounds().left, group->GetChild(1)->GetBounds().left);
}

TEST_F(TextObjectConvert, BlanksGiveAnEmptyGroupAndBreaksNoShape) {
    auto text = MakeText("x");
    ASSERT_TRUE(text);
    // Replaces the text without a new layout, so the glyphs of "x" may no longer be taken as a
    // guide. The conversion has to go by the characters, and blanks still give a valid group, just
    // an empty one.
    text->SetText(" \t \r\n ");
    std::unique_ptr<C_VectorObject> group(text->ConvertToCharacterShapes());
    ASSERT_TRUE(group);
    EXPECT_EQ(group->GetCount(), 0);

    auto lines = MakeText("A\r\nB");
    ASSERT_TRUE(lines);
    // The index counts characters of the text, not glyphs: A is 0, CR 1, LF 2 and B 3, although B
    // is the second glyph. Breaks and positions past the end give null.
    EXPECT_EQ(lines->CreateCharacterShape(1), nullptr);  // CR
    EXPECT_EQ(lines->CreateCharacterShape(2), nullptr);  // LF
    EXPECT_EQ(lines->CreateCharacterShape(9), nullptr);  // past the text
    std::unique_ptr<C_ShapeObject> b(lines->CreateCharacterShape(3));
    ASSERT_TRUE(b);
    EXPECT_GT(b->GetBounds().top, lines->GetBounds().top + 10);
}

TEST_F(TextObjectConvert, CurvesCopyKeepsOutlineAndAppearance) {
    auto text = MakeText("Curves");
    ASSERT_TRUE(text);
    // Unlike the conversion by characters, this yields one shape holding the outline of the entire
    // text. Its bounds must match exactly, with no rounding allowance.
    std::unique_ptr<C_VectorObject> copy(text->CreateCurvesCopy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetType(), kObjectKindShape);
    EXPECT_STREQ(copy->GetName(), "Curves object");
    RECT r{};
    ASSERT_TRUE(copy->GetOutlinePath()->GetBounds(&r));
    EXPECT_EQ(r, OutlineBounds(*text));
    EXPECT_EQ(copy->GetOutlinePath()->GetSubPathCount(), text->GetOutlinePath()->GetSubPathCount());
    EXPECT_EQ(copy->GetPaintMode(), text->GetPaintMode());
}

// ---- Copies and moves
// ---------------------------------------------------------------------------------------

TEST_F(TextObjectCopy, CloneIsDeepAndMoveFromEmptiesTheSource) {
    auto text = MakeText("Copy me");
    ASSERT_TRUE(text);
    // Moves the values checked below away from those MakeText gave: bold and anti-aliasing on,
    // alignment 1, 30 points and spacing 120. A clone that fell back to the earlier values would
    // be noticed.
    text->SetPendingTextProperties(TRUE, FALSE, FALSE, FALSE, TRUE, 1, 30, kFace, "Copy me", 120);
    ASSERT_TRUE(text->ApplyPendingTextProperties());
    std::unique_ptr<C_TextObject> clone(static_cast<C_TextObject*>(text->Clone()));
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->GetType(), kObjectKindText);
    EXPECT_EQ(clone->GetText(), "Copy me");
    EXPECT_EQ(clone->GetFontFace(), kFace);
    EXPECT_EQ(clone->GetPointSize(), 30);
    EXPECT_TRUE(clone->IsBold());
    EXPECT_TRUE(clone->IsAntiAliased());
    EXPECT_EQ(clone->GetAlignment(), 1);
    EXPECT_EQ(clone->GetCharSpacing(), 120);
    EXPECT_EQ(OutlineBounds(*clone), OutlineBounds(*text));
    // Equal contents are not enough for a deep copy; the two glyph images must also hold their
    // pixels in different buffers.
    EXPECT_NE(clone->GetGlyphImage().GetBits(), text->GetGlyphImage().GetBits());
    EXPECT_EQ(clone->GetWorkingLayout().GetGlyphCount(), text->GetWorkingLayout().GetGlyphCount());

    C_TextObject target;
    // Taken before the move, since afterwards the source has no outline left to measure.
    const RECT bounds = OutlineBounds(*clone);
    // MoveFrom takes the contents and not the object: the clone stays owned by its unique_ptr and
    // is examined below in its emptied state.
    ASSERT_TRUE(target.MoveFrom(clone.get()));
    EXPECT_EQ(target.GetText(), "Copy me");
    EXPECT_EQ(target.GetPointSize(), 30);
    EXPECT_EQ(OutlineBounds(target), bounds);
    EXPECT_TRUE(target.GetGlyphImage().IsValid());
    EXPECT_FALSE(clone->GetGlyphImage().IsValid());
    EXPECT_EQ(clone->GetWorkingLayout().GetGlyphCount(), 0);
    EXPECT_EQ(clone->GetStraightLayout().GetGlyphCount(), 0);
    EXPECT_FALSE(clone->GetOutlinePath()->HasSubPaths());
}

TEST_F(TextObjectCopy, PendingFontComesFromTheOtherTextButNotItsText) {
    auto source = MakeText("Source");
    auto target = MakeText("Target");
    ASSERT_TRUE(source && target);
    source->SetPendingTextProperties(TRUE, TRUE, FALSE, FALSE, FALSE, 2, 36, kFace, "Source", 150);
    ASSERT_TRUE(source->ApplyPendingTextProperties());
    // The snapshot first fills the pending values from the target itself, text included, and the
    // font values of the source then replace part of them. In the opposite order the snapshot
    // would overwrite the copied font.
    target->SnapshotTextProperties();
    target->CopyPendingFontFrom(source.get());
    ASSERT_TRUE(target->ApplyPendingTextProperties());
    EXPECT_EQ(target->GetText(), "Target");
    EXPECT_EQ(target->GetPointSize(), 36);
    EXPECT_TRUE(target->IsBold());
    EXPECT_TRUE(target->IsItalic());
    EXPECT_EQ(target->GetAlignment(), 2);
    EXPECT_EQ(target->GetCharSpacing(), 150);
}

// ---- Pixels
// ---------------------------------------------------------------------------------------------------

// The object's rendered mask (paint mode 1: the interior painted through the
// glyph coverage) against its glyph outlines filled at the same place: where
// they differ, the pixel must lie in the one-pixel band along their edges (a
// neighbour in either image has the other value). Most covered pixels must be
// shared, so an empty or misplaced outline cannot pass.
void ExpectCoverageMatchesOutline(C_TextObject& text, const char* name) {
    // An assertion that fails in this helper returns to the caller, which goes on with its next
    // placement.
    const C_Image* mask = text.GetMaskImage();
    ASSERT_TRUE(mask && mask->IsValid()) << name;
    int w = 0, h = 0;
    mask->GetSize(w, h);
    C_Image filled;
    ASSERT_TRUE(filled.CreateGrey(w, h)) << name;
    POINT origin{};
    text.GetPosition(&origin);
    // The text's position is passed along so the outline is drawn in the mask's own coordinates;
    // without it the two images would be offset against each other. Both have the same size, so
    // they can be compared pixel by pixel.
    ASSERT_TRUE(text.GetOutlinePath()->FillToImage(origin.x, origin.y, &filled, WINDING, FALSE)) << name;
    // Reduces grey coverage to on or off, with 127 off and 128 on, so anti-aliased and plain masks
    // go through the same comparison.
    auto on = [](const C_Image& image, int x, int y) { return image.GetPixelIndex(x, y) >= 128; };
    int covered = 0, shared = 0, offBand = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool m = on(*mask, x, y);
            const bool f = on(filled, x, y);
            covered += m;
            shared += m && f;
            if (m == f)
                continue;
            bool edge = false;
            for (int dy = -1; dy <= 1 && !edge; ++dy) {
                for (int dx = -1; dx <= 1 && !edge; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    // Suppose the mask is on in columns 10 to 19 and the outline in 13 to 19.
                    // Column 10 passes because column 9 is off in the mask, and column 12 because
                    // column 13 is on in the outline. Column 11 sees no change in either image and
                    // is off the band. Pixels at the image border always pass.
                    edge = nx < 0 || ny < 0 || nx >= w || ny >= h || on(*mask, nx, ny) != m ||
                           on(filled, nx, ny) != f;
                }
            }
            // The counter rises for each pixel off the band, but a message is added for the first
            // three at most: ten such pixels give three messages and a count of ten.
            if (!edge && ++offBand <= 3)
                ADD_FAILURE() << name << ": pixel " << x << "," << y
                              << (m ? " only painted" : " only outlined");
        }
    }
    // Rules out a mask that is blank or nearly so, which would otherwise agree with an equally
    // empty outline.
    EXPECT_GT(covered, 500) << name;
    EXPECT_EQ(offBand, 0) << name;
    // Thin strokes could lie wholly within the edge band, so the band test alone is not enough. Of
    // 1000 covered pixels, at least 801 must also be inside the outline.
    EXPECT_GT(shared, covered * 8 / 10) << name;
}

TEST_F(TextObjectPixels, GlyphCoverageAndFilledOutlineDifferOnlyOnTheEdgeBand) {
    for (BOOL antiAliased : {FALSE, TRUE}) {
        const char* mode = antiAliased ? " (anti-aliased)" : "";
        auto text = MakeText("Quorum 48\r\ngx&", 48, antiAliased);
        ASSERT_TRUE(text);
        // The joined string is a temporary that lives until the end of this statement, so the
        // pointer stays valid throughout the call.
        ExpectCoverageMatchesOutline(*text, (std::string("straight") + mode).c_str());

        // The corners are applied to a clone, which leaves the straight text as it was.
        auto turned = std::unique_ptr<C_TextObject>(static_cast<C_TextObject*>(text->Clone()));
        ASSERT_TRUE(turned);
        turned->SaveBoundsForDrag();
        const RECT b = turned->GetBounds();
        const int w = b.right - b.left, h = b.bottom - b.top;
        // The four corners move by different amounts, so the result is a general quadrilateral and
        // not just a shifted or scaled box.
        const POINT quad[4] = {{b.left + w / 5, b.top},
                               {b.right + w / 3, b.top + h / 2},
                               {b.right + w / 4, b.bottom + h},
                               {b.left, b.bottom}};
        ASSERT_TRUE(TransformTo(*turned, quad));
        ExpectCoverageMatchesOutline(*turned, (std::string("through corners") + mode).c_str());

        auto curve = MakeCurve(0, 200, 700, 300, 250);
        ASSERT_TRUE(curve);
        // The curve gets a text of its own without a line break, so a single row of glyphs follows
        // the path.
        auto single = MakeText("Curved text 48", 48, antiAliased);
        ASSERT_TRUE(single);
        auto fitted = Fit(*single, *curve);
        ASSERT_TRUE(fitted);
        ExpectCoverageMatchesOutline(*fitted, (std::string("fitted to a curve") + mode).c_str());
    }
}

}  // namespace text_object_test
