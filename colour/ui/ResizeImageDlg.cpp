/*
 * Asks for a new image size, either as lengths in a chosen unit or as percentages of the current
 * size, and keeps the two in step while the user types. Setup has to run before the dialog opens,
 * as it supplies the mode, the current size and the stored options. Each change handler recomputes
 * the matching field and, with the aspect ratio kept, the other dimension too; m_bGuard stops the
 * handlers from answering their own writes. OnOK converts the size to whole pixels, fills m_result
 * and hands the options back to m_choices.
 */
#include "colour/ui/ResizeImageDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>
#include <string>

#include "colour/ui/DialogButtons.h"
#include "common/ui/NumericEdit.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringTable.h"
#include "resources/ids/ColourIds.h"

namespace {

constexpr int kHelpRedimension = 1950;

constexpr int kFieldWidth = 10;
constexpr double kMinSize = 1.0;
constexpr double kMaxSize = 32000.0;
constexpr double kMinPercent = 0.00001;
constexpr double kMaxPercent = 10000000.0;

// The string's printf pattern filled with the arguments; the table's
// patterns are ours, so their conversions match the arguments given.
template <class... Args>
std::string FillPattern(UINT id, Args... args) {
    // The string is held in a local so that the pointer from c_str stays valid during the call. A
    // result longer than 255 characters is cut off there.
    const std::string pattern = LoadStr(id);
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern.c_str(), args...);
    return buffer;
}

// Removes the padding a number pattern may put in front: "   72" becomes "72". Text made up of
// spaces alone becomes empty.
std::string TrimLeft(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

int DecimalsForUnit(int unit) {
    return unit == kUnitPixels ? 0 : 3;
}

}  // namespace

