/*
 * Runs four dialogs that choose how an image's colours are reduced, from one shared class driven
 * by a Layout table for each. The constructor builds the controls the table asks for, OnInitDialog
 * loads the stored settings into members and then into the controls, and OnOK does the reverse
 * once the count has passed its check. LoadExtra and SaveExtra are where the colour depth dialog
 * adds its own state to those two steps. Settings are written on OK alone, so cancelling leaves
 * the stored choices as they were.
 */
#include "colour/ui/ColorReductionDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstdio>

#include "colour/ui/DialogButtons.h"
#include "common/Numbers.h"
#include "common/Settings.h"
#include "common/ui/DialogControls.h"
#include "common/ui/ShellDialogs.h"
#include "image/Image.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SpinButton.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/ColourIds.h"
#include "resources/ids/SharedIds.h"

namespace {

constexpr const char* kWindowsColorsText = "Include the default &Windows' colors (min. 16 colors)";
constexpr const char* kReadFileText = "&Read a Pre-defined palette from file:";

// The values are positional and must follow the member order of Layout. Null for the count key
// leaves out the count edit, null for the true colour key skips that setting. The open, save and
// global tables share one settings section, so the prefix in their keys is what keeps one dialog
// from overwriting another's choices.
const C_ColorReductionDlg::Layout kOpenLayout{
    IDD_COLOR_CONV_OPEN,
    "Color Conversion on Open",
    IDS_SEC_COLORCONV,
    "OpenCreateOrReadPal",
    "OpenUseWinColors",
    "OpenPalFileName",
    "OpenDoDither",
    nullptr,
    nullptr,
    IDC_CONV_OPEN_OPTIMISE,
    IDC_CONV_OPEN_READ_FILE,
    IDC_CONV_OPEN_FILE,
    IDC_CONV_OPEN_BROWSE,
    IDC_CONV_OPEN_WINDOWS_COLORS,
    IDC_CONV_OPEN_DIFFUSION,
    IDC_CONV_OPEN_NEAREST,
    "Create an &Optimized palette for each image",
    kReadFileText,
    {"Windows is not setup to display more than 256 colors. You can check or change Windows' current "
     "settings using the Display application in the Control Panel (from the Settings item in the Start menu)",
     "When opening image files that specify more than 256 colors, Quorvista automatically reduces the number "
     "of colors to 256 and create a color palette for the image. Images with 256 or less colors will not be "
     "changed."},
    false,
    false};

const C_ColorReductionDlg::Layout kSaveLayout{
    IDD_COLOR_CONV_SAVE,
    "Color Conversion on Save",
    IDS_SEC_COLORCONV,
    "SaveCreateOrReadPal",
    "SaveUseWinColors",
    "SavePalFileName",
    "SaveDoDither",
    nullptr,
    nullptr,
    IDC_CONV_SAVE_OPTIMISE,
    IDC_CONV_SAVE_READ_FILE,
    IDC_CONV_SAVE_FILE,
    IDC_CONV_SAVE_BROWSE,
    IDC_CONV_SAVE_WINDOWS_COLORS,
    IDC_CONV_SAVE_DIFFUSION,
    IDC_CONV_SAVE_NEAREST,
    "Create an &Optimized palette for the image being saved",
    kReadFileText,
    {"The active image is in True Color format, which means that each of its pixels contain 24-bits of color "
     "information. Some image file formats are limited to encoding palette based images.",
     "When saving a True Color image using a file format that only supports palette based images, Quorvista "
     "automatically reduces the number of colors and creates a palette for the image being saved."},
    true,
    false};

const C_ColorReductionDlg::Layout kGlobalLayout{
    IDD_GLOBAL_PALETTE,
    "Create Global Palette",
    IDS_SEC_COLORCONV,
    "GlobalCreateOrReadPal",
    "GlobalUseWinColors",
    "GlobalPalFileName",
    "GlobalDoDither",
    "GlobalNColorsPal",
    nullptr,
    IDC_GLOBAL_PALETTE_OPTIMISE,
    IDC_GLOBAL_PALETTE_READ_FILE,
    IDC_GLOBAL_PALETTE_FILE,
    IDC_GLOBAL_PALETTE_BROWSE,
    IDC_GLOBAL_PALETTE_WINDOWS_COLORS,
    IDC_GLOBAL_PALETTE_DIFFUSION,
    IDC_GLOBAL_PALETTE_NEAREST,
    "&Create a palette with exactly",
    kReadFileText,
    {"Images containing frames with different color palettes may not display correctly.This command creates "
     "a single color palette, based on the options chosen below, then adjusts each frame to use a copy of "
     "that "
     "color palette.",
     nullptr},
    false,
    false};

// Has a section of its own, so its keys need no prefix. It carries no notes; C_ColorDepthDlg shows
// a description of the current image instead.
const C_ColorReductionDlg::Layout kDepthLayout{IDD_COLOR_DEPTH,
                                               "Color Depth",
                                               IDS_SEC_COLORDEPTH,
                                               "CreateOrReadPal",
                                               "UseWinColors",
                                               "PalFileName",
                                               "DoDither",
                                               "NColorsPal",
                                               "TrueColor",
                                               IDC_COLOR_DEPTH_OPTIMISE,
                                               IDC_COLOR_DEPTH_READ_FILE,
                                               IDC_COLOR_DEPTH_FILE,
                                               IDC_COLOR_DEPTH_BROWSE,
                                               IDC_COLOR_DEPTH_WINDOWS_COLORS,
                                               IDC_COLOR_DEPTH_DIFFUSION,
                                               IDC_COLOR_DEPTH_NEAREST,
                                               "&Create a palette with exactly",
                                               kReadFileText,
                                               {nullptr, nullptr},
                                               false,
                                               true};

QString Str(UINT id) {
    return QString::fromStdString(LoadStr(id));
}

// Fills both marks of the loaded text: with 16 and 256 these numbers replace %1 and %2. The
// inserted digits hold no percent sign, so the second replacement cannot hit the first number.
std::string RangeMessage(int low, int high) {
    QString text = Str(IDS_ENTER_INTEGER_RANGE);
    text.replace(QStringLiteral("%1"), QString::number(low));
    text.replace(QStringLiteral("%2"), QString::number(high));
    return text.toStdString();
}

QRadioButton* AddRadio(QWidget* parent, int id, const char* text, QButtonGroup* group) {
    auto* radio = new QRadioButton(QString::fromUtf8(text), parent);
    SetDlgCtrlID(radio, id);
    group->addButton(radio);
    return radio;
}

QLabel* AddNote(QWidget* parent, const char* text) {
    auto* note = new QLabel(QString::fromUtf8(text), parent);
    note->setWordWrap(true);
    return note;
}

}  // namespace

