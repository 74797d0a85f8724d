// The file list's contents on temporary folders: which entries are listed,
// the column texts, the headers, the sort by each key in both orders, the
// thumbnails of a generation, and the watcher that reloads a changed folder.

#include "browser/FileListModel.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>
#include <utime.h>

#include <QElapsedTimer>
#include <QPersistentModelIndex>
#include <QProcess>
#include <QSignalSpy>
#include <ctime>
#include <string>
#include <vector>

#include "browser/ShellFolder.h"
#include "platform/testing/GuiApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/WaitFor.h"

namespace file_list_model_test {

// Sets access and modification time alike. A failed assertion here leaves only this helper, not
// the calling test.
void SetTime(const std::filesystem::path& path, time_t when) {
    const utimbuf times{when, when};
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
}

// Binds temporary folders through the desktop folder, as the model takes a shell folder and not a
// path.
class FileListModelTest : public TempFolderTest {
protected:
    void SetUp() override {
        TestGuiApp();
        desktop_.reset(C_ShellFolder::GetDesktopFolder());
        ASSERT_TRUE(desktop_);
    }
    // Turns the path into an item list and binds that to a folder. The list belongs to this
    // function and is freed once the folder is bound; a path that cannot be parsed gives null.
    ShellFolderRef Bind(const std::filesystem::path& path) {
        LPITEMIDLIST list = desktop_->ParseDisplayName(path.string());
        if (!list)
            return nullptr;
        ShellFolderRef folder(desktop_->BindToFolder(list));
        ShellFree(list);
        return folder;
    }
    // Fills the model with dir_.
    void Fill() {
        // This reference ends with the function, while the tests go on using the filled model.
        ShellFolderRef folder = Bind(dir_);
        ASSERT_TRUE(folder);
        ASSERT_TRUE(model_.Fill(folder.get()));
    }
    // Keeps the row order, so comparing the result checks the sort as well as the contents.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int row = 0; row < model_.rowCount(); ++row)
            names.push_back(model_.CellText(row, C_FileListModel::ColumnName).toStdString());
        return names;
    }

    // Declared before the model, so it is destroyed after it.
    ShellFolderRef desktop_;
    C_FileListModel model_;
};

using NameList = std::vector<std::string>;

// The extension decides, in any letter case: .JPG, .Png and .kzr are listed, while .tif, .txt and
// .jpeg are not. A hidden file and a bare "jpg" without a dot are left out too. A folder is listed
// only if its own name ends like an image, so x.jpg appears and Photos does not.
TEST_F(FileListModelTest, ListsImageNamesAndFoldersSoNamed) {
    for (const char* name : {"a.JPG", "b.tif", "c.txt", "d.Png", "e.kzr", ".hidden.jpg", "jpg", "f.jpeg"})
        WriteText(Path(name), "x");
    std::filesystem::create_directory(Path("x.jpg"));
    std::filesystem::create_directory(Path("Photos"));
    Fill();
    // The rows are addressed by number below, so the order is fixed first and not left to the
    // order in which the folder is read.
    model_.Resort(C_FileListModel::ColumnName, 1);
    EXPECT_EQ(Names(), (NameList{"x.jpg", "a.JPG", "d.Png", "e.kzr"}));
    EXPECT_TRUE(model_.data(model_.index(0, 0), C_FileListModel::IsFolderRole).toBool());
    EXPECT_FALSE(model_.data(model_.index(1, 0), C_FileListModel::IsFolderRole).toBool());
    EXPECT_EQ(model_.PathOf(1), Path("a.JPG").string());
    EXPECT_EQ(model_.RowOfPath(Path("d.Png").string()), 2);
    // The file exists on disk but is not listed, so it has no row.
    EXPECT_EQ(model_.RowOfPath(Path("b.tif").string()), -1);
    EXPECT_EQ(model_.columnCount(), 4);
    for (int row = 0; row < model_.rowCount(); ++row) {
        const C_FileEntryRecord* record = model_.Record(row);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->listedImage, 1);
        // No thumbnail has been set yet; the first one stored gets index 0.
        EXPECT_EQ(record->thumbIndex, -1);
        EXPECT_EQ(record->parent, model_.GetFolder());
    }
    EXPECT_EQ(model_.Record(model_.rowCount()), nullptr);

    // A folder that cannot be read lists nothing; no folder lists nothing.
    ShellFolderRef gone = Bind(Path("Photos"));
    // Bound while the folder still exists, so that the failure comes from Fill and not from Bind.
    ASSERT_TRUE(gone);
    std::filesystem::remove(Path("Photos"));
    EXPECT_FALSE(model_.Fill(gone.get()));
    // A failed fill also drops the rows of the folder shown before.
    EXPECT_EQ(model_.rowCount(), 0);
    EXPECT_TRUE(model_.Fill(nullptr));
    EXPECT_EQ(model_.GetFolder(), nullptr);
}