C_ResizeImageDlg::C_ResizeImageDlg(C_SizeChoices& choices, QWidget* parent)
    : CDialog(IDD_RESIZE_IMAGE, parent), m_choices(choices) {
    auto* size = new QGroupBox(this);
    auto* sizeGrid = new QGridLayout(size);
    auto addEdit = [this](int id) {
        auto* edit = new C_FloatEdit(this);
        SetDlgCtrlID(edit, id);
        return edit;
    };
    m_pWidth = addEdit(IDC_RESIZE_WIDTH);
    m_pHeight = addEdit(IDC_RESIZE_HEIGHT);
    m_pUnit = new QComboBox(this);
    SetDlgCtrlID(m_pUnit, IDC_RESIZE_UNIT);
    // The row number is used as the unit value in m_options.unit and ConvertLengthUnits, so the
    // order here must match the unit constants.
    m_pUnit->addItems({QStringLiteral("Pixels"), QStringLiteral("Inches"), QStringLiteral("Centimeters")});
    m_pVisibleAreas = new QPushButton(QStringLiteral("&Visible/Painted Areas!"), this);
    SetDlgCtrlID(m_pVisibleAreas, IDC_VISIBLE_AREAS);
    // Push buttons in a QDialog are auto-default, so Enter would press this one when it has the
    // focus. Switched off, Enter goes to the dialog's default button instead.
    m_pVisibleAreas->setAutoDefault(false);
    auto* widthLabel = new QLabel(QStringLiteral("&Width:"), this);
    auto* heightLabel = new QLabel(QStringLiteral("&Height:"), this);
    auto* unitLabel = new QLabel(QStringLiteral("&Unit:"), this);
    widthLabel->setBuddy(m_pWidth);
    heightLabel->setBuddy(m_pHeight);
    unitLabel->setBuddy(m_pUnit);
    sizeGrid->addWidget(widthLabel, 0, 0);
    sizeGrid->addWidget(m_pWidth, 0, 1);
    sizeGrid->addWidget(heightLabel, 1, 0);
    sizeGrid->addWidget(m_pHeight, 1, 1);
    sizeGrid->addWidget(unitLabel, 2, 0);
    sizeGrid->addWidget(m_pUnit, 2, 1);
    sizeGrid->addWidget(m_pVisibleAreas, 3, 0, 1, 2);

    auto* percent = new QGroupBox(QStringLiteral("&Percentage of Current Width x Height"), this);
    auto* percentGrid = new QGridLayout(percent);
    m_pPercentWidth = addEdit(IDC_PERCENT_WIDTH);
    m_pPercentHeight = addEdit(IDC_PERCENT_HEIGHT);
    m_pOfWidth = new QLabel(this);
    m_pOfHeight = new QLabel(this);
    SetDlgCtrlID(m_pOfWidth, IDC_OF_WIDTH);
    SetDlgCtrlID(m_pOfHeight, IDC_OF_HEIGHT);
    percentGrid->addWidget(m_pPercentWidth, 0, 0);
    percentGrid->addWidget(m_pOfWidth, 0, 1);
    percentGrid->addWidget(m_pPercentHeight, 1, 0);
    percentGrid->addWidget(m_pOfHeight, 1, 1);

    m_pPreserveAspect = new QCheckBox(QStringLiteral("Preserve Aspect Ra&tio"), this);
    m_pAllLayers = new QCheckBox(QStringLiteral("Resize &All Layers"), this);
    SetDlgCtrlID(m_pPreserveAspect, IDC_RESIZE_PRESERVE_ASPECT);
    SetDlgCtrlID(m_pAllLayers, IDC_RESIZE_ALL_LAYERS);
    m_pMethod = new QComboBox(this);
    SetDlgCtrlID(m_pMethod, IDC_RESIZE_METHOD);
    // The row number is stored as the resample option and returned as m_result.resampleMethod, so
    // reordering the texts would change the meaning of stored choices.
    m_pMethod->addItems({QStringLiteral("Auto"), QStringLiteral("Nearest Neighbor"),
                         QStringLiteral("Bilinear filter"), QStringLiteral("Bicubic filter"),
                         QStringLiteral("Hermite filter"), QStringLiteral("Bell filter"),
                         QStringLiteral("Spline filter"), QStringLiteral("Lanczos3 filter"),
                         QStringLiteral("Mitchell filter")});
    auto* methodLabel = new QLabel(QStringLiteral("&Method:"), this);
    methodLabel->setBuddy(m_pMethod);
    auto* methodRow = new QHBoxLayout;
    methodRow->addWidget(methodLabel);
    methodRow->addWidget(m_pMethod, 1);

    auto* resolution = new QGroupBox(QStringLiteral("Image Resolution"), this);
    auto* resolutionRow = new QHBoxLayout(resolution);
    m_pResolution = new QLabel(this);
    SetDlgCtrlID(m_pResolution, IDC_RESIZE_RESOLUTION);
    resolutionRow->addWidget(m_pResolution);

    auto* column = new QVBoxLayout;
    column->addWidget(size);
    column->addWidget(percent);
    column->addWidget(m_pPreserveAspect);
    column->addWidget(m_pAllLayers);
    column->addLayout(methodRow);
    column->addWidget(resolution);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(column, 1);
    layout->addWidget(AddOkCancelHelp(this, [this] { return HelpContext(); }), 0, Qt::AlignTop);

    // textChanged fires for text set by code as well as for typing, which is why the four handlers
    // need m_bGuard.
    connect(m_pPercentWidth, &QLineEdit::textChanged, this, [this] { OnChangePercentWidth(); });
    connect(m_pPercentHeight, &QLineEdit::textChanged, this, [this] { OnChangePercentHeight(); });
    connect(m_pWidth, &QLineEdit::textChanged, this, [this] { OnChangeWidth(); });
    connect(m_pHeight, &QLineEdit::textChanged, this, [this] { OnChangeHeight(); });
    // Only the user's choices notify, as a selection change would.
    connect(m_pUnit, &QComboBox::activated, this, [this] { OnSelectUnit(); });
    connect(m_pMethod, &QComboBox::activated, this, [this](int index) { m_options.resample = index; });
    connect(m_pPreserveAspect, &QCheckBox::clicked, this, [this] { OnClickPreserveAspect(); });
    connect(m_pAllLayers, &QCheckBox::clicked, this,
            [this] { m_options.allLayers = m_pAllLayers->isChecked() ? 1 : 0; });
    connect(m_pVisibleAreas, &QPushButton::clicked, this, [this] { OnClickVisibleAreas(); });
}

