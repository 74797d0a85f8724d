// C_UndoHistoryWnd and its view: the undo history palette.
#include "document/ui/UndoHistoryWnd.h"

#include <QListWidget>
#include <QMenu>
#include <QResizeEvent>
#include <QSignalBlocker>

#include "common/Fonts.h"
#include "common/Settings.h"
#include "document/ui/UndoPanelsHost.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/ids/DocumentIds.h"
#include "resources/ids/SharedIds.h"

namespace {

// Each row keeps its history item's data value under this role, which lets GetHistoryList rebuild
// from the widget the same items that FillList received.
constexpr int kItemDataRole = Qt::UserRole;

}  // namespace

// ---- The view ----

C_UndoHistoryView::C_UndoHistoryView(QWidget* parent)
    : CView(parent), m_bCollapsed(ReadSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_COLLAPSE_SAME_BRUSH, 0) != 0) {
    // Nothing of the view itself is ever drawn: the list covers it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

C_UndoHistoryView::~C_UndoHistoryView() = default;

// Runs again on each UpdateView of the palette, not just once. The list and the font are therefore
// created only if not already there, while the collapse setting, the rows, the status text and the
// geometry are renewed on every call.
void C_UndoHistoryView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    if (!m_pList) {
        m_pList = new QListWidget(this);
        SetDlgCtrlID(m_pList, IDC_UNDO_HISTORY_LIST);
        m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
        m_pList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_pList->setUniformItemSizes(true);
        m_pList->show();
        // Only the user's changes notify (the program's own selection blocks
        // the signal), once the list has finished handling the click: the
        // handler may refill the list.
        QObject::connect(
            m_pList, &QListWidget::currentRowChanged, this,
            [this] {
                // The view works without a handler; the palette installs one in its constructor.
                if (onSelChange)
                    onSelChange();
            },
            Qt::QueuedConnection);
    }
    // From here on resizeEvent may size the list. Earlier resizes are ignored, which is why this
    // method ends by fitting the list to the view itself.
    m_bCreated = true;
    if (!m_font.IsValid())
        CreateSmallFont(m_font);
    m_pList->setFont(m_font.GetFont());
    m_bCollapsed = ReadSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_COLLAPSE_SAME_BRUSH, 0) != 0;
    C_UndoPanelsHost* host = GetUndoPanelsHost();
    C_UndoManager* manager = host ? host->GetActiveUndoManager() : nullptr;
    FillList(manager);
    // Must follow FillList, because the text is made from the rows and the current row of the
    // widget.
    UpdateStatusText(manager != nullptr);
    m_pList->setGeometry(rect());
}

// Replaces all rows with the manager's history and selects its current entry. With no manager the
// history stays empty, so the list is cleared and nothing is selected.
void C_UndoHistoryView::FillList(C_UndoManager* manager) {
    if (!m_pList)
        return;
    C_HistoryList history;
    if (manager)
        manager->FillHistory(history, m_bCollapsed ? TRUE : FALSE);
    // Clearing and refilling move the current row. Unblocked, each move would queue onSelChange,
    // and the palette would then send the manager to a state the user never picked.
    const QSignalBlocker quiet(m_pList);
    m_pList->clear();
    for (const C_HistoryList::Item& item : history.items) {
        // Passing the list as parent appends the row and gives the list ownership, so the next
        // clear() deletes it.
        auto* line = new QListWidgetItem(QString::fromStdString(item.label), m_pList);
        line->setData(kItemDataRole, item.data);
    }
    SelectItem(history.selected);
}

// Selects a row without notifying. An index outside the list, such as -1 or any index when the
// list is empty, removes the selection instead.
void C_UndoHistoryView::SelectItem(int index) {
    if (!m_pList)
        return;
    // A blocker restores the state it found, so when FillList calls this its own block still holds
    // after the return.
    const QSignalBlocker quiet(m_pList);
    if (index >= 0 && index < m_pList->count()) {
        m_pList->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        m_pList->scrollToItem(m_pList->item(index));
    } else {
        m_pList->setCurrentRow(-1);
        m_pList->clearSelection();
    }
}

// Takes a snapshot of the widget, including the user's latest choice. This is how a selection
// reaches the manager, through GoToListSelection. With no current row, selected is -1.
C_HistoryList C_UndoHistoryView::GetHistoryList() const {
    C_HistoryList history;
    if (!m_pList)
        return history;
    for (int i = 0; i < m_pList->count(); ++i) {
        const QListWidgetItem* line = m_pList->item(i);
        history.items.push_back({line->text().toStdString(), line->data(kItemDataRole).toInt()});
    }
    history.selected = m_pList->currentRow();
    return history;
}

