#pragma once
// C_BrowserHost: what the browser's panes take from the main frame: the
// browse settings kept for all browser windows, the context menus, the Exif
// palette, and opening documents. The main frame implements it and installs
// itself when it is created; tests install a double. Without a host the panes
// run on defaults (view 0, order 0, ascending, no default folder, no menus)
// and open nothing. User-interface thread only.

#include <string>

class CDocument;
class CView;
class C_ExifInfo;
class FileNameList;
class QMenu;
class QWidget;
struct SlideShowSettings;

class C_BrowserHost {
public:
    virtual ~C_BrowserHost() = default;
    // The folder a new browser shows (the last one browsed); the setter also
    // puts it at the top of the recent folder list.
    virtual void GetBrowseDefaultFolder(std::string& folder) = 0;
    virtual void SetBrowseDefaultFolder(const std::string& folder) = 0;
    // The file list's view mode (0 thumbnails, 1 details, 2 small icons, 3 list),
    // sort key (0 name, 1 size, 2 type, 3 date) and order (1 ascending).
    virtual int GetBrowseView() = 0;
    virtual void SetBrowseView(int mode) = 0;
    virtual int GetBrowseOrder() = 0;
    virtual void SetBrowseOrder(int key) = 0;
    virtual int GetBrowseAscending() = 0;
    virtual void SetBrowseAscending(int ascending) = 0;
    // A pane became the active one.
    virtual void UpdateForActiveView() = 0;
    // The preview pane's file was drawn: show its Exif data (not kept).
    virtual void ShowExifInfo(C_ExifInfo* exif) = 0;
    // The context menus 215 "FolderTreeView" and 214 "FileListView" (owned by the host).
    virtual QMenu* GetFolderTreeMenu() = 0;
    virtual QMenu* GetFileListViewMenu() = 0;
    // The owner of prompts and the target of posted commands.
    virtual QWidget* GetMainWindow() = 0;
    // Opens the file as a document (the image editor); null when it fails.
    virtual CDocument* OpenDocumentFile(const std::string& path) = 0;
    // Brings the view's frame to the front (drops).
    virtual void ActivateViewFrame(CView* view) = 0;
    // Opens a new document of the template type (contact sheet, slide show,
    // web gallery, batch print) on the files; null when it fails.
    virtual CDocument* OpenTemplateByType(int type, FileNameList* files) = 0;
    // The frame's "FullScreen" settings of the full-screen preview (owned by
    // the host); null: the preview keeps its own.
    virtual SlideShowSettings* GetFullScreenSettings() { return nullptr; }
    // The Multiple Open preference "AutoScan" that Scan Sub-Folders? shows
    // and sets (0 scan sub-folders automatically, 1 prompt the first time,
    // 2 neither); a host that keeps none answers 1 and drops what is set.
    virtual int GetAutoScan() { return 1; }
    virtual void SetAutoScan(int) {}
};

// The installed host (not owned; null: none). Returns the previous one.
C_BrowserHost* SetBrowserHost(C_BrowserHost* host);
C_BrowserHost* GetBrowserHost();
