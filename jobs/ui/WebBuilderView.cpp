/*
 * Runs the web gallery form: the destination folder, two clickable page mock-ups, the choice of
 * what to build and the buttons around them. Site commands and clicks on the mock-ups meet in
 * OnSiteCommand, which opens the dialog for one part of the settings record. StartJob brings the
 * typed folder into that record and passes the job list a pointer to it. Since the running job
 * reads the same record, the editing commands and the defaults do nothing until it ends. The
 * record is loaded at construction and saved at destruction.
 */
#include "jobs/ui/WebBuilderView.h"

#include <QAbstractButton>
#include <QCursor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <iterator>
#include <memory>

#include "common/TextFormats.h"
#include "jobs/ui/FileJobList.h"
#include "jobs/ui/JobFormControls.h"
#include "jobs/ui/JobHost.h"
#include "jobs/ui/PageLayoutCtrl.h"
#include "jobs/ui/WebGalleryDialogs.h"
#include "jobs/ui/WebGalleryFiles.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "resources/Cursors.h"
#include "resources/Resource.h"
#include "resources/ids/AppIds.h"
#include "resources/ids/JobIds.h"
#include "resources/ids/WebGalleryFormIds.h"

namespace web_builder_view {

using job_form::AddControl;

// The build radios in the order StartJob asks them, with their parts.
struct BuildChoice {
    int id;
    int parts;
};
// "All" has no entry: GetBuildParts falls back to kWebPartsAll when none of these four is checked.
constexpr BuildChoice kBuildChoices[] = {
    {IDC_WEB_BUILD_HTML, kWebPartsHtml},
    {IDC_WEB_BUILD_IMAGES, kWebPartsImages},
    {IDC_WEB_BUILD_THUMBNAILS, kWebPartsThumbnails},
    {IDC_WEB_BUILD_BACKGROUNDS, kWebPartsBackgrounds},
};

// The Site commands, in menu order.
constexpr UINT kSiteCommands[] = {
    ID_WEB_INDEX_HEADING,    ID_WEB_INDEX_HEADING_TABLE,   ID_WEB_INDEX_TEXT,
    ID_WEB_INDEX_THUMBNAILS, ID_WEB_INDEX_THUMBNAIL_TABLE, ID_WEB_INDEX_BACKGROUND,
    ID_WEB_IMAGE_HEADING,    ID_WEB_IMAGE_HEADING_TABLE,   ID_WEB_IMAGE_TEXT,
    ID_WEB_IMAGE_IMAGES,     ID_WEB_IMAGE_TABLE,           ID_WEB_IMAGE_BACKGROUND,
};

// The command a left click on an area of a mock-up runs.
struct ZoneCommand {
    // Compared with the lParam of UM_PAGE_ZONE_CLICK, hence an int and the casts in the table.
    int zone;
    UINT indexPage;
    UINT imagePages;
};
// Picture and thumbnail areas share their commands, so a click on either opens the thumbnail
// settings from the index page and the full image settings from the image pages.
constexpr ZoneCommand kZoneCommands[] = {
    {static_cast<int>(IDC_PAGE_BACKGROUND), ID_WEB_INDEX_BACKGROUND, ID_WEB_IMAGE_BACKGROUND},
    {IDC_PAGE_HEADING_TABLE, ID_WEB_INDEX_HEADING_TABLE, ID_WEB_IMAGE_HEADING_TABLE},
    {static_cast<int>(IDC_PAGE_PICTURE), ID_WEB_INDEX_THUMBNAILS, ID_WEB_IMAGE_IMAGES},
    {static_cast<int>(IDC_PAGE_THUMBNAIL), ID_WEB_INDEX_THUMBNAILS, ID_WEB_IMAGE_IMAGES},
    {static_cast<int>(IDC_PAGE_TEXT), ID_WEB_INDEX_TEXT, ID_WEB_IMAGE_TEXT},
    {static_cast<int>(IDC_PAGE_TABLE), ID_WEB_INDEX_THUMBNAIL_TABLE, ID_WEB_IMAGE_TABLE},
    {static_cast<int>(IDC_PAGE_HEADING), ID_WEB_INDEX_HEADING, ID_WEB_IMAGE_HEADING},
};

// The default text options the text dialogs' "Defaults" shows.
constexpr int kIndexTextDefault = 1;
constexpr int kImageTextDefault = 3;

// A part record's dialog on a copy of it; the record takes the copy back on OK.
template <class Dialog, class Record, class Setup>
void EditCopy(QWidget* owner, Record& record, Setup setup) {
    // The dialog gets a pointer to this copy, so any result but IDOK leaves the record untouched.
    // The copy is declared before the dialog and therefore outlives it.
    Record copy = record;
    Dialog dialog(owner);
    setup(dialog, copy);
    if (dialog.DoModal() == IDOK)
        record = copy;
}

// The source goes to the dialog as it is, not copied. It is null for the index page; the image
// pages pass the index page's heading.
void EditHeading(QWidget* owner, WebHeadingSettings& record, UINT titleId, const WebHeadingSettings* source) {
    EditCopy<C_WebHeadingDlg>(owner, record, [&](C_WebHeadingDlg& dialog, WebHeadingSettings& copy) {
        dialog.SetSettings(&copy, titleId, source);
    });
}

// The columns flag is true for the thumbnail table only; the other three tables pass false.
void EditTable(QWidget* owner, WebTableSettings& record, UINT titleId, bool columns) {
    EditCopy<C_WebTableDlg>(owner, record, [&](C_WebTableDlg& dialog, WebTableSettings& copy) {
        dialog.SetSettings(&copy, titleId, columns);
    });
}

// For dialogs whose SetSettings needs nothing but the record, with no title or further option.
template <class Dialog, class Record>
void EditRecord(QWidget* owner, Record& record) {
    EditCopy<Dialog>(owner, record, [](Dialog& dialog, Record& copy) { dialog.SetSettings(&copy); });
}

// The size of a page mock-up.
constexpr int kPageWidth = 150;
// Used for the placeholder button and for the control that replaces it, so the swap does not
// change the layout.
constexpr int kPageHeight = 190;

// A page mock-up in its group with the group's caption.
QGroupBox* PageGroup(QWidget* parent, const char* caption, int id) {
    auto* group = new QGroupBox(QString::fromUtf8(caption), parent);
    // Stands in for the form's owner-drawn button until DoDataExchange puts the mock-up there.
    auto* button = new QPushButton(group);
    // DoDataExchange finds the button by this id, and the mock-up's clicks come back under the
    // same number.
    SetDlgCtrlID(button, id);
    button->setFixedSize(kPageWidth, kPageHeight);
    auto* column = new QVBoxLayout(group);
    column->addWidget(button, 0, Qt::AlignCenter);
    return group;
}

}  // namespace web_builder_view

