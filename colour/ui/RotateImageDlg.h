#pragma once
// "Rotate Image" (dialog 1953): the angle of Image > Rotate, by the three
// quarter-turn buttons or typed, and whether all layers turn. The settings
// "RotateAngle" and "RotateAllLayers" of "ImageSize" are read at
// construction and written by GetResult. User-interface thread only.

#include "platform/ui/Dialog.h"
#include "resources/ids/ColourControls.h"

class C_AngleButton;
class C_FloatEdit;
class QCheckBox;

class C_RotateImageDlg : public CDialog {
public:
    static constexpr UINT IDD = IDD_ROTATE_IMAGE;

    explicit C_RotateImageDlg(QWidget* parent = nullptr);

    // Whether the all-layers choice can be changed (the image has two layers
    // or more and no floating selection).
    void SetOption(int enable) { m_bEnableAllLayers = enable; }
    // After IDOK: stores the settings and gives the angle (degrees, positive
    // clockwise) and the all-layers choice.
    void GetResult(double& angle, int& allLayers);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void SetAngle(double angle);
    void OnAngleEdited();

    double m_angle = 90.0;
    int m_bAllLayers = 1;
    int m_bEnableAllLayers = 1;

    C_FloatEdit* m_pAngle = nullptr;  // children
    C_AngleButton* m_pAngleButton = nullptr;
    QCheckBox* m_pAllLayers = nullptr;
};
