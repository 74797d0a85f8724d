// The web gallery's settings dialogs for headings, tables and pictures, and
// the pieces all eight build alike.
#include "jobs/ui/WebGalleryDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "common/TextFormats.h"
#include "common/help/ui/HelpViewer.h"
#include "common/ui/ControlServices.h"
#include "common/ui/DialogControls.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SpinNotify.h"
#include "common/ui/SpinSliderCtrl.h"
#include "jobs/ui/JobHost.h"
#include "jobs/ui/WebGalleryDialogControls.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"
#include "resources/StringTable.h"

namespace web_gallery_dialogs {

namespace {

// The position of a text in this list is the number kept in the settings: ImgSmSize 4 is
// "640x640". Inserting, removing or reordering entries would change what settings already saved
// mean.
const char* const kImageSizes[] = {"240x240", "400x400", "512x512",   "600x600",  "640x640",
                                   "768x768", "800x800", "1024x1024", "1200x1200"};
// This list is numbered separately from kImageSizes: "240x240" is index 7 here but index 0 there,
// so an index must never be carried from one list to the other.
const char* const kThumbSizes[] = {"50x50",   "80x80",   "100x100", "120x120",
                                   "150x150", "180x180", "200x200", "240x240"};

// Taking the array by reference lets N be deduced and the loop cover the whole list, so a longer
// or shorter list needs no change here. Qt makes the first item added the current one, so a new
// combo stands at index 0 until ShowComboIndex is called.
template <size_t N>
QComboBox* MakeCombo(QWidget* parent, int id, const char* const (&items)[N]) {
    auto* combo = new QComboBox(parent);
    SetDlgCtrlID(combo, id);
    for (const char* item : items)
        combo->addItem(QString::fromUtf8(item));
    return combo;
}

}  // namespace

// The parent owns the check box, as with the other makers here, so callers keep plain pointers and
// delete nothing. An ampersand in the text marks the shortcut letter.
QCheckBox* MakeCheck(QWidget* parent, int id, const char* text) {
    auto* check = new QCheckBox(QString::fromUtf8(text), parent);
    SetDlgCtrlID(check, id);
    return check;
}

QRadioButton* MakeRadio(QWidget* parent, int id, const char* text) {
    auto* radio = new QRadioButton(QString::fromUtf8(text), parent);
    SetDlgCtrlID(radio, id);
    return radio;
}

QPushButton* MakeButton(QWidget* parent, int id, const char* text) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    SetDlgCtrlID(button, id);
    // Inside a QDialog a push button is auto-default unless told otherwise, and Enter could then
    // press it instead of OK.
    button->setAutoDefault(false);
    return button;
}

// The buddy is the control that gets the focus when the label's shortcut letter is pressed, so it
// has to be created before its label.
QLabel* MakeLabel(QWidget* parent, const char* text, QWidget* buddy) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setBuddy(buddy);
    return label;
}

// Edit and button are children of box, so placing, hiding or deleting box takes both along. The
// caller needs box for the layout only and keeps edit for reading and showing the colour.
ColorField MakeColorField(QWidget* parent, int editId, int pickId) {
    auto* box = new QWidget(parent);
    auto* edit = new C_HexColorEdit(box);
    SetDlgCtrlID(edit, editId);
    edit->setMaxLength(7);
    edit->setFixedWidth(80);
    QPushButton* pick = MakeButton(box, pickId, "...");
    pick->setFixedWidth(32);
    // With box as the connection's context the handler ends with box. The captured edit is a child
    // of box, so the pointer stays good for as long as the handler can run.
    QObject::connect(pick, &QPushButton::clicked, box, [edit] {
        C_ControlServices* services = GetControlServices();
        if (services == nullptr)
            return;
        // The one variable carries the start colour in and the chosen colour out. The edit is
        // written only when PickColor reports true, so a cancelled choice leaves the typed text
        // alone.
        COLORREF color = ReadColor(edit);
        if (services->PickColor(color, edit->window()))
            edit->SetColor(color);
    });
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(edit);
    row->addWidget(pick);
    row->addStretch(1);
    return {box, edit};
}

