// The web gallery's settings dialogs for the pages' backgrounds and texts.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/ui/NumericEdit.h"
#include "common/ui/SpinSliderCtrl.h"
#include "jobs/ui/WebGalleryDialogControls.h"
#include "jobs/ui/WebGalleryDialogs.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"

// C_WebBackgroundDlg -------------------------------------------------------------

C_WebBackgroundDlg::C_WebBackgroundDlg(QWidget* parent)
    : C_WebBackgroundDlg(IDD, "Index Page Background & Global Settings", parent) {
    using namespace web_gallery_dialogs;
    // The delegated constructor has already built the shared controls. This check box is added for
    // the index page alone, so shared code tests the pointer for null before using it.
    m_pFromIndex =
        MakeCheck(this, IDC_WEBBKG_FROM_INDEX, "&Create from INDEX.JPG (located on destination folder)");
    // The layout belongs to the group box, so Qt makes the check box a child of that box although
    // it was created on the dialog.
    GetOptionLayout()->addWidget(m_pFromIndex);
}

// Builds what the index and image page dialogs share: the colours, the picture settings and the
// buttons. The option layout is left empty for the constructor that called this one, which adds
// its own choice of background source.
C_WebBackgroundDlg::C_WebBackgroundDlg(UINT templateId, const char* caption, QWidget* parent)
    : C_WebRecordDlg(templateId, parent) {
    using namespace web_gallery_dialogs;
    setWindowTitle(QString::fromUtf8(caption));
    const ColorField background = MakeColorField(this, IDC_WEBBKG_BKCOLOR, IDC_WEBBKG_PICK_BKCOLOR);
    // Only the edit part is kept as a member, because DoDataExchange needs nothing else; the box
    // serves the layout below.
    m_pBkColor = background.edit;
    m_pUseLink = MakeCheck(this, IDC_WEBBKG_USE_LINK, "&Hyperlink Color:");
    const ColorField link = MakeColorField(this, IDC_WEBBKG_LINK, IDC_WEBBKG_PICK_LINK);
    m_pLink = link.edit;
    m_pUseVLink = MakeCheck(this, IDC_WEBBKG_USE_VLINK, "&Visited Hyperlink Color:");
    const ColorField vlink = MakeColorField(this, IDC_WEBBKG_VLINK, IDC_WEBBKG_PICK_VLINK);
    m_pVLink = vlink.edit;
    auto* colors = new QGridLayout;
    colors->addWidget(MakeLabel(this, "&Background Color:", m_pBkColor), 0, 0);
    colors->addWidget(background.box, 0, 1);
    colors->addWidget(m_pUseLink, 1, 0);
    colors->addWidget(link.box, 1, 1);
    colors->addWidget(m_pUseVLink, 2, 0);
    colors->addWidget(vlink.box, 2, 1);

    auto* picture = new QGroupBox(QStringLiteral("Background Image"), this);
    // Must exist before this constructor returns, since the calling constructors add their
    // controls through GetOptionLayout.
    m_pOptionLayout = new QVBoxLayout;
    m_pResize = MakeCheck(picture, IDC_WEBBKG_RESIZE, "&Resize image to make it at most:");
    m_pSize = MakeThumbSizeCombo(picture, IDC_WEBBKG_SIZE);
    m_pButtonize = MakeCheck(picture, IDC_WEBBKG_BUTTONIZE, "B&uttonize effect");
    QPushButton* buttonize = MakeButtonizeSettingsButton(picture, IDC_WEBBKG_BUTTONIZE_SETTINGS);
    m_pSeamless = MakeCheck(picture, IDC_WEBBKG_SEAMLESS, "&Seamless Pattern effect");
    const NumberField opacity = MakeNumberField(picture, IDC_WEBBKG_OPACITY, IDC_WEBBKG_OPACITY_SPIN);
    // Edit and spin are both kept because DoDataExchange puts them together again as a
    // NumberField.
    m_pOpacity = opacity.edit;
    m_pOpacitySpin = opacity.spin;
    const NumberField quality = MakeNumberField(picture, IDC_WEBBKG_QUALITY, IDC_WEBBKG_QUALITY_SPIN);
    m_pQuality = quality.edit;
    m_pQualitySpin = quality.spin;
    auto* pictureGrid = new QGridLayout(picture);
    // Spans three columns: the label or check box, the field, and the percent sign used by the two
    // number rows. It stays the top row however many controls are added later.
    pictureGrid->addLayout(m_pOptionLayout, 0, 0, 1, 3);
    pictureGrid->addWidget(m_pResize, 1, 0);
    pictureGrid->addWidget(m_pSize, 1, 1);
    pictureGrid->addWidget(m_pButtonize, 2, 0);
    pictureGrid->addWidget(buttonize, 2, 1, Qt::AlignLeft);
    pictureGrid->addWidget(m_pSeamless, 3, 0);
    pictureGrid->addWidget(MakeLabel(picture, "&Opacity:", m_pOpacity), 4, 0);
    pictureGrid->addWidget(opacity.box, 4, 1);
    pictureGrid->addWidget(new QLabel(QStringLiteral("%"), picture), 4, 2);
    pictureGrid->addWidget(MakeLabel(picture, "&JPEG Quality:", m_pQuality), 5, 0);
    pictureGrid->addWidget(quality.box, 5, 1);
    pictureGrid->addWidget(new QLabel(QStringLiteral("%"), picture), 5, 2);

    auto* column = new QVBoxLayout;
    column->addLayout(colors);
    column->addWidget(picture);
    column->addStretch(1);
    // Both pages' dialogs show the index page's topic.
    LayOutWithButtons(this, column,
                      MakeDialogButtons(
                          this, IDC_WEBBKG_DEFAULTS, [this] { OnDefaults(); }, IDD_WEB_BACKGROUND));
}

