/*
 * Carries file drags between the browser panes and other programs, from the mouse press to the
 * file operation. The drop target filters its widget's events: a press followed by enough movement
 * starts a drag, while drag moves choose an effect and mark the target. A drop is copied into the
 * target's own fields and answered, and only then does a zero-length timer send a command to the
 * view, either directly or from a menu. That command comes back through CarryOut, which runs the
 * operation and releases the held files. The list and tree classes supply hit testing, marking,
 * command ids and folder.
 */
#include "browser/ui/BrowserDragDrop.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <optional>
#include <utility>

#include "browser/ShellFolder.h"
#include "browser/ui/BrowserHost.h"
#include "browser/ui/FileListView.h"
#include "browser/ui/FileOperationUi.h"
#include "browser/ui/FolderTreeView.h"
#include "common/ui/DropEffects.h"
#include "common/ui/WaitCursor.h"
#include "common/ui/WindowHelpers.h"
#include "jobs/FileNameList.h"
#include "platform/Registry.h"
#include "platform/ui/Messages.h"
#include "platform/ui/View.h"
#include "resources/ids/BrowserIds.h"

namespace browser_drag_drop {

// Set and restored only by C_BrowserDragSource::Running, so it is non-null just while a drag loop
// of ours runs.
const C_BrowserDragSource* g_current = nullptr;

// Scroll codes of one axis: before the inner rectangle, at or after its end, neither.
UINT AxisCode(int at, int innerStart, int innerEnd) {
    // The range is half open. With innerStart 11 and innerEnd 189, 10 gives SB_LINELEFT, 11 to 188
    // give 0xFF and 189 gives SB_LINERIGHT.
    if (at < innerStart)
        return SB_LINELEFT;  // up for the vertical axis
    if (at >= innerEnd)
        return SB_LINERIGHT;  // down for the vertical axis
    return 0xFF;
}

}  // namespace browser_drag_drop

using namespace browser_drag_drop;

// ---- C_BrowserDragSource ----

std::unique_ptr<QMimeData> C_BrowserDragSource::MakeData(const std::vector<std::string>& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const std::string& path : paths)
        urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
    data->setUrls(urls);
    return data;
}

// Each attribute bit adds its effect independently, so an item that can be copied and linked but
// not moved gives copy and link. With none of the three bits the result is DROPEFFECT_NONE, which
// DoDragDrop refuses to start on.
DWORD C_BrowserDragSource::EffectsFromAttributes(DWORD attributes) {
    DWORD effects = DROPEFFECT_NONE;
    if (attributes & SFGAO_CANCOPY)
        effects |= DROPEFFECT_COPY;
    if (attributes & SFGAO_CANMOVE)
        effects |= DROPEFFECT_MOVE;
    if (attributes & SFGAO_CANLINK)
        effects |= DROPEFFECT_LINK;
    return effects;
}

const C_BrowserDragSource* C_BrowserDragSource::Current() {
    return g_current;
}

// Keeps the drag that was current before, so that scopes nest and each one restores its
// predecessor when it ends.
C_BrowserDragSource::Running::Running(const C_BrowserDragSource* source)
    : m_outer(std::exchange(g_current, source)) {}

C_BrowserDragSource::Running::~Running() {
    g_current = m_outer;
}

// Without paths, an allowed effect or a source widget no drag starts and the answer is the same as
// for a cancelled one.
DWORD C_BrowserDragSource::DoDragDrop(const std::vector<std::string>& paths, DWORD allowedEffects) {
    if (paths.empty() || allowedEffects == DROPEFFECT_NONE || !m_source)
        return DROPEFFECT_NONE;
    auto* drag = new QDrag(m_source);  // deletes itself when the drag ends
    // QDrag takes ownership of the mime data, hence the release.
    drag->setMimeData(MakeData(paths).release());
    // Must be in place before exec: the drag loop delivers events to our own drop targets, and
    // their HitTest and IsRightButtonDrag ask Current() whose drag it is.
    const Running running(this);
    return DropEffectsOf(drag->exec(DropActionsOf(allowedEffects), DropActionOf(DROPEFFECT_MOVE)));
}

// ---- C_BrowserDropTarget ----

C_BrowserDropTarget::C_BrowserDropTarget(CView* view) : m_pView(view) {}

C_BrowserDropTarget::~C_BrowserDropTarget() = default;

// Qt delivers drag events only to widgets that accept drops. The filter also sees the widget's
// mouse events, which OtherEvent needs to start drags.
void C_BrowserDropTarget::Register(QWidget* widget) {
    widget->setAcceptDrops(true);
    widget->installEventFilter(this);
}

