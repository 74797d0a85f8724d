/*
 * Checks the conversions between values and text: hex colours, plain and grouped numbers, numbered
 * file names, and comma-separated fields. The Pop functions take a field off the front of a
 * string, the Append functions add one at the end, and the Scan functions move a pointer along the
 * text. Many checks concern malformed input, which must give a defined value or leave the source
 * untouched.
 */
#include "common/TextFormats.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(TextFormats, HexColors) {
    std::string s;
    FormatHexColor(s, RGB(255, 128, 0));
    EXPECT_EQ(s, "#FF8000");
    FormatHexColor(s, RGB(1, 0xAB, 0x0C));
    EXPECT_EQ(s, "#01AB0C");

    const COLORREF def = RGB(1, 2, 3);
    // Each channel needs two digits and keeps the default's value without them: "FF8" sets red,
    // ignores the lone 8 and leaves green at 2. Digits after the sixth are ignored.
    const struct {
        const char* text;
        COLORREF expect;
    } rows[] = {
        {"#FF8000", RGB(255, 128, 0)},
        {"ff8000", RGB(255, 128, 0)},
        {"FF8", RGB(255, 2, 3)},
        {"#GG0000", RGB(255, 0, 0)},
        {"#", def},
        {"", def},
        {"#12345", RGB(0x12, 0x34, 3)},
        {"#1234567", RGB(0x12, 0x34, 0x56)},
    };
    for (const auto& r : rows)
        EXPECT_EQ(ParseHexColor(r.text, def), r.expect) << r.text;
    EXPECT_EQ(HexToInt("7f"), 127);
    EXPECT_EQ(HexToInt("#1"), 1);           // '#' counts as 0
    EXPECT_EQ(HexToInt("FFFFFFFFFF"), -1);  // wraps, never overflows
}

TEST(TextFormats, RealsAndThousands) {
    // The width is only a minimum and its padding is removed. Trailing zeros go only after a
    // decimal point, so 10 with no decimals stays "10".
    const struct {
        double v;
        int width, decimals;
        const char* expect;
    } rows[] = {
        {2.50, 6, 3, "2.5"},      {3.0, 5, 2, "3"},     {10.0, 5, 0, "10"},
        {-0.125, 8, 3, "-0.125"}, {100.0, 1, 1, "100"},
    };
    std::string s;
    for (const auto& r : rows) {
        FormatReal(r.v, r.width, r.decimals, s);
        EXPECT_EQ(s, r.expect) << r.v;
    }
    // FormatThousands appends to the string, unlike FormatReal, so the string is cleared between
    // calls.
    s = "x";
    FormatThousands(999, s);
    EXPECT_EQ(s, "x999");
    s.clear();
    FormatThousands(1000, s);
    EXPECT_EQ(s, "1,000");
    s.clear();
    FormatThousands(1234567, s);
    EXPECT_EQ(s, "1,234,567");
    s.clear();
    FormatThousands(0, s);
    EXPECT_EQ(s, "0");
}

// The base name of a numbered file pattern used to be a format string; a
// "%" in it must come out as it stands.
TEST(TextFormats, NumberedNamesNeverTreatTheNameAsFormat) {
    NumberedNameFormat f;
    BuildNumberedNameFormat(f, "Photo", 1, 3, 20);
    EXPECT_EQ(f.digits, 3);
    EXPECT_EQ(FormatNumberedName(f, 7, "jpg"), "Photo007.jpg");
    // Ten numbers from 995 run past 999, so the digit count grows from the requested 1 to 4.
    BuildNumberedNameFormat(f, "Scan%s%n%d", 995, 1, 10);
    EXPECT_EQ(f.digits, 4);
    EXPECT_EQ(FormatNumberedName(f, 1005, "%s"), "Scan%s%n%d1005.%s");
    BuildNumberedNameFormat(f, "x", 0, 3, 0);
    EXPECT_EQ(FormatNumberedName(f, -7, "png"), "x-07.png");  // as "%03d" would
}

