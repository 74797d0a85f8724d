#pragma once
// A browser host for the pane tests: the default folder goes to the recent
// folder list as the main frame does, the folder tree's context menu is the
// test's own, and the commands posted to the "main window" are recorded.

#include <QApplication>
#include <QMenu>
#include <QWidget>
#include <string>
#include <vector>

#include "browser/ui/BrowserHost.h"
#include "common/ui/RecentFolderList.h"
#include "platform/ui/Messages.h"

class PaneTestHost : public C_BrowserHost {
public:
    PaneTestHost() {
        SetMessageHandler(&mainWindow, WM_COMMAND, [this](WPARAM wParam, LPARAM) -> LRESULT {
            commands.push_back(LOWORD(static_cast<DWORD>(wParam)));
            return 0;
        });
    }

    void GetBrowseDefaultFolder(std::string& folder) override { folder = defaultFolder; }
    void SetBrowseDefaultFolder(const std::string& folder) override {
        defaultFolder = folder;
        GetRecentFolderList().Add(folder);
    }
    int GetBrowseView() override { return 0; }
    void SetBrowseView(int) override {}
    int GetBrowseOrder() override { return 0; }
    void SetBrowseOrder(int) override {}
    int GetBrowseAscending() override { return 1; }
    void SetBrowseAscending(int) override {}
    void UpdateForActiveView() override {}
    void ShowExifInfo(C_ExifInfo*) override {}
    QMenu* GetFolderTreeMenu() override { return &folderTreeMenu; }
    QMenu* GetFileListViewMenu() override { return nullptr; }
    QWidget* GetMainWindow() override { return &mainWindow; }
    CDocument* OpenDocumentFile(const std::string&) override { return nullptr; }
    void ActivateViewFrame(CView*) override {}
    CDocument* OpenTemplateByType(int, FileNameList*) override { return nullptr; }

    std::string defaultFolder;
    QMenu folderTreeMenu;
    QWidget mainWindow;
    std::vector<UINT> commands;  // WM_COMMAND ids that reached the main window
};

#include <QTimer>
#include <QtTest/QTest>

// Answers the next popup menu that shows: the item at index `choose` is
// picked (-1: the menu is closed with Escape); shown and items tell what
// showed. Each turn waits 10 ms; after triesLeft turns it gives up.
class PopupWatch {
public:
    void Arm(int choose, int triesLeft = 400) {
        QTimer::singleShot(10, &m_context, [this, choose, triesLeft] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) {
                if (triesLeft > 0)
                    Arm(choose, triesLeft - 1);
                return;
            }
            shown = true;
            const QList<QAction*> actions = menu->actions();
            for (QAction* action : actions)
                items.push_back(action->text().toStdString());
            if (choose >= 0 && choose < actions.size()) {
                menu->setActiveAction(actions[choose]);
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                QTest::keyClick(menu, Qt::Key_Escape);
            }
        });
    }

    bool shown = false;
    std::vector<std::string> items;

private:
    QObject m_context;  // ends the watch with the object
};
