/*
 * Reads an Exif block into a tree of tags under m_root, with an index over the whole tree sorted
 * by id. Parse keeps a copy of the bytes, checks the signature and byte order, and lets Walk
 * follow the directories; Walk decodes each 12-byte entry and ReadEntry turns it into text, raw
 * bytes, IPTC records or a plain number. Offsets in the block count from the TIFF header, so 6 is
 * added before they are used as positions. A failure that reaches Parse empties the whole object.
 */
#include "browser/exif/ExifInfo.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <new>
#include <set>
#include <utility>

namespace {

constexpr DWORD kHeaderLength = 6;  // "Exif" NUL NUL before the TIFF header

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string Trimmed(const BYTE* begin, const BYTE* end) {
    while (begin < end && IsBlank(static_cast<char>(*begin)))
        ++begin;
    while (end > begin && IsBlank(static_cast<char>(end[-1])))
        --end;
    return std::string(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin));
}

// The text of an ASCII value: its bytes up to the first NUL.
std::string CutAtNul(const BYTE* bytes, std::size_t size) {
    // The search stops at size, so a value without a NUL is taken whole and nothing past it is
    // read.
    const BYTE* end = static_cast<const BYTE*>(std::memchr(bytes, 0, size));
    return std::string(reinterpret_cast<const char*>(bytes),
                       end != nullptr ? static_cast<std::size_t>(end - bytes) : size);
}

}  // namespace

// ---- bounded readers -------------------------------------------------------

bool ExifReadBytes(const MemBuffer& block, DWORD& position, DWORD count, void* out) {
    // Read answers 0 for success, while ReadU16 and ReadU32 answer non-zero; these readers turn
    // both into true. The last two also invert the order flag, as MemBuffer asks for
    // little-endian.
    return block.Read(position, count, out) == 0;
}

bool ExifReadU16(const MemBuffer& block, DWORD& position, bool bigEndian, WORD& out) {
    return block.ReadU16(position, out, !bigEndian) != 0;
}

bool ExifReadU32(const MemBuffer& block, DWORD& position, bool bigEndian, DWORD& out) {
    return block.ReadU32(position, out, !bigEndian) != 0;
}

// ---- C_ExifInfo ------------------------------------------------------------

C_ExifInfo::C_ExifInfo() = default;

C_ExifInfo::~C_ExifInfo() {
    m_rawBlock.Clear();
    m_root.Clear();
}

void C_ExifInfo::Empty() {
    m_path.clear();
    m_root.Clear();
    m_rawBlock.Clear();
}

void C_ExifInfo::TakeFrom(C_ExifInfo& other) {
    // Without this test Empty would destroy the very data to be taken.
    if (&other == this)
        return;
    Empty();
    m_path = std::move(other.m_path);
    // A moved-from string has no specified content, so it is emptied explicitly.
    other.m_path.clear();
    m_root.TakeFrom(other.m_root);
    m_rawBlock.TakeOver(other.m_rawBlock);
}

// The path is set only after a successful parse, since Parse clears it first; after a failure the
// object has neither path nor tags.
int C_ExifInfo::Load(const char* path, MemBuffer* block) {
    if (!Parse(block))
        return 0;
    m_path = path != nullptr ? path : "";
    return 1;
}

