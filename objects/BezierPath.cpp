// Sub-path storage, node flags, moving and the sub-path record.

#include "objects/BezierPath.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "platform/File.h"
#include "platform/LittleEndian.h"

namespace {

// Keeps the nodes of one curve figure in a single heap array and inserts, removes, flags, moves
// and serialises them there. Growing builds a zeroed block, copies into it and only then frees the
// old one, so running out of memory leaves the figure as it was; a reset releases first instead.
// The loops are bounded by m_count, so m_nodes and m_count have to change together. State bits
// live only in memory, while type bits travel in the file records that both readers decode through
// FromFileRecord. The limit here keeps the byte size of a block within int.
constexpr int kMaxNodes = static_cast<int>(std::numeric_limits<int>::max() / sizeof(C_BezierNode));

C_BezierNode* NewNodes(int n) {
    if (n <= 0 || n > kMaxNodes) {
        return nullptr;
    }
    // calloc leaves both offsets, the anchor, state, type and length at zero, which is what
    // AllocNodes promises for new nodes.
    return static_cast<C_BezierNode*>(std::calloc(static_cast<size_t>(n), sizeof(C_BezierNode)));
}

// The sum is formed in 64 bits and then pinned to the LONG range, so a large move stops at the
// edge instead of wrapping: 2147483640 + 10 gives 2147483647.
LONG AddClamped(LONG a, LONG b) {
    const std::int64_t s = static_cast<std::int64_t>(a) + b;
    if (s > std::numeric_limits<LONG>::max()) {
        return std::numeric_limits<LONG>::max();
    }
    if (s < std::numeric_limits<LONG>::min()) {
        return std::numeric_limits<LONG>::min();
    }
    return static_cast<LONG>(s);
}

// Bytes between the position and the end of f.
ULONGLONG BytesLeft(const CFile* f) {
    const ULONGLONG length = f->GetLength();
    const ULONGLONG position = f->GetPosition();
    // A position at or behind the end counts as nothing left; the plain unsigned subtraction would
    // wrap to a huge number and let any node count pass in Read.
    return position < length ? length - position : 0;
}

}  // namespace

LONG CutToInt(double v) {
    // NaN is the one value that differs from itself. It has to be caught first, because it fails
    // both range comparisons below and would reach the cast.
    if (!(v == v)) {
        return 0;
    }
    if (v <= static_cast<double>(std::numeric_limits<LONG>::min())) {
        return std::numeric_limits<LONG>::min();
    }
    if (v >= static_cast<double>(std::numeric_limits<LONG>::max())) {
        return std::numeric_limits<LONG>::max();
    }
    // The cast drops the fraction toward zero, so 3.9 gives 3 and -3.9 gives -3.
    return static_cast<LONG>(v);
}

void C_BezierNode::ToFileRecord(BYTE* record) const {
    StoreI32LE(record + 0, in.dx);
    StoreI32LE(record + 4, in.dy);
    StoreI32LE(record + 8, out.dx);
    StoreI32LE(record + 12, out.dy);
    StoreI32LE(record + 16, x);
    StoreI32LE(record + 20, y);
    // The whole type byte is stored, bits without a named constant included. State and length are
    // left out, so a selection does not survive saving.
    record[24] = type;
    record[25] = record[26] = record[27] = 0;
}

void C_BezierNode::FromFileRecord(const BYTE* record) {
    in.dx = LoadI32LE(record + 0);
    in.dy = LoadI32LE(record + 4);
    out.dx = LoadI32LE(record + 8);
    out.dy = LoadI32LE(record + 12);
    x = LoadI32LE(record + 16);
    y = LoadI32LE(record + 20);
    type = record[24];
    state = 0;
    length = 0.0f;
}

C_BezierPath::C_BezierPath() = default;

C_BezierPath::~C_BezierPath() {
    // Only the two arrays are released. The neighbours behind m_prev and m_next are left alone,
    // since the path does not own them.
    std::free(m_nodes);
    std::free(m_params);
}

void C_BezierPath::Free() {
    FreeNodes();
    m_prev = nullptr;
    m_next = nullptr;
}

// Also opens the figure, so a caller that wants to keep or set the closed flag must do so after
// this call. The cached total length and the selected and marked flags stay.
void C_BezierPath::FreeNodes() {
    std::free(m_nodes);
    m_nodes = nullptr;
    m_count = 0;
    m_closed = FALSE;
}

