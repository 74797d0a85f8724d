#pragma once
// C_PlugInFiltersView: the plug-in filters palette's tree of the known filter
// plug-ins, grouped by category. It owns the entry list (deleting the view or
// replacing the list deletes the entries) and remembers for each category
// the entry last selected in it, which expanding the category selects again.
// Each item carries a number: the entry's index (0 .. kMaxPlugIns - 1) for a
// plug-in, kMaxPlugIns plus the category's index for a category. A double
// click goes to the palette's Execute. User-interface thread only.

#include <QTreeWidget>
#include <cstdint>
#include <vector>

#include "effects/plugins/PlugInSearch.h"
#include "platform/ui/View.h"

class C_FilterPlugIn;

class C_PlugInFiltersView : public CView {
public:
    explicit C_PlugInFiltersView(QWidget* parent = nullptr);
    ~C_PlugInFiltersView() override;

    // The tree again from the entries in list order: a category item starts
    // wherever an entry's category text differs exactly (with case) from the
    // one before; categories are collapsed.
    void Refill();
    // The entry count becomes n; the first n remembered selections are reset.
    void SetCount(int n);
    // Deletes every entry; both counts become 0.
    void DeleteEntries();
    // The entry of the selected item when it is a plug-in item; null otherwise.
    C_FilterPlugIn* GetSelectedPlugIn() const;

    PlugInList& GetEntries() { return m_entries; }
    const PlugInList& GetEntries() const { return m_entries; }
    int GetCount() const { return m_nCount; }
    int GetCategoryCount() const { return m_nCategories; }
    // The entry index last selected in the category, -1 for none.
    int GetLastSelected(int category) const;
    QTreeWidget* GetTree() const { return m_pTree; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnSelectionChanged();
    void OnItemExpanded(QTreeWidgetItem* item);
    // The category's remembered plug-in (or its first) selected, when the
    // category is still there and expanded.
    void SelectInExpanded(int category);
    void OnDoubleClick();

    QTreeWidget* m_pTree = nullptr;  // child
    PlugInList m_entries;
    int m_nCount = 0;
    int m_nCategories = 0;
    // Per category: the index of the entry last selected in it, -1 for none.
    std::vector<std::int16_t> m_lastSelected;
    // Counts the refills, so a selection waiting for an expansion to finish
    // never reaches a newer tree.
    unsigned m_nGeneration = 0;
};
