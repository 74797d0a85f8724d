/*
 * Turns Qt's events, menus and MDI area into the message and command flow of a Win32-style frame.
 * Input comes in through an event filter as an MSG that the frames may translate; a command
 * arrives as WM_COMMAND, is checked against its update state and then walks from the active view
 * to the frame and the application. In an MDI frame the active child is asked first. The area's
 * activation signal, a set of dying sub windows and the frames' destroying flags keep calls away
 * from half-gone children. The last key and mouse events sit in globals, which ties this to the
 * user-interface thread.
 */
#include "platform/ui/MDIFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <set>
#include <vector>

#include "platform/System.h"
#include "platform/ui/Document.h"
#include "platform/ui/RecentFileList.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Timers.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Window.h"
#include "resources/Menus.h"
#include "resources/StringTable.h"

namespace {

constexpr const char* kCommandProperty = "qv_command_id";

// The key event last seen and the widget it was seen at. Qt hands a key the
// focus widget ignored on to its parent, step by step, through the same
// event: those steps are not translated again.
const QEvent* g_lastKeyEvent = nullptr;
QEvent::Type g_lastKeyType = QEvent::None;
QPointer<QWidget> g_lastKeyWidget;

// The address alone proves little, because a later event may reuse it; type and the
// child-to-parent link must match as well. The stored event pointer is compared and never
// dereferenced, as the event may be gone by now.
bool IsPropagationStep(const QEvent* event, const QWidget* widget) {
    return event == g_lastKeyEvent && event->type() == g_lastKeyType && g_lastKeyWidget &&
           g_lastKeyWidget->parentWidget() == widget;
}

// A mouse event that a child ignored reaches its ancestors as copies with the
// same time, place and buttons: it is one message, seen at the first window only.
struct LastMouse {
    QEvent::Type type = QEvent::None;
    quint64 timestamp = 0;
    QPointF global;
    Qt::MouseButtons buttons;
    QPointer<QWidget> widget;
};
LastMouse g_lastMouse;

// Walks up from the last widget, so an ancestor is recognised even when levels in between saw
// nothing. The last widget itself does not count: an equal event at the same widget is a new
// message.
bool IsMousePropagationStep(const QMouseEvent& event, const QWidget* widget) {
    const LastMouse& last = g_lastMouse;
    if (event.type() != last.type || event.timestamp() != last.timestamp ||
        event.globalPosition() != last.global || event.buttons() != last.buttons || !last.widget)
        return false;
    for (const QWidget* child = last.widget; child; child = child->parentWidget()) {
        if (child->parentWidget() == widget)
            return true;
    }
    return false;
}

// The mouse message of a Qt mouse event, 0 for none.
UINT MouseMessageOf(const QMouseEvent& mouse) {
    const Qt::MouseButton button = mouse.button();
    // The Win32 button messages lie three apart per button: WM_LBUTTONDOWN is 0x0201, the right
    // button's is 0x0204 and the middle one's 0x0207. Buttons other than left and right take the
    // middle one's numbers.
    const int offset = button == Qt::LeftButton ? 0 : button == Qt::RightButton ? 3 : 6;
    switch (mouse.type()) {
        case QEvent::MouseMove:
            return WM_MOUSEMOVE;
        case QEvent::MouseButtonPress:
            return button == Qt::NoButton ? 0 : WM_LBUTTONDOWN + offset;
        case QEvent::MouseButtonRelease:
            return button == Qt::NoButton ? 0 : WM_LBUTTONUP + offset;
        case QEvent::MouseButtonDblClick:
            return button == Qt::NoButton ? 0 : WM_LBUTTONDBLCLK + offset;
        default:
            return 0;
    }
}

// A floating tool window of the frame, while no modal dialog runs.
bool IsOwnedPalette(const QWidget* window, const QWidget* frame) {
    if (window->windowType() != Qt::Tool || QApplication::activeModalWidget() != nullptr)
        return false;
    // A palette may belong to another window that in turn belongs to the frame, so the whole
    // parent chain is searched.
    for (const QWidget* owner = window->parentWidget(); owner; owner = owner->parentWidget()) {
        if (owner == frame)
            return true;
    }
    return false;
}

}  // namespace

// Stores the id on the action, where MenuCommandOf finds it. With a null target the action just
// carries its id and sends nothing. The target is also the connection's context, so the link ends
// when the target is destroyed.
void BindMenuCommand(QAction* action, UINT id, QWidget* target) {
    action->setProperty(kCommandProperty, id);
    action->setObjectName(QString::number(id));
    if (target)
        QObject::connect(action, &QAction::triggered, target,
                         [target, id] { SendMessage(target, WM_COMMAND, id, 0); });
}

// Gives 0 for an action that BindMenuCommand never saw, such as a separator or a popup's title.
// Callers take 0 as "no command".
UINT MenuCommandOf(const QAction* action) {
    const QVariant id = action->property(kCommandProperty);
    return id.isValid() ? id.toUInt() : 0;
}

