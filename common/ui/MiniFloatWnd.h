#pragma once
// The frame of every floating palette: a top-level tool window over the main
// window that rolls itself up into a 100-pixel caption strip at the nearer
// edge of the work area when the pointer leaves it and it is not active, and
// opens again when the pointer touches the strip or it is activated. Its
// expanded rectangle is kept between runs under its caption. The palette's
// contents and commands belong to the palette's own class; DDE executes sent
// to the palette are handled by the main window. User-interface thread only.

#include <cstdint>
#include <memory>

#include "platform/Win32Types.h"
#include "platform/ui/MDIFrame.h"
#include "resources/ids/SharedIds.h"

class CStatusBar;
class CToolBar;
class QMenu;

// How often the pointer is looked at while the palette is open.
constexpr UINT kMiniFloatTimerId = 1;
constexpr UINT kMiniFloatTimerMs = 200;
constexpr int kMiniFloatStripWidth = 100;

class C_MiniFloatWnd : public CFrameWnd {
public:
    // Parented to the main window (it stays above it) when one is given.
    explicit C_MiniFloatWnd(QWidget* mainWindow = nullptr);
    ~C_MiniFloatWnd() override;

    void SetAutoCollapse(bool on) { m_bAutoCollapse = on; }
    bool GetAutoCollapse() const { return m_bAutoCollapse; }
    bool IsCollapsed() const { return m_bCollapsed; }
    bool IsActive() const { return m_bActive; }
    // The full rectangle taken when the palette last rolled up (screen
    // coordinates); all zero before the first roll-up.
    RECT GetRestoreRect() const { return m_restoreRect; }

    // Restores the rectangle saved under the caption, then takes the window's
    // rectangle as the one to remember. Called once after the window is made.
    void RememberWindowRect();
    // The strip for a full window rectangle: at the nearer horizontal and
    // vertical edge of the work area, 100 pixels wide and the height of the
    // caption plus 3.
    RECT GetStripRect(const RECT& full) const;
    // The same for given work area and non-client height (what GetStripRect uses).
    static RECT StripRectFor(const RECT& full, const RECT& workArea, int nonClientHeight);

    // Only when rolling up is allowed.
    void RollUp();
    void Unroll();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(std::uintptr_t id) override;

protected:
    // The palette's bars: the tool bar (made by the caller, of whichever
    // kind) loaded from toolBarId and fixed at the top, and the one-pane
    // status bar, installed as the frame's.
    void AddPaletteBars(CToolBar* toolBar, UINT toolBarId, CStatusBar* status);
    // The palette's menu (the first popup of menuId, made into menu on first
    // use and kept) dropped at the pointer, with the bar's menuCommand button
    // held down while it is open; bar may be null.
    void TrackPaletteMenu(CToolBar* bar, UINT menuCommand, UINT menuId, std::unique_ptr<QMenu>& menu);

    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    RECT WindowRect() const;
    void SetWindowRect(const RECT& rect);
    bool CursorOutside() const;

    RECT m_restoreRect{0, 0, 0, 0};
    bool m_bActive = false;
    bool m_bCollapsed = false;
    bool m_bAutoCollapse = false;
    bool m_bSavedAutoCollapse = false;
    int m_x = 0;
    int m_y = 0;
    int m_cx = 0;
    int m_cy = 0;
};
