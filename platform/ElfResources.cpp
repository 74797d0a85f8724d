// The resource section of ELF64 little-endian files (platform/ModuleResources.h),
// found through the section headers and read as data; every offset, size and
// count is checked against the file.
#include <algorithm>
#include <cstddef>
#include <map>

#include "platform/LittleEndian.h"
#include "platform/ModuleImage.h"
#include "platform/ModuleResources.h"

namespace elf_resources {

constexpr BYTE kClass64 = 2;
constexpr BYTE kLittleEndian = 1;
constexpr std::uint64_t kHeaderSize = 64;
constexpr std::uint64_t kSectionHeaderSize = 64;
constexpr DWORD kNoBits = 8;
constexpr WORD kExtendedIndex = 0xFFFF;

struct Bytes {
    const BYTE* data;
    std::uint64_t size;

    // Comparing count with size - offset, after offset is known to fit, avoids the sum offset +
    // count, which could wrap. With size 100, Has(96, 4) and Has(100, 0) hold and Has(96, 5)
    // fails.
    bool Has(std::uint64_t offset, std::uint64_t count) const {
        return offset <= size && count <= size - offset;
    }
    template <StoredNumber T>
    bool Read(std::uint64_t offset, T& value) const {
        if (!Has(offset, sizeof(T)))
            return false;
        value = LoadLE<T>(data + offset);
        return true;
    }
};

struct SectionHeader {
    DWORD name = 0;
    DWORD type = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    DWORD link = 0;
};

// The added numbers are the field positions in an ELF64 section header. On false, header may be
// partly filled.
bool ReadSectionHeader(const Bytes& file, std::uint64_t at, SectionHeader& header) {
    return file.Read(at, header.name) && file.Read(at + 4, header.type) &&
           file.Read(at + 24, header.offset) && file.Read(at + 32, header.size) &&
           file.Read(at + 40, header.link);
}

// The text of a fixed field: it must end with a NUL inside the field.
bool FieldText(const char* field, std::size_t size, std::string& text) {
    const void* nul = std::memchr(field, 0, size);
    if (nul == nullptr)
        return false;
    text.assign(field, static_cast<const char*>(nul));
    return true;
}

// "#123" and text keys compared as the lookups compare them, for finding a repeat.
std::string Folded(const ModuleResourceKey& key) {
    // The first character keeps id 5 ("#5") apart from the text key "5" ("$5"). Only A to Z are
    // folded, whatever the locale.
    if (key.isId)
        return "#" + std::to_string(key.id);
    std::string folded = "$";
    for (const char c : key.text)
        folded += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return folded;
}

// Adds one table entry for each distinct type, in order of first appearance, and gives each name
// the address of its data inside section. On false the table may already hold earlier records, so
// the caller clears it.
bool ReadRecords(const Bytes& section, ModuleResourceTable& table) {
    // Folded type to its position in table; a position stays right while table grows.
    std::map<std::string, std::size_t> typeIndex;
    std::map<std::string, bool> seenNames;  // type + NUL + name
    std::size_t records = 0;
    std::uint64_t at = 0;
    while (at < section.size) {
        DWORD magic = 0;
        // Fewer than four bytes are left here, too few for a magic number, so they pass only as
        // zero padding.
        if (!section.Read(at, magic))
            return std::all_of(section.data + at, section.data + section.size, [](BYTE b) { return b == 0; });
        if (magic == 0) {
            at += QV_RESOURCE_ALIGN;  // padding between objects
            continue;
        }
        DWORD dataSize = 0;
        // The order matters: once the whole header is known to fit, at + sizeof(QvResourceHeader)
        // lies within the section and can be used to check the data.
        if (magic != QV_RESOURCE_MAGIC || !section.Has(at, sizeof(QvResourceHeader)) ||
            !section.Read(at + 4, dataSize) || !section.Has(at + sizeof(QvResourceHeader), dataSize) ||
            ++records > kMaxModuleResourceEntries)
            return false;
        const char* header = reinterpret_cast<const char*>(section.data + at);
        std::string typeText;
        std::string nameText;
        if (!FieldText(header + offsetof(QvResourceHeader, type), QV_RESOURCE_TYPE_SIZE, typeText) ||
            !FieldText(header + offsetof(QvResourceHeader, name), QV_RESOURCE_NAME_SIZE, nameText))
            return false;
        ModuleResourceKey type = ModuleResourceKeyOf(typeText.c_str());
        ModuleResourceKey name = ModuleResourceKeyOf(nameText.c_str());
        const std::string typeFolded = Folded(type);
        auto found = typeIndex.find(typeFolded);
        if (found == typeIndex.end()) {
            found = typeIndex.emplace(typeFolded, table.size()).first;
            table.push_back({std::move(type), {}});
        }
        // The first record of a type and name wins; a repeat is skipped without an error.
        // FieldText lets no NUL into the texts, so the separator keeps "a" + "bc" apart from "ab"
        // + "c".
        if (seenNames.emplace(typeFolded + '\0' + Folded(name), true).second)
            table[found->second].names.push_back(
                {std::move(name), section.data + at + sizeof(QvResourceHeader), dataSize});
        const std::uint64_t next = at + sizeof(QvResourceHeader) + dataSize;
        // Rounds up to the next multiple; were the alignment 8, 45 would become 48 and 48 would
        // stay. Passing section.size this way just ends the loop.
        at = (next + QV_RESOURCE_ALIGN - 1) / QV_RESOURCE_ALIGN * QV_RESOURCE_ALIGN;
    }
    return true;
}

}  // namespace elf_resources