// The rows are a flat list whose depth field gives the nesting. The row index is shared by
// reference, so a nested call uses up its popup's rows and the caller goes on behind them. With
// depths 0, 1, 2, 1, 0 and popups at rows 0 and 1, the call for depth 1 starts at row 1, leaves
// row 2 to a nested call, takes row 3 and stops at row 4.
void FillMenuFromResource(QMenu* menu, const MenuResource& resource, size_t& row, int depth, QWidget* target,
                          const std::function<void(QMenu*, int)>& onPopup) {
    // The hook runs before this call adds the popup's items, and nested popups report with a depth
    // one higher.
    if (onPopup)
        onPopup(menu, depth);
    while (row < resource.rows.size() && resource.rows[row].depth >= depth) {
        const MenuRow& item = resource.rows[row];
        ++row;
        if (item.depth > depth)
            continue;  // deeper than any popup open here
        if (item.flags & MF_POPUP) {
            QMenu* popup = menu->addMenu(QString::fromStdString(item.text));
            popup->setEnabled(!(item.flags & MF_GRAYED));
            FillMenuFromResource(popup, resource, row, depth + 1, target, onPopup);
        } else if (item.flags & MF_SEPARATOR) {
            menu->addSeparator();
        } else {
            QAction* action = menu->addAction(QString::fromStdString(item.text));
            BindMenuCommand(action, item.id, target);
            if (item.flags & MF_CHECKED) {
                action->setCheckable(true);
                action->setChecked(true);
            }
            action->setEnabled(!(item.flags & MF_GRAYED));
        }
    }
}

// The caller owns the popup, and gets null when the resource or a top-level popup in it is
// lacking. No popup hook is passed, so the menu is not connected to WatchMenu here.
std::unique_ptr<QMenu> LoadFirstPopup(UINT menuId, QWidget* target) {
    const MenuResource* resource = FindMenuResource(menuId);
    if (!resource)
        return nullptr;
    for (size_t row = 0; row < resource->rows.size(); ++row) {
        const MenuRow& item = resource->rows[row];
        if (item.depth != 0 || !(item.flags & MF_POPUP))
            continue;
        auto menu = std::make_unique<QMenu>(QString::fromStdString(item.text));
        ++row;
        FillMenuFromResource(menu.get(), *resource, row, 1, target);
        return menu;
    }
    return nullptr;
}

CFrameWnd::CFrameWnd(QWidget* parent) : QMainWindow(parent) {
    // The lambdas call virtual methods, so an override in a subclass takes the message without
    // registering a handler of its own.
    SetMessageHandler(this, WM_COMMAND, [this](WPARAM w, LPARAM l) { return OnCommand(w, l); });
    SetMessageHandler(this, WM_CLOSE, [this](WPARAM, LPARAM) {
        OnClose();
        return LRESULT(0);
    });
    SetMessageHandler(this, WM_TIMER, [this](WPARAM id, LPARAM) {
        OnTimer(static_cast<std::uintptr_t>(id));
        return LRESULT(0);
    });
    SetWindowProc(this, [this](UINT message, WPARAM w, LPARAM l) { return WindowProc(message, w, l); });
    // The filter sees the events of the whole application, so a frame inside another window does
    // not add a second one.
    if (!parent)
        qApp->installEventFilter(this);
}

CFrameWnd::~CFrameWnd() {
    // The application object may already be gone when a frame dies late. Removing a filter that
    // was not installed does nothing.
    if (qApp)
        qApp->removeEventFilter(this);
    // The view goes while the frame is still whole, so it can leave its frame and document.
    delete takeCentralWidget();
    // OnClose and RouteToSelfAndApp compare against the main window, so the pointer must not
    // outlive the frame.
    if (AfxGetMainWnd() == this)
        AfxSetMainWnd(nullptr);
}

// The resource is looked up before the bar is cleared: an unknown id returns false and leaves the
// present menu standing.
bool CFrameWnd::LoadMenu(UINT menuId) {
    const MenuResource* resource = FindMenuResource(menuId);
    if (!resource)
        return false;
    QMenuBar* bar = menuBar();
    bar->clear();
    // The loop header has no increment, so each branch moves the index itself. The popup branch
    // steps past the title row first, because the fill expects to start at a row of depth 1.
    for (size_t row = 0; row < resource->rows.size();) {
        const MenuRow& item = resource->rows[row];
        if (item.depth != 0) {
            ++row;  // a stray row without its popup
            continue;
        }
        if (item.flags & MF_POPUP) {
            QMenu* popup = bar->addMenu(QString::fromStdString(item.text));
            ++row;
            FillMenuFromResource(popup, *resource, row, 1, this,
                                 [this](QMenu* menu, int depth) { WatchMenu(menu, depth); });
        } else {
            ++row;
            auto* action = new QAction(QString::fromStdString(item.text), bar);
            BindMenuCommand(action, item.id, this);
            bar->addAction(action);
        }
    }
    return true;
}

