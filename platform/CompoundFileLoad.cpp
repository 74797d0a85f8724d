// Reading a compound file: every chain, size and entry is checked before
// anything is believed.
#include "platform/CompoundFileState.h"

namespace compound_detail {

namespace {

// Reads a table spread over the given sectors into ids.
CompoundError ReadIds(const FileState& f, const std::vector<std::uint32_t>& sectors,
                      std::vector<std::uint32_t>& ids, std::vector<BYTE>* raw) {
    // Reads the sectors in chain order, so position in ids equals the number the table describes:
    // with 128 ids a sector, id 130 is the third id of the second sector.
    std::array<BYTE, kSectorSize> sector{};
    ids.reserve(sectors.size() * kIdsPerSector);
    for (const std::uint32_t s : sectors) {
        if (const CompoundError e = f.ReadAt(FileState::SectorOffset(s), sector.data(), sector.size());
            e != CompoundError::None)
            return e;
        for (std::uint32_t i = 0; i < kIdsPerSector; ++i)
            ids.push_back(LoadU32LE(sector.data() + 4 * i));
        // The bytes are kept as well when asked for, so Load can fill written without reading the
        // sectors a second time.
        if (raw)
            raw->insert(raw->end(), sector.begin(), sector.end());
    }
    return CompoundError::None;
}

}  // namespace

// Works from the header outwards: the FAT must be complete before a chain can be walked, and the
// mini FAT and mini stream before LoadDirectory can check small streams. It appends to the tables
// without clearing them, so it needs a fresh FileState.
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
    // The shifts are powers of two: 1 << 9 is kSectorSize and 1 << 6 is kMiniSize. The rest of the
    // code has these sizes built in, so other values cannot be read.
    if (LoadU16LE(header.data() + kHdrMajorVersion) != 3 || LoadU16LE(header.data() + kHdrSectorShift) != 9 ||
        LoadU16LE(header.data() + kHdrMiniShift) != 6 || LoadU32LE(header.data() + kHdrCutoff) != kCutoff)
        return CompoundError::Unsupported;

    // The header fills the space before sector 0. Rounding up counts a last sector that is cut
    // short: 1600 bytes leave 1088 after the header, which makes 3 sectors.
    const std::uint64_t sectorsInFile = Units(length - kSectorSize, kSectorSize);
    if (sectorsInFile > kMaxRegSect)
        return CompoundError::Unsupported;
    const auto fileSectors = static_cast<std::uint32_t>(sectorsInFile);
    // One mark per sector of the file, shared by all walks here and in LoadDirectory. As a sector
    // can be claimed once, a cycle or a sector in two chains fails, and no walk takes more steps
    // than the file has sectors.
    std::vector<std::uint8_t> used(fileSectors, 0);
    auto claim = [&](std::uint32_t s) {
        if (s >= fileSectors || used[s])
            return false;
        used[s] = 1;
        return true;
    };

    // The FAT's sectors: 109 in the header, the rest in the DIFAT chain.
    const std::uint32_t fatCount = LoadU32LE(header.data() + kHdrFatCount);
    // Bounds the loops and tables below by the file's real length. The ids gathered next are still
    // raw; they are claimed further down, before a sector is read through them.
    if (fatCount == 0 || fatCount > fileSectors)
        return CompoundError::Corrupt;
    for (std::uint32_t i = 0; i < std::min(fatCount, kHeaderDifat); ++i)
        fatSectors.push_back(LoadU32LE(header.data() + kHdrDifat + 4 * i));
    std::uint32_t next = LoadU32LE(header.data() + kHdrFirstDifat);
    std::array<BYTE, kSectorSize> sector{};
    // The count ends this loop, not an end mark. With 240 FAT sectors the header gives 109, the
    // first DIFAT sector 127 and the second the last 4. A chain that ends too early yields a mark,
    // which claim refuses as beyond the file.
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
    // The marking loops near the end index fat by these numbers, so each needs an entry of its
    // own; otherwise they would write past the vector.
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
        // A start of kEndOfChain gives an empty chain and success. The other marks in mid-chain
        // lie above any sector number of the file and so fail as out of range.
        for (std::uint32_t s = start; s != kEndOfChain; s = fat[s]) {
            if (s >= fat.size() || !claim(s))
                return false;
            chain.push_back(s);
        }
        return true;
    };
    // An empty directory is refused because entry 0, the root, is read from it without a further
    // check.
    if (!walk(LoadU32LE(header.data() + kHdrFirstDir), dirChain) || dirChain.empty())
        return CompoundError::Corrupt;
    raw.clear();
    // The directory is laid out flat in raw, so entry e starts at e * 128 whichever sectors hold
    // it.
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
    // This reference holds until LoadDirectory adds nodes, which may move the vector, so the
    // root's fields are all filled before that call.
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
    // With size 0 the start field is not looked at. Otherwise the chain may be longer than the
    // size needs but not shorter: 1000 bytes need 2 sectors.
    if (miniStreamSize > 0) {
        if (!walk(LoadU32LE(root + kDeStart), r.chain) || r.chain.size() < Units(miniStreamSize, kSectorSize))
            return CompoundError::Corrupt;
    }
    // The smaller of the two limits, so a number below miniCount has both an id in the mini FAT
    // and room in the mini stream: 640 bytes and 128 ids give 10. LoadDirectory sizes its marks
    // from it.
    miniCount =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(Units(miniStreamSize, kMiniSize), miniFat.size()));

    if (const CompoundError e = LoadDirectory(raw, used); e != CompoundError::None)
        return e;

    // What no chain reaches is free; the tables mark their own sectors.
    for (std::uint32_t s = 0; s < fat.size(); ++s) {
        // Must wait until every chain has been claimed. Ids past the end of the file become free
        // too, whatever the FAT said of them.
        if (s >= fileSectors || !used[s])
            fat[s] = kFreeSect;
    }
    for (const std::uint32_t s : fatSectors)
        fat[s] = kFatSect;
    for (const std::uint32_t s : difatSectors)
        fat[s] = kDifSect;
    // Sectors the FAT does not cover are left out, since AppendSector takes sectorCount equal to
    // fat.size() as a full FAT. One FAT sector and 200 sectors in the file give 128.
    sectorCount = static_cast<std::uint32_t>(std::min<std::uint64_t>(fileSectors, fat.size()));
    committedSectors = sectorCount;
    std::copy(header.begin(), header.end(), written[-1].begin());
    return CompoundError::None;
}