COLORREF ReadColor(const C_HexColorEdit* edit) {
    return edit->ParseText();
}

NumberField MakeNumberField(QWidget* parent, int editId, int spinId) {
    const SpinEditField field = AddSpinEdit(parent, editId, spinId);
    return {field.box, field.edit, field.spin};
}

void ShowNumber(const NumberField& field, int value, int low, int high) {
    // The range goes first so that the position is set against the new limits and not those of an
    // earlier call.
    field.spin->SetRange(low, high, true);
    // A stored value outside the range is shown as the nearest limit, and OK then stores that
    // limit: a JPEG quality of 10 with the range 20 to 95 appears as 20 and is written back as 20.
    // low must not exceed high, or std::clamp is undefined.
    field.spin->SetPos(std::clamp(value, low, high));
}

int ReadNumber(const NumberField& field, int low, int high) {
    // The number comes from the edit and not from the spin-slider's position. Out-of-range input
    // is corrected without a message: 500 typed for a range of 1 to 400 reads as 400.
    return std::clamp(GetWindowInt(field.edit), low, high);
}

QPushButton* MakeButtonizeSettingsButton(QWidget* parent, int id) {
    QPushButton* button = MakeButton(parent, id, "...");
    button->setFixedWidth(32);
    // The handler captures nothing of the dialog: what it opens lies outside the working record,
    // so the dialog's OK, Cancel and "Defaults" have no part in it. Without a job host a click
    // does nothing.
    QObject::connect(button, &QPushButton::clicked, parent, [] {
        if (C_JobHost* host = GetJobHost())
            host->EditButtonizeDefaults();
    });
    return button;
}

QComboBox* MakeImageSizeCombo(QWidget* parent, int id) {
    return MakeCombo(parent, id, kImageSizes);
}

QComboBox* MakeThumbSizeCombo(QWidget* parent, int id) {
    return MakeCombo(parent, id, kThumbSizes);
}

void ShowComboIndex(QComboBox* combo, int index) {
    // An index beyond the list picks the last entry and a negative one the first: 12 in the nine
    // full image sizes selects 8, "1200x1200". The combo must hold at least one entry, since an
    // empty one would give std::clamp an upper limit of -1.
    combo->setCurrentIndex(std::clamp(index, 0, combo->count() - 1));
}

int ReadComboIndex(const QComboBox* combo, int keep) {
    // Qt reports -1 when nothing is selected. Callers pass the record's present value as keep, so
    // -1 never reaches the settings.
    const int index = combo->currentIndex();
    return index < 0 ? keep : index;
}

// The list has to name every radio of the group. Exclusivity is off while a radio is being
// checked, so one left out of the list could stay checked beside the new choice.
void CheckOnly(std::initializer_list<QRadioButton*> radios, const QRadioButton* checked) {
    for (QRadioButton* radio : radios) {
        // Off for a moment so that no radio of the group stays checked.
        radio->setAutoExclusive(false);
        // Qt refuses to uncheck the checked radio of an exclusive group, which is why exclusivity
        // is lifted first. If the new choice comes before the old one in the list, both are
        // checked until the loop reaches the old one and clears it.
        radio->setChecked(radio == checked);
        radio->setAutoExclusive(true);
    }
}

// Any value but 0 shows as checked, while ReadFlag gives only 0 or 1, so a stored 5 becomes 1
// after OK.
void ShowFlag(QAbstractButton* button, int value) {
    button->setChecked(value != 0);
}

int ReadFlag(const QAbstractButton* button) {
    return button->isChecked() ? 1 : 0;
}

