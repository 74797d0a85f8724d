#pragma once
// "Bitmap Brush Settings" (dialog 1869): edits a picture brush's spacing,
// density, scale and threshold in place with a live preview. Cancel puts
// back the values the brush had when the dialog opened. On OK the manual
// threshold stays only when the user set the threshold value after the last
// Auto; otherwise the brush goes back to its automatic threshold. The brush
// and the images belong to the caller. User-interface thread only.

#include "paint/ui/BrushDlgBase.h"

class C_Image;

class C_BitmapBrushDlg : public C_BrushDlgBase {
public:
    explicit C_BitmapBrushDlg(QWidget* parent = nullptr);
    ~C_BitmapBrushDlg() override;

    // The brush, the 400 x 400 grey tip image and 24-bit colour image its
    // preview draws through, and the string id of the caption.
    void SetTarget(C_BrushDefinition* brush, C_Image* tipImage, C_Image* colourImage, UINT captionId);

    bool IsThresholdTouched() const { return m_thresholdTouched; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;
    void OnEditChanged(int id) override;
    void OnSliderMoved(int id, int position) override;
    void RewriteControls() override;
    int DrawPreviewItem(CDC* dc, const RECT& rect) override;

private:
    void OnSpacingSwitch(bool on);
    void OnThresholdSwitch(bool on);
    void OnAuto();
    void ShowThresholdControls(bool show);

    C_Image* m_tipImage = nullptr;
    C_Image* m_colourImage = nullptr;
    UINT m_captionId = 0;
    bool m_thresholdTouched = false;
    // The values Cancel puts back.
    int m_savedSpacing = 0;
    int m_savedSpacingOn = 0;
    int m_savedDensity = 0;
    int m_savedThresholdManual = 0;
    int m_savedThreshold = 0;
    int m_savedScale = 0;
};
