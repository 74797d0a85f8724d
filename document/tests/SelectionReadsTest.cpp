// The selection state of the layered image and the reads of a layer through
// it: outline, selected part, selection masks, extracted pixels, new layers
// from a floating selection or a paste, and the hit test.

#include <gtest/gtest.h>

#include "document/tests/LayerEditTestSupport.h"

namespace {

// Checks what a layered image reports about its selection and what it reads from a layer through
// it. A selection is three things set separately: a grey mask, its offset on the canvas and a
// state, where 1 is a plain selection and 2 a floating one. Select sets them together, and the
// tests then compare bounds, masks, pixels or new layers with values worked out by hand. The frame
// and the document record notices, boxes and invalidated rectangles, which show the side effects.
class SelectionReadsTest : public LayerEditTest {
protected:
    // A selection mask of w x h at (x, y) holding value v, in state s.
    static void Select(C_LayeredImage& image, int x, int y, int w, int h, int v, int s = 1) {
        // The state comes last because setting it notifies the frame, which by then can find the
        // mask and offset in place.
        FillGrey(image.GetSelectionMask(), w, h, v);
        image.SetSelectionOffset({x, y});
        image.SetSelectionState(s);
    }
    // Counts the recorded boxes whose text equals the string resource, so other messages do not
    // disturb the count.
    int MessagesOf(int id) const {
        int n = 0;
        for (const std::string& box : frame.boxes)
            n += box == LoadStr(id);
        return n;
    }
};

TEST_F(SelectionReadsTest, StateChangesTellTheFrame) {
    auto image = MakeDocument(8, 6, {1, 1, 1});
    image->SetSelectionState(1);
    image->SetSelectionState(0);
    EXPECT_EQ(frame.viewNotices, 2);
    EXPECT_EQ(image->GetSelectionState(), 0);
}

TEST_F(SelectionReadsTest, OnlyAFloatingSelectionIsRedrawnWhenItMoves) {
    auto image = MakeDocument(40, 40, {1, 1, 1});
    FillGrey(image->GetSelectionMask(), 4, 3, 255);
    for (int state : {1, 2, 3}) {
        image->SetSelectionState(state);
        image->SetSelectionOffset({1, 1});
        // Drops the rectangles left by the state change and by the move to the starting point, so
        // that only the next move is measured.
        doc.invalidated.clear();
        image->SetSelectionOffset({10, 20});
        EXPECT_EQ(image->GetSelectionOffset().y, 20);
        if (state == 1) {
            // The offset has still been stored, as the check above shows; only the redraw is
            // missing.
            EXPECT_TRUE(doc.invalidated.empty());
            continue;
        }
        // One rectangle for the place left and one for the place reached; without the first, the
        // old marquee would stay on screen.
        ASSERT_EQ(doc.invalidated.size(), 2u) << state;
        EXPECT_EQ(doc.invalidated[0].left, 1);
        EXPECT_EQ(doc.invalidated[0].right, 6);  // one pixel wider for the marquee
        EXPECT_EQ(doc.invalidated[1].left, 10);
        // Top 20 plus 3 rows plus the extra marquee pixel gives 24.
        EXPECT_EQ(doc.invalidated[1].bottom, 24);
    }
}

TEST_F(SelectionReadsTest, BoundsAreTheMaskSizeWithoutTheOffset) {
    auto image = MakeDocument(8, 6, {1, 1, 1});
    RECT none = image->GetSelectionBounds();
    EXPECT_EQ(none.right, 0);
    // At (5, 7) the mask runs past the right edge of the 8 x 6 image and lies wholly below it, yet
    // the bounds are neither shifted nor clipped.
    Select(*image, 5, 7, 4, 3, 255);
    const RECT r = image->GetSelectionBounds();
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 4);
    EXPECT_EQ(r.bottom, 3);
}