BOOL C_BezierPath::AllocNodes(int n, BOOL reset) {
    if (reset) {
        // The old nodes go before the new block is requested, so a negative n or a failed
        // allocation leaves the path empty and open.
        FreeNodes();
        if (n == 0) {
            return TRUE;
        }
        C_BezierNode* nodes = NewNodes(n);
        if (!nodes) {
            return FALSE;
        }
        m_nodes = nodes;
        m_count = n;
        return TRUE;
    }
    // Comparing against the remaining room avoids computing m_count + n before it is known to fit
    // in an int.
    if (n < 0 || n > kMaxNodes - m_count) {
        return FALSE;
    }
    if (n == 0) {
        return TRUE;
    }
    C_BezierNode* nodes = NewNodes(m_count + n);
    if (!nodes) {
        return FALSE;
    }
    if (m_count > 0) {
        std::memcpy(nodes, m_nodes, sizeof(C_BezierNode) * static_cast<size_t>(m_count));
    }
    // From here on, pointers obtained earlier through GetNodes are dangling; callers must fetch
    // the array again after any growth.
    std::free(m_nodes);
    m_nodes = nodes;
    m_count += n;
    return TRUE;
}

BOOL C_BezierPath::InsertNode(int index, const C_BezierNode* node) {
    if (!node || index < 0 || index > m_count || m_count >= kMaxNodes) {
        return FALSE;
    }
    C_BezierNode* nodes = NewNodes(m_count + 1);
    if (!nodes) {
        return FALSE;
    }
    if (index > 0) {
        std::memcpy(nodes, m_nodes, sizeof(C_BezierNode) * static_cast<size_t>(index));
    }
    // The copy is taken before the old array is freed, so node may point into this path's own
    // array.
    nodes[index] = *node;
    if (index < m_count) {
        std::memcpy(nodes + index + 1, m_nodes + index,
                    sizeof(C_BezierNode) * static_cast<size_t>(m_count - index));
    }
    std::free(m_nodes);
    m_nodes = nodes;
    ++m_count;
    return TRUE;
}

BOOL C_BezierPath::InsertNodeAt(int index, int x, int y) {
    // Value-initialising zeroes both offsets, which places the two control points on the anchor
    // itself.
    C_BezierNode node{};
    node.x = x;
    node.y = y;
    node.state = C_BezierNode::kSelected | C_BezierNode::kInHandleShown | C_BezierNode::kOutHandleShown;
    node.type = C_BezierNode::kSmooth;
    return InsertNode(index, &node);
}

void C_BezierPath::RemoveNodes(int index, int n) {
    if (index < 0 || index >= m_count || n <= 0) {
        return;
    }
    // Written as a subtraction so that a huge n cannot overflow index + n. With 5 nodes, index 3
    // and n 10, n becomes 2 and nothing is left behind to move.
    if (n > m_count - index) {
        n = m_count - index;
    }
    const int behind = m_count - index - n;
    if (behind > 0) {
        // The two ranges can overlap when fewer nodes are removed than follow them, hence memmove
        // rather than memcpy.
        std::memmove(m_nodes + index, m_nodes + index + n,
                     sizeof(C_BezierNode) * static_cast<size_t>(behind));
    }
    m_count -= n;
}

BOOL C_BezierPath::AppendNodesOf(const C_BezierPath* other) {
    if (!other || other->m_count == 0) {
        return TRUE;
    }
    const int old = m_count;
    // Read before AllocNodes, because appending a path to itself changes other->m_count as well.
    // With 5 nodes the count becomes 10, and nodes 0 to 4 are copied to 5 to 9.
    const int added = other->m_count;
    if (!AllocNodes(added, FALSE)) {
        return FALSE;
    }
    // other may be this path: its nodes now sit at the front of the new array.
    const C_BezierNode* source = other == this ? m_nodes : other->m_nodes;
    std::memcpy(m_nodes + old, source, sizeof(C_BezierNode) * static_cast<size_t>(added));
    return TRUE;
}

