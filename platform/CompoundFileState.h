/*
 * Keeps a compound file in memory as tables of sector links plus a vector of nodes, and turns
 * stream offsets into file positions. Load fills the tables, with LoadDirectory building the
 * nodes; Extents then maps a chain to byte ranges for ReadStream and WriteRange. Grow allocates
 * first, writes the data next and changes the node last, so a failure can be rolled back. Sectors
 * freed from a stream go through a reserve that keeps the allocators off them. Nodes are named by
 * index and serial, because slots are reused and the vector may move.
 */
#pragma once
// The state behind a CompoundFile, shared by its reading and writing halves:
// the format's constants, the tables, the directory as nodes, and the raw
// sector I/O and allocation. Private to platform/CompoundFile*.cpp.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QChar>
#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/CompoundFile.h"
#include "platform/File.h"
#include "platform/LittleEndian.h"

namespace compound_detail {

// Ids above this are marks, not sectors. AppendSector stops before reaching it, so a sector number
// can never be taken for a mark.
constexpr std::uint32_t kMaxRegSect = 0xFFFFFFFA;
constexpr std::uint32_t kDifSect = 0xFFFFFFFC;
constexpr std::uint32_t kFatSect = 0xFFFFFFFD;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
// Also what AppendSector, AllocSector and AllocMini return when they fail.
constexpr std::uint32_t kFreeSect = 0xFFFFFFFF;
// The same value as kFreeSect, but used for links between entries and nodes: no sibling, no child,
// no parent.
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;

constexpr std::uint32_t kSectorSize = 512;
constexpr std::uint32_t kMiniSize = 64;
constexpr std::uint32_t kMiniPerSector = kSectorSize / kMiniSize;
// A stream of exactly this size already has sectors of its own. Which table a chain belongs to is
// told by the size alone, so a node's size and chain must change together.
constexpr std::uint64_t kCutoff = 4096;
constexpr std::uint32_t kIdsPerSector = kSectorSize / 4;
// As many ids as fit from kHdrDifat to the end of the header: 76 + 109 * 4 = 512.
constexpr std::uint32_t kHeaderDifat = 109;
constexpr std::uint32_t kDifatPerSector = kIdsPerSector - 1;  // the last id links the next DIFAT sector
constexpr std::uint32_t kEntrySize = 128;
constexpr std::uint32_t kEntriesPerSector = kSectorSize / kEntrySize;
constexpr std::uint64_t kMaxStreamSize = 0xFFFFFFFFull;  // sizes are 32-bit in version 3
constexpr std::size_t kMaxNameUnits = 31;                // 32 with the terminating zero

constexpr BYTE kTypeStorage = 1;
constexpr BYTE kTypeStream = 2;
constexpr BYTE kTypeRoot = 5;
constexpr BYTE kRed = 0;
constexpr BYTE kBlack = 1;

constexpr BYTE kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Header offsets.
constexpr std::size_t kHdrMinorVersion = 24;
constexpr std::size_t kHdrMajorVersion = 26;
constexpr std::size_t kHdrByteOrder = 28;
constexpr std::size_t kHdrSectorShift = 30;
constexpr std::size_t kHdrMiniShift = 32;
constexpr std::size_t kHdrFatCount = 44;
constexpr std::size_t kHdrFirstDir = 48;
constexpr std::size_t kHdrCutoff = 56;
constexpr std::size_t kHdrFirstMiniFat = 60;
constexpr std::size_t kHdrMiniFatCount = 64;
constexpr std::size_t kHdrFirstDifat = 68;
constexpr std::size_t kHdrDifatCount = 72;
constexpr std::size_t kHdrDifat = 76;

// Directory entry offsets.
constexpr std::size_t kDeNameLength = 64;
constexpr std::size_t kDeType = 66;
constexpr std::size_t kDeColor = 67;
constexpr std::size_t kDeLeft = 68;
constexpr std::size_t kDeRight = 72;
constexpr std::size_t kDeChild = 76;
constexpr std::size_t kDeClsid = 80;
constexpr std::size_t kDeState = 96;
constexpr std::size_t kDeCreated = 100;
constexpr std::size_t kDeModified = 108;
constexpr std::size_t kDeStart = 116;
constexpr std::size_t kDeSize = 120;

constexpr char16_t kRootName[] = u"Root Entry";

// The format orders names by length first, then by their upper-case forms.
struct NameOrder {
    // Expects names already passed through UpperKey. Shorter names come first, so "Z" sorts before
    // "AA"; equal lengths compare by UTF-16 unit.
    bool operator()(const std::u16string& a, const std::u16string& b) const {
        if (a.size() != b.size())
            return a.size() < b.size();
        return a < b;
    }
};

// Maps unit by unit, so the length never changes and NameOrder's first test holds for the name and
// its key alike. Halves of surrogate pairs stay as they are, having no upper case alone.
inline std::u16string UpperKey(const std::u16string& name) {
    std::u16string key = name;
    for (char16_t& c : key) {
        if (!QChar::isSurrogate(c))
            c = QChar(c).toUpper().unicode();
    }
    return key;
}

// On bad UTF-8 it returns false and leaves *out untouched. The decoding runs when the result is
// turned into a QString, so hasError means something only after that line.
inline bool ToUtf16(std::string_view utf8, std::u16string* out) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
    if (decoder.hasError())
        return false;
    out->assign(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
    return true;
}

// A lone surrogate is replaced here, so the way back through ToUtf16 gives another name;
// LoadDirectory uses that to detect one.
inline std::string ToUtf8(const std::u16string& utf16) {
    return QString::fromUtf16(utf16.data(), static_cast<qsizetype>(utf16.size())).toUtf8().toStdString();
}

// A name a new element may take.
inline bool ValidName(const std::u16string& name) {
    // Length is counted in UTF-16 units, so a character outside the basic plane takes two of the
    // 31.
    if (name.empty() || name.size() > kMaxNameUnits)
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](char16_t c) { return c == u'/' || c == u'\\' || c == u':' || c == u'!'; });
}