void CFrameWnd::WatchMenu(QMenu* menu, int depth) {
    // OnInitMenuPopup comes before UpdateMenu, so command items that an override adds there still
    // get their state before the menu shows.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        OnInitMenuPopup(menu);
        UpdateMenu(menu);
    });
    connect(menu, &QMenu::hovered, this, [this](QAction* action) { ShowMenuPrompt(action); });
    // Closing a nested popup leaves the outer menu open, so the prompt ends when a popup of the
    // first level hides.
    if (depth == 1)
        connect(menu, &QMenu::aboutToHide, this, [this] { EndMenuPrompt(); });
}

QAction* CFrameWnd::FindMenuItem(UINT id) const {
    // menuWidget is asked because menuBar would create an empty bar if the frame had none.
    if (!menuWidget())
        return nullptr;
    for (QAction* action : menuWidget()->findChildren<QAction*>()) {
        if (MenuCommandOf(action) == id && !action->menu())
            return action;
    }
    return nullptr;
}

// Looks at the bar's top level alone and compares the text as stored, so a title with a mnemonic
// must be given with its "&".
QMenu* CFrameWnd::FindPopup(const std::string& title) const {
    if (!menuWidget())
        return nullptr;
    for (QAction* action : static_cast<QMenuBar*>(menuWidget())->actions()) {
        if (action->menu() && action->text().toStdString() == title)
            return action->menu();
    }
    return nullptr;
}

void CFrameWnd::SetStatusBar(CStatusBar* bar) {
    m_pStatusBar = bar;
    setStatusBar(bar);
    // The message pane says "Ready" until something else is shown there.
    if (bar && bar->GetCount() > 0 && bar->GetItemID(0) == 0)
        bar->SetPaneText(0, LoadStr(AFX_IDS_IDLEMESSAGE));
}

// The pointer changes before either view is told. The old view then hears of its loss before the
// new one hears of its gain; either may be null, and setting the same view again tells nobody.
void CFrameWnd::SetActiveView(CView* view) {
    CView* old = m_pActiveView;
    if (old == view)
        return;
    m_pActiveView = view;
    if (old)
        old->OnActivateView(false, view, old);
    if (view)
        view->OnActivateView(true, view, old);
}

CDocument* CFrameWnd::GetActiveDocument() const {
    CView* view = GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

void CFrameWnd::OnUpdateFrameUI() {
    // An update handler may remake a bar (a tool change rebuilds its options
    // bar), so each bar is watched while its buttons are updated. Qt's own
    // bars (a print preview's) pass as ours by their meta-object: only ours.
    std::vector<QPointer<CToolBar>> bars;
    for (QToolBar* bar : findChildren<QToolBar*>()) {
        if (auto* ours = dynamic_cast<CToolBar*>(bar))
            bars.emplace_back(ours);
    }
    for (const QPointer<CToolBar>& bar : bars) {
        for (int i = 0; bar && i < bar->GetCount(); ++i) {
            QToolButton* button = bar->GetButton(i);
            QAction* action = button ? button->defaultAction() : nullptr;
            if (!action)
                continue;
            CActionCmdUI ui(bar->GetItemID(i), action);
            ui.DoUpdate(this, true);
        }
    }
    if (m_pStatusBar)
        m_pStatusBar->OnUpdateCmdUI(this);
}

// Works in two passes. The first lets the recent-file list rework the menu at its placeholder and
// then stops; the second fetches the actions again, so it also covers entries the list has just
// laid out.
void CFrameWnd::UpdateMenu(QMenu* menu) {
    if (!menu)
        return;
    // The recent-file entries are laid out first; without entries their placeholder stays disabled.
    QAction* emptyRecent = nullptr;
    for (QAction* action : menu->actions()) {
        if (MenuCommandOf(action) != ID_FILE_MRU_FILE1)
            continue;
        CWinApp* app = AfxGetApp();
        CRecentFileList* list = app ? app->GetRecentFileList() : nullptr;
        if (list)
            list->UpdateMenu(menu, action, this);
        if (!list || list->GetCount() == 0) {
            action->setEnabled(false);
            emptyRecent = action;
        }
        break;
    }
    for (QAction* action : menu->actions()) {
        // The empty placeholder is passed over because its update handler could enable it again.
        if (action->menu() || action->isSeparator() || action == emptyRecent)
            continue;
        const UINT id = MenuCommandOf(action);
        if (id == 0)
            continue;
        CActionCmdUI ui(id, action);
        ui.DoUpdate(this, true);
    }
}

LRESULT CFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(this, message, wParam, lParam);
}

void CFrameWnd::OnTimer(std::uintptr_t) {}

void CFrameWnd::OnInitMenuPopup(QMenu*) {}

std::string CFrameWnd::GetMessageString(UINT id) const {
    return LoadStrLine(id, 0);
}

