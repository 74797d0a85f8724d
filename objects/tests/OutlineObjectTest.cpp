/*
 * Tests how outline objects turn paths and settings into images, and how those images are placed,
 * hit, composited, edited and copied. The fixture installs a plain appearance host for each test,
 * and the objects take their settings from it. A typical test builds a shape with RectangleShape,
 * changes settings, renders, and then reads colour or coverage at document points through ColourAt
 * and CoverageAt. Settings are plain fields, so a change shows in the images only after another
 * render. Compositing tests paint into a white CompositeTarget, the edit outline tests into a
 * Screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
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
#include "objects/ObjectAppearance.h"
#include "objects/ObjectAppearanceHost.h"
#include "objects/ObjectKind.h"
#include "objects/OutlineObject.h"
#include "objects/SelectionShape.h"
#include "objects/ShapeObject.h"
#include "objects/tests/PlainAppearanceHost.h"
#include "platform/gdi/DC.h"

namespace outline_object_test {

namespace {

// The two colours share no channel: the foreground is pure blue, the background pure red. A
// swapped role, a swapped byte order or a colour darkened by its coverage therefore shows up
// directly in the channel values.
constexpr COLORREF kForeground = RGB(0, 0, 255);
constexpr COLORREF kBackground = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

class OutlineObjects : public testing::Test {
protected:
    static void SetUpTestSuite() { InitImageTables(); }
    // The host is reached through a global pointer, while m_host belongs to the fixture, so each
    // test starts with a fresh one.
    void SetUp() override { SetObjectAppearanceHost(&m_host); }
    void TearDown() override {
        // Both globals are cleared here, before m_host is destroyed with the fixture. The shape
        // source is set by the custom shape test and must not carry over into the next test.
        SetObjectAppearanceHost(nullptr);
        SetCurrentSelectionShapeSource(nullptr);
    }

    PlainAppearanceHost m_host{kForeground, kBackground};
};

// A shape whose outline is the rectangle path (l, t)-(r, b): interior in
// the foreground colour, outline in the background colour.
std::unique_ptr<C_ShapeObject> RectangleShape(RECT r) {
    C_CompoundPath path;
    EXPECT_TRUE(path.MakeRectangle(r));
    auto shape = std::make_unique<C_ShapeObject>();
    // SetOutline also fetches the settings from the host, so the stroke, fill and other settings
    // can be used only after this call.
    EXPECT_TRUE(shape->SetOutline(&path, TRUE));
    return shape;
}

// Paint mode and a pen outline of the width, no feather; rendered again.
void UsePen(C_OutlineObject& object, int paintMode, int penWidth) {
    object.SetPaintMode(paintMode);
    object.GetStrokeSettings()->strokeKind = kObjStrokePen;
    object.GetStrokeSettings()->penWidth = penWidth;
    object.GetFillSettings()->feather = 0;
    // The feather is cleared and the object rendered in here. A test that changes a setting after
    // UsePen has to call Render again.
    EXPECT_TRUE(object.Render());
}

COLORREF ColourAt(C_OutlineObject& object, int x, int y) {
    // Turns a document point into an image pixel by taking off the image origin. No range is
    // checked, so the point must lie within the image; for a point that may lie outside, ask
    // CoverageAt first.
    POINT origin{};
    object.GetPosition(&origin);
    const BYTE* p = object.GetImage()->GetPixelAddress(x - origin.x, y - origin.y);
    // Pixels are stored blue, green, red, hence the reversed indexes.
    return RGB(p[2], p[1], p[0]);
}

// The coverage at a document point, 0 outside the images.
int CoverageAt(C_OutlineObject& object, int x, int y) {
    return object.HitTest(x, y, FALSE);
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Describe(const RECT& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) +
           ", " + std::to_string(r.bottom) + ")";
}

struct CompositeTarget {
    C_Image image;
    C_Image mask;

    // White pixels and an empty mask make any painting visible in both images: an untouched pixel
    // stays white with mask 0.
    CompositeTarget(int w, int h) {
        EXPECT_TRUE(image.Create(w, h, true, nullptr, 0));
        image.FillColor(kWhite);
        EXPECT_TRUE(mask.CreateGrey(w, h));
        mask.FillBits(0);
    }
    COLORREF At(int x, int y) const {
        const BYTE* p = image.GetPixelAddress(x, y);
        return RGB(p[2], p[1], p[0]);
    }
};

}  // namespace

// ---- The image rectangle covers the outline and every margin ------------

struct ImageRectCase {
    const char* name;
    // 0 strokes only, 1 fills only, 2 does both.
    int paintMode;
    int penWidth;
    int feather;
    BOOL shadow;
    int extraWidth;  // buttonize when either extra is not 0
    int extraHeight;
    RECT expected;  // document pixels, right and bottom exclusive
};

// The larger of stroke and feather counts, not their sum: feather 5 with pen 5 gives a margin of
// 5. A shadow moves that rectangle and adds its blur on every side, and the result is joined with
// the object. For (10, 10, 50, 30) with shadow (-10, 10) and blur 2, the left is 10 - 10 - 2 = -2,
// the top 10 - 2 = 8, the right 50 + 2 = 52 and the bottom 30 + 10 + 2 = 42.
TEST_F(OutlineObjects, ImageRectangleGrowsByStrokeFeatherShadowAndButton) {
    // The outline's bounds are (10, 10, 50, 30); the antialiased pen 5 covers
    // 3 pixels either side of the path's lines x = 10 and x = 50.
    const ImageRectCase cases[] = {
        {"fill only", 1, 5, 0, FALSE, 0, 0, {10, 10, 50, 30}},
        {"pen 5, stroke and fill", 2, 5, 0, FALSE, 0, 0, {7, 7, 54, 34}},
        {"pen 5, stroke only", 0, 5, 3, FALSE, 0, 0, {7, 7, 54, 34}},
        {"feather 3", 1, 5, 3, FALSE, 0, 0, {7, 7, 53, 33}},
        {"pen 5 beyond feather 3", 2, 5, 3, FALSE, 0, 0, {7, 7, 54, 34}},
        {"feather 5 beyond pen 5", 2, 5, 5, FALSE, 0, 0, {5, 5, 55, 35}},
        {"shadow (-10, 10) blur 2", 1, 5, 0, TRUE, 0, 0, {-2, 8, 52, 42}},
        {"pen 5 and shadow (-10, 10) blur 2", 0, 5, 0, TRUE, 0, 0, {-5, 5, 56, 46}},
        {"button 5 x 4 extra", 1, 5, 0, FALSE, 5, 4, {8, 8, 53, 32}},
    };
    for (const ImageRectCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto shape = RectangleShape({10, 10, 50, 30});
        UsePen(*shape, c.paintMode, c.penWidth);
        shape->GetFillSettings()->feather = c.feather;
        // Only the flag is switched on; the distances (-10, 10) and the blur 2 in the case names
        // are the settings the object already has.
        shape->GetShadow()->use = c.shadow;
        // The extra size is the total for both sides. An extra width of 5 turns 40 into 45, with 2
        // pixels on the left and 3 on the right: 8 to 53.
        if (c.extraWidth || c.extraHeight) {
            shape->GetButtonize()->use = TRUE;
            shape->GetButtonize()->extraWidth = c.extraWidth;
            shape->GetButtonize()->extraHeight = c.extraHeight;
        }
        // UsePen rendered before feather, shadow and button were set, so the object must be
        // rendered once more.
        ASSERT_TRUE(shape->Render());
        EXPECT_TRUE(SameRect(shape->GetImageRect(), c.expected)) << Describe(shape->GetImageRect());
        EXPECT_TRUE(SameRect(shape->GetBounds(), c.expected)) << Describe(shape->GetBounds());
        POINT origin{};
        shape->GetPosition(&origin);
        EXPECT_EQ(origin.x, c.expected.left);
        EXPECT_EQ(origin.y, c.expected.top);
        // The outline offset leads from the origin to the outline's bounds.
        EXPECT_EQ(shape->GetOutlineOffset().x, 10 - c.expected.left);
        // With the shadow case's top at 8, the offset is 10 - 8 = 2. The offset undoes the margin,
        // whatever made it.
        EXPECT_EQ(shape->GetOutlineOffset().y, 10 - c.expected.top);
    }
}

// ---- Pixels of a pen outline with its shadow -----------------------------

TEST_F(OutlineObjects, PenOutlineWithBlurredShadowPaintsStrokeAndShadow) {
    // The shadow of the outline is the same frame moved by (-10, 10), with its sides on x = 0 and
    // 40 and y = 20 and 40. That leaves a gap at x = 46, between the shadow's right side and the
    // outline's own at x = 50.
    auto shape = RectangleShape({10, 10, 50, 30});
    UsePen(*shape, 0, 5);
    C_ObjShadow& shadow = *shape->GetShadow();
    shadow.use = TRUE;
    shadow.horizontalDistance = -10;
    shadow.verticalDistance = 10;
    shadow.blurRadius = 2;
    shadow.opacity = 128;
    shadow.color = RGB(0, 128, 0);
    ASSERT_TRUE(shape->Render());

    // The left edge x = 10 in the outline colour, fully covered.
    EXPECT_EQ(CoverageAt(*shape, 10, 20), 255);
    EXPECT_EQ(ColourAt(*shape, 10, 20), kBackground);
    // Its shadow 10 left and 10 down: the shadow colour at about the shadow's opacity.
    const int shadowCoverage = CoverageAt(*shape, 0, 30);
    // The point is (10, 20) moved by the shadow distance. Opacity 128 is the upper limit; the blur
    // spreads the narrow stroke and may lower it, so a range down to half is accepted.
    EXPECT_GE(shadowCoverage, 64);
    EXPECT_LE(shadowCoverage, 128);
    // The colour is exact although the coverage is partial, because the image holds the plain
    // colour and the mask alone holds the strength.
    EXPECT_EQ(ColourAt(*shape, 0, 30), RGB(0, 128, 0));
    // Between the outline and the shadows nothing is painted.
    EXPECT_EQ(CoverageAt(*shape, 46, 25), 0);
    // The blur softens the shadow's outer edge: inside the margin, fainter than its middle.
    const int edge = CoverageAt(*shape, -3, 30);
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, shadowCoverage);
}

// ---- Painting order, appearances, button and adjustments ------------------

TEST_F(OutlineObjects, FillFirstLetsTheOutlineCoverTheInteriorsEdge) {
    // Pen 5 on the edge x = 10: its inner half (x = 11) lies over the interior.
    const struct {
        BOOL fillFirst;
        COLORREF atInnerEdge;
    } cases[] = {{TRUE, kBackground}, {FALSE, kForeground}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fillFirst);
        auto shape = RectangleShape({10, 10, 50, 30});
        shape->GetFillSettings()->fillFirst = c.fillFirst;
        // UsePen renders, so the painting order has to be set before it.
        UsePen(*shape, 2, 5);
        // At x = 11 stroke and interior overlap and the later one wins. At x = 9 there is no
        // interior, so the order makes no difference there.
        EXPECT_EQ(ColourAt(*shape, 11, 20), c.atInnerEdge);
        EXPECT_EQ(ColourAt(*shape, 30, 20), kForeground);  // the interior
        EXPECT_EQ(ColourAt(*shape, 9, 20), kBackground);   // the outline's outer half
    }
}

TEST_F(OutlineObjects, HoverColoursReachBrushStrokesButNotThePen) {
    const struct {
        int strokeKind;
        COLORREF hoverEdge;
    } cases[] = {{kObjStrokePen, kBackground}, {kObjStrokeBrush, RGB(0, 160, 0)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strokeKind);
        auto shape = RectangleShape({10, 10, 50, 30});
        UsePen(*shape, 0, 5);
        C_ObjStrokeSettings& stroke = *shape->GetStrokeSettings();
        // Replaces the pen that UsePen has just chosen; the pen case sets the same value again.
        stroke.strokeKind = c.strokeKind;
        stroke.brush.SetShape(5, 100, 1, 25, 0, 100, 100);
        // The tip image is what gets painted along the path, so it must be made anew after
        // SetShape and before the render.
        stroke.RenderBrushTip();
        stroke.hoverSource.color = RGB(0, 160, 0);
        ASSERT_TRUE(shape->Render());
        // The normal image shows the outline colour in both cases: the hover colour must not leak
        // into it.
        EXPECT_EQ(ColourAt(*shape, 10, 20), kBackground);
        POINT origin{};
        shape->GetPosition(&origin);
        const BYTE* p = shape->GetHoverImage()->GetPixelAddress(10 - origin.x, 20 - origin.y);
        EXPECT_EQ(RGB(p[2], p[1], p[0]), c.hoverEdge);
        // The pen is still drawn in the hover image and covers fully there; it just keeps its
        // normal colour.
        EXPECT_EQ(shape->GetHoverMaskImage()->GetPixelIndex(10 - origin.x, 20 - origin.y), 255);
    }
}

TEST_F(OutlineObjects, ButtonFillsTheWholeImageBehindTheObject) {
    auto shape = RectangleShape({10, 10, 50, 30});
    C_ObjButtonize& button = *shape->GetButtonize();
    button.use = TRUE;
    button.extraWidth = 10;
    button.extraHeight = 10;
    button.opacity = 255;
    button.fillInterior = TRUE;
    UsePen(*shape, 1, 1);
    // The extra 10 x 10 is split evenly, 5 pixels on each side of (10, 10, 50, 30).
    EXPECT_TRUE(SameRect(shape->GetImageRect(), {5, 5, 55, 35})) << Describe(shape->GetImageRect());
    // In the margin only the button covers.
    EXPECT_GT(CoverageAt(*shape, 7, 20), 0);
    EXPECT_GT(CoverageAt(*shape, 30, 7), 0);
    // The object lies on top.
    EXPECT_EQ(ColourAt(*shape, 30, 20), kForeground);
    EXPECT_EQ(CoverageAt(*shape, 30, 20), 255);
}

TEST_F(OutlineObjects, ShadowIsPaintedOverTheButtonOnlyWhereItFalls) {
    // The same object with a black and with a white shadow: only the pixels
    // under the shadow differ.
    COLORREF inShadow[2] = {};
    // The two renderings differ in the shadow colour alone, so comparing them tells whether the
    // shadow reaches a pixel without having to know the button's own colours.
    COLORREF besideShadow[2] = {};
    const COLORREF shadowColours[2] = {RGB(0, 0, 0), RGB(255, 255, 255)};
    for (int i = 0; i < 2; ++i) {
        auto shape = RectangleShape({10, 10, 50, 30});
        shape->GetButtonize()->use = TRUE;
        shape->GetShadow()->use = TRUE;
        shape->GetShadow()->opacity = 255;
        shape->GetShadow()->color = shadowColours[i];
        // Rendering comes last in each round, after the button and the shadow are set.
        UsePen(*shape, 1, 1);
        ASSERT_TRUE(SameRect(shape->GetImageRect(), {-2, 8, 52, 42})) << Describe(shape->GetImageRect());
        // The shadow covers about (0, 20) to (40, 40). (5, 35) lies in it and below the object,
        // while (51, 9) is inside the image but far from both.
        inShadow[i] = ColourAt(*shape, 5, 35);
        besideShadow[i] = ColourAt(*shape, 51, 9);
        EXPECT_EQ(ColourAt(*shape, 30, 20), kForeground);
    }
    EXPECT_NE(inShadow[0], inShadow[1]);
    EXPECT_EQ(besideShadow[0], besideShadow[1]);
}

TEST_F(OutlineObjects, AdjustmentsApplyWhenPaintedOrWhenComposited) {
    // Brightness 50 lifts a mid grey interior.
    constexpr COLORREF kGrey = RGB(100, 100, 100);
    COLORREF adjusted[2] = {};
    const struct {
        BOOL adjustShadow;
        bool renderedAdjusted;
    } cases[] = {{FALSE, true}, {TRUE, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.adjustShadow);
        auto shape = RectangleShape({10, 10, 50, 30});
        shape->GetFillSettings()->source.color = kGrey;
        C_ObjAdjustments& adjust = *shape->GetAdjustments();
        adjust.use = TRUE;
        adjust.adjustShadow = c.adjustShadow;
        adjust.brightness = 50;
        // The tables have to follow the new brightness before UsePen renders, since both the
        // rendering and the later composite may adjust colours.
        shape->UpdateAdjustmentTables();
        UsePen(*shape, 1, 1);
        const COLORREF rendered = ColourAt(*shape, 30, 20);
        // Without adjustShadow the stored image is already adjusted. With it the image keeps the
        // plain grey and the change is left to Composite.
        EXPECT_EQ(rendered != kGrey, c.renderedAdjusted) << std::hex << rendered;

        CompositeTarget target(100, 60);
        const RECT area{0, 0, 100, 60};
        shape->Composite(&target.image, &target.mask, &area, 1, 0);
        // Adjusted once, either way: the same brighter grey.
        const COLORREF composited = target.At(30, 20);
        EXPECT_GT(GetRValue(composited), 100);
        EXPECT_EQ(GetRValue(composited), GetGValue(composited));
        adjusted[c.adjustShadow ? 1 : 0] = composited;
    }
    // Equal results show that the first case is not adjusted a second time when composited and
    // that the second is not missed.
    EXPECT_EQ(adjusted[0], adjusted[1]);
}

// ---- Drawn shapes against their geometry ---------------------------------

enum Expect { kFill, kOutline, kEmpty };

struct ShapePixelCase {
    // The tool that draws the shape within the test's rectangle.
    int shapeKind;
    POINT point;
    Expect expect;
};

TEST_F(OutlineObjects, DrawnShapesFillInsideAndStrokeTheirEdge) {
    // Drawn with the left button: the outline in the foreground colour, the
    // interior in the background colour; a hard brush 5 pixels wide.
    const RECT rect{20, 20, 80, 60};
    // Besides the middles of the sides, the points probe where a rectangle and an ellipse differ.
    // (24, 22) is inside the rectangle but outside the ellipse with centre (50, 40) and half axes
    // 30 and 20: (26/30)² + (18/20)² is about 1.56, more than 1. For (35, 40) the sum is 0.25,
    // well inside.
    const ShapePixelCase cases[] = {
        {kShapeToolRectangle, {50, 40}, kFill},    {kShapeToolRectangle, {30, 30}, kFill},
        {kShapeToolRectangle, {20, 40}, kOutline}, {kShapeToolRectangle, {80, 40}, kOutline},
        {kShapeToolRectangle, {50, 20}, kOutline}, {kShapeToolRectangle, {50, 60}, kOutline},
        {kShapeToolRectangle, {20, 20}, kOutline}, {kShapeToolRectangle, {90, 40}, kEmpty},
        {kShapeToolRectangle, {50, 10}, kEmpty},   {kShapeToolEllipse, {50, 40}, kFill},
        {kShapeToolEllipse, {35, 40}, kFill},      {kShapeToolEllipse, {50, 28}, kFill},
        {kShapeToolEllipse, {24, 22}, kEmpty},     {kShapeToolEllipse, {77, 58}, kEmpty},
        {kShapeToolEllipse, {90, 40}, kEmpty},
    };
    for (const ShapePixelCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "kind " << c.shapeKind << " at (" << c.point.x << ", " << c.point.y << ")");
        C_ShapeObject shape;
        ASSERT_TRUE(shape.SetShape(rect, c.shapeKind, TRUE, 5, TRUE, FALSE));
        const int coverage = CoverageAt(shape, c.point.x, c.point.y);
        switch (c.expect) {
            case kFill:
                EXPECT_EQ(coverage, 255);
                EXPECT_EQ(ColourAt(shape, c.point.x, c.point.y), kBackground);
                break;
            case kOutline:
                EXPECT_EQ(coverage, 255);
                EXPECT_EQ(ColourAt(shape, c.point.x, c.point.y), kForeground);
                break;
            case kEmpty:
                // The colour is not read here, as a point such as (90, 40) may lie outside the
                // image, where ColourAt has no pixel to return.
                EXPECT_EQ(coverage, 0);
                break;
        }
    }
}

// The composite weighs the object's colour by its mask: a fill's colour is
// kept whole where its coverage or opacity is partial (else it darkens twice).
TEST_F(OutlineObjects, PartialInteriorCoverageKeepsTheFillsColour) {
    struct Case {
        int opacity;
        int feather;
        POINT point;
    };
    // The first case is partial through its opacity, at a point deep in the interior. The other
    // two are partial through the feather, at or next to the left edge x = 20.
    const Case cases[] = {{128, 0, {50, 40}}, {255, 4, {20, 40}}, {200, 4, {21, 40}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "opacity " << c.opacity << ", feather " << c.feather);
        auto shape = RectangleShape(RECT{20, 20, 80, 60});
        shape->SetPaintMode(kObjectPaintFill);
        shape->GetFillSettings()->opacity = c.opacity;
        shape->GetFillSettings()->feather = c.feather;
        ASSERT_TRUE(shape->Render());
        const int coverage = CoverageAt(*shape, c.point.x, c.point.y);
        // Makes sure the point really is partly covered; at 0 or 255 the colour check below would
        // prove nothing.
        EXPECT_GT(coverage, 0);
        EXPECT_LT(coverage, 255);
        const COLORREF colour = ColourAt(*shape, c.point.x, c.point.y);
        // The shifts pick red, green and blue in turn. Were the colour already weighed by an
        // opacity of 128, blue would read about 128 instead of 255.
        for (const int shift : {0, 8, 16}) {
            EXPECT_NEAR((colour >> shift) & 0xFF, (kForeground >> shift) & 0xFF, 3);
        }
    }
}

// The same holds for strokes: the pen's antialiased edge and a soft brush
// keep the stroke's colour wherever they cover a pixel partly.
TEST_F(OutlineObjects, PartlyCoveredStrokePixelsKeepTheStrokesColour) {
    const struct {
        int strokeKind;
        int opacity;
    } cases[] = {{kObjStrokePen, 255}, {kObjStrokePen, 128}, {kObjStrokeBrush, 255}, {kObjStrokeBrush, 160}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.strokeKind << ", opacity " << c.opacity);
        auto shape = RectangleShape({10, 10, 50, 30});
        UsePen(*shape, kObjectPaintStroke, 3);
        C_ObjStrokeSettings& stroke = *shape->GetStrokeSettings();
        stroke.strokeKind = c.strokeKind;
        stroke.opacity = c.opacity;
        // A wide brush of diameter 9 and low hardness 20 gives a broad soft rim, and so many
        // partly covered pixels. The pen cases set it as well but do not stroke with it.
        stroke.brush.SetShape(9, 20, 1, 25, 0, 100, 100);
        stroke.RenderBrushTip();
        ASSERT_TRUE(shape->Render());
        int w = 0;
        int h = 0;
        shape->GetMaskImage()->GetSize(w, h);
        int partial = 0;
        int wrong = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const int m = shape->GetMaskImage()->GetPixelIndex(x, y);
                // Uncovered pixels have no colour that matters, and fully covered ones cannot show
                // the effect, so just the values between are judged.
                if (m == 0 || m == 255) {
                    continue;
                }
                ++partial;
                const BYTE* p = shape->GetImage()->GetPixelAddress(x, y);
                // The stroke is in the background colour, so red has to be near 255 and green and
                // blue near 0.
                if (std::abs(p[2] - 255) > 3 || p[1] > 3 || p[0] > 3) {
                    ++wrong;
                }
            }
        }
        // Without any partly covered pixel the count of wrong ones would be 0 for no reason.
        EXPECT_GT(partial, 0);
        EXPECT_EQ(wrong, 0) << "of " << partial << " partly covered pixels";
    }
}

// Walks from the centre (50, 40) outwards in four directions. The interior comes first, then the
// outline band, then nothing, so the first outline pixel is the band's inner edge and the last
// covered pixel its outer edge.
TEST_F(OutlineObjects, EllipseOutlineCrossesTheRectangleMiddles) {
    // Along the middle row and column the outline band lies on the rectangle's
    // sides, as wide as the brush.
    C_ShapeObject shape;
    ASSERT_TRUE(shape.SetShape({20, 20, 80, 60}, kShapeToolEllipse, TRUE, 5, TRUE, FALSE));
    struct Probe {
        POINT from;
        POINT step;
        int expectedEdge;  // the coordinate of the side along the probe
    } probes[] = {
        {{50, 40}, {1, 0}, 80}, {{50, 40}, {-1, 0}, 20}, {{50, 40}, {0, 1}, 60}, {{50, 40}, {0, -1}, 20}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << "step (" << p.step.x << ", " << p.step.y << ")");
        POINT q = p.from;
        int firstOutline = -1;
        int lastCovered = -1;
        // Sixty steps of one pixel reach x = 109 or -9 and y = 99 or -19, well past each side.
        for (int i = 0; i < 60; ++i, q.x += p.step.x, q.y += p.step.y) {
            // The coordinate that changes along the probe, to be compared with expectedEdge.
            const int along = p.step.x != 0 ? q.x : q.y;
            if (CoverageAt(shape, q.x, q.y) == 0) {
                continue;
            }
            lastCovered = along;
            if (firstOutline < 0 && ColourAt(shape, q.x, q.y) == kForeground) {
                firstOutline = along;
            }
        }
        ASSERT_GE(firstOutline, 0);
        // A brush of 5 reaches about 2.5 pixels to either side of the path, so for the side x = 80
        // both edges of the band must lie within 77 to 83.
        EXPECT_LE(std::abs(firstOutline - p.expectedEdge), 3);
        EXPECT_LE(std::abs(lastCovered - p.expectedEdge), 3);
    }
}

// The button decides the colours: the left one draws the outline in the foreground and the
// interior in the background colour, the right one the other way round. An unknown kind such as 99
// is named like a rectangle, and an unfilled shape gets paint mode 0.
TEST_F(OutlineObjects, ShapeSetUpNamesTheObjectAndTakesTheButtonsSides) {
    struct Case {
        int kind;
        BOOL leftButton;
        BOOL filled;
        const char* name;
        COLORREF outline;
        COLORREF interior;
        int paintMode;
    } cases[] = {
        {kShapeToolRectangle, TRUE, TRUE, "Object from Rectangular drawing", kForeground, kBackground, 2},
        {kShapeToolEllipse, FALSE, TRUE, "Object from Oval drawing", kBackground, kForeground, 2},
        {99, TRUE, FALSE, "Object from Rectangular drawing", kForeground, kBackground, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C_ShapeObject shape;
        ASSERT_TRUE(shape.SetShape({0, 0, 40, 40}, c.kind, c.leftButton, 3, c.filled, TRUE));
        EXPECT_EQ(shape.GetType(), kObjectKindShape);
        EXPECT_STREQ(shape.GetName(), c.name);
        EXPECT_EQ(shape.GetPaintMode(), c.paintMode);
        EXPECT_EQ(shape.GetStrokeSettings()->source.color, c.outline);
        EXPECT_EQ(shape.GetFillSettings()->source.color, c.interior);
        // These values go with the TRUE given as the last argument of SetShape: feather 2 and
        // hardness 75 rather than 100.
        EXPECT_EQ(shape.GetFillSettings()->feather, 2);
        EXPECT_TRUE(shape.GetFillSettings()->fillFirst);
        EXPECT_EQ(shape.GetStrokeSettings()->brush.m_diameter, 3);
        EXPECT_EQ(shape.GetStrokeSettings()->brush.m_hardness, 75);
    }
}

TEST_F(OutlineObjects, CustomShapeNeedsTheFramesShape) {
    C_ShapeObject without;
    // The fixture has set no shape source, so a custom shape has nothing to draw and must be
    // refused.
    EXPECT_FALSE(without.SetShape({0, 0, 40, 40}, kShapeToolCustom, TRUE, 3, TRUE, FALSE));

    // A square fitted by its edges: stretched onto the rectangle.
    static C_SelectionShape custom;
    ASSERT_TRUE(custom.m_outline->MakeRectangle({0, 0, 10, 10}));
    custom.m_fitMode = 1;
    custom.m_horzStart = {0, 0};
    custom.m_horzEnd = {1, 0};
    custom.m_vertStart = {1, 0};
    custom.m_vertEnd = {2, 0};
    // The lambda captures nothing and can refer to the shape because that is static. The shape
    // therefore outlives the test, while TearDown removes the source that points to it.
    SetCurrentSelectionShapeSource([]() -> const C_SelectionShape* { return &custom; });
    C_ShapeObject with;
    // The 10 x 10 square has to fill a rectangle of 40 x 20, so the two directions are scaled by
    // different amounts, 4 and 2.
    ASSERT_TRUE(with.SetShape({100, 50, 140, 70}, kShapeToolCustom, TRUE, 3, TRUE, FALSE));
    EXPECT_STREQ(with.GetName(), "Object from Custom drawing");
    RECT outline{};
    with.GetOutlineBounds(&outline);
    EXPECT_TRUE(SameRect(outline, {100, 50, 140, 70})) << Describe(outline);
    EXPECT_EQ(CoverageAt(with, 120, 60), 255);
}

TEST_F(OutlineObjects, LineIsStrokedOnlyWithItsBrush) {
    C_ShapeObject line;
    ASSERT_TRUE(line.SetLine({10, 10}, {60, 10}, TRUE, 7, FALSE));
    EXPECT_STREQ(line.GetName(), "Line Object");
    EXPECT_EQ(line.GetPaintMode(), 0);
    EXPECT_EQ(line.GetStrokeSettings()->source.color, kForeground);
    EXPECT_EQ(line.GetStrokeSettings()->brush.m_hardness, 100);
    // The line lies on y = 10 and is 7 wide, so it reaches about 3.5 pixels up and down: y = 10 is
    // fully covered, and y = 16 is clear of it.
    EXPECT_EQ(CoverageAt(line, 35, 10), 255);
    EXPECT_EQ(ColourAt(line, 35, 10), kForeground);
    EXPECT_EQ(CoverageAt(line, 35, 16), 0);
}

// ---- Corners ---------------------------------------------------------------

struct CornerCase {
    const char* name;
    // Clockwise from the top left: 0 and 1 form the top edge, 2 and 3 the bottom edge.
    POINT corners[4];
    BOOL transformed;
};

TEST_F(OutlineObjects, OnlyTheTopEdgeDecidesWhetherTheObjectIsTransformed) {
    // Contour (0, 0, 99, 49): untransformed corners (0, 0), (100, 0), (100, 50), (0, 50).
    const CornerCase cases[] = {
        {"untransformed", {{0, 0}, {100, 0}, {100, 50}, {0, 50}}, FALSE},
        {"bottom corners moved", {{0, 0}, {100, 0}, {130, 90}, {-20, 70}}, FALSE},
        {"moved as a whole", {{7, 9}, {107, 9}, {107, 59}, {7, 59}}, FALSE},
        {"top edge stretched", {{0, 0}, {101, 0}, {100, 50}, {0, 50}}, TRUE},
        {"top edge tilted", {{0, 0}, {100, 1}, {100, 50}, {0, 50}}, TRUE},
        {"corner 0 moved alone", {{-5, 0}, {100, 0}, {100, 50}, {0, 50}}, TRUE},
    };
    auto shape = RectangleShape({0, 0, 99, 49});
    for (const CornerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case replaces all four corners, so one shape can serve them all without carrying
        // anything over.
        shape->SetCornerPoints(c.corners);
        // What counts is the step from corner 0 to corner 1, compared with the contour's width and
        // no height. Moved as a whole it is still 107 - 7 = 100 across and 0 down; moving corner 0
        // alone to x = -5 makes it 105.
        EXPECT_EQ(shape->IsTransformed(), c.transformed);
    }
}

// The sides are the top edge turned by a right angle and scaled by the contour's height over its
// width, here 50 / 100. For the top edge (0, 0) to (120, 160) that gives (-160, 120) / 2 = (-80,
// 60). Added to the top corners it yields (40, 220) and (-80, 60).
TEST_F(OutlineObjects, RestoreAspectRatioBuildsTheSidesFromTheTopEdge) {
    struct Case {
        const char* name;
        POINT top[2];
        POINT expected2;
        POINT expected3;
    } cases[] = {
        {"stretched to 200", {{0, 0}, {200, 0}}, {200, 100}, {0, 100}},
        {"turned to point down", {{10, 20}, {10, 220}}, {-90, 220}, {-90, 20}},
        {"diagonal 3-4-5", {{0, 0}, {120, 160}}, {40, 220}, {-80, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto shape = RectangleShape({0, 0, 99, 49});  // contour 100 x 50
        // The lower corners start just 5 pixels below the top ones, so they match the expected
        // places only if they are really rebuilt.
        const POINT corners[4] = {
            c.top[0], c.top[1], {c.top[1].x, c.top[1].y + 5}, {c.top[0].x, c.top[0].y + 5}};
        shape->SetCornerPoints(corners);
        ASSERT_TRUE(shape->RestoreAspectRatio());
        const POINT* now = shape->GetCornerPoints();
        EXPECT_EQ(now[0].x, c.top[0].x);
        EXPECT_EQ(now[1].y, c.top[1].y);
        EXPECT_EQ(now[2].x, c.expected2.x);
        EXPECT_EQ(now[2].y, c.expected2.y);
        EXPECT_EQ(now[3].x, c.expected3.x);
        EXPECT_EQ(now[3].y, c.expected3.y);
    }
    // The first case's object is 200 x 100 once rendered.
    auto shape = RectangleShape({0, 0, 99, 49});
    UsePen(*shape, 1, 1);
    const POINT stretched[4] = {{0, 0}, {200, 0}, {200, 50}, {0, 50}};
    shape->SetCornerPoints(stretched);
    ASSERT_TRUE(shape->RestoreAspectRatio());
    int w = 0;
    int h = 0;
    shape->GetImageSize(&w, &h);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 100);
}

TEST_F(OutlineObjects, CornerOperationsMapTheContour) {
    auto shape = RectangleShape({10, 10, 49, 29});  // contour 40 x 20 at (10, 10)
    UsePen(*shape, 1, 1);
    // Maps the contour onto the corners; until then the image comes from the outline as it was
    // set.
    ASSERT_TRUE(shape->TransformAndRender());
    int w = 0;
    int h = 0;
    shape->GetImageSize(&w, &h);
    EXPECT_EQ(w, 40);  // the corners' rectangle
    EXPECT_EQ(h, 20);

    ASSERT_TRUE(shape->SetSize(80, 30));
    // The top edge is now 80 long against a contour width of 40.
    EXPECT_TRUE(shape->IsTransformed());
    shape->GetImageSize(&w, &h);
    EXPECT_EQ(w, 80);
    EXPECT_EQ(h, 30);
    POINT p0{}, p1{}, p2{}, p3{};
    shape->GetCorners(&p0, &p1, &p2, &p3);  // relative to the origin
    EXPECT_EQ(p0.x, 0);
    EXPECT_EQ(p0.y, 0);
    EXPECT_EQ(p2.x, 80);
    EXPECT_EQ(p2.y, 30);

    auto other = RectangleShape({100, 100, 109, 149});
    UsePen(*other, 1, 1);
    // Takes the height 30 from the other object and keeps its own width of 10; its contour was 10
    // x 50.
    ASSERT_TRUE(other->MakeSameSize(shape.get(), 1));  // the heights only
    other->GetImageSize(&w, &h);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 30);

    // Goes back to the contour, which SetSize left alone, so the first size of 40 x 20 returns
    // exactly.
    ASSERT_TRUE(shape->RemoveTransformation());
    EXPECT_FALSE(shape->IsTransformed());
    shape->GetImageSize(&w, &h);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 20);
}

TEST_F(OutlineObjects, TransformCornersMapsTheSavedCornersOntoTheQuad) {
    auto shape = RectangleShape({0, 0, 99, 49});
    UsePen(*shape, 1, 1);
    // TransformCorners starts from the corners saved here, so a drag can call it again and again
    // from the same start without adding up its steps.
    shape->SaveCorners();
    // From (0, 0, 100, 50) onto the rectangle twice as large at (10, 20).
    ASSERT_TRUE(shape->TransformCorners(TRUE, 0, 0, 100, 50, 10, 20, 210, 20, 210, 120, 10, 120));
    // The mapping doubles and then shifts: (0, 0) goes to (10, 20), and (100, 50) to (2 * 100 +
    // 10, 2 * 50 + 20) = (210, 120).
    const POINT* c = shape->GetCornerPoints();
    EXPECT_EQ(c[0].x, 10);
    EXPECT_EQ(c[0].y, 20);
    EXPECT_EQ(c[2].x, 210);
    EXPECT_EQ(c[2].y, 120);
    // A plain fill adds no margin, so the image is as large as the quadrilateral.
    EXPECT_TRUE(SameRect(shape->GetImageRect(), {10, 20, 210, 120})) << Describe(shape->GetImageRect());
}

// ---- Hit test ---------------------------------------------------------------

TEST_F(OutlineObjects, HitTestAnswersCoverageOrTheWholeRectangle) {
    auto shape = RectangleShape({10, 10, 50, 30});
    UsePen(*shape, 0, 3);  // the interior stays transparent
    ASSERT_TRUE(shape->Render());
    struct Case {
        POINT p;
        // TRUE asks whether the point is in the image rectangle, FALSE how far the object covers
        // it.
        BOOL rect;
        int expected;
    } cases[] = {
        {{30, 20}, TRUE, 255},  // transparent, inside the image rectangle
        {{30, 20}, FALSE, 0},  {{10, 20}, FALSE, 255}, {{10, 20}, TRUE, 255},
        {{5, 20}, TRUE, 0},    {{60, 20}, FALSE, 0},   {{30, 40}, TRUE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.p.x << ", " << c.p.y << ") rect " << c.rect);
        EXPECT_EQ(shape->HitTest(c.p.x, c.p.y, c.rect), c.expected);
    }
    // During node editing the object itself cannot be hit, not even by its rectangle and on a
    // point that gave 255 before.
    ASSERT_TRUE(shape->BeginNodeEdit());
    EXPECT_EQ(shape->HitTest(10, 20, TRUE), 0);
}

// ---- Compositing -------------------------------------------------------------

TEST_F(OutlineObjects, CompositeDrawsNothingWhileEditedOrHidden) {
    // One resting state and four in which the object must be left out of the picture.
    enum State { kResting, kHidden, kDragged, kSheetOpen, kNodeEdited };
    const struct {
        const char* name;
        State state;
        bool drawn;
    } cases[] = {
        {"resting", kResting, true},         {"invisible", kHidden, false},
        {"dragged", kDragged, false},        {"property sheet", kSheetOpen, false},
        {"node-edited", kNodeEdited, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto shape = RectangleShape({10, 10, 50, 30});
        UsePen(*shape, 1, 1);
        // The images are complete before the state is set, so a missing object is due to the state
        // and not to a missing rendering.
        ASSERT_TRUE(shape->Render());
        switch (c.state) {
            case kResting:
                break;
            case kHidden:
                shape->SetVisible(FALSE);
                break;
            case kDragged:
                shape->SetEditMode(kObjectEditDrag);
                break;
            case kSheetOpen:
                shape->SetEditMode(kObjectEditProperties);
                break;
            case kNodeEdited:
                ASSERT_TRUE(shape->BeginNodeEdit());
                break;
        }
        CompositeTarget target(100, 60);
        const RECT area{0, 0, 100, 60};
        shape->Composite(&target.image, &target.mask, &area, 1, 0);
        EXPECT_EQ(target.At(30, 20), c.drawn ? kForeground : kWhite);
        // The mask is checked too: a skipped object must leave neither colour nor coverage behind.
        EXPECT_EQ(target.mask.GetPixelIndex(30, 20), c.drawn ? 255 : 0);
    }
}

// A target pixel is the document point less the area's corner, divided by the step. (30, 20) gives
// (10, 10) for an area starting at (20, 10), and (15, 10) for the whole area at step 2. The target
// has to be as large as the area divided by the step.
TEST_F(OutlineObjects, CompositePlacesTheImagesRelativeToTheArea) {
    const struct {
        RECT area;
        int step;
        SIZE targetSize;
        POINT inside;   // target pixel of document (30, 20)
        POINT outside;  // target pixel of document (5, 5)
    } cases[] = {
        {{0, 0, 100, 60}, 1, {100, 60}, {30, 20}, {5, 5}},
        {{20, 10, 60, 40}, 1, {40, 30}, {10, 10}, {-1, -1}},
        {{0, 0, 100, 60}, 2, {50, 30}, {15, 10}, {2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " area " << Describe(c.area));
        auto shape = RectangleShape({10, 10, 50, 30});
        UsePen(*shape, 1, 1);
        shape->SetOpacity(255, FALSE);
        ASSERT_TRUE(shape->Render());
        CompositeTarget target(c.targetSize.cx, c.targetSize.cy);
        EXPECT_EQ(shape->Composite(&target.image, &target.mask, &c.area, c.step, 0), 1);
        EXPECT_EQ(target.At(c.inside.x, c.inside.y), kForeground);
        EXPECT_EQ(target.mask.GetPixelIndex(c.inside.x, c.inside.y), 255);
        // (-1, -1) marks a case in which (5, 5) lies outside the area and so has no target pixel.
        if (c.outside.x >= 0) {
            EXPECT_EQ(target.At(c.outside.x, c.outside.y), kWhite);
        }
    }
}

TEST_F(OutlineObjects, HoverAppearanceIsCompositedWhileShown) {
    auto shape = RectangleShape({10, 10, 50, 30});
    UsePen(*shape, 1, 1);
    shape->GetFillSettings()->hoverSource.color = RGB(0, 200, 0);
    ASSERT_TRUE(shape->Render());
    const RECT area{0, 0, 100, 60};
    CompositeTarget normal(100, 60);
    shape->Composite(&normal.image, &normal.mask, &area, 1, 0);
    EXPECT_EQ(normal.At(30, 20), kForeground);
    // Switching is enough: the one Render above made the normal and the hover images together.
    shape->SetShowHover(TRUE);
    CompositeTarget hover(100, 60);
    shape->Composite(&hover.image, &hover.mask, &area, 1, 0);
    EXPECT_EQ(hover.At(30, 20), RGB(0, 200, 0));
}

// ---- Inverting the contour -------------------------------------------------

TEST_F(OutlineObjects, SetInvertContourWithTheCurrentValueDoesNotRender) {
    auto shape = RectangleShape({10, 10, 50, 30});
    UsePen(*shape, 1, 1);
    ASSERT_TRUE(shape->Render());
    // Copied by value, since inverting changes the nodes in place. Node 1 serves as the marker for
    // the direction of the path.
    const C_BezierNode before = shape->GetContourPath()->GetFirstSubPath()->GetNodes()[1];
    // A re-render would paint the interior again.
    shape->GetMaskImage()->ClearBits();

    // Setting the value it already has counts as success. The mask cleared above stays empty,
    // which proves that nothing was painted.
    EXPECT_TRUE(shape->SetInvertContour(FALSE));
    EXPECT_EQ(CoverageAt(*shape, 30, 20), 0);
    EXPECT_EQ(shape->GetContourPath()->GetFirstSubPath()->GetNodes()[1].x, before.x);
    EXPECT_EQ(shape->GetContourPath()->GetFirstSubPath()->GetNodes()[1].y, before.y);

    // A real change renders, so the interior is covered again, and the contour's nodes change
    // their order.
    EXPECT_TRUE(shape->SetInvertContour(TRUE));
    EXPECT_TRUE(shape->IsContourInverted());
    EXPECT_EQ(CoverageAt(*shape, 30, 20), 255);
    const C_BezierNode after = shape->GetContourPath()->GetFirstSubPath()->GetNodes()[1];
    EXPECT_FALSE(after.x == before.x && after.y == before.y);

    EXPECT_TRUE(shape->ToggleInvertContour());
    EXPECT_FALSE(shape->IsContourInverted());
}

// ---- Moves and drags -------------------------------------------------------

TEST_F(OutlineObjects, LeavingADragModeCommitsTheMove) {
    const struct {
        int mode;
        POINT expectedOrigin;
    } cases[] = {{kObjectEditDrag, {25, 17}}, {kObjectEditMove, {25, 17}}, {kObjectEditProperties, {10, 10}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        auto shape = RectangleShape({10, 10, 50, 30});
        UsePen(*shape, 1, 1);
        ASSERT_TRUE(shape->Render());
        shape->SetEditMode(c.mode);
        // The drag runs from (100, 100) to (115, 107), a move of (15, 7), which takes the origin
        // from (10, 10) to (25, 17). The start point need not touch the object.
        shape->DragTo(100, 100, 115, 107, 0);
        shape->UpdateDragBounds();
        // With the property sheet open the object is not being dragged, so its drag bounds are not
        // compared.
        if (c.mode != kObjectEditProperties) {
            EXPECT_TRUE(SameRect(shape->GetDragBounds(), {25, 17, 65, 37}))
                << Describe(shape->GetDragBounds());
        }
        // Leaving the mode is what turns the drag into a real move. The properties mode is left
        // without one, and the object stays at (10, 10).
        shape->SetEditMode(kObjectEditNone);
        POINT origin{};
        shape->GetPosition(&origin);
        EXPECT_EQ(origin.x, c.expectedOrigin.x);
        EXPECT_EQ(origin.y, c.expectedOrigin.y);
        EXPECT_EQ(shape->GetBounds().left, c.expectedOrigin.x);
        EXPECT_EQ(shape->GetEditMode(), kObjectEditNone);
    }
}

TEST_F(OutlineObjects, MovesCarryTheOutlineAndCornersButNotTheContour) {
    auto shape = RectangleShape({10, 10, 50, 30});
    UsePen(*shape, 1, 1);
    ASSERT_TRUE(shape->Render());
    // A copy taken before the moves, to show that they leave the contour where it was.
    const RECT contour = shape->GetContourBounds();
    shape->MoveTo(40, 50);
    shape->MoveBy(-5, 5);
    RECT outline{};
    shape->GetOutlineBounds(&outline);
    // (40, 50) moved by (-5, 5) is (35, 55), and the size of 40 x 20 is kept.
    EXPECT_TRUE(SameRect(outline, {35, 55, 75, 75})) << Describe(outline);
    EXPECT_EQ(shape->GetCornerPoints()[0].x, 35);
    EXPECT_EQ(shape->GetCornerPoints()[0].y, 55);
    EXPECT_TRUE(SameRect(shape->GetContourBounds(), contour));
    EXPECT_TRUE(SameRect(shape->GetBounds(), {35, 55, 75, 75})) << Describe(shape->GetBounds());
    // A transform starts from the contour but keeps the position the corners carry.
    ASSERT_TRUE(shape->TransformAndRender());
    EXPECT_EQ(shape->GetBounds().left, 35);
    EXPECT_EQ(shape->GetBounds().top, 55);
    EXPECT_EQ(CoverageAt(*shape, 50, 60), 255);
}

// ---- The edit outline ------------------------------------------------------

// A 24-bit screen of 100 x 80 white pixels, rows from the top.
struct Screen {
    // A row of 100 pixels takes 300 bytes, already a multiple of 4, so no padding is needed. The
    // vector is declared before the DC that draws into it and is therefore destroyed after it; it
    // must not be resized.
    std::vector<BYTE> bits = std::vector<BYTE>(300 * 80, 255);
    CDC dc;
    Screen() {
        BITMAPINFOHEADER header{};
        header.biSize = sizeof header;
        header.biWidth = 100;
        // A negative height makes the first row the top one, which is what At relies on.
        header.biHeight = -80;
        header.biPlanes = 1;
        header.biBitCount = 24;
        EXPECT_TRUE(dc.AttachDib(&header, bits.data()));
    }
    COLORREF At(int x, int y) const {
        const BYTE* p = &bits[static_cast<std::size_t>(y) * 300 + static_cast<std::size_t>(x) * 3];
        return RGB(p[2], p[1], p[0]);
    }
};

TEST_F(OutlineObjects, EditOutlineFollowsTheDragOrShowsTheEditedPath) {
    auto shape = RectangleShape({10, 10, 50, 30});
    UsePen(*shape, 1, 1);
    shape->SetEditMode(kObjectEditDrag);
    // A move of (20, 25) takes the object from (10, 10, 50, 30) to (30, 35, 70, 55) while its
    // images stay at rest.
    shape->DragTo(0, 0, 20, 25, 0);
    {
        Screen screen;
        shape->DrawEditOutline(&screen.dc, 0, 0, 100, 80, 1.0);
        EXPECT_EQ(screen.At(30, 45), RGB(0x80, 0x80, 0x80));  // the left edge at the drag position
        EXPECT_EQ(screen.At(10, 20), RGB(255, 255, 255));     // not where the object rests
        // The middle of the dragged object stays white: just the outline is drawn, not the
        // interior.
        EXPECT_EQ(screen.At(50, 45), RGB(255, 255, 255));
    }
    shape->SetEditMode(kObjectEditNone);
    // Node editing starts from the committed place, since leaving the drag mode has already moved
    // the object.
    ASSERT_TRUE(shape->BeginNodeEdit());
    {
        Screen screen;
        shape->DrawEditOutline(&screen.dc, 0, 0, 100, 80, 1.0);
        // The drag was committed: the edited path's bottom edge runs at y = 55.
        EXPECT_EQ(screen.At(50, 55), RGB(0xFF, 0x80, 0x00));
        EXPECT_EQ(screen.At(50, 45), RGB(255, 255, 255));
    }
    // A leaf draws no selection frame of its own.
    Screen frame;
    EXPECT_EQ(shape->DrawSelectionFrame(&frame.dc, 0, 0, 100, 80, 1.0), 0);
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 100; ++x) {
            // An assertion rather than an expectation, so one stray line does not report thousands
            // of pixels.
            ASSERT_EQ(frame.At(x, y), RGB(255, 255, 255)) << x << ", " << y;
        }
    }
}

// ---- Node editing ------------------------------------------------------------

TEST_F(OutlineObjects, EndNodeEditMakesTheEditedPathTheNewContour) {
    auto shape = RectangleShape({10, 10, 50, 30});
    UsePen(*shape, 1, 1);
    ASSERT_TRUE(shape->SetSize(80, 20));  // a transform that the edit bakes in
    ASSERT_TRUE(shape->BeginNodeEdit());
    C_NodeEditPath* edited = shape->GetNodeEditPath();
    ASSERT_NE(edited, nullptr);
    // Editing starts with the first sub-path selected.
    EXPECT_TRUE(edited->GetFirstSubPath()->IsSelected());
    // While node-edited the bounds follow the edited path's handles.
    edited->Offset(0, 100);
    // The path was moved behind the object's back, so the bounds have to be updated by hand.
    shape->UpdateBounds();
    EXPECT_GE(shape->GetBounds().top, 100);

    // SetSize made the object 80 x 20 at (10, 10) and the edit moved it down by 100, hence (10,
    // 110, 90, 130). Both steps are now part of the contour, so no transformation is left.
    ASSERT_TRUE(shape->EndNodeEdit());
    EXPECT_EQ(shape->GetNodeEditPath(), nullptr);
    EXPECT_FALSE(shape->IsTransformed());
    EXPECT_TRUE(SameRect(shape->GetImageRect(), {10, 110, 90, 130})) << Describe(shape->GetImageRect());
    EXPECT_TRUE(SameRect(shape->GetContourBounds(), {10, 110, 90, 130}));
    // x = 80 is covered only because of the stretch; the original shape ended at x = 50.
    EXPECT_EQ(CoverageAt(*shape, 80, 120), 255);
}

// ---- Copies ---------------------------------------------------------------

TEST_F(OutlineObjects, CloneIsDeepAndTakeFromEmptiesTheSource) {
    auto shape = RectangleShape({10, 10, 50, 30});
    UsePen(*shape, 2, 3);
    shape->GetShadow()->use = TRUE;
    shape->SetName("original");
    ASSERT_TRUE(shape->Render());

    std::unique_ptr<C_VectorObject> cloned(shape->Clone());
    ASSERT_NE(cloned, nullptr);
    // Checks that Clone keeps the real type and not just the base class.
    auto* copy = dynamic_cast<C_ShapeObject*>(cloned.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetType(), kObjectKindShape);
    EXPECT_STREQ(copy->GetName(), "original");
    EXPECT_TRUE(copy->GetShadow()->use);
    EXPECT_EQ(copy->GetStrokeSettings()->penWidth, 3);
    EXPECT_TRUE(SameRect(copy->GetImageRect(), shape->GetImageRect()));
    EXPECT_EQ(CoverageAt(*copy, 10, 20), CoverageAt(*shape, 10, 20));
    // Changing the copy leaves the original as it was.
    copy->MoveBy(100, 0);
    // Set without rendering, so the copy's images still show the pen of width 3, while the setting
    // has to travel on to the taker.
    copy->GetStrokeSettings()->penWidth = 9;
    EXPECT_EQ(shape->GetStrokeSettings()->penWidth, 3);
    EXPECT_EQ(CoverageAt(*shape, 10, 20), 255);
    RECT outline{};
    shape->GetOutlineBounds(&outline);
    EXPECT_EQ(outline.left, 10);

    C_ShapeObject taker;
    // The taker gets settings, images and outline, and the copy is left empty but alive; it is
    // still owned by cloned.
    ASSERT_TRUE(taker.MoveFrom(copy));
    EXPECT_EQ(taker.GetStrokeSettings()->penWidth, 9);
    // The left edge at x = 10 went 100 to the right with the copy, so its image position was taken
    // over too.
    EXPECT_EQ(CoverageAt(taker, 110, 20), 255);
    EXPECT_FALSE(copy->GetImage()->IsValid());
    EXPECT_FALSE(copy->GetOutlinePath()->HasSubPaths());
}

TEST_F(OutlineObjects, ClipboardImagesNeedRenderedImages) {
    // Each vector starts with one byte, so that the checks below can tell a cleared vector from
    // one the failing call did not touch.
    std::vector<BYTE> dib{1};
    std::vector<BYTE> mask{1};
    C_ShapeObject empty;
    EXPECT_FALSE(empty.GetClipboardDIBs(&dib, &mask));
    EXPECT_TRUE(dib.empty());
    EXPECT_TRUE(mask.empty());

    auto shape = RectangleShape({10, 10, 50, 30});
    ASSERT_TRUE(shape->GetClipboardDIBs(&dib, &mask));
    C_Image back;
    // Reading the DIB back proves that it is well formed; its size must be that of the object's
    // image.
    ASSERT_NE(back.PasteDib(dib.data(), dib.size()), 0);
    int w = 0;
    int h = 0;
    back.GetSize(w, h);
    int ow = 0;
    int oh = 0;
    shape->GetImageSize(&ow, &oh);
    EXPECT_EQ(w, ow);
    EXPECT_EQ(h, oh);
    EXPECT_FALSE(mask.empty());
}

// AddSubPath puts the new sub-path at the head, so the list is the square at x = 20, then the one
// at 0. Appending them one by one the same way would turn the order round, which is what this test
// guards against.
TEST_F(OutlineObjects, AppendOutlineKeepsTheSubPathOrder) {
    C_CompoundPath two;
    ASSERT_TRUE(two.MakeRectangle({0, 0, 10, 10}));
    C_CompoundPath second;
    ASSERT_TRUE(second.MakeRectangle({20, 0, 30, 10}));
    two.AddSubPath(second.GetFirstSubPath()->Clone());  // head: the second square
    C_ShapeObject shape;
    ASSERT_TRUE(shape.SetOutline(&two, TRUE));
    C_CompoundPath merged;
    ASSERT_TRUE(shape.AppendOutlineTo(&merged));
    ASSERT_EQ(merged.GetSubPathCount(), 2);
    EXPECT_EQ(merged.GetSubPath(0)->GetNodes()[0].x, 20);
    EXPECT_EQ(merged.GetSubPath(1)->GetNodes()[0].x, 0);
}

TEST_F(OutlineObjects, AFailedRenderingLeavesThePreviousImagesInPlace) {
    auto shape = RectangleShape({10, 10, 50, 30});
    UsePen(*shape, 1, 1);
    // An empty outline gives no image to paint into.
    shape->GetOutlinePath()->Clear();
    // The new rendering fails, yet origin, image rectangle and images must still be those of the
    // last good one, so that they go on fitting together.
    EXPECT_FALSE(shape->Render());
    POINT origin{};
    shape->GetPosition(&origin);
    EXPECT_EQ(origin.x, 10);
    EXPECT_EQ(origin.y, 10);
    EXPECT_TRUE(SameRect(shape->GetImageRect(), {10, 10, 50, 30})) << Describe(shape->GetImageRect());
    EXPECT_EQ(CoverageAt(*shape, 30, 20), 255);
}

TEST_F(OutlineObjects, WithoutSettingsNothingRenders) {
    // The host is installed, but nothing has made this object fetch its settings, and an outline
    // alone is not enough to render.
    C_OutlineObject bare;
    EXPECT_EQ(bare.GetType(), kObjectKindOutline);
    EXPECT_EQ(bare.GetPaintMode(), 2);
    ASSERT_TRUE(bare.GetOutlinePath()->MakeRectangle({0, 0, 10, 10}));
    EXPECT_FALSE(bare.Render());
    SetObjectAppearanceHost(nullptr);
    C_ShapeObject shape;
    C_CompoundPath path;
    ASSERT_TRUE(path.MakeRectangle({0, 0, 10, 10}));
    EXPECT_FALSE(shape.SetOutline(&path, TRUE));  // no frame to take the settings from
}

// ---- The image holds the whole outline stroke ----------------------------

namespace {

// The outline stroked as the object strokes it, straight into a canvas in
// document coordinates, large enough for every pixel of it.
bool StrokeOnCanvas(C_OutlineObject& object, C_Image& canvas, C_Image& coverage) {
    // The canvas starts at document (0, 0), so its pixels have document coordinates. It must hold
    // the stroke with its fringe: the rectangle ends at (80, 70) and the widest brush is 9.
    if (!canvas.Create(120, 100, true, nullptr, 0) || !coverage.CreateMaskFor(canvas, 0, 0)) {
        return false;
    }
    C_ObjStrokeSettings& s = *object.GetStrokeSettings();
    C_CompoundPath& path = *object.GetOutlinePath();
    if (s.strokeKind == kObjStrokePen) {
        return path.StrokeToImage(0, 0, &canvas, &coverage, s.source.color, s.opacity, s.penWidth, TRUE);
    }
    // The spacing is a percentage, rounded to the nearest whole pixel: 25 percent of 9 gives (225
    // + 50) / 100 = 2, and 25 percent of 1 gives 0. The step is raised to at least 1, as with 0
    // the stroke would not advance.
    const int step = std::max(1, (s.brush.m_spacing * s.brush.GetSpacing(255) + 50) / 100);
    return path.PaintAlongPath(0, 0, &canvas, &coverage, s.opacity, step, s.source.color, &s.tipImage,
                               &s.tipColourImage, s.brush.GetPictureMode(), s.brushSize, &s.fillStyle,
                               s.brushRect, &s.source.patternImage, &s.source.patternMaskImage,
                               &s.source.textureImage, &s.source.colorStops, &s.source.opacityStops,
                               s.reservedStrokeValue);
}

}  // namespace

TEST_F(OutlineObjects, UnfilledRectangleKeepsAllFourSidesOfItsStroke) {
    // The rectangle (30, 20)-(80, 70); its path runs along those lines, so
    // the right and bottom sides are stroked on the columns and rows 80 and 70.
    const RECT rect{30, 20, 80, 70};
    const struct {
        int strokeKind;
        int width;
    } cases[] = {{kObjStrokePen, 1},   {kObjStrokePen, 2},   {kObjStrokePen, 3},   {kObjStrokePen, 4},
                 {kObjStrokePen, 7},   {kObjStrokeBrush, 1}, {kObjStrokeBrush, 2}, {kObjStrokeBrush, 3},
                 {kObjStrokeBrush, 4}, {kObjStrokeBrush, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.strokeKind == kObjStrokePen ? "pen " : "brush ") << c.width);
        // As the Shape tool makes it: stroke only with a hard round brush.
        C_ShapeObject shape;
        ASSERT_TRUE(shape.SetShape(rect, kShapeToolRectangle, TRUE, c.width, FALSE, FALSE));
        // The brush cases keep the rendering that SetShape made; the pen cases are switched over
        // and rendered again.
        if (c.strokeKind == kObjStrokePen) {
            UsePen(shape, kObjectPaintStroke, c.width);
        }
        const int midX = (rect.left + rect.right) / 2;
        const int midY = (rect.top + rect.bottom) / 2;
        EXPECT_GT(CoverageAt(shape, rect.left, midY), 0) << "left side";
        EXPECT_GT(CoverageAt(shape, midX, rect.top), 0) << "top side";
        EXPECT_GT(CoverageAt(shape, rect.right, midY), 0) << "right side";
        EXPECT_GT(CoverageAt(shape, midX, rect.bottom), 0) << "bottom side";
        EXPECT_EQ(CoverageAt(shape, midX, midY), 0) << "unfilled middle";

        // Every pixel of the stroke, its antialiased fringe included, lies in
        // the object's image with the same coverage.
        C_Image canvas;
        C_Image reference;
        ASSERT_TRUE(StrokeOnCanvas(shape, canvas, reference));
        const RECT image = shape.GetImageRect();
        int lost = 0;
        int differing = 0;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 120; ++x) {
                const int expected = reference.GetPixelIndex(x, y);
                // Right and bottom are exclusive, like the image rectangle itself.
                const bool inside = x >= image.left && x < image.right && y >= image.top && y < image.bottom;
                // Two separate faults are counted: stroke that falls outside the image, and pixels
                // within it whose coverage is not exactly the same. The second also catches
                // coverage where the reference has none.
                if (expected != 0 && !inside) {
                    ++lost;
                } else if (inside && CoverageAt(shape, x, y) != expected) {
                    ++differing;
                }
            }
        }
        EXPECT_EQ(lost, 0) << "stroke pixels outside the image " << Describe(image);
        EXPECT_EQ(differing, 0) << "pixels whose coverage differs, image " << Describe(image);
    }
}

}  // namespace outline_object_test
