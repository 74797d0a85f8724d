#pragma once
// C_BrushSet: the Brush Palette's brushes in palette order, the selected
// brush, and one selected brush index per tool slot, with the brush files
// ".kzb" that hold them. The palette's view owns one and draws it; this
// class knows no window. User-interface thread only.
//
// Brush file: the tag "Quorvist Brushes 1.1" (20 bytes, no terminator; "1.0"
// is read alike), an int32 brush count (at least 1), six int32 tool
// selections, then the brush records.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "paint/BrushDefinition.h"

constexpr int kMaxBrushes = 10000;
constexpr int kToolSlotCount = 6;
// The palette's own set, in the program folder.
constexpr const char* kBrushStoreFileName = "Quorvist.kzb";
constexpr const char* kBrushFileTag = "Quorvist Brushes 1.1";
constexpr const char* kBrushFileTagOld = "Quorvist Brushes 1.0";
constexpr int kBrushFileTagSize = 20;

class C_BrushSet {
public:
    C_BrushSet();
    ~C_BrushSet();
    C_BrushSet(const C_BrushSet&) = delete;
    C_BrushSet& operator=(const C_BrushSet&) = delete;

    int GetCount() const { return static_cast<int>(m_brushes.size()); }
    // None outside 0..count-1.
    C_BrushDefinition* GetBrushAt(int index) const;
    // Takes the brush and appends it while fewer than 10000 are held, else
    // deletes it; the appended brush, or null.
    C_BrushDefinition* Append(std::unique_ptr<C_BrushDefinition> brush);
    // Destroys the brush at the index; the ones after it move up, and so do
    // the tool slots that named them. The selection is not validated here.
    void Delete(int index);
    // Destroys the first count brushes (those held before an append).
    void DeleteFirst(int count);
    void DeleteAll();
    // Moves the brush at from to the index to; the slots between follow (see
    // the palette's Shift-click), the active tool's slot takes the new index
    // and the moved brush becomes current.
    void Move(int from, int to);

    // The 22 built-in brushes: appended (as many as fit) or replacing the
    // set, in which case the six tool slots get their built-in selections.
    void AddBuiltInBrushes(bool replace);

    // The slot of a tool command: Pencil 4, Clone Brush 3, Airbrush 5, any other 2.
    static int GetToolSlot(int toolCommand);

    // A current index at or beyond the count becomes count - 1, and so does
    // every tool slot at or beyond it. True when the current index changed
    // (its cell and the status line then need refreshing).
    bool ValidateSelection();

    // Whole brush files; true on success. Saving replaces the file whole or
    // not at all. Loading in append mode keeps what was appended before a
    // failure; in replace mode a failure leaves the set empty with every
    // slot 0 (then validated). A bad tag or a count below 1 changes nothing.
    bool SaveBrushFile(const std::filesystem::path& path);
    bool LoadBrushFile(const std::filesystem::path& path, bool append);

    std::int32_t m_currentIndex = -1;
    std::int32_t m_currentToolSlot = 0;
    std::array<std::int32_t, kToolSlotCount> m_toolSlots{};

private:
    std::vector<std::unique_ptr<C_BrushDefinition>> m_brushes;
};