// Builds the controls without values, which arrive in OnInitDialog. m_pExtraRows is left as an
// empty slot between the notes and the palette box, for a derived constructor to fill.
C_ColorReductionDlg::C_ColorReductionDlg(const Layout& layout, QWidget* parent)
    : CDialog(layout.templateId, parent), m_layout(layout) {
    setWindowTitle(QString::fromUtf8(layout.title));
    auto* column = new QVBoxLayout;
    for (const char* note : layout.notes) {
        if (note != nullptr)
            column->addWidget(AddNote(this, note));
    }
    m_pExtraRows = new QVBoxLayout;
    column->addLayout(m_pExtraRows);

    auto* paletteBox = new QGroupBox(QStringLiteral("Palette"), this);
    auto* paletteRows = new QVBoxLayout(paletteBox);
    auto* source = new QButtonGroup(this);
    m_pOptimise = AddRadio(paletteBox, layout.optimiseId, layout.optimiseText, source);
    auto* optimiseRow = new QHBoxLayout;
    optimiseRow->addWidget(m_pOptimise);
    // Without a count key the edit and its spin button are not created; the methods below test the
    // pointers for null before using them.
    if (layout.countKey != nullptr) {
        m_pCount = new QLineEdit(paletteBox);
        SetDlgCtrlID(m_pCount, IDC_REDUCTION_COUNT);
        m_pCount->setMaximumWidth(60);
        m_pCountSpin = new CSpinButtonCtrl(paletteBox);
        SetDlgCtrlID(m_pCountSpin, IDC_REDUCTION_COUNT_SPIN);
        m_pCountSpin->SetBuddy(m_pCount);
        // Steps from the typed text, so 100 typed and a step of +1 give 101 even if the spin
        // position was still 50. Text that is no integer falls back on that position. Returning
        // true, as with Win32's UDN_DELTAPOS, stops the control from applying the step a second
        // time.
        m_pCountSpin->SetDeltaPosHandler([this](NMUPDOWN* step) {
            int low = 0, high = 0;
            m_pCountSpin->GetRange32(low, high);
            bool ok = false;
            int value = m_pCount->text().trimmed().toInt(&ok);
            if (!ok)
                value = m_pCountSpin->GetPos32();
            value += step->iDelta;
            ClampInt(value, low, high);
            m_pCountSpin->SetPos32(value);
            m_pCount->setText(QString::number(value));
            return true;
        });
        optimiseRow->addWidget(m_pCount);
        optimiseRow->addWidget(m_pCountSpin);
        optimiseRow->addWidget(new QLabel(QStringLiteral("colors"), paletteBox));
    }
    optimiseRow->addStretch(1);
    paletteRows->addLayout(optimiseRow);
    m_pReadFile = AddRadio(paletteBox, layout.readFileId, layout.readFileText, source);
    paletteRows->addWidget(m_pReadFile);
    auto* fileRow = new QHBoxLayout;
    m_pFile = new QLineEdit(paletteBox);
    SetDlgCtrlID(m_pFile, layout.fileEditId);
    m_pFile->setMaxLength(kMaxFileName);
    fileRow->addWidget(m_pFile, 1);
    auto* browse = new QPushButton(QStringLiteral("&Browse..."), paletteBox);
    SetDlgCtrlID(browse, layout.browseId);
    // Qt makes push buttons in a QDialog auto-default, and Enter in an edit could then press
    // Browse instead of OK.
    browse->setAutoDefault(false);
    fileRow->addWidget(browse);
    paletteRows->addLayout(fileRow);
    m_pWindows = new QCheckBox(QString::fromUtf8(kWindowsColorsText), paletteBox);
    SetDlgCtrlID(m_pWindows, layout.windowsId);
    paletteRows->addWidget(m_pWindows);
    column->addWidget(paletteBox);

    auto* matchBox = new QGroupBox(QStringLiteral("Color matching"), this);
    auto* matchRows = new QVBoxLayout(matchBox);
    auto* matching = new QButtonGroup(this);
    m_pDiffusion = AddRadio(matchBox, layout.diffusionId, "&Error diffusion (dithering)", matching);
    m_pNearest = AddRadio(matchBox, layout.nearestId, "&Nearest color", matching);
    matchRows->addWidget(m_pDiffusion);
    matchRows->addWidget(m_pNearest);
    column->addWidget(matchBox);
    column->addStretch(1);

    auto* layoutBox = new QHBoxLayout(this);
    layoutBox->addLayout(column, 1);
    const int help = static_cast<int>(layout.templateId);
    layoutBox->addWidget(AddOkCancelHelp(this, [help] { return help; }), 0, Qt::AlignTop);

    // clicked comes from the user's action and not from setChecked, so loading the box from the
    // settings does not run OnWindowsColors before the range is set.
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(m_pWindows, &QCheckBox::clicked, this, [this] { OnWindowsColors(); });
}