void C_BrowserDropTarget::Revoke(QWidget* widget) {
    widget->removeEventFilter(this);
    widget->setAcceptDrops(false);
    // The widget may be on its way out, so a later RemoveFeedback must not unmark through it.
    if (m_feedbackWidget == widget)
        m_feedbackWidget = nullptr;
}

void C_BrowserDropTarget::ReleaseData() {
    m_files.clear();
    m_bHasData = false;
    m_effect = DROPEFFECT_NONE;
}

// The id is compared with the target's own CommandOf, so the same code serves the list's and the
// tree's commands. The id decides the operation, not the effect stored at the drop, because the
// menu may have chosen otherwise. An id that matches none of the three leaves kind empty, and the
// files are just released.
void C_BrowserDropTarget::CarryOut(UINT id) {
    std::optional<FileOperationKind> kind;
    if (id == CommandOf(DROPEFFECT_COPY))
        kind = FileOperationKind::Copy;
    else if (id == CommandOf(DROPEFFECT_MOVE))
        kind = FileOperationKind::Move;
    else if (id == CommandOf(DROPEFFECT_LINK))
        kind = FileOperationKind::Link;
    if (kind && m_bHasData) {
        std::string folder;
        if (GetDropFolder(folder)) {
            C_WaitCursor wait;
            RunFileOperation(m_pView, *kind, m_files, folder);
        }
        // The refresh is posted, not sent, so it runs from the message queue after this command
        // has returned. It is posted even when the view gave no folder.
        C_BrowserHost* host = GetBrowserHost();
        if (QWidget* main = host ? host->GetMainWindow() : nullptr)
            PostMessage(main, WM_COMMAND, ID_BROWSE_REFRESH, 0);
    }
    ReleaseData();
}

// Turns a press and the moves after it into a drag. Presses and releases are only noted and
// answered with false, so the widget still handles its clicks.
bool C_BrowserDropTarget::OtherEvent(QWidget*, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            m_pressButton = mouse->button();
            m_pressPoint = mouse->position().toPoint();
            return false;
        }
        case QEvent::MouseButtonRelease:
            m_pressButton = Qt::NoButton;
            return false;
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // The second test catches a release this filter never saw: the remembered button must
            // still be down.
            if (m_pressButton == Qt::NoButton || !(mouse->buttons() & m_pressButton))
                return false;
            // Distance is the sum of both axes. With a start distance of 10, a press at (20,20)
            // and a move to (25,24) gives 9 and does nothing; (26,24) gives 10 and starts the
            // drag.
            if ((mouse->position().toPoint() - m_pressPoint).manhattanLength() <
                QApplication::startDragDistance())
                return false;
            // The button is cleared before BeginDrag because the drag loop can take the release
            // for itself. Were it still set, a later move could start a second drag from the same
            // press.
            const Qt::MouseButton button = std::exchange(m_pressButton, Qt::NoButton);
            BeginDrag(button, m_pressPoint);
            return true;
        }
        default:
            return false;
    }
}

namespace browser_drag_drop {

// The right button of a drag of ours, or Alt from another program; a button
// the window system reports counts too.
bool IsRightButtonDrag(const QDropEvent* event) {
    if (event->buttons() & Qt::RightButton)
        return true;
    // For a drag of ours the source's button settles the matter, so holding Alt during a
    // left-button drag brings up no menu.
    if (const C_BrowserDragSource* ours = C_BrowserDragSource::Current())
        return ours->GetButton() == Qt::RightButton;
    return (event->modifiers() & Qt::AltModifier) != 0;
}

DWORD KeyStateOfDrop(const QDropEvent* event) {
    return KeyStateOf(event->buttons(), event->modifiers());
}

}  // namespace browser_drag_drop

// Settles the effect for entering, moving and dropping alike, in the order point, data, keys,
// source. There is no fallback to another effect: if the source allows only copy and no key is
// held, the wanted effect is move and the answer is DROPEFFECT_NONE until Ctrl is pressed.
DWORD C_BrowserDropTarget::DecideEffect(QWidget* widget, const QPoint& point, DWORD keyState, DWORD allowed) {
    if (!HitTest(widget, point))
        return DROPEFFECT_NONE;
    if (!m_bFileDropCopyMove && !m_bFileDropLink)
        return DROPEFFECT_NONE;
    const DWORD wanted = DropEffectFromKeyState(keyState);
    if (!(allowed & wanted))
        return DROPEFFECT_NONE;
    // Link is checked against its own flag, copy and move against the shared one.
    if (wanted == DROPEFFECT_LINK ? !m_bFileDropLink : !m_bFileDropCopyMove)
        return DROPEFFECT_NONE;
    return wanted;
}

