/*
 * Shows one folder in either of two Qt views, a list or a details tree, which share a model, a
 * selection model and a delegate. A reload fills the model, sizes the columns, sorts and restores
 * the focus; when the current entry changes, the document is told which file to show. The model
 * asks for thumbnails through a handler, the queue produces them, and they come back to the model
 * by path. Mode and sort order are also written to the browser host if there is one. The drop
 * target is created in OnInitialUpdate, not in the constructor.
 */
#include "browser/ui/FileListView.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <algorithm>
#include <climits>

#include "browser/ShellFolder.h"
#include "browser/ShellItemRecords.h"
#include "browser/ui/BrowseDoc.h"
#include "browser/ui/BrowserDragDrop.h"
#include "browser/ui/BrowserHost.h"
#include "browser/ui/FileOperationUi.h"
#include "common/ui/DropEffects.h"
#include "common/ui/ShellIcons.h"
#include "common/ui/WaitCursor.h"
#include "platform/ui/Messages.h"
#include "resources/ids/BrowserIds.h"

namespace file_list_view {

constexpr int kSmallIcon = 16;
// A thumbnail cell: the picture, a margin round it and a line of text below.
constexpr int kThumbnailMargin = 8;

}  // namespace file_list_view

// Icons of column 0: the thumbnail, or the type icon while there is none, in
// thumbnail mode; the small type icon in the other modes. Links get an emblem.
class C_FileListDelegate : public QStyledItemDelegate {
public:
    explicit C_FileListDelegate(CFileListView* view) : QStyledItemDelegate(view), m_view(view) {}

protected:
    // Qt calls this both to measure and to paint an item, so the icon size set here also decides
    // row heights and column widths. Other columns, and a view without a folder record, keep the
    // plain style.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() != C_FileListModel::ColumnName || !m_view->GetFolderRecord())
            return;
        // By the widget painting, not the mode alone: the details view keeps
        // small rows while the list shows thumbnails, and the other way round.
        const bool thumbnails =
            option->widget == m_view->GetListView() && m_view->GetViewMode() == CFileListView::ModeThumbnails;
        const int side = thumbnails ? C_FileListModel::kThumbnailSize : file_list_view::kSmallIcon;
        // The drop's target entry shows selected while a drag rests on it.
        if (index.row() == m_view->GetDropHighlight())
            option->state |= QStyle::State_Selected;
        // The base class sets this flag if the model supplies a decoration. It is set here because
        // the icon comes from the delegate, and without it the style would leave no room for one.
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationSize = QSize(side, side);
        if (thumbnails) {
            const QImage thumbnail = index.data(C_FileListModel::ThumbnailRole).value<QImage>();
            if (!thumbnail.isNull()) {
                option->icon = QIcon(QPixmap::fromImage(thumbnail));
                return;
            }
        }
        option->icon = m_view->GetTypeIcon(index.row());
    }

    // The base class paints first so that the link emblem lands on top of the icon.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        if (index.column() != C_FileListModel::ColumnName)
            return;
        const auto* record =
            static_cast<const C_FileEntryRecord*>(index.data(C_FileListModel::RecordRole).value<void*>());
        if (!record || !(record->attributes & SFGAO_LINK))
            return;
        const QIcon emblem = QIcon::fromTheme(QStringLiteral("emblem-symbolic-link"));
        if (emblem.isNull())
            return;
        // Half the icon's height: a 16 pixel icon gets an 8 pixel emblem.
        const int side = option.decorationSize.height() / 2;
        // The option passed in has not been filled for this index, and the base class fills a copy
        // of its own. Filling another copy here gives the style the same input, so it reports the
        // rectangle where the icon was really drawn.
        QStyleOptionViewItem laid = option;
        initStyleOption(&laid, index);
        const QRect icon = laid.widget ? laid.widget->style()->subElementRect(
                                             QStyle::SE_ItemViewItemDecoration, &laid, laid.widget)
                                       : option.rect;
        // QRect::bottom() is the last row inside the rectangle, hence the + 1. An icon on rows 0
        // to 15 with side 8 gives 15 - 8 + 1 = 8, so the emblem covers rows 8 to 15 at the left
        // edge.
        emblem.paint(painter, QRect(icon.left(), icon.bottom() - side + 1, side, side));
    }

