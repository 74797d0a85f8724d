// The job list's rows on the user-interface thread: what a file adds by its
// print-area mode, what a row's record keeps, the sort order, removing the
// selected rows, the lists it hands out and takes back, and the keys and
// mouse.

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QStyle>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/LayeredImage.h"
#include "formats/FormatResults.h"
#include "jobs/FileNameList.h"
#include "jobs/ui/FileJobList.h"
#include "jobs/ui/tests/JobListTestSupport.h"
#include "platform/File.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"

namespace {

using joblist_test::HostScope;
using joblist_test::JobParent;

// The static helpers flatten a list into plain vectors, so that one comparison checks every row
// and its order at once and a failure prints both sides. They read through the list's const
// getters only and so change neither selection nor focus.
class FileJobListTest : public TempFolderTest {
protected:
    // Qt needs its application object before the first widget is built, so this comes ahead of any
    // JobParent a test makes.
    void SetUp() override { TestApp(); }
    void TearDown() override { QLocale::setDefault(m_locale); }

    // Copied when the fixture is built, which gtest does anew for each test before its body runs.
    // TearDown can therefore put the old default back whatever the test has set.
    const QLocale m_locale;  // the default a test may change

    // The rows as "label|page".
    static std::vector<std::string> Labels(const C_FileJobList& list) {
        std::vector<std::string> rows;
        for (int row = 0; row < list.GetRowCount(); ++row) {
            // The record is used without a null check, so Labels may be called only while each row
            // still has its record. After C_FileJobModel::TakeRecord, GetRecord gives null for
            // that row.
            const FileItemRecord* record = list.GetRecord(row);
            rows.push_back(std::string(record->label) + "|" + std::to_string(record->pageIndex));
        }
        return rows;
    }
    static std::vector<std::string> Paths(const C_FileJobList& list) {
        std::vector<std::string> paths;
        for (int row = 0; row < list.GetRowCount(); ++row) {
            // A fresh string for each row, so a row that yields no path cannot show the one before
            // it.
            std::string path;
            list.GetPathAt(row, path);
            paths.push_back(path);
        }
        return paths;
    }
    static std::vector<int> SelectedRows(const C_FileJobList& list) {
        std::vector<int> rows;
        for (int row = 0; row < list.GetRowCount(); ++row) {
            if (list.IsRowSelected(row))
                rows.push_back(row);
        }
        return rows;
    }
    static int Count(const std::vector<UINT>& messages, UINT message) {
        return static_cast<int>(std::count(messages.begin(), messages.end(), message));
    }
};

TEST_F(FileJobListTest, AFileAddsTheRowsOfItsPrintAreaMode) {
    const std::vector<std::string> areas = {"Left", "Middle", "Right"};
    // selected is the index of the area marked in the file, -1 for none. requested is the page
    // handed to AddFile, -1 when no particular page is asked for. rows is what Labels must give,
    // empty when the file is refused.
    struct Case {
        const char* what;
        int mode;
        int selected;
        int requested;
        std::vector<std::string> rows;
    };
    // In mode 1 the whole image is page 0 and the areas follow, so page 2 is areas[1], "Middle".
    // In modes 2 and 4 the page is the row's place among the rows added, not the area's index:
    // with area 2 selected, mode 2 gives "Right" page 1.
    const Case cases[] = {
        {"mode 0", 0, 1, -1, {"All Image|0"}},
        {"mode 1", 1, 1, -1, {"All Image|0", "Left|1", "Middle|2", "Right|3"}},
        {"mode 1, page 2 asked", 1, 1, 2, {"Middle|2"}},
        {"mode 1, a page it lacks asked", 1, 1, 7, {}},
        {"mode 2, an area selected", 2, 2, -1, {"All Image|0", "Right|1"}},
        {"mode 2, none selected", 2, -1, -1, {"All Image|0"}},
        // Page 0 is the first area: every area has its row.
        {"mode 3", 3, 0, -1, {"Left|0", "Middle|1", "Right|2"}},
        {"mode 4, an area selected", 4, 1, -1, {"Middle|0"}},
        {"mode 4, none selected", 4, -1, -1, {"All Image|0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new list for each case starts without rows, while the file is written again under the
        // same name.
        JobParent parent;
        const std::string path = joblist_test::WriteNative(Path("native.kzr"), areas, c.selected, c.mode);
        // AddFile must return true exactly when the case expects at least one row, so "nothing
        // added" is reported as false and not passed over.
        EXPECT_EQ(parent.list->AddFile(path, c.requested), !c.rows.empty());
        EXPECT_EQ(Labels(*parent.list), c.rows);
        for (int row = 0; row < parent.list->GetRowCount(); ++row) {
            // All rows of one file share its full path. Only label and page tell them apart, and
            // name is the part after the last slash.
            EXPECT_STREQ(parent.list->GetRecord(row)->fullPath, path.c_str());
            EXPECT_STREQ(parent.list->GetRecord(row)->name, "native.kzr");
            EXPECT_EQ(parent.list->GetRecord(row)->mark, 0);
        }
    }

    // This one list serves all the remaining calls, so the row count at the end shows whether any
    // of the refused files left a row behind.
    JobParent parent;
    // Any picture without a document block: one whole-image row, whatever else is asked.
    const std::string jpeg = joblist_test::WriteJpeg(Path("photo.jpg"));
    EXPECT_TRUE(parent.list->AddFile(jpeg, -1));
    // Page 0 is the whole image and is accepted like -1, while page 1 does not exist here. Adding
    // the same file twice gives two rows, as duplicates are kept.
    EXPECT_TRUE(parent.list->AddFile(jpeg, 0));
    EXPECT_FALSE(parent.list->AddFile(jpeg, 1));
    EXPECT_EQ(Labels(*parent.list), (std::vector<std::string>{"All Image|0", "All Image|0"}));
    // Not a picture, a folder, a missing file: nothing.
    WriteText(Path("notes.txt"), "not a picture");
    EXPECT_FALSE(parent.list->AddFile(Path("notes.txt").string(), -1));
    EXPECT_FALSE(parent.list->AddFile(dir_.string(), -1));
    EXPECT_FALSE(parent.list->AddFile(Path("missing.jpg").string(), -1));
    // A mode the program does not know adds nothing.
    const std::string odd = joblist_test::WriteNative(Path("odd.kzr"), areas, 0, 1);
    std::string bytes = ReadText(odd);
    // Writing index 57 needs a string of at least 58 bytes, so a shorter file stops the test here.
    ASSERT_GT(bytes.size(), 57u);
    bytes[57] = 9;
    WriteText(odd, bytes);
    EXPECT_FALSE(parent.list->AddFile(odd, -1));
    // Still the two rows of the JPEG: none of the refused files added anything.
    EXPECT_EQ(parent.list->GetRowCount(), 2);
}

TEST_F(FileJobListTest, ARowKeepsWholePathsAndLabelsCutOnACharacter) {
    JobParent parent;
    C_FileJobList& list = *parent.list;
    // A job file stores names of at most 519 bytes with their NUL.
    const std::string fits = "/" + std::string(516, 'p') + "x";  // 518 bytes
    // With its NUL, fits takes 519 bytes and is just accepted. One more character makes 520, which
    // is over the limit.
    const std::string tooLong = fits + "y";                      // 519 bytes
    EXPECT_TRUE(list.AddRow("All Image", 0, fits));
    // Too long a path is refused whole. Cutting it, as is done with labels, would leave a row that
    // names a different file.
    EXPECT_FALSE(list.AddRow("All Image", 0, tooLong));
    ASSERT_EQ(list.GetRowCount(), 1);
    EXPECT_EQ(std::string(list.GetRecord(0)->fullPath), fits);
    EXPECT_EQ(std::string(list.GetRecord(0)->name), std::string(516, 'p') + "x");
    // The longest row goes into a job file's list and comes back whole.
    FileNameList files;
    list.CopyToFileNameList(files);
    {
        // The inner block ends the writing CFile before the same path is opened for reading below.
        CFile out(Path("rows.bin").string(), CFile::modeCreate | CFile::modeWrite);
        ASSERT_TRUE(files.Write(out));
    }
    FileNameList back;
    CFile in(Path("rows.bin").string(), CFile::modeRead);
    ASSERT_TRUE(back.Read(in));
    ASSERT_EQ(back.GetCount(), 1);
    std::string name;
    back.GetAt(0, name);
    EXPECT_EQ(name, fits);

    struct Case {
        std::string label, kept;
    };
    const std::string e = "\xC3\xA9";  // one character, two bytes
    // A label keeps at most 43 bytes and is cut only between characters. 42 letters and the
    // two-byte character make 44 bytes; a cut at 43 would leave half of it, so 42 bytes stay. With
    // 40 letters and two such characters the second one goes as a whole, which also leaves 42
    // bytes.
    const Case cases[] = {
        {std::string(43, 'a'), std::string(43, 'a')},
        {std::string(44, 'a'), std::string(43, 'a')},
        {std::string(41, 'a') + e, std::string(41, 'a') + e},  // 43 bytes
        {std::string(42, 'a') + e, std::string(42, 'a')},      // the character would be split
        {std::string(40, 'a') + e + e, std::string(40, 'a') + e},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(list.AddRow(c.label, 3, "/pictures/a.kzr"));
        // The row just added is read as the last one.
        const FileItemRecord* record = list.GetRecord(list.GetRowCount() - 1);
        EXPECT_EQ(std::string(record->label), c.kept) << c.label;
        EXPECT_EQ(record->pageIndex, 3);
        EXPECT_STREQ(record->name, "a.kzr");
    }
}

TEST_F(FileJobListTest, SortingOrdersPathsInTheLocalesWordOrderThenLabelsAndTheSelectionFollows) {
    // The expected order is that of US English, so the locale is fixed here and does not depend on
    // the machine. TearDown restores it.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    JobParent parent;
    C_FileJobList& list = *parent.list;
    // Turned off before the first row, so that the rows stay in the order of the calls and the
    // later sort has something to move.
    list.SetKeepSorted(0);
    list.AddRow("b", 0, "/x/b.jpg");
    list.AddRow("All Image", 0, "/x/a.jpg");
    list.AddRow("Right", 2, "/x/B.kzr");
    // The bytes C3 84 are a capital A with two dots in UTF-8. Compared as bytes it would come
    // after all the plain letters; in word order it belongs next to "a".
    list.AddRow("All Image", 0, "/x/\xC3\x84.jpg");
    list.AddRow("Left", 1, "/x/B.kzr");
    // Kept in the order they came.
    EXPECT_EQ(Paths(list),
              (std::vector<std::string>{"/x/b.jpg", "/x/a.jpg", "/x/B.kzr", "/x/\xC3\x84.jpg", "/x/B.kzr"}));
    // Row 1 is "/x/a.jpg", which the sort moves to row 0. Selection and focus must go with the
    // record and not stay at the row number.
    list.SelectOnly(1);
    list.SetFocusedRow(1);

    // Turning the setting on sorts the rows already there at once; no further AddRow is needed.
    list.SetKeepSorted(1);
    EXPECT_EQ(list.GetKeepSorted(), 1);
    // A byte comparison would put "B.kzr" ahead of "a.jpg". Here "b.jpg" comes before "B.kzr",
    // since the letters differ only in case and the extensions then decide. The two rows of
    // "/x/B.kzr" tie on the path, so "Left" goes before "Right".
    EXPECT_EQ(Paths(list),
              (std::vector<std::string>{"/x/a.jpg", "/x/\xC3\x84.jpg", "/x/b.jpg", "/x/B.kzr", "/x/B.kzr"}));
    EXPECT_EQ(Labels(list),
              (std::vector<std::string>{"All Image|0", "All Image|0", "b|0", "Left|1", "Right|2"}));
    EXPECT_EQ(SelectedRows(list), std::vector<int>{0});
    EXPECT_EQ(list.GetFocusedRow(), 0);

    // Only path and label are filled in. With equal paths the label decides, swapping the
    // arguments turns the sign, and 0 means that both are equal.
    FileItemRecord a, b;
    std::strcpy(a.fullPath, "/x/B.kzr");
    std::strcpy(b.fullPath, "/x/B.kzr");
    std::strcpy(a.label, "Left");
    std::strcpy(b.label, "Right");
    EXPECT_LT(CompareFileItems(a, b), 0);
    EXPECT_GT(CompareFileItems(b, a), 0);
    std::strcpy(b.label, "Left");
    EXPECT_EQ(CompareFileItems(a, b), 0);
}

TEST_F(FileJobListTest, RemovingTheSelectedRowsLeavesTheFocusedRowTheOnlySelectedOne) {
    struct Case {
        const char* what;
        std::vector<int> selected;
        int focused;
        std::vector<std::string> rows;
        std::vector<int> selectedAfter;
        int focusedAfter;
    };
    // Rows 1 and 3 are "/b" and "/d". With the focus on row 0, that row stays and becomes selected
    // although it was not before. With the focus on row 3, the focused row itself goes, leaving
    // neither focus nor selection. With nothing selected no row goes, but the focused row 4
    // becomes selected.
    const Case cases[] = {
        {"all selected", {0, 1, 2, 3, 4}, 2, {}, {}, -1},
        {"some, the focused row stays", {1, 3}, 0, {"/a", "/c", "/e"}, {0}, 0},
        {"some, the focused row goes", {1, 3}, 3, {"/a", "/c", "/e"}, {}, -1},
        {"none, a focused row", {}, 4, {"/a", "/b", "/c", "/d", "/e"}, {4}, 4},
    };
    // The Delete key and a direct RemoveSelected call must have the same result, so every case
    // runs both ways.
    for (bool byKey : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (byKey ? ", Delete key" : ""));
            JobParent parent;
            C_FileJobList& list = *parent.list;
            for (const char* path : {"/a", "/b", "/c", "/d", "/e"})
                list.AddRow("All Image", 0, path);
            list.SetFocusedRow(c.focused);
            // Comes after the focus is set, so that a row selected by moving the focus does not
            // count among the rows of the case.
            list.DeselectAll();
            // Selecting through the selection model leaves the current index alone, so the focus
            // stays where the case put it.
            for (int row : c.selected)
                list.selectionModel()->select(list.GetModel()->index(row, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
            EXPECT_EQ(list.GetSelectedCount(), static_cast<int>(c.selected.size()));
            // Delivers what adding and selecting rows may have queued before the record is
            // cleared, so that the later count covers the removal alone.
            QApplication::processEvents();
            parent.messages.clear();
            if (byKey)
                QTest::keyClick(&list, Qt::Key_Delete);
            else
                list.RemoveSelected();
            QApplication::processEvents();
            EXPECT_EQ(Paths(list), c.rows);
            EXPECT_EQ(SelectedRows(list), c.selectedAfter);
            EXPECT_EQ(list.GetFocusedRow(), c.focusedAfter);
            if (!c.selected.empty()) {
                // At least one change message is required; how many come is left open.
                EXPECT_GE(Count(parent.messages, UM_FILE_LIST_CHANGED), 1);
            }
        }
    }
    JobParent parent;
    parent.list->RemoveSelected();  // an empty list: nothing
    EXPECT_EQ(parent.list->GetRowCount(), 0);
}

TEST_F(FileJobListTest, OutputNamesAndThePositionText) {
    JobParent parent;
    C_FileJobList& list = *parent.list;
    // Declared after parent and therefore destroyed first, which takes it out of parent's
    // children. In the other order parent would delete an object that lives on the stack.
    QLabel position(&parent);
    position.setText("old");
    list.GetPositionText(&position);
    // With no rows the old text is replaced by an empty one.
    EXPECT_EQ(position.text().toStdString(), "");

    list.SetKeepSorted(0);
    list.AddRow("All Image", 0, "/pictures/trip/sea.kzr");
    list.AddRow("Left half", 2, "/pictures/trip/sea.kzr");
    list.AddRow("Area", 1, "/pictures/trip/noext");
    list.AddRow("Area", 1, "/pictures/trip/.hidden");
    // "All Image" keeps the path as it is. Any other label goes in after an underscore ahead of
    // the extension, or at the end if there is none. In ".hidden" the whole name counts as
    // extension, so the label lands before the dot.
    const char* expected[] = {"/pictures/trip/sea.kzr", "/pictures/trip/sea_Left half.kzr",
                              "/pictures/trip/noext_Area", "/pictures/trip/_Area.hidden"};
    for (int row = 0; row < 4; ++row) {
        // Starting from a leftover text shows that GetOutputName overwrites the string, even for
        // row 9, which does not exist and gives an empty name.
        std::string name = "stale";
        list.GetOutputName(row, name);
        EXPECT_EQ(name, expected[row]) << row;
    }
    std::string none = "stale";
    list.GetOutputName(9, none);
    EXPECT_EQ(none, "");

    // Without a focused row the text is just the row count. With one it is the position counted
    // from 1, so row 1 of 4 reads "2/4".
    list.selectionModel()->clearCurrentIndex();
    list.GetPositionText(&position);
    EXPECT_EQ(position.text().toStdString(), "4");
    list.SetFocusedRow(1);
    list.GetPositionText(&position);
    EXPECT_EQ(position.text().toStdString(), "2/4");
}

TEST_F(FileJobListTest, AFileNameListRefersToTheRowsAndBuildsThemAgain) {
    JobParent parent;
    C_FileJobList& list = *parent.list;
    list.SetKeepSorted(0);
    list.AddRow("Right", 2, "/x/b.kzr");
    list.AddRow("All Image", 0, "/x/a.jpg");
    FileNameList names;
    // This entry must be gone afterwards: the copy replaces what the list of names held and does
    // not append to it.
    names.Add("/stale");
    list.CopyToFileNameList(names);
    ASSERT_EQ(names.GetCount(), 2);
    EXPECT_EQ(names.GetKeepSorted(), 0);
    for (int i = 0; i < 2; ++i) {
        // The pointers are those of the list's own records, not of copies, so names may be used
        // only as long as those rows exist.
        EXPECT_EQ(names.GetRefAt(i), list.GetRecord(i));
        EXPECT_EQ(names.GetInfoAt(i), nullptr);
        std::string name;
        names.GetAt(i, name);
        EXPECT_EQ(name, list.GetRecord(i)->fullPath);
    }

    JobParent other;
    other.list->SetKeepSorted(0);
    // The first list is still alive here, as the names refer to its records. Label, page and order
    // all carry over.
    other.list->AddRowsFromList(names);
    EXPECT_EQ(Labels(*other.list), (std::vector<std::string>{"Right|2", "All Image|0"}));
    EXPECT_EQ(Paths(*other.list), (std::vector<std::string>{"/x/b.kzr", "/x/a.jpg"}));
    list.SetKeepSorted(1);
    list.CopyToFileNameList(names);
    EXPECT_EQ(names.GetKeepSorted(), 1);
}

TEST_F(FileJobListTest, EnterAndDoubleClickOpenTheFocusedRowInTheEditor) {
    HostScope scope;
    JobParent parent;
    parent.show();
    // The double click below needs the rows laid out in a window that is really shown, or
    // visualRect would give no usable place.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    C_FileJobList& list = *parent.list;
    list.SetKeepSorted(0);
    list.AddRow("All Image", 0, "/x/first.jpg");
    list.AddRow("All Image", 0, "/x/second.jpg");
    // With no focused row, neither the direct call nor the Enter key may open anything.
    list.selectionModel()->clearCurrentIndex();
    list.OpenFocusedInEditor();
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_TRUE(scope.host.opened.empty());

    list.SetFocusedRow(1);
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(scope.host.opened, std::vector<std::string>{"/x/second.jpg"});
    // visualRect is in the viewport's coordinates, which is why the click goes to the viewport and
    // not to the list.
    const QPoint first = list.visualRect(list.GetModel()->index(0, 0)).center();
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, first);
    // Row 1 had the focus until the double click, yet row 0 opens: the row under the mouse counts.
    EXPECT_EQ(scope.host.opened, (std::vector<std::string>{"/x/second.jpg", "/x/first.jpg"}));

    // The list's client area is its viewport.
    EXPECT_TRUE(IsScreenPointInClient(&list, list.viewport()->mapToGlobal(first)));
    EXPECT_FALSE(IsScreenPointInClient(&list, list.mapToGlobal(QPoint(-5, -5))));
    EXPECT_FALSE(IsScreenPointInClient(nullptr, first));
}

TEST_F(FileJobListTest, ARowOpensTheImageOfItsPageAndTheColumnsFillTheList) {
    JobParent parent;
    C_FileJobList& list = *parent.list;
    const std::string native = joblist_test::WriteNative(Path("n.kzr"), {"Left", "Middle", "Right"}, 0, 1);
    ASSERT_TRUE(list.AddFile(native, -1));
    C_LayeredImage image;
    // Row 0 is the whole picture, 48 wide; the three areas are 16 each, so the width tells which
    // page was opened.
    const int widths[] = {48, 16, 16, 16};
    for (int row = 0; row < 4; ++row) {
        ASSERT_EQ(list.OpenRowImage(row, &image), FMT_OK) << row;
        int width = 0, height = 0;
        ASSERT_NE(image.GetLayer(0), nullptr);
        image.GetLayer(0)->GetImage()->GetSize(width, height);
        EXPECT_EQ(width, widths[row]) << row;
    }
    EXPECT_NE(list.OpenRowImage(9, &image), FMT_OK);
    // The rows outlive the file. A row opens its image from disk at the time of the call, so the
    // same row now fails.
    std::filesystem::remove(native);
    EXPECT_NE(list.OpenRowImage(0, &image), FMT_OK);

    // The columns as wide as the client less a scroll bar; a kept-sorted list sorts.
    list.AddRow("All Image", 0, "/a.jpg");
    list.InitColumns();
    const int width = list.viewport()->width() - list.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Each of the two columns gets the full width, not a half of it.
    EXPECT_EQ(list.columnWidth(0), width);
    EXPECT_EQ(list.columnWidth(1), width);
    EXPECT_STREQ(list.GetRecord(0)->fullPath, "/a.jpg");
}

TEST_F(FileJobListTest, TheModelShowsNameAndLabelAndNothingForARowWithoutRecord) {
    JobParent parent;
    C_FileJobList& list = *parent.list;
    list.AddRow("Left", 1, "/x/pic.kzr");
    C_FileJobModel* model = list.GetModel();
    EXPECT_EQ(model->columnCount(), 2);
    EXPECT_EQ(model->data(model->index(0, 0), Qt::DisplayRole).toString().toStdString(), "pic.kzr");
    EXPECT_EQ(model->data(model->index(0, 1), Qt::DisplayRole).toString().toStdString(), "Left");
    // The caller now owns the record while the row itself stays. Text, record and path of such a
    // row must come back empty or null.
    std::unique_ptr<FileItemRecord> taken = model->TakeRecord(0);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(list.GetRecord(0), nullptr);
    EXPECT_EQ(model->data(model->index(0, 0), Qt::DisplayRole).toString().toStdString(), "");
    std::string path = "stale";
    list.GetPathAt(0, path);
    EXPECT_EQ(path, "");
    // Removing everything must also cope with the row whose record was taken.
    list.RemoveAll();
    EXPECT_EQ(list.GetRowCount(), 0);
}

}  // namespace