C_WebBuilderView::C_WebBuilderView() {
    SetFormInfo(IDR_WEBGALLERY_TYPE);
    m_settings.Load();
}

// The folder is the one setting that lives in a control between edits; the dialogs have already
// written theirs to the record.
C_WebBuilderView::~C_WebBuilderView() {
    // The form is still whole here: its last state is what the settings keep.
    ControlsToSettings();
    m_settings.Save();
}

bool C_WebBuilderView::CreateForm() {
    using namespace web_builder_view;
    // The form alone is not enough: the index mock-up must be bound too, which happens late in
    // this function. An attempt that stopped before that is not taken for a finished form.
    if (GetForm() && m_pIndexPage)
        return true;
    if (!C_MultipleOpenView::CreateForm())
        return false;
    QWidget* form = GetForm();
    auto* column = qobject_cast<QVBoxLayout*>(form->layout());
    if (!column || column->count() < 3)
        return false;
    // The captions of the list and of the folder row (the form's second and third items).
    column->insertWidget(1, new QLabel(QStringLiteral("Destination Web Folder (drag&drop target)"), form));
    // Inserted after the caption at 1, so that index did not have to allow for this one. The
    // form's items 0, 1 and 2 end up at 1, 3 and 4.
    column->insertWidget(0, new QLabel(QStringLiteral("Image Files (drag&drop target)"), form));

    auto* gallery = new QWidget(form);
    QGroupBox* indexPage = PageGroup(gallery, "Index Page (Click to Edit)", IDC_WEB_INDEX_PAGE);
    QGroupBox* imagePages = PageGroup(gallery, "Image Pages (Click to Edit)", IDC_WEB_IMAGE_PAGE);
    auto* build = new QGroupBox(QStringLiteral("Build"), gallery);
    auto* buildColumn = new QVBoxLayout(build);
    buildColumn->addWidget(AddControl<QRadioButton>(build, IDC_WEB_BUILD_ALL, "All"));
    buildColumn->addWidget(AddControl<QRadioButton>(build, IDC_WEB_BUILD_HTML, "HTML"));
    buildColumn->addWidget(AddControl<QRadioButton>(build, IDC_WEB_BUILD_IMAGES, "Images"));
    buildColumn->addWidget(AddControl<QRadioButton>(build, IDC_WEB_BUILD_THUMBNAILS, "Thumbnails"));
    buildColumn->addWidget(AddControl<QRadioButton>(build, IDC_WEB_BUILD_BACKGROUNDS, "Backgrounds"));
    buildColumn->addStretch(1);
    auto* editText = AddControl<QPushButton>(gallery, IDC_WEB_EDIT_TEXT, "Edit Text");
    auto* openIndex = AddControl<QPushButton>(gallery, IDC_WEB_OPEN_INDEX, "Open INDEX.HTM");
    // Qt lets Enter press an auto-default button in a dialog; these two opt out.
    for (QPushButton* button : {editText, openIndex})
        button->setAutoDefault(false);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(build);
    buttons->addWidget(editText);
    buttons->addWidget(openIndex);
    buttons->addStretch(1);
    auto* row = new QHBoxLayout(gallery);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(indexPage);
    row->addWidget(imagePages);
    row->addLayout(buttons);
    row->addStretch(1);
    // Above the row of "Build", "Options...", "Defaults" and "Help"; binds the mock-ups.
    PlaceSettings(column, gallery);

    // The mock-ups post their clicks to their parent.
    for (C_PageLayoutCtrl* page : {m_pIndexPage, m_pImagePage})
        if (page)
            SetMessageHandler(page->parentWidget(), UM_PAGE_ZONE_CLICK,
                              [this](WPARAM w, LPARAM l) { return OnPageZoneClick(w, l); });
    // Skips an id with no button on the form. The inner lambda copies the member pointer, since it
    // runs long after this function has returned, and the view as context object ends the
    // connection when it is destroyed.
    auto onClick = [this](int id, void (C_WebBuilderView::*handler)()) {
        if (auto* button = qobject_cast<QAbstractButton*>(GetFormItem(id)))
            QObject::connect(button, &QAbstractButton::clicked, this,
                             [this, handler] { (this->*handler)(); });
    };
    onClick(IDC_JOB_START, &C_WebBuilderView::StartJob);
    onClick(IDC_JOB_DEFAULTS, &C_WebBuilderView::OnDefaults);
    onClick(IDC_WEB_EDIT_TEXT, &C_WebBuilderView::OnEditText);
    onClick(IDC_WEB_OPEN_INDEX, &C_WebBuilderView::OnOpenIndexHtml);
    // "Build" and "Open INDEX.HTM" follow the folder as it is typed.
    if (auto* folder = qobject_cast<QLineEdit*>(GetFormItem(IDC_JOB_FOLDER)))
        QObject::connect(folder, &QLineEdit::textChanged, this, [this] { UpdateControls(); });

    // The id is captured by value, so each handler keeps its own command after the loop. The
    // update handler greys the menu items during a job; OnSiteCommand tests again because mock-up
    // clicks reach it without the menu.
    for (UINT id : kSiteCommands) {
        OnCommandId(id, [this, id] { OnSiteCommand(id); });
        OnUpdateCommandUI(id, [this](CCmdUI* ui) { ui->Enable(!IsJobRunning()); });
    }
    return true;
}

