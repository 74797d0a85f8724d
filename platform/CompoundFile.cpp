#include "platform/CompoundFile.h"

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

#include "platform/File.h"
#include "platform/LittleEndian.h"

namespace compound_detail {

namespace {

constexpr std::uint32_t kMaxRegSect = 0xFFFFFFFA;
constexpr std::uint32_t kDifSect = 0xFFFFFFFC;
constexpr std::uint32_t kFatSect = 0xFFFFFFFD;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSect = 0xFFFFFFFF;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;

constexpr std::uint32_t kSectorSize = 512;
constexpr std::uint32_t kMiniSize = 64;
constexpr std::uint32_t kMiniPerSector = kSectorSize / kMiniSize;
constexpr std::uint64_t kCutoff = 4096;
constexpr std::uint32_t kIdsPerSector = kSectorSize / 4;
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
    bool operator()(const std::u16string& a, const std::u16string& b) const {
        if (a.size() != b.size())
            return a.size() < b.size();
        return a < b;
    }
};

std::u16string UpperKey(const std::u16string& name) {
    std::u16string key = name;
    for (char16_t& c : key) {
        if (!QChar::isSurrogate(c))
            c = QChar(c).toUpper().unicode();
    }
    return key;
}

bool ToUtf16(std::string_view utf8, std::u16string* out) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
    if (decoder.hasError())
        return false;
    out->assign(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
    return true;
}

std::string ToUtf8(const std::u16string& utf16) {
    return QString::fromUtf16(utf16.data(), static_cast<qsizetype>(utf16.size())).toUtf8().toStdString();
}

// A name a new element may take.
bool ValidName(const std::u16string& name) {
    if (name.empty() || name.size() > kMaxNameUnits)
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](char16_t c) { return c == u'/' || c == u'\\' || c == u':' || c == u'!'; });
}

CompoundError ErrorOfErrno(int err) {
    switch (err) {
        case ENOSPC:
        case EFBIG:
        case EDQUOT:
            return CompoundError::DiskFull;
        default:
            return CompoundError::Io;
    }
}

