#include "formats/ui/FormatOptionsSheet.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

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
C_FormatOptionsPage* MakePage() {
    return new T;
}

struct PageInfo {
    int type;
    C_FormatOptionsPage* (*create)();  // null until the format's page exists
};

// The pages in sheet order; the first one is shown for types without a page.
const PageInfo kPages[] = {
    {FORMAT_KZR, &MakePage<KZRPage>},   {FORMAT_BMP, &MakePage<C_BmpPage>},
    {FORMAT_GIF, &MakePage<C_GifPage>}, {FORMAT_JPG, &MakePage<C_JpgPage>},
    {FORMAT_PNM, &MakePage<C_PbmPage>}, {FORMAT_TIF, &MakePage<C_TifPage>},
};

}  // namespace

C_FormatOptionsSheet::C_FormatOptionsSheet(int type, QWidget* parent) : CDialog(0, parent) {
    SetKeepPlacement(false);
    setWindowTitle(QStringLiteral("File Format Options"));
    m_tabs = new QTabWidget(this);
    for (const PageInfo& info : kPages) {
        if (info.create == nullptr)
            continue;
        C_FormatOptionsPage* page = info.create();
        if (info.type == type)
            m_startPage = static_cast<int>(m_pages.size());
        m_pages.push_back(page);
        m_tabs->addTab(page, QString::fromStdString(page->GetCaption()));
    }
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QDialogButtonBox::Ok);
    SetDlgCtrlID(ok, 1);
    auto* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    SetDlgCtrlID(cancel, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0 && index < GetPageCount())
            m_pages[index]->OnSetActive();
    });
}

C_FormatOptionsPage* C_FormatOptionsSheet::GetActivePage() const {
    const int index = m_tabs->currentIndex();
    return index >= 0 && index < GetPageCount() ? m_pages[index] : nullptr;
}

void C_FormatOptionsSheet::SetActivePage(int index) {
    m_tabs->setCurrentIndex(index);
    if (C_FormatOptionsPage* page = GetActivePage())
        page->OnSetActive();
}

bool C_FormatOptionsSheet::OnInitDialog() {
    SetActivePage(m_startPage);
    return true;
}

void C_FormatOptionsSheet::OnOK() {
    for (C_FormatOptionsPage* page : m_pages)
        page->OnSheetOK();
    EndDialog(QDialog::Accepted);
}

int C_FormatRegistry::ShowOptions(int type) {
    C_FormatOptionsSheet sheet(type, AfxGetMainWnd());
    return sheet.DoModal();
}
