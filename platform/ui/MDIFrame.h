#pragma once
// Frame windows over QMainWindow. A frame routes WM_COMMAND (from menus,
// tool bars, accelerators or SendMessage) through OnCmdMsg: its active view,
// its own handlers, and for the application's main window the application.
// The MDI frame holds its child frames in a QMdiArea and asks the active
// child (its view, the view's document, the child frame) first. Menus come
// from menu resources; their items are updated through the route when a menu
// opens, tool-bar buttons and status panes in the idle update. Key presses
// inside the frame pass PreTranslateMessage first, where the accelerator
// table turns them into commands. User-interface thread only.

#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Accelerators.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowMessages.h"

class QMdiArea;
class QMdiSubWindow;
class QMenu;
class CDocument;
class CView;
class CMDIChildWnd;
class CStatusBar;

// The message pane's text while nothing else is shown there ("Ready").
constexpr UINT AFX_IDS_IDLEMESSAGE = 57345;

// A message on its way to its window: a key (WM_KEYDOWN, WM_SYSKEYDOWN with
// Alt held, WM_KEYUP, WM_SYSKEYUP; wParam the virtual-key code, event the Qt
// event), a mouse message over a window of the frame (WM_MOUSEMOVE ..
// WM_MBUTTONDBLCLK; wParam the MK_ flags, lParam the point in the window's
// client coordinates, event null) or a message posted to the frame itself
// (hwnd the frame, event null).
struct MSG {
    QWidget* hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    QKeyEvent* event;
};

// Makes the action a menu item of the command, sending WM_COMMAND to the window when chosen.
void BindMenuCommand(QAction* action, UINT id, QWidget* target);
// The command of a menu item, 0 for none.
UINT MenuCommandOf(const QAction* action);
// Adds to the menu the rows of a menu resource from `row` on that lie at the
// depth (popups with their deeper rows, separators, items) and leaves `row`
// past them. Items are bound to the target (null: they only carry their
// command); onPopup sees the menu and every popup made, with its depth.
void FillMenuFromResource(QMenu* menu, const struct MenuResource& resource, size_t& row, int depth,
                          QWidget* target, const std::function<void(QMenu*, int)>& onPopup = {});
// The first popup of the menu resource as a menu of its own, its items bound
// to the target (null: unbound); null when the resource or the popup is missing.
std::unique_ptr<QMenu> LoadFirstPopup(UINT menuId, QWidget* target);

class CFrameWnd : public QMainWindow, public CCmdTarget {
public:
    explicit CFrameWnd(QWidget* parent = nullptr);
    ~CFrameWnd() override;

    // Builds the menu bar from the menu resource; false when there is none.
    bool LoadMenu(UINT menuId);
    // The menu item of a command in the menu bar, null when there is none.
    QAction* FindMenuItem(UINT id) const;
    // The top-level popup with the title (as in the resource, '&' included).
    QMenu* FindPopup(const std::string& title) const;

    void SetAccelerators(CAcceleratorTable table) { m_accelerators = std::move(table); }
    const CAcceleratorTable& GetAccelerators() const { return m_accelerators; }

    // The status bar installed with SetStatusBar (owned by the frame), or
    // null; its message pane starts with the idle message.
    void SetStatusBar(CStatusBar* bar);
    CStatusBar* GetStatusBar() const { return m_pStatusBar; }

    virtual CView* GetActiveView() const { return m_pActiveView; }
    void SetActiveView(CView* view);
    virtual CDocument* GetActiveDocument() const;
    // The title follows the active document's (with addToTitle); the base
    // takes the document's title as it is.
    virtual void OnUpdateFrameTitle(BOOL addToTitle);

    // Routes a command as a WM_COMMAND does; true when a handler took it.
    bool RouteCommand(UINT id) { return OnCmdMsg(id, CN_COMMAND, nullptr); }
    // Runs the update handlers of every tool-bar button and status pane.
    virtual void OnUpdateFrameUI();
    // Runs the update handlers of the items of a menu.
    void UpdateMenu(QMenu* menu);

    // A message before it reaches its window (keys, mouse messages and what
    // is posted to the frame; see MSG): true consumes it. The base translates
    // the frame's accelerators on key-down messages.
    virtual bool PreTranslateMessage(MSG* msg);

    // Every message sent or posted to the frame passes here first; the base
    // hands it to the frame's handlers (DefWindowProc).
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // WM_TIMER (see platform/ui/Timers.h); the base does nothing.
    virtual void OnTimer(std::uintptr_t id);
    // A popup of the menu bar is about to open, before its items are updated.
    virtual void OnInitMenuPopup(QMenu* menu);
    // The status-bar prompt of a command: its string up to the first newline.
    virtual std::string GetMessageString(UINT id) const;

    // WM_CLOSE; the base ends the frame (DestroyWindow).
    virtual void OnClose();
    // Closes and deletes the window (later, from the event loop).
    void DestroyWindow();
    bool IsDestroying() const { return m_bDestroying; }

