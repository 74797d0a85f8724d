/*
 * Edits the GIF writing options: version, interlacing and transparency. The constructor builds the
 * controls and reads the stored options into m_options. DoDataExchange then copies between
 * m_options and the controls, finding them by the IDs given in the constructor, and SaveOptions
 * writes m_options back.
 */
#include "formats/ui/GifPage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "resources/Resource.h"

C_GifPage::C_GifPage() : C_FormatOptionsPage(IDD_GIF_PAGE, "GIF") {
    auto* group = new QGroupBox(QStringLiteral("Create files using version:"), this);
    auto* v87a = new QRadioButton(QStringLiteral("GIF8&7a"), group);
    SetDlgCtrlID(v87a, IDC_GIF_87A);
    auto* v89a = new QRadioButton(QStringLiteral("GIF8&9a"), group);
    SetDlgCtrlID(v89a, IDC_GIF_89A);
    auto* inner = new QVBoxLayout(group);
    inner->addWidget(v87a);
    inner->addWidget(v89a);
    auto* interlaced = new QCheckBox(QStringLiteral("Use &Interlaced format"), this);
    SetDlgCtrlID(interlaced, IDC_GIF_INTERLACED);
    auto* transparent =
        new QCheckBox(QStringLiteral("Save &Transparent color information (GIF89a only)"), this);
    SetDlgCtrlID(transparent, IDC_GIF_TRANSPARENT);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(interlaced);
    layout->addWidget(transparent);
    layout->addStretch();
    // Fills m_options before any control shows it, so a page that is never opened still saves what
    // was stored.
    LoadGifFormatOptions(m_options);
}

bool C_GifPage::DoDataExchange(bool save) {
    auto* v87a = GetDlgItem<QRadioButton>(IDC_GIF_87A);
    auto* v89a = GetDlgItem<QRadioButton>(IDC_GIF_89A);
    auto* interlaced = GetDlgItem<QCheckBox>(IDC_GIF_INTERLACED);
    auto* transparent = GetDlgItem<QCheckBox>(IDC_GIF_TRANSPARENT);
    if (save) {
        // Reading one radio button is enough: anything but GIF89a counts as GIF87a.
        m_options.gif89a = v89a->isChecked() ? 1 : 0;
        m_options.interlaced = interlaced->isChecked() ? 1 : 0;
        // Taken as ticked whatever the version: GIF87a with the box ticked gives gif89a 0 and
        // transparency 1.
        m_options.transparency = transparent->isChecked() ? 1 : 0;
    } else {
        v87a->setChecked(m_options.gif89a == 0);
        v89a->setChecked(m_options.gif89a != 0);
        interlaced->setChecked(m_options.interlaced != 0);
        transparent->setChecked(m_options.transparency != 0);
    }
    return true;
}

void C_GifPage::SaveOptions() {
    SaveGifFormatOptions(m_options);
}