inline CompoundError ErrorOfErrno(int err) {
    switch (err) {
        // A file-size limit or a used-up quota looks the same to the caller as a full disk.
        case ENOSPC:
        case EFBIG:
        case EDQUOT:
            return CompoundError::DiskFull;
        default:
            return CompoundError::Io;
    }
}

inline CompoundError ErrorOfOpen(const CFileException& e) {
    switch (e.m_cause) {
        case CFileException::fileNotFound:
        case CFileException::badPath:
            return CompoundError::FileNotFound;
        case CFileException::accessDenied:
            return CompoundError::AccessDenied;
        case CFileException::sharingViolation:
        case CFileException::lockViolation:
            return CompoundError::SharingViolation;
        case CFileException::diskFull:
            return CompoundError::DiskFull;
        default:
            return CompoundError::Io;
    }
}

// Rounds up: with a unit of 512, 0 bytes give 0, 512 give 1 and 513 give 2.
inline std::uint64_t Units(std::uint64_t bytes, std::uint64_t unit) {
    return (bytes + unit - 1) / unit;
}

// One unbroken byte range of the file, which a single ReadAt or WriteAt can serve.
struct Extent {
    std::uint64_t offset;
    std::size_t length;
};

// One element of the directory in memory. A removed element's slot is reset and reused, so an
// index alone does not identify an element; the serial must match too.
struct Node {
    std::u16string name;
    BYTE type = 0;
    BYTE clsid[16] = {};
    std::uint32_t stateBits = 0;
    std::uint64_t created = 0;
    std::uint64_t modified = 0;
    std::uint64_t size = 0;            // streams; the root's is the mini stream's
    std::vector<std::uint32_t> chain;  // mini sectors under the cutoff, sectors from it
    std::map<std::u16string, std::uint32_t, NameOrder> children;  // upper-case name -> node
    std::uint32_t parent = kNoStream;
    std::uint32_t entry = kNoStream;  // directory index
    std::uint32_t serial = 0;
    bool alive = false;
    int opens = 0;
    bool exclusive = false;
};

struct FileState {
    // The methods defined in this header do not take this lock themselves, and it is not
    // recursive, so it has to be held around them.
    std::mutex mutex;
    CFile file;
    bool open = false;
    bool writable = false;
    bool dataWritten = false;

