// The catalog document: records, selection, order and sorting, ids, and the
// New, Create, Properties, Close, Delete and Send roads.

#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "browser/ui/tests/CatalogTestSupport.h"
#include "common/OptionGroups.h"
#include "common/Settings.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/View.h"
#include "resources/Resource.h"
#include "resources/ids/CatalogIds.h"
#include "resources/ids/ViewIds.h"

namespace catalog_doc_test {
namespace fs = std::filesystem;
using catalog_test::CatalogTest;

// With no path given, the record gets "/pictures/" plus its title, so the title "b" becomes
// "/pictures/b". No such file has to exist, because the record tests work on the list alone. The
// record is filled in before it is appended, and the returned pointer lets a caller set more
// fields on the listed record.
CatalogRecord* AddRecord(C_BrowseDoc& doc, const std::string& title, const std::string& path = "") {
    CatalogRecord* record = doc.NewRecord();
    EXPECT_NE(record, nullptr);
    record->m_strTitle = title;
    record->SetPath(path.empty() ? "/pictures/" + title : path);
    EXPECT_TRUE(doc.AppendRecord(record));
    return record;
}

// The records' titles in list order, one character each for one-letter titles.
std::string Order(const C_BrowseDoc& doc) {
    std::string order;
    for (int i = 0; i < doc.GetRecordCount(); ++i)
        order += doc.GetRecord(i)->m_strTitle;
    return order;
}

// Starting from an empty document, the list index of a record equals the position of its letter,
// so index 3 of "abcdef" is "d". The move test relies on this when it turns indices into letters
// with 'a' + index.
void AddLetters(C_BrowseDoc& doc, const std::string& letters) {
    for (char letter : letters)
        AddRecord(doc, std::string(1, letter));
}

// The position counts places in the list as it was before the move. For {4, 0} and position 2 of
// "abcdef", the only unselected record before 2 is b, so the result is b, then a and e, then c, d
// and f.
TEST(CatalogRecords, MoveSelectionToPutsTheSelectionAtThePositionInItsOldOrder) {
    catalog_test::CatalogTestApp app;
    struct Row {
        std::vector<int> selected;
        int position;
        const char* order;
    };
    const Row rows[] = {
        {{1, 3}, 0, "bdacef"},  // to the top
        {{1, 3}, 3, "acbdef"},  // the middle: unselected records before 3 stay in front
        {{1, 3}, 6, "acefbd"},  // the record count: to the end
        {{4, 0}, 2, "baecdf"},  // the selection keeps its list order
        {{}, 2, "abcdef"},      // nothing selected: nothing moves
        {{0, 1, 2, 3, 4, 5}, 3, "abcdef"},
    };
    for (const Row& row : rows) {
        // Each row needs a fresh document, since a move changes both the order and where the
        // selected records stand.
        C_BrowseDoc doc;
        AddLetters(doc, "abcdef");
        // A range of one index adds that record to the selection and leaves the earlier ones
        // selected, which is how {1, 3} selects two separate records.
        for (int index : row.selected)
            doc.SetSelection(index, index, TRUE);
        doc.MoveSelectionTo(row.position);
        EXPECT_EQ(Order(doc), row.order) << "position " << row.position;
        // The selection travels with its records.
        std::string selected;
        for (int i = 0; i < doc.GetRecordCount(); ++i) {
            if (doc.IsSelected(i))
                selected += doc.GetRecord(i)->m_strTitle;
        }
        std::string expected;
        for (int index : row.selected)
            expected += static_cast<char>('a' + index);
        // The rows may name indices out of order: {4, 0} gives "ea", while the scan through the
        // list finds "ae". Sorting makes both sides follow list order.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(selected, expected) << "position " << row.position;
    }
}

// Three records whose order differs under every key, and which a
// case-sensitive text compare, a signed size compare, a 32-bit time compare
// would each put in another order.
struct SortFixture {
    const char* title;
    const char* path;
    const char* description;
    // Unsigned, so that 0x80000000 counts as 2147483648. Read as a signed 32-bit number it would
    // be negative and sort first.
    DWORD size;
    // The low word comes first and the high word second. The record alpha has the largest low word
    // but a high word of 0, so a compare that looked at the low words alone would put it last
    // instead of first.
    FILETIME time;
    int type;
    int width;
    int height;
};
// No two records share a value under any key. The descending check depends on this, so keep the
// values distinct when changing or adding a record.
const SortFixture kSortRecords[] = {
    {"Beta", "/p/c.jpg", "zed", 300, {0, 1}, 7, 10, 40},             // 0
    {"alpha", "/p/a.jpg", "Yak", 100, {0xFFFFFFFFu, 0}, 3, 30, 20},  // 1
    {"gamma", "/p/B.jpg", "xray", 0x80000000u, {0, 2}, 9, 20, 10},   // 2
};

void AddSortRecords(C_BrowseDoc& doc) {
    for (const SortFixture& f : kSortRecords) {
        CatalogRecord* record = AddRecord(doc, f.title, f.path);
        record->m_strDescription = f.description;
        record->m_nFileSize = f.size;
        record->m_fileTime = f.time;
        record->m_nFormatType = f.type;
        record->m_nWidth = f.width;
        record->m_nHeight = f.height;
    }
}

// Turns the list into a string of indices into kSortRecords, so the order alpha, Beta, gamma reads
// "102". The titles must stay distinct, since each record is recognised by its title alone.
std::string TitleOrder(const C_BrowseDoc& doc) {
    std::string order;
    for (int i = 0; i < doc.GetRecordCount(); ++i) {
        const std::string& title = doc.GetRecord(i)->m_strTitle;
        for (int k = 0; k < 3; ++k) {
            if (title == kSortRecords[k].title)
                order += static_cast<char>('0' + k);
        }
    }
    return order;
}

TEST(CatalogRecords, SortRecordsByEachKeyBothWays) {
    catalog_test::CatalogTestApp app;
    struct Row {
        int key;
        const char* ascending;  // record numbers of kSortRecords
    };
    const Row rows[] = {
        {C_BrowseDoc::kSortTitle, "102"},        // case-insensitive: alpha, Beta, gamma
        {C_BrowseDoc::kSortPath, "120"},         // a, B, c
        {C_BrowseDoc::kSortDescription, "210"},  // xray, Yak, zed
        {C_BrowseDoc::kSortSize, "102"},         // 2^31 is the largest, not negative
        {C_BrowseDoc::kSortDate, "102"},         // the high words decide
        {C_BrowseDoc::kSortType, "102"},        {C_BrowseDoc::kSortArea, "201"},  // 200, 400, 600
        {C_BrowseDoc::kSortWidth, "021"},       {C_BrowseDoc::kSortHeight, "210"},
    };
    for (const Row& row : rows) {
        for (int ascending = 1; ascending >= 0; --ascending) {
            C_BrowseDoc doc;
            AddSortRecords(doc);
            // The first three entries are the sort keys in order of weight, and the last three are
            // their directions, 1 for ascending and 0 for descending. Entry 3 therefore belongs to
            // entry 0.
            const int keys[6] = {row.key, C_BrowseDoc::kSortNone, C_BrowseDoc::kSortNone, ascending, 1, 1};
            doc.SortRecords(keys);
            std::string expected = row.ascending;
            // Descending is the exact reverse only because no records tie. Tied records would not
            // have to swap places when the direction changes.
            if (!ascending)
                std::reverse(expected.begin(), expected.end());
            EXPECT_EQ(TitleOrder(doc), expected) << "key " << row.key << " ascending " << ascending;
        }
    }
}

// In the first row c leads with size 50, and a, b and d tie at 100. The second key then orders
// those three by title, descending, which gives "cdba". A later key is consulted only for records
// that the earlier keys leave equal.
TEST(CatalogRecords, SortTiesFallThroughToTheNextKey) {
    catalog_test::CatalogTestApp app;
    struct Record {
        const char* title;
        DWORD size;
        int width;
        int height;
    };
    struct Row {
        const char* what;
        // Same layout as SortRecords takes: three keys, then the three directions that go with
        // them.
        int keys[6];
        std::vector<Record> records;
        // The expected titles after sorting. In the row where everything ties, this is the order
        // of insertion, so the sort has to be stable. In the area row, 46341 squared is
        // 2147488281, just above the signed 32-bit limit of 2147483647.
        const char* order;
    };
    const Row rows[] = {
        {"equal sizes fall to the title, descending",
         {C_BrowseDoc::kSortSize, C_BrowseDoc::kSortTitle, C_BrowseDoc::kSortNone, 1, 0, 1},
         {{"b", 100, 0, 0}, {"a", 100, 0, 0}, {"c", 50, 0, 0}, {"d", 100, 0, 0}},
         "cdba"},
        {"the third key decides when two tie",
         {C_BrowseDoc::kSortWidth, C_BrowseDoc::kSortHeight, C_BrowseDoc::kSortTitle, 1, 1, 1},
         {{"c", 0, 5, 5}, {"a", 0, 5, 5}, {"b", 0, 1, 9}},
         "bac"},
        {"all keys equal or none: the order stays",
         {C_BrowseDoc::kSortNone, C_BrowseDoc::kSortSize, C_BrowseDoc::kSortNone, 1, 1, 1},
         {{"b", 7, 0, 0}, {"c", 7, 0, 0}, {"a", 7, 0, 0}},
         "bca"},
        // 50000 x 50000 overflows 32 bits: a 32-bit difference would put it first.
        {"areas beyond 2^31",
         {C_BrowseDoc::kSortArea, C_BrowseDoc::kSortNone, C_BrowseDoc::kSortNone, 1, 1, 1},
         {{"a", 0, 50000, 50000}, {"b", 0, 10, 10}, {"c", 0, 46341, 46341}},
         "bca"},
    };
    for (const Row& row : rows) {
        C_BrowseDoc doc;
        for (const Record& r : row.records) {
            CatalogRecord* record = AddRecord(doc, r.title);
            record->m_nFileSize = r.size;
            record->m_nWidth = r.width;
            record->m_nHeight = r.height;
        }
        doc.SortRecords(row.keys);
        EXPECT_EQ(Order(doc), row.order) << row.what;
    }
    // Sorting a document without records must be harmless and leave it empty.
    C_BrowseDoc empty;
    const int keys[6] = {C_BrowseDoc::kSortTitle, 0, 0, 1, 1, 1};
    empty.SortRecords(keys);
    EXPECT_EQ(empty.GetRecordCount(), 0);
}

TEST(CatalogRecords, SelectionRangesAndIndicesOutsideTheList) {
    catalog_test::CatalogTestApp app;
    C_BrowseDoc doc;
    AddLetters(doc, "abcde");
    // Draws the selection as one character per record. It captures the document by reference, so
    // every call shows the state at that moment.
    auto selection = [&doc] {
        std::string s;
        for (int i = 0; i < doc.GetRecordCount(); ++i)
            s += doc.IsSelected(i) ? 'x' : '.';
        return s;
    };
    EXPECT_EQ(doc.GetFirstSelected(), -1);
    doc.SetSelection(3, 1, TRUE);  // either order
    EXPECT_EQ(selection(), ".xxx.");
    // Each record in the range flips on its own: 2 and 3 were selected and go off, 4 was not and
    // comes on, and 1 lies outside the range and stays selected.
    doc.ToggleSelection(2, 4);
    EXPECT_EQ(selection(), ".x..x");
    EXPECT_EQ(doc.GetSelectedCount(), 2);
    EXPECT_EQ(doc.GetFirstSelected(), 1);
    // A range with an end outside the list does nothing.
    doc.SetSelection(-1, 2, TRUE);
    // Five records make 4 the last valid index. A range that reaches 5 is rejected as a whole and
    // not cut down to 2 to 4, otherwise record 2 would now be selected.
    doc.SetSelection(2, 5, TRUE);
    doc.ToggleSelection(5, 0);
    // Clearing follows the same rule as setting: a range cut down to the list would have emptied
    // the selection here.
    doc.SetSelection(0, 9, FALSE);
    EXPECT_EQ(selection(), ".x..x");
    doc.SelectAll();
    EXPECT_EQ(selection(), "xxxxx");
    doc.SetSelection(4, 0, FALSE);
    EXPECT_EQ(selection(), ".....");

    // Indices outside the list: none, FALSE or -1, and no change.
    for (int bad : {-1, 5, 1000}) {
        EXPECT_EQ(doc.GetRecord(bad), nullptr);
        // The text starts as junk to show that a failed lookup also empties the caller's string,
        // so no old value can be mistaken for a result.
        std::string text = "junk";
        EXPECT_FALSE(doc.GetRecordFullPath(bad, text));
        EXPECT_EQ(text, "");
        text = "junk";
        EXPECT_FALSE(doc.GetRecordTitle(bad, text));
        EXPECT_EQ(text, "");
        EXPECT_FALSE(doc.IsSelected(bad));
        // One valid index is not enough for a swap: record 0 has to stay in place when its partner
        // does not exist. The order check after the loop covers this and the removals.
        doc.SwapRecords(0, bad);
        doc.RemoveRecord(bad);
    }
    // This record was never appended to the document. Removing by pointer must find no match and
    // leave the list as it was.
    CatalogRecord stranger;
    doc.RemoveRecord(&stranger);
    EXPECT_EQ(Order(doc), "abcde");
    doc.SwapRecords(0, 4);
    EXPECT_EQ(Order(doc), "ebcda");
    std::string path;
    EXPECT_TRUE(doc.GetRecordFullPath(1, path));
    EXPECT_EQ(path, "/pictures/b");
}

// Matching folds the case of the whole path, including letters such as Ä that an ASCII-only fold
// would miss. It needs the full path to match: the folder "/Bilder" alone finds nothing, although
// every record lies in it.
TEST(CatalogRecords, FindRecordByPathIgnoresCaseBeyondAscii) {
    catalog_test::CatalogTestApp app;
    C_BrowseDoc doc;
    AddRecord(doc, "Äpfel.jpg", "/Bilder/Äpfel.jpg");
    AddRecord(doc, "x.jpg", "/Bilder/x.jpg");
    AddRecord(doc, "X.JPG", "/BILDER/X.JPG");
    EXPECT_EQ(doc.FindRecordByPath("/bilder/äPFEL.JPG"), 0);
    EXPECT_EQ(doc.FindRecordByPath("/bilder/X.jpg"), 1);  // the first match
    EXPECT_EQ(doc.FindRecordByPath("/bilder/x.jpeg"), -1);
    EXPECT_EQ(doc.FindRecordByPath("/Bilder"), -1);
}

// A removed record is emptied and kept by the document with its id. NewRecord hands these back,
// the latest removed first, and takes the next unused id only when none is left. Here that gives
// 3, then 1, then 4.
TEST(CatalogRecords, RemovedRecordsAreReusedBeforeANewIdIsTaken) {
    catalog_test::CatalogTestApp app;
    C_BrowseDoc doc;
    AddLetters(doc, "abcd");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(doc.GetRecord(i)->m_nRecordId, static_cast<DWORD>(i));
    // The pointers are taken before the removal because the indices shift: once b is gone, d
    // stands at index 2. Both stay usable afterwards, since the document keeps removed records for
    // reuse.
    CatalogRecord* b = doc.GetRecord(1);
    CatalogRecord* d = doc.GetRecord(3);
    b->m_strDescription = "kept?";
    doc.SetSelection(1, 1, TRUE);
    doc.RemoveRecord(1);
    doc.RemoveRecord(d);
    EXPECT_EQ(Order(doc), "ac");
    // The fields are cleared at removal, not at the next use, so nothing of the old picture
    // lingers in the kept record.
    EXPECT_EQ(b->m_strDescription, "");
    EXPECT_FALSE(b->m_bSelected);

    // The last removed first, the very same record (its stream with it).
    CatalogRecord* first = doc.NewRecord();
    EXPECT_EQ(first, d);
    EXPECT_EQ(first->m_nRecordId, 3u);
    // The record is given values in several fields and handed back without ever being in the list.
    // The next NewRecord must return the same record with all of them reset.
    first->m_bTimedAdvance = TRUE;
    first->m_nSlideDelay = 9;
    first->m_strDescription = "x";
    first->m_bSelected = TRUE;
    doc.RecycleRecord(first);  // not appended after all
    CatalogRecord* again = doc.NewRecord();
    EXPECT_EQ(again, d);
    EXPECT_FALSE(again->m_bTimedAdvance);
    EXPECT_EQ(again->m_nSlideDelay, 0);
    EXPECT_EQ(again->m_strDescription, "");
    EXPECT_FALSE(again->m_bSelected);
    ASSERT_TRUE(doc.AppendRecord(again));
    // With d back in the list, b is the only removed record left, so it comes next and leaves none
    // for the request after it.
    CatalogRecord* second = doc.NewRecord();
    EXPECT_EQ(second, b);
    ASSERT_TRUE(doc.AppendRecord(second));
    CatalogRecord* fresh = doc.NewRecord();
    // Ids 0 to 3 were handed out at the start and none is waiting for reuse, so numbering goes on
    // at 4.
    EXPECT_EQ(fresh->m_nRecordId, 4u);
    ASSERT_TRUE(doc.AppendRecord(fresh));
}

TEST(CatalogRecords, SettingsStateAndPrintArea) {
    catalog_test::CatalogTestApp app;
    C_BrowseDoc doc;
    // The starting values differ from every expected default, so the check also shows that each of
    // the five outputs is written.
    int left = 1, top = 1, width = 1, height = 1;
    BOOL valid = TRUE;
    doc.GetPrintArea(left, top, width, height, valid);
    EXPECT_EQ(std::vector<int>({left, top, width, height, valid}), std::vector<int>({0, 0, -1, -1, FALSE}));
    doc.SetPrintArea(250, 500, 8000, 10500, TRUE);
    doc.GetPrintArea(left, top, width, height, valid);
    EXPECT_EQ(std::vector<int>({left, top, width, height, valid}),
              std::vector<int>({250, 500, 8000, 10500, TRUE}));
    EXPECT_EQ(doc.GetCatalogDrive(), 0);
    std::string path = "c:/pictures/a.jpg";
    doc.StripCatalogDrive(path);  // no drive here: paths stay whole
    EXPECT_EQ(path, "c:/pictures/a.jpg");
    int index = 7;
    // A document without an original image still returns a pointer. It is the index of -1 that
    // tells a caller there is none, so the pointer alone must not be used as the test.
    EXPECT_NE(doc.GetOriginalImage(&index), nullptr);
    EXPECT_EQ(index, -1);
    doc.SetOriginalImageIndex(2);
    doc.GetOriginalImage(&index);
    EXPECT_EQ(index, 2);
}

// ---- Roads over real catalog files ----

class CatalogRoadsTest : public CatalogTest {
protected:
    // A catalog through the Create road without folders, so it is saved at once (no Update).
    bool MakeCatalog(C_BrowseDoc& doc, const fs::path& path) {
        // Clearing the folders in the dialog hook replaces the default, which is the catalog's own
        // folder. With a folder left in, creation would start an Update that the test would have
        // to wait for.
        dialogs_.editProperties = [](CatalogPropertiesValues& values) { values.folders.clear(); };
        const BOOL made = doc.CreateCatalog(path.string());
        // The hook is removed again, so that a properties dialog opened later in the test keeps
        // the values it was offered unless the test sets its own hook.
        dialogs_.editProperties = nullptr;
        return made != FALSE;
    }
};

// Runs the New road three times, each going one step further: cancelled at the file prompt,
// cancelled at the properties, and completed. The first two must leave no trace for the third to
// trip over.
TEST_F(CatalogRoadsTest, NewRoadPromptsFromTheLastLocationAndCreatesTheCatalog) {
    WriteSettingString(IDS_SEC_CATALOGS, IDS_KEY_LASTLOCATION, dir_.string());
    CatalogOptions defaults;
    // A value picked to be recognisable, so that finding 77 in the dialog and in the finished
    // document shows that it came from the saved options.
    defaults.thumbnailSize = 77;
    defaults.storeThumbnails = 0;
    SaveCatalogOptionsOptions(defaults);
    // Deliberately not the stored last location, so that the change of that setting at the end can
    // be seen.
    const fs::path folder = env_.Dir("elsewhere");
    const fs::path path = folder / "new.kzc";

    {  // Cancelled prompt: no dialog, no file.
        dialogs_.promptOk = false;
        C_BrowseDoc doc;
        EXPECT_FALSE(doc.OnNewDocument());
        ASSERT_EQ(dialogs_.promptInitial.size(), 1u);
        EXPECT_EQ(dialogs_.promptInitial[0], dir_.string() + "/*.kzc");
        EXPECT_TRUE(dialogs_.propertiesSeen.empty());
    }
    {  // Cancelled properties: no file either.
        dialogs_.promptOk = true;
        dialogs_.promptPath = path.string();
        dialogs_.propertiesResult = IDCANCEL;
        C_BrowseDoc doc;
        EXPECT_FALSE(doc.OnNewDocument());
        EXPECT_FALSE(fs::exists(path));
    }
    dialogs_.propertiesResult = IDOK;
    dialogs_.editProperties = [](CatalogPropertiesValues& values) { values.folders.clear(); };
    C_BrowseDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // The dialog started from the file, its own folder and the "Options" defaults.
    const CatalogPropertiesValues& seen = dialogs_.propertiesSeen.back();
    EXPECT_EQ(seen.path, path.string());
    EXPECT_EQ(seen.folders, std::vector<std::string>{folder.string()});
    EXPECT_EQ(seen.options.thumbnailSize, 77);
    EXPECT_TRUE(fs::is_regular_file(path));
    EXPECT_GT(fs::file_size(path), 0u);
    EXPECT_EQ(doc.GetCatalogPath(), path.string());
    EXPECT_EQ(doc.GetPathName(), path.string());
    EXPECT_EQ(doc.GetDisplayMode(), C_BrowseDoc::kDisplayTitleOnly);  // thumbnails not stored
    EXPECT_EQ(doc.GetSettings().options.thumbnailSize, 77);
    EXPECT_EQ(ReadSettingString(IDS_SEC_CATALOGS, IDS_KEY_LASTLOCATION, ""), folder.string());
    EXPECT_TRUE(boxes_.calls.empty());
    // Pending events are run first, so that window creation left to the event loop has happened by
    // the time of the check. Only the completed document may appear, not the two cancelled ones.
    QCoreApplication::processEvents();
    EXPECT_EQ(frame_.created, std::vector<C_BrowseDoc*>{&doc});
}

// The parent folder does not exist, so the file cannot be made. The first message names the path,
// and the second is the general one from the string table.
TEST_F(CatalogRoadsTest, ACatalogThatCannotBeCreatedSaysSoTwice) {
    const fs::path path = dir_ / "missing" / "x.kzc";
    C_BrowseDoc doc;
    EXPECT_FALSE(doc.CreateCatalog(path.string()));
    ASSERT_EQ(boxes_.calls.size(), 2u);
    EXPECT_EQ(boxes_.calls[0].text, "Error creating file '" + path.string() + "'");
    EXPECT_EQ(boxes_.calls[1].stringId, IDS_CATALOG_NOT_VALID);
    // The mask leaves only the icon bits, so the check does not depend on the buttons the box
    // shows.
    EXPECT_EQ(boxes_.calls[1].type & MB_ICONMASK, MB_ICONWARNING);
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(CatalogRoadsTest, AnEmptyFileOpensAsANewCatalog) {
    const fs::path path = dir_ / "empty.kzc";
    // Opening and closing the stream leaves a file of zero bytes, which the open road treats as a
    // catalog still to be set up.
    std::ofstream(path).close();
    {
        dialogs_.propertiesResult = IDCANCEL;
        C_BrowseDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(path.string()));
        // Cancelling must not write anything: the file stays empty and can be opened as a new
        // catalog again, which the next block does.
        EXPECT_EQ(fs::file_size(path), 0u);
        EXPECT_TRUE(boxes_.calls.empty());
    }
    dialogs_.propertiesResult = IDOK;
    dialogs_.editProperties = [](CatalogPropertiesValues& values) { values.folders.clear(); };
    {
        C_BrowseDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path.string()));
        EXPECT_EQ(dialogs_.propertiesSeen.back().folders, std::vector<std::string>{dir_.string()});
        EXPECT_EQ(doc.GetCatalogPath(), path.string());
        EXPECT_GT(fs::file_size(path), 0u);
    }
    C_BrowseDoc reopened;  // a catalog now: no dialog
    ASSERT_TRUE(reopened.OnOpenDocument(path.string()));
    // One dialog for the cancelled open and one for the accepted open. The third open finds a file
    // with content and adds none.
    EXPECT_EQ(dialogs_.propertiesSeen.size(), 2u);
    EXPECT_TRUE(boxes_.calls.empty());
}