private:
    CFileListView* m_view;
};

CFileListView::CFileListView(QWidget* parent) : CView(parent) {
    // Host settings are clamped before use, so a stored 7 becomes 3. Without a host the members
    // keep their initial values.
    if (C_BrowserHost* host = GetBrowserHost()) {
        m_viewMode = std::clamp(host->GetBrowseView(), 0, 3);
        m_sortKey = std::clamp(host->GetBrowseOrder(), 0, 3);
        m_ascending = host->GetBrowseAscending() ? 1 : 0;
    }
    m_model.SetHeaderSort(m_sortKey, m_ascending);

    m_pStack = new QStackedLayout(this);
    m_pStack->setContentsMargins(0, 0, 0, 0);
    m_pDelegate = new C_FileListDelegate(this);

    m_pList = new QListView(this);
    m_pList->setModel(&m_model);
    m_pList->setItemDelegate(m_pDelegate);
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->setResizeMode(QListView::Adjust);
    m_pList->setMovement(QListView::Static);
    m_pList->setUniformItemSizes(true);
    m_pList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_pList->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    m_pDetails = new QTreeView(this);
    m_pDetails->setModel(&m_model);
    m_pDetails->setItemDelegate(m_pDelegate);
    m_pDetails->setRootIsDecorated(false);
    m_pDetails->setItemsExpandable(false);
    m_pDetails->setUniformRowHeights(true);
    m_pDetails->setAllColumnsShowFocus(true);
    m_pDetails->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pDetails->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Qt's own sorting would act on header clicks as well; OnColumnClick handles them instead and
    // keeps the key and direction in this view.
    m_pDetails->setSortingEnabled(false);
    // Here the scroll bar counts rows, while in the list above it counts pixels. OnScroll depends
    // on this difference when it works out the size of a line.
    m_pDetails->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_pDetails->setIconSize(QSize(file_list_view::kSmallIcon, file_list_view::kSmallIcon));
    QHeaderView* header = m_pDetails->header();
    header->setSectionsClickable(true);
    header->setSectionsMovable(false);
    header->setStretchLastSection(false);
    header->setDefaultSectionSize(kColumnWidth);
    for (int column = 0; column < C_FileListModel::ColumnCount; ++column)
        m_pDetails->setColumnWidth(column, kColumnWidth);
    QObject::connect(header, &QHeaderView::sectionClicked, this,
                     [this](int column) { OnColumnClick(column); });

    // One selection and focus for both views.
    m_pSelection = new QItemSelectionModel(&m_model, this);
    // setModel gave each view a selection model of its own, and setSelectionModel does not delete
    // the one it replaces. The old pointers must therefore be fetched before the swap and deleted
    // after it.
    QItemSelectionModel* listOwn = m_pList->selectionModel();
    QItemSelectionModel* detailsOwn = m_pDetails->selectionModel();
    m_pList->setSelectionModel(m_pSelection);
    m_pDetails->setSelectionModel(m_pSelection);
    delete listOwn;
    delete detailsOwn;
    // As the selection model is shared, one connection covers both views.
    QObject::connect(m_pSelection, &QItemSelectionModel::currentChanged, this,
                     [this](const QModelIndex& current, const QModelIndex&) { OnCurrentChanged(current); });

    m_pStack->addWidget(m_pList);
    m_pStack->addWidget(m_pDetails);

    m_thumbnails = std::make_unique<C_ThumbnailQueue>(
        this, [this](const std::string& key, const QImage& image, unsigned generation) {
            OnThumbnailReady(key, image, generation);
        });
    m_model.SetThumbnailWantedHandler([this](int row) { OnThumbnailWanted(row); });
    // A change on disk reloads as F5 does.
    m_model.SetFolderChangedHandler([this] { Reload(); });

    // Needs the stack and both views to exist. Called directly rather than through SetViewMode,
    // which would also write the mode to the host.
    ApplyViewMode();
    RegisterDropCommands();
    RegisterCommands();
}

