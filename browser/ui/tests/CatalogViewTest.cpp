// The catalog view by real events: cells per display mode, hit tests and
// scrolling, selection by mouse and keys, dragging records, finding, the
// commands' enable rules, the slide show in the full-screen window.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "browser/ui/CatalogDialogs.h"
#include "browser/ui/tests/CatalogViewTestSupport.h"
#include "colour/ui/tests/DialogDriving.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/CatalogIds.h"
#include "resources/ids/ViewIds.h"

namespace catalog_view_test {

using catalog_test::DriveNextDialog;

// ---- Layout and drawing ----

TEST_F(CatalogViewTest, CellsColumnsAndRowsFollowTheDisplayMode) {
    // Thumbnails 50 x 50 in a 400 x 300 view.
    MakeCatalog(60);
    // A cell is the 50-pixel thumbnail plus 12 pixels each way, so 400 / 62 gives 6 columns and
    // 300 / 74 gives 4 rows. Both divisions drop the remainder: a partly shown row does not count
    // towards a page.
    Show(400, 300);
    struct Case {
        int mode;
        int cellW, cellH, columns, rows;
    };
    // Mode 0 is 12 pixels taller than mode 1 for its title line. Title cells are 172 x 24, which
    // gives 400 / 172 = 2 columns and 300 / 24 = 12 rows. The original mode uses a cell far larger
    // than the window, so columns and rows must still come out as 1 and not 0.
    const Case cases[] = {
        {C_BrowseView::kModeBoth, 62, 74, 6, 4},
        {C_BrowseView::kModeThumbnail, 62, 62, 6, 4},
        {C_BrowseView::kModeTitle, 172, 24, 2, 12},
        {C_BrowseView::kModeOriginal, 100000, 100000, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The display mode decides the cell size, so the layout is brought up to date before any
        // of the numbers are read.
        view->SetMode(c.mode);
        view->UpdateLayout();
        EXPECT_EQ(view->GetCellWidth(), c.cellW);
        EXPECT_EQ(view->GetCellHeight(), c.cellH);
        EXPECT_EQ(view->GetColumns(), c.columns);
        EXPECT_EQ(view->GetRows(), c.rows);
        EXPECT_EQ(view->GetRecordsPerPage(), c.columns * c.rows);
        // Whole rows of records scroll; mode 3 has nothing to scroll.
        const int rows = (60 + c.columns - 1) / c.columns;
        // The row count rounds up so that a part-filled last row can be reached. Here 60 records
        // in 6 columns make 10 rows, 740 pixels high in mode 0, and in 2 columns they make 30
        // rows, 720 pixels high. Mode 3 would give 60 rows of 100000, hence its own case of 0.
        EXPECT_EQ(view->GetTotalSize().cy, c.mode == C_BrowseView::kModeOriginal ? 0 : rows * c.cellH);
        EXPECT_EQ(view->HasScrollBar(CScrollView::SB_VERT), c.mode != C_BrowseView::kModeOriginal);
    }
}

// Compares single pixels with the palette colour of each record's thumbnail at tolerance 0, so a
// thumbnail that is scaled or shifted by one pixel fails.
TEST_F(CatalogViewTest, ThumbnailsAreDrawnUnscaledAtTheirCellsInEachMode) {
    MakeCatalog(20);
    Show(400, 300);
    struct Case {
        int mode;
        int cellH;
        int thumbTop;  // in the cell
    };
    // Mode 0 leaves 12 pixels for the title under the thumbnail.
    const Case cases[] = {{C_BrowseView::kModeBoth, 74, (74 - 50 - 12) / 2},
                          {C_BrowseView::kModeThumbnail, 62, (62 - 50) / 2}};
    // The thumbnail starts 6 pixels down the cell in both modes, but the rows are 74 or 62 pixels
    // apart, so only records below the first row tell the two layouts apart.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        view->SetMode(c.mode);
        const QImage shot = Grab();
        // These are the first cell, the last column of row 0, and column 1 of rows 1 and 2. In
        // mode 0 record 7 has its thumbnail at x 62 + 6 = 68 and y 74 + 6 = 80.
        for (int i : {0, 5, 7, 13}) {
            const int x = (i % 6) * 62 + 6;  // (62 - 50) / 2 in the cell
            const int y = (i / 6) * c.cellH + c.thumbTop;
            // The thumbnail's first and last pixels each way, and beside it the cell.
            EXPECT_TRUE(ColorNear(shot, x, y, PaletteColor(ThumbIndex(i)), 0));
            // A 50-pixel thumbnail covers offsets 0 to 49, so offset 49 must still have its colour
            // while offsets -1 and 50, tested next, must not.
            EXPECT_TRUE(ColorNear(shot, x + 49, y + 49, PaletteColor(ThumbIndex(i)), 0));
            EXPECT_FALSE(ColorNear(shot, x - 1, y + 25, PaletteColor(ThumbIndex(i)), 0));
            EXPECT_FALSE(ColorNear(shot, x + 50, y + 25, PaletteColor(ThumbIndex(i)), 0));
        }
    }
    // Title only: no thumbnail anywhere.
    view->SetMode(C_BrowseView::kModeTitle);
    const QImage titles = Grab();
    // The point (31, 31) is the middle of record 0's thumbnail in the other modes. Rows of titles
    // are only 24 pixels high, so here it falls in the second row.
    EXPECT_FALSE(ColorNear(titles, 6 + 25, 6 + 25, PaletteColor(ThumbIndex(0)), 0));
}

TEST_F(CatalogViewTest, AnEmptyCatalogPaintsOnlyTheFaceAndHasNoCurrentRecord) {
    MakeCatalog(0);
    Show(300, 200);
    const QImage shot = Grab();
    // A grid of sample points stands for the whole window. The steps of 13 and 17 share no factor
    // with the 62-pixel cell, so the samples fall at varying places within the cells.
    for (int y = 0; y < 200; y += 13)
        for (int x = 0; x < 300; x += 17)
            ASSERT_TRUE(ColorNear(shot, x, y, FakeCatalogHost::kFace, 0));
    EXPECT_EQ(view->GetCurrentRecord(), -1);
    // With no record to fall back on, the lookup that otherwise names the current record has to
    // give -1 as well.
    EXPECT_EQ(view->GetRecordIndexAt(10, 10), -1);
}

TEST_F(CatalogViewTest, SelectedCellsArePushedAndFilledWithTheShadow) {
    MakeCatalog(8);
    Show(400, 300);
    // SetSelection takes the first and the last index, both included, so (2, 2) selects one
    // record.
    doc->SetSelection(2, 2, TRUE);
    const QImage shot = Grab();
    // Inside the frame, beside the thumbnail: shadow for the selected cell, face for another.
    EXPECT_TRUE(ColorNear(shot, 2 * 62 + 5, 30, FakeCatalogHost::kShadow, 0));
    // The sample is one pixel left of where the thumbnail starts: 3 * 62 + 5 = 191, against 192
    // for the thumbnail. It shows the cell's own fill and not the picture.
    EXPECT_FALSE(ColorNear(shot, 3 * 62 + 5, 30, FakeCatalogHost::kShadow, 0));
}

// Tries the edges of cells on both axes, then compares the strict hit test, IndexAtPoint, with the
// more lenient GetRecord...At lookups.
TEST_F(CatalogViewTest, HitTestsAndClicksBeyondTheLastColumn) {
    MakeCatalog(20);
    Show(400, 300);  // 6 columns of 62: the cells end at x 372
    struct Case {
        int x, y, index;
    };
    // The right and bottom edges belong to the next cell: x 61 is still column 0 and 62 is column
    // 1, y 73 is row 0 and 74 is row 1. The point (140, 222) is column 2 of row 3, which would be
    // index 3 * 6 + 2 = 20, one more than the last record's 19.
    const Case cases[] = {
        {0, 0, 0},     {61, 0, 0},  {62, 0, 1},    {371, 73, 5},  {372, 10, -1},
        {390, 10, -1}, {10, 74, 6}, {10, 222, 18}, {80, 222, 19}, {140, 222, -1} /* past the last record */,
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(view->IndexAtPoint(c.x, c.y), c.index);
    }
    // A click beyond the last column changes nothing; the frame's lookups
    // there name the current record.
    Click(30, 30);
    ASSERT_EQ(Selected(), std::vector<int>{0});
    Click(380, 30);
    EXPECT_EQ(Selected(), std::vector<int>{0});
    int count = 0;
    // IndexAtPoint gives -1 for this same x. This lookup answers with the current record 0
    // instead, and still reports the count of all records.
    EXPECT_EQ(view->GetRecordIndexAt(380, 30, &count), 0);
    EXPECT_EQ(count, 20);
    int w = 0;
    int h = 0;
    // The point (10, 80) is column 0 of row 1, so the size expected is that of record 6.
    ASSERT_TRUE(view->GetRecordSizeAt(10, 80, w, h));
    EXPECT_EQ(w, 106);
    EXPECT_EQ(h, 56);
    std::string title;
    view->GetRecordTitleAt(70, 10, title);
    EXPECT_EQ(title, Title(1));
}

TEST_F(CatalogViewTest, ANarrowWindowShowsOneColumn) {
    MakeCatalog(5);
    Show(40, 300);  // narrower than one 62-pixel cell
    // 40 / 62 is 0, so the column count needs a floor of 1; with 0 columns no index could be
    // worked out from a row.
    EXPECT_EQ(view->GetColumns(), 1);
    // With one column the index equals the row: 80 / 74 = 1.
    EXPECT_EQ(view->IndexAtPoint(30, 80), 1);
    Click(30, 80);
    EXPECT_EQ(view->GetCurrentRecord(), 1);
}

// Makes record 9 current in the cell layout first, because in mode 3 the hit test no longer
// depends on the point and simply returns the current record.
TEST_F(CatalogViewTest, InMode3EveryPointHitsTheCurrentRecordAndNothingScrolls) {
    MakeCatalog(40);
    Show(400, 300);
    Click(CellCentre(9).x(), CellCentre(9).y());
    view->SetMode(C_BrowseView::kModeOriginal);
    // The last point lies outside the window, which shows that there is no bounds check on the
    // coordinates in this mode.
    for (QPoint p : {QPoint(0, 0), QPoint(399, 299), QPoint(-5, 1000)})
        EXPECT_EQ(view->IndexAtPoint(p.x(), p.y()), 9);
    EXPECT_FALSE(view->HasScrollBar(CScrollView::SB_VERT));
    EXPECT_EQ(view->GetScrollLimit(CScrollView::SB_VERT), 0);
    // A jump to the bottom is held to the scroll limit, which is 0 here, so the position must not
    // move.
    view->ScrollLines(C_BrowseView::kBottom);
    EXPECT_EQ(view->GetScrollPosition().y, 0);
    // In mode 3 the arrows step through the records one at a time.
    Key(Qt::Key_Down);
    // In the cell layout Down would add a whole row of 6 records, from 9 to 15. Here the step is
    // 1.
    EXPECT_EQ(view->GetCurrentRecord(), 10);
    Key(Qt::Key_Up);
    EXPECT_EQ(view->GetCurrentRecord(), 9);
}

TEST_F(CatalogViewTest, Mode3ShowsTheRecordsImageFittedIntoTheWindow) {
    MakeCatalog(2);
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(QColor(220, 30, 40));
    // A record's file is its title within the test's directory, so saving under Title(1) gives
    // record 1 a readable picture. The file has to be there before mode 3 loads it.
    ASSERT_TRUE(picture.save(QString::fromStdString((dir_ / Title(1)).string())));
    Show(200, 150);
    Click(CellCentre(1).x(), CellCentre(1).y());
    view->SetMode(C_BrowseView::kModeOriginal);
    int shown = -1;
    // The call hands back the image together with the index of the record it was made for, so the
    // test can tell that the picture belongs to record 1.
    C_Image* image = doc->GetOriginalImage(&shown);
    ASSERT_TRUE(image->IsValid());
    EXPECT_EQ(shown, 1);
    const QImage shot = Grab();
    // The middle of the 200 x 150 window is inside the fitted picture however it is scaled. The
    // tolerance of 40 leaves room for small changes of colour.
    EXPECT_TRUE(ColorNear(shot, 100, 75, RGB(220, 30, 40), 40));
    // Record 0 has no readable file: an empty image, nothing drawn.
    Key(Qt::Key_Left);
    // The returned pointer is dereferenced even where the record has no picture: the document
    // hands out an image object in either case, and IsValid tells the two apart. The index
    // argument may be null.
    EXPECT_FALSE(doc->GetOriginalImage(nullptr)->IsValid());
    // Leaving mode 3 frees the image.
    Key(Qt::Key_Right);
    // Going back to record 1 loads its picture again. This has to hold first, or the check after
    // the mode change would pass with nothing having been freed.
    ASSERT_TRUE(doc->GetOriginalImage(nullptr)->IsValid());
    view->SetMode(C_BrowseView::kModeBoth);
    EXPECT_FALSE(doc->GetOriginalImage(nullptr)->IsValid());
}

// Sets the slider to positions between rows and checks that the view, the bar and the first
// visible index all agree on the same row start.
TEST_F(CatalogViewTest, ThumbScrollingSnapsToTheNextRow) {
    MakeCatalog(60);  // 10 rows of 74
    Show(400, 300);
    QScrollBar* bar = view->GetScrollBarCtrl(CScrollView::SB_VERT);
    ASSERT_TRUE(view->HasScrollBar(CScrollView::SB_VERT));
    const int limit = view->GetScrollLimit(CScrollView::SB_VERT);
    struct Case {
        int thumb, position, firstVisible;
    };
    // The position rounds up to a row start and not to the nearest: thumb 1 goes to 74, and 100
    // goes to 148. The limit is the exception, kept as it is even when it is no multiple of 74.
    // With a limit of 440 the first visible row is (440 + 73) / 74 = 6, so the index is 36.
    const Case cases[] = {{1, 74, 6},     {74, 74, 6}, {100, 148, 12},
                          {148, 148, 12}, {0, 0, 0},   {limit, limit, (limit + 73) / 74 * 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thumb);
        // This sets the bar as a user's drag would, and the view answers by moving the bar on to
        // the snapped position, which is why the bar's value is checked too.
        bar->setSliderPosition(c.thumb);
        EXPECT_EQ(view->GetScrollPosition().y, c.position);
        EXPECT_EQ(bar->value(), c.position);
        EXPECT_EQ(view->GetFirstVisibleIndex(), c.firstVisible);
    }
    // The first cell drawn is the first visible record's.
    bar->setSliderPosition(100);
    // Thumb 100 scrolls to 148, two rows down, so the cell at the top left belongs to record 12.
    // The point (31, 31) is the middle of its thumbnail.
    EXPECT_TRUE(ColorNear(Grab(), 31, 31, PaletteColor(ThumbIndex(12)), 0));
}

// ---- Selection by mouse ----

TEST_F(CatalogViewTest, ClickShiftClickAndCtrlClick) {
    MakeCatalog(20);
    Show(400, 300);
    // A plain click selects one record, makes it current and sets the anchor from which later
    // Shift+clicks measure their range.
    Click(CellCentre(3).x(), CellCentre(3).y());
    EXPECT_EQ(Selected(), std::vector<int>{3});
    EXPECT_EQ(view->GetCurrentRecord(), 3);
    EXPECT_EQ(host.statusCurrent.back(), 3);
    Click(CellCentre(8).x(), CellCentre(8).y(), Qt::ShiftModifier);
    EXPECT_EQ(Selected(), Range(3, 8));
    EXPECT_EQ(view->GetAnchor(), 3);
    // The anchor stays: a second Shift+click reaches back from it.
    Click(CellCentre(1).x(), CellCentre(1).y(), Qt::ShiftModifier);
    // The range is built again from the anchor each time: 4 to 8 drop out, and the order of the
    // two ends does not matter.
    EXPECT_EQ(Selected(), Range(1, 3));
    // Ctrl+click toggles the one record and leaves the others alone. It also clears the anchor to
    // -1.
    Click(CellCentre(2).x(), CellCentre(2).y(), Qt::ControlModifier);
    EXPECT_EQ(Selected(), (std::vector<int>{1, 3}));
    EXPECT_EQ(view->GetAnchor(), -1);
    Click(CellCentre(10).x(), CellCentre(10).y(), Qt::ControlModifier);
    EXPECT_EQ(Selected(), (std::vector<int>{1, 3, 10}));
    EXPECT_EQ(view->GetCurrentRecord(), 10);
}

// A press on a record of a selected group may be the start of a drag, so the group has to survive
// until the release shows that it was only a click.
TEST_F(CatalogViewTest, APressOnASelectedRecordDefersTheSelectUntilRelease) {
    MakeCatalog(20);
    Show(400, 300);
    // Clearing first makes the selection exactly 2 to 4, whatever was selected when the view
    // opened.
    doc->ClearSelection();
    doc->SetSelection(2, 4, TRUE);
    const QPoint at = CellCentre(3);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(Selected(), Range(2, 4));
    EXPECT_TRUE(view->IsDeferredSelect());
    EXPECT_TRUE(view->IsDragPending());
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(Selected(), std::vector<int>{3});
    EXPECT_FALSE(view->IsDeferredSelect());
    // With every record selected a click keeps them all.
    ASSERT_TRUE(Run(ID_CATALOG_SELECT_ALL));
    Click(CellCentre(5).x(), CellCentre(5).y());
    // This is the exception to the reduction above: the release moves only the current record and
    // leaves all 20 selected.
    EXPECT_EQ(Selected(), Range(0, 19));
    EXPECT_EQ(view->GetCurrentRecord(), 5);
}

// Runs the same press, move and release for two drop targets. Each case builds its own catalog,
// since a successful drop changes the order of the records.
TEST_F(CatalogViewTest, DraggingThreeRecordsMovesThemOrOnASelectedRecordDoesNothing) {
    struct Case {
        const char* name;
        int target;              // the record dropped on
        std::vector<int> order;  // old indices in the new order, first 9
        int current;
    };
    // Dropping 1, 2 and 3 on record 7 first closes the gap they leave, so 4, 5 and 6 move up to
    // places 1 to 3 and the dragged records take places 4 to 6. That is why the current record is
    // 4 and not 7. On a selected target the order stays, and the current record is the one
    // pressed, 2.
    const Case cases[] = {
        // In their old order in front of the unselected record 7; the first becomes current.
        {"onto unselected", 7, {0, 4, 5, 6, 1, 2, 3, 7, 8}, 4},
        {"onto selected", 2, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeCatalog(12);
        Show(400, 300);
        Click(CellCentre(1).x(), CellCentre(1).y());
        Click(CellCentre(3).x(), CellCentre(3).y(), Qt::ShiftModifier);
        ASSERT_EQ(Selected(), Range(1, 3));
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, CellCentre(2));
        // The press alone only makes a drag pending. Moving 20 pixels each way starts it, and from
        // then on the release means a drop, so the deferred select is dropped.
        QTest::mouseMove(view, CellCentre(2) + QPoint(20, 20));
        EXPECT_TRUE(view->IsDragging());
        EXPECT_FALSE(view->IsDeferredSelect());
        QTest::mouseMove(view, CellCentre(c.target));
        // The drag cursor is a bitmap of its own, and it is shown over a selected target too,
        // although a drop there changes nothing.
        EXPECT_EQ(view->cursor().shape(), Qt::BitmapCursor);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, CellCentre(c.target));
        for (size_t i = 0; i < c.order.size(); ++i)
            EXPECT_EQ(doc->GetRecord(static_cast<int>(i))->m_strTitle, Title(c.order[i])) << i;
        EXPECT_EQ(Selected().size(), 3u);
        EXPECT_EQ(view->GetCurrentRecord(), c.current);
        EXPECT_FALSE(view->IsDragging());
        EXPECT_GT(host.mouseMoves, 0);
        // The frame, which holds the view, goes before the document the view shows. The next case
        // then starts with both made anew.
        frame.reset();
        doc.reset();
    }
}

