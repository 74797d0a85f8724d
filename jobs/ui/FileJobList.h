#pragma once
// C_FileJobList: the file list of every job view (control 1272) and the
// worker that runs the view's jobs on a thread of its own. Rows are image
// files or print areas of native layered files; each row owns one
// FileItemRecord. The list is a two-column view (file name, label) over
// C_FileJobModel, never sorted by the view itself; the model keeps the rows'
// order.
//
// Threads. Everything here belongs to the user-interface thread except Run
// and the job bodies, which run on the worker (the C_WorkerThread base) and
// never touch a widget: rows, removals, row states, the sort, texts and
// progress are posted to the list and carried out on the user-interface
// thread; the progress window is reached through a QPointer there. The
// Scan Sub-Folders? question (1868) is a queued request whose answer the
// worker awaits together with the stop flag. UM_JOB_STARTED is sent to the
// view before the thread starts and UM_JOB_ENDED posted as the worker's last
// message, after NotifyListChanged. The job fields are written before the
// thread starts and read only by the worker; during a job the worker alone
// uses the scratch layered image, and the preview neither loads nor frees
// its image.

#include <QAbstractTableModel>
#include <QDialog>
#include <QPointer>
#include <QTreeView>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/WorkerThread.h"
#include "formats/FormatResults.h"
#include "jobs/FileNameList.h"
#include "jobs/JobLog.h"
#include "jobs/JobTypes.h"
#include "platform/Win32Types.h"
#include "platform/ui/Messages.h"

class C_ExifInfo;
class C_FullPreviewWnd;
class C_GradientStops;
class C_Image;
class C_JpgFormat;
class C_LayeredImage;
class CStdioFile;
struct ButtonizeSettings;
class C_MultiOpenProgressWnd;
class CDC;
class QWidget;
struct SlideShowSettings;
// The output jobs' settings records (contact sheets, web gallery, batch print).
class ContactSheetLayout;
struct WebGallerySettings;
struct BatchPrintSettings;
struct BatchPrintJobData;
struct ContactSheetJobData;
struct WebGalleryJobData;

// The rows of a job list: column 0 the file name, column 1 the label; a row
// without record shows empty texts. Owns the records. User-interface thread.
class C_FileJobModel : public QAbstractTableModel {
public:
    explicit C_FileJobModel(QObject* parent = nullptr);
    ~C_FileJobModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Appends a row owning the record; its index.
    int AppendRow(std::unique_ptr<FileItemRecord> record);
    // Appends the records as rows in one insertion (the list is emptied).
    void AppendRows(std::vector<std::unique_ptr<FileItemRecord>>& records);
    // The row's record, or null.
    FileItemRecord* GetRecord(int row) const;
    // Detaches the row's record (the row stays, without record).
    std::unique_ptr<FileItemRecord> TakeRecord(int row);
    // Removes the row and frees its record.
    void RemoveRow(int row);
    // Removes every row and frees the records.
    void RemoveAll();
    // Stable sort of the rows by CompareFileItems.
    void Sort();

private:
    std::vector<std::unique_ptr<FileItemRecord>> m_rows;
};

// The sort order: full paths in the locale's word order, case-sensitive
// (CompareLocale), equal paths by their labels; <0, 0, >0.
int CompareFileItems(const FileItemRecord& a, const FileItemRecord& b);
// Whether the screen point lies in the window's client rectangle.
BOOL IsScreenPointInClient(const QWidget* window, const QPoint& screenPoint);

class C_FileJobList : public QTreeView, public C_WorkerThread {
public:
    // Made by the view with itself as the parent view; the list's window is
    // the form's control 1272. No job kind, keep-sorted on, no preview or
    // progress window, preview row -1.
    explicit C_FileJobList(QWidget* parentView, QWidget* parent = nullptr);
    // Stops the worker and waits for it before the members go.
    ~C_FileJobList() override;

    C_FileJobModel* GetModel() const { return m_pModel; }
    QWidget* GetParentView() const { return m_pParentView; }