// Turns the entries reachable from the root into nodes, using explicit stacks so deep nesting
// cannot exhaust the call stack. It goes on with Load's marks in used, so a stream cannot share a
// sector with a table.
CompoundError FileState::LoadDirectory(const std::vector<BYTE>& dir, std::vector<std::uint8_t>& used) {
    const std::uint32_t entries = static_cast<std::uint32_t>(dir.size() / kEntrySize);
    std::vector<std::uint8_t> visited(entries, 0);
    std::vector<std::uint8_t> miniUsed(miniCount, 0);
    // The root counts as seen, so a link back to entry 0 is refused.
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
            // Checked against miniCount, not miniFat.size(): an id without room in the mini stream
            // would make Extents index past the root's chain.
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
        // Copied, not referenced, because the element is popped next and storages grows inside the
        // loop.
        const auto [parent, top] = storages.back();
        storages.pop_back();
        pending.assign(1, top);
        while (!pending.empty()) {
            const std::uint32_t e = pending.back();
            pending.pop_back();
            if (e == kNoStream)
                continue;
            // Refuses cycles and entries that hang in two trees, and so limits the loop to one
            // visit per entry.
            if (e >= entries || visited[e])
                return CompoundError::Corrupt;
            visited[e] = 1;
            maxEntry = std::max(maxEntry, e);
            const BYTE* p = dir.data() + static_cast<std::size_t>(e) * kEntrySize;
            const BYTE type = p[kDeType];
            const std::uint16_t nameBytes = LoadU16LE(p + kDeNameLength);
            // The length counts bytes with the terminating zero: 4 is one unit and the zero, 64 is
            // 31 units and the zero.
            if ((type != kTypeStorage && type != kTypeStream) || nameBytes < 4 || nameBytes > 64 ||
                nameBytes % 2 != 0)
                return CompoundError::Corrupt;
            std::u16string name;
            // Leaves out the terminator: 10 bytes are 5 units, of which the first four are read.
            // An earlier zero ends the name there.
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
            // Adding a node may move the others, so n is taken afterwards and the parent is
            // reached by index.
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
            // The key is upper-case, so "Data" and "DATA" clash. The map sorts the siblings anew;
            // the order of the tree in the file is not relied on.
            if (!nodes[parent].children.emplace(UpperKey(n.name), id).second)
                return CompoundError::Corrupt;  // two elements of one name
            if (type == kTypeStream) {
                // Version 3 keeps 32-bit sizes; the high half may hold anything.
                n.size = LoadU32LE(p + kDeSize);
                const std::uint32_t start = LoadU32LE(p + kDeStart);
                // An empty stream owns no sectors, so its start field is ignored.
                if (n.size > 0) {
                    const bool mini = n.size < kCutoff;
                    const bool ok = mini ? walkMini(start, n.chain) : walkBig(start, n.chain);
                    // Reads index the chain by offset without a check, so it must cover the size:
                    // 4095 bytes need 64 mini sectors, 4096 bytes need 8 sectors.
                    if (!ok || n.chain.size() < Units(n.size, mini ? kMiniSize : kSectorSize))
                        return CompoundError::Corrupt;
                }
            } else {
                storages.emplace_back(id, LoadU32LE(p + kDeChild));
            }
            // Missing siblings are pushed as kNoStream and skipped when popped.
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
    // NewNode takes from the back, so reversing hands out the lowest entry first: 3, 5, 9 is
    // stored as 9, 5, 3.
    std::reverse(freeEntries.begin(), freeEntries.end());
    // The same clean-up as for the FAT, so AllocMini can trust kFreeSect to mean unused.
    for (std::uint32_t m = 0; m < miniFat.size(); ++m) {
        if (m >= miniCount || !miniUsed[m])
            miniFat[m] = kFreeSect;
    }
    return CompoundError::None;
}

}  // namespace compound_detail
