/*
 * Tables of command lines and single switches pin down how the screen saver mode is chosen. The
 * argument after the program name must be /SAVER in any letter case. The next one then decides:
 * none or c means settings, p means preview, and any other text in the table means full screen.
 */
#include "common/SaverSwitch.h"

#include <gtest/gtest.h>

TEST(SaverSwitch, ModeFromTheArguments) {
    struct Case {
        std::vector<std::string> args;
        int mode;
    } const cases[] = {
        {{"Quorvist"}, SAVER_MODE_NORMAL},
        {{"Quorvist", "photo.jpg"}, SAVER_MODE_NORMAL},
        {{"Quorvist", "photo.jpg", "/SAVER", "/s"}, SAVER_MODE_NORMAL},  // only the first argument counts
        {{"Quorvist", "-SAVER"}, SAVER_MODE_NORMAL},
        {{"Quorvist", "/SAVERS"}, SAVER_MODE_NORMAL},
        {{"Quorvist", "/SAVER"}, SAVER_MODE_SETTINGS},
        {{"Quorvist", "/saver"}, SAVER_MODE_SETTINGS},
        {{"Quorvist", "/SaVeR", "/c:5678"}, SAVER_MODE_SETTINGS},
        {{"Quorvist", "/SAVER", "C"}, SAVER_MODE_SETTINGS},
        {{"Quorvist", "/SAVER", "-P", "5678"}, SAVER_MODE_PREVIEW},
        {{"Quorvist", "/SAVER", "/p:1234"}, SAVER_MODE_PREVIEW},
        {{"Quorvist", "/SAVER", "/s"}, SAVER_MODE_FULLSCREEN},
        {{"Quorvist", "/SAVER", "/x"}, SAVER_MODE_FULLSCREEN},
        {{"Quorvist", "/SAVER", ""}, SAVER_MODE_FULLSCREEN},
        {{"Quorvist", "/SAVER", "//c"}, SAVER_MODE_FULLSCREEN},  // only one leading "/" is skipped
    };
    for (const Case& c : cases) {
        // The brackets keep an empty argument visible in the failure message, as in
        // [Quorvist][/SAVER][].
        std::string line;
        for (const auto& a : c.args)
            line += "[" + a + "]";
        EXPECT_EQ(ParseSaverSwitch(c.args), c.mode) << line;
    }
}

TEST(SaverSwitch, LetterMatchSkipsOneLeadingDashOrSlash) {
    // Only the first character after the optional mark is compared, ignoring case on both sides,
    // so "/c:5678" matches c. A lone "/" leaves no letter to match.
    struct Case {
        const char* text;
        char letter;
        bool match;
    } const cases[] = {
        {"/p", 'p', true},  {"-P", 'p', true},   {"p:12", 'P', true}, {"/c:5678", 'c', true},
        {"/s", 'p', false}, {"//p", 'p', false}, {"--c", 'c', false}, {"/", 'p', false},
        {"", 'p', false},   {"x/p", 'p', false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchSaverLetter(c.text, c.letter), c.match) << c.text << " " << c.letter;
}
