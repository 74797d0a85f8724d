/*
 * Exercises one image layer at a time: its defaults, how it takes over pixels, its mask, growth,
 * cloning and the objects it holds. Simple cases use a bare layer, while growth, cloning and
 * creation from images start from layer 0 of a canvas image. Layer bounds and mask offset share
 * canvas coordinates, but pixel reads use the image's own coordinates, so a read position shifts
 * once a layer has grown to the left or top. Source images are checked after a call too, because a
 * successful hand-over leaves them invalid.
 */
#include "document/ImageLayer.h"

#include <gtest/gtest.h>

#include "document/tests/DocumentTestSupport.h"

namespace {

class ImageLayerTest : public DocumentTest {
protected:
    // A layered image with a w x h canvas and one layer covering it.
    std::unique_ptr<C_LayeredImage> Canvas(int w, int h) { return MakeImage(w, h, {10, 20, 30}); }
};

TEST_F(ImageLayerTest, NewLayerDefaults) {
    C_ImageLayer layer;
    EXPECT_EQ(layer.GetCount(), 0);
    EXPECT_FALSE(layer.GetImage()->IsValid());
    EXPECT_EQ(layer.GetDisplayDuration(), 500);
    EXPECT_EQ(layer.GetUndrawMethod(), 0);
    EXPECT_EQ(layer.GetTransparency(), 1);
    EXPECT_EQ(layer.IsShowMask(), 0);
    EXPECT_EQ(layer.IsPaintOnMask(), 0);
    EXPECT_EQ(layer.GetOwner(), nullptr);
    ASSERT_NE(layer.GetProps(), nullptr);
    EXPECT_EQ(layer.GetMask(), nullptr);
    EXPECT_EQ(layer.GetProps()->m_name, "New Layer");
}

TEST_F(ImageLayerTest, SetImageTakesPixelsAndMakesTheAlpha) {
    for (BOOL transparent : {FALSE, TRUE}) {
        C_ImageLayer layer;
        C_Image pixels;
        FillRgb(pixels, 6, 4, {1, 2, 3});
        C_Image alphaSource;
        // The 2 x 2 alpha is smaller than the 6 x 4 pixels on purpose: (1, 1) comes from it, while
        // (5, 3) lies outside and gets the fill chosen by the transparent argument.
        FillGrey(alphaSource, 2, 2, 77);
        ASSERT_TRUE(layer.SetImage(pixels, transparent, &alphaSource));
        EXPECT_FALSE(pixels.IsValid());
        EXPECT_EQ(PixelAt(*layer.GetImage(), 5, 3), (Bgr{1, 2, 3}));
        EXPECT_EQ(*layer.GetAlphaImage()->GetPixelAddress(1, 1), 77);
        EXPECT_EQ(*layer.GetAlphaImage()->GetPixelAddress(5, 3), transparent ? 0 : 255);
    }
}

TEST_F(ImageLayerTest, MaskQueriesAndMoves) {
    C_ImageLayer layer;
    FillGrey(*layer.GetMaskImage(), 3, 3, 1);
    layer.SetMaskOffset({5, 5});
    EXPECT_NE(layer.GetMask(), nullptr);
    // An existing mask image is enough for GetMask, but GetEnabledMask stays null until the
    // enabled state is set as well.
    EXPECT_EQ(layer.GetEnabledMask(), nullptr);
    layer.SetMaskEnabled(1);
    EXPECT_NE(layer.GetEnabledMask(), nullptr);
    EXPECT_EQ(layer.GetProtectingMask(), nullptr);
    // The flag is ORed in so that flags already set on the layer are kept.
    layer.SetFlags(layer.GetFlags() | kLayerFlagProtectingMask);
    EXPECT_NE(layer.GetProtectingMask(), nullptr);
    layer.SetPaintOnMask(1);
    EXPECT_TRUE(layer.IsPaintingOnMask());

    layer.MoveTo(2, 3);  // linked: the mask moves along
    EXPECT_EQ(layer.GetMaskOffset().x, 7);
    EXPECT_EQ(layer.GetMaskOffset().y, 8);
    layer.SetPosition(0, 0);  // the mask stays
    EXPECT_EQ(layer.GetMaskOffset().x, 7);
    layer.SetMaskLinked(0);
    layer.MoveTo(10, 10);
    EXPECT_EQ(layer.GetMaskOffset().x, 7);
}

TEST_F(ImageLayerTest, GrowToRectExtendsWithOpaqueWhiteAndTransparentAlpha) {
    auto image = Canvas(10, 10);
    C_ImageLayer* layer = image->GetLayer(0);
    // The rectangle makes the layer 15 x 12. Three columns are added on the left and two rows on
    // top, so the old pixel (0, 0) now sits at (3, 2), which is what the growth offsets report.
    ASSERT_TRUE(layer->GrowToRect(-3, -2, 12, 10));
    RECT bounds;
    layer->GetBounds(bounds);
    EXPECT_EQ(bounds.left, -3);
    EXPECT_EQ(bounds.top, -2);
    EXPECT_EQ(bounds.right, 12);
    EXPECT_EQ(bounds.bottom, 10);
    POINT growth, maskGrowth;
    layer->GetGrowthOffsets(growth, maskGrowth);
    EXPECT_EQ(growth.x, 3);
    EXPECT_EQ(growth.y, 2);
    EXPECT_EQ(maskGrowth.x, 0);
    // Old pixels keep their canvas place; new ones are 255 with alpha 0.
    EXPECT_EQ(PixelAt(*layer->GetImage(), 3, 2), (Bgr{10, 20, 30}));
    EXPECT_EQ(*layer->GetAlphaImage()->GetPixelAddress(3, 2), 255);
    EXPECT_EQ(PixelAt(*layer->GetImage(), 0, 0), (Bgr{255, 255, 255}));
    EXPECT_EQ(*layer->GetAlphaImage()->GetPixelAddress(0, 0), 0);
    EXPECT_EQ(*layer->GetAlphaImage()->GetPixelAddress(14, 11), 0);
}

TEST_F(ImageLayerTest, GrowToRectInsideBoundsStillRefitsALinkedMask) {
    auto image = Canvas(8, 8);
    C_ImageLayer* layer = image->GetLayer(0);
    FillGrey(*layer->GetMaskImage(), 4, 4, 99);
    layer->SetMaskOffset({6, 6});  // reaches 2 x 2 into the layer
    const BYTE* before = layer->GetImage()->GetBits();
    // The rectangle equals the layer's bounds, so the pixel buffer must stay the same one. The
    // mask is still re-cut to 8 x 8 at (0, 0), with 0 where the old mask did not reach.
    ASSERT_TRUE(layer->GrowToRect(0, 0, 8, 8));
    EXPECT_EQ(layer->GetImage()->GetBits(), before);
    C_Image* mask = layer->GetMask();
    ASSERT_NE(mask, nullptr);
    int w = 0, h = 0;
    mask->GetSize(w, h);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 8);
    EXPECT_EQ(layer->GetMaskOffset().x, 0);
    EXPECT_EQ(*mask->GetPixelAddress(7, 7), 99);
    EXPECT_EQ(*mask->GetPixelAddress(5, 5), 0);
}

