#pragma once
// C_GifPage: the GIF page (dialog 1903, "GIF") of the "File Format Options"
// sheet: the version written, interlacing, and whether the transparent
// colour is saved.

#include "formats/GifOptions.h"
#include "formats/ui/FormatOptionsPage.h"

class C_GifPage : public C_FormatOptionsPage {
public:
    C_GifPage();

    const GifFormatOptions& GetOptions() const { return m_options; }

protected:
    bool DoDataExchange(bool save) override;
    void SaveOptions() override;

private:
    GifFormatOptions m_options;
};
