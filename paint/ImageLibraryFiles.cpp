// Library and item files of the pattern and texture libraries, and their
// built-in sets.
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>
#include <vector>

#include "paint/FileResults.h"
#include "paint/ImageLibrary.h"
#include "platform/AtomicFile.h"
#include "platform/LittleEndian.h"
#include "platform/TextCodec.h"

namespace {

// The smallest item record: tag, version, name length, flags and an empty image.
constexpr std::size_t kMinItemRecord = 5 + 4 + 4 + 4 + 8;

// The expected tag's bytes, compared byte for byte; a short read is another tag.
bool ReadTag(CByteReader& reader, const std::string& tag) {
    std::vector<char> bytes(tag.size());
    // The length read is the expected tag's own, so the caller must have set the tag beforehand.
    return reader.ReadBytes(bytes.data(), bytes.size()) &&
           std::memcmp(bytes.data(), tag.data(), tag.size()) == 0;
}

// The bytes are stored low byte first whatever the machine's order. A failed write throws, so
// callers must be ready for CException.
void WriteInt(CFile& file, std::int32_t value) {
    BYTE bytes[4];
    StoreLE(bytes, value);
    file.Write(bytes, sizeof bytes);
}

// The whole file, which must be open; throws what the file throws.
std::vector<BYTE> ReadWhole(CFile& file) {
    const ULONGLONG length = file.GetLength();
    // The limit also keeps the remaining length within the UINT that Read takes. Both callers turn
    // this bad_alloc into kPaintFileNoMemory.
    if (length > 0x7FFFFFFFu) {
        throw std::bad_alloc();  // no library or tile comes near 2 GB
    }
    std::vector<BYTE> bytes(static_cast<std::size_t>(length));
    std::size_t done = 0;
    while (done < bytes.size()) {
        // One Read may return fewer bytes than asked for, so the loop goes on until the buffer is
        // full or a read gives 0.
        const UINT got = file.Read(bytes.data() + done, static_cast<UINT>(bytes.size() - done));
        if (got == 0) {
            break;
        }
        done += got;
    }
    // If the file ended early, the buffer shrinks to what arrived, so the parsers see a short
    // record rather than trailing zeros.
    bytes.resize(done);
    return bytes;
}

}  // namespace

int C_ImageLibraryItem::Write(CFile& file) const {
    if (itemTag.empty()) {
        return kPaintFileBadVersion;
    }
    try {
        // The length field counts Windows-1252 bytes, not UTF-8 ones, so the name is converted
        // before it is measured. The cap keeps the stored length within the 0..50 that Read
        // accepts.
        std::string stored = Utf8ToCp1252(name);
        if (stored.size() > static_cast<std::size_t>(kLibraryItemNameMax)) {
            stored.resize(kLibraryItemNameMax);
        }
        // The same value decides the flag and whether a mask record follows. If the two disagreed,
        // a reader would take the next item's bytes for a mask or the mask for the next item.
        const bool hasMask = mask != nullptr && mask->IsValid();
        file.Write(itemTag.data(), static_cast<UINT>(itemTag.size()));
        WriteInt(file, version);
        WriteInt(file, static_cast<std::int32_t>(stored.size()));
        file.Write(stored.data(), static_cast<UINT>(stored.size()));
        WriteInt(file, hasMask ? 1 : 0);
        // An item without an image still writes an image record, an empty one, so that the fields
        // after it stay where a reader expects them.
        C_Image empty;
        if (!(image != nullptr ? *image : empty).WriteStream(file) || (hasMask && !mask->WriteStream(file))) {
            return kPaintFileWriteError;
        }
    } catch (const CException&) {
        return kPaintFileWriteError;
    } catch (const std::bad_alloc&) {
        return kPaintFileNoMemory;
    }
    return kPaintFileOk;
}

