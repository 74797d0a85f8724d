/*
 * Builds and runs the form that the job windows share: file list, preview, buttons and, for two of
 * the jobs, an output folder. SetFormInfo must come first, since CreateForm builds nothing without
 * a form id; OnInitialUpdate then prepares the list and posts the loading of a job file. Files
 * arrive through AddFiles or through a drop, which passes from the Qt drag events to JobDropTarget
 * and back to OnDropFiles. IsJobRunning is the shared gate: while it holds, new files and drops
 * are refused and UpdateControls leaves the buttons alone.
 */
#include "jobs/ui/MultipleOpenView.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include "common/Paths.h"
#include "common/Settings.h"
#include "common/ui/DrawingHelpers.h"
#include "jobs/FileNameList.h"
#include "jobs/JobTypes.h"
#include "jobs/ui/FileJobList.h"
#include "jobs/ui/JobFormControls.h"
#include "jobs/ui/JobHost.h"
#include "jobs/ui/MultiOpenProgressWnd.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OwnerDrawButton.h"
#include "platform/ui/Window.h"
#include "resources/Bitmaps.h"
#include "resources/Resource.h"
#include "resources/ids/JobIds.h"

namespace multiple_open_view {

// The start button's caption: the slide show starts, the batch print prints, the others build.
const char* StartCaption(UINT formId) {
    switch (formId) {
        case IDD_SLIDE_SHOW_FORM:
            return "Start";
        case IDD_BATCH_PRINT_FORM:
            return "Print";
        default:
            return "Build";
    }
}

using job_form::AddControl;

QPushButton* AddButton(QWidget* form, int id, const char* text) {
    auto* button = AddControl<QPushButton>(form, id, text);
    button->setAutoDefault(false);
    return button;
}

void SetIcon(QWidget* button, UINT bitmapId) {
    auto* push = qobject_cast<QPushButton*>(button);
    // The cast also yields null for a null widget, so a form without this button is simply passed
    // over.
    if (!push)
        return;
    if (std::unique_ptr<CBitmap> bitmap = LoadSysColorBitmap(bitmapId); bitmap && bitmap->IsValid()) {
        const QPixmap pixmap = QPixmap::fromImage(bitmap->GetImage());
        push->setIcon(pixmap);
        push->setIconSize(pixmap.size());
    }
}

// Whether the screen point lies on the control.
bool IsOnControl(const QWidget* control, const QPoint& screenPoint) {
    // The rectangle is in the control's own coordinates, hence the mapping. A hidden control still
    // has a rectangle, so visibility is tested separately.
    return control && control->isVisible() && control->rect().contains(control->mapFromGlobal(screenPoint));
}

}  // namespace multiple_open_view

C_MultipleOpenView::C_MultipleOpenView() {
    // Preview is on when the setting has never been stored; the destructor writes the current
    // state back, so the last view closed decides how the next one starts.
    m_bPreview = ReadSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_MULTIPLE_OPEN_PREVIEW, 1);
    m_pDropTarget = std::make_unique<JobDropTarget>(this);
}

C_MultipleOpenView::~C_MultipleOpenView() {
    WriteSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_MULTIPLE_OPEN_PREVIEW, m_bPreview);
    m_pProgress.reset();
    // The list stops its worker and waits for it while the view is still whole.
    delete m_pJobList;
    m_pJobList = nullptr;
}

void C_MultipleOpenView::SetFormInfo(UINT formId, UINT openTitleId, UINT saveTitleId, UINT filterId,
                                     UINT extensionId, UINT sectionId) {
    m_nFormId = formId;
    m_nOpenTitleId = openTitleId;
    m_nSaveTitleId = saveTitleId;
    m_nFilterId = filterId;
    m_nExtensionId = extensionId;
    m_nSectionId = sectionId;
}

