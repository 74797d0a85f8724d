#pragma once
// C_MultipleOpenView: the form view every job window shows: the job list
// (C_FileJobList, control 1272) with its buttons and preview, and the job's
// settings, which each job view adds. The form is a scrolling area over the
// form's controls, found by their numeric ids (objectName). The base owns
// what the four jobs share: the list commands, dropping files, the job-file
// buttons, converting the list into another job, the start and end of a
// background job with its progress window, and the hooks through which a job
// view keeps its settings.
//
// Job handshake: the list sends UM_JOB_STARTED before its worker starts (the
// view disables its controls and shows the progress window) and the worker
// posts UM_JOB_ENDED last; the view then waits until the thread has ended
// before it touches the job's results. User-interface thread only.

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/Win32Types.h"
#include "platform/ui/Messages.h"
#include "platform/ui/View.h"

class CFile;
class C_FileJobList;
class C_MultiOpenProgressWnd;
class COwnerDrawButton;
class FileNameList;
class JobDropTarget;
class QLabel;
class QMimeData;
class QScrollArea;
class QVBoxLayout;

class C_MultipleOpenView : public CView {
public:
    C_MultipleOpenView();
    // Writes the preview flag to "MultipleOpenPreview"; the job list's
    // destruction stops its worker and waits for it.
    ~C_MultipleOpenView() override;

    // From the job views' constructors only: the form, the job-file dialog
    // strings and the settings section (JobInfo of jobs/JobTypes.h).
    void SetFormInfo(UINT formId, UINT openTitleId, UINT saveTitleId, UINT filterId, UINT extensionId,
                     UINT sectionId);
    // The same from the job's row of the job table (none for a template
    // that has no row).
    void SetFormInfo(UINT templateId);
    UINT GetFormId() const { return m_nFormId; }
    UINT GetSectionId() const { return m_nSectionId; }
    UINT GetLastResultCode() const { return m_nLastResult; }

    // ---- The form (MultipleOpenView.cpp) ----
    // Builds the form's controls (the controls every form has; a job view
    // adds its own after the base's); false when it cannot (WM_CREATE -1).
    virtual bool CreateForm();
    // The form's control of the id, null when the form has none.
    QWidget* GetFormItem(int id) const;
    // Binds 1328 to the preview frame, 1272 to the job list, 1273 to the position text.
    virtual void DoDataExchange(bool save);
    // Form set-up, bitmaps, Auto Fit, drop target, the list's columns and
    // preview, the checks; posts UM_JOB_FILE_LOAD for a document opened from a file.
    void OnInitialUpdate() override;
    // The base's; an activated view has the main frame follow it (C_JobHost::UpdateForActiveView).
    void OnActivateView(bool activate, CView* activateView, CView* deactivateView) override;

    // ---- The hooks, in their slot order ----
    // Enables "Clear", "Clear Selection", "Change file order" and the start
    // button (nothing while the full-screen preview is open).
    virtual void UpdateControls();
    // Check 2570 from the list's keep-sorted flag, when the form has it.
    virtual void SettingsToControls();
    // Nothing in the base.
    virtual void ControlsToSettings();
    // The job's settings block of the job file: the base writes and reads nothing, TRUE.
    virtual BOOL SaveJobSettings(CFile& file);
    virtual BOOL LoadJobSettings(CFile& file);

    // ---- Interfaces ----
    // Hands the list to the job list's check-files job (which moves the
    // entries out), then UpdateControls and SettingsToControls.
    void AddFiles(FileNameList* list);
    // From UM_JOB_STARTED until its UM_JOB_ENDED was handled, or while the
    // job list's worker thread exists: a worker that has returned is still
    // the view's job until the view has waited for it and taken its results.
    BOOL IsJobRunning();
    // Every control but 1328 and 1247; enabling then runs UpdateControls.
    // While they are disabled the view holds the focus (the form stays where
    // it was scrolled); enabling gives it back to the control that had it.
    void EnableControls(BOOL enable);
    // The form's group box plus scroll bar, edges and caption; unchanged when
    // the frame is maximized or the form has no 1247.
    void GetFitSize(int& width, int& height);
    // The output folder text 1240 (contact sheet, web gallery): set, then
    // UpdateControls; read back trimmed, FALSE when empty or absent.
    void SetFolderText(const std::string& path);
    BOOL GetFolderText(std::string& path) const;
    // FALSE while a job runs or the full-screen preview is open; TRUE inside
    // the list's client area or the folder text 1240.
    BOOL IsDropAllowedAt(const QPoint& screenPoint);
    C_FileJobList* GetJobList() const { return m_pJobList; }
    int GetPreviewFlag() const { return m_bPreview; }

    // ---- The job file (MultipleOpenViewFile.cpp) ----
    // Writes the job file; on failure the code's text in a warning box and FALSE.
    BOOL SaveJobFile(const std::string& path);
    // Reads the job file into the job list (or opens a job of the file's own
    // type and answers FALSE silently); failures as a warning box and FALSE;
    // TRUE for a file of 0 to 3 bytes (an empty job).
    BOOL LoadJobFile(const std::string& path);
    // The job-file buttons 1444 (open) and 1445 (save): the file dialog
    // starting at the section's "LastFileName", then load or save.
    void PromptJobFile(BOOL open);

    // ---- The progress window (MultipleOpenViewProgress.cpp) ----
    // Hides the list and creates the progress window in its place on the
    // form (so it scrolls with the form); the job runs with the list visible
    // when it cannot be made.
    void ShowProgress();
    // Destroys the progress window, shows the list again, tells the job list,
    // then EnableControls (TRUE).
    void EndProgress();
    C_MultiOpenProgressWnd* GetProgressWindow() const { return m_pProgress.get(); }
    // Whether a drop is kept (until its dropped-files job has ended).
    bool HasKeptDrop() const { return !m_droppedFiles.empty(); }

