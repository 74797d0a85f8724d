// The resource directory and export names of PE32 and PE32+ images, read as
// data. Every offset, size and count is checked against the bytes; the tree is
// read three levels deep (type, name, language) and no further.
#include <algorithm>

#include "platform/LittleEndian.h"
#include "platform/ModuleImage.h"
#include "platform/TextCodec.h"

namespace pe_resources {

constexpr WORD kPe32Magic = 0x10B;
constexpr WORD kPe32PlusMagic = 0x20B;
constexpr std::size_t kExportDirectory = 0;
constexpr std::size_t kResourceDirectory = 2;
constexpr std::uint32_t kHighBit = 0x80000000u;

// A byte range that refuses reads past its end (64-bit offsets, so no sum wraps).
struct Bytes {
    const BYTE* data;
    std::uint64_t size;

    bool Has(std::uint64_t offset, std::uint64_t count) const {
        return offset <= size && count <= size - offset;
    }
    bool U16(std::uint64_t offset, WORD& value) const {
        if (!Has(offset, 2))
            return false;
        value = LoadLE<WORD>(data + offset);
        return true;
    }
    bool U32(std::uint64_t offset, DWORD& value) const {
        if (!Has(offset, 4))
            return false;
        value = LoadLE<DWORD>(data + offset);
        return true;
    }
};

struct Section {
    DWORD virtualAddress;
    DWORD rawSize;
    DWORD rawPointer;
};

struct Image {
    Bytes file;
    std::vector<Section> sections;
    DWORD directoryRva[16] = {};
    DWORD directorySize[16] = {};
};

bool ReadHeaders(const BYTE* bytes, std::size_t size, Image& image) {
    image.file = {bytes, size};
    const Bytes& file = image.file;
    WORD mz = 0;
    DWORD peOffset = 0;
    DWORD signature = 0;
    if (!file.U16(0, mz) || mz != 0x5A4D || !file.U32(0x3C, peOffset) || !file.U32(peOffset, signature) ||
        signature != 0x00004550)
        return false;
    const std::uint64_t coff = std::uint64_t(peOffset) + 4;
    WORD sectionCount = 0;
    WORD optionalSize = 0;
    if (!file.U16(coff + 2, sectionCount) || !file.U16(coff + 16, optionalSize))
        return false;
    const std::uint64_t optional = coff + 20;
    WORD magic = 0;
    if (!file.Has(optional, optionalSize) || !file.U16(optional, magic))
        return false;
    std::uint64_t countOffset;
    if (magic == kPe32Magic)
        countOffset = 92;
    else if (magic == kPe32PlusMagic)
        countOffset = 108;
    else
        return false;
    DWORD directoryCount = 0;
    if (optionalSize < countOffset + 4 || !file.U32(optional + countOffset, directoryCount))
        return false;
    // Only the directories the optional header really holds.
    const std::uint64_t room = (optionalSize - countOffset - 4) / 8;
    const std::uint64_t count = std::min<std::uint64_t>({directoryCount, room, 16});
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t at = optional + countOffset + 4 + i * 8;
        if (!file.U32(at, image.directoryRva[i]) || !file.U32(at + 4, image.directorySize[i]))
            return false;
    }
    const std::uint64_t table = optional + optionalSize;
    if (!file.Has(table, std::uint64_t(sectionCount) * 40))
        return false;
    image.sections.reserve(sectionCount);
    for (std::uint64_t i = 0; i < sectionCount; ++i) {
        const std::uint64_t at = table + i * 40;
        Section section{};
        file.U32(at + 12, section.virtualAddress);
        file.U32(at + 16, section.rawSize);
        file.U32(at + 20, section.rawPointer);
        image.sections.push_back(section);
    }
    return true;
}

// The file range holding [rva, rva + count) through the section table: its
// offset and the end of its section's bytes in the file. False when no
// section's file bytes hold all of it.
bool Locate(const Image& image, DWORD rva, std::uint64_t count, std::uint64_t& offset, std::uint64_t& end) {
    for (const Section& section : image.sections) {
        if (rva < section.virtualAddress || rva - section.virtualAddress >= section.rawSize)
            continue;
        // A section whose file bytes run past the end of the file is damaged (a cut file, say).
        const std::uint64_t sectionEnd = std::uint64_t(section.rawPointer) + section.rawSize;
        if (sectionEnd > image.file.size)
            return false;
        offset = std::uint64_t(section.rawPointer) + (rva - section.virtualAddress);
        if (offset > sectionEnd || count > sectionEnd - offset)
            return false;
        end = sectionEnd;
        return true;
    }
    return false;
}

// Walks the resource tree of one image.
struct TreeReader {
    const Image& image;
    Bytes tree;  // from the root directory to the end of its section's file bytes
    std::size_t entriesVisited = 0;
    std::size_t nameChars = 0;

    // A directory entry's type or name: an id, or a counted UTF-16 string in the tree.
    bool Key(DWORD field, ModuleResourceKey& key) {
        if ((field & kHighBit) == 0) {
            key.isId = true;
            key.id = static_cast<WORD>(field);
            return true;
        }
        const std::uint64_t at = field & ~kHighBit;
        WORD length = 0;
        if (!tree.U16(at, length) || !tree.Has(at + 2, std::uint64_t(length) * 2))
            return false;
        nameChars += length;
        if (nameChars > kMaxModuleResourceNameChars)
            return false;
        key.isId = false;
        key.text.clear();
        const BYTE* units = tree.data + at + 2;
        for (std::size_t i = 0; i < length; ++i) {
            std::uint32_t c = LoadLE<WORD>(units + 2 * i);
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < length) {
                const std::uint32_t low = LoadLE<WORD>(units + 2 * (i + 1));
                if (low >= 0xDC00 && low < 0xE000) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
            if (c >= 0xD800 && c < 0xE000)
                c = 0xFFFD;  // a lone surrogate
            AppendUtf8(key.text, c);
        }
        return true;
    }