void C_MultipleOpenView::SetFormInfo(UINT templateId) {
    // An unknown template leaves the ids as they were; if no form id was ever set, CreateForm then
    // returns false.
    if (const JobInfo* job = FindJobByTemplate(templateId))
        SetFormInfo(job->formId, job->openTitleId, job->saveTitleId, job->filterId, job->extensionId,
                    job->sectionId);
}

void C_MultipleOpenView::PlaceSettings(QVBoxLayout* column, QWidget* settings) {
    // Goes in just above the last item, which is the row with the start button in the column
    // CreateForm makes. With a folder row that column has three items, so the settings land at
    // index 2, between the folder and the buttons.
    column->insertWidget(column->count() - 1, settings);
    // The layout has to be recalculated before sizeHint is read, or the form would keep the height
    // it had without the settings. The scroll area does not resize the form, and the group box is
    // in no layout, so both are sized by hand.
    column->activate();
    m_pForm->resize(m_pForm->sizeHint());
    if (QWidget* group = GetFormItem(IDC_JOB_GROUP))
        group->setGeometry(m_pForm->rect());
    DoDataExchange(false);
}

std::string C_MultipleOpenView::GetJobName() const {
    CDocument* document = GetDocument();
    if (!document)
        return {};
    return document->GetPathName().empty() ? document->GetTitle() : document->GetPathName();
}

bool C_MultipleOpenView::CreateForm() {
    using namespace multiple_open_view;
    // Lets OnInitialUpdate call this again without building a second form.
    if (m_pForm)
        return true;
    if (m_nFormId == 0)
        return false;  // a view that was given no form

    m_pScroll = new QScrollArea(this);
    m_pScroll->setFrameShape(QFrame::NoFrame);
    // The form keeps its own size and the area scrolls over it when the view is smaller;
    // GetFitSize relies on that fixed size.
    m_pScroll->setWidgetResizable(false);
    m_pForm = new QWidget;
    QWidget* form = m_pForm;

    auto* list = new C_FileJobList(this, form);
    SetDlgCtrlID(list, IDC_JOB_LIST);
    list->setMinimumSize(300, 220);
    auto* add = AddButton(form, IDC_JOB_ADD, "Add...");
    auto* clear = AddButton(form, IDC_JOB_CLEAR, "Clear");
    auto* clearSelection = AddButton(form, IDC_JOB_CLEAR_SELECTION, "Clear Selection");
    auto* changeOrder = AddButton(form, IDC_JOB_CHANGE_ORDER, "Change file order");
    auto* keepSorted = AddControl<QCheckBox>(form, IDC_JOB_KEEP_SORTED, "Keep sorted by image file name");
    auto* open = AddButton(form, IDC_JOB_OPEN, "");
    auto* save = AddButton(form, IDC_JOB_SAVE, "");
    open->setToolTip(QStringLiteral("Open"));
    save->setToolTip(QStringLiteral("Save"));
    // The slide show has no log button, so the pointer stays null and the layout below tests it.
    QPushButton* log = m_nFormId != IDD_SLIDE_SHOW_FORM ? AddButton(form, IDC_JOB_LOG, "Log...") : nullptr;

    auto* preview = new COwnerDrawButton(form);
    SetDlgCtrlID(preview, IDC_JOB_PREVIEW);
    preview->setFixedSize(160, 120);
    preview->setFocusPolicy(Qt::NoFocus);
    auto* position = new QLabel(form);
    SetDlgCtrlID(position, IDC_JOB_POSITION);
    position->setMinimumWidth(80);
    auto* previewCheck = AddControl<QCheckBox>(form, IDC_JOB_PREVIEW_CHECK, "Preview");

    auto* start = AddButton(form, IDC_JOB_START, StartCaption(m_nFormId));
    auto* options = AddButton(form, IDC_JOB_OPTIONS, "Options...");
    auto* defaults = AddButton(form, IDC_JOB_DEFAULTS, "Defaults");
    auto* help = AddButton(form, ID_HELP, "Help");

    // The group box stands behind the other controls around the whole form.
    auto* group = new QGroupBox(form);
    SetDlgCtrlID(group, IDC_JOB_GROUP);
    group->lower();

    auto* buttons = new QVBoxLayout;
    for (QWidget* button : {static_cast<QWidget*>(add), static_cast<QWidget*>(clear),
                            static_cast<QWidget*>(clearSelection), static_cast<QWidget*>(changeOrder)})
        buttons->addWidget(button);
    buttons->addWidget(keepSorted);
    if (log)
        buttons->addWidget(log);
    auto* fileButtons = new QHBoxLayout;
    fileButtons->addWidget(open);
    fileButtons->addWidget(save);
    fileButtons->addStretch(1);
    buttons->addLayout(fileButtons);
    buttons->addStretch(1);

    auto* previewColumn = new QVBoxLayout;
    previewColumn->addWidget(preview);
    previewColumn->addWidget(position);
    previewColumn->addWidget(previewCheck);
    previewColumn->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addWidget(list, 1);
    top->addLayout(buttons);
    top->addLayout(previewColumn);

    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(12, 16, 12, 12);
    column->addLayout(top, 1);
    // The output folder of the contact sheet and the web gallery.
    if (m_nFormId == IDD_CONTACT_SHEET_FORM || m_nFormId == IDD_WEB_GALLERY_FORM) {
        auto* folder = new QLineEdit(form);
        SetDlgCtrlID(folder, IDC_JOB_FOLDER);
        folder->setAcceptDrops(false);  // folders dropped on it reach the view's drop target
        auto* browse = AddButton(form, IDC_JOB_FOLDER_BROWSE, "...");
        auto* folderRow = new QHBoxLayout;
        folderRow->addWidget(folder, 1);
        folderRow->addWidget(browse);
        column->addLayout(folderRow);
    }
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(start);
    bottom->addStretch(1);
    bottom->addWidget(options);
    bottom->addWidget(defaults);
    bottom->addWidget(help);
    column->addLayout(bottom);

    // Same order as in PlaceSettings: lay out, take the size hint, then stretch the group box over
    // the finished form.
    column->activate();
    form->resize(form->sizeHint());
    group->setGeometry(form->rect());
    m_pScroll->setWidget(form);
    m_pScroll->setGeometry(rect());

    // The member pointers are found before the handlers go in, so no handler can run while they
    // are still unset.
    DoDataExchange(false);
    InstallHandlers();
    return true;
}