TEST_F(FileListModelTest, CellTexts) {
    WriteText(Path("a.jpg"), std::string(1234567, 'x'));
    WriteText(Path("b.jpg"), "");
    WriteText(Path("c.jpg"), "x");
    // Sizes past 4 GiB are shown whole (a sparse file takes no room).
    std::filesystem::resize_file(Path("c.jpg"), 5368709120ULL);
    std::filesystem::create_directory(Path("d.jpg"));
    // 1234567890 seconds is 23:31:30 UTC on 13 February 2009, which the Modified column is
    // expected to show on a 12-hour clock.
    SetTime(Path("a.jpg"), 1234567890);
    Fill();
    model_.Resort(C_FileListModel::ColumnName, 1);
    ASSERT_EQ(Names(), (NameList{"d.jpg", "a.jpg", "b.jpg", "c.jpg"}));

    // A folder's size is blank, while an empty file shows 0, so the two can be told apart.
    EXPECT_EQ(model_.CellText(0, C_FileListModel::ColumnSize), "");
    EXPECT_EQ(model_.CellText(1, C_FileListModel::ColumnSize), "1,234,567");
    EXPECT_EQ(model_.CellText(2, C_FileListModel::ColumnSize), "0");
    // 5368709120 is 5 * 2^30. Cut to 32 bits it would show as 1,073,741,824.
    EXPECT_EQ(model_.CellText(3, C_FileListModel::ColumnSize), "5,368,709,120");
    EXPECT_EQ(model_.data(model_.index(1, 1), Qt::DisplayRole).toString(), "1,234,567");
    EXPECT_EQ(model_.data(model_.index(1, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
              Qt::AlignRight);

    std::string jpegType;
    ASSERT_TRUE(GetShellTypeName(Path("a.jpg").string(), jpegType));
    EXPECT_EQ(model_.CellText(1, C_FileListModel::ColumnType).toStdString(), jpegType);
    EXPECT_FALSE(model_.CellText(0, C_FileListModel::ColumnType).isEmpty());

    // The local time, two blanks between date and time.
    const char* oldZone = ::getenv("TZ");
    // Copied, because the pointer from getenv may not survive the setenv below.
    const std::string saved = oldZone ? oldZone : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // Only the text is taken while the zone is changed. It is checked after the zone is put back,
    // so a failed check cannot leave the whole process in UTC.
    const QString modified = model_.CellText(1, C_FileListModel::ColumnModified);
    if (oldZone)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
    EXPECT_EQ(modified, "02/13/09  11:31:30 PM");

    // Time and size are read once: a later change shows after a reload only.
    WriteText(Path("b.jpg"), "1234");
    // Still the size that was read for the check further up, though the file now holds four bytes.
    EXPECT_EQ(model_.CellText(2, C_FileListModel::ColumnSize), "0");
    Fill();
    model_.Resort(C_FileListModel::ColumnName, 1);
    EXPECT_EQ(model_.CellText(2, C_FileListModel::ColumnSize), "4");
}

// The sort column carries + for ascending or - for descending, and the others a blank in the same
// place. The model is left unfilled, so this also covers sorting an empty list.
TEST_F(FileListModelTest, HeadersMarkTheSortColumn) {
    struct Case {
        int key, ascending;
        const char* texts[4];
    } cases[] = {
        {0, 1, {"Name+", "Size ", "Type ", "Modified "}},
        {1, 0, {"Name ", "Size-", "Type ", "Modified "}},
        {2, 1, {"Name ", "Size ", "Type+", "Modified "}},
        {3, 0, {"Name ", "Size ", "Type ", "Modified-"}},
    };
    for (const Case& c : cases) {
        model_.Resort(c.key, c.ascending);
        for (int column = 0; column < 4; ++column) {
            // The static function gets the sort state as arguments, while headerData takes it from
            // the last Resort; both must agree.
            EXPECT_EQ(C_FileListModel::HeaderText(column, c.key, c.ascending).toStdString(), c.texts[column]);
            EXPECT_EQ(model_.headerData(column, Qt::Horizontal).toString().toStdString(), c.texts[column])
                << c.key << " " << c.ascending << " " << column;
        }
    }
}

TEST_F(FileListModelTest, SortsByEachKeyInBothOrders) {
    // a: 3 bytes, oldest; B: 1 byte, newest; c: 2 bytes; d.jpg a folder.
    WriteText(Path("a.jpg"), "abc");
    WriteText(Path("B.png"), "b");
    WriteText(Path("c.gif"), "cc");
    // The folder keeps the current time, newer than the three files, yet it comes first when
    // sorting by time upwards. Its place therefore comes from being a folder and not from its
    // date.
    std::filesystem::create_directory(Path("d.jpg"));
    SetTime(Path("a.jpg"), 1000000000);
    SetTime(Path("B.png"), 1300000000);
    SetTime(Path("c.gif"), 1200000000);
    Fill();

    // Each descending order is the exact reverse of the ascending one, so the folder goes last
    // there. By name, B.png falls between a.jpg and c.gif, which needs a comparison that ignores
    // case; by byte value B would come before a.
    struct Case {
        int key, ascending;
        NameList order;
    } cases[] = {
        {C_FileListModel::ColumnName, 1, {"d.jpg", "a.jpg", "B.png", "c.gif"}},
        {C_FileListModel::ColumnName, 0, {"c.gif", "B.png", "a.jpg", "d.jpg"}},
        {C_FileListModel::ColumnSize, 1, {"d.jpg", "B.png", "c.gif", "a.jpg"}},
        {C_FileListModel::ColumnSize, 0, {"a.jpg", "c.gif", "B.png", "d.jpg"}},
        {C_FileListModel::ColumnType, 1, {"d.jpg", "c.gif", "a.jpg", "B.png"}},  // GIF, JPEG, PNG
        {C_FileListModel::ColumnType, 0, {"B.png", "a.jpg", "c.gif", "d.jpg"}},
        {C_FileListModel::ColumnModified, 1, {"d.jpg", "a.jpg", "c.gif", "B.png"}},
        {C_FileListModel::ColumnModified, 0, {"B.png", "c.gif", "a.jpg", "d.jpg"}},
    };
    for (const Case& c : cases) {
        // A held index follows its entry through the sort.
        const QPersistentModelIndex held(model_.index(model_.RowOfPath(Path("c.gif").string()), 2));
        model_.Resort(c.key, c.ascending);
        EXPECT_EQ(Names(), c.order) << "key " << c.key << " ascending " << c.ascending;
        ASSERT_TRUE(held.isValid());
        EXPECT_EQ(held.column(), 2);
        EXPECT_EQ(model_.PathOf(held.row()), Path("c.gif").string());
    }

    // An entry removed behind the list's back compares as equal and breaks nothing.
    std::filesystem::remove(Path("a.jpg"));
    model_.Resort(C_FileListModel::ColumnSize, 1);
    // Sorting does not read the folder again, so the removed file keeps its row.
    EXPECT_EQ(model_.rowCount(), 4);
}

TEST_F(FileListModelTest, ThumbnailsOfOneGeneration) {
    WriteText(Path("a.jpg"), "x");
    WriteText(Path("b.jpg"), "x");
    std::filesystem::create_directory(Path("c.jpg"));
    Fill();
    model_.Resort(C_FileListModel::ColumnName, 1);
    ASSERT_EQ(Names(), (NameList{"c.jpg", "a.jpg", "b.jpg"}));
    std::vector<int> wanted;
    // Reading ThumbnailRole is what triggers a request; the handler just notes the row and
    // delivers nothing.
    model_.SetThumbnailWantedHandler([&](int row) { wanted.push_back(row); });
    const auto thumbnail = [&](int row) {
        return model_.data(model_.index(row, 0), C_FileListModel::ThumbnailRole).value<QImage>();
    };

    // Asked once per row; folders never.
    for (int pass = 0; pass < 2; ++pass) {
        for (int row = 0; row < 3; ++row)
            EXPECT_TRUE(thumbnail(row).isNull());
    }
    // Six reads lead to two requests: row 0 is the folder, and the second pass finds rows 1 and 2
    // already asked for.
    EXPECT_EQ(wanted, (std::vector<int>{1, 2}));

    QImage picture(96, 96, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // Attached before the three calls that must change nothing, so that a needless repaint signal
    // would be counted.
    QSignalSpy changed(&model_, &QAbstractItemModel::dataChanged);
    const unsigned generation = model_.GetGeneration();
    // The generation passed must equal the model's current one, even when the path is listed.
    model_.SetThumbnail(Path("a.jpg").string(), picture, generation + 1);  // stale
    model_.SetThumbnail(Path("b.jpg").string(), QImage(), generation);     // unreadable
    model_.SetThumbnail(Path("zz.jpg").string(), picture, generation);     // unknown
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(thumbnail(1).isNull());
    model_.SetThumbnail(Path("a.jpg").string(), picture, generation);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 1);
    EXPECT_EQ(thumbnail(1), picture);
    // The earlier calls that were turned away used up no index, so the first stored picture gets
    // 0.
    EXPECT_EQ(model_.Record(1)->thumbIndex, 0);
    EXPECT_TRUE(thumbnail(2).isNull());
    EXPECT_EQ(wanted.size(), 2u) << "an unreadable file is not asked for again";

    // A reload starts a new generation: everything is asked for again.
    Fill();
    model_.Resort(C_FileListModel::ColumnName, 1);
    // A picture still being made for the old listing carries the old number and can be told from
    // one made for the new listing.
    EXPECT_NE(model_.GetGeneration(), generation);
    wanted.clear();
    EXPECT_TRUE(thumbnail(1).isNull());
    EXPECT_TRUE(thumbnail(2).isNull());
    EXPECT_EQ(wanted, (std::vector<int>{1, 2}));
}

TEST_F(FileListModelTest, ChangesToTheFolderAskForAReload) {
    Fill();
    int reloads = 0;
    // This handler counts and refills nothing, so the notices have to keep coming without a Fill
    // in between.
    model_.SetFolderChangedHandler([&] { ++reloads; });

    // Another process adds a file.
    ASSERT_EQ(QProcess::execute("touch", {QString::fromStdString(Path("new.jpg").string())}), 0);
    ASSERT_TRUE(WaitFor([&] { return reloads == 1; }, 5000));

    // A stream of changes reloads a few times a second while it lasts, never more.
    reloads = 0;
    QElapsedTimer clock;
    clock.start();
    int made = 0;
    while (clock.elapsed() < 1500) {
        WriteText(Path("burst" + std::to_string(made++) + ".jpg"), "x");
        // A condition that is never true makes WaitFor a plain pause, here 20 ms between files.
        WaitFor([] { return false; }, 20);
    }
    const qint64 lasted = clock.elapsed();
    // Leaves time for a reload still pending from the last files of the burst, so that the count
    // is final.
    WaitFor([] { return false; }, 2 * C_FileListModel::kDebounceMs);
    // At least two means that changes are reported during the burst and not held back until it is
    // over.
    EXPECT_GE(reloads, 2) << made << " files";
    // Four a second plus two to spare: for 1500 ms that is 1500 * 4 / 1000 + 2 = 8. The measured
    // time is used because the loop can overrun on a slow machine.
    EXPECT_LE(reloads, static_cast<int>(lasted * 4 / 1000) + 2) << made << " files in " << lasted << " ms";

    // Nothing more once it is quiet, and nothing after the folder is left.
    const int settled = reloads;
    // Leaves the folder while the handler stays set, so a notice about late.jpg would still be
    // counted.
    model_.Fill(nullptr);
    WriteText(Path("late.jpg"), "x");
    WaitFor([] { return false; }, 2 * C_FileListModel::kDebounceMs);
    EXPECT_EQ(reloads, settled);
}

}  // namespace file_list_model_test