void CFrameWnd::ShowMenuPrompt(QAction* action) {
    if (!m_pStatusBar || m_pStatusBar->GetCount() == 0 || m_pStatusBar->GetItemID(0) != 0)
        return;
    // The pane's text is saved at the first hover only. Going from one item to the next must not
    // save a prompt: with "Ready" in the pane and two items hovered, "Ready" is still what
    // EndMenuPrompt puts back.
    if (!m_bShowingPrompt) {
        m_strPromptSaved = m_pStatusBar->GetPaneText(0);
        m_bShowingPrompt = true;
    }
    const UINT id = MenuCommandOf(action);
    // An item without a command id, such as a popup's title, blanks the pane so that the previous
    // item's prompt does not linger.
    m_pStatusBar->SetPaneText(0, id ? GetMessageString(id) : std::string());
}

void CFrameWnd::EndMenuPrompt() {
    if (!m_bShowingPrompt)
        return;
    // The flag falls even if the status bar has gone meanwhile, so the next menu saves the pane's
    // text afresh.
    m_bShowingPrompt = false;
    if (m_pStatusBar && m_pStatusBar->GetCount() > 0)
        m_pStatusBar->SetPaneText(0, m_strPromptSaved);
}

bool CFrameWnd::PreTranslateMessage(MSG* msg) {
    // Mouse messages from eventFilter carry a null event, so the message must be tested before the
    // event is dereferenced below.
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)
        return false;
    return TranslateAccelerator(this, m_accelerators, *msg->event);
}

// For the main window a refusal from SaveAllModified stops the close before anything is torn down.
// The documents close next, while the frame still exists, and the window goes last. Another frame
// is destroyed without a question.
void CFrameWnd::OnClose() {
    if (AfxGetMainWnd() == this) {
        if (CWinApp* app = AfxGetApp()) {
            if (!app->SaveAllModified())
                return;
            app->CloseAllDocuments();
        }
    }
    DestroyWindow();
}

void CFrameWnd::DestroyWindow() {
    // Must be set before close: closeEvent then accepts at once, where otherwise it would send
    // WM_CLOSE and come back through OnClose.
    m_bDestroying = true;
    QMainWindow::close();
}

// The tail of the command route, shared by the plain and the MDI frame: own handlers first, then
// the application, which is asked by the main window alone. False means that nobody took the
// command.
bool CFrameWnd::RouteToSelfAndApp(UINT id, int code, CCmdUI* ui, bool probe) {
    if (DispatchOwn(id, code, ui, probe))
        return true;
    if (AfxGetMainWnd() == this) {
        if (CWinApp* app = AfxGetApp())
            return app->OnCmdMsg(id, code, ui, probe);
    }
    return false;
}

bool CFrameWnd::OnCmdMsg(UINT id, int code, CCmdUI* ui, bool probe) {
    if (CView* view = GetActiveView(); view && view->OnCmdMsg(id, code, ui, probe))
        return true;
    return RouteToSelfAndApp(id, code, ui, probe);
}

// The low word of wParam is the command id. An update pass runs first, and a command is held back
// just when a handler has set its enabled state and set it to off; one whose state nobody touched
// goes on. The result is 1 when some target took the command, else 0.
LRESULT CFrameWnd::OnCommand(WPARAM wParam, LPARAM) {
    const UINT id = LOWORD(static_cast<DWORD>(wParam));
    // A disabled command is not run, as a disabled menu item cannot be chosen.
    CCmdUI state(id);
    state.DoUpdate(this, true);
    if (state.m_bEnableChanged && !state.m_bEnabled)
        return 0;
    return OnCmdMsg(id, CN_COMMAND, nullptr) ? 1 : 0;
}

void CFrameWnd::closeEvent(QCloseEvent* event) {
    if (m_bDestroying) {
        event->accept();
        return;
    }
    // Follows a close asked for by the user: WM_CLOSE leads to OnClose, which either returns
    // early, leaving the flag unset so the event is ignored, or calls DestroyWindow, which sets
    // the flag.
    SendMessage(this, WM_CLOSE);
    // DestroyWindow inside the handler cannot close again while this close runs: accept this one.
    if (m_bDestroying)
        event->accept();
    else
        event->ignore();
}