QWidget* C_MultipleOpenView::GetFormItem(int id) const {
    // Null both before the form exists and for a control this job does not have, so callers test
    // the result instead of the job type.
    return m_pForm ? FindDlgItem(m_pForm, id) : nullptr;
}

// The direction is ignored because no values move here: the call only finds the controls again, or
// sets the pointers to null when there is no form.
void C_MultipleOpenView::DoDataExchange(bool) {
    m_pPreviewFrame = m_pForm ? FindDlgItem<COwnerDrawButton>(m_pForm, IDC_JOB_PREVIEW) : nullptr;
    m_pJobList = m_pForm ? FindDlgItem<C_FileJobList>(m_pForm, IDC_JOB_LIST) : nullptr;
    m_pPositionText = m_pForm ? FindDlgItem<QLabel>(m_pForm, IDC_JOB_POSITION) : nullptr;
}

void C_MultipleOpenView::OnInitialUpdate() {
    CreateForm();  // made at creation; a view made without it gets it now
    CView::OnInitialUpdate();
    multiple_open_view::SetIcon(GetFormItem(IDC_JOB_OPEN), IDB_OPEN);
    multiple_open_view::SetIcon(GetFormItem(IDC_JOB_SAVE), IDB_SAVE);
    OnAutoFit();
    setAcceptDrops(true);
    // The list gets its columns and preview window before any file is loaded: the load below is
    // posted, not called, so it is handled after this function has returned.
    if (m_pJobList) {
        m_pJobList->InitColumns();
        m_pJobList->SetPreviewWindow(m_pPreviewFrame);
        m_pJobList->SetPreviewEnabled(m_bPreview);
    }
    if (auto* check = qobject_cast<QCheckBox*>(GetFormItem(IDC_JOB_PREVIEW_CHECK)))
        check->setChecked(m_bPreview != 0);
    if (auto* check = qobject_cast<QCheckBox*>(GetFormItem(IDC_JOB_KEEP_SORTED)); check && m_pJobList)
        check->setChecked(m_pJobList->GetKeepSorted() != 0);
    // A document opened from a file has its path before its view's first update.
    if (CDocument* document = GetDocument(); document && !document->GetPathName().empty())
        PostMessage(this, UM_JOB_FILE_LOAD, 0, 0);
    UpdateControls();
}

