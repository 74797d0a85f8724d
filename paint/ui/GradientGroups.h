#pragma once
// The colour and transparency groups of the gradient dialogs.
//
// The "Foreground:", "Background:" and "Custom:" buttons of the colour group
// and the custom colour's swatch beside them: each
// button is owner-drawn: a push-button face, pressed for the dialog's current
// kind, holding its kind's colour (a triangle for the drawing colours, a
// square for the custom one). The dialog answers which kind is current and
// what each kind's colour is. User-interface thread only.

#include <QAbstractButton>
#include <QString>
#include <array>
#include <functional>

#include "platform/Win32Types.h"

class C_ColorSwatchCtrl;
class C_GradientBarCtrl;
class C_IntEdit;
class C_SpinSliderCtrl;
class QGridLayout;
class QGroupBox;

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

// The colour group: the kind row, the colour bar (IDC_GRADIENT_COLOR_BAR)
// and its location edit (IDC_GRADIENT_COLOR_LOCATION), whose finished edit
// calls onLocation.
struct GradientColourGroup {
    QGroupBox* box = nullptr;  // children of the dialog
    GradientKindRow kinds;
    C_GradientBarCtrl* bar = nullptr;
    C_IntEdit* location = nullptr;
};
GradientColourGroup AddGradientColourGroup(QWidget* dialog, const QString& title,
                                           std::function<int()> currentKind,
                                           std::function<COLORREF(int kind)> colourOf,
                                           std::function<void(int kind)> onKind,
                                           std::function<void()> onLocation);

// The transparency group: the opacity bar (IDC_GRADIENT_OPACITY_BAR), the
// opacity edit and spin-slider, whose changes call onOpacity, and the
// location edit (IDC_GRADIENT_OPACITY_LOCATION), whose finished edit calls
// onLocation.
struct GradientTransparencyGroup {
    QGroupBox* box = nullptr;  // children of the dialog
    C_GradientBarCtrl* bar = nullptr;
    C_IntEdit* opacity = nullptr;
    C_SpinSliderCtrl* opacitySpin = nullptr;
    C_IntEdit* location = nullptr;
};
GradientTransparencyGroup AddGradientTransparencyGroup(QWidget* dialog, const QString& title,
                                                       std::function<void()> onOpacity,
                                                       std::function<void()> onLocation);

// The bars and the swatch tell their parent, a group box: the box hands
// their messages on to the dialog.
void ForwardGradientMessages(QWidget* box, QWidget* dialog);