// Drags past the lower and upper edges to see one row of scrolling for each mouse move, then takes
// the focus away in the middle of the drag.
TEST_F(CatalogViewTest, DraggingBelowTheViewScrollsAndALostCaptureEndsTheDrag) {
    MakeCatalog(60);  // 10 rows; 4 on the screen
    Show(400, 300);
    doc->ClearSelection();
    doc->SetSelection(0, 1, TRUE);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, CellCentre(1));
    // The move goes 20 pixels down only, which is enough to turn the pending drag into a real one.
    QTest::mouseMove(view, CellCentre(1) + QPoint(0, 20));
    ASSERT_TRUE(view->IsDragging());
    // Just under the client area lies the next row's record: a drop place.
    QTest::mouseMove(view, QPoint(100, 320));
    // At y 320 the pointer is in row 320 / 74 = 4, the row that begins at 296 and is cut off by
    // the window's edge. Its record can take the drop, so nothing scrolls.
    EXPECT_EQ(view->GetScrollPosition().y, 0);
    QTest::mouseMove(view, QPoint(100, 400));  // past it: no record
    EXPECT_EQ(view->GetScrollPosition().y, 74);
    // Scrolling is driven by the move events: another move outside the view gives another row,
    // from 74 to 148.
    QTest::mouseMove(view, QPoint(100, 410));
    EXPECT_EQ(view->GetScrollPosition().y, 148);
    QTest::mouseMove(view, QPoint(100, -10));  // above it
    EXPECT_EQ(view->GetScrollPosition().y, 74);
    // The focus goes elsewhere with the button held: the drag ends, and the
    // release only reduces the selection.
    QWidget other(frame.get());
    // The other widget must accept the focus, or the view would never lose it and the drag would
    // go on.
    other.setFocusPolicy(Qt::StrongFocus);
    other.show();
    other.setFocus();
    // The change of focus has to be delivered before the drag state is read.
    QApplication::processEvents();
    EXPECT_FALSE(view->IsDragging());
    // Starting the drag had switched the deferred select off. Losing the capture switches it on
    // again, so the button still held down ends as a click and not as a drop.
    EXPECT_TRUE(view->IsDeferredSelect());
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, CellCentre(7));
    // Record 0 was part of the dragged group, so finding it in its old place shows that the
    // release dropped nothing.
    EXPECT_EQ(doc->GetRecord(0)->m_strTitle, Title(0));
    // The selection shrinks to record 1, the one pressed at the start, and not to the record under
    // the pointer at the release.
    EXPECT_EQ(Selected(), std::vector<int>{1});
}

