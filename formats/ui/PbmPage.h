#pragma once
// C_PbmPage: the PBM page (dialog 1943, "PBM") of the "File Format Options"
// sheet: whether portable bitmaps are written binary or as ASCII text.

#include "formats/FormatOptions.h"
#include "formats/ui/FormatOptionsPage.h"

class C_PbmPage : public C_FormatOptionsPage {
public:
    C_PbmPage();

    const PbmFormatOptions& GetOptions() const { return m_options; }

protected:
    bool DoDataExchange(bool save) override;
    void SaveOptions() override;

private:
    PbmFormatOptions m_options;
};
