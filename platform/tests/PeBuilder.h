/*
 * BuildPe turns a PeLayout into the bytes of a whole image. It builds the resource section first,
 * because the address of the export section depends on its size, then writes the headers that
 * point to both. The section builders work with offsets from their own start and take the
 * section's RVA as a parameter, since some fields hold offsets and others RVAs. The Put helpers
 * overwrite bytes that already exist, so each buffer is sized before its fields are filled in.
 */
#pragma once
// Builds PE32 and PE32+ images in memory for tests of the module readers: a
// resource section (type, name and language directories, data entries,
// strings and data) and an export section whose name table names the given
// entries. Nothing in an image can run; it is only ever read as data.
//
// Offsets in the image: DOS header at 0 (e_lfanew 64), PE header at 64,
// section table right after the optional header, the resource section at
// file offset 0x400 (RVA 0x1000), the export section after it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace pe_builder {

// A type or name: "#123" for a numeric id, anything else a text (ASCII).
struct PeResource {
    std::string type;
    std::string name;
    std::vector<std::uint8_t> data;
    std::uint16_t language = 0x0409;
};

struct PeLayout {
    bool pe32plus = true;
    std::vector<PeResource> resources;
    std::vector<std::string> exports;
    // Replaces the built resource section (its RVA is kResourceRva).
    std::optional<std::vector<std::uint8_t>> rawResourceSection;
};

constexpr std::uint32_t kResourceRva = 0x1000;
constexpr std::uint32_t kResourceFileOffset = 0x400;
constexpr std::uint32_t kFileAlignment = 0x200;
constexpr std::uint32_t kSectionAlignment = 0x1000;

// Stores the low 16 bits of v, lowest byte first, and drops the rest. Both bytes must already lie
// inside b, as the vector is not grown.
inline void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}
inline void Put64(std::vector<std::uint8_t>& b, std::size_t at, std::uint64_t v) {
    Put32(b, at, static_cast<std::uint32_t>(v));
    Put32(b, at + 4, static_cast<std::uint32_t>(v >> 32));
}
// Rounds v up to a multiple of a, which must not be zero: 0x201 with 0x200 gives 0x400, while 0
// stays 0.
inline std::size_t AlignUp(std::size_t v, std::size_t a) {
    return (v + a - 1) / a * a;
}

