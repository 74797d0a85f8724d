#pragma once
// The application object's base: the last target of the command route, the
// idle calls of the event loop, the document templates and the recent-file
// list. One object at a time (AfxGetApp); the program's application class
// derives from it. User-interface thread only.
//
// Idle: whenever the event loop has nothing left to do it calls OnIdle with a
// count that starts at 0 and rises by one per call while OnIdle asks for
// more (returns true) and no other event arrives; an event starts the count
// again at 0. The base's OnIdle(0) updates the main frame's tool-bar buttons
// and status panes and asks for more; from count 1 it asks for none.

#include <memory>
#include <string>

#include "platform/ui/CmdTarget.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Printing.h"
#include "platform/ui/RecentFileList.h"

class QObject;
class QWidget;
class CDocument;

class CWinApp : public CCmdTarget {
public:
    CWinApp();
    ~CWinApp() override;

    virtual bool InitInstance() { return true; }
    // The base writes the recent-file list; returns the exit code.
    virtual int ExitInstance();
    virtual bool OnIdle(LONG count);
    // Runs the event loop until it quits, then ExitInstance.
    virtual int Run();

    // Starts or stops the idle calls (started by the constructor when a
    // Qt application exists, else by Run).
    void EnableIdle(bool on);

    void AddDocTemplate(std::unique_ptr<CDocTemplate> docTemplate);
    CDocManager& GetDocManager() { return m_docManager; }
    // An open document with the path, else one the matching template opens; on
    // success the path goes into the recent-file list.
    virtual CDocument* OpenDocumentFile(const std::string& path);
    bool SaveAllModified();
    void CloseAllDocuments();

    // Makes the recent-file list of maxMRU entries (0 none) in section
    // "Recent File List" with entries "File%d" and reads it.
    void LoadStdProfileSettings(int maxMRU);
    CRecentFileList* GetRecentFileList() const { return m_pRecentFileList.get(); }
    virtual void AddToRecentFileList(const std::string& path);
    // Commands ID_FILE_MRU_FILE1..: opens the entry; an entry that fails to
    // open is removed. Returns whether the command was handled.
    virtual bool OnOpenRecentFile(UINT id);

    // The application's printer: the records the print road and page setup
    // use. UpdatePrinterSelection refreshes them from the system's default
    // when none are held, or when they describe the default and it changed
    // (noDefaultPrinter: only when none are held).
    void UpdatePrinterSelection(BOOL noDefaultPrinter);
    // Takes the records (freeing the held ones when freeOld).
    void SelectPrinter(HDevNames names, HDevMode mode, BOOL freeOld = TRUE);
    // Copies of the held records into the dialog's record, refreshed first;
    // false without a printer.
    BOOL GetPrinterDeviceDefaults(PRINTDLG_* pd);
    // Runs the dialog with the held records and takes what it returns.
    int DoPrintDialog(CPrintDialog* dialog);
    // File > Print Setup.
    void OnFilePrintSetup();

    HDevNames m_hDevNames;
    HDevMode m_hDevMode;

private:
    class IdleDriver;
    CDocManager m_docManager;
    std::unique_ptr<CRecentFileList> m_pRecentFileList;
    std::unique_ptr<IdleDriver> m_idle;
};

// The application object; null when there is none.
CWinApp* AfxGetApp();
