/*
 * Shows the adjustments of the active layer as a list of kinds beside the settings page of the
 * selected kind. The list pane draws the rows and handles selection, check squares and dragging;
 * the settings pane holds a page per kind and shows one at a time. Enables and order live in the
 * layer's properties, which are fetched anew for each operation, and a change there is followed by
 * a rebuild of the set's tables. Create must come before OnInitialUpdate, which fills the list
 * first and then makes the pages.
 */
#include "colour/ui/AdjustmentsView.h"

#include <QAbstractItemDelegate>
#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>
#include <QSplitter>
#include <algorithm>
#include <memory>

#include "colour/ui/CurvesAdjustment.h"
#include "common/ui/DragListBox.h"
#include "document/LayeredImage.h"
#include "document/layers/LayerProps.h"
#include "document/ui/LayerAdjPages.h"
#include "document/ui/LayerLevels.h"
#include "document/ui/LayerPagesSupport.h"
#include "document/ui/LayerTreeView.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/FrameControl.h"
#include "platform/ui/Window.h"
#include "resources/StringTable.h"

namespace {

// The owner-drawn list box's record type.
constexpr UINT kOdtListBox = 2;
// The thin window border (SM_CXBORDER, SM_CYBORDER).
constexpr int kBorder = 1;
// What the list assumes when no text could be measured.
constexpr int kDefaultTextWidth = 50;
constexpr int kDefaultTextHeight = 18;

// The pages' class records, in kind order.
struct PageClass {
    UINT id;
    C_LayerAdjView::PageFactory create;
};
// A kind is used directly as index into this table and into m_pages, so a row out of place would
// open another kind's page.
const PageClass kPageClasses[C_LayerAdjView::kPageCount] = {
    {C_LayerBrightness::IDD, &C_LayerBrightness::CreateObject},
    {C_LayerContrast::IDD, &C_LayerContrast::CreateObject},
    {C_CurvesAdjustment::IDD, &C_CurvesAdjustment::CreateObject},
    {C_LayerInvert::IDD, &C_LayerInvert::CreateObject},
    {C_LayerLevels::IDD, &C_LayerLevels::CreateObject},
    {C_LayerPosterize::IDD, &C_LayerPosterize::CreateObject},
    {C_LayerThreshold::IDD, &C_LayerThreshold::CreateObject},
};

COLORREF ToColorRef(const QColor& c) {
    return RGB(c.red(), c.green(), c.blue());
}

bool IsKind(int kind) {
    return kind >= 0 && kind < kAdjustmentKinds;
}

// The names have consecutive string ids in kind order: kind 2 loads kFirstTextId + 2. A number
// that is no kind gives an empty text.
std::string KindText(int kind) {
    return IsKind(kind) ? LoadStr(C_AdjustmentsList::kFirstTextId + static_cast<UINT>(kind)) : std::string();
}

// Asked for at each use and not kept, since another image or layer may have become active. Null
// without an image or when the image returns no properties.
C_LayerProps* ActiveProps() {
    C_LayeredImage* image = layerpages::ActiveImage();
    return image ? image->GetActiveLayerProps() : nullptr;
}

// After a change of the set's enables or order: its tables rebuilt, and the
// layer redrawn when the set shows (an adjustment layer's sets 0 and 1, every
// layer's set 2).
void RebuildAndRedraw(C_LayerProps& props, int set) {
    // The tables are rebuilt in any case. For set 0 of an ordinary layer that is all that happens,
    // because the redraw below is skipped.
    props.BuildAdjustmentLut(set);
    C_LayeredImage* image = layerpages::ActiveImage();
    if (image && (props.m_isAdjustmentLayer != 0 || set == 2)) {
        image->InvalidateActiveLayer(nullptr);
        image->RedrawSelection(FALSE);
    }
}

// A check box's square: sunk, white inside, with a tick when checked.
void DrawCheckSquare(CDC* dc, RECT box, bool checked, COLORREF ink) {
    // BF_ADJUST shrinks the box to the area inside the edge, so the fill and the tick leave the
    // edge intact.
    DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    CBrush white;
    white.CreateSolidBrush(RGB(255, 255, 255));
    dc->FillRect(box, &white);
    if (!checked)
        return;
    const int w = box.right - box.left;
    const int h = box.bottom - box.top;
    if (w < 3 || h < 3)
        return;
    CPen pen;
    pen.CreatePen(PS_SOLID, std::max(2, w / 5), ink);
    CPen* previous = dc->SelectObject(&pen);
    // The points scale with the square. With 20 by 20 pixels inside, the tick runs from (4, 10)
    // down to (8, 15) and up to (16, 5), with a pen 4 wide.
    const POINT tick[3] = {{box.left + w / 5, box.top + h / 2},
                           {box.left + w * 2 / 5, box.top + h * 3 / 4},
                           {box.left + w * 4 / 5, box.top + h / 4}};
    dc->Polyline(tick, 3);
    // The pen must leave the device context before it is destroyed at the end of the function.
    dc->SelectObject(previous);
}

C_AdjustmentsPane* MakeAdjustmentsView(QWidget* parent) {
    // The unique_ptr deletes the view if Create fails. After success the Qt parent owns it, hence
    // the release.
    auto view = std::make_unique<C_AdjustmentsView>();
    if (!view->Create(parent))
        return nullptr;
    return view.release();  // the parent's now
}

}  // namespace