// Keeps at most one mark: the old one is removed before the new one is set. A repeated move at the
// same point returns early and redraws nothing.
void C_BrowserDropTarget::ShowFeedback(QWidget* widget, const QPoint& point) {
    if (m_bFeedbackShown && widget == m_feedbackWidget && point == m_lastPoint)
        return;
    RemoveFeedback();
    MarkTarget(widget, point, true);
    m_feedbackWidget = widget;
    m_lastPoint = point;
    m_bFeedbackShown = TRUE;
}

// Unmarks with the widget and point that were used for marking, not the current ones. The flag
// makes a repeated call harmless.
void C_BrowserDropTarget::RemoveFeedback() {
    if (m_bFeedbackShown && m_feedbackWidget)
        MarkTarget(m_feedbackWidget, m_lastPoint, false);
    m_bFeedbackShown = FALSE;
}

// Decides once per entry whether the data holds files; DragOver and Drop rely on the flags set
// here. A drop still held from before is left alone, since its command may yet come.
void C_BrowserDropTarget::DragEnter(QDragMoveEvent* event, QWidget* widget) {
    if (C_BrowserHost* host = GetBrowserHost())
        host->ActivateViewFrame(m_pView);
    const QPoint point = event->position().toPoint();
    DragScroll(widget, point);
    m_bRightButton = IsRightButtonDrag(event) ? TRUE : FALSE;
    const QMimeData* data = event->mimeData();
    // URLs alone are not enough: at least one must yield a local path.
    const bool files = data && data->hasUrls() && !FileNameList::LocalPathsOf(data->urls()).empty();
    m_bFileDropCopyMove = m_bFileDropLink = files ? TRUE : FALSE;
    if (files) {
        RemoveFeedback();
        m_lastPoint = point;
    }
    const DWORD effect =
        DecideEffect(widget, point, KeyStateOfDrop(event), DropEffectsOf(event->possibleActions()));
    if (effect == DROPEFFECT_NONE) {
        event->ignore();
        return;
    }
    ShowFeedback(widget, point);
    event->setDropAction(DropActionOf(effect));
    event->accept();
}

// The keys are read again on each move, so pressing or releasing Ctrl or Shift changes the effect
// during the drag.
void C_BrowserDropTarget::DragOver(QDragMoveEvent* event, QWidget* widget) {
    m_bRightButton = IsRightButtonDrag(event) ? TRUE : FALSE;
    const QPoint point = event->position().toPoint();
    DragScroll(widget, point);
    const DWORD effect =
        DecideEffect(widget, point, KeyStateOfDrop(event), DropEffectsOf(event->possibleActions()));
    if (effect == DROPEFFECT_NONE) {
        RemoveFeedback();
        event->ignore();
        return;
    }
    ShowFeedback(widget, point);
    // The chosen action can differ from the one Qt proposes, so it is set explicitly before
    // accepting.
    event->setDropAction(DropActionOf(effect));
    event->accept();
}

void C_BrowserDropTarget::DragLeave() {
    m_bRightButton = FALSE;
    RemoveFeedback();
    StopDragScroll();
}

// Decides the effect afresh, as the keys may have changed since the last move. The right-button
// flag from the last move is read before it is cleared, because the drop event itself may report
// no buttons.
void C_BrowserDropTarget::Drop(QDropEvent* event, QWidget* widget) {
    const bool rightButton = m_bRightButton || IsRightButtonDrag(event);
    m_bRightButton = FALSE;
    // Qt sends no leave event after a drop, so the mark and the scroll timer are ended here.
    RemoveFeedback();
    StopDragScroll();
    const QMimeData* data = event->mimeData();
    const QPoint point = event->position().toPoint();
    const DWORD effect =
        data ? DecideEffect(widget, point, KeyStateOfDrop(event), DropEffectsOf(event->possibleActions()))
             : DROPEFFECT_NONE;
    std::vector<std::string> files;
    if (effect != DROPEFFECT_NONE)
        files = FileNameList::LocalPathsOf(data->urls());
    // Empty both when the effect was refused and when no URL gives a local path; the source is
    // told that nothing was done.
    if (files.empty()) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return;
    }
    // A new drop replaces one still held (its menu was never answered).
    ReleaseData();
    m_effect = effect;
    m_files = std::move(files);
    m_bHasData = true;
    // Menus are placed in screen coordinates, so the point is converted while the widget still
    // stands where the drop hit it.
    const QPoint global = widget->mapToGlobal(point);
    m_dropPoint = POINT{global.x(), global.y()};
    event->setDropAction(DropActionOf(effect));
    event->accept();
    // Handled once the drop has been answered: no menu or prompt runs inside
    // the window system's drop delivery (the source waits for the answer).
    QTimer::singleShot(0, this, [this, rightButton] { Dispatch(rightButton); });
}

