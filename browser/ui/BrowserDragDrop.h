#pragma once
// Drag and drop of files between the browser's panes and other programs,
// through Qt as "text/uri-list" both ways. The file list and the folder tree
// each own a drop target, which is also the watcher that starts their drags
// (C_BrowserDragSource). A drop copies, moves or links the files into a
// folder: at once by the keys (Ctrl copies, Ctrl+Shift links, Shift or none
// moves), or after the drop menu (208 for the list, 216 for the tree) for a
// right-button drag of ours or, from another program, with Alt held (X11
// delivers no buttons with a drop). The dropped paths are held until the
// view's drop command has used them or the menu was cancelled. The list's
// target scrolls the list while the mouse rests near its edge.
// User-interface thread only.

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "common/ui/DropEffects.h"
#include "platform/Win32Types.h"

class CFileListView;
class CFolderTreeView;
class CView;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QWidget;

// One drag of ours: its data and effects, and the drag loop.
class C_BrowserDragSource {
public:
    C_BrowserDragSource(QWidget* source, Qt::MouseButton button) : m_source(source), m_button(button) {}

    // The paths as URLs ("text/uri-list").
    static std::unique_ptr<QMimeData> MakeData(const std::vector<std::string>& paths);
    // Copy for SFGAO_CANCOPY, move for SFGAO_CANMOVE, link for SFGAO_CANLINK.
    static DWORD EffectsFromAttributes(DWORD attributes);
    // Runs the drag loop (Escape cancels, releasing the buttons drops; the
    // default cursors) and answers the effect it ended with, 0 for none.
    DWORD DoDragDrop(const std::vector<std::string>& paths, DWORD allowedEffects);

    // The drag of ours now running, null for none. A process runs one drag
    // at a time: while one of ours runs, every drop it sees is ours.
    static const C_BrowserDragSource* Current();
    // Marks the source as the running drag for the scope (the drag loop).
    class Running {
    public:
        explicit Running(const C_BrowserDragSource* source);
        ~Running();
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

    private:
        const C_BrowserDragSource* m_outer;
    };
    QWidget* GetSource() const { return m_source; }
    Qt::MouseButton GetButton() const { return m_button; }

private:
    QWidget* m_source;  // observed: the widget the drag started in
    Qt::MouseButton m_button;
};

// The common part of both drop targets.
class C_BrowserDropTarget : public C_DropTargetFilter {
public:
    explicit C_BrowserDropTarget(CView* view);
    ~C_BrowserDropTarget() override;

    // Drops on the widget reach this target; Revoke ends that.
    void Register(QWidget* widget);
    void Revoke(QWidget* widget);

    // The held drop: the files, the effect, the screen point.
    bool HasData() const { return m_bHasData; }
    const std::vector<std::string>& GetFiles() const { return m_files; }
    DWORD GetEffect() const { return m_effect; }
    POINT GetDropPoint() const { return m_dropPoint; }
    BOOL IsRightButton() const { return m_bRightButton; }
    void ReleaseData();
    // A drop command (the copy, move or link command of CommandOf, or any
    // other to cancel): the held files go into the drop folder and the main
    // window is asked to refresh; the files are released in any case.
    void CarryOut(UINT id);

protected:
    // Accepts the point (widget coordinates) and finds the target under it.
    virtual bool HitTest(QWidget* widget, const QPoint& point) = 0;
    // Marks (show) or unmarks the target at the point.
    virtual void MarkTarget(QWidget* widget, const QPoint& point, bool show) = 0;
    virtual void DragScroll(QWidget*, const QPoint&) {}
    virtual void StopDragScroll() {}
    // The drop command of the effect, the drop menu and its owner.
    virtual UINT CommandOf(DWORD effect) const = 0;
    // The view's folder for the held drop; FALSE without one.
    virtual BOOL GetDropFolder(std::string& folder) = 0;
    virtual UINT GetMenuId() const = 0;
    virtual QWidget* GetMenuOwner() const = 0;
    // A drag starts with the button pressed at the point (widget coordinates).
    virtual void BeginDrag(Qt::MouseButton button, const QPoint& pressPoint) = 0;

    // The effect wanted by the keys when the point accepts and the source
    // allows it, else 0.
    DWORD DecideEffect(QWidget* widget, const QPoint& point, DWORD keyState, DWORD allowed);
    void ShowFeedback(QWidget* widget, const QPoint& point);
    void RemoveFeedback();

    CView* m_pView;                       // observed: the view owns the target
    QWidget* m_feedbackWidget = nullptr;  // observed, while feedback shows

private:
    void DragEnter(QDragMoveEvent* event, QWidget* widget) override;
    void DragOver(QDragMoveEvent* event, QWidget* widget) override;
    void DragLeave() override;
    void Drop(QDropEvent* event, QWidget* widget) override;
    // Presses and moves that may start a drag.
    bool OtherEvent(QWidget* widget, QEvent* event) override;
    // Shows the menu or sends the command, after the drop was answered.
    void Dispatch(bool rightButton);

    BOOL m_bFileDropCopyMove = FALSE;
    BOOL m_bFileDropLink = FALSE;
    QPoint m_lastPoint;
    BOOL m_bFeedbackShown = FALSE;
    DWORD m_effect = 0;
    std::vector<std::string> m_files;
    bool m_bHasData = false;
    BOOL m_bRightButton = FALSE;
    POINT m_dropPoint{0, 0};
    // The press a drag may start from.
    Qt::MouseButton m_pressButton = Qt::NoButton;
    QPoint m_pressPoint;
};

// Drag-scroll settings, read once ("windows" section).
struct DragScrollSettings {
    int inset = 11;     // pixels, DragScrollInset
    int delay = 50;     // ms, DragScrollDelay
    int interval = 50;  // ms, DragScrollInterval
};
const DragScrollSettings& GetDragScrollSettings();

class C_FileListDropTarget : public C_BrowserDropTarget {
public:
    explicit C_FileListDropTarget(CFileListView* view);

    // The border-zone code of the last drag position, 0xFFFF for none.
    UINT GetScrollCode() const { return m_scrollCode; }
    bool IsScrollTimerActive() const { return m_scrollTimer.isActive(); }

protected:
    bool HitTest(QWidget* widget, const QPoint& point) override;
    void MarkTarget(QWidget* widget, const QPoint& point, bool show) override;
    void DragScroll(QWidget* widget, const QPoint& point) override;
    void StopDragScroll() override;
    UINT CommandOf(DWORD effect) const override;
    BOOL GetDropFolder(std::string& folder) override;
    UINT GetMenuId() const override;
    QWidget* GetMenuOwner() const override;
    void BeginDrag(Qt::MouseButton button, const QPoint& pressPoint) override;

private:
    void OnScrollTimer();

    CFileListView* m_pList;  // observed
    UINT m_scrollCode = 0xFFFF;
    int m_scrollDelay = 0;
    QElapsedTimer m_lastScroll;
    QTimer m_scrollTimer;
};

class C_FolderTreeDropTarget : public C_BrowserDropTarget {
public:
    explicit C_FolderTreeDropTarget(CFolderTreeView* view);

protected:
    bool HitTest(QWidget* widget, const QPoint& point) override;
    void MarkTarget(QWidget* widget, const QPoint& point, bool show) override;
    UINT CommandOf(DWORD effect) const override;
    BOOL GetDropFolder(std::string& folder) override;
    UINT GetMenuId() const override;
    QWidget* GetMenuOwner() const override;
    void BeginDrag(Qt::MouseButton button, const QPoint& pressPoint) override;

private:
    CFolderTreeView* m_pTree;  // observed
};
