#include <gtest/gtest.h>

#include <QImage>

#include "resources/Cursors.h"
#include "resources/Menus.h"

TEST(CursorResources, PicturesAreDrawnWithoutAGuiApplication) {
    for (const UINT id : {IDC_COLOR_DROPPER, IDC_PREVIEW_HAND, IDC_MOVE_ARROWS}) {
        QPoint hot(-1, -1);
        const QImage picture = CursorResourceImage(id, &hot);
        ASSERT_EQ(picture.size(), QSize(32, 32)) << id;
        EXPECT_TRUE(QRect(0, 0, 32, 32).contains(hot)) << id;
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << id;  // transparent around the shape
        int black = 0, white = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const QRgb c = picture.pixel(x, y);
                black += (qAlpha(c) == 255 && (c & 0xFFFFFF) == 0);
                white += (qAlpha(c) == 255 && (c & 0xFFFFFF) == 0xFFFFFF);
            }
        }
        EXPECT_GT(black, 20) << id;  // an outline around a white body
        EXPECT_GT(white, 20) << id;
        EXPECT_EQ(LoadCursorResource(id), nullptr);  // no GUI application here
    }
    QPoint untouched(7, 7);
    EXPECT_TRUE(CursorResourceImage(1260, &untouched).isNull());
    EXPECT_EQ(untouched, QPoint(7, 7));
}

TEST(MenuResources, RegisteredMenusAreFoundAndReplaced) {
    const auto& tables = BuiltInMenuTables();
    for (size_t i = 1; i < tables.size(); ++i)
        EXPECT_LT(tables[i - 1].id, tables[i].id) << "after id " << tables[i - 1].id;
    EXPECT_EQ(FindMenuResource(60500), nullptr);
    RegisterMenuResource(MenuResource{60500, {{0, MF_POPUP, 0, "&A"}, {1, MF_STRING, 7, "&B"}}});
    ASSERT_NE(FindMenuResource(60500), nullptr);
    EXPECT_EQ(FindMenuResource(60500)->rows.size(), 2u);
    RegisterMenuResource(MenuResource{60500, {{0, MF_POPUP, 0, "&C"}}});
    ASSERT_NE(FindMenuResource(60500), nullptr);
    EXPECT_EQ(FindMenuResource(60500)->rows[0].text, "&C");
}
