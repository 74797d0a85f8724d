/*
 * Checks the conversions between UTF-8, UTF-16 and code page 1252: exact results, the lossless
 * flag, and '?' for what cannot be mapped.
 */
#include <gtest/gtest.h>

#include "platform/TextCodec.h"

TEST(TextCodec, EveryCp1252ByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    // Starts false here, and true in the malformed cases, so the codec itself has to write the
    // flag.
    bool lossless = false;
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all), &lossless), all);
    EXPECT_TRUE(lossless);
}

TEST(TextCodec, MapsTheCodePageCharacters) {
    EXPECT_EQ(Cp1252ToUtf8("\x80\xE9\x9F\x81"), "\u20AC\u00E9\u0178\u0081");
    // The literal is split after \x80 because the hex escape would take the following 5 as one
    // more digit.
    EXPECT_EQ(Utf8ToCp1252("Caf\u00E9 \u20AC5 \u2014"),
              "Caf\xE9 \x80"
              "5 \x97");
}

TEST(TextCodec, UnmappableAndMalformedInputBecomesQuestionMarks) {
    struct Case {
        const char* name;
        std::string utf8;
        std::string expected;
    };
    // The bytes of a malformed sequence count one by one: C0 AF gives two marks, ED A0 80 three.
    const Case cases[] = {
        {"outside the code page", "a\u4E2Db", "a?b"}, {"beyond the basic plane", "a\U0001F600b", "a?b"},
        {"stray continuation", "a\x80z", "a?z"},      {"truncated sequence", "a\xC3", "a?"},
        {"overlong slash", "\xC0\xAF", "??"},         {"encoded surrogate", "\xED\xA0\x80", "???"},
    };
    for (const Case& c : cases) {
        bool lossless = true;
        EXPECT_EQ(Utf8ToCp1252(c.utf8, &lossless), c.expected) << c.name;
        EXPECT_FALSE(lossless) << c.name;
    }
}

TEST(TextCodec, Utf16ToCp1252) {
    EXPECT_EQ(Utf16ToCp1252(u"A\u20AC\u00FF"), "A\x80\xFF");
    EXPECT_EQ(Utf16ToCp1252(u"x\U0001F600y"), "x?y");  // a pair gives one '?'
    const char16_t lone[] = {u'a', 0xD800, u'b', 0};
    EXPECT_EQ(Utf16ToCp1252(lone), "a?b");
}