// The list box: a drop reorders its rows as the program's own change of
// the selection, not the user's.
class AdjustmentListBox : public C_DragListBox {
public:
    explicit AdjustmentListBox(C_AdjustmentsList* pane) : C_DragListBox(pane), m_pane(pane) {}
    void Dropped(int sourceIndex, POINT point) override {
        // While the counter is above 0, OnSelChange ignores selection signals, so moving the row
        // neither switches the page nor reaches a linked panel.
        ++m_pane->m_nSelecting;
        C_DragListBox::Dropped(sourceIndex, point);
        --m_pane->m_nSelecting;
    }

private:
    C_AdjustmentsList* m_pane;
};

// The list's rows are drawn by the pane (WM_DRAWITEM) at the pane's item height.
class AdjustmentItemDelegate : public QAbstractItemDelegate {
public:
    AdjustmentItemDelegate(C_AdjustmentsList* pane, C_DragListBox* list)
        : QAbstractItemDelegate(list), m_pane(pane), m_list(list) {}

    // Draws one row into an image of its own size, lets the pane fill it through WM_DRAWITEM and
    // copies the result to the row's place. The record's rectangle therefore starts at 0, 0 and
    // not at the row's position in the list.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        CBitmap surface;
        surface.GetImage() = QImage(option.rect.size(), QImage::Format_RGB32);
        if (surface.GetImage().isNull())
            return;
        surface.GetImage().fill(m_list->palette().color(QPalette::Button));
        {
            // The inner scope ends the device context, with the image already deselected, before
            // the image is painted on the list.
            CDC dc;
            dc.SelectObject(&surface);
            const bool selected = (option.state & QStyle::State_Selected) != 0;
            DRAWITEMSTRUCT record{kOdtListBox,
                                  static_cast<UINT>(IDC_ADJUSTMENTS_LIST),
                                  static_cast<UINT>(index.row()),
                                  ODA_DRAWENTIRE,
                                  selected ? ODS_SELECTED : 0u,
                                  m_list,
                                  &dc,
                                  RECT{0, 0, option.rect.width(), option.rect.height()},
                                  m_list->GetItemData(index.row())};
            // Sent and not posted: the record and the device context are locals and must still
            // exist while the pane draws.
            SendMessage(m_pane, WM_DRAWITEM, static_cast<WPARAM>(IDC_ADJUSTMENTS_LIST),
                        reinterpret_cast<LPARAM>(&record));
            dc.SelectObject(nullptr);
        }
        painter->drawImage(option.rect.topLeft(), surface.GetImage());
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // The same height is used for the check square in OnDrawItem, so rows and squares stay in
        // step.
        return QSize(m_list->viewport()->width(), m_pane->GetMetrics().itemHeight);
    }

private:
    C_AdjustmentsList* m_pane;
    C_DragListBox* m_list;
};

// An id that belongs to no page gives 0, the first page, and not an error value.
int AdjustmentPageIndex(int childId) {
    for (int kind = 0; kind < C_LayerAdjView::kPageCount; ++kind)
        if (static_cast<int>(kPageClasses[kind].id) == childId)
            return kind;
    return 0;
}

void RegisterAdjustmentsPanel() {
    SetAdjustmentsPanelFactory(&MakeAdjustmentsView);
}

// ---- C_AdjustmentsView ----

C_AdjustmentsView::C_AdjustmentsView() : C_AdjustmentsPane(nullptr) {}

C_AdjustmentsView::~C_AdjustmentsView() = default;

