/*
 * Keeps an ordered list of brushes that it owns, edits it, and saves or loads it whole. The
 * current index and the tool slots are plain positions in that list, so removing or moving brushes
 * can leave them stale: Delete and Move renumber the slots, while DeleteFirst and DeleteAll leave
 * them alone. ValidateSelection then lowers positions past the end to the last brush. Built-in and
 * loaded brushes both enter through Append, which applies the cap.
 */
#include "paint/BrushSet.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/AtomicFile.h"
#include "platform/File.h"
#include "platform/LittleEndian.h"
#include "resources/ToolIds.h"

namespace {

// Diameter, hardness, spacing switch, spacing, angle, roundness, density.
constexpr int kBuiltInBrushes[22][7] = {
    {1, 100, 1, 25, 0, 100, 100}, {3, 100, 1, 25, 0, 100, 100},  {5, 100, 1, 25, 0, 100, 100},
    {9, 100, 1, 25, 0, 100, 100}, {13, 100, 1, 25, 0, 100, 100}, {19, 100, 1, 25, 0, 100, 100},
    {5, 0, 1, 25, 0, 100, 100},   {9, 0, 1, 25, 0, 100, 100},    {13, 0, 1, 25, 0, 100, 100},
    {17, 0, 1, 25, 0, 100, 100},  {21, 0, 1, 25, 0, 100, 100},   {27, 0, 1, 25, 0, 100, 100},
    {35, 0, 1, 25, 0, 100, 100},  {45, 0, 1, 25, 0, 100, 100},   {65, 0, 1, 25, 0, 100, 100},
    {100, 0, 1, 25, 0, 100, 100}, {9, 0, 1, 25, 45, 33, 100},    {17, 0, 1, 25, 45, 33, 100},
    {35, 0, 1, 25, 45, 33, 100},  {19, 0, 1, 25, 45, 100, 67},   {27, 0, 1, 25, 45, 100, 67},
    {35, 0, 1, 25, 45, 100, 67},
};
// Positions in the table above, so reordering it means renumbering these: slot 4 gets 0, the hard
// brush of diameter 1, and slot 5 gets 12, the soft one of diameter 35.
constexpr std::int32_t kBuiltInToolSlots[kToolSlotCount] = {-1, 8, 8, 10, 0, 12};

// 20 tag bytes, 4 for the count and 24 for the slots: 48.
constexpr int kHeaderSize = kBrushFileTagSize + 4 + 4 * kToolSlotCount;

}  // namespace

C_BrushSet::C_BrushSet() = default;
C_BrushSet::~C_BrushSet() = default;

// The set keeps ownership. Each brush is allocated on its own, so the pointer survives Append and
// Move and dies only with its brush.
C_BrushDefinition* C_BrushSet::GetBrushAt(int index) const {
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_brushes[static_cast<std::size_t>(index)].get();
}

C_BrushDefinition* C_BrushSet::Append(std::unique_ptr<C_BrushDefinition> brush) {
    if (!brush || GetCount() >= kMaxBrushes)
        return nullptr;
    m_brushes.push_back(std::move(brush));
    return m_brushes.back().get();
}

void C_BrushSet::Delete(int index) {
    if (index < 0 || index >= GetCount())
        return;
    m_brushes.erase(m_brushes.begin() + index);
    // The slots keep naming the same brushes.
    for (std::int32_t& slot : m_toolSlots) {
        // Deleting 3 turns slots 2, 3 and 5 into 2, 3 and 4: a slot that named the deleted brush
        // keeps its number and now names the one that followed. If that was the last brush, the
        // number equals the count until ValidateSelection lowers it.
        if (slot > index)
            --slot;
    }
}

// Leaves the slots as they are, which suits an append load: LoadBrushFile stores slot numbers that
// count from the file's first record. With 5 brushes held before, a slot of 8 means position 13
// until those 5 are removed.
void C_BrushSet::DeleteFirst(int count) {
    count = std::clamp(count, 0, GetCount());
    m_brushes.erase(m_brushes.begin(), m_brushes.begin() + count);
}

void C_BrushSet::DeleteAll() {
    m_brushes.clear();
}

void C_BrushSet::Move(int from, int to) {
    const int count = GetCount();
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    auto moved = std::move(m_brushes[static_cast<std::size_t>(from)]);
    // With the brush taken out first, inserting at to gives its final position in both directions:
    // A B C D moved 0 to 2 becomes B C D, then B C A D.
    m_brushes.erase(m_brushes.begin() + from);
    m_brushes.insert(m_brushes.begin() + to, std::move(moved));
    for (std::int32_t& slot : m_toolSlots) {
        // Moving 1 to 4 turns slots 2, 3 and 4 into 1, 2 and 3; moving 4 to 1 turns slots 1, 2 and
        // 3 into 2, 3 and 4.
        if (from < to && slot > from && slot <= to)
            --slot;
        else if (from > to && slot >= to && slot < from)
            ++slot;
    }
    if (m_currentToolSlot != 0)
        m_toolSlots[static_cast<std::size_t>(m_currentToolSlot)] = to;
    m_currentIndex = to;
}

