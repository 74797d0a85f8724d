// The Exif palette through real events under the offscreen platform: the
// rows of tagged blocks (IPTC records below their tag), the tree's drawn
// rows, the divider's limits when dragged, the same information not rebuilt,
// the title, Keep Visible, the close box and the frame's bookkeeping.
#include "browser/ui/ExifPaletteWnd.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "browser/exif/ExifInfo.h"
#include "browser/exif/tests/ExifTestBlocks.h"
#include "common/Settings.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/ToolBar.h"
#include "resources/Cursors.h"
#include "resources/Resource.h"
#include "resources/ids/DocumentIds.h"
#include "resources/ids/ExifPaletteIds.h"
#include "resources/ids/SharedIds.h"

namespace exif_palette_test {
namespace {

using namespace exiftest;

class TestHost : public C_ExifPaletteHost {
public:
    void HideExifPalettePref() override { ++hidden; }
    void ForgetExifPalette() override { ++forgotten; }
    int hidden = 0;
    int forgotten = 0;
};

// IFD0 with Make and Model, an Exif IFD (exposure, F-number) and a GPS IFD;
// iptc adds tag 33723 with an Object Name, a Caption and an unnamed dataset.
Bytes CameraBlock(bool be, bool iptc = false, const std::string& model = "X100") {
    Ifd ifd0;
    ifd0.entries = {AsciiEntry(271, "Maker"),
                    AsciiEntry(272, model),
                    {EXIF_TAG_EXIF_IFD, 4, 1, {}, 1},
                    {EXIF_TAG_GPS_IFD, 4, 1, {}, 2}};
    if (iptc) {
        const Bytes datasets = {0x1C, 0x02, 5,   0, 5, 'T', 'i', 't', 'l', 'e',  // 2:05 Object Name
                                0x1C, 0x02, 120, 0, 3, 'C', 'a', 'p',            // 2:120 Caption
                                0x1C, 0x02, 250, 0, 1, 'z'};                     // 2:250 no name
        ifd0.entries.push_back({EXIF_TAG_IPTC_NAA, 7, std::uint32_t(datasets.size()), datasets});
    }
    Ifd exif;
    exif.entries = {{0x829A, 5, 1, Rationals(be, {{1, 250}})}, {0x829D, 5, 1, Rationals(be, {{28, 10}})}};
    Ifd gps;
    gps.entries = {AsciiEntry(0x0001, "N"), {0x0002, 5, 3, Rationals(be, {{50, 1}, {3050, 100}, {0, 1}})}};
    return BuildExif(be, {ifd0, exif, gps});
}

void Load(C_ExifInfo& info, const Bytes& bytes, const char* path) {
    MemBuffer buffer;
    buffer.Append(std::uint32_t(bytes.size()), bytes.data());
    ASSERT_EQ(info.Load(path, &buffer), 1);
}

struct Row {
    int depth;
    std::string name;
    bool operator==(const Row&) const = default;
};

std::vector<Row> RowsOf(const C_ExifRowTable& table) {
    std::vector<Row> rows;
    for (std::size_t i = 0; i < table.GetCount(); ++i)
        rows.push_back({table.GetRow(i).depth, table.GetRow(i).columns[0]});
    return rows;
}

const std::string* ValueOf(const C_ExifRowTable& table, const std::string& name) {
    for (std::size_t i = 0; i < table.GetCount(); ++i) {
        if (table.GetRow(i).columns[0] == name)
            return &table.GetRow(i).columns[1];
    }
    return nullptr;
}

class ExifPaletteTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        SetExifPaletteHost(&host);
        palette = std::make_unique<C_ExifPaletteWnd>();
        palette->InitialUpdate();
        palette->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(palette.get()));
        tree = palette->GetView()->GetTree();
        ASSERT_NE(tree, nullptr);
    }
    void TearDown() override {
        palette.reset();
        SetExifPaletteHost(nullptr);
    }
    QToolButton* Button(UINT id) const {
        CToolBar* bar = palette->GetToolBar();
        return bar->GetButton(bar->CommandToIndex(id));
    }
    // On the item's name, clear of the square and the divider.
    QPoint NameOf(int item) const {
        const QRect row = tree->GetItemRect(item);
        return QPoint(row.height() + 8, row.center().y());
    }
    // The square's left half, away from the plus/minus box.
    QPoint SquareOf(int item) const {
        const QRect row = tree->GetItemRect(item);
        return QPoint(row.left() + 1, row.center().y());
    }

    TestEnv env;
    TestHost host;
    std::unique_ptr<C_ExifPaletteWnd> palette;
    C_ExifTree* tree = nullptr;
};

}  // namespace

