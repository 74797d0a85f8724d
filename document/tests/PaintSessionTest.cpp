// The paint session: the target a stroke chooses, the per-pixel rule that
// writes it, and the compositor's preview of the running stroke.

#include <gtest/gtest.h>

#include <algorithm>

#include "document/PaintSession.h"
#include "document/tests/DocumentTestSupport.h"
#include "image/BlendTables.h"

namespace {

// Checks what a stroke writes and shows without any brush: a test begins a stroke, puts coverage
// and colour by hand into the session's two stroke images, then lets PaintStrokeRect write them to
// the target. Target, weighing alpha and clips follow from the layer, mask and selection state at
// the begin, so that state is set up first. Expected values are worked out here in integer
// arithmetic, and the preview tests compare a render before the commit with one after it. Only the
// address of eraserToken matters: passed as the last argument, it makes the stroke an eraser
// stroke.
int eraserToken = 1;

// Paint needs a running stroke, because the commit frees both stroke images. Its coordinates, like
// those of AlphaAt and SetAlpha, are pixels of the target or layer and not of the canvas.
class PaintSessionTest : public DocumentTest {
protected:
    // Coverage g and stroke colour c at (x, y) of the running stroke.
    static void Paint(C_PaintSession& s, int x, int y, int g, Bgr c) {
        *s.GetStrokeCoverageImage().GetPixelAddress(x, y) = BYTE(g);
        BYTE* p = s.GetStrokeColorImage().GetPixelAddress(x, y);
        // The colour image has the depth of the target. With one byte a pixel only c[0] counts,
        // and it is a grey value, a palette index or, for the eraser, the alpha to reach.
        if (s.GetStrokeColorImage().Is24Bit()) {
            p[0] = BYTE(c[0]);
            p[1] = BYTE(c[1]);
            p[2] = BYTE(c[2]);
        } else {
            p[0] = BYTE(c[0]);
        }
    }
    static BYTE AlphaAt(C_LayeredImage& image, int x, int y) {
        return *image.GetActiveLayer()->GetAlphaImage()->GetPixelAddress(x, y);
    }
    static void SetAlpha(C_LayeredImage& image, int x, int y, int value) {
        *image.GetActiveLayer()->GetAlphaImage()->GetPixelAddress(x, y) = BYTE(value);
    }
    static RECT All(int w, int h) { return {0, 0, w, h}; }
};

TEST_F(PaintSessionTest, RgbRuleOnLayerPixels) {
    // Expected channel: (w x old + h x colour) / (h + w) with h from the coverage.
    struct Case {
        const char* name;
        BOOL wet;
        BYTE opacity;
        int coverage;
        int alpha;
        int flags;
        int expectedWeight;  // h
        int expectedAlpha;
    };
    // The wet rows below contain 155 as a literal, so the last entry of the curve is pinned before
    // they are used.
    const int w255 = GetShapingCurve()[255];
    ASSERT_EQ(155, w255);
    // Worked through: "plain" has h = 100 and w = 155, so the first channel is (155 x 10 + 100 x
    // 200) / 255 = 84. "Wet edges past opacity" has index 200 x 255 / 100 = 510, held to 255, so h
    // = 100 x 155 / 255 = 60. "Alpha raised" gives 255 - 165 x 195 / 255 = 129.
    const Case cases[] = {
        {"plain", FALSE, 255, 100, 255, 0, 100, 255},
        // Full coverage through the wet-edges curve: W[255] = 155.
        {"wet edges", TRUE, 255, 255, 255, 0, 155, 255},
        // Build-up lets the coverage pass the opacity; the index is held to 255.
        {"wet edges past opacity", TRUE, 100, 200, 255, 0, 100 * 155 / 255, 255},
        {"wet edges half", TRUE, 200, 100, 255, 0, 200 * GetShapingCurve()[100 * 255 / 200] / 255, 255},
        // Transparent pixel: w = 0, the colour replaces the old one.
        {"alpha 0 replaces", FALSE, 255, 50, 0, 0, 50, 50},
        // Preserve keeps the alpha.
        {"preserve", FALSE, 255, 90, 60, 2, 90, 60},
        {"alpha raised", FALSE, 255, 90, 60, 0, 90, 255 - (255 - 90) * (255 - 60) / 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = MakeImage(4, 3, {10, 20, 30});
        image->GetActiveLayer()->SetFlags(c.flags);
        SetAlpha(*image, 1, 1, c.alpha);
        // After the first argument come the paint mode, the opacity, wet edges, the switch that
        // forces full opacity, and the eraser. The layer flags and the alpha are already set at
        // this point.
        C_PaintSession* s = image->BeginPaintStroke(nullptr, 0, c.opacity, c.wet, FALSE, nullptr);
        ASSERT_NE(nullptr, s);
        EXPECT_TRUE(s->HasTargetFlag(kPaintFlagLayerPixels));
        EXPECT_EQ(image->GetActiveLayer()->GetImage(), s->GetTarget());
        Paint(*s, 1, 1, c.coverage, {200, 150, 100});
        image->PaintStrokeRect(All(4, 3));
        const int h = c.expectedWeight;
        // Coverage above the pixel's alpha leaves the old colour no weight: alpha 60 with h = 90
        // gives w = 0, and the result is the pure stroke colour. The divisor h + w is zero only if
        // coverage and alpha both are, which no row has.
        const int w = std::max(0, c.alpha - h);
        const Bgr old{10, 20, 30}, colour{200, 150, 100};
        Bgr expected;
        for (int k = 0; k < 3; ++k)
            expected[k] = (w * old[k] + h * colour[k]) / (h + w);
        EXPECT_EQ(expected, PixelAt(*image->GetActiveLayer()->GetImage(), 1, 1));
        EXPECT_EQ(c.expectedAlpha, AlphaAt(*image, 1, 1));
        // Pixels the stroke did not cover stay.
        EXPECT_EQ(old, PixelAt(*image->GetActiveLayer()->GetImage(), 0, 0));
        EXPECT_EQ(255, AlphaAt(*image, 0, 0));
        // The commit ends the stroke by itself and releases both stroke images, but the session
        // object can still be asked.
        EXPECT_FALSE(s->IsActive());
        EXPECT_FALSE(s->GetStrokeColorImage().IsValid());
        EXPECT_FALSE(s->GetStrokeCoverageImage().IsValid());
    }
}

// Opaque rows go through a separate whole-row pass: every coverage value,
// plain and through the wet-edges curve, gives the rule's exact mean, the
// same as a row whose last pixel is not opaque (the per-pixel path).
TEST_F(PaintSessionTest, OpaqueRowsTakeTheExactRuleForEveryCoverage) {
    for (const BOOL wet : {FALSE, TRUE}) {
        SCOPED_TRACE(wet);
        const BYTE opacity = wet ? 200 : 255;
        // Columns 0 to 255 each take the coverage equal to their x. Column 256 is never painted;
        // it is there to carry the one alpha value that differs between the two rows.
        auto image = MakeImage(257, 2, {0, 0, 0});
        C_Image& target = *image->GetActiveLayer()->GetImage();
        // A pattern that differs by column, row and channel, so that a shifted pixel or swapped
        // channel shows up. For example, x = 1, y = 0, k = 1 gives 37 + 91 = 128.
        auto old = [](int x, int y, int k) { return (x * 37 + k * 91 + y * 11) & 255; };
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 257; ++x)
                for (int k = 0; k < 3; ++k)
                    target.GetPixelAddress(x, y)[k] = BYTE(old(x, y, k));
        // One alpha of 254 is enough to keep row 1 out of the whole-row pass, while row 0 stays
        // fully opaque. Both rows then have to meet the same formula.
        SetAlpha(*image, 256, 1, 254);
        C_PaintSession* s = image->BeginPaintStroke(nullptr, 0, opacity, wet, FALSE, nullptr);
        ASSERT_NE(nullptr, s);
        for (int y = 0; y < 2; ++y)
            for (int g = 0; g < 256; ++g)
                Paint(*s, g, y, g, {(g * 53) & 255, (g * 53 + 17) & 255, (g * 53 + 34) & 255});
        image->PaintStrokeRect(All(257, 2));
        for (int y = 0; y < 2; ++y)
            for (int g = 0; g < 256; ++g) {
                // Wet with opacity 200, coverage 200 already reaches index 255 and gives h = 200 x
                // 155 / 255 = 121. Higher coverage is held at that index and gives the same 121.
                const int h = wet ? opacity * GetShapingCurve()[std::min(g * 255 / opacity, 255)] / 255 : g;
                const int colour[3] = {(g * 53) & 255, (g * 53 + 17) & 255, (g * 53 + 34) & 255};
                // At alpha 255 the old colour weighs 255 - h, so the divisor is 255 for every
                // coverage. The division truncates, and the result has to match exactly, without a
                // tolerance.
                Bgr expected;
                for (int k = 0; k < 3; ++k)
                    expected[k] = ((255 - h) * old(g, y, k) + h * colour[k]) / 255;
                ASSERT_EQ(expected, PixelAt(target, g, y)) << g << "," << y;
                ASSERT_EQ(255, AlphaAt(*image, g, y));
            }
    }
}

TEST_F(PaintSessionTest, RectangleLimitsTheWrite) {
    auto image = MakeImage(4, 3, {10, 20, 30});
    C_PaintSession* s = image->BeginPaintStroke(nullptr, 0, 255, FALSE, FALSE, nullptr);
    ASSERT_NE(nullptr, s);
    Paint(*s, 0, 0, 255, {1, 2, 3});
    Paint(*s, 3, 2, 255, {1, 2, 3});
    // Reaches far beyond the 4 x 3 image, so the write has to be cut to the image as well. (3, 2)
    // lies inside the rectangle; (0, 0) is just as fully covered but lies outside and must stay.
    image->PaintStrokeRect({2, 1, 40, 40});
    EXPECT_EQ((Bgr{10, 20, 30}), PixelAt(*image->GetActiveLayer()->GetImage(), 0, 0));
    EXPECT_EQ((Bgr{1, 2, 3}), PixelAt(*image->GetActiveLayer()->GetImage(), 3, 2));
}

TEST_F(PaintSessionTest, PaletteTargetTakesIndexFromCoverage128) {
    auto image = MakeImage(4, 1, {0, 0, 0});
    RGBQUAD palette[4] = {{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}};
    C_Image pixels;
    ASSERT_TRUE(pixels.Create(4, 1, false, palette, 4));
    pixels.FillBits(1);
    // Starting from alpha 0 makes the alpha show which pixels were written.
    ASSERT_TRUE(image->GetActiveLayer()->SetImage(pixels, TRUE, nullptr));  // alpha 0
    C_PaintSession* s = image->BeginPaintStroke(nullptr, 0, 255, FALSE, FALSE, nullptr);
    ASSERT_NE(nullptr, s);
    // Indices cannot be mixed, so a pixel is either replaced or left alone: coverage 127 keeps
    // index 1 and alpha 0, while 128 writes index 3 and makes the pixel fully opaque.
    Paint(*s, 0, 0, 127, {3, 0, 0});
    Paint(*s, 1, 0, 128, {3, 0, 0});
    Paint(*s, 2, 0, 255, {2, 0, 0});
    image->PaintStrokeRect(All(4, 1));
    const C_Image& layer = *image->GetActiveLayer()->GetImage();
    EXPECT_EQ(1, *layer.GetPixelAddress(0, 0));
    EXPECT_EQ(3, *layer.GetPixelAddress(1, 0));
    EXPECT_EQ(2, *layer.GetPixelAddress(2, 0));
    EXPECT_EQ(0, AlphaAt(*image, 0, 0));
    EXPECT_EQ(255, AlphaAt(*image, 1, 0));
    EXPECT_EQ(255, AlphaAt(*image, 2, 0));
}

TEST_F(PaintSessionTest, EraserOnlyLowersAlphaAndTheMaskFollows) {
    auto image = MakeImage(3, 1, {10, 20, 30});
    C_ImageLayer* layer = image->GetActiveLayer();
    FillGrey(*layer->GetMaskImage(), 3, 1, 250);
    layer->SetMaskEnabled(0);  // enabled or not, the mask follows the alpha
    // All three alphas lie below the mask's 250, so a mask value that ends equal to the alpha must
    // have been lowered by the stroke.
    SetAlpha(*image, 0, 0, 200);
    SetAlpha(*image, 1, 0, 40);
    SetAlpha(*image, 2, 0, 200);
    C_PaintSession* s = image->BeginPaintStroke(nullptr, 0, 255, FALSE, FALSE, &eraserToken);
    ASSERT_NE(nullptr, s);
    EXPECT_TRUE(s->HasTargetFlag(kPaintFlagLayerAlpha));
    EXPECT_EQ(layer->GetAlphaImage(), s->GetTarget());
    EXPECT_EQ(2, s->GetAlphaMode());
    EXPECT_EQ(layer->GetMaskImage(), s->GetClipMask());
    // The scratch alpha is a copy of the alpha and weighs the stroke.
    ASSERT_NE(nullptr, s->GetTargetAlpha());
    EXPECT_NE(layer->GetAlphaImage(), s->GetTargetAlpha());
    EXPECT_EQ(200, *s->GetTargetAlpha()->GetPixelAddress(0, 0));
    Paint(*s, 0, 0, 255, {0, 0, 0});    // erase fully
    Paint(*s, 1, 0, 255, {100, 0, 0});  // would raise 40 to 100
    image->PaintStrokeRect(All(3, 1));
    EXPECT_EQ(0, AlphaAt(*image, 0, 0));
    // The stroke aims at 100, but the alpha is already 40; the lower value wins, even at full
    // coverage.
    EXPECT_EQ(40, AlphaAt(*image, 1, 0));
    EXPECT_EQ(200, AlphaAt(*image, 2, 0));
    const C_Image& mask = *layer->GetMaskImage();
    EXPECT_EQ(0, *mask.GetPixelAddress(0, 0));
    EXPECT_EQ(40, *mask.GetPixelAddress(1, 0));
    // The stroke did not cover this pixel and its alpha stayed 200, yet its mask falls from 250 to
    // 200. The mask is brought down across the rectangle and not just where something was erased.
    EXPECT_EQ(200, *mask.GetPixelAddress(2, 0));
}

TEST_F(PaintSessionTest, TargetsBySelectionStateMaskAndEraser) {
    auto image = MakeImage(6, 4, {10, 20, 30});
    C_ImageLayer* layer = image->GetActiveLayer();
    // Layer (2, 1), mask (5, 3) and selection (4, 4) have different canvas origins, so an offset
    // taken from the wrong one gives a wrong number. Each clip offset expected below is the clip's
    // origin minus the target's origin.
    layer->SetPosition(2, 1);
    layer->SetFlags(0);
    FillGrey(*layer->GetMaskImage(), 3, 3, 128);
    layer->SetMaskOffset({5, 3});
    layer->SetMaskEnabled(1);
    // The selection mask has pixels from here on while the state is still 0, which shows that the
    // state, and not the mask's presence, decides whether the selection clips.
    FillGrey(image->GetSelectionMask(), 2, 2, 255);
    image->SetSelectionOffset({4, 4});

    // State 0, paint on the mask: scratch alpha of 255, preview limited by the layer alpha.
    layer->SetPaintOnMask(1);
    C_PaintSession* s = image->BeginPaintStroke(nullptr, 0, 255, FALSE, FALSE, nullptr);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(kPaintTargetMask, s->GetTargetKind());
    EXPECT_EQ(layer->GetMaskImage(), s->GetTarget());
    EXPECT_EQ(5, s->GetTargetOrigin().x);
    EXPECT_EQ(3, s->GetTargetOrigin().y);
    EXPECT_EQ(255, *s->GetTargetAlpha()->GetPixelAddress(1, 1));
    EXPECT_TRUE(s->HasTargetFlag(kPaintFlagMask));
    EXPECT_TRUE(s->IsMaskWithAlpha());
    EXPECT_EQ(nullptr, s->GetSelectionClip());
    EXPECT_EQ(0, image->GetPaintSession()->GetTargetLayer());
    // The point mapping: layer (1, 1) is canvas (3, 2), mask (-2, -1).
    EXPECT_EQ(-2, image->TransformPaintPoint({1, 1}).x);
    EXPECT_EQ(-1, image->TransformPaintPoint({1, 1}).y);
    // The target is chosen at the begin, so each session is ended before the state or the layer's
    // switches change for the next one.
    image->EndPaintSession();
    EXPECT_FALSE(s->IsActive());
    EXPECT_EQ(nullptr, s->GetTarget());

    // State 1 with the eraser on the mask: a copy of the mask, the selection clip relative to it.
    image->SetSelectionState(1);
    s = image->BeginPaintStroke(nullptr, 0, 255, FALSE, FALSE, &eraserToken);
    ASSERT_NE(nullptr, s);
    EXPECT_TRUE(s->HasTargetFlag(kPaintFlagMaskEraser));
    EXPECT_FALSE(s->IsMaskWithAlpha());
    EXPECT_EQ(128, *s->GetTargetAlpha()->GetPixelAddress(1, 1));
    EXPECT_EQ(&image->GetSelectionMask(), s->GetSelectionClip());
    // Selection (4, 4) minus mask (5, 3) gives (-1, 1), since the mask is the target here.
    EXPECT_EQ(-1, s->GetSelectionClipOffset().x);
    EXPECT_EQ(1, s->GetSelectionClipOffset().y);
    image->EndPaintSession();

    // State 1 on the pixels: the layer alpha weighs, the enabled mask clips.
    layer->SetPaintOnMask(0);
    s = image->BeginPaintStroke(nullptr, 0, 255, FALSE, FALSE, nullptr);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(kPaintTargetLayer, s->GetTargetKind());
    EXPECT_EQ(layer->GetAlphaImage(), s->GetTargetAlpha());
    EXPECT_EQ(layer->GetMaskImage(), s->GetClipMask());
    // Now the layer is the target: mask (5, 3) minus layer (2, 1) gives (3, 2), and selection (4,
    // 4) minus the layer gives (2, 3).
    EXPECT_EQ(3, s->GetClipMaskOffset().x);
    EXPECT_EQ(2, s->GetClipMaskOffset().y);
    EXPECT_EQ(2, s->GetSelectionClipOffset().x);
    EXPECT_EQ(3, s->GetSelectionClipOffset().y);
    // The layer's own pixels are the target, so the point passes through unchanged.
    EXPECT_EQ(1, image->TransformPaintPoint({1, 1}).x);
    image->EndPaintSession();

    // State 2 paints the floating pixels weighed by the selection mask; the eraser the mask itself.
    image->SetSelectionState(2);
    FillRgb(image->GetSavedSelection(), 2, 2, {1, 1, 1});
    s = image->BeginPaintStroke(nullptr, 0, 255, FALSE, FALSE, nullptr);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(&image->GetSavedSelection(), s->GetTarget());
    EXPECT_EQ(&image->GetSelectionMask(), s->GetTargetAlpha());
    // The floating pixels belong to no layer, hence -1 where the mask stroke above reported layer
    // 0.
    EXPECT_EQ(-1, s->GetTargetLayer());
    EXPECT_EQ(kPaintTargetSelection, s->GetTargetKind());
    EXPECT_EQ(2, s->GetAlphaMode());
    EXPECT_EQ(-1, image->TransformPaintPoint({1, 1}).x);  // 1 + 2 - 4
    image->EndPaintSession();
    s = image->BeginPaintStroke(nullptr, 0, 255, FALSE, FALSE, &eraserToken);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(&image->GetSelectionMask(), s->GetTarget());
    // The flag is set although the target is the selection mask: for floating pixels that mask
    // plays the part of the alpha.
    EXPECT_TRUE(s->HasTargetFlag(kPaintFlagLayerAlpha));
    image->EndPaintSession();

    // State 3 (a floating selection being moved) begins nothing.
    image->SetSelectionState(3);
    EXPECT_EQ(nullptr, image->BeginPaintStroke(nullptr, 0, 255, FALSE, FALSE, nullptr));
    EXPECT_FALSE(image->GetPaintSession()->IsActive());
}

TEST_F(PaintSessionTest, FullOpacityFlagAndFailedBegin) {
    auto image = MakeImage(2, 2, {0, 0, 0});
    C_PaintSession* s = image->BeginPaintStroke(nullptr, 3, 40, FALSE, TRUE, nullptr);
    ASSERT_NE(nullptr, s);
    // The switch overrides the opacity of 40 that was passed; the paint mode goes through
    // untouched.
    EXPECT_EQ(255, s->GetOpacity());
    EXPECT_EQ(3, s->GetPaintMode());
    image->EndPaintSession();
    // No pixels to paint: nothing begins.
    image->GetActiveLayer()->GetImage()->Free();
    EXPECT_EQ(nullptr, image->BeginPaintStroke(nullptr, 0, 40, FALSE, FALSE, nullptr));
    EXPECT_FALSE(image->GetPaintSession()->IsActive());
}

TEST_F(PaintSessionTest, PaintTargetFollowsEraserAndState) {
    struct EraserHost : FakeHost {
        // GetPaintTarget follows this value from call to call, with no stroke begun, so changing
        // the field is all the test needs to do.
        int GetEraserMode() const override { return eraser; }
        int eraser = 0;
    } eraserHost;
    SetLayeredImageHost(&eraserHost);
    auto image = MakeImage(3, 3, {0, 0, 0});
    C_ImageLayer* layer = image->GetActiveLayer();
    EXPECT_EQ(layer->GetImage(), image->GetPaintTarget());
    EXPECT_FALSE(image->IsPaintingOnLayerPixels());  // 24-bit
    eraserHost.eraser = 1;
    EXPECT_EQ(layer->GetAlphaImage(), image->GetPaintTarget());
    FillGrey(*layer->GetMaskImage(), 3, 3, 9);
    layer->SetPaintOnMask(1);
    EXPECT_TRUE(image->IsActiveLayerPaintOnMask());
    EXPECT_EQ(layer->GetMaskImage(), image->GetPaintTarget());
    // State 3 comes before the layer's paint-on-mask switch, which is still on. The eraser then
    // gets the selection mask or nothing, and without the eraser there is no target at all.
    image->SetSelectionState(3);
    EXPECT_EQ(nullptr, image->GetPaintTarget());  // no selection mask yet
    FillGrey(image->GetSelectionMask(), 2, 2, 255);
    EXPECT_EQ(&image->GetSelectionMask(), image->GetPaintTarget());
    eraserHost.eraser = 0;
    EXPECT_EQ(nullptr, image->GetPaintTarget());
    image->SetSelectionState(0);
    layer->SetPaintOnMask(0);
    C_Image grey;
    FillGrey(grey, 3, 3, 4);
    ASSERT_TRUE(layer->SetImage(grey, FALSE, nullptr));
    // A grey layer answers TRUE where the 24-bit one answered FALSE, although the layer's image is
    // the target in both cases.
    EXPECT_TRUE(image->IsPaintingOnLayerPixels());
    EXPECT_FALSE(image->IsLayerPaintOnMask(7));
    // eraserHost is a local of this test, so the fixture's host has to be back in place before it
    // goes out of scope.
    SetLayeredImageHost(&host);
}

// While the stroke runs the compositor shows what the commit will write.
TEST_F(PaintSessionTest, PreviewShowsWhatTheCommitWrites) {
    for (BOOL wet : {FALSE, TRUE}) {
        SCOPED_TRACE(wet);
        auto image = MakeImage(8, 6, {10, 200, 30});
        C_ImageLayer* layer = image->GetActiveLayer();
        layer->SetPosition(1, 1);
        // This pixel lies in the painted row, so the preview is also compared where alpha 90 meets
        // coverage 72.
        SetAlpha(*image, 2, 2, 90);
        // The 8 x 6 layer sits at (1, 1), so a 9 x 7 canvas just holds it and keeps one row and
        // one column without any layer pixels.
        ASSERT_TRUE(image->SetCanvasRect({0, 0, 9, 7}));
        C_PaintSession* s = image->BeginPaintStroke(nullptr, 2, 180, wet, FALSE, nullptr);
        ASSERT_NE(nullptr, s);
        // Coverage runs from 0 to 252 in steps of 36 and passes the opacity of 180 from x = 6 on.
        // In the wet pass those pixels use the held end of the curve: 216 x 255 / 180 = 306 is
        // held to 255.
        for (int x = 0; x < 8; ++x)
            Paint(*s, x, 2, x * 36, {250, 5, 120});
        C_Image during, after;
        ASSERT_TRUE(during.Create(9, 7, true, nullptr, 0));
        ASSERT_TRUE(after.Create(9, 7, true, nullptr, 0));
        // Has to come before the commit, which ends the stroke and frees the images the preview is
        // made from.
        image->Render(during, nullptr, {0, 0, 9, 7}, 1, FALSE, TRUE, TRUE);
        // This rectangle is in layer pixels, while the two renders take canvas pixels.
        image->PaintStrokeRect({0, 0, 8, 6});
        image->Render(after, nullptr, {0, 0, 9, 7}, 1, FALSE, TRUE, TRUE);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x)
                ASSERT_EQ(PixelAt(after, x, y), PixelAt(during, x, y)) << x << "," << y;
        // Two equal renders would also result if the stroke had done nothing, so a pixel with
        // coverage 252 must really have changed.
        EXPECT_NE((Bgr{10, 200, 30}), PixelAt(*layer->GetImage(), 7, 2));
    }
}

