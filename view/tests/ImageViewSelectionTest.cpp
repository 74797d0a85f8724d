// The view's selection operations: shapes combined with the selection in each
// mode, feathering and anti-aliasing of a fresh shape, the Selection menu's
// own operations with their undo labels, and the menu's enable rules.

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include "document/UndoSnapshot.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/tests/FrameworkFixture.h"
#include "view/ChildFrame.h"
#include "view/tests/ViewTestSupport.h"

namespace image_view_selection_test {

namespace {

constexpr UINT kOutOfMemory = 42001;

using XY = std::pair<long, long>;
// Points and sizes are compared as pairs, which bring their own == and are printed member by
// member when an EXPECT_EQ fails.
XY Of(POINT p) {
    return {p.x, p.y};
}
XY Of(SIZE s) {
    return {s.cx, s.cy};
}

// Answers the view's questions about tool options from plain fields, so a test sets a field and
// then draws. The defaults give a hard-edged shape at full strength: no feather, no anti-aliasing,
// opacity 255.
struct SelectionHost : RecordingHost {
    int GetFeather() override { return feather; }
    int GetAntiAlias() override { return antiAlias; }
    int GetWetEdges() override { return wetEdges; }
    // Only the low byte is replaced and the higher bits of the value pass through: 0x1FF with
    // opacity 128 gives 0x180. The field has to stay within 0 to 255 or it would spill into those
    // bits.
    int GetToolOpacityByte(int value) override { return (value & ~0xFF) | opacity; }
    // Keeps a copy of its own, so a test can look at the pixels after the command has returned,
    // whatever becomes of the image passed in.
    void NewSelectionDocument(C_Image* image) override {
        auto copy = std::make_unique<C_Image>();
        copy->Copy(image);
        opened.push_back(std::move(copy));
    }
    // Each call is counted, also one that picks nothing. A null result means no image was picked;
    // the fit choice goes back through the reference.
    C_Image* SelectOpenImage(int& value) override {
        ++pickerRuns;
        value = fit;
        return picked;
    }
    int feather = 0;
    int antiAlias = 0;
    int wetEdges = 0;
    int opacity = 255;
    std::vector<std::unique_ptr<C_Image>> opened;
    C_Image* picked = nullptr;
    int fit = 0;
    int pickerRuns = 0;
};

// The tests read the selection as a grey mask, an offset that places it on the canvas, and a
// state: 0 for none, 1 for an outline, 2 for floating pixels. State 3 is only set by hand here, to
// see what RestoreSelectionState makes of it.
class ImageViewSelectionTest : public DocViewWorld {
protected:
    // The host is in place before the view exists. The 40 x 30 canvas is the size that the Select
    // All, Invert and fitted-mask checks count on.
    void SetUp() override {
        SetImageViewHost(&selectionHost);
        doc = MakeDoc(40, 30, RGB(200, 200, 200));
        ShowView(200, 150);
    }
    void TearDown() override { CloseView(); }
    C_Image& Mask() { return Image().GetSelectionMask(); }
    // The selection mask's value at a canvas point, 0 outside it.
    int At(int x, int y) {
        // Goes from canvas to mask coordinates: with the selection at (5, 0), canvas point (7, 5)
        // is mask pixel (2, 5).
        const POINT offset = Image().GetSelectionOffset();
        x -= offset.x;
        y -= offset.y;
        int w = 0, h = 0;
        if (Mask().IsValid())
            Mask().GetSize(w, h);
        // State 0 reads as unselected even if the mask still holds values. An invalid mask leaves
        // w and h at 0, so this test also keeps GetPixelAddress from being reached without a mask
        // or outside it.
        if (Image().GetSelectionState() == 0 || x < 0 || y < 0 || x >= w || y >= h)
            return 0;
        return *Mask().GetPixelAddress(x, y);
    }
    SIZE MaskSize() {
        int w = 0, h = 0;
        Mask().GetSize(w, h);
        return {w, h};
    }
    // With no current record the label is empty, so a comparison fails as an ordinary expectation
    // instead of reading through a null pointer.
    std::string LastLabel() {
        C_UndoSnapshot* record = Image().GetUndoManager().GetCurrentRecord();
        return record ? record->m_label : std::string();
    }
    // Counts up to the current record, so an undo lowers it. Tests that undo halfway and then
    // count further steps rely on this.
    int UndoCount() { return Image().GetUndoManager().GetCurrentIndex() + 1; }
    // The result says that the command was handled, not that it changed anything: a busy view
    // returns true for 907 and records no step. Check the state or UndoCount for the effect.
    bool Run(UINT id) { return view->OnCmdMsg(id, CN_COMMAND, nullptr); }
    // The enable state the command's update handler gives (-1: no handler).
    int Enabled(UINT id) {
        // Enable is overridden to catch the handler's answer, so no menu has to be built. The
        // value stays -1 if Enable is not called, which matches neither 0 nor 1 in the tables.
        struct Probe : CCmdUI {
            using CCmdUI::CCmdUI;
            void Enable(BOOL on) override { enabled = on ? 1 : 0; }
            int enabled = -1;
        } probe(id);
        view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &probe);
        return probe.enabled;
    }
    int CountBoxes(UINT id) {
        int n = 0;
        for (const MessageBoxCall& call : boxes)
            n += call.stringId == id;
        return n + (id == kOutOfMemory ? static_cast<int>(imageHost.boxes.size()) : 0);
    }
    // A floating selection: a w x h patch of pixels with a full mask at the offset.
    void MakeFloating(POINT offset, int w, int h) {
        // An ASSERT that fails in here leaves only this helper and the calling test runs on. The
        // mask must have the size of the pixels; at 255 throughout, the whole patch counts as
        // selected.
        C_Image pixels, mask;
        ASSERT_TRUE(pixels.Create(w, h, true, nullptr, 0));
        pixels.FillColor(RGB(10, 20, 30));
        ASSERT_TRUE(mask.CreateGrey(w, h));
        mask.FillBits(255);
        ASSERT_TRUE(view->NewFloatingSelection(offset, pixels, mask));
    }

