#pragma once
// "User-defined Image Filters" (kind IDD_USER_FILTERS): the user's own 7 x 7 convolution
// filters, written in the filter dialog (1913), listed, previewed and applied
// with a blending mode, opacity and dissolve. The list persists under
// "ImageFilters" whether or not a line is selected at closing; only the
// selected position needs one. User-interface thread only.

#include "common/UserFilterSpec.h"
#include "effects/ui/UserAdjustPalette.h"

class C_UserFiltersDlg : public C_UserAdjustPalette<C_UserFilterSpec> {
public:
    explicit C_UserFiltersDlg(C_AdjustPaletteFrame* host, QWidget* parent = nullptr);
    ~C_UserFiltersDlg() override;

    void RefreshPreview() override;
    void SaveSettings() override;

protected:
    // The source's bordered copy (three pixels); without it the source run
    // goes without one, as the preview's does.
    bool OnContextSet() override;
    bool OnInitDialog() override;
    bool RunSelected(C_Image* target, const C_Image* mask, bool onSource) override;
    BOOL RebuildOutlineOnRedraw() const override { return TRUE; }
    C_UserFilterSpec NewRecord() const override;
    bool EditRecord(C_UserFilterSpec& record) override;
};