// A grey layer's stroke colour image has one byte a pixel; the preview
// blends grey values as the commit does.
TEST_F(PaintSessionTest, PreviewOfAGreyLayerShowsWhatTheCommitWrites) {
    auto image = MakeImage(8, 6, {0, 0, 0});
    C_Image grey;
    FillGrey(grey, 8, 6, 40);
    ASSERT_TRUE(image->GetActiveLayer()->SetImage(grey, FALSE, nullptr));
    SetAlpha(*image, 2, 2, 90);
    C_PaintSession* s = image->BeginPaintStroke(nullptr, 0, 200, FALSE, FALSE, nullptr);
    ASSERT_NE(nullptr, s);
    // Confirms that the stroke really runs on one byte a pixel; on a 24-bit target the test would
    // repeat the previous one.
    ASSERT_TRUE(s->GetTarget()->IsGrey());
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            Paint(*s, x, y, 30 * x + 10 * y, {220 - 20 * x, 0, 0});
    C_Image during, after;
    ASSERT_TRUE(during.Create(8, 6, true, nullptr, 0));
    ASSERT_TRUE(after.Create(8, 6, true, nullptr, 0));
    image->Render(during, nullptr, {0, 0, 8, 6}, 1, FALSE, TRUE, TRUE);
    image->PaintStrokeRect({0, 0, 8, 6});
    image->Render(after, nullptr, {0, 0, 8, 6}, 1, FALSE, TRUE, TRUE);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(PixelAt(after, x, y), PixelAt(during, x, y)) << x << "," << y;
    // Coverage is 30 x 6 + 10 x 4 = 220 here and the stroke's grey is 220 - 20 x 6 = 100, so the
    // value has to move away from 40.
    EXPECT_NE(40, *image->GetActiveLayer()->GetImage()->GetPixelAddress(6, 4));
}