// Runs from the timer, so the drop may have been released or replaced meanwhile; without data
// there is nothing to do. In a right-button drop the menu's choice replaces the effect's command:
// a drop accepted as move becomes a copy if Copy is picked. Unless the menu closes without a
// choice, the files stay held for CarryOut.
void C_BrowserDropTarget::Dispatch(bool rightButton) {
    if (!m_bHasData)
        return;
    UINT command = CommandOf(m_effect);
    if (rightButton) {
        command = TrackMenuResource(GetMenuId(), m_dropPoint.x, m_dropPoint.y, GetMenuOwner());
        if (command == 0) {
            // Closed without a choice: as Cancel.
            ReleaseData();
            return;
        }
    }
    // The command goes to the view in every case, whoever owned the menu.
    m_pView->OnCmdMsg(command, CN_COMMAND, nullptr);
}

// ---- C_FileListDropTarget ----

const DragScrollSettings& GetDragScrollSettings() {
    // Read on the first call and kept for the life of the process. The struct's initial values
    // serve as defaults for entries that are absent.
    static const DragScrollSettings settings = [] {
        DragScrollSettings read;
        read.inset = GetProfileInt("windows", "DragScrollInset", read.inset);
        read.delay = GetProfileInt("windows", "DragScrollDelay", read.delay);
        read.interval = GetProfileInt("windows", "DragScrollInterval", read.interval);
        return read;
    }();
    return settings;
}

C_FileListDropTarget::C_FileListDropTarget(CFileListView* view) : C_BrowserDropTarget(view), m_pList(view) {
    GetDragScrollSettings();
    // Single shot, because the wait changes: OnScrollTimer rearms it with the rest of the delay or
    // with the interval.
    m_scrollTimer.setSingleShot(true);
    QObject::connect(&m_scrollTimer, &QTimer::timeout, this, [this] { OnScrollTimer(); });
}

// A file of ours dragged over another file in the same list is refused, while one dragged from the
// tree to that spot is accepted for the list's own folder.
bool C_FileListDropTarget::HitTest(QWidget* widget, const QPoint& point) {
    const int row = m_pList->DropRowAt(widget, point);
    const bool folder = row >= 0 && m_pList->IsDropFolder(row);
    const C_BrowserDragSource* ours = C_BrowserDragSource::Current();
    // Inside the same list only a folder takes the drop; from elsewhere the list's folder does.
    if (ours && ours->GetSource() && m_pList->isAncestorOf(ours->GetSource()))
        return folder;
    return true;
}

// Only folder rows are highlighted. Over a file or blank space nothing is marked, though the drop
// may still be accepted for the list's folder.
void C_FileListDropTarget::MarkTarget(QWidget* widget, const QPoint& point, bool show) {
    const int row = m_pList->DropRowAt(widget, point);
    if (!show)
        m_pList->SetDropHighlight(-1);
    else if (row >= 0 && m_pList->IsDropFolder(row))
        m_pList->SetDropHighlight(row);
}

// Only arms or stops the timer; the scrolling itself is done in OnScrollTimer. The horizontal code
// goes in the low byte and the vertical one in the next. In a 200 by 100 client with inset 11, the
// point (5,50) gives SB_LINELEFT and 0xFF, so 0xFF00.
void C_FileListDropTarget::DragScroll(QWidget* widget, const QPoint& point) {
    const DragScrollSettings& settings = GetDragScrollSettings();
    const QRect client = widget->rect();
    const QRect inner = client.adjusted(settings.inset, settings.inset, -settings.inset, -settings.inset);
    UINT code = 0xFFFF;
    if (client.contains(point) && !inner.contains(point)) {
        // The end is left plus width because QRect::right() is one less than that.
        code = AxisCode(point.x(), inner.left(), inner.left() + inner.width()) |
               (AxisCode(point.y(), inner.top(), inner.top() + inner.height()) << 8);
        // With FALSE the list is only asked whether it can scroll that way.
        if (!m_pList->OnScroll(code, 0, FALSE))
            code = 0xFFFF;
    }
    if (code == 0xFFFF) {
        m_scrollCode = 0xFFFF;
        m_scrollTimer.stop();
        return;
    }
    // Moves inside the same zone leave the running timer alone; restarting it each time would hold
    // off scrolling while the mouse moves.
    if (code != m_scrollCode) {
        m_scrollDelay = settings.delay;
        m_lastScroll.start();
        m_scrollTimer.start(m_scrollDelay);
    }
    m_scrollCode = code;
}

