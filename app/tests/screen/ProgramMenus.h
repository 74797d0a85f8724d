#pragma once
// Steps of the screen tests that drive the program's own windows: a new
// image through File > New, a new job through File > Multiple Open, and a
// watch on modal windows that belong nowhere.

#include <QApplication>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>

#include "app/MainFrame.h"
#include "jobs/ui/FileJobList.h"
#include "jobs/ui/MultipleOpenView.h"
#include "resources/Resource.h"
#include "resources/ids/JobIds.h"
#include "view/ImageView.h"

#include "app/tests/screen/ProgramScreen.h"

#include "app/tests/screen/MenuScreen.h"

// File > New with the Image type and the New Image dialog's defaults, by
// keys; the new image window, or the test ends when none opens.
inline CKZRView* NewImageByMenu(::Display* dpy, CMainFrame* frame) {
    OnModal([dpy](QWidget* type) {
        SendKeyTo(dpy, type, XK_Return, 0);
        OnModal([dpy](QWidget* size) { SendKeyTo(dpy, size, XK_Return, 0); });
    });
    Check(PickMenu(dpy, frame, {"&File"}, ID_FILE_NEW), "File > New is on the File menu");
    CKZRView* view = nullptr;
    for (int i = 0; i < 100 && !view; ++i) {
        Pump(100);
        view = frame->GetActiveImageView();
        if (view && (!view->isVisible() || !view->GetLayeredImage()))
            view = nullptr;
    }
    Check(view != nullptr, "File > New opens an image window");
    if (!view)
        EndScreenTest(dpy);
    Pump(800);
    return view;
}

// File > Multiple Open > the job (its command) on a fresh profile, which
// first asks whether to open a browse window: "Continue without Quorv
// Browse". The new job's window, or the test ends when none opens.
template <class JobView>
JobView* NewJobByMenu(::Display* dpy, CMainFrame* frame, UINT command, const std::string& job,
                      const std::string& window) {
    bool asked = false;
    OnModal([&asked, dpy](QWidget* question) {
        asked = true;
        Check(ClickControl(dpy, question, IDC_CANCEL), "\"Continue without Quorv Browse\" is clicked");
    });
    Check(PickMenu(dpy, frame, {"&File", "&Multiple Open"}, command),
          "File > Multiple Open > " + job + " is on the menu bar");
    JobView* view = nullptr;
    for (int i = 0; i < 100 && !view; ++i) {
        Pump(100);
        view = dynamic_cast<JobView*>(frame->GetActiveView());
    }
    Check(asked, "the new job asks about a browse window");
    Check(view != nullptr, "a " + window + " window opens");
    if (!view)
        EndScreenTest(dpy);
    Pump(800);
    return view;
}

// Add... clicked on the job's form, the folder typed into the folder dialog
// and Return; false (said) when the form shows no "Add...".
inline bool ClickAddWithFolder(::Display* dpy, C_MultipleOpenView* view,
                               const std::filesystem::path& folder) {
    OnModal([dpy, folder](QWidget* dialog) {
        TypeText(dpy, dialog, folder.string());
        for (int i = 0; i < 3 && dialog->isVisible(); ++i)
            SendKeyTo(dpy, dialog, XK_Return, 0);
    });
    QWidget* add = view->GetFormItem(IDC_JOB_ADD);
    Check(add && add->isVisible(), "the form shows \"Add...\"");
    if (!add)
        return false;
    ClickWidget(dpy, add, add->rect().center());
    return true;
}

// ClickAddWithFolder, then the job awaited until the folder's `count`
// pictures (`countText`, "twelve") are the rows; false without "Add...".
inline bool AddFolderOfPictures(::Display* dpy, C_MultipleOpenView* view, const std::filesystem::path& folder,
                                int count, const std::string& countText) {
    if (!ClickAddWithFolder(dpy, view, folder))
        return false;
    C_FileJobList* list = view->GetJobList();
    for (int i = 0; i < 300 && (view->IsJobRunning() || list->GetRowCount() < count); ++i)
        Pump(100);
    Pump(500);
    Check(list->GetRowCount() == count, "the folder's " + countText + " pictures are the rows (" +
                                            std::to_string(list->GetRowCount()) + ")");
    return true;
}

// Notes and closes any modal window that shows while it lives (a message
// where none belongs) but those the test expects, so that the test goes on
// and says so.
class ModalWatch {
public:
    explicit ModalWatch(std::function<bool(QWidget*)> expected = {}) : m_expected(std::move(expected)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->isVisible() && !(m_expected && m_expected(modal))) {
                m_seen += " \"" + modal->windowTitle().toStdString() + "\"";
                modal->close();
            }
        });
        m_timer.start(200);
    }
    const std::string& Seen() const { return m_seen; }

private:
    std::function<bool(QWidget*)> m_expected;
    QTimer m_timer;
    std::string m_seen;
};
