// The plug-in filters palette in the running program: the frame makes it
// hidden, loads its list at start (writing the cache in the store folder),
// Ctrl+Shift+P shows and hides it, Execute waits for an image window, Keep
// Visible survives a restart, and the frame's progress window for a run.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/tests/ImageWindowTestSupport.h"
#include "common/Settings.h"
#include "common/ui/FlatToolBar.h"
#include "common/ui/ProgressDlg.h"
#include "document/LayeredImage.h"
#include "effects/plugins/FilterPlugIn.h"
#include "effects/plugins/PlugInHost.h"
#include "effects/plugins/PlugInSearch.h"
#include "effects/ui/PlugInFiltersPalette.h"
#include "effects/ui/PlugInFiltersView.h"
#include "image/Image.h"
#include "resources/Resource.h"
#include "resources/ids/PlugInIds.h"
#include "resources/ids/SharedIds.h"

namespace plugin_palette_app_test {

namespace {

namespace fs = std::filesystem;
using apptest::ImageFrameTest;

class PlugInPaletteApp : public ImageFrameTest {
protected:
    void SetUp() override {
        // The store folder is the user's data folder, and the default plug-in folder is there, empty.
        fs::create_directories(Folder() / "Plug-Ins" / "Filters");
        ImageFrameTest::SetUp();
    }

    fs::path Folder() const { return env.Root() / "data" / "quorvista"; }
    C_PlugInFiltersPalette* Palette() const { return frame->GetPlugInPalette(); }
    QToolButton* Button(UINT id) const {
        C_PaletteToolBar* bar = Palette()->GetToolBar();
        return bar->GetButton(bar->CommandToIndex(id));
    }
    void StopFrame() {
        app.CloseAllDocuments();
        fw::Settle();
        AfxSetMainWnd(nullptr);
        frame.reset();
        fw::Settle();
    }
    void StartFrame() {
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->LoadFrame(100));
        AfxSetMainWnd(frame.get());
        frame->resize(900, 700);
        frame->InitAndShow(SW_SHOWNORMAL);
        fw::Settle();
    }
    void PressCtrlShiftP() {
        QTest::keyClick(frame.get(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        fw::Settle();
    }
};

}  // namespace

TEST_F(PlugInPaletteApp, FrameMakesThePaletteAndLoadsItsListAtStart) {
    ASSERT_NE(Palette(), nullptr);
    EXPECT_EQ(Palette()->parentWidget(), frame.get());
    EXPECT_FALSE(Palette()->isVisible()) << "\"ViewPlugInsPalette\" is off by default";
    ASSERT_NE(GetPlugInHost(), nullptr);
    EXPECT_EQ(GetPlugInHost()->BuildStorePath(kPlugInCacheFileName), (Folder() / "PlugIns.dat").string());

    // The first start searched the default folder and wrote the cache.
    const std::string list = (Folder() / "Plug-Ins" / "Filters").string() + '\0';
    EXPECT_EQ(Palette()->GetSearchSettings().folderList, list);
    std::ifstream in(Folder() / "PlugIns.dat", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(bytes.size(), 23u + 20 + list.size() + 4);
    EXPECT_EQ(bytes.substr(43, list.size()), list);

    PressCtrlShiftP();
    EXPECT_TRUE(Palette()->isVisible());
    EXPECT_EQ(frame->GetViewPlugInsPalette(), 1);
    PressCtrlShiftP();
    EXPECT_FALSE(Palette()->isVisible());
    EXPECT_EQ(frame->GetViewPlugInsPalette(), 0);

    // The close box hides the palette and clears the preference.
    PressCtrlShiftP();
    Palette()->close();
    fw::Settle();
    EXPECT_FALSE(Palette()->isVisible());
    EXPECT_EQ(frame->GetViewPlugInsPalette(), 0);
    ASSERT_NE(Palette(), nullptr) << "closing only hides";

    // Shown at the next start when the preference is on (closing saves it).
    PressCtrlShiftP();
    frame->close();
    fw::Settle();
    StopFrame();
    StartFrame();
    ASSERT_NE(Palette(), nullptr);
    EXPECT_TRUE(Palette()->isVisible());
}

// Execute needs an image window; About only a selected plug-in.
TEST_F(PlugInPaletteApp, ExecuteWaitsForAnImageWindow) {
    C_PlugInFiltersView* view = Palette()->GetView();
    auto entry = std::make_unique<C_FilterPlugIn>();
    entry->m_category = "Blur";
    entry->m_name = "Average";
    view->GetEntries().push_back(std::move(entry));
    view->SetCount(1);
    view->Refill();
    PressCtrlShiftP();
    QTreeWidget* tree = view->GetTree();
    QTreeWidgetItem* category = tree->topLevelItem(0);
    ASSERT_NE(category, nullptr);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(category).center());
    QTest::keyClick(tree, Qt::Key_Right);
    fw::Settle();
    ASSERT_NE(view->GetSelectedPlugIn(), nullptr);

    Palette()->OnUpdateFrameUI();
    EXPECT_FALSE(Button(ID_PLUGIN_EXECUTE)->isEnabled());
    EXPECT_TRUE(Button(ID_PLUGIN_ABOUT)->isEnabled());
    ASSERT_NE(PasteAsNewWindow(20, 10, Qt::red), nullptr);
    Palette()->OnUpdateFrameUI();
    EXPECT_TRUE(Button(ID_PLUGIN_EXECUTE)->isEnabled());
}

// A plug-in added after the first start is listed only after the next
// search (Settings, OK); Execute then runs it on the active image as one
// undo step.
TEST_F(PlugInPaletteApp, NewPlugInAppearsAfterASearchAndExecuteRunsIt) {
    fs::copy_file(QV_INVERT_PLUGIN, Folder() / "Plug-Ins" / "Filters" / "Invert.8bf");
    StopFrame();
    StartFrame();
    QTreeWidget* tree = Palette()->GetView()->GetTree();
    EXPECT_EQ(tree->topLevelItemCount(), 0) << "the cache is not compared with the folder";

    PressCtrlShiftP();
    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answered = true;
        QTest::mouseClick(dialog->GetDlgItem<QAbstractButton>(IDOK), Qt::LeftButton);
    });
    QTest::mouseClick(Button(ID_PLUGIN_SETTINGS), Qt::LeftButton);
    ASSERT_TRUE(answered);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* category = tree->topLevelItem(0);
    EXPECT_EQ(category->text(0), "Tests");
    ASSERT_EQ(category->childCount(), 1);
    EXPECT_EQ(category->child(0)->text(0), "Invert");

