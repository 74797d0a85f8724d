/*
 * Collects the size, density, colour count and background for a new image in m_spec; no image is
 * created here. The constructor loads the stored defaults, DoDataExchange moves m_spec to the
 * controls and back, and OnOK stores it as the new defaults once the size in pixels is within the
 * limit. The numbers in the fields belong to the units remembered in m_nUnit and
 * m_nResolutionUnit, so a change of unit converts them from the old unit to the new one.
 */
#include "colour/ui/NewImageDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <array>
#include <string>

#include "colour/ui/DialogButtons.h"
#include "common/ui/NumericEdit.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringTable.h"
#include "resources/ids/ColourIds.h"

namespace {

// Serves both as the upper range of the size fields, whatever their unit, and as the pixel limit
// in OnOK.
constexpr int kMaxPixels = 32000;
constexpr int kFieldWidth = 10;
constexpr double kInchPerCm = 0.39370078740157477;
constexpr double kCmPerInch = 2.54;

// Combo item 1..8 of the background; item 0 is transparent.
constexpr std::array<COLORREF, 9> kBackgrounds = {0,        0xFFFFFF, 0x000000, 0x0000FF, 0x00FF00,
                                                  0xFF0000, 0xFFFF00, 0xFF00FF, 0x00FFFF};
// Colour count of combo item 0..3.
constexpr std::array<int, 4> kColorCounts = {0, 256, 16, 2};

// The reverse of kColorCounts, and the two must agree; an unlisted count shows as true colour,
// item 0.
int ColorItem(int colorCount) {
    switch (colorCount) {
        case 2:
            return 3;
        case 16:
            return 2;
        case 256:
            return 1;
        default:
            return 0;
    }
}

int DecimalsForUnit(int unit) {
    return unit == kUnitPixels ? 0 : 3;
}

// The pattern must take exactly one int; a message past 255 characters is cut.
std::string FillNumber(UINT id, int value) {
    const std::string pattern = LoadStr(id);
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern.c_str(), value);
    return buffer;
}

}  // namespace

C_NewImageDlg::C_NewImageDlg(C_SizeChoices& choices, QWidget* parent)
    : CDialog(IDD_NEW_IMAGE, parent), m_choices(choices) {
    m_choices.GetNewImageDefaults(m_spec);
    setWindowTitle(QStringLiteral("New Image"));
    auto addEdit = [this](int id) {
        auto* edit = new C_FloatEdit(this);
        SetDlgCtrlID(edit, id);
        return edit;
    };
    auto addCombo = [this](int id, const QStringList& items) {
        auto* combo = new QComboBox(this);
        SetDlgCtrlID(combo, id);
        combo->addItems(items);
        return combo;
    };
    auto addRow = [this](QGridLayout* grid, int row, const char* text, QWidget* control) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        label->setBuddy(control);
        grid->addWidget(label, row, 0);
        grid->addWidget(control, row, 1);
    };

    auto* dimensions = new QGroupBox(QStringLiteral("Dimensions"), this);
    auto* dimensionsGrid = new QGridLayout(dimensions);
    m_pWidth = addEdit(IDC_NEW_IMAGE_WIDTH);
    m_pHeight = addEdit(IDC_NEW_IMAGE_HEIGHT);
    // The item index is stored as the measure unit itself, so the order here must follow the kUnit
    // values, pixels first.
    m_pUnit = addCombo(IDC_NEW_IMAGE_UNIT,
                       {QStringLiteral("Pixels"), QStringLiteral("Inches"), QStringLiteral("Centimeters")});
    addRow(dimensionsGrid, 0, "&Width:", m_pWidth);
    addRow(dimensionsGrid, 1, "&Height:", m_pHeight);
    addRow(dimensionsGrid, 2, "&Unit:", m_pUnit);

    auto* resolution = new QGroupBox(QStringLiteral("Resolution"), this);
    auto* resolutionRow = new QHBoxLayout(resolution);
    m_pResolution = addEdit(IDC_NEW_IMAGE_RESOLUTION);
    m_pResolutionUnit = addCombo(IDC_NEW_IMAGE_RESOLUTION_UNIT, {QStringLiteral("Pixels / Inch (DPI)"),
                                                                 QStringLiteral("Pixels / Centimeter")});
    resolutionRow->addWidget(m_pResolution);
    resolutionRow->addWidget(m_pResolutionUnit, 1);

    auto* colours = new QGridLayout;
    m_pColors = addCombo(
        IDC_NEW_IMAGE_COLORS,
        {QStringLiteral("True Color (17 million colors)"), QStringLiteral("Palette based with 256 colors"),
         QStringLiteral("Palette based with 16 colors"), QStringLiteral("Palette based with 2 colors")});
    // The item order must match kBackgrounds. COLORREF keeps red in the low byte, so Red is
    // 0x0000FF, item 3, and Blue is 0xFF0000, item 5.
    m_pBackground = addCombo(
        IDC_NEW_IMAGE_BACKGROUND,
        {QStringLiteral("Transparent"), QStringLiteral("White (255,255,255)"),
         QStringLiteral("Black (0,0,0)"), QStringLiteral("Red (255,0,0)"), QStringLiteral("Green (0,255,0)"),
         QStringLiteral("Blue (0,0,255)"), QStringLiteral("Cyan (0, 255, 255)"),
         QStringLiteral("Magenta (255, 0, 255)"), QStringLiteral("Yellow (255, 255, 0)")});
    addRow(colours, 0, "&Number of colors:", m_pColors);
    addRow(colours, 1, "&Background color:", m_pBackground);

    auto* column = new QVBoxLayout;
    column->addWidget(dimensions);
    column->addWidget(resolution);
    column->addLayout(colours);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(column, 1);
    layout->addWidget(AddOkCancelHelp(this, [] { return static_cast<int>(IDD_NEW_IMAGE); }), 0, Qt::AlignTop);

    // Only the user's choices notify, as a selection change would.
    connect(m_pResolutionUnit, &QComboBox::activated, this, [this] { OnSelectResolutionUnit(); });
    connect(m_pUnit, &QComboBox::activated, this, [this] { OnSelectUnit(); });
}

