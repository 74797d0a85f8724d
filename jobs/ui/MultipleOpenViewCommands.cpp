/*
 * Ties the job view's buttons, menu commands and private messages to their handlers.
 * InstallHandlers makes the connections, so the form and its buttons have to exist by then. Most
 * handlers first ask IsJobRunning and then hand the work to the job list; the update handlers ask
 * the same question, so a menu entry is grey when its command would do nothing. Settings travel
 * between the controls and the job file in a fixed order: the controls are read before a save and
 * filled after a load.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <algorithm>

#include "common/help/ui/HelpViewer.h"
#include "common/ui/ShellDialogs.h"
#include "jobs/FileNameList.h"
#include "jobs/ui/FileJobList.h"
#include "jobs/ui/JobHost.h"
#include "jobs/ui/JobLogDlg.h"
#include "jobs/ui/MultipleOpenView.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/OwnerDrawButton.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/BrowserIds.h"
#include "resources/ids/JobIds.h"
#include "resources/ids/ViewIds.h"

namespace multiple_open_view_commands {

// The owner of the view's prompts: the main window, else the view.
QWidget* OwnerOf(QWidget* view) {
    C_JobHost* host = GetJobHost();
    QWidget* main = host ? host->GetMainWindow() : nullptr;
    return main ? main : view;
}

}  // namespace multiple_open_view_commands

bool C_MultipleOpenView::OnCmdMsg(UINT id, int code, CCmdUI* ui, bool probe) {
    // The view's own tables, then its document.
    return CView::OnCmdMsg(id, code, ui, probe);
}

// Call once, after the form is built: a second call would connect the buttons again, and one click
// would then run its handler twice.
void C_MultipleOpenView::InstallHandlers() {
    // The form's buttons.
    auto onClick = [this](int id, std::function<void()> handler) {
        // A form without this control gives null here and is passed over, so one list of buttons
        // serves forms that have different ones.
        if (auto* button = qobject_cast<QAbstractButton*>(GetFormItem(id)))
            QObject::connect(button, &QAbstractButton::clicked, this, std::move(handler));
    };
    // The handlers test for a running job themselves, because a click does not pass through the
    // update handlers registered below.
    onClick(IDC_JOB_ADD, [this] { OnAdd(); });
    onClick(IDC_JOB_CLEAR, [this] { OnClear(); });
    onClick(IDC_JOB_CLEAR_SELECTION, [this] { OnClearSelection(); });
    onClick(IDC_JOB_PREVIEW_CHECK, [this] { OnPreviewCheck(); });
    onClick(IDC_JOB_KEEP_SORTED, [this] { OnKeepSorted(); });
    onClick(IDC_JOB_CHANGE_ORDER, [this] { OnChangeFileOrder(); });
    onClick(IDC_JOB_LOG, [this] { OnLog(); });
    onClick(IDC_JOB_OPEN, [this] { OnOpenJobFile(); });
    onClick(IDC_JOB_SAVE, [this] { OnSaveJobFile(); });
    onClick(IDC_JOB_FOLDER_BROWSE, [this] { OnChooseFolder(); });
    onClick(IDC_JOB_OPTIONS, [this] { OnOptions(); });
    onClick(ID_HELP, [this] { OnHelp(); });

    // The menu commands of the job windows.
    OnCommandId(ID_JOB_REMOVE_ALL, [this] { OnClear(); });
    OnUpdateCommandUI(ID_JOB_REMOVE_ALL, [this](CCmdUI* ui) { OnUpdateHasItems(ui); });
    OnCommandId(ID_JOB_REMOVE_SELECTED, [this] { OnClearSelection(); });
    OnUpdateCommandUI(ID_JOB_REMOVE_SELECTED, [this](CCmdUI* ui) { OnUpdateIdleWithFocus(ui); });
    OnCommandId(ID_JOB_SEND_TO_EDITOR, [this] { OnSendToEditor(); });
    OnUpdateCommandUI(ID_JOB_SEND_TO_EDITOR, [this](CCmdUI* ui) { OnUpdateIdleWithFocus(ui); });
    // Opening and merging share one handler and differ only in the flag: FALSE for open, TRUE for
    // merge.
    OnCommandId(ID_JOB_OPEN_FILE_LIST, [this] { OnOpenFileList(FALSE); });
    OnUpdateCommandUI(ID_JOB_OPEN_FILE_LIST, [this](CCmdUI* ui) { OnUpdateIdle(ui); });
    OnCommandId(ID_JOB_MERGE_FILE_LIST, [this] { OnOpenFileList(TRUE); });
    OnUpdateCommandUI(ID_JOB_MERGE_FILE_LIST, [this](CCmdUI* ui) { OnUpdateIdle(ui); });
    OnCommandId(ID_JOB_SAVE_FILE_LIST, [this] { OnSaveFileList(); });
    OnCommandId(ID_JOB_REFRESH, [this] { OnRefresh(); });
    const struct {
        UINT command;
        UINT templateId;
    } conversions[] = {{ID_JOB_NEW_CONTACT_SHEET, IDR_CONTACTSHEET_TYPE},
                       {ID_JOB_NEW_SLIDE_SHOW, IDR_SLIDESHOW_TYPE},
                       {ID_JOB_NEW_WEB_GALLERY, IDR_WEBGALLERY_TYPE},
                       {ID_JOB_NEW_BATCH_PRINT, IDR_BATCHPRINT_TYPE}};
    for (const auto& conversion : conversions) {
        // Copied by value into the handler, which outlives this loop and the local table; a
        // captured reference to the row would dangle once InstallHandlers returns.
        const UINT templateId = conversion.templateId;
        OnCommandId(conversion.command, [this, templateId] { OnConvertTo(templateId); });
    }
    // These six commands work on the rows already in the list, so an empty list greys them just as
    // a running job does.
    for (UINT id : {ID_JOB_SAVE_FILE_LIST, ID_JOB_REFRESH, ID_JOB_NEW_CONTACT_SHEET, ID_JOB_NEW_SLIDE_SHOW,
                    ID_JOB_NEW_WEB_GALLERY, ID_JOB_NEW_BATCH_PRINT})
        OnUpdateCommandUI(id, [this](CCmdUI* ui) { OnUpdateIdleWithItems(ui); });
    OnCommandId(ID_AUTO_FIT, [this] { OnAutoFit(); });
    OnCommandId(ID_JOB_PREVIEW_FULL_SCREEN, [this] { OnPreviewFullScreen(); });
    OnUpdateCommandUI(ID_JOB_PREVIEW_FULL_SCREEN, [this](CCmdUI* ui) { OnUpdateIdleWithItems(ui); });
    OnCommandId(ID_BROWSE_SCREEN_SAVER_VIEW, [this] { OnScreenSaverView(); });
    OnUpdateCommandUI(ID_BROWSE_SCREEN_SAVER_VIEW, [this](CCmdUI* ui) { OnUpdateIdleWithItems(ui); });
    // The preview frame 1328 asks its parent, the form, to draw it.
    if (m_pForm)
        SetMessageHandler(m_pForm, WM_DRAWITEM, [this](WPARAM id, LPARAM lParam) -> LRESULT {
            // Other controls' draw requests are answered with FALSE, meaning not handled here.
            if (static_cast<int>(id) != IDC_JOB_PREVIEW)
                return FALSE;
            // As in Win32, WM_DRAWITEM carries a pointer to the draw structure in lParam.
            OnDrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        });

    // The private messages.
    SetMessageHandler(this, UM_FILE_LIST_CHANGED,
                      [this](WPARAM w, LPARAM l) { return OnFileListChanged(w, l); });
    SetMessageHandler(this, UM_JOB_STARTED, [this](WPARAM w, LPARAM l) { return OnJobStarted(w, l); });
    SetMessageHandler(this, UM_JOB_ENDED, [this](WPARAM w, LPARAM l) { return OnJobEnded(w, l); });
    SetMessageHandler(this, UM_JOB_CANCEL, [this](WPARAM w, LPARAM l) { return OnJobCancel(w, l); });
    SetMessageHandler(this, UM_JOB_FILE_LOAD, [this](WPARAM w, LPARAM l) { return OnJobFileLoad(w, l); });
    SetMessageHandler(this, UM_PREVIEW_DRAWN, [this](WPARAM w, LPARAM l) { return OnPreviewDrawn(w, l); });
}

// Adding starts with choosing a folder, which the job list does; the view only makes sure that no
// job is running.
void C_MultipleOpenView::OnAdd() {
    if (m_pJobList && !IsJobRunning())
        m_pJobList->ChooseFolder();
}

// Reached from the form's button and from the menu command, so the test for a running job sits
// here and covers both.
void C_MultipleOpenView::OnClear() {
    if (m_pJobList && !IsJobRunning())
        m_pJobList->RemoveAll();
}

void C_MultipleOpenView::OnClearSelection() {
    if (m_pJobList && !IsJobRunning())
        m_pJobList->RemoveSelected();
}

void C_MultipleOpenView::OnPreviewCheck() {
    auto* check = qobject_cast<QCheckBox*>(GetFormItem(IDC_JOB_PREVIEW_CHECK));
    if (!check)
        return;
    // Qt switches the box before it sends clicked, so isChecked is already the new state. The flag
    // is kept even without a job list, because the destructor writes it to the settings.
    m_bPreview = check->isChecked() ? 1 : 0;
    if (m_pJobList)
        m_pJobList->SetPreviewEnabled(m_bPreview);
}

void C_MultipleOpenView::OnKeepSorted() {
    auto* check = qobject_cast<QCheckBox*>(GetFormItem(IDC_JOB_KEEP_SORTED));
    if (!check || !m_pJobList)
        return;
    // The list gets the flag before UpdateControls runs, so the controls are set from the new
    // state.
    m_pJobList->SetKeepSorted(check->isChecked() ? 1 : 0);
    UpdateControls();
}

void C_MultipleOpenView::OnChangeFileOrder() {
    if (!m_pJobList || IsJobRunning())
        return;
    // The selection is dropped and the preview marked for repainting before the order changes.
    // update() only queues the paint, which later comes back through WM_DRAWITEM to OnDrawItem.
    m_pJobList->DeselectAll();
    if (m_pPreviewFrame)
        m_pPreviewFrame->update();
    m_pJobList->ChangeFileOrder();
}

void C_MultipleOpenView::OnSendToEditor() {
    if (m_pJobList && !IsJobRunning())
        m_pJobList->OpenFocusedInEditor();
}

void C_MultipleOpenView::OnOpenFileList(BOOL merge) {
    if (m_pJobList && !IsJobRunning())
        m_pJobList->OpenFileList(merge);
}

void C_MultipleOpenView::OnSaveFileList() {
    if (m_pJobList && !IsJobRunning())
        m_pJobList->SaveFileList();
}

void C_MultipleOpenView::OnRefresh() {
    if (m_pJobList && !IsJobRunning())
        m_pJobList->StartRefresh();
}

// Opens a new job on this list's files. The host is needed because it opens the template; without
// one the command does nothing.
void C_MultipleOpenView::OnConvertTo(UINT templateId) {
    C_JobHost* host = GetJobHost();
    if (!m_pJobList || !host || IsJobRunning())
        return;
    // Entries refer to the rows' records; the list goes after the call.
    FileNameList files;
    // Copied rather than moved, so this window keeps its own rows after the new job has opened.
    m_pJobList->CopyToFileNameList(files);
    host->OpenTemplateByType(static_cast<int>(templateId), &files);
}

// Resizes the window to the form's fit size and keeps it inside the main window's document area. A
// maximized or minimized window is left as it is.
void C_MultipleOpenView::OnAutoFit() {
    auto* frame = dynamic_cast<CMDIChildWnd*>(GetParentFrame());
    QMdiSubWindow* sub = frame ? frame->GetSubWindow() : nullptr;
    QWidget* parent = sub ? sub->parentWidget() : nullptr;
    if (!sub || !parent || sub->isMaximized() || sub->isMinimized())
        return;
    C_JobHost* host = GetJobHost();
    // The sums below are in screen coordinates, so the fallback area and the window's corner are
    // mapped to them first, and the result is mapped back to the parent at the end.
    const QRect area =
        host ? host->GetMdiClientRect() : QRect(parent->mapToGlobal(QPoint(0, 0)), parent->size());
    // The right and bottom edges are start plus size, one past the last pixel. QRect's own right()
    // and bottom() would give one less.
    const int areaLeft = area.x(), areaTop = area.y();
    const int areaRight = area.x() + area.width(), areaBottom = area.y() + area.height();
    const QPoint corner = parent->mapToGlobal(sub->pos());
    int left = corner.x(), top = corner.y();
    // GetFitSize takes the present size and may leave it unchanged, so both values must be set
    // before the call.
    int width = sub->width(), height = sub->height();
    GetFitSize(width, height);

    // Moved left (up) just far enough for the fit size, never past the area's edge.
    auto fit = [](int& start, int size, int low, int high) {
        int extent = size;
        // With an area of 0 to 1000, a start of 700 and a size of 500, 200 are lacking, so the
        // start moves to 500 and the full size fits. A size of 1200 moves the start to 0 and is
        // cut to 1000.
        if (high - start < size) {
            if (low < start)
                start -= std::min(size - (high - start), start - low);
            extent = high - start;
        }
        // A window that begins before the area is pushed in: a start of -50 with size 300 becomes
        // 0 and keeps its 300. Only a size larger than the area is cut.
        if (start < low) {
            start = low;
            extent = std::min(extent, high - start);
        }
        // An area with no extent would give a negative size; it becomes 0.
        return std::max(extent, 0);
    };
    const int fitWidth = fit(left, width, areaLeft, areaRight);
    const int fitHeight = fit(top, height, areaTop, areaBottom);
    const QPoint position = parent->mapFromGlobal(QPoint(left, top));
    sub->setGeometry(position.x(), position.y(), fitWidth, fitHeight);
}

void C_MultipleOpenView::OnLog() {
    if (!m_pJobList || IsJobRunning())
        return;
    C_JobLogDlg dialog(m_pJobList->GetJobLog(), multiple_open_view_commands::OwnerOf(this));
    dialog.DoModal();
}

// LoadJobFile changes the settings but not this form's controls, so they are filled afterwards.
// This also runs when the dialog was cancelled or the load failed.
void C_MultipleOpenView::OnOpenJobFile() {
    PromptJobFile(TRUE);
    SettingsToControls();
}

// The opposite order to opening: SaveJobFile writes the stored settings, so what the user has
// typed must be taken from the controls first.
void C_MultipleOpenView::OnSaveJobFile() {
    ControlsToSettings();
    PromptJobFile(FALSE);
}

void C_MultipleOpenView::OnChooseFolder() {
    if (IsJobRunning())
        return;
    std::string folder;
    // The present folder text is the browser's starting value. The result is not needed, since
    // having no folder yet is no obstacle to choosing one.
    GetFolderText(folder);
    // Cancelling leaves the folder text as it was.
    if (BrowseForFolder(LoadStr(IDS_CHOOSE_WEB_FOLDER), folder, multiple_open_view_commands::OwnerOf(this)))
        SetFolderText(folder);
}

void C_MultipleOpenView::OnOptions() {
    if (C_JobHost* host = GetJobHost())
        host->OnPrefMultipleOpen();
}

void C_MultipleOpenView::OnHelp() {
    // The form id doubles as the help topic, so the four job forms need no handler of their own.
    ShowHelpContext(static_cast<int>(m_nFormId));
}

// Row 0 is a valid focus, hence the comparison with >= 0. The list pointer is tested first because
// the later terms call through it.
void C_MultipleOpenView::OnUpdateIdleWithFocus(CCmdUI* ui) {
    ui->Enable(m_pJobList && !IsJobRunning() && m_pJobList->GetFocusedRow() >= 0);
}

void C_MultipleOpenView::OnUpdateIdleWithItems(CCmdUI* ui) {
    ui->Enable(m_pJobList && !IsJobRunning() && m_pJobList->GetRowCount() > 0);
}

// An empty list is allowed here, unlike in OnUpdateIdleWithItems: opening or merging a file list
// is a way to fill it.
void C_MultipleOpenView::OnUpdateIdle(CCmdUI* ui) {
    ui->Enable(m_pJobList && !IsJobRunning());
}

void C_MultipleOpenView::OnUpdateHasItems(CCmdUI* ui) {
    // Also idle: removing rows under a running job would free records its worker reads.
    ui->Enable(m_pJobList && !IsJobRunning() && m_pJobList->GetRowCount() > 0);
}

// wParam names the sending control; a message from anything but the job list is ignored.
LRESULT C_MultipleOpenView::OnFileListChanged(WPARAM wParam, LPARAM) {
    if (wParam == static_cast<WPARAM>(IDC_JOB_LIST))
        UpdateControls();
    return 0;
}

// Loads the file the document was opened from. OnInitialUpdate posts this message, so the load
// runs after the form's set-up and not in the middle of it.
LRESULT C_MultipleOpenView::OnJobFileLoad(WPARAM, LPARAM) {
    CDocument* document = GetDocument();
    if (!document)
        return 0;
    // Kept as a copy, because a successful load passes this path back to the document's
    // SetPathName.
    const std::string path = document->GetPathName();
    // FALSE also comes back when the file belongs to another job type. That file then has a window
    // of its own, and closing this document removes the empty one.
    if (LoadJobFile(path))
        SettingsToControls();
    else
        document->OnCloseDocument();  // no half-made window stays
    return 0;
}

void C_MultipleOpenView::OnPreviewFullScreen() {
    if (m_pJobList && !IsJobRunning())
        m_pJobList->PreviewFullScreen();
}

void C_MultipleOpenView::OnScreenSaverView() {
    // The rows' records are read by the show: never under a running job.
    if (m_pJobList && !IsJobRunning())
        m_pJobList->ShowScreenSaverView();
}

// Draws nothing without a device context or a job list.
void C_MultipleOpenView::OnDrawItem(DRAWITEMSTRUCT* item) {
    if (m_pJobList && item && item->pDC)
        m_pJobList->DrawPreview(item->pDC);
}

// The position text is refreshed after a preview was drawn, so it follows the picture on show.
LRESULT C_MultipleOpenView::OnPreviewDrawn(WPARAM, LPARAM) {
    if (m_pJobList && m_pPositionText)
        m_pJobList->GetPositionText(m_pPositionText);
    return 0;
}
