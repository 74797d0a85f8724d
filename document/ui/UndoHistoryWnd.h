#pragma once
// The "Undo/Redo History" palette: a floating window listing the states of
// the active document's undo history, newest first, with the base state
// last. Selecting a line goes to that state; the bar and the menu undo and
// redo one line or all of them, clear the history and collapse successive
// strokes of one brush into one line. The states and all stepping belong to
// the undo manager; the palette reaches the active one through the
// installed C_UndoPanelsHost. One palette lives as long as the main frame;
// closing hides it. User-interface thread only.

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "common/ui/MiniFloatWnd.h"
#include "document/UndoManager.h"
#include "platform/gdi/Font.h"
#include "platform/ui/View.h"
#include "resources/ids/DocumentControls.h"
#include "resources/ids/DocumentIds.h"
#include "resources/ids/SharedIds.h"

class QListWidget;
class QMenu;
class CStatusBar;
class CToolBar;

// The palette's content: the history list box filling the client area.
class C_UndoHistoryView : public CView {
public:
    explicit C_UndoHistoryView(QWidget* parent = nullptr);
    ~C_UndoHistoryView() override;

    // Creates the list box, reads the collapsed flag, fills the list and the status text.
    void OnInitialUpdate() override;
    void SetStatusBar(CStatusBar* bar) { m_pStatusBar = bar; }
    bool IsCreated() const { return m_bCreated; }
    bool IsCollapsed() const { return m_bCollapsed; }
    void SetCollapsed(bool collapsed) { m_bCollapsed = collapsed; }
    // Null until the initial update.
    QListWidget* GetListBox() const { return m_pList; }

    // Refills the list from the manager (collapsed or not), or empties it without one.
    void FillList(C_UndoManager* manager);
    // Selects an item without notifying (as the program's own selection does).
    void SelectItem(int index);
    // The list as the undo manager reads it: items, their data, the selected item.
    C_HistoryList GetHistoryList() const;
    // "State %d of %d" into pane 0 of the status bar; empty without a manager.
    void UpdateStatusText(bool haveManager);
    // The text last written there.
    std::string GetStatusText() const;

    // The user changed the selection (LBN_SELCHANGE).
    std::function<void()> onSelChange;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QListWidget* m_pList = nullptr;  // child
    CFont m_font;
    bool m_bCreated = false;
    CStatusBar* m_pStatusBar = nullptr;  // the palette's
    bool m_bCollapsed = false;
};

class C_UndoHistoryWnd : public C_MiniFloatWnd {
public:
    // Creates the palette window (hidden) over the main window.
    explicit C_UndoHistoryWnd(QWidget* mainWindow = nullptr);
    // Writes "UndoHistoryKeepVisible" and "CollapseSameBrush" and tells the frame.
    ~C_UndoHistoryWnd() override;

    // Once at start-up: the remembered rectangle, then the view's initial update.
    void UpdateView();
    // Refills the list from the active undo manager and updates the status text.
    void RefreshList();

    C_UndoHistoryView* GetView() const { return m_pView; }
    CToolBar* GetToolBar() const { return m_pToolBar; }
    // The menu button's popup; null before its first use.
    QMenu* GetPopupMenu() const { return m_pMenu.get(); }
    bool IsCollapsed() const { return m_pView->IsCollapsed(); }

    // The commands (also reached through the bar and the menu).
    void OnUndo();
    void OnRedo();
    void OnUndoAll();
    void OnRedoAll();
    void OnClearAll();
    void OnCollapse();
    void OnMenuButton();
    void OnSelChangeList();
    void UpdateStatusText();

    // Close box: the show preference goes off and the palette hides.
    void OnClose() override;
    // The palette's own bar follows its update handlers while it shows.
    void OnTimer(std::uintptr_t id) override;

private:
    void RegisterCommands();
    // The active manager when a command may run (and, with needImage, an
    // image in the active view); null otherwise.
    C_UndoManager* CommandManager(bool needImage) const;
    void GoToItem(int index);
    void AfterCommand();

    C_UndoHistoryView* m_pView = nullptr;  // children of the palette
    CToolBar* m_pToolBar = nullptr;
    std::unique_ptr<QMenu> m_pMenu;  // the menu resource's first popup
};
