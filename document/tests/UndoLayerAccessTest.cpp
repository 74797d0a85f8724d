// The layer list and the active layer as the undo records and the layer
// commands use them: choosing the active layer, keeping it valid when layers
// come and go, links, and the active layer's settings.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/LayeredImage.h"
#include "document/tests/DocumentTestSupport.h"

namespace {

// Each test starts with three layers named after their first index, so Names() gives "012" and
// later strings show where each layer went.
class LayerAccessTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        image = MakeImage(6, 4, {1, 2, 3});
        image->AttachDocument(&doc);
        for (int i = 1; i < 3; ++i)
            image->InsertLayerAt(i, NewLayer(std::to_string(i)), FALSE);
        image->GetLayer(0)->GetProps()->m_name = "0";
    }

    C_ImageLayer* NewLayer(const std::string& name) {
        std::unique_ptr<C_ImageLayer> layer = C_ImageLayer::NewLayer();
        // The pixels have the same 6 by 4 size as the image made in SetUp.
        C_Image pixels;
        FillRgb(pixels, 6, 4, {9, 9, 9});
        EXPECT_TRUE(layer->SetImage(pixels, FALSE, nullptr));
        layer->SetOwner(image.get());
        layer->GetProps()->m_name = name;
        // Gives up ownership; the pointer goes straight to InsertLayerAt.
        return layer.release();
    }

    std::string Names() {
        std::string names;
        for (int i = 0; i < image->GetLayerCount(); ++i)
            names += image->GetLayer(i)->GetProps()->m_name;
        return names;
    }

    // Counts the layer hints among the updates recorded since the list was last cleared.
    int LayerHints() {
        int n = 0;
        for (const auto& update : doc.updates)
            n += update.hint == kHintLayersChanged ? 1 : 0;
        return n;
    }

    FakeDocument doc;
    std::unique_ptr<C_LayeredImage> image;
};

TEST_F(LayerAccessTest, SelectingLayersAndFrames) {
    image->SetActiveLayer(2, FALSE);
    // At the end of the list the layer call returns null, keeps the active layer and sends no hint
    // even with TRUE, while the frame call below wraps around.
    EXPECT_EQ(image->SelectNextLayer(TRUE), nullptr);  // the top one
    EXPECT_EQ(image->GetActiveLayerIndex(), 2);
    EXPECT_EQ(LayerHints(), 0);
    image->SelectNextFrame(TRUE);  // wraps to the bottom
    EXPECT_EQ(image->GetActiveLayerIndex(), 0);
    EXPECT_EQ(LayerHints(), 1);
    EXPECT_EQ(image->SelectPreviousLayer(FALSE), nullptr);
    image->SelectPreviousFrame(FALSE);  // wraps to the top
    EXPECT_EQ(image->GetActiveLayerIndex(), 2);
    EXPECT_EQ(image->SelectPreviousLayer(FALSE), image->GetLayer(1));
    EXPECT_EQ(image->SelectFirstLayer(FALSE), image->GetLayer(0));
    EXPECT_EQ(image->SelectLastLayer(FALSE), image->GetLayer(2));
    image->SetActiveLayer(7, TRUE);  // no such layer
    EXPECT_EQ(image->GetActiveLayerIndex(), 2);
    // Still the one hint from the wrapping step: the calls with FALSE send none, and neither does
    // the rejected index 7.
    EXPECT_EQ(LayerHints(), 1);
}

TEST_F(LayerAccessTest, ActiveLayerFollowsInsertedAndRemovedLayers) {
    struct Row {
        // The active index before the call, the two arguments, the list size and the active index
        // expected. In the first row 2 + 1 = 3 is cut to the last index, 2; in the fourth 0 - 1 is
        // raised to 0.
        int active, index, delta, count, expected;
    };
    // Three layers; count is the list after the change.
    const Row rows[] = {
        {2, 1, 1, 3, 2},   // at or above the index: moves, then clamped
        {0, 1, 1, 3, 0},   // below: stays
        {1, 1, -1, 3, 0},  // the removed layer was active
        {0, 0, -1, 3, 0},  // never below 0
        {2, 0, 0, 3, 2},   // a merge only clamps
    };
    for (const Row& row : rows) {
        // Packs the row into one number for the failure message: 2, 1, 1 shows as 211, and 1, 1,
        // -1 as 109.
        SCOPED_TRACE(row.active * 100 + row.index * 10 + row.delta);
        image->SetActiveLayer(row.active, FALSE);
        // Cleared after the active layer is set, so the hint counted below comes from
        // AdjustActiveLayer alone. It is expected even when the index stays the same.
        doc.updates.clear();
        doc.invalidated.clear();
        image->AdjustActiveLayer(row.index, row.delta);
        EXPECT_EQ(image->GetActiveLayerIndex(), row.expected);
        EXPECT_EQ(LayerHints(), 1);
    }
}

