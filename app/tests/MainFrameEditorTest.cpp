// The frame's side of the web page windows: an active page window brings its
// status panes, its Draw tool bar and its zoom into the frame; the zoom box
// drives the page's zoom; an image window in between takes the image layout.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/MainFrame.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/ImageWindowTestSupport.h"
#include "jobs/ui/EditorView.h"
#include "jobs/ui/WebPage.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ToolBar.h"
#include "resources/ToolIds.h"
#include "resources/ids/AppControls.h"
#include "resources/ids/AppIds.h"

namespace {

// Tool bar 108: Object Selector, Zoom, Grid / Rulers, Free Transform, Text, Line, Shape.
const std::vector<UINT> kPageTools{2547, 300, 301, 302, 311, 355, 356};

class EditorFrameTest : public apptest::ImageFrameTest {
protected:
    C_EditorView* OpenPage() {
        if (!app.GetWebPageTemplate()->OpenDocumentFile({}))
            return nullptr;
        fw::Settle();
        return frame->GetActiveEditorView();
    }
    std::vector<std::pair<UINT, int>> Panes() const {
        std::vector<std::pair<UINT, int>> shown;
        CStatusBar* bar = frame->GetStatusBar();
        for (int i = 0; bar && i < bar->GetCount(); ++i) {
            UINT id = 0, style = 0;
            int width = 0;
            bar->GetPaneInfo(i, id, style, width);
            shown.emplace_back(id, width);
        }
        return shown;
    }
    // The titles of the main menu bar's entries.
    std::vector<std::string> MenuTitles() const {
        std::vector<std::string> titles;
        for (QAction* action : frame->menuBar()->actions())
            titles.push_back(action->text().toStdString());
        return titles;
    }
    std::vector<UINT> DrawButtons() const {
        std::vector<UINT> ids;
        CToolBar* draw = frame->GetDrawToolBar();
        for (int i = 0; draw && i < draw->GetCount(); ++i) {
            if (const UINT id = draw->GetItemID(i))
                ids.push_back(id);
        }
        return ids;
    }
};

}  // namespace

TEST_F(EditorFrameTest, AnActivePageBringsItsPanesToolsAndZoom) {
    C_EditorView* view = OpenPage();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(frame->GetStatusIndicatorSet(), kWebPageToolSet);
    EXPECT_EQ(
        Panes(),
        (std::vector<std::pair<UINT, int>>{
            {0, 200}, {ID_INDICATOR_POSITION, 100}, {ID_INDICATOR_SIZE, 100}, {ID_INDICATOR_ZOOM, 60}}));
    EXPECT_EQ(frame->GetStatusPaneText(2), "800,600");
    EXPECT_EQ(frame->GetStatusPaneText(3), "1:1");
    EXPECT_EQ(DrawButtons(), kPageTools);
    EXPECT_EQ(frame->GetCurrentTool(), C_WebPageDoc::CurrentTool());

    // The view's zoom reaches the zoom pane and the bar's zoom box.
    view->SetZoom(3);
    EXPECT_EQ(frame->GetStatusPaneText(3), "3:1");
    EXPECT_EQ(frame->GetBarZoomLevel(), 3);

    // The Zoom tool's box sets the page's zoom.
    ClickTool(kToolZoom);
    auto* zoom = FindDlgItem<QComboBox>(frame->GetDrawOptionsBar(), IDC_DRAW_OPTIONS_ZOOM);
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->currentText().toStdString(), "3:1");
    // As the user's choice in the list: the box reports it.
    const int half = zoom->findText(QStringLiteral("1:2"));
    ASSERT_GE(half, 0);
    zoom->setCurrentIndex(half);
    emit zoom->activated(half);
    fw::Settle();
    EXPECT_EQ(view->GetZoomLevel(), 0);
    EXPECT_EQ(frame->GetStatusPaneText(3), "1:2");
}

TEST_F(EditorFrameTest, SwitchingBetweenAnImageAndAPageSwitchesTheLayout) {
    C_EditorView* page = OpenPage();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(PasteAsNewWindow(8, 6, Qt::red), nullptr);
    EXPECT_EQ(frame->GetActiveEditorView(), nullptr);
    EXPECT_EQ(frame->GetStatusIndicatorSet(), 101);
    EXPECT_NE(DrawButtons(), kPageTools);
    const std::vector<std::string> imageMenus = MenuTitles();
    EXPECT_EQ(std::count(imageMenus.begin(), imageMenus.end(), "&Page"), 0);

    auto* child = dynamic_cast<CMDIChildWnd*>(page->GetParentFrame());
    ASSERT_NE(child, nullptr);
    child->MDIActivate();
    fw::Settle();
    EXPECT_EQ(frame->GetActiveEditorView(), page);
    EXPECT_EQ(frame->GetStatusIndicatorSet(), kWebPageToolSet);
    EXPECT_EQ(DrawButtons(), kPageTools);
    // The page's own menu: its Page and Object menus, no image menus.
    EXPECT_EQ(MenuTitles(),
              (std::vector<std::string>{"&File", "&Edit", "&Object", "&View", "&Page", "&Window", "&Help"}));
}

TEST_F(EditorFrameTest, APressWhoseReleaseTheObjectsMenuTookLeavesTheMouseFree) {
    C_EditorView* view = OpenPage();
    ASSERT_NE(view, nullptr);
    C_WebPageDoc::CurrentTool() = kToolObjectSelector;
    frame->SelectTool(kToolObjectSelector);
    fw::Settle();
    // The right press opens the objects menu inside the press; the user's
    // release goes to the menu, which then closes.
    int menus = 0;
    QTimer::singleShot(50, [&menus] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            ++menus;
            QTest::mouseRelease(popup, Qt::RightButton, {}, QPoint(-10, -10));
            popup->close();
        }
    });
    QTest::mousePress(view, Qt::RightButton, {}, QPoint(200, 200));
    fw::Settle();
    EXPECT_EQ(menus, 1);
    // No release will come: the view must not keep the mouse, or the next
    // click anywhere would land on the page.
    EXPECT_NE(QWidget::mouseGrabber(), view);
    if (QWidget::mouseGrabber())
        QWidget::mouseGrabber()->releaseMouse();
}