TEST_F(SelectionReadsTest, OutlineIsTheMaskThresholdedByTheFrame) {
    auto image = MakeDocument(8, 6, {1, 1, 1});
    Select(*image, 0, 0, 4, 1, 0);
    C_Image& mask = image->GetSelectionMask();
    const BYTE values[4] = {0, 100, 150, 255};
    for (int x = 0; x < 4; ++x)
        *mask.GetPixelAddress(x, 0) = values[x];
    // Until an outline has been built, the display image is the mask itself.
    EXPECT_EQ(image->GetSelectionDisplayImage(), &mask);

    frame.threshold = 150;
    image->UpdateSelectionOutline();
    C_Image* outline = image->GetSelectionDisplayImage();
    ASSERT_NE(outline, &mask);
    // The threshold is inclusive: 150 becomes 255 while 100 becomes 0.
    const BYTE expected[4] = {0, 0, 255, 255};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(ByteAt(*outline, x, 0), expected[x]) << x;
    // The outline is a separate image, so the mask keeps its soft values for later pixel work.
    EXPECT_EQ(ByteAt(mask, 1, 0), 100);
    EXPECT_EQ(frame.emptyMarquees, 0);

    // Nothing at or above the threshold: the frame offers the marquee settings.
    *mask.GetPixelAddress(2, 0) = 20;
    *mask.GetPixelAddress(3, 0) = 20;
    // The mask now holds 0, 100, 20 and 20, all below 150, so the rebuilt outline is empty.
    image->RedrawSelection(TRUE);
    EXPECT_EQ(ByteAt(*image->GetSelectionDisplayImage(), 3, 0), 0);
    EXPECT_EQ(frame.emptyMarquees, 1);

    // No selection: no outline.
    image->SetSelectionState(0);
    image->UpdateSelectionOutline();
    EXPECT_EQ(image->GetSelectionDisplayImage(), &mask);
}

TEST_F(SelectionReadsTest, SelectionMissingTheLayerSelectsNothing) {
    auto image = MakeDocument(8, 6, {1, 1, 1});
    RECT part{};
    EXPECT_FALSE(image->GetActiveLayerBounds(&part, TRUE));  // no selection: no message
    EXPECT_TRUE(frame.boxes.empty());
    Select(*image, 20, 20, 4, 4, 255);
    // The last argument decides whether a miss is reported: FALSE stays silent, TRUE shows the
    // box.
    EXPECT_FALSE(image->GetActiveLayerBounds(&part, FALSE));
    EXPECT_TRUE(frame.boxes.empty());
    EXPECT_FALSE(image->GetActiveLayerBounds(&part, TRUE));
    EXPECT_EQ(MessagesOf(2407), 1);

    // The selection mask reports it whatever the message flag says.
    C_Image mask;
    // Here 0 means success and 1 means nothing was selected, the reverse of the BOOL calls above.
    EXPECT_EQ(image->MakeLayerSelectionMask(0, mask, FALSE, FALSE, FALSE), 1);
    EXPECT_EQ(MessagesOf(2407), 2);
    EXPECT_EQ(frame.boxes[1], "No visible part of the current layer is selected.");
    C_Image pixels;
    EXPECT_EQ(image->ExtractSelectedLayerPixels(0, pixels, mask, nullptr, nullptr, FALSE, FALSE), 1);
    EXPECT_FALSE(pixels.IsValid());
    EXPECT_FALSE(mask.IsValid());

    // The mask would reach to (10, 10) and is clipped to the 8 x 6 layer, leaving the 2 x 2 corner
    // from (6, 4) to (8, 6).
    Select(*image, 6, 4, 4, 4, 255);
    ASSERT_TRUE(image->GetActiveLayerBounds(&part, FALSE));
    EXPECT_EQ(part.left, 6);
    EXPECT_EQ(part.top, 4);
    EXPECT_EQ(part.right, 8);
    EXPECT_EQ(part.bottom, 6);
}

// Layer 1 of 6 x 5 at (2, 1) over an opaque canvas of 8 x 6: pixel (x, y)
// holds (x, y, 9), alpha 40 x, and a protecting mask of 3 x 2 at (4, 2)
// holding 50.
class LayerPartTest : public SelectionReadsTest {
protected:
    void SetUp() override {
        SelectionReadsTest::SetUp();
        image = MakeDocument(8, 6, {1, 1, 1});
        layer = AddLayer(*image, 2, 1, 6, 5, {0, 0, 0});
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) {
                BYTE* p = layer->GetImage()->GetPixelAddress(x, y);
                p[0] = BYTE(x);
                p[1] = BYTE(y);
                p[2] = 9;
                *layer->GetAlphaImage()->GetPixelAddress(x, y) = BYTE(40 * x);
            }
        FillGrey(*layer->GetMaskImage(), 3, 2, 50);
        // The mask offset is in canvas coordinates: with the layer at (2, 1), the mask covers
        // layer columns 2 to 4 of rows 1 and 2.
        layer->SetMaskOffset({4, 2});
        layer->SetMaskEnabled(1);
        layer->SetFlags(layer->GetFlags() | kLayerFlagProtectingMask);
        image->SetActiveLayer(1, FALSE);
    }
    std::unique_ptr<C_LayeredImage> image;
    C_ImageLayer* layer = nullptr;
};

