#pragma once
// A horizontal slider with one triangular thumb under a thin track, and the
// integer edit that can mirror its value. The slider tells its parent of every
// change the user makes with WM_HSCROLL (SB_THUMBPOSITION, the value in the
// high word, lParam the slider). User-interface thread only.

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include "platform/Win32Types.h"

class C_SliderIntEdit;

class C_ThumbSlider : public QWidget {
public:
    explicit C_ThumbSlider(QWidget* parent = nullptr);
    ~C_ThumbSlider() override;

    // Takes the place of the parent's control with the id (see ReplaceDlgItem).
    bool SubclassDlgItem(int id, QWidget* parent);

    // Neither changes the value nor repaints. Equal ends put the thumb at the
    // track's left end.
    void SetRange(int minimum, int maximum);
    void SetThumbColor(COLORREF color);
    // Not owned; null unlinks.
    void SetLinkedEdit(C_SliderIntEdit* edit);
    int GetPos() const { return m_value; }
    // The value raised to the minimum and lowered to the maximum, repainted at
    // once; the linked edit shows it.
    void SetPos(int value);
    // The same clamping and repaint, then WM_HSCROLL to the parent (the linked
    // edit is left as it is).
    void SetPosNotify(int value);
    // Clamping, repaint, linked edit, then WM_HSCROLL.
    void SetPosUpdateAll(int value);

    // The track runs from x = 8 to x = width - 8.
    int ValueToX(int value) const;
    int XToValue(int x) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void StoreClamped(int value);
    void SendPosition();
    void ApplyPoint(int x);

    QPointer<C_SliderIntEdit> m_linkedEdit;
    int m_minimum = 0;
    int m_maximum = 100;
    int m_value = 0;
    bool m_dragging = false;
    COLORREF m_thumbColor = 0x808080;
};

// An integer edit paired with a C_ThumbSlider: typing moves the slider (and
// informs the dialog through it); leaving the edit replaces an out-of-range
// text by the slider's clamped value. Its text changes are handled here and do
// not reach the parent as EN_CHANGE.
class C_SliderIntEdit : public QLineEdit {
public:
    explicit C_SliderIntEdit(QWidget* parent = nullptr);

    bool SubclassDlgItem(int id, QWidget* parent);

    // Not owned; null unlinks.
    void SetSlider(C_ThumbSlider* slider);
    // The C library's text-to-int reading of the text: leading blanks, a sign
    // and the digits up to the first other character; 0 without digits.
    int GetValue() const;
    // Shows "%d" of the value without moving the slider.
    void SetValue(int value);

    void OnChange();
    void OnKillFocus();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    QPointer<C_ThumbSlider> m_slider;
    bool m_updating = false;
};
