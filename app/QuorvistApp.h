#pragma once
// The application object: start-up in editor or screen-saver mode, the
// document templates and the application's File commands, idle work and
// exit. One object per process (GetApp). User-interface thread only.

#include <QtGui/qwindowdefs.h>
#include <QPointer>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/NamedMutex.h"
#include "platform/Win32Types.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApp.h"
#include "resources/Resource.h"

class CMainFrame;
class CDocument;
class CDocTemplate;
class C_DdeServer;
class C_LayeredImage;
class CPageSetupDialog;
class FileNameList;
class QWidget;
class C_BrowseView;

// Sent to the main frame after a page-setup dialog closed (wParam and lParam
// 0); the frame answers 0 and changes nothing.
constexpr UINT UM_PAGE_SETUP_CLOSED = WM_USER + 0x0C;

class CQuorvistApp : public CWinApp {
public:
    CQuorvistApp();
    // A frame still standing (a start that failed after making it) goes with the application.
    ~CQuorvistApp() override;

    // Start-up: false ends the program (after the message of the failing step).
    bool InitInstance() override;
    // Writes the recent-file list and releases the running marker. 1 after a
    // start whose files the running instance refused.
    int ExitInstance() override;
    bool OnIdle(LONG count) override;
    // The message loop ends when the main frame goes, whatever other
    // top-level windows (the help viewer) still show.
    int Run() override;
    // A folder entry opens a browser; anything else opens as a document.
    bool OnOpenRecentFile(UINT id) override;

    CMainFrame* GetMainFrame() const;
    // The start's arguments (argv[1..]), given by main before InitInstance.
    void SetCommandLine(std::vector<std::string> args);
    // 1 as the editor, 0 as a screen saver (fixed by InitInstance).
    int IsNormalMode() const { return m_bNormalMode; }
    // The full path of the help file, set by InitInstance.
    const std::string& GetHelpPath() const { return m_strHelpPath; }
    // Where InitInstance looks for the help file: the program folder unless
    // set (tests point it elsewhere).
    void SetProgramFolder(std::string folder) { m_strProgramFolder = std::move(folder); }

    // Help > About (57664): the About sheet with the active view's marquee
    // stopped while it shows (AboutDlg.cpp).
    void OnAppAbout();
    // The application's exit: asks the main window to close (it may refuse).
    void CloseMainWindow();
    // ---- Screen saver (SaverMode.cpp) ----
    // The hand-over of a saver start (the modes of common/SaverSwitch.h); its
    // result is InitInstance's: TRUE, the message loop runs until the saver
    // window goes; FALSE, the hidden main frame was closed.
    BOOL RunScreenSaver(int mode);
    // The window named by argument index of the start (0 is the program) when
    // it exists on the X server, else 0 (app/SaverMode.h).
    WId ParseSaverArgWindow(size_t index) const;
    // The full-screen saver window now showing (a slide show of a list too), or null.
    QWidget* GetSaverWindow() const { return m_pSaverWnd; }
    void SetSaverWindow(QWidget* window) { m_pSaverWnd = window; }
    // File > Preferences > Screen Saver (33501): dialog 2618 over parent; with
    // stopMarquee the active view's marquee stops while it shows
    // (PreferenceDialogs.cpp).
    void ShowScreenSaverSettings(QWidget* parent, BOOL stopMarquee);

    // The ProgID of the image documents.
    static const char* GetImageProgId() { return "Quorvist.Image"; }

    // ---- Document templates and File commands (AppCommands.cpp) ----
    // The templates in id order: 101 image, 103 catalog, 104 browser, 105
    // contact sheet, 106 slide show, 107 web gallery, 108 web page, 109 batch
    // print.
    static constexpr std::array<UINT, 8> kTemplateIds = {
        IDR_IMAGE_TYPE,     IDR_CATALOG_TYPE,    IDR_BROWSER_TYPE, IDR_CONTACTSHEET_TYPE,
        IDR_SLIDESHOW_TYPE, IDR_WEBGALLERY_TYPE, IDR_WEBPAGE_TYPE, IDR_BATCHPRINT_TYPE};
    void RegisterDocTemplates();
    // Adds a template to the document manager and keeps it for the accessor
    // of its id (a template of another id is only added). Returns it.
    CDocTemplate* KeepDocTemplate(std::unique_ptr<CDocTemplate> docTemplate);
    CDocTemplate* GetImageTemplate() const { return KeptTemplate(101); }
    CDocTemplate* GetCatalogTemplate() const { return KeptTemplate(103); }
    CDocTemplate* GetBrowserTemplate() const { return KeptTemplate(104); }
    CDocTemplate* GetContactSheetTemplate() const { return KeptTemplate(105); }
    CDocTemplate* GetSlideShowTemplate() const { return KeptTemplate(106); }
    CDocTemplate* GetWebPageTemplate() const { return KeptTemplate(108); }
    CDocTemplate* GetBatchPrintTemplate() const { return KeptTemplate(109); }

