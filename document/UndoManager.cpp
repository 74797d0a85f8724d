/*
 * Walks a document through its history by swapping records for their reverses: a step asks the
 * owner for the record that would take it back, has the owner apply the stored one, then puts the
 * reverse in the same slot. One array thus serves both directions, split at m_position. A stored
 * push or a new limit ends in TrimToLimit. Moves chosen from a list go from FillHistory through
 * GoToListSelection to GoToState, which repeats single steps and refreshes the owner once at the
 * end.
 */
#include "document/UndoManager.h"

#include <memory>

#include "document/DocumentLinks.h"
#include "document/LayeredImage.h"
#include "platform/Pages.h"
#include "resources/StringTable.h"

C_UndoManager::C_UndoManager() = default;

C_UndoManager::~C_UndoManager() {
    FreeFrom(0);
}

void C_UndoManager::AttachLayeredImage(C_LayeredImage* image, int levelLimit) {
    // The first image attached stays: a later call is ignored whole, its level limit included.
    if (m_pLayeredImage || !image)
        return;
    m_pLayeredImage = image;
    if (levelLimit >= 0)
        SetLevelLimit(levelLimit);
}

void C_UndoManager::AttachEditorDoc(C_UndoEditorDoc* document, int levelLimit) {
    if (m_pEditorDoc || !document)
        return;
    m_pEditorDoc = document;
    if (levelLimit >= 0)
        SetLevelLimit(levelLimit);
}

void C_UndoManager::SetLevelLimit(int limit) {
    if (limit < 0)
        return;
    // More than the slots could never be kept; the preference stays within them.
    m_levelLimit = limit > kMaxUndoSlots ? kMaxUndoSlots : limit;
    TrimToLimit();
}

void C_UndoManager::FreeRecord(int slot) {
    m_slots[slot].reset();
}

void C_UndoManager::Push(std::unique_ptr<C_UndoSnapshot> record) {
    if (!record || m_levelLimit == 0)
        return;
    // A new step cuts off the redo records: at position 2 of 5, slots 2 to 4 are freed and the new
    // record lands in slot 2.
    if (m_position < m_count)
        FreeFrom(m_position);
    // Unreachable while the limit stays within the slots; never write past them.
    if (m_position >= kMaxUndoSlots)
        return;
    m_slots[m_position] = std::move(record);
    ++m_position;
    m_count = m_position;
    TrimToLimit();
}

// The image wins when both owners are attached; OwnerApply and OwnerAfterMove test in the same
// order, so one step stays with one owner.
std::unique_ptr<C_UndoSnapshot> C_UndoManager::OwnerMakeReverse(C_UndoSnapshot& record) {
    if (m_pLayeredImage)
        return std::unique_ptr<C_UndoSnapshot>(m_pLayeredImage->MakeReverseUndoRecord(record));
    if (m_pEditorDoc)
        return std::unique_ptr<C_UndoSnapshot>(m_pEditorDoc->MakeReverseUndoRecord(record));
    return nullptr;
}

BOOL C_UndoManager::OwnerApply(C_UndoSnapshot& record) {
    if (m_pLayeredImage)
        return m_pLayeredImage->ApplyUndoRecord(record);
    if (m_pEditorDoc)
        return m_pEditorDoc->ApplyUndoRecord(record);
    return FALSE;
}

void C_UndoManager::OwnerAfterMove() {
    if (m_pLayeredImage)
        m_pLayeredImage->AfterUndoRedo();
    else if (m_pEditorDoc)
        m_pEditorDoc->RefreshAfterUndo();
}

BOOL C_UndoManager::Undo() {
    if (m_position <= 0)
        return FALSE;
    C_UndoSnapshot& record = *m_slots[m_position - 1];
    // The reverse must be made while the document still holds the state to come back to, so before
    // OwnerApply. If either fails, slot and position stay as they are.
    std::unique_ptr<C_UndoSnapshot> reverse = OwnerMakeReverse(record);
    if (!reverse || !OwnerApply(record))
        return FALSE;
    --m_position;
    m_slots[m_position] = std::move(reverse);  // frees the applied record
    return TRUE;
}