bool C_NewImageDlg::DoDataExchange(bool save) {
    if (save) {
        const int colors = m_pColors->currentIndex();
        // currentIndex is -1 with nothing selected, which counts as true colour.
        m_spec.colorCount = colors >= 0 ? kColorCounts[static_cast<std::size_t>(colors)] : 0;
        const int background = m_pBackground->currentIndex();
        m_spec.transparent = background <= 0 ? 1 : 0;
        // For Transparent the earlier colour stays in m_spec.
        if (background > 0)
            m_spec.background = kBackgrounds[static_cast<std::size_t>(background)];
        m_spec.width = m_pWidth->GetValue();
        m_spec.height = m_pHeight->GetValue();
        m_spec.density = m_pResolution->GetValue();
        m_spec.measureUnit = std::max(m_pUnit->currentIndex(), 0);
        m_spec.densityUnit = std::max(m_pResolutionUnit->currentIndex(), 0);
        return true;
    }
    m_pColors->setCurrentIndex(ColorItem(m_spec.colorCount));
    int background = 0;
    if (!m_spec.transparent) {
        // Starts at 1 because entry 0 has the same value as black; from 0, a black background
        // would be shown as Transparent.
        for (std::size_t i = 1; i < kBackgrounds.size(); ++i) {
            if (kBackgrounds[i] == m_spec.background) {
                background = static_cast<int>(i);
                break;
            }
        }
    }
    m_pBackground->setCurrentIndex(background);
    const int decimals = DecimalsForUnit(m_spec.measureUnit);
    for (C_FloatEdit* edit : {m_pWidth, m_pHeight}) {
        edit->SetRange(1.0, kMaxPixels);
        edit->SetFormat(kFieldWidth, decimals);
    }
    m_pResolution->SetRange(1.0, 65000.0);
    m_pResolution->SetFormat(kFieldWidth, 3);
    m_pWidth->SetText(m_spec.width);
    m_pHeight->SetText(m_spec.height);
    m_pResolution->SetText(m_spec.density);
    m_pUnit->setCurrentIndex(m_spec.measureUnit);
    m_pResolutionUnit->setCurrentIndex(m_spec.densityUnit);
    // The units the fields' numbers are in. The selection handlers convert from these, as the
    // combos already show the new unit by then.
    m_nUnit = m_spec.measureUnit;
    m_nResolutionUnit = m_spec.densityUnit;
    return true;
}

bool C_NewImageDlg::OnInitDialog() {
    // Runs DoDataExchange with save false, which also sets the ranges and the remembered units.
    UpdateData(false);
    return true;
}

void C_NewImageDlg::OnSelectResolutionUnit() {
    const int unit = m_pResolutionUnit->currentIndex();
    if (unit < 0 || unit == m_nResolutionUnit)
        return;
    double value = m_pResolution->GetValue();
    // With two units the old one settles the factor: 300 per inch becomes 118.11 per centimetre.
    // Width and height are left alone, so a size in inches or centimetres stays the same while its
    // pixel count follows the resolution.
    value *= m_nResolutionUnit == kPerInch ? kInchPerCm : kCmPerInch;
    m_nResolutionUnit = unit;
    m_pResolution->SetValue(value);
}

void C_NewImageDlg::OnSelectUnit() {
    const int unit = m_pUnit->currentIndex();
    if (unit < 0 || unit == m_nUnit)
        return;
    double width = m_pWidth->GetValue(), height = m_pHeight->GetValue();
    // Pixels and lengths meet through the resolution: 720 pixels at 72 per inch give 10 inches.
    // The resolution field and its combo agree here because OnSelectResolutionUnit converts at
    // once.
    ConvertLengthUnits(width, height, m_nUnit, unit, std::max(m_pResolutionUnit->currentIndex(), 0),
                       m_pResolution->GetValue());
    m_nUnit = unit;
    // Whole numbers for pixels, three decimals for lengths; set before the texts so that the new
    // values meet the new format.
    m_pWidth->SetFormat(kFieldWidth, DecimalsForUnit(unit));
    m_pHeight->SetFormat(kFieldWidth, DecimalsForUnit(unit));
    m_pWidth->SetText(width);
    m_pHeight->SetText(height);
}

void C_NewImageDlg::OnOK() {
    UpdateData(true);
    int width = 0, height = 0;
    SizeSpecToPixels(m_spec, width, height);
    // The fields limit the number, not the pixels: 200 inches at 300 per inch lie within the
    // field's range but make 60000 pixels. With both sides too large the width is the one focused.
    C_FloatEdit* offending = width > kMaxPixels ? m_pWidth : height > kMaxPixels ? m_pHeight : nullptr;
    if (offending) {
        AfxMessageBox(FillNumber(IDS_MAX_PIXEL_DIMENSION, kMaxPixels), MB_OK | MB_ICONEXCLAMATION);
        offending->setFocus();
        // The dialog stays open and the stored defaults are untouched.
        return;
    }
    m_choices.SetNewImageDefaults(m_spec);
    EndDialog(IDOK);
}