TEST_F(LayerPartTest, SelectionMaskIsCutByAlphaAndProtectingMask) {
    Select(*image, 0, 0, 8, 6, 200);
    struct Case {
        BOOL protecting, ignoreAlpha;
        int preserve;
        // The smallest value wins; nothing is multiplied. At (3, 1) selection 200, alpha 120 and
        // mask 50 give 50. At (5, 2) selection and alpha are both 200 and the result stays 200.
        // Point (3, 3) lies below the protecting mask, so only alpha can cut it.
        int at00, at31, at33, at52;  // mask values at layer points
    };
    const Case cases[] = {
        {TRUE, FALSE, 0, 0, 50, 120, 200},
        {FALSE, FALSE, 0, 0, 120, 120, 200},
        {TRUE, TRUE, 0, 200, 50, 200, 200},
        // With Preserve the alpha cuts even when asked to ignore it.
        {FALSE, TRUE, kLayerFlagPreserveTransparency, 0, 120, 120, 200},
    };
    for (const Case& c : cases) {
        // The cases share one layer, so the Preserve flag of the case before is cleared first.
        layer->SetFlags((layer->GetFlags() & ~kLayerFlagPreserveTransparency) | c.preserve);
        C_Image mask;
        ASSERT_EQ(image->PasteIntoActiveLayer(mask, c.protecting, TRUE, c.ignoreAlpha), 0);
        // The result has the layer's size, 6 x 5, not the canvas's, and is indexed by layer
        // points.
        ASSERT_EQ(WidthOf(mask), 6);
        ASSERT_EQ(mask.GetHeight(), 5);
        EXPECT_EQ(ByteAt(mask, 0, 0), c.at00);
        EXPECT_EQ(ByteAt(mask, 3, 1), c.at31);
        EXPECT_EQ(ByteAt(mask, 3, 3), c.at33);
        EXPECT_EQ(ByteAt(mask, 5, 2), c.at52);
    }
    EXPECT_TRUE(frame.boxes.empty());

    // A selection over transparent pixels only leaves nothing.
    Select(*image, 2, 1, 1, 5, 255);
    C_Image mask;
    // The selection covers only layer column 0, where alpha is 0. Unlike a selection that misses
    // the layer altogether, this failure is reported only when the message flag, the fourth
    // argument, is TRUE.
    EXPECT_EQ(image->MakeLayerSelectionMask(1, mask, FALSE, FALSE, FALSE), 1);
    EXPECT_FALSE(mask.IsValid());
    EXPECT_TRUE(frame.boxes.empty());
    EXPECT_EQ(image->MakeLayerSelectionMask(1, mask, FALSE, TRUE, FALSE), 1);
    EXPECT_EQ(MessagesOf(2407), 1);
}

TEST_F(LayerPartTest, ExtractedPixelsAreTrimmedToTheSelectedBox) {
    Select(*image, 5, 2, 2, 2, 255);
    C_Image pixels, mask;
    RECT placement{}, size{};
    ASSERT_EQ(image->PasteObjectsIntoActiveLayer(pixels, mask, &placement, &size, TRUE, TRUE), 0);
    // Canvas point (5, 2) less the layer position (2, 1) is layer point (3, 1). The placement is
    // relative to the layer.
    EXPECT_EQ(placement.left, 3);
    EXPECT_EQ(placement.top, 1);
    EXPECT_EQ(placement.right, 2);  // width and height
    EXPECT_EQ(placement.bottom, 2);
    EXPECT_EQ(size.left, 0);
    EXPECT_EQ(size.right, 2);
    EXPECT_EQ(size.bottom, 2);
    ASSERT_TRUE(pixels.Is24Bit());
    ASSERT_EQ(WidthOf(pixels), 2);
    // Each pixel holds its own layer coordinates, so the values show directly that the cut began
    // at (3, 1).
    EXPECT_EQ(PixelAt(pixels, 0, 0), (Bgr{3, 1, 9}));
    EXPECT_EQ(PixelAt(pixels, 1, 1), (Bgr{4, 2, 9}));
    EXPECT_EQ(WidthOf(mask), 2);
    EXPECT_EQ(ByteAt(mask, 0, 0), 50);

    // The same images are reused as output, and the two rectangles may be null. This time alpha
    // alone cuts: 40 x 3 is 120 at layer column 3, where the protecting mask gave 50 before, and
    // 40 x 4 is 160 at column 4.
    ASSERT_EQ(image->ExtractSelectedLayerPixels(1, pixels, mask, nullptr, nullptr, TRUE, FALSE), 0);
    EXPECT_EQ(ByteAt(mask, 0, 0), 120);
    EXPECT_EQ(ByteAt(mask, 1, 1), 160);
}

