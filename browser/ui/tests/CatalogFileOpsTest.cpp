// The catalog's commands on the files behind its records, over real files in
// a test folder and a real catalog file: copying, moving and deleting through
// the file-operation service and the trash, renaming one file, numbering the
// selected files through temporary names (and putting them back when a move
// fails), and Record Properties. Every command saves the catalog, which the
// tests see by opening it again in a fresh document.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "browser/ui/CatalogDoc.h"
#include "browser/ui/CatalogServices.h"
#include "browser/ui/tests/CatalogTestSupport.h"
#include "platform/ui/MessageBox.h"
#include "resources/ids/CatalogIds.h"

namespace catalog_file_ops_test {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Each test builds a catalog with MakeCatalog, runs one command on the document, looks at the
// folder, and calls Reopen to compare the records as saved. The dialog hooks stand in for the
// user: they copy in whatever serialValues and recordValues hold when the dialog opens, so a test
// sets these before the command.
class CatalogFileOpsTest : public catalog_test::CatalogTest {
protected:
    void SetUp() override {
        // No folders: creating a catalog saves instead of scanning.
        dialogs_.editProperties = [](CatalogPropertiesValues& values) { values.folders.clear(); };
        dialogs_.editSerial = [this](SerialRenameValues& values) { values = serialValues; };
        dialogs_.editRecord = [this](RecordPropertiesValues& values) { values = recordValues; };
    }
    // Releases the document while the whole fixture still exists, so that anything its destructor
    // does still finds the dialogs and the test folder.
    void TearDown() override { doc.reset(); }

