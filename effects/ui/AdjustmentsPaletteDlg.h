#pragma once
// "Pre-defined Color Adjustments": Color > Adjustments' modeless dialog on
// template 1946. Eleven colour adjustments (nine for grey images), each with
// up to three parameters kept per kind under "ColorOperations",
// "PreDefParam<kind>". User-interface thread only.

#include "effects/ui/AdjustPaletteBase.h"

class C_AdjustmentsPaletteDlg : public C_AdjustPaletteBase {
public:
    static constexpr int kEntryCount = 11;
    static constexpr int kGreyEntryCount = 9;

    explicit C_AdjustmentsPaletteDlg(C_AdjustPaletteFrame* frame, QWidget* parent = nullptr);
    ~C_AdjustmentsPaletteDlg() override;

    void RefreshPreview() override;
    void SaveSettings() override;

    // The adjustment kind of a list position (-1 outside the list).
    static int KindOfRow(int row);
    // The current values of a kind (three).
    const int* GetValues(int kind) const { return m_values[kind]; }

protected:
    bool OnInitDialog() override;
    bool RunSelected(C_Image* target, const C_Image* mask, bool onSource) override;
    // A parameter edit lost the focus: its value held to the kind's range is stored.
    void OnParamEdited(int i) override;

private:
    void LoadSettings();

    int m_values[kEntryCount][kParamCount] = {};
    int m_minimum[kEntryCount][kParamCount] = {};
    int m_maximum[kEntryCount][kParamCount] = {};
};
