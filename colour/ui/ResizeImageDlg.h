#pragma once
// "Resize Image" (dialog 1952): the new size of the image in a length unit
// and as percentages of the current size, an aspect lock, the resampling
// method and the resolution. Two modes: Resize (1, resample) and Redimension
// (0, change the canvas). The dialog only computes numbers; its caller
// performs the operation. The mode's remembered choices come from the
// choices store at Setup and go back to it on OK only.
// User-interface thread only.

#include "colour/ui/SizeChoices.h"
#include "common/Sizes.h"
#include "platform/ui/Dialog.h"
#include "resources/ids/ColourControls.h"

class C_FloatEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class C_ResizeImageDlg : public CDialog {
public:
    static constexpr int kModeRedimension = 0;
    static constexpr int kModeResize = 1;

    // The choices store is not owned and must outlive the dialog.
    explicit C_ResizeImageDlg(C_SizeChoices& choices, QWidget* parent = nullptr);

    // Before the dialog is shown: the mode, the image's size information and
    // the mode's remembered choices from the store.
    void Setup(int mode, const ImageSizeInfo& info);
    // Non-zero when the Visible/Painted Areas button closed the dialog (the
    // result is then not filled).
    int UseVisibleAreas() const { return m_bVisibleAreas; }
    // After IDOK.
    void GetResult(ResizeResult& result) const { result = m_result; }

    int GetMode() const { return m_nMode; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnChangePercentWidth();
    void OnChangePercentHeight();
    void OnChangeWidth();
    void OnChangeHeight();
    void OnSelectUnit();
    void OnClickPreserveAspect();
    void OnClickVisibleAreas();
    // The current pixel size in the selected unit.
    void CurrentSizeInUnit(double& width, double& height) const;
    void RefreshOfTexts();
    int HelpContext() const;

    C_SizeChoices& m_choices;
    int m_nMode = kModeResize;
    ImageSizeInfo m_info;
    ResizeOptions m_options;
    ResizeResult m_result;
    // Raised while the dialog writes into its own edits.
    bool m_bGuard = false;
    int m_bVisibleAreas = 0;

    C_FloatEdit* m_pWidth = nullptr;
    C_FloatEdit* m_pHeight = nullptr;
    C_FloatEdit* m_pPercentWidth = nullptr;
    C_FloatEdit* m_pPercentHeight = nullptr;
    QComboBox* m_pUnit = nullptr;
    QComboBox* m_pMethod = nullptr;
    QCheckBox* m_pPreserveAspect = nullptr;
    QCheckBox* m_pAllLayers = nullptr;
    QPushButton* m_pVisibleAreas = nullptr;
    QLabel* m_pOfWidth = nullptr;
    QLabel* m_pOfHeight = nullptr;
    QLabel* m_pResolution = nullptr;
};
