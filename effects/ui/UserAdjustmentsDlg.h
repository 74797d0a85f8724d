#pragma once
// "User-defined Color Adjustments" (kind 1976): the user's own colour
// adjustments, each a set of formulas (C_ColorAdjustSpec) written in the
// colour adjustment dialog, listed, previewed and applied. A formula that
// uses a1, a2 or a3 shows that factor's row (-255..255). The list persists
// under "ColorOperations". User-interface thread only.

#include <vector>

#include "common/ColorOps.h"
#include "effects/ui/UserAdjustPalette.h"

class C_UserAdjustmentsDlg : public C_UserAdjustPalette {
public:
    static constexpr int kKind = 1976;

    explicit C_UserAdjustmentsDlg(C_AdjustPaletteFrame* host, QWidget* parent = nullptr);
    ~C_UserAdjustmentsDlg() override;

    // Also sets the status record to "No errors".
    void SetPreviewContext(C_EffectViewAccess* view, C_Image* source, C_Image* work, C_Image* mask,
                           C_Image* thumb, C_Image* thumbOriginal, C_Image* thumbResult, C_Image* thumbMask,
                           int hasSelection, int useMask);

    void RefreshPreview() override;
    void SaveList() override;
    void OnNew() override;
    void OnEdit() override;
    void OnDelete() override;

    const std::vector<C_ColorAdjustSpec>& GetRecords() const { return m_records; }
    const ColorAdjustmentError& GetStatus() const { return m_status; }

protected:
    bool OnInitDialog() override;
    bool RunOnSource() override;
    void DrawPreview(CDC& dc) override;

private:
    void OnValueEdited(QWidget* edit) override;
    // Opens the colour adjustment dialog on the record; false when it was
    // not taken (cancelled, or no dialog could be made).
    bool EditRecord(C_ColorAdjustSpec& record);
    // Runs a copy of the record through the mask; false when a formula fails.
    bool ApplyRecord(C_Image& image, const C_ColorAdjustSpec& record, const C_Image* mask);

    std::vector<C_ColorAdjustSpec> m_records;
    ColorAdjustmentError m_status;
};