    void OnFileNew();
    void OnFileCatalog();
    // Enabled without a main frame, else while it is idle.
    void OnUpdateFileCommand(CCmdUI* ui);
    // Whether a browser window is wanted for the next Multiple Open job
    // (opened when open is set), by the frame's AutoBrowse preference.
    BOOL AskOpenBrowser(int open);
    // The decision of AskOpenBrowser for an AutoBrowse value (0 automatic, 1
    // prompt, 2 never) and whether a browser document exists. The prompt
    // (C_OpenBrowseDlg) writes its radio choice back into autoBrowse whichever
    // button closes it; prompted tells whether it ran.
    static BOOL DecideOpenBrowser(int& autoBrowse, bool browserOpen, QWidget* parent,
                                  bool* prompted = nullptr);

    // File > Open: the file dialog with preview.
    void OnFileOpen();
    // File > Browse: a new browser window on the last folder browsed.
    void OnFileBrowse();
    // A new browser window on the folder (empty: the last one browsed);
    // FALSE when none could be made or the folder cannot be shown. A folder
    // shown joins the recent files.
    BOOL BrowseFolder(const std::string& path);
    // A new, visible, untitled job of template 105, 106, 107 or 109 after
    // AskOpenBrowser (TRUE), handed the files when made (null: an empty job;
    // the caller keeps the list object); the document or null.
    CDocument* NewContactSheetJob(FileNameList* files);
    CDocument* NewSlideShowJob(FileNameList* files);
    CDocument* NewWebGalleryJob(FileNameList* files);
    CDocument* NewBatchPrintJob(FileNameList* files);
    // The opener of template 105, 106, 107 or 109; null for any other type.
    CDocument* OpenTemplateByType(int type, FileNameList* files);
    BOOL PromptFileName(std::string& fileName, UINT titleId, DWORD flags, BOOL openFileDialog,
                        CDocTemplate* unused);
    BOOL PromptFileNameForOpenOrSave(BOOL open, UINT titleId, std::string& fileName);

    // ---- Page setup (AppPageSetup.cpp) ----
    // File > Page Setup of an image window: the page-setup dialog with the
    // image flattened as its preview, placing the image on the paper (the
    // document keeps the placement and the chosen print area). The
    // out-of-memory message when the image cannot be flattened.
    void PageSetupForImage(C_LayeredImage* image);
    // Runs a page-setup dialog on the application's printer and takes the
    // printer it ends with; answers the dialog's modal answer. A dialog that
    // fails because the held printer no longer fits (device names and mode
    // disagree, no information context, another default) runs again on the
    // default printer.
    int RunPageSetup(CPageSetupDialog* dialog);

private:
    CDocTemplate* KeptTemplate(UINT id) const;
    CDocTemplate* GetWebGalleryTemplate() const { return KeptTemplate(107); }
    void RegisterCommands();
    // A start naming files and no switch, or a "/dde" start, hands its
    // commands to the instance serving shell open; true when one was reached
    // (whether it took them, refused them or is still at them): this start
    // then ends. False when none serves, or the start is for this process
    // (no files, or a switch beside them).
    bool HandOffToRunningInstance();
    // Step 14 of start-up: the files, print and DDE requests of the command line.
    bool ProcessShellCommand();
    // Runs one DDE execute text; false when a call of it failed.
    bool RunDdeCommand(const std::string& command);
    // Opens the file, prints it without a dialog on the application's
    // printer (or the named queue) and closes it; true when the job was sent.
    bool PrintDocumentFile(const std::string& path, const std::string& printer);

    std::array<CDocTemplate*, kTemplateIds.size()> m_templates{};  // owned by the document manager
    C_NamedMutex m_runningMarker;
    std::string m_strHelpPath;
    int m_bNormalMode = 1;
    QPointer<QWidget> m_pMainFrame;  // the frame, observed: the window deletes itself
    QPointer<QWidget> m_pSaverWnd;   // the saver window now showing, observed: it deletes itself

    std::vector<std::string> m_args;
    std::string m_strProgramFolder;
    int m_nCmdShow = SW_SHOWNORMAL;
    std::unique_ptr<C_DdeServer> m_pDdeServer;
    enum class HandOff { None, Taken, Refused };
    HandOff m_handOff = HandOff::None;  // what the running instance made of this start's files
};

// The one application object; null when there is none.
CQuorvistApp* GetApp();
// The application's main frame; null before it exists (or without an application).
CMainFrame* GetMainFrame();
// "Not enough available memory!" with the warning icon; the box's result.
int ShowOutOfMemoryMessage();
// A catalog view's File > Page Setup: the catalog page-setup dialog with
// margins and no owner, given the view, run through CQuorvistApp::RunPageSetup
// (the printer chosen stays the application's). The dialog's answer; IDCANCEL
// without an application.
int RunPageSetupDialog(C_BrowseView* view);
// Opens the file with the program associated with its type; a failure is
// reported as the path, a blank line and the reason.
void ShellOpenFile(const std::string& path, QWidget* parent);