QHBoxLayout* MakeRow(std::initializer_list<QWidget*> widgets, QWidget* owner) {
    // With an owner the row becomes that widget's layout, so the owner must not have one yet.
    // Without an owner the row belongs to nobody until the caller adds it to another layout.
    auto* row = owner ? new QHBoxLayout(owner) : new QHBoxLayout;
    for (QWidget* widget : widgets)
        row->addWidget(widget);
    // The stretch at the end takes the spare width, which keeps the widgets at their own size on
    // the left.
    row->addStretch(1);
    return row;
}

void LayOutWithButtons(CDialog* dialog, QLayout* controls, QWidget* buttons) {
    // This installs the dialog's one top-level layout, so it is called once, at the end of a
    // constructor, when the controls are already arranged.
    auto* layout = new QHBoxLayout(dialog);
    // Stretch 1 against 0 gives extra width to the controls, and the button column keeps its own.
    layout->addLayout(controls, 1);
    layout->addWidget(buttons, 0, Qt::AlignTop);
}

QWidget* MakeDialogButtons(CDialog* dialog, int defaultsId, std::function<void()> onDefaults, int helpId) {
    QDialogButtonBox* box =
        AddOkCancelHelpButtons(dialog, Qt::Vertical, [helpId] { ShowHelpContext(helpId); });
    // A button with the reset role neither accepts nor rejects the dialog, so it stays open and
    // the user can still cancel after "Defaults".
    QPushButton* defaults = box->addButton(QStringLiteral("Defaults"), QDialogButtonBox::ResetRole);
    SetDlgCtrlID(defaults, defaultsId);
    // Otherwise Enter in an edit could press "Defaults" and replace what was just typed.
    defaults->setAutoDefault(false);
    QObject::connect(defaults, &QPushButton::clicked, dialog, std::move(onDefaults));
    return box;
}

}  // namespace web_gallery_dialogs

// C_WebHeadingDlg -------------------------------------------------------------

C_WebHeadingDlg::C_WebHeadingDlg(QWidget* parent) : C_WebRecordDlg(IDD, parent) {
    using namespace web_gallery_dialogs;
    // The three text edits are built alike, so the length limit of the record's texts holds for
    // each of them.
    auto makeText = [this](int id) {
        auto* edit = new QLineEdit(this);
        SetDlgCtrlID(edit, id);
        edit->setMaxLength(WebHeadingSettings::kMaxText);
        edit->setMinimumWidth(320);
        return edit;
    };
    m_pTitle = makeText(IDC_WEBHEAD_TITLE);
    m_pPhotographer = makeText(IDC_WEBHEAD_PHOTOGRAPHER);
    m_pDate = makeText(IDC_WEBHEAD_DATE);
    QPushButton* now = MakeButton(this, IDC_WEBHEAD_NOW, "&Now");
    connect(now, &QPushButton::clicked, this, [this] { OnNow(); });
    m_pCenter = MakeCheck(this, IDC_WEBHEAD_CENTER, "&Center Text");
    m_pUseColor = MakeCheck(this, IDC_WEBHEAD_USE_COLOR, "Text Co&lor");
    const ColorField color = MakeColorField(this, IDC_WEBHEAD_COLOR, IDC_WEBHEAD_PICK_COLOR);
    m_pColor = color.edit;
    m_pCopy = MakeButton(this, IDC_WEBHEAD_COPY, "Copy From Index Page");
    connect(m_pCopy, &QPushButton::clicked, this, [this] { OnCopyFromIndex(); });

    auto* grid = new QGridLayout;
    grid->addWidget(MakeLabel(this, "&Title", m_pTitle), 0, 0);
    grid->addWidget(m_pTitle, 0, 1, 1, 2);
    grid->addWidget(MakeLabel(this, "&Photographer:", m_pPhotographer), 1, 0);
    grid->addWidget(m_pPhotographer, 1, 1, 1, 2);
    grid->addWidget(MakeLabel(this, "&Date:", m_pDate), 2, 0);
    // The date takes one column where the title and photographer span two, which leaves the third
    // column for "&Now".
    grid->addWidget(m_pDate, 2, 1);
    grid->addWidget(now, 2, 2);
    grid->addWidget(m_pCenter, 3, 1);
    auto* colorRow = MakeRow({m_pUseColor, color.box});
    grid->addLayout(colorRow, 4, 1, 1, 2);
    grid->addWidget(m_pCopy, 5, 1, Qt::AlignLeft);

    // The dialog's own id also serves as its help topic.
    LayOutWithButtons(this, grid,
                      MakeDialogButtons(
                          this, IDC_WEBHEAD_DEFAULTS, [this] { OnDefaults(); }, IDD));
}