    std::string Pic(const std::string& name) const { return (pics / name).string(); }
    static void Write(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // A missing file reads as an empty string, so comparing the result with a file's name also
    // fails when the file is not there.
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The folder's entries, sorted.
    static Names Entries(const fs::path& folder) {
        // Directory iteration has no fixed order, so the names are sorted to be comparable.
        // Subfolders are listed as entries too, but not entered.
        Names names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // A new catalog with a record for each name in the picture folder (each
    // file holding its own name), the ones in selected selected, saved.
    void MakeCatalog(const Names& files, const Names& selected, bool removeDeleted = true) {
        // The assignment destroys a document left from an earlier case before CreateCatalog writes
        // the new file, so the old one cannot touch it afterwards.
        doc = std::make_unique<C_BrowseDoc>();
        // A failed ASSERT inside this helper only leaves the helper. The test itself goes on and
        // fails at its later checks.
        ASSERT_TRUE(doc->CreateCatalog(catalog.string()));
        CatalogPropertiesValues values;
        values.path = catalog.string();
        values.options.removeDeleted = removeDeleted ? 1 : 0;
        // Sets the options without going through the dialog. The values name no folders, so the
        // catalog is not tied to any folder that could be scanned.
        ASSERT_TRUE(doc->ApplyCatalogProperties(values, FALSE));
        for (const std::string& name : files) {
            // The content is the file's original name. After a move or rename, reading the file
            // tells which one ended up there, which the new name alone could not.
            Write(pics / name, name);
            CatalogRecord* record = doc->NewRecord();
            record->SetPath(Pic(name));
            record->m_strTitle = name;
            record->m_bSelected = std::find(selected.begin(), selected.end(), name) != selected.end();
            ASSERT_TRUE(doc->AppendRecord(record));
        }
        // Puts the records in the file before the command under test. A change made after this
        // point reaches the file only if the command saves again.
        ASSERT_TRUE(doc->SaveCatalog());
    }
    // The catalog as saved, in a fresh document.
    void Reopen() {
        // The old document goes before the new one opens the file. Pointers to records taken from
        // it are invalid from here on.
        doc.reset();
        doc = std::make_unique<C_BrowseDoc>();
        ASSERT_TRUE(doc->OnOpenDocument(catalog.string()));
    }
    // A change that only a later save puts in the file.
    void Mark(int index, const std::string& mark) { doc->GetRecord(index)->m_strDescription = mark; }
    // Looks through every record because the index may have changed: after a.jpg is deleted with
    // its record, b.jpg moves from index 1 to 0.
    bool HasMark(const std::string& mark) const {
        for (int i = 0; i < doc->GetRecordCount(); ++i) {
            if (doc->GetRecord(i)->m_strDescription == mark)
                return true;
        }
        return false;
    }

    // The paths come in list order and are not sorted, so a comparison also shows that a command
    // kept the records in place.
    Names Paths() const {
        Names paths;
        for (int i = 0; i < doc->GetRecordCount(); ++i) {
            std::string path;
            doc->GetRecordFullPath(i, path);
            paths.push_back(path);
        }
        return paths;
    }
    Names Titles() const {
        Names titles;
        for (int i = 0; i < doc->GetRecordCount(); ++i)
            titles.push_back(doc->GetRecord(i)->m_strTitle);
        return titles;
    }

    const fs::path pics = env_.Dir("files/pics");
    const fs::path catalog = Path("photos.qvc");
    SerialRenameValues serialValues;
    RecordPropertiesValues recordValues;
    // Declared last, so it is destroyed before the paths and dialog values above it.
    std::unique_ptr<C_BrowseDoc> doc;
};

// ---- Copy, move and delete ----

TEST_F(CatalogFileOpsTest, MovedRecordsFollowTheirFilesAndDeclinedOnesStay) {
    MakeCatalog({"a.jpg", "b.jpg", "c.jpg"}, {"a.jpg", "b.jpg"});
    const fs::path out = env_.Dir("out");
    Write(out / "b.jpg", "older");
    boxes_.answer = IDNO;  // keep the older b.jpg: b stays where it is
    const std::string folder = out.string();
    doc->FileOperation(FO_MOVE, &folder);

    // Only b.jpg exists in the target folder, so there is exactly one question. The answer No
    // skips that file and does not stop the move of a.jpg.
    ASSERT_EQ(boxes_.calls.size(), 1u);  // the question about b.jpg
    EXPECT_EQ(Read(out / "a.jpg"), "a.jpg");
    EXPECT_EQ(Read(out / "b.jpg"), "older");
    Reopen();
    // The records are judged file by file: a follows its file, b keeps its path because its file
    // never moved, and c was not selected.
    EXPECT_EQ(Paths(), (Names{(out / "a.jpg").string(), Pic("b.jpg"), Pic("c.jpg")}));
    EXPECT_EQ(Titles(), (Names{"a.jpg", "b.jpg", "c.jpg"}));
}

TEST_F(CatalogFileOpsTest, AMoveThatFailsPartWayStillMovesTheRecordsOfMovedFiles) {
    MakeCatalog({"a.jpg", "b.jpg", "c.jpg"}, {"a.jpg", "b.jpg", "c.jpg"});
    // The file disappears after the catalog was saved, so its record is still selected when the
    // move begins. It stands in the middle to show that c.jpg, which comes after it, is still
    // moved.
    fs::remove(pics / "b.jpg");  // gone before the move: that file fails
    const fs::path out = env_.Dir("out");
    const std::string folder = out.string();
    doc->FileOperation(FO_MOVE, &folder);

    EXPECT_EQ(Entries(out), (Names{"a.jpg", "c.jpg"}));
    Reopen();
    // The record of the missing file keeps its old path. Changing it would point to a file that
    // never arrived in the target folder.
    EXPECT_EQ(Paths(), (Names{(out / "a.jpg").string(), Pic("b.jpg"), (out / "c.jpg").string()}));
}

TEST_F(CatalogFileOpsTest, CopyAndDeleteChangeRecordsOnlyAsTheSettingsSay) {
    struct Case {
        const char* what;
        UINT operation;
        // Whether deleting a file also drops its record from the catalog. With false, the records
        // of a.jpg and c.jpg remain although their files are in the trash.
        bool removeDeleted;
        Names files;  // left in the picture folder
        Names records;
    };
    const Case cases[] = {
        {"copy", FO_COPY, true, {"a.jpg", "b.jpg", "c.jpg"}, {"a.jpg", "b.jpg", "c.jpg"}},
        {"delete, records removed", FO_DELETE, true, {"b.jpg"}, {"b.jpg"}},
        {"delete, records kept", FO_DELETE, false, {"b.jpg"}, {"a.jpg", "b.jpg", "c.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(pics);
        fs::create_directories(pics);
        // The catalog file goes too, because CreateCatalog has to start from nothing in each case.
        fs::remove(catalog);
        MakeCatalog({"a.jpg", "b.jpg", "c.jpg"}, {"a.jpg", "c.jpg"}, c.removeDeleted);
        const fs::path out = env_.Dir("copies");
        const std::string folder = out.string();
        // The mark is set in memory after the last save. Finding it after Reopen shows that the
        // command saved, even for a copy, which changes no record at all.
        Mark(1, c.what);  // b.jpg stays in every case
        doc->FileOperation(c.operation, c.operation == FO_DELETE ? nullptr : &folder);

        EXPECT_EQ(Entries(pics), c.files);
        if (c.operation == FO_COPY)
            EXPECT_EQ(Entries(out), (Names{"a.jpg", "c.jpg"}));
        else
            EXPECT_EQ(Read(env_.Root() / "data" / "Trash" / "files" / "a.jpg"), "a.jpg");
        Reopen();
        Names expected;
        for (const std::string& name : c.records)
            expected.push_back(Pic(name));
        EXPECT_EQ(Paths(), expected);
        EXPECT_TRUE(HasMark(c.what));
        EXPECT_TRUE(boxes_.calls.empty());
        fs::remove_all(out);
        // The trash is emptied between cases. Otherwise an a.jpg from the previous delete could
        // satisfy the check of the next one.
        fs::remove_all(env_.Root() / "data" / "Trash");
    }
}

// ---- Rename ----

TEST_F(CatalogFileOpsTest, RenameMovesTheRecordOnlyWhenTheFileWasRenamed) {
    MakeCatalog({"a.jpg", "b.jpg"}, {});
    // The subfolder really exists, so renaming to "sub/c.jpg" would succeed as a plain file move.
    // The refusal has to come from the name.
    fs::create_directories(pics / "sub");
    doc->RenameRecordFile(0, "sea.jpg");
    EXPECT_EQ(Entries(pics), (Names{"b.jpg", "sea.jpg", "sub"}));
    EXPECT_EQ(Read(pics / "sea.jpg"), "a.jpg");

    // Taken names and names that would leave the folder change nothing, but the catalog is saved.
    for (const char* name : {"b.jpg", "../moved.jpg", "sub/c.jpg", ""}) {
        SCOPED_TRACE(name);
        // Each name gets its own mark, so that a save from an earlier round cannot pass for the
        // save of this one.
        Mark(1, std::string("before ") + name);
        doc->RenameRecordFile(0, name);
        Reopen();
        EXPECT_TRUE(HasMark(std::string("before ") + name));
        // Record 0 still has the path and title from the successful rename, so a refused name must
        // leave both alone.
        EXPECT_EQ(Paths(), (Names{Pic("sea.jpg"), Pic("b.jpg")}));
        EXPECT_EQ(Titles(), (Names{"sea.jpg", "b.jpg"}));
        EXPECT_EQ(Entries(pics), (Names{"b.jpg", "sea.jpg", "sub"}));
        EXPECT_TRUE(fs::is_empty(pics / "sub"));
        // The rename to b.jpg must not overwrite the file that already has that name.
        EXPECT_EQ(Read(pics / "b.jpg"), "b.jpg");
    }
    // With two records, 5 lies outside the list and the call must do nothing.
    doc->RenameRecordFile(5, "x.jpg");  // no such record
    EXPECT_EQ(Entries(pics), (Names{"b.jpg", "sea.jpg", "sub"}));
}

// ---- Serial rename ----

TEST_F(CatalogFileOpsTest, SerialRenameNumbersTheSelectionThroughTemporaryNames) {
    struct Case {
        const char* what;
        Names files;      // records, in list order
        Names selected;   // all others stay unselected
        Names strangers;  // files in the folder without records
        // The least number of digits the user asks for. More are used when the numbers need them:
        // two files from 98 on get three digits, img098 and img099, and nine files from 1 on get
        // two, img01 to img09, although 1 was asked for.
        int minDigits;
        int startIndex;
        // Worked out from the number of selected files with a start index of 1: three files are
        // offered one digit, nine files already two.
        int defaultDigits;  // what the dialog is offered
        Names after;        // record titles afterwards; empty: refused
    };
    // clang-format off
    const Case cases[] = {
        {"a selected file holds a new name", {"a.jpg", "b.jpg", "img1.jpg"}, {"a.jpg", "b.jpg", "img1.jpg"}, {},
         1, 1, 1, {"img1.jpg", "img2.jpg", "img3.jpg"}},
        {"nine files need two digits",
         {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg", "6.jpg", "7.jpg", "8.jpg", "9.jpg"},
         {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg", "6.jpg", "7.jpg", "8.jpg", "9.jpg"}, {},
         1, 1, 2,
         {"img01.jpg", "img02.jpg", "img03.jpg", "img04.jpg", "img05.jpg", "img06.jpg", "img07.jpg", "img08.jpg",
          "img09.jpg"}},
        {"no extension and a final dot", {"raw", "x.png", "dot."}, {"raw", "dot."}, {},
         2, 1, 1, {"img01.", "x.png", "img02."}},
        {"the start index widens the numbers", {"a.tif", "b.TIF"}, {"a.tif", "b.TIF"}, {},
         1, 98, 1, {"img098.tif", "img099.TIF"}},
        {"a name taken outside the selection", {"a.png", "b.png"}, {"a.png", "b.png"}, {"img02.png"},
         2, 1, 1, {}},
        {"a widened name taken outside the selection", {"a.tif", "b.tif"}, {"a.tif", "b.tif"}, {"img099.tif"},
         1, 98, 1, {}},
        {"a record not selected holds a new name", {"a.png", "img2.png"}, {"a.png"}, {},
         1, 2, 1, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(pics);
        fs::create_directories(pics);
        fs::remove(catalog);
        boxes_.calls.clear();
        MakeCatalog(c.files, c.selected);
        for (const std::string& name : c.strangers)
            Write(pics / name, "stranger");
        const Names before = Entries(pics);
        // In order: count, prefix, least digits and start index. The dialog hook hands them back
        // as the user's input.
        serialValues = {static_cast<int>(c.selected.size()), "img", c.minDigits, c.startIndex};
        doc->SerialRename();

        // The support records what the dialog was offered before the hook replaces it. The start
        // index is therefore 1 here even in the cases that then ask for 98.
        EXPECT_EQ(dialogs_.serialSeen.back().count, static_cast<int>(c.selected.size()));
        EXPECT_EQ(dialogs_.serialSeen.back().prefix, "img");
        EXPECT_EQ(dialogs_.serialSeen.back().minDigits, c.defaultDigits);
        EXPECT_EQ(dialogs_.serialSeen.back().startIndex, 1);
        Reopen();
        // An empty result means a new name was taken by something outside the selection. The
        // command must notice this before moving anything, so the folder and titles are compared
        // with their state before it.
        if (c.after.empty()) {
            ASSERT_EQ(boxes_.calls.size(), 1u);
            EXPECT_EQ(boxes_.calls[0].stringId, IDS_SERIAL_RENAME_EXISTS);
            EXPECT_EQ(boxes_.calls[0].type, MB_OK);
            EXPECT_EQ(Entries(pics), before);
            EXPECT_EQ(Titles(), c.files);
            continue;
        }
        EXPECT_TRUE(boxes_.calls.empty());
        EXPECT_EQ(Titles(), c.after);
        // The expected names are in record order, for matching with paths and contents. They are
        // sorted only afterwards for the folder listing. That listing has no extra names because
        // the successful cases put no strangers in the folder.
        Names paths, expected = c.after;
        for (size_t i = 0; i < c.after.size(); ++i) {
            paths.push_back(Pic(c.after[i]));
            // The file under the i-th new name must hold the i-th original name. In the "raw"
            // case, x.png is not selected, so it keeps its name and uses up no number: "dot."
            // still becomes "img02.".
            EXPECT_EQ(Read(pics / c.after[i]), c.files[i]);  // each file took its record's new name
        }
        EXPECT_EQ(Paths(), paths);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Entries(pics), expected);  // no temporary file left
    }

    // Cancel touches nothing.
    boxes_.calls.clear();
    dialogs_.serialResult = IDCANCEL;
    // The document is still open from the last case. Everything is selected so that only the
    // cancelled dialog stands in the way of a rename.
    doc->SelectAll();
    const Names before = Entries(pics);
    doc->SerialRename();
    EXPECT_EQ(Entries(pics), before);
    EXPECT_TRUE(boxes_.calls.empty());
}

// Calls the steps of the serial rename one at a time, so that files can be changed between them.
// The check comes first, then the pass with TRUE to temporary names, then the pass with FALSE to
// the final ones. When a pass fails, files already moved go back to their old names.
TEST_F(CatalogFileOpsTest, AFailedSerialMovePutsTheFilesBack) {
    struct Case {
        const char* what;
        Names missing;        // files removed before the first pass
        Names betweenPasses;  // files made after the temporary pass
        bool bothPasses;      // otherwise the first pass fails
        // Not compared with the box directly. It tells the checks below whether a file had to stay
        // under its temporary name.
        UINT message;
        std::string failed;  // named in the message
        Names left;          // the folder afterwards (KZR: one temporary name)
    };
    // clang-format off
    const Case cases[] = {
        {"the temporary pass", {"b.jpg"}, {}, false, IDS_SERIAL_RENAME_UNDONE, "b.jpg", {"a.jpg", "c.jpg"}},
        {"the final pass", {}, {"img2.jpg"}, true, IDS_SERIAL_RENAME_UNDONE, "b.jpg",
         {"a.jpg", "b.jpg", "c.jpg", "img2.jpg"}},
        {"the final pass, an old name taken meanwhile", {}, {"img2.jpg", "a.jpg"}, true,
         IDS_SERIAL_RENAME_TEMP_LEFT, "b.jpg", {"KZR", "a.jpg", "b.jpg", "c.jpg", "img2.jpg"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(pics);
        fs::create_directories(pics);
        fs::remove(catalog);
        boxes_.calls.clear();
        MakeCatalog({"a.jpg", "b.jpg", "c.jpg"}, {"a.jpg", "b.jpg", "c.jpg"});
        for (const std::string& name : c.missing)
            fs::remove(pics / name);
        ASSERT_TRUE(doc->CheckSerialRename("img", 1, 1));
        const BOOL first = doc->SerialRenamePass("img", TRUE, 1, 1);
        ASSERT_EQ(first, c.bothPasses ? TRUE : FALSE);
        if (c.bothPasses) {
            EXPECT_TRUE(boxes_.calls.empty());
            // These files appear after CheckSerialRename has found the names free, so only the
            // final move itself can run into them. In the last case a.jpg is taken as well, which
            // leaves the first file no old name to return to.
            for (const std::string& name : c.betweenPasses)
                Write(pics / name, "stranger");
            EXPECT_FALSE(doc->SerialRenamePass("img", FALSE, 1, 1));
        }

        ASSERT_EQ(boxes_.calls.size(), 1u);
        EXPECT_EQ(boxes_.calls[0].type, MB_OK | MB_ICONWARNING);
        // The message gives the full original path of the file that could not be moved, not its
        // temporary name.
        EXPECT_NE(boxes_.calls[0].text.find("'" + Pic(c.failed) + "'"), std::string::npos)
            << boxes_.calls[0].text;
        // The temporary name appears in the text only when a file was left under it, since the
        // user then needs it to find the picture.
        EXPECT_EQ(boxes_.calls[0].text.find("KZR") != std::string::npos,
                  c.message == IDS_SERIAL_RENAME_TEMP_LEFT);
        Names left = Entries(pics);
        // Only the "KZR" at the start of a temporary name is relied on. The rest is cut off so
        // that the listing can be compared, and the list is then sorted again.
        for (std::string& name : left) {
            if (name.rfind("KZR", 0) == 0) {
                EXPECT_EQ(Read(pics / name), "a.jpg");  // the file whose name was taken
                name = "KZR";
            }
        }
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, c.left);
        // Left out when a stranger holds a.jpg, because its content is then not the original.
        if (c.missing.empty() && c.message == IDS_SERIAL_RENAME_UNDONE) {
            EXPECT_EQ(Read(pics / "a.jpg"), "a.jpg");
        }
        EXPECT_EQ(Read(pics / "c.jpg"), "c.jpg");
        // A failed rename changes no record. Paths and titles are updated only for a rename that
        // went through, so all three records still carry their old names.
        EXPECT_EQ(Paths(), (Names{Pic("a.jpg"), Pic("b.jpg"), Pic("c.jpg")}));
        EXPECT_EQ(Titles(), (Names{"a.jpg", "b.jpg", "c.jpg"}));
    }
}

TEST_F(CatalogFileOpsTest, AFailedFinalPassPutsBackFilesWhoseOldNamesWereNewOnes) {
    // img2.jpg would become img1.jpg and x.jpg img2.jpg: going back, img1.jpg
    // can only return to img2.jpg once x.jpg has left it.
    MakeCatalog({"img2.jpg", "x.jpg", "y.jpg"}, {"img2.jpg", "x.jpg", "y.jpg"});
    ASSERT_TRUE(doc->CheckSerialRename("img", 1, 1));
    ASSERT_TRUE(doc->SerialRenamePass("img", TRUE, 1, 1));
    // It blocks the last of the three moves, so the other two files already have their final names
    // when the undo begins. x.jpg must leave img2.jpg before the first file can return there.
    Write(pics / "img3.jpg", "stranger");  // y.jpg's new name, taken meanwhile
    EXPECT_FALSE(doc->SerialRenamePass("img", FALSE, 1, 1));

    ASSERT_EQ(boxes_.calls.size(), 1u);
    EXPECT_EQ(boxes_.calls[0].text.find("KZR"), std::string::npos) << boxes_.calls[0].text;
    EXPECT_EQ(Entries(pics), (Names{"img2.jpg", "img3.jpg", "x.jpg", "y.jpg"}));
    // The names alone would not reveal two files put back the wrong way round, so the contents are
    // checked too.
    for (const char* name : {"img2.jpg", "x.jpg", "y.jpg"})
        EXPECT_EQ(Read(pics / name), name);
    EXPECT_EQ(Paths(), (Names{Pic("img2.jpg"), Pic("x.jpg"), Pic("y.jpg")}));
}

// ---- Record Properties ----

TEST_F(CatalogFileOpsTest, RecordPropertiesEditOneRecordOrEverySelectedOne) {
    MakeCatalog({"a.jpg", "b.jpg", "c.jpg"}, {"b.jpg"});
    CatalogRecord* b = doc->GetRecord(1);
    // These values are set on the live record and not saved, so the dialog has to take them from
    // the record in memory.
    b->m_nWidth = 640;
    b->m_nHeight = 480;
    b->m_nFileSize = 1234;
    b->m_nFormatType = 3;
    b->m_strDescription = "harbour";
    b->m_bTimedAdvance = TRUE;
    b->m_nSlideDelay = 7;
    // What the user enters. Every value differs from the record's present one, so each can be told
    // apart after reopening.
    recordValues.description = "harbour at dawn";
    recordValues.timedAdvance = FALSE;
    recordValues.slideDelay = 12;
    doc->EditRecordProperties(1);

    // A copy, since further dialogs are added to the list of seen values later in this test.
    const RecordPropertiesValues shown = dialogs_.recordSeen.back();
    EXPECT_FALSE(shown.multiple);
    EXPECT_EQ(shown.width, 640);
    EXPECT_EQ(shown.height, 480);
    EXPECT_EQ(shown.folder, pics.string() + "/");
    EXPECT_EQ(shown.title, "b.jpg");
    EXPECT_EQ(shown.fileSize, 1234u);
    EXPECT_EQ(shown.formatType, 3);
    EXPECT_EQ(shown.description, "harbour");
    EXPECT_TRUE(shown.timedAdvance);
    EXPECT_EQ(shown.slideDelay, 7);
    Reopen();
    EXPECT_EQ(doc->GetRecord(1)->m_strDescription, "harbour at dawn");
    EXPECT_FALSE(doc->GetRecord(1)->m_bTimedAdvance);
    EXPECT_EQ(doc->GetRecord(1)->m_nSlideDelay, 12);

    // Several selected: timing only, into each selected record.
    doc->GetRecord(0)->m_bSelected = TRUE;
    doc->GetRecord(1)->m_bSelected = TRUE;
    recordValues = {};
    recordValues.multiple = TRUE;
    recordValues.timedAdvance = TRUE;
    recordValues.slideDelay = 30;
    // This text must not reach any record. With several records selected, it would otherwise
    // overwrite all their descriptions at once.
    recordValues.description = "ignored";
    doc->EditRecordProperties(1);
    // For several records the dialog starts blank. Record 1 already has a delay of 12, but the
    // form shows 0, because one record's value does not speak for the whole selection.
    EXPECT_TRUE(dialogs_.recordSeen.back().multiple);
    EXPECT_FALSE(dialogs_.recordSeen.back().timedAdvance);
    EXPECT_EQ(dialogs_.recordSeen.back().slideDelay, 0);
    EXPECT_TRUE(dialogs_.recordSeen.back().description.empty());
    Reopen();
    for (int i : {0, 1}) {
        EXPECT_TRUE(doc->GetRecord(i)->m_bTimedAdvance);
        EXPECT_EQ(doc->GetRecord(i)->m_nSlideDelay, 30);
    }
    EXPECT_EQ(doc->GetRecord(1)->m_strDescription, "harbour at dawn");
    EXPECT_FALSE(doc->GetRecord(2)->m_bTimedAdvance);

    // Cancel changes no record, and the catalog is saved all the same.
    doc->GetRecord(2)->m_bSelected = TRUE;
    Mark(0, "before cancel");
    // The hook values still hold a timed advance with a delay of 30, so the FALSE and 0 found
    // after reopening show that Cancel kept them out of record 2.
    dialogs_.recordResult = IDCANCEL;
    doc->EditRecordProperties(2);
    Reopen();
    EXPECT_TRUE(HasMark("before cancel"));
    EXPECT_FALSE(doc->GetRecord(2)->m_bTimedAdvance);
    EXPECT_EQ(doc->GetRecord(2)->m_nSlideDelay, 0);
}

}  // namespace catalog_file_ops_test