// Handles three kinds of event: keys in this window or an owned palette, messages posted to the
// frame, and mouse events in this window. Each becomes an MSG for PreTranslateMessage, and a true
// answer eats the event before its widget sees it.
bool CFrameWnd::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // In a floating palette of the frame, a key that nothing there took
        // reaches the frame's accelerators once it gets to the palette itself.
        const bool palette = widget->window() != this;
        if (palette && (widget != widget->window() || !IsOwnedPalette(widget, this)))
            return false;
        // A palette's key is never a step: the palette's inner widgets returned above without
        // being recorded, so its arrival at the palette is the first look at it.
        const bool step = !palette && IsPropagationStep(event, widget);
        // Steps are recorded too. For widget A inside B inside C, B has to become the last widget,
        // or the arrival at C would count as a new key.
        g_lastKeyEvent = event;
        g_lastKeyType = type;
        g_lastKeyWidget = widget;
        if (step)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool alt = key->modifiers() & Qt::AltModifier;
        // Alt selects the WM_SYS variants. The MSG borrows Qt's event, so a translator must not
        // keep the pointer after the call.
        MSG msg{
            widget,
            type == QEvent::KeyPress ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP),
            VirtualKeyOf(*key), 0, key};
        return PreTranslateMessage(&msg);
    }
    // Messages posted to the frame arrive as Qt events of its own. PostedMessageOf fills in the
    // MSG when this event is one; other events fall through to the mouse test.
    if (watched == this) {
        MSG msg{this, 0, 0, 0, nullptr};
        if (PostedMessageOf(event, msg.message, msg.wParam, msg.lParam))
            return PreTranslateMessage(&msg);
    }
    if ((type == QEvent::MouseMove || type == QEvent::MouseButtonPress ||
         type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick) &&
        watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() != this)
            return QMainWindow::eventFilter(watched, event);
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The comparison has to come before the record is overwritten, since it needs the previous
        // event. The record is then made for steps as well, which keeps the chain going upwards.
        const bool step = IsMousePropagationStep(*mouse, widget);
        g_lastMouse = {type, mouse->timestamp(), mouse->globalPosition(), mouse->buttons(), widget};
        const UINT message = MouseMessageOf(*mouse);
        if (step || message == 0)
            return QMainWindow::eventFilter(watched, event);
        // The point is relative to the widget named in the MSG, not to the frame.
        const QPoint point = mouse->position().toPoint();
        MSG msg{widget, message, MouseKeyFlags(*mouse),
                static_cast<LPARAM>(MAKELPARAM_XY(point.x(), point.y())), nullptr};
        if (PreTranslateMessage(&msg))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// The MDI frame.

namespace mdi_frame {

// Sub windows whose destruction has begun (identity only, never
// dereferenced; user-interface thread). An entry goes one turn of the event
// loop later, when the sub window is whole gone (its QObject::destroyed comes
// before its children go), or at once when a new one takes the address.
std::set<const QObject*> g_dyingSubs;

bool IsDying(const QMdiSubWindow* sub) {
    return g_dyingSubs.count(sub) != 0;
}

// A sub window that says when its destruction begins: its child frame and
// the views in it go while the area may still name it current, and none of
// its members may be called then.
class DyingAwareSubWindow : public QMdiSubWindow {
public:
    DyingAwareSubWindow() { g_dyingSubs.erase(this); }
    ~DyingAwareSubWindow() override {
        g_dyingSubs.insert(this);
        // With no application left there is no event loop to run the timer, so the entry simply
        // stays.
        if (QCoreApplication* app = QCoreApplication::instance()) {
            const QObject* gone = this;
            QTimer::singleShot(0, app, [gone] { g_dyingSubs.erase(gone); });
        }
    }
};

}  // namespace mdi_frame

CMDIFrameWnd::CMDIFrameWnd(QWidget* parent) : CFrameWnd(parent), m_pMdiArea(new QMdiArea(this)) {
    setCentralWidget(m_pMdiArea);
    connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        // A dying sub window counts as none, because its widget may be partly destroyed when the
        // area reports it.
        auto* child = sub && !mdi_frame::IsDying(sub) ? qobject_cast<QMainWindow*>(sub->widget()) : nullptr;
        auto* frame = dynamic_cast<CMDIChildWnd*>(child);
        // The active child's end cleared m_pLastActive already: that none is
        // active is still news.
        if (frame == m_pLastActive && !(frame == nullptr && m_bActiveGone))
            return;
        // The veto is asked when both children are alive and placed. On a refusal the area is set
        // back to the old child while m_pLastActive stays as it was, so the signal this causes
        // finds no change and returns, and no view hears of the attempt.
        if (frame && m_pLastActive && !m_pLastActive->IsDestroying() && m_pLastActive->GetSubWindow() &&
            !CanActivateChild(m_pLastActive, frame)) {
            m_pMdiArea->setActiveSubWindow(m_pLastActive->GetSubWindow());
            return;
        }
        m_bActiveGone = false;
        // Both views are read before m_pLastActive changes, since the old one is reached through
        // it. The old view is told first; a child without a view gives null.
        CView* oldView = m_pLastActive ? m_pLastActive->GetActiveView() : nullptr;
        CView* newView = frame ? frame->GetActiveView() : nullptr;
        m_pLastActive = frame;
        if (oldView)
            oldView->OnActivateView(false, newView, oldView);
        if (newView)
            newView->OnActivateView(true, newView, oldView);
        OnChildActivated(frame);
    });
    OnCommandId(ID_WINDOW_CASCADE, [this] { m_pMdiArea->cascadeSubWindows(); });
    OnCommandId(ID_WINDOW_TILE_HORZ, [this] { m_pMdiArea->tileSubWindows(); });
    OnCommandId(ID_WINDOW_ARRANGE, [this] { ArrangeIcons(); });
    // The range form needs ID_WINDOW_ARRANGE to be the lowest and ID_WINDOW_TILE_HORZ the highest
    // of these ids; OnInitMenuPopup relies on the same order.
    OnUpdateCommandUIRange(ID_WINDOW_ARRANGE, ID_WINDOW_TILE_HORZ,
                           [this](CCmdUI* ui) { ui->Enable(MDIGetActive() != nullptr); });
}