BOOL C_UndoManager::Redo() {
    if (m_position >= m_count)
        return FALSE;
    C_UndoSnapshot& record = *m_slots[m_position];
    std::unique_ptr<C_UndoSnapshot> reverse = OwnerMakeReverse(record);
    if (!reverse || !OwnerApply(record))
        return FALSE;
    m_slots[m_position] = std::move(reverse);  // frees the applied record
    ++m_position;
    return TRUE;
}

// The arguments only choose the direction; the loops run on m_position, and a refused step ends
// the walk part way.
BOOL C_UndoManager::GoToState(int from, int to) {
    if (from == to) {
        GetLayeredImageHost().UpdatePaletteVisibility();
        return m_position == to;
    }
    if (from < to) {
        while (m_position < to)
            if (!Redo())
                break;
    } else {
        while (m_position > to)
            if (!Undo())
                break;
    }
    OwnerAfterMove();
    GetLayeredImageHost().UpdatePaletteVisibility();
    return m_position == to;
}

BOOL C_UndoManager::GoToListSelection(const C_HistoryList& list) {
    if (list.selected < 0 || list.selected >= static_cast<int>(list.items.size()))
        return FALSE;
    return GoToState(m_position, list.items[list.selected].data);
}

BOOL C_UndoManager::UndoStep() {
    C_HistoryList list;
    // Filling may itself redo to the end of a joined run, so the selection is read only
    // afterwards. Older states come later in the list, so undo moves one item down, stopping at
    // the base state.
    FillHistory(list, GetLayeredImageHost().IsHistoryCollapsed());
    const int last = static_cast<int>(list.items.size()) - 1;
    if (list.selected < 0 || list.selected >= last)
        return FALSE;
    ++list.selected;
    return GoToListSelection(list);
}

BOOL C_UndoManager::RedoStep() {
    C_HistoryList list;
    FillHistory(list, GetLayeredImageHost().IsHistoryCollapsed());
    if (list.selected <= 0)
        return FALSE;
    --list.selected;
    return GoToListSelection(list);
}

void C_UndoManager::Clear() {
    m_position = 0;
    FreeFrom(0);
}

void C_UndoManager::FreeFrom(int slot) {
    if (slot < 0)
        slot = 0;
    for (int i = slot; i < m_count; ++i)
        FreeRecord(i);
    if (slot < m_count)
        m_count = slot;
    if (m_position > m_count)
        m_position = m_count;
}

void C_UndoManager::TrimToLimit() {
    const int limit = m_levelLimit;
    if (m_count < limit) {
        // Nothing to trim; the palettes still follow the push or the new limit.
    } else if (limit == 0) {
        m_position = 0;
        FreeFrom(0);
    } else if (m_position == 0) {
        // With nothing to undo, redo records go from the far end: limit 5 and 7 records free slots
        // 6, 5 and 4.
        while (m_count > limit - 1)
            FreeRecord(--m_count);
    } else {
        while (m_count >= limit && m_count > m_position)
            FreeRecord(--m_count);
        if (m_count >= limit) {
            // Only undo records remain here, so m_position equals m_count. With limit 5 and 5
            // records, k is 1: slot 0 is freed, slots 1 to 4 move down and both numbers become 4.
            // Position 0 now stands for a later state, hence the new label.
            m_baseLabel = IDS_OLDEST_STATE;
            const int k = m_count - limit + 1;
            for (int i = 0; i < k; ++i)
                FreeRecord(i);
            for (int i = k; i < m_count; ++i)
                m_slots[i - k] = std::move(m_slots[i]);
            m_count = limit - 1;
            m_position = limit - 1;
        }
    }
    GetLayeredImageHost().UpdatePaletteVisibility();
}

