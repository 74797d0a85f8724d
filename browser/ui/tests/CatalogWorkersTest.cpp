// The catalog's workers over small folders the tests make: Scan Folder and
// Update adding, refreshing and removing records step by step through a
// stand-in main frame, the Update chain over the catalog's folders, cancels,
// and Convert Files with its log.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QWidget>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browser/ui/CatalogDoc.h"
#include "browser/ui/CatalogServices.h"
#include "browser/ui/CatalogWorkers.h"
#include "browser/ui/tests/CatalogTestPictures.h"
#include "document/LayeredImage.h"
#include "formats/FormatResults.h"
#include "formats/ImageFormat.h"
#include "image/Image.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/WaitFor.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/CatalogIds.h"

namespace catalog_workers_test {

namespace fs = std::filesystem;
using catalog_pictures::ReadBytes;
using catalog_pictures::WriteJpeg;

// Upper bound in milliseconds for each wait until the document is idle, so a worker that never
// ends fails the test instead of hanging the run.
constexpr int kWaitMs = 30000;

// Puts the file's modification time back (a rewrite that keeps the time).
void SetModified(const fs::path& path, const struct timespec& when) {
    // utimensat takes the access time first and the modification time second; both get the same
    // value here.
    const struct timespec times[2] = {when, when};
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, path.c_str(), times, 0));
}

// Reads the time with its nanoseconds, so SetModified can put back exactly the same value. The
// check is EXPECT because ASSERT cannot be used in a function that returns a value; a failed stat
// gives time zero.
struct timespec ModifiedOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(0, ::stat(path.c_str(), &info));
    return info.st_mtim;
}

// Catalog Properties answered with OK and the test's settings (no folders:
// a new catalog is saved at once instead of updated).
struct OkDialogs : C_CatalogDialogs {
    CatalogOptions options;
    bool PromptNewCatalogPath(QWidget*, const std::string&, std::string&) override { return false; }
    // Replaces the options and the folders and leaves the path as it came. The options are read at
    // each call, so a test may change them up to the moment it creates the catalog.
    int CatalogProperties(QWidget*, CatalogPropertiesValues& values) override {
        values.options = options;
        values.folders.clear();
        return IDOK;
    }
    int SerialFileRename(QWidget*, SerialRenameValues&) override { return IDCANCEL; }
    int RecordProperties(QWidget*, RecordPropertiesValues&) override { return IDCANCEL; }
};

// Keeps the log lines in the order they arrive, since the tests check them by position. The done
// count is raised before the hook runs.
struct FakeLog : C_CatalogConversionLog {
    std::vector<std::string> lines;
    int done = 0;
    std::function<void()> onDone;
    void AppendLog(const std::string& text) override { lines.push_back(text); }
    void OnConversionDone() override {
        ++done;
        if (onDone)
            onDone();
    }
};

// A string table text as the log receives it, with the line ending the conversion log uses, for
// whole-line comparison.
std::string Line(UINT id) {
    return LoadStr(id) + "\r\r\n";
}