void CMDIFrameWnd::ArrangeIcons() {
    // Rows of minimised children from the bottom left, a new row above when one is full.
    const QRect area = m_pMdiArea->viewport()->rect();
    int x = 0;
    // QRect::bottom is the last row inside, hence the 1. In an area 500 wide and 300 high, top
    // starts at 300; three icons of 200 x 30 go to (0, 270), (200, 270) and, as 400 + 200 exceeds
    // 500, to (0, 240).
    int top = area.bottom() + 1;
    bool first = true;
    for (QMdiSubWindow* sub : m_pMdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isMinimized())
            continue;
        const QSize size = sub->size();
        if (first || x + size.width() > area.width()) {
            x = 0;
            top -= size.height();
            first = false;
        }
        sub->move(x, top);
        x += size.width();
    }
}

CMDIFrameWnd::~CMDIFrameWnd() {
    // Deleting the area closes down its children and may signal activations; the handler must not
    // run on a frame that is being destroyed.
    disconnect(m_pMdiArea, nullptr, this, nullptr);
    delete m_pMdiArea;  // the child frames, while this frame is whole
}

// The sub window owns the child, and WA_DeleteOnClose makes closing it delete both. Until this
// call the child has no sub window, so its methods that need one do nothing or fall back.
void CMDIFrameWnd::AddChild(CMDIChildWnd* child) {
    if (!child)
        return;
    auto* sub = new mdi_frame::DyingAwareSubWindow;
    sub->setWidget(child);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    m_pMdiArea->addSubWindow(sub);
    // By the time this signal comes the child is just an address, so it is compared and not used.
    // The flag lets the next "none active" signal through, although m_pLastActive is null already.
    connect(child, &QObject::destroyed, this, [this, child] {
        if (m_pLastActive == child) {
            m_pLastActive = nullptr;
            m_bActiveGone = true;
        }
    });
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const {
    // The current sub window is used, not the active one: a child stays current while another
    // window, such as a floating palette, has the activation, so commands from there still reach
    // it.
    QMdiSubWindow* sub = m_pMdiArea->currentSubWindow();
    if (!sub || mdi_frame::IsDying(sub))
        return nullptr;
    auto* frame = dynamic_cast<CMDIChildWnd*>(sub->widget());
    return frame && !frame->IsDestroying() ? frame : nullptr;
}

// Asks the area alone; the bookkeeping follows in the subWindowActivated handler, where
// CanActivateChild may still refuse. A null or unplaced child is ignored.
void CMDIFrameWnd::MDIActivate(CMDIChildWnd* child) {
    if (child && child->GetSubWindow())
        m_pMdiArea->setActiveSubWindow(child->GetSubWindow());
}

// Creation order keeps the numbers in the Window menu steady while the user switches between
// children.
std::vector<CMDIChildWnd*> CMDIFrameWnd::GetChildren() const {
    std::vector<CMDIChildWnd*> children;
    for (QMdiSubWindow* sub : m_pMdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (mdi_frame::IsDying(sub))
            continue;
        if (auto* frame = dynamic_cast<CMDIChildWnd*>(sub->widget()); frame && !frame->IsDestroying())
            children.push_back(frame);
    }
    return children;
}

CView* CMDIFrameWnd::GetActiveView() const {
    CMDIChildWnd* child = MDIGetActive();
    return child ? child->GetActiveView() : nullptr;
}

CDocument* CMDIFrameWnd::GetActiveDocument() const {
    CMDIChildWnd* child = MDIGetActive();
    return child ? child->GetActiveDocument() : nullptr;
}

// The full route is the child's view, the child, this frame and then the application; the first to
// take the command ends it.
bool CMDIFrameWnd::OnCmdMsg(UINT id, int code, CCmdUI* ui, bool probe) {
    if (CMDIChildWnd* child = MDIGetActive(); child && child->OnCmdMsg(id, code, ui, probe))
        return true;
    return RouteToSelfAndApp(id, code, ui, probe);
}

// The child goes first, so its accelerator wins when both tables name the same key.
bool CMDIFrameWnd::PreTranslateMessage(MSG* msg) {
    if (CMDIChildWnd* child = MDIGetActive(); child && child->PreTranslateMessage(msg))
        return true;
    return CFrameWnd::PreTranslateMessage(msg);
}

void CMDIFrameWnd::OnInitMenuPopup(QMenu* menu) {
    CFrameWnd::OnInitMenuPopup(menu);
    static const char* const kWindowEntry = "qvWindowListEntry";
    const QList<QAction*> actions = menu->actions();
    // The Window menu is known by its commands, not by its title, so a translated or renamed menu
    // works as well.
    const bool windowMenu = std::any_of(actions.begin(), actions.end(), [](const QAction* action) {
        const UINT id = MenuCommandOf(action);
        return id >= ID_WINDOW_ARRANGE && id <= ID_WINDOW_TILE_HORZ;
    });
    if (!windowMenu)
        return;
    // The list is made anew each time the menu opens.
    for (QAction* action : actions) {
        // The property marks the separator as well as the entries, so both go. Removing an action
        // does not delete it, hence the explicit delete.
        if (action->property(kWindowEntry).toBool()) {
            menu->removeAction(action);
            delete action;
        }
    }
    const std::vector<CMDIChildWnd*> children = GetChildren();
    if (children.empty())
        return;
    menu->addSeparator()->setProperty(kWindowEntry, true);
    CMDIChildWnd* active = MDIGetActive();
    int number = 0;
    for (CMDIChildWnd* child : children) {
        ++number;
        QMdiSubWindow* sub = child->GetSubWindow();
        QString title = sub ? sub->windowTitle() : child->windowTitle();
        // Qt reads a single "&" as a mnemonic, so "A&B" becomes "A&&B" to show as typed. The title
        // is filled in after the number, which leaves a "%1" inside a title alone.
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The first nine are chosen by their digit.
        const QString text = number <= 9 ? QStringLiteral("&%1 %2").arg(number).arg(title)
                                         : QStringLiteral("%1 %2").arg(number).arg(title);
        QAction* entry = menu->addAction(text);
        entry->setProperty(kWindowEntry, true);
        entry->setCheckable(true);
        entry->setChecked(child == active);
        // The child may be destroyed before the entry is chosen; the guarded pointer then reads
        // null and the click does nothing.
        QPointer<CMDIChildWnd> target = child;
        connect(entry, &QAction::triggered, this, [this, target] {
            if (!target || target->IsDestroying() || !target->GetSubWindow())
                return;
            if (target->GetSubWindow()->isMinimized())
                target->GetSubWindow()->showNormal();
            MDIActivate(target);
        });
    }
}

void CMDIFrameWnd::OnChildActivated(CMDIChildWnd*) {}

// A subclass returns false to keep the old child active. It is not asked when there is no old
// child, or the old one is being destroyed.
bool CMDIFrameWnd::CanActivateChild(CMDIChildWnd*, CMDIChildWnd*) {
    return true;
}

// MDI child frames.

CMDIChildWnd::CMDIChildWnd(QWidget* parent) : CFrameWnd(parent) {
    // The base constructor installs the filter for a frame made without a parent; left in place, a
    // key would be translated here and by the MDI frame.
    qApp->removeEventFilter(this);  // keys reach it through the MDI frame
}

void CMDIChildWnd::SetView(CView* view) {
    // Qt deletes a replaced central widget later, not at once, so the old view still exists when
    // SetActiveView tells it that it is no longer active.
    setCentralWidget(view);
    SetActiveView(view);
}

// Without a document, or with addToTitle false, the present title stays. A placed child passes its
// title to the sub window too, which draws the caption and is where the Window menu reads it.
void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
    CDocument* document = GetActiveDocument();
    if (!addToTitle || !document)
        return;
    const QString title = QString::fromStdString(document->GetTitle());
    setWindowTitle(title);
    if (auto* child = dynamic_cast<CMDIChildWnd*>(this); child && child->GetSubWindow())
        child->GetSubWindow()->setWindowTitle(title);
}

