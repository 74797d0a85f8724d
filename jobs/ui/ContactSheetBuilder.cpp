/*
 * Builds the contact sheet page of the job form and moves its values between the controls and one
 * ContactSheetLayout, m_layout. CreateForm makes the controls, DoDataExchange looks them up by ID,
 * and SettingsToControls and ControlsToSettings carry the values out and back. Painting the
 * preview also runs ControlsToSettings, so a redraw changes the layout as well as the screen. Code
 * that changes m_layout directly must therefore refill the controls before the next paint, or the
 * old control values win. Building reads the form once more and hands the layout to the job list.
 */
#include "jobs/ui/ContactSheetBuilder.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "common/ui/FontCombo.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/PaperSizeCombo.h"
#include "common/ui/SpinNotify.h"
#include "common/ui/SpinSliderCtrl.h"
#include "jobs/ui/FileJobList.h"
#include "jobs/ui/JobFormControls.h"
#include "jobs/ui/JobHost.h"
#include "platform/ui/Document.h"
#include "platform/ui/Messages.h"
#include "platform/ui/OwnerDrawButton.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/ids/ContactSheetFormIds.h"
#include "resources/ids/JobIds.h"

namespace contact_sheet_builder {

// The form's own lists: the resolutions in ContactSheetDpiTable's order, and
// the faces shown until the main frame's list replaces them.
constexpr const char* kResolutionItems[] = {"Screen: 72 DPI",     "100 DPI", "Good: 150 DPI",    "200 DPI",
                                            "Excelent : 300 DPI", "450 DPI", "Overkill: 600 DPI"};
// The combo's index is stored as PaperDPI, so both tables must have the same length. Only the
// length is checked here; the order has to be kept by hand.
static_assert(std::size(kResolutionItems) == std::size(ContactSheetDpiTable));
constexpr const char* kFormFonts[] = {"Arial", "Courier", "Helvetica", "Times", "Times New Roman"};

// The check boxes and their fields; the ones that change the page redraw it.
struct CheckField {
    int id;
    // Pointer to member: one loop can load or store whichever flag belongs to the ID.
    BOOL ContactSheetLayout::*field;
    bool redraws;
};
// SettingsToControls and OnSettingClicked both work from this table. A new check box needs a row
// here and its ID in the list CreateForm connects to OnSettingClicked; ControlsToSettings does not
// read the boxes.
constexpr CheckField kChecks[] = {
    {IDC_CS_CAPTIONS, &ContactSheetLayout::Captions, true},
    {IDC_CS_ENLARGE, &ContactSheetLayout::Enlarge, false},
    {IDC_CS_BUTTONIZE, &ContactSheetLayout::Buttonize, true},
    {IDC_CS_PROGRESSIVE, &ContactSheetLayout::Progressive, false},
    {IDC_CS_CROP, &ContactSheetLayout::Crop, false},
    {IDC_CS_ROTATE, &ContactSheetLayout::Rotate, false},
    {IDC_CS_SQUARE, &ContactSheetLayout::SquareThumbs, true},
    {IDC_CS_LANDSCAPE, &ContactSheetLayout::Landscape, true},
};

using job_form::AddControl;

QLabel* Label(QWidget* parent, const char* text) {
    return new QLabel(QString::fromUtf8(text), parent);
}

// The edit's number kept inside the field's range: a half-typed text never
// gives the layout an empty grid or a divisor of zero.
int EditValue(const C_IntEdit* edit, int low, int high, int keep) {
    // With a range of 1 to 10, a typed 0 gives 1 and 25 gives 10. Without an edit the caller's
    // present value is returned unchanged and unclamped.
    return edit ? std::clamp(GetWindowInt(edit), low, high) : keep;
}

void SetSpin(C_SpinSliderCtrl* spin, int low, int high, int value) {
    if (!spin)
        return;
    // The range goes in first so that the position is set against the new limits, not the previous
    // ones.
    spin->SetRange(low, high, true);
    spin->SetPos(value);
}

}  // namespace contact_sheet_builder

