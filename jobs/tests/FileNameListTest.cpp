/*
 * Exercises FileNameList through its binary form, its text form, its in-memory operations and its
 * save dialog. The binary cases build the expected bytes by hand with PutWord and PutText, then
 * pass them through a scratch file, so the reader and the writer are each held to a fixed layout
 * and not merely to each other. That layout is a count word, then for each entry a length word,
 * the name with its NUL and, when marked, a page index word. The SaveAs case swaps the file dialog
 * for a callback, which lets it follow the remembered path from one call to the next.
 */
#include "jobs/FileNameList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/Paths.h"
#include "common/Settings.h"
#include "platform/File.h"
#include "platform/testing/TestEnv.h"
#include "resources/Resource.h"
#include "resources/ids/ListCommandIds.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, whatever the byte order of the machine: 0x80000003 is stored as 03 00 00 80.
void PutWord(Bytes& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Adds neither a length nor a NUL. Callers construct the string with an explicit size, so that the
// NUL they spell out is part of it.
void PutText(Bytes& bytes, const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// Gives each test the scratch folder behind Path, plus helpers that carry a list to and from bytes
// on disk.
class FileNameListTest : public TempFolderTest {
protected:
    // Reads the bytes as a binary list into `list`; the answer of Read.
    BOOL ReadBytes(const Bytes& bytes, FileNameList& list) {
        // The same file is overwritten on each call, so tests may call this in a loop.
        const auto path = Path("list.bin");
        WriteText(path, std::string(bytes.begin(), bytes.end()));
        CFile file(path, CFile::modeRead);
        return list.Read(file);
    }
    Bytes WriteBytes(const FileNameList& list) {
        const auto path = Path("written.bin");
        {
            // The inner block closes the file before ReadText opens it; otherwise bytes could
            // still be waiting to be written.
            CFile file(path, CFile::modeCreate | CFile::modeWrite);
            EXPECT_TRUE(list.Write(file));
        }
        const std::string text = ReadText(path);
        return Bytes(text.begin(), text.end());
    }
    // Copies the names out in index order, so that a whole list can be compared in one
    // expectation.
    static std::vector<std::string> Names(const FileNameList& list) {
        std::vector<std::string> names;
        for (int i = 0; i < list.GetCount(); ++i) {
            std::string name;
            list.GetAt(i, name);
            names.push_back(name);
        }
        return names;
    }
};

// A length word as its four little-endian bytes.
std::string Word(std::uint32_t value) {
    Bytes bytes;
    PutWord(bytes, value);
    return std::string(bytes.begin(), bytes.end());
}

struct EntryRow {
    const char* what;
    std::string entry;  // the second entry's bytes, from its length word on
    // Decides both the expected answer of Read and how many entries must remain: two if true, only
    // the good first one if false.
    bool wellFormed;
    // Checked for well-formed rows only, since a refused entry never gets into the list.
    int pageIndex;
};

TEST_F(FileNameListTest, ReadStopsAtTheFirstMalformedEntry) {
    const std::string name("a.jp\0", 5);
    // The length word counts the NUL, so "a.jp" has length 5. A top byte of 0xFF says that a page
    // index word follows the name, 0 says that none does, and another value such as 0x01 is
    // refused. The longest accepted length is 519, and the last byte counted must be a NUL.
    const EntryRow rows[] = {
        {"page index follows", Word(0xFF000005) + name + Word(7), true, 7},
        {"plain name", Word(5) + name, true, 0},
        {"length 519", Word(519) + std::string(518, 'x') + '\0', true, 0},
        {"length 520", Word(0x00000208) + std::string(519, 'x') + '\0', false, 0},
        {"top byte 0x01", Word(0x01000005) + name, false, 0},
        {"length 0", Word(0), false, 0},
        {"no NUL at the end", Word(5) + "a.jpg", false, 0},
        {"name cut short", Word(9) + name, false, 0},
        {"page index cut short", Word(0xFF000005) + name + "\x07", false, 0},
        {"length word cut short", "\x05", false, 0},
    };
    for (const EntryRow& row : rows) {
        SCOPED_TRACE(row.what);
        Bytes bytes;
        // Two entries are announced. The first is valid, 7 characters and a NUL making 8, so a
        // failure can only come from the row's own entry.
        PutWord(bytes, 2);
        PutWord(bytes, 8);
        PutText(bytes, std::string("/x/b.pn\0", 8));
        PutText(bytes, row.entry);
        FileNameList list;
        // Must be gone afterwards even when the read fails, which the check of name 0 shows.
        list.Add("replaced when the read starts");
        EXPECT_EQ(ReadBytes(bytes, list), row.wellFormed ? TRUE : FALSE);
        // Entries read before the malformed one stay in the list. This has to be an ASSERT because
        // the lines below index into the list.
        ASSERT_EQ(list.GetCount(), row.wellFormed ? 2 : 1);
        EXPECT_EQ(Names(list)[0], "/x/b.pn");
        ASSERT_NE(list.GetInfoAt(0), nullptr);
        EXPECT_STREQ(list.GetInfoAt(0)->name, "b.pn");
        if (row.wellFormed) {
            EXPECT_EQ(list.GetInfoAt(1)->pageIndex, row.pageIndex);
        }
    }
}

TEST_F(FileNameListTest, ReadNeverTrustsTheCountWord) {
    Bytes bytes;
    PutWord(bytes, 0x7FFFFFFF);
    // One entry of length 4 whose last two bytes are NUL. It is accepted, then the file ends while
    // the count still asks for more, so Read fails with one entry kept.
    PutWord(bytes, 4);
    PutText(bytes, std::string("/a\0\0", 4));
    FileNameList list;
    EXPECT_FALSE(ReadBytes(bytes, list));
    EXPECT_EQ(list.GetCount(), 1);
    // Growing by its own steps, not by the count.
    EXPECT_LE(list.GetCapacity(), static_cast<int>(FileNameList::kGrowBy));
}

TEST_F(FileNameListTest, AShortCountWordReadsAsNothingAndKeepsTheList) {
    // Sizes 0 to 3 are too short for a count word. Read answers TRUE and leaves the names alone,
    // unlike a bad entry, which comes after the old list has been dropped.
    for (size_t size = 0; size < 4; ++size) {
        FileNameList list;
        list.Add("/kept");
        // Set to 0 so that a reader which reset the flag to sorted would be noticed.
        list.SetKeepSorted(0);
        EXPECT_TRUE(ReadBytes(Bytes(size, 0x01), list));
        EXPECT_EQ(Names(list), std::vector<std::string>{"/kept"});
        EXPECT_EQ(list.GetKeepSorted(), 0);
    }
}

TEST_F(FileNameListTest, AnUnsortedListRoundTripsWithItsFlagAndPageIndexes) {
    // SetRefAt is given the address of a local record, so the record is declared before the list
    // and outlives it.
    FileItemRecord page3;
    page3.pageIndex = 3;
    FileNameList list;
    list.Add("/p/one.jpg");
    list.Add("/p/two.png");
    list.Add("/p/three.tif");
    list.SetRefAt(1, &page3);
    list.SetKeepSorted(0);

    Bytes expected;
    // Bit 31 marks the list as unsorted and the low bits hold the count, 3.
    PutWord(expected, 0x80000003);
    PutWord(expected, 11);
    PutText(expected, std::string("/p/one.jpg\0", 11));
    // Length 11 with the 0xFF mark, because this entry has a record attached. Its page index, 3,
    // follows the name.
    PutWord(expected, 0xFF00000B);
    PutText(expected, std::string("/p/two.png\0", 11));
    PutWord(expected, 3);
    PutWord(expected, 13);
    PutText(expected, std::string("/p/three.tif\0", 13));
    const Bytes written = WriteBytes(list);
    EXPECT_EQ(written, expected);

    FileNameList back;
    ASSERT_TRUE(ReadBytes(written, back));
    EXPECT_EQ(back.GetKeepSorted(), 0);
    EXPECT_EQ(Names(back), Names(list));
    EXPECT_EQ(back.GetInfoAt(1)->pageIndex, 3);
    EXPECT_STREQ(back.GetInfoAt(2)->fullPath, "/p/three.tif");
    EXPECT_STREQ(back.GetInfoAt(2)->name, "three.tif");
    // The page index comes back in the entry's info record; the reference set on the original list
    // is not restored.
    EXPECT_EQ(back.GetRefAt(1), nullptr);

    // A sorted list clears bit 31 again.
    FileNameList sorted;
    // Starts from the opposite value, so the 1 expected below can only come from the count word
    // read.
    sorted.SetKeepSorted(0);
    ASSERT_TRUE(ReadBytes(Bytes{1, 0, 0, 0, 2, 0, 0, 0, '/', 0}, sorted));
    EXPECT_EQ(sorted.GetKeepSorted(), 1);
}

TEST_F(FileNameListTest, ANameTheReaderWouldRefuseIsNotWritten) {
    FileNameList list;
    list.Add("/p/one.jpg");
    list.Add("/" + std::string(517, 'x'));  // 518 bytes, 519 with the NUL: the longest read
    {
        // The block closes the file so that it can be opened again for reading.
        CFile file(Path("longest.bin"), CFile::modeCreate | CFile::modeWrite);
        ASSERT_TRUE(list.Write(file));
    }
    FileNameList back;
    {
        CFile file(Path("longest.bin"), CFile::modeRead);
        ASSERT_TRUE(back.Read(file));
    }
    EXPECT_EQ(Names(back), Names(list));

    // One byte past the limit: the slash, 518 characters and the NUL make 520, the first length
    // the reader refuses.
    list.Add("/" + std::string(518, 'x'));  // 520 with the NUL
    CFile file(Path("refused.bin"), CFile::modeCreate | CFile::modeWrite);
    EXPECT_FALSE(list.Write(file));
    // Closed by hand because the file object is still in scope when its content is read back.
    file.Close();
    // The two acceptable names precede the refused one, yet not even the count word reaches the
    // file.
    EXPECT_EQ(ReadText(Path("refused.bin")), "");  // nothing written
}

TEST_F(FileNameListTest, RemoveAtMovesTheFollowingEntriesDown) {
    FileNameList list;
    // Each flag is the letter of its own name, so a flag that failed to move along with its entry
    // would show.
    for (const char* name : {"/a", "/b", "/c", "/d"})
        list.SetFlagAt(list.Add(name), name[1]);
    // Attached to "/c" at index 2. Once "/b" is removed it must be found at index 1, with nothing
    // left at index 2.
    list.SetInfoAt(2, std::make_unique<FileItemRecord>());
    list.RemoveAt(1);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"/a", "/c", "/d"}));
    EXPECT_EQ(list.GetFlagAt(1), 'c');
    EXPECT_NE(list.GetInfoAt(1), nullptr);
    EXPECT_EQ(list.GetInfoAt(2), nullptr);

    // Out of range: nothing changes, getters answer 0 or null.
    list.RemoveAt(3);
    list.RemoveAt(-1);
    list.SetFlagAt(3, 9);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetFlagAt(3), 0);
    EXPECT_EQ(list.GetInfoAt(-1), nullptr);
    std::string name = "unchanged";
    // The string passed in is left as it was, not emptied, so a caller can't tell a bad index from
    // the result alone.
    list.GetAt(3, name);
    EXPECT_EQ(name, "unchanged");
}