QMdiSubWindow* CMDIChildWnd::GetSubWindow() const {
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

void CMDIChildWnd::OnSubWindowEvent(QEvent*) {}

bool CMDIChildWnd::event(QEvent* event) {
    // Placed in (or moved to) a sub-window: watch the new one.
    if (event->type() == QEvent::ParentChange) {
        QObject* sub = GetSubWindow();
        // The filter moves along with the child, so a sub window it has left no longer reports to
        // it. With no new sub window the old one is just let go.
        if (sub != m_pWatchedSubWindow.data()) {
            if (m_pWatchedSubWindow)
                m_pWatchedSubWindow->removeEventFilter(this);
            m_pWatchedSubWindow = sub;
            if (sub)
                sub->installEventFilter(this);
        }
    }
    return CFrameWnd::event(event);
}

bool CMDIChildWnd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pWatchedSubWindow.data()) {
        OnSubWindowEvent(event);
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* press = static_cast<QMouseEvent*>(event);
            // The position and the child's geometry are both in the sub window's coordinates, so a
            // press outside the geometry is on the caption or the border.
            if (press->button() == Qt::LeftButton && !geometry().contains(press->position().toPoint()))
                QTimer::singleShot(0, this, [this] { OnNcLButtonDown(); });
        }
    }
    return CFrameWnd::eventFilter(watched, event);
}

