#pragma once
// C_UndoManager: the undo and redo history of one document. It keeps an
// ordered list of records and a current position and knows nothing of what
// the records hold: it asks its owner (a layered image, or an editor
// document of the page editor) to make the reverse of a record and to apply
// one. Slots below the position undo, slots from it on redo.
// Invariants: 0 <= position <= count <= 10000; slots 0..count-1 non-null.
// A level limit L keeps at most L - 1 records; 0 disables undo.
// User-interface thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/UndoSnapshot.h"
#include "platform/Win32Types.h"
#include "resources/ids/DocumentIds.h"

class C_LayeredImage;

constexpr int kMaxUndoSlots = 10000;

// The page editor's document as an undo owner.
class C_UndoEditorDoc {
public:
    virtual ~C_UndoEditorDoc() = default;
    // A new record the manager takes over at once, or null.
    virtual C_UndoSnapshot* MakeReverseUndoRecord(C_UndoSnapshot& record) = 0;
    virtual BOOL ApplyUndoRecord(C_UndoSnapshot& record) = 0;
    virtual void RefreshAfterUndo() = 0;
};

// The history list as the history palette and the Edit menu steps see it:
// newest step first, the base state last; an item's data is the position
// that selecting it restores. selected is an item index, -1 none.
struct C_HistoryList {
    struct Item {
        std::string label;
        int data = 0;
    };
    std::vector<Item> items;
    int selected = -1;
};

class C_UndoManager {
public:
    C_UndoManager();
    ~C_UndoManager();
    C_UndoManager(const C_UndoManager&) = delete;
    C_UndoManager& operator=(const C_UndoManager&) = delete;

    void AttachLayeredImage(C_LayeredImage* image, int levelLimit);
    void AttachEditorDoc(C_UndoEditorDoc* document, int levelLimit);
    void SetLevelLimit(int limit);
    int GetLevelLimit() const { return m_levelLimit; }
    // Takes the record (it is freed at once when undo is off).
    void Push(std::unique_ptr<C_UndoSnapshot> record);
    BOOL CanUndo() const { return m_position > 0; }
    BOOL CanRedo() const { return m_position < m_count; }
    BOOL HasHistory() const { return CanUndo() || CanRedo(); }
    BOOL Undo();
    BOOL Redo();
    BOOL GoToState(int from, int to);
    BOOL GoToListSelection(const C_HistoryList& list);
    BOOL UndoStep();
    BOOL RedoStep();
    void Clear();
    void FreeFrom(int slot);
    void TrimToLimit();
    void FillHistoryList(C_HistoryList& list) const;
    // May redo within the current run of same-value records first.
    void Collapse(C_HistoryList& list);
    void FillHistory(C_HistoryList& list, BOOL collapse);
    // The record, still the manager's; null outside 0..count-1.
    C_UndoSnapshot* GetRecord(int slot) const;
    int GetCurrentIndex() const { return m_position - 1; }
    C_UndoSnapshot* GetCurrentRecord() const { return GetRecord(m_position - 1); }
    void SetCurrentIndex(int slot) { m_position = slot + 1; }
    // Takes n records out at the slot and hands them to the caller.
    [[nodiscard]] std::vector<std::unique_ptr<C_UndoSnapshot>> RemoveRecords(int slot, int n);
    // A page-allocated array (FreePages) of n record pointers from the slot,
    // which the manager still owns; null on failure.
    C_UndoSnapshot** CopyRecordPointers(int slot, int n) const;

    int GetPosition() const { return m_position; }
    int GetCount() const { return m_count; }
    UINT GetBaseLabel() const { return m_baseLabel; }

private:
    std::unique_ptr<C_UndoSnapshot> OwnerMakeReverse(C_UndoSnapshot& record);
    BOOL OwnerApply(C_UndoSnapshot& record);
    void OwnerAfterMove();
    void FreeRecord(int slot);

    std::int32_t m_levelLimit = 0;
    C_LayeredImage* m_pLayeredImage = nullptr;
    C_UndoEditorDoc* m_pEditorDoc = nullptr;
    std::array<std::unique_ptr<C_UndoSnapshot>, kMaxUndoSlots> m_slots{};
    std::int32_t m_position = 0;
    std::int32_t m_count = 0;
    UINT m_baseLabel = IDS_INITIAL_STATE;
};
