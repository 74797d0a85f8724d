#pragma once
// "Numeric Transformation" (dialog 1935): the settings of the Free Transform
// tool as numbers: position, scale, skew and rotation, each with a check box
// that says whether it applies. It only collects numbers; the caller applies
// them to the tool.
//
// The caller (the image view's tool Settings command):
//   NumericTransform values;
//   quad->GetNumericTransform(values);
//   C_NumericTransformDlg dlg;
//   dlg.SetValues(values);
//   if (dlg.DoModal() == IDOK) {
//       dlg.GetValues(values);                // dialogValue is 1
//       quad->SetNumericTransform(values);
//   }
// User-interface thread only.

#include "effects/ModalToolLinks.h"
#include "platform/ui/Dialog.h"
#include "resources/ids/ColourControls.h"

class C_AngleButton;
class C_FloatEdit;
class C_IntEdit;
class QCheckBox;

class C_NumericTransformDlg : public CDialog {
public:
    static constexpr UINT IDD = IDD_NUMERIC_TRANSFORM;

    // Ranges of the edits.
    static constexpr int kMaxOffset = 4000;
    static constexpr double kMaxScale = 2000.0;
    static constexpr double kMaxSkew = 89.99;
    static constexpr double kMaxAngle = 180.0;

    explicit C_NumericTransformDlg(QWidget* parent = nullptr);

    // Before the dialog is shown.
    void SetValues(const NumericTransform& values) { m_values = values; }
    // After IDOK: the values of the controls, dialogValue set to 1. Before
    // or after Cancel: the values given to SetValues.
    void GetValues(NumericTransform& values) const { values = m_values; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    NumericTransform m_values;

    C_IntEdit* m_pX = nullptr;
    C_IntEdit* m_pY = nullptr;
    C_FloatEdit* m_pScaleWidth = nullptr;
    C_FloatEdit* m_pScaleHeight = nullptr;
    C_FloatEdit* m_pSkewHorizontal = nullptr;
    C_FloatEdit* m_pSkewVertical = nullptr;
    C_FloatEdit* m_pRotate = nullptr;
    C_AngleButton* m_pRotateButton = nullptr;
};