void C_WebBuilderView::DoDataExchange(bool save) {
    C_MultipleOpenView::DoDataExchange(save);
    QWidget* form = GetForm();
    if (!form)
        return;
    auto bind = [form](C_PageLayoutCtrl*& page, int id) {
        // The exchange can run more than once, and a mock-up already in place must not be
        // replaced: CreateForm has set a message handler on its parent.
        if (page)
            return;
        // The unique_ptr deletes the control if no button takes it. The page pointer then stays
        // null and the next exchange tries again.
        auto control = std::make_unique<C_PageLayoutCtrl>();
        control->setFixedSize(web_builder_view::kPageWidth, web_builder_view::kPageHeight);
        if (control->SubclassDlgItem(id, form))
            page = control.release();  // the form owns it now
    };
    bind(m_pIndexPage, IDC_WEB_INDEX_PAGE);
    bind(m_pImagePage, IDC_WEB_IMAGE_PAGE);
}

void C_WebBuilderView::OnInitialUpdate() {
    C_MultipleOpenView::OnInitialUpdate();
    if (m_pIndexPage)
        m_pIndexPage->SetPageKind(1);
    if (m_pImagePage)
        m_pImagePage->SetPageKind(0);
    // The folder is written first because UpdateControls reads it back to decide which buttons are
    // enabled.
    SettingsToControls();
    UpdateControls();
    // The build choice is not part of the settings record, so SettingsToControls does not set it
    // and each opened form starts at "All".
    CheckBuildAll();
}