CompoundError ErrorOfOpen(const CFileException& e) {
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

std::uint64_t Units(std::uint64_t bytes, std::uint64_t unit) {
    return (bytes + unit - 1) / unit;
}

struct Extent {
    std::uint64_t offset;
    std::size_t length;
};

}  // namespace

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
    std::vector<std::uint32_t> reservedList;
    std::vector<bool> miniReserved;
    std::vector<std::uint32_t> miniReservedList;
    std::uint32_t freeHint = 0;
    std::uint32_t miniFreeHint = 0;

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

    static std::uint64_t SectorOffset(std::uint32_t sector) {
        return (static_cast<std::uint64_t>(sector) + 1) * kSectorSize;
    }

    // The file ranges that hold bytes [from, to) of a chain, adjacent ones merged.
    std::vector<Extent> Extents(const std::vector<std::uint32_t>& chain, bool mini, std::uint64_t from,
                                std::uint64_t to) const {
        std::vector<Extent> out;
        const std::uint64_t unit = mini ? kMiniSize : kSectorSize;
        const std::vector<std::uint32_t>& rootChain = nodes[0].chain;
        for (std::uint64_t pos = from; pos < to;) {
            const std::uint64_t index = pos / unit;
            const std::uint64_t within = pos % unit;
            const std::size_t length = static_cast<std::size_t>(std::min(unit - within, to - pos));
            std::uint64_t offset;
            if (mini) {
                const std::uint64_t inMini = static_cast<std::uint64_t>(chain[index]) * kMiniSize;
                offset = SectorOffset(rootChain[inMini / kSectorSize]) + inMini % kSectorSize + within;
            } else {
                offset = SectorOffset(chain[index]) + within;
            }
            if (!out.empty() && out.back().offset + out.back().length == offset)
                out.back().length += length;
            else
                out.push_back({offset, length});
            pos += length;
        }
        return out;
    }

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
        if (reserved.size() <= sector)
            reserved.resize(fat.size());
        reserved[sector] = true;
        reservedList.push_back(sector);
    }

    // A new sector at the end of the file, the FAT (and the DIFAT) grown to cover it.
    std::uint32_t AppendSector() {
        while (true) {
            if (sectorCount >= kMaxRegSect)
                return kFreeSect;
            if (sectorCount < fat.size()) {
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
            fat[f] = kFatSect;
        }
    }

    std::uint32_t AllocSector() {
        reserved.resize(fat.size());
        for (; freeHint < sectorCount; ++freeHint) {
            if (fat[freeHint] == kFreeSect && !reserved[freeHint]) {
                fat[freeHint] = kEndOfChain;
                return freeHint++;
            }
        }
        const std::uint32_t s = AppendSector();
        freeHint = sectorCount;
        return s;
    }

    // Appends count sectors to chain; on failure the chain is as it was.
    CompoundError GrowChain(std::vector<std::uint32_t>& chain, std::size_t count) {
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
        for (std::size_t i = length; i < chain.size(); ++i) {
            fat[chain[i]] = kFreeSect;
            freeHint = std::min(freeHint, chain[i]);
        }
        chain.resize(length);
        if (!chain.empty())
            fat[chain.back()] = kEndOfChain;
    }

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
        const std::uint32_t m = miniCount;
        if (m >= kMaxRegSect)
            return kFreeSect;
        if (m >= miniFat.size()) {
            if (GrowChain(miniFatChain, 1) != CompoundError::None)
                return kFreeSect;
            miniFat.resize(miniFat.size() + kIdsPerSector, kFreeSect);
        }
        std::vector<std::uint32_t>& stream = nodes[0].chain;
        if (static_cast<std::uint64_t>(m) * kMiniSize >= stream.size() * std::uint64_t{kSectorSize} &&
            GrowChain(stream, 1) != CompoundError::None)
            return kFreeSect;
        miniCount = m + 1;
        miniFreeHint = miniCount;
        miniFat[m] = kEndOfChain;
        return m;
    }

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
        miniReserved.resize(miniFat.size());
        for (const std::uint32_t m : chain) {
            miniFat[m] = kFreeSect;
            miniReserved[m] = true;
            miniReservedList.push_back(m);
        }
        chain.clear();
    }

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
        const std::uint64_t old = n.size;
        if (size <= old)
            return CompoundError::None;
        if (size > kMaxStreamSize)
            return CompoundError::TooLarge;
        auto fill = [&](const std::vector<std::uint32_t>& chain, bool mini) {
            CompoundError e = WriteRange(chain, mini, old, from, nullptr);
            if (e == CompoundError::None)
                e = WriteRange(chain, mini, from, to, data);
            if (e == CompoundError::None)
                e = WriteRange(chain, mini, to, size, nullptr);
            return e;
        };
        if (from == to)
            from = to = size;
        const bool wasMini = old < kCutoff;
        if (size < kCutoff || !wasMini) {
            const bool mini = size < kCutoff;
            const std::size_t need = static_cast<std::size_t>(Units(size, mini ? kMiniSize : kSectorSize));
            const std::size_t before = n.chain.size();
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
        if (const CompoundError e = ReadStream(n, 0, bytes.data(), bytes.size()); e != CompoundError::None)
            return e;
        std::vector<std::uint32_t> big;
        if (const CompoundError e = GrowChain(big, static_cast<std::size_t>(Units(size, kSectorSize)));
            e != CompoundError::None)
            return e;
        CompoundError e = WriteRange(big, false, 0, old, bytes.data());
        if (e == CompoundError::None)
            e = fill(big, false);
        if (e != CompoundError::None) {
            ShrinkChain(big, 0);
            return e;
        }
        FreeMiniChain(n.chain);
        n.chain = std::move(big);
        n.size = size;
        return CompoundError::None;
    }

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
        return open && node < nodes.size() && nodes[node].alive && nodes[node].serial == serial;
    }

    CompoundError Check(std::uint32_t node, std::uint32_t serial) const {
        if (!open)
            return CompoundError::NotOpen;
        return Valid(node, serial) ? CompoundError::None : CompoundError::NotFound;
    }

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
            if (!freeEntries.empty()) {
                n.entry = freeEntries.back();
                freeEntries.pop_back();
            } else {
                n.entry = entryEnd++;
            }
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

    void RemoveNode(std::uint32_t id) {
        nodes[nodes[id].parent].children.erase(UpperKey(nodes[id].name));
        std::vector<std::uint32_t> pending{id};
        while (!pending.empty()) {
            const std::uint32_t x = pending.back();
            pending.pop_back();
            Node& n = nodes[x];
            for (const auto& child : n.children)
                pending.push_back(child.second);
            if (n.type == kTypeStream)
                FreeStreamData(n);
            freeEntries.push_back(n.entry);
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
    void Release() {
        file.Abort();
        open = false;
        nodes.clear();
        fat.clear();
        miniFat.clear();
        written.clear();
    }
};

namespace {

// Reads a table spread over the given sectors into ids.
CompoundError ReadIds(const FileState& f, const std::vector<std::uint32_t>& sectors,
                      std::vector<std::uint32_t>& ids, std::vector<BYTE>* raw) {
    std::array<BYTE, kSectorSize> sector{};
    ids.reserve(sectors.size() * kIdsPerSector);
    for (const std::uint32_t s : sectors) {
        if (const CompoundError e = f.ReadAt(FileState::SectorOffset(s), sector.data(), sector.size());
            e != CompoundError::None)
            return e;
        for (std::uint32_t i = 0; i < kIdsPerSector; ++i)
            ids.push_back(LoadU32LE(sector.data() + 4 * i));
        if (raw)
            raw->insert(raw->end(), sector.begin(), sector.end());
    }
    return CompoundError::None;
}

}  // namespace

CompoundError FileState::Load() {
    struct stat st {};
    if (::fstat(Fd(), &st) != 0)
        return ErrorOfErrno(errno);
    const std::uint64_t length = static_cast<std::uint64_t>(st.st_size);
    std::array<BYTE, kSectorSize> header{};
    if (length < kSectorSize)
        return CompoundError::NotCompoundFile;
    if (const CompoundError e = ReadAt(0, header.data(), header.size()); e != CompoundError::None)
        return e;
    if (std::memcmp(header.data(), kSignature, sizeof kSignature) != 0)
        return CompoundError::NotCompoundFile;
    if (LoadU16LE(header.data() + kHdrByteOrder) != 0xFFFE)
        return CompoundError::Corrupt;
    if (LoadU16LE(header.data() + kHdrMajorVersion) != 3 || LoadU16LE(header.data() + kHdrSectorShift) != 9 ||
        LoadU16LE(header.data() + kHdrMiniShift) != 6 || LoadU32LE(header.data() + kHdrCutoff) != kCutoff)
        return CompoundError::Unsupported;

    const std::uint64_t sectorsInFile = Units(length - kSectorSize, kSectorSize);
    if (sectorsInFile > kMaxRegSect)
        return CompoundError::Unsupported;
    const auto fileSectors = static_cast<std::uint32_t>(sectorsInFile);
    std::vector<std::uint8_t> used(fileSectors, 0);
    auto claim = [&](std::uint32_t s) {
        if (s >= fileSectors || used[s])
            return false;
        used[s] = 1;
        return true;
    };

    // The FAT's sectors: 109 in the header, the rest in the DIFAT chain.
    const std::uint32_t fatCount = LoadU32LE(header.data() + kHdrFatCount);
    if (fatCount == 0 || fatCount > fileSectors)
        return CompoundError::Corrupt;
    for (std::uint32_t i = 0; i < std::min(fatCount, kHeaderDifat); ++i)
        fatSectors.push_back(LoadU32LE(header.data() + kHdrDifat + 4 * i));
    std::uint32_t next = LoadU32LE(header.data() + kHdrFirstDifat);
    std::array<BYTE, kSectorSize> sector{};
    while (fatSectors.size() < fatCount) {
        if (!claim(next))
            return CompoundError::Corrupt;
        difatSectors.push_back(next);
        if (const CompoundError e = ReadAt(SectorOffset(next), sector.data(), sector.size());
            e != CompoundError::None)
            return e;
        for (std::uint32_t i = 0; i < kDifatPerSector && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(LoadU32LE(sector.data() + 4 * i));
        std::copy(sector.begin(), sector.end(), written[next].begin());
        next = LoadU32LE(sector.data() + 4 * kDifatPerSector);
    }
    for (const std::uint32_t s : fatSectors) {
        if (!claim(s))
            return CompoundError::Corrupt;
    }
    std::vector<BYTE> raw;
    if (const CompoundError e = ReadIds(*this, fatSectors, fat, &raw); e != CompoundError::None)
        return e;
    for (std::size_t i = 0; i < fatSectors.size(); ++i)
        std::copy_n(raw.begin() + static_cast<std::ptrdiff_t>(i * kSectorSize), kSectorSize,
                    written[fatSectors[i]].begin());
    for (const std::uint32_t s : fatSectors) {
        if (s >= fat.size())
            return CompoundError::Corrupt;  // a FAT that does not describe its own sectors
    }
    for (const std::uint32_t s : difatSectors) {
        if (s >= fat.size())
            return CompoundError::Corrupt;
    }

    // Every chain: its sectors inside the file and the FAT, none claimed twice.
    auto walk = [&](std::uint32_t start, std::vector<std::uint32_t>& chain) {
        for (std::uint32_t s = start; s != kEndOfChain; s = fat[s]) {
            if (s >= fat.size() || !claim(s))
                return false;
            chain.push_back(s);
        }
        return true;
    };
    if (!walk(LoadU32LE(header.data() + kHdrFirstDir), dirChain) || dirChain.empty())
        return CompoundError::Corrupt;
    raw.clear();
    for (const std::uint32_t s : dirChain) {
        if (const CompoundError e = ReadAt(SectorOffset(s), written[s].data(), kSectorSize);
            e != CompoundError::None)
            return e;
        raw.insert(raw.end(), written[s].begin(), written[s].end());
    }
    if (!walk(LoadU32LE(header.data() + kHdrFirstMiniFat), miniFatChain))
        return CompoundError::Corrupt;
    std::vector<BYTE> miniRaw;
    if (const CompoundError e = ReadIds(*this, miniFatChain, miniFat, &miniRaw); e != CompoundError::None)
        return e;
    for (std::size_t i = 0; i < miniFatChain.size(); ++i)
        std::copy_n(miniRaw.begin() + static_cast<std::ptrdiff_t>(i * kSectorSize), kSectorSize,
                    written[miniFatChain[i]].begin());

    // The root entry and its mini stream.
    const BYTE* root = raw.data();
    if (root[kDeType] != kTypeRoot)
        return CompoundError::Corrupt;
    const std::uint64_t miniStreamSize = LoadU32LE(root + kDeSize);
    nodes.emplace_back();
    Node& r = nodes[0];
    r.name = kRootName;
    r.type = kTypeRoot;
    r.alive = true;
    r.serial = nextSerial++;
    r.entry = 0;
    std::memcpy(r.clsid, root + kDeClsid, sizeof r.clsid);
    r.stateBits = LoadU32LE(root + kDeState);
    r.created = LoadLE<std::uint64_t>(root + kDeCreated);
    r.modified = LoadLE<std::uint64_t>(root + kDeModified);
    if (miniStreamSize > 0) {
        if (!walk(LoadU32LE(root + kDeStart), r.chain) || r.chain.size() < Units(miniStreamSize, kSectorSize))
            return CompoundError::Corrupt;
    }
    miniCount =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(Units(miniStreamSize, kMiniSize), miniFat.size()));

    if (const CompoundError e = LoadDirectory(raw, used); e != CompoundError::None)
        return e;

    // What no chain reaches is free; the tables mark their own sectors.
    for (std::uint32_t s = 0; s < fat.size(); ++s) {
        if (s >= fileSectors || !used[s])
            fat[s] = kFreeSect;
    }
    for (const std::uint32_t s : fatSectors)
        fat[s] = kFatSect;
    for (const std::uint32_t s : difatSectors)
        fat[s] = kDifSect;
    sectorCount = static_cast<std::uint32_t>(std::min<std::uint64_t>(fileSectors, fat.size()));
    committedSectors = sectorCount;
    std::copy(header.begin(), header.end(), written[-1].begin());
    return CompoundError::None;
}

CompoundError FileState::LoadDirectory(const std::vector<BYTE>& dir, std::vector<std::uint8_t>& used) {
    const std::uint32_t entries = static_cast<std::uint32_t>(dir.size() / kEntrySize);
    std::vector<std::uint8_t> visited(entries, 0);
    std::vector<std::uint8_t> miniUsed(miniCount, 0);
    visited[0] = 1;

    auto walkBig = [&](std::uint32_t start, std::vector<std::uint32_t>& chain) {
        for (std::uint32_t s = start; s != kEndOfChain; s = fat[s]) {
            if (s >= fat.size() || s >= used.size() || used[s])
                return false;
            used[s] = 1;
            chain.push_back(s);
        }
        return true;
    };
    auto walkMini = [&](std::uint32_t start, std::vector<std::uint32_t>& chain) {
        for (std::uint32_t m = start; m != kEndOfChain; m = miniFat[m]) {
            if (m >= miniCount || miniUsed[m])
                return false;
            miniUsed[m] = 1;
            chain.push_back(m);
        }
        return true;
    };

    // (storage node, first entry of its sibling tree)
    std::vector<std::pair<std::uint32_t, std::uint32_t>> storages{{0, LoadU32LE(dir.data() + kDeChild)}};
    std::vector<std::uint32_t> pending;
    std::uint32_t maxEntry = 0;
    while (!storages.empty()) {
        const auto [parent, top] = storages.back();
        storages.pop_back();
        pending.assign(1, top);
        while (!pending.empty()) {
            const std::uint32_t e = pending.back();
            pending.pop_back();
            if (e == kNoStream)
                continue;
            if (e >= entries || visited[e])
                return CompoundError::Corrupt;
            visited[e] = 1;
            maxEntry = std::max(maxEntry, e);
            const BYTE* p = dir.data() + static_cast<std::size_t>(e) * kEntrySize;
            const BYTE type = p[kDeType];
            const std::uint16_t nameBytes = LoadU16LE(p + kDeNameLength);
            if ((type != kTypeStorage && type != kTypeStream) || nameBytes < 4 || nameBytes > 64 ||
                nameBytes % 2 != 0)
                return CompoundError::Corrupt;
            std::u16string name;
            for (std::size_t i = 0; i + 1 < nameBytes / 2u; ++i) {
                const char16_t c = LoadU16LE(p + 2 * i);
                if (c == 0)
                    break;
                name.push_back(c);
            }
            // Names reach callers as UTF-8: one that cannot make the trip back (a
            // lone surrogate) could be listed but never opened.
            std::u16string back;
            if (name.empty() || !ToUtf16(ToUtf8(name), &back) || back != name)
                return CompoundError::Corrupt;
            const std::uint32_t id = static_cast<std::uint32_t>(nodes.size());
            nodes.emplace_back();
            Node& n = nodes[id];
            n.name = std::move(name);
            n.type = type;
            n.parent = parent;
            n.entry = e;
            n.alive = true;
            n.serial = nextSerial++;
            std::memcpy(n.clsid, p + kDeClsid, sizeof n.clsid);
            n.stateBits = LoadU32LE(p + kDeState);
            n.created = LoadLE<std::uint64_t>(p + kDeCreated);
            n.modified = LoadLE<std::uint64_t>(p + kDeModified);
            if (!nodes[parent].children.emplace(UpperKey(n.name), id).second)
                return CompoundError::Corrupt;  // two elements of one name
            if (type == kTypeStream) {
                // Version 3 keeps 32-bit sizes; the high half may hold anything.
                n.size = LoadU32LE(p + kDeSize);
                const std::uint32_t start = LoadU32LE(p + kDeStart);
                if (n.size > 0) {
                    const bool mini = n.size < kCutoff;
                    const bool ok = mini ? walkMini(start, n.chain) : walkBig(start, n.chain);
                    if (!ok || n.chain.size() < Units(n.size, mini ? kMiniSize : kSectorSize))
                        return CompoundError::Corrupt;
                }
            } else {
                storages.emplace_back(id, LoadU32LE(p + kDeChild));
            }
            pending.push_back(LoadU32LE(p + kDeLeft));
            pending.push_back(LoadU32LE(p + kDeRight));
        }
    }
    // Entries no tree reaches are free for new elements.
    entryEnd = maxEntry + 1;
    for (std::uint32_t e = 1; e < entryEnd; ++e) {
        if (!visited[e])
            freeEntries.push_back(e);
    }
    std::reverse(freeEntries.begin(), freeEntries.end());
    for (std::uint32_t m = 0; m < miniFat.size(); ++m) {
        if (m >= miniCount || !miniUsed[m])
            miniFat[m] = kFreeSect;
    }
    return CompoundError::None;
}

void FileState::InitNew() {
    fat.assign(kIdsPerSector, kFreeSect);
    fatSectors = {0};
    fat[0] = kFatSect;
    sectorCount = 1;
    dirChain = {AllocSector()};
    nodes.clear();
    NewNode(kRootName, kTypeRoot, kNoStream);
}

namespace {

// Sibling links of one storage's children: a tree split at the middle has its
// leaves on the last two levels, so every path holds the same number of black
// entries when the deepest level alone is red.
struct TreeLinks {
    std::vector<std::uint32_t> left, right;
    std::vector<BYTE> color;
};

std::uint32_t BuildTree(const std::vector<std::uint32_t>& entries, std::size_t lo, std::size_t hi, int depth,
                        int deepest, TreeLinks& links) {
    if (lo >= hi)
        return kNoStream;
    const std::size_t mid = lo + (hi - lo) / 2;
    const std::uint32_t e = entries[mid];
    links.left[e] = BuildTree(entries, lo, mid, depth + 1, deepest, links);
    links.right[e] = BuildTree(entries, mid + 1, hi, depth + 1, deepest, links);
    links.color[e] = depth == deepest && depth > 0 ? kRed : kBlack;
    return e;
}

int Deepest(std::size_t count) {
    int depth = -1;
    while (count > 0) {
        count /= 2;
        ++depth;
    }
    return depth;
}

}  // namespace

CompoundError FileState::Flush() {
    if (!open)
        return CompoundError::NotOpen;
    if (!writable)
        return CompoundError::None;

    // The directory's sectors first: they may grow the FAT.
    const std::size_t dirSectors = std::max<std::size_t>(1, Units(entryEnd, kEntriesPerSector));
    if (dirChain.size() < dirSectors) {
        if (const CompoundError e = GrowChain(dirChain, dirSectors - dirChain.size());
            e != CompoundError::None)
            return e;
    }
    const std::size_t entryCount = dirChain.size() * kEntriesPerSector;
    std::vector<BYTE> dir(entryCount * kEntrySize, 0);
    TreeLinks links{std::vector<std::uint32_t>(entryCount, kNoStream),
                    std::vector<std::uint32_t>(entryCount, kNoStream), std::vector<BYTE>(entryCount, kBlack)};
    std::vector<std::uint32_t> childRoot(entryCount, kNoStream);
    std::vector<std::uint32_t> order;
    for (const Node& n : nodes) {
        if (!n.alive || n.children.empty())
            continue;
        order.clear();
        for (const auto& [key, id] : n.children)
            order.push_back(nodes[id].entry);
        childRoot[n.entry] = BuildTree(order, 0, order.size(), 0, Deepest(order.size()), links);
    }
    for (std::size_t e = 0; e < entryCount; ++e) {
        BYTE* p = dir.data() + e * kEntrySize;
        StoreU32LE(p + kDeLeft, kNoStream);
        StoreU32LE(p + kDeRight, kNoStream);
        StoreU32LE(p + kDeChild, kNoStream);
    }
    for (const Node& n : nodes) {
        if (!n.alive)
            continue;
        BYTE* p = dir.data() + static_cast<std::size_t>(n.entry) * kEntrySize;
        for (std::size_t i = 0; i < n.name.size(); ++i)
            StoreU16LE(p + 2 * i, n.name[i]);
        StoreU16LE(p + kDeNameLength, static_cast<WORD>((n.name.size() + 1) * 2));
        p[kDeType] = n.type;
        p[kDeColor] = n.type == kTypeRoot ? kBlack : links.color[n.entry];
        StoreU32LE(p + kDeLeft, links.left[n.entry]);
        StoreU32LE(p + kDeRight, links.right[n.entry]);
        StoreU32LE(p + kDeChild, childRoot[n.entry]);
        std::memcpy(p + kDeClsid, n.clsid, sizeof n.clsid);
        StoreU32LE(p + kDeState, n.stateBits);
        StoreLE<std::uint64_t>(p + kDeCreated, n.created);
        StoreLE<std::uint64_t>(p + kDeModified, n.modified);
        std::uint64_t size = n.size;
        std::uint32_t start = n.chain.empty() ? kEndOfChain : n.chain.front();
        if (n.type == kTypeRoot) {
            size = static_cast<std::uint64_t>(miniCount) * kMiniSize;
            if (size == 0)
                start = kEndOfChain;
        } else if (n.type == kTypeStorage) {
            start = 0;
        } else if (size == 0) {
            start = kEndOfChain;
        }
        StoreU32LE(p + kDeStart, start);
        StoreLE<std::uint64_t>(p + kDeSize, size);
    }

    // Every sector that the tables take is known now.
    std::vector<std::pair<std::int64_t, std::array<BYTE, kSectorSize>>> out;
    auto put = [&](std::int64_t sector, const BYTE* bytes) {
        auto it = written.find(sector);
        if (it != written.end() && std::memcmp(it->second.data(), bytes, kSectorSize) == 0)
            return;
        std::array<BYTE, kSectorSize> copy;
        std::memcpy(copy.data(), bytes, kSectorSize);
        out.emplace_back(sector, copy);
    };
    std::array<BYTE, kSectorSize> buf{};
    auto putIds = [&](const std::vector<std::uint32_t>& sectors, const std::vector<std::uint32_t>& ids) {
        for (std::size_t i = 0; i < sectors.size(); ++i) {
            for (std::uint32_t j = 0; j < kIdsPerSector; ++j)
                StoreU32LE(buf.data() + 4 * j, ids[i * kIdsPerSector + j]);
            put(sectors[i], buf.data());
        }
    };
    putIds(fatSectors, fat);
    putIds(miniFatChain, miniFat);
    for (std::size_t k = 0; k < difatSectors.size(); ++k) {
        for (std::uint32_t j = 0; j < kDifatPerSector; ++j) {
            const std::size_t i = kHeaderDifat + k * kDifatPerSector + j;
            StoreU32LE(buf.data() + 4 * j, i < fatSectors.size() ? fatSectors[i] : kFreeSect);
        }
        StoreU32LE(buf.data() + 4 * kDifatPerSector,
                   k + 1 < difatSectors.size() ? difatSectors[k + 1] : kEndOfChain);
        put(difatSectors[k], buf.data());
    }
    for (std::size_t i = 0; i < dirChain.size(); ++i)
        put(dirChain[i], dir.data() + i * kSectorSize);

    std::array<BYTE, kSectorSize> header{};
    std::memcpy(header.data(), kSignature, sizeof kSignature);
    StoreU16LE(header.data() + kHdrMinorVersion, 0x3E);
    StoreU16LE(header.data() + kHdrMajorVersion, 3);
    StoreU16LE(header.data() + kHdrByteOrder, 0xFFFE);
    StoreU16LE(header.data() + kHdrSectorShift, 9);
    StoreU16LE(header.data() + kHdrMiniShift, 6);
    StoreU32LE(header.data() + kHdrFatCount, static_cast<DWORD>(fatSectors.size()));
    StoreU32LE(header.data() + kHdrFirstDir, dirChain.front());
    StoreU32LE(header.data() + kHdrCutoff, static_cast<DWORD>(kCutoff));
    StoreU32LE(header.data() + kHdrFirstMiniFat, miniFatChain.empty() ? kEndOfChain : miniFatChain.front());
    StoreU32LE(header.data() + kHdrMiniFatCount, static_cast<DWORD>(miniFatChain.size()));
    StoreU32LE(header.data() + kHdrFirstDifat, difatSectors.empty() ? kEndOfChain : difatSectors.front());
    StoreU32LE(header.data() + kHdrDifatCount, static_cast<DWORD>(difatSectors.size()));
    for (std::uint32_t i = 0; i < kHeaderDifat; ++i)
        StoreU32LE(header.data() + kHdrDifat + 4 * i, i < fatSectors.size() ? fatSectors[i] : kFreeSect);

    // New sectors first, so a failure leaves the old tables whole; the header last.
    struct stat st {};
    if (::fstat(Fd(), &st) != 0)
        return ErrorOfErrno(errno);
    const std::uint64_t end = SectorOffset(sectorCount);
    if (static_cast<std::uint64_t>(st.st_size) < end && ::ftruncate(Fd(), static_cast<off_t>(end)) != 0)
        return ErrorOfErrno(errno);
    std::stable_partition(out.begin(), out.end(), [&](const auto& s) {
        return s.first >= static_cast<std::int64_t>(committedSectors);
    });
    for (const auto& [sector, bytes] : out) {
        if (const CompoundError e =
                WriteAt(SectorOffset(static_cast<std::uint32_t>(sector)), bytes.data(), kSectorSize);
            e != CompoundError::None)
            return e;
        written[sector] = bytes;
    }
    const auto it = written.find(-1);
    if (it == written.end() || it->second != header) {
        if (const CompoundError e = WriteAt(0, header.data(), header.size()); e != CompoundError::None)
            return e;
        written[-1] = header;
    }
    if (dataWritten) {
        if (::fdatasync(Fd()) != 0)
            return ErrorOfErrno(errno);
        dataWritten = false;
    }

    // The file on disk no longer uses what was freed since the last Flush.
    for (const std::uint32_t s : reservedList)
        reserved[s] = false;
    reservedList.clear();
    for (const std::uint32_t m : miniReservedList)
        miniReserved[m] = false;
    miniReservedList.clear();
    freeHint = 0;
    miniFreeHint = 0;
    committedSectors = sectorCount;
    return CompoundError::None;
}

}  // namespace compound_detail

