/*
 * Serialises a package description into one flat byte vector. WritePackage writes the header
 * numbers, seven strings and two picture blocks, then a count and the entries; WriteEntry and
 * WriteFileType append nested records to the same PackageBytes. Nothing is aligned or tagged with
 * a field name, so the order of the calls is the format, and a change in it must be matched by the
 * reader.
 */
#include "purgix/PackageWriter.h"

#include "purgix/PackageFlags.h"

// Lowest byte first whatever the host's byte order: 0x91827364 becomes 64 73 82 91.
void PackageBytes::U32(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        m_bytes.push_back(static_cast<BYTE>(value >> shift));
}

// "ab" becomes FF 02 00 00 00 61 62; an empty string still takes five bytes.
void PackageBytes::String(const std::string& text) {
    RawString(0xFF, static_cast<std::uint32_t>(text.size()), text);
}

// The stated length is written without comparing it to the characters, which are all appended.
void PackageBytes::RawString(BYTE marker, std::uint32_t statedLength, const std::string& characters) {
    m_bytes.push_back(marker);
    U32(statedLength);
    Bytes(characters.data(), characters.size());
}

void PackageBytes::Block(const std::vector<BYTE>& bytes) {
    U32(static_cast<std::uint32_t>(bytes.size()));
    Bytes(bytes.data(), bytes.size());
}

void PackageBytes::StringList(const std::vector<std::string>& texts) {
    U32(static_cast<std::uint32_t>(texts.size()));
    for (const std::string& text : texts)
        String(text);
}

// The data must not lie inside m_bytes itself, since the insertion may move that storage.
void PackageBytes::Bytes(const void* data, std::size_t size) {
    const BYTE* bytes = static_cast<const BYTE*>(data);
    m_bytes.insert(m_bytes.end(), bytes, bytes + size);
}

void WriteFileType(PackageBytes& out, const FileTypeDescription& type) {
    out.String(type.progId);
    out.String(type.description);
    out.U32(type.iconIndex);
    out.String(type.handlerId);
    out.U32(type.handlerEntry);
    out.StringList(type.ownExtensions);
    out.StringList(type.alsoOpensExtensions);
}

void WriteEntry(PackageBytes& out, const EntryDescription& entry) {
    out.String(entry.name);
    out.U32(entry.flags);
    out.U32(entry.size);
    // Optional fields carry no marker of their own, so the flags written above are the only sign
    // of which follow. The other flag bits are written but add no field.
    if (entry.flags & kEntryHasDescription)
        out.String(entry.description);
    if (entry.flags & kEntryDesktopShortcut)
        out.String(entry.shortcutName);
    if (entry.flags & kEntryLink) {
        // The signed index keeps its bit pattern: -1 is written as FF FF FF FF.
        out.U32(static_cast<std::uint32_t>(entry.linkIndex));
        out.String(entry.linkText);
    }
    if (entry.flags & kEntryComServer) {
        out.String(entry.classId);
        out.String(entry.classDescription);
    }
    // File types come last, after the class fields, although their flag bit is the lower one.
    if (entry.flags & kEntryFileTypes) {
        out.String(entry.fileTypeText);
        out.U32(static_cast<std::uint32_t>(entry.fileTypes.size()));
        for (const FileTypeDescription& type : entry.fileTypes)
            WriteFileType(out, type);
    }
}

std::vector<BYTE> WritePackage(const PackageDescription& package) {
    PackageBytes out;
    out.U32(package.magic);
    out.U32(package.version);
    // The list holds pointers so that the strings are not copied.
    for (const std::string* text :
         {&package.title, &package.company, &package.makerAddress, &package.productAddress,
          &package.productKey, &package.installFolder, &package.s6})
        out.String(*text);
    // Both blocks are always present; an empty picture is written as a length of 0.
    out.Block(package.pictures[0]);
    out.Block(package.pictures[1]);
    out.U32(static_cast<std::uint32_t>(package.entries.size()));
    for (const EntryDescription& entry : package.entries)
        WriteEntry(out, entry);
    return out.Data();
}