// The order counts: LoadExtra may overrule the stored true colour choice, UpdateData(false) fills
// the controls, and SetCountRange comes last because it reads the Windows box. Missing settings
// default to an optimised palette, Windows' colours, dithering and the highest count.
bool C_ColorReductionDlg::OnInitDialog() {
    const Layout& l = m_layout;
    m_bOptimise = ReadSettingIntNamed(l.section, l.optimiseKey, 1);
    m_bWindowsColors = ReadSettingIntNamed(l.section, l.windowsKey, 1);
    m_strFile = ReadSettingStringNamed(l.section, l.fileKey, "");
    m_bDither = ReadSettingIntNamed(l.section, l.ditherKey, 1);
    if (l.countKey != nullptr) {
        // Without clampCountToWindows the floor is 2, so a stored 1 becomes 2 and a stored 8
        // stays. With it, the floor is the Windows minimum when those colours are included.
        m_nColors = ReadSettingIntNamed(l.section, l.countKey, kMaxColors);
        // The global dialog keeps a stored count below the Windows minimum;
        // its OK then asks for a count in range.
        ClampInt(m_nColors, l.clampCountToWindows ? MinimumColors(m_bWindowsColors != 0) : 2, kMaxColors);
    }
    if (l.trueColorKey != nullptr)
        m_bTrueColor = ReadSettingIntNamed(l.section, l.trueColorKey, 1);
    LoadExtra();
    UpdateData(false);
    SetCountRange();
    return true;
}