BOOL C_BezierPath::DeleteSelectedNodes() {
    // The survivors are counted first so the new array can be allocated at its exact size before
    // anything is changed.
    int kept = 0;
    for (int i = 0; i < m_count; ++i) {
        if (!(m_nodes[i].state & C_BezierNode::kSelected)) {
            ++kept;
        }
    }
    if (kept == m_count) {
        return TRUE;
    }
    if (kept == 0) {
        FreeNodes();
        return TRUE;
    }
    C_BezierNode* nodes = NewNodes(kept);
    if (!nodes) {
        return FALSE;
    }
    int k = 0;
    for (int i = 0; i < m_count; ++i) {
        if (!(m_nodes[i].state & C_BezierNode::kSelected)) {
            nodes[k++] = m_nodes[i];
        }
    }
    std::free(m_nodes);
    m_nodes = nodes;
    m_count = kept;
    // Removing 3 of 5 nodes leaves 2, which opens the figure; with 3 or more left the closed flag
    // keeps its value.
    if (m_count < 3) {
        m_closed = FALSE;
    }
    return TRUE;
}

void C_BezierPath::Reverse() {
    for (int i = 0, j = m_count - 1; i < j; ++i, --j) {
        std::swap(m_nodes[i], m_nodes[j]);
    }
    // Travelling the other way turns each arriving handle into a leaving one. This runs over the
    // whole array, as the middle node of an odd count stays in place above but still needs its
    // handles exchanged.
    for (int i = 0; i < m_count; ++i) {
        std::swap(m_nodes[i].in, m_nodes[i].out);
    }
}

C_BezierPath* C_BezierPath::Clone() const {
    // The holder frees the half-built copy when the node allocation fails. The caller owns what
    // release hands out.
    std::unique_ptr<C_BezierPath> copy(new (std::nothrow) C_BezierPath);
    if (!copy) {
        return nullptr;
    }
    if (m_count > 0) {
        if (!copy->AllocNodes(m_count, TRUE)) {
            return nullptr;
        }
        // State bits and segment lengths come along with the nodes, whereas links, selected and
        // marked flags and the total length start at their defaults in the copy.
        std::memcpy(copy->m_nodes, m_nodes, sizeof(C_BezierNode) * static_cast<size_t>(m_count));
    }
    copy->m_closed = m_closed;
    return copy.release();
}

BOOL C_BezierPath::IsEqual(const C_BezierPath* other) const {
    if (!other || other->m_count != m_count) {
        return FALSE;
    }
    for (int i = 0; i < m_count; ++i) {
        const C_BezierNode& a = m_nodes[i];
        const C_BezierNode& b = other->m_nodes[i];
        // Type, state and the closed flag take no part, so an open and a closed figure with the
        // same points compare equal.
        if (a.in.dx != b.in.dx || a.in.dy != b.in.dy || a.out.dx != b.out.dx || a.out.dy != b.out.dy ||
            a.x != b.x || a.y != b.y) {
            return FALSE;
        }
    }
    return TRUE;
}

// Changes this side of the link only; the neighbour's m_next has to be set separately to keep a
// chain consistent.
C_BezierPath* C_BezierPath::SetPrev(C_BezierPath* p) {
    C_BezierPath* old = m_prev;
    m_prev = p;
    return old;
}

C_BezierPath* C_BezierPath::SetNext(C_BezierPath* p) {
    C_BezierPath* old = m_next;
    m_next = p;
    return old;
}

void C_BezierPath::UpdateClosed() {
    m_closed = m_count > 2 ? TRUE : FALSE;
}

// Node flags ---------------------------------------------------------------

void C_BezierPath::SelectAllNodes(BOOL on) {
    SetStateBits(C_BezierNode::kSelected, on);
}

void C_BezierPath::ToggleAllNodes() {
    for (int i = 0; i < m_count; ++i) {
        m_nodes[i].ToggleState(C_BezierNode::kSelected);
    }
}

BOOL C_BezierPath::HasSelectedNodes() const {
    for (int i = 0; i < m_count; ++i) {
        if (m_nodes[i].state & C_BezierNode::kSelected) {
            return TRUE;
        }
    }
    return FALSE;
}

void C_BezierPath::SetStateBits(int bits, BOOL on) {
    for (int i = 0; i < m_count; ++i) {
        if (on) {
            m_nodes[i].state = static_cast<BYTE>(m_nodes[i].state | bits);
        } else {
            m_nodes[i].state = static_cast<BYTE>(m_nodes[i].state & ~bits);
        }
    }
}

