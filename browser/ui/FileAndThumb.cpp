/*
 * Fills a splitter with the file list and the preview pane in the order the layout asks for, takes
 * its place in the folder splitter, then adds both panes to the document so that they act as its
 * views.
 */
#include "browser/ui/FileAndThumb.h"

#include "browser/ui/BrowseDoc.h"
#include "browser/ui/BrowseFrame.h"
#include "browser/ui/FileListView.h"
#include "browser/ui/ThumbView.h"

CFileAndThumb::CFileAndThumb(QWidget* parent) : QSplitter(parent) {
    setChildrenCollapsible(false);
}

CFileAndThumb::~CFileAndThumb() = default;

bool CFileAndThumb::Create(QSplitter* parent, CKZBrowseDoc* document, int singleRow) {
    m_singleRow = singleRow ? 1 : 0;
    if (!parent || !document)
        return false;
    setOrientation(m_singleRow ? Qt::Horizontal : Qt::Vertical);
    // insertWidget reparents this splitter, so the folder splitter owns it from here on.
    parent->insertWidget(1, this);
    m_pThumbView = new CThumbView;
    m_pThumbView->resize(100, 100);
    m_pFileList = new CFileListView;
    m_pFileList->resize(100, 20);
    // Side by side the list is left of the preview; stacked the preview is on top.
    if (m_singleRow) {
        addWidget(m_pFileList);
        addWidget(m_pThumbView);
    } else {
        addWidget(m_pThumbView);
        addWidget(m_pFileList);
    }
    document->AddView(m_pFileList);
    document->AddView(m_pThumbView);
    return true;
}

QSplitterHandle* CFileAndThumb::createHandle() {
    return new C_BrowseSplitterHandle(orientation(), this, 1);
}
