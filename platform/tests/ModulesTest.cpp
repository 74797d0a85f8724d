/*
 * Checks the Win32-style module calls on a POSIX system: loading as data or as code, finding and
 * enumerating resources, looking up exports, and freeing. Most tests build a PE or ELF image in
 * memory, write it under the test's own root and open it by path; the damage tests also hand the
 * bytes straight to ReadPeResources, ReadElfResources or PeExportsName. Those readers fill a
 * ModuleResourceTable whose entries point into the image, so the image has to outlive the table's
 * use. The last part of each format's tests cuts and flips bytes and then reads whatever was
 * accepted.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/ModuleImage.h"
#include "platform/ModuleResources.h"
#include "platform/Modules.h"
#include "platform/testing/Oracles.h"
#include "platform/testing/TestEnv.h"
#include "platform/tests/PeBuilder.h"

namespace modules_test {

using Bytes = std::vector<std::uint8_t>;

// Replaces an existing file, which lets a loop write each of its images under the same name.
void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that can't be opened gives an empty result rather than an error, so callers that need
// content check the size.
Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A name as the enumeration hands it: "#123" for a numeric one.
std::string NameText(LPCSTR name) {
    // A numeric name is a small integer carried in the pointer itself. It has to be recognised
    // before the pointer is read as text, since nothing lies at that address.
    if (IS_INTRESOURCE(name))
        return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
    return name;
}

// Collects the names in the order the enumeration gives them. An empty list alone doesn't tell
// whether the type was missing, so the call's own return value goes to result when the caller asks
// for it.
std::vector<std::string> Names(HMODULE module, LPCSTR type, BOOL* result = nullptr) {
    std::vector<std::string> names;
    const BOOL ran = EnumResourceNamesA(
        module, type,
        [](HMODULE, LPCSTR, LPSTR name, LONG_PTR param) -> BOOL {
            // The lambda captures nothing, as it has to convert to a plain function pointer; the
            // vector travels through the LONG_PTR parameter instead. NameText makes a std::string,
            // so the names remain usable after the callback returns.
            reinterpret_cast<std::vector<std::string>*>(param)->push_back(NameText(name));
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&names));
    if (result != nullptr)
        *result = ran;
    return names;
}

// The bytes of a resource, through Find, Sizeof, Load and Lock; "absent" when not found.
std::string ResourceBytes(HMODULE module, LPCSTR name, LPCSTR type) {
    // The failure texts keep three outcomes apart: a resource that isn't found, one without a data
    // pointer, and one that is found but empty, which gives "".
    HRSRC found = FindResourceA(module, name, type);
    if (found == nullptr)
        return "absent";
    const DWORD size = SizeofResource(module, found);
    const auto* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
    if (data == nullptr)
        return "no data";
    // The size is passed along because resource data may contain NUL bytes, where a plain C string
    // would end.
    return std::string(data, size);
}

// Adds no terminating NUL, so Text("first") is 5 bytes.
Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Reads every byte the table hands out, so a resource pointing outside its file shows under ASan.
std::size_t TouchAll(const ModuleResourceTable& table) {
    // Adding the bytes up makes each one an actual read. The entries point into the image they
    // were read from, so call this while that image is still alive.
    std::size_t sum = 0;
    for (const ModuleResourceType& type : table)
        for (const QvModuleResource& r : type.names)
            for (DWORD i = 0; i < r.size; ++i)
                sum += r.data[i];
    return sum;
}

class Modules : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so each test gets its own environment
    // and files don't carry over.
    TestEnv env;

    // Returns the path as a string because the module calls take a char pointer; the caller must
    // keep the string while using its c_str().
    std::string Write(const std::string& name, const Bytes& bytes) {
        const std::filesystem::path path = env.Root() / name;
        WriteFile(path, bytes);
        return path.string();
    }
};

// --- Images made by the generator -------------------------------------------------------------------------

pe_builder::PeLayout TwoPipls(bool pe32plus) {
    // Covers the kinds of name the lookups have to tell apart: an id and a text under one text
    // type, an id under a numeric type, and a resource with no bytes at all. The tests below rely
    // on these exact names, sizes and exports.
    pe_builder::PeLayout layout;
    layout.pe32plus = pe32plus;
    layout.resources = {{"PIPL", "#16000", Text("first")},
                        {"PIPL", "Second", Text("second one")},
                        {"#10", "#5", Text("rcdata")},
                        {"Other", "X", {}}};
    layout.exports = {"PluginMain", "Another"};
    return layout;
}

TEST_F(Modules, DataModuleOfPe32AndPe32PlusEnumeratesAndFindsResources) {
    // The two formats have optional headers of different lengths, so the data directories and the
    // section table sit at different offsets. Both must give the same answers.
    for (const bool pe32plus : {false, true}) {
        SCOPED_TRACE(pe32plus ? "PE32+" : "PE32");
        const std::string path = Write("two.8bf", pe_builder::BuildPe(TwoPipls(pe32plus)));
        HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module, nullptr);
        // Text names come before ids in the directory; the type compares without case.
        BOOL ran = FALSE;
        EXPECT_EQ(Names(module, "pipl", &ran), (std::vector<std::string>{"Second", "#16000"}));
        EXPECT_EQ(ran, TRUE);
        // The text "#10" and the integer 10 name the same type, so this line and the next expect
        // the same list.
        EXPECT_EQ(Names(module, "#10"), std::vector<std::string>{"#5"});
        EXPECT_EQ(Names(module, MAKEINTRESOURCEA(10)), std::vector<std::string>{"#5"});
        // The successful call above left ran at TRUE, so the FALSE expected next can only come
        // from this call.
        EXPECT_TRUE(Names(module, "PIMI", &ran).empty());
        EXPECT_EQ(ran, FALSE);

        EXPECT_EQ(ResourceBytes(module, "#16000", "PIPL"), "first");
        EXPECT_EQ(ResourceBytes(module, MAKEINTRESOURCEA(16000), "Pipl"), "first");
        // Names, like types, are compared without case: the image holds "Second".
        EXPECT_EQ(ResourceBytes(module, "SECOND", "PIPL"), "second one");
        EXPECT_EQ(ResourceBytes(module, MAKEINTRESOURCEA(5), MAKEINTRESOURCEA(10)), "rcdata");
        // An empty resource is still found, and its data pointer must not be null, or
        // ResourceBytes would answer "no data".
        EXPECT_EQ(ResourceBytes(module, "X", "other"), "");
        // A text "#16000x" is no id; an id is no text; absent names and types are absent.
        EXPECT_EQ(ResourceBytes(module, "#16000x", "PIPL"), "absent");
        EXPECT_EQ(ResourceBytes(module, "#16001", "PIPL"), "absent");
        EXPECT_EQ(ResourceBytes(module, "#16000", "PIMI"), "absent");
        // Nothing of a data module runs or can be called.
        EXPECT_EQ(GetProcAddress(module, "PluginMain"), nullptr);
        EXPECT_EQ(FreeLibrary(module), TRUE);
    }
}

TEST_F(Modules, EnumerationStopsWhenTheCallbackSaysSo) {
    const std::string path = Write("two.8bf", pe_builder::BuildPe(TwoPipls(true)));
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    int calls = 0;
    // The type has two names, so a count of 1 shows that the enumeration ended at the first FALSE.
    // The call then returns FALSE as well, the same answer as for a type that doesn't exist.
    const BOOL ran = EnumResourceNamesA(
        module, "PIPL",
        [](HMODULE, LPCSTR type, LPSTR, LONG_PTR param) -> BOOL {
            EXPECT_STREQ(type, "PIPL");  // the caller's type comes back
            ++*reinterpret_cast<int*>(param);
            return FALSE;
        },
        reinterpret_cast<LONG_PTR>(&calls));
    EXPECT_EQ(ran, FALSE);
    EXPECT_EQ(calls, 1);
    // A callback may free the module: the enumeration goes on over its own copy of the names.
    std::vector<std::string> seen;
    EXPECT_EQ(EnumResourceNamesA(
                  module, "PIPL",
                  [](HMODULE m, LPCSTR, LPSTR name, LONG_PTR param) -> BOOL {
                      reinterpret_cast<std::vector<std::string>*>(param)->push_back(NameText(name));
                      // The first call frees the module. The second finds the handle already gone,
                      // and its failure is ignored here; what counts is that name can still be
                      // read in that second call.
                      FreeLibrary(m);
                      return TRUE;
                  },
                  reinterpret_cast<LONG_PTR>(&seen)),
              TRUE);
    EXPECT_EQ(seen, (std::vector<std::string>{"Second", "#16000"}));
    // FALSE confirms that the callback really freed the module, so the enumeration above did
    // finish without it.
    EXPECT_EQ(FreeLibrary(module), FALSE);
}

TEST_F(Modules, HandlesOfAnotherOrAFreedModuleAreRefused) {
    const std::string path = Write("two.8bf", pe_builder::BuildPe(TwoPipls(true)));
    // Opening one file twice gives two handles that are freed separately. This makes it possible
    // to offer a resource of one module to the other although both have the same content.
    HMODULE first = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HMODULE second = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    HRSRC resource = FindResourceA(first, "#16000", "PIPL");
    ASSERT_NE(resource, nullptr);
    // An HRSRC is valid only with the module it was found in, even when the other module holds an
    // identical resource.
    EXPECT_EQ(SizeofResource(second, resource), 0u);
    EXPECT_EQ(LoadResource(second, resource), nullptr);
    EXPECT_EQ(FreeLibrary(first), TRUE);
    // A freed handle is recognised as such, so a second free fails instead of touching released
    // memory. The lookups below must do the same.
    EXPECT_EQ(FreeLibrary(first), FALSE);
    EXPECT_EQ(FindResourceA(first, "#16000", "PIPL"), nullptr);
    EXPECT_EQ(Names(first, "PIPL").size(), 0u);
    EXPECT_EQ(FreeLibrary(nullptr), FALSE);
    // Freeing the first module must have left the second one loaded.
    EXPECT_EQ(FreeLibrary(second), TRUE);
}

TEST_F(Modules, StringNamesComeAsUtf8) {
    // One type "T\u00e9\U0001F600" (a surrogate pair) and a name with a lone surrogate.
    auto counted = [](std::vector<std::uint16_t> units) {
        // Resource directory strings start with a 16-bit count of UTF-16 units and have no
        // terminator. Four units therefore take 2 + 8 = 10 bytes.
        Bytes b(2 + 2 * units.size());
        pe_builder::Put16(b, 0, static_cast<std::uint32_t>(units.size()));
        for (std::size_t i = 0; i < units.size(); ++i)
            pe_builder::Put16(b, 2 + 2 * i, units[i]);
        return b;
    };
    // Root at 0, name directory at 24, language directory at 48, data entry at 72, strings after.
    Bytes rsrc(88, 0);
    // A directory is a 16-byte header followed by 8-byte entries. The count of text-named entries
    // is at offset 12 and the count of id entries at 14; the type and the name here are texts, the
    // language is an id.
    pe_builder::Put16(rsrc, 12, 1);
    pe_builder::Put16(rsrc, 24 + 12, 1);
    pe_builder::Put16(rsrc, 48 + 14, 1);
    pe_builder::Put32(rsrc, 64, 0x409);
    // Without the high bit the offset means a data entry, here the one at 72, and not another
    // directory.
    pe_builder::Put32(rsrc, 68, 72);
    const Bytes type = counted({'T', 0xE9, 0xD83D, 0xDE00});
    const Bytes name = counted({'N', 0xDC00});
    // The strings are appended after the fixed 88 bytes, so the type lands at 88 and, being 10
    // bytes long, puts the name at 98. The entries can only be filled in once these offsets are
    // known.
    const std::uint32_t typeAt = static_cast<std::uint32_t>(rsrc.size());
    rsrc.insert(rsrc.end(), type.begin(), type.end());
    const std::uint32_t nameAt = static_cast<std::uint32_t>(rsrc.size());
    rsrc.insert(rsrc.end(), name.begin(), name.end());
    // In the first field of an entry the high bit marks a string offset instead of an id; in the
    // second it marks a subdirectory instead of a data entry.
    pe_builder::Put32(rsrc, 16, 0x80000000u | typeAt);
    pe_builder::Put32(rsrc, 20, 0x80000000u | 24);
    pe_builder::Put32(rsrc, 40, 0x80000000u | nameAt);
    pe_builder::Put32(rsrc, 44, 0x80000000u | 48);
    // A data entry holds an address in the loaded image, unlike the offsets above, which count
    // from the start of the resource section.
    pe_builder::Put32(rsrc, 72, pe_builder::kResourceRva);  // 4 bytes: the root's own first bytes
    pe_builder::Put32(rsrc, 76, 4);
    pe_builder::PeLayout layout;
    layout.rawResourceSection = rsrc;
    const std::string path = Write("utf.8bf", pe_builder::BuildPe(layout));
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    // The surrogate pair D83D DE00 becomes the four bytes F0 9F 98 80. The lone DC00 has no UTF-8
    // form and becomes U+FFFD, the bytes EF BF BD.
    EXPECT_EQ(Names(module, "T\xC3\xA9\xF0\x9F\x98\x80"), std::vector<std::string>{"N\xEF\xBF\xBD"});
    // The converted names also work for lookups, with the ASCII letters still matching in either
    // case.
    EXPECT_EQ(ResourceBytes(module, "n\xEF\xBF\xBD", "t\xC3\xA9\xF0\x9F\x98\x80").size(), 4u);
    FreeLibrary(module);
}

TEST_F(Modules, ExportNameTableOfPeImagesIsTheProof) {
    for (const bool pe32plus : {false, true}) {
        SCOPED_TRACE(pe32plus ? "PE32+" : "PE32");
        const std::string path = Write("two.8bf", pe_builder::BuildPe(TwoPipls(pe32plus)));
        // The question is asked by path, with no module loaded first, so it is answered for PE
        // files that can't be loaded as code.
        EXPECT_EQ(ModuleExportsEntry(path.c_str(), "PluginMain"), TRUE);
        EXPECT_EQ(ModuleExportsEntry(path.c_str(), "Another"), TRUE);
        // The whole name has to match: neither a prefix of an export, nor an export with a letter
        // added, nor an empty name counts.
        EXPECT_EQ(ModuleExportsEntry(path.c_str(), "Plugin"), FALSE);
        EXPECT_EQ(ModuleExportsEntry(path.c_str(), "PluginMainX"), FALSE);
        EXPECT_EQ(ModuleExportsEntry(path.c_str(), ""), FALSE);
        // A PE file never loads as code here.
        EXPECT_EQ(LoadLibraryA(path.c_str()), nullptr);
        EXPECT_EQ(LoadLibraryExA(path.c_str(), nullptr, 0), nullptr);
    }
    // A default layout names no resources and no exports.
    pe_builder::PeLayout bare;
    const std::string path = Write("bare.8bf", pe_builder::BuildPe(bare));
    EXPECT_EQ(ModuleExportsEntry(path.c_str(), "PluginMain"), FALSE);
    // An image without resources still loads as data, with no types.
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    // Starts at TRUE so that the FALSE expected below must have been written by the enumeration.
    BOOL ran = TRUE;
    Names(module, "PIPL", &ran);
    EXPECT_EQ(ran, FALSE);
    FreeLibrary(module);
}

TEST_F(Modules, FilesThatAreNoModulesAreRefused) {
    // Begins with the MZ mark of a DOS header but has no PE header behind it, so a check of the
    // first two bytes alone would accept it.
    const std::string text =
        Write("text.8bf", Text("MZ is not enough for a module, nor is this line of text at all"));
    const std::string empty = Write("empty.8bf", {});
    const std::string folder = (env.Root() / "folder.8bf").string();
    std::filesystem::create_directory(folder);
    const std::string fifo = (env.Root() / "fifo.8bf").string();
    // Opening a FIFO for reading normally waits until a writer comes. A loader that opened it like
    // a regular file would hang the test here instead of failing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string missing = (env.Root() / "missing.8bf").string();
    // Over the size limit (a sparse file, so nothing is written): refused before reading.
    const std::string huge = Write("huge.8bf", pe_builder::BuildPe(TwoPipls(true)));
    // One byte over the limit is the smallest size that must be refused. The file starts as a
    // valid image, so its size is what disqualifies it.
    std::filesystem::resize_file(huge, kMaxModuleFileSize + 1);
    for (const std::string& path : {text, empty, folder, fifo, missing, huge}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
        EXPECT_EQ(LoadLibraryA(path.c_str()), nullptr);
        EXPECT_EQ(ModuleExportsEntry(path.c_str(), "PluginMain"), FALSE);
    }
    EXPECT_EQ(LoadLibraryExA(nullptr, nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
    EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
}

// --- Damaged PE images -----------------------------------------------------------------------------------

struct DamageCase {
    const char* what;
    std::size_t at;  // offset in the file
    std::uint32_t value;
    int width;  // 2 or 4 bytes
};

TEST_F(Modules, DamagedPeHeadersAndDirectoriesAreRefused) {
    const Bytes good = pe_builder::BuildPe(TwoPipls(true));
    // The generator puts the PE signature at 64; its 4 bytes and the 20-byte file header come
    // before the optional header.
    const std::size_t opt = 64 + 24;
    // A PE32+ optional header has 112 fixed bytes and 16 directories of 8 bytes each: 112 + 128 =
    // 240. These offsets hold for the PE32+ image only.
    const std::size_t sections = opt + 240;
    const std::size_t rsrc = pe_builder::kResourceFileOffset;
    // Offsets from 64 are the section count (+6) and the optional header's size (+20). In a
    // section header +16 is the size in the file and +20 its position. The resource directory is
    // the third of the 8-byte directories, hence 112 + 16. Values near 4 GiB are there so that a
    // sum kept in 32 bits would wrap and look small. The entry value 0x10 lacks the high bit, so
    // it names data at a level where a directory is required.
    const DamageCase cases[] = {
        {"PE offset past the end", 0x3C, 0x7FFFFFF0u, 4},
        {"PE offset wraps", 0x3C, 0xFFFFFFFFu, 4},
        {"signature", 64, 0x00004551u, 4},
        {"optional header magic", opt, 0x30B, 2},
        {"optional header past the end", 64 + 20, 0xFFFF, 2},
        {"optional header too short for the directories", 64 + 20, 100, 2},
        {"section table past the end", 64 + 6, 0xFFFF, 2},
        {"resource section's file bytes past the end", sections + 20, 0x7FFFFF00u, 4},
        {"resource section's file size past the end", sections + 16, 0xFFFFFFF0u, 4},
        {"resource directory outside every section", opt + 112 + 16, 0x00900000u, 4},
        {"root directory with too many entries", rsrc + 14, 0xFFFF, 2},
        {"type entry pointing at data", rsrc + 16 + 4, 0x00000010u, 4},
        {"type entry past the section", rsrc + 16 + 4, 0xFFFFFFF0u, 4},
        {"type name string past the section", rsrc + 16, 0x8000FFF0u, 4},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the undamaged image, so exactly one field is wrong at a time.
        Bytes bad = good;
        if (c.width == 2)
            pe_builder::Put16(bad, c.at, c.value);
        else
            pe_builder::Put32(bad, c.at, c.value);
        ModuleResourceTable table;
        EXPECT_FALSE(ReadPeResources(bad.data(), bad.size(), table));
        // A refused image must not leave the types read before the damage was met.
        EXPECT_TRUE(table.empty());
        const std::string path = Write("bad.8bf", bad);
        EXPECT_EQ(LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
    }
}

// A resource tree by hand: root (1 type) -> names -> languages -> data entry.
Bytes OneResourceTree(std::uint32_t dataRva, std::uint32_t dataSize, bool fourthLevel) {
    // Three directories of 24 bytes, each a header and one entry, sit at 0, 24 and 48, and the
    // data entry sits at 72: 88 bytes in all. Each entry is an id, so the counts go to offset 14
    // of the headers.
    Bytes t(16 + 8 + 16 + 8 + 16 + 8 + 16, 0);
    pe_builder::Put16(t, 14, 1);
    pe_builder::Put32(t, 16, 1);
    pe_builder::Put32(t, 20, 0x80000000u | 24);
    pe_builder::Put16(t, 24 + 14, 1);
    pe_builder::Put32(t, 40, 7);
    pe_builder::Put32(t, 44, 0x80000000u | 48);
    pe_builder::Put16(t, 48 + 14, 1);
    pe_builder::Put32(t, 64, 0x409);
    // The fourth level is made by pointing the language entry back at its own directory at 48. A
    // reader that followed subdirectories without a limit on depth would never come to an end.
    pe_builder::Put32(t, 68, fourthLevel ? (0x80000000u | 48) : 72);
    pe_builder::Put32(t, 72, dataRva);
    pe_builder::Put32(t, 76, dataSize);
    return t;
}

TEST_F(Modules, ResourceDataIsFoundThroughTheSectionTableAndChecked) {
    // The good case covers bytes 8 to 23 of the 88-byte tree. With the size 0xFFFFFFFF, address
    // plus size wraps in 32 bits to one less than the address, so a check of that sum alone would
    // let it through.
    struct Case {
        const char* what;
        std::uint32_t rva, size;
        bool fourthLevel, read;
    } cases[] = {
        {"data inside the section", pe_builder::kResourceRva + 8, 16, false, true},
        {"data running past the section's file bytes", pe_builder::kResourceRva + 8, 0x10000, false, false},
        {"data in no section", 0x00500000, 4, false, false},
        {"data size near 4 GiB", pe_builder::kResourceRva, 0xFFFFFFFFu, false, false},
        {"a fourth directory level", 0, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pe_builder::PeLayout layout;
        layout.rawResourceSection = OneResourceTree(c.rva, c.size, c.fourthLevel);
        const Bytes image = pe_builder::BuildPe(layout);
        ModuleResourceTable table;
        EXPECT_EQ(ReadPeResources(image.data(), image.size(), table), c.read);
        if (c.read) {
            ASSERT_EQ(table.size(), 1u);
            ASSERT_EQ(table[0].names.size(), 1u);
            // The address is mapped from the section's place in memory to its place in the file,
            // so 8 bytes into one is 8 bytes into the other. The table points into the image
            // itself and holds no copy.
            EXPECT_EQ(table[0].names[0].data, image.data() + pe_builder::kResourceFileOffset + 8);
            EXPECT_EQ(table[0].names[0].size, c.size);
        }
    }
}

TEST_F(Modules, SharedDirectoriesCannotMultiplyTheWork) {
    // 4096 types, each naming the same directory of 4096 names, each naming the same language
    // directory: 16 million resources from a 64 KiB tree. It is refused at once.
    const std::uint32_t n = 4096;
    // The root's header and 4096 entries take 16 + 32768 bytes, so the name directory starts at
    // 32784, the language directory at 65568 and the data entry at 65592.
    const std::uint32_t names = 16 + 8 * n;
    const std::uint32_t languages = names + 16 + 8 * n;
    const std::uint32_t data = languages + 24;
    Bytes t(data + 16, 0);
    pe_builder::Put16(t, 14, n);
    pe_builder::Put16(t, names + 14, n);
    // One pass fills both directories: entry i of the root and entry i of the shared name
    // directory. The ids start at 1 and don't repeat, so no entry can be dropped as a duplicate of
    // another.
    for (std::uint32_t i = 0; i < n; ++i) {
        pe_builder::Put32(t, 16 + 8 * i, i + 1);
        pe_builder::Put32(t, 20 + 8 * i, 0x80000000u | names);
        pe_builder::Put32(t, names + 16 + 8 * i, i + 1);
        pe_builder::Put32(t, names + 20 + 8 * i, 0x80000000u | languages);
    }
    pe_builder::Put16(t, languages + 14, 1);
    pe_builder::Put32(t, languages + 20, data);
    pe_builder::Put32(t, data, pe_builder::kResourceRva);
    pe_builder::Put32(t, data + 4, 4);
    pe_builder::PeLayout layout;
    layout.rawResourceSection = t;
    const Bytes image = pe_builder::BuildPe(layout);
    // Started after the image is built, so only the reading is timed.
    const auto start = std::chrono::steady_clock::now();
    ModuleResourceTable table;
    EXPECT_FALSE(ReadPeResources(image.data(), image.size(), table));
    // A generous limit for a slow machine, yet one that helps catch a reader that starts to walk
    // all 4096 * 4096 = 16777216 combinations.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(Modules, SharedNameStringsCannotMultiplyTheMemory) {
    // 60000 names of one type, all the same string of 65535 characters: about 4 GiB of names from a
    // 600 KiB tree. It is refused at once.
    const std::uint32_t n = 60000;
    const std::uint32_t types = 0;
    const std::uint32_t names = 24;
    const std::uint32_t languages = names + 16 + 8 * n;
    const std::uint32_t data = languages + 24;
    const std::uint32_t text = data + 16;
    // Fills everything with 'a' first and then clears the part before the string, so each of its
    // 65535 units is 0x6161 and none is zero.
    Bytes t(text + 2 + 2 * 65535, 'a');
    std::fill(t.begin(), t.begin() + text, 0);
    pe_builder::Put16(t, types + 14, 1);
    pe_builder::Put32(t, types + 16, 1);
    pe_builder::Put32(t, types + 20, 0x80000000u | names);
    // The names are texts this time, so their count goes to offset 12, not 14.
    pe_builder::Put16(t, names + 12, n);
    for (std::uint32_t i = 0; i < n; ++i) {
        pe_builder::Put32(t, names + 16 + 8 * i, 0x80000000u | text);
        pe_builder::Put32(t, names + 20 + 8 * i, 0x80000000u | languages);
    }
    pe_builder::Put16(t, languages + 14, 1);
    pe_builder::Put32(t, languages + 20, data);
    pe_builder::Put32(t, data, pe_builder::kResourceRva);
    pe_builder::Put32(t, data + 4, 4);
    // The string's length is written after the fill, which had covered these two bytes as well.
    pe_builder::Put16(t, text, 65535);
    pe_builder::PeLayout layout;
    layout.rawResourceSection = t;
    const Bytes image = pe_builder::BuildPe(layout);
    const auto start = std::chrono::steady_clock::now();
    ModuleResourceTable table;
    // Each string is valid by itself and lies inside the section; it is the total over all names
    // that has to be limited.
    EXPECT_FALSE(ReadPeResources(image.data(), image.size(), table));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// Cuts at every length and flips of random bytes: each is read or refused, and what is read lies
// inside the file.
void FuzzPe(const Bytes& good, std::size_t flips) {
    // One table serves every round. It is touched only after a successful read, because entries
    // from an earlier round could point into an image that no longer exists.
    ModuleResourceTable table;
    for (std::size_t length = 0; length < good.size(); ++length) {
        if (ReadPeResources(good.data(), length, table))
            TouchAll(table);
        // The answer doesn't matter here, only that the lookup returns without reading outside the
        // given length.
        PeExportsName(good.data(), length, "PluginMain");
    }
    // A fixed seed gives the same damage on every run, so a failure can be repeated.
    std::mt19937 random(55);
    for (std::size_t i = 0; i < flips; ++i) {
        Bytes bad = good;
        const int count = 1 + static_cast<int>(random() % 4);
        for (int k = 0; k < count; ++k) {
            // Headers and directories are where damage matters: mostly the first 2 KiB.
            const std::size_t span = random() % 4 != 0 ? std::min<std::size_t>(bad.size(), 2048) : bad.size();
            // Flips a single bit. Two flips can hit the same bit and cancel out, which merely
            // leaves an image with less damage.
            bad[random() % span] ^= static_cast<std::uint8_t>(1u << (random() % 8));
        }
        if (ReadPeResources(bad.data(), bad.size(), table))
            TouchAll(table);
        PeExportsName(bad.data(), bad.size(), "PluginMain");
    }
}

TEST_F(Modules, CutAndFlippedPeImagesAreReadOrRefused) {
    for (const bool pe32plus : {false, true}) {
        SCOPED_TRACE(pe32plus ? "PE32+" : "PE32");
        // Each format gets its own cuts and flips because their header offsets differ.
        FuzzPe(pe_builder::BuildPe(TwoPipls(pe32plus)), 20000);
    }
}

// --- Fixtures built by the MinGW tools --------------------------------------------------------------------

TEST_F(Modules, PeFixtureFromTheResourceCompilerIsRead) {
    // The fixture comes from these tools, so without them the test is skipped and not failed.
    if (!HaveOracle("x86_64-w64-mingw32-windres"))
        GTEST_SKIP() << "the MinGW-w64 binutils are not installed";
    const char* path = QV_PE_FIXTURE;
    HMODULE module = LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    // The resource compiler keeps text names in capitals.
    EXPECT_EQ(Names(module, "PIPL"), (std::vector<std::string>{"SECOND", "#16000"}));
    // The length is given because the data contains NUL bytes: 10 bytes, then 8 letters, 4 zeros,
    // 4 bytes and 4 letters make 30.
    const std::string pipl(
        "\x01\x00\x00\x00\x00\x00\x01\x00\x00\x00MIB8dnik\x00\x00\x00\x00\x04\x00\x00\x00MFB8", 30);
    EXPECT_EQ(ResourceBytes(module, "#16000", "pipl"), pipl);
    EXPECT_EQ(ResourceBytes(module, "second", "PIPL"), std::string("second\0", 7));
    EXPECT_EQ(ResourceBytes(module, "#7", "FixtureData"), std::string("\x01\x02\x03\x04\x00\x00", 6));
    FreeLibrary(module);
    EXPECT_EQ(ModuleExportsEntry(path, "FixtureEntry"), TRUE);
    EXPECT_EQ(ModuleExportsEntry(path, "DllEntry"), FALSE);
    EXPECT_EQ(LoadLibraryA(path), nullptr);
    // Fewer flips than for the generated images; the cuts still go through every length of the
    // file.
    FuzzPe(ReadFile(path), 5000);
    // The same resources with an entry the build wrote.
    EXPECT_EQ(ModuleExportsEntry(QV_PE_FIXTURE_ENTRY, "GeneratedEntry"), TRUE);
    EXPECT_EQ(ModuleExportsEntry(QV_PE_FIXTURE_ENTRY, "FixtureEntry"), FALSE);
    EXPECT_EQ(ModuleExportsEntry(QV_PE_FIXTURE_ENTRY, "DllEntry"), FALSE);
}

// --- Native (ELF) plug-ins --------------------------------------------------------------------------------

TEST_F(Modules, NativePlugInAsDataRunsNothingAndGivesItsResources) {
    ::unsetenv("QV_NATIVE_FIXTURE_STARTED");
    // The variable was cleared just before, as it would otherwise still be set if another test in
    // this process had loaded the fixture as code.
    HMODULE module = LoadLibraryExA(QV_NATIVE_FIXTURE, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    // Still unset, so the plug-in's start-up code, which sets it when the file is loaded as code,
    // did not run.
    EXPECT_EQ(::getenv("QV_NATIVE_FIXTURE_STARTED"), nullptr);
    // "pipl"/"second" repeats "PIPL"/"Second": found once, the first.
    EXPECT_EQ(Names(module, "Pipl"), (std::vector<std::string>{"#16000", "Second"}));
    EXPECT_EQ(ResourceBytes(module, MAKEINTRESOURCEA(16000), "PIPL"), std::string("\1\2\3\4\5"));
    // The literal is split because the d of dnik is a hex digit and would be taken as part of the
    // \x12 escape.
    EXPECT_EQ(ResourceBytes(module, "SECOND", "pipl"), std::string("\x78\x56\x34\x12"
                                                                   "dnik"));
    EXPECT_EQ(ResourceBytes(module, "#1", "DATA"), "x");
    // The file does export this entry, as the next test shows, but a module opened as data gives
    // out no addresses.
    EXPECT_EQ(GetProcAddress(module, "FixtureEntry"), nullptr);
    EXPECT_EQ(FreeLibrary(module), TRUE);
}

TEST_F(Modules, NativePlugInLoadsAndItsEntryIsCalled) {
    ::unsetenv("QV_NATIVE_FIXTURE_STARTED");
    HMODULE module = LoadLibraryA(QV_NATIVE_FIXTURE);
    ASSERT_NE(module, nullptr);
    // Loading as code runs the plug-in's start-up code, the opposite of what the data load above
    // must do.
    EXPECT_STREQ(::getenv("QV_NATIVE_FIXTURE_STARTED"), "1");
    using Entry = std::int32_t (*)(std::int32_t);
    // The cast can't be checked by the compiler, so Entry has to match the signature in the
    // fixture. The pointer may be called only until the module is freed.
    auto entry = reinterpret_cast<Entry>(GetProcAddress(module, "FixtureEntry"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry(14), 43);
    EXPECT_EQ(GetProcAddress(module, "MissingEntry"), nullptr);
    // Exports are found by text name only; a number in place of the name finds nothing.
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(1)), nullptr);
    // A loaded module answers for its resources too.
    EXPECT_EQ(ResourceBytes(module, "#1", "data"), "x");
    EXPECT_EQ(FreeLibrary(module), TRUE);
    EXPECT_EQ(GetProcAddress(module, "FixtureEntry"), nullptr);

    EXPECT_EQ(ModuleExportsEntry(QV_NATIVE_FIXTURE, "FixtureEntry"), TRUE);
    EXPECT_EQ(ModuleExportsEntry(QV_NATIVE_FIXTURE, "MissingEntry"), FALSE);
}

// A minimal ELF64 file: header, one section of the given bytes named name, the name table.
Bytes BuildElf(const Bytes& section, const char* name = QV_RESOURCE_SECTION, std::uint32_t type = 1) {
    // The lengths are spelled out because both literals begin with a NUL. Offset 0 is the empty
    // name, name starts at 1, and .shstrtab follows its NUL: for "other", five letters long, that
    // is offset 7.
    const std::string names = std::string("\0", 1) + name + std::string("\0.shstrtab\0", 11);
    Bytes b(64, 0);
    const std::size_t sectionAt = b.size();
    b.insert(b.end(), section.begin(), section.end());
    const std::size_t namesAt = b.size();
    b.insert(b.end(), names.begin(), names.end());
    // The section headers contain 64-bit fields, so their table starts at a multiple of 8.
    b.resize(pe_builder::AlignUp(b.size(), 8));
    const std::size_t headers = b.size();
    // Three headers of 64 bytes, placed last in the file. The first stays all zero, since ELF
    // reserves section 0.
    b.resize(headers + 3 * 64, 0);
    // After the four magic bytes come class 2 for 64-bit, 1 for little-endian and version 1. The
    // literal is split because the E would be read as another digit of \x7f.
    std::memcpy(b.data(),
                "\x7f"
                "ELF\x02\x01\x01",
                7);
    pe_builder::Put16(b, 16, 3);   // shared object
    pe_builder::Put16(b, 18, 62);  // x86-64
    // The header fields set from here are the section table's position (0x28), the ELF header's
    // size (0x34), the size and count of section headers (0x3A and 0x3C) and the index of the name
    // table (0x3E).
    pe_builder::Put64(b, 0x28, headers);
    pe_builder::Put16(b, 0x34, 64);
    pe_builder::Put16(b, 0x3A, 64);
    pe_builder::Put16(b, 0x3C, 3);
    pe_builder::Put16(b, 0x3E, 2);
    // Fills in only the name, type, file position and size of header i; its other fields stay
    // zero.
    auto header = [&](std::size_t i, std::uint32_t nameAt, std::uint32_t kind, std::size_t at,
                      std::size_t size) {
        const std::size_t h = headers + 64 * i;
        pe_builder::Put32(b, h, nameAt);
        pe_builder::Put32(b, h + 4, kind);
        pe_builder::Put64(b, h + 24, at);
        pe_builder::Put64(b, h + 32, size);
    };
    header(1, 1, type, sectionAt, section.size());
    // Type 3 is a string table. Its own name starts after the leading NUL, the first name and that
    // name's NUL, hence 2 plus the length.
    header(2, static_cast<std::uint32_t>(2 + std::strlen(name)), 3, namesAt, names.size());
    return b;
}

// One record of the resource section.
Bytes Record(const char* type, const char* name, const Bytes& data) {
    // The header starts zeroed, so both texts end in a NUL as long as they are shorter than their
    // fields. Longer ones would run over what follows.
    Bytes r(sizeof(QvResourceHeader), 0);
    pe_builder::Put32(r, 0, QV_RESOURCE_MAGIC);
    // Counts the data alone, without the padding added at the end.
    pe_builder::Put32(r, 4, static_cast<std::uint32_t>(data.size()));
    std::memcpy(r.data() + offsetof(QvResourceHeader, type), type, std::strlen(type));
    std::memcpy(r.data() + offsetof(QvResourceHeader, name), name, std::strlen(name));
    r.insert(r.end(), data.begin(), data.end());
    // Padding keeps the next record aligned when records are joined.
    r.resize(pe_builder::AlignUp(r.size(), QV_RESOURCE_ALIGN));
    return r;
}

// Adds nothing between the parts; Record has already padded them.
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST_F(Modules, ElfResourceSectionsAreCheckedRecordByRecord) {
    const Bytes first = Record("PIPL", "#1", Text("abc"));
    const Bytes second = Record("PIPL", "Two", Text("0123456789"));
    Bytes noNul = first;
    // Fills the whole type field, so a reader looking for the end of the text would run on into
    // the next field.
    std::memset(noNul.data() + offsetof(QvResourceHeader, type), 'A', QV_RESOURCE_TYPE_SIZE);
    Bytes wrongMagic = first;
    wrongMagic[0] ^= 1;
    Bytes pastTheEnd = first;
    // Close to 4 GiB: adding the header or rounding up in 32 bits would wrap to a small number
    // that seems to fit.
    pe_builder::Put32(pastTheEnd, 4, 0xFFFFFFF0u);
    // The second case shows that zero bytes between records and a short zero tail are accepted,
    // while 40 bytes of a real record are not. Section type 8 takes no space in the file, so it
    // can't hold records even under the right name. A file without the section, or with an empty
    // one, is still readable and has no resources.
    struct Case {
        const char* what;
        Bytes file;
        bool read;
        std::size_t resources;
    } cases[] = {
        {"two records", BuildElf(Join({first, second})), true, 2},
        {"padding between records and at the end", BuildElf(Join({first, Bytes(16, 0), second, Bytes(3, 0)})),
         true, 2},
        {"no resource section", BuildElf(first, "other"), true, 0},
        {"empty section", BuildElf({}), true, 0},
        {"type text without its NUL", BuildElf(Join({first, noNul})), false, 0},
        {"wrong magic", BuildElf(Join({first, wrongMagic})), false, 0},
        {"data past the section", BuildElf(pastTheEnd), false, 0},
        {"half a header at the end", BuildElf(Join({first, Bytes(second.begin(), second.begin() + 40)})),
         false, 0},
        {"section without file bytes", BuildElf(first, QV_RESOURCE_SECTION, 8), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModuleResourceTable table;
        EXPECT_EQ(ReadElfResources(c.file.data(), c.file.size(), table), c.read);
        std::size_t count = 0;
        for (const ModuleResourceType& type : table)
            count += type.names.size();
        // For the refused files this has to be 0 even where the first record was good.
        EXPECT_EQ(count, c.resources);
    }
    // The header's counts and offsets.
    const Bytes good = BuildElf(Join({first, second}));
    // Relies on BuildElf placing its three section headers at the very end.
    const std::size_t headers = good.size() - 3 * 64;
    // In a section header +24 is the file position and +32 the size, so headers + 64 reaches the
    // resource section and headers + 128 the name table. Both are 64-bit fields; writing the low 4
    // bytes is enough as the high ones are zero. Name table index 7 is out of range because there
    // are just three sections.
    const DamageCase damages[] = {
        {"section headers past the end", 0x28, 0x7FFFFFF0u, 4},
        {"section header size too small", 0x3A, 40, 2},
        {"too many sections", 0x3C, 0xFFF0, 2},
        {"name table index out of range", 0x3E, 7, 2},
        {"resource section past the end", headers + 64 + 24, 0x7FFFFFF0u, 4},
        {"resource section size past the end", headers + 64 + 32, 0x7FFFFFF0u, 4},
        {"name table past the end", headers + 128 + 32, 0x7FFFFFF0u, 4},
    };
    for (const DamageCase& c : damages) {
        SCOPED_TRACE(c.what);
        Bytes bad = good;
        if (c.width == 2)
            pe_builder::Put16(bad, c.at, c.value);
        else
            pe_builder::Put32(bad, c.at, c.value);
        ModuleResourceTable table;
        EXPECT_FALSE(ReadElfResources(bad.data(), bad.size(), table));
    }
    // A 32-bit or big-endian ELF file is no module here.
    for (const std::size_t at : {std::size_t(4), std::size_t(5)}) {
        Bytes other = good;
        // Byte 4 becomes 1, the 32-bit class, and byte 5 becomes 2, big-endian; the rest of the
        // file stays valid.
        other[at] = 1 + (at == 4 ? 0 : 1);
        ModuleResourceTable table;
        EXPECT_FALSE(ReadElfResources(other.data(), other.size(), table));
    }
}

TEST_F(Modules, CutAndFlippedElfFilesAreReadOrRefused) {
    const Bytes good = ReadFile(QV_NATIVE_FIXTURE);
    // Stops here if the fixture could not be read, since ReadFile gives an empty result for a
    // missing file.
    ASSERT_GT(good.size(), 64u);
    ModuleResourceTable table;
    // The undamaged file has to be accepted first; otherwise the rounds below could pass by
    // refusing everything.
    ASSERT_TRUE(ReadElfResources(good.data(), good.size(), table));
    ASSERT_EQ(table.size(), 2u);
    for (std::size_t length = 0; length < good.size(); ++length)
        if (ReadElfResources(good.data(), length, table))
            TouchAll(table);
    // Flips in the file header, the section headers (at the end) and anywhere.
    std::uint64_t headers = 0;
    // Takes the position of the section headers from the file itself, to aim part of the damage
    // there.
    std::memcpy(&headers, good.data() + 0x28, 8);
    // The range used below is good.size() - headers; at zero the remainder would be undefined, and
    // beyond the end the subtraction would wrap.
    ASSERT_LT(headers, good.size());
    std::mt19937 random(56);
    for (int i = 0; i < 20000; ++i) {
        Bytes bad = good;
        const int count = 1 + static_cast<int>(random() % 4);
        for (int k = 0; k < count; ++k) {
            std::size_t at;
            // Plain random positions would seldom hit the headers of a large file, so the file
            // header and the section header area each get about a third of the flips.
            switch (random() % 3) {
                case 0:
                    at = random() % 64;
                    break;
                case 1:
                    at = headers + random() % (good.size() - headers);
                    break;
                default:
                    at = random() % good.size();
            }
            bad[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
        }
        // The entries point into bad, so they are touched before this round's copy goes away.
        if (ReadElfResources(bad.data(), bad.size(), table))
            TouchAll(table);
    }
}

}  // namespace modules_test