void C_BezierPath::SetAllStates(int value) {
    for (int i = 0; i < m_count; ++i) {
        m_nodes[i].state = static_cast<BYTE>(value);
    }
}

// The test sees each node's state before its bits change. Mask 0x09 with value 0x01 picks nodes
// that are selected but not marked; mask 0 with value 0 picks them all. Nodes that already had the
// wanted bits are counted too.
int C_BezierPath::MarkNodes(int bits, BOOL on, int mask, int value) {
    int matched = 0;
    for (int i = 0; i < m_count; ++i) {
        C_BezierNode& node = m_nodes[i];
        if ((node.state & mask) == value) {
            node.state = static_cast<BYTE>(on ? (node.state | bits) : (node.state & ~bits));
            ++matched;
        }
    }
    return matched;
}

// The mark sits in the type byte, so it is written to the file and ClearStates does not remove it.
void C_BezierPath::SetRunMarks(BOOL on) {
    for (int i = 0; i < m_count; ++i) {
        if (on) {
            m_nodes[i].type |= C_BezierNode::kRunMark;
        } else {
            m_nodes[i].type = static_cast<BYTE>(m_nodes[i].type & ~C_BezierNode::kRunMark);
        }
    }
}

void C_BezierPath::ClearStates() {
    SetAllStates(0);
    m_selected = FALSE;
}

void C_BezierPath::SetCurrentNode(int index, BOOL clearOthers, BOOL select) {
    // Clearing comes before the index check, so an index such as -1 with clearOthers set simply
    // wipes all node states.
    if (clearOthers) {
        SetAllStates(0);
    }
    if (index < 0 || index >= m_count) {
        return;
    }
    C_BezierNode& node = m_nodes[index];
    node.state |= C_BezierNode::kInHandleShown | C_BezierNode::kOutHandleShown;
    if (select) {
        node.state |= C_BezierNode::kSelected;
    }
    // The previous node's out handle and the next node's in handle shape the two segments meeting
    // here. In a closed figure the neighbours wrap around: for index 0 of 4 nodes they are nodes 3
    // and 1.
    if (index > 0) {
        m_nodes[index - 1].state |= C_BezierNode::kOutHandleShown;
    } else if (m_closed) {
        m_nodes[m_count - 1].state |= C_BezierNode::kOutHandleShown;
    }
    if (index < m_count - 1) {
        m_nodes[index + 1].state |= C_BezierNode::kInHandleShown;
    } else if (m_closed) {
        m_nodes[0].state |= C_BezierNode::kInHandleShown;
    }
}

// The indices are checked separately and need not be adjacent, so the closing segment of a 4-node
// figure is given as i 3, j 0. Neither node becomes selected.
void C_BezierPath::SetCurrentSegment(int i, int j, BOOL clearOthers) {
    if (clearOthers) {
        SetAllStates(0);
    }
    if (i >= 0 && i < m_count) {
        m_nodes[i].state |= C_BezierNode::kOutHandleShown;
    }
    if (j >= 0 && j < m_count) {
        m_nodes[j].state |= C_BezierNode::kInHandleShown;
    }
}

void C_BezierPath::SelectNodesInRect(RECT rect, int mode) {
    const CRect r(rect);
    for (int i = 0; i < m_count; ++i) {
        C_BezierNode& node = m_nodes[i];
        // Only the anchor is tested; a handle inside the rectangle does not select its node.
        if (r.PtInRect(POINT{node.x, node.y})) {
            if (mode == 2) {
                node.state = static_cast<BYTE>(node.state & ~C_BezierNode::kSelected);
            } else {
                node.state |= C_BezierNode::kSelected;
            }
        } else if (mode == 0) {
            node.state = static_cast<BYTE>(node.state & ~C_BezierNode::kSelected);
        }
    }
}

// Moving -------------------------------------------------------------------

void C_BezierPath::Offset(int dx, int dy) {
    for (int i = 0; i < m_count; ++i) {
        // Each coordinate is clamped by itself, so nodes pushed against the limit lose their
        // spacing and moving back does not restore it.
        m_nodes[i].x = AddClamped(m_nodes[i].x, dx);
        m_nodes[i].y = AddClamped(m_nodes[i].y, dy);
    }
}

