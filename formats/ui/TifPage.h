#pragma once
// C_TifPage: the TIFF page (dialog 1969, "TIFF") of the "File Format Options"
// sheet: the compression of written files.

#include "formats/TifOptions.h"
#include "formats/ui/FormatOptionsPage.h"

class C_TifPage : public C_FormatOptionsPage {
public:
    C_TifPage();

    const TifOptions& GetOptions() const { return m_options; }

protected:
    bool DoDataExchange(bool save) override;
    void SaveOptions() override;

private:
    TifOptions m_options;
};