using compound_detail::FileState;
using compound_detail::Node;

namespace {

void SetError(CompoundError* error, CompoundError value) {
    if (error)
        *error = value;
}

constexpr BYTE kStorageType = compound_detail::kTypeStorage;
constexpr BYTE kStreamType = compound_detail::kTypeStream;
constexpr std::uint64_t kLargestStream = compound_detail::kMaxStreamSize;

}  // namespace

const char* CompoundErrorName(CompoundError error) {
    switch (error) {
        case CompoundError::None:
            return "none";
        case CompoundError::NotOpen:
            return "not open";
        case CompoundError::FileNotFound:
            return "file not found";
        case CompoundError::AccessDenied:
            return "access denied";
        case CompoundError::SharingViolation:
            return "sharing violation";
        case CompoundError::NotCompoundFile:
            return "not a compound file";
        case CompoundError::Unsupported:
            return "unsupported compound file";
        case CompoundError::Corrupt:
            return "corrupt compound file";
        case CompoundError::NotFound:
            return "no such element";
        case CompoundError::AlreadyExists:
            return "element exists";
        case CompoundError::WrongType:
            return "wrong element type";
        case CompoundError::InvalidName:
            return "invalid name";
        case CompoundError::InvalidArgument:
            return "invalid argument";
        case CompoundError::InUse:
            return "stream in use";
        case CompoundError::ReadOnly:
            return "read-only file";
        case CompoundError::TooLarge:
            return "too large";
        case CompoundError::DiskFull:
            return "disk full";
        case CompoundError::Io:
            return "input/output error";
    }
    return "unknown";
}

