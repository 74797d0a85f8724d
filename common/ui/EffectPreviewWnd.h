#pragma once
// The click-and-drag pad of the effect dialogs. Left-button positions go to
// the parent window as UM_PREVIEW_PAD_MOUSE (sent: the parent has handled it
// when the call returns), wParam x and lParam y in the pad's coordinates,
// signed. In capture mode (the default) a press captures the mouse and every
// move with the left button down is reported until the release, which is
// reported too; points are not clamped, so a drag that leaves the pad reports
// coordinates outside it. With noCapture only presses are reported.
// The parent draws the pad: every paint sends it WM_DRAWITEM.
// User-interface thread only.

#include <QWidget>
#include <cstdint>

class C_EffectPreviewWnd : public QWidget {
public:
    explicit C_EffectPreviewWnd(QWidget* parent = nullptr);
    ~C_EffectPreviewWnd() override;

    void SetNoCapture(int flag) { noCapture = flag; }
    int GetNoCapture() const { return noCapture; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void Report(QMouseEvent* event);

    std::int32_t noCapture = 0;
};