void C_WebBuilderView::OnActivateView(bool activate, CView* activateView, CView* deactivateView) {
    // The base has the main frame follow an activated view.
    C_MultipleOpenView::OnActivateView(activate, activateView, deactivateView);
}

void C_WebBuilderView::UpdateControls() {
    C_MultipleOpenView::UpdateControls();
    C_FileJobList* list = GetJobList();
    // While a full preview is open or a job runs, the buttons keep the state the base gave them.
    if (!list || list->IsFullPreviewOpen() || IsJobRunning())
        return;
    std::string folder;
    const bool hasFolder = GetFolderText(folder) != FALSE;
    // Start can only lose its enabled state here, while the two buttons below are set both ways.
    // With three files and no folder, start and "Open INDEX.HTM" are off, but "Edit Text" still
    // follows the focused row.
    if (QWidget* start = GetFormItem(IDC_JOB_START); start && start->isEnabled())
        start->setEnabled(list->GetRowCount() > 0 && hasFolder);
    if (QWidget* editText = GetFormItem(IDC_WEB_EDIT_TEXT))
        editText->setEnabled(list->GetFocusedRow() >= 0);
    if (QWidget* openIndex = GetFormItem(IDC_WEB_OPEN_INDEX))
        openIndex->setEnabled(hasFolder);
}

void C_WebBuilderView::SettingsToControls() {
    C_MultipleOpenView::SettingsToControls();
    // A changed text fires the edit's textChanged, so UpdateControls runs again from here once
    // CreateForm has connected it.
    if (GetForm())
        SetFolderText(m_settings.DestFolder);
}

void C_WebBuilderView::ControlsToSettings() {
    // Without the folder edit there is nothing to read, and going on would replace the stored
    // folder with an empty one.
    if (!GetFormItem(IDC_JOB_FOLDER))
        return;
    std::string folder;
    GetFolderText(folder);
    CopyStringTruncated(m_settings.DestFolder, folder, WebGallerySettings::kFolderSize - 1, true);
}

BOOL C_WebBuilderView::SaveJobSettings(CFile& file) {
    return m_settings.WriteJob(file);
}