// ---- CompoundStream ----

CompoundStream::CompoundStream(std::shared_ptr<FileState> file, std::uint32_t node, std::uint32_t serial,
                               std::string name)
    : file_(std::move(file)), node_(node), serial_(serial), name_(std::move(name)) {}

CompoundStream::~CompoundStream() {
    std::lock_guard lock(file_->mutex);
    if (file_->Valid(node_, serial_)) {
        Node& n = file_->nodes[node_];
        --n.opens;
        n.exclusive = false;
    }
}

CompoundError CompoundStream::Read(std::uint64_t offset, void* buffer, std::size_t count, std::size_t* done) {
    if (done)
        *done = 0;
    std::lock_guard lock(file_->mutex);
    if (const CompoundError e = file_->Check(node_, serial_); e != CompoundError::None)
        return e;
    if (buffer == nullptr && count > 0)
        return CompoundError::InvalidArgument;
    const Node& n = file_->nodes[node_];
    if (offset >= n.size)
        return CompoundError::None;
    const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(count, n.size - offset));
    const CompoundError e = file_->ReadStream(n, offset, static_cast<BYTE*>(buffer), length);
    if (e == CompoundError::None && done)
        *done = length;
    return e;
}

CompoundError CompoundStream::Write(std::uint64_t offset, const void* data, std::size_t count) {
    std::lock_guard lock(file_->mutex);
    if (const CompoundError e = file_->Check(node_, serial_); e != CompoundError::None)
        return e;
    if (!file_->writable)
        return CompoundError::ReadOnly;
    if (data == nullptr && count > 0)
        return CompoundError::InvalidArgument;
    if (count == 0)
        return CompoundError::None;
    if (offset > kLargestStream || count > kLargestStream - offset)
        return CompoundError::TooLarge;
    Node& n = file_->nodes[node_];
    const auto* bytes = static_cast<const BYTE*>(data);
    const std::uint64_t end = offset + count;
    // Inside the old size first: a failed growth then leaves the size alone.
    if (offset < n.size) {
        const std::uint64_t inside = std::min(end, n.size);
        if (const CompoundError e =
                file_->WriteRange(n.chain, n.size < compound_detail::kCutoff, offset, inside, bytes);
            e != CompoundError::None)
            return e;
        bytes += inside - offset;
        offset = inside;
    }
    if (end > n.size)
        return file_->Grow(n, end, offset, end, bytes);
    return CompoundError::None;
}

