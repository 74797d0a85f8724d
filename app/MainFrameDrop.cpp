// CMainFrame: the drop target of the main window and its MDI area, the
// dropped-files list and the "MainDrop" popup, a dropped layer.
#include "app/MainFrameDrop.h"

#include <QApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QTimer>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "browser/ui/BrowseFrame.h"
#include "common/Paths.h"
#include "common/ui/WindowHelpers.h"
#include "document/ImageWindowAccess.h"
#include "document/ui/LayerTreeView.h"
#include "jobs/ui/MultipleOpenFrame.h"
#include "platform/ClipboardFormats.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/Messages.h"
#include "platform/ui/View.h"
#include "resources/Resource.h"
#include "resources/ids/AppIds.h"

namespace {

const QString kUriList = QStringLiteral("text/uri-list");

// The frame window (image window, browser, main window) that holds the widget.
CFrameWnd* FrameOf(QWidget* widget) {
    // The search starts with the widget itself and climbs through its parents, so the innermost
    // frame wins: over an image window that is the image window, not the main window around it.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(w))
            return frame;
    }
    return nullptr;
}

// The event's position is relative to the widget that received it, which may be the frame, the MDI
// area or its viewport. Screen coordinates make the three comparable for CanDropAt.
QPoint GlobalPosition(const QDropEvent* event, const QWidget* widget) {
    return widget->mapToGlobal(event->position().toPoint());
}

}  // namespace

// ---- MainDropTarget ----

MainDropTarget::MainDropTarget(CMainFrame* owner) : m_pOwner(owner) {}

namespace {

bool IsRightButtonDrag(const QDropEvent* event) {
    return (event->buttons() & Qt::RightButton) || (event->modifiers() & Qt::ShiftModifier);
}

}  // namespace

// Settles the format and whether the data is usable once for the whole drag. DragOver and Drop
// reuse m_nFormat and m_bAccepts and check only the point again.
void MainDropTarget::DragEnter(QDragMoveEvent* event, QWidget* widget) {
    m_bRightButton = IsRightButtonDrag(event) ? TRUE : FALSE;
    const QMimeData* data = event->mimeData();
    if (data && data->hasFormat(kUriList)) {
        m_nFormat = 0;
        // A URL list that yields no local path is refused here, before the pointer reaches any
        // target.
        m_bAccepts = FileNameList::LocalPathsOf(data->urls()).empty() ? FALSE : TRUE;
    } else {
        m_nFormat = m_pOwner->GetImageLayerClipFormat();
        const std::string mime = ClipboardFormatMimeType(m_nFormat);
        m_bAccepts = data && !mime.empty() && data->hasFormat(QString::fromStdString(mime)) ? TRUE : FALSE;
    }
    AnswerEffect(event, widget);
}

// The button and Shift are read again at each move, so pressing or releasing Shift during the drag
// takes effect.
void MainDropTarget::DragOver(QDragMoveEvent* event, QWidget* widget) {
    m_bRightButton = IsRightButtonDrag(event) ? TRUE : FALSE;
    AnswerEffect(event, widget);
}

void MainDropTarget::DragLeave() {
    m_bRightButton = FALSE;
}

