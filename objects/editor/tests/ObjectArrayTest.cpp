// C_ObjectArray: moving an item within the array and growing its storage.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "objects/ObjectArray.h"
#include "objects/tests/PlacedLeaf.h"

namespace object_array_test {

// Checks C_ObjectArray on its own. Items fills an array with eight separate leaves and turns the
// array's present order back into the leaves' original indices, so a move can be compared with a
// plain list of numbers. The move table builds a new Items for each row, so no row sees the order
// left by another. The capacity test needs only the number of entries and adds one leaf many times
// over.
struct Items {
    Items() {
        for (int i = 0; i < 8; ++i) {
            leaves.push_back(std::make_unique<PlacedLeaf>());
            array.Add(leaves.back().get());
        }
    }
    // The unique_ptrs own the leaves, so the array only has to let go of its pointers.
    ~Items() { array.RemoveAll(); }
    // The order as indices of the original items.
    std::vector<int> Order() const {
        std::vector<int> order;
        for (int i = 0; i < array.GetCount(); ++i)
            for (std::size_t k = 0; k < leaves.size(); ++k)
                if (array.GetAt(i) == leaves[k].get())
                    order.push_back(static_cast<int>(k));
        return order;
    }
    std::vector<std::unique_ptr<PlacedLeaf>> leaves;
    C_ObjectArray array;
};

TEST(ObjectArrayTest, MoveLeavesTheItemAtTheTargetIndex) {
    struct Row {
        int from, to;
        bool moved;
        std::vector<int> order;
    };
    // For 2 to 5, taking item 2 out leaves 0 1 3 4 5 6 7, and putting it back at index 5 gives 0 1
    // 3 4 5 2 6 7. The index 8 equals the count and is refused on either side.
    const Row rows[] = {
        {2, 5, true, {0, 1, 3, 4, 5, 2, 6, 7}},   {5, 2, true, {0, 1, 5, 2, 3, 4, 6, 7}},
        {0, 7, true, {1, 2, 3, 4, 5, 6, 7, 0}},   {7, 0, true, {7, 0, 1, 2, 3, 4, 5, 6}},
        {3, 3, true, {0, 1, 2, 3, 4, 5, 6, 7}},   {2, 8, false, {0, 1, 2, 3, 4, 5, 6, 7}},
        {8, 2, false, {0, 1, 2, 3, 4, 5, 6, 7}},  {-1, 2, false, {0, 1, 2, 3, 4, 5, 6, 7}},
        {2, -1, false, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Row& row : rows) {
        Items items;
        EXPECT_EQ(items.array.Move(row.from, row.to), row.moved) << row.from << "->" << row.to;
        EXPECT_EQ(items.Order(), row.order) << row.from << "->" << row.to;
    }
}

TEST(ObjectArrayTest, ReserveGrowsBySixtyFourOnceCountPlusNReachesTheCapacity) {
    PlacedLeaf leaf;
    C_ObjectArray array;
    ASSERT_TRUE(array.Reserve(1));
    EXPECT_EQ(array.GetCapacity(), 64);
    while (array.GetCount() < 63)
        ASSERT_TRUE(array.Add(&leaf));
    EXPECT_EQ(array.GetCapacity(), 64);
    // Count + 1 is no longer below the capacity: one more step.
    ASSERT_TRUE(array.Reserve(1));
    EXPECT_EQ(array.GetCapacity(), 128);
    // Several steps at once, always past count + n.
    ASSERT_TRUE(array.Reserve(129));
    // 63 + 129 = 192, and a capacity of 192 is not above that, so the growth goes on from 128 past
    // 192 to 256.
    EXPECT_EQ(array.GetCapacity(), 256);
    EXPECT_EQ(array.GetCount(), 63);
    // Emptying keeps the storage.
    array.RemoveAll();
    EXPECT_EQ(array.GetCapacity(), 256);
}

}  // namespace object_array_test
