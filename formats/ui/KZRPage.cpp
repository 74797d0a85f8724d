/*
 * Builds the settings page for the JPEG copies kept in native files and carries two values, a
 * quality and a mode, between the controls and m_options. The constructor lays out the controls
 * and loads the stored options; DoDataExchange copies them to the controls or back, and
 * SaveOptions writes m_options out. Edits are therefore stored only if an exchange with save set
 * comes before SaveOptions.
 */
#include "formats/ui/KZRPage.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

#include "resources/Resource.h"

KZRPage::KZRPage() : C_FormatOptionsPage(IDD_KZR_PAGE, "Quorvista") {
    auto* text =
        new QLabel(QStringLiteral("JPEG copies of print areas are embedded in Quorvista files for efficient "
                                  "use in Multiple Open, previewing, and format conversion operations."),
                   this);
    text->setWordWrap(true);
    auto* qualityLabel = new QLabel(QStringLiteral("JPEG Compression Qualit&y:"), this);
    m_quality = new QLineEdit(this);
    SetDlgCtrlID(m_quality, IDC_KZR_QUALITY);
    qualityLabel->setBuddy(m_quality);
    m_qualitySpin = new QSpinBox(this);
    SetDlgCtrlID(m_qualitySpin, IDC_KZR_QUALITY_SPIN);
    auto* modeLabel = new QLabel(QStringLiteral("&Save JPEG copies of these print areas:"), this);
    m_mode = new QComboBox(this);
    SetDlgCtrlID(m_mode, IDC_KZR_MODE);
    modeLabel->setBuddy(m_mode);
    // The position in this list is the stored mode, because DoDataExchange saves the current
    // index; reordering the entries would change the meaning of values already stored.
    for (const char* mode :
         {"Whole Image, no print areas", "Whole Image and all print areas",
          "Whole Image and selected print area only", "All print areas", "Selected print area only"})
        m_mode->addItem(QString::fromUtf8(mode));

    auto* grid = new QGridLayout;
    grid->addWidget(qualityLabel, 0, 0);
    grid->addWidget(m_quality, 0, 1);
    grid->addWidget(m_qualitySpin, 0, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(grid);
    layout->addWidget(modeLabel);
    layout->addWidget(m_mode);
    layout->addStretch();

    m_quality->installEventFilter(this);
    QObject::connect(m_qualitySpin, &QSpinBox::valueChanged, this,
                     [this](int value) { m_quality->setText(QString::number(value)); });
    LoadNativeFormatOptions(m_options);
}

bool KZRPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_quality && event->type() == QEvent::FocusOut)
        OnKillFocusQuality();
    return C_FormatOptionsPage::eventFilter(watched, event);
}

// atoi gives 0 for empty or non-numeric text, so such input becomes 20; 150 becomes 95, while 60
// leaves the text untouched.
void KZRPage::OnKillFocusQuality() {
    const int value = std::atoi(m_quality->text().toStdString().c_str());
    const int limited = std::clamp(value, 20, 95);
    if (limited != value)
        m_quality->setText(QString::number(limited));
}

bool KZRPage::DoDataExchange(bool save) {
    if (save) {
        m_options.SetQuality(std::atoi(m_quality->text().toStdString().c_str()));
        const int mode = m_mode->currentIndex();
        // With no entry selected the index is -1, and the mode already in m_options is kept.
        if (mode >= 0)
            m_options.SetMode(std::clamp(mode, 0, 4));
    } else {
        m_quality->setText(QString::number(m_options.GetQuality()));
        // With signals on, setRange would lift a new spin box from 0 to 20, and the connected
        // lambda would write 20 over the text just set.
        m_qualitySpin->blockSignals(true);
        m_qualitySpin->setRange(20, 95);
        m_qualitySpin->setValue(m_options.GetQuality());
        m_qualitySpin->blockSignals(false);
        m_mode->setCurrentIndex(std::clamp(m_options.GetMode(), 0, 4));
    }
    return true;
}

void KZRPage::SaveOptions() {
    SaveNativeFormatOptions(m_options);
}