std::uint64_t CompoundStream::GetSize() const {
    std::lock_guard lock(file_->mutex);
    return file_->Valid(node_, serial_) ? file_->nodes[node_].size : 0;
}

CompoundError CompoundStream::SetSize(std::uint64_t size) {
    std::lock_guard lock(file_->mutex);
    if (const CompoundError e = file_->Check(node_, serial_); e != CompoundError::None)
        return e;
    if (!file_->writable)
        return CompoundError::ReadOnly;
    Node& n = file_->nodes[node_];
    if (size < n.size)
        return CompoundError::InvalidArgument;
    return file_->Grow(n, size, size, size, nullptr);
}

// ---- CompoundFolder ----

CompoundFolder::CompoundFolder(std::shared_ptr<FileState> file, std::uint32_t node, std::uint32_t serial,
                               std::string name)
    : file_(std::move(file)), node_(node), serial_(serial), name_(std::move(name)) {}

CompoundFolder::~CompoundFolder() = default;

namespace {

// The child of a storage by name, or kNoStream.
std::uint32_t FindChild(const FileState& f, std::uint32_t parent, const std::u16string& name) {
    const auto& children = f.nodes[parent].children;
    const auto it = children.find(compound_detail::UpperKey(name));
    return it == children.end() ? 0xFFFFFFFFu : it->second;
}

}  // namespace

