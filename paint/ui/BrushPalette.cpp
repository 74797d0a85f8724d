// C_BrushPalette: the Brush Palette's frame, its commands and its services.
#include "paint/ui/BrushPalette.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "common/Settings.h"
#include "common/ui/FlatToolBar.h"
#include "paint/ui/BrushPaletteHost.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/ids/BrushPaletteIds.h"
#include "resources/ids/DocumentIds.h"
#include "resources/ids/SharedIds.h"

namespace {

// The grid's 8 cells and a 2-pixel margin.
constexpr int kGridWidth = 290;

}  // namespace

// The status bar is made before the view that writes to it, and the view before RegisterCommands,
// whose handlers keep a copy of its pointer.
C_BrushPalette::C_BrushPalette(QWidget* mainWindow) : C_MiniFloatWnd(mainWindow) {
    setWindowTitle(QString::fromUtf8(kBrushPaletteCaption));
    m_pToolBar = new C_PaletteToolBar(this);
    m_pStatus = new CStatusBar(this);
    AddPaletteBars(m_pToolBar, IDR_BRUSH_PALETTE_BAR, m_pStatus);

    m_pView = new C_BrushPaletteView(this);
    setCentralWidget(m_pView);
    m_pView->SetStatusBar(m_pStatus);
    m_pView->UpdateStatus();
    SetActiveView(m_pView);
    RegisterCommands();
    resize(GetPaletteWidth(), height());
    // A new installation rolls the palette up when the mouse leaves it.
    SetAutoCollapse(ReadSettingInt(IDS_SEC_WINDOWS, IDS_KEY_BRUSH_PALETTE_KEEP_VISIBLE, 0) == 0);
}

C_BrushPalette::~C_BrushPalette() {
    // The setting holds the opposite of the collapse state: 1 means the palette stays open. The
    // constructor reads it back the same way round.
    WriteSettingInt(IDS_SEC_WINDOWS, IDS_KEY_BRUSH_PALETTE_KEEP_VISIBLE, GetAutoCollapse() ? 0 : 1);
    // Tells the host to drop its reference to the palette, if there still is a host.
    if (C_BrushPaletteHost* host = GetBrushPaletteHost())
        host->ForgetBrushPalette();
}

int C_BrushPalette::GetPaletteWidth() {
    // The scroll bar's width depends on the style; one of 17 pixels gives 307 in all.
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) + kGridWidth;
}

