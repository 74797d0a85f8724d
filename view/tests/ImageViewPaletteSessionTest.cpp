// Color > Adjustments and Color > Filters as sessions of the view on the
// frame's dialogs: the view is busy while one runs (commands and closing are
// refused), Apply and Close record one undo step under the member's label
// that Undo takes back byte for byte, and a session that ends with nothing
// applied records nothing.

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <vector>

#include "document/UndoManager.h"
#include "document/UndoSnapshot.h"
#include "effects/ui/AdjustPaletteFrame.h"
#include "effects/ui/AdjustmentsPaletteDlg.h"
#include "effects/ui/FiltersPaletteDlg.h"
#include "image/BlendTables.h"
#include "platform/ui/CmdTarget.h"
#include "view/tests/ViewTestSupport.h"

namespace image_view_palette_session_test {

namespace {

constexpr int kW = 160, kH = 90;
constexpr UINT kCmdAdjustments = 711;
constexpr UINT kCmdFilters = 714;
constexpr UINT kCmdFlipHorizontal = 715;
constexpr int kToolSessionDropper = 1894;

// Hands the view the fixture's dialogs. The pointers are null until SetUp fills them, which has to
// happen before a session is started.
struct SessionHost : SessionViewHost {
    C_AdjustmentsPaletteDlg* GetAdjustmentsPaletteDlg() override { return adjustments; }
    C_FiltersPaletteDlg* GetFiltersPaletteDlg() override { return filters; }
    C_AdjustmentsPaletteDlg* adjustments = nullptr;
    C_FiltersPaletteDlg* filters = nullptr;
};

// Pins the blend choice to entry 0 and mode 0, so the results do not hang on a real frame's mode
// list.
class NormalModeFrame : public C_AdjustPaletteFrame {
public:
    void FillBlendModeCombo(QWidget*, UINT, const C_Image*, int& selection) override { selection = 0; }
    int GetBlendModeByIndex(const C_Image*, int) override { return 0; }
};

// Size and format are compared first, which makes the byte count of a valid for b too.
bool SameBytes(const C_Image& a, const C_Image& b) {
    return a.IsSameSizeAndFormat(b) &&
           std::memcmp(a.GetBits(), b.GetBits(), std::size_t(a.GetBitsSize())) == 0;
}

class ImageViewPaletteSessionTest : public DocViewWorld {
protected:
    void SetUp() override {
        BuildLookupTables();
        SetImageViewHost(&sessionHost);
        sessionHost.adjustments = &adjustments;
        sessionHost.filters = &filters;
        doc = MakeDoc(kW, kH, RGB(0, 0, 0));
        // A blur leaves a uniformly black layer as it is. The gradient makes sure that an applied
        // filter changes bytes.
        PaintGradient(Layer());
        ShowView(200, 100);
    }
    void TearDown() override { CloseView(); }
    C_Image& Layer() { return *Image().GetActiveLayer()->GetImage(); }
    int Steps() { return Image().GetUndoManager().GetPosition(); }
    // The cast gives the conditional a common type, since the two dialog classes do not convert to
    // each other. Any command but kCmdAdjustments yields the filters dialog.
    C_AdjustPaletteBase& DialogOf(UINT command) {
        return command == kCmdAdjustments ? static_cast<C_AdjustPaletteBase&>(adjustments) : filters;
    }
    // Clicks in the viewport's coordinates, in which visualItemRect answers. A missing row fails
    // here, but the assertion leaves only this helper, not the calling test.
    static void ClickRow(CDialog& d, int row) {
        auto* list = d.GetDlgItem<QListWidget>(IDC_PALETTE_LIST);
        ASSERT_NE(list->item(row), nullptr);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
    static void Click(CDialog& d, int id) {
        QTest::mouseClick(d.GetDlgItem<QPushButton>(id), Qt::LeftButton);
    }

    // Declared before the dialogs, which are constructed with its address, so it is also destroyed
    // after them.
    NormalModeFrame frame;
    C_AdjustmentsPaletteDlg adjustments{&frame};
    C_FiltersPaletteDlg filters{&frame};
    SessionHost sessionHost;
};

TEST_F(ImageViewPaletteSessionTest, SessionRefusesCommandsThenRecordsOneStepThatUndoRestores) {
    struct Row {
        UINT command;
        UINT other;
        int entry;  // Negative; Blur
        const char* label;
    };
    const Row rows[] = {
        {kCmdAdjustments, kCmdFilters, 0, "Predefined color adjustments"},
        {kCmdFilters, kCmdAdjustments, 6, "Predefined filters"},
    };
    // One copy serves both rows, because each row ends by undoing its change and comparing with
    // it.
    C_Image before;
    ASSERT_TRUE(before.Copy(&Layer()));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        // These logs grow with each session, so they are emptied for the exact comparisons below
        // to hold in the second row too.
        sessionHost.tools.clear();
        exitBlocked.clear();
        ASSERT_TRUE(view->OnCmdMsg(row.command, CN_COMMAND, nullptr));
        C_AdjustPaletteBase& dialog = DialogOf(row.command);
        ASSERT_TRUE(dialog.isVisible());
        EXPECT_TRUE(view->IsBusy());
        EXPECT_EQ(sessionHost.tools, std::vector<int>{kToolSessionDropper});

        // While it runs: no flip, no second session, no closing.
        view->OnCmdMsg(kCmdFlipHorizontal, CN_COMMAND, nullptr);
        view->OnCmdMsg(row.other, CN_COMMAND, nullptr);
        EXPECT_FALSE(DialogOf(row.other).isVisible());
        EXPECT_TRUE(SameBytes(Layer(), before));
        EXPECT_FALSE(doc->CanCloseFrame(nullptr));
        EXPECT_EQ(exitBlocked, std::vector<int>{1});

        ClickRow(dialog, row.entry);
        Click(dialog, IDC_PALETTE_APPLY);
        EXPECT_FALSE(SameBytes(Layer(), before));
        // The button with the id IDOK is the dialog's Close. It keeps what was applied, and only
        // now is the undo step expected.
        Click(dialog, IDOK);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(view->IsBusy());
        EXPECT_FALSE(view->HasEffectContext());
        // The whole sequence is compared: the session's tool at the start, then one switch to 305
        // at the end and nothing between.
        EXPECT_EQ(sessionHost.tools, (std::vector<int>{kToolSessionDropper, 305}));
        ASSERT_EQ(Steps(), 1);
        EXPECT_EQ(Image().GetUndoManager().GetCurrentRecord()->m_label, row.label);

        Image().Undo();
        EXPECT_TRUE(SameBytes(Layer(), before));
        EXPECT_TRUE(view->FinishModalOperation());
        // Empties the list so that the next row again expects exactly one step.
        Image().GetUndoManager().Clear();
    }
    EXPECT_TRUE(boxes.empty());
}

// Runs three sessions per command on the same view. A session that failed to end would make the
// next command refused, as the view would still be busy.
TEST_F(ImageViewPaletteSessionTest, SessionsEndingWithNothingAppliedRecordNothing) {
    C_Image before;
    ASSERT_TRUE(before.Copy(&Layer()));
    for (UINT command : {kCmdAdjustments, kCmdFilters}) {
        SCOPED_TRACE(command);
        C_AdjustPaletteBase& dialog = DialogOf(command);
        // Close at once.
        ASSERT_TRUE(view->OnCmdMsg(command, CN_COMMAND, nullptr));
        Click(dialog, IDOK);
        // Apply, then Esc.
        ASSERT_TRUE(view->OnCmdMsg(command, CN_COMMAND, nullptr));
        ClickRow(dialog, 1);
        Click(dialog, IDC_PALETTE_APPLY);
        // Esc goes to the list, the child just clicked, and must take back the applied change,
        // unlike Close.
        QTest::keyClick(dialog.GetDlgItem(IDC_PALETTE_LIST), Qt::Key_Escape);
        // Apply, Revert, Close.
        ASSERT_TRUE(view->OnCmdMsg(command, CN_COMMAND, nullptr));
        ClickRow(dialog, 1);
        Click(dialog, IDC_PALETTE_APPLY);
        Click(dialog, IDC_PALETTE_REVERT);
        Click(dialog, IDOK);
        EXPECT_FALSE(view->IsBusy());
    }
    // Checked once after all six sessions, so a record or changed byte left by any of them shows
    // here.
    EXPECT_EQ(Steps(), 0);
    EXPECT_TRUE(SameBytes(Layer(), before));
}

}  // namespace

}  // namespace image_view_palette_session_test