// Must follow UpdateData(false): the minimum is taken from the check box as shown, not from
// m_bWindowsColors.
void C_ColorReductionDlg::SetCountRange() {
    if (m_pCountSpin == nullptr)
        return;
    m_pCountSpin->SetRange32(MinimumColors(m_pWindows->isChecked()), kMaxColors);
    m_pCountSpin->SetPos32(m_nColors);
}

// When saving, the count is checked first and a refusal returns before a member has changed, which
// also keeps OnOK from writing settings. The minimum comes from the box itself, since
// m_bWindowsColors still holds the value from before this save.
bool C_ColorReductionDlg::DoDataExchange(bool save) {
    if (!save) {
        (m_bOptimise != 0 ? m_pOptimise : m_pReadFile)->setChecked(true);
        (m_bDither != 0 ? m_pDiffusion : m_pNearest)->setChecked(true);
        m_pFile->setText(QString::fromStdString(m_strFile));
        m_pWindows->setChecked(m_bWindowsColors != 0);
        if (m_pCount != nullptr)
            m_pCount->setText(QString::number(m_nColors));
        return true;
    }
    if (m_pCount != nullptr) {
        const int low = MinimumColors(m_pWindows->isChecked());
        int count = 0;
        if (!ReadIntegerEdit(m_pCount, low, kMaxColors, LoadStr(IDS_ENTER_INTEGER),
                             RangeMessage(low, kMaxColors), count))
            return false;
        m_nColors = count;
    }
    m_bOptimise = m_pOptimise->isChecked() ? 1 : 0;
    m_bDither = m_pDiffusion->isChecked() ? 1 : 0;
    m_bWindowsColors = m_pWindows->isChecked() ? 1 : 0;
    m_strFile = m_pFile->text().toStdString();
    return true;
}

void C_ColorReductionDlg::OnOK() {
    if (!UpdateData(true))
        return;
    const Layout& l = m_layout;
    WriteSettingIntNamed(l.section, l.optimiseKey, m_bOptimise);
    WriteSettingStringNamed(l.section, l.fileKey, m_strFile);
    WriteSettingIntNamed(l.section, l.windowsKey, m_bWindowsColors);
    WriteSettingIntNamed(l.section, l.ditherKey, m_bDither);
    if (l.countKey != nullptr)
        WriteSettingIntNamed(l.section, l.countKey, m_nColors);
    SaveExtra();
    EndDialog(IDOK);
}

// Raises the count when ticking the box raises the minimum: with 8 typed and the minimum of 16
// named in the box's text, the edit becomes 16. Unticking lowers the range and leaves the count.
// For text that is no integer the spin position counts instead.
void C_ColorReductionDlg::OnWindowsColors() {
    if (m_pCount == nullptr)
        return;
    const int low = MinimumColors(m_pWindows->isChecked());
    bool ok = false;
    int count = m_pCount->text().trimmed().toInt(&ok);
    if (!ok)
        count = m_pCountSpin->GetPos32();
    if (count < low) {
        count = low;
        m_pCount->setText(QString::number(count));
    }
    m_nColors = count;
    m_pCountSpin->SetRange32(low, kMaxColors);
    m_pCountSpin->SetPos32(count);
}