TEST_F(LayerPartTest, EffectiveAlphaIsCutOnlyByAProtectingMask) {
    C_Image alpha;
    // Hands back the active layer's alpha after the mask has cut it: 120 falls to 50 at (3, 1),
    // while (3, 3) is outside the mask and keeps 120.
    ASSERT_TRUE(image->ApplyEffectToActiveLayer(alpha));
    EXPECT_EQ(ByteAt(alpha, 3, 1), 50);
    EXPECT_EQ(ByteAt(alpha, 3, 3), 120);
    // The mask stays enabled; losing the protecting flag alone is enough for it to stop cutting
    // the alpha.
    layer->SetFlags(layer->GetFlags() & ~kLayerFlagProtectingMask);
    ASSERT_TRUE(image->GetLayerEffectiveAlpha(1, alpha));
    EXPECT_EQ(ByteAt(alpha, 3, 1), 120);
    // An index past the end of the list is refused with FALSE.
    EXPECT_FALSE(image->GetLayerEffectiveAlpha(5, alpha));
}

TEST_F(LayerPartTest, HitTestFallsThroughWhereTheMaskHides) {
    // The top layer opaque, its enabled mask 0 in layer columns 2..4 of rows 1..2.
    layer->GetAlphaImage()->FillBits(255);
    layer->GetMaskImage()->FillBits(0);
    // With no flags the mask is no longer protecting, yet being enabled it still hides pixels from
    // the hit test.
    layer->SetFlags(0);
    struct Case {
        int x, y;  // relative to the active layer at (2, 1)
        int hit;
    };
    // Points (2, 1) and (4, 2) are opposite corners of the hidden area and fall through to layer
    // 0; (1, 1) and (2, 3) lie just outside it. Point (-2, -1) is the canvas origin, which only
    // the bottom layer covers. Point (6, 0) is canvas column 8, beyond both layers, so the active
    // index 1 answers.
    for (const Case& c : {Case{2, 1, 0}, Case{4, 2, 0}, Case{1, 1, 1}, Case{2, 3, 1}, Case{5, 4, 1},
                          Case{-2, -1, 0}, Case{6, 0, 1}}) {
        EXPECT_EQ(image->HitTestLayer(c.x, c.y, FALSE), c.hit) << c.x << "," << c.y;
    }
    // With the last argument TRUE, the point that found layer 0 above answers with the active
    // index instead.
    EXPECT_EQ(image->HitTestLayer(-2, -1, TRUE), 1);
    layer->SetMaskEnabled(0);
    EXPECT_EQ(image->HitTestLayer(2, 1, FALSE), 1);

    // Transparent, invisible or zero-opacity layers are not hit; without a
    // hit the active index answers.
    C_ImageLayer* bottom = image->GetLayer(0);
    *bottom->GetAlphaImage()->GetPixelAddress(0, 0) = 0;
    EXPECT_EQ(image->HitTestLayer(-2, -1, FALSE), 1);
    bottom->GetProps()->m_visible = 0;
    // Canvas point (1, 1) is opaque in the bottom layer and outside the top one, so visibility
    // alone decides between this result and the one after it.
    EXPECT_EQ(image->HitTestLayer(-1, -1, FALSE), 1);
    bottom->GetProps()->m_visible = 1;
    EXPECT_EQ(image->HitTestLayer(-1, -1, FALSE), 0);
    layer->GetProps()->m_opacity = 0;
    // The mask has been off since the earlier check, so zero opacity alone lets this point
    // through.
    EXPECT_EQ(image->HitTestLayer(2, 2, FALSE), 0);
}

