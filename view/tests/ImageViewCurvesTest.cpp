// Color > Curves and Selection > Colorize on the effect road: the Curves
// session from its command to its three ends (one undo step, nothing, an
// adjustment layer) and the Colorize Selection dialog's run.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <cstring>
#include <memory>
#include <vector>

#include "colour/ui/ColorizeDlg.h"
#include "colour/ui/CurvesDlg.h"
#include "colour/ui/tests/DialogDriving.h"
#include "document/UndoManager.h"
#include "document/UndoSnapshot.h"
#include "document/layers/LayerProps.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/tests/FrameworkFixture.h"
#include "view/tests/ViewTestSupport.h"

namespace image_view_curves_test {

namespace {

// Runs the Curves and Colorize commands through the view's command routing and judges each run by
// the layer's bytes and the undo position. The fixture gives the view a host that owns the Curves
// dialog, so a test can start a session with Run and then press that same dialog's buttons with
// Click. Button 1 keeps the result, button 2 drops it and the make-layer button turns it into a
// layer. Colorize runs modally, so its clicks are set up before the command is sent.
constexpr int kW = 120, kH = 80;
constexpr UINT kCurves = 724;
constexpr UINT kColorize = 886;

struct CurvesHost : SessionViewHost {
    C_CurvesDlg* GetCurvesDialog() override { return dialog.get(); }
    std::unique_ptr<C_CurvesDlg> dialog = std::make_unique<C_CurvesDlg>();
};

// Size and format must match first: memcmp reads a's byte count from both buffers, so a smaller b
// would be read past its end.
bool SameBytes(const C_Image& a, const C_Image& b) {
    return a.IsSameSizeAndFormat(b) &&
           std::memcmp(a.GetBits(), b.GetBits(), std::size_t(a.GetBitsSize())) == 0;
}

class ImageViewCurvesTest : public DocViewWorld {
protected:
    void SetUp() override {
        SetImageViewHost(&curvesHost);
        // The document starts black and the ramp then sets all three channels of a pixel to 70 +
        // x, so grey runs from 70 at the left edge to 189 at x = 119.
        doc = MakeDoc(kW, kH, RGB(0, 0, 0));
        // A narrow ramp, so the automatic adjustment has something to stretch.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                std::memset(Layer().GetPixelAddress(x, y), 70 + x, 3);
        ShowView(200, 100);
    }
    // A failed ASSERT can leave the session open, so a dialog still showing is destroyed while the
    // view it works for still exists.
    void TearDown() override {
        if (curvesHost.dialog->isVisible())
            curvesHost.dialog->DestroyWindow();
        CloseView();
    }
    C_Image& Layer() { return *Image().GetActiveLayer()->GetImage(); }
    C_CurvesDlg& Dialog() { return *curvesHost.dialog; }
    bool Run(UINT id) { return view->OnCmdMsg(id, CN_COMMAND, nullptr); }
    void Click(int id) { dialogtest::Click(Dialog(), id); }
    // A position in the undo history and not a total, so tests compare it with a value read
    // earlier.
    int Steps() { return Image().GetUndoManager().GetPosition(); }
    C_UndoSnapshot* LastStep() { return Image().GetUndoManager().GetCurrentRecord(); }

