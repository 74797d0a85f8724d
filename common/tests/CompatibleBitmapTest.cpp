// The cached bitmap is kept while the size stays and made again when it changes.

#include "common/CompatibleBitmap.h"

#include <gtest/gtest.h>

namespace compatible_bitmap_test {

TEST(CompatibleBitmap, FollowsTheRectangle) {
    CBitmap surface;
    surface.GetImage() = QImage(4, 4, QImage::Format_RGB32);
    CDC dc;
    dc.SelectObject(&surface);
    std::unique_ptr<CBitmap> bitmap;
    int width = 0, height = 0;
    ASSERT_TRUE(EnsureCompatibleBitmap(bitmap, width, height, &dc, 10, 10, 50, 30));
    const CBitmap* first = bitmap.get();
    EXPECT_EQ(bitmap->GetSize().cx, 40);
    EXPECT_EQ(bitmap->GetSize().cy, 20);
    ASSERT_TRUE(EnsureCompatibleBitmap(bitmap, width, height, &dc, 0, 0, 40, 20));  // same size
    EXPECT_EQ(bitmap.get(), first);
    ASSERT_TRUE(EnsureCompatibleBitmap(bitmap, width, height, &dc, 0, 0, 41, 20));
    EXPECT_EQ(width, 41);
    EXPECT_EQ(bitmap->GetSize().cx, 41);
    EXPECT_FALSE(EnsureCompatibleBitmap(bitmap, width, height, &dc, 0, 0, 0, 20));  // cannot be made
    EXPECT_EQ(bitmap, nullptr);
    EXPECT_EQ(width, 41);
    dc.SelectObject(nullptr);
}

}  // namespace compatible_bitmap_test
