// The browser's file list by real events on temporary folders: settings from
// and to the host, header clicks, the focus kept over a reload, a folder
// changed by another process, thumbnails arriving in thumbnail mode, and drag
// scrolling.

#include "browser/ui/FileListView.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <QListView>
#include <QProcess>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTest>
#include <QTreeView>
#include <memory>
#include <string>
#include <vector>

#include "browser/ShellFolder.h"
#include "browser/ShellItemRecords.h"
#include "browser/ui/BrowseDoc.h"
#include "browser/ui/BrowserHost.h"
#include "browser/ui/ThumbView.h"
#include "browser/ui/tests/PaneTestHost.h"
#include "image/Image.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/WaitFor.h"
#include "platform/ui/Messages.h"

namespace file_list_view_test {

// Drives one real CFileListView over the temporary folder dir_ of its base class. A test writes
// the files and any start settings in host_ first, then calls MakeView and ShowFolder in that
// order, since the view takes its mode and sorting from the host while it is set up. The header
// clicks, key presses and waits that follow act on the live widgets, and the results are read back
// from the model, the view and host_.
class FileListViewTest : public TempFolderTest {
protected:
    void SetUp() override {
        // Must come before any widget is built, because Qt needs its application object first.
        TestApp();
        InitDibLayout();
        // Mode 1 is the details mode, so tests that set nothing else work on the tree with its
        // header.
        host_.view = 1;
        // The host in place before is kept, so that TearDown can put it back and no pointer to
        // host_ outlives the fixture.
        previous_ = SetBrowserHost(&host_);
        desktop_.reset(C_ShellFolder::GetDesktopFolder());
        ASSERT_TRUE(desktop_);
    }
    void TearDown() override {
        // The list goes first because it was handed the thumbnail pane's document and the record
        // as plain pointers. The host is put back last, so whatever the panes ask of it while they
        // are destroyed still reaches host_.
        view_.reset();
        thumb_.reset();
        document_.reset();
        record_.reset();
        SetBrowserHost(previous_);
    }
    void MakeView(int width = 640, int height = 480) {
        view_ = std::make_unique<CFileListView>();
        view_->resize(width, height);
        view_->show();
        // Called by hand, since there is no frame around the view here to do it.
        view_->OnInitialUpdate();
        // Clicks, scroll ranges and grabbed pixels depend on a window that has been laid out and
        // shown, so the helper waits for that before a test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
    }
    // Shows the folder as the tree hands it over: its record and its bound folder.
    void ShowFolder(const std::filesystem::path& path) {
        LPITEMIDLIST absolute = desktop_->ParseDisplayName(path.string());
        ASSERT_NE(absolute, nullptr);
        ShellFolderRef folder(desktop_->BindToFolder(absolute));
        ASSERT_TRUE(folder);
        // The record's parent is the desktop, and seen from there the relative and the absolute id
        // list name the same folder. That is why both arguments are made from absolute.
        FolderItemRecordPtr record(
            NewFolderItemRecord(desktop_.get(), ConcatItemIds(nullptr, absolute), absolute, SFGAO_FOLDER));
        ASSERT_TRUE(record);
        view_->ShowFolder(record.get(), folder.get());
        record_ = std::move(record);  // the old one goes after the list let go of it
    }
    // Reads the name cells from the top row down, so comparing the result checks the sort order as
    // well as which entries are listed.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        C_FileListModel* model = view_->GetModel();
        for (int row = 0; row < model->rowCount(); ++row)
            names.push_back(model->CellText(row, C_FileListModel::ColumnName).toStdString());
        return names;
    }
    // Clicks the middle of the column's header section, away from the edges where a press would
    // start a resize. A section starting at 100 and 80 wide is hit at x = 140. The event goes to
    // the header's viewport, which is the widget that receives the mouse.
    void ClickHeader(int column) {
        QHeaderView* header = view_->GetDetailsView()->header();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    // Writes a JPEG of one flat colour, so a single pixel is enough to recognise its thumbnail. It
    // is twice as wide as high, but its centre is coloured whether a square thumbnail crops or
    // pads it.
    void Picture(const std::string& name, QColor colour) {
        QImage picture(200, 100, QImage::Format_RGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(QString::fromStdString(Path(name).string()), "JPEG"));
    }

    PaneTestHost host_;
    C_BrowserHost* previous_ = nullptr;
    ShellFolderRef desktop_;
    // Owns the record whose plain pointer the list was given last, so it has to live for as long
    // as the list shows that folder.
    FolderItemRecordPtr record_;
    std::unique_ptr<CKZBrowseDoc> document_;  // outlives the panes
    std::unique_ptr<CThumbView> thumb_;
    std::unique_ptr<CFileListView> view_;
};

using NameList = std::vector<std::string>;

TEST_F(FileListViewTest, SettingsComeFromAndGoToTheHost) {
    host_.view = 1;
    host_.order = 2;
    host_.ascending = 0;
    MakeView();
    EXPECT_EQ(view_->GetViewMode(), CFileListView::ModeDetails);
    EXPECT_EQ(view_->GetSortKey(), 2);
    EXPECT_EQ(view_->GetAscending(), 0);
    EXPECT_EQ(view_->GetCurrentItemView(), view_->GetDetailsView());
    EXPECT_TRUE(view_->GetDetailsView()->isVisible());
    // Column 2 is the sort key and the direction is descending, which the header shows as a minus
    // sign after the title.
    EXPECT_EQ(view_->GetModel()->headerData(2, Qt::Horizontal).toString(), "Type-");

    // The three modes that share the list widget. Small icons and list differ in the flow alone:
    // the first fills rows from left to right, the second fills columns from top to bottom.
    struct Case {
        int mode;
        QListView::ViewMode listMode;
        QListView::Flow flow;
        int icon;
    } cases[] = {
        {CFileListView::ModeThumbnails, QListView::IconMode, QListView::LeftToRight, 96},
        {CFileListView::ModeSmallIcons, QListView::ListMode, QListView::LeftToRight, 16},
        {CFileListView::ModeList, QListView::ListMode, QListView::TopToBottom, 16},
    };
    // Each switch must reach the host and also swap the widgets: the list becomes the current and
    // visible one, and the details tree is hidden.
    for (const Case& c : cases) {
        view_->SetViewMode(c.mode);
        EXPECT_EQ(host_.view, c.mode);
        EXPECT_EQ(view_->GetCurrentItemView(), view_->GetListView());
        EXPECT_TRUE(view_->GetListView()->isVisible());
        EXPECT_FALSE(view_->GetDetailsView()->isVisible());
        EXPECT_EQ(view_->GetListView()->viewMode(), c.listMode) << c.mode;
        EXPECT_EQ(view_->GetListView()->flow(), c.flow) << c.mode;
        EXPECT_EQ(view_->GetListView()->iconSize(), QSize(c.icon, c.icon)) << c.mode;
    }
    // Key and direction reach the host even though the second argument is FALSE.
    view_->SetSortKey(1, FALSE);
    view_->SetAscending(1, FALSE);
    EXPECT_EQ(host_.order, 1);
    EXPECT_EQ(host_.ascending, 1);
}

TEST_F(FileListViewTest, HeaderClicksSortAndMarkTheColumn) {
    // The sizes are 3, 1 and 2 bytes, so the order by size is b, c, a. That differs from the name
    // order in both directions, and a sort by the wrong column cannot pass.
    WriteText(Path("a.jpg"), "abc");
    WriteText(Path("b.jpg"), "b");
    WriteText(Path("c.jpg"), "cc");
    MakeView();
    ShowFolder(dir_);
    ASSERT_EQ(Names(), (NameList{"a.jpg", "b.jpg", "c.jpg"}));
    C_FileListModel* model = view_->GetModel();
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Name+");

    // The steps build on each other, so their order matters. The first click on another column
    // sorts it ascending and a second click reverses it. Step three starts from a descending size
    // sort and still expects "Name+", so the direction is not carried over to a new column.
    struct Step {
        int column;
        int key, ascending;
        const char* header;  // of the clicked column
        NameList order;
    } steps[] = {
        {1, 1, 1, "Size+", {"b.jpg", "c.jpg", "a.jpg"}},
        {1, 1, 0, "Size-", {"a.jpg", "c.jpg", "b.jpg"}},
        {0, 0, 1, "Name+", {"a.jpg", "b.jpg", "c.jpg"}},
        {0, 0, 0, "Name-", {"c.jpg", "b.jpg", "a.jpg"}},
    };
    for (const Step& s : steps) {
        ClickHeader(s.column);
        EXPECT_EQ(view_->GetSortKey(), s.key);
        EXPECT_EQ(view_->GetAscending(), s.ascending);
        EXPECT_EQ(host_.order, s.key);
        EXPECT_EQ(host_.ascending, s.ascending);
        EXPECT_EQ(model->headerData(s.column, Qt::Horizontal).toString(), s.header);
        // A column that is not the sort key ends in a space where the sign would stand, which
        // shows that the mark has left the column sorted before.
        EXPECT_EQ(model->headerData(s.column == 0 ? 1 : 0, Qt::Horizontal).toString().back(), u' ');
        EXPECT_EQ(Names(), s.order) << s.header;
        EXPECT_EQ(view_->GetFocusIndex(), 0) << "a sort focuses the first entry";
    }
}

TEST_F(FileListViewTest, RefreshKeepsTheFocusOrTakesTheLast) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "f.jpg"})
        WriteText(Path(name), "x");
    MakeView();
    ShowFolder(dir_);
    EXPECT_EQ(view_->GetFocusIndex(), 0);
    QTreeView* details = view_->GetDetailsView();
    details->setFocus();
    // Four steps down from row 0 reach row 4, which is e.jpg.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(details, Qt::Key_Down);
    ASSERT_EQ(view_->GetFocusIndex(), 4);

    view_->Reload();
    EXPECT_EQ(view_->GetFocusIndex(), 4);
    // Three rows remain, so row 4 no longer exists and the last one, row 2, takes the focus. That
    // is f.jpg, although e.jpg is still there in row 1: the focus follows the row number and not
    // the name.
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        std::filesystem::remove(Path(name));
    view_->Reload();
    EXPECT_EQ(Names(), (NameList{"d.jpg", "e.jpg", "f.jpg"}));
    EXPECT_EQ(view_->GetFocusIndex(), 2);

    // An emptied folder focuses nothing.
    for (const char* name : {"d.jpg", "e.jpg", "f.jpg"})
        std::filesystem::remove(Path(name));
    view_->Reload();
    EXPECT_EQ(view_->GetModel()->rowCount(), 0);
    EXPECT_EQ(view_->GetFocusIndex(), -1);
}