TEST_F(FileNameListTest, MoveFromTakesTheEntriesAndTheFlag) {
    FileNameList source;
    source.Add("/x");
    source.SetInfoAt(0, std::make_unique<FileItemRecord>());
    // Kept to show that the very same record changes hands and is not copied.
    FileItemRecord* record = source.GetInfoAt(0);
    source.SetKeepSorted(0);
    FileNameList target;
    target.Add("/old");
    target.MoveFrom(source);
    EXPECT_EQ(Names(target), std::vector<std::string>{"/x"});
    EXPECT_EQ(target.GetInfoAt(0), record);
    EXPECT_EQ(target.GetKeepSorted(), 0);
    EXPECT_EQ(source.GetCount(), 0);
    // The emptied source goes back to the sorted state as well.
    EXPECT_EQ(source.GetKeepSorted(), 1);
}

TEST_F(FileNameListTest, DroppedFilesReplaceTheListAndSkipOtherUrls) {
    FileNameList list;
    list.Add("/before");
    const QList<QUrl> urls = {QUrl::fromLocalFile("/d/one.png"), QUrl("https://example.org/two.png"),
                              QUrl::fromLocalFile("/d/a folder")};
    // The answer counts the entries taken. The web address is skipped without stopping the rest,
    // and "/before" is dropped.
    EXPECT_EQ(list.AddDroppedFiles(urls), 2);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"/d/one.png", "/d/a folder"}));
}