TEST_F(CatalogRoadsTest, CreatingWithFoldersRunsUpdateAndSavesAtItsEnd) {
    const fs::path path = dir_ / "scanned.kzc";
    {
        C_BrowseDoc doc;
        // The dialog's default: the catalog's own folder, empty of images.
        ASSERT_TRUE(doc.CreateCatalog(path.string()));
        EXPECT_EQ(doc.GetFolders(), std::vector<std::string>{dir_.string()});
        // The save comes at the end of the Update, so the document has to be idle before it goes
        // out of scope. Leaving earlier could lose the folders that the reopened catalog is
        // checked for.
        ASSERT_TRUE(catalog_test::WaitUntilIdle(doc));
        EXPECT_EQ(doc.GetRecordCount(), 0);
    }
    C_BrowseDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path.string()));
    EXPECT_EQ(reopened.GetFolders(), std::vector<std::string>{dir_.string()});
}

// The records a to e get the ids 0 to 4, and b and d leave with 1 and 3. The fresh document knows
// nothing of the removed records, so these ids can only reach it through the saved file.
TEST_F(CatalogRoadsTest, IdsOfRemovedRecordsBecomeFreeIdsAfterReopening) {
    const fs::path path = dir_ / "ids.kzc";
    {
        C_BrowseDoc doc;
        ASSERT_TRUE(MakeCatalog(doc, path));
        AddLetters(doc, "abcde");
        doc.SetSelection(1, 1, TRUE);
        doc.SetSelection(3, 3, TRUE);
        doc.RemoveSelectedRecords();  // saves
        EXPECT_EQ(Order(doc), "ace");
    }
    C_BrowseDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path.string()));
    EXPECT_EQ(Order(doc), "ace");
    // A multiset keeps duplicates, so an id given to two records would make the comparison fail. A
    // plain set would hide it.
    std::multiset<DWORD> ids;
    for (int i = 0; i < doc.GetRecordCount(); ++i)
        ids.insert(doc.GetRecord(i)->m_nRecordId);
    // The two removed ids come back from the free ids, then new ids follow.
    for (int i = 0; i < 3; ++i) {
        CatalogRecord* record = doc.NewRecord();
        ids.insert(record->m_nRecordId);
        ASSERT_TRUE(doc.AppendRecord(record));
    }
    // The kept records hold 0, 2 and 4, the free ids add 1 and 3, and the third new record takes
    // 5. Which free id comes first is left open.
    EXPECT_EQ(ids, (std::multiset<DWORD>{0, 1, 2, 3, 4, 5}));
}