bool C_AdjustmentsView::Create(QWidget* parent) {
    // A second call is refused, because the panes exist already.
    if (parent == nullptr || m_pSplitter != nullptr)
        return false;
    setParent(parent);
    m_pSplitter = new QSplitter(Qt::Horizontal, this);
    SetDlgCtrlID(m_pSplitter, IDW_PANE_FIRST);
    m_pSplitter->setChildrenCollapsible(false);
    m_pList = new C_AdjustmentsList;
    m_pSettings = new C_AdjustmentsSettings;
    m_pList->resize(100, 100);
    m_pSettings->resize(100, 100);
    m_pSplitter->addWidget(m_pList);
    m_pSplitter->addWidget(m_pSettings);
    // The list keeps its column's width; the pages take what the panel gains.
    m_pSplitter->setStretchFactor(0, 0);
    m_pSplitter->setStretchFactor(1, 1);
    m_pSplitter->setGeometry(rect());
    // The panes know each other until (and whether or not) the panel is linked.
    Link(nullptr);
    show();
    return true;
}

// The link goes one way: this panel's list will drive the other's. For both to follow each other,
// the other panel needs its own call. Null, or a pane of another class, gives no linked list but
// still connects the list and the settings pane.
void C_AdjustmentsView::Link(C_AdjustmentsPane* other) {
    if (m_pList == nullptr)
        return;
    auto* view = dynamic_cast<C_AdjustmentsView*>(other);
    m_pList->SetLinks(view ? view->m_pList : nullptr, m_pSettings);
    m_pSettings->SetList(m_pList);
}

void C_AdjustmentsView::SetAdjustmentSet(int set) {
    m_nSet = set;
    if (m_pList == nullptr)
        return;
    m_pList->SetAdjustmentSet(set);
    m_pSettings->SetAdjustmentSet(set);
}

void C_AdjustmentsView::Refresh() {
    if (m_pList)
        m_pList->Refresh();
}

void C_AdjustmentsView::OnInitialUpdate() {
    // The settings pane is not called here; the list initialises it once its own rows exist.
    if (m_pList)
        m_pList->OnInitialUpdate();
}

void C_AdjustmentsView::resizeEvent(QResizeEvent* event) {
    C_AdjustmentsPane::resizeEvent(event);
    // A resize can arrive before Create has made the splitter.
    if (m_pSplitter)
        m_pSplitter->setGeometry(rect());
}

// ---- C_AdjustmentsList ----

C_AdjustmentsList::C_AdjustmentsList(QWidget* parent) : CView(parent) {
    SetMessageHandler(this, WM_DRAWITEM, [this](WPARAM, LPARAM lParam) -> LRESULT {
        return OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    });
    // A click on the check square arrives as this command, apart from selection, so a kind can be
    // switched on or off without going through OnSelChange.
    SetCommandHandler(this, IDC_ADJUSTMENTS_LIST, 0, [this] { OnHotClick(); });
    SetMessageHandler(this, UM_FILE_LIST_CHANGED, [this](WPARAM wParam, LPARAM) -> LRESULT {
        if (static_cast<int>(wParam) == IDC_ADJUSTMENTS_LIST)
            OnReorder();
        return 0;
    });
}

C_AdjustmentsList::~C_AdjustmentsList() = default;

// Sizes of 0 or less fall back to the defaults. A text of 50 by 18 gives rows of 18 + 6 = 24, a
// width of 24 + 2 + 50 + 18 = 94 and a height of 24 per kind plus 12.
C_AdjustmentsList::Metrics C_AdjustmentsList::ComputeMetrics(int textWidth, int textHeight) {
    const int w = textWidth > 0 ? textWidth : kDefaultTextWidth;
    const int h = textHeight > 0 ? textHeight : kDefaultTextHeight;
    Metrics metrics{};
    metrics.itemHeight = h + 6;
    metrics.idealWidth = metrics.itemHeight + 2 * kBorder + w + 18;
    metrics.idealHeight = kAdjustmentKinds * metrics.itemHeight + 2 * kBorder + 10;
    return metrics;
}

// Used for measuring and for drawing alike, so the computed column width fits the text. The pane's
// own font serves when there is no layer list.
QFont C_AdjustmentsList::ListFont() const {
    if (C_LayerTreeView* list = layerpages::PaletteLayerList(this))
        return list->font();
    return font();
}

void C_AdjustmentsList::SetLinks(C_AdjustmentsList* linked, C_AdjustmentsSettings* settings) {
    m_pLinked = linked;
    m_pSettings = settings;
}

