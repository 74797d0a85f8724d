#pragma once
// What the catalog view takes from the windows above it.
//
// C_CatalogHost: the main frame's part. It opens and closes the full-screen
// catalog window, refreshes its status panes for a catalog view, runs the
// catalog page setup, and lends its button brushes and paint hooks. The main
// frame implements it and installs itself; tests install a double. Without a
// host the view draws with the application palette's colours, starts no
// slide show and runs no page setup. Opening documents and the main window
// come from C_BrowserHost.
//
// C_CatalogViewDialogs: the dialogs the view's commands run (Find Record,
// Sort Records, Rename File, Format Conversion). Installed by whoever builds
// them; without them each command acts as if its dialog was cancelled.
//
// User-interface thread only.

#include <functional>
#include <string>

#include "platform/Win32Types.h"

class C_BrowseDoc;
class C_BrowseView;
class C_FullScreenWnd;
class CDC;
class QWidget;

class C_CatalogHost {
public:
    virtual ~C_CatalogHost() = default;
    // Creates the full-screen catalog window for the view: FALSE when one
    // exists already or it cannot be made. Leaves the frame's own full-screen
    // mode first.
    virtual BOOL OpenFullScreenPreview(C_BrowseView* view) = 0;
    // The window OpenFullScreenPreview made (owned by the host); null when none.
    virtual C_FullScreenWnd* GetFullScreenWnd() = 0;
    // Deletes the full-screen catalog window (or leaves the frame's own
    // full-screen mode when there is none).
    virtual void LeaveFullScreen() = 0;
    // The current record of the view changed: the status panes follow.
    virtual void UpdateCatalogStatus(C_BrowseView* view) = 0;
    // The mouse moved over the view (or captured by it).
    virtual void OnCatalogMouseMove(C_BrowseView* view) = 0;
    // File > Page Setup of a catalog view: the catalog page-setup dialog
    // with margins, given the view for its sample page. The dialog's result.
    virtual int RunPageSetupDialog(C_BrowseView* view) = 0;
    // The frame's button-face and button-shadow colours (its brushes').
    virtual COLORREF GetFaceColor();
    virtual COLORREF GetShadowColor();
    // Called around every paint and print of a catalog page.
    virtual void BeginPaintHook(CDC* dc, const RECT& rect);
    virtual void EndPaintHook(CDC* dc, const RECT& rect);
};

// The installed host (not owned; null: none). Returns the previous one.
C_CatalogHost* SetCatalogHost(C_CatalogHost* host);
C_CatalogHost* GetCatalogHost();

class C_CatalogViewDialogs {
public:
    virtual ~C_CatalogViewDialogs() = default;
    // Find Record (1900): in, the view's find text and find-in-titles flag;
    // on IDOK both as the user left them.
    virtual int FindRecord(QWidget* owner, std::string& text, BOOL& inTitles) = 0;
    // Sort Records (1961): on IDOK the six sort integers (three keys, then
    // their ascending flags) for C_BrowseDoc::SortRecords.
    virtual int SortRecords(QWidget* owner, int keys[6]) = 0;
    // Rename File (1898): in, the record's title; on IDOK the new name.
    virtual int RenameFile(QWidget* owner, const std::string& name, std::string& newName) = 0;
    // The Format Conversion dialog (1901) for the catalog document, modal.
    virtual int FormatConversion(QWidget* owner, C_BrowseDoc* document) = 0;
};

// The installed dialogs (not owned; null: none). Returns the previous ones.
C_CatalogViewDialogs* SetCatalogViewDialogs(C_CatalogViewDialogs* dialogs);
C_CatalogViewDialogs* GetCatalogViewDialogs();

// Installs the real dialogs (CatalogDialogs.h) as the view's; the
// application calls it once at start-up. Remove takes them out again when
// they are the installed ones (at exit).
void InstallCatalogViewDialogs();
void RemoveCatalogViewDialogs();

// The Format Conversion dialog comes with the jobs' conversions, which
// install the runner that shows it modally for a catalog and answers its
// result. Until one is installed, the real dialogs answer IDCANCEL.
using FormatConversionRunner = std::function<int(QWidget* owner, C_BrowseDoc* document)>;
void SetFormatConversionRunner(FormatConversionRunner runner);
