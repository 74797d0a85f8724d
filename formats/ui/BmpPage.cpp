/*
 * Lets the user choose which BMP variant is written. The constructor builds the radio buttons and
 * loads the stored options, DoDataExchange moves the choice between m_options and the buttons, and
 * SaveOptions stores m_options.
 */
#include "formats/ui/BmpPage.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "resources/Resource.h"

C_BmpPage::C_BmpPage() : C_FormatOptionsPage(IDD_BMP_PAGE, "BMP") {
    auto* group = new QGroupBox(QStringLiteral("Create files using format:"), this);
    auto* windows = new QRadioButton(QStringLiteral("&Windows Bitmap"), group);
    SetDlgCtrlID(windows, IDC_BMP_WINDOWS);
    auto* os2 = new QRadioButton(QStringLiteral("&OS/2 Bitmap"), group);
    SetDlgCtrlID(os2, IDC_BMP_OS2);
    auto* inner = new QVBoxLayout(group);
    inner->addWidget(windows);
    inner->addWidget(os2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch();
    // Loaded here, not on first show: the sheet calls SaveOptions even on pages never shown, which
    // must write back the stored values.
    LoadBmpFormatOptions(m_options);
}

bool C_BmpPage::DoDataExchange(bool save) {
    auto* windows = GetDlgItem<QRadioButton>(IDC_BMP_WINDOWS);
    auto* os2 = GetDlgItem<QRadioButton>(IDC_BMP_OS2);
    if (save) {
        m_options.windowsFormat = windows->isChecked() ? 1 : 0;
    } else {
        windows->setChecked(m_options.windowsFormat != 0);
        os2->setChecked(m_options.windowsFormat == 0);
    }
    return true;
}

void C_BmpPage::SaveOptions() {
    SaveBmpFormatOptions(m_options);
}