TEST_F(CatalogViewTest, DoubleClickOpensTheRecordsFile) {
    MakeCatalog(5);
    Show(400, 300);
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, CellCentre(4));
    ASSERT_EQ(browserHost.opened.size(), 1u);
    EXPECT_EQ(browserHost.opened[0], (dir_ / Title(4)).string());
    // Return opens the current record by the same route as the double click, so a second entry
    // appears in the host's list.
    Key(Qt::Key_Return);
    EXPECT_EQ(browserHost.opened.size(), 2u);
}

// ---- Keys ----

TEST_F(CatalogViewTest, NavigationKeysAndTheirLimits) {
    // 30 records, 6 columns, 4 rows on a page (24 records), 5 rows in all.
    struct Case {
        int from;
        Qt::Key key;
        Qt::KeyboardModifiers keys;
        int to;
        std::vector<int> selected;
    };
    // Left, Right and the page keys stop at the ends: PageDown from 10 would be 34 and gives 29,
    // PageUp from 20 would be -4 and gives 0. Up and Down never change the column, so 3 and 24
    // stay put instead of jumping to 0 or 29. Shift+Down selects all in between, 3 to 9, while
    // Ctrl adds only the record reached.
    const Case cases[] = {
        {17, Qt::Key_Home, Qt::NoModifier, 0, {0}},
        {0, Qt::Key_End, Qt::NoModifier, 29, {29}},
        {0, Qt::Key_Left, Qt::NoModifier, 0, {0}},
        {5, Qt::Key_Left, Qt::NoModifier, 4, {4}},
        {29, Qt::Key_Right, Qt::NoModifier, 29, {29}},
        {4, Qt::Key_Right, Qt::NoModifier, 5, {5}},
        {4, Qt::Key_Space, Qt::NoModifier, 5, {5}},
        {3, Qt::Key_Up, Qt::NoModifier, 3, {3}},
        {9, Qt::Key_Up, Qt::NoModifier, 3, {3}},
        {20, Qt::Key_Down, Qt::NoModifier, 26, {26}},
        {24, Qt::Key_Down, Qt::NoModifier, 24, {24}},  // the last row
        {10, Qt::Key_PageDown, Qt::NoModifier, 29, {29}},
        {2, Qt::Key_PageDown, Qt::NoModifier, 26, {26}},
        {29, Qt::Key_PageUp, Qt::NoModifier, 5, {5}},
        {20, Qt::Key_PageUp, Qt::NoModifier, 0, {0}},
        {3, Qt::Key_Right, Qt::ShiftModifier, 4, {3, 4}},
        {3, Qt::Key_Down, Qt::ShiftModifier, 9, {3, 4, 5, 6, 7, 8, 9}},
        {3, Qt::Key_Right, Qt::ControlModifier, 4, {3, 4}},
    };
    MakeCatalog(30);
    Show(400, 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " key " + std::to_string(c.key));
        // Each case starts at the top with a single record selected, so neither the scroll
        // position nor the selection of the case before leaks into it.
        view->ScrollLines(C_BrowseView::kTop);
        view->SelectRecord(c.from, FALSE);
        Key(c.key, c.keys);
        EXPECT_EQ(view->GetCurrentRecord(), c.to);
        EXPECT_EQ(Selected(), c.selected);
        // The current record is on the screen.
        EXPECT_TRUE(view->IsRecordVisible(c.to));
    }
}