void C_MultipleOpenView::OnActivateView(bool activate, CView* activateView, CView* deactivateView) {
    CView::OnActivateView(activate, activateView, deactivateView);
    if (activate) {
        if (C_JobHost* host = GetJobHost())
            host->UpdateForActiveView();
    }
}

void C_MultipleOpenView::UpdateControls() {
    // Nothing under the full-screen preview; while a job runs everything stays disabled until its end.
    if (!m_pJobList || m_pJobList->IsFullPreviewOpen() || IsJobRunning())
        return;
    // Ids that the current form lacks are skipped, which lets one set of rules serve all the jobs.
    auto enable = [this](int id, bool on) {
        if (QWidget* control = GetFormItem(id))
            control->setEnabled(on);
    };
    enable(IDC_JOB_CLEAR, m_pJobList->GetRowCount() > 0);
    enable(IDC_JOB_CLEAR_SELECTION, m_pJobList->GetSelectedCount() > 0);
    // Ordering by hand is offered only while the list is not kept sorted.
    enable(IDC_JOB_CHANGE_ORDER, m_pJobList->GetKeepSorted() == 0);
    C_JobHost* host = GetJobHost();
    enable(IDC_JOB_START, host && host->CanStartJob());
}

void C_MultipleOpenView::SettingsToControls() {
    // From here on the controls show real settings. Until then AddFiles must not read them back,
    // or empty controls would overwrite the settings.
    m_bControlsFilled = true;
    if (auto* check = qobject_cast<QCheckBox*>(GetFormItem(IDC_JOB_KEEP_SORTED)); check && m_pJobList)
        check->setChecked(m_pJobList->GetKeepSorted() != 0);
}

// There is nothing to read back at this level; AddFiles calls it before the controls are filled
// again.
void C_MultipleOpenView::ControlsToSettings() {}

// No settings are written here, and that counts as success; the loading counterpart likewise reads
// nothing.
BOOL C_MultipleOpenView::SaveJobSettings(CFile&) {
    return TRUE;
}

BOOL C_MultipleOpenView::LoadJobSettings(CFile&) {
    return TRUE;
}

void C_MultipleOpenView::AddFiles(FileNameList* list) {
    if (!m_pJobList || !list || IsJobRunning())
        return;
    // The form shows the settings again below: what was typed or chosen and
    // not yet read back would be lost.
    if (m_bControlsFilled)
        ControlsToSettings();
    // If this starts a running check, the UpdateControls call that follows returns at once and
    // leaves the buttons as they are.
    m_pJobList->StartCheckFiles(list);
    UpdateControls();
    SettingsToControls();
}

BOOL C_MultipleOpenView::IsJobRunning() {
    // The conditional operator binds more loosely than ||, so the whole test picks TRUE or FALSE.
    // Either sign is enough: the view's own flag or a working list.
    return m_bJobActive || (m_pJobList && m_pJobList->IsRunning()) ? TRUE : FALSE;
}