// The two modes ask m_choices for their options separately, and OnOK passes the same flag when it
// gives them back.
void C_ResizeImageDlg::Setup(int mode, const ImageSizeInfo& info) {
    m_nMode = mode;
    m_info = info;
    m_choices.GetResizeOptions(mode == kModeResize, m_options);
}

// Asked for through a callback, because the mode is not known until Setup runs, after the
// constructor has made the Help button.
int C_ResizeImageDlg::HelpContext() const {
    return m_nMode == kModeResize ? static_cast<int>(IDD_RESIZE_IMAGE) : kHelpRedimension;
}

// The conversion changes both numbers in place: 300 x 200 pixels at 100 per inch come out as 3 x 2
// inches. The size handlers divide by these values, so the size given to Setup must not be zero.
void C_ResizeImageDlg::CurrentSizeInUnit(double& width, double& height) const {
    width = m_info.width;
    height = m_info.height;
    ConvertLengthUnits(width, height, kUnitPixels, m_options.unit, m_info.resolutionUnit, m_info.resolution);
}

void C_ResizeImageDlg::RefreshOfTexts() {
    double width = 0.0, height = 0.0;
    CurrentSizeInUnit(width, height);
    // The numbers are turned into text first, as the second pattern takes a string. The texts
    // depend on the unit, so OnSelectUnit calls this again.
    const std::string w = FillPattern(IDS_REAL_PATTERN, width);
    const std::string h = FillPattern(IDS_REAL_PATTERN, height);
    m_pOfWidth->setText(QString::fromStdString(FillPattern(IDS_PERCENT_OF, w.c_str())));
    m_pOfHeight->setText(QString::fromStdString(FillPattern(IDS_PERCENT_OF, h.c_str())));
}

bool C_ResizeImageDlg::OnInitDialog() {
    // The writes below would otherwise set off the change handlers, which would compute from
    // fields that are not filled yet and overwrite the loaded options.
    m_bGuard = true;
    // Cleared on each opening so that an earlier press of the button does not carry over.
    m_bVisibleAreas = 0;
    const bool resize = m_nMode == kModeResize;
    setWindowTitle(QString::fromStdString(LoadStr(resize ? IDS_RESIZE_TITLE : IDS_REDIMENSION_TITLE)));

    // With the aspect ratio kept the width's percentage wins: stored values of 50 and 80 open as
    // 50 and 50.
    if (m_options.preserveAspect)
        m_options.percentHeight = m_options.percentWidth;
    // Worked out in pixels and then converted: 640 pixels at 50 percent are 320, or 3.2 inches at
    // 100 per inch.
    double width = m_info.width * m_options.percentWidth * 0.01;
    double height = m_info.height * m_options.percentHeight * 0.01;
    ConvertLengthUnits(width, height, kUnitPixels, m_options.unit, m_info.resolutionUnit, m_info.resolution);

    for (C_FloatEdit* edit : {m_pWidth, m_pHeight, m_pPercentWidth, m_pPercentHeight})
        edit->SetFormat(kFieldWidth, 3);
    m_pPercentWidth->SetRange(kMinPercent, kMaxPercent);
    m_pPercentHeight->SetRange(kMinPercent, kMaxPercent);
    m_pPercentWidth->SetText(m_options.percentWidth);
    m_pPercentHeight->SetText(m_options.percentHeight);
    m_pWidth->SetRange(kMinSize, kMaxSize);
    m_pHeight->SetRange(kMinSize, kMaxSize);
    m_pWidth->SetText(width);
    m_pHeight->SetText(height);

    RefreshOfTexts();
    // The combined pattern takes the number first and the unit's text second, the order of the
    // arguments below.
    const std::string pattern = LoadStr(IDS_REAL_PATTERN) + " %s";
    const std::string unitText =
        LoadStr(m_info.resolutionUnit == kPerCentimetre ? IDS_PER_CENTIMETRE : IDS_PER_INCH);
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern.c_str(), m_info.resolution, unitText.c_str());
    m_pResolution->setText(QString::fromStdString(TrimLeft(buffer)));

    m_pUnit->setCurrentIndex(m_options.unit);
    m_pMethod->setCurrentIndex(m_options.resample);
    m_pPreserveAspect->setChecked(m_options.preserveAspect != 0);
    m_pAllLayers->setChecked(m_options.allLayers != 0);

    // Both modes share these controls: the layers box belongs to resizing and is enabled only when
    // there are several layers, the areas button to the other mode.
    if (resize) {
        m_pAllLayers->setEnabled(m_info.severalLayers != 0);
        m_pVisibleAreas->hide();
    } else {
        m_pAllLayers->hide();
    }
    // Released last, when all fields agree; from here on typing is answered.
    m_bGuard = false;
    return true;
}

