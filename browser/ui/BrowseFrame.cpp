/*
 * Builds a browser window from nested splitters and keeps its panes in proportion to the frame.
 * The constructor reads the stored sizes, OnCreateClient fills the splitters, and AutoFit scales
 * those sizes to the current frame. The end of a bar drag comes back as a window message through
 * WindowProc into RecordProportions, and the destructor stores the result. m_layout is the state
 * shared along that path, with m_singleRow choosing which half of it is in use. View, order and
 * folder commands are handed to the document, and focus changes are turned into the active view
 * and the position in the document's pane ring.
 */
#include "browser/ui/BrowseFrame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <algorithm>

#include "browser/ui/BrowseDoc.h"
#include "browser/ui/FileAndThumb.h"
#include "browser/ui/FileListView.h"
#include "browser/ui/FolderTreeView.h"
#include "browser/ui/PathEditView.h"
#include "browser/ui/ThumbView.h"
#include "common/Settings.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "resources/Resource.h"
#include "resources/ids/BrowserIds.h"
#include "resources/ids/ViewIds.h"

namespace browse_frame {

// Keys of the "Windows" section
constexpr const char* kKeyBrowserW = "BrowserW";
constexpr const char* kKeyBrowserH = "BrowserH";
constexpr const char* kKeyFolderW = "FolderW";
constexpr const char* kKeyThumbH = "ThumbH";
constexpr const char* kKeyBrowseWS = "BrowseWS";
constexpr const char* kKeyBrowseHS = "BrowseHS";
constexpr const char* kKeyFolderWS = "FolderWS";
constexpr const char* kKeyFileWS = "FileWS";
constexpr const char* kKeyThumbWS = "ThumbWS";
constexpr const char* kKeySingleRow = "BrowseSingleRow";

constexpr int kMinPane = 10;
// One more than kMinPane, because ReadSettings wants the tree and the preview strictly smaller
// than the extent: a pane of 10 needs at least 11.
constexpr int kMinStackedExtent = 11;
// Effective for the height. The width is bound more tightly by the three panes of at least 10
// each, whose sum of 30 or more must fit in it.
constexpr int kMinSideExtent = 10;

// One Auto Fit at a time for all browser frames: laying out the splitters
// resizes the tree, which asks for another one.
bool g_autoFitting = false;

// The search starts at the widget itself and climbs the parents; null in, or no browser frame
// above, gives null.
CKZBrowseFrame* BrowseFrameOf(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* frame = dynamic_cast<CKZBrowseFrame*>(w))
            return frame;
    }
    return nullptr;
}

// An index past the last pane gives 0, so a splitter that is not filled yet can be asked. The
// index must not be negative.
int SizeAt(const QSplitter* splitter, int index) {
    const QList<int> sizes = splitter->sizes();
    return index < sizes.size() ? sizes[index] : 0;
}

// The space the splitter shares among its panes.
int Available(const QSplitter* splitter) {
    // n panes have n - 1 bars between them: 1000 wide with two panes and a bar of 5 leaves 995.
    // The inner max keeps an empty splitter from counting -1 bars.
    const int extent = splitter->orientation() == Qt::Horizontal ? splitter->width() : splitter->height();
    return std::max(0, extent - splitter->handleWidth() * std::max(0, int(splitter->count()) - 1));
}

// The first widget inside the pane that takes the focus by Tab (buttons last).
QWidget* FocusTargetOf(QWidget* pane) {
    // A pane with a focus proxy counts as a target itself, since Qt passes setFocus on to the
    // proxy.
    if (pane->focusProxy() || pane->focusPolicy() & Qt::TabFocus)
        return pane;
    QWidget* button = nullptr;
    for (QWidget* child : pane->findChildren<QWidget*>()) {
        // Visibility is tested relative to the pane, so a child qualifies even while the frame is
        // still hidden, as it can be when FocusPathBar runs for a new browser.
        if (!(child->focusPolicy() & Qt::TabFocus) || !child->isVisibleTo(pane))
            continue;
        if (qobject_cast<QAbstractButton*>(child)) {
            // The first button is kept as a fallback and the search goes on for a child that is
            // not a button.
            if (!button)
                button = child;
            continue;
        }
        return child;
    }
    // Never null: a pane without any suitable child is returned itself, so callers can set the
    // focus without a check.
    return button ? button : pane;
}

}  // namespace browse_frame

