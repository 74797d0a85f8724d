#pragma once
// CFileAndThumb: the splitter holding the file list and the preview pane,
// side by side (list left, preview right) or stacked (preview above the list).
// The end of a bar drag sends UM_BROWSE_PANES_CHANGED (wParam 1) to the
// browser frame. User-interface thread only.

#include <QSplitter>

class CFileListView;
class CFolderTreeView;
class CKZBrowseDoc;
class CThumbView;

class CFileAndThumb : public QSplitter {
public:
    explicit CFileAndThumb(QWidget* parent = nullptr);
    ~CFileAndThumb() override;

    // Builds the splitter in the folder splitter (parent) with the preview
    // pane and the file list, both added to the document; singleRow 1 side by
    // side, 0 stacked. False when a pane cannot be made.
    bool Create(QSplitter* parent, CKZBrowseDoc* document, int singleRow);
    int GetSingleRow() const { return m_singleRow; }
    CFileListView* GetFileList() const { return m_pFileList; }
    CThumbView* GetThumbView() const { return m_pThumbView; }

protected:
    QSplitterHandle* createHandle() override;

private:
    int m_singleRow = 1;
    CFileListView* m_pFileList = nullptr;  // child
    CThumbView* m_pThumbView = nullptr;    // child
};

// The drag and drop objects of the panes are in BrowserDragDrop.h.