TEST_F(LayerAccessTest, ListPrimitivesKeepTheLayersAndTellTheFrame) {
    C_ImageLayer* middle = image->GetLayer(1);
    image->SetActiveLayer(2, FALSE);
    // Takes the layer out without deleting it, which is why middle can be compared and inserted
    // again below. The active index drops from 2 to 1 and so stays on layer "2".
    image->RemoveLayerAt(1, TRUE);
    EXPECT_EQ(Names(), "02");
    EXPECT_EQ(image->GetActiveLayerIndex(), 1);
    ASSERT_FALSE(host.forgotten.empty());
    EXPECT_EQ(host.forgotten.back(), middle);
    image->InsertLayerAt(0, middle, TRUE);
    EXPECT_EQ(Names(), "102");
    EXPECT_EQ(image->GetActiveLayerIndex(), 2);
    // Layer "1" goes from the front to the end, and the target index 2 becomes the active one.
    image->MoveLayerTo(0, 2);
    EXPECT_EQ(Names(), "021");
    EXPECT_EQ(image->GetActiveLayerIndex(), 2);
    image->MoveLayerTo(5, 0);  // nothing moves; layer 0 becomes active
    EXPECT_EQ(Names(), "021");
    EXPECT_EQ(image->GetActiveLayerIndex(), 0);
}

TEST_F(LayerAccessTest, LinkedLayers) {
    EXPECT_FALSE(image->AreLayersLinked(0, 1));  // group 0 links nothing
    // A layer counts as linked to itself even in group 0.
    EXPECT_TRUE(image->AreLayersLinked(1, 1));
    image->SetLayerLinkGroup(0, 4);
    image->SetLayerLinkGroup(2, 4);
    EXPECT_EQ(image->GetLayerLinkGroup(2), 4);
    EXPECT_TRUE(image->AreLayersLinked(0, 2));
    // Index 3 is past the last layer, so the answer is no rather than a failure.
    EXPECT_FALSE(image->AreLayersLinked(0, 3));
    // A layer that edits its own unlinked mask moves alone.
    C_ImageLayer* layer = image->GetLayer(0);
    // The mask is given pixels first; together with the cleared link and painting on the mask this
    // cuts the layer's links, even the one to itself.
    FillGrey(*layer->GetMaskImage(), 2, 2, 255);
    layer->SetMaskLinked(0);
    layer->SetPaintOnMask(1);
    EXPECT_FALSE(image->AreLayersLinked(0, 2));
    EXPECT_FALSE(image->AreLayersLinked(0, 0));
    EXPECT_FALSE(image->IsLayerMaskLinked(0));
    EXPECT_FALSE(image->IsLayerMaskLinked(9));
}

TEST_F(LayerAccessTest, ActiveLayerSettings) {
    image->SetActiveLayer(1, FALSE);
    C_ImageLayer* layer = image->GetActiveLayer();
    EXPECT_EQ(image->GetActiveLayerName(), "1");
    EXPECT_FALSE(image->HasActiveLayerMask());
    EXPECT_TRUE(image->HasActiveLayerPixels());

    doc.modified = false;
    image->SetActiveLayerDisplayDuration(0x12345);
    EXPECT_TRUE(doc.modified);
    // Only the low 16 bits are kept, so 0x12345 reads back as 0x2345.
    EXPECT_EQ(image->GetActiveLayerDisplayDuration(), 0x2345);

    image->SetActiveLayerFlagBits(kLayerFlagPreserveTransparency | kLayerFlagProtectingMask, TRUE);
    image->SetActiveLayerFlagBits(kLayerFlagPreserveTransparency, FALSE);
    // Both bits were set and one cleared again; masking with 6 keeps other flags out of the
    // comparison.
    EXPECT_EQ(image->GetActiveLayerFlags() & 6, kLayerFlagProtectingMask);

    FillGrey(*layer->GetMaskImage(), 3, 3, 128);
    layer->SetMaskEnabled(0);
    // A disabled mask is still there for the plain getter, but the lookup for an enabled mask
    // finds none.
    EXPECT_NE(image->GetActiveLayerMask(), nullptr);
    EXPECT_EQ(image->FindActiveLayerEnabledMask(), nullptr);
    layer->SetMaskEnabled(1);
    EXPECT_EQ(image->GetActiveLayerEnabledMask(), layer->GetMaskImage());

    const int titles = doc.titles;
    image->TogglePaintOnMask();
    EXPECT_TRUE(image->IsPaintOnMask());
    // Switching between layer and mask must refresh the title exactly once.
    EXPECT_EQ(doc.titles, titles + 1);
    image->ToggleMaskVisible();
    EXPECT_TRUE(image->IsMaskVisible());

    image->SetActiveLayerPosition(5, 6);
    EXPECT_EQ(image->GetLayerPosition(1).x, 5);
    EXPECT_EQ(image->GetActiveLayerMaskOffset().x, 0);  // the mask stays
}

TEST_F(LayerAccessTest, WithoutLayersEverythingAnswersNothing) {
    image->FreeAllLayers();
    // The host is told about each of the three layers as it goes.
    EXPECT_EQ(host.forgotten.size(), 3u);
    EXPECT_FALSE(image->HasLayers());
    EXPECT_EQ(image->SelectFirstLayer(TRUE), nullptr);
    EXPECT_EQ(image->GetActiveLayerImage(), nullptr);
    EXPECT_EQ(image->GetActiveLayerProps(), nullptr);
    EXPECT_EQ(image->GetActiveLayerFlags(), 0);
    EXPECT_EQ(image->GetActiveLayerMaskOffset().x, 0);
    EXPECT_EQ(image->GetActiveLayerName(), "");
    // With no layer to act on, both calls must simply return, and the paint state stays off.
    image->SelectNextFrame(TRUE);
    image->TogglePaintOnMask();
    EXPECT_FALSE(image->IsPaintOnMask());
}

}  // namespace
