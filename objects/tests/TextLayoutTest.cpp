/*
 * Checks how text layouts turn measured glyphs into positions: in stacked lines, through the
 * corners of a parallelogram, along a path, and as rows counted up from the bottom. Most tests
 * follow one route: a helper writes measurements into a fresh layout, a layout call replaces them
 * with positions, and the getters are compared with hand-computed numbers. The transformed and
 * path tests need two layouts. The straight one is measured and laid out first, then handed to
 * ApplyTransform or PlaceOnPath on the second, and only after that does LayoutTransformed or
 * LayoutOnPath produce boxes. Layout calls overwrite their own input, so each case measures anew.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "objects/CompoundPath.h"
#include "objects/TextLayout.h"
#include "objects/tests/PathTestUtil.h"

namespace text_layout_test {

namespace {

// Line pitch and ascent of the measured font. The descent is derived as 20 - 16 = 4, so black
// boxes of 16 leave 4 empty pixels at the foot of each line, which shows in the expected heights.
constexpr int kPitch = 20;
constexpr int kAscent = 16;

struct GlyphSpec {
    int line;
    int width;
    int advance;
    // Distance from the pen to the left edge of the black box. It defaults to 0, so the shorter
    // initialisers below describe boxes that start right at their pens.
    int originX = 0;
};

// A measured layout as the glyph renderer leaves it: every glyph's black box
// reaches from the baseline to the ascent.
void Measure(C_TextLayout& layout, const std::vector<GlyphSpec>& glyphs, int lines) {
    // ASSERT_TRUE leaves the function through a bare return, so this helper has to return void.
    // The same holds for MeasureLines and for the measuring lambda in the last test.
    ASSERT_TRUE(layout.Allocate(static_cast<int>(glyphs.size()), lines));
    layout.GetMetrics().tmHeight = kPitch;
    layout.GetMetrics().tmAscent = kAscent;
    layout.GetMetrics().tmDescent = kPitch - kAscent;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        C_TextGlyph& g = layout.GetGlyphs()[i];
        g.boxWidth = glyphs[i].width;
        g.boxHeight = kAscent;
        // Before layout boxX and boxY are offsets from the pen: right to the box, and up from the
        // baseline to its top. Layout replaces them with positions, so a layout has to be measured
        // again before it is laid out a second time. With boxY equal to the ascent, a box on the
        // first line comes out at y 0.
        g.boxX = glyphs[i].originX;
        g.boxY = kAscent;
        g.advanceX = glyphs[i].advance;
        g.advanceY = 0;
        g.code = 'a' + static_cast<int>(i);
        g.line = glyphs[i].line;
    }
}

// Three lines 20, 40 and 15 pixels wide.
std::vector<GlyphSpec> ThreeLines() {
    return {{0, 10, 10}, {0, 10, 10}, {1, 10, 10}, {1, 10, 10}, {1, 10, 10}, {1, 10, 10}, {2, 15, 15}};
}

TEST(UnitValues, ConversionsTruncateTowardZeroInSteps) {
    struct Case {
        double x;
        // Raw values count in steps of 1/65535 and the product is cut, not rounded: 0.5 * 65535 =
        // 32767.5 gives 32767, and 2.25 * 65535 = 147453.75 gives 147453. Cutting goes toward zero
        // on both sides, so -0.5 gives -32767, and -1e-6 vanishes to 0.
        std::int32_t raw;
    } cases[] = {{1.0, 65535}, {0.5, 32767}, {-0.5, -32767}, {2.25, 147453}, {-1e-6, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(C_UnitFraction::FromDouble(c.x).GetRaw(), c.raw);
    }
    EXPECT_DOUBLE_EQ(C_UnitFraction(65535).ToDouble(), 1.0);
    const POINT p = C_UnitPoint(1.9, -1.9).ToPoint();
    EXPECT_EQ(p, (POINT{1, -1}));
    // The platform reads the same bits as 16.16: 65535 is 0xFFFF / 65536.
    C_UnitMatrix m;
    m.SetFlipY();
    const MAT2 mat = m.ToMat2();
    EXPECT_EQ(mat.eM11.value, 0);
    EXPECT_EQ(mat.eM11.fract, 0xFFFF);
    // A raw -65535 has the bits 0xFFFF0001. The high half read as a signed number is -1 and the
    // low half is 1, which together mean -1 + 1/65536, just short of a full -1.
    EXPECT_EQ(mat.eM22.value, -1);
    EXPECT_EQ(mat.eM22.fract, 1);
}

TEST(UnitValues, TransformRectBoundsBoundsTheMappedCorners) {
    struct Case {
        const char* name;
        C_UnitMatrix m;
        RECT in;
        RECT out;
    } cases[] = {
        {"identity", {65535, 0, 0, 65535}, {1, 2, 30, 40}, {1, 2, 30, 40}},
        {"quarter turn", {0, 65535, -65535, 0}, {0, 0, 30, 10}, {-10, 0, 0, 30}},
        {"mirror", {-65535, 0, 0, 65535}, {5, 0, 20, 10}, {-20, 0, -5, 10}},
        {"halved, cut toward zero", {32767, 0, 0, 32767}, {-3, -3, 3, 3}, {-1, -1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RECT r = c.in;
        // The result is an upright rectangle again, with left below right even after a mirror: x
        // from 5 to 20 becomes -20 to -5. In the quarter turn the corner (30, 10) lands on (-10,
        // 30), so width and height change places. Halving cuts each edge toward zero: -3 * 32767 /
        // 65535 is about -1.5 and becomes -1.
        c.m.TransformRectBounds(&r);
        EXPECT_EQ(r, c.out);
    }
}

TEST(TextLayoutAllocate, CountsGlyphsAndLinesPerMode) {
    struct Case {
        const char* text;
        BOOL singleLine;
        BOOL ok;
        int glyphs;
        // In multi-line mode a break starts a line and takes no glyph, so "A\n\nB" has 2 glyphs on
        // 3 lines, the middle one empty. In single-line mode a break stays on the line as a glyph,
        // and "\r\n" counts once: A, B, the break and C make 4. Text that yields no glyph fails
        // and leaves both counts at 0, even when it holds breaks.
        int lines;
    } cases[] = {
        {"AB\r\nC", FALSE, TRUE, 3, 2},
        {"AB\r\nC", TRUE, TRUE, 4, 1},
        {"A\n\nB", FALSE, TRUE, 2, 3},
        {"\n", TRUE, TRUE, 1, 1},
        {"\r\n\n", FALSE, FALSE, 0, 0},
        {"", TRUE, FALSE, 0, 0},
        // One character of two UTF-8 bytes is one glyph.
        {"caf\xC3\xA9", FALSE, TRUE, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.singleLine ? " single" : " multi"));
        C_TextLayout layout;
        EXPECT_EQ(layout.AllocateForText(c.text, c.singleLine), c.ok);
        EXPECT_EQ(layout.GetGlyphCount(), c.glyphs);
        EXPECT_EQ(layout.GetLineCount(), c.lines);
        if (c.ok) {
            // The last glyph is the one looked at, and only after success, since a failed
            // allocation has none. It must already carry the identity matrix without a transform
            // having been applied.
            const C_UnitMatrix& m = layout.GetGlyphs()[c.glyphs - 1].matrix;
            EXPECT_EQ(m.m11, 65535);
            EXPECT_EQ(m.m22, 65535);
            // The OR of both off-diagonal values is 0 only if each of them is 0.
            EXPECT_EQ(m.m12 | m.m21, 0);
        }
    }
}

TEST(TextLayoutAllocate, CopyLeavesTransformAndSpareAndTakeEmptiesTheSource) {
    C_TextLayout a;
    Measure(a, ThreeLines(), 3);
    a.LayoutLines(0, 1.0);
    // A value other than 0 is needed here, because the copy is expected to hold 0; otherwise the
    // check could not tell a skipped field from a copied one.
    a.GetGlyphs()[2].spare = 99;
    a.SetTransformFromCorners(RECT{0, 0, 40, 60}, POINT{40, 0}, POINT{0, 0}, POINT{0, 60});
    // The first corner lies right of the second, so the x scale is negative. This is asserted
    // first because the later check for a scale of 1.0 in the copy means something only if the
    // source differs.
    ASSERT_LT(a.GetScaleX(), 0.0);

    C_TextLayout b;
    ASSERT_TRUE(b.CopyFrom(a));
    EXPECT_EQ(b.GetGlyphCount(), 7);
    EXPECT_EQ(b.GetGlyphs()[2].boxX, a.GetGlyphs()[2].boxX);
    EXPECT_EQ(b.GetGlyphs()[2].spare, 0);
    EXPECT_EQ(b.GetLines()[1].rect, a.GetLines()[1].rect);
    EXPECT_EQ(b.GetWidth(), a.GetWidth());
    EXPECT_EQ(b.GetMetrics().tmHeight, kPitch);
    EXPECT_EQ(b.GetScaleX(), 1.0);

    // An empty source changes nothing.
    C_TextLayout empty;
    // Copying from an empty layout reports success yet keeps the target's glyphs, so a TRUE result
    // does not say that the target now equals the source.
    EXPECT_TRUE(b.CopyFrom(empty));
    EXPECT_EQ(b.GetGlyphCount(), 7);

    C_TextLayout c;
    c.TakeFrom(b);
    EXPECT_EQ(c.GetGlyphCount(), 7);
    EXPECT_EQ(c.GetGlyphs()[6].boxWidth, 15);
    // After TakeFrom the source has neither a count nor an array, so pointers obtained earlier
    // from b must not be used through b's state any more.
    EXPECT_EQ(b.GetGlyphCount(), 0);
    EXPECT_EQ(b.GetGlyphs(), nullptr);
}

TEST(TextLayoutLines, StacksLinesAndNormalisesToTheUnion) {
    C_TextLayout layout;
    Measure(layout, ThreeLines(), 3);
    layout.LayoutLines(0, 1.0);
    const C_TextGlyph* g = layout.GetGlyphs();
    EXPECT_EQ(g[1].GetBoxPosition(), (POINT{10, 0}));
    EXPECT_EQ(g[5].GetBoxPosition(), (POINT{30, kPitch}));
    EXPECT_EQ(g[6].GetBoxPosition(), (POINT{0, 2 * kPitch}));
    EXPECT_EQ(layout.GetWidth(), 40);
    // The height is that of the union of black boxes: two pitches plus the ascent, 40 + 16 = 56.
    // The line rectangles below span full pitches, so the last one ends at 60, beyond the reported
    // height.
    EXPECT_EQ(layout.GetHeight(), 2 * kPitch + kAscent);
    EXPECT_EQ(layout.GetOrigin(), (POINT{0, 0}));
    const C_TextLine* lines = layout.GetLines();
    EXPECT_EQ(lines[1].first, 2);
    EXPECT_EQ(lines[1].count, 4);
    EXPECT_EQ(lines[1].rect, (RECT{0, kPitch, 40, 2 * kPitch}));
    EXPECT_EQ(lines[2].rect, (RECT{0, 2 * kPitch, 15, 3 * kPitch}));
    // The rest position keeps the box before the pens.
    EXPECT_EQ(g[5].restX, 0);
    EXPECT_EQ(g[5].restY, kPitch);
}

TEST(TextLayoutLines, AlignmentBitsMoveShorterLines) {
    struct Case {
        int align;
        int firstX[3];
    } cases[] = {
        {0, {0, 0, 0}},
        {kTextAlignCentre, {10, 0, 12}},  // (40 - 15) / 2 in integers
        {kTextAlignRight, {20, 0, 25}},
        {kTextAlignCentre | kTextAlignRight, {10, 0, 12}},  // bit 0 wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        C_TextLayout layout;
        Measure(layout, ThreeLines(), 3);
        layout.LayoutLines(c.align, 1.0);
        // Index of the first glyph of each line as ThreeLines groups them.
        const int first[3] = {0, 2, 6};
        for (int l = 0; l < 3; ++l) {
            EXPECT_EQ(layout.GetGlyphs()[first[l]].boxX, c.firstX[l]) << "line " << l;
            EXPECT_EQ(layout.GetLines()[l].rect.left, c.firstX[l]) << "line " << l;
        }
        // The glyphs of a moved line move together.
        EXPECT_EQ(layout.GetGlyphs()[1].boxX - layout.GetGlyphs()[0].boxX, 10);
    }
}

TEST(TextLayoutLines, SpacingScalesTheAdvances) {
    struct Case {
        double spacing;
        // The advance of 10 is multiplied by the spacing and cut to whole pixels, so 0.25 gives 2
        // and not 2.5.
        int secondX;
    } cases[] = {{1.0, 10}, {1.5, 15}, {0.25, 2}, {2.0, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spacing);
        C_TextLayout layout;
        Measure(layout, {{0, 10, 10}, {0, 10, 10}}, 1);
        layout.LayoutLines(0, c.spacing);
        EXPECT_EQ(layout.GetGlyphs()[1].boxX - layout.GetGlyphs()[0].boxX, c.secondX);
    }
}

TEST(TextLayoutLines, LinesWiderThan32767PixelsKeepTheirPlaces) {
    C_TextLayout layout;
    std::vector<GlyphSpec> glyphs(400, GlyphSpec{0, 100, 100});
    Measure(layout, glyphs, 1);
    layout.LayoutLines(0, 1.0);
    // Glyph 327 starts at 32700 and glyph 328 at 32800, on either side of the largest signed
    // 16-bit value. Positions therefore must not pass through 16-bit coordinates anywhere on the
    // way.
    for (int i : {327, 328, 399}) {
        EXPECT_EQ(layout.GetGlyphs()[i].boxX, 100 * i) << i;
    }
    EXPECT_EQ(layout.GetWidth(), 40000);

    // The same through the transformed layout.
    C_TextLayout straight;
    Measure(straight, glyphs, 1);
    straight.LayoutLines(0, 1.0);
    C_TextLayout turned;
    Measure(turned, glyphs, 1);
    // The target corners equal those of the box itself, so both scales are 1 and the transformed
    // route has to reproduce the straight one: 399 * 100 = 39900.
    ASSERT_TRUE(turned.ApplyTransform(RECT{0, 0, 40000, kAscent}, &straight, POINT{0, 0}, POINT{40000, 0},
                                      POINT{40000, kAscent}, POINT{0, kAscent}));
    turned.LayoutTransformed(1.0);
    EXPECT_EQ(turned.GetGlyphs()[399].boxX, 39900);
    EXPECT_EQ(turned.GetWidth(), 40000);
}

struct CornerCase {
    const char* name;
    // Images of the box's top left, top right and bottom right corners, in that order. The fourth
    // follows from these three.
    POINT p0, p1, p2;
    // Angles are in radians and a counter-clockwise turn on the screen is positive, although
    // screen y grows downward. A left-right mirror shows as a negative x scale with rotation 0,
    // not as a half turn.
    double rotation, skew, scaleX, scaleY;
    C_UnitMatrix matrix;
};

TEST(TextLayoutTransform, CornersGiveRotationSkewAndScales) {
    const RECT box{0, 0, 100, 20};
    const double q = std::numbers::pi / 2;
    const CornerCase cases[] = {
        {"axis-aligned", {0, 0}, {100, 0}, {100, 20}, 0, 0, 1, 1, {65535, 0, 0, 65535}},
        {"mirrored left-right", {100, 0}, {0, 0}, {0, 20}, 0, 0, -1, 1, {-65535, 0, 0, 65535}},
        {"twice the size", {0, 0}, {200, 0}, {200, 40}, 0, 0, 2, 2, {131070, 0, 0, 131070}},
        {"quarter turn up", {0, 0}, {0, -100}, {20, -100}, q, 0, 1, 1, {0, 65535, -65535, 0}},
        {"top leaning right",
         {10, 0},
         {110, 0},
         {100, 20},
         0,
         std::atan(0.5),
         1,
         1,
         {65535, 0, 32767, 65535}},
    };
    for (const CornerCase& c : cases) {
        SCOPED_TRACE(c.name);
        C_TextLayout straight, layout;
        Measure(straight, {{0, 50, 50}, {0, 50, 50}}, 1);
        straight.LayoutLines(0, 1.0);
        Measure(layout, {{0, 50, 50}, {0, 50, 50}}, 1);
        // The fourth corner closes the parallelogram: p3 = p2 + p0 - p1. For the leaning case that
        // is (100 + 10 - 110, 20 + 0 - 0) = (0, 20).
        const POINT p3{c.p2.x + c.p0.x - c.p1.x, c.p2.y + c.p0.y - c.p1.y};
        ASSERT_TRUE(layout.ApplyTransform(box, &straight, c.p0, c.p1, c.p2, p3));
        EXPECT_NEAR(layout.GetRotation(), c.rotation, 1e-9);
        EXPECT_NEAR(layout.GetSkew(), c.skew, 1e-9);
        EXPECT_NEAR(layout.GetScaleX(), c.scaleX, 1e-9);
        EXPECT_NEAR(layout.GetScaleY(), c.scaleY, 1e-9);
        const C_UnitMatrix& m = layout.GetGlyphs()[1].matrix;
        EXPECT_EQ(m.m11, c.matrix.m11);
        EXPECT_EQ(m.m12, c.matrix.m12);
        EXPECT_EQ(m.m21, c.matrix.m21);
        EXPECT_EQ(m.m22, c.matrix.m22);

        // The straight box's corners come back onto the corners (up to the cut).
        POINT c1, c2, c3, c4;
        layout.TransformRectCorners(0, 0, 100, 20, &c1, &c2, &c3, &c4);
        const POINT got[4] = {c1, c2, c3, c4};
        const POINT want[4] = {c.p0, c.p1, c.p2, p3};
        for (int k = 0; k < 4; ++k) {
            // TransformRectCorners maps without the translation, so the wanted corners are taken
            // relative to p0. One pixel of tolerance covers matrix factors such as 65535 and 32767
            // that are cut to whole steps.
            EXPECT_NEAR(got[k].x, want[k].x - c.p0.x, 1) << "corner " << k;
            EXPECT_NEAR(got[k].y, want[k].y - c.p0.y, 1) << "corner " << k;
        }
    }
}

TEST(TextLayoutTransform, LinesOfTurnedTextStepAlongTheTurnedUpDirection) {
    C_TextLayout straight, layout;
    const std::vector<GlyphSpec> glyphs{{0, 10, 10}, {1, 10, 10}};
    Measure(straight, glyphs, 2);
    straight.LayoutLines(0, 1.0);
    Measure(layout, glyphs, 2);
    // A quarter turn counter-clockwise: the text's "up" is the screen's -x.
    ASSERT_TRUE(layout.ApplyTransform(RECT{0, 0, 10, 40}, &straight, POINT{0, 0}, POINT{0, -10},
                                      POINT{40, -10}, POINT{40, 0}));
    // The last line is at the origin, the one above it one pitch along "up" (-x).
    EXPECT_EQ(layout.GetGlyphs()[1].lineOriginX, 0);
    EXPECT_EQ(layout.GetGlyphs()[1].lineOriginY, 0);
    EXPECT_EQ(layout.GetGlyphs()[0].lineOriginX, -kPitch);
    EXPECT_EQ(layout.GetGlyphs()[0].lineOriginY, 0);
}

// A straight path along the x axis to (200, 0), or down the y axis to (0, 200).
std::unique_ptr<C_CompoundPath> StraightPath(bool down) {
    auto path = std::make_unique<C_CompoundPath>();
    if (down) {
        path->AddSubPath(NewSubPath({{0, 0}, {0, 200}}));
    } else {
        path->AddSubPath(NewSubPath({{0, 0}, {200, 0}}));
    }
    return path;
}

TEST(TextLayoutOnPath, GlyphsStepByTheirWidthsAndRunOnPastTheEnd) {
    struct Case {
        const char* name;
        bool down;
        BOOL below;
        double spacing;
        // The step is the glyph width of 30 times the spacing, so 1.5 gives 45. Below the path the
        // text still advances in the path's direction; only its side and its angle change.
        POINT step;  // anchor to anchor
        // "Above" means the left-hand side when travelling along the path: -y for a path to the
        // right, but +x for one running down.
        POINT side;  // anchor minus the path point, distance 5
        double angle;
    } cases[] = {
        {"along x, above", false, FALSE, 1.0, {30, 0}, {0, -5}, 0.0},
        {"along x, below", false, TRUE, 1.0, {30, 0}, {0, 5}, std::numbers::pi},
        {"fitted spacing", false, FALSE, 1.5, {45, 0}, {0, -5}, 0.0},
        {"down", true, FALSE, 1.0, {0, 30}, {5, 0}, -std::numbers::pi / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ten glyphs 30 wide: 300 pixels along a path of 200.
        std::vector<GlyphSpec> glyphs(10, GlyphSpec{0, 30, 30});
        C_TextLayout straight, layout;
        Measure(straight, glyphs, 1);
        straight.LayoutLines(0, 1.0);
        Measure(layout, glyphs, 1);
        const std::unique_ptr<C_CompoundPath> path = StraightPath(c.down);
        ASSERT_TRUE(layout.PlaceOnPath(RECT{0, 0, 300, kAscent}, POINT{0, 0}, POINT{300, 0},
                                       POINT{300, kAscent}, POINT{0, kAscent}, &straight, path.get(), 0.0,
                                       c.below, TRUE, 5.0, c.spacing));
        const C_TextGlyph* g = layout.GetGlyphs();
        // The first anchor is the first sample, moved to the side.
        if (c.down) {
            // Only the coordinate across the path is checked. It shows the side and the distance
            // of 5 without fixing where along the path the first sample lies.
            EXPECT_EQ(g[0].anchorX, c.side.x);
        } else {
            EXPECT_EQ(g[0].anchorY, c.side.y);
        }
        for (int i = 1; i < 10; ++i) {
            // At 30 pixels a step the anchors pass the path's end at 200 before the last glyph.
            // The steps must stay the same there instead of shrinking or piling up at the end.
            EXPECT_EQ(g[i].anchorX - g[i - 1].anchorX, c.step.x) << i;
            EXPECT_EQ(g[i].anchorY - g[i - 1].anchorY, c.step.y) << i;
            EXPECT_EQ(g[i - 1].nextAnchorX, g[i].anchorX) << i;
            EXPECT_EQ(g[i - 1].nextAnchorY, g[i].anchorY) << i;
            // Cosine and sine are compared instead of the angle itself, so that values a full turn
            // apart, such as pi and -pi, count as equal.
            EXPECT_NEAR(std::cos(g[i].angle), std::cos(c.angle), 1e-9) << i;
            EXPECT_NEAR(std::sin(g[i].angle), std::sin(c.angle), 1e-9) << i;
        }
        // The last glyph has no successor to take its next anchor from, yet it needs one for its
        // chord. It is expected one ordinary step further on.
        EXPECT_EQ(g[9].nextAnchorX - g[9].anchorX, c.step.x);
        EXPECT_EQ(g[9].nextAnchorY - g[9].anchorY, c.step.y);
    }
}

TEST(TextLayoutOnPath, WithoutSamplesItFails) {
    C_TextLayout straight, layout;
    Measure(straight, {{0, 10, 10}}, 1);
    Measure(layout, {{0, 10, 10}}, 1);
    C_CompoundPath empty;
    // The path has no sub-paths and so yields no points to place glyphs on. The call reports this
    // by returning FALSE, although the straight layout and the corners are supplied.
    EXPECT_FALSE(layout.PlaceOnPath(RECT{0, 0, 10, 10}, POINT{0, 0}, POINT{10, 0}, POINT{10, 10},
                                    POINT{0, 10}, &straight, &empty, 0.0, FALSE, TRUE, 0.0, 1.0));
}

TEST(TextLayoutOnPath, LayoutPutsBoxesAtTheirAnchors) {
    std::vector<GlyphSpec> glyphs(3, GlyphSpec{0, 30, 30});
    C_TextLayout straight, layout;
    Measure(straight, glyphs, 1);
    straight.LayoutLines(0, 1.0);
    Measure(layout, glyphs, 1);
    const std::unique_ptr<C_CompoundPath> path = StraightPath(false);
    ASSERT_TRUE(layout.PlaceOnPath(RECT{0, 0, 90, kAscent}, POINT{0, 0}, POINT{90, 0}, POINT{90, kAscent},
                                   POINT{0, kAscent}, &straight, path.get(), 0.0, FALSE, TRUE, 0.0, 1.0));
    // Read before LayoutOnPath moves the boxes to the corner of their union. The origin keeps the
    // amount taken off, which here is the first anchor's x.
    const int firstAnchorX = layout.GetGlyphs()[0].anchorX;
    layout.LayoutOnPath();
    // Chords along the advances: no turn, so the boxes sit side by side.
    EXPECT_EQ(layout.GetGlyphs()[1].boxX - layout.GetGlyphs()[0].boxX, 30);
    EXPECT_EQ(layout.GetGlyphs()[2].boxY, layout.GetGlyphs()[0].boxY);
    EXPECT_EQ(layout.GetWidth(), 90);
    EXPECT_EQ(layout.GetOrigin().x, firstAnchorX);
}

TEST(TextLayoutOnPath, BoxesDrawBackByTheTurnOfTheChord) {
    struct Case {
        const char* name;
        POINT next;  // the next anchor; this glyph's anchor is (100, 50)
        // With a width advance of 31 in each case, the box moves back by the advance times the
        // angle between chord and advance, as a share of a half turn. A quarter turn is 90/180, so
        // 31 / 2 gives 15; 135 degrees give 31 * 3 / 4 = 23. An advance of (31, 31) against a
        // level chord is 45 degrees off, so x and y each move back by 31 / 4 = 7.
        int advanceY;
        POINT box;  // after layout, before the union moves it
    } cases[] = {
        {"chord along the advance", {130, 50}, 0, {100, 50}},
        {"chord turned a quarter", {100, 80}, 0, {100 - 15, 50}},     // 31 / 2, cut
        {"chord turned three eighths", {70, 80}, 0, {100 - 23, 50}},  // 31 * 3 / 4, cut
        {"advance with a y part", {130, 50}, 31, {100 - 7, 50 - 7}},  // 31 / 4, cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C_TextLayout layout;
        // A second glyph far down-right fixes the union's corner at the origin.
        Measure(layout, {{0, 10, 31}, {0, 1, 0}}, 1);
        C_TextGlyph* g = layout.GetGlyphs();
        g[0].boxY = kAscent;
        g[0].advanceY = c.advanceY;
        g[0].anchorX = 100;
        g[0].anchorY = 50;
        g[0].nextAnchorX = c.next.x;
        g[0].nextAnchorY = c.next.y;
        // This glyph has the smallest x and y and an advance of 0, so it is not drawn back
        // whatever its chord. That makes it a fixed reference at (-1000, -1000).
        g[1].anchorX = -1000;
        g[1].anchorY = -1000;
        g[1].nextAnchorX = -990;
        g[1].nextAnchorY = -1000;
        layout.LayoutOnPath();
        // Both boxes start at (0, ascent - origin y + pitch) = (0, pitch).
        EXPECT_EQ(g[0].boxX - g[1].boxX, c.box.x - (-1000));
        EXPECT_EQ(g[0].boxY - g[1].boxY, c.box.y - (-1000));
    }
}

TEST(TextLayoutRows, RowsCountFromTheHeadOfThePath) {
    C_TextLayout layout;
    Measure(layout, {{0, 1, 1}, {0, 1, 1}, {0, 1, 1}}, 1);
    const int heights[3] = {2, 1, 3};
    for (int i = 0; i < 3; ++i) {
        layout.GetGlyphs()[i].rowHeight = heights[i];
    }
    // The rows are filled from the bottom of a 10-row path, with the first 4 rows already taken.
    // Glyph 0 with 2 rows starts at 10 - 4 - 2 = 4, glyph 1 at 4 - 1 = 3 and glyph 2 at 3 - 3 = 0.
    layout.SetRowPositions(nullptr, 4, 10);
    EXPECT_EQ(layout.GetGlyphs()[0].rowY, 4);
    EXPECT_EQ(layout.GetGlyphs()[1].rowY, 3);
    EXPECT_EQ(layout.GetGlyphs()[2].rowY, 0);

    C_LineTextLayout lines;
    ASSERT_TRUE(lines.Allocate(2, 2));
    lines.GetGlyphs()[0].rowHeight = 1;
    lines.GetGlyphs()[1].rowHeight = 2;
    lines.GetLines()[0].rowHeight = 2;
    lines.GetLines()[1].rowHeight = 1;
    // Glyphs and lines are counted separately, each from the same start. The glyphs give 3 - 1 = 2
    // and 2 - 2 = 0; the lines give 3 - 2 = 1 and 1 - 1 = 0.
    lines.SetRowPositions(nullptr, 0, 3);
    EXPECT_EQ(lines.GetGlyphs()[0].rowY, 2);
    EXPECT_EQ(lines.GetGlyphs()[1].rowY, 0);
    EXPECT_EQ(lines.GetLines()[0].rowY, 1);
    EXPECT_EQ(lines.GetLines()[1].rowY, 0);
}

// Line layout of the renderer: (pen, bearing, black box width, advance) per glyph.
struct LineGlyph {
    int line, pen, bearing, width, advance;
};

void MeasureLines(C_LineTextLayout& layout, const std::vector<LineGlyph>& glyphs, int lines) {
    ASSERT_TRUE(layout.Allocate(static_cast<int>(glyphs.size()), lines));
    for (int l = 0; l < lines; ++l) {
        layout.GetLines()[l].rect = RECT{0, l * kPitch, 0, (l + 1) * kPitch};
        // A first index of -1 marks a line without glyphs. The loop below replaces it when the
        // line's first glyph arrives, so the glyphs of one line have to stand together in the list
        // for first and count to describe them.
        layout.GetLines()[l].first = -1;
    }
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        C_LineTextGlyph& g = layout.GetGlyphs()[i];
        g.line = glyphs[i].line;
        g.penX = glyphs[i].pen;
        g.bearing = glyphs[i].bearing;
        g.width = glyphs[i].width;
        g.advance = glyphs[i].advance;
        g.top = glyphs[i].line * kPitch + 3;
        C_LineTextLine& line = layout.GetLines()[g.line];
        if (line.first < 0) {
            line.first = static_cast<int>(i);
        }
        ++line.count;
    }
}

TEST(LineTextLayout, AlignsLinesAndPlacesBlackBoxes) {
    // Line 0: two glyphs reaching 26 (bearing plus the larger width); line 1
    // empty; line 2: one glyph reaching 10.
    const std::vector<LineGlyph> glyphs{{0, 0, 1, 10, 12}, {0, 12, 2, 10, 12}, {2, 0, 0, 8, 10}};
    struct Case {
        int align;
        int penX[3];
        int width;
    } cases[] = {
        {0, {1, 14, 0}, 26},
        {kTextAlignCentre, {1, 14, 8}, 26},
        {kTextAlignRight, {1, 14, 16}, 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        C_LineTextLayout layout;
        MeasureLines(layout, glyphs, 3);
        layout.LayoutLines(c.align);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(layout.GetGlyphs()[i].penX, c.penX[i]) << i;
        }
        EXPECT_EQ(layout.GetWidth(), c.width);
        EXPECT_EQ(layout.GetHeight(), 3 * kPitch);
        // The empty line keeps no glyph and no width.
        EXPECT_EQ(layout.GetLines()[1].first, -1);
        EXPECT_EQ(layout.GetLines()[1].rect.right - layout.GetLines()[1].rect.left, 0);
    }
}

TEST(LineTextLayout, NegativeBearingOfTheOnlyLineShiftsEverythingIntoView) {
    C_LineTextLayout layout;
    MeasureLines(layout, {{0, 0, -2, 6, 5}, {0, 5, 0, 5, 5}}, 1);
    layout.LayoutLines(0);
    // The first box would begin at 0 - 2 = -2. That offset is remembered and taken off every box,
    // so the boxes start at 0 and 5 + 2 = 7, and the width is 7 + 5 = 12.
    EXPECT_EQ(layout.GetLeftOffset(), -2);
    EXPECT_EQ(layout.GetGlyphs()[0].penX, 0);
    EXPECT_EQ(layout.GetGlyphs()[1].penX, 7);
    EXPECT_EQ(layout.GetWidth(), 12);
    // The bars run under the glyphs.
    EXPECT_EQ(layout.GetLines()[0].rect.left, 0);
    EXPECT_EQ(layout.GetLines()[0].rect.right, 12);
}

// Two lines whose first glyphs stand 3 and 0 pixels right of their pens: laid
// out through the corners of their own box they keep every box where the
// straight layout put it.
TEST(TextLayoutTransform, LinesThroughUnmovedCornersKeepTheirPlaces) {
    // These constants and the struct below hide the ones of the same name at namespace scope, so
    // this test keeps its own numbers if those change.
    constexpr int kPitch = 20;
    constexpr int kAscent = 16;
    struct GlyphSpec {
        int line, width, advance, originX;
    };
    // With the pens at 0 and 10 on the first line and 0 and 12 on the second, the offsets put the
    // boxes at x 3, 11, 0 and 14. The unequal first offsets matter: a layout that started each
    // line at its first box instead of its pen would lose the 3 pixels.
    const GlyphSpec glyphs[] = {{0, 8, 10, 3}, {0, 9, 10, 1}, {1, 10, 12, 0}, {1, 7, 9, 2}};
    auto measure = [&](C_TextLayout& layout) {
        ASSERT_TRUE(layout.Allocate(4, 2));
        layout.GetMetrics().tmHeight = kPitch;
        layout.GetMetrics().tmAscent = kAscent;
        layout.GetMetrics().tmDescent = kPitch - kAscent;
        for (int i = 0; i < 4; ++i) {
            C_TextGlyph& g = layout.GetGlyphs()[i];
            g.boxWidth = glyphs[i].width;
            g.boxHeight = kAscent;
            g.boxX = glyphs[i].originX;
            g.boxY = kAscent;
            g.advanceX = glyphs[i].advance;
            g.code = 'a' + i;
            g.line = glyphs[i].line;
        }
    };
    C_TextLayout straight, turned;
    measure(straight);
    straight.LayoutLines(0, 1.0);
    measure(turned);
    // The box takes its size from the straight layout, so it can only be built after LayoutLines
    // has run there.
    const RECT box{0, 0, straight.GetWidth(), straight.GetHeight()};
    ASSERT_TRUE(turned.ApplyTransform(box, &straight, {0, 0}, {box.right, 0}, {box.right, box.bottom},
                                      {0, box.bottom}));
    turned.LayoutTransformed(1.0);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(turned.GetGlyphs()[i].boxX, straight.GetGlyphs()[i].boxX);
        // Heights are compared relative to glyph 0, so a vertical shift common to all glyphs is
        // accepted, while x has to match exactly.
        EXPECT_EQ(turned.GetGlyphs()[i].boxY - turned.GetGlyphs()[0].boxY,
                  straight.GetGlyphs()[i].boxY - straight.GetGlyphs()[0].boxY);
    }
}

}  // namespace

}  // namespace text_layout_test