C_BrowseSplitterHandle::C_BrowseSplitterHandle(Qt::Orientation orientation, QSplitter* parent, WPARAM which)
    : QSplitterHandle(orientation, parent), m_which(which) {}

void C_BrowseSplitterHandle::mousePressEvent(QMouseEvent* event) {
    // The base class runs first because it starts the drag; the flag then tells the release
    // handler that a left press began on this bar.
    QSplitterHandle::mousePressEvent(event);
    m_pressed = event->button() == Qt::LeftButton;
}

void C_BrowseSplitterHandle::mouseReleaseEvent(QMouseEvent* event) {
    // The base class must finish the drag first: without opaque resizing it moves the bar only
    // now, and the frame reads the pane sizes while handling the message below.
    QSplitterHandle::mouseReleaseEvent(event);
    if (!m_pressed || event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    if (CKZBrowseFrame* frame = browse_frame::BrowseFrameOf(this))
        SendMessage(frame, UM_BROWSE_PANES_CHANGED, m_which, 0);
}

namespace browse_frame {

// The path splitter's bar: neither dragged nor tracked.
class InertHandle : public QSplitterHandle {
public:
    // The base constructor has set a split cursor; the arrow replaces it so that the bar does not
    // look movable.
    InertHandle(Qt::Orientation orientation, QSplitter* parent) : QSplitterHandle(orientation, parent) {
        setCursor(Qt::ArrowCursor);
    }

protected:
    // The three overrides leave out the base class, which would otherwise move the bar. An ignored
    // event goes on to the parent widget.
    void mousePressEvent(QMouseEvent* event) override { event->ignore(); }
    void mouseMoveEvent(QMouseEvent* event) override { event->ignore(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->ignore(); }
};

}  // namespace browse_frame

C_PathSplitter::C_PathSplitter(QWidget* parent) : QSplitter(Qt::Vertical, parent) {
    setChildrenCollapsible(false);
}

// Qt calls this when a widget is added, not from the QSplitter constructor, so the override is in
// effect for all bars. The splitter owns the handle as its parent.
QSplitterHandle* C_PathSplitter::createHandle() {
    return new browse_frame::InertHandle(orientation(), this);
}

void C_PathSplitter::SetPathRowHeight(int top, int bottom) {
    // With top 3 and bottom 24 the row becomes 23 high; a reversed pair cannot go below 0.
    m_rowHeight = std::max(0, bottom - top + 2);
    // Before the path bar is inserted, index 0 is the folder splitter, which must not get the
    // row's minimum height. The height is remembered but not applied then, so a later call has to
    // lay it out.
    if (count() < 2)
        return;
    widget(0)->setMinimumHeight(m_rowHeight);
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
    const int rest = std::max(0, browse_frame::Available(this) - m_rowHeight);
    setSizes({m_rowHeight, rest});
}

C_FolderSplitter::C_FolderSplitter(QWidget* parent) : QSplitter(Qt::Horizontal, parent) {
    setChildrenCollapsible(false);
}

QSplitterHandle* C_FolderSplitter::createHandle() {
    // The 0 becomes the wParam of the message; the frame's WindowProc accepts 0 and 1.
    return new C_BrowseSplitterHandle(orientation(), this, 0);
}

CKZBrowseFrame::CKZBrowseFrame(QWidget* parent) : CMDIChildWnd(parent) {
    // Has to come before OnCreateClient, which hands m_singleRow to the list-and-preview splitter,
    // and before AutoFit, which divides by the stored extents.
    ReadSettings();
    RegisterCommands();
    m_focusWatch = QObject::connect(qApp, &QApplication::focusChanged, this,
                                    [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
}

CKZBrowseFrame::~CKZBrowseFrame() {
    // The panes go after this part of the frame: their focus moves are no longer its business.
    QObject::disconnect(m_focusWatch);
    // Writes the proportions last recorded, not the present sizes: resizing the window without
    // dragging a bar leaves m_layout as it was.
    WriteSettings();
}

// Reads both layout groups, whichever is in use, and replaces a group as a whole when one of its
// values does not fit, so the numbers left always belong together.
void CKZBrowseFrame::ReadSettings() {
    using namespace browse_frame;
    Layout& l = m_layout;
    l.browserW = ReadSettingIntNamed(IDS_SEC_WINDOWS, kKeyBrowserW, kDefaultExtent);
    l.browserH = ReadSettingIntNamed(IDS_SEC_WINDOWS, kKeyBrowserH, kDefaultExtent);
    l.folderW = ReadSettingIntNamed(IDS_SEC_WINDOWS, kKeyFolderW, kDefaultFolderW);
    l.thumbH = ReadSettingIntNamed(IDS_SEC_WINDOWS, kKeyThumbH, kDefaultThumbH);
    l.browseWS = ReadSettingIntNamed(IDS_SEC_WINDOWS, kKeyBrowseWS, kDefaultExtent);
    l.browseHS = ReadSettingIntNamed(IDS_SEC_WINDOWS, kKeyBrowseHS, kDefaultExtent);
    l.folderWS = ReadSettingIntNamed(IDS_SEC_WINDOWS, kKeyFolderWS, kDefaultFolderW);
    l.fileWS = ReadSettingIntNamed(IDS_SEC_WINDOWS, kKeyFileWS, kDefaultFileWS);
    // The side-by-side defaults fill the extent exactly: 300 + 300 + 400 = 1000, which still
    // passes the check below.
    l.thumbWS = ReadSettingIntNamed(IDS_SEC_WINDOWS, kKeyThumbWS, kDefaultThumbWS);
    m_singleRow = ReadSettingIntNamed(IDS_SEC_WINDOWS, kKeySingleRow, 1) != 0 ? 1 : 0;

    auto inside = [](int value, int low) { return value >= low && value <= kMaxExtent; };
    // Besides odd sizes this keeps out a zero extent, by which AutoFit would divide. A tree of
    // 1000 in a browser of 1000 fails, and all four values go back to their defaults.
    if (!inside(l.browserW, kMinStackedExtent) || !inside(l.browserH, kMinStackedExtent) ||
        l.folderW >= l.browserW || l.thumbH >= l.browserH || l.folderW < kMinPane || l.thumbH < kMinPane) {
        l.browserW = kDefaultExtent;
        l.browserH = kDefaultExtent;
        l.folderW = kDefaultFolderW;
        l.thumbH = kDefaultThumbH;
    }
    // The sum in 64 bits: stored values may be anything.
    const long long widths = static_cast<long long>(l.folderWS) + l.fileWS + l.thumbWS;
    // The panes may add up to less than the extent, as the reset values do (900 of 1000), but not
    // to more.
    const bool keep = inside(l.browseWS, kMinSideExtent) && inside(l.browseHS, kMinSideExtent) &&
                      l.folderWS >= kMinPane && l.fileWS >= kMinPane && l.thumbWS >= kMinPane &&
                      widths <= l.browseWS;
    if (!keep) {
        l.browseWS = kDefaultExtent;
        l.browseHS = kDefaultExtent;
        l.folderWS = kDefaultFolderW;
        l.fileWS = kDefaultFileWS;
        l.thumbWS = kResetThumbWS;
    }
}

// Writes just the group of this frame's layout, leaving the other one as stored. BrowseSingleRow
// is left out on purpose of the data flow: SetLayoutSetting may have stored a new choice that
// m_singleRow does not follow.
void CKZBrowseFrame::WriteSettings() {
    using namespace browse_frame;
    const Layout& l = m_layout;
    if (m_singleRow) {
        WriteSettingIntNamed(IDS_SEC_WINDOWS, kKeyBrowseWS, l.browseWS);
        WriteSettingIntNamed(IDS_SEC_WINDOWS, kKeyBrowseHS, l.browseHS);
        WriteSettingIntNamed(IDS_SEC_WINDOWS, kKeyFolderWS, l.folderWS);
        WriteSettingIntNamed(IDS_SEC_WINDOWS, kKeyFileWS, l.fileWS);
        WriteSettingIntNamed(IDS_SEC_WINDOWS, kKeyThumbWS, l.thumbWS);
    } else {
        WriteSettingIntNamed(IDS_SEC_WINDOWS, kKeyBrowserW, l.browserW);
        WriteSettingIntNamed(IDS_SEC_WINDOWS, kKeyBrowserH, l.browserH);
        WriteSettingIntNamed(IDS_SEC_WINDOWS, kKeyFolderW, l.folderW);
        WriteSettingIntNamed(IDS_SEC_WINDOWS, kKeyThumbH, l.thumbH);
    }
}

// Called from both SetView and OnCreateClient, so whichever comes first builds the splitters and
// the other finds them. Both are made without a parent and get one from setCentralWidget and
// addWidget.
void CKZBrowseFrame::CreateSplitters() {
    if (m_pPathSplitter)
        return;
    m_pPathSplitter = new C_PathSplitter;
    setCentralWidget(m_pPathSplitter);
    m_pFolderSplitter = new C_FolderSplitter;
    m_pPathSplitter->addWidget(m_pFolderSplitter);
    m_pPathSplitter->setStretchFactor(0, 1);
}

void CKZBrowseFrame::SetView(CView* view) {
    CreateSplitters();
    if (auto* tree = dynamic_cast<CFolderTreeView*>(view)) {
        m_pFolderTree = tree;
        tree->resize(100, 20);
        // Index 0 keeps the tree to the left of whatever the folder splitter already holds.
        m_pFolderSplitter->insertWidget(0, tree);
    } else if (view) {
        // A view of another type is shown but not remembered as the tree, so OnCreateClient still
        // makes its own.
        m_pFolderSplitter->insertWidget(0, view);
    }
    SetActiveView(view);
}

bool CKZBrowseFrame::OnCreateClient(CKZBrowseDoc* document) {
    m_pDocument = document;
    if (!document)
        return false;
    CreateSplitters();
    // The path bar above the folder splitter; its row starts 1 high.
    m_pPathBar = new CPathEditView;
    m_pPathBar->resize(1, 1);
    // Inserting at 0 pushes the folder splitter to index 1, which is why the stretch factors are
    // set again: the path row keeps its height and the panes take the growth.
    m_pPathSplitter->insertWidget(0, m_pPathBar);
    m_pPathSplitter->setStretchFactor(0, 0);
    m_pPathSplitter->setStretchFactor(1, 1);
    m_pPathSplitter->setSizes({1, std::max(1, m_pPathSplitter->height() - 1)});
    document->AddView(m_pPathBar);
    // The folder tree comes with the template; a frame made without one makes its own.
    if (!m_pFolderTree) {
        m_pFolderTree = new CFolderTreeView;
        m_pFolderTree->resize(100, 20);
        m_pFolderSplitter->insertWidget(0, m_pFolderTree);
    }
    document->AddView(m_pFolderTree);
    m_pFileAndThumb = new CFileAndThumb;
    // The layout is fixed here for the life of the frame. On failure m_created stays 0 and AutoFit
    // remains without effect.
    if (!m_pFileAndThumb->Create(m_pFolderSplitter, document, m_singleRow))
        return false;
    // Must be set before the call below, since AutoFit returns at once while it is 0.
    m_created = 1;
    AutoFit();
    return true;
}

void CKZBrowseFrame::PrepareMenuState(QMenu*) {
    if (m_pDocument)
        m_pDocument->PrepareMenuState();
}

LRESULT CKZBrowseFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_BROWSE_PANES_CHANGED && (wParam == 0 || wParam == 1)) {
        RecordProportions(static_cast<int>(wParam));
        return 0;
    }
    return CMDIChildWnd::WindowProc(message, wParam, lParam);
}

// Takes down all sizes of the current layout whichever bar was moved. The extents are those of the
// whole frame, bars included, because AutoFit scales by the same width() and height().
void CKZBrowseFrame::RecordProportions(int) {
    if (!m_pFolderSplitter || !m_pFileAndThumb)
        return;
    using browse_frame::SizeAt;
    Layout& l = m_layout;
    if (m_singleRow) {
        l.browseWS = width();
        l.browseHS = height();
        l.folderWS = SizeAt(m_pFolderSplitter, 0);
        // Side by side the list is pane 0 and the preview pane 1; stacked, the preview is pane 0
        // and its height is what counts.
        l.fileWS = SizeAt(m_pFileAndThumb, 0);
        l.thumbWS = SizeAt(m_pFileAndThumb, 1);
    } else {
        l.browserW = width();
        l.browserH = height();
        l.folderW = SizeAt(m_pFolderSplitter, 0);
        l.thumbH = SizeAt(m_pFileAndThumb, 0);
    }
}

// Scales the tree and the preview and gives the file list whatever remains; fileWS takes no part
// in it.
void CKZBrowseFrame::AutoFit() {
    using namespace browse_frame;
    if (g_autoFitting || !m_created || !m_pFolderSplitter || !m_pFileAndThumb)
        return;
    g_autoFitting = true;
    const int w = width();
    const int h = height();
    const Layout& l = m_layout;
    const int currentFolder = SizeAt(m_pFolderSplitter, 0);
    if (m_singleRow) {
        // Multiplying before dividing keeps the integer ratio: a frame of 800 with 300 of 1000
        // gives a tree of 240, and 400 of 1000 a preview of 320. Dividing first would give 0 for
        // frames narrower than the stored extent.
        const int folder = std::max(kMinPane, w * l.folderWS / l.browseWS);
        const int thumb = std::max(kMinPane, w * l.thumbWS / l.browseWS);
        if (folder != currentFolder || thumb != SizeAt(m_pFileAndThumb, 1)) {
            const int right = std::max(kMinPane, Available(m_pFolderSplitter) - folder);
            m_pFolderSplitter->setSizes({folder, right});
            // The list-and-preview splitter is as wide as the folder splitter's column 1 now.
            const int share = std::max(0, right - m_pFileAndThumb->handleWidth());
            // setSizes shares out the splitter's present width, so the new width must be set
            // first. With bars of 5, the 800 frame leaves 555 here, a share of 550 and a list of
            // 230.
            m_pFileAndThumb->resize(right, m_pFileAndThumb->height());
            m_pFileAndThumb->setSizes({std::max(kMinPane, share - thumb), thumb});
        }
    } else {
        const int folder = std::max(kMinPane, w * l.folderW / l.browserW);
        // A frame 600 high with 700 of 1000 stored gives a preview of 420. The tree's width does
        // not alter the height of the inner splitter, so no resize is needed in this branch.
        const int thumb = std::max(kMinPane, h * l.thumbH / l.browserH);
        if (folder != currentFolder || thumb != SizeAt(m_pFileAndThumb, 0)) {
            const int right = std::max(kMinPane, Available(m_pFolderSplitter) - folder);
            m_pFolderSplitter->setSizes({folder, right});
            const int share = std::max(0, Available(m_pFileAndThumb));
            m_pFileAndThumb->setSizes({thumb, std::max(kMinPane, share - thumb)});
        }
    }
    // A return added above without clearing this flag would stop Auto Fit for all browser frames.
    g_autoFitting = false;
}

void CKZBrowseFrame::RegisterCommands() {
    // The mode numbers do not follow the order of the list: 1 is details, 2 small icons, 3 list.
    const std::pair<UINT, int> modes[] = {
        {ID_BROWSE_THUMBNAILS, 0}, {ID_BROWSE_SMALL_ICONS, 2}, {ID_BROWSE_LIST, 3}, {ID_BROWSE_DETAILS, 1}};
    for (auto [id, mode] : modes) {
        // The init capture copies the value out of the structured binding, which lambdas could not
        // capture directly before C++20. The handlers run long after the loop, so a copy is
        // needed.
        OnCommandId(id, [this, mode = mode] { SetViewMode(mode); });
        OnUpdateCommandUI(id, [this, mode = mode](CCmdUI* ui) { OnUpdateViewMode(ui, mode); });
    }
    const std::pair<UINT, int> keys[] = {
        {ID_BROWSE_BY_NAME, 0}, {ID_BROWSE_BY_SIZE, 1}, {ID_BROWSE_BY_TYPE, 2}, {ID_BROWSE_BY_DATE, 3}};
    for (auto [id, key] : keys) {
        OnCommandId(id, [this, key = key] { SetSortKey(key); });
        OnUpdateCommandUI(id, [this, key = key](CCmdUI* ui) { OnUpdateSortKey(ui, key); });
    }
    OnCommandId(ID_BROWSE_ASCENDING, [this] { SetAscending(1); });
    OnUpdateCommandUI(ID_BROWSE_ASCENDING, [this](CCmdUI* ui) { OnUpdateOrder(ui, 1); });
    OnCommandId(ID_BROWSE_DESCENDING, [this] { SetAscending(0); });
    OnUpdateCommandUI(ID_BROWSE_DESCENDING, [this](CCmdUI* ui) { OnUpdateOrder(ui, 0); });

    OnCommandId(ID_BROWSE_NEXT_PRINT_AREA, [this] {
        if (m_pDocument)
            m_pDocument->ShowNextPrintArea();
    });
    OnUpdateCommandUI(ID_BROWSE_NEXT_PRINT_AREA,
                      [this](CCmdUI* ui) { ui->Enable(m_pDocument && m_pDocument->HasPrintAreas()); });
    OnCommandId(ID_BROWSE_REFRESH, [this] {
        if (m_pDocument)
            m_pDocument->Refresh();
    });
    OnUpdateCommandUI(ID_BROWSE_REFRESH, [](CCmdUI* ui) { ui->Enable(TRUE); });
    OnCommandId(ID_BROWSE_PARENT_FOLDER, [this] {
        if (m_pDocument)
            m_pDocument->SelectParent();
    });
    OnUpdateCommandUI(ID_BROWSE_PARENT_FOLDER,
                      [this](CCmdUI* ui) { ui->Enable(m_pDocument && m_pDocument->CanSelectParent()); });
    OnCommandId(ID_BROWSE_NEW_FOLDER, [this] {
        if (m_pDocument)
            m_pDocument->NewFolder();
    });
    OnUpdateCommandUI(ID_BROWSE_NEW_FOLDER, [this](CCmdUI* ui) {
        std::string folder;
        // The path itself is not used; the call just tells whether there is a current folder to
        // create one in.
        ui->Enable(m_pDocument && m_pDocument->GetCurrentFolderPath(folder) ? TRUE : FALSE);
    });
    OnCommandId(ID_BROWSE_SELECT_ALL, [this] {
        if (m_pDocument)
            m_pDocument->SelectAll();
    });
    OnCommandId(ID_BROWSE_INVERT_SELECTION, [this] {
        if (m_pDocument)
            m_pDocument->InvertSelection();
    });
    for (UINT id : {ID_BROWSE_SELECT_ALL, ID_BROWSE_INVERT_SELECTION})
        OnUpdateCommandUI(id, [this](CCmdUI* ui) { ui->Enable(m_pDocument && m_pDocument->HasItems()); });
    OnCommandId(ID_BROWSE_NEXT_PANE, [this] {
        // NextPane has already moved the ring index, so ActivatePane has the active view and the
        // focus left to bring into line.
        if (m_pDocument)
            ActivatePane(m_pDocument->NextPane());
    });
    OnCommandId(ID_BROWSE_PREVIOUS_PANE, [this] {
        if (m_pDocument)
            ActivatePane(m_pDocument->PreviousPane());
    });
    OnCommandId(ID_BROWSE_SIDE_BY_SIDE, [this] { SetLayoutSetting(1); });
    OnUpdateCommandUI(ID_BROWSE_SIDE_BY_SIDE, [this](CCmdUI* ui) { OnUpdateLayout(ui, 1); });
    OnCommandId(ID_BROWSE_PREVIEW_ABOVE, [this] { SetLayoutSetting(0); });
    OnUpdateCommandUI(ID_BROWSE_PREVIEW_ABOVE, [this](CCmdUI* ui) { OnUpdateLayout(ui, 0); });
    OnCommandId(ID_AUTO_FIT, [this] { AutoFit(); });
    OnUpdateCommandUI(ID_AUTO_FIT, [](CCmdUI*) {});
}

void CKZBrowseFrame::SetViewMode(int mode) {
    if (m_pDocument)
        m_pDocument->SetViewMode(mode);
}

void CKZBrowseFrame::SetSortKey(int key) {
    if (m_pDocument)
        m_pDocument->SetSortKey(key);
}

void CKZBrowseFrame::SetAscending(int ascending) {
    if (m_pDocument)
        m_pDocument->SetAscending(ascending);
}

void CKZBrowseFrame::SetLayoutSetting(int singleRow) {
    // Open windows keep their layout: the choice is for the next browser.
    WriteSettingIntNamed(IDS_SEC_WINDOWS, browse_frame::kKeySingleRow, singleRow);
    AfxMessageBox(IDS_BROWSE_LAYOUT_LATER, MB_OK);
}

void CKZBrowseFrame::OnUpdateViewMode(CCmdUI* ui, int mode) {
    ui->SetCheck(m_pDocument && m_pDocument->GetViewMode() == mode ? 1 : 0);
}

void CKZBrowseFrame::OnUpdateSortKey(CCmdUI* ui, int key) {
    ui->SetCheck(m_pDocument && m_pDocument->GetSortKey() == key ? 1 : 0);
}

void CKZBrowseFrame::OnUpdateOrder(CCmdUI* ui, int ascending) {
    // A nonzero answer is reduced to 1 before the comparison; without a document, ascending gets
    // the check mark.
    const int current = m_pDocument ? (m_pDocument->GetAscending() != 0 ? 1 : 0) : 1;
    ui->SetCheck(current == ascending ? 1 : 0);
}

void CKZBrowseFrame::OnUpdateLayout(CCmdUI* ui, int singleRow) {
    // Reads the setting, not m_singleRow, with the same default and reduction to 0 or 1 as
    // ReadSettings: the check mark shows what the next browser will use, which may differ from
    // this window.
    const int stored = ReadSettingIntNamed(IDS_SEC_WINDOWS, browse_frame::kKeySingleRow, 1) != 0 ? 1 : 0;
    ui->Enable(TRUE);
    ui->SetCheck(stored == singleRow ? 1 : 0);
}

void CKZBrowseFrame::ActivatePane(CView* pane) {
    if (!pane)
        return;
    SetActiveView(pane);
    // The ring is brought into line before the focus moves, so OnFocusChanged then finds the pane
    // already active there.
    if (m_pDocument && m_pDocument->GetActivePane() != pane)
        m_pDocument->SetActivePane(pane);
    browse_frame::FocusTargetOf(pane)->setFocus(Qt::TabFocusReason);
}

void CKZBrowseFrame::FocusPathBar() {
    if (!m_pPathBar)
        return;
    // The ring index is not touched here; OnFocusChanged sets it once the path bar really receives
    // the focus.
    SetActiveView(m_pPathBar);
    browse_frame::FocusTargetOf(m_pPathBar)->setFocus(Qt::OtherFocusReason);
}

void CKZBrowseFrame::OnFocusChanged(QWidget* now) {
    // A closed document has left its frame, which goes later.
    if (!now || !m_pDocument || IsDestroying() || !isAncestorOf(now))
        return;
    // The focus usually lands on a child inside a pane, so the climb goes up to the nearest view.
    for (QWidget* w = now; w && w != this; w = w->parentWidget()) {
        auto* view = dynamic_cast<CView*>(w);
        if (!view)
            continue;
        const bool pane = view == m_pPathBar || view == m_pFolderTree ||
                          (m_pFileAndThumb && (view == m_pFileAndThumb->GetFileList() ||
                                               view == m_pFileAndThumb->GetThumbView()));
        if (pane) {
            SetActiveView(view);
            if (m_pDocument->GetActivePane() != view)
                m_pDocument->SetActivePane(view);
        }
        // The nearest view ends the search even if it is not one of the four panes; the active
        // view and the ring then stay as they were.
        return;
    }
}