int C_ImageLibraryItem::Read(const BYTE* data, std::size_t size, std::size_t& position) {
    // The old images go first, so every failure below leaves the item without any. Name, version
    // and position change only once the whole record has been read.
    image.reset();
    mask.reset();
    CByteReader reader(data, size, position);
    if (!ReadTag(reader, itemTag)) {
        return kPaintFileBadVersion;
    }
    std::int32_t storedVersion = 0, nameLength = 0, flags = 0;
    if (!reader.ReadI32(storedVersion)) {
        return kPaintFileReadError;
    }
    if (storedVersion != 1) {
        return kPaintFileBadVersion;
    }
    if (!reader.ReadI32(nameLength)) {
        return kPaintFileReadError;
    }
    if (nameLength < 0 || nameLength > kLibraryItemNameMax) {
        return kPaintFileBadVersion;
    }
    // The buffer is not terminated; the name is later taken from it by its stored length.
    char stored[kLibraryItemNameMax];
    if (!reader.ReadBytes(stored, static_cast<std::size_t>(nameLength))) {
        return kPaintFileBadVersion;
    }
    if (!reader.ReadI32(flags)) {
        return kPaintFileReadError;
    }
    // The image reader moves this separate offset. The caller's position is set from it only at
    // the end, so a failed record does not advance it.
    std::size_t at = reader.GetPosition();
    try {
        // The memory reader lets a record end up to 4 bytes short (a form of
        // built-in images); a file's rows must all be there.
        auto newImage = std::make_unique<C_Image>();
        // With 100 bytes of data, a record whose rows end at 102 could satisfy the memory reader,
        // but the second test refuses it.
        if (!newImage->ReadFromMemory(data, at, size) || at > size) {
            return kPaintFileNoMemory;
        }
        std::unique_ptr<C_Image> newMask;
        // Only bit 0 is looked at; other flag bits are ignored.
        if ((flags & 1) != 0) {
            newMask = std::make_unique<C_Image>();
            if (!newMask->ReadFromMemory(data, at, size) || at > size) {
                return kPaintFileNoMemory;
            }
        }
        // The conversion can run out of memory, so it comes before the images are handed over; a
        // failure here still leaves the item without images.
        name = Cp1252ToUtf8(std::string_view(stored, static_cast<std::size_t>(nameLength)));
        image = std::move(newImage);
        mask = std::move(newMask);
    } catch (const std::bad_alloc&) {
        return kPaintFileNoMemory;
    }
    version = storedVersion;
    position = at;
    return kPaintFileOk;
}

int C_ImageLibrary::ReadLibraryMemory(const BYTE* data, std::size_t size) {
    FreeItems();
    CByteReader reader(data, size);
    if (!ReadTag(reader, m_libraryTag)) {
        return kPaintFileBadVersion;
    }
    std::int32_t storedVersion = 0, count = 0;
    if (!reader.ReadI32(storedVersion)) {
        return kPaintFileReadError;
    }
    // The stored version must equal the library's own, which is also the one WriteLibraryFile puts
    // in the header.
    if (storedVersion != m_version) {
        return kPaintFileBadVersion;
    }
    if (!reader.ReadI32(count)) {
        return kPaintFileReadError;
    }
    // A texture file may hold 0 items, since 0 + 1 is positive, while a pattern file needs at
    // least one. A count of -1 fails for both. The 64-bit sum keeps the largest count from
    // overflowing, and what passes is never negative, so the cast to size_t below is sound.
    if (static_cast<std::int64_t>(count) + FirstMovableIndex() <= 0) {
        return kPaintFileBadVersion;
    }
    // Files do not store the fixed item, so it is added before the records are read and takes
    // index 0.
    if (!AddFixedItem()) {
        return kPaintFileNoMemory;
    }
    int result = kPaintFileOk;
    // The smallest record is 25 bytes. With 2500 bytes left, a stored count of 1000000 reserves
    // 100 slots, and the loop then stops at the first record that cannot be read.
    try {
        // Never more slots than the bytes could hold records for.
        m_items.reserve(m_items.size() + std::min<std::size_t>(static_cast<std::size_t>(count),
                                                               reader.GetBytesLeft() / kMinItemRecord));
        std::size_t position = reader.GetPosition();
        for (std::int32_t i = 0; i < count && result == kPaintFileOk; ++i) {
            auto item = std::make_unique<C_ImageLibraryItem>();
            item->itemTag = m_itemTag;
            // Each successful Read leaves position at the start of the next record, which is what
            // chains the items together. Bytes after the last record are not looked at.
            result = item->Read(data, size, position);
            if (result == kPaintFileOk) {
                m_items.push_back(std::move(item));
            }
        }
    } catch (const std::bad_alloc&) {
        result = kPaintFileNoMemory;
    }
    // Reading is all or nothing: one bad record discards the items before it and the fixed item as
    // well.
    if (result != kPaintFileOk) {
        FreeItems();
    }
    return result;
}

int C_ImageLibrary::ReadLibraryFile(const std::filesystem::path& path) {
    // Emptied before the file is opened, so that a failed open also leaves no items from an
    // earlier load.
    FreeItems();
    CFile file;
    // Others may go on reading the file, but cannot write to it while it is being read.
    if (path.empty() || !file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) {
        return kPaintFileOpenError;
    }
    std::vector<BYTE> bytes;
    try {
        bytes = ReadWhole(file);
    } catch (const CException&) {
        return kPaintFileReadError;
    } catch (const std::bad_alloc&) {
        return kPaintFileNoMemory;
    }
    return ReadLibraryMemory(bytes.data(), bytes.size());
}

