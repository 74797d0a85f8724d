#pragma once
// "User-defined Color Adjustments" (kind IDD_USER_ADJUSTMENTS): the user's own colour
// adjustments, each a set of formulas (C_ColorAdjustSpec) written in the
// colour adjustment dialog, listed, previewed and applied. A formula that
// uses a1, a2 or a3 shows that factor's row (-255..255). The list persists
// under "ColorOperations". User-interface thread only.

#include "common/ColorOps.h"
#include "effects/ui/UserAdjustPalette.h"

class C_UserAdjustmentsDlg : public C_UserAdjustPalette<C_ColorAdjustSpec> {
public:
    explicit C_UserAdjustmentsDlg(C_AdjustPaletteFrame* host, QWidget* parent = nullptr);
    ~C_UserAdjustmentsDlg() override;

    void RefreshPreview() override;
    void SaveSettings() override;

    const ColorAdjustmentError& GetStatus() const { return m_status; }

protected:
    // The status record starts as "No errors".
    bool OnContextSet() override;
    bool OnInitDialog() override;
    // A record whose formulas fail leaves the image as it was: never an engine failure.
    bool RunSelected(C_Image* target, const C_Image* mask, bool onSource) override;
    void OnParamEdited(int i) override;
    void DrawPreview(CDC& dc) override;
    C_ColorAdjustSpec NewRecord() const override;
    bool EditRecord(C_ColorAdjustSpec& record) override;

private:
    ColorAdjustmentError m_status;
};