    // ---- Rows (FileJobList.cpp) ----
    int GetRowCount() const;
    FileItemRecord* GetRecord(int row) const;
    // Empty when the row has no record.
    void GetPathAt(int row, std::string& path) const;
    int GetFocusedRow() const;
    bool GetFocusedPath(std::string& path, int* row) const;
    void SelectOnly(int row);
    void DeselectAll();
    void SetFocusedRow(int row);
    bool IsRowSelected(int row) const;
    int GetSelectedCount() const;
    // The output name of a row: the path for page 0; else folder, base
    // name, "_", label and the extension of the row's name.
    void GetOutputName(int row, std::string& name) const;
    // Opens the row's file with its page index into the image; 42100..42118.
    int OpenRowImage(int row, C_LayeredImage* image);
    // "%d/%d" of the focused row (from 1) and the count; the count alone
    // without focus; empty for an empty list.
    void GetPositionText(QWidget* window) const;
    // Both columns as wide as the client less a scroll thumb; sorts when keep-sorted.
    void InitColumns();

    // Adding rows: called by the job bodies on the worker thread, carried
    // out on the user-interface thread.
    // A row (path, name, label cut to 43 bytes on a character boundary,
    // page index, mark 0); false for a path of 519 bytes or more, which no
    // job file holds with its NUL.
    bool AddRow(const std::string& label, int pageIndex, const std::string& path);
    bool AddRowIfRequested(const std::string& label, int pageIndex, const std::string& path,
                           int requestedPage);
    // The rows of one file by its print-area mode; true when any was added.
    // Only a regular file is read: anything else adds nothing.
    bool AddFile(const std::string& path, int requestedPage);
    // A regular file, or a folder scanned by the AutoScan rule (other
    // kinds of file are passed over); true.
    bool AddPath(const std::string& path, bool scanThisFolder);
    // With a record only its page's row; without, AddPath (path, true).
    bool AddEntry(const std::string& path, const FileItemRecord* record);
    // AutoScan into the folder-scan flags (job kinds 1 to 4): the host's on
    // the user-interface thread, the value read at Start on the worker.
    void PrepareFolderScan();

    // Removing and rebuilding (user-interface thread; called on the worker,
    // RemoveAll, RemoveSelected, NotifyListChanged and the sorts are carried
    // there in order with the rows).
    void RemoveAll();
    // All selected: RemoveAll; else the selected rows; then the focused row
    // becomes the only selected one.
    void RemoveSelected();
    // Entries referring to the rows' records, with the keep-sorted flag.
    void CopyToFileNameList(FileNameList& list) const;
    void AddRowsFromList(const FileNameList& list);
    // Command 1153: the Change File Order dialog (2605) over the rows.
    void ChangeFileOrder();
    // Forgets the preview row, repaints the preview, posts UM_FILE_LIST_CHANGED.
    void NotifyListChanged();

    // Sorting.
    int GetKeepSorted() const { return m_bKeepSorted; }
    void SetKeepSorted(int keep);
    void Sort();
    void SortAndFit();

    // File lists and folders (the view's commands).
    void OpenFileList(BOOL merge);
    void SaveFileList();
    void ChooseFolder();
    void OpenFocusedInEditor();

    // ---- Jobs (FileJobRunner.cpp) ----
    // Starters: store the job's fields, set the kind, Start. They refuse
    // (false, nothing changed) while a job runs: its worker reads the fields.
    bool StartAddDroppedFiles(std::vector<std::string> paths);
    bool StartAddFolder(const std::string& folder);
    bool StartReadFileList(const std::string& path, BOOL merge);
    // Takes the list's entries (the list is left empty, flag 1; a referenced
    // record is copied, since its row may go meanwhile), adopts its
    // keep-sorted flag, RemoveAll, then job kind 4. False for no list.
    bool StartCheckFiles(FileNameList* list);
    bool StartRefresh();
    // Also takes a copy of the layout, the rows (path, page) and the host's
    // buttonize settings and gradient for the worker; false for no layout.
    bool StartContactSheets(ContactSheetLayout* settings, const std::string& baseName);
    bool StartWebGallery(WebGallerySettings* settings, const std::string& jobText, int parts);
    // Also takes the rows (path, page, output name) and the records of the
    // host's printer for the worker; false without a printer.
    bool StartPrint(BatchPrintSettings* settings, const std::string& jobText);
    // Reads the host's AutoScan for the worker, sends UM_JOB_STARTED, starts
    // the thread; posts UM_JOB_ENDED when none starts. 0 and nothing sent
    // while a job runs.
    int Start() override;
    int GetJobKind() const { return m_nJobKind; }
    JobLog* GetJobLog() { return &m_jobLog; }
    // The contact-sheet files the last job made (the view empties it).
    std::list<std::string>& GetCreatedFiles() { return m_createdFiles; }
    // The last contact-sheet job's result code (42100 when it failed in
    // nothing) and whether the user stopped it; read once the worker ended.
    int GetJobResult() const { return m_nJobResult; }
    bool WasJobStopped() const { return m_bJobStopped; }
    int GetGalleryStepCount() const { return m_nGallerySteps; }
    // The web gallery job's data for its worker (StartWebGallery makes it,
    // the gallery's worker operations read it); set only while no job runs.
    void SetGalleryJob(std::shared_ptr<WebGalleryJobData> job) { m_pGalleryJob = std::move(job); }
    const std::shared_ptr<WebGalleryJobData>& GetGalleryJob() const { return m_pGalleryJob; }
    const std::string& GetJobText() const { return m_strJobText; }

