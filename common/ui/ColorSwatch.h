#pragma once
// A raised box filled with a colour. Clicking it opens the program's colour
// dialog (through the colour services); when the user confirms, the box takes
// the colour and posts UM_COLOR_SWATCH_CHANGED to its parent (wParam the
// control id, lParam 0); the parent reads the colour with GetColor.
// User-interface thread only.

#include <QCursor>
#include <QWidget>

#include "platform/Win32Types.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Messages.h"

constexpr UINT UM_COLOR_SWATCH_CHANGED = WM_USER + 24;

class C_ColorSwatchCtrl : public QWidget {
public:
    explicit C_ColorSwatchCtrl(QWidget* parent = nullptr);
    ~C_ColorSwatchCtrl() override;

    // Takes the place of the parent's control with the id (see ReplaceDlgItem).
    bool SubclassDlgItem(int id, QWidget* parent);

    // Stored and repainted at once.
    void SetColor(COLORREF color);
    // Stored without repainting.
    void SetColorValue(COLORREF color) { m_color = color; }
    COLORREF GetColor() const { return m_color; }
    // Paints the swatch on the context, or repaints the window at once when null.
    void Draw(CDC* dc);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    COLORREF m_color = 0xFFFFFF;
    QCursor m_cursor;
};