void C_UndoHistoryView::UpdateStatusText(bool haveManager) {
    if (!m_pStatusBar)
        return;
    std::string text;
    if (haveManager && m_pList) {
        const C_HistoryList history = GetHistoryList();
        char buffer[64];
        // Rows count from 0 and the text from 1: row 2 of 5 gives "State 3 of 5", and no current
        // row (-1) gives "State 0 of 5".
        std::snprintf(buffer, sizeof buffer, "State %d of %d", history.selected + 1,
                      static_cast<int>(history.items.size()));
        text = buffer;
    }
    m_pStatusBar->SetPaneText(0, text);
}

std::string C_UndoHistoryView::GetStatusText() const {
    return m_pStatusBar ? m_pStatusBar->GetPaneText(0) : std::string();
}

void C_UndoHistoryView::resizeEvent(QResizeEvent* event) {
    CView::resizeEvent(event);
    if (m_bCreated && m_pList)
        m_pList->setGeometry(rect());
}

void C_UndoHistoryView::paintEvent(QPaintEvent*) {}

// ---- The palette ----

C_UndoHistoryWnd::C_UndoHistoryWnd(QWidget* mainWindow) : C_MiniFloatWnd(mainWindow) {
    setWindowTitle(QStringLiteral("Undo/Redo History"));
    setGeometry(0, 0, 260, 300);
    m_pToolBar = new CToolBar(this);
    auto* status = new CStatusBar(this);
    AddPaletteBars(m_pToolBar, IDR_UNDO_HISTORY, status);

    m_pView = new C_UndoHistoryView(this);
    setCentralWidget(m_pView);
    m_pView->SetStatusBar(status);
    m_pView->onSelChange = [this] { OnSelChangeList(); };
    // The frame writes its idle message when the bar is installed; the
    // palette's pane shows the status text instead.
    status->SetPaneText(0, std::string());
    SetActiveView(m_pView);
    RegisterCommands();
    // The setting holds the opposite of auto-collapse: a missing or 0 value turns auto-collapse
    // on, 1 turns it off. The destructor inverts it in the same way when saving.
    SetAutoCollapse(ReadSettingInt(IDS_SEC_WINDOWS, IDS_KEY_UNDO_HISTORY_KEEP_VISIBLE, 0) == 0);
}

C_UndoHistoryWnd::~C_UndoHistoryWnd() {
    WriteSettingInt(IDS_SEC_WINDOWS, IDS_KEY_UNDO_HISTORY_KEEP_VISIBLE, GetAutoCollapse() ? 0 : 1);
    // The view is still alive here, since Qt deletes child widgets only in the base class
    // destructor, after this body.
    WriteSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_COLLAPSE_SAME_BRUSH, m_pView->IsCollapsed() ? 1 : 0);
    if (C_UndoPanelsHost* host = GetUndoPanelsHost())
        host->ForgetUndoPalette();
}

void C_UndoHistoryWnd::RegisterCommands() {
    OnCommandId(ID_UNDO_STEP, [this] { OnUndo(); });
    OnCommandId(ID_REDO_STEP, [this] { OnRedo(); });
    OnCommandId(ID_UNDO_ALL, [this] { OnUndoAll(); });
    OnCommandId(ID_REDO_ALL, [this] { OnRedoAll(); });
    OnCommandId(ID_UNDO_CLEAR_ALL, [this] { OnClearAll(); });
    OnCommandId(ID_UNDO_COLLAPSE, [this] { OnCollapse(); });
    OnCommandId(ID_PALETTE_MENU, [this] { OnMenuButton(); });
    const auto enableBy = [this](bool (*test)(const C_UndoManager&)) {
        // The host and manager are looked up at every update, not captured, so the buttons follow
        // a change of the active image. No host or no manager disables the command.
        return [this, test](CCmdUI* ui) {
            C_UndoPanelsHost* host = GetUndoPanelsHost();
            C_UndoManager* manager = host ? host->GetActiveUndoManager() : nullptr;
            ui->Enable(manager && test(*manager));
        };
    };
    const auto canUndo = [](const C_UndoManager& m) { return m.CanUndo() != FALSE; };
    const auto canRedo = [](const C_UndoManager& m) { return m.CanRedo() != FALSE; };
    OnUpdateCommandUI(ID_UNDO_STEP, enableBy(canUndo));
    OnUpdateCommandUI(ID_UNDO_ALL, enableBy(canUndo));
    OnUpdateCommandUI(ID_REDO_STEP, enableBy(canRedo));
    OnUpdateCommandUI(ID_REDO_ALL, enableBy(canRedo));
    OnUpdateCommandUI(ID_UNDO_CLEAR_ALL,
                      enableBy([](const C_UndoManager& m) { return m.HasHistory() != FALSE; }));
    OnUpdateCommandUI(ID_UNDO_COLLAPSE, [this](CCmdUI* ui) {
        ui->Enable(true);
        ui->SetCheck(m_pView->IsCollapsed() ? 1 : 0);
    });
    OnUpdateCommandUI(ID_PALETTE_MENU, [](CCmdUI* ui) { ui->Enable(true); });
}