void C_UndoManager::FillHistoryList(C_HistoryList& list) const {
    list.items.clear();
    list.selected = -1;
    for (int i = m_count; i >= 1; --i) {
        if (i == m_position)
            list.selected = static_cast<int>(list.items.size());
        list.items.push_back({m_slots[i - 1]->m_label, i});
    }
    if (m_position == 0)
        list.selected = static_cast<int>(list.items.size());
    list.items.push_back({LoadStr(m_baseLabel), 0});
}

void C_UndoManager::Collapse(C_HistoryList& list) {
    // A position inside a run of equal nonzero values has no item of its own in the collapsed
    // list, so the document is first redone to the run's end. Values 7, 7, 7, 9 at position 1 go
    // up to 4, where the 9 shows the run is over, then back to 3.
    if (m_position > 0 && m_position < m_count && m_slots[m_position - 1]->m_value != 0) {
        const int value = m_slots[m_position - 1]->m_value;
        bool moved = false;
        while (m_position < m_count) {
            if (!Redo())
                break;
            moved = true;
            // This slot now holds the reverse, so reverses must keep m_value or the run would seem
            // to end here.
            if (m_slots[m_position - 1]->m_value != value) {
                Undo();
                break;
            }
        }
        if (moved) {
            OwnerAfterMove();
            GetLayeredImageHost().UpdatePaletteVisibility();
        }
    }
    list.items.clear();
    list.selected = -1;
    int previousValue = 0;
    for (int i = m_count; i >= 1; --i) {
        const int value = m_slots[i - 1]->m_value;
        // Going from newest to oldest, a record joins the newer one of the same nonzero value: 7,
        // 7, 7, 9 gives items with data 4, 3 and 0.
        const bool joined = value != 0 && value == previousValue && i != m_count;
        previousValue = value;
        if (!joined)
            list.items.push_back({m_slots[i - 1]->m_label, i});
        if (i == m_position)
            list.selected = static_cast<int>(list.items.size()) - 1;
    }
    if (m_position == 0)
        list.selected = static_cast<int>(list.items.size());
    list.items.push_back({LoadStr(m_baseLabel), 0});
}

void C_UndoManager::FillHistory(C_HistoryList& list, BOOL collapse) {
    if (collapse)
        Collapse(list);
    else
        FillHistoryList(list);
}

C_UndoSnapshot* C_UndoManager::GetRecord(int slot) const {
    return slot >= 0 && slot < m_count ? m_slots[slot].get() : nullptr;
}

std::vector<std::unique_ptr<C_UndoSnapshot>> C_UndoManager::RemoveRecords(int slot, int n) {
    std::vector<std::unique_ptr<C_UndoSnapshot>> taken;
    if (slot < 0 || slot >= m_count || n <= 0)
        return taken;
    if (n > m_count - slot)
        n = m_count - slot;
    taken.reserve(static_cast<std::size_t>(n));
    for (int i = slot; i < slot + n; ++i)
        taken.push_back(std::move(m_slots[i]));
    for (int i = slot; i + n < m_count; ++i)
        m_slots[i] = std::move(m_slots[i + n]);
    m_count -= n;
    // Positions past the gap shift by n, those inside it fall to its start: taking 3 at slot 2
    // turns position 6 into 3 and 4 into 2.
    if (m_position > slot)
        m_position = m_position - n < slot ? slot : m_position - n;
    return taken;
}

C_UndoSnapshot** C_UndoManager::CopyRecordPointers(int slot, int n) const {
    // Unlike in RemoveRecords, a range past the end is refused, not shortened.
    if (slot < 0 || n <= 0 || slot + n > m_count)
        return nullptr;
    auto** array =
        static_cast<C_UndoSnapshot**>(AllocPages(static_cast<std::size_t>(n) * sizeof(C_UndoSnapshot*)));
    if (!array)
        return nullptr;
    for (int i = 0; i < n; ++i)
        array[i] = m_slots[slot + i].get();
    return array;
}