void C_AdjustmentsList::OnInitialUpdate() {
    CView::OnInitialUpdate();
    // The rows must be made once; a repeated call would add a second list box.
    if (m_bCreated)
        return;
    const QFontMetrics metrics(ListFont());
    int widest = 0;
    int tallest = 0;
    for (int kind = 0; kind < kAdjustmentKinds; ++kind) {
        const QString text = QString::fromStdString(KindText(kind));
        if (text.isEmpty())
            continue;
        widest = std::max(widest, metrics.horizontalAdvance(text));
        tallest = std::max(tallest, metrics.height());
    }
    // If no name could be loaded both values are still 0, and ComputeMetrics uses its defaults.
    m_metrics = ComputeMetrics(widest, tallest);

    m_pListBox = new AdjustmentListBox(this);
    m_pListBox->hide();
    SetDlgCtrlID(m_pListBox, IDC_ADJUSTMENTS_LIST);
    m_pListBox->setGeometry(10, 10, 200, 200);
    m_pListBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pListBox->setResizeMode(QListView::Adjust);
    m_pListBox->setFrameShape(QFrame::NoFrame);
    m_pListBox->setItemDelegate(new AdjustmentItemDelegate(this, m_pListBox));
    // Each row carries its kind as item data, because row and kind no longer agree after a
    // reorder.
    for (int kind = 0; kind < kAdjustmentKinds; ++kind) {
        m_pListBox->AddString(KindText(kind));
        m_pListBox->SetItemData(kind, static_cast<std::uintptr_t>(kind));
    }
    // Connected after the rows are in, so filling the list reports no selection.
    QObject::connect(m_pListBox, &QListWidget::itemSelectionChanged, this, [this] { OnSelChange(); });
    m_bCreated = true;

    SetSplitterColumn();
    SelectRow(0);
    m_pListBox->SetDefaultErase(0);
    m_nCurrent = 0;
    m_pListBox->show();
    // Resizes that came before the list box existed had no effect on it, so the layout is run once
    // by hand with the present size.
    QResizeEvent layout(size(), size());
    resizeEvent(&layout);
    if (m_pSettings) {
        // Makes the pages, which must precede ShowPage: that call does nothing until they exist.
        m_pSettings->OnInitialUpdate();
        m_pSettings->ShowPage(0);
    }
}

void C_AdjustmentsList::SetSplitterColumn() {
    auto* splitter = qobject_cast<QSplitter*>(parentWidget());
    if (splitter == nullptr || splitter->count() < 2)
        return;
    const int width = std::max(m_metrics.idealWidth, 10);
    // Leaves at least 1 pixel for the pages in a narrow panel: with a column of 94 in a splitter
    // 60 wide the sizes asked for are 94 and 1.
    const int available = std::max(splitter->width() - splitter->handleWidth(), width + 1);
    splitter->setSizes({width, available - width});
}

void C_AdjustmentsList::resizeEvent(QResizeEvent* event) {
    CView::resizeEvent(event);
    if (m_pListBox == nullptr)
        return;
    const int h = height();
    // Centres the rows when there is room to spare: a pane 300 high with an ideal height of 180
    // starts them at 60. A lower pane starts them at 0.
    const int top = h > m_metrics.idealHeight ? (h - m_metrics.idealHeight) / 2 : 0;
    m_pListBox->setGeometry(0, top, width(), h);
}

void C_AdjustmentsList::OnDraw(CDC* dc) {
    CBrush face;
    face.CreateSolidBrush(ToColorRef(palette().color(QPalette::Button)));
    dc->FillRect(RECT{0, 0, width(), height()}, &face);
}

// Selects on behalf of the program. The signal arrives while SetCurSel runs, so the raised counter
// is enough to keep OnSelChange quiet; a counter instead of a flag allows nested use.
void C_AdjustmentsList::SelectRow(int row) {
    ++m_nSelecting;
    m_pListBox->SetCurSel(row);
    --m_nSelecting;
}

// Handles a selection by the user: the row's kind decides which page appears, and the linked list
// is then told the kind, not the row, since its order may differ.
void C_AdjustmentsList::OnSelChange() {
    if (m_nSelecting != 0)
        return;
    const int row = m_pListBox->GetCurSel();
    if (row < 0)
        return;
    m_nCurrent = static_cast<int>(m_pListBox->GetItemData(row));
    if (m_pSettings)
        m_pSettings->ShowPage(m_nCurrent);
    if (m_pLinked)
        m_pLinked->FollowSelection(m_nCurrent);
}