    std::vector<std::uint32_t> fat;
    std::vector<std::uint32_t> fatSectors;
    std::vector<std::uint32_t> difatSectors;
    std::vector<std::uint32_t> miniFat;
    std::vector<std::uint32_t> miniFatChain;
    std::vector<std::uint32_t> dirChain;
    std::uint32_t sectorCount = 0;       // sectors handed out so far (the file's end for new ones)
    std::uint32_t committedSectors = 0;  // sectors of the file as the last Flush left it
    std::uint32_t miniCount = 0;         // mini sectors in the mini stream
    // Freed since the last Flush: the file on disk may still use them.
    std::vector<bool> reserved;
    // Repeats the set bits as a list, so they can be found without scanning the whole vector.
    std::vector<std::uint32_t> reservedList;
    std::vector<bool> miniReserved;
    std::vector<std::uint32_t> miniReservedList;
    // No sector below this is both free and unreserved, so the search in AllocSector need not
    // start at 0. Code that makes a lower sector available must bring it down; miniFreeHint
    // follows the same rule.
    std::uint32_t freeHint = 0;
    std::uint32_t miniFreeHint = 0;

    // Indices stay good when the vector grows; references and pointers to nodes do not.
    std::vector<Node> nodes;  // node 0 is the root
    std::vector<std::uint32_t> freeNodes;
    std::vector<std::uint32_t> freeEntries;
    std::uint32_t entryEnd = 1;  // directory entries handed out
    std::uint32_t nextSerial = 1;
    // Table, directory and header sectors as last written or read (-1: the header).
    std::unordered_map<std::int64_t, std::array<BYTE, kSectorSize>> written;

    int Fd() const { return file.m_hFile; }

    // ---- raw I/O ----