C_ContactSheetBuilder::C_ContactSheetBuilder() {
    SetFormInfo(IDR_CONTACTSHEET_TYPE);
    m_layout.LoadSettings();
}

C_ContactSheetBuilder::~C_ContactSheetBuilder() {
    // The form is still whole here: its last state is what the settings keep.
    ControlsToSettings();
    // If there is no form, ControlsToSettings returns at once and the layout is saved as it
    // stands.
    m_layout.SaveSettings();
}

bool C_ContactSheetBuilder::CreateForm() {
    using namespace contact_sheet_builder;
    // A bound preview means the sheet's controls already exist. Going on would add a second set
    // and connect the handlers twice.
    if (GetForm() && m_pPreview)
        return true;
    if (!C_MultipleOpenView::CreateForm())
        return false;
    QWidget* form = GetForm();
    // The sheet is placed in the column the base has laid out; a form with any other kind of
    // layout cannot take it, and creation fails.
    auto* column = qobject_cast<QVBoxLayout*>(form->layout());
    if (!column)
        return false;

    // Shared by the four spin edits that shape the page, so a change there repaints the preview
    // without waiting for the focus to leave.
    auto redraw = [this] { RedrawPreview(); };
    auto* sheet = new QGroupBox(QStringLiteral("Contact Sheet Settings"), form);
    const SpinEditField across =
        AddSpinEdit(sheet, IDC_CS_THUMBS_ACROSS, IDC_CS_THUMBS_ACROSS_SLIDER, redraw);
    const SpinEditField down = AddSpinEdit(sheet, IDC_CS_THUMBS_DOWN, IDC_CS_THUMBS_DOWN_SLIDER, redraw);
    auto* enlarge = AddControl<QCheckBox>(sheet, IDC_CS_ENLARGE, "Enlarge");
    auto* crop = AddControl<QCheckBox>(sheet, IDC_CS_CROP, "Crop");
    auto* buttonize = AddControl<QCheckBox>(sheet, IDC_CS_BUTTONIZE, "Buttonize");
    auto* buttonizeSettings = AddControl<QPushButton>(sheet, IDC_CS_BUTTONIZE_SETTINGS, "...");
    // Inside a QDialog a push button is auto-default unless told otherwise, and Enter in a field
    // could then press it.
    buttonizeSettings->setAutoDefault(false);
    buttonizeSettings->setFixedWidth(32);
    auto* rotate = AddControl<QCheckBox>(sheet, IDC_CS_ROTATE, "Rotate");
    auto* captions = AddControl<QCheckBox>(sheet, IDC_CS_CAPTIONS, "Filenames");
    auto* square = AddControl<QCheckBox>(sheet, IDC_CS_SQUARE, "Square");
    auto* font = new C_FontCombo(sheet);
    // Controls constructed directly need their ID set by hand; DoDataExchange and GetFormItem find
    // them by it.
    SetDlgCtrlID(font, IDC_CS_FONT);
    for (const char* face : kFormFonts)
        font->addItem(QString::fromUtf8(face));
    const SpinEditField textHeight =
        AddSpinEdit(sheet, IDC_CS_TEXT_HEIGHT, IDC_CS_TEXT_HEIGHT_SLIDER, redraw);
    const SpinEditField spacing = AddSpinEdit(sheet, IDC_CS_SPACING, IDC_CS_SPACING_SLIDER, redraw);

    // Qt makes radio buttons exclusive among siblings of one parent, so the two order buttons get
    // a group box of their own.
    auto* order = new QGroupBox(QStringLiteral("Order"), sheet);
    auto* leftToRight = AddControl<QRadioButton>(order, IDC_CS_ORDER_ACROSS, "Left to Right");
    auto* topToBottom = AddControl<QRadioButton>(order, IDC_CS_ORDER_DOWN, "Top to Bottom");
    auto* orderColumn = new QVBoxLayout(order);
    orderColumn->addWidget(leftToRight);
    orderColumn->addWidget(topToBottom);

    auto* jpeg = new QGroupBox(QStringLiteral("JPEG Compression"), sheet);
    // No redraw callback here, unlike the other spin edits. The number reaches the layout when
    // ControlsToSettings next runs.
    const SpinEditField quality = AddSpinEdit(jpeg, IDC_CS_QUALITY, IDC_CS_QUALITY_SLIDER);
    auto* progressive = AddControl<QCheckBox>(jpeg, IDC_CS_PROGRESSIVE, "Progressive");
    auto* jpegRows = new QGridLayout(jpeg);
    jpegRows->addWidget(Label(jpeg, "Quality:"), 0, 0);
    jpegRows->addWidget(quality.box, 0, 1);
    jpegRows->addWidget(progressive, 1, 0, 1, 2);

    auto* paper = new PaperSizeCombo(sheet);
    SetDlgCtrlID(paper, IDC_CS_PAPER_SIZE);
    paper->setMinimumWidth(170);
    auto* landscape = AddControl<QCheckBox>(sheet, IDC_CS_LANDSCAPE, "Landscape");
    auto* resolution = new QComboBox(sheet);
    SetDlgCtrlID(resolution, IDC_CS_RESOLUTION);
    for (const char* item : kResolutionItems)
        resolution->addItem(QString::fromUtf8(item));
    auto* preview = new COwnerDrawButton(sheet);
    SetDlgCtrlID(preview, IDC_CS_PAGE_PREVIEW);
    preview->setFixedSize(150, 180);
    // Clicking the page must not take the focus from an edit that is being typed in.
    preview->setFocusPolicy(Qt::NoFocus);

    // Grid and thumbnails | captions and order | paper and compression | page.
    auto* gridRow = new QHBoxLayout;
    gridRow->addWidget(across.box);
    gridRow->addWidget(Label(sheet, "x"));
    gridRow->addWidget(down.box);
    gridRow->addStretch(1);
    auto* buttonizeRow = new QHBoxLayout;
    buttonizeRow->addWidget(buttonize);
    buttonizeRow->addWidget(buttonizeSettings);
    buttonizeRow->addStretch(1);
    auto* thumbs = new QVBoxLayout;
    thumbs->addLayout(gridRow);
    // The casts give the braced list a single element type, which the range loop needs in order to
    // deduce it.
    for (QWidget* check : {static_cast<QWidget*>(enlarge), static_cast<QWidget*>(crop)})
        thumbs->addWidget(check);
    thumbs->addLayout(buttonizeRow);
    for (QWidget* check :
         {static_cast<QWidget*>(rotate), static_cast<QWidget*>(captions), static_cast<QWidget*>(square)})
        thumbs->addWidget(check);
    thumbs->addStretch(1);

    auto* text = new QGridLayout;
    text->addWidget(Label(sheet, "Font:"), 0, 0);
    text->addWidget(font, 0, 1, 1, 2);
    text->addWidget(Label(sheet, "Text height:"), 1, 0);
    text->addWidget(textHeight.box, 1, 1);
    text->addWidget(Label(sheet, "%"), 1, 2);
    text->addWidget(Label(sheet, "Thumb spacing:"), 2, 0);
    text->addWidget(spacing.box, 2, 1);
    text->addWidget(Label(sheet, "%"), 2, 2);
    text->addWidget(order, 3, 0, 1, 3);
    text->setRowStretch(4, 1);

    auto* page = new QGridLayout;
    page->addWidget(Label(sheet, "Paper size:"), 0, 0);
    page->addWidget(paper, 0, 1);
    page->addWidget(landscape, 1, 1);
    page->addWidget(Label(sheet, "Resolution:"), 2, 0);
    page->addWidget(resolution, 2, 1);
    page->addWidget(jpeg, 3, 0, 1, 2);
    page->setRowStretch(4, 1);

    // Only this layout is constructed on the sheet. The three columns become its children through
    // addLayout, and Qt deletes them along with it.
    auto* row = new QHBoxLayout(sheet);
    row->addLayout(thumbs);
    row->addLayout(text);
    row->addLayout(page);
    row->addWidget(preview, 0, Qt::AlignTop);
    // Above the row of "Build", "Options...", "Defaults" and "Help".
    PlaceSettings(column, sheet);

    // The preview's parent draws it.
    SetMessageHandler(sheet, WM_DRAWITEM, [this](WPARAM id, LPARAM lParam) -> LRESULT {
        // The handler sits on the sheet and may be sent other controls' draw messages; FALSE
        // reports those as not handled.
        if (static_cast<int>(id) != IDC_CS_PAGE_PREVIEW)
            return FALSE;
        DrawPagePreview(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    });
    // These members are set by DoDataExchange, so it must have run once the controls exist. A
    // pointer that is still null is skipped and gets no event filter.
    for (QWidget* watched :
         {static_cast<QWidget*>(m_pTextHeight), static_cast<QWidget*>(m_pSpacing),
          static_cast<QWidget*>(m_pAcross), static_cast<QWidget*>(m_pDown), static_cast<QWidget*>(m_pPaper)})
        if (watched)
            watched->installEventFilter(this);
    for (QComboBox* list : {m_pResolution, static_cast<QComboBox*>(m_pPaper)})
        if (list)
            QObject::connect(list, &QComboBox::currentIndexChanged, this, [this] { RedrawPreview(); });
    // The clicked signal is not emitted by setChecked, so filling the form from the layout does
    // not come back through OnSettingClicked.
    for (int id : {IDC_CS_CAPTIONS, IDC_CS_ENLARGE, IDC_CS_BUTTONIZE, IDC_CS_PROGRESSIVE, IDC_CS_CROP,
                   IDC_CS_ROTATE, IDC_CS_SQUARE, IDC_CS_LANDSCAPE, IDC_CS_ORDER_ACROSS, IDC_CS_ORDER_DOWN})
        if (auto* button = qobject_cast<QAbstractButton*>(GetFormItem(id)))
            QObject::connect(button, &QAbstractButton::clicked, this, [this, id] { OnSettingClicked(id); });
    auto onClick = [this](int id, void (C_ContactSheetBuilder::*handler)()) {
        if (auto* button = qobject_cast<QAbstractButton*>(GetFormItem(id)))
            QObject::connect(button, &QAbstractButton::clicked, this,
                             [this, handler] { (this->*handler)(); });
    };
    onClick(IDC_JOB_START, &C_ContactSheetBuilder::OnBuild);
    onClick(IDC_JOB_DEFAULTS, &C_ContactSheetBuilder::OnDefaults);
    onClick(IDC_CS_BUTTONIZE_SETTINGS, &C_ContactSheetBuilder::OnButtonizeSettings);
    // The folder is taken as it is typed, as the check boxes are: files
    // added meanwhile put the settings into the form again, and "Build"
    // follows the text, not only a chosen folder.
    if (auto* folder = qobject_cast<QLineEdit*>(GetFormItem(IDC_JOB_FOLDER)))
        QObject::connect(folder, &QLineEdit::textChanged, this, [this] {
            std::string path;
            GetFolderText(path);
            m_layout.LastDestFolder = path;
            UpdateControls();
        });
    return true;
}

// The save flag matters only to the base. This part binds pointers in either direction and moves
// no values; the code using them tests for null.
void C_ContactSheetBuilder::DoDataExchange(bool save) {
    C_MultipleOpenView::DoDataExchange(save);
    QWidget* form = GetForm();
    m_pFont = FindDlgItem<C_FontCombo>(form, IDC_CS_FONT);
    m_pTextHeightSlider = FindDlgItem<C_SpinSliderCtrl>(form, IDC_CS_TEXT_HEIGHT_SLIDER);
    m_pTextHeight = FindDlgItem<C_IntEdit>(form, IDC_CS_TEXT_HEIGHT);
    m_pSpacingSlider = FindDlgItem<C_SpinSliderCtrl>(form, IDC_CS_SPACING_SLIDER);
    m_pSpacing = FindDlgItem<C_IntEdit>(form, IDC_CS_SPACING);
    m_pPreview = FindDlgItem(form, IDC_CS_PAGE_PREVIEW);
    m_pResolution = FindDlgItem<QComboBox>(form, IDC_CS_RESOLUTION);
    m_pQualitySlider = FindDlgItem<C_SpinSliderCtrl>(form, IDC_CS_QUALITY_SLIDER);
    m_pQuality = FindDlgItem<C_IntEdit>(form, IDC_CS_QUALITY);
    m_pDownSlider = FindDlgItem<C_SpinSliderCtrl>(form, IDC_CS_THUMBS_DOWN_SLIDER);
    m_pDown = FindDlgItem<C_IntEdit>(form, IDC_CS_THUMBS_DOWN);
    m_pAcrossSlider = FindDlgItem<C_SpinSliderCtrl>(form, IDC_CS_THUMBS_ACROSS_SLIDER);
    m_pAcross = FindDlgItem<C_IntEdit>(form, IDC_CS_THUMBS_ACROSS);
    m_pPaper = FindDlgItem<PaperSizeCombo>(form, IDC_CS_PAPER_SIZE);
}

void C_ContactSheetBuilder::OnInitialUpdate() {
    C_MultipleOpenView::OnInitialUpdate();
    // The main frame's faces take the place of the form's five.
    if (m_pFont)
        m_pFont->Fill(this);
    // The font list must be filled before this, because SettingsToControls limits TextFont to the
    // list's size: with only the form's five faces, a stored index of 12 would be cut to 4.
    SettingsToControls();
    UpdateControls();
}

void C_ContactSheetBuilder::OnActivateView(bool activate, CView* activateView, CView* deactivateView) {
    // The base has the main frame follow an activated view.
    C_MultipleOpenView::OnActivateView(activate, activateView, deactivateView);
}

void C_ContactSheetBuilder::UpdateControls() {
    C_MultipleOpenView::UpdateControls();
    QWidget* start = GetFormItem(IDC_JOB_START);
    // This override only narrows what the base decided. It never enables a disabled button, so
    // enabling "Build" again depends on the base call above.
    if (!start || !start->isEnabled() || IsJobRunning())
        return;
    std::string folder;
    // The folder's text is not used here, only whether GetFolderText reports one.
    const bool canBuild = GetJobList() && GetJobList()->GetRowCount() > 0 && GetFolderText(folder);
    start->setEnabled(canBuild);
}

void C_ContactSheetBuilder::SettingsToControls() {
    using contact_sheet_builder::SetSpin;
    C_MultipleOpenView::SettingsToControls();
    if (!GetForm())
        return;
    SetFolderText(m_layout.LastDestFolder);
    if (m_pPaper) {
        m_pPaper->SetLimits(ContactSheetLayout::kMaxPaperInches, ContactSheetLayout::kMaxPaperInches,
                            ContactSheetLayout::kMinPaperInches, ContactSheetLayout::kMinPaperInches);
        // The paper list takes its size as text: 8.5 by 11 becomes "8.500000 11.000000".
        char size[128];
        std::snprintf(size, sizeof size, "%f %f", m_layout.PaperW, m_layout.PaperH);
        // Fill adds the papers: the list is refilled, not grown.
        m_pPaper->clear();
        m_pPaper->Fill(size);
    }
    // Only the spin-sliders are set, while ControlsToSettings reads the edits. Each pair has to
    // agree, or the value set here is lost at the next read.
    SetSpin(m_pAcrossSlider, ContactSheetLayout::kMinThumbs, ContactSheetLayout::kMaxThumbs,
            m_layout.ThumbsAcross);
    SetSpin(m_pDownSlider, ContactSheetLayout::kMinThumbs, ContactSheetLayout::kMaxThumbs,
            m_layout.ThumbsDown);
    SetSpin(m_pTextHeightSlider, ContactSheetLayout::kMinTextHeight, ContactSheetLayout::kMaxTextHeight,
            m_layout.TextHeight);
    SetSpin(m_pSpacingSlider, 0, ContactSheetLayout::kMaxSpacing, m_layout.ThumbSpacing);
    SetSpin(m_pQualitySlider, ContactSheetLayout::kMinQuality, ContactSheetLayout::kMaxQuality,
            m_layout.Quality);
    for (const auto& check : contact_sheet_builder::kChecks)
        if (auto* box = qobject_cast<QAbstractButton*>(GetFormItem(check.id)))
            box->setChecked(m_layout.*check.field != 0);
    // Both buttons need their call. Qt ignores unchecking the checked button of an exclusive
    // group, so going from order 0 to 1 takes effect when the second button is checked, which
    // releases the first.
    if (auto* radio = qobject_cast<QAbstractButton*>(GetFormItem(IDC_CS_ORDER_ACROSS)))
        radio->setChecked(m_layout.Order == 0);
    if (auto* radio = qobject_cast<QAbstractButton*>(GetFormItem(IDC_CS_ORDER_DOWN)))
        radio->setChecked(m_layout.Order == 1);
    if (m_pFont) {
        // The lower limit is applied last on purpose: an empty list gives count() - 1 = -1, and
        // the outer max turns that into 0. The corrected index is written back to the layout.
        m_layout.TextFont = std::max(0, std::min(m_layout.TextFont, m_pFont->count() - 1));
        m_pFont->setCurrentIndex(m_layout.TextFont);
    }
    // PaperDPI is an index, not a resolution: 2 selects "Good: 150 DPI". An index outside the list
    // leaves the combo without a selection.
    if (m_pResolution)
        m_pResolution->setCurrentIndex(m_layout.PaperDPI);
    RedrawPreview();
}

// Runs before a build, at destruction and at each preview paint, so it must stay cheap and cope
// with half-typed input. Missing controls and lists without a selection leave their fields as they
// were.
void C_ContactSheetBuilder::ControlsToSettings() {
    using contact_sheet_builder::EditValue;
    if (!GetForm())
        return;
    std::string folder;
    GetFolderText(folder);
    m_layout.LastDestFolder = folder;
    m_layout.Quality = EditValue(m_pQuality, ContactSheetLayout::kMinQuality, ContactSheetLayout::kMaxQuality,
                                 m_layout.Quality);
    m_layout.ThumbsAcross = EditValue(m_pAcross, ContactSheetLayout::kMinThumbs,
                                      ContactSheetLayout::kMaxThumbs, m_layout.ThumbsAcross);
    m_layout.ThumbsDown = EditValue(m_pDown, ContactSheetLayout::kMinThumbs, ContactSheetLayout::kMaxThumbs,
                                    m_layout.ThumbsDown);
    m_layout.ThumbSpacing = EditValue(m_pSpacing, 0, ContactSheetLayout::kMaxSpacing, m_layout.ThumbSpacing);
    m_layout.TextHeight = EditValue(m_pTextHeight, ContactSheetLayout::kMinTextHeight,
                                    ContactSheetLayout::kMaxTextHeight, m_layout.TextHeight);
    // Index and face name are stored together so that they describe the same entry; with nothing
    // selected both keep their old values.
    if (m_pFont && m_pFont->currentIndex() >= 0) {
        m_layout.TextFont = m_pFont->currentIndex();
        m_layout.FaceName = m_pFont->currentText().toStdString();
    }
    if (m_pPaper) {
        // Both start from the layout's own size, so a dimension that GetSize does not set keeps
        // its present value.
        double width = m_layout.PaperW;
        double height = m_layout.PaperH;
        m_pPaper->GetSize(width, height);
        // The list keeps these limits once it loses the focus; a text still
        // being typed is held to them too.
        m_layout.PaperW =
            std::clamp(width, ContactSheetLayout::kMinPaperInches, ContactSheetLayout::kMaxPaperInches);
        m_layout.PaperH =
            std::clamp(height, ContactSheetLayout::kMinPaperInches, ContactSheetLayout::kMaxPaperInches);
    }
    if (m_pResolution && m_pResolution->currentIndex() >= 0)
        m_layout.PaperDPI = m_pResolution->currentIndex();
}

BOOL C_ContactSheetBuilder::SaveJobSettings(CFile& file) {
    return m_layout.WriteJobSettings(file) ? TRUE : FALSE;
}

BOOL C_ContactSheetBuilder::LoadJobSettings(CFile& file) {
    if (!m_layout.ReadJobSettings(file))
        return FALSE;
    // The controls must take the loaded values now. The next preview paint reads the form back and
    // would otherwise overwrite the layout with what was shown before. After a failed read the
    // form is not refilled.
    SettingsToControls();
    return TRUE;
}

void C_ContactSheetBuilder::OnBuild() {
    C_FileJobList* list = GetJobList();
    if (!list || IsJobRunning())
        return;
    // Typed numbers are not stored as they change, so the form is read here to give the job what
    // is on screen.
    ControlsToSettings();
    // StartContactSheets copies the layout and the rows for the worker, so later edits do not
    // affect a running job. It also keeps this pointer, which refers to a member of the view.
    list->StartContactSheets(&m_layout, GetJobName());
}

void C_ContactSheetBuilder::OnDefaults() {
    m_layout.SetDefaults();
    // Needed for the same reason as after loading a job: stale controls would undo the defaults at
    // the next paint.
    SettingsToControls();
}

void C_ContactSheetBuilder::OnButtonizeSettings() {
    // These parameters belong to the host, not to m_layout. StartContactSheets copies them when a
    // job starts with Buttonize on, so a change made here applies from the next build.
    if (C_JobHost* host = GetJobHost())
        host->EditButtonizeDefaults();
}

void C_ContactSheetBuilder::OnSettingClicked(int id) {
    if (id == IDC_CS_ORDER_ACROSS || id == IDC_CS_ORDER_DOWN) {
        // 0 fills the sheet from left to right, 1 from top to bottom. SettingsToControls uses the
        // same coding.
        m_layout.Order = id == IDC_CS_ORDER_ACROSS ? 0 : 1;
        RedrawPreview();
        return;
    }
    for (const auto& check : contact_sheet_builder::kChecks) {
        if (check.id != id)
            continue;
        auto* box = qobject_cast<QAbstractButton*>(GetFormItem(id));
        if (!box)
            return;
        m_layout.*check.field = box->isChecked() ? 1 : 0;
        // Options that leave the schematic page unchanged are stored without a repaint.
        if (check.redraws)
            RedrawPreview();
        return;
    }
}

void C_ContactSheetBuilder::RedrawPreview() {
    // QWidget::update only schedules a paint, and that matters: refilling the paper list in
    // SettingsToControls fires this midway, and painting at once would read half-filled controls
    // back into the layout.
    if (m_pPreview)
        m_pPreview->update();
}

bool C_ContactSheetBuilder::eventFilter(QObject* watched, QEvent* event) {
    // Leaving a field is when its typed text should show on the page. The event is only observed;
    // the base still decides whether it goes on.
    if (event->type() == QEvent::FocusOut)
        RedrawPreview();
    return C_MultipleOpenView::eventFilter(watched, event);
}

void C_ContactSheetBuilder::DrawPagePreview(DRAWITEMSTRUCT* item) {
    if (!item || !item->pDC)
        return;
    // The edits may hold text newer than the layout, so they are read, within their limits, before
    // the page is drawn.
    ControlsToSettings();
    // The number of files goes to the preview with the layout; without a job list it is 0.
    m_layout.PaintPreview(item->rcItem, item->pDC, GetJobList() ? GetJobList()->GetRowCount() : 0);
}
