#pragma once
// Pieces the preview-family dialogs build alike: their control ids, check
// boxes and the hint label (the edits with spin-sliders are AddSpinEdit's).
// User-interface thread only.

#include <functional>

#include "common/ui/SpinNotify.h"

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

constexpr int IDC_EDIT_1 = 1264;
constexpr int IDC_EDIT_2 = 1265;
constexpr int IDC_EDIT_3 = 1266;
constexpr int IDC_EDIT_4 = 1267;
constexpr int IDC_SLIDER_1 = 1722;
constexpr int IDC_SLIDER_2 = 1723;
constexpr int IDC_SLIDER_3 = 1724;
constexpr int IDC_SLIDER_4 = 2486;
constexpr int IDC_CHECK_1 = 1178;
constexpr int IDC_CHECK_2 = 1179;
constexpr int IDC_TRANSPARENT = 1784;
constexpr int IDC_HINT = 1180;
constexpr int IDC_GRADIENT = 2558;
constexpr int IDC_PREVIEW = 1328;
constexpr int IDC_PREVIEW_BUTTON = 1249;
// Drop Shadow's opacity and blur.
constexpr int IDC_BLUR_EDIT = 1260;
constexpr int IDC_BLUR_SLIDER = 1261;
constexpr int IDC_OPACITY_EDIT = 1262;
constexpr int IDC_OPACITY_SLIDER = 1263;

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
