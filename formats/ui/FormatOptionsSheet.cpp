#include "formats/ui/FormatOptionsSheet.h"

#include <memory>

#include "formats/FormatRegistry.h"
#include "formats/ui/BmpPage.h"
#include "formats/ui/GifPage.h"
#include "formats/ui/JpgPage.h"
#include "formats/ui/KZRPage.h"
#include "formats/ui/PbmPage.h"
#include "formats/ui/TifPage.h"
#include "platform/ui/Window.h"

namespace {

template <class T>
std::unique_ptr<C_FormatOptionsPage> MakePage() {
    return std::make_unique<T>();
}

struct PageInfo {
    int type;
    std::unique_ptr<C_FormatOptionsPage> (*create)();  // null until the format's page exists
};

// The pages in sheet order; the first one is shown for types without a page.
const PageInfo kPages[] = {
    {FORMAT_KZR, &MakePage<KZRPage>},   {FORMAT_BMP, &MakePage<C_BmpPage>},
    {FORMAT_GIF, &MakePage<C_GifPage>}, {FORMAT_JPG, &MakePage<C_JpgPage>},
    {FORMAT_PNM, &MakePage<C_PbmPage>}, {FORMAT_TIF, &MakePage<C_TifPage>},
};

}  // namespace

C_FormatOptionsSheet::C_FormatOptionsSheet(int type, QWidget* parent)
    : CPropertySheet(std::string("File Format Options"), parent) {
    SetSheetFlags(PSH_NOAPPLYNOW);
    int startPage = 0;
    for (const PageInfo& info : kPages) {
        if (info.create == nullptr)
            continue;
        if (info.type == type)
            startPage = static_cast<int>(m_pages.size());
        m_pages.push_back(info.create());
        AddPage(m_pages.back().get());
    }
    SetActivePage(startPage);
}

C_FormatOptionsSheet::~C_FormatOptionsSheet() = default;

void C_FormatOptionsSheet::OnOK() {
    // Pages never shown are not applied by the sheet, yet each page stores its group on OK.
    for (const auto& page : m_pages) {
        if (!page->IsCreated())
            page->SaveOptions();
    }
    CPropertySheet::OnOK();
}

int C_FormatRegistry::ShowOptions(int type) {
    C_FormatOptionsSheet sheet(type, AfxGetMainWnd());
    return sheet.DoModal();
}