    // A directory's entry count and the offset of its first entry.
    bool Directory(std::uint64_t at, std::uint64_t& count, std::uint64_t& first) {
        WORD named = 0;
        WORD ids = 0;
        if (!tree.U16(at + 12, named) || !tree.U16(at + 14, ids))
            return false;
        count = std::uint64_t(named) + ids;
        first = at + 16;
        if (!tree.Has(first, count * 8))
            return false;
        // Shared subdirectories could multiply the work: every entry read counts.
        entriesVisited += count;
        return entriesVisited <= kMaxModuleResourceEntries;
    }

    bool Entry(std::uint64_t at, DWORD& name, DWORD& target) {
        return tree.U32(at, name) && tree.U32(at + 4, target);
    }

    // The first language of one name: its data through the section table.
    bool Languages(std::uint64_t at, ModuleResourceType& type, ModuleResourceKey&& name) {
        std::uint64_t count = 0;
        std::uint64_t first = 0;
        if (!Directory(at, count, first))
            return false;
        if (count == 0)
            return true;  // a name without data is not found
        DWORD language = 0;
        DWORD target = 0;
        if (!Entry(first, language, target) || (target & kHighBit) != 0)
            return false;  // a fourth level
        DWORD rva = 0;
        DWORD size = 0;
        if (!tree.U32(target, rva) || !tree.U32(std::uint64_t(target) + 4, size) || !tree.Has(target, 16))
            return false;
        std::uint64_t offset = 0;
        std::uint64_t end = 0;
        if (!Locate(image, rva, size, offset, end))
            return false;
        type.names.push_back({std::move(name), image.file.data + offset, size});
        return true;
    }

    bool Names(std::uint64_t at, ModuleResourceType& type) {
        std::uint64_t count = 0;
        std::uint64_t first = 0;
        if (!Directory(at, count, first))
            return false;
        for (std::uint64_t i = 0; i < count; ++i) {
            DWORD nameField = 0;
            DWORD target = 0;
            ModuleResourceKey name;
            if (!Entry(first + i * 8, nameField, target) || (target & kHighBit) == 0 ||
                !Key(nameField, name) || !Languages(target & ~kHighBit, type, std::move(name)))
                return false;
        }
        return true;
    }

    bool Types(ModuleResourceTable& table) {
        std::uint64_t count = 0;
        std::uint64_t first = 0;
        if (!Directory(0, count, first))
            return false;
        for (std::uint64_t i = 0; i < count; ++i) {
            DWORD typeField = 0;
            DWORD target = 0;
            ModuleResourceType type;
            if (!Entry(first + i * 8, typeField, target) || (target & kHighBit) == 0 ||
                !Key(typeField, type.key) || !Names(target & ~kHighBit, type))
                return false;
            table.push_back(std::move(type));
        }
        return true;
    }
};

}  // namespace pe_resources

bool ReadPeResources(const BYTE* bytes, std::size_t size, ModuleResourceTable& table) {
    using namespace pe_resources;
    table.clear();
    Image image;
    if (!ReadHeaders(bytes, size, image))
        return false;
    const DWORD rva = image.directoryRva[kResourceDirectory];
    if (rva == 0 || image.directorySize[kResourceDirectory] == 0)
        return true;  // an image without resources
    std::uint64_t offset = 0;
    std::uint64_t end = 0;
    if (!Locate(image, rva, 16, offset, end))
        return false;
    TreeReader reader{image, {bytes + offset, end - offset}};
    if (!reader.Types(table)) {
        table.clear();
        return false;
    }
    return true;
}

bool PeExportsName(const BYTE* bytes, std::size_t size, std::string_view name) {
    using namespace pe_resources;
    Image image;
    if (name.empty() || !ReadHeaders(bytes, size, image))
        return false;
    const DWORD rva = image.directoryRva[kExportDirectory];
    if (rva == 0 || image.directorySize[kExportDirectory] == 0)
        return false;
    std::uint64_t directory = 0;
    std::uint64_t end = 0;
    if (!Locate(image, rva, 40, directory, end))
        return false;
    const Bytes& file = image.file;
    DWORD functionCount = 0;
    DWORD nameCount = 0;
    DWORD namesRva = 0;
    DWORD ordinalsRva = 0;
    file.U32(directory + 20, functionCount);
    file.U32(directory + 24, nameCount);
    file.U32(directory + 32, namesRva);
    file.U32(directory + 36, ordinalsRva);
    if (nameCount == 0)
        return false;
    std::uint64_t names = 0;
    std::uint64_t ordinals = 0;
    if (!Locate(image, namesRva, std::uint64_t(nameCount) * 4, names, end) ||
        !Locate(image, ordinalsRva, std::uint64_t(nameCount) * 2, ordinals, end))
        return false;
    for (std::uint64_t i = 0; i < nameCount; ++i) {
        DWORD textRva = 0;
        file.U32(names + i * 4, textRva);
        std::uint64_t text = 0;
        std::uint64_t textEnd = 0;
        if (!Locate(image, textRva, name.size() + 1, text, textEnd))
            continue;  // too short to be this name, or outside the file
        if (std::memcmp(file.data + text, name.data(), name.size()) != 0 ||
            file.data[text + name.size()] != 0)
            continue;
        WORD ordinal = 0;
        file.U16(ordinals + i * 2, ordinal);
        return ordinal < functionCount;
    }
    return false;
}
