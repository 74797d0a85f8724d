#pragma once
// "Image Resolution" (dialog 1912) writes the layered image's resolution and
// unit at OK; "Calculate Image Resolution" (dialog 1878), opened from it,
// finds the resolution at which the image has a wanted physical size.
// User-interface thread only.

#include "platform/ui/Dialog.h"
#include "resources/ids/ColourControls.h"

class C_FloatEdit;
class C_LayeredImage;
class QComboBox;
class QLabel;

class C_CalcResolutionDlg : public CDialog {
public:
    static constexpr UINT IDD = IDD_CALC_RESOLUTION;

    explicit C_CalcResolutionDlg(QWidget* parent = nullptr);

    // Before the dialog is shown; resolutionUnit 0 per inch, 1 per centimetre.
    void Setup(double resolution, int resolutionUnit, int pixelWidth, int pixelHeight);
    // After IDOK: the last computed resolution (the current one when none was).
    double GetResolution() const { return m_newResolution; }

protected:
    bool OnInitDialog() override;

private:
    void OnTargetWidth();
    void OnTargetHeight();
    void Recompute();

    int m_pixelWidth = 1;
    int m_pixelHeight = 1;
    double m_resolution = 72.0;
    double m_newResolution = 72.0;
    double m_currentWidth = 0.0;
    double m_currentHeight = 0.0;
    int m_resolutionUnit = 0;
    int m_measureUnit = 1;
    int m_guard = 0;

    QLabel* m_pMeasures = nullptr;  // children
    QLabel* m_pCurrentWidth = nullptr;
    QLabel* m_pCurrentHeight = nullptr;
    C_FloatEdit* m_pTargetWidth = nullptr;
    C_FloatEdit* m_pTargetHeight = nullptr;
    QLabel* m_pNewResolution = nullptr;
};

class C_ImageResolutionDlg : public CDialog {
public:
    static constexpr UINT IDD = IDD_IMAGE_RESOLUTION;

    explicit C_ImageResolutionDlg(QWidget* parent = nullptr);

    // Before the dialog is shown; observed.
    void SetDocument(C_LayeredImage* image) { m_pImage = image; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnUnitChanged();
    void OnCalculate();

    C_LayeredImage* m_pImage = nullptr;
    int m_unit = 0;

    C_FloatEdit* m_pResolution = nullptr;  // children
    QComboBox* m_pUnit = nullptr;
};
