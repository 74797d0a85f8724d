#pragma once
// C_FormatOptionsSheet: the "File Format Options" property sheet. Its pages,
// in order: native, BMP, GIF, JPEG, PBM, TIFF (each format adds its page to
// the table in FormatOptionsSheet.cpp). OK saves every page's option group,
// shown or not; there is no Apply button. C_FormatRegistry::ShowOptions runs it.

#include <memory>
#include <vector>

#include "formats/ui/FormatOptionsPage.h"
#include "platform/ui/PropertySheet.h"

class C_FormatOptionsSheet : public CPropertySheet {
public:
    // Builds the pages and starts on the page of the type (the first page,
    // the native one, for types without a page of their own).
    explicit C_FormatOptionsSheet(int type, QWidget* parent = nullptr);
    ~C_FormatOptionsSheet() override;

    C_FormatOptionsPage* GetPage(int index) const {
        return static_cast<C_FormatOptionsPage*>(CPropertySheet::GetPage(index));
    }
    C_FormatOptionsPage* GetActivePage() const {
        return static_cast<C_FormatOptionsPage*>(CPropertySheet::GetActivePage());
    }

protected:
    void OnOK() override;

private:
    std::vector<std::unique_ptr<C_FormatOptionsPage>> m_pages;
};