CFileListView::~CFileListView() {
    m_imageFiles.RemoveAll();
    ClosePreview();
    // The saver shows this view's list: it cannot outlive it.
    delete m_pSaverWnd.data();
    m_pDropTarget.reset();
    // Workers first (their results name this view), then the views before the model they show.
    m_thumbnails->Stop();
    // These handlers capture this view, so they are removed before the views and the model's
    // contents go.
    m_model.SetFolderChangedHandler(nullptr);
    m_model.SetThumbnailWantedHandler(nullptr);
    m_model.SetRenameHandler(nullptr);
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(m_pList), static_cast<QAbstractItemView*>(m_pDetails)}) {
        view->viewport()->removeEventFilter(this);
        view->removeEventFilter(this);
    }
    // As children, these would otherwise be deleted by the QWidget base destructor, which runs
    // after the members are destroyed. They would then outlive m_model, which they still refer to.
    delete m_pList;
    delete m_pDetails;
    delete m_pSelection;
    m_model.Clear();
}

// Reads the mode from the host again, so a change since construction is picked up. The drop target
// is made once even if this runs again, and both viewports are registered because either may be on
// show.
void CFileListView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    int mode = m_viewMode;
    if (C_BrowserHost* host = GetBrowserHost())
        mode = std::clamp(host->GetBrowseView(), 0, 3);
    SetViewMode(mode);
    if (!m_pDropTarget) {
        m_pDropTarget = std::make_unique<C_FileListDropTarget>(this);
        m_pDropTarget->Register(m_pList->viewport());
        m_pDropTarget->Register(m_pDetails->viewport());
    }
}

void CFileListView::OnUpdate(CView*, LPARAM) {}

// The child views paint themselves.
void CFileListView::OnDraw(CDC*) {}

void CFileListView::OnActivateView(bool activate, CView* activateView, CView* deactivateView) {
    CView::OnActivateView(activate, activateView, deactivateView);
    if (activate && activateView == this) {
        if (auto* document = dynamic_cast<CKZBrowseDoc*>(GetDocument()))
            document->SetActivePane(this);
    }
}

// Three of the four modes share the list widget and differ in its settings; details mode has the
// tree.
QAbstractItemView* CFileListView::GetCurrentItemView() const {
    if (m_viewMode == ModeDetails)
        return m_pDetails;
    return m_pList;
}

