// Writing a compound file (the directory's balanced trees, the tables and the
// header) and the handles callers hold.
#include "platform/CompoundFile.h"

#include "platform/CompoundFileState.h"

namespace compound_detail {

// Sets up a new file in memory; Flush writes it. Sector 0 holds the FAT and is marked as such,
// which must be in place before AllocSector looks for a sector for the directory. The root is
// added first, so it becomes node 0, which CompoundFile's constructor relies on.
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

// Builds a search tree from entries[lo, hi) by making the middle one the parent of both halves,
// and returns its root, or kNoStream for an empty range. The entries must come in sorted order,
// which the tree repeats from left to right. With four entries, the one at index 2 is the root, 1
// and 3 lie below it, and 0 lies below 1 as the only red one.
std::uint32_t BuildTree(const std::vector<std::uint32_t>& entries, std::size_t lo, std::size_t hi, int depth,
                        int deepest, TreeLinks& links) {
    if (lo >= hi)
        return kNoStream;
    const std::size_t mid = lo + (hi - lo) / 2;
    const std::uint32_t e = entries[mid];
    links.left[e] = BuildTree(entries, lo, mid, depth + 1, deepest, links);
    links.right[e] = BuildTree(entries, mid + 1, hi, depth + 1, deepest, links);
    // The depth > 0 test keeps a lone entry black: there the deepest level is the root, which a
    // red-black tree wants black.
    links.color[e] = depth == deepest && depth > 0 ? kRed : kBlack;
    return e;
}

// Depth of the last level in a tree of count entries: 1 gives 0, 3 gives 1, 4 gives 2 (4, 2, 1, 0
// is three halvings), and 0 gives -1.
int Deepest(std::size_t count) {
    int depth = -1;
    while (count > 0) {
        count /= 2;
        ++depth;
    }
    return depth;
}

}  // namespace

// Works in three stages: it lays out the directory, tables and header in memory, writes the
// sectors that differ from what "written" remembers, and after full success lets freed sectors be
// used again. An early return on an error leaves the last stage undone, so a later call can try
// again. The caller must hold the mutex, unless nobody else has the state yet, as in Create.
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
    // Counts whole sectors, so the image can have entries that belong to no node; they stay zero
    // apart from the kNoStream links set below.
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
        // Tree links are directory entry numbers, not node ids, so each child is translated; the
        // map's order supplies the sorted order that BuildTree needs.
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
        // The length is in bytes and includes the terminator: "Root Entry" has 10 characters and
        // gives 22. The zeroed image already holds the terminator.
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
        // The root's data is the mini stream, so its size comes from the number of mini sectors: 3
        // of 64 bytes give 192. A storage has no data of its own, and an empty stream must not
        // point at a sector, hence kEndOfChain.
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
    // Queues a sector only if its bytes differ from those last written, so a Flush after a small
    // change rewrites few sectors.
    auto put = [&](std::int64_t sector, const BYTE* bytes) {
        auto it = written.find(sector);
        if (it != written.end() && std::memcmp(it->second.data(), bytes, kSectorSize) == 0)
            return;
        std::array<BYTE, kSectorSize> copy;
        std::memcpy(copy.data(), bytes, kSectorSize);
        out.emplace_back(sector, copy);
    };
    std::array<BYTE, kSectorSize> buf{};
    // Sector i of a table holds the ids from i * kIdsPerSector on, so ids must have at least
    // kIdsPerSector entries for each listed sector.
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
            // The header lists the first 109 FAT sectors and each DIFAT sector 127 more, so slot 0
            // of the second one (k = 1) takes fatSectors[109 + 127], index 236.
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
    // Sizes are stored as powers of two: 1 << 9 is a 512-byte sector and 1 << 6 a 64-byte mini
    // sector. They must agree with kSectorSize and kMiniSize.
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
    // The header takes the room of one sector ahead of sector 0, so a file of two sectors ends at
    // 3 * 512 = 1536. This step only lengthens the file, which covers sectors that were allocated
    // but not written.
    const std::uint64_t end = SectorOffset(sectorCount);
    if (static_cast<std::uint64_t>(st.st_size) < end && ::ftruncate(Fd(), static_cast<off_t>(end)) != 0)
        return ErrorOfErrno(errno);
    // With committedSectors 10, queued sectors 4, 12, 7, 11 are written as 12, 11, 4, 7. Those
    // from 10 up are not used by the tables on disk, so writing them cannot harm the file as last
    // flushed.
    std::stable_partition(out.begin(), out.end(), [&](const auto& s) {
        return s.first >= static_cast<std::int64_t>(committedSectors);
    });
    for (const auto& [sector, bytes] : out) {
        if (const CompoundError e =
                WriteAt(SectorOffset(static_cast<std::uint32_t>(sector)), bytes.data(), kSectorSize);
            e != CompoundError::None)
            return e;
        // Remembered only once written, so after a failure the next Flush queues the sectors that
        // did not make it, but not this one.
        written[sector] = bytes;
    }
    // The header is kept under key -1, which no sector number can equal; the key type is signed
    // for this.
    const auto it = written.find(-1);
    if (it == written.end() || it->second != header) {
        if (const CompoundError e = WriteAt(0, header.data(), header.size()); e != CompoundError::None)
            return e;
        written[-1] = header;
    }
    // A failed sync leaves the flag set, so the next Flush syncs again even if it has no sector to
    // write.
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