void C_FileListDropTarget::OnScrollTimer() {
    // The mouse rests in the border zone: Qt sends no further drag moves then.
    if (m_scrollCode == 0xFFFF)
        return;
    const qint64 waited = m_lastScroll.elapsed();
    // A Qt timer can fire slightly early. After 48 of 50 ms it is started again for the remaining
    // 2.
    if (waited < m_scrollDelay) {
        m_scrollTimer.start(static_cast<int>(m_scrollDelay - waited));
        return;
    }
    // The rows are about to move under the mark, so it goes first; the next accepted drag move
    // marks again.
    RemoveFeedback();
    if (!m_pList->OnScroll(m_scrollCode, 0, TRUE)) {
        m_scrollCode = 0xFFFF;
        return;
    }
    m_lastScroll.start();
    // The first scroll waits for the delay, the following ones for the interval.
    m_scrollDelay = GetDragScrollSettings().interval;
    m_scrollTimer.start(m_scrollDelay);
}

void C_FileListDropTarget::StopDragScroll() {
    m_scrollCode = 0xFFFF;
    m_scrollTimer.stop();
}

// The cancel id in the default case matches no operation in CarryOut, so it only releases the
// files.
UINT C_FileListDropTarget::CommandOf(DWORD effect) const {
    switch (effect) {
        case DROPEFFECT_COPY:
            return ID_LIST_DROP_COPY;
        case DROPEFFECT_MOVE:
            return ID_LIST_DROP_MOVE;
        case DROPEFFECT_LINK:
            return ID_LIST_DROP_LINK;
        default:
            return ID_LIST_DROP_CANCEL;
    }
}

BOOL C_FileListDropTarget::GetDropFolder(std::string& folder) {
    return m_pList->GetDropFolder(folder);
}

UINT C_FileListDropTarget::GetMenuId() const {
    return IDR_FILE_DROP;
}

// Without a host or main window the list itself owns the menu.
QWidget* C_FileListDropTarget::GetMenuOwner() const {
    C_BrowserHost* host = GetBrowserHost();
    QWidget* main = host ? host->GetMainWindow() : nullptr;
    return main ? main : m_pList;
}

void C_FileListDropTarget::BeginDrag(Qt::MouseButton button, const QPoint&) {
    m_pList->BeginDrag(button);
}

// ---- C_FolderTreeDropTarget ----

C_FolderTreeDropTarget::C_FolderTreeDropTarget(CFolderTreeView* view)
    : C_BrowserDropTarget(view), m_pTree(view) {}

// Only an item takes a drop, wherever the drag came from; blank space takes none.
bool C_FolderTreeDropTarget::HitTest(QWidget* widget, const QPoint& point) {
    return m_pTree->DropItemAt(widget, point) != nullptr;
}

void C_FolderTreeDropTarget::MarkTarget(QWidget* widget, const QPoint& point, bool show) {
    // A null item clears the highlight, both when unmarking and when no item lies at the point.
    m_pTree->SetDropHighlight(show ? m_pTree->DropItemAt(widget, point) : nullptr);
}

UINT C_FolderTreeDropTarget::CommandOf(DWORD effect) const {
    switch (effect) {
        case DROPEFFECT_COPY:
            return ID_TREE_DROP_COPY;
        case DROPEFFECT_MOVE:
            return ID_TREE_DROP_MOVE;
        case DROPEFFECT_LINK:
            return ID_TREE_DROP_LINK;
        default:
            return ID_TREE_DROP_CANCEL;
    }
}

BOOL C_FolderTreeDropTarget::GetDropFolder(std::string& folder) {
    return m_pTree->GetDropFolder(folder);
}

UINT C_FolderTreeDropTarget::GetMenuId() const {
    return IDR_FOLDER_DROP;
}

QWidget* C_FolderTreeDropTarget::GetMenuOwner() const {
    return m_pTree;
}

void C_FolderTreeDropTarget::BeginDrag(Qt::MouseButton button, const QPoint& pressPoint) {
    // The press point is passed on because the mouse has already travelled the drag distance and
    // may be over another item.
    m_pTree->BeginDrag(button, pressPoint);
}