int CFileListView::GetFocusIndex() const {
    const QModelIndex current = m_pSelection->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// A row for which the model gives no valid index is ignored. Moving to a different entry emits
// currentChanged, so this also makes the document show that entry's file.
void CFileListView::SetFocusIndex(int row) {
    const QModelIndex index = m_model.index(row, C_FileListModel::ColumnName);
    if (!index.isValid())
        return;
    // Focus only: the selection stays as it is.
    m_pSelection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

// The new reference is taken before the old folder is let go, so passing the folder already held
// cannot drop its last reference in between. No reference is taken on the record.
void CFileListView::ShowFolder(const C_FolderItemRecord* record, C_ShellFolder* folder) {
    if (folder)
        folder->AddRef();
    m_pFolder.reset(folder);
    m_pFolderRecord = record;
    Reload();
}

void CFileListView::Reload() {
    C_WaitCursor wait;
    // The focus is remembered as a row number, not as a name, so after a change on disk it may
    // rest on a different entry.
    const int focus = GetFocusIndex();
    setUpdatesEnabled(false);
    // A reload empties the queue: thumbnails of the old list are dropped.
    m_thumbnails->Clear();
    // The cache is keyed by record address. Old keys must go before the refill, or a new record at
    // a reused address would get the icon of an old one.
    m_iconIndex.clear();
    const bool filled = m_model.Fill(m_pFolder.get());
    AutoSizeColumns();
    if (filled) {
        // Resort moves the focus to row 0, so the remembered row has to be restored after it.
        Resort();
        const int count = m_model.rowCount();
        if (count > 0) {
            // With focus at row 9 and 5 entries left, row 4 is taken; with no earlier focus (-1),
            // row 0.
            const int row = std::min(focus < 0 ? 0 : focus, count - 1);
            SetFocusIndex(row);
            // Partly visible is enough.
            QAbstractItemView* view = GetCurrentItemView();
            const QModelIndex index = m_model.index(row, 0);
            if (!view->viewport()->rect().intersects(view->visualRect(index)))
                view->scrollTo(index, QAbstractItemView::EnsureVisible);
        } else if (auto* document = dynamic_cast<CKZBrowseDoc*>(GetDocument())) {
            // An empty list has no entry to make current, so OnCurrentChanged would not reach the
            // document; it is told directly.
            document->ShowFile(std::string());
        }
    }
    setUpdatesEnabled(true);
}

void CFileListView::SetViewMode(int mode) {
    mode = std::clamp(mode, 0, 3);
    if (C_BrowserHost* host = GetBrowserHost())
        host->SetBrowseView(mode);
    m_viewMode = mode;
    ApplyViewMode();
    UpdateHeaders();
    update();
}

void CFileListView::ApplyViewMode() {
    // Checked before the stack switches, because hiding a widget takes its focus away. m_viewMode
    // may already hold the new mode while the stack still shows the old widget, so both are asked.
    const bool hadFocus = GetCurrentItemView()->hasFocus() || m_pStack->currentWidget()->hasFocus();
    if (m_viewMode == ModeDetails) {
        m_pStack->setCurrentWidget(m_pDetails);
    } else {
        if (m_viewMode == ModeThumbnails) {
            const int side = C_FileListModel::kThumbnailSize;
            // Comes before the other settings because QListView may adjust flow, movement and
            // dragging when its view mode changes. For the same reason dragging is turned off
            // after this block.
            m_pList->setViewMode(QListView::IconMode);
            m_pList->setFlow(QListView::LeftToRight);
            m_pList->setIconSize(QSize(side, side));
            const int text = m_pList->fontMetrics().height();
            m_pList->setGridSize(QSize(side + 2 * file_list_view::kThumbnailMargin,
                                       side + text + 2 * file_list_view::kThumbnailMargin));
        } else {
            m_pList->setViewMode(QListView::ListMode);
            // An empty size turns the grid off, so the thumbnail cells do not carry over and items
            // are laid out by their own size.
            m_pList->setGridSize(QSize());
            m_pList->setIconSize(QSize(file_list_view::kSmallIcon, file_list_view::kSmallIcon));
            // Small icons run in rows, the list in columns.
            m_pList->setFlow(m_viewMode == ModeSmallIcons ? QListView::LeftToRight : QListView::TopToBottom);
        }
        m_pList->setWrapping(true);
        m_pList->setResizeMode(QListView::Adjust);
        m_pList->setMovement(QListView::Static);
        m_pStack->setCurrentWidget(m_pList);
    }
    // Drags are ours (C_FileListDropTarget starts them), also in icon mode.
    m_pList->setDragEnabled(false);
    m_pDetails->setDragEnabled(false);
    // Focus given to this pane goes on to the view on show, so the proxy has to follow each mode
    // change.
    setFocusProxy(GetCurrentItemView());
    if (hadFocus)
        GetCurrentItemView()->setFocus();
}

// With resort FALSE the key is stored and the rows stay as they are, so a caller can change key
// and direction and then sort once.
void CFileListView::SetSortKey(int key, BOOL resort) {
    key = std::clamp(key, 0, 3);
    if (C_BrowserHost* host = GetBrowserHost())
        host->SetBrowseOrder(key);
    m_sortKey = key;
    if (resort)
        Resort();
}

void CFileListView::SetAscending(int ascending, BOOL resort) {
    ascending = ascending ? 1 : 0;
    if (C_BrowserHost* host = GetBrowserHost())
        host->SetBrowseAscending(ascending);
    m_ascending = ascending;
    if (resort)
        Resort();
}

// Puts the focus on the first row after sorting; a caller wanting another row must set it
// afterwards, as Reload does. An empty list just has its headers updated.
void CFileListView::Resort() {
    if (m_model.rowCount() > 0) {
        m_model.Resort(m_sortKey, m_ascending);
        SetFocusIndex(0);
    }
    UpdateHeaders();
}

void CFileListView::UpdateHeaders() {
    m_model.SetHeaderSort(m_sortKey, m_ascending);
}

void CFileListView::AutoSizeColumns() {
    // An empty list has no contents to measure: the columns keep their widths
    // rather than shrink to nothing, header included.
    if (m_model.rowCount() == 0) {
        UpdateHeaders();
        return;
    }
    // Reload calls this with updates already off, so the earlier state is restored at the end.
    // Turning updates on outright would let a half-finished reload paint.
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    m_erase = 0;
    // Sized in details mode, where the rows are laid out; the mode comes back after.
    QWidget* shown = m_pStack->currentWidget();
    m_pStack->setCurrentWidget(m_pDetails);
    // Qt normally postpones the layout, but the size hints below need the rows laid out now.
    m_pDetails->doItemsLayout();
    const QAbstractItemView* details = m_pDetails;  // sizeHintForColumn is public there
    for (int column = 0; column < C_FileListModel::ColumnModified; ++column)
        m_pDetails->setColumnWidth(column, details->sizeHintForColumn(column));
    // This column also makes room for its heading: contents of 90 and a heading of 120 give 120.
    // The columns before it follow their contents alone.
    m_pDetails->setColumnWidth(
        C_FileListModel::ColumnModified,
        std::max(details->sizeHintForColumn(C_FileListModel::ColumnModified),
                 m_pDetails->header()->sectionSizeHint(C_FileListModel::ColumnModified)));
    m_pStack->setCurrentWidget(shown);
    UpdateHeaders();
    m_erase = 1;
    setUpdatesEnabled(updates);
    update();
}

// Column numbers serve as sort keys. With key 0 ascending, a click on column 0 turns to
// descending, while a click on column 2 sets key 2 and ascending. Both setters get FALSE so that
// the rows are sorted once, at the end.
void CFileListView::OnColumnClick(int column) {
    if (column < 0 || column >= C_FileListModel::ColumnCount)
        return;
    if (column == m_sortKey) {
        SetAscending(m_ascending ? 0 : 1, FALSE);
    } else {
        SetSortKey(column, FALSE);
        SetAscending(1, FALSE);
    }
    Resort();
}

// An invalid index means that no entry is current; the document then keeps what it shows.
void CFileListView::OnCurrentChanged(const QModelIndex& current) {
    if (!current.isValid())
        return;
    if (auto* document = dynamic_cast<CKZBrowseDoc*>(GetDocument()))
        document->ShowFile(m_model.PathOf(current.row()));
}

// Called while painting, so the icon index is looked up once per record and cached until the next
// reload. A row without a record gets an empty icon.
QIcon CFileListView::GetTypeIcon(int row) {
    const C_FileEntryRecord* record = m_model.Record(row);
    if (!record)
        return {};
    auto found = m_iconIndex.find(record);
    if (found == m_iconIndex.end()) {
        // The entry's absolute list names it as the tree's record and the entry's own list do.
        std::string path = m_model.PathOf(row);
        if (m_pFolderRecord && m_pFolderRecord->absolute) {
            // The joined list belongs to this method and is freed here. If joining fails, the path
            // from the model is used.
            if (LPITEMIDLIST absolute = ConcatItemIds(m_pFolderRecord->absolute, record->relative)) {
                GetPathFromItemIdList(absolute, path);
                ShellFree(absolute);
            }
        }
        found =
            m_iconIndex.emplace(record, GetShellIconIndex(path, SHGFI_SYSICONINDEX | SHGFI_SMALLICON)).first;
    }
    return GetShellImageListIcon(found->second);
}

// The path serves as both the request's key and its source. Results are matched by path rather
// than row, so sorting the list while a request is pending does not give a picture to the wrong
// entry.
void CFileListView::OnThumbnailWanted(int row) {
    const std::string path = m_model.PathOf(row);
    if (!path.empty())
        m_thumbnails->Request(path, path);
}

void CFileListView::OnThumbnailReady(const std::string& key, const QImage& image, unsigned) {
    // The queue delivers only results of its current generation, which a
    // reload starts together with the model's.
    m_model.SetThumbnail(key, image, m_model.GetGeneration());
}

// The low byte of scrollCode is the horizontal code and the next byte the vertical one. In 0x0108,
// 8 (SB_ENDSCROLL) leaves x alone and 1 moves one line down. Zero is SB_LINELEFT, not "no
// movement", so 0x0100 would also move a line left.
BOOL CFileListView::OnScroll(UINT scrollCode, UINT pos, BOOL doScroll) {
    QAbstractItemView* view = GetCurrentItemView();
    // The line: entry 0's size less one; a row in details mode; 1 x 1 when empty.
    int lineX = 1, lineY = 1;
    if (m_model.rowCount() > 0) {
        const QRect first = view->visualRect(m_model.index(0, 0));
        lineX = std::max(1, first.width() - 1);
        lineY = m_viewMode == ModeDetails ? 1 : std::max(1, first.height() - 1);
    }
    const auto target = [&](UINT code, int current, int line) {
        // The vertical codes share the horizontal ones' numbers (up = left, top = left end).
        switch (code) {
            case SB_LINELEFT:
                return current - line;
            case SB_LINERIGHT:
                return current + line;
            // A page code moves by one scroll bar unit: a pixel in the list, or a row vertically
            // in the details view.
            case SB_PAGELEFT:
                return current - 1;
            case SB_PAGERIGHT:
                return current + 1;
            case SB_THUMBTRACK:
                return static_cast<int>(pos);
            case SB_LEFT:
                return 0;
            // Gives a distance far beyond the end, which OnScrollBy cuts back to the bar's
            // maximum.
            case SB_RIGHT:
                return INT_MAX;
            default:
                return current;
        }
    };
    const int x = view->horizontalScrollBar()->value();
    const int y = view->verticalScrollBar()->value();
    // The target position is turned into a distance in 64 bits, so the subtraction cannot overflow
    // before it is clamped to int.
    const long long dx = static_cast<long long>(target(scrollCode & 0xFF, x, lineX)) - x;
    const long long dy = static_cast<long long>(target((scrollCode >> 8) & 0xFF, y, lineY)) - y;
    return OnScrollBy(static_cast<int>(std::clamp<long long>(dx, INT_MIN, INT_MAX)),
                      static_cast<int>(std::clamp<long long>(dy, INT_MIN, INT_MAX)), doScroll);
}

// Returns TRUE if either bar would move. With doScroll FALSE nothing is changed, so the call works
// as a test. At 90 of at most 100, a dx of 30 gives 100 and TRUE; at 100 the same call gives FALSE
// if y does not move either.
BOOL CFileListView::OnScrollBy(int dx, int dy, BOOL doScroll) {
    QAbstractItemView* view = GetCurrentItemView();
    const auto moved = [](QScrollBar* bar, int amount) {
        const int current = bar->value();
        // A bar that is not shown or cannot move keeps its place.
        if (!bar->isVisible() || !bar->isEnabled() || bar->maximum() <= bar->minimum())
            return current;
        const long long wanted = static_cast<long long>(current) + amount;
        return static_cast<int>(std::clamp<long long>(wanted, bar->minimum(), bar->maximum()));
    };
    QScrollBar* horizontal = view->horizontalScrollBar();
    QScrollBar* vertical = view->verticalScrollBar();
    const int x = moved(horizontal, dx);
    const int y = moved(vertical, dy);
    if (x == horizontal->value() && y == vertical->value())
        return FALSE;
    if (doScroll) {
        horizontal->setValue(x);
        vertical->setValue(y);
        view->viewport()->update();
    }
    return TRUE;
}

// ---- Drag and drop ----

void CFileListView::RegisterDropCommands() {
    // The id is captured by value because the loop variable is gone by the time a command arrives.
    for (UINT id : {ID_LIST_DROP_COPY, ID_LIST_DROP_MOVE, ID_LIST_DROP_LINK, ID_LIST_DROP_CANCEL})
        OnCommandId(id, [this, id] { DoDropCommand(id); });
}

// The point is in the coordinates of the given viewport. Returns -1 for empty space and for a
// widget that is neither view's viewport.
int CFileListView::DropRowAt(const QWidget* widget, const QPoint& point) const {
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(m_pList), static_cast<QAbstractItemView*>(m_pDetails)}) {
        if (view->viewport() == widget) {
            const QModelIndex index = view->indexAt(point);
            return index.isValid() ? index.row() : -1;
        }
    }
    return -1;
}