void MainDropTarget::AnswerEffect(QDragMoveEvent* event, QWidget* widget) {
    const QPoint at = GlobalPosition(event, widget);
    // For a layer, CanDropAt also raises the window under the pointer, so this test has a visible
    // effect during the drag.
    if (m_bAccepts && m_pOwner->CanDropAt(m_nFormat, POINT{at.x(), at.y()})) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void MainDropTarget::Drop(QDropEvent* event, QWidget* widget) {
    // The state from the last move counts too, since the button may no longer be reported as held
    // when the drop arrives.
    const BOOL rightButton = IsRightButtonDrag(event) || m_bRightButton ? TRUE : FALSE;
    // Cleared before the early returns, so a refused drop leaves nothing behind. The local copy
    // carries the state into the delayed call.
    m_bRightButton = FALSE;
    const QPoint at = GlobalPosition(event, widget);
    // The point is tested once more, because the drop can land elsewhere than the last move.
    if (!event->mimeData() || !m_bAccepts || !m_pOwner->CanDropAt(m_nFormat, POINT{at.x(), at.y()})) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Stored before the message goes out, so that its handler can ask for GetDropPoint.
    m_dropPoint = POINT{at.x(), at.y()};
    if (m_nFormat != 0) {
        // Sent while the drag still runs: the frame reads the drag's source
        // from the Layer Palette's list.
        SendMessage(m_pOwner, UM_LAYER_DROPPED, 0, 0);
        return;
    }
    std::vector<std::string> paths = FileNameList::LocalPathsOf(event->mimeData()->urls());
    if (paths.empty())
        return;
    // The paths are copied out of the drop: they are handled once the drop
    // has been answered, so the popup never runs inside the window system's
    // drop delivery (its source would wait for the answer).
    QTimer::singleShot(0, this, [this, rightButton, paths = std::move(paths)] {
        // OnDropFiles reads the button through IsRightButton, so the flag is set again just for
        // that call, popup included. The target is the timer's context object: if it is destroyed
        // first, Qt does not make the call.
        m_bRightButton = rightButton;
        m_pOwner->OnDropFiles(paths);
        m_bRightButton = FALSE;
    });
}

// ---- MdiClientWnd ----

bool MdiClientWnd::eventFilter(QObject*, QEvent* event) {
    // The default handling runs first; the status bar follows it.
    if (event->type() == QEvent::MouseMove)
        QTimer::singleShot(0, this, [owner = m_pOwner] { owner->UpdateStatusForView(nullptr); });
    // False lets the event go on to the viewport; this filter only watches.
    return false;
}

// ---- CMainFrame ----

std::vector<QWidget*> CMainFrame::DropWidgets() const {
    // InstallDropTarget and RemoveDropTarget both take this list, so the widgets that get the
    // filter are the ones that lose it. The viewport is in it because a scroll area's mouse and
    // drag events arrive there.
    std::vector<QWidget*> widgets{const_cast<CMainFrame*>(this)};
    if (QMdiArea* area = GetMdiArea()) {
        widgets.push_back(area);
        widgets.push_back(area->viewport());
    }
    return widgets;
}

MainDropTarget* CMainFrame::GetDropTarget() const {
    return m_pDropTarget.get();
}

// Null before InstallDropTarget and after RemoveDropTarget.
FileNameList* CMainFrame::GetDroppedFiles() const {
    return m_pDroppedFiles.get();
}

void CMainFrame::InstallDropTarget() {
    // A second call changes nothing, so the existing filters and list stay in use.
    if (m_pDropTarget)
        return;
    m_pDroppedFiles = std::make_unique<FileNameList>();
    m_pDropTarget = std::make_unique<MainDropTarget>(this);
    for (QWidget* widget : DropWidgets()) {
        widget->setAcceptDrops(true);
        widget->installEventFilter(m_pDropTarget.get());
    }
    if (QMdiArea* area = GetMdiArea()) {
        m_pMdiClient = std::make_unique<MdiClientWnd>(this);
        // Without tracking, Qt reports mouse moves only while a button is held, and the status bar
        // would not follow a plain move.
        area->viewport()->setMouseTracking(true);
        area->viewport()->installEventFilter(m_pMdiClient.get());
    }
    RegisterDropCommands();
}

// The filters are taken off the widgets before their objects are destroyed. The mouse filter sits
// on the viewport alone; Qt ignores its removal from the other widgets.
void CMainFrame::RemoveDropTarget() {
    for (QWidget* widget : DropWidgets()) {
        if (m_pDropTarget) {
            widget->removeEventFilter(m_pDropTarget.get());
            widget->setAcceptDrops(false);
        }
        if (m_pMdiClient)
            widget->removeEventFilter(m_pMdiClient.get());
    }
    m_pDropTarget.reset();
    m_pMdiClient.reset();
    m_pDroppedFiles.reset();
}

void CMainFrame::RegisterDropCommands() {
    const std::pair<UINT, int> commands[] = {{ID_DROP_NEW_DOCUMENTS, IDR_IMAGE_TYPE},
                                             {ID_DROP_NEW_CONTACT_SHEET, IDR_CONTACTSHEET_TYPE},
                                             {ID_DROP_NEW_SLIDE_SHOW, IDR_SLIDESHOW_TYPE},
                                             {ID_DROP_NEW_WEB_GALLERY, IDR_WEBGALLERY_TYPE},
                                             {ID_DROP_NEW_BATCH_PRINT, IDR_BATCHPRINT_TYPE}};
    // The init capture copies the type into the handler, as C++17 does not let a lambda capture a
    // structured binding by name. Each command then opens the waiting files as its own type.
    for (const auto& [id, type] : commands)
        OnCommandId(id, [this, type = type] { OpenDroppedFilesAs(type); });
}

void CMainFrame::OpenDroppedFilesAs(int type) {
    m_nDropTargetType = type;
    OpenDroppedFiles();
}

// Answers for both kinds of drag. Files are welcome unless the frame under the point takes them
// itself; a layer needs an image window showing another image than its source.
BOOL CMainFrame::CanDropAt(UINT format, POINT point) {
    const bool layer = format != 0 && format == m_nImageLayerFormat;
    // The answer when no frame lies under the point: TRUE for files, FALSE for a layer.
    const BOOL preliminary = layer ? FALSE : TRUE;
    QWidget* under = QApplication::widgetAt(QPoint(point.x, point.y));
    CFrameWnd* frame = FrameOf(under);
    if (!under || !frame)
        return preliminary;
    if (!layer) {
        // Browser and Multiple Open windows take file drops themselves.
        return dynamic_cast<CKZBrowseFrame*>(frame) || dynamic_cast<C_MultipleOpenFrame*>(frame) ? FALSE
                                                                                                 : TRUE;
    }
    auto* child = dynamic_cast<CMDIChildWnd*>(frame);
    C_ImageViewAccess* target = child ? ImageViewAccessOf(child->GetActiveView()) : nullptr;
    if (!target)
        return FALSE;
    // The image the Layer Palette's drag started from.
    C_LayerTreeView* list = GetLayerTreeView();
    const C_LayeredImage* source = list ? list->GetLayeredImage() : nullptr;
    // A drag that did not start from an image in the layer list has no source to copy, and
    // dropping a layer on its own image is refused.
    if (!source || target->GetViewLayeredImage() == source)
        return FALSE;
    // Brings the accepting window forward while the drag hovers over it, so a partly covered image
    // can be seen before the drop.
    if (QMdiSubWindow* sub = child->GetSubWindow())
        sub->raise();
    return TRUE;
}

void CMainFrame::OnDropFiles(const std::vector<std::string>& paths) {
    if (!m_pDroppedFiles)
        return;
    activateWindow();
    raise();
    const int count = m_pDroppedFiles->AddDroppedFiles(paths);
    const bool rightButton = m_pDropTarget && m_pDropTarget->IsRightButton();
    // One file dropped with the left button opens directly as an image; the right button, Shift or
    // a count of two brings up the popup.
    if (rightButton || count > 1) {
        m_nDropTargetType = IDR_SLIDESHOW_TYPE;
        // The popup opens where the pointer is now, not at m_dropPoint: the call is delayed and
        // the pointer may have moved on.
        const QPoint at = QCursor::pos();
        // A chosen command sets its type and opens the files; dismissing opens nothing.
        if (const UINT command = TrackMenuResource(IDR_MAIN_DROP, at.x(), at.y(), this))
            SendMessage(this, WM_COMMAND, command);
        return;
    }
    m_nDropTargetType = IDR_IMAGE_TYPE;
    OpenDroppedFiles();
}

void CMainFrame::OpenDroppedFiles() {
    if (!m_pDroppedFiles)
        return;
    // Images open one by one as documents. Any other type becomes a single job that receives the
    // whole list.
    if (m_nDropTargetType == IDR_IMAGE_TYPE) {
        CWinApp* app = AfxGetApp();
        auto* quorvist = dynamic_cast<CQuorvistApp*>(app);
        for (int i = 0; app && i < m_pDroppedFiles->GetCount(); ++i) {
            std::string path;
            m_pDroppedFiles->GetAt(i, path);
            // A folder opens a browser window on it; the first failure ends the list.
            const bool opened = IsFolder(path) ? quorvist && quorvist->BrowseFolder(path)
                                               : app->OpenDocumentFile(path) != nullptr;
            if (!opened)
                break;
        }
    } else if (CQuorvistApp* app = GetApp()) {
        // A new job of the type, which takes the entries over.
        app->OpenTemplateByType(m_nDropTargetType, m_pDroppedFiles.get());
    }
    // Emptied after success and failure alike, so the entries do not turn up again in the next
    // drop.
    m_pDroppedFiles->RemoveAll();
}
