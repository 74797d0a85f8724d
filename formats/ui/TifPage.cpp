/*
 * Lets the user pick one of three TIFF compressions with radio buttons. The constructor loads the
 * stored value into m_options, DoDataExchange translates between that value and the checked
 * button, and SaveOptions stores it.
 */
#include "formats/ui/TifPage.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "resources/Resource.h"

C_TifPage::C_TifPage() : C_FormatOptionsPage(IDD_TIF_PAGE, "TIFF") {
    auto* group = new QGroupBox(QStringLiteral("Create files with:"), this);
    auto* none = new QRadioButton(QStringLiteral("&No Compression"), group);
    SetDlgCtrlID(none, IDC_TIF_NONE);
    auto* lzw = new QRadioButton(QStringLiteral("&LZW Compression"), group);
    SetDlgCtrlID(lzw, IDC_TIF_LZW);
    auto* packBits = new QRadioButton(QStringLiteral("&PackBits Compression"), group);
    SetDlgCtrlID(packBits, IDC_TIF_PACKBITS);
    auto* inner = new QVBoxLayout(group);
    inner->addWidget(none);
    inner->addWidget(lzw);
    inner->addWidget(packBits);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch();
    LoadTifFormatOptions(m_options);
}

bool C_TifPage::DoDataExchange(bool save) {
    auto* none = GetDlgItem<QRadioButton>(IDC_TIF_NONE);
    auto* lzw = GetDlgItem<QRadioButton>(IDC_TIF_LZW);
    auto* packBits = GetDlgItem<QRadioButton>(IDC_TIF_PACKBITS);
    if (save) {
        // No compression is the fallback, so it is also the result when no button is checked.
        m_options.compression = lzw->isChecked()        ? kTifCompressLzw
                                : packBits->isChecked() ? kTifCompressPackBits
                                                        : kTifCompressNone;
    } else {
        // Qt ignores setChecked(false) on the checked button of an exclusive group; it is cleared
        // when another one is checked. Exactly one of these three conditions holds, so a value
        // such as 7 ends at no compression.
        packBits->setChecked(m_options.compression == kTifCompressPackBits);
        lzw->setChecked(m_options.compression == kTifCompressLzw);
        none->setChecked(m_options.compression != kTifCompressPackBits &&
                         m_options.compression != kTifCompressLzw);
    }
    return true;
}

void C_TifPage::SaveOptions() {
    SaveTifFormatOptions(m_options);
}
