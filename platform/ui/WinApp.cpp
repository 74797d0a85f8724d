/*
 * Drives idle work from the Qt event loop and forwards document and recent-file requests. User
 * input and posted calls arm the idle driver; when the loop is about to block, it calls OnIdle
 * until that returns false, then rests. Opening a document puts its path into the recent-file
 * list, if LoadStdProfileSettings made one; Run ends through ExitInstance, which writes that list.
 */
#include "platform/ui/WinApp.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QTimer>

#include "platform/ui/Document.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/Window.h"

namespace {
CWinApp* g_app = nullptr;
}

// Calls OnIdle each time the event loop is about to wait for events. The
// count starts again after input, a posted message or a queued call; timers
// and painting leave it running, as they are no work of the user's.
class CWinApp::IdleDriver : public QObject {
public:
    explicit IdleDriver(CWinApp* app) : m_app(app) {
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(qApp->thread());
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &IdleDriver::Idle);
        m_wake.setSingleShot(true);
        m_wake.setInterval(0);
        // The empty slot is enough: the timeout only has to give the loop an event, after which
        // aboutToBlock comes again.
        connect(&m_wake, &QTimer::timeout, this, [] {});
        // A filter on the application object sees the events of every object in its thread, so no
        // window needs its own hook.
        qApp->installEventFilter(this);
    }
    ~IdleDriver() override {
        // qApp is null if the Qt application was destroyed first.
        if (qApp)
            qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::Wheel:
            case QEvent::MetaCall:
                Restart();
                break;
            default:
                if (event->type() >= QEvent::User)
                    Restart();
                break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Restart() {
        if (m_inIdle)
            return;
        m_count = 0;
        m_wantIdle = true;
    }
    void Idle() {
        // A nested event loop inside OnIdle would signal here again; m_inIdle stops the re-entry.
        if (m_inIdle || !m_wantIdle)
            return;
        m_inIdle = true;
        // With the base OnIdle, a Restart leads to OnIdle(0), true, count 1, a wake-up, then
        // OnIdle(1), false, and silence until the next Restart.
        const bool more = m_app->OnIdle(m_count);
        m_inIdle = false;
        if (more) {
            ++m_count;
            m_wake.start();  // wakes the loop for the next call
        } else {
            m_wantIdle = false;  // until the next event
        }
    }

    CWinApp* m_app;
    QTimer m_wake;
    LONG m_count = 0;
    bool m_inIdle = false;
    bool m_wantIdle = true;
};

CWinApp::CWinApp() {
    g_app = this;
    OnCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, [this](UINT id) { OnOpenRecentFile(id); });
    // Without a Qt application there is no dispatcher to connect to yet; Run enables idle later.
    if (qApp)
        EnableIdle(true);
}

CWinApp::~CWinApp() {
    m_idle.reset();
    // A newer application object may have replaced this one, and its registration must stay.
    if (g_app == this)
        g_app = nullptr;
}

CWinApp* AfxGetApp() {
    return g_app;
}

void CWinApp::EnableIdle(bool on) {
    if (!on)
        m_idle.reset();
    else if (!m_idle && qApp)
        m_idle = std::make_unique<IdleDriver>(this);
}

int CWinApp::ExitInstance() {
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList();
    return 0;
}

bool CWinApp::OnIdle(LONG count) {
    if (count == 0) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()); frame && frame->isVisible())
            frame->OnUpdateFrameUI();
        return true;
    }
    return false;
}

int CWinApp::Run() {
    EnableIdle(true);
    QApplication::exec();
    return ExitInstance();
}

void CWinApp::AddDocTemplate(std::unique_ptr<CDocTemplate> docTemplate) {
    m_docManager.AddDocTemplate(std::move(docTemplate));
}

CDocument* CWinApp::OpenDocumentFile(const std::string& path) {
    CDocument* document = m_docManager.OpenDocumentFile(path);
    if (document && !path.empty())
        AddToRecentFileList(path);
    return document;
}

bool CWinApp::SaveAllModified() {
    return m_docManager.SaveAllModified();
}

void CWinApp::CloseAllDocuments() {
    m_docManager.CloseAllDocuments();
}

void CWinApp::LoadStdProfileSettings(int maxMRU) {
    m_pRecentFileList.reset();
    // The old list is already gone, so 0 leaves none and recent-file commands go unhandled.
    if (maxMRU <= 0)
        return;
    m_pRecentFileList =
        std::make_unique<CRecentFileList>(ID_FILE_MRU_FILE1, "Recent File List", "File%d", maxMRU);
    m_pRecentFileList->ReadList();
}

void CWinApp::AddToRecentFileList(const std::string& path) {
    if (m_pRecentFileList)
        m_pRecentFileList->Add(path);
}

bool CWinApp::OnOpenRecentFile(UINT id) {
    if (!m_pRecentFileList)
        return false;
    const int index = static_cast<int>(id - ID_FILE_MRU_FILE1);
    const std::string path = (*m_pRecentFileList)[index];
    if (path.empty())
        return false;
    // The base OpenDocumentFile adds to the list only on success, so after a failure index still
    // names this entry.
    if (!OpenDocumentFile(path))
        m_pRecentFileList->Remove(index);
    return true;
}