TEST_F(ImageLayerTest, GrowToRectExtendsAnUnlinkedMaskToTheUnion) {
    auto image = Canvas(4, 4);
    C_ImageLayer* layer = image->GetLayer(0);
    FillGrey(*layer->GetMaskImage(), 2, 2, 50);
    layer->SetMaskOffset({1, 1});
    layer->SetMaskLinked(0);
    // The mask starts at (1, 1) and the new left and top are -2 and 0, so its old pixels shift by
    // 1 - (-2) = 3 and 1 - 0 = 1. The layer itself shifts by 2, hence two separate offsets.
    ASSERT_TRUE(layer->GrowToRect(-2, 0, 4, 4));
    POINT growth, maskGrowth;
    layer->GetGrowthOffsets(growth, maskGrowth);
    EXPECT_EQ(growth.x, 2);
    EXPECT_EQ(maskGrowth.x, 3);
    EXPECT_EQ(maskGrowth.y, 1);
    EXPECT_EQ(layer->GetMaskOffset().x, -2);
    EXPECT_EQ(layer->GetMaskOffset().y, 0);
    EXPECT_EQ(*layer->GetMask()->GetPixelAddress(3, 1), 50);
    EXPECT_EQ(*layer->GetMask()->GetPixelAddress(0, 0), 0);
}

