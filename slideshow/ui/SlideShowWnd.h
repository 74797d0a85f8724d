#pragma once
// C_SlideShowWnd: a plain window that carries one SlideShowEngine and
// forwards its events to it (timers, paint, close). It is the screen saver's
// preview inside a window named on the command line and the live preview of
// the Advanced Screen Saver Options dialog.
// C_ScreenSaverWnd: the full-screen saver: a frameless stay-on-top window
// over the primary screen with a cover window over every other screen, a
// blank cursor, closing at the first input.
// Both are made with new and delete themselves when closed (auto-delete).
// The window implements the engine's C_SlideShowSurface. User-interface
// thread only.

#include <QPoint>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/Win32Types.h"
#include "platform/gdi/DC.h"
#include "slideshow/SlideShowEngine.h"

class FileNameList;
class C_Image;

class C_SlideShowWnd : public QWidget, public C_SlideShowSurface {
public:
    // list and picture belong to the caller, may be null and must outlive the
    // window; with both null the window is standalone (the saver's own run):
    // when it goes, the main frame is closed. The engine builds its list here.
    C_SlideShowWnd(BOOL autoDelete, FileNameList* list, C_Image* picture);
    ~C_SlideShowWnd() override;

    // Makes the window at rect (the parent's client coordinates, or the
    // desktop's without a parent) under parent when given; child when
    // childStyle is set, else a top-level window. TRUE when made.
    virtual BOOL Create(BOOL childStyle, const QRect& rect, QWidget* parent);
    // A child over the whole client area of another program's X window, closing when that window goes
    // (SlideShowWndForeign.cpp).
    BOOL CreateInForeignWindow(WId parent);

    SlideShowEngine& GetEngine() { return *m_pEngine; }
    BOOL IsStandalone() const { return m_bStandalone; }

    // C_SlideShowSurface
    void SetTimer(UINT id, UINT milliseconds) override;
    void KillTimer(UINT id) override;
    RECT GetClientRect() const override;
    void FillBlack(const RECT& rect, bool onScreens) override;
    void DrawImage(const C_Image& image, int x, int y, bool onScreens) override;
    // Only the part (top-down image coordinates, clipped to the image) of the
    // image placed at (x, y): a transition step that changed little redraws little.
    void DrawImagePart(const C_Image& image, const RECT& part, int x, int y, bool onScreens) override;
    void PostClose() override;
    bool IsKeyDown(UINT virtualKey) const override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;

protected:
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // After the window went (PostNcDestroy): the standalone close of the main frame.
    virtual void OnWindowGone();
    // Runs draw on every window that shows the desktop: here the window
    // itself; origin is the window's top-left corner in desktop coordinates.
    using ScreenPainter = std::function<void(CDC& dc, const QPoint& origin)>;
    virtual void PaintOnScreens(const ScreenPainter& draw);
    // Paints on the window's back buffer and asks for a repaint.
    void PaintOnBuffer(const std::function<void(CDC& dc)>& draw);
    // The window went: timers stopped, OnWindowGone, then deleted when auto-delete.
    void WindowGone();

    BOOL m_bAutoDelete = TRUE;
    BOOL m_bStandalone = FALSE;
    std::unique_ptr<SlideShowEngine> m_pEngine;
    // The window flags of a top-level window made by Create.
    Qt::WindowFlags m_topLevelFlags = Qt::Window | Qt::FramelessWindowHint;
    BOOL m_bCreated = FALSE;
    BOOL m_bGone = FALSE;
    // The pictures as last drawn, shown by paintEvent.
    CBitmap m_buffer;
    bool m_bDrawn = false;
    bool m_bInPaint = false;
    std::map<UINT, int> m_timers;  // the engine's timer id -> the object timer
    std::set<UINT> m_keysDown;     // virtual keys held down now
    int m_waitDepth = 0;
};

class C_ScreenSaverWnd : public C_SlideShowWnd {
public:
    // With both null, the saver's own run: the program ends when it goes.
    C_ScreenSaverWnd(BOOL autoDelete, FileNameList* list, C_Image* picture);
    ~C_ScreenSaverWnd() override;

    // Over the primary screen, then a cover window over each other screen.
    BOOL CreateFullScreen();

    // The screens' rectangles, in desktop coordinates (primary first).
    std::vector<RECT> GetScreens() const override;
    // The cover windows (observed; they go with the saver window).
    const std::vector<QWidget*>& GetCoverWindows() const { return m_covers; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void OnWindowGone() override;
    void PaintOnScreens(const ScreenPainter& draw) override;

private:
    BOOL m_bQuit = FALSE;
    BOOL m_bKeyboardGrabbed = FALSE;
    QPoint m_firstMouse{-1, -1};
    std::vector<QWidget*> m_covers;
};
