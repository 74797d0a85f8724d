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
    static constexpr int kKindId = 1946;
    static constexpr int kEntryCount = 19;

    explicit C_FiltersPaletteDlg(C_AdjustPaletteFrame* frame, QWidget* parent = nullptr);
    ~C_FiltersPaletteDlg() override;

    // Also measures the source and makes its bordered copy; false when that
    // copy cannot be made.
    BOOL SetPreviewContext(C_EffectViewAccess* view, C_Image* source, C_Image* work, C_Image* mask,
                           C_Image* thumb, C_Image* thumbOriginal, C_Image* thumbResult, C_Image* thumbMask,
                           int hasSelection, int useMask) override;
    void RefreshPreview() override;
    void SaveSettings() override;

    // The entry's operation number for the filter engine (0 for a kernel entry).
    static int OperationOfRow(int row);
    // Whether the entry takes the noise amount.
    static bool IsNoiseRow(int row);
    int GetBlendIndex() const { return m_nBlendIndex; }
    int GetOpacity() const { return m_nOpacity; }
    int GetDissolve() const { return m_nDissolve; }
    int GetNoise() const { return m_nNoise; }
    const C_Image& GetBorderedCopy() const { return m_bordered; }

protected:
    bool OnInitDialog() override;
    bool RunSelected(C_Image* target, const C_Image* mask, bool onSource) override;
    void OnSourceChanged() override;
    void OnContextDropped() override;

private:
    void LoadSettings();
    void OnBlendModeChange(int index);
    // The dissolve controls show only for the dissolve mode.
    void ShowDissolve();
    int BlendMode() const;

    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nBlendIndex = 0;
    int m_nOpacity = 100;
    int m_nDissolve = 50;
    int m_nNoise = 25;
    // The source with a one-pixel border of repeated edge pixels, read by the
    // neighbourhood operations when they run on the source.
    C_Image m_bordered;
};
