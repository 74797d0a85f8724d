// The layer and mask commands of the layered image: what each does to the
// layer list and the layers, and that each is one undo step.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "document/tests/LayerEditTestSupport.h"

namespace {

// Runs the commands on images attached to the fixture's document, since an image without one has
// no undo to record into. Tests that need such an image use MakeImage instead of MakeDocument.
class LayerCommandsTest : public LayerEditTest {
protected:
    // Three opaque canvas-sized layers "A", "B", "C" of 8 x 6, bottom to top.
    std::unique_ptr<C_LayeredImage> ThreeLayers() {
        auto image = MakeDocument(8, 6, {1, 1, 1});
        image->GetLayer(0)->GetProps()->m_name = "A";
        // Adding a layer this way leaves layer 0 active, which tests rely on when they expect a
        // command's result at index 1. The colours differ so that pixels can identify a layer as
        // well as its name.
        AddLayer(*image, 0, 0, 8, 6, {2, 2, 2})->GetProps()->m_name = "B";
        AddLayer(*image, 0, 0, 8, 6, {3, 3, 3})->GetProps()->m_name = "C";
        return image;
    }
    // Lists the names from bottom to top, so one comparison checks both which layers exist and
    // their order.
    static std::vector<std::string> Names(C_LayeredImage& image) {
        std::vector<std::string> names;
        for (int i = 0; i < image.GetLayerCount(); ++i)
            names.push_back(image.GetLayer(i)->GetProps()->m_name);
        return names;
    }
    // Gives the active layer an alpha ramp (x * 30) and a mask of 4 x 3 at
    // (2, 1) holding value v.
    static void RampAlphaAndMask(C_LayeredImage& image, int v) {
        // Works on the active layer, which is layer 0 in a new document. The mask's link state is
        // left alone, and a new layer's mask counts as linked.
        C_ImageLayer* layer = image.GetActiveLayer();
        C_Image& alpha = *layer->GetAlphaImage();
        // Eight columns give 0, 30 and so on up to 210. The ramp fits a byte up to column 8 (240);
        // column 9 would be 270 and wrap around.
        for (int y = 0; y < alpha.GetHeight(); ++y)
            for (int x = 0; x < WidthOf(alpha); ++x)
                *alpha.GetPixelAddress(x, y) = BYTE(x * 30);
        // At (2, 1) the mask covers columns 2 to 5 and rows 1 to 3. Later checks pick pixels just
        // inside and just outside this area.
        FillGrey(*layer->GetMaskImage(), 4, 3, v);
        layer->SetMaskOffset({2, 1});
        layer->SetMaskEnabled(1);
    }
};

TEST_F(LayerCommandsTest, NewLayerGoesAboveTheActiveOneAndBecomesActive) {
    for (BOOL transparent : {FALSE, TRUE}) {
        auto image = ThreeLayers();
        image->SetActiveLayer(0, FALSE);
        // Building the image may refresh the palette too, so the count is taken right before the
        // command and compared with the count after it.
        const int refreshes = frame.paletteRefreshes;
        ExpectOneUndoStep(
            *image,
            [&] {
                ASSERT_TRUE(image->NewLayer("Fresh", RGB(200, 100, 50), transparent));
                EXPECT_EQ(image->GetActiveLayerIndex(), 1);
            },
            "New Layer");
        EXPECT_EQ(Names(*image), (std::vector<std::string>{"A", "Fresh", "B", "C"}));
        C_ImageLayer* layer = image->GetLayer(1);
        EXPECT_EQ(WidthOf(*layer->GetImage()), 8);
        EXPECT_EQ(layer->GetImage()->GetHeight(), 6);
        // RGB takes red first while the pixels are compared blue first, so RGB(200, 100, 50) reads
        // back as 50, 100, 200. The colour is filled in for a transparent layer too; just the
        // alpha differs.
        EXPECT_EQ(PixelAt(*layer->GetImage(), 7, 5), (Bgr{50, 100, 200}));
        EXPECT_EQ(ByteAt(*layer->GetAlphaImage(), 3, 3), transparent ? 0 : 255);
        EXPECT_GT(frame.paletteRefreshes, refreshes);
    }
}

TEST_F(LayerCommandsTest, NewLayerOnTheTopLayerMakesLayerZeroActive) {
    auto image = ThreeLayers();
    image->SetActiveLayer(2, FALSE);
    // Above layer 2 there is nothing to shift, so the new layer lands at the end of the list as
    // index 3, and that index becomes the active one.
    ASSERT_TRUE(image->NewLayer("Top", RGB(0, 0, 0), FALSE));
    EXPECT_EQ(Names(*image), (std::vector<std::string>{"A", "B", "C", "Top"}));
    EXPECT_EQ(image->GetActiveLayerIndex(), 3);
}

// Without a canvas no layer can be made: 0, no message, nothing recorded.
TEST_F(LayerCommandsTest, NewLayerThatCannotBeMadeFailsQuietly) {
    // An image built this way already has one layer, so a count of 1 afterwards means that nothing
    // was added. It is attached to the document so that an undo step would have a place to go.
    C_LayeredImage image;
    image.AttachDocument(&doc);
    EXPECT_FALSE(image.NewLayer("None", RGB(1, 2, 3), FALSE));
    EXPECT_EQ(image.GetLayerCount(), 1);
    EXPECT_EQ(image.GetUndoManager().GetPosition(), 0);
    EXPECT_EQ(frame.memoryMessages, 0);
}

// Layers that cannot go into the list leave no undo step behind.
TEST_F(LayerCommandsTest, LayersThatCannotGoInRecordNothing) {
    // Each command gets the target image first and a source image second; the new layer case
    // ignores the source.
    struct Case {
        const char* name;
        std::function<void(C_LayeredImage&, C_LayeredImage&)> run;
    };
    const Case cases[] = {
        {"new layer", [](C_LayeredImage& image, C_LayeredImage&) { image.NewLayer("N", 0, FALSE); }},
        {"insert layers",
         [](C_LayeredImage& image, C_LayeredImage& other) { image.InsertLayersFrom(other); }},
        {"dropped layer", [](C_LayeredImage& image, C_LayeredImage& other) { image.DropLayerFrom(other); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The document belongs to the fixture and is shared by the cases, so the flag must be
        // cleared before each one or an earlier case could decide the result.
        doc.modified = false;
        auto image = MakeDocument(8, 6, {1, 1, 1});
        // RemoveAt hands the layer back to the caller, who must delete it. The empty list leaves
        // the commands without a layer to insert above.
        delete image->GetLayerList().RemoveAt(0);  // no layer to go above
        auto other = MakeImage(8, 6, {5, 5, 5});
        c.run(*image, *other);
        EXPECT_EQ(image->GetLayerCount(), 0);
        // A refused insert must leave the source's layer where it is, although a successful
        // InsertLayersFrom empties the source.
        EXPECT_EQ(other->GetLayerCount(), 1);
        EXPECT_EQ(image->GetUndoManager().GetPosition(), 0);
        EXPECT_FALSE(doc.modified);
    }
}

TEST_F(LayerCommandsTest, CloneCopiesTheActiveLayerAboveIt) {
    auto image = ThreeLayers();
    image->SetActiveLayer(1, FALSE);
    // Set on the original so that the check below proves the clone starts without it.
    image->GetLayer(1)->SetPaintOnMask(1);
    ExpectOneUndoStep(
        *image,
        [&] {
            image->CloneActiveLayer();
            EXPECT_EQ(image->GetActiveLayerIndex(), 2);
        },
        "Layer clone");
    EXPECT_EQ(Names(*image), (std::vector<std::string>{"A", "B", "B", "C"}));
    // Both middle layers are named "B", so the pixel colour confirms that index 2 really holds B's
    // content.
    EXPECT_EQ(PixelAt(*image->GetLayer(2)->GetImage(), 4, 4), (Bgr{2, 2, 2}));
    EXPECT_EQ(image->GetLayer(2)->IsPaintOnMask(), 0);
}

TEST_F(LayerCommandsTest, DeleteKeepsAtLeastOneLayer) {
    auto single = MakeDocument(4, 4, {9, 9, 9});
    // Both ways of deleting refuse to remove the last layer and record nothing.
    EXPECT_FALSE(single->DeleteActiveLayer());
    EXPECT_FALSE(single->DeleteLayer(0));
    EXPECT_EQ(single->GetLayerCount(), 1);
    EXPECT_EQ(single->GetUndoManager().GetPosition(), 0);

    auto image = ThreeLayers();
    // Three layers have the indexes 0 to 2, so 3 is out of range and must be refused before the
    // list is touched.
    EXPECT_FALSE(image->DeleteLayer(3));
    // Deleting the active top layer leaves index 2 pointing past the end, so the active index has
    // to drop to 1.
    image->SetActiveLayer(2, FALSE);
    ExpectOneUndoStep(
        *image, [&] { ASSERT_TRUE(image->DeleteActiveLayer()); }, "Layer delete");
    EXPECT_EQ(Names(*image), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(image->GetActiveLayerIndex(), 1);
}

// Without undo (no document, or no levels) nothing keeps the deleted layer.
TEST_F(LayerCommandsTest, DeleteWithoutUndoFreesTheLayer) {
    for (int levels : {0, 1, 64}) {
        frame.undoLevels = levels;
        auto image = MakeImage(4, 4, {1, 1, 1});
        // The pass with 0 levels also runs without a document; the passes with 1 and 64 levels are
        // attached to it.
        if (levels > 0)
            image->AttachDocument(&doc);
        AddLayer(*image, 0, 0, 4, 4, {2, 2, 2});
        // Removing index 0 moves the second layer down into its place, so the surviving pixels are
        // 2, 2, 2 and the active index 0 stays valid.
        ASSERT_TRUE(image->DeleteLayer(0));
        ASSERT_EQ(image->GetLayerCount(), 1);
        EXPECT_EQ(PixelAt(*image->GetLayer(0)->GetImage(), 1, 1), (Bgr{2, 2, 2}));
        EXPECT_EQ(image->GetActiveLayerIndex(), 0);
    }
    // Checked after the loop because the first pass has no document to mark; the attached passes
    // must have set it.
    EXPECT_TRUE(doc.modified);
}

TEST_F(LayerCommandsTest, MoveLayerReordersAndActivatesTheMovedLayer) {
    struct Case {
        int from, to;
        std::vector<std::string> order;
    };
    // The target is the index in the finished order, counted after the layer has been taken out.
    // For 0 to 2, removing A leaves B, C, and inserting at 2 gives B, C, A.
    for (const Case& c :
         {Case{0, 2, {"B", "C", "A"}}, Case{2, 0, {"C", "A", "B"}}, Case{1, 2, {"A", "C", "B"}}}) {
        auto image = ThreeLayers();
        ExpectOneUndoStep(
            *image, [&] { image->MoveLayer(c.from, c.to); }, "Layer order change");
        EXPECT_EQ(Names(*image), c.order);
        EXPECT_EQ(image->GetActiveLayerIndex(), c.to);
    }
    auto image = ThreeLayers();
    // Index 3 is past the end of three layers, so the move is dropped without changing the order
    // or recording a step.
    image->MoveLayer(0, 3);
    EXPECT_EQ(Names(*image), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(image->GetUndoManager().GetPosition(), 0);
}

TEST_F(LayerCommandsTest, InsertLayersFromAnotherImageKeepTheirOrderAboveTheActiveOne) {
    auto image = MakeDocument(8, 6, {1, 1, 1});
    image->GetLayer(0)->GetProps()->m_name = "old 0";
    AddLayer(*image, 0, 0, 8, 6, {2, 2, 2})->GetProps()->m_name = "old 1";
    // The source is 4 x 3, smaller than the 8 x 6 target, so its layers have to be grown on the
    // way in.
    auto other = MakeImage(4, 3, {7, 7, 7});
    other->GetLayer(0)->GetProps()->m_name = "new 1";
    AddLayer(*other, 0, 0, 4, 3, {8, 8, 8})->GetProps()->m_name = "new 2";
    AddLayer(*other, 0, 0, 4, 3, {9, 9, 9})->GetProps()->m_name = "new 3";
    ExpectOneUndoStep(
        *image,
        [&] {
            // Layer 0 is active, so the three layers go in at 1, 2 and 3 and push "old 1" up to 4.
            // The topmost inserted one ends up active.
            image->InsertLayersFrom(*other);
            EXPECT_EQ(image->GetActiveLayerIndex(), 3);
        },
        "Insert Layers from File");
    EXPECT_EQ(Names(*image), (std::vector<std::string>{"old 0", "new 1", "new 2", "new 3", "old 1"}));
    // The layers are moved, not copied, which leaves the source without any. That empty source is
    // then used for the second call.
    EXPECT_EQ(other->GetLayerCount(), 0);
    // An image without layers inserts nothing and says nothing.
    image->InsertLayersFrom(*other);
    EXPECT_EQ(image->GetLayerCount(), 5);
    EXPECT_EQ(host.memoryMessages + frame.memoryMessages, 0);
    for (int i = 1; i <= 3; ++i) {
        C_ImageLayer* layer = image->GetLayer(i);
        // A moved layer must point to its new image as owner, and its bounds must reach at least
        // over the whole target canvas.
        EXPECT_EQ(layer->GetOwner(), image.get());
        RECT bounds;
        layer->GetBounds(bounds);
        EXPECT_LE(bounds.left, 0);
        EXPECT_GE(bounds.right, 8);
        EXPECT_GE(bounds.bottom, 6);
    }
}

TEST_F(LayerCommandsTest, DroppedLayerIsACopyAboveTheActiveOne) {
    auto image = ThreeLayers();
    auto other = MakeImage(8, 6, {5, 6, 7});
    other->GetLayer(0)->GetProps()->m_name = "dropped";
    ExpectOneUndoStep(
        *image,
        [&] {
            // Unlike inserting from an image, a drop copies: the source keeps its layer and
            // pixels, and the copy gets the target as its owner.
            ASSERT_TRUE(image->DropLayerFrom(*other));
            EXPECT_EQ(image->GetActiveLayerIndex(), 1);
        },
        "New layer from drag&drop");
    EXPECT_EQ(Names(*image), (std::vector<std::string>{"A", "dropped", "B", "C"}));
    EXPECT_EQ(image->GetLayer(1)->GetOwner(), image.get());
    EXPECT_EQ(other->GetLayerCount(), 1);
    EXPECT_EQ(PixelAt(*other->GetLayer(0)->GetImage(), 0, 0), (Bgr{5, 6, 7}));
}

// Layers larger than the canvas move without growing, so undo restores
// every byte.
TEST_F(LayerCommandsTest, MovingALayerMovesItsLinkGroupAsOneStep) {
    auto image = MakeDocument(8, 6, {1, 1, 1});
    // Takes out the small canvas-sized layer, so that the three large ones get the indexes 0, 1
    // and 2 used in the calls below.
    delete image->GetLayerList().RemoveAt(0);
    C_ImageLayer* free = AddLayer(*image, -10, -10, 30, 30, {1, 1, 1});
    C_ImageLayer* dragged = AddLayer(*image, -10, -10, 30, 30, {2, 2, 2});
    C_ImageLayer* linked = AddLayer(*image, -12, -11, 30, 30, {3, 3, 3});
    dragged->SetLinkGroup(4);
    linked->SetLinkGroup(4);
    const std::string before = DumpDocument(*image);

    // The drag moves the group along; the release records it.
    image->MoveLayerWithLinked(1, -9, -8, FALSE, -10, -10);
    // The group moves by the same distance as the dragged layer. From -10 to -7 is 3 in x, so the
    // linked layer goes from -12 to -9; in y it goes from -11 to -8.
    image->MoveLayerWithLinked(1, -7, -7, FALSE, -10, -10);
    EXPECT_EQ(dragged->GetPosition().x, -7);
    EXPECT_EQ(linked->GetPosition().x, -9);
    EXPECT_EQ(linked->GetPosition().y, -8);
    EXPECT_EQ(free->GetPosition().x, -10);
    C_UndoManager& undo = image->GetUndoManager();
    // Moves made during the drag change positions but record nothing, otherwise one drag would
    // fill the undo list.
    EXPECT_EQ(undo.GetPosition(), 0);

    // The layer is already at (-7, -7), so the release cannot work out the distance from the
    // current position. The last two arguments give the start of the drag, and undo leads back
    // there.
    image->MoveLayerWithLinked(1, -7, -7, TRUE, -10, -10);
    ASSERT_EQ(undo.GetPosition(), 1);
    EXPECT_EQ(undo.GetCurrentRecord()->m_label, "Layer position change");
    ExpectUndoRedo(*image, before);

    // Link group 0 moves only the layer itself.
    image->MoveLayerWithLinked(0, -8, -10, TRUE, -10, -10);
    EXPECT_EQ(free->GetPosition().x, -8);
    EXPECT_EQ(dragged->GetPosition().x, -7);
    EXPECT_EQ(linked->GetPosition().x, -9);
    EXPECT_EQ(undo.GetPosition(), 2);
}

TEST_F(LayerCommandsTest, ReleasedMoveGrowsTheLayerToTheCanvas) {
    auto image = MakeDocument(8, 6, {1, 1, 1});
    image->MoveLayerWithLinked(0, 3, 2, FALSE, 0, 0);
    // After the drag the layer covers 3 to 11 across and 2 to 8 down. The release extends it left
    // and up to the canvas corner, which gives 0 to 11 and 0 to 8.
    image->MoveLayerWithLinked(0, 3, 2, TRUE, 0, 0);
    C_ImageLayer* layer = image->GetLayer(0);
    RECT bounds;
    layer->GetBounds(bounds);
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.top, 0);
    EXPECT_EQ(bounds.right, 11);
    EXPECT_EQ(bounds.bottom, 8);
    // The grown columns are transparent; the old pixels sit 3 to the right.
    EXPECT_EQ(ByteAt(*layer->GetAlphaImage(), 2, 1), 0);
    EXPECT_EQ(ByteAt(*layer->GetAlphaImage(), 3, 2), 255);
    // Back at 0, the wait state has been ended as often as it was begun.
    EXPECT_EQ(frame.waitDepth, 0);
}

TEST_F(LayerCommandsTest, PaintingOnAnUnlinkedMaskMovesOnlyTheMask) {
    auto image = MakeDocument(8, 6, {1, 1, 1});
    RampAlphaAndMask(*image, 200);
    C_ImageLayer* layer = image->GetLayer(0);
    // Both settings are needed here: the mask is unlinked and the layer is set to paint on it, so
    // the drag applies to the mask offset and not to the layer position.
    layer->SetMaskLinked(0);
    layer->SetPaintOnMask(1);
    image->MoveLayerWithLinked(0, 3, 2, FALSE, 2, 1);
    EXPECT_EQ(layer->GetMaskOffset().x, 3);
    EXPECT_EQ(layer->GetPosition().x, 0);
    EXPECT_EQ(image->GetUndoManager().GetPosition(), 0);
    // The release records the way back to where the drag started.
    layer->SetMaskOffset({2, 1});
    // The offset was put back to (2, 1) first, so that the state before the command matches the
    // drag start passed as the last two arguments.
    ExpectOneUndoStep(
        *image, [&] { image->MoveLayerWithLinked(0, 4, 3, TRUE, 2, 1); }, "Mask position change");
    EXPECT_EQ(layer->GetMaskOffset().x, 4);
    EXPECT_EQ(layer->GetMaskOffset().y, 3);
    EXPECT_EQ(layer->GetPosition().x, 0);
}

TEST_F(LayerCommandsTest, CommitLayerTransformRecordsTheOldLayerAndUnlinksTheMask) {
    auto image = MakeDocument(8, 6, {1, 1, 1});
    RampAlphaAndMask(*image, 90);
    C_ImageLayer* layer = image->GetLayer(0);
    // Taken before the image and alpha are swapped out, so undo has to bring back the original
    // pair and not the state in the middle of the session.
    const std::string before = DumpDocument(*image);
    // A modal session replaces image and alpha by a transformed pair.
    C_Image oldImage, oldAlpha;
    oldImage.Attach(*layer->GetImage());
    oldAlpha.Attach(*layer->GetAlphaImage());
    FillRgb(*layer->GetImage(), 10, 8, {40, 50, 60});
    FillGrey(*layer->GetAlphaImage(), 10, 8, 128);
    layer->SetPosition(-1, -1);
    // The layer already holds the new pair at this point, so the old position and old images must
    // come in as arguments for the undo step.
    ASSERT_TRUE(image->CommitLayerTransform({0, 0}, oldImage, oldAlpha));
    // The mask was linked before, and the commit unlinks it. Undo has to reach the earlier dump
    // again.
    EXPECT_EQ(layer->IsMaskLinked(), 0);
    EXPECT_EQ(PixelAt(*layer->GetImage(), 9, 7), (Bgr{40, 50, 60}));
    C_UndoManager& undo = image->GetUndoManager();
    ASSERT_EQ(undo.GetPosition(), 1);
    ExpectUndoRedo(*image, before);
}

TEST_F(LayerCommandsTest, CommitMaskTransformRecordsTheOldMask) {
    auto image = MakeDocument(8, 6, {1, 1, 1});
    RampAlphaAndMask(*image, 90);
    C_ImageLayer* layer = image->GetLayer(0);
    const std::string before = DumpDocument(*image);
    C_Image oldMask;
    oldMask.Attach(*layer->GetMaskImage());
    FillGrey(*layer->GetMaskImage(), 6, 5, 33);
    layer->SetMaskOffset({1, 0});
    // As with the layer transform, the new mask is already in place, so the old offset (2, 1) and
    // the old mask image are passed in for undo.
    ASSERT_TRUE(image->CommitMaskTransform({2, 1}, oldMask));
    EXPECT_EQ(layer->IsMaskLinked(), 0);
    C_UndoManager& undo = image->GetUndoManager();
    ASSERT_EQ(undo.GetPosition(), 1);
    ExpectUndoRedo(*image, before);
}

TEST_F(LayerCommandsTest, CommonPaletteMapsEveryLayerAsItsOwnStep) {
    // Colours are given blue first, so this layer is pure red and the next one pure green. The
    // shared palette must hold both.
    auto image = MakeDocument(8, 6, {0, 0, 255});
    AddLayer(*image, 0, 0, 8, 6, {0, 255, 0});
    const std::string before = DumpDocument(*image);
    ASSERT_TRUE(image->ReduceLayersToCommonPalette());
    C_Image* bottom = image->GetLayer(0)->GetImage();
    C_Image* top = image->GetLayer(1)->GetImage();
    ASSERT_FALSE(bottom->Is24Bit());
    ASSERT_FALSE(top->Is24Bit());
    // Compares all 256 entries, since similar colours alone would not prove that both layers got
    // the same palette.
    EXPECT_EQ(0, std::memcmp(bottom->GetPalette(), top->GetPalette(), sizeof(RGBQUAD) * 256));
    // The palette holds the histogram cells' colours: near, not exact.
    auto near = [](COLORREF c, int r, int g, int b) {
        return std::abs(GetRValue(c) - r) < 8 && std::abs(GetGValue(c) - g) < 8 &&
               std::abs(GetBValue(c) - b) < 8;
    };
    EXPECT_TRUE(near(bottom->GetPixelColor(1, 1), 255, 0, 0));
    EXPECT_TRUE(near(top->GetPixelColor(1, 1), 0, 255, 0));
    EXPECT_EQ(frame.waitDepth, 0);
    C_UndoManager& undo = image->GetUndoManager();
    // Two layers give two steps. The top layer was recorded last, so the first undo restores it to
    // 24 bits while the bottom one keeps its palette; the second undo restores the rest.
    ASSERT_EQ(undo.GetPosition(), 2);
    EXPECT_EQ(undo.GetCurrentRecord()->m_label, "Color depth change");
    ASSERT_TRUE(undo.Undo());
    EXPECT_TRUE(image->GetLayer(1)->GetImage()->Is24Bit());
    EXPECT_FALSE(image->GetLayer(0)->GetImage()->Is24Bit());
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(DumpDocument(*image), before);
}

// ---- Mask commands --------------------------------------------------------

TEST_F(LayerCommandsTest, NewMasksShowAllHideAllOrGreyValues) {
    // The label is used twice: to name the failing case and as the undo label that is expected.
    struct Case {
        const char* label;
        std::function<void(C_LayeredImage&)> command;
        std::function<int(int x)> expected;  // mask value in column x
    };
    // The first mask copies the alpha ramp and the second is 0 throughout. The third takes the
    // lower of grey and alpha: column 4 gives 120, and from column 5 on it is 150.
    const Case cases[] = {
        {"New Transparent Mask", [](C_LayeredImage& i) { i.NewMask(TRUE); }, [](int x) { return x * 30; }},
        {"New Opaque Mask", [](C_LayeredImage& i) { i.NewMask(FALSE); }, [](int) { return 0; }},
        // Grey 150 cut by the alpha ramp.
        {"New Grayscale Mask", [](C_LayeredImage& i) { i.NewMaskFromGrayValues(); },
         [](int x) { return std::min(150, x * 30); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto image = MakeDocument(8, 6, {150, 150, 150});
        // Puts in an old mask of value 10, which the command has to replace and undo has to bring
        // back.
        RampAlphaAndMask(*image, 10);
        C_ImageLayer* layer = image->GetLayer(0);
        // Link, enabled and paint states are set to the opposite of what is expected afterwards,
        // so the command itself must reset them.
        layer->SetMaskLinked(0);
        layer->SetMaskEnabled(0);
        layer->SetPaintOnMask(1);
        layer->SetPosition(0, 0);
        ExpectOneUndoStep(
            *image, [&] { c.command(*image); }, c.label);
        const C_Image* mask = layer->GetMask();
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(WidthOf(*mask), 8);
        EXPECT_EQ(mask->GetHeight(), 6);
        // Row 4 lies below the old mask, which ended at row 3, so the values here can come from
        // the new full-size mask alone.
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(ByteAt(*mask, x, 4), c.expected(x)) << x;
        EXPECT_EQ(layer->GetMaskOffset().x, 0);
        EXPECT_EQ(layer->IsMaskLinked(), 1);
        EXPECT_EQ(layer->IsMaskEnabled(), 1);
        EXPECT_EQ(layer->IsPaintOnMask(), 0);
    }
}

TEST_F(LayerCommandsTest, InvertAndActivationAreStepsOfTheirOwn) {
    auto image = MakeDocument(8, 6, {1, 1, 1});
    RampAlphaAndMask(*image, 200);
    C_ImageLayer* layer = image->GetLayer(0);
    ExpectOneUndoStep(
        *image, [&] { image->InvertMask(); }, "Invert Mask");
    // Inverting gives 255 - 200 = 55. The position is in the mask's own coordinates, where (3, 2)
    // is the last pixel of 4 x 3.
    EXPECT_EQ(ByteAt(*layer->GetMask(), 3, 2), 55);
    // The helper enabled the mask, so the toggle turns it off.
    ExpectOneUndoStep(
        *image, [&] { image->ToggleMaskActive(); }, "Change Mask activation");
    EXPECT_EQ(layer->IsMaskEnabled(), 0);

    // Without a mask neither does anything.
    auto plain = MakeDocument(8, 6, {1, 1, 1});
    plain->InvertMask();
    plain->ToggleMaskActive();
    plain->MaskToSelection();
    EXPECT_EQ(plain->GetUndoManager().GetPosition(), 0);
}

TEST_F(LayerCommandsTest, LinkingAnOffsetMaskRefitsItToTheLayer) {
    auto image = MakeDocument(8, 6, {1, 1, 1});
    RampAlphaAndMask(*image, 200);
    C_ImageLayer* layer = image->GetLayer(0);
    layer->SetMaskLinked(0);
    layer->SetMaskOffset({6, 4});  // 4 x 3 at (6, 4): two columns and two rows over the layer
    ExpectOneUndoStep(
        *image,
        [&] {
            // Cleared inside the command, right before the toggle, so that what is found
            // afterwards comes from the toggle alone.
            doc.invalidated.clear();
            image->ToggleMaskLinked();
            EXPECT_FALSE(doc.invalidated.empty());  // newly masked pixels are redrawn
        },
        "Mask link/unlink");
    EXPECT_EQ(layer->IsMaskLinked(), 1);
    const C_Image* mask = layer->GetMask();
    ASSERT_NE(mask, nullptr);
    // Linking replaces the 4 x 3 mask by one of the layer's size at (0, 0). The old mask's pixels
    // (0, 0) and (1, 1) end up at (6, 4) and (7, 5); the area it did not cover becomes 0.
    EXPECT_EQ(WidthOf(*mask), 8);
    EXPECT_EQ(mask->GetHeight(), 6);
    EXPECT_EQ(layer->GetMaskOffset().x, 0);
    EXPECT_EQ(layer->GetMaskOffset().y, 0);
    EXPECT_EQ(ByteAt(*mask, 6, 4), 200);
    EXPECT_EQ(ByteAt(*mask, 7, 5), 200);
    EXPECT_EQ(ByteAt(*mask, 5, 4), 0);

    // Unlinking a fitted mask only flips the flag.
    ExpectOneUndoStep(
        *image, [&] { image->ToggleMaskLinked(); }, "Mask link/unlink");
    EXPECT_EQ(layer->IsMaskLinked(), 0);
    EXPECT_EQ(WidthOf(*layer->GetMask()), 8);
}

// A linked mask need not cover the layer (files keep any linked mask):
// taking back its unlinking links it again as it was, not re-cut.
TEST_F(LayerCommandsTest, UnlinkingAMaskOffTheLayerUndoesToTheSameMask) {
    auto image = MakeDocument(8, 6, {1, 1, 1});
    RampAlphaAndMask(*image, 200);
    C_ImageLayer* layer = image->GetLayer(0);
    layer->SetMaskLinked(1);
    // Set directly on the layer and not through the command, so the mask stays linked without
    // being refitted.
    layer->SetMaskOffset({6, 4});  // 4 x 3 at (6, 4): half of it off the layer
    const std::string before = DumpDocument(*image);
    image->ToggleMaskLinked();
    ASSERT_EQ(layer->IsMaskLinked(), 0);
    // The second pass starts from the redone state, so it shows that redo did not alter the mask
    // that a later undo has to return to.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ExpectUndoRedo(*image, before);
    }
}

TEST_F(LayerCommandsTest, ApplyAndRemoveLeavesTwoUndoSteps) {
    auto image = MakeDocument(8, 6, {1, 1, 1});
    RampAlphaAndMask(*image, 100);
    C_ImageLayer* layer = image->GetLayer(0);
    // Both view states are turned on so that removing the mask can be seen to clear them.
    layer->SetShowMask(1);
    layer->SetPaintOnMask(1);
    const std::string before = DumpDocument(*image);
    image->RemoveMask(TRUE);
    EXPECT_EQ(layer->GetMask(), nullptr);
    EXPECT_EQ(layer->IsMaskEnabled(), 0);
    EXPECT_EQ(layer->IsShowMask(), 0);
    EXPECT_EQ(layer->IsPaintOnMask(), 0);
    // The alpha is cut by the mask where the mask lies, and kept elsewhere.
    const C_Image& alpha = *layer->GetAlphaImage();
    // Inside the mask the lower of alpha and 100 remains: 60 stays 60 in column 2, and 150 becomes
    // 100 in column 5. Column 6 and row 4 lie outside the mask and keep 180 and 150.
    EXPECT_EQ(ByteAt(alpha, 2, 1), 60);
    EXPECT_EQ(ByteAt(alpha, 5, 3), 100);
    EXPECT_EQ(ByteAt(alpha, 6, 1), 180);
    EXPECT_EQ(ByteAt(alpha, 5, 4), 150);
    EXPECT_GT(frame.paletteRefreshes, 0);
    EXPECT_GT(frame.viewNotices, 0);

    C_UndoManager& undo = image->GetUndoManager();
    // The removal is recorded first and the changed alpha second. One undo therefore gives the
    // alpha back while the mask is still gone, and the second one returns the mask.
    ASSERT_EQ(undo.GetPosition(), 2);
    EXPECT_EQ(undo.GetRecord(0)->m_label, "Remove Mask");
    EXPECT_EQ(undo.GetRecord(1)->m_label, "Apply removed Mask");
    const std::string after = DumpDocument(*image);
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(ByteAt(*layer->GetAlphaImage(), 5, 3), 150);
    EXPECT_EQ(layer->GetMask(), nullptr);
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(DumpDocument(*image), before);
    ASSERT_TRUE(undo.Redo());
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(DumpDocument(*image), after);

    // Plain Remove is one step and leaves the alpha alone.
    auto plain = MakeDocument(8, 6, {1, 1, 1});
    // Same mask as above, but without applying it the alpha at (5, 3) must remain 150.
    RampAlphaAndMask(*plain, 100);
    ExpectOneUndoStep(
        *plain, [&] { plain->RemoveMask(FALSE); }, "Remove Mask");
    EXPECT_EQ(ByteAt(*plain->GetLayer(0)->GetAlphaImage(), 5, 3), 150);
}

TEST_F(LayerCommandsTest, MaskToSelectionSelectsTheMaskWhereItLies) {
    auto image = MakeDocument(8, 6, {1, 1, 1});
    RampAlphaAndMask(*image, 180);
    // Stands for an earlier saved selection, which the command has to discard.
    image->GetSavedSelection().CreateGrey(2, 2);
    ExpectOneUndoStep(
        *image, [&] { image->MaskToSelection(); }, "New Selection from Mask");
    EXPECT_EQ(image->GetSelectionState(), 1);
    // The selection offset takes over the mask's place at (2, 1), so the selection image keeps the
    // mask's own size and coordinates.
    EXPECT_EQ(image->GetSelectionOffset().x, 2);
    EXPECT_EQ(image->GetSelectionOffset().y, 1);
    EXPECT_EQ(ByteAt(image->GetSelectionMask(), 3, 2), 180);
    EXPECT_FALSE(image->GetSavedSelection().IsValid());
    // The outline was rebuilt for the marquee.
    EXPECT_NE(image->GetSelectionDisplayImage(), &image->GetSelectionMask());
    // The selection is made from a copy; the layer keeps its mask.
    EXPECT_NE(image->GetLayer(0)->GetMask(), nullptr);
}

TEST_F(LayerCommandsTest, MaskFromSelectionIsTheSelectionCutByTheAlpha) {
    auto image = MakeDocument(8, 6, {1, 1, 1});
    RampAlphaAndMask(*image, 10);
    // The selection is 3 x 2 and is placed at (5, 4), so it covers columns 5 to 7 and rows 4 and
    // 5.
    FillGrey(image->GetSelectionMask(), 3, 2, 250);
    image->SetSelectionOffset({5, 4});
    image->SetSelectionState(1);
    ExpectOneUndoStep(
        *image, [&] { image->NewMaskFromSelection(); }, "New mask from selection");
    const C_Image* mask = image->GetLayer(0)->GetMask();
    ASSERT_NE(mask, nullptr);
    // The lower of 250 and the alpha is kept, which gives 5 * 30 = 150 here and 7 * 30 = 210 in
    // the last column. Pixels just left of and above the selection are 0.
    EXPECT_EQ(ByteAt(*mask, 5, 4), 150);
    EXPECT_EQ(ByteAt(*mask, 7, 5), 210);
    EXPECT_EQ(ByteAt(*mask, 4, 4), 0);
    EXPECT_EQ(ByteAt(*mask, 5, 3), 0);

    // A selection beside the layer makes no mask.
    image->SetSelectionOffset({20, 20});
    // The first command already recorded a step, so the check is that the count does not change,
    // not that it is 0.
    const int steps = image->GetUndoManager().GetPosition();
    image->NewMaskFromSelection();
    EXPECT_EQ(image->GetUndoManager().GetPosition(), steps);
}

TEST_F(LayerCommandsTest, SetNewMaskTakesALabelText) {
    auto image = MakeDocument(8, 6, {1, 1, 1});
    C_Image mask;
    FillGrey(mask, 8, 6, 77);
    ExpectOneUndoStep(
        *image, [&] { image->SetNewMask(std::string("Mask from path"), mask); }, "Mask from path");
    EXPECT_FALSE(mask.IsValid());
    EXPECT_EQ(ByteAt(*image->GetLayer(0)->GetMask(), 1, 1), 77);
}

TEST_F(LayerCommandsTest, RefittedMaskOnlyForAnUnlinkedMaskOffTheLayer) {
    auto image = MakeDocument(8, 6, {1, 1, 1});
    C_Image refitted;
    EXPECT_EQ(image->PrepareRefittedMask(refitted), 0);  // no mask
    RampAlphaAndMask(*image, 99);
    EXPECT_EQ(image->PrepareRefittedMask(refitted), 0);  // linked
    C_ImageLayer* layer = image->GetLayer(0);
    layer->SetMaskLinked(0);
    // Returns 1 and fills the image given by the caller. The result has the layer's size: the
    // mask's corners (2, 1) and (5, 3) hold 99, and the neighbours at (6, 3) and (1, 1) are 0.
    ASSERT_EQ(image->PrepareRefittedMask(refitted), 1);
    EXPECT_EQ(WidthOf(refitted), 8);
    EXPECT_EQ(ByteAt(refitted, 2, 1), 99);
    EXPECT_EQ(ByteAt(refitted, 5, 3), 99);
    EXPECT_EQ(ByteAt(refitted, 6, 3), 0);
    EXPECT_EQ(ByteAt(refitted, 1, 1), 0);
    FillGrey(*layer->GetMaskImage(), 8, 6, 5);
    layer->SetMaskOffset({0, 0});
    // A fresh image is used because the earlier one still holds a result; it must stay invalid
    // when there is nothing to refit.
    C_Image none;
    EXPECT_EQ(image->PrepareRefittedMask(none), 0);  // already the layer's bounds
    EXPECT_FALSE(none.IsValid());
}

}  // namespace