C_WebBackgroundDlg::~C_WebBackgroundDlg() = default;

// The null test gives false for a dialog built without the check box.
bool C_WebBackgroundDlg::IsBackgroundChosen() const {
    return m_pFromIndex != nullptr && m_pFromIndex->isChecked();
}

// Any value other than 0 ticks the box, while ReadImageOption gives back just 1 or 0; a 2 would
// thus be shown as ticked and read back as 1.
void C_WebBackgroundDlg::ShowImageOption(int option) {
    if (m_pFromIndex != nullptr)
        m_pFromIndex->setChecked(option != 0);
}

int C_WebBackgroundDlg::ReadImageOption() const {
    return IsBackgroundChosen() ? 1 : 0;
}

// With save false the values go from m_work to the controls, with save true the other way. The two
// halves must name the same field and control pairs, so a new setting needs a line in each. No
// value is refused: the result is true either way.
bool C_WebBackgroundDlg::DoDataExchange(bool save) {
    using namespace web_gallery_dialogs;
    // The box matters for layout alone, so it is left null in these temporary pairs of edit and
    // spin.
    const NumberField opacity{nullptr, m_pOpacity, m_pOpacitySpin};
    const NumberField quality{nullptr, m_pQuality, m_pQualitySpin};
    if (!save) {
        m_pBkColor->SetColor(m_work.BkgBkColor);
        // Mind the field names: BkgUseVColor goes with the hyperlink check box and BkgHColor,
        // while BkgUseHVColor goes with the visited one and BkgVHColor. The save half keeps the
        // same pairing.
        ShowFlag(m_pUseLink, m_work.BkgUseVColor);
        m_pLink->SetColor(m_work.BkgHColor);
        ShowFlag(m_pUseVLink, m_work.BkgUseHVColor);
        m_pVLink->SetColor(m_work.BkgVHColor);
        // Showing and reading the image option are left to a pair of methods, because the index
        // page has one check box and the image page three radio buttons.
        ShowImageOption(m_work.BkgImgOp);
        ShowFlag(m_pResize, m_work.DoResize);
        ShowComboIndex(m_pSize, m_work.BkgImgSz);
        ShowFlag(m_pButtonize, m_work.BkgImgBtn);
        ShowFlag(m_pSeamless, m_work.BkgImgSmls);
        ShowNumber(opacity, m_work.BkgImgOpac, kMinOpacity, kMaxOpacity);
        ShowNumber(quality, m_work.BkgImgQlty, kMinQuality, kMaxQuality);
        return true;
    }
    m_work.BkgBkColor = ReadColor(m_pBkColor);
    m_work.BkgUseVColor = ReadFlag(m_pUseLink);
    m_work.BkgHColor = ReadColor(m_pLink);
    m_work.BkgUseHVColor = ReadFlag(m_pUseVLink);
    m_work.BkgVHColor = ReadColor(m_pVLink);
    m_work.BkgImgOp = ReadImageOption();
    m_work.DoResize = ReadFlag(m_pResize);
    m_work.BkgImgSz = ReadComboIndex(m_pSize, m_work.BkgImgSz);
    m_work.BkgImgBtn = ReadFlag(m_pButtonize);
    m_work.BkgImgSmls = ReadFlag(m_pSeamless);
    // The same limits are used as when showing, so a number within them keeps its meaning in both
    // directions.
    m_work.BkgImgOpac = ReadNumber(opacity, kMinOpacity, kMaxOpacity);
    m_work.BkgImgQlty = ReadNumber(quality, kMinQuality, kMaxQuality);
    return true;
}

