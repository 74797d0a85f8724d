#pragma once
// C_JobHost: what the job windows take from the application and its main
// frame. The application implements it and installs itself at start-up;
// tests install a double. Without a host a job opens no other job, starts
// no job (CanStartJob false), offers no menus and shows its warnings over no
// owner. User-interface thread only.

#include <string>

#include "platform/Win32Types.h"

class CDocument;
class C_GradientStops;
struct ButtonizeSettings;
class C_PrinterSetup;
class CView;
class C_ExifInfo;
class FileNameList;
class QMenu;
class QRect;
class QWidget;

class C_JobHost {
public:
    virtual ~C_JobHost() = default;
    // A new job of template 105, 106, 107 or 109 holding the list's files
    // (the caller keeps the list object; null: an empty job); null for any
    // other id or when none was made (CQuorvistApp::OpenTemplateByType).
    virtual CDocument* OpenTemplateByType(int templateId, FileNameList* files) = 0;
    // A new slide-show job on the files (the end of a contact-sheet job).
    virtual CDocument* NewSlideShowJob(FileNameList* files) = 0;
    // No modeless tool dialog is open and no modal operation pending.
    virtual BOOL CanStartJob() = 0;
    // The main frame's exit-blocked warning (2 for a running job: string 2196).
    virtual void OnExitBlocked(int reason) = 0;
    // A job view became active: palettes and tool bars follow.
    virtual void UpdateForActiveView() = 0;
    // Brings the view's frame to the top and activates the main window (drag enter).
    virtual void ActivateViewFrame(CView* view) = 0;
    // The Multiple Open preference AutoScan (0 scan, 1 ask the first time, 2 neither).
    virtual int GetAutoScan() = 0;
    // The main frame's Multiple Open Preferences command (616), the job
    // forms' "Options..." button.
    virtual void OnPrefMultipleOpen() = 0;
    // The main frame's buttonize settings dialog (the contact sheet's "..."); nothing without a frame.
    virtual void EditButtonizeDefaults() {}
    // Opens the file in the image editor (Send to Image Editor, Enter, double click).
    virtual CDocument* OpenDocumentFile(const std::string& path) = 0;
    // The pop-up "FileList" (menu 209) tracked over job lists (owned by the host).
    virtual QMenu* GetFileListMenu() = 0;
    // The owner of the jobs' prompts and warnings.
    virtual QWidget* GetMainWindow() = 0;
    // The main window's MDI client area in global coordinates (Auto Fit).
    virtual QRect GetMdiClientRect() = 0;
    // Drops the program's private object clipboard (the log's clipboard copy).
    virtual void ClearObjectClipboard() = 0;
    // A job list loaded its preview row's Exif information (the list's
    // record): the Exif palette follows the active image or job view.
    virtual void UpdateExifPalette(C_ExifInfo* exif) = 0;
    // The main frame's printer settings (Print Setup..., the batch print);
    // null: none, so nothing prints.
    virtual C_PrinterSetup* GetPrinterSetup() { return nullptr; }
    // A job list's record goes: a palette showing it shows nothing.
    virtual void ForgetExifInfo(C_ExifInfo*) {}
    // The main frame's buttonize settings (the contact sheets' Buttonize);
    // false, options unchanged, when there are none.
    virtual bool GetButtonizeOptions(ButtonizeSettings&) { return false; }
    // The main frame's gradient table: its size, and copies of the colour
    // and opacity stop sets of one entry (false outside the table).
    virtual int GetGradientCount() { return 0; }
    virtual bool GetGradientStops(int, C_GradientStops&, C_GradientStops&) { return false; }
    // The main frame's page context menu of a web gallery (217 "Index Page",
    // 218 "Image Pages"; owned by the host, its commands routed to the active
    // view); null for another id or without a frame.
    virtual QMenu* GetPageContextMenu(UINT) { return nullptr; }
    // The desktop's "open" of the file (a web gallery's page or text file);
    // a failure shows the desktop's error text. Nothing without a frame.
    virtual void ShowFileInViewer(const std::string&) {}
};

// The installed host (not owned; null: none). Returns the previous one.
C_JobHost* SetJobHost(C_JobHost* host);
C_JobHost* GetJobHost();

// The host's buttonize settings and copies of the stops of the gradient they
// name (entry 0 when outside the table), as they stand now, for a job to keep;
// false when no stops came. Interface thread only.
bool CopyButtonizeGradient(C_JobHost& host, ButtonizeSettings& options, C_GradientStops& colorStops,
                           C_GradientStops& opacityStops);