C_WebHeadingDlg::~C_WebHeadingDlg() = default;

// Only the pointers and the title id are kept here. OnInitDialog reads them, so the call has to
// come before DoModal.
void C_WebHeadingDlg::SetSettings(WebHeadingSettings* settings, UINT titleId,
                                  const WebHeadingSettings* copySource) {
    m_pSettings = settings;
    m_nTitleId = titleId;
    m_pCopySource = copySource;
}

bool C_WebHeadingDlg::OnInitDialog() {
    // A title id of 0 leaves the caption as it is.
    if (m_nTitleId != 0)
        setWindowTitle(QString::fromStdString(LoadStr(m_nTitleId)));
    m_pCopy->setVisible(m_pCopySource != nullptr);
    // The base comes last: it copies the record into m_work and then hands on to
    // CDialog::OnInitDialog.
    return C_WebRecordDlg::OnInitDialog();
}

// With save false m_work goes to the controls, with save true the controls go to m_work. The
// caller's record is not touched here; OnOK writes it. The result is always true, because input is
// adjusted and never refused.
bool C_WebHeadingDlg::DoDataExchange(bool save) {
    using namespace web_gallery_dialogs;
    if (!save) {
        m_pTitle->setText(QString::fromStdString(m_work.Head1));
        m_pPhotographer->setText(QString::fromStdString(m_work.Head2));
        m_pDate->setText(QString::fromStdString(m_work.Head3));
        ShowFlag(m_pCenter, m_work.HeadCenter);
        ShowFlag(m_pUseColor, m_work.HeadUseColor);
        m_pColor->SetColor(m_work.HeadColor);
        return true;
    }
    // The texts pass through TrimString on the way back, so the record may differ from what was
    // typed. The edits show the trimmed form the next time m_work is displayed, for example after
    // "&Now".
    auto readText = [](const QLineEdit* edit) {
        std::string text = edit->text().toStdString();
        TrimString(text);
        return text;
    };
    m_work.Head1 = readText(m_pTitle);
    m_work.Head2 = readText(m_pPhotographer);
    m_work.Head3 = readText(m_pDate);
    m_work.HeadCenter = ReadFlag(m_pCenter);
    m_work.HeadUseColor = ReadFlag(m_pUseColor);
    // The colour is read even when its check box is off, so a chosen colour survives being
    // switched off and on again.
    m_work.HeadColor = ReadColor(m_pColor);
    return true;
}

void C_WebHeadingDlg::OnNow() {
    // The controls are read first because the last step rewrites all of them from m_work. Without
    // this, a title typed since the dialog opened would be lost on pressing "&Now".
    UpdateData(true);
    m_work.SetDateNow();
    UpdateData(false);
}

// Only the three texts are taken over. Centring and the text colour stay those of m_work, and the
// source record is only read.
void C_WebHeadingDlg::OnCopyFromIndex() {
    if (m_pCopySource == nullptr)
        return;
    // The record as it stands is shown: edits not yet read back are replaced.
    for (auto [to, from] :
         {std::pair{&m_work.Head1, &m_pCopySource->Head1}, std::pair{&m_work.Head2, &m_pCopySource->Head2},
          std::pair{&m_work.Head3, &m_pCopySource->Head3}}) {
        *to = *from;
        // The copy is trimmed, not the source, so copied texts follow the same rule as typed ones.
        TrimString(*to);
    }
    UpdateData(false);
}

