#pragma once
// C_FormatOptionsSheet: the "File Format Options" property sheet. Its pages,
// in order: native, BMP, GIF, JPEG, PBM, TIFF (each format adds its page to
// the table in FormatOptionsSheet.cpp). OK saves every page's option group;
// there is no Apply button. C_FormatRegistry::ShowOptions runs it.

#include <memory>
#include <vector>

#include "formats/ui/FormatOptionsPage.h"
#include "platform/ui/Dialog.h"

class QTabWidget;

class C_FormatOptionsSheet : public CDialog {
public:
    // Builds the pages and selects the page of the type (the first page,
    // the native one, for types without a page of their own).
    explicit C_FormatOptionsSheet(int type, QWidget* parent = nullptr);

    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    C_FormatOptionsPage* GetPage(int index) const { return m_pages[index]; }
    C_FormatOptionsPage* GetActivePage() const;
    void SetActivePage(int index);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    QTabWidget* m_tabs = nullptr;
    std::vector<C_FormatOptionsPage*> m_pages;  // owned by the tab widget
    int m_startPage = 0;
};