// Rows in tag order, one level per directory, the root row counting the
// rows below it; named IPTC records one level below their tag; in both byte
// orders the same rows and values.
TEST(ExifPaletteRows, RowsFollowTheTagTree) {
    for (const bool be : {false, true}) {
        C_ExifInfo info;
        Load(info, CameraBlock(be, true), "/photos/a.jpg");
        C_ExifRowTable table;
        ExifBuildRows(info.GetRoot(), table);
        EXPECT_EQ(table.GetColumnCount(), 2);
        const std::vector<Row> rows = RowsOf(table);
        ASSERT_GE(rows.size(), 10u) << be;
        EXPECT_EQ(rows[0], (Row{0, "Exif Information"}));
        EXPECT_EQ(table.GetRow(0).columns[1], std::to_string(int(rows.size()) - 1) + " tags and subtags");
        EXPECT_EQ(ExifCountRows(info.GetRoot()) + 1, int(rows.size()));
        // The IPTC tag's row comes first, its two named records right below it.
        int iptc = -1;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].name == "Object Name")
                iptc = int(i);
        }
        ASSERT_GT(iptc, 1);
        EXPECT_EQ(rows[std::size_t(iptc)].depth, 2);
        EXPECT_EQ(rows[std::size_t(iptc) + 1], (Row{2, "Caption"}));
        EXPECT_EQ(rows[std::size_t(iptc) - 1].depth, 1);
        ASSERT_NE(ValueOf(table, "Caption"), nullptr);
        EXPECT_EQ(*ValueOf(table, "Caption"), "Cap");
        ASSERT_NE(ValueOf(table, "Model"), nullptr);
        EXPECT_EQ(*ValueOf(table, "Model"), "X100");
        // Every row's depth steps down by at most one level.
        for (std::size_t i = 1; i < rows.size(); ++i)
            EXPECT_LE(rows[i].depth, rows[i - 1].depth + 1) << i;
    }
}

// An image without Exif data gives no rows at all (not even the root's).
TEST(ExifPaletteRows, NoTagsNoRows) {
    C_ExifInfo info;
    C_ExifRowTable table;
    table.Add(0, "old", "row");
    ExifBuildRows(info.GetRoot(), table);
    EXPECT_EQ(table.GetCount(), 0u);
    EXPECT_EQ(ExifCountRows(info.GetRoot()), 0);
}

// The tree nests the rows by depth and opens the root and its branches;
// each drawn row's square has the shade of its depth.
TEST_F(ExifPaletteTest, TreeNestsAndDrawsTheRows) {
    C_ExifInfo info;
    Load(info, CameraBlock(false), "/photos/a.jpg");
    palette->SetExifInfo(&info);
    const C_ExifRowTable& rows = palette->GetView()->GetRows();
    ASSERT_EQ(tree->GetCount(), int(rows.GetCount()));
    for (int i = 0; i < tree->GetCount(); ++i) {
        const int parent = tree->GetParentItem(i);
        EXPECT_EQ(tree->GetItemRow(i), &rows.GetRow(std::size_t(i)));
        EXPECT_EQ(parent < 0 ? 0 : tree->GetItemRow(parent)->depth + 1, rows.GetRow(std::size_t(i)).depth)
            << i;
        // The root and its children with children are open, deeper ones closed.
        if (tree->HasChildren(i)) {
            EXPECT_EQ(tree->IsExpanded(i), rows.GetRow(std::size_t(i)).depth <= 1) << i;
        }
    }
    EXPECT_TRUE(tree->IsExpanded(0));

    const QImage shot = tree->viewport()->grab().toImage();
    const int height = tree->GetRowHeight();
    for (std::size_t line = 0; line < tree->GetVisibleItems().size(); ++line) {
        const int y = int(line) * height + 1;
        if (y >= shot.height())
            break;
        const int depth = tree->GetItemRow(tree->GetVisibleItems()[line])->depth;
        const int shade = 255 - 22 * depth;
        EXPECT_EQ(QColor(shot.pixel(1, y)), QColor(shade, shade, shade)) << line;
        // The divider line crosses every row.
        EXPECT_EQ(QColor(shot.pixel(tree->GetDivider(), y)), tree->palette().color(QPalette::Button)) << line;
    }
}