// C_WebTableDlg ----------------------------------------------------------------

C_WebTableDlg::C_WebTableDlg(QWidget* parent) : C_WebRecordDlg(IDD, parent) {
    using namespace web_gallery_dialogs;
    // The fields are locals: the edits and spin-sliders are kept as members for the data exchange,
    // while the boxes serve the layout. The columns box is kept too, since OnInitDialog shows or
    // hides it.
    const NumberField spacing = MakeNumberField(this, IDC_WEBTBL_SPACING, IDC_WEBTBL_SPACING_SPIN);
    const NumberField padding = MakeNumberField(this, IDC_WEBTBL_PADDING, IDC_WEBTBL_PADDING_SPIN);
    const NumberField border = MakeNumberField(this, IDC_WEBTBL_BORDER, IDC_WEBTBL_BORDER_SPIN);
    const NumberField columns = MakeNumberField(this, IDC_WEBTBL_COLUMNS, IDC_WEBTBL_COLUMNS_SPIN);
    m_pSpacing = spacing.edit;
    m_pSpacingSpin = spacing.spin;
    m_pPadding = padding.edit;
    m_pPaddingSpin = padding.spin;
    m_pBorder = border.edit;
    m_pBorderSpin = border.spin;
    m_pColumnsBox = columns.box;
    m_pColumns = columns.edit;
    m_pColumnsSpin = columns.spin;
    m_pUseBkColor = MakeCheck(this, IDC_WEBTBL_USE_BKCOLOR, "Background &Color:");
    const ColorField color = MakeColorField(this, IDC_WEBTBL_BKCOLOR, IDC_WEBTBL_PICK_BKCOLOR);
    m_pBkColor = color.edit;
    m_pColumnsLabel = MakeLabel(this, "Number of Columns:", m_pColumns);
    SetDlgCtrlID(m_pColumnsLabel, IDC_WEBTBL_COLUMNS_LABEL);

    auto* grid = new QGridLayout;
    grid->addWidget(MakeLabel(this, "Cell &Spacing:", m_pSpacing), 0, 0);
    grid->addWidget(spacing.box, 0, 1);
    grid->addWidget(MakeLabel(this, "Cell &Padding:", m_pPadding), 1, 0);
    grid->addWidget(padding.box, 1, 1);
    grid->addWidget(MakeLabel(this, "&Border:", m_pBorder), 2, 0);
    grid->addWidget(border.box, 2, 1);
    grid->addWidget(m_pUseBkColor, 3, 0);
    grid->addWidget(color.box, 3, 1);
    grid->addWidget(m_pColumnsLabel, 4, 0);
    grid->addWidget(columns.box, 4, 1);
    // The empty row below the controls takes the spare height, so the rows above stay together at
    // the top.
    grid->setRowStretch(5, 1);

    LayOutWithButtons(this, grid,
                      MakeDialogButtons(
                          this, IDC_WEBTBL_DEFAULTS, [this] { OnDefaults(); }, IDD));
}

C_WebTableDlg::~C_WebTableDlg() = default;

// showColumns governs both whether the column controls are visible and whether DoDataExchange
// touches NColumns.
void C_WebTableDlg::SetSettings(WebTableSettings* settings, UINT titleId, bool showColumns) {
    m_pSettings = settings;
    m_nTitleId = titleId;
    m_bShowColumns = showColumns;
}

bool C_WebTableDlg::OnInitDialog() {
    if (m_nTitleId != 0)
        setWindowTitle(QString::fromStdString(LoadStr(m_nTitleId)));
    // The label lies outside the box and has to be hidden by itself. The casts give the list one
    // element type, without which the loop would not compile.
    for (QWidget* control : {static_cast<QWidget*>(m_pColumnsLabel), static_cast<QWidget*>(m_pColumns),
                             static_cast<QWidget*>(m_pColumnsSpin), m_pColumnsBox})
        control->setVisible(m_bShowColumns);
    return C_WebRecordDlg::OnInitDialog();
}

