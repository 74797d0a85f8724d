/*
 * Offers binary or ASCII output as two radio buttons and keeps the choice in m_options as 1 or 0.
 * The constructor loads the stored choice, DoDataExchange moves it to or from the buttons, and
 * SaveOptions writes it out.
 */
#include "formats/ui/PbmPage.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "resources/Resource.h"

C_PbmPage::C_PbmPage() : C_FormatOptionsPage(IDD_PBM_PAGE, "PBM") {
    auto* group = new QGroupBox(QStringLiteral("Create files in:"), this);
    auto* binary = new QRadioButton(QStringLiteral("&Binary Format"), group);
    SetDlgCtrlID(binary, IDC_PBM_BINARY);
    auto* ascii = new QRadioButton(QStringLiteral("&Ascii Format"), group);
    SetDlgCtrlID(ascii, IDC_PBM_ASCII);
    auto* inner = new QVBoxLayout(group);
    inner->addWidget(binary);
    inner->addWidget(ascii);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch();
    LoadPbmFormatOptions(m_options);
}

bool C_PbmPage::DoDataExchange(bool save) {
    auto* binary = GetDlgItem<QRadioButton>(IDC_PBM_BINARY);
    auto* ascii = GetDlgItem<QRadioButton>(IDC_PBM_ASCII);
    if (save) {
        m_options.binary = binary->isChecked() ? 1 : 0;
    } else {
        // Any nonzero value shows as binary and goes back as 1: a 5, for example, becomes 1.
        binary->setChecked(m_options.binary != 0);
        ascii->setChecked(m_options.binary == 0);
    }
    return true;
}

void C_PbmPage::SaveOptions() {
    SavePbmFormatOptions(m_options);
}
