#pragma once
// Writes setup packages in the form SetupPackage reads (uninstaller form: no
// archive block, no file contents). Texts are written as given, as their
// stored (Windows-1252) bytes. Nothing is validated, so tests can write
// packages the reader must refuse; PackageBytes writes single fields for the
// cases a description cannot express (a wrong marker, a stated length past
// the data).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Win32Types.h"
#include "purgix/PackageFlags.h"

// The fields of one FileTypeRecord.
struct FileTypeDescription {
    std::string progId;
    std::string description;
    std::uint32_t iconIndex = 0;
    std::string handlerId;  // empty, or a registry GUID
    std::uint32_t handlerEntry = 0;
    std::vector<std::string> ownExtensions;
    std::vector<std::string> alsoOpensExtensions;
};

// The fields of one PackageEntry; those of a flag are written only when the
// flag is set, in the order the format puts them.
struct EntryDescription {
    std::string name;
    std::uint32_t flags = 0;
    std::uint32_t size = 0;
    std::string description;                     // 0x04
    std::string shortcutName;                    // 0x08
    std::int32_t linkIndex = -1;                 // 0x20
    std::string linkText;                        // 0x20
    std::string classId;                         // 0x80
    std::string classDescription;                // 0x80
    std::string fileTypeText;                    // 0x40
    std::vector<FileTypeDescription> fileTypes;  // 0x40; the count is their number
};

struct PackageDescription {
    std::uint32_t magic = kSetupPackageMagic;
    std::uint32_t version = kSetupPackageVersion;
    std::string title;           // s0
    std::string company;         // s1
    std::string makerAddress;    // s2
    std::string productAddress;  // s3
    std::string productKey;      // s4
    std::string installFolder;   // s5
    std::string s6;
    std::vector<BYTE> pictures[2];          // JPEG files
    std::vector<EntryDescription> entries;  // the count is their number
};

// A growing little-endian byte string.
class PackageBytes {
public:
    void U32(std::uint32_t value);
    // Marker 0xFF, the length, the characters.
    void String(const std::string& text);
    // Any marker and stated length, then the characters as given.
    void RawString(BYTE marker, std::uint32_t statedLength, const std::string& characters);
    // A u32 length and the bytes.
    void Block(const std::vector<BYTE>& bytes);
    // A u32 count and the strings.
    void StringList(const std::vector<std::string>& texts);
    void Bytes(const void* data, std::size_t size);

    const std::vector<BYTE>& Data() const { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
};

void WriteFileType(PackageBytes& out, const FileTypeDescription& type);
void WriteEntry(PackageBytes& out, const EntryDescription& entry);
std::vector<BYTE> WritePackage(const PackageDescription& package);