// Looks for the kind in this list's own order; if it is missing, row 0 is selected. The selection
// goes through SelectRow and is not passed on, so two lists linked to each other cannot call back
// and forth without end.
void C_AdjustmentsList::FollowSelection(int kind) {
    if (!m_bCreated)
        return;
    int row = 0;
    for (int i = 0; i < m_pListBox->GetCount(); ++i)
        if (static_cast<int>(m_pListBox->GetItemData(i)) == kind)
            row = i;
    SelectRow(row);
    m_pListBox->viewport()->update();
    m_nCurrent = kind;
    if (m_pSettings)
        m_pSettings->ShowPage(kind);
}

void C_AdjustmentsList::OnHotClick() {
    const int row = m_pListBox ? m_pListBox->GetHitItem() : -1;
    // Without a list box the row is -1, and the first test ends the condition before the box is
    // used.
    if (row < 0 || row >= m_pListBox->GetCount() || m_pSettings == nullptr)
        return;
    m_pSettings->ToggleAdjustment(static_cast<int>(m_pListBox->GetItemData(row)));
}

void C_AdjustmentsList::OnReorder() {
    C_LayerProps* props = ActiveProps();
    if (props == nullptr || m_pListBox == nullptr)
        return;
    // The rows are already in their new order, each with its kind. Dragging the third of kinds 0,
    // 1, 2 to the top stores 2, 0, 1.
    for (int i = 0; i < m_pListBox->GetCount() && i < kAdjustmentKinds; ++i)
        props->SetAdjustmentOrder(m_nSet, i, static_cast<int>(m_pListBox->GetItemData(i)));
    RebuildAndRedraw(*props, m_nSet);
}

// The reverse of OnReorder: the layer's order is written into the existing rows. The current kind
// stays selected even if it now stands in another row. Without an active layer the rows are left
// as they are.
void C_AdjustmentsList::Refresh() {
    if (!m_bCreated)
        return;
    C_LayerProps* props = ActiveProps();
    if (props == nullptr)
        return;
    int row = 0;
    for (int i = 0; i < kAdjustmentKinds && i < m_pListBox->GetCount(); ++i) {
        const int kind = props->GetAdjustmentOrder(m_nSet, i);
        m_pListBox->SetItemData(i, static_cast<std::uintptr_t>(kind));
        m_pListBox->item(i)->setText(QString::fromStdString(KindText(kind)));
        if (kind == m_nCurrent)
            row = i;
    }
    SelectRow(row);
    m_pListBox->viewport()->update();
    // The page's enable check may belong to another layer's state by now, so it is read again too.
    if (m_pSettings)
        m_pSettings->RefreshShownPage();
}

LRESULT C_AdjustmentsList::OnDrawItem(const DRAWITEMSTRUCT* item) {
    if (item == nullptr || item->CtlID != static_cast<UINT>(IDC_ADJUSTMENTS_LIST) || item->pDC == nullptr)
        return 0;
    C_LayerProps* props = ActiveProps();
    // Without a layer nothing is drawn, so the row keeps the plain button colour with which the
    // delegate filled it. The 1 reports the message as handled.
    if (props == nullptr)
        return 1;
    CDC* dc = item->pDC;
    const RECT& r = item->rcItem;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    DrawFrameControl(dc, r, DFC_BUTTON, DFCS_BUTTONPUSH | (selected ? DFCS_CHECKED : 0));
    // The check square: the item's left square shrunk by 3; a click on it toggles.
    const int side = m_metrics.itemHeight;
    // Measured from the row's corner: rows 24 high give 3 to 21, a square of 18.
    const RECT hot{3, 3, side - 3, side - 3};
    // The list box gets the very rectangle that is drawn below, so the clickable area matches the
    // visible square.
    m_pListBox->SetHotRect(hot);
    const int kind = static_cast<int>(item->itemData);
    const QColor ink = palette().color(QPalette::ButtonText);
    DrawCheckSquare(dc, RECT{r.left + hot.left, r.top + hot.top, r.left + hot.right, r.top + hot.bottom},
                    IsKind(kind) && props->IsAdjustmentEnabled(m_nSet, kind) != 0, ToColorRef(ink));
    QPainter* painter = dc->GetPainter();
    if (painter == nullptr)
        return 1;
    // In a row 94 wide and 24 high the text starts at 26 and is 66 wide, which leaves 2 pixels at
    // the right. The limits at 0 keep very small rows from giving a negative size.
    const QRect text(r.left + 2 + side, r.top + 2, std::max(0, r.right - r.left - 4 - side),
                     std::max(0, r.bottom - r.top - 4));
    painter->save();
    painter->setFont(ListFont());
    painter->setPen(ink);
    painter->setBackgroundMode(Qt::TransparentMode);
    const QString label = QString::fromStdString(KindText(kind));
    painter->drawText(text, Qt::AlignCenter | Qt::TextSingleLine,
                      painter->fontMetrics().elidedText(label, Qt::ElideRight, text.width()));
    painter->restore();
    return 1;
}