    SelectionHost selectionHost;
};

// A 10 x 10 square at the origin, then one 5 pixels to the right in each
// mode: columns 2 (first only), 7 (both) and 12 (second only).
TEST_F(ImageViewSelectionTest, EachCombineModeGivesItsMaskAndUndoLabel) {
    struct Row {
        int mode;
        int first, both, second;
        const char* label;
    };
    // Mode 4 keeps what exactly one of the shapes covers, so the shared column 7 drops out while 2
    // and 12 stay. Mode 0 forgets the first square, hence 0 in column 2.
    const Row rows[] = {
        {0, 0, 255, 255, "Define new selection"},  {1, 255, 255, 255, "Add to selection"},
        {2, 255, 0, 0, "Subtract from selection"}, {3, 0, 255, 0, "Intersect with selection"},
        {4, 0, 0, 255, "Invert selection"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        // Mode 0 replaces whatever the previous row left, so each row starts from the same square.
        ASSERT_TRUE(view->RectangleSelection(0, 0, 10, 10, 0));
        ASSERT_TRUE(view->RectangleSelection(5, 0, 15, 10, row.mode));
        EXPECT_EQ(row.first, At(2, 5));
        EXPECT_EQ(row.both, At(7, 5));
        EXPECT_EQ(row.second, At(12, 5));
        // Both squares end at row 9, so row 12 stays out in every mode.
        EXPECT_EQ(0, At(7, 12));
        EXPECT_EQ(1, Image().GetSelectionState());
        EXPECT_EQ(row.label, LastLabel());
        // Undo brings back the first square.
        Image().Undo();
        EXPECT_EQ(255, At(2, 5));
        EXPECT_EQ(0, At(12, 5));
    }
    EXPECT_TRUE(imageHost.boxes.empty());
}

TEST_F(ImageViewSelectionTest, WithoutASelectionEveryModeMakesTheShapeTheSelection) {
    for (int mode : {1, 2, 3, 4}) {
        SCOPED_TRACE(mode);
        // Ends the selection made by the previous mode; without this the next pass would combine
        // two shapes instead of starting from nothing.
        ASSERT_TRUE(view->SelectNone());
        ASSERT_TRUE(view->RectangleSelection(4, 6, 14, 9, mode));
        EXPECT_EQ(1, Image().GetSelectionState());
        EXPECT_EQ(XY(4, 6), Of(Image().GetSelectionOffset()));
        // Right and bottom are exclusive: 14 - 4 = 10 wide and 9 - 6 = 3 high, which makes (13, 8)
        // the last pixel inside.
        EXPECT_EQ(XY(10, 3), Of(MaskSize()));
        EXPECT_EQ(255, At(4, 6));
        EXPECT_EQ(255, At(13, 8));
    }
}

TEST_F(ImageViewSelectionTest, IntersectingWithNothingInCommonEndsTheSelection) {
    ASSERT_TRUE(view->RectangleSelection(0, 0, 5, 5, 0));
    // The call succeeds although nothing is left. The state drops to 0 rather than staying 1 over
    // an empty mask.
    ASSERT_TRUE(view->RectangleSelection(20, 20, 25, 25, 3));
    EXPECT_EQ(0, Image().GetSelectionState());
    EXPECT_FALSE(view->CheckSelectionBounds(FALSE));
}

TEST_F(ImageViewSelectionTest, FeatherFiveGrowsATenPixelSquareToTwentyAroundIt) {
    selectionHost.feather = 5;
    ASSERT_TRUE(view->RectangleSelection(10, 10, 20, 20, 0));
    // The feather is added on each side: 10 + 2 * 5 = 20 pixels, starting at 10 - 5 = 5.
    EXPECT_EQ(XY(20, 20), Of(MaskSize()));
    EXPECT_EQ(XY(5, 5), Of(Image().GetSelectionOffset()));
    // Soft edges: strongest in the middle, fading toward the border.
    EXPECT_GT(At(15, 15), At(10, 15));
    // Column 15 is the middle, 10 the edge of the shape as drawn and 6 the second column of the
    // grown mask, so the three values must fall in that order and still be above 0 at the end.
    EXPECT_GT(At(10, 15), At(6, 15));
    EXPECT_GT(At(6, 15), 0);
}

TEST_F(ImageViewSelectionTest, AntiAliasPadsTheShapeByOnePixel) {
    selectionHost.antiAlias = 1;
    ASSERT_TRUE(view->EllipseSelection(10, 10, 20, 20, 0));
    // The padded 12 x 12 mask, cropped to what the smoothing reached.
    const POINT offset = Image().GetSelectionOffset();
    // The offset is 9 if the smoothing left something in the padding column and 10 if that column
    // was cropped away; both are accepted.
    EXPECT_GE(offset.x, 9);
    EXPECT_LE(offset.x, 10);
    // Row 15 crosses the ellipse near its middle. One value strictly between 0 and 255 is enough
    // to show that the edge was smoothed; a hard mask has none.
    bool partial = false;
    for (int x = 8; x < 22; ++x)
        partial |= At(x, 15) > 0 && At(x, 15) < 255;
    EXPECT_TRUE(partial);
}

TEST_F(ImageViewSelectionTest, TheShapeTakesTheToolOpacity) {
    selectionHost.opacity = 128;
    ASSERT_TRUE(view->RectangleSelection(2, 2, 6, 6, 0));
    // The first and the last pixel of the square, since its right and bottom edge at 6 are
    // exclusive. Both carry the opacity instead of 255.
    EXPECT_EQ(128, At(2, 2));
    EXPECT_EQ(128, At(5, 5));
}

TEST_F(ImageViewSelectionTest, AnEllipseNarrowerThanTwoPixelsIsDrawnAsARectangle) {
    // 4 - 3 = 1 pixel wide. Every row from 2 to 11 must be filled, where an ellipse would risk
    // losing its ends.
    ASSERT_TRUE(view->EllipseSelection(3, 2, 4, 12, 0));
    EXPECT_EQ(XY(1, 10), Of(MaskSize()));
    for (int y = 2; y < 12; ++y)
        EXPECT_EQ(255, At(3, y)) << y;
    // A wider one is an ellipse: its corners stay out.
    ASSERT_TRUE(view->EllipseSelection(10, 10, 20, 20, 0));
    EXPECT_EQ(0, At(10, 10));
    EXPECT_EQ(255, At(15, 15));
}

TEST_F(ImageViewSelectionTest, ARectangleOfZeroWidthClearsTheSelectionAsOneUndoStep) {
    ASSERT_TRUE(view->RectangleSelection(0, 0, 10, 10, 0));
    const int steps = UndoCount();
    // Mode 1 would normally keep the old square, yet an empty rectangle clears it. The step is
    // still labelled after the mode, and undo brings the square back.
    EXPECT_TRUE(view->RectangleSelection(5, 5, 5, 15, 1));
    EXPECT_EQ(0, Image().GetSelectionState());
    EXPECT_FALSE(Mask().IsValid());
    EXPECT_EQ(steps + 1, UndoCount());
    EXPECT_EQ("Add to selection", LastLabel());
    Image().Undo();
    EXPECT_EQ(255, At(5, 5));
}

TEST_F(ImageViewSelectionTest, ShapesSitAtTheActiveLayerPosition) {
    Image().GetActiveLayer()->SetPosition(3, 4);
    ASSERT_TRUE(view->RectangleSelection(1, 1, 4, 4, 0));
    // Shape coordinates belong to the layer and the selection offset to the canvas: (1, 1) on a
    // layer at (3, 4) lands at (4, 5). In the same way the polygon's corner (10, 10) lands at (13,
    // 14).
    EXPECT_EQ(XY(4, 5), Of(Image().GetSelectionOffset()));
    std::vector<POINT> points{{10, 10}, {14, 10}, {14, 12}, {10, 12}};
    ASSERT_TRUE(view->PolygonSelection(points, 0));
    EXPECT_EQ(XY(13, 14), Of(Image().GetSelectionOffset()));
}

TEST_F(ImageViewSelectionTest, PolygonsAreNormalisedAndNeedTwoPoints) {
    std::vector<POINT> points{{12, 5}, {20, 9}, {14, 15}};
    RECT box;
    std::vector<POINT> moved = points;
    CKZRView::NormalisePolygon(moved, box);
    // The box runs one past the largest coordinates, 20 + 1 = 21 and 15 + 1 = 16, so the outermost
    // points fall inside it. The points are then counted from the box's corner: (20, 9) becomes
    // (20 - 12, 9 - 5) = (8, 4).
    EXPECT_EQ((std::vector<long>{12, 5, 21, 16}),
              (std::vector<long>{box.left, box.top, box.right, box.bottom}));
    std::vector<XY> placed;
    for (const POINT& p : moved)
        placed.push_back(Of(p));
    EXPECT_EQ((std::vector<XY>{{0, 0}, {8, 4}, {2, 10}}), placed);

    ASSERT_TRUE(view->PolygonSelection(points, 0));
    EXPECT_EQ(255, At(15, 9));
    // At row 14 the edge from (12, 5) to (14, 15) runs at x = 13.8, so column 13 lies just
    // outside.
    EXPECT_EQ(0, At(13, 14));

    std::vector<POINT> square{{2, 3}, {6, 3}, {6, 8}, {2, 8}};
    ASSERT_TRUE(view->PolygonSelection(square, 1));
    EXPECT_EQ(XY(2, 3), Of(Image().GetSelectionOffset()));
    EXPECT_EQ(255, At(2, 3));
    // The polygon's far corner is itself selected, unlike the exclusive right and bottom of a
    // rectangle.
    EXPECT_EQ(255, At(6, 8));
    EXPECT_EQ(0, At(7, 8));

    std::vector<POINT> one{{3, 3}};
    // A single point is refused before anything changes: the triangle is still selected and no
    // message box appears.
    EXPECT_FALSE(view->PolygonSelection(one, 1));
    EXPECT_EQ(255, At(15, 9));
    EXPECT_TRUE(imageHost.boxes.empty());
}

TEST_F(ImageViewSelectionTest, OffsetsMoveByHalfTheGrowthRoundedTowardZero) {
    struct Row {
        int oldW, oldH, newW, newH;
        POINT expected;
    };
    const Row rows[] = {
        {1, 1, 3, 3, {9, 19}},      // soften: grown by 2, one up and left
        {10, 10, 20, 21, {5, 14}},  // (10 + 1) / 2, (11 + 1) / 2
        {10, 10, 7, 6, {11, 21}},   // shrunk: (-3 + 1) / 2 = -1, (-4 + 1) / 2 = -1
    };
    for (const Row& row : rows) {
        C_Image before, after;
        ASSERT_TRUE(before.CreateGrey(row.oldW, row.oldH));
        ASSERT_TRUE(after.CreateGrey(row.newW, row.newH));
        POINT offset{10, 20};
        // The offset loses (growth + 1) / 2 in each direction. The last row pins the rounding: -3
        // / 2 is -1 in C++, giving 20 + 1 = 21, while a right shift would give -2 and 22.
        CKZRView::AdjustOffsetForGrowth(offset, before, after);
        EXPECT_EQ(Of(row.expected), Of(offset)) << row.newW;
    }
}

TEST_F(ImageViewSelectionTest, BoundsCheckFollowsTheMask) {
    ASSERT_TRUE(view->RectangleSelection(0, 0, 4, 4, 0));
    EXPECT_TRUE(view->CheckSelectionBounds(FALSE));
    Mask().ClearBits();
    // With FALSE the check only reports and leaves the state at 1; with TRUE it also writes the
    // state to match the mask.
    EXPECT_FALSE(view->CheckSelectionBounds(FALSE));
    EXPECT_EQ(1, Image().GetSelectionState());
    EXPECT_FALSE(view->CheckSelectionBounds(TRUE));
    EXPECT_EQ(0, Image().GetSelectionState());
    Mask().FillBits(9);
    // The update works in both directions. A value as low as 9 counts as selected, and the state
    // returns from 0 to 1.
    EXPECT_TRUE(view->CheckSelectionBounds(TRUE));
    EXPECT_EQ(1, Image().GetSelectionState());
}

TEST_F(ImageViewSelectionTest, AMovedSelectionFollowsTheMouseFromItsStart) {
    ASSERT_TRUE(view->RectangleSelection(5, 5, 10, 10, 0));
    view->RememberSelectionMoveStart(POINT{7, 7});
    // The move is the mouse's distance from the remembered start, added to the offset at that
    // time: 5 + (10 - 7) = 8 and 5 + (6 - 7) = 4. Going back to the start point therefore restores
    // (5, 5) exactly, with no drift from the moves between.
    view->MoveSelectionTo(10, 6);
    EXPECT_EQ(XY(8, 4), Of(Image().GetSelectionOffset()));
    view->MoveSelectionTo(7, 7);
    EXPECT_EQ(XY(5, 5), Of(Image().GetSelectionOffset()));

    // Restoring gives 1 here because no floating pixels are held. The next test makes the same
    // call with floating pixels and gets 2.
    Image().SetSelectionState(3);
    view->RestoreSelectionState();
    EXPECT_EQ(1, Image().GetSelectionState());
}

TEST_F(ImageViewSelectionTest, ANewFloatingSelectionTakesPixelsAndMask) {
    MakeFloating(POINT{6, 7}, 4, 3);
    EXPECT_EQ(2, Image().GetSelectionState());
    EXPECT_EQ(XY(6, 7), Of(Image().GetSelectionOffset()));
    EXPECT_EQ("Define new selection", LastLabel());
    // The saved selection is what holds the floating pixels; tests take its validity as the sign
    // that some are waiting to be put down.
    EXPECT_TRUE(Image().GetSavedSelection().IsValid());
    Image().SetSelectionState(3);
    view->RestoreSelectionState();
    EXPECT_EQ(2, Image().GetSelectionState());
    Image().Undo();
    EXPECT_EQ(0, Image().GetSelectionState());
}

TEST_F(ImageViewSelectionTest, SelectNoneRecordsAStepEvenWithoutASelection) {
    const int steps = UndoCount();
    // Called directly, it records a step with nothing to clear. The menu does not get that far,
    // since 909 is disabled without a selection.
    EXPECT_TRUE(view->SelectNone());
    EXPECT_EQ(steps + 1, UndoCount());
    EXPECT_EQ("Select none", LastLabel());
    // The command is off then.
    EXPECT_EQ(0, Enabled(909));

    ASSERT_TRUE(view->RectangleSelection(1, 1, 5, 5, 0));
    EXPECT_EQ(1, Enabled(909));
    EXPECT_TRUE(Run(909));
    EXPECT_EQ(0, Image().GetSelectionState());
    EXPECT_FALSE(Mask().IsValid());
    EXPECT_EQ("Select none", LastLabel());
    Image().Undo();
    EXPECT_EQ(255, At(2, 2));
}

TEST_F(ImageViewSelectionTest, DeselectForEffectEndsAnOutline) {
    EXPECT_TRUE(view->DeselectForEffect(TRUE));
    ASSERT_TRUE(view->RectangleSelection(1, 1, 5, 5, 0));
    // Counted after the rectangle was drawn, so the difference below is the deselection alone.
    const int steps = UndoCount();
    EXPECT_TRUE(view->DeselectForEffect(TRUE));
    EXPECT_EQ(0, Image().GetSelectionState());
    EXPECT_EQ(steps + 1, UndoCount());
}

TEST_F(ImageViewSelectionTest, SelectAllAndInvertCoverTheActiveLayer) {
    ASSERT_TRUE(Run(907));
    EXPECT_EQ(XY(40, 30), Of(MaskSize()));
    EXPECT_EQ(XY(0, 0), Of(Image().GetSelectionOffset()));
    EXPECT_EQ(255, At(0, 0));
    EXPECT_EQ(255, At(39, 29));
    EXPECT_EQ("Define new selection", LastLabel());

    ASSERT_TRUE(view->RectangleSelection(10, 10, 20, 20, 0));
    // The mask has to grow from the 10 x 10 square to the whole 40 x 30 layer: points far outside
    // the old mask, such as (39, 29), become selected.
    ASSERT_TRUE(Run(902));
    EXPECT_EQ("Invert selection", LastLabel());
    EXPECT_EQ(0, At(15, 15));
    EXPECT_EQ(255, At(0, 0));
    EXPECT_EQ(255, At(39, 29));
    EXPECT_EQ(255, At(25, 15));
    Image().Undo();
    EXPECT_EQ(255, At(15, 15));
    EXPECT_EQ(0, At(0, 0));
}

TEST_F(ImageViewSelectionTest, SoftenAndAntiAliasGrowTheMaskByOneEachSide) {
    struct Row {
        UINT command;
        const char* label;
    };
    for (const Row& row :
         {Row{898, "Soften selection operation"}, Row{887, "Selection Anti-alias operation"}}) {
        SCOPED_TRACE(row.label);
        ASSERT_TRUE(view->RectangleSelection(10, 5, 11, 25, 0));
        ASSERT_EQ(XY(1, 20), Of(MaskSize()));
        ASSERT_TRUE(Run(row.command));
        // One pixel on each side makes 1 x 20 into 3 x 22, and the offset moves from (10, 5) to
        // (9, 4) so that the shape stays where it was on the canvas. Undo has to restore the size
        // and the offset together.
        EXPECT_EQ(XY(3, 22), Of(MaskSize()));
        EXPECT_EQ(XY(9, 4), Of(Image().GetSelectionOffset()));
        EXPECT_EQ(row.label, LastLabel());
        Image().Undo();
        EXPECT_EQ(XY(1, 20), Of(MaskSize()));
        EXPECT_EQ(XY(10, 5), Of(Image().GetSelectionOffset()));
    }
    EXPECT_TRUE(imageHost.boxes.empty());
}

TEST_F(ImageViewSelectionTest, CopyToEditorOpensTheMaskAndLeavesTheImage) {
    ASSERT_TRUE(view->RectangleSelection(3, 4, 9, 8, 0));
    const int steps = UndoCount();
    // Only the mask goes out, at its own size of 9 - 3 = 6 by 8 - 4 = 4 pixels. The document is
    // not changed, so no undo step may appear.
    ASSERT_TRUE(Run(894));
    ASSERT_EQ(1u, selectionHost.opened.size());
    C_Image& copy = *selectionHost.opened[0];
    int w = 0, h = 0;
    copy.GetSize(w, h);
    EXPECT_EQ(XY(6, 4), XY(w, h));
    EXPECT_EQ(255, *copy.GetPixelAddress(0, 0));
    EXPECT_EQ(steps, UndoCount());
    EXPECT_EQ(1, Image().GetSelectionState());
    EXPECT_EQ(255, At(3, 4));
}

TEST_F(ImageViewSelectionTest, GetFromEditorTakesAGreyCopyOfThePickedImage) {
    C_Image picked;
    ASSERT_TRUE(picked.Create(8, 6, true, nullptr, 0));
    picked.FillColor(RGB(30, 60, 120));
    selectionHost.picked = &picked;

    // Nothing picked: nothing happens.
    selectionHost.picked = nullptr;
    const int steps = UndoCount();
    ASSERT_TRUE(Run(895));
    EXPECT_EQ(1, selectionHost.pickerRuns);
    EXPECT_EQ(steps, UndoCount());

    selectionHost.picked = &picked;
    ASSERT_TRUE(Run(895));
    EXPECT_EQ(1, Image().GetSelectionState());
    EXPECT_EQ(XY(8, 6), Of(MaskSize()));
    EXPECT_EQ(XY(0, 0), Of(Image().GetSelectionOffset()));
    // The expected grey is the plain average, (30 + 60 + 120) / 3 = 70. A brightness-weighted
    // conversion would give about 58.
    EXPECT_EQ(70, At(3, 3));
    EXPECT_EQ("Selection area from editor", LastLabel());
    // The picked image itself is left alone.
    EXPECT_TRUE(picked.Is24Bit());

    // With the fit choice set, the 8 x 6 picture is scaled to the layer's 40 x 30, so a point far
    // outside the original size now reads 70 as well.
    selectionHost.fit = 1;
    ASSERT_TRUE(Run(895));
    EXPECT_EQ(XY(40, 30), Of(MaskSize()));
    EXPECT_EQ(70, At(20, 15));
}

TEST_F(ImageViewSelectionTest, GetFromEditorDropsFloatingPixels) {
    MakeFloating(POINT{1, 1}, 3, 3);
    C_Image picked;
    ASSERT_TRUE(picked.CreateGrey(5, 5));
    picked.FillBits(200);
    selectionHost.picked = &picked;
    // The picked mask replaces the floating selection: no stale pixels stay
    // behind to come back at the end of a later move.
    view->GetSelectionFromEditor();
    EXPECT_EQ(1, Image().GetSelectionState());
    EXPECT_FALSE(Image().GetSavedSelection().IsValid());
    // Restoring would give 2 if floating pixels were still held, so this exposes any left behind.
    Image().SetSelectionState(3);
    view->RestoreSelectionState();
    EXPECT_EQ(1, Image().GetSelectionState());
}

TEST_F(ImageViewSelectionTest, CopyAndCutFromLayerFloatTheSelection) {
    C_Image& alpha = *Image().GetActiveLayerAlpha();
    ASSERT_TRUE(view->RectangleSelection(2, 2, 6, 6, 0));
    const int steps = UndoCount();
    // Copying floats the pixels in one step and leaves the layer's alpha at 255; only the cut
    // further down brings it to 0.
    ASSERT_TRUE(Run(889));
    EXPECT_EQ(2, Image().GetSelectionState());
    EXPECT_TRUE(Image().GetSavedSelection().IsValid());
    EXPECT_EQ(255, *alpha.GetPixelAddress(3, 3));
    EXPECT_EQ(steps + 1, UndoCount());
    Image().Undo();
    EXPECT_EQ(1, Image().GetSelectionState());

    // Cut lifts the pixels out of the layer as a second step.
    ASSERT_TRUE(Run(891));
    EXPECT_EQ(2, Image().GetSelectionState());
    EXPECT_EQ(0, *alpha.GetPixelAddress(3, 3));
    EXPECT_EQ(255, *alpha.GetPixelAddress(10, 10));
    // The undo above took the count back to steps, so the two steps here are the floating and the
    // lifting out of the layer.
    EXPECT_EQ(steps + 2, UndoCount());
    EXPECT_TRUE(imageHost.boxes.empty());
}

TEST_F(ImageViewSelectionTest, PasteToLayerPutsFloatingPixelsDownAndNothingElse) {
    ASSERT_TRUE(view->RectangleSelection(2, 2, 6, 6, 0));
    int steps = UndoCount();
    // With only an outline there is nothing to put down: no step is recorded and the outline
    // stays.
    ASSERT_TRUE(Run(905));
    EXPECT_EQ(steps, UndoCount());
    EXPECT_EQ(1, Image().GetSelectionState());

    MakeFloating(POINT{6, 7}, 4, 3);
    steps = UndoCount();
    ASSERT_TRUE(Run(905));
    EXPECT_EQ(1, Image().GetSelectionState());
    EXPECT_FALSE(Image().GetSavedSelection().IsValid());
    // The patch covers columns 6 to 9 and rows 7 to 9, so (7, 8) shows its colour while (5, 8),
    // just left of it, keeps the layer's.
    EXPECT_EQ(RGB(10, 20, 30), Image().GetActiveLayerImage()->GetPixelColor(7, 8));
    EXPECT_EQ(RGB(200, 200, 200), Image().GetActiveLayerImage()->GetPixelColor(5, 8));
    // Putting the pixels down takes two steps, so two undos are needed before the selection floats
    // again and the layer has its old colour.
    EXPECT_EQ(steps + 2, UndoCount());
    Image().Undo();
    Image().Undo();
    EXPECT_EQ(2, Image().GetSelectionState());
    EXPECT_EQ(RGB(200, 200, 200), Image().GetActiveLayerImage()->GetPixelColor(7, 8));
}

TEST_F(ImageViewSelectionTest, ANewShapePutsAFloatingSelectionDownFirst) {
    MakeFloating(POINT{6, 7}, 4, 3);
    // The patch is put down before the modes are applied and its outline remains as the selection
    // to add to. That is why (7, 8) stays selected next to the new square.
    ASSERT_TRUE(view->RectangleSelection(20, 20, 25, 25, 1));
    EXPECT_EQ(RGB(10, 20, 30), Image().GetActiveLayerImage()->GetPixelColor(7, 8));
    EXPECT_FALSE(Image().GetSavedSelection().IsValid());
    EXPECT_EQ(255, At(7, 8));
    EXPECT_EQ(255, At(22, 22));
    EXPECT_EQ("Add to selection", LastLabel());

    MakeFloating(POINT{1, 1}, 2, 2);
    EXPECT_TRUE(view->DeselectForEffect(TRUE));
    EXPECT_EQ(0, Image().GetSelectionState());
    EXPECT_EQ(RGB(10, 20, 30), Image().GetActiveLayerImage()->GetPixelColor(1, 1));
}

// Rows: command, then its enable state without a selection, with an outline,
// with a floating selection, and while busy with a floating selection.
TEST_F(ImageViewSelectionTest, EnableRulesOfTheSelectionMenu) {
    struct Row {
        UINT id;
        int none, outline, floating, busy;
    };
    // Three commands work without a selection: 907, 895 and 904. 905 needs a floating one, the
    // others accept an outline too, and a busy view turns all of them off.
    const Row rows[] = {
        {907, 1, 1, 1, 0}, {909, 0, 1, 1, 0}, {902, 0, 1, 1, 0}, {910, 0, 1, 1, 0}, {887, 0, 1, 1, 0},
        {901, 0, 1, 1, 0}, {898, 0, 1, 1, 0}, {891, 0, 1, 1, 0}, {889, 0, 1, 1, 0}, {905, 0, 0, 1, 0},
        {894, 0, 1, 1, 0}, {908, 0, 1, 1, 0}, {892, 0, 1, 1, 0}, {893, 0, 1, 1, 0}, {896, 0, 1, 1, 0},
        {895, 1, 1, 1, 0}, {899, 0, 1, 1, 0}, {904, 1, 1, 1, 0}, {906, 0, 1, 1, 0},
    };
    // The pointer to member chooses the column, so one loop serves all four situations and a
    // failure names the situation and the command.
    auto check = [&](int Row::*column, const char* what) {
        for (const Row& row : rows)
            EXPECT_EQ(row.*column, Enabled(row.id)) << what << " " << row.id;
    };
    check(&Row::none, "none");
    ASSERT_TRUE(view->RectangleSelection(1, 1, 5, 5, 0));
    check(&Row::outline, "outline");
    // Only the state is set and no floating pixels are made. The enable rules follow the state
    // alone, as 905 shows by being enabled.
    Image().SetSelectionState(2);
    check(&Row::floating, "floating");
    QWidget session;
    // A session dialog is what makes the view busy; any widget will do for the test.
    view->SetSessionDialog(&session);
    check(&Row::busy, "busy");
    // While busy the commands do nothing.
    const int steps = UndoCount();
    EXPECT_TRUE(Run(907));
    EXPECT_EQ(steps, UndoCount());
    // The widget lives on this function's stack, so the view has to let go of it before the
    // function ends.
    view->SetSessionDialog(nullptr);
}

TEST_F(ImageViewSelectionTest, ColorizeNeedsASelectionAndIdleView) {
    EXPECT_EQ(0, Enabled(886));
    ASSERT_TRUE(view->RectangleSelection(1, 1, 5, 5, 0));
    EXPECT_EQ(1, Enabled(886));
    QWidget session;
    view->SetSessionDialog(&session);
    EXPECT_EQ(0, Enabled(886));
    view->SetSessionDialog(nullptr);
}

// The Selection menu's Shift keys on a real image window (accelerator table
// 101), each only while its command is enabled.
class SelectionKeys : public ImageWindowWorld {
protected:
    void SetUp() override {
        SetImageViewHost(&selectionHost);
        // A fatal failure inside a helper ends only that helper. The wrapper passes it on and ends
        // SetUp, so the test body does not run without a window.
        ASSERT_NO_FATAL_FAILURE(OpenImageWindow(40, 30, RGB(200, 200, 200)));
    }
    void TearDown() override { CloseImageWindow(); }
    void Shift(Qt::Key key) {
        // The key goes to the view as a real key event and finds its command through the
        // accelerators, unlike the direct OnCmdMsg calls of the tests above.
        QTest::keyClick(view, key, Qt::ShiftModifier);
        Settle();
    }
    int State() { return Image().GetSelectionState(); }
    int Steps() { return Image().GetUndoManager().GetCurrentIndex() + 1; }
    // Needs a current record. The test first calls it after Shift+L has recorded one.
    std::string LastLabel() { return Image().GetUndoManager().GetCurrentRecord()->m_label; }

    SelectionHost selectionHost;
};

TEST_F(SelectionKeys, ShiftKeysRunTheSelectionCommandsWhileEnabled) {
    // Without a selection the keys that need one do nothing.
    const int start = Steps();
    // L and D are left out because their commands work without a selection.
    for (Qt::Key key :
         {Qt::Key_N, Qt::Key_I, Qt::Key_F, Qt::Key_J, Qt::Key_E, Qt::Key_V, Qt::Key_X, Qt::Key_C})
        Shift(key);
    EXPECT_EQ(start, Steps());
    EXPECT_EQ(0, State());
    EXPECT_TRUE(selectionHost.opened.empty());

    Shift(Qt::Key_L);
    EXPECT_EQ(1, State());
    EXPECT_EQ("Define new selection", LastLabel());
    // Replaces the full mask made by L. Inverting that one would leave nothing selected, and the
    // keys that follow would be disabled.
    ASSERT_TRUE(view->RectangleSelection(10, 10, 20, 20, 0));
    Shift(Qt::Key_I);
    EXPECT_EQ("Invert selection", LastLabel());
    Shift(Qt::Key_F);
    EXPECT_EQ("Soften selection operation", LastLabel());
    Shift(Qt::Key_J);
    EXPECT_EQ("Selection Anti-alias operation", LastLabel());
    Shift(Qt::Key_E);
    EXPECT_EQ(1u, selectionHost.opened.size());

    // Paste to Layer waits for a floating selection; Copy from Layer makes one.
    int steps = Steps();
    Shift(Qt::Key_V);
    EXPECT_EQ(steps, Steps());
    Shift(Qt::Key_C);
    EXPECT_EQ(2, State());
    EXPECT_EQ("Selection floated", LastLabel());
    // Leaves an outline behind, state 1, which the cut on the next key then works from.
    Shift(Qt::Key_V);
    EXPECT_EQ(1, State());
    EXPECT_EQ("Paste selection to image", LastLabel());
    Shift(Qt::Key_X);
    EXPECT_EQ(2, State());
    EXPECT_EQ("Cut selection from image", LastLabel());

    C_Image picked;
    ASSERT_TRUE(picked.CreateGrey(4, 4));
    picked.FillBits(220);
    selectionHost.picked = &picked;
    // D runs while the cut pixels still float. A single picker run also shows that none of the
    // earlier keys reached this command.
    Shift(Qt::Key_D);
    EXPECT_EQ(1, selectionHost.pickerRuns);
    EXPECT_EQ("Selection area from editor", LastLabel());

    Shift(Qt::Key_N);
    EXPECT_EQ(0, State());
    EXPECT_EQ("Select none", LastLabel());
    // Colorize and Drop Shadow open their dialogs; Colorize cancelled records nothing.
    Shift(Qt::Key_L);
    C_UndoSnapshot* last = Image().GetUndoManager().GetCurrentRecord();
    int colorizeShown = 0;
    // Arranged before the key is pressed, because a modal dialog holds the call until it is
    // closed.
    fw::WhenModal([&colorizeShown](QWidget* dialog) {
        ++colorizeShown;
        fw::Click(dialog, IDCANCEL);
    });
    Shift(Qt::Key_Z);
    // Without the counter the test would also pass if the key did nothing, since an unchanged undo
    // record looks the same as a cancelled dialog.
    EXPECT_EQ(colorizeShown, 1);
    EXPECT_EQ(last, Image().GetUndoManager().GetCurrentRecord());
    fw::WhenModal([](QWidget* dialog) { fw::Click(dialog, IDOK); });
    Shift(Qt::Key_S);
    EXPECT_EQ("Selection drop shadow", LastLabel());
}

}  // namespace

}  // namespace image_view_selection_test