int C_ExifInfo::Parse(MemBuffer* block) {
    Empty();
    if (block == nullptr)
        return 0;
    bool ok = false;
    try {
        // The copy is made before the walk because ParseIptc may reverse bytes in the caller's
        // block; m_rawBlock keeps them as they came.
        ok = m_rawBlock.SetCapacity(block->GetSize()) == 0;
        if (ok && block->GetSize() > 0)
            std::memcpy(m_rawBlock.GetData(), block->GetData(), block->GetSize());
        static const BYTE kSignature[6] = {'E', 'x', 'i', 'f', 0, 0};
        ok = ok && block->GetSize() >= 6 && std::memcmp(block->GetData(), kSignature, 6) == 0;

        bool bigEndian = false;
        BYTE order[4] = {};
        DWORD position = kHeaderLength;
        if (ok && ExifReadBytes(*block, position, 4, order)) {
            // The TIFF header opens with 4D 4D 00 2A for big-endian or 49 49 2A 00 for
            // little-endian; anything else is refused. Reading these four bytes moves position
            // from 6 to 10, where the offset of the first directory stands.
            if (order[0] == 'M' && order[1] == 'M' && order[2] == 0 && order[3] == 0x2A)
                bigEndian = true;
            else if (!(order[0] == 'I' && order[1] == 'I' && order[2] == 0x2A && order[3] == 0))
                ok = false;
        } else {
            ok = false;
        }
        DWORD ifd0 = 0;
        ok = ok && ExifReadU32(*block, position, bigEndian, ifd0);
        ok = ok && Walk(*block, bigEndian, ifd0);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (!ok) {
        // Walk may have built part of the tree before it failed or memory ran out, so that part
        // goes too.
        Empty();
        return 0;
    }
    return 1;
}

bool C_ExifInfo::Walk(MemBuffer& block, bool bigEndian, DWORD ifd0) {
    // The root stands for no entry of the block. It owns the top-level tags, and its index takes
    // the tags of every directory. An ifd0 of 0 leaves it without children and still succeeds.
    m_root.Clear();
    m_root.m_bigEndian = bigEndian ? 1 : 0;
    m_root.m_id = EXIF_TAG_ROOT;
    m_root.m_type = 0;
    m_root.m_count = 0;
    m_root.m_value = 0xFFFFFFFF;
    m_root.m_entryOffset = 0;
    m_root.m_parent = nullptr;

    // The tag that owns the entries being read: the root for the first directory and its chain,
    // later the pointer tag of a sub-directory.
    C_ExifTag* parent = &m_root;
    std::deque<std::pair<DWORD, C_ExifTag*>> pending;  // sub-IFD offsets and their pointer tags
    std::set<DWORD> walked;                            // IFD offsets already read: a cycle ends its chain
    auto& index = m_root.m_index;

    DWORD offset = ifd0;
    while (offset != 0) {
        walked.insert(offset);
        // Computed in 64 bits so that an offset near 0xFFFFFFFF cannot wrap round to a position
        // inside the block. An offset of 8 gives position 14.
        const std::uint64_t start = std::uint64_t(offset) + kHeaderLength;
        if (start > block.GetSize())
            return false;
        DWORD position = static_cast<DWORD>(start);
        WORD entries = 0;
        if (!ExifReadU16(block, position, bigEndian, entries))
            return false;
        for (WORD e = 0; e < entries; ++e) {
            const DWORD entryOffset = position;
            WORD id = 0;
            WORD type = 0;
            DWORD count = 0;
            if (!ExifReadU16(block, position, bigEndian, id) ||
                !ExifReadU16(block, position, bigEndian, type) ||
                !ExifReadU32(block, position, bigEndian, count))
                return false;
            // In 64 bits as well: a count of 0xFFFFFFFF with 8-byte elements is 34359738360. Up to
            // 4 bytes the value stands in the entry itself; above that the field holds its offset.
            // Each branch reads exactly 4 bytes, which keeps position on the next entry even when
            // this one is skipped.
            const std::uint64_t size = std::uint64_t(ExifTypeSize(type)) * count;
            DWORD value = 0;
            if (size > 4) {
                if (!ExifReadU32(block, position, bigEndian, value))
                    return false;
            } else if (ExifTypeSize(type) == 1) {
                // The bytes as they stand, the first one lowest.
                if (!ExifReadU32(block, position, false, value))
                    return false;
            } else if (ExifTypeSize(type) == 2) {
                WORD first = 0;
                WORD second = 0;
                if (!ExifReadU16(block, position, bigEndian, first) ||
                    !ExifReadU16(block, position, bigEndian, second))
                    return false;
                // The first number goes to the low half in either byte order: big-endian 00 03 00
                // 00 gives 3, where one 32-bit read would give 0x00030000.
                value = DWORD(second) << 16 | first;
            } else {
                // 32-bit types, and unknown types kept as a number in the block's order.
                if (!ExifReadU32(block, position, bigEndian, value))
                    return false;
            }
            // A value outside the block costs only its own entry: one bad maker
            // tag must not take the make, dates and position with it.
            if (size > 4 && std::uint64_t(value) + kHeaderLength + size > block.GetSize())
                continue;

            auto tag = std::make_unique<C_ExifTag>();
            if (!tag->ReadEntry(parent, entryOffset, bigEndian ? 1 : 0, id, type, count, value, block,
                                kHeaderLength))
                return false;
            // The index spans all directories, so an id already met in an earlier one is dropped
            // here too. The chain of the first directory is read before any sub-directory, so its
            // tags take precedence.
            const auto at = std::lower_bound(index.begin(), index.end(), id,
                                             [](const C_ExifTag* t, WORD v) { return t->GetId() < v; });
            if (at != index.end() && (*at)->GetId() == id)
                continue;  // the first occurrence of an id wins
            // The pointers kept in the index, the queue and the unit fields stay valid when
            // m_children grows: that moves the owning pointer, not the tag.
            C_ExifTag* raw = tag.get();
            if (id == EXIF_TAG_EXIF_IFD || id == EXIF_TAG_GPS_IFD)
                pending.emplace_back(value, raw);
            else if (id == EXIF_TAG_RESOLUTION_UNIT)
                parent->m_resolutionUnitTag = raw;
            else if (id == EXIF_TAG_FOCAL_PLANE_UNIT)
                parent->m_focalPlaneUnitTag = raw;
            // Inserting here keeps the index sorted by id, which the binary search for the next
            // entry needs.
            const auto before = std::upper_bound(index.begin(), index.end(), id,
                                                 [](WORD v, const C_ExifTag* t) { return v < t->GetId(); });
            index.insert(before, raw);
            parent->m_children.push_back(std::move(tag));
        }
        DWORD next = 0;
        if (!ExifReadU32(block, position, bigEndian, next))
            return false;
        // A chain that goes from A to B and back to A ends after B, because A is in walked.
        if (next != 0 && walked.count(next) == 0) {
            offset = next;
            continue;
        }
        offset = 0;
        while (offset == 0 && !pending.empty()) {
            // A copy of the pair, since pop_front destroys the original. Sub-directories are taken
            // in the order their pointers were found, passing over offsets that are 0 or already
            // read.
            const auto [subIfd, pointer] = pending.front();
            pending.pop_front();
            if (subIfd != 0 && walked.count(subIfd) == 0) {
                offset = subIfd;
                parent = pointer;
            }
        }
    }
    return true;
}

// ---- reading one entry -----------------------------------------------------

int C_ExifTag::ReadEntry(C_ExifTag* parent, DWORD entryOffset, DWORD bigEndian, WORD id, WORD type,
                         DWORD count, DWORD value, MemBuffer& block, DWORD headerLength) {
    Clear();
    m_parent = parent;
    m_entryOffset = entryOffset;
    m_bigEndian = bigEndian;
    m_id = id;
    m_type = type;
    m_count = count;
    m_value = value;
    if (IsRoot())
        return 1;

    const std::uint64_t size = std::uint64_t(ExifTypeSize(type)) * count;
    if (size > 4) {
        const std::uint64_t start = std::uint64_t(value) + headerLength;
        if (start + size > block.GetSize())
            return 0;
        m_valueSize = static_cast<DWORD>(size);
        const BYTE* data = block.GetData() + start;
        if (type == 2) {
            if (id == EXIF_TAG_COPYRIGHT) {
                // Photographer NUL editor NUL: "photographer; Editor: editor".
                const BYTE* end = data + size;
                const BYTE* nul = static_cast<const BYTE*>(std::memchr(data, 0, size));
                // "Lab" NUL "Studio" NUL becomes "Lab; Editor: Studio"; a single blank in place of
                // the photographer trims to nothing and leaves "Editor: Studio".
                const std::string photographer = Trimmed(data, nul != nullptr ? nul : end);
                std::string editor;
                if (nul != nullptr) {
                    const BYTE* from = nul + 1;
                    // When the first NUL is the last byte, from equals end: the search covers no
                    // bytes and the editor stays empty.
                    const BYTE* nul2 = static_cast<const BYTE*>(std::memchr(from, 0, end - from));
                    editor = Trimmed(from, nul2 != nullptr ? nul2 : end);
                }
                m_text = photographer;
                if (!editor.empty()) {
                    if (!photographer.empty())
                        m_text += "; ";
                    m_text += "Editor: " + editor;
                }
            } else {
                m_text = CutAtNul(data, size);
            }
        } else if (id == EXIF_TAG_IPTC_NAA) {
            // The datasets are kept as records and not as raw bytes, so the tag has no value size
            // of its own.
            m_valueSize = 0;
            return ParseIptc(block, static_cast<DWORD>(start), static_cast<DWORD>(size));
        } else {
            // Failed allocation answers null instead of throwing, so the size can be set back to 0
            // before the failure is reported.
            m_rawBytes.reset(new (std::nothrow) BYTE[size]);
            if (!m_rawBytes) {
                m_valueSize = 0;
                return 0;
            }
            std::memcpy(m_rawBytes.get(), data, size);
        }
        return 1;
    }
    m_valueSize = static_cast<DWORD>(size);
    if (type == 2) {
        BYTE field[4];
        // Undoes the packing in Walk, which put the first byte lowest in both byte orders:
        // 0x0000004E with a size of 2 gives "N".
        for (int k = 0; k < 4; ++k)
            field[k] = static_cast<BYTE>(value >> (8 * k));
        m_text = CutAtNul(field, static_cast<std::size_t>(size));
    }
    return 1;
}

// IPTC-NAA datasets: 0x1C 0x02, dataset number, big-endian length, data.
// Blocks that a little-endian writer stored as LONG words are retried once
// with every 4-byte group reversed in place.
int C_ExifTag::ParseIptc(MemBuffer& block, DWORD start, DWORD length) {
    m_iptcRecords.clear();
    const std::uint64_t end = std::uint64_t(start) + length;
    if (end > block.GetSize())
        return 0;
    BYTE* data = block.GetData();
    std::uint64_t position = start;
    bool swapped = false;
    int result = 1;
    // A dataset needs its 5 header bytes inside the value, so a shorter tail is ignored. The
    // 64-bit position keeps the sums below from wrapping.
    while (position + 5 <= end) {
        const unsigned marker = unsigned(data[position]) << 8 | data[position + 1];
        if (marker == 0x1C02) {
            const int dataset = data[position + 2];
            const DWORD size = DWORD(data[position + 3]) << 8 | data[position + 4];
            if (position + 5 + size <= end) {
                auto record = std::make_unique<C_IptcRecord>();
                if (record->Set(dataset, size, data + position + 5)) {
                    m_iptcRecords.push_back(std::move(record));
                    position += 5 + size;
                    result = 1;
                    continue;
                }
            }
            // A dataset that runs past the end, or that Set refuses, loses only its header bytes
            // here. The 0 stands unless a later dataset or the restart sets 1 again.
            position += 5;
            result = 0;
            continue;
        }
        // No marker even after the reversal: what was collected so far is kept and counts as
        // success.
        if (swapped) {
            result = 1;
            break;
        }
        swapped = true;
        // Stored as words, 1C 02 50 00 stands as 00 50 02 1C; the reversal restores the marker,
        // and reading begins again at start. A tail of fewer than 4 bytes stays as it is.
        for (std::uint64_t g = start; g + 4 <= end; g += 4)
            std::reverse(data + g, data + g + 4);
        position = start;
        result = 1;
    }
    return result;
}

// start counts from the first byte of the block, so the caller has already added the header
// length.
int C_ExifTag::ReadIptcRecords(MemBuffer& block, DWORD start, DWORD length, DWORD) {
    return ParseIptc(block, start, length);
}