BOOL C_WebBuilderView::LoadJobSettings(CFile& file) {
    // A failed read returns before the controls are touched, so the form goes on showing what it
    // had.
    if (!m_settings.ReadJob(file))
        return FALSE;
    SettingsToControls();
    return TRUE;
}

// The first checked radio in the table decides: "Images" gives kWebPartsImages. "All", or a form
// without these radios, gives kWebPartsAll.
int C_WebBuilderView::GetBuildParts() const {
    for (const auto& choice : web_builder_view::kBuildChoices) {
        auto* radio = qobject_cast<QAbstractButton*>(GetFormItem(choice.id));
        if (radio && radio->isChecked())
            return choice.parts;
    }
    return kWebPartsAll;
}

void C_WebBuilderView::StartJob() {
    C_FileJobList* list = GetJobList();
    if (!list || IsJobRunning())
        return;
    // The job gets the record and not the folder text, so the edit's content has to be in the
    // record before the start. The folder read below only tests that there is one.
    ControlsToSettings();
    std::string folder;
    if (!GetFolderText(folder))
        return;
    // The list keeps working with this pointer while the job runs, so the record must stay in
    // place and unchanged until it ends.
    list->StartWebGallery(&m_settings, GetJobName(), GetBuildParts());
}

void C_WebBuilderView::CheckBuildAll() {
    // "All" has to come first. Qt will not uncheck the checked button of an exclusive group, but
    // checking "All" releases it, and the later setChecked(false) calls then find nothing left to
    // clear.
    for (int id : {IDC_WEB_BUILD_ALL, IDC_WEB_BUILD_HTML, IDC_WEB_BUILD_IMAGES, IDC_WEB_BUILD_THUMBNAILS,
                   IDC_WEB_BUILD_BACKGROUNDS})
        if (auto* radio = qobject_cast<QAbstractButton*>(GetFormItem(id)))
            radio->setChecked(id == IDC_WEB_BUILD_ALL);
}

// Refused during a job, because it would change the record under the worker.
void C_WebBuilderView::OnDefaults() {
    if (IsJobRunning())
        return;
    // A folder typed or dropped since the settings were last read stays.
    ControlsToSettings();
    m_settings.SetDefaults();
    CheckBuildAll();
    // Comes after the defaults are set, so the folder edit shows what the record now holds.
    SettingsToControls();
}

void C_WebBuilderView::OnEditText() {
    std::string path;
    // Without a focused file there is no path, and nothing is opened.
    if (C_FileJobList* list = GetJobList(); list && !IsJobRunning() && list->GetFocusedPath(path, nullptr))
        OpenImageTextFile(path);
}

// Takes the folder from the edit and not from the record, so it opens the index of the folder now
// typed, even before a build has stored it.
void C_WebBuilderView::OnOpenIndexHtml() {
    std::string folder;
    if (GetFolderText(folder))
        OpenGalleryIndex(folder);
}

void C_WebBuilderView::EditIndexText() {
    std::string folder;
    GetFolderText(folder);
    C_WebIndexTextDlg dialog(this);
    // Unlike the EditCopy dialogs, this one gets the address of the setting itself, so whatever it
    // writes there stays, whichever result DoModal returns.
    dialog.SetOption(&m_settings.IndexText, web_builder_view::kIndexTextDefault, folder);
    // The dialog's edit button ends it with its own id as the result; the text file is opened only
    // then, after the dialog has closed.
    if (dialog.DoModal() == IDC_WEBTXT_EDIT_FILE)
        OpenIndexPageText(folder);
}

void C_WebBuilderView::EditImageText() {
    std::string folder;
    GetFolderText(folder);
    C_WebImageTextDlg dialog(this);
    // Works on the setting in place, as EditIndexText does, but with the image pages' option,
    // default and text file.
    dialog.SetOption(&m_settings.ImageText, web_builder_view::kImageTextDefault, folder);
    if (dialog.DoModal() == IDC_WEBTXT_EDIT_FILE)
        OpenImagePagesText(folder);
}