// Plays the main frame for the document: the workers' step messages reach a plain widget, whose
// handlers record the step, run the test's hook and then pass the block to the document. Tests
// start a worker, wait for the document to go idle and compare the recorded steps with the
// records.
class CatalogWorkersTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        frame = std::make_unique<QWidget>();
        AfxSetMainWnd(frame.get());
        SetCatalogDialogs(&dialogs);
        // Every message box is answered with OK. A box given by string id is stored as its loaded
        // text, so tests can compare it with LoadStr.
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            boxes.push_back(call.stringId ? LoadStr(call.stringId) : call.text);
            return IDOK;
        });
        SetMessageHandler(frame.get(), UM_CATALOG_STEP, [this](WPARAM w, LPARAM) -> LRESULT {
            auto* block = reinterpret_cast<CatalogWorkerBlock*>(w);
            // The status is noted before the document gets the block; the handler does not touch
            // the block after handing it over.
            statuses.push_back(block->status);
            // Sticky: a single step that arrives while the document is not busy leaves this false
            // for the rest of the test.
            busyDuringSteps = busyDuringSteps && doc->IsBusy();
            // The hook runs before the document handles the step, so a cancel or a second start
            // made there meets a worker that is still running.
            if (beforeStep)
                beforeStep(*block);
            doc->OnCatalogStep(block);
            return 0;
        });
        SetMessageHandler(frame.get(), UM_CATALOG_CONVERT_STEP, [this](WPARAM w, LPARAM) -> LRESULT {
            auto* block = reinterpret_cast<CatalogConvertBlock*>(w);
            if (beforeConvertStep)
                beforeConvertStep(*block);
            doc->OnConversionStep(block);
            return 0;
        });
        // These settings take effect through the properties dialog when NewCatalog runs. Later
        // changes to an open catalog go through SetProperties.
        dialogs.options.scanSubfolders = 0;
        dialogs.options.removeMissing = 1;
        dialogs.options.storeThumbnails = 1;
    }
    void TearDown() override {
        if (doc) {
            // A test that stops early at a failed ASSERT can leave a worker running, and its steps
            // still need the document, the frame and this fixture.
            EXPECT_TRUE(WaitFor([this] { return !doc->IsBusy(); }, kWaitMs));
        }
        // The document goes first, while the main window, the dialogs and the message box
        // responder are still in place.
        doc.reset();
        SetMessageBoxResponder(nullptr);
        SetCatalogDialogs(nullptr);
        AfxSetMainWnd(nullptr);
        frame.reset();
    }

    // A new, empty catalog file with the dialog's settings.
    void NewCatalog() {
        // The path is the same on each call, so a test that makes several catalogs in turn creates
        // them over the same file.
        doc = std::make_unique<C_BrowseDoc>();
        ASSERT_TRUE(doc->CreateCatalog(catalogPath.string()));
    }
    // The settings (and the folders Update scans) changed as Catalog Properties would.
    void SetProperties(const CatalogOptions& options, const std::vector<std::string>& folders = {}) {
        // Leaving out the folders passes an empty list; it does not keep the earlier one.
        CatalogPropertiesValues values;
        values.path = catalogPath.string();
        values.options = options;
        values.folders = folders;
        ASSERT_TRUE(doc->ApplyCatalogProperties(values, FALSE));
    }
    void WaitIdle() {
        // A failed ASSERT returns from this helper only; the calling test goes on and reports its
        // own checks as well.
        ASSERT_TRUE(WaitFor([this] { return !doc->IsBusy(); }, kWaitMs));
    }
    void Scan(const fs::path& folder) {
        // Cleared before the start, so that the counts cover this run alone and no early step is
        // lost.
        statuses.clear();
        ASSERT_TRUE(doc->StartScan(folder.string(), TRUE));
        WaitIdle();
    }
    void Update() {
        statuses.clear();
        ASSERT_TRUE(doc->StartUpdate());
        // The document stays busy through the whole chain, so this waits for the update worker and
        // for the scan of each catalog folder after it.
        WaitIdle();
    }
    std::vector<std::string> Titles() const {
        std::vector<std::string> titles;
        for (int i = 0; i < doc->GetRecordCount(); ++i)
            titles.push_back(doc->GetRecord(i)->m_strTitle);
        // Sorted because the order in which a folder's files are found is not fixed.
        std::sort(titles.begin(), titles.end());
        return titles;
    }
    int Count(int status) const {
        return static_cast<int>(std::count(statuses.begin(), statuses.end(), status));
    }

    TestEnv env;
    std::unique_ptr<QWidget> frame;  // the main frame's stand-in
    OkDialogs dialogs;
    std::unique_ptr<C_BrowseDoc> doc;
    // Members are initialised in the order they are declared, so env must stay above this line.
    const fs::path catalogPath = env.Dir("catalogs") / "test.kzc";
    std::vector<int> statuses;
    // Not cleared by Scan or Update: holds the boxes of the whole test.
    std::vector<std::string> boxes;
    bool busyDuringSteps = true;
    std::function<void(CatalogWorkerBlock&)> beforeStep;
    std::function<void(CatalogConvertBlock&)> beforeConvertStep;
};