// For an image of 800 x 600 pixels, 50 gives a width of 400 and, with the aspect ratio kept, a
// height of 300 at 50 percent. Otherwise the height fields stay as they are. The field being typed
// in is not rewritten, here or in the other three handlers, so half-typed text is left alone.
void C_ResizeImageDlg::OnChangePercentWidth() {
    if (m_bGuard)
        return;
    m_bGuard = true;
    const double p = m_pPercentWidth->GetValue();
    m_options.percentWidth = p;
    double width = m_info.width * p * 0.01, height = m_info.height * p * 0.01;
    ConvertLengthUnits(width, height, kUnitPixels, m_options.unit, m_info.resolutionUnit, m_info.resolution);
    m_pWidth->SetText(width);
    if (m_options.preserveAspect) {
        m_options.percentHeight = p;
        m_pPercentHeight->SetText(p);
        m_pHeight->SetText(height);
    }
    m_bGuard = false;
}

// The mirror of OnChangePercentWidth: the height always follows, the width and its percentage only
// when the aspect ratio is kept.
void C_ResizeImageDlg::OnChangePercentHeight() {
    if (m_bGuard)
        return;
    m_bGuard = true;
    const double p = m_pPercentHeight->GetValue();
    m_options.percentHeight = p;
    double width = m_info.width * p * 0.01, height = m_info.height * p * 0.01;
    ConvertLengthUnits(width, height, kUnitPixels, m_options.unit, m_info.resolutionUnit, m_info.resolution);
    m_pHeight->SetText(height);
    if (m_options.preserveAspect) {
        m_options.percentWidth = p;
        m_pPercentWidth->SetText(p);
        m_pWidth->SetText(width);
    }
    m_bGuard = false;
}

void C_ResizeImageDlg::OnChangeWidth() {
    if (m_bGuard)
        return;
    m_bGuard = true;
    double w = 0.0, h = 0.0;
    CurrentSizeInUnit(w, h);
    const double v = m_pWidth->GetValue();
    // The value and the current width are in the same unit, so their ratio needs no conversion.
    // With 800 x 600 pixels a typed 400 gives 400 / 800 * 100 = 50 percent, and a kept ratio makes
    // the height 600 / 800 * 400 = 300.
    const double p = v / w * 100.0;
    m_pPercentWidth->SetText(p);
    m_options.percentWidth = p;
    if (m_options.preserveAspect) {
        m_pPercentHeight->SetText(p);
        m_options.percentHeight = p;
        m_pHeight->SetText(h / w * v);
    }
    m_bGuard = false;
}