// Follows the scroll position as the current record moves: the view scrolls only when the record
// would leave the screen, by as many rows as are needed.
TEST_F(CatalogViewTest, KeysScrollByRowsAndPages) {
    MakeCatalog(60);  // 10 rows; 4 on the screen
    Show(400, 300);
    // Record 18 is in row 3, which covers y 222 to 295 and is the last row that fits fully in 300
    // pixels.
    view->SelectRecord(18, FALSE);  // bottom visible row
    Key(Qt::Key_Down);
    EXPECT_EQ(view->GetCurrentRecord(), 24);
    // Record 24 is in row 4. One row of scrolling brings it in whole, and record 6 becomes the
    // first visible one.
    EXPECT_EQ(view->GetScrollPosition().y, 74);
    EXPECT_EQ(view->GetFirstVisibleIndex(), 6);
    for (int i = 0; i < 3; ++i)
        Key(Qt::Key_Up);
    // The three steps are 24 to 18, 12 and 6, all within the rows on the screen, so the first
    // visible index stays at 6.
    EXPECT_EQ(view->GetCurrentRecord(), 6);
    EXPECT_EQ(view->GetFirstVisibleIndex(), 6);
    Key(Qt::Key_Up);  // from the top visible row: one row up
    EXPECT_EQ(view->GetCurrentRecord(), 0);
    EXPECT_EQ(view->GetFirstVisibleIndex(), 0);
    // A page on: 24 is still on the screen (partly); the next page scrolls.
    Key(Qt::Key_PageDown);
    EXPECT_EQ(view->GetCurrentRecord(), 24);
    // Row 4 starts at 296, so 4 pixels of record 24 show at the bottom. For a page step that
    // counts as visible.
    EXPECT_EQ(view->GetScrollPosition().y, 0);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(view->GetCurrentRecord(), 48);
    // Record 48 is in row 8, at 592. The view moves by a page of 4 rows, to 296, which leaves the
    // record at the same height on the screen as 24 had before.
    EXPECT_EQ(view->GetScrollPosition().y, 4 * 74);
    EXPECT_TRUE(view->IsRecordVisible(48));
    Key(Qt::Key_End);
    // End goes to the scroll limit itself, which need not be the start of a row.
    EXPECT_EQ(view->GetScrollPosition().y, view->GetScrollLimit(CScrollView::SB_VERT));
    Key(Qt::Key_Home);
    EXPECT_EQ(view->GetScrollPosition().y, 0);
}