    CurvesHost curvesHost;
};

TEST_F(ImageViewCurvesTest, CurvesSessionIsOneUndoStepAndKeepsTheViewBusy) {
    C_Image before;
    ASSERT_TRUE(before.Copy(&Layer()));
    ASSERT_TRUE(Run(kCurves));
    ASSERT_TRUE(Dialog().isVisible());
    EXPECT_TRUE(view->IsBusy());
    EXPECT_EQ(curvesHost.tool, 1894);
    EXPECT_EQ(curvesHost.owners, std::vector<CView*>{view.get()});

    // While it runs: commands do nothing, closing is refused for the dialog,
    // a second Curves does not take the dialog over.
    Run(715);  // Flip Horizontal
    EXPECT_TRUE(SameBytes(Layer(), before));
    EXPECT_FALSE(doc->CanCloseFrame(nullptr));
    EXPECT_EQ(exitBlocked, std::vector<int>{1});
    Run(kCurves);
    EXPECT_EQ(curvesHost.owners.size(), 1u);

    Click(IDC_AUTO_NORMAL);
    EXPECT_FALSE(SameBytes(Layer(), before)) << "the image previews";
    // Read after the preview, so the step counted below is the one that button 1 adds.
    const int steps = Steps();
    Click(1);
    EXPECT_FALSE(view->IsBusy());
    EXPECT_FALSE(view->HasEffectContext());
    EXPECT_EQ(curvesHost.tool, 305);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(LastStep()->m_label, "Curves graphic adjustment");
    // The ramp's darkest level, 70 at x = 0, has been stretched down to 0.
    EXPECT_EQ(Byte(Layer(), 0, 0), 0);
    EXPECT_EQ(curvesHost.notified, 1);
    Image().Undo();
    EXPECT_TRUE(SameBytes(Layer(), before)) << "Undo restores the layer byte for byte";
}

TEST_F(ImageViewCurvesTest, CancelLeavesTheLayerAndRecordsNothing) {
    C_Image before;
    ASSERT_TRUE(before.Copy(&Layer()));
    // Read before the command, so a step recorded by opening the dialog or by the preview would
    // show up too.
    const int steps = Steps();
    ASSERT_TRUE(Run(kCurves));
    Click(IDC_AUTO_LOW_KEY);
    Click(2);
    EXPECT_FALSE(view->IsBusy());
    EXPECT_EQ(Steps(), steps);
    EXPECT_TRUE(SameBytes(Layer(), before));
}

TEST_F(ImageViewCurvesTest, MakeLayerAddsACurvesAdjustmentLayerAboveTheActiveOne) {
    C_Image before;
    ASSERT_TRUE(before.Copy(&Layer()));
    Select({10, 10, 50, 40});
    ASSERT_TRUE(Run(kCurves));
    Click(IDC_AUTO_NORMAL);
    // Taken before the button ends the session, to compare with the table stored in the new layer.
    const CurveState red = Dialog().GetCurve(1);
    Click(IDC_MAKE_LAYER);
    EXPECT_FALSE(view->IsBusy());
    ASSERT_EQ(Image().GetLayerCount(), 2);
    EXPECT_EQ(Image().GetActiveLayerIndex(), 0);
    EXPECT_TRUE(SameBytes(*Image().GetLayer(0)->GetImage(), before)) << "the pixels stay";
    C_ImageLayer& made = *Image().GetLayer(1);
    EXPECT_EQ(made.GetProps()->m_isAdjustmentLayer, 1);
    EXPECT_EQ(0, std::memcmp(made.GetProps()->GetCurveTable(0, 1), red.table, 256));
    EXPECT_EQ(made.GetProps()->GetCurvePointCount(0, 1), 5);
    // The layer's picture is the selection: white inside, black outside.
    EXPECT_EQ(At(*made.GetImage(), 20, 20), RGB(255, 255, 255));
    EXPECT_EQ(At(*made.GetImage(), 60, 20), RGB(0, 0, 0));
    EXPECT_EQ(LastStep()->m_label, "New adjustment layer");
}

TEST_F(ImageViewCurvesTest, ColorizeAppliesAsOneStepOnlyAfterApply) {
    C_Image before;
    ASSERT_TRUE(before.Copy(&Layer()));
    Select({10, 10, 50, 40});
    // The pass without Apply goes first because both passes compare with the same copy, which
    // needs the layer still untouched.
    for (bool apply : {false, true}) {
        const int steps = Steps();
        // Set up before Run, which does not return until the dialog closes; clicks placed after it
        // would come too late.
        fw::WhenModal([apply](QWidget* modal) {
            auto* dialog = dynamic_cast<CDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialogtest::Click(*dialog, IDC_COLORIZE_YUV);
            dialogtest::Type(*dialog, IDC_COLORIZE_EDIT_1, "30");
            if (apply)
                dialogtest::Click(*dialog, IDC_COLORIZE_APPLY);
            dialogtest::Click(*dialog, 1);
        });
        ASSERT_TRUE(Run(kColorize));
        EXPECT_FALSE(view->HasEffectContext());
        EXPECT_EQ(Steps(), steps + (apply ? 1 : 0)) << apply;
        EXPECT_EQ(SameBytes(Layer(), before), !apply);
    }
    EXPECT_EQ(LastStep()->m_label, "Selection colorize");
    EXPECT_EQ(At(Layer(), 60, 20), At(before, 60, 20)) << "outside the selection";
    Image().Undo();
    EXPECT_TRUE(SameBytes(Layer(), before));
}

}  // namespace

}  // namespace image_view_curves_test
