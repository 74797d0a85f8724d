// C_PlugInFiltersView: the plug-in tree of the plug-in filters palette.
#include "effects/ui/PlugInFiltersView.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <QTimer>
#include <algorithm>
#include <string>

#include "effects/plugins/FilterPlugIn.h"
#include "effects/ui/PlugInFiltersPalette.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/Window.h"

namespace plugin_filters_view {

// The standard id of a frame's first pane.
constexpr int kFirstPaneId = 59648;
constexpr int kNumberRole = Qt::UserRole;

// A null item gives -1, which the callers treat as neither a plug-in nor a category. An item
// without stored data would read as 0, the number of the first entry, so each item made in Refill
// must be given its number.
int NumberOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, kNumberRole).toInt() : -1;
}

}  // namespace plugin_filters_view

// One slot for each possible category: the entries number at most kMaxPlugIns and each opens at
// most one category, so the vector is sized once here.
C_PlugInFiltersView::C_PlugInFiltersView(QWidget* parent)
    : CView(parent), m_lastSelected(static_cast<std::size_t>(kMaxPlugIns), -1) {
    SetDlgCtrlID(this, plugin_filters_view::kFirstPaneId);
    m_pTree = new QTreeWidget(this);
    m_pTree->setHeaderHidden(true);
    m_pTree->setColumnCount(1);
    m_pTree->setRootIsDecorated(true);
    m_pTree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTree->setExpandsOnDoubleClick(true);
    m_pTree->setFrameShape(QFrame::StyledPanel);
    m_pTree->setGeometry(rect());
    QObject::connect(m_pTree, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    QObject::connect(m_pTree, &QTreeWidget::itemExpanded, this,
                     [this](QTreeWidgetItem* item) { OnItemExpanded(item); });
    QObject::connect(m_pTree, &QTreeWidget::itemDoubleClicked, this, [this] { OnDoubleClick(); });
}

// The entries are destroyed after this body and the tree, a child widget, only later by the base
// class. Clearing here leaves no item in the tree during that gap.
C_PlugInFiltersView::~C_PlugInFiltersView() {
    // The items go before the entries they name.
    m_pTree->clear();
}

void C_PlugInFiltersView::resizeEvent(QResizeEvent* event) {
    CView::resizeEvent(event);
    // No layout manages the tree, so it must follow the view's size by hand.
    m_pTree->setGeometry(rect());
}

int C_PlugInFiltersView::GetLastSelected(int category) const {
    if (category < 0 || category >= static_cast<int>(m_lastSelected.size()))
        return -1;
    return m_lastSelected[static_cast<std::size_t>(category)];
}

void C_PlugInFiltersView::Refill() {
    // A selection still queued by OnItemExpanded holds the old generation and is dropped when its
    // timer fires.
    ++m_nGeneration;
    // While the tree is rebuilt its signals are held back, so the handlers cannot change the
    // remembered selections.
    const QSignalBlocker block(m_pTree);
    m_pTree->clear();
    m_nCategories = 0;
    // The count is set apart from the list, so the smaller of the two bounds the indexes.
    const int count = std::min(m_nCount, static_cast<int>(m_entries.size()));
    QTreeWidgetItem* category = nullptr;
    std::string previous;
    for (int i = 0; i < count; ++i) {
        std::string name;
        std::string categoryText;
        m_entries[static_cast<std::size_t>(i)]->GetNames(name, categoryText);
        // Exact comparison: categories differing only in case sort together
        // yet start an item each time they alternate.
        if (i == 0 || categoryText != previous) {
            // Keeps the category index inside m_lastSelected.
            if (m_nCategories >= kMaxPlugIns)
                break;
            // The first entry always opens a category, so the parent used below is never null.
            // Category texts Blur, Blur, blur, Blur make three items, whose first entries are 0, 2
            // and 3.
            category = new QTreeWidgetItem(m_pTree, QStringList(QString::fromStdString(categoryText)));
            category->setData(0, plugin_filters_view::kNumberRole, kMaxPlugIns + m_nCategories);
            std::int16_t& last = m_lastSelected[static_cast<std::size_t>(m_nCategories)];
            // Only an empty slot takes the category's first entry; an index already there survives
            // the refill.
            if (last == -1)
                last = static_cast<std::int16_t>(i);
            ++m_nCategories;
            previous = categoryText;
        }
        auto* item = new QTreeWidgetItem(category, QStringList(QString::fromStdString(name)));
        item->setData(0, plugin_filters_view::kNumberRole, i);
    }
}

// Refill reads this count, so it is set first. Resetting n slots is enough, as n entries make at
// most n categories; with n = 0 the slots keep their values.
void C_PlugInFiltersView::SetCount(int n) {
    m_nCount = std::clamp(n, 0, kMaxPlugIns);
    std::fill_n(m_lastSelected.begin(), m_nCount, std::int16_t{-1});
}

void C_PlugInFiltersView::DeleteEntries() {
    // The tree names entries by index: it goes first.
    ++m_nGeneration;
    const QSignalBlocker block(m_pTree);
    m_pTree->clear();
    m_entries.clear();
    m_nCount = 0;
    m_nCategories = 0;
}

// The pointer stays owned by the entry list and dangles once the entries are deleted. Category
// numbers start at kMaxPlugIns, so the range test below turns them into null.
C_FilterPlugIn* C_PlugInFiltersView::GetSelectedPlugIn() const {
    const QList<QTreeWidgetItem*> selected = m_pTree->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    const int number = plugin_filters_view::NumberOf(selected.front());
    if (number < 0 || number >= kMaxPlugIns || number >= m_nCount ||
        number >= static_cast<int>(m_entries.size()))
        return nullptr;
    return m_entries[static_cast<std::size_t>(number)].get();
}

void C_PlugInFiltersView::OnSelectionChanged() {
    const QList<QTreeWidgetItem*> selected = m_pTree->selectedItems();
    // A cleared selection leaves the remembered entry as it was.
    if (selected.isEmpty())
        return;
    QTreeWidgetItem* item = selected.front();
    const int number = plugin_filters_view::NumberOf(item);
    if (number < 0 || number >= kMaxPlugIns || !item->parent())
        return;
    // With entry 7 selected under the item numbered kMaxPlugIns + 2, slot 2 becomes 7.
    const int category = plugin_filters_view::NumberOf(item->parent()) - kMaxPlugIns;
    if (category >= 0 && category < static_cast<int>(m_lastSelected.size()))
        m_lastSelected[static_cast<std::size_t>(category)] = static_cast<std::int16_t>(number);
}

void C_PlugInFiltersView::OnItemExpanded(QTreeWidgetItem* item) {
    const int category = plugin_filters_view::NumberOf(item) - kMaxPlugIns;
    if (category < 0)
        return;
    // The tree sets its own current item once the key or click that expanded
    // the category is handled: the selection is made after it.
    const unsigned generation = m_nGeneration;
    // The view is the timer's context object, so the call is dropped if the view is destroyed
    // first.
    QTimer::singleShot(0, this, [this, category, generation] {
        if (generation == m_nGeneration)
            SelectInExpanded(category);
    });
}

void C_PlugInFiltersView::SelectInExpanded(int category) {
    QTreeWidgetItem* item = nullptr;
    for (int i = 0; i < m_pTree->topLevelItemCount() && !item; ++i) {
        if (plugin_filters_view::NumberOf(m_pTree->topLevelItem(i)) == kMaxPlugIns + category)
            item = m_pTree->topLevelItem(i);
    }
    // The user may have collapsed the category again before the timer fired.
    if (!item || !item->isExpanded() || item->childCount() == 0)
        return;
    // Refill gives a category consecutive entries, so a child's position is its index less the
    // first child's. For entries 4 to 6 with 6 remembered the position is 2; with -1 remembered it
    // is -5, raised to 0.
    const int first = plugin_filters_view::NumberOf(item->child(0));
    int position = GetLastSelected(category) - first;
    if (position < 0)
        position = 0;
    // A remembered index past this category's last entry selects nothing.
    if (position >= item->childCount())
        return;
    QTreeWidgetItem* child = item->child(position);
    // This raises the selection signal, so OnSelectionChanged stores the entry, including a first
    // child chosen by default.
    m_pTree->setCurrentItem(child);
    m_pTree->scrollToItem(child);
}

void C_PlugInFiltersView::OnDoubleClick() {
    // The cast gives null under any other frame, and the double click then runs nothing.
    if (auto* palette = dynamic_cast<C_PlugInFiltersPalette*>(GetParentFrame()))
        palette->OnExecute();
}