void C_BrushPalette::RegisterCommands() {
    C_BrushPaletteView* view = m_pView;
    OnCommandId(ID_KEEP_VISIBLE, [this] { SetAutoCollapse(!GetAutoCollapse()); });
    OnUpdateCommandUI(ID_KEEP_VISIBLE, [this](CCmdUI* ui) { ui->SetCheck(GetAutoCollapse() ? 0 : 1); });

    struct Mode {
        UINT id;
        int threshold, outline;
    };
    // The outline mode also turns the threshold on, so the threshold value alone cannot tell the
    // last two modes apart.
    static const Mode modes[] = {
        {ID_BRUSH_MODE_NORMAL, 0, 0}, {ID_BRUSH_MODE_THRESHOLD, 1, 0}, {ID_BRUSH_MODE_OUTLINE, 1, 1}};
    for (const Mode& mode : modes) {
        OnCommandId(mode.id, [view, mode] { view->SetModes(mode.threshold, mode.outline); });
        OnUpdateCommandUI(mode.id, [view, mode](CCmdUI* ui) {
            // Outline is recognised by its own flag, and the other modes need that flag to be 0,
            // so no two of the three items are checked at once.
            const bool on = mode.outline
                                ? view->GetOutlineMode() == 1
                                : view->GetThresholdMode() == mode.threshold && view->GetOutlineMode() == 0;
            ui->SetCheck(on ? 1 : 0);
        });
    }

    OnCommandId(ID_GRADIENT_BRUSHES, [] {
        // The host is looked up on each call instead of being captured, as it may be absent when
        // the command runs.
        if (C_BrushPaletteHost* host = GetBrushPaletteHost())
            host->SetGradientBrushes(!host->GetGradientBrushes());
    });
    OnUpdateCommandUI(ID_GRADIENT_BRUSHES, [](CCmdUI* ui) {
        C_BrushPaletteHost* host = GetBrushPaletteHost();
        ui->Enable(host != nullptr);
        ui->SetCheck(host && host->GetGradientBrushes() ? 1 : 0);
    });

    OnCommandId(ID_BRUSH_DELETE, [view] {
        // At least two brushes are needed, so deleting never empties the palette. The test repeats
        // the one that enables the command, in case the command arrives without it.
        if (view->GetCount() < 2 || view->GetCurrentIndex() < 0)
            return;
        // Holding Ctrl skips the question, because the message box is evaluated only when the key
        // is up.
        if (!(QGuiApplication::keyboardModifiers() & Qt::ControlModifier) &&
            AfxMessageBox(IDS_DELETE_BRUSH_PROMPT, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return;
        view->DeleteBrush(view->GetCurrentIndex());
    });
    OnUpdateCommandUI(ID_BRUSH_DELETE, [view](CCmdUI* ui) {
        ui->Enable(view->GetCount() >= 2 && view->GetCurrentIndex() >= 0);
    });

    OnCommandId(ID_BRUSH_NEW, [view] { view->NewBrush(); });
    OnCommandId(ID_BRUSH_SETTINGS, [view] {
        // The selection is checked before the index is read, so that EditBrush gets the index as
        // it stands afterwards.
        view->ValidateSelection();
        view->EditBrush(view->GetCurrentIndex());
    });
    OnUpdateCommandUI(ID_BRUSH_SETTINGS, [view](CCmdUI* ui) {
        ui->Enable(view->GetBrushAt(view->GetCurrentIndex()) != nullptr);
    });

    // Both commands share one handler, and the id captured by value tells DefineBrush which of
    // them was chosen. They need a host with a selection.
    for (const UINT id : {ID_BRUSH_DEFINE, ID_BRUSH_PICTURE}) {
        OnCommandId(id, [view, id] { view->DefineBrush(id == ID_BRUSH_PICTURE); });
        OnUpdateCommandUI(id, [](CCmdUI* ui) {
            C_BrushPaletteHost* host = GetBrushPaletteHost();
            ui->Enable(host && host->HasSelection());
        });
    }

    OnCommandId(ID_BRUSH_RESTORE, [view] { view->RestoreBrushes(); });
    OnCommandId(ID_BRUSH_LOAD, [view] { view->LoadBrushes(false); });
    // The same loader as the command above; the flag tells the two apart.
    OnCommandId(ID_BRUSH_REPLACE, [view] { view->LoadBrushes(true); });
    OnCommandId(ID_BRUSH_SAVE, [view] { view->SaveBrushes(); });
    OnCommandId(ID_BRUSH_MOUSE_POINTERS, [] {
        if (C_BrushPaletteHost* host = GetBrushPaletteHost())
            host->OnPrefMousePointers();
    });
    OnUpdateCommandUI(ID_BRUSH_MOUSE_POINTERS,
                      [](CCmdUI* ui) { ui->Enable(GetBrushPaletteHost() != nullptr); });
    OnCommandId(ID_PALETTE_MENU,
                [this] { TrackPaletteMenu(m_pToolBar, ID_PALETTE_MENU, IDR_BRUSH_PALETTE, m_pMenu); });
}

C_BrushDefinition* C_BrushPalette::GetCurrentBrush() {
    return m_pView->GetCurrentBrush();
}

C_BrushDefinition* C_BrushPalette::GetBrush(int toolCommand) {
    return m_pView->GetToolBrush(toolCommand);
}

void C_BrushPalette::SetTool(int toolCommand) {
    // Validated first here too, so the view changes tools with a checked selection.
    m_pView->ValidateSelection();
    m_pView->SetTool(toolCommand);
}

// The view does the rendering and fills size and colour. This differs from RenderCurrentTip just
// in taking the tool's brush instead of the current one.
C_Image* C_BrushPalette::RenderBrushTip(int toolCommand, int& size, bool densityOn, int level,
                                        C_Image** colour) {
    return m_pView->RenderTipOf(m_pView->GetToolBrush(toolCommand), size, densityOn, level, colour);
}

C_Image* C_BrushPalette::RenderCurrentTip(int& size, bool densityOn, int level, C_Image** colour) {
    return m_pView->RenderTipOf(m_pView->GetCurrentBrush(), size, densityOn, level, colour);
}

C_Image* C_BrushPalette::GetCurrentTipCached(int& size, bool threshold, bool outline) {
    return m_pView->GetCurrentTipCached(size, threshold, outline);
}

int C_BrushPalette::GetCurrentTipSize() {
    C_BrushDefinition* brush = m_pView->GetCurrentBrush();
    // A size of 0 tells the caller that there is no brush.
    return brush ? brush->GetFullTipSize() : 0;
}

int C_BrushPalette::GetToolTipSize(int toolCommand) {
    C_BrushDefinition* brush = m_pView->GetToolBrush(toolCommand);
    return brush ? brush->GetFullTipSize() : 0;
}

void C_BrushPalette::SetAutoSave(bool on) {
    m_pView->SetAutoSave(on);
}

bool C_BrushPalette::IsReady() const {
    // The view pointer is tested first, so the answer is false when there is no view.
    return m_pView && m_pView->IsReady();
}

void C_BrushPalette::FinishCreation() {
    RememberWindowRect();
    m_pView->UpdateScrollBar();
}

// Makes the palette tall enough for all its brushes, but no taller than the screen space below its
// top edge. Without a screen the room counts as 0.
void C_BrushPalette::FitHeight() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int screenHeight = screen ? screen->geometry().height() : 0;
    // A palette lying above the screen's top edge is treated as starting at 0, so the room never
    // exceeds the screen's height.
    const int room = std::max(0, screenHeight - std::max(0, y()));
    const int count = m_pView->GetCount();
    // Rounds the rows up: with 8 columns, 17 brushes need (17 + 7) / 8 = 3 rows. Dividing the room
    // by the cell size keeps only rows that fit whole.
    const int rows = std::min((count + kBrushColumns - 1) / kBrushColumns, room / kBrushCellSize);
    const int chrome = m_pToolBar->sizeHint().height() + m_pStatus->sizeHint().height();
    // The row limit does not count the tool bar and status bar, so the total is held to the room
    // once more.
    resize(width(), std::min(chrome + rows * kBrushCellSize, room));
}

// Closing only hides the window, so the view and its brushes stay available to the other methods.
void C_BrushPalette::OnClose() {
    if (C_BrushPaletteHost* host = GetBrushPaletteHost())
        host->OnBrushPaletteClosed();
    hide();
}

void C_BrushPalette::OnTimer(std::uintptr_t id) {
    // The regular refresh of the frame is skipped while the palette is hidden, but the base class
    // still gets every timer, its own included.
    if (id == kMiniFloatTimerId && isVisible())
        OnUpdateFrameUI();
    C_MiniFloatWnd::OnTimer(id);
}

void C_BrushPalette::resizeEvent(QResizeEvent* event) {
    // The correction below causes another resize event, which ends there because the width then
    // matches. A collapsed palette is left alone, and the new height is kept.
    C_MiniFloatWnd::resizeEvent(event);
    // The grid's width is fixed while the palette is open.
    if (!IsCollapsed() && event->size().width() != GetPaletteWidth())
        resize(GetPaletteWidth(), event->size().height());
}