// True with an empty table means that no section has the wanted name; false means an unsupported
// or malformed file, and leaves the table empty too.
bool ReadElfResources(const BYTE* bytes, std::size_t size, ModuleResourceTable& table) {
    using namespace elf_resources;
    table.clear();
    const Bytes file{bytes, size};
    // The size test must precede bytes[4] and bytes[5]. It also means the four header reads below
    // cannot fail, so their results are not tested.
    if (!LooksLikeElf(bytes, size) || size < kHeaderSize || bytes[4] != kClass64 || bytes[5] != kLittleEndian)
        return false;
    std::uint64_t tableOffset = 0;
    WORD entrySize = 0;
    WORD count16 = 0;
    WORD namesIndex16 = 0;
    file.Read(0x28, tableOffset);
    file.Read(0x3A, entrySize);
    file.Read(0x3C, count16);
    file.Read(0x3E, namesIndex16);
    if (tableOffset == 0)
        return true;  // no section headers: no resource section
    // Larger entries are accepted, since entrySize is the stride; this test also keeps the
    // division below from dividing by zero.
    if (entrySize < kSectionHeaderSize)
        return false;
    // Many sections, or a high name-table index, are kept in the first header.
    SectionHeader zero;
    if (!ReadSectionHeader(file, tableOffset, zero))
        return false;
    const std::uint64_t count = count16 != 0 ? count16 : zero.size;
    const std::uint64_t namesIndex = namesIndex16 != kExtendedIndex ? namesIndex16 : zero.link;
    // Reading the first header proved that tableOffset is within the file, so the subtraction
    // cannot wrap. Dividing avoids an overflowing product: 1000 bytes left and 64-byte entries
    // allow 15 headers. A count of zero fails through namesIndex >= count.
    if (count > (file.size - tableOffset) / entrySize || namesIndex >= count)
        return false;
    SectionHeader names;
    if (!ReadSectionHeader(file, tableOffset + namesIndex * entrySize, names) || names.type == kNoBits ||
        !file.Has(names.offset, names.size))
        return false;
    const std::string_view wanted(QV_RESOURCE_SECTION);
    for (std::uint64_t i = 0; i < count; ++i) {
        SectionHeader section;
        if (!ReadSectionHeader(file, tableOffset + i * entrySize, section))
            return false;
        // The name and its NUL must fit in the name table before they are compared. With 20 bytes
        // of names and 8 wanted characters, a name at 11 is compared and one at 12 is skipped.
        if (section.name >= names.size || names.size - section.name < wanted.size() + 1)
            continue;
        const char* name = reinterpret_cast<const char*>(bytes + names.offset + section.name);
        if (std::memcmp(name, wanted.data(), wanted.size()) != 0 || name[wanted.size()] != '\0')
            continue;
        // A section of this type occupies no bytes in the file, so there is nothing to read. The
        // first section with the wanted name decides the result.
        if (section.type == kNoBits || !file.Has(section.offset, section.size))
            return false;
        if (!ReadRecords({bytes + section.offset, section.size}, table)) {
            table.clear();
            return false;
        }
        return true;
    }
    return true;
}
