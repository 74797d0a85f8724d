#pragma once
// A browser host for the pane and frame tests: the settings kept in memory, the
// default folder also in the recent folder list as the main frame does, the
// folder tree's context menu the test's own, the commands posted to the "main
// window", the files opened and the Exif data shown recorded.

#include <QApplication>
#include <QMenu>
#include <QWidget>
#include <string>
#include <vector>

#include "browser/ui/BrowserHost.h"
#include "common/ui/RecentFolderList.h"
#include "jobs/FileNameList.h"
#include "platform/testing/QtApp.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

// The application comes before the host's own window, even for a host that
// is a member of a test fixture.
struct PaneTestApp {
    PaneTestApp() { TestApp(); }
};

class PaneTestHost : private PaneTestApp, public C_BrowserHost {
public:
    PaneTestHost() {
        SetMessageHandler(&ownWindow, WM_COMMAND, [this](WPARAM wParam, LPARAM) -> LRESULT {
            commands.push_back(LOWORD(static_cast<DWORD>(wParam)));
            return 0;
        });
    }

    void GetBrowseDefaultFolder(std::string& folder) override { folder = defaultFolder; }
    void SetBrowseDefaultFolder(const std::string& folder) override {
        defaultFolder = folder;
        if (addToRecentFolders)
            GetRecentFolderList().Add(folder);
    }
    int GetBrowseView() override { return view; }
    void SetBrowseView(int mode) override { view = mode; }
    int GetBrowseOrder() override { return order; }
    void SetBrowseOrder(int key) override { order = key; }
    int GetBrowseAscending() override { return ascending; }
    void SetBrowseAscending(int value) override { ascending = value; }
    void UpdateForActiveView() override { ++activeViewUpdates; }
    void ShowExifInfo(C_ExifInfo* exif) override { exifShown.push_back(exif); }
    QMenu* GetFolderTreeMenu() override { return &folderTreeMenu; }
    QMenu* GetFileListViewMenu() override { return fileListMenu.isEmpty() ? nullptr : &fileListMenu; }
    QWidget* GetMainWindow() override { return applicationWindow ? AfxGetMainWnd() : &ownWindow; }
    CDocument* OpenDocumentFile(const std::string& path) override {
        opened.push_back(path);
        return nullptr;
    }
    void ActivateViewFrame(CView*) override {}
    CDocument* OpenTemplateByType(int type, FileNameList* files) override {
        Job job{type, {}};
        for (int i = 0; files && i < files->GetCount(); ++i) {
            std::string name;
            files->GetAt(i, name);
            job.files.push_back(name);
        }
        jobs.push_back(job);
        return nullptr;  // no job documents in these tests
    }

    std::string defaultFolder;
    bool addToRecentFolders = true;  // as the main frame does
    int view = 0, order = 0, ascending = 1;
    int activeViewUpdates = 0;
    std::vector<C_ExifInfo*> exifShown;
    std::vector<std::string> opened;  // files opened in the editor
    struct Job {
        int type;
        std::vector<std::string> files;
    };
    std::vector<Job> jobs;  // job documents asked for
    QMenu folderTreeMenu;
    QMenu fileListMenu;  // empty: no context menu
    QWidget ownWindow;
    bool applicationWindow = false;  // the main window is the application's, not ownWindow
    std::vector<UINT> commands;      // WM_COMMAND ids that reached ownWindow
};

#include <QTimer>
#include <QtTest/QTest>

// Answers the next popup menu that shows: the item at index `choose` is
// picked (-1: the menu is closed with Escape); shown and items tell what
// showed. Each turn waits 10 ms; after triesLeft turns it gives up.
// Records the commands posted to a window, which still handles them.
class PostedCommands : public QObject {
public:
    explicit PostedCommands(QWidget* window) { window->installEventFilter(this); }
    std::vector<UINT> commands;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        UINT message = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
        if (PostedMessageOf(event, message, wParam, lParam) && message == WM_COMMAND)
            commands.push_back(LOWORD(static_cast<DWORD>(wParam)));
        return false;
    }
};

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
