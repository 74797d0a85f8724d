// The block a dragged layer carries.
#include <unistd.h>

#include <gtest/gtest.h>

#include "common/ui/LayerDragData.h"

namespace {

TEST(LayerDragData, ReadsOnlyWholeBlocksOfItsTagMadeHere) {
    // The two ints only lend their addresses. The block must give back exactly these addresses as
    // numbers, so two distinct locals are enough to catch swapped fields.
    int view = 0;
    int object = 0;
    const QByteArray block = MakeDragData(0xC123, &view, &object, 5);
    ASSERT_EQ(block.size(), kLayerDragDataSize);
    // The tag comes first, low byte first: 0xC123 gives 23 C1 00 00. The length 4 is passed
    // because the literal holds zero bytes.
    EXPECT_EQ(block.left(4), QByteArray("\x23\xC1\0\0", 4));

    LayerDragData data;
    ASSERT_TRUE(ReadDragData(0xC123, data, block));
    EXPECT_EQ(data.tag, 0xC123u);
    EXPECT_EQ(data.processId, static_cast<DWORD>(::getpid()));
    EXPECT_EQ(data.sourceView, reinterpret_cast<std::uintptr_t>(&view));
    EXPECT_EQ(data.sourceObject, reinterpret_cast<std::uintptr_t>(&object));
    EXPECT_EQ(data.value, 5);

    QByteArray otherProcess = block;
    // Byte 4 is the first one after the four tag bytes and belongs to the process id, so one
    // flipped bit names a different process.
    otherProcess[4] = static_cast<char>(otherProcess[4] ^ 0x01);
    const struct {
        const char* what;
        UINT tag;
        QByteArray block;
    } refused[] = {
        {"12 bytes", 0xC123, block.left(12)},
        {"one byte short", 0xC123, block.left(kLayerDragDataSize - 1)},
        {"another tag", 0xC124, block},
        {"another process", 0xC123, otherProcess},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.what);
        LayerDragData untouched;
        // A marker value: a refused read must leave the caller's structure as it was.
        untouched.value = -7;
        EXPECT_FALSE(ReadDragData(row.tag, untouched, row.block));
        EXPECT_EQ(untouched.value, -7);
        EXPECT_EQ(untouched.sourceView, 0u);
    }
}

}  // namespace
