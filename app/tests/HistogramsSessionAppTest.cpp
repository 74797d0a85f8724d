// The Histograms session in the program's own image windows: Color >
// Histograms starts the frame's one dialog on the active layer, the session's
// dropper picks from the image for the dialog's droppers, OK records one undo
// step and Make Layer adds an adjustment layer instead. The Curves session
// takes its picks from the image the same way.
#include <QAbstractButton>
#include <QCursor>
#include <QLineEdit>
#include <QTest>
#include <cstring>

#include "app/tests/ImageWindowTestSupport.h"
#include "colour/Levels.h"
#include "colour/ui/CurvesDlg.h"
#include "colour/ui/HistogramsDlg.h"
#include "document/LayeredImage.h"
#include "document/UndoManager.h"
#include "document/UndoSnapshot.h"
#include "document/layers/LayerProps.h"
#include "image/Image.h"
#include "platform/ui/MessageBox.h"
#include "view/ImageView.h"

namespace {

using apptest::ImageFrameTest;
using D = C_HistogramsDlg;

constexpr UINT kCmdCurves = 724;
constexpr UINT kCmdHistograms = 725;
constexpr UINT kCmdUndo = 57643;

bool SameBytes(const C_Image& a, const C_Image& b) {
    // Size and format are compared first; memcmp runs only when they agree, so it does not read
    // past the smaller buffer.
    return a.IsSameSizeAndFormat(b) && std::memcmp(a.GetBits(), b.GetBits(), size_t(a.GetBitsSize())) == 0;
}

// Runs the sessions on a picture whose pixels are known. The tests click at 5, 5, inside the grey
// half, so a dropper's result can be worked out from the value 100.
class HistogramsSessionApp : public ImageFrameTest {
protected:
    // A 40 x 30 window, the left half grey 100 and the right half a colour.
    CKZRView* Open() {
        CKZRView* view = PasteAsNewWindow(40, 30, QColor(200, 60, 20));
        if (!view)
            return nullptr;
        C_Image* layer = view->GetLayeredImage()->GetActiveLayerImage();
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 20; ++x)
                std::memset(layer->GetPixelAddress(x, y), 100, 3);
        return view;
    }
    // Gives null when the frame has no dialog for the command or has one of another type.
    D* Dialog() { return dynamic_cast<D*>(frame->GetSessionDialog(kCmdHistograms)); }
    void ClickIn(int id) {
        auto* button = Dialog()->GetDlgItem<QAbstractButton>(id);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
    }
    // A click of the left button on the view's client point.
    void ClickView(CKZRView* view, QPoint at) {
        // The real cursor is moved as well, so code that asks for the cursor's position instead of
        // the event's gets the same point.
        QCursor::setPos(view->mapToGlobal(at));
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, at);
        fw::Settle();
    }
    // Looks up the active layer on each call, so the reference is for whichever layer is active at
    // that moment.
    C_Image& Layer(CKZRView* view) { return *view->GetLayeredImage()->GetActiveLayerImage(); }
};

TEST_F(HistogramsSessionApp, FrameMakesTheDialogHiddenAndKeepsIt) {
    D* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->parentWidget(), frame.get());
    EXPECT_EQ(frame->GetSessionDialog(724 + 1000), nullptr);
}