void C_MultipleOpenView::EnableControls(BOOL enable) {
    if (m_pForm && !enable) {
        // A disabled focus widget hands the focus on along the form, and the
        // scroll area scrolls to each taker: the view holds it meanwhile.
        QWidget* focus = window()->focusWidget();
        if (focus && m_pForm->isAncestorOf(focus)) {
            // Remembered before the loop disables anything, because afterwards the focus would
            // already have moved to another control.
            m_pFocusBeforeDisable = focus;
            setFocus();
        }
    }
    if (m_pForm) {
        // Direct children are enough, since Qt disables whatever lies inside a disabled widget. On
        // enabling, inner controls that were disabled in their own right stay so.
        for (QWidget* control : m_pForm->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const int id = GetDlgCtrlID(control);
            if (id != IDC_JOB_PREVIEW && id != IDC_JOB_GROUP)
                control->setEnabled(enable != FALSE);
        }
    }
    if (enable) {
        // Everything was just switched on, and this switches off what does not apply, such as
        // Clear on an empty list. It does so only once IsJobRunning is false, so the job's flags
        // must be cleared before controls are enabled.
        UpdateControls();
        // The focus returns only if the view still holds it; if the user has moved elsewhere
        // meanwhile, it is not pulled back.
        if (m_pFocusBeforeDisable && m_pFocusBeforeDisable->isEnabled() &&
            m_pFocusBeforeDisable->isVisible() && hasFocus())
            m_pFocusBeforeDisable->setFocus();
        m_pFocusBeforeDisable = nullptr;
    }
}

// Both arguments arrive holding the caller's limits and are changed only when a size is worked
// out; a maximized window or a missing form leaves them untouched.
void C_MultipleOpenView::GetFitSize(int& width, int& height) {
    auto* frame = dynamic_cast<CMDIChildWnd*>(GetParentFrame());
    QMdiSubWindow* sub = frame ? frame->GetSubWindow() : nullptr;
    if ((sub && sub->isMaximized()) || (frame && frame->isMaximized()))
        return;
    QWidget* group = GetFormItem(IDC_JOB_GROUP);
    if (!group)
        return;
    const QWidget* window = sub ? static_cast<const QWidget*>(sub) : this;
    QStyle* style = window->style();
    const int thumb = style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window);
    const int edge = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
    const int caption = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    // A scroll bar's thickness is added both ways, so one bar appearing does not force the other.
    // With a 640 by 400 group, thumb 17, edge 4 and caption 30, the width is 640 + 17 + 8 = 665
    // and the height 400 + 17 + 8 + 30 = 455.
    width = group->width() + thumb + 2 * edge;
    height = group->height() + thumb + 2 * edge + caption;
}

void C_MultipleOpenView::SetFolderText(const std::string& path) {
    if (QWidget* folder = GetFormItem(IDC_JOB_FOLDER))
        SetWindowText(folder, path);
    // A new folder can change whether the job may start, so the host is asked again.
    UpdateControls();
}

BOOL C_MultipleOpenView::GetFolderText(std::string& path) const {
    QWidget* folder = GetFormItem(IDC_JOB_FOLDER);
    if (!folder)
        return FALSE;
    // Surrounding blanks are dropped, so a field holding only spaces counts as empty: path is then
    // set to an empty string and the result is FALSE. Without a folder control path is not
    // touched.
    path = QString::fromStdString(GetWindowText(folder)).trimmed().toStdString();
    return path.empty() ? FALSE : TRUE;
}

BOOL C_MultipleOpenView::IsDropAllowedAt(const QPoint& screenPoint) {
    if (!m_pJobList || IsJobRunning() || m_pJobList->IsFullPreviewOpen())
        return FALSE;
    // There are two places to drop: the list takes files, and the folder field, where the form has
    // one, takes a folder.
    if (IsScreenPointInClient(m_pJobList, screenPoint))
        return TRUE;
    return multiple_open_view::IsOnControl(GetFormItem(IDC_JOB_FOLDER), screenPoint) ? TRUE : FALSE;
}

