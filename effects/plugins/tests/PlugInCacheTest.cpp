// The plug-in cache: its bytes, round trips, the files it refuses, and
// damaged files (cut anywhere, bytes changed) that must be refused or read,
// never crash or allocate without bound.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "effects/plugins/FilterPlugIn.h"
#include "effects/plugins/PlugInInterface.h"
#include "effects/plugins/PlugInSearch.h"
#include "platform/LittleEndian.h"
#include "platform/MemFile.h"
#include "platform/testing/TestEnv.h"

namespace plugin_cache_test {

namespace {

// Built by count, because a literal "\0" passed as a C string would give an empty string. Each
// path in a folder list ends with one of these, so "/a" + kNul is three bytes and counts as one
// folder.
const std::string kNul(1, '\0');

// Gives each stored field its own recognisable value, so that swapped or shifted fields show up in
// a comparison. The negative minor version checks that the sign survives storage.
std::unique_ptr<C_FilterPlugIn> Entry(const std::string& name, const std::string& category,
                                      const std::string& path = "/p/a.8bf",
                                      const std::string& entry = "Main") {
    auto plugIn = std::make_unique<C_FilterPlugIn>();
    plugIn->m_name = name;
    plugIn->m_category = category;
    plugIn->m_path = path;
    plugIn->m_entryName = entry;
    plugIn->m_majorVersion = 4;
    plugIn->m_minorVersion = -2;
    // The four bytes depend on the index, so records in the wrong order are noticed: case 2 holds
    // 2, 2, 6, 255.
    for (int i = 0; i < kPlugInFilterCases; ++i)
        plugIn->m_caseInfo[i] = {static_cast<std::uint8_t>(i), 2, static_cast<std::uint8_t>(i * 3), 0xFF};
    return plugIn;
}

// The length is taken from the list and so includes the NULs, but the count is the caller's and
// must equal the number of NUL-terminated paths. The flags keep their defaults unless a test sets
// them.
PlugInSearchSettings Settings(const std::string& folderList, int folderCount) {
    PlugInSearchSettings settings;
    settings.folderList = folderList;
    settings.folderCount = folderCount;
    settings.folderListLength = static_cast<std::int32_t>(folderList.size());
    return settings;
}

// A file that cannot be opened reads as an empty string, so a missing file and an empty one look
// alike here.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// is complete before a test reads it back.
void WriteAll(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The size is passed explicitly because the bytes often include zeros, which would end a C string:
// 1 becomes 01 00 00 00.
std::string Int32(std::int32_t value) {
    BYTE bytes[4];
    StoreI32LE(bytes, value);
    return std::string(reinterpret_cast<const char*>(bytes), 4);
}

// The head of a cache file as the layout states it.
std::string Head(std::int32_t version, std::int32_t subfolders, std::int32_t only8bf, std::int32_t count,
                 const std::string& list, std::int32_t length) {
    // Five 4-byte numbers stand between the tag and the folder list. The length is a parameter of
    // its own, not list.size(), so that a test can state a length that doesn't match the list.
    return std::string(kPlugInCacheTag, kPlugInCacheTagSize) + Int32(version) + Int32(subfolders) +
           Int32(only8bf) + Int32(count) + Int32(length) + list;
}

// Uses the texts as stored, without substitutes, so an entry "Beta" with no category appears as
// "/Beta;".
std::string Names(const PlugInList& entries) {
    std::string names;
    for (const auto& entry : entries)
        names += entry->m_category + "/" + entry->m_name + ";";
    return names;
}

class PlugInCacheTest : public ::testing::Test {
protected:
    // Must stay declared before the file path, whose initialiser calls it; members are initialised
    // in order of declaration.
    TestEnv env;
    std::filesystem::path file = env.Dir("store") / "PlugIns.dat";
};

}  // namespace

// Compares the whole file with bytes assembled by hand, so a reader and writer that share the same
// mistake can't hide it, as they could in a round trip.
TEST_F(PlugInCacheTest, WritesTheStatedBytes) {
    PlugInSearchSettings settings = Settings("/a" + kNul + "/b c" + kNul, 2);
    // The two stored flags get different values, which shows if they are written in the wrong
    // order. The third flag has no place in the expected head.
    settings.includeSubfolders = 0;
    settings.only8bf = 1;
    settings.ownHostOnly = 0;
    PlugInList entries;
    entries.push_back(Entry("Glow", "", "/a/g.8bf", "PluginMain"));
    WritePlugInCache(file, settings, entries);

    // Each text is a length followed by its bytes without a NUL, so the empty category is just
    // four zero bytes. The order is name, category, path, entry name.
    std::string entry = Int32(4) + "Glow" + Int32(0) + Int32(8) + "/a/g.8bf" + Int32(10) + "PluginMain";
    // The versions are 16-bit numbers: 4 is 04 00 and -2 is FE FF.
    entry += std::string("\x04\x00\xfe\xff", 4);
    for (int i = 0; i < kPlugInFilterCases; ++i)
        entry += std::string{static_cast<char>(i), 2, static_cast<char>(i * 3), '\xff'};
    // The folder list takes 3 + 5 = 8 bytes with both NULs. The entry count follows it directly,
    // and nothing may follow the last entry.
    EXPECT_EQ(ReadAll(file), Head(1, 0, 1, 2, "/a" + kNul + "/b c" + kNul, 8) + Int32(1) + entry);
    // Nothing is left beside it.
    int files = 0;
    for ([[maybe_unused]] const auto& item : std::filesystem::directory_iterator(file.parent_path()))
        files += item.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
}

// A write that cannot replace the target leaves it as it was, and nothing beside it.
TEST_F(PlugInCacheTest, FailedWriteLeavesTheOldFile) {
    // A directory that isn't empty stands where the file should go, so neither opening it for
    // writing nor renaming a file over it can succeed.
    std::filesystem::create_directories(file / "inside");
    PlugInList entries;
    entries.push_back(Entry("A", "B"));
    WritePlugInCache(file, Settings("/a" + kNul, 1), entries);
    EXPECT_TRUE(std::filesystem::is_directory(file / "inside"));
    // Counts directories as well as files: the target itself is the one item expected, so a
    // temporary file left behind would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1);
}

TEST_F(PlugInCacheTest, RoundTripSortsAndKeepsOwnHostOnly) {
    PlugInSearchSettings written = Settings("/one" + kNul + "/two/" + kNul + "/three" + kNul, 3);
    written.includeSubfolders = 0;
    written.only8bf = 0;
    PlugInList entries;
    // The mixed case matters: in plain byte order "Sharpen" would come before "blur" and "Zeta"
    // before "alpha", so the expected order needs a comparison that ignores case for both category
    // and name.
    entries.push_back(Entry("Zeta", "blur"));
    entries.push_back(Entry("", "Sharpen", "", ""));
    entries.push_back(Entry("alpha", "Blur"));
    entries.push_back(Entry("Beta", ""));
    WritePlugInCache(file, written, entries);

    PlugInSearchSettings read;
    read.ownHostOnly = 0;  // cleared by the user, never stored
    PlugInList readEntries;
    // An entry from before the read, which must be gone afterwards because the file holds a count
    // above zero.
    readEntries.push_back(Entry("old", "old"));
    ASSERT_TRUE(ReadPlugInCache(file, read, readEntries));
    EXPECT_EQ(read.folderList, written.folderList);
    EXPECT_EQ(read.folderCount, 3);
    EXPECT_EQ(read.folderListLength, static_cast<std::int32_t>(written.folderList.size()));
    EXPECT_EQ(read.includeSubfolders, 0);
    EXPECT_EQ(read.only8bf, 0);
    EXPECT_EQ(read.ownHostOnly, 0);
    // Sorted; a missing category reads as "Other" only for the order.
    EXPECT_EQ(Names(readEntries), "Blur/alpha;blur/Zeta;/Beta;Sharpen/;");
    const C_FilterPlugIn& first = *readEntries[0];
    EXPECT_EQ(first.m_path, "/p/a.8bf");
    EXPECT_EQ(first.m_entryName, "Main");
    EXPECT_EQ(first.m_majorVersion, 4);
    EXPECT_EQ(first.m_minorVersion, -2);
    // The first entry read is "alpha" while entries[0] was made as "Zeta"; the comparison still
    // holds because Entry gives them all the same case records.
    EXPECT_EQ(std::memcmp(first.m_caseInfo, entries[0]->m_caseInfo, sizeof first.m_caseInfo), 0);
    // An address has meaning only within one process and has no place in the file, so an entry
    // that was just read has no entry point yet.
    EXPECT_EQ(first.m_entryPoint, nullptr);
}

// Each case spoils one thing about a head. A refusal must leave both settings and entries as they
// were, so the reader may store nothing until the whole head has been checked.
TEST_F(PlugInCacheTest, RefusesWrongHeads) {
    const std::string list = "/a" + kNul;
    // The two tag cases put other text in place of the first 23 bytes of a head, 22 characters and
    // a NUL, and keep the rest. The length cases keep the true 3-byte list and change only the
    // stated number, such as 8 or 2^31 - 1.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"missing file", ""},
        {"empty file", std::string()},
        {"version 2", Head(2, 1, 1, 1, list, 3) + Int32(0)},
        {"version 0", Head(0, 1, 1, 1, list, 3) + Int32(0)},
        {"other tag", "Quorvista Plug-In Date" + kNul + Head(1, 1, 1, 1, list, 3).substr(23) + Int32(0)},
        {"tag without its NUL", "Quorvista Plug-In Data!" + Head(1, 1, 1, 1, list, 3).substr(23) + Int32(0)},
        {"folder count 0", Head(1, 1, 1, 0, list, 3) + Int32(0)},
        {"folder count -1", Head(1, 1, 1, -1, list, 3) + Int32(0)},
        {"folder count 2 for one path", Head(1, 1, 1, 2, list, 3) + Int32(0)},
        {"folder list length 0", Head(1, 1, 1, 1, "", 0) + Int32(0)},
        {"folder list length -3", Head(1, 1, 1, 1, list, -3) + Int32(0)},
        {"folder list length past the end", Head(1, 1, 1, 1, list, 8)},
        {"folder list length 2^31 - 1", Head(1, 1, 1, 1, list, 0x7FFFFFFF) + Int32(0)},
        {"folder list without its last NUL", Head(1, 1, 1, 1, "/ab", 3) + Int32(0)},
        {"two NULs for one folder", Head(1, 1, 1, 1, "/a" + kNul + kNul, 4) + Int32(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the file of the previous case would still be there for the missing-file
        // case.
        std::filesystem::remove(file);
        // The missing and the empty file both have no bytes in the table, so only the label tells
        // them apart.
        if (std::string(c.what) != "missing file")
            WriteAll(file, c.bytes);
        PlugInSearchSettings settings = Settings("/kept" + kNul, 1);
        PlugInList entries;
        entries.push_back(Entry("kept", "kept"));
        EXPECT_FALSE(ReadPlugInCache(file, settings, entries));
        EXPECT_EQ(settings.folderList, "/kept" + kNul);
        EXPECT_EQ(Names(entries), "kept/kept;");
    }
    PlugInSearchSettings settings;
    PlugInList entries;
    // On Linux a directory can often be opened for reading and only the read itself fails, so this
    // takes another way to a refusal than a missing file.
    EXPECT_FALSE(ReadPlugInCache(env.Dir("folder"), settings, entries));
}

TEST_F(PlugInCacheTest, FlagsAreHeldToZeroOrOne) {
    // Any value but zero counts as set, 7 and -1 alike. The settings start at 0, so the 1 expected
    // below has to come from the file.
    WriteAll(file, Head(1, 7, -1, 1, "/a" + kNul, 3) + Int32(0));
    PlugInSearchSettings settings;
    settings.includeSubfolders = 0;
    settings.only8bf = 0;
    PlugInList entries;
    ASSERT_TRUE(ReadPlugInCache(file, settings, entries));
    EXPECT_EQ(settings.includeSubfolders, 1);
    EXPECT_EQ(settings.only8bf, 1);

    // The same settings object now holds 1 from the first read, so a reader that only ever sets
    // flags would fail here.
    WriteAll(file, Head(1, 0, 0, 1, "/a" + kNul, 3) + Int32(0));
    ASSERT_TRUE(ReadPlugInCache(file, settings, entries));
    EXPECT_EQ(settings.includeSubfolders, 0);
    EXPECT_EQ(settings.only8bf, 0);

    // A writer's settings other than 0 or 1 are stored as 1.
    settings.includeSubfolders = 5;
    settings.only8bf = 0;
    WritePlugInCache(file, settings, {});
    // Skips the tag and the 4-byte version; the next eight bytes are the two flags, so 5 is seen
    // to be stored as 1.
    EXPECT_EQ(ReadAll(file).substr(kPlugInCacheTagSize + 4, 8), Int32(1) + Int32(0));
}

TEST_F(PlugInCacheTest, EntryCountDecidesWhetherTheListIsReplaced) {
    // The head is good in all cases, so the read succeeds and the folder settings are taken over
    // whatever follows it.
    const std::string head = Head(1, 1, 1, 1, "/a" + kNul, 3);
    // A count above zero empties the list before the first entry is read, so a damaged first entry
    // leaves it empty. With a count of zero or less, or none that can be read, the old list stays.
    // The length 32769 is one above the limit and is refused although all its bytes are present.
    struct Case {
        const char* what;
        std::string tail;
        const char* names;
    } cases[] = {
        {"count 0 keeps the list", Int32(0), "kept/kept;"},
        {"count -5 keeps the list", Int32(-5), "kept/kept;"},
        {"no count keeps the list", "", "kept/kept;"},
        {"half a count keeps the list", "\x01\x00", "kept/kept;"},
        {"count 3, no entry: empty", Int32(3), ""},
        {"count 1, name length -1", Int32(1) + Int32(-1), ""},
        {"count 1, name length 32769", Int32(1) + Int32(32769) + std::string(32769, 'n'), ""},
        {"count 1, name length past the end", Int32(1) + Int32(100) + "abc", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(file, head + c.tail);
        PlugInSearchSettings settings;
        PlugInList entries;
        entries.push_back(Entry("kept", "kept"));
        EXPECT_TRUE(ReadPlugInCache(file, settings, entries));
        EXPECT_EQ(Names(entries), c.names);
        EXPECT_EQ(settings.folderList, "/a" + kNul);
    }
}

// Cut at every length: the head refuses, past the folder list the entries
// read in full are kept. Every byte changed: refused or read, within bounds.
TEST_F(PlugInCacheTest, DamagedFilesAreRefusedOrReadSafely) {
    const PlugInSearchSettings settings = Settings("/plug" + kNul + "/ins" + kNul, 2);
    PlugInList entries;
    // The entries are already in sorted order, so the sizes added up below match the order in the
    // file. The longer path gives them unequal sizes, which a fixed step between entries would get
    // wrong.
    entries.push_back(Entry("A", "X"));
    entries.push_back(Entry("B", "Y", "/some/longer/path.8bf"));
    entries.push_back(Entry("C", "Z"));
    WritePlugInCache(file, settings, entries);
    const std::string good = ReadAll(file);
    // The folder list here is 6 + 5 = 11 bytes. This is the shortest cut that must still succeed,
    // as the entry count comes after it.
    const std::size_t headEnd = kPlugInCacheTagSize + 5 * 4 + settings.folderList.size();

    // Where each entry ends.
    std::vector<std::size_t> entryEnds;
    {
        std::size_t end = headEnd + 4;
        for (const auto& entry : entries) {
            CMemFile one;
            // Writing each entry on its own to memory gives its stored size without repeating the
            // layout here. The sum must meet the file's end exactly, or the expectations for the
            // cuts would be wrong.
            ASSERT_TRUE(entry->Write(one));
            end += static_cast<std::size_t>(one.GetLength());
            entryEnds.push_back(end);
        }
        ASSERT_EQ(end, good.size());
    }
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        WriteAll(file, good.substr(0, cut));
        PlugInSearchSettings read;
        PlugInList readEntries;
        const BOOL result = ReadPlugInCache(file, read, readEntries);
        EXPECT_EQ(result, cut >= headEnd ? TRUE : FALSE);
        std::size_t whole = 0;
        // Counts the entries whose last byte lies before the cut. A cut in the middle of the
        // second entry gives 1: the first is kept and the partial one dropped.
        while (whole < entryEnds.size() && entryEnds[whole] <= cut)
            ++whole;
        EXPECT_EQ(readEntries.size(), whole);
    }
    for (std::size_t at = 0; at < good.size(); ++at) {
        // XOR with 0xFF flips all bits, 0x80 the top one and 0x01 the lowest. In the low byte of
        // the entry count 3 this gives 252, 131 and 2; in its high byte, 0x80 makes the count
        // negative.
        for (const BYTE change : {BYTE{0xFF}, BYTE{0x80}, BYTE{0x01}}) {
            std::string bad = good;
            bad[at] = static_cast<char>(static_cast<BYTE>(bad[at]) ^ change);
            WriteAll(file, bad);
            PlugInSearchSettings read;
            PlugInList readEntries;
            // The result is ignored, since a changed byte may lead to a refusal or to a good read.
            // What is checked is what ends up in the list.
            ReadPlugInCache(file, read, readEntries);
            // A count raised to 252 must not produce entries the file has no bytes for.
            ASSERT_LE(readEntries.size(), entries.size()) << "byte " << at;
            for (const auto& entry : readEntries) {
                // Texts can't add up to more than the file they came from, so this catches a
                // damaged length that was believed without checking it.
                ASSERT_LE(entry->m_name.size() + entry->m_category.size() + entry->m_path.size() +
                              entry->m_entryName.size(),
                          bad.size())
                    << "byte " << at;
            }
        }
    }
}

TEST_F(PlugInCacheTest, ReadsAtMostTheListLimit) {
    PlugInList entries;
    // The loop includes the limit itself and so makes one entry more than may be read.
    for (int i = 0; i <= kMaxPlugIns; ++i)
        entries.push_back(Entry("n" + std::to_string(i), "c"));
    WritePlugInCache(file, Settings("/a" + kNul, 1), entries);
    PlugInSearchSettings settings;
    PlugInList read;
    ASSERT_TRUE(ReadPlugInCache(file, settings, read));
    EXPECT_EQ(read.size(), static_cast<std::size_t>(kMaxPlugIns));
}

TEST(PlugInInfoTest, EntryTextsAreBoundedBothWays) {
    // The longest text is written and read back; one byte more is neither.
    C_PlugInInfo info;
    info.m_path = std::string(32 * 1024, 'p');
    CMemFile file;
    ASSERT_TRUE(info.Write(file));
    // Writing leaves the position at the end, where a read would find nothing.
    file.SeekToBegin();
    C_PlugInInfo back;
    ASSERT_TRUE(back.Read(file));
    EXPECT_EQ(back.m_path, info.m_path);

    // The path is still at its permitted maximum; only the last text is too long. The memory file
    // must stay empty all the same, so the lengths have to be checked before the first byte is
    // written.
    info.m_entryName = std::string(32 * 1024 + 1, 'e');
    CMemFile refused;
    EXPECT_FALSE(info.Write(refused));
    EXPECT_EQ(refused.GetLength(), 0u);

    // A cache leaves such an entry out and counts the rest.
    TestEnv env;
    PlugInList entries;
    // The oversized entry comes first. Had it been counted or partly written, the reader would
    // fail on it and never reach "short".
    entries.push_back(std::make_unique<C_FilterPlugIn>());
    entries.back()->m_name = std::string(32 * 1024 + 1, 'n');
    entries.push_back(std::make_unique<C_FilterPlugIn>());
    entries.back()->m_name = "short";
    const auto path = env.Root() / "PlugIns.dat";
    WritePlugInCache(path, Settings("/a" + kNul, 1), entries);
    PlugInSearchSettings settings;
    PlugInList read;
    ASSERT_TRUE(ReadPlugInCache(path, settings, read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->m_name, "short");
}

TEST(PlugInInfoTest, ShortEntryFails) {
    C_PlugInInfo info;
    info.m_name = "Name";
    info.m_category = "Cat";
    CMemFile whole;
    ASSERT_TRUE(info.Write(whole));
    // Takes the finished bytes out of the memory file so that any prefix of them can be read
    // again.
    const std::vector<BYTE> bytes = whole.Detach();
    // No prefix may pass as an entry, not even one that lacks just the last byte. The full read at
    // the end shows that the failures come from the cut alone.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        CMemFile part(bytes.data(), cut);
        C_PlugInInfo back;
        EXPECT_FALSE(back.Read(part)) << "cut at " << cut;
    }
    CMemFile full(bytes.data(), bytes.size());
    C_PlugInInfo back;
    EXPECT_TRUE(back.Read(full));
    EXPECT_EQ(back.m_name, "Name");
    EXPECT_EQ(back.m_category, "Cat");
}

// The substitutes go into the caller's strings. The second call reuses the same strings, so it
// also shows that earlier results are replaced.
TEST(PlugInInfoTest, GetNamesFillsMissingTexts) {
    C_PlugInInfo info;
    std::string name, category;
    info.GetNames(name, category);
    EXPECT_EQ(name, "No name");
    EXPECT_EQ(category, "Other");
    info.m_name = "Twirl";
    info.m_category = "Distort";
    info.GetNames(name, category);
    EXPECT_EQ(name, "Twirl");
    EXPECT_EQ(category, "Distort");
}

TEST(PlugInInfoTest, NewEntryIsEmptyWithZeroedRecords) {
    C_FilterPlugIn plugIn;
    EXPECT_TRUE(plugIn.m_name.empty() && plugIn.m_path.empty());
    ASSERT_NE(plugIn.GetFilterRecord(), nullptr);
    const auto* record = reinterpret_cast<const BYTE*>(plugIn.GetFilterRecord());
    // Counts the zero bytes over the whole record, padding included; a single byte left unset
    // makes the count fall short.
    EXPECT_EQ(std::count(record, record + sizeof(FilterRecord), 0), static_cast<long>(sizeof(FilterRecord)));
    EXPECT_FALSE(plugIn.GetWorkImage().IsValid());
    EXPECT_FALSE(plugIn.IsAborted());
}

}  // namespace plugin_cache_test
