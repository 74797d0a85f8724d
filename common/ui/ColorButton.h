#pragma once
// A push button whose face is a colour and which can show a checked (pressed)
// state. Presses and double-clicks go to the parent as WM_COMMAND with
// BN_CLICKED (lParam the button); the button changes nothing by itself, the
// dialog decides (ToggleCheck, SetCheck, SetColor). User-interface thread only.

#include <QWidget>

#include "platform/Win32Types.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Messages.h"

class C_ColorButton : public QWidget {
public:
    explicit C_ColorButton(QWidget* parent = nullptr);
    ~C_ColorButton() override;

    // Takes the place of the parent's control with the id (see ReplaceDlgItem).
    bool SubclassDlgItem(int id, QWidget* parent);

    // Neither repaints.
    void SetColor(COLORREF color) { m_color = color; }
    COLORREF GetColor() const { return m_color; }
    // Stored and repainted at once.
    void SetCheck(bool checked);
    bool GetCheck() const { return m_checked; }
    void ToggleCheck() { SetCheck(!m_checked); }

    // The frame (sunk while checked) with the colour inside, on the context.
    void Draw(CDC* dc);
    // Paints the button into the record's context.
    virtual void DrawItem(DRAWITEMSTRUCT* record);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    COLORREF m_color = 0;
    bool m_checked = false;
};