// Clicks on the square open and close a branch; a double click on a leaf
// closes its parent.
TEST_F(ExifPaletteTest, ClicksOpenAndCloseBranches) {
    C_ExifInfo info;
    Load(info, CameraBlock(true), "/photos/a.jpg");
    palette->SetExifInfo(&info);
    const std::size_t shown = tree->GetVisibleItems().size();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, SquareOf(0));
    EXPECT_FALSE(tree->IsExpanded(0));
    EXPECT_EQ(tree->GetVisibleItems().size(), 1u);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, SquareOf(0));
    EXPECT_EQ(tree->GetVisibleItems().size(), shown);

    const int leaf = tree->GetVisibleItems()[1];
    ASSERT_FALSE(tree->HasChildren(leaf));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, NameOf(leaf));
    EXPECT_EQ(tree->GetSelectedItem(), leaf);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, NameOf(leaf));
    EXPECT_FALSE(tree->IsExpanded(tree->GetParentItem(leaf)));
}

// The divider goes where the pointer lets go, no nearer than 6 pixels to
// the square or the right edge; the divider cursor shows near it.
TEST_F(ExifPaletteTest, DividerDragStaysWithinItsLimits) {
    C_ExifInfo info;
    Load(info, CameraBlock(false), "/photos/a.jpg");
    palette->SetExifInfo(&info);
    QWidget* viewport = tree->viewport();
    const int width = viewport->width();
    const int low = tree->GetRowHeight() + 6;
    EXPECT_EQ(tree->GetDivider(), width / 2);
    const auto cursor = LoadCursorResource(IDC_BRUSH_ROTATE);
    ASSERT_NE(cursor, nullptr);
    struct Case {
        int to;
        int expected;
    } cases[] = {{0, low},
                 {low + 10, low + 10},
                 {width + 50, width - 6},
                 {width - 7, width - 7},
                 {width / 2, width / 2}};
    for (const Case& c : cases) {
        const int from = tree->GetDivider();
        QTest::mouseMove(viewport, QPoint(from + 2, 5));
        EXPECT_EQ(viewport->cursor().pixmap().toImage(), cursor->pixmap().toImage()) << c.to;
        QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(from + 2, 5));
        EXPECT_TRUE(tree->IsDragging());
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(c.to, 5));
        EXPECT_FALSE(tree->IsDragging());
        EXPECT_EQ(tree->GetDivider(), c.expected) << c.to;
    }
    // Away from the divider a press selects instead of dragging.
    QTest::mouseMove(viewport, QPoint(tree->GetDivider() + 20, 5));
    EXPECT_EQ(viewport->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(tree->GetDivider() + 20, 5));
    EXPECT_FALSE(tree->IsDragging());
    EXPECT_EQ(tree->GetSelectedItem(), 0);
}

// The same information again leaves the tree as the user left it; another
// information with as many rows, or the same record holding another file
// (the preview pane's), fills it anew; none empties it.
TEST_F(ExifPaletteTest, SameInformationIsNotRebuilt) {
    C_ExifInfo first;
    C_ExifInfo second;
    Load(first, CameraBlock(false), "/photos/a.jpg");
    Load(second, CameraBlock(false, false, "Y200"), "/photos/b.jpg");
    palette->SetExifInfo(&first);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, SquareOf(0));
    ASSERT_FALSE(tree->IsExpanded(0));

    palette->SetExifInfo(&first);
    EXPECT_FALSE(tree->IsExpanded(0));

    palette->SetExifInfo(&second);
    EXPECT_TRUE(tree->IsExpanded(0));
    EXPECT_EQ(*ValueOf(palette->GetView()->GetRows(), "Model"), "Y200");

    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, SquareOf(0));
    Load(second, CameraBlock(true, false, "Z300"), "/photos/c.jpg");
    palette->SetExifInfo(&second);
    EXPECT_TRUE(tree->IsExpanded(0));
    EXPECT_EQ(*ValueOf(palette->GetView()->GetRows(), "Model"), "Z300");

    palette->SetExifInfo(nullptr);
    EXPECT_EQ(tree->GetCount(), 0);
}