std::unique_ptr<CompoundStream> CompoundFolder::CreateStream(std::string_view name, bool exclusive,
                                                             CompoundError* error) {
    std::lock_guard lock(file_->mutex);
    FileState& f = *file_;
    CompoundError e = f.Check(node_, serial_);
    std::u16string wide;
    if (e == CompoundError::None && !f.writable)
        e = CompoundError::ReadOnly;
    if (e == CompoundError::None &&
        (!compound_detail::ToUtf16(name, &wide) || !compound_detail::ValidName(wide)))
        e = CompoundError::InvalidName;
    if (e != CompoundError::None) {
        SetError(error, e);
        return nullptr;
    }
    std::uint32_t id = FindChild(f, node_, wide);
    if (id != 0xFFFFFFFFu) {
        Node& n = f.nodes[id];
        if (n.type != kStreamType) {
            SetError(error, CompoundError::WrongType);
            return nullptr;
        }
        if (n.opens > 0) {
            SetError(error, CompoundError::InUse);
            return nullptr;
        }
        f.FreeStreamData(n);
    } else {
        id = f.NewNode(wide, kStreamType, node_);
    }
    Node& n = f.nodes[id];
    n.opens = 1;
    n.exclusive = exclusive;
    SetError(error, CompoundError::None);
    return std::unique_ptr<CompoundStream>(new CompoundStream(file_, id, n.serial, std::string(name)));
}