bool C_WebTableDlg::DoDataExchange(bool save) {
    using namespace web_gallery_dialogs;
    // The fields are put together again from the members with a null box, which works because
    // ShowNumber uses only the spin-slider and ReadNumber only the edit.
    const NumberField spacing{nullptr, m_pSpacing, m_pSpacingSpin};
    const NumberField padding{nullptr, m_pPadding, m_pPaddingSpin};
    const NumberField border{nullptr, m_pBorder, m_pBorderSpin};
    const NumberField columns{nullptr, m_pColumns, m_pColumnsSpin};
    if (!save) {
        ShowNumber(spacing, m_work.Spacing, 0, WebTableSettings::kMaxSpacing);
        ShowNumber(padding, m_work.Padding, 0, WebTableSettings::kMaxSpacing);
        ShowNumber(border, m_work.Border, 0, WebTableSettings::kMaxSpacing);
        ShowFlag(m_pUseBkColor, m_work.UseBkColor);
        m_pBkColor->SetColor(m_work.BkColor);
        // Showing and reading the column count depend on the same flag. If a hidden field were
        // read, its number, which was never set from the record, would overwrite NColumns with
        // something between 1 and kMaxColumns.
        if (m_bShowColumns)
            ShowNumber(columns, m_work.NColumns, 1, WebTableSettings::kMaxColumns);
        return true;
    }
    m_work.Spacing = ReadNumber(spacing, 0, WebTableSettings::kMaxSpacing);
    m_work.Padding = ReadNumber(padding, 0, WebTableSettings::kMaxSpacing);
    m_work.Border = ReadNumber(border, 0, WebTableSettings::kMaxSpacing);
    m_work.UseBkColor = ReadFlag(m_pUseBkColor);
    m_work.BkColor = ReadColor(m_pBkColor);
    if (m_bShowColumns)
        m_work.NColumns = ReadNumber(columns, 1, WebTableSettings::kMaxColumns);
    return true;
}

// The picture dialogs ------------------------------------------------------------

C_WebFullImageDlg::C_WebFullImageDlg(QWidget* parent) : C_WebRecordDlg(IDD, parent) {
    using namespace web_gallery_dialogs;
    setWindowTitle(QStringLiteral("Full Image Settings"));
    auto* dimensions = new QGroupBox(QStringLiteral("Dimensions"), this);
    // Qt makes radios with the same parent exclude each other. All three are children of the group
    // box, and a radio moved to another parent would drop out of the choice.
    m_pSameSize = MakeRadio(dimensions, IDC_WEBIMG_SAME_SIZE, "&Same as source images (no resize)");
    m_pNotGreater = MakeRadio(dimensions, IDC_WEBIMG_NOT_GREATER, "&Not Greater than");
    m_pMaxSize = MakeImageSizeCombo(dimensions, IDC_WEBIMG_MAX_SIZE);
    m_pResizePct = MakeRadio(dimensions, IDC_WEBIMG_RESIZE_PCT, "&Resize images to");
    const NumberField percent = MakeNumberField(dimensions, IDC_WEBIMG_PERCENT, IDC_WEBIMG_PERCENT_SPIN);
    m_pPercent = percent.edit;
    m_pPercentSpin = percent.spin;
    auto* dimensionGrid = new QGridLayout(dimensions);
    dimensionGrid->addWidget(m_pSameSize, 0, 0, 1, 3);
    dimensionGrid->addWidget(m_pNotGreater, 1, 0);
    dimensionGrid->addWidget(m_pMaxSize, 1, 1);
    dimensionGrid->addWidget(m_pResizePct, 2, 0);
    dimensionGrid->addWidget(percent.box, 2, 1);
    dimensionGrid->addWidget(new QLabel(QStringLiteral("%"), dimensions), 2, 2);

    m_pButtonize = MakeCheck(this, IDC_WEBIMG_BUTTONIZE, "&Buttonize effect");
    QPushButton* buttonize = MakeButtonizeSettingsButton(this, IDC_WEBIMG_BUTTONIZE_SETTINGS);
    m_pCaptions = MakeCheck(this, IDC_WEBIMG_CAPTIONS, "&File Name captions");

    auto* compression = new QGroupBox(QStringLiteral("JPEG Compression"), this);
    const NumberField quality = MakeNumberField(compression, IDC_WEBIMG_QUALITY, IDC_WEBIMG_QUALITY_SPIN);
    m_pQuality = quality.edit;
    m_pQualitySpin = quality.spin;
    m_pProgressive = MakeCheck(compression, IDC_WEBIMG_PROGRESSIVE, "&Progressive");
    // The row is installed as the group box's own layout, so the returned pointer is not needed.
    MakeRow({MakeLabel(compression, "&Quality:", m_pQuality), quality.box, m_pProgressive}, compression);

    auto* buttonizeRow = MakeRow({m_pButtonize, buttonize});
    auto* column = new QVBoxLayout;
    column->addWidget(dimensions);
    column->addLayout(buttonizeRow);
    column->addWidget(m_pCaptions);
    column->addWidget(compression);
    column->addStretch(1);
    LayOutWithButtons(this, column,
                      MakeDialogButtons(
                          this, IDC_WEBIMG_DEFAULTS, [this] { OnDefaults(); }, IDD));
}