// Nothing is shown before the tree exists.
TEST_F(ExifPaletteTest, NothingBeforeTheInitialUpdate) {
    C_ExifInfo info;
    Load(info, CameraBlock(false), "/photos/a.jpg");
    C_ExifPaletteWnd fresh;
    EXPECT_FALSE(fresh.GetView()->IsTreeCreated());
    fresh.SetExifInfo(&info);
    EXPECT_EQ(fresh.GetView()->GetRows().GetCount(), 0u);
    fresh.InitialUpdate();
    fresh.SetExifInfo(&info);
    EXPECT_GT(fresh.GetView()->GetTree()->GetCount(), 0);
}

// The title names the file when there is one.
TEST_F(ExifPaletteTest, TitleNamesTheFile) {
    struct Case {
        const char* path;  // null: no information
        const char* title;
    } cases[] = {{nullptr, "Exif Information"},
                 {"/photos/holiday 01.jpg", "Exif Information: holiday 01.jpg"},
                 {"", "Exif Information"}};
    for (const Case& c : cases) {
        C_ExifInfo info;
        if (c.path)
            info.SetPath(c.path);
        palette->SetExifInfo(c.path ? &info : nullptr);
        EXPECT_EQ(palette->windowTitle().toStdString(), c.title);
        palette->SetExifInfo(nullptr);
    }
    C_ExifInfo tooLong;
    tooLong.SetPath("/" + std::string(2100, 'a') + ".jpg");
    palette->SetExifInfo(&tooLong);
    EXPECT_EQ(palette->windowTitle().toStdString(), "Exif Information");
    // An image without Exif data: an empty tree under the file's name.
    C_ExifInfo empty;
    empty.SetPath("/photos/plain.png");
    palette->SetExifInfo(&empty);
    EXPECT_EQ(palette->windowTitle().toStdString(), "Exif Information: plain.png");
    EXPECT_EQ(tree->GetCount(), 0);
}

// The frame: its size and bar, Keep Visible kept across palettes, the close
// box hiding it and clearing the preference, destruction telling the frame.
TEST_F(ExifPaletteTest, KeepVisibleCloseAndDestruction) {
    EXPECT_EQ(palette->size(), QSize(260, 300));
    EXPECT_EQ(palette->GetToolBar()->CommandToIndex(ID_KEEP_VISIBLE), 0);
    EXPECT_GE(palette->GetToolBar()->CommandToIndex(ID_PALETTE_MENU), 1);
    EXPECT_EQ(palette->GetView()->findChild<QWidget*>(QString::number(IDC_EXIF_TREE)), tree);
    EXPECT_TRUE(palette->GetAutoCollapse());
    QTest::mouseClick(Button(ID_KEEP_VISIBLE), Qt::LeftButton);
    EXPECT_FALSE(palette->GetAutoCollapse());
    palette->OnUpdateFrameUI();
    EXPECT_TRUE(Button(ID_KEEP_VISIBLE)->isChecked());

    palette->close();
    EXPECT_FALSE(palette->isVisible());
    EXPECT_EQ(host.hidden, 1);
    palette.reset();
    EXPECT_EQ(host.forgotten, 1);
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_WINDOWS, kKeyExifPaletteKeepVisible, -1), 1);
    palette = std::make_unique<C_ExifPaletteWnd>();
    EXPECT_FALSE(palette->GetAutoCollapse());
}

// The Menu button drops the shared palette menu 201 with the button held
// down; Keep Visible works from it, the undo items have no handler here.
TEST_F(ExifPaletteTest, MenuButtonOffersTheSharedPaletteMenu) {
    std::vector<std::string> texts;
    std::vector<std::string> enabled;
    bool held = false;
    QTimer::singleShot(50, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        held = Button(ID_PALETTE_MENU)->isDown();
        QAction* keep = nullptr;
        for (QAction* action : menu->actions()) {
            texts.push_back(action->text().toStdString());
            if (action->isEnabled())
                enabled.push_back(action->text().toStdString());
            if (action->text() == "&Keep Visible")
                keep = action;
        }
        ASSERT_NE(keep, nullptr);
        menu->setActiveAction(keep);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(Button(ID_PALETTE_MENU), Qt::LeftButton);
    EXPECT_TRUE(held);
    EXPECT_FALSE(Button(ID_PALETTE_MENU)->isDown());
    EXPECT_EQ(texts, (std::vector<std::string>{"&Keep Visible", "Co&llapse", "&Undo", "&Redo", "Undo &All",
                                               "Re&do All", "&Clear All"}));
    EXPECT_EQ(enabled, std::vector<std::string>{"&Keep Visible"});
    EXPECT_FALSE(palette->GetAutoCollapse());
}

}  // namespace exif_palette_test