// C_WebImageBackgroundDlg ----------------------------------------------------------

C_WebImageBackgroundDlg::C_WebImageBackgroundDlg(QWidget* parent)
    : C_WebBackgroundDlg(IDD, "Image Page Background & Global Settings", parent) {
    using namespace web_gallery_dialogs;
    // The buttons stand for the stored values 1, 2 and 0 in the order they are created;
    // ShowImageOption and ReadImageOption must agree on these numbers.
    m_pFromImage =
        MakeRadio(this, IDC_WEBBKG_FROM_IMAGE, "&Create from IMAGE.JPG (located on destination folder)");
    m_pEachImage = MakeRadio(this, IDC_WEBBKG_EACH_IMAGE, "&Create an individual background from each image");
    m_pNone = MakeRadio(this, IDC_WEBBKG_NONE, "Don't use background images on Image pages");
    // Adding them to the group box's layout makes all three children of that box, so they remain
    // siblings, as Qt's automatic exclusion of radio buttons requires.
    for (QRadioButton* radio : {m_pFromImage, m_pEachImage, m_pNone})
        GetOptionLayout()->addWidget(radio);
}

C_WebImageBackgroundDlg::~C_WebImageBackgroundDlg() = default;

// Both sources, IMAGE.JPG and a background from each image, count as chosen; just the last button
// turns backgrounds off.
bool C_WebImageBackgroundDlg::IsBackgroundChosen() const {
    return !m_pNone->isChecked();
}

void C_WebImageBackgroundDlg::ShowImageOption(int option) {
    using namespace web_gallery_dialogs;
    // The reverse of ReadImageOption. A stored value outside 0 to 2, such as 3, matches no button
    // and passes null on.
    const QRadioButton* checked = option == 1   ? m_pFromImage
                                  : option == 2 ? m_pEachImage
                                  : option == 0 ? m_pNone
                                                : nullptr;
    CheckOnly({m_pFromImage, m_pEachImage, m_pNone}, checked);
}

int C_WebImageBackgroundDlg::ReadImageOption() const {
    // Falls back to 0, no background, when neither of the first two buttons is checked.
    return m_pFromImage->isChecked() ? 1 : m_pEachImage->isChecked() ? 2 : 0;
}

// The text dialogs -----------------------------------------------------------------

C_WebTextDlgBase::C_WebTextDlgBase(UINT templateId, const char* caption, const char* editText,
                                   QWidget* parent)
    : CDialog(templateId, parent) {
    using namespace web_gallery_dialogs;
    setWindowTitle(QString::fromUtf8(caption));
    // Left empty here; the derived constructors add their check box or radio buttons, which then
    // appear above the edit button.
    m_pOptionLayout = new QVBoxLayout;
    m_pEditFile = MakeButton(this, IDC_WEBTXT_EDIT_FILE, editText);
    // The view opens the text file; the option is not stored.
    connect(m_pEditFile, &QPushButton::clicked, this, [this] { EndDialog(IDC_WEBTXT_EDIT_FILE); });
    auto* column = new QVBoxLayout;
    column->addLayout(m_pOptionLayout);
    column->addWidget(m_pEditFile, 0, Qt::AlignLeft);
    column->addStretch(1);
    // The Defaults action runs on a click, long after construction, so it reaches the derived
    // ShowOption and the default value given to SetOption by then. It changes the controls alone;
    // the caller's option is written on save.
    LayOutWithButtons(this, column,
                      MakeDialogButtons(
                          this, IDC_WEBTXT_DEFAULTS, [this] { ShowOption(m_nDefaults); }, templateId));
}