TEST_F(HistogramsSessionApp, MidDropperPickFromTheImageThenOkAndUndo) {
    CKZRView* view = Open();
    ASSERT_NE(view, nullptr);
    C_Image before;
    // Copied before the session starts, because the session previews its changes in the layer
    // itself.
    ASSERT_TRUE(before.Copy(&Layer(view)));
    // The session puts its own dropper tool in place of the current one; OK has to bring this one
    // back.
    const int tool = frame->GetCurrentTool();
    ASSERT_TRUE(frame->RouteCommand(kCmdHistograms));
    fw::Settle();
    D* dialog = Dialog();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_TRUE(view->IsBusy());
    EXPECT_EQ(frame->GetCurrentTool(), 1894);
    EXPECT_EQ(frame->GetColorPickListener(), dialog);

    // Busy: the command again does nothing, closing the window is refused
    // with 2195 and the dialog comes to the front.
    EXPECT_FALSE(view->FinishModalOperation());
    const C_Image* saved = view->GetEffectContext().savedCopy;
    frame->RouteCommand(kCmdHistograms);
    fw::Settle();
    EXPECT_EQ(view->GetEffectContext().savedCopy, saved);  // the same run goes on
    auto* doc = dynamic_cast<CKZRDoc*>(view->GetDocument());
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(doc->CanCloseFrame(view->GetParentFrame()));
    fw::Settle();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].stringId, 2195u);
    EXPECT_TRUE(dialog->isVisible());

    ClickIn(IDC_DROPPER_MID);
    ClickView(view, QPoint(5, 5));  // grey 100, whatever the zoom
    EXPECT_DOUBLE_EQ(dialog->GetLevels().midPoint[0], 100 / 255.0);
    // The gamma is the one that takes the picked grey to the middle: log(100 / 255) / log(0.5) is
    // about 1.35, and 0.392 raised to 1 / 1.35 gives 0.5.
    EXPECT_EQ(dialog->GetDlgItemText(IDC_HISTOGRAMS_INPUT_GAMMA), "1.35");
    EXPECT_TRUE(dialog->IsModified());

    // What OK leaves is the levels applied to the layer as it was.
    BYTE finals[3][256];
    // The levels are read while the session is still open, and turned into one 256-entry table for
    // each colour channel.
    BuildLevelsTables(dialog->GetLevels(), finals, nullptr);
    C_Image expected;
    // The tables go onto the untouched copy, not onto the previewed layer, so a result with the
    // levels applied twice would not match.
    ASSERT_TRUE(expected.Copy(&before));
    ASSERT_TRUE(expected.ApplyChannelMaps(finals[0], finals[1], finals[2], nullptr));
    // Button 1 is the standard OK id, as 2 is Cancel in the tests below.
    ClickIn(1);
    fw::Settle();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(view->IsBusy());
    EXPECT_EQ(frame->GetCurrentTool(), tool);
    EXPECT_EQ(frame->GetColorPickListener(), nullptr);
    EXPECT_TRUE(SameBytes(Layer(view), expected));
    C_UndoManager& undo = view->GetLayeredImage()->GetUndoManager();
    ASSERT_NE(undo.GetCurrentRecord(), nullptr);
    EXPECT_EQ(undo.GetCurrentRecord()->m_label, "Histogram graphic adjustment");

    // A single undo has to bring back the original bytes, which also shows that the preview left
    // no step of its own.
    ASSERT_TRUE(frame->RouteCommand(kCmdUndo));
    fw::Settle();
    EXPECT_TRUE(SameBytes(Layer(view), before));
}

TEST_F(HistogramsSessionApp, MakeLayerAddsAnAdjustmentLayerAndKeepsThePixels) {
    CKZRView* view = Open();
    ASSERT_NE(view, nullptr);
    C_LayeredImage* image = view->GetLayeredImage();
    C_Image before;
    ASSERT_TRUE(before.Copy(&Layer(view)));
    const int layers = image->GetLayerCount();
    ASSERT_TRUE(frame->RouteCommand(kCmdHistograms));
    fw::Settle();
    D* dialog = Dialog();
    ClickIn(IDC_DROPPER_HIGH);
    ClickView(view, QPoint(5, 5));
    // The high dropper makes the picked grey the white end of the input range, so the pick of 100
    // is stored as it is.
    EXPECT_EQ(dialog->GetLevels().input[0].high, 100);
    ClickIn(IDC_MAKE_LAYER);
    fw::Settle();
    EXPECT_FALSE(view->IsBusy());
    // Must hold before going on, since the new layer is fetched by index 1 and used directly.
    ASSERT_EQ(image->GetLayerCount(), layers + 1);
    // The layer is taken by index because the added layer may now be the active one. Its bytes
    // must be the original ones: the preview is gone and the levels live in the new layer.
    EXPECT_TRUE(SameBytes(*image->GetLayer(0)->GetImage(), before));
    C_LayerProps* props = image->GetLayer(1)->GetProps();
    EXPECT_EQ(props->m_isAdjustmentLayer, 1);
    // The pick travelled from the dialog into the layer's properties: white is 100, while black
    // was not picked and stays 0.
    EXPECT_EQ(props->GetLevelsInput(0)[0].white, 100);
    EXPECT_EQ(props->GetLevelsInput(0)[0].black, 0);
    EXPECT_EQ(image->GetUndoManager().GetCurrentRecord()->m_label, "New adjustment layer");
}