TEST_F(CatalogWorkersTest, ScanAddsImagesByContentAndSkipsTheRest) {
    const fs::path folder = env.Dir("pictures");
    WriteJpeg(folder / "a.jpg", 64, 48, 10);
    // A JPEG under a text extension: it must be added, while the real text file below must not.
    WriteJpeg(folder / "disguised.txt", 20, 30, 90);
    std::ofstream(folder / "notes.txt") << "not a picture\n";
    // Lies one level down, so the first scan, with sub-folders off, must not find it.
    WriteJpeg(env.Dir("pictures/sub") / "deep.jpg", 16, 16, 200);
    NewCatalog();

    Scan(folder);
    EXPECT_EQ((std::vector<std::string>{"a.jpg", "disguised.txt"}), Titles());
    EXPECT_EQ(kCatalogStepFinished, statuses.back());
    EXPECT_EQ(1, Count(kCatalogStepFinished));
    EXPECT_TRUE(busyDuringSteps);
    const int a = doc->FindRecordByPath((folder / "a.jpg").string());
    ASSERT_GE(a, 0);
    const CatalogRecord* record = doc->GetRecord(a);
    EXPECT_EQ(64, record->m_nWidth);
    EXPECT_EQ(48, record->m_nHeight);
    EXPECT_EQ(FORMAT_JPG, record->m_nFormatType);
    EXPECT_EQ(fs::file_size(folder / "a.jpg"), record->m_nFileSize);
    EXPECT_EQ((folder / "a.jpg").string(), record->GetPath());
    EXPECT_NE(0u, FileTimeValue(record->m_fileTime));
    // The thumbnail fits the settings' size and keeps the picture's shape.
    EXPECT_EQ(50, record->m_nThumbWidth);
    // 64 x 48 scaled to a width of 50 gives a height of 37.5; only the upper bound is checked, so
    // the rounding is left open.
    EXPECT_LE(record->m_nThumbHeight, 50);
    // Room for the 40-byte bitmap header and 256 palette entries of 4 bytes each.
    std::vector<BYTE> header(40 + 1024);
    void* bits = nullptr;
    EXPECT_TRUE(doc->GetThumbnail(a, reinterpret_cast<BITMAPINFO*>(header.data()), &bits));
    EXPECT_TRUE(boxes.empty());

    // With the sub-folder setting, the second scan enters sub; the known
    // files are reported unchanged.
    CatalogOptions options = dialogs.options;
    options.scanSubfolders = 1;
    SetProperties(options);
    Scan(folder);
    EXPECT_EQ((std::vector<std::string>{"a.jpg", "deep.jpg", "disguised.txt"}), Titles());
    // a.jpg and disguised.txt; notes.txt has no record and is not counted as unchanged.
    EXPECT_EQ(2, Count(kCatalogStepUnchanged));
    EXPECT_EQ(1, Count(kCatalogStepAdded));
    EXPECT_EQ(1, Count(kCatalogStepFinished));
}

TEST_F(CatalogWorkersTest, ScanOpensOnlyFilesWhoseTimeChanged) {
    const fs::path folder = env.Dir("pictures");
    WriteJpeg(folder / "kept.jpg", 40, 40, 10);
    WriteJpeg(folder / "changed.jpg", 40, 40, 20);
    NewCatalog();
    Scan(folder);
    ASSERT_EQ(2, doc->GetRecordCount());

    // kept.jpg turns to rubbish under its old time: opened, it would be
    // removed (the remove setting is on).
    const struct timespec keptTime = ModifiedOf(folder / "kept.jpg");
    // The temporary stream is closed at the end of this statement, so the time set on the next
    // line is not overwritten by a late write.
    std::ofstream(folder / "kept.jpg", std::ios::trunc) << "rubbish";
    SetModified(folder / "kept.jpg", keptTime);
    // changed.jpg gets another size and a later time: refreshed.
    struct timespec later = ModifiedOf(folder / "changed.jpg");
    WriteJpeg(folder / "changed.jpg", 30, 70, 20);
    // Ten seconds ahead of the old time, so the change shows even where file times are coarse.
    later.tv_sec += 10;
    SetModified(folder / "changed.jpg", later);

    Scan(folder);
    EXPECT_EQ(1, Count(kCatalogStepUnchanged));
    EXPECT_EQ(1, Count(kCatalogStepRefreshed));
    ASSERT_EQ(2, doc->GetRecordCount());
    const CatalogRecord* kept = doc->GetRecord(doc->FindRecordByPath((folder / "kept.jpg").string()));
    EXPECT_EQ(40, kept->m_nWidth);
    const CatalogRecord* changed = doc->GetRecord(doc->FindRecordByPath((folder / "changed.jpg").string()));
    EXPECT_EQ(30, changed->m_nWidth);
    EXPECT_EQ(70, changed->m_nHeight);
    EXPECT_EQ(fs::file_size(folder / "changed.jpg"), changed->m_nFileSize);
}

