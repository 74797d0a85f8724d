#pragma once
// The "Foreground:", "Background:" and "Custom:" buttons of a gradient
// dialog's colour group and the custom colour's swatch beside them. Each
// button is owner-drawn: a push-button face, pressed for the dialog's current
// kind, holding its kind's colour (a triangle for the drawing colours, a
// square for the custom one). The dialog answers which kind is current and
// what each kind's colour is. User-interface thread only.

#include <QAbstractButton>
#include <array>
#include <functional>

#include "platform/Win32Types.h"

class C_ColorSwatchCtrl;
class QGridLayout;

class C_GradientKindButton : public QAbstractButton {
public:
    C_GradientKindButton(QWidget* parent, int kind, std::function<bool()> isCurrent,
                         std::function<COLORREF()> colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_kind;
    std::function<bool()> m_isCurrent;
    std::function<COLORREF()> m_colour;
};

struct GradientKindRow {
    std::array<C_GradientKindButton*, 3> buttons{};  // children of the dialog
    C_ColorSwatchCtrl* swatch = nullptr;
};

// The swatch and the three labelled buttons (ids IDC_GRADIENT_FOREGROUND,
// IDC_GRADIENT_BACKGROUND, IDC_GRADIENT_CUSTOM) into row 0 of layout, the
// swatch last in column 6; a click on a button calls onKind with its kind.
GradientKindRow AddGradientKindRow(QWidget* dialog, QGridLayout* layout, std::function<int()> currentKind,
                                   std::function<COLORREF(int kind)> colourOf,
                                   std::function<void(int kind)> onKind);
