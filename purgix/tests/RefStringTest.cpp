/*
 * Checks RefString, a string whose copies share one counted block until one of them is written.
 * The tests compare c_str() pointers to tell sharing from copying and use GetRefCount to see how
 * many strings hold a block. Writing goes through GetBuffer, which gives the string a block of its
 * own and locks it, and ReleaseBuffer, which sets the length and ends the lock.
 */
#include "purgix/RefString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/ResourceModule.h"

TEST(RefStringTest, EmptyStringsShareOneUncountedBlock) {
    RefString a;
    RefString b(nullptr);
    RefString c("");
    EXPECT_EQ(a.c_str(), b.c_str());
    EXPECT_EQ(a.c_str(), c.c_str());
    RefString d(a);
    d = c;
    // Four strings use this block, yet its count reads 0, as the shared empty block is not
    // counted.
    EXPECT_EQ(d.GetRefCount(), 0);
    EXPECT_STREQ(d, "");
    EXPECT_EQ(d.GetLength(), 0);
}

TEST(RefStringTest, CopiesShareUntilOneIsWritten) {
    RefString a("Quorvist");
    RefString b(a);
    EXPECT_EQ(a.c_str(), b.c_str());
    EXPECT_EQ(a.GetRefCount(), 2);

    a = a;  // self-assignment leaves it as it is
    EXPECT_STREQ(a, "Quorvist");
    EXPECT_EQ(a.GetRefCount(), 2);

    // b leaves the shared block here, so the strcpy below can't reach a, whose count drops to 1.
    char* buffer = b.GetBuffer(20);
    EXPECT_NE(buffer, a.c_str());
    std::strcpy(buffer, "Purgix");
    b.ReleaseBuffer();
    EXPECT_STREQ(a, "Quorvist");
    EXPECT_STREQ(b, "Purgix");
    EXPECT_EQ(b.GetLength(), 6);
    EXPECT_EQ(a.GetRefCount(), 1);

    // Releasing a buffer never taken leaves the other holder's text alone.
    RefString c(a);
    // Cutting to 3 puts a terminator into the text, so c needs a block of its own first, or a
    // would read "Quo" too.
    c.ReleaseBuffer(3);
    EXPECT_STREQ(c, "Quo");
    EXPECT_STREQ(a, "Quorvist");
}

TEST(RefStringTest, LockedStringsAreCopiedNotShared) {
    RefString a("abc");
    char* buffer = a.GetBuffer(10);
    // The pointer in buffer can still write to a's block, so b can't share it; the 'X' written
    // below must not show in b.
    RefString b(a);
    EXPECT_NE(b.c_str(), a.c_str());
    EXPECT_STREQ(b, "abc");
    buffer[1] = 'X';
    a.ReleaseBuffer();
    EXPECT_STREQ(a, "aXc");
    EXPECT_STREQ(b, "abc");
    EXPECT_EQ(b.GetRefCount(), 1);
    // Assigning to a locked string copies too; the string is unlocked after.
    RefString c("zz");
    c.GetBuffer(4);
    c = b;
    EXPECT_NE(c.c_str(), b.c_str());
    EXPECT_STREQ(c, "abc");
}

TEST(RefStringTest, BufferLengths) {
    RefString a("hello");
    char* chars = a.GetBufferSetLength(3);
    EXPECT_STREQ(chars, "hel");
    EXPECT_EQ(a.GetLength(), 3);
    a.ReleaseBuffer(3);

    RefString b;
    std::strcpy(b.GetBuffer(8), "12345678");
    b.ReleaseBuffer(-1);
    EXPECT_EQ(b.GetLength(), 8);
    b.GetBuffer(8);
    b.ReleaseBuffer(100);  // never past the block
    EXPECT_EQ(b.GetLength(), 8);
}

TEST(RefStringTest, InsertFindMid) {
    struct Case {
        const char* text;
        int position;
        const char* insert;
        const char* expected;
    } cases[] = {
        {"bd", 1, "c", "bcd"}, {"bd", -5, "a", "abd"}, {"bd", 99, "e", "bde"},
        {"", 0, "x", "x"},     {"ab", 1, "", "ab"},    {"ab", 1, nullptr, "ab"},
    };
    for (const Case& c : cases) {
        RefString s(c.text);
        RefString other(s);
        // Positions are clamped to the text, -5 to 0 and 99 to 2, and the new length is returned
        // even when nothing is inserted.
        EXPECT_EQ(s.Insert(c.position, c.insert), int(std::strlen(c.expected))) << c.text;
        EXPECT_STREQ(s, c.expected);
        EXPECT_STREQ(other, c.text);
    }
    RefString self("ab");
    // The inserted text is the string's own, read while the string is rebuilt: "a" + "ab" + "b".
    self.Insert(1, self);
    EXPECT_STREQ(self, "aabb");

    RefString path("a.b.c");
    EXPECT_EQ(path.Find('.'), 1);
    EXPECT_EQ(path.Find('.', 2), 3);
    EXPECT_EQ(path.Find('.', 4), -1);
    EXPECT_EQ(path.Find('a', 5), -1);
    EXPECT_EQ(path.Find('a', 6), -1);
    EXPECT_EQ(path.Find('z'), -1);

    EXPECT_STREQ(path.Mid(2, 1), "b");
    EXPECT_STREQ(path.Mid(2), "b.c");
    // A negative start counts as 0 and leaves the count at 2.
    EXPECT_STREQ(path.Mid(-3, 2), "a.");
    EXPECT_STREQ(path.Mid(4, 99), "c");
    EXPECT_STREQ(path.Mid(9), "");
    EXPECT_STREQ(path.Mid(1, -1), "");
}

TEST(RefStringTest, FormatIsExactlyAsLongAsItsResult) {
    RefString s;
    // %*d takes two arguments, the width 6 and the value 7.
    s.Format("%s %d %5.2f %c %*d|%-8s|%#x", "Quorvist", -42, 3.14159, 'Q', 6, 7, "ab", 255);
    EXPECT_STREQ(s, "Quorvist -42  3.14 Q      7|ab      |0xff");
    EXPECT_EQ(s.GetLength(), int(std::strlen(s)));
    const std::string big(5000, 'x');
    s.Format("<%s>", big.c_str());
    EXPECT_EQ(s.GetLength(), 5002);
    s.Format("%s", "");
    EXPECT_EQ(s.GetRefCount(), 0);
}

TEST(RefStringTest, LoadStringFromAModule) {
    static const ModuleString strings[] = {{7, "Seven"}, {1024, "Uninstall"}};
    static const ResourceModule module{"test/rcdata", strings, 2};
    RefString s("old");
    EXPECT_TRUE(s.LoadString(&module, 1024));
    EXPECT_STREQ(s, "Uninstall");
    EXPECT_FALSE(s.LoadString(&module, 8));
    EXPECT_STREQ(s, "");
    EXPECT_FALSE(s.LoadString(nullptr, 7));
}
