#pragma once
// C_BmpPage: the BMP page (dialog 1870, "BMP") of the "File Format Options"
// sheet: whether BMP files are written in the Windows or the OS/2 format.

#include "formats/FormatOptions.h"
#include "formats/ui/FormatOptionsPage.h"

class C_BmpPage : public C_FormatOptionsPage {
public:
    C_BmpPage();

    const BmpFormatOptions& GetOptions() const { return m_options; }

protected:
    bool DoDataExchange(bool save) override;
    void SaveOptions() override;

private:
    BmpFormatOptions m_options;
};