    // The view's progress window while a job runs (null between jobs).
    void SetProgressWindow(C_MultiOpenProgressWnd* window);
    // Worker side; nothing without a progress window.
    void SetProgressTitle(UINT stringId);
    void SetProgressTitleText(const std::string& text);
    void SetProgressFileText(const std::string& path);
    void SetProgress(int item, int items, int step, int steps);

    // ---- Previews (FileJobListPreview.cpp) ----
    // The pane (the view's 1328) and its client rectangle, taken once.
    void SetPreviewWindow(QWidget* window);
    // Remembers the flag and repaints the pane.
    void SetPreviewEnabled(BOOL enable);
    // The view's WM_DRAWITEM of 1328: loads the focused row (or frees the
    // image without focus), draws it fitted or the empty frame, then posts
    // UM_PREVIEW_DRAWN to the view. While a job runs the worker owns the
    // scratch image: nothing is loaded or freed and the frame is drawn empty.
    void DrawPreview(CDC* dc);
    // The row's image scaled to the pane, its Exif information taken into
    // the list's (GetExifInfo) and handed to the host's Exif palette. Off:
    // the image freed. The loaded row and a load already under way load nothing.
    void LoadPreview(int row);
    // The Exif information of the loaded row (owned by the list).
    C_ExifInfo* GetExifInfo() const;
    // Command 1013: a full-screen preview over the rows from the focused row
    // (row 0 without focus); the view's controls disabled while it is open.
    // Nothing with no rows or when the window cannot be made.
    void PreviewFullScreen();
    // The slide show of a job: as PreviewFullScreen in the settings' order
    // from its first position (the settings are the caller's and must
    // outlive the window: the caller closes it first).
    void PreviewSlideShow(SlideShowSettings* settings);
    // Command 33502: the rows as a full-screen saver show; an open
    // full-screen preview closes first, and nothing shows without rows.
    void ShowScreenSaverView();
    // The saver showing the rows (null when none); it deletes itself when it closes.
    QWidget* GetScreenSaver() const { return m_pScreenSaver.data(); }
    BOOL IsFullPreviewOpen() const;
    // Closes the full-screen window, forgets it and gives the view its
    // controls back (nothing when none is open). A window closed by other
    // means gives the view back as well.
    void CloseFullPreview();
    // WM_PREVIEW_NAVIGATE (0x413): 0 previous, 1 next, 2 first, 3 last, 4
    // close. Past either end a slide show without auto-repeat closes, any
    // other preview wraps around; the shown row becomes the only selected and
    // focused row.
    LRESULT OnPreviewCommand(WPARAM command, LPARAM);
    int GetFullPreviewPosition() const { return m_nFullPreviewPos; }
    C_FullPreviewWnd* GetFullPreview() const;

