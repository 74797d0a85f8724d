// The selection edits of the view, each through its dialog driven by real
// clicks and keys: opacity, expand and contract, boundary, feather and
// threshold; and the two colour-similarity edits.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>

#include "colour/ui/SelectionDialogs.h"
#include "colour/ui/tests/DialogDriving.h"
#include "document/ImageLayer.h"
#include "document/UndoManager.h"
#include "document/UndoSnapshot.h"
#include "resources/Resource.h"
#include "resources/ids/ViewIds.h"
#include "view/tests/ViewTestSupport.h"

namespace selection_edit_test {

namespace {

// Runs the view's selection edits on a small white document and compares the mask, offset, state
// and undo labels with worked values. A test puts a mask straight into the image with Select,
// queues a step with Drive, then calls the edit, which blocks in its modal dialog until the queued
// step closes it; Drive must therefore come before the edit. The similarity edits run without a
// queued step and take match mode and tolerance from MatchHost. Select adds no undo record, so the
// labels and step counts reflect the edits under test.
constexpr int kW = 16, kH = 12;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(220, 10, 10);

// Answers the view's questions about tool settings. Tolerance is 0 whatever the tool, so colours
// must be equal under the match mode to count as similar. The mode is a command id that a test
// swaps through matchCommand, and askedTool keeps the last tool number asked for, which lets a
// test prove whose settings were used.
struct MatchHost : RecordingHost {
    int GetToolMatchMode(int tool) override {
        askedTool = tool;
        return matchCommand;
    }
    int GetToolTolerance(int) override { return 0; }
    int askedTool = 0;
    int matchCommand = ID_MATCH_RGB;
};

class SelectionEditTest : public DocViewWorld {
protected:
    void SetUp() override {
        SetImageViewHost(&matchHost);
        doc = MakeDoc(kW, kH, kWhite);
        ShowView(200, 100);
        view->show();
    }
    // Closes the view here because matchHost is a member of this class: it is destroyed before the
    // base destructor runs, and the view was set up with a pointer to it.
    void TearDown() override { CloseView(); }
    C_Image& Mask() { return Image().GetSelectionMask(); }
    POINT Offset() { return Image().GetSelectionOffset(); }
    // The right and bottom edges are exclusive: {2, 2, 5, 5} fills the 3 x 3 pixels from 2 to 4.
    void Paint(RECT r, COLORREF color) {
        Image().GetActiveLayerImage()->FillRectRgb(color, r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    // A w x h selection at the offset, value everywhere and core inside.
    void Select(int w, int h, POINT offset, int value, RECT core = {0, 0, 0, 0}, int coreValue = 255) {
        C_Image mask;
        // A failed assertion returns from this helper alone; the test that called it goes on.
        ASSERT_TRUE(mask.CreateGrey(w, h));
        mask.FillBits(value);
        // The core is given in mask coordinates, not image coordinates, and must lie inside w x h
        // since nothing clips it. The default empty rectangle makes both loops run zero times,
        // leaving a uniform mask.
        for (int y = core.top; y < core.bottom; ++y)
            for (int x = core.left; x < core.right; ++x)
                *mask.GetPixelAddress(x, y) = BYTE(coreValue);
        // The image gets the finished pixels first, then offset and state 1, a plain outline that
        // does not float. The outline is refreshed last, when all three are in place.
        Image().GetSelectionMask().Attach(mask);
        Image().SetSelectionOffset(offset);
        Image().SetSelectionState(1);
        Image().UpdateSelectionOutline();
    }
    // The position counts the records that are done, so the latest one sits at position - 1. With
    // nothing done the label is empty rather than a read before the first record.
    std::string LastLabel() {
        C_UndoManager& undo = Image().GetUndoManager();
        return undo.GetPosition() > 0 ? undo.GetRecord(undo.GetPosition() - 1)->m_label : std::string();
    }
    // Drives the next modal dialog once its loop runs; the step must end it.
    static void Drive(std::function<void(CDialog&)> step) {
        // A zero timer fires only when an event loop runs, here the one of the dialog that the
        // next call opens. The step is moved into the callback because Drive has returned by then.
        // If the step left the dialog open, the edit call would never return.
        QTimer::singleShot(0, [step = std::move(step)] {
            auto* dialog = dynamic_cast<CDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->activateWindow();
            // Waits until the dialog is the active window, so that the clicks and keys of the step
            // go to it.
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
            step(*dialog);
        });
    }
    CSize MaskSize() { return Mask().GetSizeRecord(); }

    MatchHost matchHost;
};

using dialogtest::Click;
using dialogtest::Type;

TEST_F(SelectionEditTest, OpacitySetsOrScalesTheLevelsAndAnEmptiedMaskEndsTheSelection) {
    Select(4, 4, {2, 2}, 100, {1, 1, 3, 3}, 255);
    Drive([](CDialog& d) {
        Click(d, IDC_ABSOLUTE);
        Type(d, IDC_VALUE, "50");
        Click(d, IDC_OK);
    });
    view->OnSelectionOpacity();
    // Absolute 50 % of 255 is 127.5, which comes out as 128. The 100 of the rim and the 255 of the
    // core both end there, since the old level plays no part.
    EXPECT_EQ(Byte(Mask(), 0, 0), 128);
    EXPECT_EQ(Byte(Mask(), 1, 1), 128);
    EXPECT_EQ(LastLabel(), "Selection opacity change operation");

    // Relative: levels scaled by the percentage; 10 % of faint levels is nothing.
    Select(4, 4, {2, 2}, 4);
    Drive([](CDialog& d) {
        Click(d, IDC_RELATIVE);
        Type(d, IDC_VALUE, "10");
        Click(d, IDC_OK);
    });
    view->OnSelectionOpacity();
    // 10 % of 4 is 0.4, which becomes 0 throughout. A mask with no level left must not stay behind
    // as an invisible selection, so the state falls to 0, and undo has to bring back both state
    // and levels.
    EXPECT_EQ(Image().GetSelectionState(), 0);
    Image().Undo();
    EXPECT_EQ(Image().GetSelectionState(), 1);
    EXPECT_EQ(Byte(Mask(), 0, 0), 4);
}

TEST_F(SelectionEditTest, AnEmptiedFloatingSelectionTakesItsPixelsWithIt) {
    Select(4, 4, {2, 2}, 4);
    Paint({2, 2, 6, 6}, kRed);
    BOOL error = FALSE;
    // Floating lifts the pixels into the saved selection and puts the state at 2. Emptying the
    // mask must drop those pixels too, or a later selection could pick them up.
    ASSERT_TRUE(view->FloatSelectionEx(FALSE, error));
    Drive([](CDialog& d) {
        Click(d, IDC_RELATIVE);
        Type(d, IDC_VALUE, "10");
        Click(d, IDC_OK);
    });
    view->OnSelectionOpacity();
    EXPECT_EQ(Image().GetSelectionState(), 0);
    EXPECT_FALSE(Image().GetSavedSelection().IsValid());
    // A new outline moved with Alt stays an outline: no old pixels come back.
    ASSERT_TRUE(view->RectangleSelection(8, 6, 14, 10, 0));
    view->RememberSelectionMoveStart({8, 6});
    // State 3 is set by hand in place of the Alt key, between remembering the start and moving.
    // Restoring afterwards has to give 1, because no saved pixels exist for a floating state.
    Image().SetSelectionState(3);
    view->MoveSelectionTo(9, 6);
    view->RestoreSelectionState();
    EXPECT_EQ(Image().GetSelectionState(), 1);
    // Two undos lead back past the new rectangle and the opacity change, to the floating selection
    // with its red pixels.
    Image().Undo();
    Image().Undo();
    EXPECT_EQ(Image().GetSelectionState(), 2);
    EXPECT_EQ(Image().GetSavedSelection().GetPixelColor(0, 0), kRed);
}
TEST_F(SelectionEditTest, CancelledDialogsChangeNothing) {
    Select(4, 4, {2, 2}, 255);
    // The setup may have left records, so the position is compared with this starting value and
    // not with 0.
    const int steps = Image().GetUndoManager().GetPosition();
    for (auto run : std::vector<std::function<void()>>{
             [this] { view->OnSelectionOpacity(); }, [this] { view->OnSelectionExpandContract(); },
             [this] { view->OnSelectionBoundary(0, 2401); }, [this] { view->OnSelectionThreshold(); }}) {
        Drive([](CDialog& d) { Click(d, IDC_CANCEL); });
        run();
    }
    EXPECT_EQ(Image().GetUndoManager().GetPosition(), steps);
    EXPECT_EQ(MaskSize(), CSize(4, 4));
    EXPECT_EQ(Byte(Mask(), 0, 0), 255);
}

// The view's image gone while a dialog ran (its layer emptied): OK leaves
// nothing to edit, and no memory message is shown.
TEST_F(SelectionEditTest, OkAfterTheImageWentEndsQuietly) {
    Select(4, 4, {2, 2}, 255);
    C_LayeredImage* image = doc->PeekLayeredImage();
    C_Image* pixels = image->GetActiveLayerImage();
    C_Image kept;
    // The copy refills the layer after each round, since each round empties it.
    ASSERT_TRUE(kept.Copy(pixels));
    const int steps = image->GetUndoManager().GetPosition();
    for (auto run : std::vector<std::function<void()>>{
             [this] { view->OnSelectionOpacity(); }, [this] { view->OnSelectionExpandContract(); },
             [this] { view->OnSelectionBoundary(0, 2401); }, [this] { view->OnSelectionThreshold(); }}) {
        Drive([pixels](CDialog& d) {
            // Free empties the image object but leaves the object itself alive, so the pointer
            // stays usable for the Copy that follows. It happens while the dialog is open, after
            // the edit has passed its checks at the start and before OK is handled.
            pixels->Free();
            Click(d, IDC_OK);
        });
        run();
        ASSERT_TRUE(pixels->Copy(&kept));
    }
    EXPECT_EQ(imageHost.boxes, std::vector<std::string>{});
    EXPECT_EQ(image->GetUndoManager().GetPosition(), steps);
    EXPECT_EQ(MaskSize(), CSize(4, 4));
}

TEST_F(SelectionEditTest, ExpandGrowsTheMaskAndMovesItsOffsetContractShrinksIt) {
    Select(4, 4, {6, 4}, 255);
    Drive([](CDialog& d) {
        Type(d, IDC_EXPAND_CONTRACT_AMOUNT, "2");
        Click(d, IDC_EXPAND);
        Click(d, IDC_MAXIMUM);
        Click(d, IDC_OK);
    });
    view->OnSelectionExpandContract();
    EXPECT_EQ(LastLabel(), "Selection Expand/Contract operation");
    // Growing by 2 adds two pixels on each side: 4 + 2 * 2 = 8, and the offset goes from (6, 4) to
    // (4, 2), so the old area stays where it was in the image.
    EXPECT_EQ(MaskSize(), CSize(8, 8));
    EXPECT_EQ(Offset().x, 4);
    EXPECT_EQ(Offset().y, 2);
    EXPECT_EQ(Byte(Mask(), 0, 4), 255);  // two pixels left of the old edge
    EXPECT_EQ(Byte(Mask(), 4, 4), 255);
    Image().Undo();
    EXPECT_EQ(MaskSize(), CSize(4, 4));
    EXPECT_EQ(Offset().x, 6);

    Drive([](CDialog& d) {
        Type(d, IDC_EXPAND_CONTRACT_AMOUNT, "1");
        Click(d, IDC_CONTRACT);
        Click(d, IDC_EXPAND_CONTRACT_PRESERVE);
        Click(d, IDC_OK);
    });
    view->OnSelectionExpandContract();
    // Contracting by 1 takes a pixel from each side: 4 - 2 = 2, with the offset moving inward from
    // (6, 4) to (7, 5).
    EXPECT_EQ(MaskSize(), CSize(2, 2));
    EXPECT_EQ(Offset().x, 7);
    EXPECT_EQ(Offset().y, 5);
}

TEST_F(SelectionEditTest, ExpandOfAFloatingSelectionPastesItDownFirst) {
    Select(3, 3, {2, 2}, 255);
    Paint({2, 2, 5, 5}, kRed);
    BOOL error = FALSE;
    ASSERT_TRUE(view->FloatSelectionEx(TRUE, error));
    // Moves the floating pixels without an undo record, so the label list below holds no entry for
    // it. The paste must use this new place: the 3 x 3 block covers (8, 6) to (10, 8), and (9, 7)
    // is its middle.
    Image().SetSelectionOffset({8, 6});
    Drive([](CDialog& d) {
        Type(d, IDC_EXPAND_CONTRACT_AMOUNT, "1");
        Click(d, IDC_EXPAND);
        Click(d, IDC_OK);
    });
    view->OnSelectionExpandContract();
    EXPECT_EQ(Image().GetSelectionState(), 1);
    EXPECT_EQ(Image().GetActiveLayerImage()->GetPixelColor(9, 7), kRed);
    std::vector<std::string> labels;
    C_UndoManager& undo = Image().GetUndoManager();
    for (int i = 0; i < undo.GetPosition(); ++i)
        labels.push_back(undo.GetRecord(i)->m_label);
    // The order matters for undo: the paste has its own records ahead of the expansion, so the
    // steps can be taken back one at a time.
    EXPECT_EQ(labels, (std::vector<std::string>{"Selection floated", "Cut selection from image",
                                                "Selection state change", "Paste selection to image",
                                                "Selection Expand/Contract operation"}));
}

TEST_F(SelectionEditTest, BoundaryKeepsABandInsideTheEdge) {
    Select(6, 6, {3, 3}, 255);
    Drive([](CDialog& d) {
        Type(d, IDC_SIZE, "1");
        Click(d, IDC_OK);
    });
    // Selection > Edit > Boundary through the view's command route.
    EXPECT_TRUE(view->OnCmdMsg(908, CN_COMMAND, nullptr));
    EXPECT_EQ(LastLabel(), "Select boundary");
    EXPECT_EQ(MaskSize(), CSize(6, 6));
    EXPECT_EQ(Offset().x, 3);
    // Column 0 lies in the one-pixel band and stays selected, while (2, 2) is two pixels in and is
    // cleared. Size and offset do not change because the band grows inward.
    EXPECT_EQ(Byte(Mask(), 0, 2), 255);
    EXPECT_EQ(Byte(Mask(), 2, 2), 0);
}

TEST_F(SelectionEditTest, FeatherSoftensTheEdgeOutward) {
    Select(6, 6, {5, 4}, 255);
    Drive([](CDialog& d) {
        Type(d, IDC_SIZE, "2");
        Click(d, IDC_OK);
    });
    EXPECT_TRUE(view->OnCmdMsg(896, CN_COMMAND, nullptr));  // Selection > Edit > Feather
    EXPECT_EQ(LastLabel(), "Change selection feather");
    // The soft edge reaches past the old one, so the mask starts further up and left.
    EXPECT_LT(Offset().x, 5);
    EXPECT_LT(Offset().y, 4);
    // Turns the old left edge, image column 5, into a mask column, as the mask now starts further
    // left. With an offset of 3, say, it would be column 2. The row is found the same way, three
    // below the old top, away from the corners.
    const int oldLeft = 5 - Offset().x;
    const BYTE edge = Byte(Mask(), oldLeft, 4 - Offset().y + 3);
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 255);
    EXPECT_EQ(Byte(Mask(), oldLeft + 3, 4 - Offset().y + 3), 255);
}

TEST_F(SelectionEditTest, ThresholdDeselectsBelowTheLevelAndRescalesTheRest) {
    // Levels 40, 150 and 255 in three columns of two.
    Select(6, 2, {0, 0}, 40, {2, 0, 4, 2}, 150);
    // Select takes a single core, so the third level is written into the mask directly.
    for (int y = 0; y < 2; ++y)
        for (int x = 4; x < 6; ++x)
            *Mask().GetPixelAddress(x, y) = 255;
    Drive([](CDialog& d) {
        Type(d, IDC_THRESHOLD, "50");
        // The box may open ticked or not, and a click only flips it, so it is clicked just when it
        // is on.
        auto* scale = d.GetDlgItem<QAbstractButton>(IDC_DO_SCALE);
        if (scale->isChecked())
            Click(d, IDC_DO_SCALE);
        Click(d, IDC_OK);
    });
    view->OnSelectionThreshold();
    EXPECT_EQ(LastLabel(), "Selection Threshold operation");
    // The threshold of 50 % lies near 127: 40 drops to 0, while 150 and 255 keep their levels
    // because scaling is off.
    EXPECT_EQ(Byte(Mask(), 0, 0), 0);
    EXPECT_EQ(Byte(Mask(), 2, 0), 150);
    EXPECT_EQ(Byte(Mask(), 4, 0), 255);

    // Only rescaling: the remaining levels 150..255 go into 20 % .. 60 %.
    Drive([](CDialog& d) {
        // These clicks flip the boxes, so they count on the dialog opening with thresholding on
        // and scaling off, as the first run left it.
        Click(d, IDC_DO_THRESHOLD);
        Click(d, IDC_DO_SCALE);
        Type(d, IDC_MAX, "60");
        Type(d, IDC_MIN, "20");
        Click(d, IDC_OK);
    });
    view->OnSelectionThreshold();
    // Deselected pixels stay at 0 and are not lifted to the new minimum. Of the rest, 150 goes to
    // 20 % of 255 = 51 and 255 to 60 % = 153.
    EXPECT_EQ(Byte(Mask(), 0, 0), 0);
    EXPECT_EQ(Byte(Mask(), 2, 0), 51);
    EXPECT_EQ(Byte(Mask(), 4, 0), 153);
}

TEST_F(SelectionEditTest, AllSimilarAddsEveryPixelOfTheSelectedColours) {
    Paint({2, 2, 5, 5}, kRed);
    Paint({10, 2, 13, 5}, kRed);
    Select(1, 1, {3, 3}, 255);
    view->SelectAllSimilar();
    EXPECT_EQ(matchHost.askedTool, 350);
    EXPECT_EQ(LastLabel(), "Select similar operation");
    EXPECT_EQ(Offset().x, 2);
    EXPECT_EQ(Offset().y, 2);
    // The mask spans both red squares, columns 2 to 12, hence 11 x 3. Mask pixel (5, 1) is image
    // pixel (7, 3) in the white gap and must stay 0.
    EXPECT_EQ(MaskSize(), CSize(11, 3));
    EXPECT_EQ(Byte(Mask(), 0, 0), 255);
    EXPECT_EQ(Byte(Mask(), 10, 2), 255);
    EXPECT_EQ(Byte(Mask(), 5, 1), 0);
}

// The tool's match-mode command picks how colours compare: a wrong mode
// selects the wrong pixels.
TEST_F(SelectionEditTest, AllSimilarComparesByTheToolsMatchMode) {
    struct Case {
        int command;
        bool darkRed, grey, green, white;
    };
    const Case cases[] = {
        {ID_MATCH_RGB, false, false, false, false},
        {ID_MATCH_HUE, true, true, false, true},  // greys have hue 0, as red
        {ID_MATCH_BRIGHTNESS, false, true, true, false},
        {ID_MATCH_NONE, true, true, true, true},
        {0, false, false, false, false},  // an unknown command compares by RGB
    };
    for (const Case& c : cases) {
        // Clears the selection of the case before and repaints the layer, so that a case cannot
        // pass on leftovers.
        Image().SetSelectionState(0);
        Image().GetSelectionMask().Free();
        Paint({0, 0, kW, kH}, kWhite);
        // Grey level here is the mean of the channels: (220 + 10 + 10) / 3 = 80, the same as for
        // the grey and the green patch, while the darker red has 40 and white 255.
        Paint({2, 2, 5, 5}, kRed);                // grey level 80
        Paint({6, 2, 8, 5}, RGB(110, 5, 5));      // the same hue, darker
        Paint({9, 2, 11, 5}, RGB(80, 80, 80));    // the same grey level
        Paint({12, 2, 14, 5}, RGB(10, 220, 10));  // the same grey level, green
        Select(1, 1, {3, 3}, 255);
        matchHost.matchCommand = c.command;
        view->SelectAllSimilar();
        // Takes image coordinates. The mask covers just part of the layer, so a point outside it
        // counts as unselected, and the bounds are tested before the pixel is read.
        auto selected = [&](int x, int y) {
            const POINT o = Offset();
            const CSize size = MaskSize();
            x -= o.x;
            y -= o.y;
            return x >= 0 && y >= 0 && x < size.cx && y < size.cy && Byte(Mask(), x, y) == 255;
        };
        SCOPED_TRACE(c.command);
        EXPECT_TRUE(selected(4, 4));
        EXPECT_EQ(selected(6, 3), c.darkRed);
        EXPECT_EQ(selected(10, 3), c.grey);
        EXPECT_EQ(selected(12, 3), c.green);
        EXPECT_EQ(selected(0, 0), c.white);
    }
}

TEST_F(SelectionEditTest, GrowSimilarSpreadsOnlyIntoTouchingPixels) {
    Paint({2, 2, 5, 5}, kRed);
    Paint({10, 2, 13, 5}, kRed);
    Select(1, 1, {3, 3}, 255);
    view->GrowSimilar();
    EXPECT_EQ(LastLabel(), "Grow selection operation");
    EXPECT_EQ(Offset().x, 2);
    // The second red square has the same colour but lies beyond the white columns 5 to 9, so the
    // mask stops at the first 3 x 3 square.
    EXPECT_EQ(MaskSize(), CSize(3, 3));
}

TEST_F(SelectionEditTest, SimilarWithASelectionOffTheLayerDoesNothing) {
    // (40, 40) is outside the 16 x 12 layer, so there is no pixel to take a colour from. Both
    // edits have to leave without a record and without touching the offset.
    Select(2, 2, {40, 40}, 255);
    const int steps = Image().GetUndoManager().GetPosition();
    view->SelectAllSimilar();
    view->GrowSimilar();
    EXPECT_EQ(Image().GetUndoManager().GetPosition(), steps);
    EXPECT_EQ(Offset().x, 40);
}

}  // namespace

}  // namespace selection_edit_test
