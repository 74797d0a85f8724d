#pragma once
// C_MultiOpenProgressWnd: the window a job view shows over its file list
// while a job runs: a title line (812), the path of the file being worked on
// (811), a two-level progress bar (810, 0..100) and "Stop!" (515). It lives
// on the user-interface thread; the worker never calls it: the job list
// posts SetTitle, SetFileText and SetProgress to it through a QPointer, so a
// window gone with its view is simply not reached. The first press of
// "Stop!" posts UM_JOB_CANCEL to the view; further presses do nothing.

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

#include "platform/Win32Types.h"

class CFont;
class QLabel;
class QProgressBar;
class QPushButton;

class C_MultiOpenProgressWnd : public QWidget {
public:
    explicit C_MultiOpenProgressWnd(QWidget* parent = nullptr);
    ~C_MultiOpenProgressWnd() override;

    // Child of the parent with id 999 over the rectangle (the parent's client
    // coordinates: the job list's own parent, so it scrolls with the list);
    // not visible until shown. Stop! posts to the view. False when either is missing.
    bool Create(QWidget* parent, const QRect& rect, QWidget* view);
    // The button, bar and texts laid out in the client area; none when
    // string 2433 cannot be loaded.
    void CreateControls();

    // Sets the title text (nothing without the control).
    void SetTitle(const std::string& text);
    // At most 518 characters of the path, shortened with a path ellipsis to
    // fit the text's width in the window's font.
    void SetFileText(const std::string& path);
    // Sets the bar (ProgressPosition) and shows it.
    void SetProgress(int item, int items, int step, int steps);
    // The bar position of item of items within step of steps:
    // (unit·i/max(n, i) + unit·(s - 1))·100 rounded half up, unit 1/max(m, s),
    // with i = |item| or 1, s = |step| or 1, n = |items|, m = |steps|.
    static int ProgressPosition(int item, int items, int step, int steps);

    int IsStopped() const { return m_bStopped; }

protected:
    void paintEvent(QPaintEvent* event) override;  // the button face colour

private:
    void OnStop();

    QPushButton* m_pStop = nullptr;  // 515
    QLabel* m_pTitle = nullptr;      // 812
    QLabel* m_pFile = nullptr;       // 811
    QProgressBar* m_pBar = nullptr;  // 810
    std::unique_ptr<CFont> m_pFont;  // "MS Sans Serif" at 7 points, or the nearest
    int m_bStopped = 0;
    QPointer<QWidget> m_pView;  // takes UM_JOB_CANCEL
};