    // ---- Output jobs (the contact sheets, the web gallery, the batch print) ----
    // Run dispatches kinds 6, 7 and 8 to the body registered for the kind
    // (process-wide; each output job registers its own when it is built). A
    // kind without a body ends like a kind outside 1..8; its starter does not
    // exist before its body does.
    using OutputJobBody = void (*)(C_FileJobList& list);
    static void SetOutputJobBody(int kind, OutputJobBody body);
    static OutputJobBody GetOutputJobBody(int kind);
    // Called on the worker before it reads each file (process-wide; null:
    // none), so a caller can hold a job at a known file; a hook returns once
    // the list's stop is requested.
    using FileReadHook = void (*)(C_FileJobList& list, const std::string& path);
    static void SetFileReadHook(FileReadHook hook);
    // The web galleries' navigation pictures (RC_DATA 1830, 1832, 1839 for
    // index 0, 1, 2), copied once for the process at the first construction
    // of a list (tried again at the next when one is missing); null before
    // or when missing. Freed with the main window (FreeNavigationPictures).
    static const std::vector<std::uint8_t>* GetNavigationPicture(int index);
    static void FreeNavigationPictures();
    // Copies the pictures not yet held from the resources (user-interface thread).
    static void LoadNavigationPictures();
    void RunContactSheets();
    void RunWebGallery();
    void RunBatchPrint();

    // ---- The web gallery (worker thread; each logs to the list's log) ----
    // Its pictures, index page and image pages in the destination folder of
    // the job's settings: 42100 when done or stopped, else the first failure.
    // The pictures' rows are made several at once on the thread pool, logged
    // in list order; a stop or a failure starts no further row and lets the
    // rows in hand finish. Rows sharing an output name are made in turn.
    int WriteGalleryImages();
    int WriteIndexPages();
    int WriteImagePages();
    // True when the folder exists or was made (its parent must exist).
    bool CreateFolder(const std::string& path);
    // Prev.gif, Next.gif and Up.gif into the folder where missing; an
    // existing file is never replaced, errors are ignored.
    void WriteNavigationImages(const std::string& folder);
    // One gallery picture of the source: fitted on a size x size canvas of
    // the colour when resize is set, buttonized (settings and gradient stops
    // given), made seamless, mixed with the colour below opacity 100, written
    // as JPEG of the quality. True when written; the code goes to result
    // (unchanged when a stop cut it short).
    bool WriteGalleryImage(int& result, C_Image* source, COLORREF colour, C_JpgFormat* jpg, BOOL resize,
                           int size, BOOL seamless, int opacity, int quality, const std::string& outputPath,
                           const ButtonizeSettings* buttonize, C_GradientStops* colorStops,
                           C_GradientStops* opacityStops);
    // The same from a picture file opened into the scratch image.
    bool WriteGalleryImageFromFile(int& result, COLORREF colour, const std::string& sourcePath,
                                   C_LayeredImage* scratch, C_JpgFormat* jpg, BOOL resize, int size,
                                   BOOL seamless, int opacity, int quality, const std::string& outputPath,
                                   const ButtonizeSettings* buttonize, C_GradientStops* colorStops,
                                   C_GradientStops* opacityStops);
    // The text file between two "<P>" lines of the page; when it cannot be
    // opened, 42106 is logged and the second file (when given) tried instead.
    void IncludeTextFile(CStdioFile& page, const std::string& path, const std::string* secondPath);
    // The batch print's row (BatchPrintJob.cpp, worker thread): opens it
    // into the image, prints its page on the context; true when printed.
    bool PrintRow(int row, const std::string& path, C_LayeredImage* image, CDC* dc);
    // One page of the image: 42100 drawn (also when a stop cut it short),
    // 42102 when it could not be turned.
    int PrintImage(C_LayeredImage* layered, C_Image* image, CDC* dc);

protected:
    // The thread body: the kind's progress title, the body, then the end:
    // progress window cleared, NotifyListChanged, UM_JOB_ENDED posted last.
    int Run() override;

    void keyPressEvent(QKeyEvent* event) override;  // Enter, Delete
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;  // menu 209
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    // What the worker hands to the user-interface thread, in order: a row's
    // record or an action.
    struct PendingItem {
        std::unique_ptr<FileItemRecord> row;
        std::function<void()> action;
    };
    // A row of the refresh snapshot: the row's record (identity only, never
    // read by the worker), its path and page index.
    struct RefreshRow {
        const FileItemRecord* record;
        std::string path;
        int pageIndex;
    };