TEST_F(CatalogRoadsTest, PropertiesReplaceFoldersAndSettingsOnlyOnOk) {
    const fs::path path = dir_ / "props.kzc";
    {
        C_BrowseDoc doc;
        ASSERT_TRUE(MakeCatalog(doc, path));
        // A copy, so that it keeps the old values whatever the dialog does to the document.
        const CatalogSettings before = doc.GetSettings();
        dialogs_.propertiesResult = IDCANCEL;
        doc.OnCatalogProperties();
        EXPECT_TRUE(doc.GetFolders().empty());
        EXPECT_EQ(doc.GetSettings().options.thumbnailSize, before.options.thumbnailSize);

        dialogs_.propertiesResult = IDOK;
        dialogs_.editProperties = [](CatalogPropertiesValues& values) {
            // Listed against the alphabet on purpose: the folders must keep the order the user
            // gave them, both in the document and after reopening.
            values.folders = {"/b", "/a"};
            values.options.thumbnailSize = 64;
            values.options.scanSubfolders = 1;
        };
        doc.OnCatalogProperties();
        EXPECT_EQ(dialogs_.propertiesSeen.back().path, path.string());
        EXPECT_EQ(doc.GetFolders(), (std::vector<std::string>{"/b", "/a"}));
        int width = 0, height = 0;
        doc.GetThumbnailSize(width, height);
        // The single thumbnail size setting serves as both width and height.
        EXPECT_EQ(width, 64);
        EXPECT_EQ(height, 64);
        EXPECT_TRUE(boxes_.calls.empty());

        // Not while a worker walks the folders.
        const size_t shown = dialogs_.propertiesSeen.size();
        ASSERT_TRUE(doc.SetBusy(TRUE));
        doc.OnCatalogProperties();
        // The number of dialogs seen has not grown, so the busy document refused before showing
        // anything.
        EXPECT_EQ(dialogs_.propertiesSeen.size(), shown);
        doc.SetBusy(FALSE);
        doc.OnCloseDocument();  // the next save
    }
    C_BrowseDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path.string()));
    EXPECT_EQ(reopened.GetFolders(), (std::vector<std::string>{"/b", "/a"}));
    EXPECT_EQ(reopened.GetSettings().options.thumbnailSize, 64);
    EXPECT_EQ(reopened.GetSettings().options.scanSubfolders, 1);
}