// ---- Finding ----

TEST_F(CatalogViewTest, FindAndRepeatFindUntilNothingMoreIsFound) {
    MakeCatalog(25);
    // Only this description holds the word, in mixed case, so a hit on record 22 proves both that
    // descriptions are searched and that case is ignored.
    doc->GetRecord(22)->m_strDescription = "a Blue sky";
    Show(400, 300);
    viewDialogs.findText = "r1";
    ASSERT_TRUE(Run(ID_CATALOG_FIND_RECORD));
    EXPECT_EQ(view->GetCurrentRecord(), 10);
    EXPECT_EQ(Selected(), std::vector<int>{10});
    // The titles with r1 in them are those of records 10 to 19. The first find stops at 10, nine
    // repeats reach 19, and the tenth has nothing left.
    for (int expected = 11; expected <= 19; ++expected) {
        Key(Qt::Key_T, Qt::ShiftModifier);
        EXPECT_EQ(view->GetCurrentRecord(), expected);
    }
    ASSERT_TRUE(boxes_.calls.empty());
    Key(Qt::Key_T, Qt::ShiftModifier);
    // A failed repeat does not wrap round to record 10; it keeps the current record and shows one
    // message.
    EXPECT_EQ(view->GetCurrentRecord(), 19);
    ASSERT_EQ(boxes_.calls.size(), 1u);
    EXPECT_EQ(boxes_.calls[0].text, "Passed the last record, 'r1' not found.");
    // Descriptions, any case; the dialog starts from the last find.
    viewDialogs.findText = "BLUE";
    viewDialogs.findInTitles = FALSE;
    // The last find left off at 19, so going back to record 0 gives the new search a known start.
    view->SelectRecord(0, FALSE);
    ASSERT_TRUE(Run(ID_CATALOG_FIND_RECORD));
    EXPECT_EQ(viewDialogs.findSeen.back(), "r1");
    EXPECT_EQ(view->GetCurrentRecord(), 22);
    // The choice of titles or descriptions is kept in the view along with the text, which lets
    // Repeat Find work without the dialog.
    EXPECT_FALSE(view->IsFindInTitles());
    // A cancelled or empty find keeps the place.
    viewDialogs.findText = "";
    view->SelectRecord(3, FALSE);
    // The command counts as handled even though nothing is searched for, and no message is added
    // to the one from before.
    ASSERT_TRUE(Run(ID_CATALOG_FIND_RECORD));
    EXPECT_EQ(view->GetCurrentRecord(), 3);
    EXPECT_EQ(boxes_.calls.size(), 1u);
}

// ---- Commands ----

TEST_F(CatalogViewTest, EachCommandIsEnabledByItsRule) {
    // Names the least a command needs besides a catalog that is not busy. Each state below is
    // checked against these needs for every command in the table.
    enum Need { kIdle, kRecord, kTwoRecords, kSelected, kOneSelected, kFindText };
    const struct {
        UINT id;
        Need need;
    } rules[] = {
        {ID_CATALOG_SCAN_FOLDER, kIdle},
        {ID_CATALOG_CONVERT_FILES, kSelected},
        {ID_CATALOG_DELETE_FILES, kSelected},
        {ID_CATALOG_REMOVE_RECORDS, kSelected},
        {ID_CATALOG_FIND_RECORD, kRecord},
        {ID_CATALOG_PROPERTIES, kIdle},
        {ID_CATALOG_RECORD_PROPERTIES, kSelected},
        {ID_CATALOG_REPEAT_FIND, kFindText},
        {ID_CATALOG_SELECT_ALL, kRecord},
        {ID_CATALOG_SORT_RECORDS, kTwoRecords},
        {ID_CATALOG_SLIDESHOW, kRecord},
        {ID_CATALOG_COPY_FILES, kSelected},
        {ID_CATALOG_MOVE_FILES, kSelected},
        {ID_FILE_DELETE, kIdle},
        {ID_CATALOG_RENAME_FILE, kOneSelected},
        {ID_CATALOG_SERIAL_RENAME, kSelected},
        {ID_FILE_CLOSE, kIdle},
        {ID_FILE_PAGE_SETUP, kRecord},
        {ID_FILE_PRINT, kRecord},
        {ID_FILE_PRINT_PREVIEW, kRecord},
    };
    struct State {
        const char* name;
        int records, selected;
        bool busy, findText;
    };
    // The states differ by one condition at a time: one record without a selection parts kRecord
    // from kSelected, a single record parts it from kTwoRecords, and two selected parts kSelected
    // from kOneSelected.
    const State states[] = {
        {"empty", 0, 0, false, false},
        {"one record", 1, 0, false, false},
        {"one selected", 1, 1, false, false},
        {"two selected", 2, 2, false, true},
        {"two, one selected", 2, 1, false, true},
        {"busy", 2, 1, true, true},
    };
    for (const State& s : states) {
        SCOPED_TRACE(s.name);
        MakeCatalog(s.records);
        Show(300, 200);
        doc->ClearSelection();
        // With nothing to select the range is 0 to -1, which is empty and must select nothing,
        // also in a catalog without records.
        doc->SetSelection(0, s.selected - 1, TRUE);
        view->SetFindText(s.findText ? "r" : "", TRUE);
        doc->SetBusy(s.busy ? TRUE : FALSE);
        const bool idle = !s.busy;
        for (const auto& rule : rules) {
            // Busy switches off every command in the table, so each need can only narrow this
            // starting value.
            bool expected = idle;
            switch (rule.need) {
                case kIdle:
                    break;
                case kRecord:
                    expected = expected && s.records >= 1;
                    break;
                case kTwoRecords:
                    expected = expected && s.records >= 2;
                    break;
                case kSelected:
                    expected = expected && s.selected >= 1;
                    break;
                case kOneSelected:
                    expected = expected && s.selected == 1;
                    break;
                case kFindText:
                    // The text alone is not enough: Repeat Find needs a record to look through as
                    // well.
                    expected = expected && s.findText && s.records >= 1;
                    break;
            }
            EXPECT_EQ(Enabled(rule.id), expected) << rule.id;
        }
        // Update is always there; its text says what it will do.
        std::string text;
        // Update is kept out of the table because it stays enabled while the catalog is busy, when
        // the same command serves to stop the work.
        EXPECT_TRUE(Enabled(ID_CATALOG_UPDATE, &text));
        EXPECT_EQ(text, s.busy ? "Stop &Update\tShift+U" : "&Update\tShift+U");
        // The busy state is cleared before the frame and the document are taken down, so the next
        // state starts afresh.
        doc->SetBusy(FALSE);
        frame.reset();
        doc.reset();
    }
}

