/*
 * Tests the cursor pictures and the menu registry without starting a GUI application. Cursor
 * pictures are plain QImages with a hot spot returned through a pointer, so their shape can be
 * judged by counting transparent, black and white pixels. Further tests take kToolCursorIds and
 * CursorResourceIds as their lists, so a cursor added there is checked with no change here. The
 * menu test registers a table under an id it first shows to be free.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <vector>

#include "resources/Cursors.h"
#include "resources/Menus.h"

TEST(CursorResources, PicturesAreDrawnWithoutAGuiApplication) {
    for (const UINT id : {IDC_COLOR_DROPPER, IDC_PREVIEW_HAND, IDC_MOVE_ARROWS}) {
        // Starts outside the picture, so the test fails if the call leaves the hot spot unwritten.
        QPoint hot(-1, -1);
        const QImage picture = CursorResourceImage(id, &hot);
        ASSERT_EQ(picture.size(), QSize(32, 32)) << id;
        EXPECT_TRUE(QRect(0, 0, 32, 32).contains(hot)) << id;
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << id;  // transparent around the shape
        int black = 0, white = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const QRgb c = picture.pixel(x, y);
                // Only fully opaque pixels count, so half-transparent edge pixels are neither
                // black nor white.
                black += (qAlpha(c) == 255 && (c & 0xFFFFFF) == 0);
                white += (qAlpha(c) == 255 && (c & 0xFFFFFF) == 0xFFFFFF);
            }
        }
        EXPECT_GT(black, 20) << id;  // an outline around a white body
        EXPECT_GT(white, 20) << id;
        EXPECT_EQ(LoadCursorResource(id), nullptr);  // no GUI application here
    }
    // An unknown id must leave the caller's hot spot as it was, which the value (7, 7) makes
    // visible.
    QPoint untouched(7, 7);
    EXPECT_TRUE(CursorResourceImage(1260, &untouched).isNull());
    EXPECT_EQ(untouched, QPoint(7, 7));
}

TEST(MenuResources, RegisteredMenusAreFoundAndReplaced) {
    const auto& tables = BuiltInMenuTables();
    // Strictly rising ids also rule out two built-in tables with the same id.
    for (size_t i = 1; i < tables.size(); ++i)
        EXPECT_LT(tables[i - 1].id, tables[i].id) << "after id " << tables[i - 1].id;
    EXPECT_EQ(FindMenuResource(60500), nullptr);
    RegisterMenuResource(MenuResource{60500, {{0, MF_POPUP, 0, "&A"}, {1, MF_STRING, 7, "&B"}}});
    ASSERT_NE(FindMenuResource(60500), nullptr);
    EXPECT_EQ(FindMenuResource(60500)->rows.size(), 2u);
    // Registering the same id again replaces the whole table: the two rows shrink to one, and row
    // 0 now reads "&C".
    RegisterMenuResource(MenuResource{60500, {{0, MF_POPUP, 0, "&C"}}});
    ASSERT_NE(FindMenuResource(60500), nullptr);
    EXPECT_EQ(FindMenuResource(60500)->rows[0].text, "&C");
}

namespace {

constexpr UINT kBlankPointer = 2840;
constexpr UINT kPrecisionPointer = 1212;

// Counts pixels that are not fully transparent, so a result of 0 means nothing at all shows.
// OpaqueNear is stricter and wants alpha 255.
int OpaqueCount(const QImage& picture) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += qAlpha(picture.pixel(x, y)) != 0;
    return count;
}

// Searches a square of 2 * reach + 1 pixels a side around p, so reach 1 looks at 3 by 3 pixels.
// The valid() test comes first because the square may hang over the edge when the hot spot lies on
// the border.
bool OpaqueNear(const QImage& picture, QPoint p, int reach) {
    for (int y = p.y() - reach; y <= p.y() + reach; ++y)
        for (int x = p.x() - reach; x <= p.x() + reach; ++x)
            if (picture.valid(x, y) && qAlpha(picture.pixel(x, y)) == 255)
                return true;
    return false;
}

}  // namespace

TEST(CursorResources, EveryToolCursorRowHasAPictureWithItsHotSpotOnTheShape) {
    for (size_t row = 0; row < kToolCursorIds.size(); ++row) {
        const UINT id = kToolCursorIds[row];
        QPoint hot(-1, -1);
        const QImage picture = CursorResourceImage(id, &hot);
        ASSERT_EQ(picture.size(), QSize(32, 32)) << "row " << row << " id " << id;
        EXPECT_TRUE(QRect(0, 0, 32, 32).contains(hot)) << id;
        // The blank pointer still needs its size and a hot spot inside it, but the shape checks
        // below would fail on an empty picture.
        if (id == kBlankPointer) {
            EXPECT_EQ(OpaqueCount(picture), 0);  // the view draws the brush in its place
            continue;
        }
        EXPECT_GT(OpaqueCount(picture), 30) << id;
        EXPECT_TRUE(OpaqueNear(picture, hot, 1)) << id << " hot spot " << hot.x() << "," << hot.y();
    }
}

TEST(CursorResources, DistinctIdsHaveDistinctPictures) {
    // The id list has to contain each tool cursor, and being strictly ascending it holds no id
    // twice. A repeated id would otherwise show up below as two equal pictures.
    const std::vector<UINT> ids = CursorResourceIds();
    for (const UINT id : kToolCursorIds)
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    std::vector<QImage> pictures;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i > 0) {
            EXPECT_LT(ids[i - 1], ids[i]);
        }
        pictures.push_back(CursorResourceImage(ids[i], nullptr));
        // Comparing with earlier entries only covers each pair once.
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(pictures[i], pictures[j]) << ids[i] << " looks like " << ids[j];
    }
}

TEST(CursorResources, ModeVariantsAreTheirToolsGlyphWithABadge) {
    struct Pair {
        UINT base, variant;
    };
    const Pair pairs[] = {{1662, 1663}, {1662, 1664}, {1647, 1649}, {1655, 1656}, {1652, 1654}, {2518, 2519},
                          {2518, 2520}, {1519, 1532}, {1519, 1529}, {1541, 1547}, {1555, 1558}, {1562, 1566},
                          {1442, 1660}, {1508, 1509}, {1522, 1194}, {1212, 1225}, {1522, 1521}};
    // Covers columns and rows 20 to 30 inclusive. Column 31 and row 31 count as outside, so a
    // badge that reaches the last pixel fails.
    const QRect badge(20, 20, 11, 11);
    for (const Pair& pair : pairs) {
        const QImage base = CursorResourceImage(pair.base, nullptr);
        const QImage variant = CursorResourceImage(pair.variant, nullptr);
        int outside = 0, inside = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const bool differs = base.pixel(x, y) != variant.pixel(x, y);
                (badge.contains(x, y) ? inside : outside) += differs;
            }
        }
        // The glyph must match pixel for pixel outside the badge, so a change to a base cursor has
        // to be made in its variants too.
        EXPECT_EQ(outside, 0) << pair.base << " / " << pair.variant;
        EXPECT_GT(inside, 5) << pair.base << " / " << pair.variant;
    }
}

TEST(CursorResources, PrecisionPointerIsAThinCrossThroughItsHotSpot) {
    QPoint hot;
    const QImage picture = CursorResourceImage(kPrecisionPointer, &hot);
    int onArms = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            if (qAlpha(picture.pixel(x, y)) == 0)
                continue;
            // A visible pixel has to share the hot spot's column or row, which allows arms one
            // pixel wide and nothing else.
            EXPECT_TRUE(x == hot.x() || y == hot.y()) << x << "," << y;
            onArms += 1;
        }
    }
    // Full arms across 32 by 32 pixels would give 32 + 32 - 1 = 63, so a gap around the centre or
    // shorter arms still pass.
    EXPECT_GE(onArms, 30);
}

TEST(CursorResources, UnknownIdsHaveNoPicture) {
    for (const UINT id : {0u, 1092u, 1260u, 1536u, 1638u, 2841u, 60000u}) {
        QPoint untouched(7, 7);
        EXPECT_TRUE(CursorResourceImage(id, &untouched).isNull()) << id;
        EXPECT_EQ(untouched, QPoint(7, 7));
    }
}