// Being a folder is not enough; the shell must also mark the entry as accepting drops.
bool CFileListView::IsDropFolder(int row) const {
    const C_FileEntryRecord* record = m_model.Record(row);
    return record && (record->attributes & SFGAO_FOLDER) && (record->attributes & SFGAO_DROPTARGET);
}

// The delegate compares this row while painting, so a repaint is enough to move the highlight, and
// a negative row matches no entry. An unchanged row returns early, which spares repaints while a
// drag moves within one entry.
void CFileListView::SetDropHighlight(int row) {
    if (row == m_dropHighlight)
        return;
    m_dropHighlight = row;
    GetCurrentItemView()->viewport()->update();
}

// Fills paths with the selected entries and returns the effects they have in common. If one entry
// allows copy, move and link and another just copy, copy is left.
DWORD CFileListView::GetDragData(std::vector<std::string>& paths) const {
    paths.clear();
    DWORD attributes = SFGAO_CANCOPY | SFGAO_CANMOVE | SFGAO_CANLINK;
    // Whole rows are selected only in the details view; the other views select names.
    for (const int row : SelectedRows()) {
        const C_FileEntryRecord* record = m_model.Record(row);
        const std::string path = m_model.PathOf(row);
        if (!record || !record->parent || path.empty()) {
            // An entry that cannot be read ends the drag.
            paths.clear();
            return DROPEFFECT_NONE;
        }
        // Carries the question in and the answer out. A failed query counts as no attributes,
        // which leaves nothing in common for the whole selection.
        DWORD asked = SFGAO_CANCOPY | SFGAO_CANMOVE | SFGAO_CANLINK;
        if (!record->parent->GetAttributesOf(record->relative, asked))
            asked = 0;
        attributes &= asked;
        paths.push_back(path);
    }
    if (paths.empty())
        return DROPEFFECT_NONE;
    return C_BrowserDragSource::EffectsFromAttributes(attributes);
}