TEST_F(FileListViewTest, TheFocusedEntryGoesToThePreviewPane) {
    WriteText(Path("a.jpg"), "x");
    WriteText(Path("b.jpg"), "x");
    std::filesystem::create_directory(Path("empty"));
    MakeView();
    document_ = std::make_unique<CKZBrowseDoc>();
    thumb_ = std::make_unique<CThumbView>();
    document_->AddView(view_.get());
    document_->AddView(thumb_.get());
    // Looks up the panes among the views added, so it has to follow both AddView calls and come
    // before the first folder is shown.
    document_->FindViews();
    ASSERT_EQ(document_->GetThumbView(), thumb_.get());

    ShowFolder(dir_);
    // Filling the list focuses row 0, and that alone must send the first file to the pane, without
    // a key or a click.
    EXPECT_EQ(thumb_->GetPath(), Path("a.jpg").string());
    view_->GetDetailsView()->setFocus();
    QTest::keyClick(view_->GetDetailsView(), Qt::Key_Down);
    EXPECT_EQ(thumb_->GetPath(), Path("b.jpg").string());
    // The same entry focused again after a reload is shown again.
    view_->Reload();
    EXPECT_EQ(thumb_->GetPath(), Path("b.jpg").string());
    // An empty folder empties the pane.
    ShowFolder(Path("empty"));
    EXPECT_EQ(thumb_->GetPath(), "");
}