TEST_F(FileNameListTest, TheTextFormHasCrLfLinesAndPageMarks) {
    FileItemRecord page2;
    page2.pageIndex = 2;
    FileNameList list;
    list.Add("/f/a b.jpg");
    list.Add("/f/c.kzr");
    // Only the entry with page index 2 gets the "*2 " prefix; the entry without a record is
    // written as its bare path.
    list.SetRefAt(1, &page2);
    ASSERT_TRUE(list.SaveTextFile(Path("list.txt")));
    EXPECT_EQ(ReadText(Path("list.txt")), "/f/a b.jpg\r\n*2 /f/c.kzr\r\n");

    // Saving an empty list over the earlier file must leave it with no bytes, not with the old
    // lines.
    ASSERT_TRUE(FileNameList().SaveTextFile(Path("list.txt")));
    EXPECT_EQ(ReadText(Path("list.txt")), "");
    EXPECT_FALSE(list.SaveTextFile(Path("no such folder/list.txt")));
    // Only list.txt is in the folder: the failed save neither created the folder nor left anything
    // behind.
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(FileNameListTest, TheSlideShowCopyFillsARecordPerName) {
    FileNameList source;
    source.Add("/s/one.png");
    // A name without a folder part serves whole as the record's name.
    source.Add("two.jpg");
    FileNameList copy;
    copy.CopyForSlideShow(source);
    ASSERT_EQ(copy.GetCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const FileItemRecord* record = copy.GetInfoAt(i);
        ASSERT_NE(record, nullptr);
        EXPECT_STREQ(record->label, "All Image");
        EXPECT_EQ(record->pageIndex, 0);
    }
    EXPECT_STREQ(copy.GetInfoAt(0)->fullPath, "/s/one.png");
    EXPECT_STREQ(copy.GetInfoAt(0)->name, "one.png");
    EXPECT_STREQ(copy.GetInfoAt(1)->name, "two.jpg");
}

}  // namespace