TEST_F(CatalogWorkersTest, UpdateRemovesOrKeepsTheRecordOfADeletedFile) {
    struct Case {
        int removeMissing;
        std::vector<int> steps;  // the update worker's reports
        int records;
    };
    // Three records with the first one's file gone: one report per record in list order, then the
    // end. The catalog has no folders, so no scan adds further reports.
    const Case cases[] = {
        {1, {kCatalogStepRemove, kCatalogStepUnchanged, kCatalogStepUnchanged, kCatalogStepFinished}, 2},
        {0, {kCatalogStepNothing, kCatalogStepUnchanged, kCatalogStepUnchanged, kCatalogStepFinished}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removeMissing);
        const fs::path folder = env.Dir("update" + std::to_string(c.removeMissing));
        for (const char* name : {"1.jpg", "2.jpg", "3.jpg"})
            WriteJpeg(folder / name, 20, 20, 50);
        dialogs.options.removeMissing = c.removeMissing;
        NewCatalog();
        Scan(folder);
        ASSERT_EQ(3, doc->GetRecordCount());
        std::string first;
        // The path is taken from record 0 rather than assumed to be 1.jpg, because the expected
        // steps need the missing file to be the first record.
        ASSERT_TRUE(doc->GetRecordFullPath(0, first));
        fs::remove(first);

        Update();
        EXPECT_EQ(c.steps, statuses);
        EXPECT_EQ(c.records, doc->GetRecordCount());
        EXPECT_EQ(c.removeMissing == 0, doc->FindRecordByPath(first) >= 0);
        doc.reset();
    }
}

TEST_F(CatalogWorkersTest, AMissingFolderEndsAtOnceAndTheCatalogIsSaved) {
    const fs::path folder = env.Dir("pictures");
    WriteJpeg(folder / "a.jpg", 20, 20, 50);
    WriteJpeg(folder / "b.jpg", 20, 20, 60);
    NewCatalog();
    Scan(folder);
    ASSERT_EQ(2, doc->GetRecordCount());
    doc->RemoveRecord(0);  // not saved by itself

    // The start itself succeeds; the missing folder shows only as a run whose single report is the
    // end.
    Scan(env.Root() / "no such folder");
    EXPECT_EQ(std::vector<int>{kCatalogStepFinished}, statuses);
    EXPECT_FALSE(doc->IsBusy());

    // Ending the busy state saved the catalog.
    doc.reset();
    // A fresh document reads the file back. The first scan left two records, so finding one proves
    // that the removal was written.
    doc = std::make_unique<C_BrowseDoc>();
    ASSERT_TRUE(doc->OnOpenDocument(catalogPath.string()));
    EXPECT_EQ(1, doc->GetRecordCount());
}

TEST_F(CatalogWorkersTest, AStartFailsWhileAWorkerRuns) {
    const fs::path folder = env.Dir("pictures");
    WriteJpeg(folder / "a.jpg", 20, 20, 50);
    NewCatalog();
    bool refused = false;
    // The hook refers to locals of this test; Scan returns only after the document is idle or the
    // wait has failed.
    beforeStep = [&](CatalogWorkerBlock&) {
        // True only when the scan, the update and the busy request are all refused; the first that
        // is accepted ends the evaluation.
        if (!refused)
            refused = !doc->StartScan(folder.string(), TRUE) && !doc->StartUpdate() && !doc->SetBusy(TRUE);
    };
    Scan(folder);
    EXPECT_TRUE(refused);
    EXPECT_EQ(1, doc->GetRecordCount());
    // SetBusy succeeds only when it changes the state: on, off, and then a second off is refused.
    EXPECT_TRUE(doc->SetBusy(TRUE));
    EXPECT_TRUE(doc->SetBusy(FALSE));
    EXPECT_FALSE(doc->SetBusy(FALSE));
}

