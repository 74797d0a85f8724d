#pragma once
// "Pre-defined Image Filters": Color > Filters' modeless dialog on template
// 1946. Nineteen filters (thirteen 3 x 3 kernels and six neighbourhood or
// noise operations) blended into the image with a blending mode, an opacity
// and, for the dissolve mode, a dissolve probability; the noise operations
// take an amount. The settings live under "ImageFilters", shared with the
// user-defined filters. User-interface thread only.

#include "effects/ui/AdjustPaletteBase.h"

class C_FiltersPaletteDlg : public C_AdjustPaletteBase {
public:
    static constexpr int kEntryCount = 19;

    explicit C_FiltersPaletteDlg(C_AdjustPaletteFrame* frame, QWidget* parent = nullptr);
    ~C_FiltersPaletteDlg() override;

    void RefreshPreview() override;
    void SaveSettings() override;

    // The entry's operation number for the filter engine (0 for a kernel entry).
    static int OperationOfRow(int row);
    // Whether the entry takes the noise amount.
    static bool IsNoiseRow(int row);
    int GetNoise() const { return m_nNoise; }

protected:
    // The source's bordered copy (one pixel, read by the neighbourhood
    // operations on the source); false when it cannot be made.
    bool OnContextSet() override;
    bool OnInitDialog() override;
    bool RunSelected(C_Image* target, const C_Image* mask, bool onSource) override;
    // The noise amount (parameter 1) is held to 1..100.
    void OnParamEdited(int i) override;

private:
    void LoadSettings();

    int m_nNoise = 25;
};