namespace save_as_test {

// What the last prompt was called with; each call overwrites it.
struct Asked {
    std::string initialPath;
    UINT titleId = 0, extId = 0, filterId = 0;
};

// A prompt that answers the path (empty: cancelled) and notes what it was asked.
FileNamePrompt Answering(const std::string& answer, Asked& asked) {
    // The answer is copied into the prompt, but the Asked is held by reference and must outlive
    // it.
    return [answer, &asked](const std::string& initialPath, UINT titleId, UINT extId, UINT filterId, QWidget*,
                            std::string& path) {
        // Noted before the answer is looked at, so a cancelled prompt can be checked too.
        asked = {initialPath, titleId, extId, filterId};
        if (answer.empty())
            return false;
        path = answer;
        return true;
    };
}

TEST(FileNameListSaveAs, ThePathChosenIsRememberedEvenWhenSavingFails) {
    TestEnv env;
    FileNameList list;
    list.Add("/pictures/a.jpg");
    std::string program;
    GetProgramFolder(program);

    Asked asked;
    EXPECT_FALSE(list.SaveAs(nullptr, Answering({}, asked)));
    // With no path remembered yet, the prompt starts in the program folder with a "*.txt" pattern.
    EXPECT_EQ(asked.initialPath, program + "/*.txt");
    EXPECT_EQ(asked.titleId, IDS_SAVE_FILE_LIST_TITLE);
    EXPECT_EQ(asked.extId, IDS_TEXT_FILE_EXT);
    EXPECT_EQ(asked.filterId, IDS_TEXT_FILE_FILTER);

    // The folder "missing" is never created, so the prompt succeeds and the save after it fails.
    const std::string unwritable = (env.Dir("lists") / "missing" / "list.txt").string();
    EXPECT_FALSE(list.SaveAs(nullptr, Answering(unwritable, asked)));
    EXPECT_EQ(ReadSettingStringNamed(IDS_SEC_PREFERENCES, "FileListIO", ""), unwritable);

    const std::string saved = (env.Dir("lists") / "list.txt").string();
    EXPECT_TRUE(list.SaveAs(nullptr, Answering(saved, asked)));
    // The path of the failed save is what the next prompt proposes.
    EXPECT_EQ(asked.initialPath, unwritable);
    // Binary mode keeps the CR LF pair as it is on disk.
    std::ifstream in(saved, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "/pictures/a.jpg\r\n");
    EXPECT_EQ(ReadSettingStringNamed(IDS_SEC_PREFERENCES, "FileListIO", ""), saved);
}

}  // namespace save_as_test