TEST(TextFormats, StringsAndLineBreaks) {
    // The length limit leaves out the terminator, so 7 is the largest one this buffer can take.
    char buf[8];
    std::string s = "  abcdefghij ";
    // Trimming comes before cutting, so the leading spaces use up none of the 5 characters. The
    // source string is changed to the same text.
    CopyStringTruncated(buf, s, 5, true);
    EXPECT_STREQ(buf, "abcde");
    EXPECT_EQ(s, "abcde");
    s = " ab ";
    CopyStringTruncated(buf, s, 7, false);
    EXPECT_STREQ(buf, " ab ");
    CopyStringTruncated(buf, s, 0, true);
    EXPECT_STREQ(buf, "");
    s = "a\xC3\xA9z";  // a, e-acute, z: cut before the two-byte character
    CopyStringTruncated(buf, s, 2, false);
    EXPECT_STREQ(buf, "a");

    s = "a\r\nb\tc";
    // The pair "\r\n" becomes one space, not two.
    FlattenLineBreaks(s);
    EXPECT_EQ(s, "a b c");
}

TEST(TextFormats, CommaFields) {
    std::string t = "12,7,";
    int v = 0;
    ASSERT_TRUE(PopCsvInt(t, v));
    EXPECT_EQ(v, 12);
    EXPECT_EQ(t, "7,");
    // A field counts only when a comma closes it; without one nothing is taken from the text.
    t = "12";
    EXPECT_FALSE(PopCsvInt(t, v));
    EXPECT_EQ(t, "12");
    t = "";
    EXPECT_FALSE(PopCsvInt(t, v));

    const struct {
        const char* text;
        int expect;
    } ints[] = {
        {" -3x,", -3}, {"abc,", 0}, {"+8,", 8}, {"99999999999,", INT_MAX}, {"-99999999999,", INT_MIN}};
    // The value is the number at the start of the field, clamped to the int range. The whole field
    // is removed, including stray characters such as the x in "-3x".
    for (const auto& r : ints) {
        t = r.text;
        ASSERT_TRUE(PopCsvInt(t, v)) << r.text;
        EXPECT_EQ(v, r.expect) << r.text;
        EXPECT_EQ(t, "");
    }
    double d = 1;
    t = "0.25,nan,1e999,";
    ASSERT_TRUE(PopCsvReal(t, d));
    EXPECT_EQ(d, 0.25);
    ASSERT_TRUE(PopCsvReal(t, d));
    EXPECT_EQ(d, 0.0);  // never a value that is not a number
    ASSERT_TRUE(PopCsvReal(t, d));
    EXPECT_EQ(d, 0.0);

    COLORREF c = 0;
    // Channels keep their low byte: 300 - 256 = 44. The first call leaves "4,5,", and the second
    // fails for want of a third field without changing the colour.
    t = "300,2,3,4,5,";
    ASSERT_TRUE(PopCsvColor(t, c));
    EXPECT_EQ(c, RGB(44, 2, 3));
    EXPECT_FALSE(PopCsvColor(t, c));
    EXPECT_EQ(t, "");  // the two fields taken stay taken
    EXPECT_EQ(c, RGB(44, 2, 3));

    std::string out;
    AppendCsvInt(out, 12);
    AppendCsvInt(out, -3);
    AppendCsvReal(out, 0.5);
    AppendCsvColor(out, RGB(255, 128, 0));
    // Every append closes its fields with a comma, which is what the Pop functions need to read
    // them back.
    EXPECT_EQ(out, "12,-3,0.500000,255,128,0,");
}

TEST(TextFormats, ScanFields) {
    const char* p = "  12 -3.5e1 x";
    int i = 0;
    double d = 0;
    ASSERT_TRUE(ScanInt(p, i));
    EXPECT_EQ(i, 12);
    ASSERT_TRUE(ScanReal(p, d));
    EXPECT_EQ(d, -35.0);
    // A failed scan must leave the pointer where it was, so the caller can try another type at the
    // same place.
    const char* const rest = p;
    EXPECT_FALSE(ScanReal(p, d));
    EXPECT_FALSE(ScanInt(p, i));
    EXPECT_EQ(p, rest);
    p = " nan";
    EXPECT_FALSE(ScanReal(p, d));
    p = "-";
    EXPECT_FALSE(ScanInt(p, i));
}

}  // namespace