    // ---- Commands and messages (MultipleOpenViewCommands.cpp) ----
    bool OnCmdMsg(UINT id, int code, CCmdUI* ui, bool probe = false) override;
    void OnAdd();                     // 1092
    void OnClear();                   // 1603
    void OnClearSelection();          // 1607
    void OnPreviewCheck();            // 1254
    void OnKeepSorted();              // 2570
    void OnChangeFileOrder();         // 1153 (the dialog is the file order's)
    void OnSendToEditor();            // 917
    void OnPreviewFullScreen();       // 1013 (the previews')
    void OnScreenSaverView();         // 33502 (the previews')
    void OnOpenFileList(BOOL merge);  // 821, 803
    void OnSaveFileList();            // 883
    void OnRefresh();                 // 813
    // 626, 627, 628, 33477: a new job of the template on the list's files.
    void OnConvertTo(UINT templateId);
    void OnAutoFit();                        // 1026
    void OnLog();                            // 1443: dialog 1927 on the list's JobLog
    void OnOpenJobFile();                    // 1444
    void OnSaveJobFile();                    // 1445
    void OnChooseFolder();                   // 1132
    void OnOptions();                        // 56075
    void OnHelp();                           // 57670: help topic of the form id
    void OnUpdateIdleWithFocus(CCmdUI* ui);  // 917, 1607
    void OnUpdateIdleWithItems(CCmdUI* ui);  // 1013, 33502, 883, 813, 626, 627, 628, 33477
    void OnUpdateIdle(CCmdUI* ui);           // 821, 803
    void OnUpdateHasItems(CCmdUI* ui);       // 1603
    // UM_FILE_LIST_CHANGED, UM_JOB_STARTED, UM_JOB_ENDED, UM_JOB_CANCEL,
    // UM_JOB_FILE_LOAD, UM_PREVIEW_DRAWN.
    LRESULT OnFileListChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnJobStarted(WPARAM wParam, LPARAM lParam);
    LRESULT OnJobEnded(WPARAM wParam, LPARAM lParam);
    LRESULT OnJobCancel(WPARAM wParam, LPARAM lParam);
    LRESULT OnJobFileLoad(WPARAM wParam, LPARAM lParam);
    LRESULT OnPreviewDrawn(WPARAM wParam, LPARAM lParam);
    // WM_DRAWITEM of 1328: the list draws its preview (the previews').
    void OnDrawItem(DRAWITEMSTRUCT* item);
    // The drop target's files at its kept drop point: over the list the
    // dropped-files job; over 1240 the first folder, else warning 2269.
    void OnDropFiles(const std::vector<std::string>& paths);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // The form's widget (inside the scroll area), the parent of its controls.
    QWidget* GetForm() const { return m_pForm; }
    // A job view's settings put above the form's button row (the last item of
    // the form's column); the form and its group box are sized to the whole,
    // then the controls are filled (DoDataExchange).
    void PlaceSettings(QVBoxLayout* column, QWidget* settings);
    // The job document's path, its title while it has none: what the job's
    // output is named after.
    std::string GetJobName() const;

private:
    friend class JobDropTarget;
    // Installs the message and command handlers (MultipleOpenViewCommands.cpp).
    void InstallHandlers();

    QScrollArea* m_pScroll = nullptr;  // owned by the view's widget tree
    QWidget* m_pForm = nullptr;
    COwnerDrawButton* m_pPreviewFrame = nullptr;  // 1328
    C_FileJobList* m_pJobList = nullptr;          // 1272, a child of the form
    QLabel* m_pPositionText = nullptr;            // 1273
    std::unique_ptr<JobDropTarget> m_pDropTarget;
    std::unique_ptr<C_MultiOpenProgressWnd> m_pProgress;
    std::vector<std::string> m_droppedFiles;  // the kept drop, released after the dropped-files job
    int m_bPreview = 1;
    UINT m_nFormId = 0;
    UINT m_nOpenTitleId = 0;
    UINT m_nSaveTitleId = 0;
    UINT m_nFilterId = 0;
    UINT m_nExtensionId = 0;
    UINT m_nSectionId = 0;
    UINT m_nLastResult = 0;
    bool m_bJobActive = false;                // between UM_JOB_STARTED and the end of OnJobEnded
    bool m_bControlsFilled = false;           // the form has shown the settings once
    QPointer<QWidget> m_pFocusBeforeDisable;  // the form's control that had the focus, given it back after
};

// The drop target of one job view: whether the dragged data offers files,
// the kept drop and its point. Qt's drag events reach it through the view.
class JobDropTarget {
public:
    explicit JobDropTarget(C_MultipleOpenView* view) : m_pView(view) {}

    // The main window activates the view's frame; "copy" when the data
    // offers local files and the point allows a drop, else "none".
    Qt::DropAction DragEnter(const QMimeData* data, const QPoint& screenPoint);
    Qt::DropAction DragOver(const QPoint& screenPoint);
    void DragLeave();
    // Keeps the files and the point and hands them to the view's
    // OnDropFiles; "none" when nothing is taken.
    Qt::DropAction Drop(const QMimeData* data, const QPoint& screenPoint);
    const QPoint& GetDropPoint() const { return m_dropPoint; }

private:
    C_MultipleOpenView* m_pView;  // observed; the view owns the target
    bool m_bOffersFiles = false;
    QPoint m_dropPoint;
};
