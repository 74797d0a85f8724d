/*
 * Two dialogs work on an image's resolution: one edits the number and its unit, the other derives
 * the number from a wanted physical width or height. OnCalculate links them: it hands the field's
 * value, the unit and the canvas pixels to Setup, runs the second dialog and copies its answer
 * back on OK. There, an edit of either side sets the other by the pixel proportions and then calls
 * Recompute. The image is written only in C_ImageResolutionDlg::OnOK.
 */
#include "colour/ui/ImageResolutionDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <string>

#include "colour/ui/DialogButtons.h"
#include "common/Sizes.h"
#include "common/ui/NumericEdit.h"
#include "document/LayeredImage.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringTable.h"
#include "resources/ids/ColourIds.h"

namespace {

constexpr double kInchesPerCentimetre = 0.39370078740157477;

// The value in the table's "%10.3f", leading blanks dropped.
std::string FormatReal(double value) {
    // The table's pattern must take exactly one double. Its width of ten pads short numbers, so 72
    // prints as four blanks and 72.000.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, LoadStr(IDS_REAL_PATTERN).c_str(), value);
    std::string text = buffer;
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::string WithText(UINT patternId, const std::string& value) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, LoadStr(patternId).c_str(), value.c_str());
    return buffer;
}

}  // namespace

// ---- Calculate Image Resolution ----

C_CalcResolutionDlg::C_CalcResolutionDlg(QWidget* parent) : CDialog(IDD, parent) {
    setWindowTitle(QStringLiteral("Calculate Image Resolution"));
    SetKeepPlacement(false);
    auto label = [this](int id) {
        auto* made = new QLabel(this);
        SetDlgCtrlID(made, id);
        return made;
    };
    m_pMeasures = label(IDC_MEASURES);
    m_pCurrentWidth = label(IDC_CALC_CURRENT_WIDTH);
    m_pCurrentHeight = label(IDC_CALC_CURRENT_HEIGHT);
    m_pNewResolution = label(IDC_NEW_RESOLUTION);
    auto edit = [this](int id) {
        auto* made = new C_FloatEdit(this);
        SetDlgCtrlID(made, id);
        made->SetRange(0.0001, 32767.0);
        made->SetFormat(10, 3);
        return made;
    };
    m_pTargetWidth = edit(IDC_CALC_TARGET_WIDTH);
    m_pTargetHeight = edit(IDC_CALC_TARGET_HEIGHT);
    // textChanged also fires when the code sets a field, so each handler would set off the other;
    // m_guard stops that.
    connect(m_pTargetWidth, &QLineEdit::textChanged, this, [this] { OnTargetWidth(); });
    connect(m_pTargetHeight, &QLineEdit::textChanged, this, [this] { OnTargetHeight(); });

    auto* grid = new QGridLayout;
    grid->addWidget(m_pMeasures, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Width"), this), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Height"), this), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Current:"), this), 2, 0);
    grid->addWidget(m_pCurrentWidth, 2, 1);
    grid->addWidget(m_pCurrentHeight, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Target:"), this), 3, 0);
    grid->addWidget(m_pTargetWidth, 3, 1);
    grid->addWidget(m_pTargetHeight, 3, 2);
    grid->addWidget(m_pNewResolution, 4, 0, 1, 3);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addWidget(AddOkCancelHelp(this, [] { return static_cast<int>(IDD); }), 0, Qt::AlignTop);
}

// Must run before DoModal, because OnInitDialog works from these values. The physical unit follows
// the density unit: centimetres for per centimetre, otherwise inches.
void C_CalcResolutionDlg::Setup(double resolution, int resolutionUnit, int pixelWidth, int pixelHeight) {
    m_resolution = resolution;
    m_newResolution = resolution;
    m_resolutionUnit = resolutionUnit;
    m_measureUnit = resolutionUnit == kPerCentimetre ? kUnitCentimetres : kUnitInches;
    // The proportions divide by the pixel size.
    m_pixelWidth = std::max(1, pixelWidth);
    m_pixelHeight = std::max(1, pixelHeight);
}

bool C_CalcResolutionDlg::OnInitDialog() {
    // Held while the fields are filled, else setting the width would run OnTargetWidth halfway
    // through.
    ++m_guard;
    const bool result = CDialog::OnInitDialog();
    m_pMeasures->setText(QString::fromStdString(WithText(
        IDS_MEASURES_IN, LoadStr(m_measureUnit == kUnitCentimetres ? IDS_CENTIMETERS : IDS_INCHES))));
    m_currentWidth = m_pixelWidth;
    m_currentHeight = m_pixelHeight;
    ConvertLengthUnits(m_currentWidth, m_currentHeight, kUnitPixels, m_measureUnit, m_resolutionUnit,
                       m_resolution);
    m_pCurrentWidth->setText(QString::fromStdString(FormatReal(m_currentWidth)));
    m_pCurrentHeight->setText(QString::fromStdString(FormatReal(m_currentHeight)));
    m_pTargetWidth->SetValue(m_currentWidth);
    m_pTargetHeight->SetValue(m_currentHeight);
    // Called directly, since the guard keeps the handlers from doing it. The targets equal the
    // current size here, so the result starts at or very near the current resolution.
    Recompute();
    --m_guard;
    return result;
}