C_WebFullImageDlg::~C_WebFullImageDlg() = default;

// Only the fields this dialog shows are exchanged. m_work is a copy of the whole record, so the
// thumbnail fields ImgLgSize and ImgEnlarge pass through the exchange unchanged.
bool C_WebFullImageDlg::DoDataExchange(bool save) {
    using namespace web_gallery_dialogs;
    const NumberField percent{nullptr, m_pPercent, m_pPercentSpin};
    const NumberField quality{nullptr, m_pQuality, m_pQualitySpin};
    if (!save) {
        // ImgResize 0, 1 and 2 each have a radio; any other value checks none of them.
        const QRadioButton* resize = m_work.ImgResize == 0   ? m_pSameSize
                                     : m_work.ImgResize == 1 ? m_pNotGreater
                                     : m_work.ImgResize == 2 ? m_pResizePct
                                                             : nullptr;
        CheckOnly({m_pSameSize, m_pNotGreater, m_pResizePct}, resize);
        ShowComboIndex(m_pMaxSize, m_work.ImgSmSize);
        // The percentage and the size list are filled whatever the resize choice, so both hold
        // usable values when the user switches radios. A stored percentage of 0 appears as 1.
        ShowNumber(percent, m_work.ImgPctSize, kMinPercent, kMaxPercent);
        ShowFlag(m_pButtonize, m_work.ImgButton);
        ShowFlag(m_pCaptions, m_work.ImgFName);
        ShowNumber(quality, m_work.ImgJpgQlty, kMinQuality, kMaxQuality);
        ShowFlag(m_pProgressive, m_work.ImgJpgProg);
        return true;
    }
    // The last case needs no radio to be checked: a stored 7 shows no choice, and OK without
    // picking one stores 2.
    m_work.ImgResize = m_pSameSize->isChecked() ? 0 : m_pNotGreater->isChecked() ? 1 : 2;
    // Read whichever radio is checked.
    m_work.ImgSmSize = ReadComboIndex(m_pMaxSize, m_work.ImgSmSize);
    m_work.ImgPctSize = ReadNumber(percent, kMinPercent, kMaxPercent);
    m_work.ImgButton = ReadFlag(m_pButtonize);
    m_work.ImgFName = ReadFlag(m_pCaptions);
    m_work.ImgJpgQlty = ReadNumber(quality, kMinQuality, kMaxQuality);
    m_work.ImgJpgProg = ReadFlag(m_pProgressive);
    return true;
}