void CFileListView::BeginDrag(Qt::MouseButton button) {
    std::vector<std::string> paths;
    const DWORD effects = GetDragData(paths);
    if (effects == DROPEFFECT_NONE)
        return;
    C_BrowserDragSource source(GetCurrentItemView()->viewport(), button);
    // Set just for the duration of DoDragDrop, which returns when the drag has ended.
    m_dragging = 1;
    const DWORD effect = source.DoDragDrop(paths, effects);
    m_dragging = 0;
    // After a move the entries may have left this folder. The refresh is posted, not called, so it
    // runs after this method and its drag source are finished.
    if (effect == DROPEFFECT_MOVE) {
        C_BrowserHost* host = GetBrowserHost();
        if (QWidget* main = host ? host->GetMainWindow() : nullptr)
            PostMessage(main, WM_COMMAND, ID_BROWSE_REFRESH, 0);
    }
}

// Picks the folder entry under the drop point, or else the folder on show, so a drop on a plain
// file or on empty space goes to the latter. The drop point is in screen coordinates and has to be
// mapped to the viewport.
BOOL CFileListView::GetDropFolder(std::string& folder) {
    folder.clear();
    if (!m_pDropTarget)
        return FALSE;
    const POINT drop = m_pDropTarget->GetDropPoint();
    QWidget* viewport = GetCurrentItemView()->viewport();
    const int row = DropRowAt(viewport, viewport->mapFromGlobal(QPoint(drop.x, drop.y)));
    if (row >= 0 && IsDropFolder(row))
        folder = m_model.PathOf(row);
    else if (m_pFolder)
        folder = m_pFolder->GetPath();
    // A path over the limit is refused as a whole rather than cut, since a shortened path could
    // name a different folder.
    if (folder.size() > static_cast<size_t>(kDropFolderLimit))
        folder.clear();
    return folder.empty() ? FALSE : TRUE;
}

void CFileListView::DoDropCommand(UINT id) {
    // The commands are registered in the constructor, before OnInitialUpdate creates the target,
    // so it may still be null here.
    if (m_pDropTarget)
        m_pDropTarget->CarryOut(id);
}