TEST_F(CatalogWorkersTest, UpdateScansEachFolderOnceWhileBusy) {
    const fs::path one = env.Dir("one");
    const fs::path two = env.Dir("two");
    WriteJpeg(one / "a.jpg", 20, 20, 50);
    WriteJpeg(two / "b.jpg", 20, 20, 60);
    NewCatalog();
    // The catalog has no records yet, so the update worker only reports its end and the two scans
    // do the adding.
    SetProperties(dialogs.options, {one.string(), two.string()});

    Update();
    EXPECT_EQ((std::vector<std::string>{"a.jpg", "b.jpg"}), Titles());
    // The update worker, then one scan per folder, each ending with its own report.
    EXPECT_EQ(3, Count(kCatalogStepFinished));
    EXPECT_EQ(2, Count(kCatalogStepAdded));
    EXPECT_TRUE(busyDuringSteps);

    // Again: every record unchanged, nothing added twice.
    Update();
    EXPECT_EQ(2, doc->GetRecordCount());
    EXPECT_EQ(4, Count(kCatalogStepUnchanged));  // two by the update worker, one per folder
    EXPECT_EQ(0, Count(kCatalogStepAdded));
}

TEST_F(CatalogWorkersTest, CancelStopsAfterTheCurrentStepAndEndsTheChain) {
    const fs::path one = env.Dir("one");
    const fs::path two = env.Dir("two");
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        WriteJpeg(one / name, 20, 20, 50);
    WriteJpeg(two / "d.jpg", 20, 20, 60);
    NewCatalog();
    // The folder with three files comes first, so the cancel leaves both files in it and a whole
    // folder undone.
    SetProperties(dialogs.options, {one.string(), two.string()});
    // Update pressed again while the first record is reported.
    beforeStep = [this](CatalogWorkerBlock& block) {
        // The request comes before the document handles this report, yet the step in progress is
        // still carried out: the test ends with one record, not none.
        if (block.status == kCatalogStepAdded)
            doc->RequestCancel();
    };
    Update();
    EXPECT_EQ(1, doc->GetRecordCount());
    EXPECT_EQ(1, Count(kCatalogStepAdded));
    // The update worker's and the first scan's ends; two was never scanned.
    EXPECT_EQ(2, Count(kCatalogStepFinished));
    EXPECT_EQ(kCatalogStepFinished, statuses.back());
}

TEST_F(CatalogWorkersTest, AThumbnailThatCannotBeStoredEndsOnlyThatWorker) {
    const fs::path one = env.Dir("one");
    const fs::path two = env.Dir("two");
    // A thumbnail size beyond what a thumbnail may be: the large picture's
    // scaled image cannot be stored, the small one's can.
    WriteJpeg(one / "large.jpg", 150, 150, 50);
    WriteJpeg(two / "small.jpg", 40, 40, 60);
    NewCatalog();
    CatalogOptions options = dialogs.options;
    // The 40 x 40 picture must still be stored at this setting, which it could not be if small
    // pictures were enlarged to 200.
    options.thumbnailSize = 200;
    SetProperties(options, {one.string(), two.string()});

    Update();
    EXPECT_EQ(1, Count(kCatalogStepNoRecord));
    EXPECT_EQ(std::vector<std::string>{LoadStr(IDS_OUT_OF_MEMORY)}, boxes);
    // The chain went on with the next folder.
    EXPECT_EQ(std::vector<std::string>{"small.jpg"}, Titles());
    // The update worker and both scans: the scan that failed reports its end too, and that lets
    // the chain go on.
    EXPECT_EQ(3, Count(kCatalogStepFinished));
}

// Adds a catalog of three selected pictures and a recording log. Convert runs one conversion to
// its end, and the tests then compare the log lines with the files on disk.
class CatalogConversionTest : public CatalogWorkersTest {
protected:
    // A catalog of three selected JPEGs: a.jpg, b.jpg, c.jpg (list order by name).
    void SetUpCatalog() {
        source = env.Dir("source");
        out = env.Dir("out");
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
            WriteJpeg(source / name, 24, 16, 80);
        NewCatalog();
        Scan(source);
        ASSERT_EQ(3, doc->GetRecordCount());
        const int keys[6] = {C_BrowseDoc::kSortTitle, 0, 0, 1, 1, 1};
        // The scan order is not fixed; sorted by title, records 0, 1 and 2 are a, b and c, which
        // the tests rely on when they select by index.
        doc->SortRecords(keys);
        doc->SelectAll();
    }
    void Convert(int format, int overwrite, int stopOnErrors) {
        CatalogConversionOptions target;
        target.values.format = format;
        target.values.overwrite = overwrite;
        target.values.stopOnErrors = stopOnErrors;
        // Set for overwriting runs too, where the files are saved in the source folder and this
        // one stays empty.
        target.folder = out.string();
        ASSERT_TRUE(doc->StartConversion(&log, target));
        WaitIdle();
        // Expects exactly one end per log, so a test that converts twice needs a fresh log in
        // between.
        EXPECT_EQ(1, log.done);
    }
    int CountLines(const std::string& line) const {
        return static_cast<int>(std::count(log.lines.begin(), log.lines.end(), line));
    }