C_WebThumbnailDlg::C_WebThumbnailDlg(QWidget* parent) : C_WebRecordDlg(IDD, parent) {
    using namespace web_gallery_dialogs;
    setWindowTitle(QStringLiteral("Thumbnail Settings"));
    m_pSize = MakeThumbSizeCombo(this, IDC_WEBIMG_THUMB_SIZE);
    m_pEnlarge =
        MakeCheck(this, IDC_WEBIMG_ENLARGE, "&Enlarge if image is smaller than max. thumbnail dims.");
    m_pButtonize = MakeCheck(this, IDC_WEBIMG_BUTTONIZE, "&Buttonize effect");
    QPushButton* buttonize = MakeButtonizeSettingsButton(this, IDC_WEBIMG_BUTTONIZE_SETTINGS);
    m_pCaptions = MakeCheck(this, IDC_WEBIMG_CAPTIONS, "&File Name captions");
    // The quality controls use the same ids as in the full image dialog. Each dialog creates its
    // own, so ids need to be unique only within one dialog.
    const NumberField quality = MakeNumberField(this, IDC_WEBIMG_QUALITY, IDC_WEBIMG_QUALITY_SPIN);
    m_pQuality = quality.edit;
    m_pQualitySpin = quality.spin;
    m_pProgressive = MakeCheck(this, IDC_WEBIMG_PROGRESSIVE, "&Progressive");

    auto* sizeRow = MakeRow({MakeLabel(this, "&Maximum thumbnail dimensions:", m_pSize), m_pSize});
    auto* buttonizeRow = MakeRow({m_pButtonize, buttonize});
    auto* qualityRow = MakeRow({MakeLabel(this, "&Quality:", m_pQuality), quality.box, m_pProgressive});
    auto* column = new QVBoxLayout;
    column->addLayout(sizeRow);
    column->addWidget(m_pEnlarge);
    column->addLayout(buttonizeRow);
    column->addWidget(m_pCaptions);
    column->addLayout(qualityRow);
    column->addStretch(1);
    LayOutWithButtons(this, column,
                      MakeDialogButtons(
                          this, IDC_WEBIMG_DEFAULTS, [this] { OnDefaults(); }, IDD));
}

C_WebThumbnailDlg::~C_WebThumbnailDlg() = default;

// This dialog works on the same record type as the full image dialog but leaves ImgResize,
// ImgSmSize and ImgPctSize as they are in m_work.
bool C_WebThumbnailDlg::DoDataExchange(bool save) {
    using namespace web_gallery_dialogs;
    const NumberField quality{nullptr, m_pQuality, m_pQualitySpin};
    if (!save) {
        ShowComboIndex(m_pSize, m_work.ImgLgSize);
        ShowFlag(m_pEnlarge, m_work.ImgEnlarge);
        ShowFlag(m_pButtonize, m_work.ImgButton);
        ShowFlag(m_pCaptions, m_work.ImgFName);
        // Pictures and thumbnails share the quality limits, so a stored 100 is shown, and after OK
        // stored, as 95.
        ShowNumber(quality, m_work.ImgJpgQlty, kMinQuality, kMaxQuality);
        ShowFlag(m_pProgressive, m_work.ImgJpgProg);
        return true;
    }
    m_work.ImgLgSize = ReadComboIndex(m_pSize, m_work.ImgLgSize);
    m_work.ImgEnlarge = ReadFlag(m_pEnlarge);
    m_work.ImgButton = ReadFlag(m_pButtonize);
    m_work.ImgFName = ReadFlag(m_pCaptions);
    m_work.ImgJpgQlty = ReadNumber(quality, kMinQuality, kMaxQuality);
    m_work.ImgJpgProg = ReadFlag(m_pProgressive);
    return true;
}