    bool OnCmdMsg(UINT id, int code, CCmdUI* ui, bool probe = false) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // WM_COMMAND; the base routes the command id.
    virtual LRESULT OnCommand(WPARAM wParam, LPARAM lParam);
    // The end of every frame's route: its own handlers, then the application
    // when it is the main window.
    bool RouteToSelfAndApp(UINT id, int code, CCmdUI* ui, bool probe);

    CAcceleratorTable m_accelerators;

private:
    void WatchMenu(QMenu* menu, int depth);
    void ShowMenuPrompt(QAction* action);
    void EndMenuPrompt();
    CView* m_pActiveView = nullptr;
    CStatusBar* m_pStatusBar = nullptr;
    bool m_bShowingPrompt = false;
    std::string m_strPromptSaved;  // the message pane's text before the menu opened
    bool m_bDestroying = false;
};

// The window commands that every MDI frame answers (enabled while a child is open).
constexpr UINT ID_WINDOW_ARRANGE = 57649;  // lines up the minimised children along the bottom
constexpr UINT ID_WINDOW_CASCADE = 57650;
constexpr UINT ID_WINDOW_TILE_HORZ = 57651;

class CMDIFrameWnd : public CFrameWnd {
public:
    explicit CMDIFrameWnd(QWidget* parent = nullptr);
    ~CMDIFrameWnd() override;

    QMdiArea* GetMdiArea() const { return m_pMdiArea; }
    // Puts a child frame into the MDI area (which then owns it).
    void AddChild(CMDIChildWnd* child);
    // The active child frame; null when none is open.
    CMDIChildWnd* MDIGetActive() const;
    void MDIActivate(CMDIChildWnd* child);
    std::vector<CMDIChildWnd*> GetChildren() const;

    // The active child's active view.
    CView* GetActiveView() const override;
    CDocument* GetActiveDocument() const override;

    // The active child's route first, then the frame's own, then the application.
    bool OnCmdMsg(UINT id, int code, CCmdUI* ui, bool probe = false) override;
    // The active child's PreTranslateMessage first, then the frame's accelerators.
    bool PreTranslateMessage(MSG* msg) override;
    // The Window menu (the popup holding Cascade, Tile or Arrange Icons)
    // lists the open child frames by title, the active one checked; choosing
    // one activates it (restoring it when minimised). A derived frame calls
    // this base.
    void OnInitMenuPopup(QMenu* menu) override;

protected:
    // A child frame became active (null: none is).
    virtual void OnChildActivated(CMDIChildWnd* child);
    // Whether the active child may give way to another: false swallows the
    // activation and the active child stays so. Not asked when the active
    // child goes away.
    virtual bool CanActivateChild(CMDIChildWnd* active, CMDIChildWnd* next);

private:
    void ArrangeIcons();

    QMdiArea* m_pMdiArea;
    CMDIChildWnd* m_pLastActive = nullptr;
    bool m_bActiveGone = false;  // the active child went; no activation has been told since
};

// Fits one side of a sub-window, its position and length, into low..high
// (the area's edge plus one): with moveAllowed a side running past high first
// moves back toward low as far as it needs; the length is then cut at high,
// and a side starting before low starts at low.
void FitSubWindowSpan(int& pos, int& length, int low, int high, bool moveAllowed);

class CMDIChildWnd : public CFrameWnd {
public:
    explicit CMDIChildWnd(QWidget* parent = nullptr);

    // The view shown in the frame (the frame owns it); the frame's active view.
    virtual void SetView(CView* view);
    // The sub-window of the MDI area holding the frame; null before AddChild.
    QMdiSubWindow* GetSubWindow() const;
    CMDIFrameWnd* GetMDIFrame() const;
    // The size the system gives a child created without one: three quarters
    // of the MDI area each way. Nothing before AddChild.
    void ApplyDefaultSize();
    void MDIActivate();
    bool IsIconic() const;

    // The sizing frame and caption heights of the frame's sub-window (0
    // before the frame is in an MDI area).
    int GetSizingFrameHeight() const;
    int GetCaptionHeight() const;
    // The default limits (the screen with a sizing frame on each side, the
    // sub-window's minimum) passed through WM_GETMINMAXINFO to the frame.
    MINMAXINFO GetTrackingLimits();

    // The view's route (view, document), then the frame's own; never the application.
    bool OnCmdMsg(UINT id, int code, CCmdUI* ui, bool probe = false) override;
    // The child's own accelerators only; their commands go to the MDI frame
    // (the child itself outside one), which routes them to the active child first.
    bool PreTranslateMessage(MSG* msg) override;

    // The last frame of a modified document asks it to save; closing it closes the document.
    void OnClose() override;

protected:
    // An event of the sub-window that holds the frame (its title bar and
    // border, its showing and state changes), before the sub-window has it;
    // the base does nothing.
    virtual void OnSubWindowEvent(QEvent* event);
    // The sub-window's maximum size becomes the tracking limits' maximum.
    void ApplyTrackingLimits();
    // A left press on the sub-window outside the frame, on its title bar or
    // border, once the press is handled; the base does nothing.
    virtual void OnNcLButtonDown() {}
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QObject> m_pWatchedSubWindow;
};