    bool OnWorkerThread() const;
    // Previews (FileJobListPreview.cpp).
    void InstallPreviewHandlers();
    void FreePreviewImage();
    void EnableParentView(BOOL enable);
    // Closes an open preview and makes a new one over the rows; false with no rows or no window.
    bool OpenFullPreview();
    // The list's end: the window goes at once, the view is not touched.
    void DestroyFullPreview();
    // The saver shows m_screenSaverList: it goes before the list changes or goes.
    void DestroyScreenSaver();
    // AddFile of a path known to be a regular file.
    bool AddRegularFile(const std::string& path, int requestedPage);
    void CallFileReadHook(const std::string& path);
    // Queues the item; the first of a batch posts a drain to the list.
    void Queue(PendingItem item);
    // Carries out the queued items in order (user-interface thread).
    void DrainPending();
    // The end of a refresh: checked rows lose focus and selection, the
    // invalid ones go (user-interface thread).
    void ApplyRefresh(const std::vector<const FileItemRecord*>& checked,
                      const std::vector<const FileItemRecord*>& invalid);
    // The answer of the Scan Sub-Folders? question (user-interface thread).
    void AnswerScanQuestion(int answer);

    // The bodies of kinds 1 to 5 (worker thread).
    void RunDroppedFiles();
    void RunFolder();
    void RunTextFileList();
    void RunCheckFiles();
    void RunRefresh();
    // Carries the action out on the user-interface thread (posted; dropped
    // when the list is gone).
    void PostToList(std::function<void()> action);
    // Asks Scan Sub-Folders? (1868) on the user-interface thread and awaits
    // the answer or the stop flag: IDOK scans, anything else skips.
    int AskScanSubFolders();

    QWidget* m_pParentView;    // observed; the view owns the list
    C_FileJobModel* m_pModel;  // a child of the list
    std::unique_ptr<C_LayeredImage> m_pScratch;

    // Job fields (written before the thread starts, read by the worker).
    int m_nJobKind = kJobKindNone;
    std::vector<std::string> m_droppedFiles;
    std::string m_strFolder;
    std::string m_strFileListPath;
    BOOL m_bMerge = FALSE;
    FileNameList m_checkList;
    ContactSheetLayout* m_pContactSheetSettings = nullptr;
    WebGallerySettings* m_pGallerySettings = nullptr;
    int m_nGalleryParts = 0;
    BatchPrintSettings* m_pPrintSettings = nullptr;
    // The batch print's rows and printer, taken at its start (BatchPrintJob.cpp).
    std::shared_ptr<BatchPrintJobData> m_pPrintJob;
    // The contact sheets' layout, rows and buttonize parameters, taken at
    // its start (ContactSheetJob.cpp).
    std::shared_ptr<ContactSheetJobData> m_pContactSheetJob;
    // The web gallery's settings, rows and buttonize parameters, taken at
    // its start (StartWebGallery); read by the worker.
    std::shared_ptr<WebGalleryJobData> m_pGalleryJob;
    int m_nJobResult = FMT_OK;
    bool m_bJobStopped = false;
    std::string m_strJobText;
    int m_nGallerySteps = 0;
    // Worker-side row snapshot for kind 5 (taken before the thread starts).
    std::vector<RefreshRow> m_refreshRows;
    // The AutoScan preference, read from the host when a job starts.
    int m_nAutoScan = 1;
    std::list<std::string> m_createdFiles;
    JobLog m_jobLog;

    // The progress window (user-interface thread only).
    QPointer<C_MultiOpenProgressWnd> m_pProgress;

    // Folder-scan flags (worker, during a job), and the folders being
    // scanned (device, inode), so a link back to one of them is not followed.
    bool m_bAlwaysScan = false;
    bool m_bScanSettled = false;
    std::set<std::pair<std::uint64_t, std::uint64_t>> m_scannedFolders;
    // The Scan Sub-Folders? request and its answer.
    std::mutex m_askMutex;
    std::condition_variable m_askDone;
    int m_nAskAnswer = 0;
    bool m_bAskAnswered = false;
    QPointer<QDialog> m_pScanQuestion;  // open while the question is asked

    // Rows and actions on their way to the user-interface thread.
    std::mutex m_pendingMutex;
    std::vector<PendingItem> m_pending;

    int m_bKeepSorted = 1;

    // Preview state (the previews).
    QPointer<QWidget> m_pPreviewWindow;
    QRect m_previewRect;
    BOOL m_bPreviewEnabled = TRUE;
    int m_nPreviewRow = -1;
    std::unique_ptr<C_ExifInfo> m_pExif;
    QPointer<C_FullPreviewWnd> m_pFullPreview;
    int m_nFullPreviewPos = -1;
    QPointer<QWidget> m_pScreenSaver;
    FileNameList m_screenSaverList;
};
