/*
 * Checks how ParseSaverArgWindow finds a window id in the saver's command line, given a callback
 * that says which windows exist. Each row is turned into a full argument list and parsed, and the
 * result is compared with the expected id, or 0 for none. The ids passed to the callback are
 * recorded too, so an invalid number must be dropped before the lookup.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/SaverMode.h"

namespace {

struct WindowArgCase {
    const char* name;
    std::vector<std::string> args;  // after the program
    WId window;
};

class SaverArgWindow : public ::testing::TestWithParam<WindowArgCase> {};

// Windows 1234, 5678 and 0x4d2 (= 1234) exist; 999 has gone.
TEST_P(SaverArgWindow, NamesAnExistingWindowOrNone) {
    // The program name takes index 0 and /SAVER index 1, so the 2 passed below points at the
    // switch that may carry the id.
    std::vector<std::string> argv{"Quorvist"};
    argv.insert(argv.end(), GetParam().args.begin(), GetParam().args.end());
    const std::set<WId> existing{1234, 5678};
    std::vector<WId> asked;
    const WId window = ParseSaverArgWindow(argv, 2, [&](WId id) {
        asked.push_back(id);
        return existing.count(id) != 0;
    });
    EXPECT_EQ(window, GetParam().window);
    // Catches a number cut to 32 bits: 0x1000004d2 would shrink to 0x4d2, which is the existing
    // window 1234.
    for (WId id : asked)
        EXPECT_TRUE(id != 0 && id <= 0xFFFFFFFFu) << "only X window ids are asked about, not " << id;
}

// The number may be joined to the switch or follow as the next argument, which is also tried when
// the first names a gone window: /p:999 then 5678 gives 5678. Decimal text stops at the first
// non-digit, so 1234xyz gives 1234. With /SAVER alone, index 2 lies past the end and the result is
// 0.
INSTANTIATE_TEST_SUITE_P(
    Table, SaverArgWindow,
    ::testing::Values(WindowArgCase{"Colon", {"/SAVER", "/p:1234"}, 1234},
                      WindowArgCase{"BlankInOneArgument", {"/SAVER", "/p 1234"}, 1234},
                      WindowArgCase{"SeparateArgument", {"/SAVER", "/p", "1234"}, 1234},
                      WindowArgCase{"Hexadecimal", {"/SAVER", "/p", "0x4d2"}, 1234},
                      WindowArgCase{"HexadecimalUpper", {"/SAVER", "-p:0X4D2"}, 1234},
                      WindowArgCase{"DashUpperLetter", {"/SAVER", "-P", "5678"}, 5678},
                      WindowArgCase{"NoSeparatorAtAll", {"/SAVER", "/p1234"}, 1234},
                      WindowArgCase{"DecimalAsAtolReadsIt", {"/SAVER", "/p:1234xyz"}, 1234},
                      WindowArgCase{"GoneWindow", {"/SAVER", "/p:999"}, 0},
                      WindowArgCase{"GoneThenNextArgument", {"/SAVER", "/p:999", "5678"}, 5678},
                      WindowArgCase{"GoneInBoth", {"/SAVER", "/p:999", "999"}, 0},
                      WindowArgCase{"NoNumber", {"/SAVER", "/p"}, 0},
                      WindowArgCase{"NotANumber", {"/SAVER", "/p", "window"}, 0},
                      WindowArgCase{"Zero", {"/SAVER", "/p:0"}, 0},
                      WindowArgCase{"DecimalOutOfRange", {"/SAVER", "/p", "99999999999999999999"}, 0},
                      WindowArgCase{"HexadecimalOutOfRange", {"/SAVER", "/p", "0x1000004d2"}, 0},
                      WindowArgCase{"HexadecimalWithASign", {"/SAVER", "/p", "0x-4d2"}, 0},
                      WindowArgCase{"Negative", {"/SAVER", "/p", "-1234"}, 0},
                      WindowArgCase{"NoArgument", {"/SAVER"}, 0},
                      WindowArgCase{"SettingsOwner", {"/SAVER", "/c:5678"}, 5678}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