void C_ResizeImageDlg::OnChangeHeight() {
    if (m_bGuard)
        return;
    m_bGuard = true;
    double w = 0.0, h = 0.0;
    CurrentSizeInUnit(w, h);
    const double v = m_pHeight->GetValue();
    // As for the width, the other way round: a typed 300 of 600 is 50 percent, and a kept ratio
    // makes the width 800 / 600 * 300 = 400.
    const double p = v / h * 100.0;
    m_pPercentHeight->SetText(p);
    m_options.percentHeight = p;
    if (m_options.preserveAspect) {
        m_pPercentWidth->SetText(p);
        m_options.percentWidth = p;
        m_pWidth->SetText(w / h * v);
    }
    m_bGuard = false;
}

void C_ResizeImageDlg::OnSelectUnit() {
    const int unit = m_pUnit->currentIndex();
    // A combo box without a selection reports -1, which is no unit.
    if (m_bGuard || unit < 0)
        return;
    double width = m_pWidth->GetValue(), height = m_pHeight->GetValue();
    // The fields still hold lengths in the old unit, so they are read and converted before
    // m_options.unit changes.
    ConvertLengthUnits(width, height, m_options.unit, unit, m_info.resolutionUnit, m_info.resolution);
    // Set before the writes below, because the handlers they set off measure the current size in
    // m_options.unit.
    m_options.unit = unit;
    m_pWidth->SetFormat(kFieldWidth, DecimalsForUnit(unit));
    m_pHeight->SetFormat(kFieldWidth, DecimalsForUnit(unit));
    // Unguarded: each write recomputes the percentages from the new value.
    m_pWidth->SetText(width);
    m_pHeight->SetText(height);
    RefreshOfTexts();
}

// Switching it on takes the width as the one to keep: with 400 x 500 entered for an 800 x 600
// image, the height becomes 300. Switching it off leaves the fields alone.
void C_ResizeImageDlg::OnClickPreserveAspect() {
    m_options.preserveAspect = m_pPreserveAspect->isChecked() ? 1 : 0;
    if (m_options.preserveAspect)
        OnChangeWidth();
}

// Ends with IDOK without going through OnOK, so m_result is not filled and the options are not
// handed to m_choices. m_bVisibleAreas is what tells this ending from a normal OK.
void C_ResizeImageDlg::OnClickVisibleAreas() {
    m_bVisibleAreas = 1;
    EndDialog(IDOK);
}

void C_ResizeImageDlg::OnOK() {
    double width = m_pWidth->GetValue(), height = m_pHeight->GetValue();
    if (m_options.unit != kUnitPixels)
        ConvertLengthUnits(width, height, m_options.unit, kUnitPixels, m_info.resolutionUnit,
                           m_info.resolution);
    // The fields are about to receive pixels while m_options.unit may still be inches. Unguarded,
    // the handlers would take 400 pixels for 400 inches and spoil the percentages read below.
    m_bGuard = true;
    m_pWidth->SetFormat(kFieldWidth, 0);
    m_pHeight->SetFormat(kFieldWidth, 0);
    // The pixel sizes pass through the edits, now set to no decimals, and are read back, so the
    // result is what the edits hold. The cast drops any fraction that is left.
    m_pWidth->SetValue(width);
    m_pHeight->SetValue(height);
    m_result.width = static_cast<int>(m_pWidth->GetValue());
    m_result.height = static_cast<int>(m_pHeight->GetValue());
    m_bGuard = false;
    m_result.percentWidth = m_pPercentWidth->GetValue();
    m_result.percentHeight = m_pPercentHeight->GetValue();
    m_result.resolution = m_info.resolution;
    m_result.resolutionUnit = m_info.resolutionUnit;
    m_result.allLayers = m_options.allLayers;
    m_result.resampleMethod = m_options.resample;
    // The only place where the options are handed back, so cancelling leaves the stored ones as
    // they were. The unit goes back as the user chose it, although the result is in pixels.
    m_choices.SetResizeOptions(m_nMode == kModeResize, m_options);
    EndDialog(IDOK);
}
