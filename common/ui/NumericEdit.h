#pragma once
// Edits that take numbers: a real with a range and a display format, a
// colour typed as "#RRGGBB", and an integer with a range that a spin-slider
// may follow. Each corrects its text when it loses the keyboard focus, before
// the edit's own handling of the focus loss. Bind one to a dialog's template
// edit with ReplaceDlgItem (platform/ui/Window.h).
// User-interface thread only.

#include <QLineEdit>

#include "platform/Win32Types.h"

class C_SpinSliderCtrl;

class C_FloatEdit : public QLineEdit {
public:
    explicit C_FloatEdit(QWidget* parent = nullptr);
    ~C_FloatEdit() override;

    // Width at least 1; decimals at least 0 and at most the width.
    void SetFormat(int width, int decimals);
    // A minimum above the maximum is lowered to the maximum.
    void SetRange(double minimum, double maximum);
    // The text read as the C library reads a real (not a number: 0).
    double GetRawValue() const;
    // The raw value raised to the minimum, then lowered to the maximum.
    double GetValue() const;
    // Shows the value in the display format; above 1 the text is cut to the
    // width (plus one for the point when there are decimals).
    void SetText(double value);
    // Shows the value, then the value the range makes of it.
    void SetValue(double value);

    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }
    int GetFormatWidth() const { return m_width; }
    int GetFormatDecimals() const { return m_decimals; }

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    double m_minimum = 0.0;
    double m_maximum = 100.0;
    int m_width = 10;
    int m_decimals = 2;
};

class C_HexColorEdit : public QLineEdit {
public:
    explicit C_HexColorEdit(QWidget* parent = nullptr);
    ~C_HexColorEdit() override;

    // Stores the colour and shows it as "#RRGGBB".
    void SetColor(COLORREF color);
    COLORREF GetColor() const { return m_color; }
    // The colour the text gives (digits it lacks come from the stored colour);
    // the stored colour is not changed.
    COLORREF ParseText() const;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    COLORREF m_color = 0xFFFFFF;
};

class C_IntEdit : public QLineEdit {
public:
    explicit C_IntEdit(QWidget* parent = nullptr);
    ~C_IntEdit() override;

    // A minimum above the maximum is lowered to the maximum.
    void SetRange(int minimum, int maximum);
    // The spin-slider that follows this edit (not owned; null for none).
    void SetSpinSlider(C_SpinSliderCtrl* control) { m_spinSlider = control; }
    C_SpinSliderCtrl* GetSpinSlider() const { return m_spinSlider; }
    // An empty text becomes the minimum; a text whose number lies outside the
    // range becomes the nearer bound (a text whose leading number is inside
    // stays as typed); then the linked spin-slider follows the text.
    void Validate();

    int GetMinimum() const { return m_minimum; }
    int GetMaximum() const { return m_maximum; }

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    int m_minimum = 0;
    int m_maximum = 100;
    C_SpinSliderCtrl* m_spinSlider = nullptr;
};

// Any window's text read as the C library reads an integer.
int GetWindowInt(const QWidget* window);
// The window's text becomes the signed value; then, for a C_IntEdit, Validate runs.
void SetWindowInt(QWidget* window, int value);

// The dialog's control with the id shows the signed value (nothing without one).
void SetDlgItemInt(QWidget* dialog, int id, int value);
// The integer the text of the dialog's control with the id reads as (0 without one).
int GetDlgItemInt(const QWidget* dialog, int id);