void C_BezierPath::OffsetSelected(int dx, int dy) {
    for (int i = 0; i < m_count; ++i) {
        if (m_nodes[i].state & C_BezierNode::kSelected) {
            m_nodes[i].x = AddClamped(m_nodes[i].x, dx);
            m_nodes[i].y = AddClamped(m_nodes[i].y, dy);
        }
    }
}

// Serialisation ------------------------------------------------------------

BOOL C_BezierPath::Write(CFile* f) const {
    try {
        BYTE header[8];
        StoreI32LE(header, m_closed);
        StoreI32LE(header + 4, m_count);
        f->Write(header, sizeof header);
        // Records go out in batches rather than one call per node.
        constexpr int kBatch = 256;
        BYTE buffer[kBatch * C_BezierNode::kFileRecordSize];
        for (int i = 0; i < m_count; i += kBatch) {
            // The last batch may be shorter: 600 nodes go out as 256, 256 and 88.
            const int n = m_count - i < kBatch ? m_count - i : kBatch;
            for (int k = 0; k < n; ++k) {
                m_nodes[i + k].ToFileRecord(buffer + k * C_BezierNode::kFileRecordSize);
            }
            f->Write(buffer, static_cast<UINT>(n * C_BezierNode::kFileRecordSize));
        }
        return TRUE;
    } catch (const CException&) {
        return FALSE;
    }
}

BOOL C_BezierPath::Read(CFile* f) {
    try {
        BYTE header[8];
        if (f->Read(header, 4) != 4 || f->Read(header + 4, 4) != 4) {
            FreeNodes();
            return FALSE;
        }
        const LONG closed = LoadI32LE(header);
        const LONG count = LoadI32LE(header + 4);
        // A count the rest of the file cannot hold is refused before anything
        // is allocated for it.
        if (count < 1 || static_cast<ULONGLONG>(count) * C_BezierNode::kFileRecordSize > BytesLeft(f) ||
            !AllocNodes(count, TRUE)) {
            FreeNodes();
            return FALSE;
        }
        constexpr int kBatch = 256;
        BYTE buffer[kBatch * C_BezierNode::kFileRecordSize];
        for (int i = 0; i < count; i += kBatch) {
            const int n = count - i < kBatch ? count - i : kBatch;
            const UINT want = static_cast<UINT>(n * C_BezierNode::kFileRecordSize);
            if (f->Read(buffer, want) != want) {
                // Dropping everything keeps a short read from leaving a figure whose later nodes
                // are still zero.
                FreeNodes();
                return FALSE;
            }
            for (int k = 0; k < n; ++k) {
                m_nodes[i + k].FromFileRecord(buffer + k * C_BezierNode::kFileRecordSize);
            }
        }
        // Set last, because the reset inside AllocNodes has cleared the flag.
        m_closed = closed;
        return TRUE;
    } catch (const CException&) {
        FreeNodes();
        return FALSE;
    }
}

void C_BezierPath::ReadFromMemory(const BYTE* block, int* offset, int blockSize) {
    const bool checked = blockSize >= 0;
    // The offset is tested against the block first, so the subtraction for the 8 header bytes
    // works on values already known to be in range.
    if (checked && (*offset < 0 || *offset > blockSize || blockSize - *offset < 8)) {
        *offset = blockSize;
        return;
    }
    const BYTE* p = block + *offset;
    const LONG closed = LoadI32LE(p);
    const LONG count = LoadI32LE(p + 4);
    *offset += 8;
    if (count <= 0) {
        return;
    }
    // The product is taken in 64 bits so a large count cannot overflow. With the offset at 8, two
    // nodes need 56 bytes: a block of 64 passes, one of 63 is refused.
    if (checked && static_cast<std::int64_t>(count) * C_BezierNode::kFileRecordSize > blockSize - *offset) {
        FreeNodes();
        *offset = blockSize;
        return;
    }
    // On failure the old nodes are already gone and *offset stays just behind the header; with no
    // return value, the caller can tell only from the node count.
    if (!AllocNodes(count, TRUE)) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        m_nodes[i].FromFileRecord(block + *offset);
        *offset += C_BezierNode::kFileRecordSize;
    }
    m_closed = closed;
}
