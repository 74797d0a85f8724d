/*
 * Edits the JPEG writing options. Quality has two controls: the edit field holds the value that is
 * saved, and the spin box only writes into it. An event filter brings a typed number into range
 * when the field loses focus. DoDataExchange copies between the controls and m_options, which the
 * constructor loads and SaveOptions stores.
 */
#include "formats/ui/JpgPage.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cstdlib>

#include "resources/Resource.h"

C_JpgPage::C_JpgPage() : C_FormatOptionsPage(IDD_JPG_PAGE, "JPG") {
    auto* progressive = new QCheckBox(QStringLiteral("Use &Progressive JPEG Compression Format"), this);
    SetDlgCtrlID(progressive, IDC_JPG_PROGRESSIVE);
    auto* optimize = new QCheckBox(QStringLiteral("Perform &Entropy Optimization"), this);
    SetDlgCtrlID(optimize, IDC_JPG_OPTIMIZE);
    auto* grayscale = new QCheckBox(QStringLiteral("Save in JPEG &Grayscale Format"), this);
    SetDlgCtrlID(grayscale, IDC_JPG_GRAYSCALE);
    auto* keepExif = new QCheckBox(QStringLiteral("Preserve Exif Information"), this);
    SetDlgCtrlID(keepExif, IDC_JPG_KEEP_EXIF);
    m_keepExifButton = keepExif;
    auto* label = new QLabel(QStringLiteral("Compression &Quality Factor:"), this);
    m_quality = new QLineEdit(this);
    SetDlgCtrlID(m_quality, IDC_JPG_QUALITY);
    label->setBuddy(m_quality);
    m_qualitySpin = new QSpinBox(this);
    SetDlgCtrlID(m_qualitySpin, IDC_JPG_QUALITY_SPIN);
    // A provisional range; DoDataExchange sets the real limits when it fills the controls.
    m_qualitySpin->setRange(0, 100);

    auto* quality = new QGridLayout;
    quality->addWidget(label, 0, 0);
    quality->addWidget(m_quality, 0, 1);
    quality->addWidget(m_qualitySpin, 0, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(progressive);
    layout->addWidget(optimize);
    layout->addWidget(grayscale);
    layout->addLayout(quality);
    layout->addWidget(keepExif);
    layout->addStretch();

    // Focus loss is seen through eventFilter, so the edit field needs no subclass.
    m_quality->installEventFilter(this);
    QObject::connect(m_qualitySpin, &QSpinBox::valueChanged, this,
                     [this](int value) { m_quality->setText(QString::number(value)); });
    // Qt emits clicked for a user's click but not for setChecked, so filling the box from
    // m_options does not run the handler.
    QObject::connect(keepExif, &QAbstractButton::clicked, this, [this] { OnClickedKeepExif(); });
    LoadJpgFormatOptions(m_options);
}

bool C_JpgPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_quality && event->type() == QEvent::FocusOut)
        OnKillFocusQuality();
    // Passing the event on lets the edit field do its own focus-out work too.
    return C_FormatOptionsPage::eventFilter(watched, event);
}

void C_JpgPage::OnKillFocusQuality() {
    // atoi reads leading digits and gives 0 when there are none, so an empty field is treated as
    // 0. Text such as "85x" reads as 85 and, if that is in range, stays as typed.
    const int value = std::atoi(m_quality->text().toStdString().c_str());
    if (value >= kJpgMinQuality && value <= kJpgMaxQuality)
        return;
    const int limited = value < kJpgMinQuality ? kJpgMinQuality : kJpgMaxQuality;
    m_quality->setText(QString::number(limited));
}

bool C_JpgPage::DoDataExchange(bool save) {
    auto checked = [this](int id) { return GetDlgItem<QAbstractButton>(id)->isChecked() ? 1 : 0; };
    if (save) {
        m_options.progressive = checked(IDC_JPG_PROGRESSIVE);
        m_options.optimize = checked(IDC_JPG_OPTIMIZE);
        m_options.grayscale = checked(IDC_JPG_GRAYSCALE);
        m_options.keepExif = m_keepExifButton->isChecked() ? 1 : 0;
        // Read from the edit field, since a typed number never reaches the spin box.
        m_options.quality = std::atoi(m_quality->text().toStdString().c_str());
    } else {
        GetDlgItem<QAbstractButton>(IDC_JPG_PROGRESSIVE)->setChecked(m_options.progressive != 0);
        GetDlgItem<QAbstractButton>(IDC_JPG_OPTIMIZE)->setChecked(m_options.optimize != 0);
        GetDlgItem<QAbstractButton>(IDC_JPG_GRAYSCALE)->setChecked(m_options.grayscale != 0);
        m_keepExifButton->setChecked(m_options.keepExif != 0);
        m_quality->setText(QString::number(m_options.quality));
        // Changing the range or value can emit valueChanged, whose handler rewrites the edit
        // field. With signals blocked, the field keeps the stored quality even where the spin box
        // has to limit it.
        m_qualitySpin->blockSignals(true);
        m_qualitySpin->setRange(kJpgMinQuality, kJpgMaxQuality);
        m_qualitySpin->setValue(m_options.quality);
        m_qualitySpin->blockSignals(false);
    }
    return true;
}

void C_JpgPage::SaveOptions() {
    SaveJpgFormatOptions(m_options);
}