// saveTypeBrowse decides whether the save or the open prompt appears. The path starts as the
// edit's text, and the edit changes just when the prompt returns true, so cancelling keeps it.
void C_ColorReductionDlg::OnBrowse() {
    std::string path = m_pFile->text().toStdString();
    if (PromptFileName(!m_layout.saveTypeBrowse, path, IDS_SELECT_PALETTE_FILE, IDS_PALETTE_EXTENSION,
                       IDS_SELECT_PALETTE_FILTER, this, path, false))
        m_pFile->setText(QString::fromStdString(path));
}

// This dialog and the next two differ in their tables; their constructors add no controls.
C_ColorConvOpenDlg::C_ColorConvOpenDlg(QWidget* parent) : C_ColorReductionDlg(kOpenLayout, parent) {}

C_ColorConvSaveDlg::C_ColorConvSaveDlg(QWidget* parent) : C_ColorReductionDlg(kSaveLayout, parent) {}

C_GlobalPaletteDlg::C_GlobalPaletteDlg(QWidget* parent) : C_ColorReductionDlg(kGlobalLayout, parent) {}

// The base constructor has already made m_pExtraRows, so these rows land above the palette box.
// The radios get a group of their own because they choose the pixel format, independently of the
// palette source.
C_ColorDepthDlg::C_ColorDepthDlg(QWidget* parent) : C_ColorReductionDlg(kDepthLayout, parent) {
    m_pDescription = new QLabel(this);
    SetDlgCtrlID(m_pDescription, IDC_DESCRIPTION);
    m_pDescription->setWordWrap(true);
    m_pExtraRows->addWidget(m_pDescription);
    auto* depth = new QButtonGroup(this);
    m_pTrueColor =
        AddRadio(this, IDC_TRUE_COLOR,
                 "&True color (24-bits of color information per pixel, max. 16.7 million colors)", depth);
    m_pPaletteBased =
        AddRadio(this, IDC_PALETTE_BASED,
                 "&Palette based (pixels are indices to a color table of at most 256 colors)", depth);
    m_pExtraRows->addWidget(m_pTrueColor);
    m_pExtraRows->addWidget(m_pPaletteBased);
}

// Called before the shared controls are loaded. A 24-bit image is already true colour, so that
// choice is disabled and m_bTrueColor forced to 0, whatever was stored; SaveExtra then stores the
// 0 on OK. A missing or invalid image is described as palette based with 0 colours.
void C_ColorDepthDlg::LoadExtra() {
    const bool is24Bit = m_pImage != nullptr && m_pImage->IsValid() && m_pImage->Is24Bit();
    if (is24Bit) {
        m_pTrueColor->setEnabled(false);
        m_bTrueColor = 0;
        m_pDescription->setText(Str(IDS_TRUE_COLOR_IMAGE));
    } else {
        m_pTrueColor->setEnabled(true);
        const long colors = m_pImage != nullptr && m_pImage->IsValid() ? m_pImage->GetColorCount() : 0;
        char text[256];
        // colors is a long, so the loaded text needs a matching long conversion; the result is cut
        // at 255 bytes.
        std::snprintf(text, sizeof text, LoadStr(IDS_PALETTE_IMAGE).c_str(), colors);
        m_pDescription->setText(QString::fromUtf8(text));
    }
    (m_bTrueColor != 0 ? m_pTrueColor : m_pPaletteBased)->setChecked(true);
}

// Needs a layout with a true colour key, which kDepthLayout has. The radio is read here since the
// shared exchange does not cover it.
void C_ColorDepthDlg::SaveExtra() {
    m_bTrueColor = m_pTrueColor->isChecked() ? 1 : 0;
    WriteSettingIntNamed(m_layout.section, m_layout.trueColorKey, m_bTrueColor);
}
