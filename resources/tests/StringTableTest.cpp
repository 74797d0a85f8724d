/*
 * Tests the string table from three sides: the order of its entries, lookup by id of a whole text
 * or one of its lines, and the filling of %s markers. Ids missing from the table are looked up
 * too, to pin down what the caller gets back.
 */
#include <gtest/gtest.h>

#include "resources/Resource.h"
#include "resources/StringTable.h"

TEST(StringTable, IdsAreSortedAndUnique) {
    // Stops one entry early because the body reads e + 1; strict less-than catches duplicate ids
    // as well as misplaced ones.
    for (const StringTableEntry* e = StringTableBegin(); e + 1 < StringTableEnd(); ++e)
        EXPECT_LT(e->id, (e + 1)->id) << "after id " << e->id;
}

TEST(StringTable, LooksUpByIdAndReportsMissingIds) {
    std::string s = "unchanged";
    EXPECT_TRUE(LoadString(IDS_SEC_DLGPOS, s));
    EXPECT_EQ(s, "DlgPos");
    EXPECT_EQ(LoadStr(IDS_KEY_DLGPOS_FORMAT), "\"Dlg%u\"");
    // The first and last entries are where a search is likeliest to be off by one.
    EXPECT_EQ(LoadStr(StringTableBegin()->id), StringTableBegin()->text);
    EXPECT_EQ(LoadStr((StringTableEnd() - 1)->id), (StringTableEnd() - 1)->text);
    s = "unchanged";
    EXPECT_FALSE(LoadString(1, s));
    EXPECT_EQ(s, "unchanged");
    EXPECT_EQ(LoadStr(99999), "");
}

TEST(StringTable, LinesOfATextByNumber) {
    // 536: "Show or hide the color selection bar\nToggle Color Selection Bar\nColors"
    EXPECT_EQ(LoadStrLine(536, 0), "Show or hide the color selection bar");
    EXPECT_EQ(LoadStrLine(536, 1), "Toggle Color Selection Bar");
    EXPECT_EQ(LoadStrLine(536, 2), "Colors");
    // Two line breaks make three lines, 0 to 2, so 3 is the first number past the end.
    EXPECT_EQ(LoadStrLine(536, 3), "");
    EXPECT_EQ(LoadStrLine(IDS_SEC_DLGPOS, 0), "DlgPos");  // one line
    EXPECT_EQ(LoadStrLine(99999, 0), "");
}

TEST(StringTable, FillsMarkersInOrderAndTakesValuesAsText) {
    struct Case {
        const char* pattern;
        std::initializer_list<std::string_view> values;
        const char* filled;
    } cases[] = {
        {"Error opening file '%s'", {"a.jpg"}, "Error opening file 'a.jpg'"},
        {"%s replaces %s?", {"new", "old"}, "new replaces old?"},
        {"%s and %s", {"one"}, "one and %s"},      // markers beyond the values stay
        {"%s then %s", {"%s", "b"}, "%s then b"},  // a value is never a marker
        {"no marker", {"x"}, "no marker"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FillStr(c.pattern, c.values), c.filled) << c.pattern;
}
