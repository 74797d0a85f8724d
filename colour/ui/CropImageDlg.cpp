/*
 * Edits a crop rectangle, or the aspect ratio for one, in pixels, inches or centimetres. The
 * values are held as whole pixels in m_crop, m_nAspectWidth and m_nAspectHeight; edits and labels
 * show them converted to the chosen unit, and the change handlers convert typed text back. While
 * m_nNesting is above zero those handlers return at once, so text written by the dialog itself
 * does not count as input. Setup must run before the dialog opens; Finish then checks the margins,
 * stores the settings and ends the dialog, and GetResult passes the outcome to the caller.
 */
#include "colour/ui/CropImageDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "common/Settings.h"
#include "common/TextFormats.h"
#include "common/help/ui/HelpViewer.h"
#include "common/ui/NumericEdit.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/ColourIds.h"

namespace {

// The aspect values are stored in pixels whatever unit is shown, so a later change of unit does
// not alter their meaning.
constexpr const char* kKeyAspectWidth = "CropAspectW";
constexpr const char* kKeyAspectHeight = "CropAspectH";
constexpr int kDefaultAspectWidth = 800;
constexpr int kDefaultAspectHeight = 1000;
constexpr int kMaxAspect = 100000;
// The aspect values are shown and read at this resolution.
constexpr double kAspectResolution = 72.0;
constexpr int kFieldWidth = 10;

// Raises the nesting counter for the life of the object.
class Nesting {
public:
    // Setting the text of a line edit emits textChanged just as typing does. Unguarded, an aspect
    // width of 800 pixels shown at 72 per inch as 11.111 inches would be read back as 799.992 and
    // cut to 799. A counter, unlike a flag, also stays right when one guarded scope lies inside
    // another.
    explicit Nesting(int& counter) : m_counter(counter) { ++m_counter; }
    ~Nesting() { --m_counter; }
    // A copy would lower the counter a second time for a single raise.
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

private:
    int& m_counter;
};

// Removes leading blanks only; a text made of nothing but blanks becomes empty.
std::string TrimLeft(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace

C_CropImageDlg::C_CropImageDlg(C_SizeChoices& choices, QWidget* parent)
    : CDialog(IDD, parent), m_choices(choices) {
    setWindowTitle(QStringLiteral("Crop Image"));
    auto addEdit = [this](int id) {
        auto* edit = new C_FloatEdit(this);
        SetDlgCtrlID(edit, id);
        return edit;
    };
    auto addLabel = [this](int id) {
        auto* label = new QLabel(this);
        SetDlgCtrlID(label, id);
        return label;
    };
    auto addBuddy = [this](const char* text, QWidget* buddy) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        label->setBuddy(buddy);
        return label;
    };

    auto* settings = new QGroupBox(QStringLiteral("Crop settings"), this);
    auto* grid = new QGridLayout(settings);
    m_pLeft = addEdit(IDC_CROP_LEFT);
    m_pRight = addEdit(IDC_CROP_RIGHT);
    m_pTop = addEdit(IDC_CROP_TOP);
    m_pBottom = addEdit(IDC_CROP_BOTTOM);
    grid->addWidget(addBuddy("&Left:", m_pLeft), 0, 0);
    grid->addWidget(m_pLeft, 0, 1);
    grid->addWidget(addBuddy("&Right:", m_pRight), 0, 2);
    grid->addWidget(m_pRight, 0, 3);
    grid->addWidget(addBuddy("&Top:", m_pTop), 1, 0);
    grid->addWidget(m_pTop, 1, 1);
    grid->addWidget(addBuddy("&Bottom:", m_pBottom), 1, 2);
    grid->addWidget(m_pBottom, 1, 3);
    m_pUnit = new QComboBox(this);
    SetDlgCtrlID(m_pUnit, IDC_CROP_UNIT);
    // The order must match the unit constants: OnInitDialog uses m_options.unit directly as the
    // index, and OnSelectUnit stores the index as the unit.
    m_pUnit->addItems({QStringLiteral("Pixels"), QStringLiteral("Inches"), QStringLiteral("Centimeters")});
    grid->addWidget(addBuddy("&Unit:", m_pUnit), 2, 0);
    grid->addWidget(m_pUnit, 2, 1);
    m_pPreserveAspect = new QCheckBox(QStringLiteral("Preserve aspect ratio of:"), this);
    SetDlgCtrlID(m_pPreserveAspect, IDC_CROP_PRESERVE_ASPECT);
    grid->addWidget(m_pPreserveAspect, 3, 0, 1, 4);
    m_pAspectWidth = addEdit(IDC_ASPECT_WIDTH);
    m_pAspectHeight = addEdit(IDC_ASPECT_HEIGHT);
    grid->addWidget(addBuddy("&Width:", m_pAspectWidth), 4, 0);
    grid->addWidget(m_pAspectWidth, 4, 1);
    grid->addWidget(addBuddy("&Height:", m_pAspectHeight), 4, 2);
    grid->addWidget(m_pAspectHeight, 4, 3);
    m_pSwap = new QPushButton(QStringLiteral("&(swap W/H)"), this);
    SetDlgCtrlID(m_pSwap, IDC_SWAP);
    m_pSwap->setAutoDefault(false);
    grid->addWidget(m_pSwap, 5, 3);

    auto* dimensions = new QGroupBox(QStringLiteral("Image Dimensions"), this);
    auto* sizes = new QGridLayout(dimensions);
    m_pCurrentWidth = addLabel(IDC_CROP_CURRENT_WIDTH);
    m_pCurrentHeight = addLabel(IDC_CROP_CURRENT_HEIGHT);
    m_pCroppedWidth = addLabel(IDC_CROPPED_WIDTH);
    m_pCroppedHeight = addLabel(IDC_CROPPED_HEIGHT);
    sizes->addWidget(new QLabel(QStringLiteral("Current"), this), 0, 1);
    sizes->addWidget(new QLabel(QStringLiteral("Cropped"), this), 0, 2);
    sizes->addWidget(new QLabel(QStringLiteral("Width:"), this), 1, 0);
    sizes->addWidget(m_pCurrentWidth, 1, 1);
    sizes->addWidget(m_pCroppedWidth, 1, 2);
    sizes->addWidget(new QLabel(QStringLiteral("Height:"), this), 2, 0);
    sizes->addWidget(m_pCurrentHeight, 2, 1);
    sizes->addWidget(m_pCroppedHeight, 2, 2);

    auto* resolution = new QGroupBox(QStringLiteral("Image Resolution"), this);
    auto* resolutionRow = new QHBoxLayout(resolution);
    m_pResolution = addLabel(IDC_CROP_RESOLUTION);
    resolutionRow->addWidget(m_pResolution);

    auto* buttons = new QVBoxLayout;
    auto addButton = [this, buttons](const char* text, int id) {
        auto* button = new QPushButton(QString::fromUtf8(text), this);
        SetDlgCtrlID(button, id);
        buttons->addWidget(button);
        return button;
    };
    addButton("Crop now", IDC_CROP_NOW)->setDefault(true);
    QPushButton* next = addButton("Continue", IDC_CONTINUE);
    addButton("Cancel", IDC_CANCEL);
    QPushButton* help = addButton("Help", ID_HELP);
    // With these two out of the running, Enter stays with the default button, Crop now, even while
    // one of them has the focus.
    next->setAutoDefault(false);
    help->setAutoDefault(false);
    buttons->addStretch(1);

    auto* column = new QVBoxLayout;
    column->addWidget(settings);
    column->addWidget(dimensions);
    column->addWidget(resolution);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(column, 1);
    layout->addLayout(buttons);

    // Connected last, so that no handler can run before the widgets it reads exist.
    connect(m_pLeft, &QLineEdit::textChanged, this, [this] { OnChangeLeftTop(); });
    connect(m_pTop, &QLineEdit::textChanged, this, [this] { OnChangeLeftTop(); });
    connect(m_pRight, &QLineEdit::textChanged, this, [this] { OnChangeRightBottom(); });
    connect(m_pBottom, &QLineEdit::textChanged, this, [this] { OnChangeRightBottom(); });
    connect(m_pAspectWidth, &QLineEdit::textChanged, this, [this] { OnChangeAspect(); });
    connect(m_pAspectHeight, &QLineEdit::textChanged, this, [this] { OnChangeAspect(); });
    connect(m_pPreserveAspect, &QCheckBox::clicked, this, [this] { OnClickPreserveAspect(); });
    connect(m_pSwap, &QPushButton::clicked, this, [this] { OnClickSwap(); });
    // Only the user's choices notify, as a selection change would.
    connect(m_pUnit, &QComboBox::activated, this, [this] { OnSelectUnit(); });
    connect(next, &QPushButton::clicked, this, [this] { OnContinue(); });
    connect(help, &QPushButton::clicked, this, [] { ShowHelpContext(static_cast<int>(IDD)); });
}

// OnInitDialog takes the image size, the resolution and the starting unit from here. Finish writes
// the options back with the same false argument, so they return to the set they came from.
void C_CropImageDlg::Setup(const ImageSizeInfo& info) {
    m_info = info;
    m_choices.GetResizeOptions(false, m_options);
}

// The mode is already kModeContinue when the dialog opens, so it cannot tell Continue from a
// cancelled dialog; the caller needs the dialog's own result for that.
int C_CropImageDlg::GetResult(RECT& rect, BOOL& preserveAspect, int& aspectWidth, int& aspectHeight) const {
    rect = m_crop;
    preserveAspect = m_options.preserveAspect ? TRUE : FALSE;
    aspectWidth = m_nAspectWidth;
    aspectHeight = m_nAspectHeight;
    return m_nMode;
}

// Converts a pair of pixel values in place to the chosen unit: 600 pixels at 300 per inch become 2
// inches. The resolution is a parameter because the aspect values do not always use the image's
// own.
void C_CropImageDlg::ToUnit(double& a, double& b, double resolution) const {
    ConvertLengthUnits(a, b, kUnitPixels, m_options.unit, m_info.resolutionUnit, resolution);
}

void C_CropImageDlg::ToPixels(double& a, double& b, double resolution) const {
    if (m_options.unit != kUnitPixels)
        ConvertLengthUnits(a, b, m_options.unit, kUnitPixels, m_info.resolutionUnit, resolution);
}

// Pixels are whole numbers and need no decimals; inches and centimetres get three. SetStatic
// formats the labels the same way, so they line up with the edits.
void C_CropImageDlg::SetUnitFormat(C_FloatEdit* edit) const {
    edit->SetFormat(kFieldWidth, m_options.unit == kUnitPixels ? 0 : 3);
}

void C_CropImageDlg::SetStatic(QLabel* label, double value) const {
    std::string text;
    FormatReal(value, kFieldWidth, m_options.unit == kUnitPixels ? 0 : 3, text);
    label->setText(QString::fromStdString(text));
}

bool C_CropImageDlg::OnInitDialog() {
    m_nMode = kModeContinue;
    {
        Nesting nesting(m_nNesting);
        // The store may hold a unit from an older or damaged profile.
        if (m_options.unit < kUnitPixels || m_options.unit > kUnitCentimetres)
            m_options.unit = kUnitPixels;
        m_pUnit->setCurrentIndex(m_options.unit);

        // Starts with the whole image, right and bottom being the last column and row: an image of
        // 800 by 600 gives 0, 0, 799, 599.
        m_crop = RECT{0, 0, m_info.width - 1, m_info.height - 1};
        m_nAspectWidth = ReadSettingIntClampedNamed(IDS_SEC_IMAGESIZE, kKeyAspectWidth, kDefaultAspectWidth,
                                                    1, kMaxAspect);
        m_nAspectHeight = ReadSettingIntClampedNamed(IDS_SEC_IMAGESIZE, kKeyAspectHeight,
                                                     kDefaultAspectHeight, 1, kMaxAspect);

        // The loaded pattern has to contain a single conversion, for the resolution, since the
        // unit text is passed as the argument after it.
        const std::string pattern = LoadStr(IDS_REAL_PATTERN) + " %s";
        const std::string unitText =
            LoadStr(m_info.resolutionUnit == kPerCentimetre ? IDS_PER_CENTIMETRE : IDS_PER_INCH);
        char buffer[256];
        std::snprintf(buffer, sizeof buffer, pattern.c_str(), m_info.resolution, unitText.c_str());
        m_pResolution->setText(QString::fromStdString(TrimLeft(buffer)));

        SetRangesAndAspect();
        // The lock always starts off; the remembered one is only written back.
        m_options.preserveAspect = 0;
        m_pPreserveAspect->setChecked(false);
    }
    // The dialog's own writes stay guarded here too, so that the pixel values
    // are never replaced by their rounded display in another unit.
    {
        Nesting nesting(m_nNesting);
        // Written again after SetRangesAndAspect, so that the aspect edits end up at the
        // resolution OnChangeAspect reads them with.
        ShowAspect(kAspectResolution);
        ShowSizes();
        ShowMargins();
    }
    UpdateEnableState();
    return true;
}

// The limits are those of the pixel positions in the chosen unit: for 800 columns at 100 per inch
// the largest left or right value is 7.99 inches. The function writes to edits, so callers must
// hold a Nesting.
void C_CropImageDlg::SetRangesAndAspect() {
    double maxX = m_info.width - 1, maxY = m_info.height - 1;
    ToUnit(maxX, maxY, m_info.resolution);
    for (C_FloatEdit* edit : {m_pLeft, m_pRight, m_pTop, m_pBottom, m_pAspectWidth, m_pAspectHeight})
        SetUnitFormat(edit);
    m_pLeft->SetRange(0.0, maxX);
    m_pRight->SetRange(0.0, maxX);
    m_pTop->SetRange(0.0, maxY);
    m_pBottom->SetRange(0.0, maxY);
    m_pAspectWidth->SetRange(0.0, kMaxAspect);
    m_pAspectHeight->SetRange(0.0, kMaxAspect);
    ShowAspect(m_info.resolution);
}

void C_CropImageDlg::ShowAspect(double resolution) {
    double w = m_nAspectWidth, h = m_nAspectHeight;
    ToUnit(w, h, resolution);
    m_pAspectWidth->SetText(w);
    m_pAspectHeight->SetText(h);
}

void C_CropImageDlg::ShowSizes() {
    double w = m_info.width, h = m_info.height;
    ToUnit(w, h, m_info.resolution);
    SetStatic(m_pCurrentWidth, w);
    SetStatic(m_pCurrentHeight, h);
    double cw = static_cast<double>(m_crop.right) - m_crop.left;
    double ch = static_cast<double>(m_crop.bottom) - m_crop.top;
    ToUnit(cw, ch, m_info.resolution);
    SetStatic(m_pCroppedWidth, cw);
    SetStatic(m_pCroppedHeight, ch);
}

// Callers must hold a Nesting here as well, otherwise the first SetText would have OnChangeLeftTop
// read the new left together with a top still in the old unit.
void C_CropImageDlg::ShowMargins() {
    double left = m_crop.left, top = m_crop.top, right = m_crop.right, bottom = m_crop.bottom;
    ToUnit(left, top, m_info.resolution);
    ToUnit(right, bottom, m_info.resolution);
    m_pLeft->SetText(left);
    m_pTop->SetText(top);
    m_pRight->SetText(right);
    m_pBottom->SetText(bottom);
}

// The user sets either the margins or the aspect ratio, never both: the lock enables the ratio and
// the swap button and disables the four margins.
void C_CropImageDlg::UpdateEnableState() {
    const bool keep = m_options.preserveAspect != 0;
    m_pAspectWidth->setEnabled(keep);
    m_pAspectHeight->setEnabled(keep);
    m_pSwap->setEnabled(keep);
    for (C_FloatEdit* edit : {m_pLeft, m_pTop, m_pRight, m_pBottom})
        edit->setEnabled(!keep);
}

void C_CropImageDlg::OnChangeLeftTop() {
    if (m_nNesting)
        return;
    // Both edits are read whichever one changed, because the conversion works on a pair.
    double left = m_pLeft->GetValue(), top = m_pTop->GetValue();
    ToPixels(left, top, m_info.resolution);
    m_crop.left = static_cast<int>(left);
    m_crop.top = static_cast<int>(top);
}

void C_CropImageDlg::OnChangeRightBottom() {
    if (m_nNesting)
        return;
    double right = m_pRight->GetValue(), bottom = m_pBottom->GetValue();
    ToPixels(right, bottom, m_info.resolution);
    // The cast drops the fraction: 2.663 inches at 300 per inch are 798.9 pixels and become 798.
    m_crop.right = static_cast<int>(right);
    m_crop.bottom = static_cast<int>(bottom);
}

void C_CropImageDlg::OnChangeAspect() {
    if (m_nNesting)
        return;
    double w = m_pAspectWidth->GetValue(), h = m_pAspectHeight->GetValue();
    ToPixels(w, h, kAspectResolution);
    m_nAspectWidth = static_cast<int>(w);
    m_nAspectHeight = static_cast<int>(h);
}

void C_CropImageDlg::OnClickPreserveAspect() {
    if (m_nNesting)
        return;
    // The click has already toggled the box, so the option is toggled too and the box then set to
    // match. This relies on OnInitDialog starting both switched off; setChecked emits no clicked
    // signal, so the handler is not entered again.
    m_options.preserveAspect = m_options.preserveAspect ? 0 : 1;
    m_pPreserveAspect->setChecked(m_options.preserveAspect != 0);
    UpdateEnableState();
}

void C_CropImageDlg::OnClickSwap() {
    if (m_nNesting)
        return;
    // Swaps the exact pixel values and not the texts, so repeated swaps lose nothing to rounding:
    // 800 by 1000 becomes 1000 by 800 and back.
    std::swap(m_nAspectWidth, m_nAspectHeight);
    Nesting nesting(m_nNesting);
    ShowAspect(kAspectResolution);
}

void C_CropImageDlg::OnSelectUnit() {
    const int unit = m_pUnit->currentIndex();
    if (m_nNesting || unit < 0)
        return;
    // Has to be set before the calls below, which all read it. The pixel values stay as they are:
    // a left margin of 150 at 300 per inch now reads 0.5 inches, while m_crop.left is still 150.
    m_options.unit = unit;
    Nesting nesting(m_nNesting);
    SetRangesAndAspect();
    ShowSizes();
    ShowMargins();
}

void C_CropImageDlg::Finish(int mode) {
    // Crossed margins, such as left 500 with right 400, are refused, and the dialog stays open
    // with nothing stored. Equal margins give a difference of 0 and pass.
    if (m_crop.right - m_crop.left < 0 || m_crop.bottom - m_crop.top < 0) {
        AfxMessageBox(IDS_INVALID_MARGINS, MB_OK);
        return;
    }
    m_nMode = mode;
    EndDialog(IDOK);
    // Settings are written only after the margins have passed, and for both modes. Cancelling does
    // not come through here, so the stored values remain.
    m_choices.SetResizeOptions(false, m_options);
    WriteSettingIntNamed(IDS_SEC_IMAGESIZE, kKeyAspectWidth, m_nAspectWidth);
    WriteSettingIntNamed(IDS_SEC_IMAGESIZE, kKeyAspectHeight, m_nAspectHeight);
}

// Crop now and Continue both end with IDOK; the mode from GetResult is what tells them apart.
void C_CropImageDlg::OnOK() {
    Finish(kModeCropNow);
}

void C_CropImageDlg::OnContinue() {
    Finish(kModeContinue);
}