    fs::path source;
    fs::path out;
    FakeLog log;
};

TEST_F(CatalogConversionTest, ConvertsIntoTheDestinationWithTheFormatsExtension) {
    SetUpCatalog();
    doc->ToggleSelection(1, 1);  // b.jpg stays out
    Convert(FORMAT_BMP, FALSE, FALSE);

    EXPECT_TRUE(fs::exists(out / "a.bmp"));
    EXPECT_FALSE(fs::exists(out / "b.bmp"));
    EXPECT_TRUE(fs::exists(out / "c.bmp"));
    EXPECT_EQ("BM", ReadBytes(out / "a.bmp").substr(0, 2));
    ASSERT_EQ(9u, log.lines.size());
    EXPECT_EQ(0u, log.lines[0].find(LoadStr(IDS_CONVERSION_STARTED).substr(0, 18)));
    EXPECT_EQ("Opening 'a.jpg' ...\r\r\n", log.lines[1]);
    EXPECT_EQ("Saving '" + (out / "a.bmp").string() + "'...\r\r\n", log.lines[2]);
    EXPECT_EQ(Line(FMT_OK), log.lines[3]);
    EXPECT_EQ("Opening 'c.jpg' ...\r\r\n", log.lines[4]);
    EXPECT_EQ(Line(FMT_OK), log.lines[7]);
    EXPECT_EQ(Line(IDS_CONVERSION_COMPLETED), log.lines[8]);
    for (const std::string& line : log.lines)
        EXPECT_EQ("\r\r\n", line.substr(line.size() - 3)) << line;
    // The record list is not changed by a conversion.
    EXPECT_EQ(3, doc->GetRecordCount());
    EXPECT_EQ((source / "a.jpg").string(), doc->GetRecord(0)->GetPath());
}

TEST_F(CatalogConversionTest, OverwriteKeepsTheNameAndExtension) {
    SetUpCatalog();
    Convert(FORMAT_PNG, TRUE, FALSE);
    // The first four bytes of the PNG signature: the content is PNG although the names still end
    // in .jpg.
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        EXPECT_EQ("\x89PNG", ReadBytes(source / name).substr(0, 4)) << name;
    EXPECT_TRUE(fs::is_empty(out));
    EXPECT_EQ("Saving '" + (source / "a.jpg").string() + "'...\r\r\n", log.lines[2]);
}

TEST_F(CatalogConversionTest, AnErrorStopsTheConversionOnlyWithStopOnErrors) {
    for (const int stop : {1, 0}) {
        SCOPED_TRACE(stop);
        SetUpCatalog();
        // Removed after the scan and the selection, so the record is still converted and fails
        // when its file is opened.
        fs::remove(source / "b.jpg");
        Convert(FORMAT_BMP, FALSE, stop);
        EXPECT_TRUE(fs::exists(out / "a.bmp"));
        EXPECT_EQ(stop == 0, CountLines(Line(IDS_CONVERSION_COMPLETED)) == 1);
        // The failure's line: the result's own message after "Opening 'b.jpg'".
        const auto opening = std::find(log.lines.begin(), log.lines.end(), "Opening 'b.jpg' ...\r\r\n");
        // Both checks are needed before the line after this one is read.
        ASSERT_NE(log.lines.end(), opening);
        ASSERT_NE(log.lines.end(), opening + 1);
        EXPECT_NE(Line(FMT_OK), *(opening + 1));
        EXPECT_NE(std::string::npos, (opening + 1)->find("\r\r\n"));
        if (stop) {
            // c.jpg converts only when it was already in hand, and is then logged.
            const bool cLogged = CountLines("Opening 'c.jpg' ...\r\r\n") == 1;
            EXPECT_EQ(cLogged, fs::exists(out / "c.bmp"));
            // One OK for a.jpg and one for c.jpg if it was converted. A stopped run has no closing
            // OK, unlike the 3 expected below.
            EXPECT_EQ(cLogged ? 2 : 1, CountLines(Line(FMT_OK)));
            EXPECT_EQ(0, CountLines(Line(IDS_CANCELLED_BY_USER)));
        } else {
            EXPECT_TRUE(fs::exists(out / "c.bmp"));
            EXPECT_EQ(3, CountLines(Line(FMT_OK)));  // a, c and the closing line
        }
        doc.reset();
        // Clears the lines and sets the done count back to 0, which Convert needs in the second
        // round.
        log = FakeLog{};
        fs::remove_all(out);
        fs::remove_all(source);
    }
}

