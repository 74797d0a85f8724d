#pragma once
// "Crop Image" (dialog 1890): the settings of the Advanced Crop tool. The crop
// is given either by four margins or by an aspect ratio the crop frame keeps.
// "Crop now" and "Continue" both end the dialog with IDOK; GetResult tells
// them apart. The length unit and the aspect lock are the Redimension
// choices of the Resize Image dialog, shared through the choices store; the
// aspect values persist in the settings ("ImageSize": "CropAspectW",
// "CropAspectH").
//
// The caller (the image view's tool Settings command):
//   C_CropImageDlg dlg(host.GetSizeChoices());
//   dlg.Setup(info);                       // the canvas size and resolution
//   if (dlg.DoModal() == IDOK) {
//       RECT r; BOOL keep; int aw, ah;
//       const int mode = dlg.GetResult(r, keep, aw, ah);  // 1 crop now, 0 continue
//   }
// User-interface thread only.

#include "colour/ui/SizeChoices.h"
#include "common/OptionGroups.h"
#include "common/Sizes.h"
#include "platform/ui/Dialog.h"
#include "resources/ids/ColourControls.h"

class C_FloatEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class C_CropImageDlg : public CDialog {
public:
    static constexpr UINT IDD = IDD_CROP_IMAGE;
    static constexpr int kModeContinue = 0;
    static constexpr int kModeCropNow = 1;

    // The choices store is not owned and must outlive the dialog.
    explicit C_CropImageDlg(C_SizeChoices& choices, QWidget* parent = nullptr);

    // Before the dialog is shown: the image's size information; copies the
    // Redimension choices from the store.
    void Setup(const ImageSizeInfo& info);
    // After IDOK: the crop rectangle (pixels, inclusive), the aspect lock and
    // the aspect width and height (pixels; only their ratio matters).
    // Returns kModeCropNow or kModeContinue.
    int GetResult(RECT& rect, BOOL& preserveAspect, int& aspectWidth, int& aspectHeight) const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnChangeLeftTop();
    void OnChangeRightBottom();
    void OnChangeAspect();
    void OnClickPreserveAspect();
    void OnClickSwap();
    void OnSelectUnit();
    void OnContinue();
    // Ends with IDOK in the mode when the margins are valid.
    void Finish(int mode);

    // Pixels to the selected unit at the resolution (and back).
    void ToUnit(double& a, double& b, double resolution) const;
    void ToPixels(double& a, double& b, double resolution) const;
    void SetRangesAndAspect();
    void ShowAspect(double resolution);
    void ShowSizes();
    void ShowMargins();
    void UpdateEnableState();
    void SetUnitFormat(C_FloatEdit* edit) const;
    void SetStatic(QLabel* label, double value) const;

    C_SizeChoices& m_choices;
    int m_nMode = kModeContinue;
    ImageSizeInfo m_info;
    ResizeOptions m_options;
    // Raised while the dialog writes into its own edits.
    int m_nNesting = 0;
    RECT m_crop{0, 0, 0, 0};
    int m_nAspectWidth = 800;
    int m_nAspectHeight = 1000;

    C_FloatEdit* m_pLeft = nullptr;
    C_FloatEdit* m_pRight = nullptr;
    C_FloatEdit* m_pTop = nullptr;
    C_FloatEdit* m_pBottom = nullptr;
    C_FloatEdit* m_pAspectWidth = nullptr;
    C_FloatEdit* m_pAspectHeight = nullptr;
    QComboBox* m_pUnit = nullptr;
    QCheckBox* m_pPreserveAspect = nullptr;
    QPushButton* m_pSwap = nullptr;
    QLabel* m_pCurrentWidth = nullptr;
    QLabel* m_pCurrentHeight = nullptr;
    QLabel* m_pCroppedWidth = nullptr;
    QLabel* m_pCroppedHeight = nullptr;
    QLabel* m_pResolution = nullptr;
};