TEST_F(SelectionReadsTest, LayerFromAFloatingSelection) {
    auto image = MakeDocument(8, 6, {1, 1, 1});
    Select(*image, 4, 3, 3, 2, 128, 1);
    image->LayerFromSelection();  // only a floating selection makes a layer
    EXPECT_EQ(image->GetLayerCount(), 1);

    // The floating pixels are kept apart from the mask and need its 3 x 2 size here, since the
    // mask supplies their alpha.
    FillRgb(image->GetSavedSelection(), 3, 2, {7, 8, 9});
    image->SetSelectionState(2);
    ExpectOneUndoStep(
        *image,
        [&] {
            image->LayerFromSelection();
            EXPECT_EQ(image->GetActiveLayerIndex(), 1);
        },
        "Layer from Selection");
    ASSERT_EQ(image->GetLayerCount(), 2);
    C_ImageLayer* layer = image->GetLayer(1);
    EXPECT_EQ(layer->GetMask(), nullptr);
    RECT bounds;
    layer->GetBounds(bounds);
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.right, 8);
    EXPECT_EQ(bounds.bottom, 6);
    const POINT p = layer->GetPosition();
    // The layer image need not start at the canvas origin, so its position is subtracted from the
    // canvas point. Point (5, 4) is inside the selection at (4, 3), and column 3 is just left of
    // it.
    EXPECT_EQ(PixelAt(*layer->GetImage(), 5 - p.x, 4 - p.y), (Bgr{7, 8, 9}));
    EXPECT_EQ(ByteAt(*layer->GetAlphaImage(), 5 - p.x, 4 - p.y), 128);
    EXPECT_EQ(ByteAt(*layer->GetAlphaImage(), 3 - p.x, 4 - p.y), 0);
    EXPECT_GT(frame.paletteRefreshes, 0);
}

// A layer that cannot go into the list leaves no undo step behind: undoing
// such a step would take out a layer the command never put in.
TEST_F(SelectionReadsTest, APasteThatCannotGoInRecordsNothing) {
    auto image = MakeDocument(8, 6, {1, 1, 1});
    // RemoveAt hands the layer back to the caller, which has to delete it.
    delete image->GetLayerList().RemoveAt(0);  // no layer to go above
    C_Image pixels;
    FillRgb(pixels, 4, 2, {20, 30, 40});
    EXPECT_FALSE(image->PasteAsNewLayer(2217, pixels, nullptr, nullptr));
    EXPECT_EQ(image->GetLayerCount(), 0);
    EXPECT_EQ(image->GetUndoManager().GetPosition(), 0);
    EXPECT_FALSE(doc.modified);
}

TEST_F(SelectionReadsTest, PastedImagesMakeACentredActiveLayer) {
    auto image = MakeDocument(8, 6, {1, 1, 1});
    C_Image pixels, alpha, mask;
    FillRgb(pixels, 4, 2, {20, 30, 40});
    FillGrey(alpha, 4, 2, 99);
    FillGrey(mask, 4, 2, 33);
    ExpectOneUndoStep(
        *image,
        [&] {
            ASSERT_TRUE(image->PasteAsNewLayer(2217, pixels, &alpha, &mask));
            EXPECT_EQ(image->GetActiveLayerIndex(), 1);
        },
        "New Layer");
    ASSERT_EQ(image->GetLayerCount(), 2);
    C_ImageLayer* layer = image->GetLayer(1);
    const POINT p = layer->GetPosition();
    // Centring 4 x 2 pixels on 8 x 6 puts them at (2, 2), since (8 - 4) / 2 and (6 - 2) / 2 are
    // both 2. They fill columns 2 to 5 of rows 2 and 3, so (5, 3) is the last pasted pixel and (1,
    // 2) lies just outside, with alpha 0.
    EXPECT_EQ(PixelAt(*layer->GetImage(), 2 - p.x, 2 - p.y), (Bgr{20, 30, 40}));
    EXPECT_EQ(ByteAt(*layer->GetAlphaImage(), 5 - p.x, 3 - p.y), 99);
    EXPECT_EQ(ByteAt(*layer->GetAlphaImage(), 1 - p.x, 2 - p.y), 0);
    ASSERT_NE(layer->GetMask(), nullptr);
    // The mask carries its own canvas offset, which need not equal the layer's position.
    const POINT m = layer->GetMaskOffset();
    EXPECT_EQ(ByteAt(*layer->GetMask(), 2 - m.x, 2 - m.y), 33);
}

}  // namespace