// Fits one axis of a window between low and high, moving it back before shortening it. For 0 to
// 100, pos 70 and length 50, the space is 30, so pos moves back 20 to 50 and the length stays.
// Without moveAllowed, pos stays 70 and the length becomes 30. A length of 150 moves pos to 0 and
// is cut to 100.
void FitSubWindowSpan(int& pos, int& length, int low, int high, bool moveAllowed) {
    int space = high - pos;
    if (length > space && moveAllowed && pos > low) {
        const int moved = std::min(length - space, pos - low);
        pos -= moved;
        space += moved;
    }
    length = std::min(length, space);
    // A start before low is raised whether or not moving is allowed: pos -10 with length 50
    // becomes pos 0, length 50.
    if (pos < low) {
        pos = low;
        length = std::min(length, high - low);
    }
}

// The sub window and the area's own widgets lie between child and frame, so the chain is climbed
// until a frame turns up; null for a child not placed in one.
CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* frame = dynamic_cast<CMDIFrameWnd*>(w))
            return frame;
    }
    return nullptr;
}

void CMDIChildWnd::ApplyDefaultSize() {
    QMdiSubWindow* sub = GetSubWindow();
    // Takes three quarters of the area's visible part: 800 x 600 gives 600 x 450. It has no effect
    // before AddChild has placed the child.
    if (sub && sub->mdiArea())
        sub->resize(sub->mdiArea()->viewport()->size() * 3 / 4);
}

void CMDIChildWnd::MDIActivate() {
    if (CMDIFrameWnd* frame = GetMDIFrame())
        frame->MDIActivate(this);
}

int CMDIChildWnd::GetSizingFrameHeight() const {
    const QMdiSubWindow* sub = GetSubWindow();
    return sub ? sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub) : 0;
}

int CMDIChildWnd::GetCaptionHeight() const {
    const QMdiSubWindow* sub = GetSubWindow();
    return sub ? sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub) : 0;
}

MINMAXINFO CMDIChildWnd::GetTrackingLimits() {
    MINMAXINFO info{};
    const int frame = GetSizingFrameHeight();
    // The largest size lets the borders lie just off the screen: 1920 x 1080 with a border of 4
    // gives 1928 x 1088.
    info.ptMaxSize =
        POINT{GetSystemMetrics(SM_CXSCREEN) + 2 * frame, GetSystemMetrics(SM_CYSCREEN) + 2 * frame};
    info.ptMaxTrackSize = info.ptMaxSize;
    if (const QMdiSubWindow* sub = GetSubWindow()) {
        const QSize minimum = sub->minimumSizeHint();
        info.ptMinTrackSize = POINT{minimum.width(), minimum.height()};
    }
    // The handler changes the defaults in place through lParam. The structure is local, so its
    // address must not be kept.
    SendMessage(this, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return info;
}

void CMDIChildWnd::ApplyTrackingLimits() {
    QMdiSubWindow* sub = GetSubWindow();
    if (!sub)
        return;
    const MINMAXINFO info = GetTrackingLimits();
    // Applies the largest tracking size alone; the sub window's minimum is left as it is.
    sub->setMaximumSize(info.ptMaxTrackSize.x, info.ptMaxTrackSize.y);
}

bool CMDIChildWnd::IsIconic() const {
    const QMdiSubWindow* sub = GetSubWindow();
    return sub ? sub->isMinimized() : isMinimized();
}

bool CMDIChildWnd::OnCmdMsg(UINT id, int code, CCmdUI* ui, bool probe) {
    if (CView* view = GetActiveView(); view && view->OnCmdMsg(id, code, ui, probe))
        return true;
    // The child's route ends here. The application is asked later by the MDI frame, so it is not
    // asked twice for one command.
    return DispatchOwn(id, code, ui, probe);
}

bool CMDIChildWnd::PreTranslateMessage(MSG* msg) {
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)
        return false;
    // The command goes to the MDI frame, whose route asks the active child
    // first: keys of the child's table may name the frame's own commands.
    CMDIFrameWnd* main = GetMDIFrame();
    return TranslateAccelerator(main ? static_cast<QWidget*>(main) : this, GetAccelerators(), *msg->event);
}

// Closes the whole document when no other frame shows it, and just this frame otherwise. A refusal
// from CanCloseFrame leaves everything as it is, and a document without views counts as shown
// nowhere else.
void CMDIChildWnd::OnClose() {
    CDocument* document = GetActiveDocument();
    if (document) {
        if (!document->CanCloseFrame(this))
            return;
        bool other = false;
        for (CView* view : document->GetViews())
            other = other || view->GetParentFrame() != this;
        if (!other) {
            // The document's close ends this frame as well, so the method returns at once and
            // touches no member afterwards.
            document->OnCloseDocument();  // closes this frame too
            return;
        }
    }
    // Sets the destroying flag, so MDIGetActive and GetChildren pass over this child from now on,
    // though it is deleted later.
    DestroyWindow();
    if (QMdiSubWindow* sub = GetSubWindow()) {
        sub->hide();
        // The close may have come from an event the sub window is still handling, so the deletion
        // waits for the event loop; it takes this child along.
        sub->deleteLater();
    }
}
