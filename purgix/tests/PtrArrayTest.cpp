/*
 * Checks PtrArray as an owner of heap objects and SortedStringList as an ordered list without
 * duplicates. Tracked adds to a counter when it dies, so the first test can tell a moved element
 * from a destroyed one, while Values and Texts turn a container into a vector that one comparison
 * covers. The statements of a test build on the ones before, so a new insert or removal shifts the
 * indices and counts expected further down.
 */
#include "purgix/PtrArray.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "purgix/SortedStringList.h"

namespace {

// Counts its destructions, so that ownership shows.
struct Tracked {
    explicit Tracked(int v, int* destroyed) : value(v), destroyed(destroyed) {}
    ~Tracked() { ++*destroyed; }
    int value;
    // Points to a counter in the test, which has to outlive the object because the destructor
    // writes to it.
    int* destroyed;
};

template <class Array>
std::vector<int> Values(const Array& array) {
    std::vector<int> values;
    for (int i = 0; i < array.GetCount(); ++i)
        values.push_back(array.Get(i)->value);
    return values;
}

std::vector<std::string> Texts(const SortedStringList& list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.GetCount(); ++i)
        texts.emplace_back(list.Get(i)->c_str());
    return texts;
}

}  // namespace

TEST(PtrArrayTest, InsertRemoveAndBounds) {
    int destroyed = 0;
    {
        PtrArray<Tracked, 4> array;
        auto make = [&](int v) { return std::make_unique<Tracked>(v, &destroyed); };
        EXPECT_EQ(array.Append(make(1)), 0);
        EXPECT_EQ(array.Append(make(3)), 1);
        auto two = make(2);
        EXPECT_TRUE(array.InsertAt(1, two));
        EXPECT_EQ(two, nullptr);
        auto zero = make(0);
        // After index -1 means at index 0: {1, 2, 3} becomes {0, 1, 2, 3}.
        EXPECT_TRUE(array.InsertAfter(-1, zero));
        auto four = make(4);
        EXPECT_TRUE(array.InsertAt(array.GetCount(), four));  // InsertAt(count) appends
        EXPECT_EQ(Values(array), (std::vector<int>{0, 1, 2, 3, 4}));

        EXPECT_EQ(array.Get(-1), nullptr);
        EXPECT_EQ(array.Get(array.GetCount()), nullptr);

        // Out-of-range inserts and a null element leave ownership with the caller.
        auto stray = make(9);
        EXPECT_FALSE(array.InsertAt(6, stray));
        EXPECT_FALSE(array.InsertAt(-1, stray));
        EXPECT_FALSE(array.InsertAfter(5, stray));
        EXPECT_NE(stray, nullptr);
        EXPECT_EQ(array.Append(std::unique_ptr<Tracked>()), -1);
        // Set replaces an element, so its last index is count - 1 = 4, while InsertAt would still
        // accept 5.
        EXPECT_EQ(array.Set(5, stray), nullptr);
        EXPECT_NE(stray, nullptr);

        std::unique_ptr<Tracked> old = array.Set(2, stray);
        ASSERT_NE(old, nullptr);
        EXPECT_EQ(old->value, 2);
        EXPECT_EQ(stray, nullptr);

        std::unique_ptr<Tracked> removed = array.RemoveAt(0);
        ASSERT_NE(removed, nullptr);
        EXPECT_EQ(removed->value, 0);
        EXPECT_EQ(array.RemoveAt(4), nullptr);
        EXPECT_EQ(Values(array), (std::vector<int>{1, 9, 3, 4}));
        EXPECT_EQ(destroyed, 0);

        array.Clear();
        EXPECT_EQ(array.GetCount(), 0);
        EXPECT_EQ(destroyed, 4);
        // With this one seven objects were made in all: Clear destroyed 1, 9, 3 and 4, the array's
        // end takes 5, and old and removed hold 2 and 0.
        EXPECT_EQ(array.Append(make(5)), 0);
    }
    // The array destroyed its last element; the removed ones died with their holders.
    EXPECT_EQ(destroyed, 7);
}

TEST(PtrArrayTest, GrowsByItsStepKeepingOneSlotFree) {
    int destroyed = 0;
    PtrArray<Tracked, 4> array;
    EXPECT_EQ(array.GetCapacity(), 0);
    std::vector<int> capacities;
    for (int i = 0; i < 9; ++i) {
        ASSERT_EQ(array.Append(std::make_unique<Tracked>(i, &destroyed)), i);
        capacities.push_back(array.GetCapacity());
    }
    // The fourth element (count 3 + 1 = capacity 4) grows the array.
    EXPECT_EQ(capacities, (std::vector<int>{4, 4, 4, 8, 8, 8, 8, 12, 12}));
    // With 9 elements, 9 + 3 = 12 is not below the capacity of 12, so one more step of 4 is added.
    EXPECT_TRUE(array.EnsureRoom(3));
    EXPECT_EQ(array.GetCapacity(), 16);  // 9 + 3 < 16
    EXPECT_EQ(Values(array), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(SortedStringListTest, FindAndInsertKeepOrder) {
    SortedStringList ids(CompareCase);
    for (const char* id : {"Quorvista.Image", "Quorvista.Brush", "quorvista.a", "Quorvista.Job"})
        EXPECT_GE(ids.InsertSorted(id), 0) << id;
    EXPECT_EQ(ids.InsertSorted("Quorvista.Job"), -1);
    // Byte order puts 'Q' (0x51) before 'q' (0x71), so the lower-case id comes last.
    EXPECT_EQ(Texts(ids), (std::vector<std::string>{"Quorvista.Brush", "Quorvista.Image", "Quorvista.Job",
                                                    "quorvista.a"}));
    EXPECT_EQ(ids.Find("Quorvista.Image"), 1);
    EXPECT_EQ(ids.Find("quorvista.image"), -1);  // case counts here
    EXPECT_EQ(ids.Find("Quorvista.C"), -1);

    SortedStringList empty;
    EXPECT_EQ(empty.Find("x"), -1);
}

TEST(SortedStringListTest, AddExtension) {
    SortedStringList extensions;
    // The cases share one list and depend on their order: "JPG" is refused because ".jpg" already
    // stored jpg, and ".gif" because of "Gif". Texts with nothing left after their dots are
    // refused as well.
    struct Case {
        const char* text;
        bool added;
    } cases[] = {
        {".jpg", true}, {"JPG", false}, {"..Jpg", false}, {"png", true}, {".", false},
        {"...", false}, {"", false},    {nullptr, false}, {"Gif", true}, {".gif", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(extensions.AddExtension(c.text), c.added) << (c.text ? c.text : "null");
    EXPECT_EQ(Texts(extensions), (std::vector<std::string>{"Gif", "jpg", "png"}));
    EXPECT_EQ(extensions.Find("PNG"), 2);
}