int C_ImageLibrary::ReadBuiltIn() {
    FreeItems();
    QFile resource(QStringLiteral(":/rcdata/%1").arg(m_resourceId));
    // A resource id of 0 stands for no built-in set and gives the same code as a missing resource.
    if (m_resourceId == 0 || !resource.open(QIODevice::ReadOnly)) {
        return kPaintFileOpenError;
    }
    const QByteArray bytes = resource.readAll();
    return ReadLibraryMemory(reinterpret_cast<const BYTE*>(bytes.constData()),
                             static_cast<std::size_t>(bytes.size()));
}

int C_ImageLibrary::WriteLibraryFile(const std::filesystem::path& path) {
    if (m_libraryTag.empty() || m_itemTag.empty()) {
        return kPaintFileBadVersion;
    }
    std::error_code ec;
    // Only the exact path that Load failed to read needs the copy; saving to another path leaves
    // that file alone.
    if (!m_unreadFile.empty() && path == m_unreadFile && std::filesystem::exists(path, ec)) {
        // The user may still want what we could not read: keep it before it is gone.
        std::filesystem::path backup = path;
        backup += ".bak";
        // An older backup is overwritten. If the copy fails, the function returns before the
        // target is opened, so the unreadable file stays in place.
        if (!std::filesystem::copy_file(path, backup, std::filesystem::copy_options::overwrite_existing,
                                        ec)) {
            return kPaintFileCreateError;
        }
        // Forgotten after one copy; otherwise the next save would replace the backup with the
        // library just written.
        m_unreadFile.clear();
    }
    CAtomicFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) {
        return kPaintFileCreateError;
    }
    try {
        const int first = FirstMovableIndex();
        file.Write(m_libraryTag.data(), static_cast<UINT>(m_libraryTag.size()));
        WriteInt(file, m_version);
        // The fixed item is left out of the count, as it is out of the loop. An empty texture
        // library would give 0 - 1 = -1, which becomes 0.
        WriteInt(file, std::max(GetCount() - first, 0));
        for (int i = first; i < GetCount(); ++i) {
            const int result = m_items[static_cast<std::size_t>(i)]->Write(file);
            if (result != kPaintFileOk) {
                // The header and earlier items are already written by now; aborting drops them and
                // keeps the previous file.
                file.Abort();
                return result;
            }
        }
        // Close sits inside the try because it too can throw, and the write counts as successful
        // only once it has returned.
        file.Close();
    } catch (const CException&) {
        file.Abort();
        return kPaintFileWriteError;
    }
    return kPaintFileOk;
}

int C_ImageLibrary::SaveItem(int index, const std::filesystem::path& path) const {
    // Index 0 of the texture library falls below the first movable index, so the fixed item gets
    // the same code as an invalid index.
    if (index < FirstMovableIndex() || index >= GetCount()) {
        return kPaintFileNoMemory;
    }
    CAtomicFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) {
        return kPaintFileCreateError;
    }
    // The item writer turns file exceptions into result codes itself, so only Close below needs a
    // handler.
    const int result = m_items[static_cast<std::size_t>(index)]->Write(file);
    if (result != kPaintFileOk) {
        file.Abort();
        return result;
    }
    try {
        file.Close();
    } catch (const CException&) {
        return kPaintFileWriteError;
    }
    return kPaintFileOk;
}

int C_ImageLibrary::OpenItemFile(const std::filesystem::path& path, std::string& nameOut, bool& cancelled) {
    cancelled = false;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) {
        return kPaintFileOpenError;
    }
    std::unique_ptr<C_ImageLibraryItem> item;
    try {
        const std::vector<BYTE> bytes = ReadWhole(file);
        item = std::make_unique<C_ImageLibraryItem>();
        // The tag must be set before Read, which compares the file's tag with it. This is how a
        // pattern file is refused by the texture library and the reverse.
        item->itemTag = GetItemTag();
        std::size_t position = 0;
        const int result = item->Read(bytes.data(), bytes.size(), position);
        if (result != kPaintFileOk) {
            return result;
        }
    } catch (const CException&) {
        return kPaintFileReadError;
    } catch (const std::bad_alloc&) {
        return kPaintFileNoMemory;
    }
    // AddItem may prompt for a name and re-sorts the list, so the caller should find the new item
    // through nameOut.
    if (!AddItem(std::move(item), nameOut, cancelled)) {
        // A cancelled prompt is reported as success, so a caller has to look at cancelled to know
        // whether an item was added.
        return cancelled ? kPaintFileOk : kPaintFileNoMemory;
    }
    return kPaintFileOk;
}
