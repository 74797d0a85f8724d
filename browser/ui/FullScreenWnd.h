#pragma once
// C_FullScreenWnd: the blank frameless window over the whole screen while a
// catalog plays its slide show. It draws and decides nothing itself: the
// catalog view that started the show paints into it and gets its mouse
// buttons and navigation keys. The main frame creates it
// (C_CatalogHost::OpenFullScreenPreview) and deletes it (LeaveFullScreen),
// so at most one exists; the view stays its frame's and is only observed.
// User-interface thread only.

#include <QWidget>

#include "platform/Win32Types.h"

class C_BrowseView;

class C_FullScreenWnd : public QWidget {
public:
    // No view, not busy. owner: the main window (may be null).
    explicit C_FullScreenWnd(QWidget* owner = nullptr);
    ~C_FullScreenWnd() override;

    // Shows the window over the primary screen; FALSE when there is no
    // screen to cover.
    BOOL CreateFullScreen();
    // The view that paints and takes the input (null: none, input ignored).
    void SetView(C_BrowseView* view);
    C_BrowseView* GetView() const { return m_pView; }
    // The hourglass while busy, else the arrow, at once.
    void SetBusyCursor(int busy);
    int IsBusy() const { return m_bBusy; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    C_BrowseView* m_pView = nullptr;
    int m_bBusy = 0;
};