void C_BrushSet::AddBuiltInBrushes(bool replace) {
    if (replace) {
        DeleteAll();
        ValidateSelection();
    }
    for (const auto& b : kBuiltInBrushes) {
        auto brush = std::make_unique<C_BrushDefinition>();
        brush->SetShape(b[0], b[1], b[2], b[3], b[4], b[5], b[6]);
        // Append destroys what does not fit: with 9990 brushes held, the first 10 built-ins go in
        // and the other 12 are dropped.
        Append(std::move(brush));
    }
    if (replace) {
        std::copy(std::begin(kBuiltInToolSlots), std::end(kBuiltInToolSlots), m_toolSlots.begin());
        // The current index was lowered when the set was emptied, so the active slot has to supply
        // a new one: slot 5 selects brush 12. Slot 0 supplies none.
        if (m_currentToolSlot != 0)
            m_currentIndex =
                std::clamp(m_toolSlots[static_cast<std::size_t>(m_currentToolSlot)], 0, GetCount() - 1);
    }
}

int C_BrushSet::GetToolSlot(int toolCommand) {
    switch (toolCommand) {
        case kToolPencil:
            return 4;
        case kToolCloneBrush:
            return 3;
        case kToolAirbrush:
            return 5;
        default:
            return 2;
    }
}

bool C_BrushSet::ValidateSelection() {
    const int count = GetCount();
    bool changed = false;
    if (m_currentIndex >= count) {
        m_currentIndex = count - 1;
        changed = true;
    }
    for (std::int32_t& slot : m_toolSlots) {
        // Only the upper end is checked, so -1 stays -1. With 5 brushes a slot of 9 becomes 4;
        // with none, every slot from 0 up becomes -1.
        if (slot >= count)
            slot = count - 1;
    }
    return changed;
}

bool C_BrushSet::SaveBrushFile(const std::filesystem::path& path) {
    CAtomicFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary | CFile::shareDenyNone))
        return false;
    try {
        BYTE header[kHeaderSize] = {};
        std::memcpy(header, kBrushFileTag, kBrushFileTagSize);
        StoreI32LE(header + kBrushFileTagSize, GetCount());
        for (int i = 0; i < kToolSlotCount; ++i)
            StoreI32LE(header + kBrushFileTagSize + 4 + 4 * i, m_toolSlots[static_cast<std::size_t>(i)]);
        file.Write(header, kHeaderSize);
        for (const auto& brush : m_brushes) {
            if (!brush->Write(file)) {
                file.Abort();
                return false;
            }
        }
        // Close stays inside the try so that a CException from it also ends in Abort and false.
        file.Close();
        return true;
    } catch (const CException&) {
        file.Abort();
        return false;
    }
}

bool C_BrushSet::LoadBrushFile(const std::filesystem::path& path, bool append) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary | CFile::shareDenyNone))
        return false;
    // In replace mode a failure past the header empties the set.
    auto failReplace = [this, append] {
        if (!append) {
            DeleteAll();
            // Validation against the empty set then turns these zeros into -1.
            m_toolSlots.fill(0);
            ValidateSelection();
        }
        return false;
    };
    BYTE header[kHeaderSize];
    std::int32_t count = 0;
    try {
        // Tag and count are read and checked before the slots, so a file refused here has not yet
        // cost the set a brush.
        if (file.Read(header, kBrushFileTagSize + 4) != kBrushFileTagSize + 4)
            return false;
        if (std::memcmp(header, kBrushFileTag, kBrushFileTagSize) != 0 &&
            std::memcmp(header, kBrushFileTagOld, kBrushFileTagSize) != 0)
            return false;
        count = LoadI32LE(header + kBrushFileTagSize);
        if (count < 1)
            return false;
        if (!append)
            DeleteAll();
        BYTE* slots = header + kBrushFileTagSize + 4;
        if (file.Read(slots, 4 * kToolSlotCount) != 4 * kToolSlotCount)
            return failReplace();
        // Stored as read, in append mode too; a successful load does not run ValidateSelection on
        // them.
        for (int i = 0; i < kToolSlotCount; ++i)
            m_toolSlots[static_cast<std::size_t>(i)] = LoadI32LE(slots + 4 * i);
    } catch (const CException&) {
        return false;
    }
    // The count only bounds the loop: each record is read (and fails) on its own bytes.
    for (std::int32_t i = 0; i < count; ++i) {
        std::unique_ptr<C_BrushDefinition> brush(new (std::nothrow) C_BrushDefinition);
        if (!brush) {
            if (!append) {
                m_toolSlots.fill(0);
                ValidateSelection();
            }
            return false;
        }
        if (!brush->Read(file))
            return failReplace();
        // Records beyond the cap are still read, and can still fail the load, but their brushes
        // are destroyed.
        if (GetCount() < kMaxBrushes)
            Append(std::move(brush));
    }
    return true;
}