    ASSERT_NE(PasteAsNewWindow(20, 10, QColor(10, 200, 30)), nullptr);
    C_Image& layer = *FirstDoc()->GetLayeredImage()->GetActiveLayerImage();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(category).center());
    QTest::keyClick(tree, Qt::Key_Right);
    fw::Settle();
    Palette()->OnUpdateFrameUI();
    ASSERT_TRUE(Button(ID_PLUGIN_EXECUTE)->isEnabled());
    QTest::mouseClick(Button(ID_PLUGIN_EXECUTE), Qt::LeftButton);
    fw::Settle();
    const BYTE* pixel = layer.GetPixelAddress(3, 4);
    EXPECT_EQ((std::vector<int>{pixel[0], pixel[1], pixel[2]}),
              (std::vector<int>{255 - 30, 255 - 200, 255 - 10}));
    EXPECT_TRUE(boxes.empty());
    ASSERT_TRUE(frame->RouteCommand(57643));  // Edit > Undo
    pixel = layer.GetPixelAddress(3, 4);
    EXPECT_EQ((std::vector<int>{pixel[0], pixel[1], pixel[2]}), (std::vector<int>{30, 200, 10}));
}

// Clearing Keep Visible, closing the program and starting again gives a
// palette that rolls up; setting it gives one that stays.
TEST_F(PlugInPaletteApp, KeepVisibleSurvivesARestart) {
    EXPECT_TRUE(Palette()->GetAutoCollapse());
    PressCtrlShiftP();
    QTest::mouseClick(Button(ID_KEEP_VISIBLE), Qt::LeftButton);
    EXPECT_FALSE(Palette()->GetAutoCollapse());
    StopFrame();
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_WINDOWS, kKeyPlugInFiltersKeepVisible, -1), 1);
    StartFrame();
    EXPECT_FALSE(Palette()->GetAutoCollapse());
    QTest::mouseClick(Button(ID_KEEP_VISIBLE), Qt::LeftButton);
    StopFrame();
    StartFrame();
    EXPECT_TRUE(Palette()->GetAutoCollapse());
}

// The run's progress window: made hidden over the frame, shown on request,
// painted at each percentage without an event loop, and gone at the end.
TEST_F(PlugInPaletteApp, ProgressWindowOfARun) {
    C_PlugInHost* host = GetPlugInHost();
    ASSERT_NE(host, nullptr);
    host->CreateProgress();
    EXPECT_FALSE(host->IsProgressShown());
    const auto progressOf = [this]() -> C_ProgressDlg* {
        for (QDialog* dialog : frame->findChildren<QDialog*>()) {
            if (auto* progress = dynamic_cast<C_ProgressDlg*>(dialog))
                return progress;
        }
        return nullptr;
    };
    C_ProgressDlg* dialog = progressOf();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isVisible());
    host->ShowProgress();
    EXPECT_TRUE(host->IsProgressShown());
    host->SetProgress(40);
    EXPECT_EQ(dialog->GetDlgItemText(IDC_PROGRESS_PERCENT), "40");
    EXPECT_EQ(dialog->GetDlgItem<QProgressBar>(IDC_PROGRESS_BAR)->value(), 40);
    host->DestroyProgress();
    EXPECT_FALSE(host->IsProgressShown());
    EXPECT_EQ(progressOf(), nullptr);
}

}  // namespace plugin_palette_app_test
