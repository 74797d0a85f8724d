/*
 * Composites small layered images and compares pixels and coverage with values worked out by the
 * same integer arithmetic, or with stored byte files. The first fixture holds a bottom layer and a
 * top layer covering it; its tests change the top layer and mostly read through a helper that
 * rebuilds the composite first, so no invalidation is needed. The pending fixture attaches a
 * recording document instead and steps the deferred redraw band by band, where rows not yet
 * flushed must still show old pixels. The canvas fill cases compare whole buffers that start out
 * stale.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/LayeredImage.h"
#include "document/tests/DocumentTestSupport.h"
#include "image/PixelBlend.h"

namespace {

// Blue, green, red. The two colours differ in every channel, so a swapped channel or the wrong
// layer shows up in a comparison.
constexpr Bgr kUnder{200, 100, 30};
constexpr Bgr kLayer{60, 140, 250};

class CompositeTest : public DocumentTest {
protected:
    // An 8 x 8 canvas: an opaque bottom layer kUnder and a top layer kLayer
    // covering it.
    void SetUp() override {
        DocumentTest::SetUp();
        image = MakeImage(8, 8, kUnder);
        top = AddLayer(*image, 0, 0, 8, 8, kLayer);
    }
    // Rebuilds the whole composite on each read, so a test can change a layer property and look at
    // the result directly.
    Bgr Composite(int x, int y) {
        image->RebuildComposite();
        return PixelAt(image->GetComposite(), x, y);
    }
    // Reads coverage as the last rebuild left it: after a change, call Composite or
    // RebuildComposite first.
    int CompositeAlpha(int x, int y) { return *image->GetCompositeAlpha().GetPixelAddress(x, y); }
    // The colour of s over d at weight w of 255. Each term is rounded on its own: blue 200 under
    // 60 at weight 128 gives 100 + 30 = 130.
    static Bgr Mix(Bgr d, Bgr s, int w) {
        Bgr r;
        for (int c = 0; c < 3; ++c)
            r[c] = Mul(d[c], 255 - w) + Mul(s[c], w);
        return r;
    }

    std::unique_ptr<C_LayeredImage> image;
    C_ImageLayer* top = nullptr;
};

TEST_F(CompositeTest, EveryBlendModeUsesItsTable) {
    for (int mode = 0; mode <= 11; ++mode) {
        top->GetProps()->m_blendMode = BYTE(mode);
        // The lookup gets a copy of the mode, so the loop counter and the failure message stay
        // right whatever it does with its argument.
        int selector = mode;
        const BYTE* table = GetBlendTableByIndex(selector);
        Bgr expected = kLayer;
        // The colour beneath selects the row and the layer the column: for blue that is entry 200
        // * 256 + 60 = 51260. A mode without a table must show the layer's own colour.
        if (table)
            for (int c = 0; c < 3; ++c)
                expected[c] = table[kUnder[c] * 256 + kLayer[c]];
        EXPECT_EQ(Composite(3, 3), expected) << "mode " << mode;
    }
}

TEST_F(CompositeTest, OpacityWeighsTheLayer) {
    top->GetProps()->m_opacity = 128;
    // Mul(255, 128) is (32640 + 128) / 255 = 128, the weight of a fully covered pixel at this
    // opacity.
    EXPECT_EQ(Composite(0, 0), Mix(kUnder, kLayer, Mul(255, 128)));
    top->GetProps()->m_opacity = 0;
    EXPECT_EQ(Composite(0, 0), kUnder);
}

TEST_F(CompositeTest, SkippedLayersLeaveTheAlphaAlone) {
    // A transparent bottom layer leaves coverage 0 for the top to raise.
    C_Image clear;
    FillRgb(clear, 8, 8, kUnder);
    image->GetLayer(0)->SetImage(clear, TRUE, nullptr);
    top->GetProps()->m_visible = 0;
    Composite(0, 0);
    EXPECT_EQ(CompositeAlpha(0, 0), 0);
    top->GetProps()->m_visible = 1;
    top->GetProps()->m_opacity = 0;
    Composite(0, 0);
    EXPECT_EQ(CompositeAlpha(0, 0), 0);
    top->GetProps()->m_opacity = 90;
    Composite(0, 0);
    // Over coverage 0 the layer's opacity becomes the coverage: Mul(255, 90) is 90.
    EXPECT_EQ(CompositeAlpha(0, 0), 90);
}

TEST_F(CompositeTest, DissolveDropsPixelsButKeepsCoverage) {
    C_Image clear;
    FillRgb(clear, 8, 8, kUnder);
    image->GetLayer(0)->SetImage(clear, TRUE, nullptr);
    top->GetProps()->m_blendMode = kBlendDissolve;
    top->GetProps()->m_opacity = 255;  // a draw above 255 never happens
    EXPECT_EQ(Composite(2, 2), kLayer);
    top->GetProps()->m_opacity = 128;
    int dropped = 0;
    // One rebuild followed by direct reads, so that all 64 pixels come from the same composite;
    // the Composite helper would rebuild for each of them.
    image->RebuildComposite();
    const Bgr white{255, 255, 255};  // the background: nothing covers it
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const Bgr p = PixelAt(image->GetComposite(), x, y);
            if (p == white)
                ++dropped;
            else
                EXPECT_EQ(p, Mix(white, kLayer, Mul(255, 128)));
            EXPECT_EQ(CompositeAlpha(x, y), 128);
        }
    // At opacity 128 about half of the 64 pixels should drop. The limits, 6 to 58, are wide
    // because this test does not seed the random draws.
    EXPECT_GT(dropped, 5);
    EXPECT_LT(dropped, 59);
}

TEST_F(CompositeTest, MaskHidesAndOutsideShows) {
    C_Image mask;
    FillGrey(mask, 4, 4, 0);
    *mask.GetPixelAddress(1, 1) = 128;
    top->GetProps()->m_mask.Attach(mask);
    top->GetProps()->m_maskEnabled = 1;
    // The 4 x 4 mask now covers canvas pixels 2 to 5 in both directions, so canvas (3, 3) reads
    // mask (1, 1), the 128.
    top->SetMaskOffset({2, 2});
    EXPECT_EQ(Composite(0, 0), kLayer);  // outside the mask rectangle
    EXPECT_EQ(Composite(2, 2), kUnder);
    EXPECT_EQ(Composite(3, 3), Mix(kUnder, kLayer, 128));
    top->GetProps()->m_maskEnabled = 0;
    EXPECT_EQ(Composite(2, 2), kLayer);
}

TEST_F(CompositeTest, ShownMaskTintsHiddenParts) {
    C_Image mask;
    FillGrey(mask, 8, 8, 0);
    top->GetProps()->m_mask.Attach(mask);
    top->GetProps()->m_maskEnabled = 1;
    top->SetShowMask(1);
    Bgr expected;
    BYTE d[3] = {BYTE(kUnder[0]), BYTE(kUnder[1]), BYTE(kUnder[2])};
    const BYTE red[3] = {0, 0, 255};
    BYTE out[3];
    // The strength of 50 becomes (12750 + 50) / 100 = 128 of 255. The mask is 0 throughout, so the
    // layer is hidden and the red lies on kUnder alone.
    BlendPixelBgr(out, d, red, 255 * ((50 * 255 + 50) / 100) / 255);
    expected = {out[0], out[1], out[2]};
    EXPECT_EQ(Composite(4, 4), expected);
    top->SetShowMask(0);
    EXPECT_EQ(Composite(4, 4), kUnder);
}

TEST_F(CompositeTest, OwnAdjustmentSetAppliesToTheLayer) {
    C_LayerProps* p = top->GetProps();
    p->SetAdjustmentEnabled(2, kAdjustInvert, 1);
    // Red is entry 0 here but the last byte of a pixel, so the expected change is in element 2:
    // 250 becomes 5.
    p->GetInvert(2)[0] = 1;  // red only
    // Called after the switch and the channel flag are set, so that the table is built with both.
    p->BuildAdjustmentLut(2);
    EXPECT_EQ(Composite(1, 1), (Bgr{kLayer[0], kLayer[1], 255 - kLayer[2]}));
}

TEST_F(CompositeTest, AdjustmentLayerCorrectsWhatLiesBeneath) {
    C_LayerProps* p = top->GetProps();
    p->SetAdjustmentLayer(1);
    p->SetAdjustmentEnabled(0, kAdjustInvert, 1);
    for (int c = 0; c < 3; ++c)
        p->GetInvert(0)[c] = 1;
    p->BuildAdjustmentLut(0);
    C_Image white;
    FillRgb(white, 8, 8, {255, 255, 255});
    *white.GetPixelAddress(7, 7) = 0;  // one black pixel (blue channel)
    white.GetPixelAddress(7, 7)[1] = 0;
    white.GetPixelAddress(7, 7)[2] = 0;
    top->SetImage(white, FALSE, nullptr);
    // The layer's white pixels apply the inversion in full: 200, 100, 30 becomes 55, 155, 225.
    EXPECT_EQ(Composite(0, 0), (Bgr{255 - kUnder[0], 255 - kUnder[1], 255 - kUnder[2]}));
    EXPECT_EQ(Composite(7, 7), kUnder);  // black: the identity "Neg. Adjust"

    // Nothing beneath: the adjustment layer changes neither pixel nor alpha.
    C_Image clear;
    FillRgb(clear, 8, 8, kUnder);
    image->GetLayer(0)->SetImage(clear, TRUE, nullptr);
    image->SetBackgroundColor(RGB(1, 2, 3));
    // RGB takes red first, hence the reversed 3, 2, 1 in stored order.
    EXPECT_EQ(Composite(0, 0), (Bgr{3, 2, 1}));
    EXPECT_EQ(CompositeAlpha(0, 0), 0);
}

TEST_F(CompositeTest, BlendCurvesWeighEachChannel) {
    C_LayerProps* p = top->GetProps();
    // Underlying red curve 0 for every value: red comes entirely from beneath.
    for (int i = 0; i < 256; ++i)
        p->m_blendCurveTables[1][1][i] = 0;
    // Brings the active flag up to date after the tables were edited directly; the assertion below
    // depends on it.
    p->UpdateBlendIfState();
    ASSERT_EQ(p->m_blendCurvesActive, 1);
    EXPECT_EQ(Composite(5, 5), (Bgr{kLayer[0], kLayer[1], kUnder[2]}));
    p->m_blendCurvesOn = 0;
    EXPECT_EQ(Composite(5, 5), kLayer);
}

TEST_F(CompositeTest, PaletteLayerSkipsItsTransparentIndex) {
    // RGBQUAD starts with blue, green, red, so its entries compare directly with Bgr values.
    RGBQUAD palette[2] = {{10, 20, 30, 0}, {40, 50, 60, 0}};
    C_Image indexed;
    ASSERT_TRUE(indexed.Create(8, 8, false, palette, 2));
    // Gives every pixel index 1, the one made transparent below; only (0, 0) is then set to index
    // 0.
    indexed.FillBits(1);
    *indexed.GetPixelAddress(0, 0) = 0;
    indexed.SetTransparentIndex(1);
    top->SetImage(indexed, FALSE, nullptr);
    EXPECT_EQ(Composite(0, 0), (Bgr{10, 20, 30}));
    EXPECT_EQ(Composite(1, 0), kUnder);
    top->SetTransparency(0);
    EXPECT_EQ(Composite(1, 0), (Bgr{40, 50, 60}));
}

TEST_F(CompositeTest, StepRendersOnlyGridPixels) {
    C_Image target;
    FillRgb(target, 8, 8, {7, 7, 7});
    // The target keeps the full canvas size, so step 2 writes only where x and y are both even.
    // The value 7 marks what was not touched.
    image->Render(target, nullptr, RECT{0, 0, 8, 8}, 2, TRUE, TRUE, TRUE);
    EXPECT_EQ(PixelAt(target, 0, 0), kLayer);
    EXPECT_EQ(PixelAt(target, 6, 4), kLayer);
    EXPECT_EQ(PixelAt(target, 1, 1), (Bgr{7, 7, 7}));
    EXPECT_EQ(PixelAt(target, 3, 0), (Bgr{7, 7, 7}));
}

TEST_F(CompositeTest, FloatingSelectionAndObjectsAreDrawnOnTop) {
    C_Image& floating = image->GetSavedSelection();
    FillRgb(floating, 2, 2, {1, 2, 3});
    FillGrey(image->GetSelectionMask(), 2, 2, 255);
    // The 2 x 2 floating pixels cover canvas (3, 4) to (4, 5), so (5, 4) is the first pixel to
    // their right.
    image->SetSelectionOffset({3, 4});
    image->SetSelectionState(2);
    // The rectangle excludes its right and bottom edges: it paints (0, 0) and (1, 0) and leaves
    // row 1 alone.
    top->Add(new FakeObject({0, 0, 2, 1}, {9, 9, 9}));
    EXPECT_EQ(Composite(3, 4), (Bgr{1, 2, 3}));
    EXPECT_EQ(Composite(5, 4), kLayer);
    EXPECT_EQ(Composite(1, 0), (Bgr{9, 9, 9}));
    EXPECT_EQ(Composite(1, 1), kLayer);
    image->SetSelectionState(1);  // a mask only: nothing floats
    EXPECT_EQ(Composite(3, 4), kLayer);
}

class PaintPreview : public C_StrokePreview {
public:
    int GetTargetLayer() const override { return 1; }
    // Subtracting the origin and dividing by the step turns a canvas position into one in the
    // tile: from origin 0, step 1 gives (6, 6) and step 2 gives (3, 3). The tile must contain that
    // pixel, which holds for an 8 x 8 canvas drawn as one tile.
    void PreviewStrokeInTile(C_Image& pixels, C_Image& alpha, C_Image*, POINT origin, int step) override {
        // Paints canvas pixel (6, 6) white.
        const int x = (6 - origin.x) / step, y = (6 - origin.y) / step;
        BYTE* p = pixels.GetPixelAddress(x, y);
        p[0] = p[1] = p[2] = 255;
        *alpha.GetPixelAddress(x, y) = 255;
    }
};

TEST_F(CompositeTest, RunningStrokeIsPreviewedOnItsLayer) {
    PaintPreview preview;
    image->SetStrokePreview(&preview);
    EXPECT_EQ(Composite(6, 6), (Bgr{255, 255, 255}));
    EXPECT_EQ(Composite(5, 6), kLayer);
    // The preview is local while the image belongs to the fixture, so the pointer is cleared
    // before the preview goes out of scope.
    image->SetStrokePreview(nullptr);
    EXPECT_EQ(Composite(6, 6), kLayer);
}

TEST_F(CompositeTest, LayerAloneIgnoresBlendAndShowsTheMaskInOverlayColour) {
    // Opacity 10 and the difference mode would both alter a normal composite; the layer drawn
    // alone must still give kLayer exactly.
    top->GetProps()->m_opacity = 10;
    top->GetProps()->m_blendMode = kBlendDifference;
    C_Image mask;
    FillGrey(mask, 8, 8, 255);
    *mask.GetPixelAddress(2, 2) = 0;
    top->GetProps()->m_mask.Attach(mask);
    C_Image target;
    // Step 2 reduces 8 x 8 to 4 x 4, so target (1, 1) is layer pixel (2, 2), the one the mask
    // hides.
    ASSERT_TRUE(target.Create(4, 4, true, nullptr, 0));
    image->RenderLayerAlone(1, 2, target, TRUE, FALSE);
    EXPECT_EQ(PixelAt(target, 0, 0), kLayer);
    EXPECT_EQ(PixelAt(target, 1, 1), (Bgr{0, 0, 255}));  // hidden: the overlay colour
    EXPECT_EQ(top->GetProps()->m_opacity, 10);           // restored
    EXPECT_EQ(top->GetProps()->m_maskEnabled, 0);
    image->RenderLayerAlone(1, 2, target, FALSE, FALSE);
    EXPECT_EQ(PixelAt(target, 1, 1), kLayer);
    COLORREF colour;
    int strength;
    image->GetMaskOverlay(colour, strength);
    EXPECT_EQ(strength, 50);
}

TEST_F(CompositeTest, Thumbnails) {
    C_Image thumb;
    // Starting from -1 proves that both sizes are written, even when the result is 0.
    int w = -1, h = -1;
    image->RenderLayerThumbnail(1, 3, w, h, thumb, FALSE, FALSE);
    EXPECT_EQ(w, 2);  // step ceil(8 / 3) = 3
    EXPECT_EQ(h, 2);
    ASSERT_TRUE(thumb.IsValid());
    EXPECT_EQ(PixelAt(thumb, 1, 1), kLayer);

    auto wide = MakeImage(1000, 10, kUnder);
    C_Image none;
    wide->RenderLayerThumbnail(0, 64, w, h, none, FALSE, FALSE);
    // The step is ceil(1000 / 64) = 16, giving 1000 / 16 = 62 columns but 10 / 16 = 0 rows, so no
    // image is made.
    EXPECT_EQ(w, 62);
    EXPECT_EQ(h, 0);
    EXPECT_FALSE(none.IsValid());
}

TEST_F(CompositeTest, TilesMeetWithoutGapsAtAnyStep) {
    auto big = MakeImage(2100, 800, kUnder);
    AddLayer(*big, 0, 0, 2100, 800, kLayer)->GetProps()->m_opacity = 200;
    const Bgr mixed = Mix(kUnder, kLayer, Mul(255, 200));
    big->RebuildComposite();
    // The probes lie on both sides of x = 992 and y = 736, at x = 1984, twice 992, and at the
    // canvas edges.
    for (POINT p : {POINT{991, 735}, POINT{992, 736}, POINT{1984, 0}, POINT{2099, 799}, POINT{0, 799}})
        EXPECT_EQ(PixelAt(big->GetComposite(), p.x, p.y), mixed) << p.x << "," << p.y;
    C_Image target;
    FillRgb(target, 2100, 800, {7, 7, 7});
    big->Render(target, nullptr, RECT{0, 0, 2100, 800}, 3, TRUE, TRUE, TRUE);
    // Each probe is a multiple of 3 in both directions, such as 990 = 330 * 3 and 735 = 245 * 3.
    // The 992 checked below is not, so that pixel keeps its 7.
    for (POINT p : {POINT{990, 735}, POINT{993, 738}, POINT{1983, 795}, POINT{2097, 0}})
        EXPECT_EQ(PixelAt(target, p.x, p.y), mixed) << p.x << "," << p.y;
    EXPECT_EQ(PixelAt(target, 992, 736), (Bgr{7, 7, 7}));
    // Row 798 has no whole step cell inside the canvas: a view copying at
    // step 3 takes 266 rows (up to 795), so only the background goes there.
    EXPECT_EQ(PixelAt(target, 1983, 798), (Bgr{255, 255, 255}));
}

TEST_F(CompositeTest, BackgroundImageShowsUnderTheLayers) {
    C_Image& background = image->GetBackgroundImage();
    FillRgb(background, 4, 4, {5, 6, 7});
    top->GetProps()->m_visible = 0;
    image->GetLayer(0)->GetProps()->m_visible = 0;
    // With both layers hidden only the background image is left. It counts as coverage, 255 inside
    // its 4 x 4 pixels and 0 beyond them.
    EXPECT_EQ(Composite(3, 3), (Bgr{5, 6, 7}));
    EXPECT_EQ(CompositeAlpha(3, 3), 255);
    EXPECT_EQ(CompositeAlpha(4, 4), 0);
}

TEST_F(CompositeTest, CanvasAndLayerOrigin) {
    top->SetPosition(-3, -2);
    RECT r;
    // Shifts the layers together until the leftmost and topmost start at 0: the bottom layer moves
    // to (3, 2), and the two span 3 + 8 = 11 by 2 + 8 = 10.
    image->NormalizeLayerOrigin(&r);
    EXPECT_EQ(top->GetPosition().x, 0);
    EXPECT_EQ(image->GetLayer(0)->GetPosition().x, 3);
    EXPECT_EQ(r.right, 11);
    EXPECT_EQ(r.bottom, 10);
    EXPECT_TRUE(image->SetCanvasRect(r));
    int w = 0, h = 0;
    image->GetComposite().GetSize(w, h);
    EXPECT_EQ(w, 11);
    EXPECT_TRUE(image->SetCanvasRect(RECT{0, 0, 5, 5}));  // a larger composite stays
    image->GetComposite().GetSize(w, h);
    EXPECT_EQ(w, 11);
    EXPECT_TRUE(image->ExtendLayersToCanvas());

    // Only layers 0 and 1 exist, so index 5 must leave the visibility as it is.
    image->ShowOnlyLayer(5);
    EXPECT_EQ(top->GetProps()->m_visible, 1);
    image->ShowOnlyLayer(0);
    EXPECT_EQ(top->GetProps()->m_visible, 0);
    image->ShowAllLayers();
    EXPECT_EQ(top->GetProps()->m_visible, 1);
}

// Pending redraw needs a document.
class PendingTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        image = MakeImage(10, 450, kUnder);
        top = AddLayer(*image, 0, 0, 10, 450, kLayer);
        // Attached last, so that building the image leaves nothing pending and each test starts
        // from an empty rectangle.
        image->AttachDocument(&document);
    }
    RECT Pending() {
        RECT r;
        image->GetPendingRect(r);
        return r;
    }
    // Declared before the image and therefore destroyed after it, so the image's pointer stays
    // valid to the end.
    FakeDocument document;
    std::unique_ptr<C_LayeredImage> image;
    C_ImageLayer* top = nullptr;
};

TEST_F(PendingTest, BandsOfTwoHundredRows) {
    image->InvalidateAll();
    ASSERT_TRUE(image->HasPendingRedraw());
    // The pending rectangle gets 32 extra pixels on the right and at the bottom: 450 + 32 = 482
    // and 10 + 32 = 42.
    EXPECT_EQ(Pending().bottom, 482);
    EXPECT_EQ(Pending().right, 42);
    ASSERT_EQ(document.invalidated.size(), 1u);
    image->FlushPendingRedraw(TRUE);
    EXPECT_EQ(Pending().top, 200);
    EXPECT_EQ(PixelAt(image->GetComposite(), 9, 199), kLayer);
    // Row 200 still shows the composite made when the image held its bottom layer alone; adding
    // the top layer did not redraw it.
    EXPECT_EQ(PixelAt(image->GetComposite(), 9, 200), kUnder);
    image->FlushPendingRedraw(TRUE);
    EXPECT_EQ(Pending().top, 400);
    image->FlushPendingRedraw(TRUE);  // past the canvas: the last band
    EXPECT_FALSE(image->HasPendingRedraw());
    EXPECT_EQ(PixelAt(image->GetComposite(), 9, 449), kLayer);
}

TEST_F(PendingTest, BandEndingAtThePendingBottomNeedsOneMoreCall) {
    // 168 + 32 = 200 is exactly where the first band ends. A band has to pass the pending bottom
    // to finish, so meeting it leaves one more call.
    image->AddPendingRedraw(0, 0, 10, 168);  // bottom 200
    image->FlushPendingRedraw(FALSE);
    EXPECT_TRUE(image->HasPendingRedraw());
    image->FlushPendingRedraw(FALSE);
    EXPECT_FALSE(image->HasPendingRedraw());
}

TEST_F(PendingTest, BusyViewsDeferTheBand) {
    image->InvalidateLayer(1, nullptr);
    document.busy = true;
    // TRUE holds the band back while the views are busy; FALSE, used next, draws it regardless.
    image->FlushPendingRedraw(TRUE);
    EXPECT_EQ(Pending().top, 0);
    image->FlushPendingRedraw(FALSE);
    EXPECT_EQ(Pending().top, 200);
}

TEST_F(PendingTest, PendingRectangleGrowsByUnion) {
    image->AddPendingRedraw(5, 5, 6, 6);
    image->AddPendingRedraw(1, 8, 2, 9);
    const RECT r = Pending();
    // Left comes from the second rectangle and top from the first; right is 6 + 32 and bottom 9 +
    // 32. The margin is not added on the left or at the top.
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.top, 5);
    EXPECT_EQ(r.right, 38);
    EXPECT_EQ(r.bottom, 41);
    image->SetSelectionOffset({100, 100});
    image->InvalidateRect(RECT{0, 0, 1, 1});
    // The selection offset is added before the margin: 100 + 1 + 32 = 133.
    EXPECT_EQ(Pending().right, 133);
}

TEST_F(PendingTest, CopyToViewRendersWhatItNeeds) {
    C_Image view;
    ASSERT_TRUE(view.Create(5, 225, true, nullptr, 0));
    // Pending (0, 0, 6, 36): its 32-pixel margin stays inside the canvas.
    image->AddPendingRedraw(0, 0, -26, 4);
    image->CopyCompositeToView(view, RECT{0, 0, 10, 450}, 2);
    EXPECT_TRUE(image->HasPendingRedraw());  // rendered at step 2 only
    EXPECT_EQ(PixelAt(view, 0, 0), kLayer);
    image->CopyCompositeToView(view, RECT{0, 0, 10, 450}, 1);
    EXPECT_FALSE(image->HasPendingRedraw());
    EXPECT_EQ(PixelAt(view, 3, 3), kLayer);
}

// Runs without the fixture and its fake host, so it does the one-time set-up and creates the
// environment itself, before the image.
TEST(PendingWithoutDocumentTest, NothingIsEverPending) {
    InitDocumentTests();
    TestEnv env;  // the default host reads the settings
    C_LayeredImage image;
    C_Image pixels;
    FillRgb(pixels, 4, 4, kUnder);
    ASSERT_TRUE(image.SetFromImage(pixels, 72, 0, FALSE, nullptr));
    image.InvalidateAll();
    image.InvalidateLayer(0, nullptr);
    image.SetBackgroundColor(RGB(1, 1, 1));
    EXPECT_FALSE(image.HasPendingRedraw());
}

}  // namespace

namespace {

// One layer set-up of the canvas fill cases; composites are kept as written
// before the background fill was skipped under opaque layers.
struct CanvasCase {
    const char* name;
    COLORREF background;
    int layerW, layerH;  // the first layer; the canvas is 24 x 16
    POINT position;
    bool withAlpha;
    bool hidden;
    int opacity;
    bool top;  // a half-transparent second layer over the first
};

// Each name also selects the stored file of its case, so renaming a case means renaming its file.
const CanvasCase kCanvasCases[] = {
    {"opaque", RGB(10, 200, 90), 24, 16, {0, 0}, false, false, 255, false},
    {"opaque-grey", RGB(77, 77, 77), 24, 16, {0, 0}, false, false, 255, false},
    {"opaque-under-top", RGB(10, 200, 90), 24, 16, {0, 0}, false, false, 255, true},
    {"alpha", RGB(10, 200, 90), 24, 16, {0, 0}, true, false, 255, false},
    {"smaller", RGB(10, 200, 90), 17, 9, {0, 0}, false, false, 255, false},
    {"smaller-grey", RGB(128, 128, 128), 17, 9, {0, 0}, false, false, 255, false},
    {"offset", RGB(10, 200, 90), 24, 16, {5, 3}, false, false, 255, false},
    {"hidden", RGB(10, 200, 90), 24, 16, {0, 0}, false, true, 255, false},
    {"opacity", RGB(10, 200, 90), 24, 16, {0, 0}, false, false, 200, false},
};

// Different seeds keep two images apart: the first blue byte is 0 with seed 0 and 99 with seed 99,
// so canvas pixels left behind cannot pass for the layer's.
void FillPattern(C_Image& image, int w, int h, int seed) {
    ASSERT_TRUE(image.Create(w, h, true, nullptr, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                image.GetPixelAddress(x, y)[c] = BYTE((x * 37 + y * 11 + c * 50 + seed) & 0xFF);
}

// Copies only the bytes that hold pixels, so padding at the row ends stays out of the comparison.
std::vector<BYTE> Rows(const C_Image& image) {
    int w = 0, h = 0;
    image.GetSize(w, h);
    const int bytes = image.Is24Bit() ? 3 * w : w;
    std::vector<BYTE> out;
    for (int y = 0; y < h; ++y)
        out.insert(out.end(), image.GetPixelAddress(0, y), image.GetPixelAddress(0, y) + bytes);
    return out;
}

}  // namespace

// The composite (pixels and coverage) of a fresh canvas and the layer's own
// full-size render, byte for byte as before, whether or not the background
// fill can be skipped; the composite starts out full of stale bytes.
TEST_F(CompositeTest, CanvasFillGivesTheSamePixels) {
    for (const CanvasCase& c : kCanvasCases) {
        SCOPED_TRACE(c.name);
        // Replaces the image built by SetUp. The member top still refers to the old one, so this
        // test works with its own layer pointers.
        image = std::make_unique<C_LayeredImage>();
        C_Image canvas;
        FillPattern(canvas, 24, 16, 0);
        ASSERT_TRUE(image->SetFromImage(canvas, 72.0, 0, FALSE, nullptr));
        C_Image pixels;
        FillPattern(pixels, c.layerW, c.layerH, 99);
        C_Image alpha;
        if (c.withAlpha) {
            ASSERT_TRUE(alpha.CreateGrey(c.layerW, c.layerH));
            // A ramp from 0 at the left edge to 255 at the right: with 24 columns, x = 12 gives
            // 3060 / 23 = 133. The width must be above 1.
            for (int y = 0; y < c.layerH; ++y)
                for (int x = 0; x < c.layerW; ++x)
                    *alpha.GetPixelAddress(x, y) = BYTE(x * 255 / (c.layerW - 1));
        }
        C_ImageLayer* layer = image->GetLayer(0);
        ASSERT_TRUE(layer->SetImage(pixels, FALSE, c.withAlpha ? &alpha : nullptr));
        layer->SetPosition(c.position.x, c.position.y);
        layer->GetProps()->m_visible = c.hidden ? 0 : 1;
        layer->GetProps()->m_opacity = BYTE(c.opacity);
        if (c.top) {
            C_ImageLayer* over = AddLayer(*image, 4, 2, 10, 10, Bgr{20, 30, 40});
            over->GetProps()->m_opacity = 100;
        }
        image->SetBackgroundColor(c.background);
        // These values show up in the result if the rebuild skips a pixel that no layer covers.
        image->GetComposite().FillBits(0xCD);
        image->GetCompositeAlpha().FillBits(0x77);
        image->RebuildComposite();
        // The stored files hold four blocks in this order: 1152 composite bytes, 384 coverage
        // bytes, the fresh view and the layer alone. Another order or block needs new files.
        std::vector<BYTE> got = Rows(image->GetComposite());
        const std::vector<BYTE> alphaRows = Rows(image->GetCompositeAlpha());
        got.insert(got.end(), alphaRows.begin(), alphaRows.end());
        C_Image fresh;
        ASSERT_TRUE(image->ComposeView(fresh, TRUE, nullptr, 1, TRUE, TRUE, TRUE));
        const std::vector<BYTE> freshRows = Rows(fresh);
        got.insert(got.end(), freshRows.begin(), freshRows.end());
        C_Image alone;
        image->RenderLayerFullSize(0, alone, TRUE);
        const std::vector<BYTE> aloneRows = Rows(alone);
        got.insert(got.end(), aloneRows.begin(), aloneRows.end());

        const std::string path = std::string(QV_DOCUMENT_TEST_DATA) + "/canvas-" + c.name + ".bin";
        std::ifstream in(path, std::ios::binary);
        // A missing file ends the whole test, so the cases after it do not run.
        ASSERT_TRUE(in.good()) << path;
        const std::vector<BYTE> expected((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        EXPECT_EQ(got, expected);
    }
}