// The palette's transparent index shows through in the preview as it does
// once the stroke is written.
TEST_F(PaintSessionTest, PreviewOfAPaletteLayerKeepsItsTransparentIndex) {
    auto image = MakeImage(4, 1, {0, 0, 0});
    // RGBQUAD begins with blue, so index 1 is blue, index 2 green and index 3 red, in the same
    // order as the Bgr values compared at the end.
    RGBQUAD palette[4] = {{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}};
    C_Image pixels;
    ASSERT_TRUE(pixels.Create(4, 1, false, palette, 4));
    // The row becomes 1, 1, 2, 1: transparent pixels, one visible pixel, and a last transparent
    // one that the stroke covers with index 3.
    pixels.FillBits(1);
    *pixels.GetPixelAddress(2, 0) = 2;
    pixels.SetTransparentIndex(1);
    ASSERT_TRUE(image->GetActiveLayer()->SetImage(pixels, FALSE, nullptr));
    C_PaintSession* s = image->BeginPaintStroke(nullptr, 0, 255, FALSE, FALSE, nullptr);
    ASSERT_NE(nullptr, s);
    Paint(*s, 3, 0, 255, {3, 0, 0});
    C_Image during, after;
    ASSERT_TRUE(during.Create(4, 1, true, nullptr, 0));
    ASSERT_TRUE(after.Create(4, 1, true, nullptr, 0));
    image->Render(during, nullptr, {0, 0, 4, 1}, 1, FALSE, TRUE, TRUE);
    image->PaintStrokeRect({0, 0, 4, 1});
    image->Render(after, nullptr, {0, 0, 4, 1}, 1, FALSE, TRUE, TRUE);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(PixelAt(after, x, 0), PixelAt(during, x, 0)) << x;
    // The loop would also pass if both renders ignored the transparent index, so two results are
    // checked on their own: column 0 must not be the blue of index 1, and column 3 must show the
    // painted red.
    EXPECT_NE(PixelAt(after, 0, 0), (Bgr{255, 0, 0})) << "index 1 is transparent";
    EXPECT_EQ(PixelAt(after, 3, 0), (Bgr{0, 0, 255}));
}

}  // namespace