void C_WebBuilderView::OnSiteCommand(UINT id) {
    using namespace web_builder_view;
    // The running job's worker reads the settings.
    if (IsJobRunning())
        return;
    WebGallerySettings& s = m_settings;
    // Menu items and mock-up areas both end here. A new command needs a case here and an entry in
    // kSiteCommands, and one in kZoneCommands if an area is to open it.
    switch (id) {
        case ID_WEB_INDEX_HEADING:
            EditHeading(this, s.IndexHead, IDS_WEB_INDEX_HEAD_TITLE, nullptr);
            break;
        case ID_WEB_INDEX_HEADING_TABLE:
            EditTable(this, s.IndexHeaderTbl, IDS_WEB_INDEX_HEADER_TBL_TITLE, false);
            break;
        case ID_WEB_INDEX_TEXT:
            EditIndexText();
            break;
        case ID_WEB_INDEX_THUMBNAILS:
            EditRecord<C_WebThumbnailDlg>(this, s.ThumbImage);
            break;
        case ID_WEB_INDEX_THUMBNAIL_TABLE:
            EditTable(this, s.ThumbTbl, IDS_WEB_THUMB_TBL_TITLE, true);
            break;
        case ID_WEB_INDEX_BACKGROUND:
            EditRecord<C_WebBackgroundDlg>(this, s.IndexBkgnd);
            break;
        case ID_WEB_IMAGE_HEADING:
            // The index heading is passed from the live record, so the dialog sees its state at
            // this moment, including changes accepted earlier in the session.
            EditHeading(this, s.ImageHead, IDS_WEB_IMAGE_HEAD_TITLE, &s.IndexHead);
            break;
        case ID_WEB_IMAGE_HEADING_TABLE:
            EditTable(this, s.ImgHeaderTbl, IDS_WEB_IMG_HEADER_TBL_TITLE, false);
            break;
        case ID_WEB_IMAGE_TEXT:
            EditImageText();
            break;
        case ID_WEB_IMAGE_IMAGES:
            EditRecord<C_WebFullImageDlg>(this, s.Fullimage);
            break;
        case ID_WEB_IMAGE_TABLE:
            EditTable(this, s.ImageTbl, IDS_WEB_IMAGE_TBL_TITLE, false);
            break;
        case ID_WEB_IMAGE_BACKGROUND:
            EditRecord<C_WebImageBackgroundDlg>(this, s.ImageBkgnd);
            break;
        default:
            break;
    }
}

// The wParam names the mock-up and the lParam the area. A left click on the index page's text area
// runs ID_WEB_INDEX_TEXT; the same area on the image pages runs ID_WEB_IMAGE_TEXT.
LRESULT C_WebBuilderView::OnPageZoneClick(WPARAM wParam, LPARAM lParam) {
    using namespace web_builder_view;
    const int page = static_cast<int>(wParam);
    if (page != IDC_WEB_INDEX_PAGE && page != IDC_WEB_IMAGE_PAGE)
        return 0;
    const bool indexPage = page == IDC_WEB_INDEX_PAGE;
    // A right click carries the control's id in both parameters, so it has to be sorted out before
    // the lParam is looked up as an area.
    if (static_cast<int>(lParam) == page) {
        // Its page's context menu at the cursor; the main frame owns it and
        // routes its commands to the active view, this one.
        C_JobHost* host = GetJobHost();
        QMenu* menu = host ? host->GetPageContextMenu(indexPage ? IDR_INDEX_PAGE : IDR_IMAGE_PAGES) : nullptr;
        // The call returns once the menu has closed. Without a host or a menu the right click does
        // nothing.
        if (menu)
            menu->exec(QCursor::pos());
        return 0;
    }
    // An area missing from the table is ignored.
    for (const ZoneCommand& zone : kZoneCommands) {
        if (zone.zone == static_cast<int>(lParam)) {
            OnSiteCommand(indexPage ? zone.indexPage : zone.imagePages);
            break;
        }
    }
    return 0;
}