// ---- C_AdjustmentsSettings ----

C_AdjustmentsSettings::C_AdjustmentsSettings(QWidget* parent) : CView(parent) {}

C_AdjustmentsSettings::~C_AdjustmentsSettings() = default;

void C_AdjustmentsSettings::SetAdjustmentSet(int set) {
    m_nSet = set;
    if (m_pList)
        m_pList->SetAdjustmentSet(set);
}

void C_AdjustmentsSettings::OnInitialUpdate() {
    CView::OnInitialUpdate();
    if (m_bCreated)
        return;
    for (int kind = 0; kind < C_LayerAdjView::kPageCount; ++kind) {
        // A page that cannot be created is deleted here and its slot stays null, which is why the
        // other methods test the slots.
        std::unique_ptr<C_LayerAdjView> page(kPageClasses[kind].create());
        if (!page->CreatePage(this, static_cast<int>(kPageClasses[kind].id)))
            continue;
        // Set before the page's own first update, so the page already knows its set there.
        page->SetAdjustmentSet(m_nSet);
        page->OnInitialUpdate();
        m_pages[kind] = page.release();  // the view's now
    }
    // Must be set before LayoutPages, which does nothing until then.
    m_bCreated = true;
    LayoutPages();
}

C_LayerAdjView* C_AdjustmentsSettings::GetPage(int index) const {
    return index >= 0 && index < C_LayerAdjView::kPageCount ? m_pages[index] : nullptr;
}

// If the wanted page is missing, the function leaves before hiding anything, so the page shown so
// far stays.
void C_AdjustmentsSettings::ShowPage(int index) {
    if (!m_bCreated || GetPage(index) == nullptr)
        return;
    for (int i = 0; i < C_LayerAdjView::kPageCount; ++i)
        if (i != index && m_pages[i])
            m_pages[i]->hide();
    m_nShown = index;
    m_pages[index]->show();
    // The adjustment may have been switched in the list while this page was hidden.
    m_pages[index]->UpdateEnableCheck();
}

void C_AdjustmentsSettings::RefreshShownPage() {
    if (C_LayerAdjView* page = GetPage(m_nShown); page && m_bCreated)
        page->UpdateEnableCheck();
}

int C_AdjustmentsSettings::AdjustmentPageIndex(int childId) const {
    // The leading :: picks the free function; without it the method would call itself endlessly.
    return ::AdjustmentPageIndex(childId);
}

// The layer is changed first, because the list's squares are drawn from it. The list and the shown
// page are brought up to date next, and the image follows once the tables are rebuilt.
void C_AdjustmentsSettings::ToggleAdjustment(int kind) {
    C_LayerProps* props = ActiveProps();
    if (props == nullptr || !IsKind(kind))
        return;
    props->SetAdjustmentEnabled(m_nSet, kind, props->IsAdjustmentEnabled(m_nSet, kind) ? 0 : 1);
    if (m_pList && m_pList->GetListBox())
        m_pList->GetListBox()->viewport()->update();
    if (C_LayerAdjView* page = GetPage(m_nShown))
        page->ShowEnableCheck();
    RebuildAndRedraw(*props, m_nSet);
}

void C_AdjustmentsSettings::LayoutPages() {
    if (!m_bCreated)
        return;
    // Hidden pages get the full size as well, so ShowPage can switch without a new layout.
    for (C_LayerAdjView* page : m_pages)
        if (page)
            page->setGeometry(rect());
}

void C_AdjustmentsSettings::resizeEvent(QResizeEvent* event) {
    CView::resizeEvent(event);
    LayoutPages();
}

void C_AdjustmentsSettings::paintEvent(QPaintEvent*) {
    // The pages cover the pane.
}