TEST_F(CatalogConversionTest, AnUnpreparableFormatLogsTheMemoryMessageAndGoesOn) {
    SetUpCatalog();
    constexpr int kNoSuchFormat = 99;
    Convert(kNoSuchFormat, FALSE, FALSE);
    // One message for each of the three selected files, and the run still ends as completed even
    // with stopOnErrors off and nothing written.
    EXPECT_EQ(3, CountLines(Line(IDS_OUT_OF_MEMORY)));
    EXPECT_EQ(Line(IDS_CONVERSION_COMPLETED), log.lines.back());
    EXPECT_TRUE(fs::is_empty(out));
}

TEST_F(CatalogConversionTest, CancelLetsTheFilesInHandFinishThenLogsIt) {
    SetUpCatalog();
    // Requested at each step; the first request comes before the document has handled the first
    // file's step.
    beforeConvertStep = [this](CatalogConvertBlock&) { doc->RequestCancel(); };
    Convert(FORMAT_BMP, FALSE, FALSE);
    // a.jpg was in hand when the cancel came: it finished and was logged.
    ASSERT_GE(log.lines.size(), 5u);
    EXPECT_EQ("Opening 'a.jpg' ...\r\r\n", log.lines[1]);
    EXPECT_EQ(Line(FMT_OK), log.lines[3]);
    EXPECT_EQ(Line(IDS_CANCELLED_BY_USER), log.lines.back());
    EXPECT_EQ(0, CountLines(Line(IDS_CONVERSION_COMPLETED)));
    // Exactly the files logged as converted are there.
    int converted = 0;
    for (const char* name : {"a", "b", "c"}) {
        const bool logged = CountLines("Opening '" + std::string(name) + ".jpg' ...\r\r\n") == 1;
        EXPECT_EQ(logged, fs::exists(out / (std::string(name) + ".bmp"))) << name;
        converted += logged;
    }
    // A cancelled run has no closing OK, so the count equals the converted files.
    EXPECT_EQ(converted, CountLines(Line(FMT_OK)));
}

TEST_F(CatalogConversionTest, AFailingOverwriteLeavesTheOriginalWhole) {
    SetUpCatalog();
    const std::string before = ReadBytes(source / "a.jpg");
    // Files may not grow past a few kilobytes: the 24 x 16 BMP still fits,
    // a larger picture's does not. Only a.jpg is selected, made larger.
    WriteJpeg(source / "a.jpg", 400, 300, 80);
    // Read after the picture was made larger: this is the content that must survive the failed
    // save.
    const std::string original = ReadBytes(source / "a.jpg");
    ASSERT_NE(before, original);
    doc->ClearSelection();
    doc->SetSelection(0, 0, TRUE);

    struct rlimit old {};
    ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &old));
    // By default this signal ends the process when a write passes the limit; ignored, the write
    // fails with an error the conversion can report.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, so it can be raised again later. 400 x 300 pixels at 3 bytes
    // are 360,000 bytes, well over 65,536; even at 1 byte each they would not fit.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &small));
    // The catalog's own save comes after the log is told; lift the limit then.
    log.onDone = [&] { ::setrlimit(RLIMIT_FSIZE, &old); };
    Convert(FORMAT_BMP, TRUE, FALSE);
    ::setrlimit(RLIMIT_FSIZE, &old);
    // Restored after the limit is lifted, so that no write can raise the signal with its default
    // action in between.
    std::signal(SIGXFSZ, oldSignal);

    EXPECT_EQ(original, ReadBytes(source / "a.jpg"));
    // The run goes on after the error and completes, which gives the closing OK; the failed save
    // adds none.
    EXPECT_EQ(1, CountLines(Line(FMT_OK)));  // only the closing line
    const auto saving = std::find(log.lines.begin(), log.lines.end(),
                                  "Saving '" + (source / "a.jpg").string() + "'...\r\r\n");
    ASSERT_NE(log.lines.end(), saving);
    EXPECT_NE(Line(FMT_OK), *(saving + 1));
}

}  // namespace catalog_workers_test