    CompoundError ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const {
        // pread may deliver less than asked, so it is repeated until count bytes are there or the
        // file ends. On None the whole buffer is filled, so callers have no short count to handle.
        auto* p = static_cast<BYTE*>(buffer);
        while (count > 0) {
            const ssize_t n = ::pread(Fd(), p, count, static_cast<off_t>(offset));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return ErrorOfErrno(errno);
            }
            if (n == 0) {
                std::memset(p, 0, count);  // a last sector cut short reads as zeros
                return CompoundError::None;
            }
            p += n;
            offset += static_cast<std::uint64_t>(n);
            count -= static_cast<std::size_t>(n);
        }
        return CompoundError::None;
    }

    // A failure may come after part of the range has gone out. Grow therefore points its writes
    // beyond the old size, where a partial write does not change the stream's contents.
    CompoundError WriteAt(std::uint64_t offset, const void* data, std::size_t count) {
        const auto* p = static_cast<const BYTE*>(data);
        while (count > 0) {
            const ssize_t n = ::pwrite(Fd(), p, count, static_cast<off_t>(offset));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return ErrorOfErrno(errno);
            }
            p += n;
            offset += static_cast<std::uint64_t>(n);
            count -= static_cast<std::size_t>(n);
        }
        dataWritten = true;
        return CompoundError::None;
    }

    // Writes from one shared block of 64 KiB instead of allocating count bytes: 150000 zeros go
    // out as 65536, 65536 and 18928.
    CompoundError WriteZeros(std::uint64_t offset, std::size_t count) {
        static const std::array<BYTE, 65536> zeros{};
        while (count > 0) {
            const std::size_t n = std::min(count, zeros.size());
            if (const CompoundError e = WriteAt(offset, zeros.data(), n); e != CompoundError::None)
                return e;
            offset += n;
            count -= n;
        }
        return CompoundError::None;
    }

    // Sector 0 follows the 512-byte header, so sector 3 starts at 2048. The number is widened
    // before the sum and product, which would overflow 32 bits in large files.
    static std::uint64_t SectorOffset(std::uint32_t sector) {
        return (static_cast<std::uint64_t>(sector) + 1) * kSectorSize;
    }

    // The file ranges that hold bytes [from, to) of a chain, adjacent ones merged.
    std::vector<Extent> Extents(const std::vector<std::uint32_t>& chain, bool mini, std::uint64_t from,
                                std::uint64_t to) const {
        // The chain must reach as far as to, as its index is not checked. An empty range gives no
        // extents.
        std::vector<Extent> out;
        const std::uint64_t unit = mini ? kMiniSize : kSectorSize;
        const std::vector<std::uint32_t>& rootChain = nodes[0].chain;
        for (std::uint64_t pos = from; pos < to;) {
            const std::uint64_t index = pos / unit;
            const std::uint64_t within = pos % unit;
            const std::size_t length = static_cast<std::size_t>(std::min(unit - within, to - pos));
            std::uint64_t offset;
            if (mini) {
                // A mini sector is found in two steps. Number 10 starts at byte 640 of the mini
                // stream, which is byte 128 of the root chain's second sector.
                const std::uint64_t inMini = static_cast<std::uint64_t>(chain[index]) * kMiniSize;
                offset = SectorOffset(rootChain[inMini / kSectorSize]) + inMini % kSectorSize + within;
            } else {
                offset = SectorOffset(chain[index]) + within;
            }
            // Neighbouring sectors then cost one system call: 1024 bytes in sectors 5 and 6 lie at
            // 3072 and 3584 and become one extent of 1024 at 3072.
            if (!out.empty() && out.back().offset + out.back().length == offset)
                out.back().length += length;
            else
                out.push_back({offset, length});
            pos += length;
        }
        return out;
    }

    // data points at the byte for from, not at the start of the stream, and moves on with each
    // extent. Null writes zeros.
    CompoundError WriteRange(const std::vector<std::uint32_t>& chain, bool mini, std::uint64_t from,
                             std::uint64_t to, const BYTE* data) {
        for (const Extent& x : Extents(chain, mini, from, to)) {
            const CompoundError e = data ? WriteAt(x.offset, data, x.length) : WriteZeros(x.offset, x.length);
            if (e != CompoundError::None)
                return e;
            if (data)
                data += x.length;
        }
        return CompoundError::None;
    }

    // ---- allocation ----

    void Reserve(std::uint32_t sector) {
        // The caller has already set the sector free in the FAT; this bit is what makes
        // AllocSector pass over it.
        if (reserved.size() <= sector)
            reserved.resize(fat.size());
        reserved[sector] = true;
        reservedList.push_back(sector);
    }

    // A new sector at the end of the file, the FAT (and the DIFAT) grown to cover it.
    std::uint32_t AppendSector() {
        // Each turn hands out one number: to a FAT sector, to a DIFAT sector or to the caller.
        // With 128 sectors and 128 FAT entries, sector 128 becomes a FAT sector and the next turn
        // returns 129.
        while (true) {
            if (sectorCount >= kMaxRegSect)
                return kFreeSect;
            if (sectorCount < fat.size()) {
                // The header's 109 places come first, then 127 a sector: 110 to 236 FAT sectors
                // need one DIFAT sector, 237 need two.
                const std::size_t needDifat =
                    fatSectors.size() > kHeaderDifat
                        ? (fatSectors.size() - kHeaderDifat + kDifatPerSector - 1) / kDifatPerSector
                        : 0;
                const std::uint32_t s = sectorCount++;
                if (difatSectors.size() < needDifat) {
                    fat[s] = kDifSect;
                    difatSectors.push_back(s);
                    continue;
                }
                fat[s] = kEndOfChain;
                return s;
            }
            // The FAT is full: its next sector describes itself too.
            const std::uint32_t f = sectorCount++;
            fatSectors.push_back(f);
            fat.resize(fat.size() + kIdsPerSector, kFreeSect);
            // f equals the old size of fat, so its entry is the first of the new 128 and exists
            // only after the resize.
            fat[f] = kFatSect;
        }
    }

    std::uint32_t AllocSector() {
        // The FAT may have grown since the last call, and the loop reads both vectors at the same
        // index.
        reserved.resize(fat.size());
        for (; freeHint < sectorCount; ++freeHint) {
            if (fat[freeHint] == kFreeSect && !reserved[freeHint]) {
                fat[freeHint] = kEndOfChain;
                return freeHint++;
            }
        }
        const std::uint32_t s = AppendSector();
        // The search found nothing below, so all sectors so far are taken or reserved and the next
        // call need not look at them again.
        freeHint = sectorCount;
        return s;
    }

    // Appends count sectors to chain; on failure the chain is as it was.
    CompoundError GrowChain(std::vector<std::uint32_t>& chain, std::size_t count) {
        // AllocSector returns a sector already marked kEndOfChain, so only the old tail must be
        // linked to it. The first sector of an empty chain has no tail; its number is kept in the
        // vector alone.
        const std::size_t before = chain.size();
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t s = AllocSector();
            if (s == kFreeSect) {
                ShrinkChain(chain, before);
                return CompoundError::TooLarge;
            }
            if (!chain.empty())
                fat[chain.back()] = s;
            chain.push_back(s);
        }
        return CompoundError::None;
    }

    // Gives back sectors this process added and never committed.
    void ShrinkChain(std::vector<std::uint32_t>& chain, std::size_t length) {
        // These go back without a reserve, unlike in FreeChain, so they can be handed out at once.
        // sectorCount stays as it is, and the hint must drop or they would not be found.
        for (std::size_t i = length; i < chain.size(); ++i) {
            fat[chain[i]] = kFreeSect;
            freeHint = std::min(freeHint, chain[i]);
        }
        chain.resize(length);
        // The new last sector still links to one just freed, so its end mark is restored.
        if (!chain.empty())
            fat[chain.back()] = kEndOfChain;
    }

    // freeHint is left alone, as a reserved sector cannot be handed out yet anyway.
    void FreeChain(std::vector<std::uint32_t>& chain) {
        for (const std::uint32_t s : chain) {
            fat[s] = kFreeSect;
            Reserve(s);
        }
        chain.clear();
    }

    std::uint32_t AllocMini() {
        miniReserved.resize(miniFat.size());
        for (; miniFreeHint < miniCount; ++miniFreeHint) {
            if (miniFat[miniFreeHint] == kFreeSect && !miniReserved[miniFreeHint]) {
                miniFat[miniFreeHint] = kEndOfChain;
                return miniFreeHint++;
            }
        }
        // No free mini sector is left, so the mini stream gets one more. The mini FAT and the
        // root's chain grow first and miniCount last; if either fails, the number has not been
        // handed out and a later call can try again.
        const std::uint32_t m = miniCount;
        if (m >= kMaxRegSect)
            return kFreeSect;
        if (m >= miniFat.size()) {
            if (GrowChain(miniFatChain, 1) != CompoundError::None)
                return kFreeSect;
            miniFat.resize(miniFat.size() + kIdsPerSector, kFreeSect);
        }
        std::vector<std::uint32_t>& stream = nodes[0].chain;
        // A sector holds 8 mini sectors: with one sector in the chain, number 7 starts at 448 and
        // fits, while number 8 starts at 512 and needs a second one.
        if (static_cast<std::uint64_t>(m) * kMiniSize >= stream.size() * std::uint64_t{kSectorSize} &&
            GrowChain(stream, 1) != CompoundError::None)
            return kFreeSect;
        miniCount = m + 1;
        miniFreeHint = miniCount;
        miniFat[m] = kEndOfChain;
        return m;
    }

    // Works as GrowChain does, on the mini FAT: all count mini sectors are added or the chain is
    // cut back to its old length.
    CompoundError GrowMiniChain(std::vector<std::uint32_t>& chain, std::size_t count) {
        const std::size_t before = chain.size();
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t m = AllocMini();
            if (m == kFreeSect) {
                ShrinkMiniChain(chain, before);
                return CompoundError::TooLarge;
            }
            if (!chain.empty())
                miniFat[chain.back()] = m;
            chain.push_back(m);
        }
        return CompoundError::None;
    }

    // Neither miniCount nor the mini stream gets smaller; the numbers merely become free for
    // AllocMini.
    void ShrinkMiniChain(std::vector<std::uint32_t>& chain, std::size_t length) {
        for (std::size_t i = length; i < chain.size(); ++i) {
            miniFat[chain[i]] = kFreeSect;
            miniFreeHint = std::min(miniFreeHint, chain[i]);
        }
        chain.resize(length);
        if (!chain.empty())
            miniFat[chain.back()] = kEndOfChain;
    }

    void FreeMiniChain(std::vector<std::uint32_t>& chain) {
        // The bits must cover the whole mini FAT before they are set by index below.
        miniReserved.resize(miniFat.size());
        for (const std::uint32_t m : chain) {
            miniFat[m] = kFreeSect;
            miniReserved[m] = true;
            miniReservedList.push_back(m);
        }
        chain.clear();
    }

    // The size decides which table the chain belongs to, so it is cleared last. Setting it to 0
    // first would free ordinary sectors in the mini FAT.
    void FreeStreamData(Node& n) {
        if (n.size < kCutoff)
            FreeMiniChain(n.chain);
        else
            FreeChain(n.chain);
        n.size = 0;
    }

    // Grows stream n to size. Bytes [from, to) (inside the growth) come from
    // data; the rest of the growth is zeros. All or nothing.
    CompoundError Grow(Node& n, std::uint64_t size, std::uint64_t from, std::uint64_t to, const BYTE* data) {
        // Expects old <= from <= to <= size unless from equals to. Bytes below the old size are
        // not for this method to change. n.size is set only after all writes succeeded.
        const std::uint64_t old = n.size;
        if (size <= old)
            return CompoundError::None;
        if (size > kMaxStreamSize)
            return CompoundError::TooLarge;
        // Splits the growth in three. From 100 to 400 bytes with data for 200 to 300, it writes
        // zeros to 100-200, the data, then zeros to 300-400.
        auto fill = [&](const std::vector<std::uint32_t>& chain, bool mini) {
            CompoundError e = WriteRange(chain, mini, old, from, nullptr);
            if (e == CompoundError::None)
                e = WriteRange(chain, mini, from, to, data);
            if (e == CompoundError::None)
                e = WriteRange(chain, mini, to, size, nullptr);
            return e;
        };
        // Without data the first range of fill covers the whole growth and the other two are
        // empty.
        if (from == to)
            from = to = size;
        // An empty stream counts as mini, so growing it from 0 to 5000 takes the path at the end,
        // with no old bytes to copy.
        const bool wasMini = old < kCutoff;
        if (size < kCutoff || !wasMini) {
            const bool mini = size < kCutoff;
            const std::size_t need = static_cast<std::size_t>(Units(size, mini ? kMiniSize : kSectorSize));
            const std::size_t before = n.chain.size();
            // Growth inside the last unit needs no allocation: 100 bytes already have 2 mini
            // sectors, enough for 128, while 400 need 7.
            if (need > before) {
                const CompoundError e =
                    mini ? GrowMiniChain(n.chain, need - before) : GrowChain(n.chain, need - before);
                if (e != CompoundError::None)
                    return e;
            }
            if (const CompoundError e = fill(n.chain, mini); e != CompoundError::None) {
                if (mini)
                    ShrinkMiniChain(n.chain, before);
                else
                    ShrinkChain(n.chain, before);
                return e;
            }
            n.size = size;
            return CompoundError::None;
        }
        // From the mini stream to sectors of its own.
        std::vector<BYTE> bytes(static_cast<std::size_t>(old));
        // Must run while n still has its old size and chain, from which ReadStream finds the
        // bytes. They number at most 4095.
        if (const CompoundError e = ReadStream(n, 0, bytes.data(), bytes.size()); e != CompoundError::None)
            return e;
        std::vector<std::uint32_t> big;
        if (const CompoundError e = GrowChain(big, static_cast<std::size_t>(Units(size, kSectorSize)));
            e != CompoundError::None)
            return e;
        // Old bytes and growth both go to new sectors, and the mini chain stays untouched until
        // all of it is written. On failure dropping big is enough.
        CompoundError e = WriteRange(big, false, 0, old, bytes.data());
        if (e == CompoundError::None)
            e = fill(big, false);
        if (e != CompoundError::None) {
            ShrinkChain(big, 0);
            return e;
        }
        // The old mini sectors become reserved, not reusable, as the file on disk may still point
        // at them.
        FreeMiniChain(n.chain);
        n.chain = std::move(big);
        n.size = size;
        return CompoundError::None;
    }

    // The caller must keep offset + count within the stream's size, because Extents does not check
    // the end.
    CompoundError ReadStream(const Node& n, std::uint64_t offset, BYTE* buffer, std::size_t count) const {
        for (const Extent& x : Extents(n.chain, n.size < kCutoff, offset, offset + count)) {
            if (const CompoundError e = ReadAt(x.offset, buffer, x.length); e != CompoundError::None)
                return e;
            buffer += x.length;
        }
        return CompoundError::None;
    }

    // ---- nodes ----

    bool Valid(std::uint32_t node, std::uint32_t serial) const {
        // The bounds test has to come before the node is read. The serial tells a handle to a
        // removed element from the one now in its slot.
        return open && node < nodes.size() && nodes[node].alive && nodes[node].serial == serial;
    }

    CompoundError Check(std::uint32_t node, std::uint32_t serial) const {
        // Tested first because a closed file has no nodes left and would otherwise answer
        // NotFound.
        if (!open)
            return CompoundError::NotOpen;
        return Valid(node, serial) ? CompoundError::None : CompoundError::NotFound;
    }

    // May move the nodes, so references taken before the call must not be used after it.
    std::uint32_t NewNode(const std::u16string& name, BYTE type, std::uint32_t parent) {
        std::uint32_t id;
        if (!freeNodes.empty()) {
            id = freeNodes.back();
            freeNodes.pop_back();
            nodes[id] = Node{};
        } else {
            id = static_cast<std::uint32_t>(nodes.size());
            nodes.emplace_back();
        }
        Node& n = nodes[id];
        n.name = name;
        n.type = type;
        n.parent = parent;
        n.alive = true;
        n.serial = nextSerial++;
        if (parent != kNoStream) {
            // Node slots and directory entries are recycled from separate lists, so a node's index
            // and its entry number need not agree.
            if (!freeEntries.empty()) {
                n.entry = freeEntries.back();
                freeEntries.pop_back();
            } else {
                n.entry = entryEnd++;
            }
            // emplace does not replace an existing child, so the name must be known to be unused
            // before the call.
            nodes[parent].children.emplace(UpperKey(name), id);
        } else {
            n.entry = 0;
        }
        return id;
    }

    // Whether the element or anything below it is open. Loops, not recursion:
    // a file may nest storages thousands deep.
    bool AnyOpen(std::uint32_t id) const {
        std::vector<std::uint32_t> pending{id};
        while (!pending.empty()) {
            const Node& n = nodes[pending.back()];
            pending.pop_back();
            if (n.opens > 0)
                return true;
            for (const auto& child : n.children)
                pending.push_back(child.second);
        }
        return false;
    }

    // Does not look at opens; AnyOpen answers that question beforehand. The root cannot be removed
    // this way, as it has no parent to index.
    void RemoveNode(std::uint32_t id) {
        // Comes first because the loop resets the node, and with it the name and parent needed
        // here.
        nodes[nodes[id].parent].children.erase(UpperKey(nodes[id].name));
        std::vector<std::uint32_t> pending{id};
        while (!pending.empty()) {
            const std::uint32_t x = pending.back();
            pending.pop_back();
            Node& n = nodes[x];
            // The children must be queued before the node is reset below, or their sectors and
            // entries would be lost.
            for (const auto& child : n.children)
                pending.push_back(child.second);
            if (n.type == kTypeStream)
                FreeStreamData(n);
            freeEntries.push_back(n.entry);
            // Resetting clears alive, so handles with the old serial fail Valid even before the
            // slot is reused.
            n = Node{};
            freeNodes.push_back(x);
        }
    }

    // ---- reading a file ----

    CompoundError Load();
    CompoundError LoadDirectory(const std::vector<BYTE>& dir, std::vector<std::uint8_t>& used);

    // ---- writing the tables ----

    CompoundError Flush();
    void InitNew();
    // Folders and streams may still share this object, so it is emptied, not destroyed; with open
    // false, Check answers NotOpen to them.
    void Release() {
        file.Abort();
        open = false;
        nodes.clear();
        fat.clear();
        miniFat.clear();
        written.clear();
    }
};

}  // namespace compound_detail