TEST_F(ImageLayerTest, CreateFromImagesCentresAndTakesOnlyAFittingMask) {
    auto image = Canvas(10, 10);
    C_ImageLayer* base = image->GetLayer(0);
    base->SetDisplayDuration(70);
    C_Image pixels;
    FillRgb(pixels, 4, 3, {9, 8, 7});
    C_Image wrongMask;
    FillGrey(wrongMask, 2, 2, 5);
    // The mask is 2 x 2 but the pixels are 4 x 3, so the layer is made without it and the caller
    // keeps a valid image.
    std::unique_ptr<C_ImageLayer> layer(base->CreateFromImages(pixels, nullptr, nullptr, &wrongMask));
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->GetMask(), nullptr);
    EXPECT_TRUE(wrongMask.IsValid());
    EXPECT_EQ(layer->GetDisplayDuration(), 70);
    // Centred at (3, 3), then grown to the canvas.
    EXPECT_EQ(layer->GetPosition().x, 0);
    EXPECT_EQ(PixelAt(*layer->GetImage(), 3, 3), (Bgr{9, 8, 7}));
    EXPECT_EQ(*layer->GetAlphaImage()->GetPixelAddress(3, 3), 255);
    EXPECT_EQ(*layer->GetAlphaImage()->GetPixelAddress(2, 2), 0);

    C_Image mask;
    FillGrey(mask, 4, 3, 33);
    const POINT at{1, 1};
    // This mask matches the 4 x 3 pixels, so it is taken over and enabled. The given position (1,
    // 1) replaces the centring, and the mask follows it.
    std::unique_ptr<C_ImageLayer> masked(base->CreateFromImages(pixels, nullptr, &at, &mask));
    ASSERT_TRUE(masked);
    EXPECT_FALSE(mask.IsValid());
    EXPECT_EQ(masked->IsMaskEnabled(), 1);
    ASSERT_NE(masked->GetMask(), nullptr);
    EXPECT_EQ(*masked->GetMask()->GetPixelAddress(1, 1), 33);
}

TEST_F(ImageLayerTest, CloneCopiesEverythingButTheViewFlags) {
    auto image = Canvas(5, 5);
    C_ImageLayer* layer = image->GetLayer(0);
    layer->SetShowMask(1);
    layer->SetPaintOnMask(1);
    layer->SetUndrawMethod(3);
    layer->GetProps()->m_name = "Sky";
    layer->Add(new FakeObject({0, 0, 2, 2}, {1, 1, 1}));
    // The live count shows that the clone makes its own copy of the object and that destroying the
    // clone frees just that copy.
    const int liveBefore = FakeObject::live;
    std::unique_ptr<C_ImageLayer> clone(layer->Clone());
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->IsShowMask(), 0);
    EXPECT_EQ(clone->IsPaintOnMask(), 0);
    EXPECT_EQ(clone->GetUndrawMethod(), 3);
    EXPECT_EQ(clone->GetProps()->m_name, "Sky");
    EXPECT_EQ(clone->GetCount(), 1);
    EXPECT_EQ(FakeObject::live, liveBefore + 1);
    EXPECT_NE(clone->GetImage()->GetBits(), layer->GetImage()->GetBits());
    clone.reset();
    EXPECT_EQ(FakeObject::live, liveBefore);

    C_ImageLayer empty;
    EXPECT_EQ(empty.Clone(), nullptr);  // no alpha
}

TEST_F(ImageLayerTest, ObjectInsertionFollowsTheArrayRules) {
    C_ImageLayer layer;
    auto* a = new FakeObject({0, 0, 1, 1}, {0, 0, 0});
    auto* b = new FakeObject({0, 0, 1, 1}, {0, 0, 0});
    EXPECT_TRUE(layer.InsertObject(-1, a));
    // The index names the entry to insert above. With one object, index 1 names nothing and is
    // refused, so the test still holds b and can pass it again; index 0 then puts b at 1.
    EXPECT_FALSE(layer.InsertObject(1, b));
    EXPECT_TRUE(layer.InsertObject(0, b));
    EXPECT_EQ(layer.GetAt(1), b);
    EXPECT_EQ(layer.GetCapacity() % 64, 0);
}

}  // namespace