void C_CalcResolutionDlg::OnTargetWidth() {
    if (m_guard != 0)
        return;
    ++m_guard;
    // With 800 by 600 pixels, a width of 4 gives a height of 3.
    m_pTargetHeight->SetValue(m_pTargetWidth->GetValue() * m_pixelHeight / m_pixelWidth);
    Recompute();
    --m_guard;
}

void C_CalcResolutionDlg::OnTargetHeight() {
    if (m_guard != 0)
        return;
    ++m_guard;
    // The width must be set before Recompute, which reads only that field.
    m_pTargetWidth->SetValue(m_pTargetHeight->GetValue() * m_pixelWidth / m_pixelHeight);
    Recompute();
    --m_guard;
}

void C_CalcResolutionDlg::Recompute() {
    const double target = m_pTargetWidth->GetValue();
    // The pixels stay fixed, so resolution and physical size vary inversely: 72 per inch at 10
    // inches wide becomes 144 for a target of 5. A target of 0.01 would give 72000 and is held at
    // 65000, the upper end of the resolution field.
    m_newResolution = std::clamp(m_resolution * m_currentWidth / target, 1.0, 65000.0);
    m_pNewResolution->setText(
        QString::fromStdString(WithText(IDS_NEW_RESOLUTION, FormatReal(m_newResolution))));
}

// ---- Image Resolution ----

C_ImageResolutionDlg::C_ImageResolutionDlg(QWidget* parent) : CDialog(IDD, parent) {
    setWindowTitle(QStringLiteral("Image Resolution"));
    m_pResolution = new C_FloatEdit(this);
    SetDlgCtrlID(m_pResolution, IDC_IMAGE_RES_RESOLUTION);
    m_pResolution->SetRange(1.0, 65000.0);
    m_pResolution->SetFormat(10, 3);
    m_pUnit = new QComboBox(this);
    SetDlgCtrlID(m_pUnit, IDC_IMAGE_RES_UNIT);
    m_pUnit->addItems({QStringLiteral("Pixels / Inch (DPI)"), QStringLiteral("Pixels / Centimeter")});
    // activated reports user picks only, so setCurrentIndex in OnInitDialog converts nothing.
    connect(m_pUnit, &QComboBox::activated, this, [this] { OnUnitChanged(); });
    auto* calculate = new QPushButton(QStringLiteral("&Calculate for physical dimensions"), this);
    SetDlgCtrlID(calculate, IDC_CALCULATE);
    connect(calculate, &QPushButton::clicked, this, [this] { OnCalculate(); });
    auto* resolutionLabel = new QLabel(QStringLiteral("&Resolution:"), this);
    resolutionLabel->setBuddy(m_pResolution);
    auto* unitLabel = new QLabel(QStringLiteral("&Unit:"), this);
    unitLabel->setBuddy(m_pUnit);

    auto* grid = new QGridLayout;
    grid->addWidget(resolutionLabel, 0, 0);
    grid->addWidget(m_pResolution, 0, 1);
    grid->addWidget(unitLabel, 1, 0);
    grid->addWidget(m_pUnit, 1, 1);
    grid->addWidget(calculate, 2, 0, 1, 2);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addWidget(AddOkCancelHelp(this, [] { return static_cast<int>(IDD); }), 0, Qt::AlignTop);
}

bool C_ImageResolutionDlg::OnInitDialog() {
    const bool result = CDialog::OnInitDialog();
    double resolution = 72.0;
    if (m_pImage != nullptr)
        m_pImage->GetResolution(resolution, m_unit);
    // Any other unit value becomes per inch, since the value serves next as the combo's index.
    m_unit = m_unit == kPerCentimetre ? kPerCentimetre : kPerInch;
    m_pResolution->SetValue(resolution);
    m_pUnit->setCurrentIndex(m_unit);
    return result;
}

void C_ImageResolutionDlg::OnUnitChanged() {
    const int unit = m_pUnit->currentIndex() == kPerCentimetre ? kPerCentimetre : kPerInch;
    // Picking the item already shown also fires activated; converting then would scale the number
    // although the unit stayed.
    if (unit == m_unit)
        return;
    m_unit = unit;
    // What is shown (three decimals) is what converts.
    const double shown = m_pResolution->GetValue();
    // 72 per inch becomes 28.346 per centimetre, and going back gives 71.999, as the dropped
    // decimals are gone.
    m_pResolution->SetValue(unit == kPerInch ? shown * 2.54 : shown * kInchesPerCentimetre);
}

void C_ImageResolutionDlg::OnCalculate() {
    int width = 1, height = 1;
    if (m_pImage != nullptr)
        m_pImage->GetCanvasDimensions(width, height);
    // The result comes back in the unit passed in, so it enters the field unconverted; a cancel
    // leaves the field alone. Without an image the proportions are 1 to 1.
    C_CalcResolutionDlg calculate(this);
    calculate.Setup(m_pResolution->GetValue(), m_unit, width, height);
    if (calculate.DoModal() == IDOK)
        m_pResolution->SetValue(calculate.GetResolution());
}

void C_ImageResolutionDlg::OnOK() {
    // m_unit already matches the number in the field, because OnUnitChanged converts at each
    // switch. With no image the dialog just closes.
    if (m_pImage != nullptr)
        m_pImage->SetResolutionValue(m_pResolution->GetValue(), m_unit);
    EndDialog(IDOK);
}
