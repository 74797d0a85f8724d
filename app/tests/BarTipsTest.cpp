// The Draw Options bar's and the colour bar's controls take their tooltips
// and status-bar prompts from the string table; hovering shows the prompt.
#include <gtest/gtest.h>

#include <QStatusBar>
#include <QTest>
#include <string>

#include "app/ColorBar.h"
#include "app/DrawOptionsTemplates.h"
#include "app/MainFrame.h"
#include "app/ToolOptions.h"
#include "app/tests/MainFrameTestSupport.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/Window.h"
#include "resources/StringTable.h"

namespace {

// Both texts are set, from the two ends of the control's string.
void ExpectTips(QWidget* control, UINT id) {
    ASSERT_NE(control, nullptr) << id;
    const std::string text = LoadStr(id);
    const size_t newline = text.find('\n');
    ASSERT_NE(newline, std::string::npos) << id << ": no string with a short name";
    EXPECT_FALSE(control->toolTip().isEmpty()) << id;
    EXPECT_EQ(control->toolTip().toStdString(), text.substr(text.rfind('\n') + 1)) << id;
    EXPECT_EQ(control->statusTip().toStdString(), text.substr(0, newline)) << id;
}

constexpr int kColorBarControls[] = {642, 2555, 504,  827,  547,  834,  835,  831,  829,  702,
                                     700, 2556, 2558, 2559, 2557, 2561, 2563, 2562, 2564, 2566};
// The green and blue letters' ids are the style tips' bracket texts, the
// swap-styles arrow's the Puzzle effect's undo label: no tip.
constexpr int kUntippedColorBarControls[] = {830, 828, 2560};

}  // namespace

class BarTips : public MainFrameFixture {};

TEST_F(BarTips, EveryDrawOptionsControlHasItsTips) {
    CMainFrame* frame = MakeFrame();
    for (const DrawOptionsTemplate& layout : DrawOptionsTemplates()) {
        SCOPED_TRACE(layout.templateId);
        ASSERT_EQ(frame->CreateDrawOptionsBar(layout.templateId, static_cast<int>(layout.templateId)), 0);
        CToolBar* bar = frame->GetDrawOptionsBar();
        for (const DrawOptionControl& control : layout.controls)
            ExpectTips(FindDlgItem(bar, static_cast<int>(control.id)), control.id);
    }
}

TEST_F(BarTips, EveryColorBarControlHasItsTips) {
    CMainFrame* frame = LoadedFrame();
    ColorBar* bar = frame->GetColorBar();
    ASSERT_NE(bar, nullptr);
    for (int id : kColorBarControls)
        ExpectTips(bar->GetItem(id), static_cast<UINT>(id));
    for (int id : kUntippedColorBarControls) {
        ASSERT_NE(bar->GetItem(id), nullptr) << id;
        EXPECT_TRUE(bar->GetItem(id)->toolTip().isEmpty()) << id;
    }
}

// A real mouse move onto a control puts its prompt in the frame's status bar.
TEST_F(BarTips, HoveringAControlShowsItsPrompt) {
    CMainFrame* frame = LoadedFrame();
    frame->SelectTool(kToolFill);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    QStatusBar* status = frame->statusBar();
    ASSERT_NE(status, nullptr);
    struct Row {
        QWidget* control;
        const char* prompt;
    };
    const Row rows[] = {
        {FindDlgItem(frame->GetDrawOptionsBar(), 884), "Smooth the edges"},
        {frame->GetColorBar()->GetItem(2555), "Swap the foreground and background colors"},
    };
    for (const Row& row : rows) {
        ASSERT_NE(row.control, nullptr);
        QTest::mouseMove(row.control, row.control->rect().center());
        EXPECT_TRUE(fw::RunEventLoopUntil([&] { return status->currentMessage() == row.prompt; }))
            << row.prompt << " / " << status->currentMessage().toStdString();
    }
    frame->hide();
}
