#include <gtest/gtest.h>

#include <QLocale>

#include "platform/LocaleCompare.h"

namespace {

// Each case runs under its locale; the default locale is restored after.
class LocaleCompareTest : public ::testing::Test {
protected:
    void TearDown() override { QLocale::setDefault(m_locale); }

    const QLocale m_locale;
};

int Sign(int value) {
    return (value > 0) - (value < 0);
}

}  // namespace

TEST_F(LocaleCompareTest, WordOrderOfTheLocaleThenBytes) {
    struct Case {
        QLocale::Language language;
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        // Letters before case: people's order, not the bytes'.
        {QLocale::English, "apple.jpg", "Zoo.jpg", -1},
        {QLocale::English, "b.jpg", "B.kzr", -1},
        {QLocale::English, "/x/\xC3\x84.jpg", "/x/b.jpg", -1},
        {QLocale::English, "/x/a.jpg", "/x/\xC3\x84.jpg", -1},
        // Case-sensitive: the same letters in two cases are not equal.
        {QLocale::English, "a", "A", -1},
        {QLocale::English, "same", "same", 0},
        // Equal words (a precomposed letter and its decomposed form) by their bytes.
        {QLocale::English, "a\xCC\x88", "\xC3\xA4", -1},
        {QLocale::German, "\xC3\xA4rger", "zebra", -1},
        // The C locale orders by code point.
        {QLocale::C, "Zoo.jpg", "apple.jpg", -1},
        {QLocale::C, "z", "\xC3\x84", -1},
    };
    for (const Case& c : cases) {
        QLocale::setDefault(QLocale(c.language));
        EXPECT_EQ(Sign(CompareLocale(c.a, c.b)), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(Sign(CompareLocale(c.b, c.a)), -c.expected) << c.b << " vs " << c.a;
    }
}
