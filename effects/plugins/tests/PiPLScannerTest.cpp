// The PiPL scanner: resources parsed from bytes (what is accepted, which
// texts and versions are taken, lengths that do not fit), the description
// of an entry, and whole files scanned: native plug-ins built for the tests
// and Windows files.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "effects/plugins/FilterPlugIn.h"
#include "effects/plugins/PiPLScanner.h"
#include "effects/plugins/tests/PiPLBytes.h"
#include "platform/testing/TestEnv.h"
#include "platform/tests/PeBuilder.h"

namespace pipl_scanner_test {

namespace {

// The zero byte has to be a string of its own: a literal such as "E\0" turned into a std::string
// through const char* stops at its first NUL, so the terminator would be lost.
const std::string kNul(1, '\0');

// One row of the parsing table. The resource comes from a function, so it is built only when its
// row runs, and each row carries the host flag it is parsed under.
struct ParseCase {
    const char* what;
    std::function<std::vector<BYTE>()> bytes;
    BOOL ownHostOnly;
    bool accepted;
    const char* name;  // the scanner's name after the resource, when accepted
};

// Parses one resource in a fresh scanner through a one-resource scan's
// state (no file: no entry can prove, so none is made).
struct Parsed {
    BOOL accepted = FALSE;
    std::string name;
    std::string category;
    std::string entry;
    int major = 0;
    int minor = 0;
    // A copy of the bytes, because the scanner they are read from is gone once Parse returns.
    std::vector<BYTE> caseInfo;
    std::size_t entries = 0;
};

// ParsePiPL takes no host flag, so the flag has to reach the scanner through ScanFile first. A new
// scanner for each call matters as well: texts and versions carry over between resources, and a
// leftover version could make a resource without one pass.
Parsed Parse(const std::vector<BYTE>& bytes, BOOL ownHostOnly = TRUE) {
    C_PiPLScanner scanner;
    PlugInList list;
    scanner.SetTarget(&list);
    // An existing file that is no module: the own-host flag is taken, then
    // the load fails and leaves the scanner empty.
    scanner.ScanFile("/dev/null", ownHostOnly);
    Parsed parsed;
    parsed.accepted = scanner.ParsePiPL(bytes.data(), bytes.size());
    parsed.name = scanner.GetName();
    parsed.category = scanner.GetCategory();
    parsed.entry = scanner.GetEntryName();
    parsed.major = scanner.GetMajorVersion();
    parsed.minor = scanner.GetMinorVersion();
    // The case info is viewed as plain bytes so that a test can compare it with the string it put
    // into the resource.
    const auto* info = reinterpret_cast<const BYTE*>(scanner.GetCaseInfo());
    parsed.caseInfo.assign(info, info + kPiPLCaseInfoSize);
    parsed.entries = list.size();
    return parsed;
}

}  // namespace

TEST(PiPLScannerTest, ParsesWhatAFilterNeedsAndRefusesTheRest) {
    // AddFilter supplies kind, entry and version, which a fresh scanner needs, and most rows
    // disturb one thing around them. The limits come in pairs: "Plain" unpadded with length 5 is
    // accepted at the end although 5 rounds up to 8, while a stated length of 6 is refused because
    // the data itself runs out. Build(4) over AddFilter's three properties fails when the fourth
    // is looked for.
    const ParseCase cases[] = {
        {"kind, entry and version 4.0", [] { return PiPLBytes().AddFilter().Build(); }, TRUE, true, ""},
        {"version 3.0 is the least", [] { return PiPLBytes().AddFilter("E", 3, 0).Build(); }, TRUE, true, ""},
        {"version 2.9", [] { return PiPLBytes().AddFilter("E", 2, 9).Build(); }, TRUE, false, ""},
        {"no version",
         [] {
             // Spelled out because AddFilter would add the version too. The same kind and entry
             // pass when an earlier resource has left a version in the scanner, as
             // SecondResourceKeepsTheFirstOnesTexts shows.
             return PiPLBytes()
                 .AddCode(kPiPLKeyKind, kPiPLKindFilter)
                 .Add(kPiPLKeyEntryX86, "PluginMain" + kNul)
                 .Build();
         },
         TRUE, false, ""},
        {"no kind",
         [] {
             // 0x40000 is 4 << 16, version 4.0, so the version is good and only the kind is
             // absent.
             return PiPLBytes().Add(kPiPLKeyEntryX86, "E" + kNul).AddCode(kPiPLKeyVersion, 0x40000).Build();
         },
         TRUE, false, ""},
        {"kind of another plug-in",
         [] { return PiPLBytes().AddCode(kPiPLKeyKind, PiPLCode('8', 'B', 'F', 'X')).AddFilter().Build(); },
         TRUE, false, ""},
        {"kind shorter than 4",
         [] {
             // All four bytes of the kind are present and only the stated length is 3. It rounds
             // up to 4, so the next property still starts where it should, and the correct kind
             // that AddFilter adds afterwards does not rescue the resource.
             return PiPLBytes().Add(kPiPLKeyKind, PiPLBytes::Code(kPiPLKindFilter), 3).AddFilter().Build();
         },
         TRUE, false, ""},
        {"no entry",
         [] {
             // Kind and version 4.0 are both acceptable here, which leaves the absent entry as the
             // reason for the refusal.
             return PiPLBytes()
                 .AddCode(kPiPLKeyKind, kPiPLKindFilter)
                 .AddCode(kPiPLKeyVersion, 0x40000)
                 .Build();
         },
         TRUE, false, ""},
        {"entry of control characters only", [] { return PiPLBytes().AddFilter("\x01\x02").Build(); }, TRUE,
         false, ""},
        {"this host, own host only",
         [] { return PiPLBytes().AddCode(kPiPLKeyHost, kPiPLHostSignature).AddFilter().Build(); }, TRUE, true,
         ""},
        {"another host, own host only",
         [] { return PiPLBytes().AddCode(kPiPLKeyHost, PiPLCode('O', 'T', 'H', 'R')).AddFilter().Build(); },
         TRUE, false, ""},
        {"another host, any host",
         [] { return PiPLBytes().AddCode(kPiPLKeyHost, PiPLCode('O', 'T', 'H', 'R')).AddFilter().Build(); },
         FALSE, true, ""},
        {"host of 2 bytes, own host only",
         [] { return PiPLBytes().Add(kPiPLKeyHost, "KZ").AddFilter().Build(); }, TRUE, false, ""},
        {"host of 2 bytes, any host", [] { return PiPLBytes().Add(kPiPLKeyHost, "KZ").AddFilter().Build(); },
         FALSE, true, ""},
        {"counted name", [] { return PiPLBytes().Add(kPiPLKeyName, "\x05Hello").AddFilter().Build(); }, TRUE,
         true, "Hello"},
        {"NUL-terminated name",
         [] { return PiPLBytes().Add(kPiPLKeyName, "Soft Glow" + kNul).AddFilter().Build(); }, TRUE, true,
         "Soft Glow"},
        {"name ends at its first NUL",
         [] { return PiPLBytes().Add(kPiPLKeyName, "Ab" + kNul + "Cd").AddFilter().Build(); }, TRUE, true,
         "Ab"},
        {"name with control characters inside",
         [] {
             // The literal is split after the count because A is a hex digit: "\x03A" would be the
             // single character 3A. The expected "AB" has lost the count byte, the tab and the 1F.
             return PiPLBytes()
                 .Add(kPiPLKeyName,
                      "\x03"
                      "A\tB\x1f")
                 .AddFilter()
                 .Build();
         },
         TRUE, true, "AB"},
        {"name of control characters only",
         [] { return PiPLBytes().Add(kPiPLKeyName, "\x03\x01\x02").AddFilter().Build(); }, TRUE, false, ""},
        {"empty name", [] { return PiPLBytes().Add(kPiPLKeyName, "").AddFilter().Build(); }, TRUE, false, ""},
        {"UTF-8 name kept as bytes",
         [] {
             // The count is 6 for five letters, as the u with umlaut takes the two bytes C3 BC.
             // Where char is signed these are negative, so a plain test for values below a space
             // would drop them as control characters. The split keeps the following c out of the
             // \xbc escape.
             return PiPLBytes()
                 .Add(kPiPLKeyName,
                      "\x06Gl\xc3\xbc"
                      "ck")
                 .AddFilter()
                 .Build();
         },
         TRUE, true,
         "Gl\xc3\xbc"
         "ck"},
        {"unknown keys skipped",
         [] {
             // The first unknown property has 10 data bytes padded to 12, so skipping it also
             // depends on the rounding. The second has no data at all, which is accepted here
             // because other properties follow it.
             return PiPLBytes()
                 .Add(PiPLCode('m', 'o', 'd', 'e'), std::string(10, 'x'))
                 .Add(PiPLCode('e', 'n', 'b', 'l'), "")
                 .AddFilter()
                 .Build();
         },
         TRUE, true, ""},
        // A property needs more than its 16-byte header left in the resource.
        {"empty property at the end",
         [] { return PiPLBytes().AddFilter().Add(PiPLCode('e', 'n', 'b', 'l'), "").Build(); }, TRUE, false,
         ""},
        {"case info of 27 bytes",
         [] { return PiPLBytes().Add(kPiPLKeyCaseInfo, std::string(27, '\x02')).AddFilter().Build(); }, TRUE,
         false, ""},
        {"version of 2 bytes",
         [] { return PiPLBytes().AddFilter().Add(kPiPLKeyVersion, "\x01\x00").Build(); }, TRUE, false, ""},
        {"resource of 10 bytes", [] { return std::vector<BYTE>(PiPLBytes().Build(1)); }, TRUE, false, ""},
        {"property count 0", [] { return PiPLBytes().AddFilter().Build(0); }, TRUE, false, ""},
        {"property count -1", [] { return PiPLBytes().AddFilter().Build(-1); }, TRUE, false, ""},
        {"more properties counted than present", [] { return PiPLBytes().AddFilter().Build(4); }, TRUE, false,
         ""},
        {"property count of 2^31 - 1", [] { return PiPLBytes().AddFilter().Build(0x7FFFFFFF); }, TRUE, false,
         ""},
        {"last property's data unpadded",
         [] { return PiPLBytes().AddFilter().Add(kPiPLKeyName, "Plain", std::nullopt, false).Build(); }, TRUE,
         true, "Plain"},
        {"data one byte past the end",
         [] { return PiPLBytes().AddFilter().Add(kPiPLKeyName, "Plain", 6, false).Build(); }, TRUE, false,
         ""},
        {"unknown key with a length one past the end",
         [] { return PiPLBytes().AddFilter().Add(PiPLCode('x', 'x', 'x', 'x'), "abcd", 5).Build(); }, TRUE,
         false, ""},
        // Lengths that wrapped the position back or kept it in place.
        {"length -16 (0xFFFFFFF0)",
         [] { return PiPLBytes().Add(PiPLCode('x', 'x', 'x', 'x'), "", 0xFFFFFFF0u).AddFilter().Build(); },
         TRUE, false, ""},
        {"length -16 under a count of 2^31 - 1",
         [] {
             // In 32-bit arithmetic the 16-byte header plus 0xFFFFFFF0 is 0, so the position would
             // not move and the count would have the same property read about two billion times.
             // The refusal must come from the length, not from reaching the count.
             return PiPLBytes()
                 .Add(PiPLCode('x', 'x', 'x', 'x'), "", 0xFFFFFFF0u)
                 .AddFilter()
                 .Build(0x7FFFFFFF);
         },
         TRUE, false, ""},
        {"length -4",
         [] {
             // Header plus length is 16 - 4 = 12 in 32 bits, which would put the next read inside
             // this property's own header, at its length field.
             return PiPLBytes().AddFilter().Add(PiPLCode('x', 'x', 'x', 'x'), "abcd", 0xFFFFFFFCu).Build();
         },
         TRUE, false, ""},
        {"length 0xFFFFFFFF on a name",
         [] { return PiPLBytes().AddFilter().Add(kPiPLKeyName, "abcd", 0xFFFFFFFFu).Build(); }, TRUE, false,
         ""},
        {"length 0x7FFFFFFF on case info",
         [] {
             // The 28 bytes that case info needs are really there, so a check for a minimum length
             // alone would let this through. Rounding 0x7FFFFFFF up to a multiple of 4 gives
             // 0x80000000, which is negative as a signed 32-bit number.
             return PiPLBytes()
                 .Add(kPiPLKeyCaseInfo, std::string(28, '\x01'), 0x7FFFFFFF)
                 .AddFilter()
                 .Build();
         },
         TRUE, false, ""},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Parsed parsed = Parse(c.bytes(), c.ownHostOnly);
        EXPECT_EQ(parsed.accepted, c.accepted ? TRUE : FALSE);
        // The name of a refused resource is not compared, since the scanner may still hold
        // whatever it read before the failure.
        if (c.accepted) {
            EXPECT_EQ(parsed.name, c.name);
        }
        // No file proves the entry: nothing is listed, accepted or not.
        EXPECT_EQ(parsed.entries, 0u);
    }
}

// The version property holds both numbers: 5 << 16 | 0xFFFE is 0x0005FFFE, with the major version
// in the upper half and the minor in the lower.
TEST(PiPLScannerTest, TakesVersionsEntryCategoryAndCaseInfo) {
    std::string caseInfo;
    // Values 1 to 28 are all different and none is zero, so a shifted, shortened or defaulted copy
    // would show. The resource adds "tail" after them: longer case info is accepted and only its
    // first 28 bytes are taken.
    for (int i = 0; i < 28; ++i)
        caseInfo.push_back(static_cast<char>(i + 1));
    const Parsed parsed = Parse(PiPLBytes()
                                    .Add(kPiPLKeyCategory,
                                         "\x04"
                                         "Blur")
                                    .Add(kPiPLKeyCaseInfo, caseInfo + "tail")
                                    .AddFilter("FilterEntry", 5, 0xFFFE)
                                    .Build());
    ASSERT_TRUE(parsed.accepted);
    EXPECT_EQ(parsed.major, 5);
    // The minor version is a signed 16-bit number, so 0xFFFE reads as -2 and not as 65534.
    EXPECT_EQ(parsed.minor, static_cast<std::int16_t>(0xFFFE));
    EXPECT_EQ(parsed.entry, "FilterEntry");
    EXPECT_EQ(parsed.category, "Blur");
    EXPECT_EQ(std::string(parsed.caseInfo.begin(), parsed.caseInfo.end()), caseInfo);
}

// Texts and versions carry over from one resource of a file to the next; a
// refused resource keeps what it read before failing.
TEST(PiPLScannerTest, SecondResourceKeepsTheFirstOnesTexts) {
    C_PiPLScanner scanner;
    const auto first =
        PiPLBytes().Add(kPiPLKeyName, "First" + kNul).Add(kPiPLKeyCategory, "Cat" + kNul).AddFilter().Build();
    ASSERT_TRUE(scanner.ParsePiPL(first.data(), first.size()));
    // No version and no name in this one. It is accepted only because version 4.0 is still held
    // from the first resource; a fresh scanner refuses the same properties.
    const auto second =
        PiPLBytes().AddCode(kPiPLKeyKind, kPiPLKindFilter).Add(kPiPLKeyEntryX86, "Other" + kNul).Build();
    ASSERT_TRUE(scanner.ParsePiPL(second.data(), second.size()));
    EXPECT_EQ(scanner.GetName(), "First");
    EXPECT_EQ(scanner.GetCategory(), "Cat");
    // The entry was stated again, so it replaces the old one, while the name and category that
    // were not stated stay.
    EXPECT_EQ(scanner.GetEntryName(), "Other");
    EXPECT_EQ(scanner.GetMajorVersion(), 4);

    // A name that fails is gone, not the old one kept.
    const auto bad = PiPLBytes().Add(kPiPLKeyName, "\x01").AddFilter().Build();
    EXPECT_FALSE(scanner.ParsePiPL(bad.data(), bad.size()));
    EXPECT_EQ(scanner.GetName(), "");

    // Reset ends the carrying over. With the version back at 0, a following resource has to state
    // its own again.
    scanner.Reset();
    EXPECT_EQ(scanner.GetCategory(), "");
    EXPECT_EQ(scanner.GetEntryName(), "");
    EXPECT_EQ(scanner.GetMajorVersion(), 0);
}

// ParseProperties reads one property per call. The caller keeps the position and the three found
// flags, and the call updates them in place, so the tests can watch each step that ParsePiPL
// depends on.
TEST(PiPLScannerTest, PropertyPositionMovesByRoundedLength) {
    C_PiPLScanner scanner;
    const auto bytes = PiPLBytes().Add(kPiPLKeyName, "Abcde").Add(kPiPLKeyCategory, "Fg").Build();
    std::size_t position = kPiPLHeaderSize;
    BOOL filter = FALSE, entry = FALSE, caseInfo = FALSE;
    ASSERT_TRUE(scanner.ParseProperties(bytes.data(), position, bytes.size(), filter, entry, caseInfo));
    // "Abcde" has 5 bytes, rounded up to 8, after a header of 16: the position moves by 24. "Fg"
    // then moves it by 16 + 4 = 20, exactly to the end.
    EXPECT_EQ(position, kPiPLHeaderSize + 16 + 8);
    ASSERT_TRUE(scanner.ParseProperties(bytes.data(), position, bytes.size(), filter, entry, caseInfo));
    EXPECT_EQ(position, bytes.size());
    // At the end nothing more is read.
    EXPECT_FALSE(scanner.ParseProperties(bytes.data(), position, bytes.size(), filter, entry, caseInfo));
    // Name and category set none of the flags, nor does the failed call at the end. This also
    // shows that caseInfo is still false before the next check relies on it.
    EXPECT_FALSE(filter || entry || caseInfo);

    // fici marks the case info found even when it is then refused.
    const auto shortInfo = PiPLBytes().Add(kPiPLKeyCaseInfo, "abcd").Build();
    // The position still points to the end of the previous resource and must go back to the first
    // property of the new one.
    position = kPiPLHeaderSize;
    EXPECT_FALSE(
        scanner.ParseProperties(shortInfo.data(), position, shortInfo.size(), filter, entry, caseInfo));
    EXPECT_TRUE(caseInfo);
}

namespace {

namespace fs = std::filesystem;

// Folder of the native test plug-ins. The macro must be defined as something a path can be made
// from, or this does not compile.
const fs::path kPlugIns = QV_TEST_PLUGIN_DIR;

// Writes the list as "[name|category]" for each entry in list order, so one comparison checks
// number, order and texts together. An empty list gives an empty string.
std::string Describe(const PlugInList& entries) {
    std::string text;
    for (const auto& entry : entries)
        text += "[" + entry->m_name + "|" + entry->m_category + "]";
    return text;
}

// The stream is a temporary, closed at the end of the statement, so the file is complete before a
// scan opens it. Binary mode keeps newline bytes inside the image unchanged.
void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

// The results tell apart a file that cannot be loaded (1) from one that loads but has no PiPL or a
// refused one (2). The plug-in for another host appears twice with only the flag changed, giving 2
// and then 0.
TEST(PiPLScannerTest, ScansNativePlugIns) {
    struct Case {
        const char* file;
        BOOL ownHostOnly;
        int result;
        const char* entries;
    } cases[] = {
        {"qv_test_filter_one.8bf", TRUE, 0, "[One|Tests]"},
        {"qv_test_filter_two.8bf", TRUE, 0, "[First Filter|Tests][First Filter|Second]"},
        {"qv_test_filter_noname.8bf", TRUE, 0, "[     1|Other]"},
        {"qv_test_filter_missing_entry.8bf", TRUE, 0, "[Found|Other]"},
        {"qv_test_filter_refused_first.8bf", TRUE, 2, ""},
        {"qv_test_filter_other_host.8bf", TRUE, 2, ""},
        {"qv_test_filter_other_host.8bf", FALSE, 0, "[Elsewhere|Other]"},
        {"qv_test_no_pipl.8bf", TRUE, 2, ""},
        {"missing.8bf", TRUE, 1, ""},
        {"", TRUE, 1, ""},  // the folder itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.ownHostOnly ? " own host only" : " any host"));
        // A new scanner and list for each file: the ordinal shown for an unnamed filter follows
        // the list's count, so a shared list would change "     1".
        C_PiPLScanner scanner;
        PlugInList entries;
        scanner.SetTarget(&entries);
        EXPECT_EQ(scanner.ScanFile((kPlugIns / c.file).string(), c.ownHostOnly), c.result);
        // The entries are examined after the reset, so they must hold texts of their own and not
        // depend on the scanner's.
        scanner.Reset();
        EXPECT_EQ(Describe(entries), c.entries);
        for (const auto& entry : entries) {
            EXPECT_EQ(entry->m_path, (kPlugIns / c.file).string());
            EXPECT_EQ(entry->m_entryName, "PluginMain");
            EXPECT_EQ(entry->m_majorVersion, 4);
            EXPECT_EQ(entry->m_minorVersion, 0);
            // Scanning checks that the entry exists but leaves no address in the listed entry.
            EXPECT_EQ(entry->m_entryPoint, nullptr);
        }
    }
}

// Both files go through one scanner and one list without a reset between them. The second must
// still get the default case info and an ordinal for a name, so nothing of the first file, such as
// its name "One", may leak into it.
TEST(PiPLScannerTest, CaseInfoIsTakenOrDefaulted) {
    C_PiPLScanner scanner;
    PlugInList entries;
    scanner.SetTarget(&entries);
    ASSERT_EQ(scanner.ScanFile((kPlugIns / "qv_test_filter_one.8bf").string(), TRUE), 0);
    ASSERT_EQ(scanner.ScanFile((kPlugIns / "qv_test_filter_noname.8bf").string(), TRUE), 0);
    ASSERT_EQ(entries.size(), 2u);
    // The bytes differ from the default 1, 1, 0, 0 in several places. The very last one is 1 where
    // the default has 0, so the copy has to reach the end.
    const BYTE stated[28] = {1, 2, 0, 0, 2, 2, 1, 0, 1, 1, 0, 0, 0, 0,
                             0, 0, 1, 1, 0, 0, 3, 3, 0, 0, 1, 1, 0, 1};
    // A comparison of raw memory, which passes only while the stored case info has the resource's
    // byte layout, without padding or reordered fields.
    EXPECT_EQ(std::memcmp(entries[0]->m_caseInfo, stated, sizeof stated), 0);
    for (const PlugInFilterCaseInfo& info : entries[1]->m_caseInfo) {
        EXPECT_EQ(info.inputHandling, 1);
        EXPECT_EQ(info.outputHandling, 1);
        EXPECT_EQ(info.flags1, 0);
        EXPECT_EQ(info.flags2, 0);
    }
    // The ordinal follows the list's count: the second entry of the list.
    EXPECT_EQ(entries[1]->m_name, "     2");
}

// SetDescription fills in the texts and reports whether the file has the entry. An empty name
// becomes the ordinal, right-aligned to six places: 7 gets five spaces, 123456 fills the width,
// and 1234567 is longer and is not cut. An empty category becomes "Other".
TEST(PiPLScannerTest, DescriptionNamesByOrdinalAndProvesTheEntry) {
    const std::string path = (kPlugIns / "qv_test_filter_one.8bf").string();
    struct Case {
        const char* entry;
        const char* name;
        const char* category;
        int ordinal;
        BOOL proved;
        const char* shownName;
        const char* shownCategory;
    } cases[] = {
        {"PluginMain", "Emboss", "Stylize", 1, TRUE, "Emboss", "Stylize"},
        {"PluginMain", "", "", 7, TRUE, "     7", "Other"},
        {"PluginMain", "", "x", 123456, TRUE, "123456", "x"},
        {"PluginMain", "", "x", 1234567, TRUE, "1234567", "x"},
        {"NotThere", "Gone", "", 1, FALSE, "Gone", "Other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shownName);
        C_FilterPlugIn plugIn;
        // The null case info pointer is a valid argument here. In the "NotThere" row the call
        // returns FALSE, yet the checks below still expect every field to be set, so the return
        // value alone tells whether the entry was found.
        EXPECT_EQ(plugIn.SetDescription(c.entry, c.name, c.category, 5, 2, nullptr, c.ordinal, path),
                  c.proved);
        EXPECT_EQ(plugIn.m_name, c.shownName);
        EXPECT_EQ(plugIn.m_category, c.shownCategory);
        EXPECT_EQ(plugIn.m_entryName, c.entry);
        EXPECT_EQ(plugIn.m_path, path);
        EXPECT_EQ(plugIn.m_majorVersion, 5);
        EXPECT_EQ(plugIn.m_minorVersion, 2);
    }
    // Same entry name, but the path leads to no file, so the entry cannot be proved.
    C_FilterPlugIn missing;
    EXPECT_FALSE(missing.SetDescription("PluginMain", "A", "B", 4, 0, nullptr, 1, path + ".missing"));
}

// Windows plug-ins are read as data: listed when the PiPL is accepted and the
// export table names the entry; nothing of them runs.
TEST(PiPLScannerTest, ScansWindowsPlugIns) {
    TestEnv env;
    const std::vector<BYTE> named = PiPLBytes().Add(kPiPLKeyName, "\x07Windows").AddFilter().Build();
    // Correct apart from its host, so it is refused only because the scans below ask for this
    // host's plug-ins.
    const std::vector<BYTE> other =
        PiPLBytes().AddCode(kPiPLKeyHost, PiPLCode('O', 'T', 'H', 'R')).AddFilter().Build();
    // Result and list are separate outcomes. A refused second resource gives 2 but leaves the
    // first one listed, and an entry that is not exported gives 0 with nothing listed. Having no
    // resources gives 2, while a resource section that cannot be read gives 1, like a file that
    // does not load.
    struct Case {
        const char* what;
        pe_builder::PeLayout layout;
        int result;
        const char* entries;
    } cases[] = {
        {"PE32+", {true, {{"PIPL", "#16000", named}}, {"PluginMain"}, std::nullopt}, 0, "[Windows|Other]"},
        {"PE32", {false, {{"PIPL", "#16000", named}}, {"PluginMain"}, std::nullopt}, 0, "[Windows|Other]"},
        {"type in lower case, text name",
         {true, {{"pipl", "FILTER", named}}, {"PluginMain"}, std::nullopt},
         0,
         "[Windows|Other]"},
        {"two resources, the second refused",
         {true, {{"PIPL", "#1", named}, {"PIPL", "#2", other}}, {"PluginMain"}, std::nullopt},
         2,
         "[Windows|Other]"},
        {"entry not exported", {true, {{"PIPL", "#16000", named}}, {"Other"}, std::nullopt}, 0, ""},
        {"no resources", {true, {}, {"PluginMain"}, std::nullopt}, 2, ""},
        {"damaged resource section", {true, {}, {"PluginMain"}, std::vector<std::uint8_t>(64, 0xFF)}, 1, ""},
    };
    // Numbers the files so that each layout is written to a path of its own.
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = env.Dir("pe") / ("case" + std::to_string(index++) + ".8bf");
        WriteFile(path, pe_builder::BuildPe(c.layout));
        C_PiPLScanner scanner;
        PlugInList entries;
        scanner.SetTarget(&entries);
        EXPECT_EQ(scanner.ScanFile(path.string(), TRUE), c.result);
        EXPECT_EQ(Describe(entries), c.entries);
    }
    const fs::path garbage = env.Dir("pe") / "garbage.8bf";
    // Filled with M throughout, the file starts with "MM" and not with the "MZ" of a Windows
    // executable, so it must be turned down as no module despite its plausible size.
    WriteFile(garbage, std::vector<std::uint8_t>(4096, 'M'));
    C_PiPLScanner scanner;
    EXPECT_EQ(scanner.ScanFile(garbage.string(), TRUE), 1);
}

}  // namespace pipl_scanner_test
