/*
 * Turns a stored package in a MemBuffer into strings, pictures and entries, moving one shared
 * position forward field by field. SetupPackage::Read drives it: ReadOrThrow parses in stored
 * order and calls PackageEntry::Read, which in turn calls FileTypeRecord::Read. Helpers report a
 * fault by throwing an int; each Read catches it, clears its object and answers false, and the
 * level above throws again. Validate runs last, because links and handler entries may refer to
 * entries stored later. The position is not put back after a failure.
 */
#include "purgix/SetupPackage.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/TextCodec.h"
#include "purgix/JpegDecode.h"
#include "purgix/PathFunctions.h"

namespace {

// What every failing step throws; each Read catches it in one place.
constexpr int kReadFailed = 1;

[[noreturn]] void Fail() {
    throw kReadFailed;
}

// Compares before subtracting: a position past the end gives 0 instead of wrapping to a huge
// unsigned value.
std::uint32_t Remaining(const MemBuffer& buffer, std::uint32_t position) {
    return position <= buffer.GetSize() ? buffer.GetSize() - position : 0;
}

std::uint32_t ReadU32(const MemBuffer& buffer, std::uint32_t& position) {
    BYTE bytes[4];
    if (buffer.ReadAt(position, 4, bytes) != 0)
        Fail();
    // Least significant byte first: 2C 01 00 00 gives 0x12C, 300. The casts keep a top byte of
    // 0x80 or more from being shifted into the sign bit of an int.
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// Marker 0xFF, a length of at most 1024 and the Windows-1252 characters,
// which end at a NUL; held as UTF-8.
RefString ReadString(const MemBuffer& buffer, std::uint32_t& position) {
    BYTE marker = 0;
    if (buffer.ReadAt(position, 1, &marker) != 0 || marker != 0xFF)
        Fail();
    const std::uint32_t length = ReadU32(buffer, position);
    // Both limits are checked before the allocation, so a corrupt length cannot ask for a huge
    // string.
    if (length > kMaxPackageString || length > Remaining(buffer, position))
        Fail();
    std::string bytes(length, '\0');
    if (buffer.ReadAt(position, length, bytes.data()) != 0)
        Fail();
    // The position has already passed the full stored length, so cutting here does not shift the
    // next field: length 5 with "ab", NUL, "cd" yields "ab" and still consumes 5 bytes.
    bytes.resize(std::strlen(bytes.c_str()));
    return RefString(Cp1252ToUtf8(bytes).c_str());
}

// Skips a length-prefixed block without keeping it.
void SkipBlock(const MemBuffer& buffer, std::uint32_t& position) {
    const std::uint32_t length = ReadU32(buffer, position);
    // Also keeps the addition below from wrapping: the new position is at most the buffer's size.
    if (length > Remaining(buffer, position))
        Fail();
    position += length;
}

bool HoldsSeparator(const char* text) {
    return std::strpbrk(text, "/\\") != nullptr;
}

// A text that names a folder, file or key by itself: removing what it names
// must not reach its parent or a sibling.
bool IsSafeName(const RefString& text) {
    return !text.IsEmpty() && std::strcmp(text, ".") != 0 && std::strcmp(text, "..") != 0 &&
           !HoldsSeparator(text);
}

void ReadSafeName(const MemBuffer& buffer, std::uint32_t& position, RefString& out) {
    // The text is stored before it is checked; a refused name stays in out until the calling Read
    // clears its object.
    out = ReadString(buffer, position);
    if (!IsSafeName(out))
        Fail();
}

// A u32 count and that many extensions, into a sorted list without repeats.
void ReadExtensions(const MemBuffer& buffer, std::uint32_t& position, SortedStringList& list) {
    // The count needs no limit of its own: a string takes at least 5 bytes (marker and length), so
    // an excessive count ends in a failed read.
    const std::uint32_t count = ReadU32(buffer, position);
    for (std::uint32_t i = 0; i < count; ++i) {
        const RefString extension = ReadString(buffer, position);
        if (HoldsSeparator(extension) || !list.AddExtension(extension))
            Fail();
    }
}

}  // namespace

// ---- FileTypeRecord ----

void FileTypeRecord::Clear() {
    m_progId = "";
    m_description = "";
    m_iconIndex = 0;
    m_handlerId = "";
    m_handlerEntry = 0;
    m_ownExtensions.Clear();
    m_alsoOpensExtensions.Clear();
}

bool FileTypeRecord::Read(const MemBuffer& buffer, std::uint32_t& position) {
    // The lists are added to while reading, so a reused record must start empty or old extensions
    // would count as repeats.
    Clear();
    try {
        ReadSafeName(buffer, position, m_progId);
        m_description = ReadString(buffer, position);
        m_iconIndex = ReadU32(buffer, position);
        m_handlerId = ReadString(buffer, position);
        if (!m_handlerId.IsEmpty() && !IsRegistryGuid(m_handlerId))
            Fail();
        // Stored even when the handler id is empty, so it must be read to stay aligned. Its range
        // is checked in Validate, once the number of entries is known.
        m_handlerEntry = ReadU32(buffer, position);
        ReadExtensions(buffer, position, m_ownExtensions);
        ReadExtensions(buffer, position, m_alsoOpensExtensions);
        return true;
    } catch (int) {
    } catch (const std::bad_alloc&) {
    }
    Clear();
    return false;
}

// ---- PackageEntry ----

void PackageEntry::Clear() {
    m_name = "";
    m_flags = 0;
    m_size = 0;
    m_description = "";
    m_shortcutName = "";
    m_linkIndex = -1;
    m_linkText = "";
    m_classId = "";
    m_classDescription = "";
    m_fileTypeText = "";
    m_fileTypes.Clear();
}

bool PackageEntry::Read(const MemBuffer& buffer, std::uint32_t& position, bool uninstallReading) {
    Clear();
    try {
        ReadSafeName(buffer, position, m_name);
        m_flags = ReadU32(buffer, position);
        m_size = ReadU32(buffer, position);
        if (!uninstallReading)
            SkipBlock(buffer, position);  // the file's content
        // The optional fields carry no tags; the flags alone tell which are present. The order of
        // these tests is the stored order, and moving one would misread what follows.
        if (m_flags & kEntryHasDescription)
            m_description = ReadString(buffer, position);
        if (m_flags & kEntryDesktopShortcut) {
            // Empty stands for the entry's name.
            m_shortcutName = ReadString(buffer, position);
            if (!m_shortcutName.IsEmpty() && !IsSafeName(m_shortcutName))
                Fail();
        }
        if (m_flags & kEntryLink) {
            m_linkIndex = static_cast<std::int32_t>(ReadU32(buffer, position));
            m_linkText = ReadString(buffer, position);
        }
        if (m_flags & kEntryComServer) {
            m_classId = ReadString(buffer, position);
            m_classDescription = ReadString(buffer, position);
            if (m_classId.IsEmpty() || m_classDescription.IsEmpty() || !IsRegistryGuid(m_classId))
                Fail();
        }
        if (m_flags & kEntryFileTypes) {
            m_fileTypeText = ReadString(buffer, position);
            const std::uint32_t count = ReadU32(buffer, position);
            for (std::uint32_t i = 0; i < count; ++i) {
                auto type = std::make_unique<FileTypeRecord>();
                if (!type->Read(buffer, position))
                    Fail();
                // Binary search for the place by ProgID; an equal one fails.
                int low = 0, high = m_fileTypes.GetCount();
                // Finds the first type whose ProgID is not less than the new one. With a, c, e and
                // a new d: middle 1 (c) moves low to 2, middle 2 (e) moves high to 2, so d goes in
                // at 2.
                while (low < high) {
                    const int middle = (low + high) / 2;
                    if (CompareCase(m_fileTypes.Get(middle)->GetProgId(), type->GetProgId()) < 0)
                        low = middle + 1;
                    else
                        high = middle;
                }
                // In a sorted list an equal ProgID can only be at low, so one comparison finds a
                // repeat.
                if (low < m_fileTypes.GetCount() &&
                    CompareCase(m_fileTypes.Get(low)->GetProgId(), type->GetProgId()) == 0)
                    Fail();
                // On failure the array has not taken the record; type still owns it and frees it
                // as the exception unwinds.
                if (!m_fileTypes.InsertAt(low, type))
                    Fail();
            }
            // Registers nothing: not a file-type entry.
            if (count == 0)
                m_flags &= ~kEntryFileTypes;
        }
        return true;
    } catch (int) {
    } catch (const std::bad_alloc&) {
    }
    Clear();
    return false;
}

// ---- SetupPackage ----

void SetupPackage::Clear() {
    for (RefString& text : m_strings)
        text = "";
    for (DibImage& picture : m_pictures)
        picture.Clear();
    m_entries.Clear();
}

bool SetupPackage::Read(const MemBuffer& buffer, std::uint32_t& position, bool uninstallReading) {
    Clear();
    try {
        ReadOrThrow(buffer, position, uninstallReading);
        // Inside the try, so a broken reference between entries clears the package just as a short
        // read does.
        Validate();
        return true;
    } catch (int) {
    } catch (const std::bad_alloc&) {
    }
    Clear();
    return false;
}

void SetupPackage::ReadOrThrow(const MemBuffer& buffer, std::uint32_t& position, bool uninstallReading) {
    // The left side of || runs first, so the magic is read before the version, and a wrong magic
    // stops the reading there.
    if (ReadU32(buffer, position) != kSetupPackageMagic || ReadU32(buffer, position) != kSetupPackageVersion)
        Fail();
    for (RefString& text : m_strings)
        text = ReadString(buffer, position);
    // Title (menu folder), company and product key (registry keys), install sub-folder.
    for (int i : {0, 1, 4, 5}) {
        if (!IsSafeName(m_strings[i]))
            Fail();
    }
    for (DibImage& picture : m_pictures) {
        // Holds the compressed bytes for one picture only; after decoding, just the DibImage
        // remains.
        MemBuffer jpeg(1000);
        if (jpeg.ReadBlock(buffer, position) != 0 || !DecodeJpegToDib(&jpeg, &picture))
            Fail();
    }
    // The same flag goes to the entries below. Package and entries must agree on it, or block
    // lengths would be taken for other fields.
    if (!uninstallReading)
        SkipBlock(buffer, position);  // the archive
    const std::uint32_t count = ReadU32(buffer, position);
    for (std::uint32_t i = 0; i < count; ++i) {
        auto entry = std::make_unique<PackageEntry>();
        // An entry that fails to read is never appended. When Append fails, entry keeps ownership
        // and is freed on the way out.
        if (!entry->Read(buffer, position, uninstallReading) || m_entries.Append(entry) < 0)
            Fail();
    }
}

void SetupPackage::Validate() const {
    const int count = m_entries.GetCount();
    if (count < 1)
        Fail();
    for (int i = 0; i < count; ++i) {
        const PackageEntry& entry = *m_entries.Get(i);
        const int link = entry.GetLinkIndex();
        if (link >= count || ((entry.GetFlags() & kEntryLink) && link == -1))
            Fail();
        if (!(entry.GetFlags() & kEntryFileTypes))
            continue;
        for (int t = 0; t < entry.GetFileTypeCount(); ++t) {
            const FileTypeRecord& type = *entry.GetFileType(t);
            // Without a handler id the handler entry number is ignored, whatever its value.
            if (type.GetHandlerId().IsEmpty())
                continue;
            // Compared as unsigned before the cast, so 0xFFFFFFFF is out of range rather than -1.
            // With 3 entries, 2 is looked up and 3 gives null. An entry may serve as handler for
            // its own types.
            const PackageEntry* handler = type.GetHandlerEntry() < static_cast<std::uint32_t>(count)
                                              ? m_entries.Get(static_cast<int>(type.GetHandlerEntry()))
                                              : nullptr;
            if (handler == nullptr || !(handler->GetFlags() & kEntryComServer) ||
                handler->GetClassId().IsEmpty() || handler->GetClassDescription().IsEmpty())
                Fail();
        }
    }
}