// Returns the manager a command may act on, or null. The enabling tests above don't ask whether
// the active view has an image, so handlers that change it pass needImage as true.
C_UndoManager* C_UndoHistoryWnd::CommandManager(bool needImage) const {
    C_UndoPanelsHost* host = GetUndoPanelsHost();
    C_UndoManager* manager = host ? host->GetActiveUndoManager() : nullptr;
    if (!manager || (needImage && !host->ActiveViewHasImage()))
        return nullptr;
    return manager;
}

void C_UndoHistoryWnd::UpdateView() {
    RememberWindowRect();
    m_pView->OnInitialUpdate();
}

void C_UndoHistoryWnd::RefreshList() {
    C_UndoPanelsHost* host = GetUndoPanelsHost();
    m_pView->FillList(host ? host->GetActiveUndoManager() : nullptr);
    UpdateStatusText();
}

void C_UndoHistoryWnd::UpdateStatusText() {
    C_UndoPanelsHost* host = GetUndoPanelsHost();
    m_pView->UpdateStatusText(host && host->GetActiveUndoManager());
}

// Handlers call this even when they could do nothing, so the pane and the buttons match the
// current state in either case.
void C_UndoHistoryWnd::AfterCommand() {
    UpdateStatusText();
    OnUpdateFrameUI();
}

void C_UndoHistoryWnd::OnUndo() {
    if (C_UndoManager* manager = CommandManager(true)) {
        manager->UndoStep();
        RefreshList();
    }
    AfterCommand();
}

void C_UndoHistoryWnd::OnRedo() {
    if (C_UndoManager* manager = CommandManager(true)) {
        manager->RedoStep();
        RefreshList();
    }
    AfterCommand();
}

// SelectItem blocks the list's signal, so OnSelChangeList doesn't run for this change and the jump
// is requested once, by the explicit call with the new snapshot.
void C_UndoHistoryWnd::GoToItem(int index) {
    C_UndoManager* manager = CommandManager(true);
    if (!manager)
        return;
    m_pView->SelectItem(index);
    manager->GoToListSelection(m_pView->GetHistoryList());
}

// The oldest state is the last row and the newest is row 0. With 5 rows, undoing all goes to row 4
// and redoing all to row 0.
void C_UndoHistoryWnd::OnUndoAll() {
    if (CommandManager(true) && m_pView->GetListBox())
        GoToItem(m_pView->GetListBox()->count() - 1);
    AfterCommand();
}

void C_UndoHistoryWnd::OnRedoAll() {
    if (CommandManager(true) && m_pView->GetListBox() && m_pView->GetListBox()->count() > 0)
        GoToItem(0);
    AfterCommand();
}

void C_UndoHistoryWnd::OnClearAll() {
    if (C_UndoManager* manager = CommandManager(true)) {
        manager->Clear();
        RefreshList();
    }
    AfterCommand();
}

void C_UndoHistoryWnd::OnCollapse() {
    // Collapsing only alters how FillHistory lists the steps, so a manager is enough and no image
    // is needed. The refill then applies the new mode.
    if (CommandManager(false)) {
        m_pView->SetCollapsed(!m_pView->IsCollapsed());
        RefreshList();
    }
    AfterCommand();
}

void C_UndoHistoryWnd::OnMenuButton() {
    TrackPaletteMenu(m_pToolBar, ID_PALETTE_MENU, IDR_UNDO_HISTORY, m_pMenu);
}

// Reached through a queued connection, so it reads the selection as it stands on arrival. If the
// active view has no image, the refill puts the manager's own selection back in place of the
// user's click.
void C_UndoHistoryWnd::OnSelChangeList() {
    C_UndoPanelsHost* host = GetUndoPanelsHost();
    C_UndoManager* manager = host ? host->GetActiveUndoManager() : nullptr;
    if (manager) {
        if (host->ActiveViewHasImage())
            manager->GoToListSelection(m_pView->GetHistoryList());
        else
            RefreshList();
    }
    AfterCommand();
}

// Closing only hides the palette. The object lives on, and its settings are written when it is
// destroyed.
void C_UndoHistoryWnd::OnClose() {
    if (C_UndoPanelsHost* host = GetUndoPanelsHost())
        host->HideUndoPalettePref();
    hide();
}

void C_UndoHistoryWnd::OnTimer(std::uintptr_t id) {
    // A hidden palette skips the button update, but the base class still receives every timer
    // tick.
    if (id == kMiniFloatTimerId && isVisible())
        OnUpdateFrameUI();
    C_MiniFloatWnd::OnTimer(id);
}