std::unique_ptr<CompoundStream> CompoundFolder::OpenStream(std::string_view name, bool exclusive,
                                                           CompoundError* error) {
    std::lock_guard lock(file_->mutex);
    FileState& f = *file_;
    CompoundError e = f.Check(node_, serial_);
    std::u16string wide;
    if (e == CompoundError::None && !compound_detail::ToUtf16(name, &wide))
        e = CompoundError::InvalidName;
    std::uint32_t id = 0xFFFFFFFFu;
    if (e == CompoundError::None) {
        id = FindChild(f, node_, wide);
        if (id == 0xFFFFFFFFu)
            e = CompoundError::NotFound;
        else if (f.nodes[id].type != kStreamType)
            e = CompoundError::WrongType;
        else if (f.nodes[id].exclusive || (exclusive && f.nodes[id].opens > 0))
            e = CompoundError::InUse;
    }
    SetError(error, e);
    if (e != CompoundError::None)
        return nullptr;
    Node& n = f.nodes[id];
    ++n.opens;
    n.exclusive = exclusive;
    return std::unique_ptr<CompoundStream>(
        new CompoundStream(file_, id, n.serial, compound_detail::ToUtf8(n.name)));
}

std::unique_ptr<CompoundFolder> CompoundFolder::CreateFolder(std::string_view name, CompoundError* error) {
    std::lock_guard lock(file_->mutex);
    FileState& f = *file_;
    CompoundError e = f.Check(node_, serial_);
    std::u16string wide;
    if (e == CompoundError::None && !f.writable)
        e = CompoundError::ReadOnly;
    if (e == CompoundError::None &&
        (!compound_detail::ToUtf16(name, &wide) || !compound_detail::ValidName(wide)))
        e = CompoundError::InvalidName;
    if (e == CompoundError::None && FindChild(f, node_, wide) != 0xFFFFFFFFu)
        e = CompoundError::AlreadyExists;
    SetError(error, e);
    if (e != CompoundError::None)
        return nullptr;
    const std::uint32_t id = f.NewNode(wide, kStorageType, node_);
    return std::unique_ptr<CompoundFolder>(
        new CompoundFolder(file_, id, f.nodes[id].serial, std::string(name)));
}

