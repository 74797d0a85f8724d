#pragma once
// "User-defined Image Filters" (kind 1977): the user's own 7 x 7 convolution
// filters, written in the filter dialog (1913), listed, previewed and applied
// with a blending mode, opacity and dissolve. The list persists under
// "ImageFilters" whether or not a line is selected at closing; only the
// selected position needs one. User-interface thread only.

#include <vector>

#include "common/UserFilterSpec.h"
#include "effects/ui/UserAdjustPalette.h"
#include "image/Image.h"

class C_UserFiltersDlg : public C_UserAdjustPalette {
public:
    static constexpr int kKind = 1977;

    explicit C_UserFiltersDlg(C_AdjustPaletteFrame* host, QWidget* parent = nullptr);
    ~C_UserFiltersDlg() override;

    // Also measures the source and makes its bordered copy.
    void SetPreviewContext(C_EffectViewAccess* view, C_Image* source, C_Image* work, C_Image* mask,
                           C_Image* thumb, C_Image* thumbOriginal, C_Image* thumbResult, C_Image* thumbMask,
                           int hasSelection, int useMask);

    void RefreshPreview() override;
    void SaveList() override;
    void OnNew() override;
    void OnEdit() override;
    void OnDelete() override;

    const std::vector<C_UserFilterSpec>& GetRecords() const { return m_records; }

protected:
    bool OnInitDialog() override;
    bool RunOnSource() override;
    void OnSourceChanged() override;
    BOOL RebuildOutlineOnRedraw() const override { return TRUE; }

private:
    void OnValueEdited(QWidget* edit) override;
    void OnBlendChange() override;
    void ShowDissolve();
    // The record on the image through the mask; with the bordered copy only
    // on the source. False when memory ran out.
    bool RunRecord(C_Image& image, const C_UserFilterSpec& record, const C_Image* mask,
                   const C_Image* bordered);
    // Opens the filter dialog on the record; true on OK.
    bool EditRecord(C_UserFilterSpec& record);

    std::vector<C_UserFilterSpec> m_records;
    int m_nBlendMode = 0;  // index into the blending-mode list
    int m_nOpacity = 100;
    int m_nDissolve = 50;
    int m_nWidth = 0;
    int m_nHeight = 0;
    C_Image m_bordered;  // the source with a three-pixel border
};