// There is no default label, so a compiler can warn when a new error has no text; a value outside
// the enumeration ends at "unknown". The texts are literals, which the caller must not free.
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

// The node may have gone since the handle was made, so the count is given back only if the handle
// is still valid. Clearing exclusive cannot drop another handle's claim, because OpenStream and
// CreateStream let an exclusive handle exist only alone.
CompoundStream::~CompoundStream() {
    std::lock_guard lock(file_->mutex);
    if (file_->Valid(node_, serial_)) {
        Node& n = file_->nodes[node_];
        --n.opens;
        n.exclusive = false;
    }
}

// Reading past the end is no error, so callers must look at done. With size 100, a read of 20
// bytes at 90 gives 10, and one at 100 gives none. On failure done stays 0.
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
    // Subtracting, instead of adding offset and count, keeps the test from wrapping round for huge
    // values.
    if (offset > kLargestStream || count > kLargestStream - offset)
        return CompoundError::TooLarge;
    Node& n = file_->nodes[node_];
    const auto* bytes = static_cast<const BYTE*>(data);
    const std::uint64_t end = offset + count;
    // Inside the old size first: a failed growth then leaves the size alone.
    if (offset < n.size) {
        // With size 100 and 20 bytes for offset 90, bytes 90 to 99 are written here, then Grow
        // receives the remaining 10 for 100 to 109. A write that starts at or past the end skips
        // this block.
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

// Only enlarges: a smaller size is refused with InvalidArgument and changes nothing. The data
// range passed to Grow is empty (from size to size), so no bytes are needed.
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

// Makes the stream, or empties an existing one of that name. Checks run in order and the first
// failure is reported; a stream that is open is refused, because its handles would lose their data
// underneath them.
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

// Unlike CreateStream, this also works on a read-only file and does not ask ValidName. The handle
// carries the stored spelling of the name, not the caller's.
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
        // An exclusive handle shuts out every other one, and can itself be had only while no
        // handle is open; shared handles may exist side by side.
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

// A name already taken is refused, whether by a folder or a stream, where CreateStream would empty
// an existing stream.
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

// Lists direct children only, in the order of the children map. The vector keeps its old content
// if the handle check fails and is replaced otherwise.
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
    // Tested before anything changes, so a refused removal leaves the element whole.
    if (f.AnyOpen(id))
        return CompoundError::InUse;
    f.RemoveNode(id);
    return CompoundError::None;
}

// ---- CompoundFile ----

CompoundFile::CompoundFile(std::shared_ptr<FileState> file) : file_(std::move(file)) {
    // Node 0 is the root, as InitNew adds it first. The root folder shares the state, which
    // therefore lives as long as any handle does.
    root_.reset(new CompoundFolder(file_, 0, file_->nodes[0].serial, "Root Entry"));
}

// A caller who must know whether the last Flush succeeded calls Close itself first; this call then
// finds nothing left to do.
CompoundFile::~CompoundFile() {
    Close();
}

namespace {

// Other writers are kept out in both cases, since the tables are held in memory and changes made
// by others would go unnoticed; sharing only lets readers in.
UINT ShareFlags(bool exclusive) {
    return exclusive ? CFile::shareExclusive : CFile::shareDenyWrite;
}

}  // namespace

// Flushes at once, so the file on disk is a complete, empty compound file before the caller gets
// it. No lock is needed, as the state is not shared yet.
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

// Releases the file even when Flush fails, so the error is returned once and a second call gives
// None. Handles still held keep the state in memory through their shared pointers.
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
