#pragma once
// Pieces the preview-family dialogs build alike: their check boxes and the
// hint label (the edits with spin-sliders are AddSpinEdit's).
// User-interface thread only.

#include <functional>

#include "common/ui/SpinNotify.h"
#include "resources/ids/EffectsControls.h"

class CDC;
class CDialog;
class C_GradientStops;
class C_SimpleGradientCombo;
class C_IntEdit;
class C_SpinSliderCtrl;
class QCheckBox;
class QLabel;
class QWidget;

namespace preview_family {

QCheckBox* AddCheck(QWidget* parent, int id, const char* text);
QLabel* AddHint(QWidget* parent, const char* text);

// The gradient combo (id 2558) made in the dialog; onChange runs for each
// selection the user makes.
C_SimpleGradientCombo* AddGradientCombo(CDialog* dialog, std::function<void()> onChange);
// The selected gradient's colour and opacity stops (left as they are when the
// selection names no gradient).
void GetComboGradients(const C_SimpleGradientCombo* combo, C_GradientStops& colors,
                       C_GradientStops& opacities);

// The preview pad is painted by paint, through a context on the pad, on each
// of its paint events.
void PaintPreviewWith(QWidget* preview, std::function<void(CDC& dc)> paint);

}  // namespace preview_family