TEST_F(CatalogRoadsTest, ClosingSavesTheRecords) {
    const fs::path path = dir_ / "close.kzc";
    {
        C_BrowseDoc doc;
        ASSERT_TRUE(MakeCatalog(doc, path));
        AddLetters(doc, "xy");
        // Closing has to write the catalog before it empties the document. The other way round,
        // the reopened catalog would have lost x and y.
        doc.OnCloseDocument();
        EXPECT_EQ(doc.GetRecordCount(), 0);
    }
    C_BrowseDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path.string()));
    EXPECT_EQ(Order(reopened), "xy");
}

// CanCloseFrame depends on two things, the busy state and the number of views. A busy document
// with two views lets one window go, because the other keeps the document open. Back at one view
// it refuses until the work has ended.
TEST_F(CatalogRoadsTest, OnlyTheLastWindowOfABusyCatalogRefusesToClose) {
    CView first;
    CView second;
    C_BrowseDoc doc;  // goes before its views
    doc.AddView(&first);
    EXPECT_TRUE(doc.CanCloseFrame(nullptr));
    ASSERT_TRUE(doc.SetBusy(TRUE));
    EXPECT_FALSE(doc.CanCloseFrame(nullptr));
    doc.AddView(&second);
    EXPECT_TRUE(doc.CanCloseFrame(nullptr));
    doc.RemoveView(&second);
    EXPECT_FALSE(doc.CanCloseFrame(nullptr));
    ASSERT_TRUE(doc.SetBusy(FALSE));
    EXPECT_TRUE(doc.CanCloseFrame(nullptr));
}