void C_MultipleOpenView::OnDropFiles(const std::vector<std::string>& paths) {
    // Drop stores this point before it calls here, and the point alone decides whether the list or
    // the folder field receives the paths.
    const QPoint point = m_pDropTarget->GetDropPoint();
    if (m_pJobList && IsScreenPointInClient(m_pJobList, point)) {
        // The kept drop stays until the dropped-files job has ended.
        m_pJobList->StartAddDroppedFiles(paths);
        return;
    }
    bool found = false;
    // The first folder wins and the rest is ignored: a picture followed by two folders sets the
    // first of the two.
    for (const std::string& path : paths) {
        if (IsFolder(path)) {
            SetFolderText(path);
            found = true;
            break;
        }
    }
    if (!found)
        AfxMessageBox(IDS_DROP_ONLY_FOLDERS, MB_OK | MB_ICONEXCLAMATION);
    // When called from Drop, paths refers to this very vector, so it may be emptied only after the
    // last use of paths.
    m_droppedFiles.clear();  // released
}

void C_MultipleOpenView::dragEnterEvent(QDragEnterEvent* event) {
    // Qt gives the position in view coordinates, while the drop target and its hit tests work in
    // screen coordinates.
    const Qt::DropAction action =
        m_pDropTarget->DragEnter(event->mimeData(), mapToGlobal(event->position().toPoint()));
    event->setDropAction(action);
    event->setAccepted(action == Qt::CopyAction);
}

void C_MultipleOpenView::dragMoveEvent(QDragMoveEvent* event) {
    const Qt::DropAction action = m_pDropTarget->DragOver(mapToGlobal(event->position().toPoint()));
    event->setDropAction(action);
    event->setAccepted(action == Qt::CopyAction);
}

void C_MultipleOpenView::dropEvent(QDropEvent* event) {
    const Qt::DropAction action =
        m_pDropTarget->Drop(event->mimeData(), mapToGlobal(event->position().toPoint()));
    event->setDropAction(action);
    event->setAccepted(action == Qt::CopyAction);
}

void C_MultipleOpenView::resizeEvent(QResizeEvent* event) {
    CView::resizeEvent(event);
    // The scroll area is in no layout, so it has to follow the view's size here; before CreateForm
    // there is none.
    if (m_pScroll)
        m_pScroll->setGeometry(rect());
}

// JobDropTarget ---------------------------------------------------------------

Qt::DropAction JobDropTarget::DragEnter(const QMimeData* data, const QPoint& screenPoint) {
    if (C_JobHost* host = GetJobHost())
        host->ActivateViewFrame(m_pView);
    // Worked out once on entry and kept, because DragOver receives only a point and no data. Links
    // that are not local files do not count.
    m_bOffersFiles = data && data->hasUrls() && !FileNameList::LocalPathsOf(data->urls()).empty();
    return DragOver(screenPoint);
}

Qt::DropAction JobDropTarget::DragOver(const QPoint& screenPoint) {
    return m_bOffersFiles && m_pView->IsDropAllowedAt(screenPoint) ? Qt::CopyAction : Qt::IgnoreAction;
}

// Nothing needs undoing, as the next DragEnter sets m_bOffersFiles afresh.
void JobDropTarget::DragLeave() {}

Qt::DropAction JobDropTarget::Drop(const QMimeData* data, const QPoint& screenPoint) {
    if (!data)
        return Qt::IgnoreAction;
    // Asked again: the dropped data is what counts.
    std::vector<std::string> paths =
        data->hasUrls() ? FileNameList::LocalPathsOf(data->urls()) : std::vector<std::string>{};
    // The place is tested again too, since a job may have started or the pointer moved since the
    // last DragOver.
    if (paths.empty() || !m_pView->IsDropAllowedAt(screenPoint))
        return Qt::IgnoreAction;
    // Must be set before OnDropFiles, which reads it back through GetDropPoint.
    m_dropPoint = screenPoint;
    // The view owns the paths from here, so they outlive this call when the list goes on working
    // with them.
    m_pView->m_droppedFiles = std::move(paths);
    m_pView->OnDropFiles(m_pView->m_droppedFiles);
    return Qt::CopyAction;
}