TEST_F(FileListViewTest, AFileAnotherProcessAddsAppearsWithoutRefresh) {
    WriteText(Path("a.jpg"), "x");
    WriteText(Path("b.jpg"), "x");
    MakeView();
    ShowFolder(dir_);
    view_->GetDetailsView()->setFocus();
    QTest::keyClick(view_->GetDetailsView(), Qt::Key_Down);
    ASSERT_EQ(view_->GetFocusIndex(), 1);
    // The shell receives the path as $0, so it needs no quoting of its own. execute returns after
    // the shell has ended, which means the file exists before the wait begins.
    ASSERT_EQ(
        QProcess::execute("sh", {"-c", "printf x > \"$0\"", QString::fromStdString(Path("c.jpg").string())}),
        0);
    // Nothing here calls Reload. The change has to arrive while the wait lets events be handled,
    // within five seconds.
    EXPECT_TRUE(WaitFor([&] { return view_->GetModel()->rowCount() == 3; }, 5000));
    EXPECT_EQ(Names(), (NameList{"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(view_->GetFocusIndex(), 1) << "reloaded as F5 does";
    // Removed as well.
    ASSERT_EQ(QProcess::execute("rm", {QString::fromStdString(Path("a.jpg").string())}), 0);
    EXPECT_TRUE(WaitFor([&] { return view_->GetModel()->rowCount() == 2; }, 5000));
}

TEST_F(FileListViewTest, ThumbnailModeShowsThumbnailsOnceTheyArrive) {
    Picture("a.jpg", Qt::red);
    Picture("b.jpg", Qt::blue);
    WriteText(Path("c.jpg"), "not a picture");
    // A folder whose name looks like a picture's. It sorts ahead of the files, so the rows are 0
    // for the folder, 1 for red, 2 for blue and 3 for the unreadable file.
    std::filesystem::create_directory(Path("d.jpg"));
    host_.view = CFileListView::ModeThumbnails;
    MakeView();
    ShowFolder(dir_);
    ASSERT_EQ(Names(), (NameList{"d.jpg", "a.jpg", "b.jpg", "c.jpg"}));
    C_FileListModel* model = view_->GetModel();
    QListView* list = view_->GetListView();

    // Gives the viewport point in the middle of a row's picture: 8 pixels of space above it plus
    // half of its 96. A cell whose top is at 0 is sampled at y = 56.
    const auto iconCentre = [&](int row) {
        const QRect cell = list->visualRect(model->index(row, 0));
        // The 96 x 96 picture is centred at the top of the cell.
        return QPoint(cell.center().x(), cell.top() + 8 + 48);
    };
    // Allows each channel to be off by less than 40, since JPEG is lossy and scaling can shift a
    // colour a little. Red and blue differ by 255 in two channels, so they cannot be taken for
    // each other.
    const auto near = [](QRgb pixel, QColor colour) {
        return std::abs(qRed(pixel) - colour.red()) < 40 && std::abs(qGreen(pixel) - colour.green()) < 40 &&
               std::abs(qBlue(pixel) - colour.blue()) < 40;
    };
    // Painted before any result is handed over: the type icons, no thumbnail yet.
    QImage shown = list->viewport()->grab().toImage();
    EXPECT_FALSE(near(shown.pixel(iconCentre(1)), Qt::red));
    EXPECT_EQ(model->Record(1)->thumbIndex, -1);

    // Waits for the two real pictures alone. The other two rows keep -1, so a wait for four
    // thumbnails would run into the time limit.
    ASSERT_TRUE(WaitFor(
        [&] { return model->Record(1)->thumbIndex >= 0 && model->Record(2)->thumbIndex >= 0; }, 15000));
    for (int row : {1, 2}) {
        const QImage thumbnail =
            model->data(model->index(row, 0), C_FileListModel::ThumbnailRole).value<QImage>();
        EXPECT_EQ(thumbnail.size(), QSize(96, 96));
    }
    shown = list->viewport()->grab().toImage();
    EXPECT_TRUE(near(shown.pixel(iconCentre(1)), Qt::red)) << std::hex << shown.pixel(iconCentre(1));
    EXPECT_TRUE(near(shown.pixel(iconCentre(2)), Qt::blue)) << std::hex << shown.pixel(iconCentre(2));
    // The unreadable file and the folder keep their type icons.
    EXPECT_EQ(model->Record(0)->thumbIndex, -1);
    EXPECT_EQ(model->Record(3)->thumbIndex, -1);
    EXPECT_FALSE(view_->GetTypeIcon(3).isNull());
    EXPECT_FALSE(view_->GetTypeIcon(0).isNull());

    // A reload starts over: the thumbnails are made again for the new list.
    const unsigned generation = model->GetGeneration();
    view_->Reload();
    EXPECT_NE(model->GetGeneration(), generation);
    EXPECT_EQ(model->Record(1)->thumbIndex, -1);
    ASSERT_TRUE(WaitFor([&] { return model->Record(1)->thumbIndex >= 0; }, 15000));
}

TEST_F(FileListViewTest, DetailsKeepTheirColumnWidthsAcrossModes) {
    // The long name makes the first column outgrow its default width, and the size of 1,234,567
    // bytes shows the grouping of digits in the size column.
    WriteText(Path("a rather long file name for the first column.jpg"), std::string(1234567, 'x'));
    host_.view = CFileListView::ModeThumbnails;
    MakeView();
    ShowFolder(dir_);
    const QModelIndex first = view_->GetModel()->index(0, 0);
    // A row is at least 96 high with thumbnails. The later limit of 48 lies well between that and
    // a row with a 16 pixel icon, so it tells the two layouts apart whatever the font.
    EXPECT_GE(view_->GetListView()->visualRect(first).height(), 96);

    // Sized at the fill, while thumbnails were shown, with rows of small icons.
    view_->SetViewMode(CFileListView::ModeDetails);
    QTreeView* details = view_->GetDetailsView();
    EXPECT_LT(details->visualRect(first).height(), 48);
    const int name = details->columnWidth(0);
    EXPECT_GT(name, CFileListView::kColumnWidth) << "sized to its contents";
    const int modified = details->columnWidth(3);
    // The column must be at least as wide as its header asks for, even where the cells need less.
    EXPECT_GE(modified, details->header()->sectionSizeHint(3));
    EXPECT_EQ(view_->GetModel()->CellText(0, 1), "1,234,567");

    view_->SetViewMode(CFileListView::ModeThumbnails);
    // Lets any layout work held back by the switch run, so that a change it made to the column
    // widths would show in the checks below.
    QApplication::processEvents();
    view_->SetViewMode(CFileListView::ModeDetails);
    EXPECT_EQ(details->columnWidth(0), name);
    EXPECT_EQ(details->columnWidth(3), modified);
    EXPECT_LT(details->visualRect(first).height(), 48);
    EXPECT_EQ(view_->GetEraseFlag(), 1);
    for (int mode : {CFileListView::ModeSmallIcons, CFileListView::ModeList}) {
        view_->SetViewMode(mode);
        QApplication::processEvents();
        EXPECT_LT(view_->GetListView()->visualRect(first).height(), 48) << mode;
    }
}

TEST_F(FileListViewTest, DragScrollingMovesByLinesAndStopsAtTheEnds) {
    // Small on purpose: the four columns do not fit into the width, nor do sixty rows into the
    // height, so both scroll bars get a range.
    MakeView(300, 200);
    ShowFolder(dir_);
    // Empty: nothing can move, and the columns keep their widths.
    EXPECT_FALSE(view_->OnScroll(SB_LINERIGHT << 8, 0, FALSE));
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(view_->GetDetailsView()->columnWidth(column), CFileListView::kColumnWidth);

    for (int i = 0; i < 60; ++i)
        WriteText(Path("file" + std::to_string(100 + i) + ".jpg"), "x");
    view_->Reload();
    // The scroll range is worked out when the rows are laid out, so this has to run before
    // maximum() is read.
    QApplication::processEvents();
    QScrollBar* vertical = view_->GetDetailsView()->verticalScrollBar();
    ASSERT_GT(vertical->maximum(), 0);
    ASSERT_EQ(vertical->value(), 0);

    // Only testing leaves the list where it is.
    EXPECT_TRUE(view_->OnScroll(SB_LINERIGHT << 8, 0, FALSE));
    EXPECT_EQ(vertical->value(), 0);
    EXPECT_FALSE(view_->OnScroll(SB_LINELEFT << 8, 0, FALSE)) << "already at the top";
    // A line in details mode is one row.
    EXPECT_TRUE(view_->OnScroll(SB_LINERIGHT << 8, 0));
    EXPECT_EQ(vertical->value(), 1);
    EXPECT_TRUE(view_->OnScroll(SB_RIGHT << 8, 0));
    EXPECT_EQ(vertical->value(), vertical->maximum());
    EXPECT_FALSE(view_->OnScroll(SB_LINERIGHT << 8, 0));
    // For this code the second argument is the position to go to, not a distance.
    EXPECT_TRUE(view_->OnScroll(SB_THUMBTRACK << 8, 5));
    EXPECT_EQ(vertical->value(), 5);
    EXPECT_TRUE(view_->OnScroll(SB_LEFT << 8, 0));
    EXPECT_EQ(vertical->value(), 0);
    // The horizontal bar moves by the amount; once it is gone, not at all.
    QScrollBar* horizontal = view_->GetDetailsView()->horizontalScrollBar();
    ASSERT_TRUE(horizontal->isVisible());
    EXPECT_TRUE(view_->OnScrollBy(50, 0));
    // The bar clamps to its range, so a maximum below 50 is where it would stop.
    EXPECT_EQ(horizontal->value(), std::min(50, horizontal->maximum()));
    view_->resize(1600, 200);
    QApplication::processEvents();
    ASSERT_FALSE(horizontal->isVisible());
    EXPECT_FALSE(view_->OnScrollBy(50, 0));
}

}  // namespace file_list_view_test