TEST_F(CatalogViewTest, RecordDisplayItemsNeedStoredThumbnailsAndCheckTheMode) {
    for (bool stores : {true, false}) {
        SCOPED_TRACE(stores);
        // The flag has to be set before the catalog is made for the new document to take it up.
        storeThumbnails = stores;
        MakeCatalog(3);
        Show(300, 200);
        view->SetMode(C_BrowseView::kModeTitle);
        const struct {
            UINT id;
            int mode;
        } items[] = {{ID_RECORD_DISPLAY_BOTH, 0},
                     {ID_RECORD_DISPLAY_THUMBNAIL, 1},
                     {ID_RECORD_DISPLAY_TITLE, 2},
                     {ID_RECORD_DISPLAY_ORIGINAL, 3}};
        for (const auto& item : items) {
            int check = -1;
            // Only the title mode does without stored thumbnails. The original mode is disabled
            // along with the two that draw thumbnails.
            EXPECT_EQ(Enabled(item.id, nullptr, &check), stores || item.mode == 2) << item.id;
            EXPECT_EQ(check, item.mode == 2 ? 1 : 0) << item.id;
        }
        // The keys switch the mode, and the document keeps it.
        if (stores) {
            Key(Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
            EXPECT_EQ(view->GetMode(), 1);
            EXPECT_EQ(doc->GetDisplayMode(), 1);
            Key(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
            EXPECT_EQ(view->GetMode(), 3);
        }
        frame.reset();
        doc.reset();
    }
}

// Works through the commands on one catalog, so each step depends on the records and the order
// left by the one before.
TEST_F(CatalogViewTest, CommandsRunTheirDialogsAndOperations) {
    MakeCatalog(6);
    Show(400, 300);
    // Remove Records asks with the selected count; No keeps them.
    doc->ClearSelection();
    doc->SetSelection(1, 2, TRUE);
    // The answer is set before the key, because the box is answered from it while the command
    // runs.
    boxes_.answer = IDNO;
    Key(Qt::Key_Delete);
    ASSERT_EQ(boxes_.calls.size(), 1u);
    EXPECT_EQ(boxes_.calls[0].text, "Confirm deletion of 2 selected record(s)?");
    EXPECT_EQ(doc->GetRecordCount(), 6);
    boxes_.answer = IDYES;
    Key(Qt::Key_Delete);
    EXPECT_EQ(doc->GetRecordCount(), 4);
    // After records 1 and 2 are gone, one record is selected again, so the commands that need a
    // selection stay usable.
    EXPECT_EQ(Selected().size(), 1u);
    // Sort Records takes the dialog's keys.
    viewDialogs.sortKeys[0] = C_BrowseDoc::kSortTitle;
    viewDialogs.sortKeys[3] = 0;  // descending
    Key(Qt::Key_S, Qt::ShiftModifier);
    EXPECT_EQ(viewDialogs.sorts, 1);
    // Records 0, 3, 4 and 5 are left after the removal, so in descending order Title(5) comes
    // first.
    EXPECT_EQ(doc->GetRecord(0)->m_strTitle, Title(5));
    // Rename File starts from the current record's title.
    view->SelectRecord(1, FALSE);
    viewDialogs.renameResult = IDCANCEL;
    ASSERT_TRUE(Run(ID_CATALOG_RENAME_FILE));
    EXPECT_EQ(viewDialogs.renameSeen.back(), doc->GetRecord(1)->m_strTitle);
    // Convert Files hands the dialog this catalog.
    ASSERT_TRUE(Run(ID_CATALOG_CONVERT_FILES));
    EXPECT_EQ(viewDialogs.conversions, std::vector<C_BrowseDoc*>{doc.get()});
    // Page Setup is the main frame's.
    ASSERT_TRUE(Run(ID_FILE_PAGE_SETUP));
    EXPECT_EQ(host.pageSetups, 1);
    // Select All.
    Key(Qt::Key_L, Qt::ShiftModifier);
    // Four records are left, so the full range ends at index 3.
    EXPECT_EQ(Selected(), Range(0, 3));
}

TEST_F(CatalogViewTest, TheRealDialogsRunFromTheKeys) {
    // The test's own dialogs are replaced by the real ones here. They are modal, so each needs a
    // driver set up in advance.
    InstallCatalogViewDialogs();
    MakeCatalog(25);
    Show(400, 300);
    // Find Record: the text typed is looked for in the titles.
    DriveNextDialog([](CDialog& d) {
        dialogtest::Type(d, IDC_FIND_RECORD_TEXT, "r2");
        dialogtest::Click(d, IDC_OK);
    });
    // The key press returns only when the dialog has closed, which is why the driver had to be
    // queued before it.
    Key(Qt::Key_N, Qt::ShiftModifier);
    EXPECT_EQ(view->GetCurrentRecord(), 20);
    EXPECT_EQ(view->GetFindText(), "r2");
    // Sort Records: title, descending.
    DriveNextDialog([](CDialog& d) {
        // The ascending box of the first key starts out checked, so one click turns the order to
        // descending.
        dialogtest::Click(d, IDC_SORT_ASCENDING1);
        dialogtest::Click(d, IDC_OK);
    });
    Key(Qt::Key_S, Qt::ShiftModifier);
    EXPECT_EQ(doc->GetRecord(0)->m_strTitle, Title(24));
    EXPECT_EQ(doc->GetRecord(24)->m_strTitle, Title(0));
    // Rename File shows the current record's title; Cancel renames nothing.
    view->SelectRecord(3, FALSE);
    std::string shown;
    DriveNextDialog([&](CDialog& d) {
        shown = d.GetDlgItemText(IDC_RENAME_NEW_NAME);
        dialogtest::Click(d, IDC_CANCEL);
    });
    ASSERT_TRUE(Run(ID_CATALOG_RENAME_FILE));
    // After the descending sort index 3 holds record 24 - 3 = 21.
    EXPECT_EQ(shown, Title(21));
    EXPECT_EQ(doc->GetRecord(3)->m_strTitle, Title(21));
    // Convert Files without the jobs' dialog does nothing.
    ASSERT_TRUE(Run(ID_CATALOG_CONVERT_FILES));
    RemoveCatalogViewDialogs();
}

TEST_F(CatalogViewTest, PropertiesOnACatalogThatStopsStoringThumbnailsShowsTitles) {
    MakeCatalog(3);
    Show(300, 200);
    view->SetMode(C_BrowseView::kModeThumbnail);
    // The setting changes while the view is still in mode 1, which cannot be shown without stored
    // thumbnails. Running Properties has to move both the view and the document to titles.
    storeThumbnails = false;
    Key(Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_FALSE(dialogs_.propertiesSeen.empty());
    EXPECT_EQ(view->GetMode(), C_BrowseView::kModeTitle);
    EXPECT_EQ(doc->GetDisplayMode(), C_BrowseView::kModeTitle);
}

TEST_F(CatalogViewTest, AdjustmentKeysStepTheOriginalImage) {
    MakeCatalog(1);
    QImage picture(8, 8, QImage::Format_RGB32);
    // A grey of 100 is away from both black and white and also below the middle of the range, so
    // gamma and contrast can each move it visibly.
    picture.fill(QColor(100, 100, 100));
    ASSERT_TRUE(picture.save(QString::fromStdString((dir_ / Title(0)).string())));
    Show(200, 150);
    view->SelectRecord(0, FALSE);
    view->SetMode(C_BrowseView::kModeOriginal);
    ASSERT_TRUE(doc->GetOriginalImage(nullptr)->IsValid());
    // The middle of the 200 x 150 window lies within the picture, and every call grabs the view
    // again, so it reads the effect of the latest key.
    auto grey = [&] { return Grab().pixelColor(100, 75).green(); };
    const int start = grey();
    // Gamma up twice brightens more than once; gamma down comes back.
    Key(Qt::Key_Asterisk, Qt::KeypadModifier);
    const int once = grey();
    Key(Qt::Key_Asterisk, Qt::KeypadModifier);
    EXPECT_GT(once, start);
    EXPECT_GT(grey(), once);
    Key(Qt::Key_Slash, Qt::KeypadModifier);
    // One step down from two steps up should land near the value after one step. The margin of 2
    // allows for rounding in the adjustment.
    EXPECT_LT(grey(), once + 2);
    // Contrast down pulls towards the middle.
    const int before = grey();
    // Shift turns the gamma key into the contrast key. Only a change is asked for, not its size.
    Key(Qt::Key_Slash, Qt::KeypadModifier | Qt::ShiftModifier);
    EXPECT_NE(grey(), before);
}

// ---- Slide show ----

class CatalogSlideShowTest : public CatalogViewTest {
protected:
    // Records i with timed advance when timed[i] >= 0, that many seconds.
    void MakeShow(const std::vector<int>& timed) {
        MakeCatalog(static_cast<int>(timed.size()));
        for (size_t i = 0; i < timed.size(); ++i) {
            CatalogRecord* record = doc->GetRecord(static_cast<int>(i));
            // A negative entry means that the record waits for input. Zero is a timed record with
            // no delay, so the two must not be mixed up.
            record->m_bTimedAdvance = timed[i] >= 0 ? TRUE : FALSE;
            // The -1 is only a mark in the test's list; the record gets a delay of 0 and never a
            // negative one.
            record->m_nSlideDelay = std::max(0, timed[i]);
        }
        // The view is shown last, when every record already has its timing.
        Show(300, 200);
    }
    // The host holds the window, and the pointer is null when no show is running, so it is fetched
    // again for each use.
    C_FullScreenWnd* Window() const { return host.window; }
    void KeyOnWindow(Qt::Key key) {
        // A failed ASSERT leaves only this helper and not the test that called it, but it does
        // keep the null window from being used.
        ASSERT_NE(Window(), nullptr);
        QTest::keyClick(Window(), key);
        QApplication::processEvents();
    }
};

TEST_F(CatalogSlideShowTest, AShowThatDoesNotCycleEndsAfterTheLastRecordAndRestoresTheMode) {
    MakeShow({-1, -1, -1});
    view->SetMode(C_BrowseView::kModeTitle);
    // The show is started from title mode with the last record current, so starting at record 0 in
    // mode 3 and going back to titles are both real changes.
    view->SelectRecord(2, FALSE);
    Key(Qt::Key_W, Qt::ShiftModifier);
    ASSERT_TRUE(view->IsSlideShow());
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Window()->GetView(), view);
    EXPECT_EQ(view->GetMode(), C_BrowseView::kModeOriginal);
    EXPECT_EQ(view->GetCurrentRecord(), 0);
    // Untimed records wait for input.
    EXPECT_EQ(view->GetSlideTimerId(), 0u);
    // The wait is longer than the 20 ms step of a timed record without delay, so a timer running
    // by mistake would have moved the show on.
    QTest::qWait(50);
    EXPECT_EQ(view->GetCurrentRecord(), 0);
    KeyOnWindow(Qt::Key_Space);
    EXPECT_EQ(view->GetCurrentRecord(), 1);
    // Other navigation keys do nothing during the show.
    KeyOnWindow(Qt::Key_Home);
    KeyOnWindow(Qt::Key_End);
    EXPECT_EQ(view->GetCurrentRecord(), 1);
    KeyOnWindow(Qt::Key_Right);
    EXPECT_EQ(view->GetCurrentRecord(), 2);
    // This is the step past the last record. As the catalog does not cycle, it closes the window
    // through the host instead of going back to record 0.
    KeyOnWindow(Qt::Key_Space);
    EXPECT_FALSE(view->IsSlideShow());
    EXPECT_EQ(host.leaves, 1);
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(view->GetMode(), C_BrowseView::kModeTitle);
    EXPECT_EQ(Selected(), std::vector<int>{2});
}

TEST_F(CatalogSlideShowTest, TheFullScreenWindowShowsTheRecordsImageFitted) {
    MakeCatalog(2);
    // Larger than the screen: shrunk to it less 4 pixels, and centred.
    QImage picture(1600, 1600, QImage::Format_RGB32);
    picture.fill(QColor(30, 200, 60));
    ASSERT_TRUE(picture.save(QString::fromStdString((dir_ / Title(0)).string())));
    Show(300, 200);
    ASSERT_TRUE(Run(ID_CATALOG_SLIDESHOW));
    ASSERT_NE(Window(), nullptr);
    const QImage shot = Window()->grab().toImage();
    ASSERT_EQ(shot.size(), Window()->size());
    // The picture is square, so the shorter side of the screen decides. On a screen of 800 x 600
    // it would be 596 pixels wide, at left 102 and top 2.
    const int side = std::min(shot.width(), shot.height()) - 4;
    const int left = (shot.width() - side) / 2;
    const int top = (shot.height() - side) / 2;
    // The corner points lie one pixel inside the picture, which runs from left to left + side - 1.
    // Together they pin down its size and its place.
    for (QPoint p : {QPoint(left + 1, top + 1), QPoint(left + side - 2, top + side - 2),
                     QPoint(shot.width() / 2, shot.height() / 2)})
        EXPECT_TRUE(ColorNear(shot, p.x(), p.y(), RGB(30, 200, 60), 30)) << p.x() << "," << p.y();
    // Two pixels left of the picture is still on the screen even if that is square, since 4 spare
    // pixels leave a margin of 2 on each side.
    EXPECT_FALSE(ColorNear(shot, left - 2, shot.height() / 2, RGB(30, 200, 60), 30));
    // The show is ended by hand so that its window closes before the fixture is taken down.
    view->EndSlideShow();
}

TEST_F(CatalogViewTest, AnotherViewFollowsTheCurrentRecord) {
    MakeCatalog(30);
    Show(400, 300);
    auto* second = new C_BrowseView;
    QWidget holder;
    // The holder becomes the parent and so deletes the second view when the test ends.
    second->setParent(&holder);
    holder.resize(400, 300);
    second->resize(400, 300);
    // The view has to be attached to the document before its first update, which reads the records
    // from there.
    doc->AddView(second);
    second->OnInitialUpdate();
    holder.show();
    Click(CellCentre(7).x(), CellCentre(7).y());
    EXPECT_EQ(second->GetCurrentRecord(), 7);
    Key(Qt::Key_End);
    EXPECT_EQ(second->GetCurrentRecord(), 29);
    // The view is detached while both it and the document are alive; the holder deletes it on
    // leaving the test, and the document must not keep a pointer to it.
    doc->RemoveView(second);
}

TEST_F(CatalogSlideShowTest, ACyclingShowOfZeroDelaysAdvancesEvery20Ms) {
    // Cycling is set before the catalog is made, as the document takes the setting over then.
    cycles = true;
    MakeShow({0, 0, 0});
    ASSERT_TRUE(Run(ID_CATALOG_SLIDESHOW));
    ASSERT_NE(view->GetSlideTimerId(), 0u);
    // It passes the last record and comes round to the first again, three
    // steps well within a second.
    QElapsedTimer clock;
    clock.start();
    bool sawLast = false;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The show starts on record 0, so waiting for 0 alone would succeed at once. Only a 0
            // seen after record 2 proves that it came round.
            sawLast = sawLast || view->GetCurrentRecord() == 2;
            return sawLast && view->GetCurrentRecord() == 0;
        },
        3000));
    // Three steps of 20 ms take about 60 ms. The bound is generous for slow machines but still
    // rules out a delay of a full second per record.
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_TRUE(view->IsSlideShow());
    KeyOnWindow(Qt::Key_Escape);
    EXPECT_FALSE(view->IsSlideShow());
    // Ending the show must stop the timer as well, or it would go on advancing records in the
    // normal view.
    EXPECT_EQ(view->GetSlideTimerId(), 0u);
    EXPECT_EQ(view->GetMode(), C_BrowseView::kModeBoth);
}

