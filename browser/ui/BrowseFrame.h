#pragma once
// CKZBrowseFrame: the MDI child of a browser window. Its central widget is the
// path splitter (path bar above, folder splitter below); the folder splitter
// holds the folder tree and the list-and-preview splitter (CFileAndThumb),
// side by side or with the preview above the list as BrowseSingleRow says
// when the frame is made. The pane proportions are kept in the "Windows"
// settings, one group per layout, read and checked when the frame is made and
// written back when the user drags a bar and when the frame goes. The frame
// handles the browser's view, order, layout and pane commands (menu and
// accelerators 104). A pane that gets the focus becomes the active view.
// User-interface thread only.

#include <QSplitter>

#include "platform/Win32Types.h"
#include "platform/ui/MDIFrame.h"

class CCmdUI;
class CFileAndThumb;
class CFolderTreeView;
class CKZBrowseDoc;
class CPathEditView;
class CView;
class QMenu;

// The bar of a browser splitter whose drag ends (the handle's release after a
// press) send UM_BROWSE_PANES_CHANGED with `which` to the browser frame.
class C_BrowseSplitterHandle : public QSplitterHandle {
public:
    C_BrowseSplitterHandle(Qt::Orientation orientation, QSplitter* parent, WPARAM which);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    WPARAM m_which;
    bool m_pressed = false;
};

// Path bar above everything else. Its bar can be neither dragged nor tracked.
class C_PathSplitter : public QSplitter {
public:
    explicit C_PathSplitter(QWidget* parent = nullptr);
    // Row 0 gets ideal and minimum height bottom - top + 2 (the path bar's field), then the splitter lays
    // out.
    void SetPathRowHeight(int top, int bottom);
    int GetPathRowHeight() const { return m_rowHeight; }

protected:
    QSplitterHandle* createHandle() override;

private:
    int m_rowHeight = 1;
};

// Folder tree beside the list-and-preview splitter; the end of a bar drag
// sends UM_BROWSE_PANES_CHANGED (wParam 0) to the frame.
class C_FolderSplitter : public QSplitter {
public:
    explicit C_FolderSplitter(QWidget* parent = nullptr);

protected:
    QSplitterHandle* createHandle() override;
};

class CKZBrowseFrame : public CMDIChildWnd {
public:
    // Settings defaults and limits
    static constexpr int kDefaultExtent = 1000;  // BrowserW/H, BrowseWS/HS
    static constexpr int kDefaultFolderW = 300;
    static constexpr int kDefaultThumbH = 700;
    static constexpr int kDefaultFileWS = 300;
    static constexpr int kDefaultThumbWS = 400;  // as read; 300 when the group is reset
    static constexpr int kResetThumbWS = 300;
    static constexpr int kMaxExtent = 2999;

    // Reads and checks the ten "Windows" settings.
    explicit CKZBrowseFrame(QWidget* parent = nullptr);
    // Writes the current layout's group.
    ~CKZBrowseFrame() override;

    // Builds the panes for the document: path bar, folder splitter with the
    // tree, the list-and-preview splitter; adds every pane to the document.
    // False when a step fails. Runs Auto Fit once on success.
    bool OnCreateClient(CKZBrowseDoc* document);
    // The template's view (the folder tree) goes into the folder splitter; the
    // path splitter is the central widget.
    void SetView(CView* view) override;
    // Before a menu of the frame opens (the main frame's menu initialisation).
    void PrepareMenuState(QMenu* menu);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The path bar becomes the active view with the keyboard focus.
    void FocusPathBar();
    // Auto Fit: the panes sized from the stored proportions scaled to the frame.
    void AutoFit();
    // UM_BROWSE_PANES_CHANGED: the proportions of the frame's current sizes.
    void RecordProportions(int which);
    // BrowseSingleRow of this frame (1 side by side, 0 preview above files).
    int GetSingleRow() const { return m_singleRow; }
    bool IsCreated() const { return m_created != 0; }

    CKZBrowseDoc* GetBrowseDocument() const { return m_pDocument; }
    C_PathSplitter* GetPathSplitter() const { return m_pPathSplitter; }
    C_FolderSplitter* GetFolderSplitter() const { return m_pFolderSplitter; }
    CFileAndThumb* GetFileAndThumb() const { return m_pFileAndThumb; }

    // The stored proportions (tests)
    struct Layout {
        int browserW, browserH, folderW, thumbH;            // stacked
        int browseWS, browseHS, folderWS, fileWS, thumbWS;  // side by side
    };
    const Layout& GetLayout() const { return m_layout; }

private:
    void CreateSplitters();
    void OnFocusChanged(QWidget* now);
    void ReadSettings();
    void WriteSettings();
    void RegisterCommands();
    void SetViewMode(int mode);
    void SetSortKey(int key);
    void SetAscending(int ascending);
    void SetLayoutSetting(int singleRow);
    void ActivatePane(CView* pane);
    void OnUpdateViewMode(CCmdUI* ui, int mode);
    void OnUpdateSortKey(CCmdUI* ui, int key);
    void OnUpdateOrder(CCmdUI* ui, int ascending);
    void OnUpdateLayout(CCmdUI* ui, int singleRow);

    int m_created = 0;
    C_PathSplitter* m_pPathSplitter = nullptr;      // child
    C_FolderSplitter* m_pFolderSplitter = nullptr;  // child
    CFileAndThumb* m_pFileAndThumb = nullptr;       // child
    CFolderTreeView* m_pFolderTree = nullptr;       // child
    CPathEditView* m_pPathBar = nullptr;            // child
    Layout m_layout{};
    int m_singleRow = 1;
    CKZBrowseDoc* m_pDocument = nullptr;   // not owned
    QMetaObject::Connection m_focusWatch;  // the application's focus changes
};
