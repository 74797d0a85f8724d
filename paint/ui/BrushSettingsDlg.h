#pragma once
// "Brush Settings" (dialog 1875): edits a computed brush tip in place with a
// live preview and the angle and roundness diagram. Every change goes into
// the brush at once; Cancel puts back the values it had when the dialog
// opened, OK keeps them. The brush and the tip image belong to the caller.
// User-interface thread only.

#include "paint/ui/BrushDlgBase.h"

class C_BrushPreviewCtrl;
class C_Image;

class C_BrushSettingsDlg : public C_BrushDlgBase {
public:
    explicit C_BrushSettingsDlg(QWidget* parent = nullptr);
    ~C_BrushSettingsDlg() override;

    // The brush to edit, the 400 x 400 grey image its previews draw through,
    // and the string id of the caption.
    void SetBrush(C_BrushDefinition* brush, C_Image* tipImage, UINT captionId);

    C_BrushPreviewCtrl* GetShapeControl() const { return m_shape; }

protected:
    bool OnInitDialog() override;
    void OnCancel() override;
    void OnEditChanged(int id) override;
    void OnSliderMoved(int id, int position) override;
    void RewriteControls() override;
    int DrawPreviewItem(CDC* dc, const RECT& rect) override;

private:
    void OnSpacingSwitch(bool on);

    C_Image* m_tipImage = nullptr;
    UINT m_captionId = 0;
    C_BrushPreviewCtrl* m_shape = nullptr;
    // The values Cancel puts back.
    int m_savedDiameter = 0;
    int m_savedHardness = 0;
    int m_savedAngle = 0;
    int m_savedRoundness = 0;
    int m_savedSpacing = 0;
    int m_savedDensity = 0;
    int m_savedSpacingOn = 0;
};