C_WebTextDlgBase::~C_WebTextDlgBase() = default;

// Call this before the dialog is shown, because the start-up code reads all three values. The
// option pointer is kept, not owned, so the int must outlive the dialog's use of it.
void C_WebTextDlgBase::SetOption(int* option, int defaultsValue, const std::string& folderText) {
    m_pOption = option;
    m_nDefaults = defaultsValue;
    m_folder = folderText;
}

bool C_WebTextDlgBase::OnInitDialog() {
    // Without a folder there is no place for the text file, so the button that leads to editing it
    // is disabled.
    m_pEditFile->setEnabled(!m_folder.empty());
    return CDialog::OnInitDialog();
}

bool C_WebTextDlgBase::DoDataExchange(bool save) {
    // If SetOption was not called there is nothing to exchange. Returning true still lets the
    // dialog open and close normally.
    if (m_pOption == nullptr)
        return true;
    // ReadOption and ShowOption come from the derived dialog, so the base needs no knowledge of
    // what the number means.
    if (save)
        *m_pOption = ReadOption();
    else
        ShowOption(*m_pOption);
    return true;
}

C_WebIndexTextDlg::C_WebIndexTextDlg(QWidget* parent)
    : C_WebTextDlgBase(IDD, "Index Page Text", "Click here to Create/Edit the file INDEX.TXT", parent) {
    using namespace web_gallery_dialogs;
    // A single check box is enough here: the option is a flag, whereas the image page dialog
    // stores a choice of four in the same kind of int.
    m_pInclude = MakeCheck(this, IDC_WEBTXT_INDEX,
                           "&Include text from file INDEX.TXT (located on destination folder)");
    GetOptionLayout()->addWidget(m_pInclude);
}

C_WebIndexTextDlg::~C_WebIndexTextDlg() = default;

void C_WebIndexTextDlg::ShowOption(int value) {
    using namespace web_gallery_dialogs;
    ShowFlag(m_pInclude, value);
}

int C_WebIndexTextDlg::ReadOption() const {
    using namespace web_gallery_dialogs;
    return ReadFlag(m_pInclude);
}

C_WebImageTextDlg::C_WebImageTextDlg(QWidget* parent)
    : C_WebTextDlgBase(IDD, "Image Page Text", "Click here to Create/Edit the file IMAGE.TXT", parent) {
    using namespace web_gallery_dialogs;
    // The stored values in order of creation are 1, 2, 3 and 0. The position in the dialog is
    // therefore not the value, and a new choice needs its number in both ShowOption and
    // ReadOption.
    m_pImage = MakeRadio(this, IDC_WEBTXT_IMAGE,
                         "&Include text from file IMAGE.TXT (located on destination folder)");
    m_pOwn = MakeRadio(this, IDC_WEBTXT_OWN, "Include corresponding .TXT file (same folder as image file)");
    m_pBoth = MakeRadio(this, IDC_WEBTXT_BOTH, "Include both IMAGE.TXT and corresponding .TXT file");
    m_pNone = MakeRadio(this, IDC_WEBTXT_NONE, "&Don't include text");
    for (QRadioButton* radio : {m_pImage, m_pOwn, m_pBoth, m_pNone})
        GetOptionLayout()->addWidget(radio);
}

C_WebImageTextDlg::~C_WebImageTextDlg() = default;

void C_WebImageTextDlg::ShowOption(int value) {
    using namespace web_gallery_dialogs;
    // Value 3, for example, selects the button for both files. Anything outside 0 to 3 matches no
    // button and hands null to CheckOnly.
    const QRadioButton* checked = value == 1   ? m_pImage
                                  : value == 2 ? m_pOwn
                                  : value == 3 ? m_pBoth
                                  : value == 0 ? m_pNone
                                               : nullptr;
    CheckOnly({m_pImage, m_pOwn, m_pBoth, m_pNone}, checked);
}

int C_WebImageTextDlg::ReadOption() const {
    // The None button is not tested: it gives 0 in the same way as having no button checked.
    if (m_pImage->isChecked())
        return 1;
    if (m_pOwn->isChecked())
        return 2;
    if (m_pBoth->isChecked())
        return 3;
    return 0;
}