TEST_F(HistogramsSessionApp, CancelLeavesTheLayerAndRecordsNothing) {
    CKZRView* view = Open();
    ASSERT_NE(view, nullptr);
    C_Image before;
    ASSERT_TRUE(before.Copy(&Layer(view)));
    // Kept as a pointer, so that a record added by the session would show as a different current
    // record after Cancel.
    const C_UndoSnapshot* step = view->GetLayeredImage()->GetUndoManager().GetCurrentRecord();
    ASSERT_TRUE(frame->RouteCommand(kCmdHistograms));
    fw::Settle();
    ClickIn(IDC_AUTO_NORMAL);
    // The automatic adjustment must really change the pixels; otherwise the comparison after
    // Cancel would pass with nothing to put back.
    EXPECT_FALSE(SameBytes(Layer(view), before));
    ClickIn(2);
    fw::Settle();
    EXPECT_TRUE(SameBytes(Layer(view), before));
    EXPECT_EQ(view->GetLayeredImage()->GetUndoManager().GetCurrentRecord(), step);
    // A second run starts from the same kept dialog.
    ASSERT_TRUE(frame->RouteCommand(kCmdHistograms));
    fw::Settle();
    EXPECT_TRUE(Dialog()->isVisible());
    // The dialog object is reused, so this checks that the cancelled run's automatic levels were
    // not carried over into the new one.
    EXPECT_TRUE(Dialog()->GetLevels().IsNeutral(1));
    // Ends the second run too, so the test does not finish with a session still open on the view.
    ClickIn(2);
}

TEST_F(HistogramsSessionApp, CurvesTakesThePickFromTheImageAndCancelPutsTheLayerBack) {
    CKZRView* view = Open();
    ASSERT_NE(view, nullptr);
    C_Image before;
    ASSERT_TRUE(before.Copy(&Layer(view)));
    ASSERT_TRUE(frame->RouteCommand(kCmdCurves));
    fw::Settle();
    C_CurvesDlg* curves = frame->GetCurvesDialog();
    ASSERT_TRUE(curves->isVisible());
    EXPECT_EQ(frame->GetColorPickListener(), curves);

    // The button is clicked near its left end at half its height, the same spot ClickIn uses for
    // the Histograms dialog.
    auto* high = curves->GetDlgItem<QAbstractButton>(IDC_DROPPER_HIGH);
    QTest::mouseClick(high, Qt::LeftButton, {}, QPoint(4, high->height() / 2));
    ClickView(view, QPoint(5, 5));  // grey 100: each colour channel's white point
    // The pick sets the three colour channels separately, so entries 1 to 3 are checked and entry
    // 0 is left out.
    for (int c = 1; c <= 3; ++c)
        EXPECT_EQ(curves->GetLevels().inputHigh[c], 100) << c;
    // Shows that the pick was previewed in the layer, which gives Cancel something to undo.
    EXPECT_FALSE(SameBytes(Layer(view), before));

    curves->GetDlgItem<QAbstractButton>(IDCANCEL)->click();
    fw::Settle();
    EXPECT_FALSE(curves->isVisible());
    EXPECT_FALSE(view->IsBusy());
    // Cancel also has to stop the dialog listening for picks, or later clicks in the image would
    // still reach a hidden dialog.
    EXPECT_EQ(frame->GetColorPickListener(), nullptr);
    EXPECT_TRUE(SameBytes(Layer(view), before));
}

}  // namespace