TEST_F(CatalogSlideShowTest, ADelayInSecondsWaitsAndUntimedRecordsStopTheClock) {
    // The middle record is untimed, so the show has to halt there and never reach record 2 by
    // itself, although that one has a delay of 0.
    MakeShow({1, -1, 0});
    ASSERT_TRUE(Run(ID_CATALOG_SLIDESHOW));
    // 300 ms is well short of record 0's one second, so the show must not have moved yet.
    QTest::qWait(300);
    EXPECT_EQ(view->GetCurrentRecord(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->GetCurrentRecord() == 1; }, 3000));
    QTest::qWait(200);
    EXPECT_EQ(view->GetCurrentRecord(), 1);
    // An id of 0 means that no timer is set. The wait before it gives a leftover timer time to
    // show itself.
    EXPECT_EQ(view->GetSlideTimerId(), 0u);
    view->EndSlideShow();
}

TEST_F(CatalogSlideShowTest, MouseButtonsDuringTheShow) {
    // Ten untimed records leave the show far from its end, so only the double click can finish it.
    MakeShow(std::vector<int>(10, -1));
    ASSERT_TRUE(Run(ID_CATALOG_SLIDESHOW));
    // A right click acts once: the press advances, the release does nothing.
    QTest::mousePress(Window(), Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(view->GetCurrentRecord(), 1);
    QTest::mouseRelease(Window(), Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(view->GetCurrentRecord(), 1);
    QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(view->GetCurrentRecord(), 2);
    // A double click ends the show.
    QTest::mouseDClick(Window(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_FALSE(view->IsSlideShow());
}

TEST_F(CatalogSlideShowTest, AWindowThatCannotOpenLeavesTheViewAsItWas) {
    MakeShow({-1, -1, -1});
    view->SelectRecord(2, FALSE);
    host.refuseFullScreen = true;
    // The command counts as handled even when the window is refused; the failure is reported by
    // the message box.
    ASSERT_TRUE(Run(ID_CATALOG_SLIDESHOW));
    EXPECT_EQ(boxes_.Ids(), std::vector<UINT>{IDS_OUT_OF_MEMORY});
    EXPECT_FALSE(view->IsSlideShow());
    // A show starts by going to record 0 in mode 3, so still finding record 2 and mode 0 proves
    // that none of this remained after the failure.
    EXPECT_EQ(view->GetCurrentRecord(), 2);
    EXPECT_EQ(view->GetMode(), C_BrowseView::kModeBoth);
}

// Uses a full-screen window outside a slide show, where Home, End and the arrows move through the
// records as they do in the view itself.
TEST_F(CatalogSlideShowTest, TheWindowPassesItsKeysToItsView) {
    MakeCatalog(30);
    Show(400, 300);  // 6 columns
    C_FullScreenWnd window;
    ASSERT_TRUE(window.CreateFullScreen());
    // Without a view: nothing happens, nothing is painted.
    view->SelectRecord(10, FALSE);
    // The window has no view yet, so its key, mouse and paint handlers must all cope with a null
    // view.
    QTest::keyClick(&window, Qt::Key_End);
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    window.repaint();
    EXPECT_EQ(view->GetCurrentRecord(), 10);
    window.SetView(view);
    // The cases form one chain, each starting where the last one ended. Down goes from 2 to 2 + 6
    // = 8, Up from 7 to 1, PageDown from 1 to 1 + 24 = 25, and PageUp back to 1.
    const struct {
        Qt::Key key;
        int to;
    } cases[] = {{Qt::Key_End, 29},  {Qt::Key_Home, 0},      {Qt::Key_Right, 1},
                 {Qt::Key_Space, 2}, {Qt::Key_Down, 8},      {Qt::Key_Left, 7},
                 {Qt::Key_Up, 1},    {Qt::Key_PageDown, 25}, {Qt::Key_PageUp, 1}};
    for (const auto& c : cases) {
        QTest::keyClick(&window, c.key);
        EXPECT_EQ(view->GetCurrentRecord(), c.to) << c.key;
    }
    // Busy: the hourglass.
    window.SetBusyCursor(1);
    EXPECT_EQ(window.cursor().shape(), Qt::WaitCursor);
    window.SetBusyCursor(0);
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
}

}  // namespace catalog_view_test