// A lone "#" and "#12a" are texts, because at least one digit and nothing but digits must follow
// the sign.
inline bool IsIdName(const std::string& s) {
    return s.size() >= 2 && s[0] == '#' &&
           std::all_of(s.begin() + 1, s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Directory entries sort text names first, then ids (the order the format keeps); the order among
// texts and among ids is the order given.
inline std::vector<std::string> DirectoryOrder(const std::vector<std::string>& keys) {
    // The first pass takes texts and the second ids, and a repeated key is kept once: "#2", "B",
    // "#1", "B" becomes "B", "#2", "#1".
    std::vector<std::string> order;
    for (int pass = 0; pass < 2; ++pass)
        for (const std::string& k : keys)
            if (IsIdName(k) == (pass == 1) && std::find(order.begin(), order.end(), k) == order.end())
                order.push_back(k);
    return order;
}

// The resource section for resources at RVA rva.
inline std::vector<std::uint8_t> BuildResourceSection(const std::vector<PeResource>& resources,
                                                      std::uint32_t rva) {
    // The work has two phases. The loops up to the allocation of out fix the offset of each
    // directory and data entry; after that the fields are written, while strings and data are
    // appended behind them.
    std::vector<std::string> typeKeys;
    for (const PeResource& r : resources)
        typeKeys.push_back(r.type);
    const std::vector<std::string> types = DirectoryOrder(typeKeys);
    // One resource on its way into the section. It points into the caller's vector, nameDir is the
    // offset of its language directory and dataEntry that of its 16-byte data entry.
    struct Leaf {
        const PeResource* resource;
        std::size_t nameDir = 0, dataEntry = 0;
    };
    struct Type {
        std::string key;
        std::size_t dir = 0;
        std::vector<Leaf> leaves;
    };
    std::vector<Type> table;
    for (const std::string& t : types) {
        Type type{t, 0, {}};
        std::vector<std::string> names;
        for (const PeResource& r : resources)
            if (r.type == t)
                names.push_back(r.name);
        for (const std::string& n : DirectoryOrder(names))
            for (const PeResource& r : resources)
                if (r.type == t && r.name == n) {
                    type.leaves.push_back({&r});
                    // The first resource with this type and name wins; a second one is left out
                    // even if its language differs.
                    break;
                }
        table.push_back(type);
    }
    // A directory is a 16-byte header followed by 8 bytes per entry. For a single resource the
    // type directory is at 0, the name directory at 24, the language directory at 48 and the data
    // entry at 72, so strings start at 88.
    auto dirSize = [](std::size_t entries) { return 16 + 8 * entries; };
    std::size_t at = dirSize(table.size());
    for (Type& t : table) {
        t.dir = at;
        at += dirSize(t.leaves.size());
    }
    for (Type& t : table)
        for (Leaf& l : t.leaves) {
            l.nameDir = at;
            at += dirSize(1);
        }
    for (Type& t : table)
        for (Leaf& l : t.leaves) {
            l.dataEntry = at;
            at += 16;
        }
    std::vector<std::uint8_t> out(at, 0);
    // Writes the number of text entries at offset 12 and of ids at 14. Readers tell the two groups
    // apart by these counts, so the entries must follow in the order DirectoryOrder gives.
    auto countsOf = [](const std::vector<std::string>& keys, std::size_t dir, std::vector<std::uint8_t>& b) {
        std::size_t named = 0;
        for (const std::string& k : keys)
            named += IsIdName(k) ? 0 : 1;
        Put16(b, dir + 12, static_cast<std::uint32_t>(named));
        Put16(b, dir + 14, static_cast<std::uint32_t>(keys.size() - named));
    };
    // A key's field: an id, or the offset of its counted UTF-16 string (appended) with the high bit.
    auto keyField = [&out](const std::string& key) -> std::uint32_t {
        if (IsIdName(key))
            return static_cast<std::uint32_t>(std::stoul(key.substr(1)));
        // The string consists of 16-bit units and so starts on an even offset. "AB" at offset 88
        // is stored as a count of 2 and two units, without a terminator, and the field becomes
        // 0x80000058.
        out.resize(AlignUp(out.size(), 2));
        const std::size_t s = out.size();
        out.resize(s + 2 + 2 * key.size());
        Put16(out, s, static_cast<std::uint32_t>(key.size()));
        for (std::size_t i = 0; i < key.size(); ++i)
            Put16(out, s + 2 + 2 * i, static_cast<std::uint8_t>(key[i]));
        return 0x80000000u | static_cast<std::uint32_t>(s);
    };
    countsOf(types, 0, out);
    for (std::size_t i = 0; i < table.size(); ++i) {
        Type& t = table[i];
        const std::uint32_t field = keyField(t.key);
        Put32(out, 16 + 8 * i, field);
        // Here the high bit says that the offset leads to another directory and not to a data
        // entry.
        Put32(out, 16 + 8 * i + 4, 0x80000000u | static_cast<std::uint32_t>(t.dir));
        std::vector<std::string> names;
        for (const Leaf& l : t.leaves)
            names.push_back(l.resource->name);
        countsOf(names, t.dir, out);
        for (std::size_t j = 0; j < t.leaves.size(); ++j) {
            Leaf& l = t.leaves[j];
            const std::uint32_t nameField = keyField(l.resource->name);
            Put32(out, t.dir + 16 + 8 * j, nameField);
            Put32(out, t.dir + 16 + 8 * j + 4, 0x80000000u | static_cast<std::uint32_t>(l.nameDir));
            // The language directory has one id entry. Its offset goes in without the high bit,
            // which makes it point to the data entry and ends the tree.
            Put16(out, l.nameDir + 14, 1);
            Put32(out, l.nameDir + 16, l.resource->language);
            Put32(out, l.nameDir + 20, static_cast<std::uint32_t>(l.dataEntry));
        }
    }
    for (Type& t : table)
        for (Leaf& l : t.leaves) {
            // Strings may end at any even offset, so the data is moved up to a multiple of 4, for
            // example from 94 to 96.
            out.resize(AlignUp(out.size(), 4));
            const std::size_t d = out.size();
            out.insert(out.end(), l.resource->data.begin(), l.resource->data.end());
            // Unlike the directory offsets, this field is an RVA: data at offset 96 of a section
            // at 0x1000 gets 0x1060. The size beside it leaves out any padding.
            Put32(out, l.dataEntry, rva + static_cast<std::uint32_t>(d));
            Put32(out, l.dataEntry + 4, static_cast<std::uint32_t>(l.resource->data.size()));
        }
    return out;
}

inline std::vector<std::uint8_t> BuildExportSection(const std::vector<std::string>& exports,
                                                    std::uint32_t rva) {
    std::vector<std::string> names = exports;
    // The format keeps export names in ascending order so that they can be found by binary search.
    // Sorting a copy leaves the caller's list alone.
    std::sort(names.begin(), names.end());
    const std::size_t n = names.size();
    // The tables follow the 40-byte export directory. With two names the functions are at 40, the
    // name pointers at 48, the ordinals at 56 and the strings from 60 on.
    const std::size_t functions = 40, namePointers = functions + 4 * n, ordinals = namePointers + 4 * n;
    std::size_t at = ordinals + 2 * n;
    std::vector<std::uint8_t> out(at, 0);
    const std::string dllName = "fixture.8bf";
    auto text = [&out](const std::string& s) {
        const std::size_t p = out.size();
        out.insert(out.end(), s.begin(), s.end());
        out.push_back(0);
        return static_cast<std::uint32_t>(p);
    };
    // The string is appended before Put32 starts writing, so a buffer that moves as it grows does
    // no harm to the write.
    Put32(out, 12, rva + text(dllName));
    Put32(out, 16, 1);  // ordinal base
    Put32(out, 20, static_cast<std::uint32_t>(n));
    Put32(out, 24, static_cast<std::uint32_t>(n));
    Put32(out, 28, rva + static_cast<std::uint32_t>(functions));
    Put32(out, 32, rva + static_cast<std::uint32_t>(namePointers));
    Put32(out, 36, rva + static_cast<std::uint32_t>(ordinals));
    for (std::size_t i = 0; i < n; ++i) {
        Put32(out, functions + 4 * i, kResourceRva);  // never called: any address in the image
        Put32(out, namePointers + 4 * i, rva + text(names[i]));
        // The table holds indexes without the ordinal base, so name 0 has ordinal 1.
        Put16(out, ordinals + 2 * i, static_cast<std::uint32_t>(i));
    }
    return out;
}

inline std::vector<std::uint8_t> BuildPe(const PeLayout& layout) {
    const std::vector<std::uint8_t> rsrc = layout.rawResourceSection
                                               ? *layout.rawResourceSection
                                               : BuildResourceSection(layout.resources, kResourceRva);
    // The export section starts on the next section boundary. Counting at least one byte keeps the
    // two addresses apart when the resource section is empty: 0 bytes give 0x2000, and 0x1001
    // bytes give 0x3000.
    const std::uint32_t exportRva =
        kResourceRva +
        static_cast<std::uint32_t>(AlignUp(std::max<std::size_t>(rsrc.size(), 1), kSectionAlignment));
    const std::vector<std::uint8_t> edata =
        layout.exports.empty() ? std::vector<std::uint8_t>{} : BuildExportSection(layout.exports, exportRva);
    // Both sizes include sixteen 8-byte data directories, after 112 bytes of other fields for
    // PE32+ and 96 for PE32.
    const std::uint32_t optionalSize = layout.pe32plus ? 240 : 224;
    const std::uint32_t sectionCount = edata.empty() ? 1 : 2;
    const std::size_t rsrcRaw = AlignUp(rsrc.size(), kFileAlignment);
    const std::size_t edataOffset = kResourceFileOffset + rsrcRaw;
    const std::size_t edataRaw = AlignUp(edata.size(), kFileAlignment);
    // Zero filling supplies the padding between sections and the header fields that are not set
    // below.
    std::vector<std::uint8_t> b(edataOffset + edataRaw, 0);
    b[0] = 'M';
    b[1] = 'Z';
    Put32(b, 0x3C, 64);
    std::memcpy(&b[64], "PE\0\0", 4);
    const std::size_t coff = 68;
    Put16(b, coff, layout.pe32plus ? 0x8664 : 0x14C);
    Put16(b, coff + 2, sectionCount);
    Put16(b, coff + 16, optionalSize);
    Put16(b, coff + 18, 0x2102);  // executable, DLL
    const std::size_t opt = coff + 20;
    Put16(b, opt, layout.pe32plus ? 0x20B : 0x10B);
    // PE32 has one more 4-byte field before its image base. Both bases end at 32, so the alignment
    // and size fields below share their offsets.
    const std::size_t base = layout.pe32plus ? 24 : 28;  // image base (8 or 4 bytes)
    if (layout.pe32plus)
        Put64(b, opt + base, 0x180000000ull);
    else
        Put32(b, opt + base, 0x10000000u);
    Put32(b, opt + 32, kSectionAlignment);
    Put32(b, opt + 36, kFileAlignment);
    // The extra byte makes the size cover one more page after exportRva even when there are no
    // exports.
    Put32(b, opt + 56, static_cast<std::uint32_t>(exportRva + AlignUp(edata.size() + 1, kSectionAlignment)));
    Put32(b, opt + 60, kResourceFileOffset);
    const std::size_t dirs = layout.pe32plus ? 112 : 96;
    // The number of data directories sits in the four bytes just before the table.
    Put32(b, opt + dirs - 4, 16);
    if (!edata.empty()) {
        Put32(b, opt + dirs, exportRva);
        Put32(b, opt + dirs + 4, static_cast<std::uint32_t>(edata.size()));
    }
    if (!rsrc.empty()) {
        // Resources are the third directory, hence 16 bytes in; exports are the first.
        Put32(b, opt + dirs + 16, kResourceRva);
        Put32(b, opt + dirs + 20, static_cast<std::uint32_t>(rsrc.size()));
    }
    // For PE32+ the table starts at 328 and two 40-byte headers end at 408, well below the
    // resource data at 0x400.
    const std::size_t sections = opt + optionalSize;
    // Fills in one section header. The name field has 8 bytes, so a longer name would run into the
    // size; size is the exact length, while raw is rounded up to the file alignment.
    auto section = [&b, sections](std::size_t i, const char* name, std::uint32_t rva, std::size_t size,
                                  std::size_t raw, std::size_t offset) {
        const std::size_t s = sections + 40 * i;
        std::memcpy(&b[s], name, std::strlen(name));
        Put32(b, s + 8, static_cast<std::uint32_t>(size));
        Put32(b, s + 12, rva);
        Put32(b, s + 16, static_cast<std::uint32_t>(raw));
        Put32(b, s + 20, static_cast<std::uint32_t>(offset));
        Put32(b, s + 36, 0x40000040u);  // initialised data, readable
    };
    section(0, ".rsrc", kResourceRva, rsrc.size(), rsrcRaw, kResourceFileOffset);
    std::copy(rsrc.begin(), rsrc.end(), b.begin() + kResourceFileOffset);
    if (!edata.empty()) {
        section(1, ".edata", exportRva, edata.size(), edataRaw, edataOffset);
        std::copy(edata.begin(), edata.end(), b.begin() + static_cast<std::ptrdiff_t>(edataOffset));
    }
    return b;
}

}  // namespace pe_builder