TEST_F(CatalogRoadsTest, DeleteMovesTheCatalogToTheTrash) {
    const fs::path path = dir_ / "gone.kzc";
    {
        C_BrowseDoc doc;
        ASSERT_TRUE(MakeCatalog(doc, path));
        ASSERT_TRUE(doc.SetBusy(TRUE));
        doc.DeleteCatalogFile();  // a worker runs: refused
        EXPECT_TRUE(fs::exists(path));
        ASSERT_TRUE(doc.SetBusy(FALSE));
        // This record exists only in memory at first. Finding it in the trashed file shows that
        // the delete road saves before it moves the file.
        AddLetters(doc, "z");
        doc.DeleteCatalogFile();
        EXPECT_FALSE(fs::exists(path));
    }
    // The freedesktop trash layout keeps trashed files under Trash/files in the user's data
    // folder, which lies inside the test environment here.
    const fs::path trashed = env_.Root() / "data" / "Trash" / "files" / "gone.kzc";
    ASSERT_TRUE(fs::exists(trashed));
    // Saved before it went: the trashed catalog holds the record.
    C_BrowseDoc restored;
    ASSERT_TRUE(restored.OnOpenDocument(trashed.string()));
    EXPECT_EQ(Order(restored), "z");
}

// A small shell script takes the place of xdg-email and writes its arguments to a file, one to a
// line. PATH is narrowed to the script's folder so that no installed mail program can be started.
TEST_F(CatalogRoadsTest, SendMailAttachesTheCatalogFile) {
    const fs::path bin = env_.Dir("bin");
    const fs::path record = env_.Root() / "mail-args.txt";
    {
        std::ofstream script(bin / "xdg-email");
        // The script writes to a ".part" file and renames it when done, so the waiting test never
        // reads half a list. It calls mv by its full path because PATH holds only the test's
        // folder, while the loop and printf belong to the shell.
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record.string()
               << ".part'\n/bin/mv '" << record.string() << ".part' '" << record.string() << "'\n";
    }
    fs::permissions(bin / "xdg-email", fs::perms::owner_all);
    const std::string oldPath = ::getenv("PATH") ? ::getenv("PATH") : "";
    ::setenv("PATH", bin.string().c_str(), 1);
    const fs::path path = dir_ / "mail me.kzc";
    C_BrowseDoc doc;
    struct Probe : CCmdUI {
        using CCmdUI::CCmdUI;
        void Enable(BOOL on) override { enabled = on; }
        // Starts at -1, which is neither TRUE nor FALSE, so a handler that never calls Enable
        // fails both checks.
        BOOL enabled = -1;
    };
    Probe noCatalog(ID_FILE_SEND_MAIL);
    // The document handles the update request even without a catalog. It answers by disabling the
    // command, not by passing it on.
    EXPECT_TRUE(doc.OnCmdMsg(ID_FILE_SEND_MAIL, CN_UPDATE_COMMAND_UI, &noCatalog));
    EXPECT_EQ(noCatalog.enabled, FALSE);
    ASSERT_TRUE(MakeCatalog(doc, path));
    Probe withCatalog(ID_FILE_SEND_MAIL);
    EXPECT_TRUE(doc.OnCmdMsg(ID_FILE_SEND_MAIL, CN_UPDATE_COMMAND_UI, &withCatalog));
    EXPECT_EQ(withCatalog.enabled, TRUE);
    EXPECT_TRUE(doc.OnCmdMsg(ID_FILE_SEND_MAIL, CN_COMMAND, nullptr));
    // Waits at most 300 times 10 ms, about three seconds, and stops as soon as the file appears.
    // The command returns without waiting for the script, and qWait keeps events running
    // meanwhile.
    for (int i = 0; i < 300 && !fs::exists(record); ++i)
        QTest::qWait(10);
    ::setenv("PATH", oldPath.c_str(), 1);
    // PATH is put back before this check because a failed ASSERT leaves the test at once.
    ASSERT_TRUE(fs::exists(record));
    std::ifstream in(record);
    const std::string args{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(args, "--attach\n" + path.string() + "\n");  // one argument, the blank kept
}

}  // namespace catalog_doc_test