std::unique_ptr<CompoundFolder> CompoundFolder::OpenFolder(std::string_view name, CompoundError* error) {
    std::lock_guard lock(file_->mutex);
    FileState& f = *file_;
    CompoundError e = f.Check(node_, serial_);
    std::u16string wide;
    if (e == CompoundError::None && !compound_detail::ToUtf16(name, &wide))
        e = CompoundError::InvalidName;
    std::uint32_t id = 0xFFFFFFFFu;
    if (e == CompoundError::None) {
        id = FindChild(f, node_, wide);
        if (id == 0xFFFFFFFFu)
            e = CompoundError::NotFound;
        else if (f.nodes[id].type != kStorageType)
            e = CompoundError::WrongType;
    }
    SetError(error, e);
    if (e != CompoundError::None)
        return nullptr;
    return std::unique_ptr<CompoundFolder>(
        new CompoundFolder(file_, id, f.nodes[id].serial, compound_detail::ToUtf8(f.nodes[id].name)));
}

CompoundError CompoundFolder::List(std::vector<CompoundEntry>* entries) const {
    std::lock_guard lock(file_->mutex);
    const FileState& f = *file_;
    if (const CompoundError e = f.Check(node_, serial_); e != CompoundError::None)
        return e;
    if (entries == nullptr)
        return CompoundError::InvalidArgument;
    entries->clear();
    for (const auto& [key, id] : f.nodes[node_].children) {
        const Node& n = f.nodes[id];
        entries->push_back({compound_detail::ToUtf8(n.name), n.type == kStorageType, n.size});
    }
    return CompoundError::None;
}

CompoundError CompoundFolder::Remove(std::string_view name) {
    std::lock_guard lock(file_->mutex);
    FileState& f = *file_;
    if (const CompoundError e = f.Check(node_, serial_); e != CompoundError::None)
        return e;
    if (!f.writable)
        return CompoundError::ReadOnly;
    std::u16string wide;
    if (!compound_detail::ToUtf16(name, &wide))
        return CompoundError::InvalidName;
    const std::uint32_t id = FindChild(f, node_, wide);
    if (id == 0xFFFFFFFFu)
        return CompoundError::NotFound;
    if (f.AnyOpen(id))
        return CompoundError::InUse;
    f.RemoveNode(id);
    return CompoundError::None;
}

// ---- CompoundFile ----

CompoundFile::CompoundFile(std::shared_ptr<FileState> file) : file_(std::move(file)) {
    root_.reset(new CompoundFolder(file_, 0, file_->nodes[0].serial, "Root Entry"));
}

CompoundFile::~CompoundFile() {
    Close();
}

namespace {

UINT ShareFlags(bool exclusive) {
    return exclusive ? CFile::shareExclusive : CFile::shareDenyWrite;
}

}  // namespace

std::unique_ptr<CompoundFile> CompoundFile::Create(const std::filesystem::path& path, bool exclusive,
                                                   CompoundError* error) {
    auto state = std::make_shared<FileState>();
    CFileException failure;
    if (!state->file.Open(path, CFile::modeCreate | CFile::modeReadWrite | ShareFlags(exclusive), &failure)) {
        SetError(error, compound_detail::ErrorOfOpen(failure));
        return nullptr;
    }
    state->open = true;
    state->writable = true;
    state->InitNew();
    if (const CompoundError e = state->Flush(); e != CompoundError::None) {
        state->Release();
        SetError(error, e);
        return nullptr;
    }
    SetError(error, CompoundError::None);
    return std::unique_ptr<CompoundFile>(new CompoundFile(std::move(state)));
}

std::unique_ptr<CompoundFile> CompoundFile::Open(const std::filesystem::path& path, CompoundAccess access,
                                                 bool exclusive, CompoundError* error) {
    auto state = std::make_shared<FileState>();
    const bool writable = access == CompoundAccess::ReadWrite;
    CFileException failure;
    if (!state->file.Open(path, (writable ? CFile::modeReadWrite : CFile::modeRead) | ShareFlags(exclusive),
                          &failure)) {
        SetError(error, compound_detail::ErrorOfOpen(failure));
        return nullptr;
    }
    state->open = true;
    state->writable = writable;
    if (const CompoundError e = state->Load(); e != CompoundError::None) {
        state->Release();
        SetError(error, e);
        return nullptr;
    }
    SetError(error, CompoundError::None);
    return std::unique_ptr<CompoundFile>(new CompoundFile(std::move(state)));
}

CompoundError CompoundFile::Flush() {
    std::lock_guard lock(file_->mutex);
    return file_->Flush();
}

CompoundError CompoundFile::Close() {
    std::lock_guard lock(file_->mutex);
    if (!file_->open)
        return CompoundError::None;
    const CompoundError e = file_->Flush();
    file_->Release();
    return e;
}

bool CompoundFile::IsOpen() const {
    std::lock_guard lock(file_->mutex);
    return file_->open;
}
