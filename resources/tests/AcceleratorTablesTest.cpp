/*
 * Checks the keyboard shortcut tables against the key names shown in the menus and against lists
 * of expected commands. ParseKeyName turns a name such as "Ctrl+Z" into the flags and key code a
 * table row holds, and the tests then look for rows with exactly that pair. Table 100 is matched
 * in both directions, so a missing row and an unexplained one both fail. Table 101 must repeat the
 * rows of table 100, while the menus of 103 and 108 may rely on table 100 for keys their own table
 * lacks.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>

#include "resources/AcceleratorTables.h"
#include "resources/Menus.h"

namespace {

// The flags and key of a menu text's key name ("Ctrl+Shift+T", "Del", "F5").
std::optional<std::pair<BYTE, WORD>> ParseKeyName(const std::string& name) {
    // Bit 0x01 marks a virtual-key row and is set in every result, so a name can never match a
    // character row, whose flags are 0. Callers compare the flags for equality, so a table row
    // with an additional bit set would not match either.
    BYTE flags = 0x01;
    std::string rest = name;
    const std::pair<const char*, BYTE> modifiers[] = {{"Ctrl+", 0x08}, {"Shift+", 0x04}, {"Alt+", 0x10}};
    // Passes repeat until one strips nothing, which makes the order of the modifiers irrelevant.
    // "Shift+Ctrl+X" loses "Shift+" in the first pass, because "Ctrl+" was tried before it, and
    // "Ctrl+" in the second. Prefixes are matched at the start only, so the plus sign that ends
    // "Num+" stays part of the key name.
    for (bool again = true; again;) {
        again = false;
        for (const auto& [prefix, flag] : modifiers) {
            if (rest.rfind(prefix, 0) == 0) {
                rest = rest.substr(std::string(prefix).size());
                flags |= flag;
                again = true;
            }
        }
    }
    // The virtual-key codes of A to Z and 0 to 9 equal their ASCII codes, so the character serves
    // as the key. Lower-case letters and punctuation are not accepted here and end as nullopt.
    if (rest.size() == 1 && ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= '0' && rest[0] <= '9')))
        return std::make_pair(flags, static_cast<WORD>(rest[0]));
    // Needs at least one digit after the F and nothing else, so "F" alone has already been taken
    // as the letter. F1 is 0x70 and the others follow in sequence: "F5" gives 0x70 + 5 - 1 = 0x74.
    if (rest.size() >= 2 && rest[0] == 'F' && rest.find_first_not_of("0123456789", 1) == std::string::npos)
        return std::make_pair(flags, static_cast<WORD>(0x70 + std::stoi(rest.substr(1)) - 1));
    // These names must be spelled exactly as the menus spell them. A menu that introduces another
    // key name needs an entry here, or the tests that parse its text stop at their ASSERT_TRUE.
    const std::pair<const char*, WORD> named[] = {
        {"Del", 0x2E},       {"Ins", 0x2D},   {"Space", 0x20}, {"Enter", 0x0D},
        {"Backspace", 0x08}, {"Esc", 0x1B},   {"Home", 0x24},  {"End", 0x23},
        {"PgUp", 0x21},      {"PgDn", 0x22},  {"Up", 0x26},    {"Down", 0x28},
        {"Left", 0x25},      {"Right", 0x27}, {"Num-", 0x6D},  {"Num+", 0x6B}};
    for (const auto& [text, key] : named) {
        if (rest == text)
            return std::make_pair(flags, key);
    }
    return std::nullopt;
}

}  // namespace

// Ctrl+Shift+T gives 0x01 | 0x08 | 0x04 = 0x0D.
TEST(AcceleratorTables, ParsesKeyNamesLikeTheMenus) {
    EXPECT_EQ(ParseKeyName("Ctrl+Shift+T"), std::make_pair(BYTE(0x0D), WORD('T')));
    EXPECT_EQ(ParseKeyName("Del"), std::make_pair(BYTE(0x01), WORD(0x2E)));
    EXPECT_EQ(ParseKeyName("F5"), std::make_pair(BYTE(0x01), WORD(0x74)));
    // A known modifier does not rescue an unknown key: "Nothing" is left after stripping, and the
    // whole name is rejected.
    EXPECT_FALSE(ParseKeyName("Ctrl+Nothing"));
}

TEST(AcceleratorTables, MainTableAgreesWithTheMainMenu) {
    const AcceleratorResource* table = FindAcceleratorResource(100);
    ASSERT_NE(table, nullptr);
    const MenuResource* menu = FindMenuResource(100);
    ASSERT_NE(menu, nullptr);

    std::set<std::pair<BYTE, WORD>> keys;
    for (const AcceleratorRow& row : table->rows) {
        EXPECT_TRUE(row.fVirt & accel::kVirtKey) << row.cmd;
        // The pair of flags and key must be unique, since one key press can give only one command.
        // Several keys may still share a command, as undo's do.
        EXPECT_TRUE(keys.insert({row.fVirt, row.key}).second)
            << "key " << row.key << " with flags " << int(row.fVirt) << " given twice";
    }

    // Being a set of commands, it counts a command once even when several menu items show it. The
    // row count at the end of the test depends on that, and on each command having a single key in
    // the menu texts.
    std::set<WORD> named;  // commands whose menu text names their key
    for (const MenuRow& row : menu->rows) {
        const size_t tab = row.text.find('\t');
        // Rows with id 0 carry no command to compare, and a text without a tab names no key.
        if (row.id == 0 || tab == std::string::npos)
            continue;
        const auto key = ParseKeyName(row.text.substr(tab + 1));
        // A fatal check, because the key is dereferenced just below.
        ASSERT_TRUE(key) << row.text;
        bool found = false;
        for (const AcceleratorRow& accelerator : table->rows)
            found = found || (accelerator.fVirt == key->first && accelerator.key == key->second &&
                              accelerator.cmd == row.id);
        EXPECT_TRUE(found) << row.id << " " << row.text;
        named.insert(static_cast<WORD>(row.id));
    }

    // Keys without a menu text: the second keys of undo, redo, cut and copy, and help.
    const std::set<std::pair<std::string, WORD>> seconds = {{"Alt+Backspace", 57643},
                                                            {"Shift+Alt+Backspace", 57644},
                                                            {"Shift+Del", 57635},
                                                            {"Ctrl+Ins", 57634},
                                                            {"F1", 57670}};
    // Counts the second keys apart from the menu commands, because their commands can already be
    // in the named set.
    size_t unnamed = 0;
    for (const auto& [name, command] : seconds) {
        const auto key = ParseKeyName(name);
        ASSERT_TRUE(key) << name;
        bool found = false;
        for (const AcceleratorRow& row : table->rows)
            found = found || (row.fVirt == key->first && row.key == key->second && row.cmd == command);
        EXPECT_TRUE(found) << name;
        ++unnamed;
    }
    // The loops above prove that each expected row exists; equal counts then leave no room for
    // further rows.
    EXPECT_EQ(table->rows.size(), named.size() + unnamed) << "rows that no menu text or second key explains";
}

TEST(AcceleratorTables, ImageWindowTableHasTheMenuKeysAndTheViewsKeyboardCommands) {
    const AcceleratorResource* main = FindAcceleratorResource(100);
    const AcceleratorResource* table = FindAcceleratorResource(101);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(table, nullptr);
    // All three values must match in one row, so a key bound to a different command counts as
    // absent.
    auto has = [table](BYTE flags, WORD key, WORD command) {
        for (const AcceleratorRow& row : table->rows)
            if (row.fVirt == flags && row.key == key && row.cmd == command)
                return true;
        return false;
    };
    std::set<std::pair<BYTE, WORD>> keys;
    for (const AcceleratorRow& row : table->rows)
        EXPECT_TRUE(keys.insert({row.fVirt, row.key}).second)
            << "key " << row.key << " with flags " << int(row.fVirt) << " given twice";
    // The image windows' menus name the same keys as the main menu.
    for (const AcceleratorRow& row : main->rows)
        EXPECT_TRUE(has(row.fVirt, row.key, row.cmd)) << row.cmd;

    struct Row {
        const char* name;  // a key name, or one character for a character row
        WORD command;
    };
    // A list of required rows, not the full table: no row count is checked in this test.
    const Row rows[] = {
        {"Enter", 879},
        {"Esc", 592},
        {"Home", 701},
        {"Ctrl+Home", 701},
        {"End", 589},
        {"Ctrl+End", 589},
        {"PgUp", 824},
        {"Ctrl+PgUp", 824},
        {"PgDn", 823},
        {"Ctrl+PgDn", 823},
        {"Up", 963},
        {"Down", 556},
        {"Left", 763},
        {"Right", 880},
        {"Alt+Home", 720},
        {"Alt+End", 721},
        {"Alt+PgDn", 722},
        {"Alt+PgUp", 723},
        {"Num-", 1028},
        {"Num+", 1029},
        {"Space", 501},
        {"Shift+R", 890},
        {"Ctrl+Shift+R", 975},
        {"Ctrl+Shift+G", 970},
        {"Ctrl+Shift+Z", 997},
        {"Ctrl+Shift+A", 1026},
        {"Ctrl+X", 57635},
        {"Shift+Del", 57635},
        {"Ctrl+C", 57634},
        {"Ctrl+Ins", 57634},
        {"Ctrl+M", 573},
        {"Ctrl+E", 582},
        {"Ctrl+L", 581},
        {"Ctrl+T", 33433},
        {"Ctrl+A", 583},
        {"Ctrl+I", 584},
        {"Del", 575},
        {"Ctrl+P", 57607},
        {"Shift+N", 909},
        {"[", 550},
        {"]", 747},
        {"\x1b", 549},
        {"\x1d", 746},
        {"{", 551},
        {"}", 748},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string name = row.name;
        // A one-character name stands for a character row with flags 0. That keeps "\x1b", the
        // character Ctrl+[ produces, with command 549, apart from the "Esc" key, which has the
        // same code 0x1B but flag 0x01 and command 592. A plain letter key could therefore not be
        // listed here by its name.
        if (name.size() == 1) {
            EXPECT_TRUE(has(0, static_cast<BYTE>(name[0]), row.command));
            continue;
        }
        const auto key = ParseKeyName(name);
        ASSERT_TRUE(key);
        EXPECT_TRUE(has(key->first, key->second, row.command));
    }
}

TEST(AcceleratorTables, CatalogWindowTableAgreesWithItsMenuAndHasTheViewsKeys) {
    const AcceleratorResource* table = FindAcceleratorResource(103);
    const AcceleratorResource* main = FindAcceleratorResource(100);
    const MenuResource* menu = FindMenuResource(103);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(menu, nullptr);
    // Returns int so that -1 can mean "no such key" without colliding with a command, which is a
    // WORD from 0 to 65535.
    auto command = [](const AcceleratorResource* resource, BYTE flags, WORD key) -> int {
        for (const AcceleratorRow& row : resource->rows)
            if (row.fVirt == flags && row.key == key)
                return row.cmd;
        return -1;
    };
    std::set<std::pair<BYTE, WORD>> keys;
    for (const AcceleratorRow& row : table->rows)
        EXPECT_TRUE(keys.insert({row.fVirt, row.key}).second)
            << "key " << row.key << " with flags " << int(row.fVirt) << " given twice";
    // A key a menu item names gives that command: the window's own key, or
    // the main window's when the window has none.
    for (const MenuRow& row : menu->rows) {
        const size_t tab = row.text.find('\t');
        if (row.id == 0 || tab == std::string::npos)
            continue;
        const auto key = ParseKeyName(row.text.substr(tab + 1));
        ASSERT_TRUE(key) << row.text;
        // The window's own table is asked first, so a key it binds to another command fails the
        // test even if the main table has the right one.
        int given = command(table, key->first, key->second);
        if (given < 0)
            given = command(main, key->first, key->second);
        EXPECT_EQ(given, static_cast<int>(row.id)) << row.text;
    }
    struct Row {
        const char* name;
        WORD command;
    };
    const Row rows[] = {
        {"Home", 701},         {"Shift+Home", 701},  {"Ctrl+Home", 701},  {"End", 589},
        {"Ctrl+End", 589},     {"Left", 763},        {"Shift+Left", 763}, {"Right", 880},
        {"Space", 880},        {"Shift+Space", 880}, {"Up", 963},         {"Ctrl+Up", 963},
        {"Down", 556},         {"PgUp", 824},        {"PgDn", 823},       {"Shift+PgDn", 823},
        {"Enter", 590},        {"Shift+Enter", 525}, {"Alt+Enter", 526},  {"Del", 523},
        {"Shift+Del", 522},    {"Shift+U", 531},     {"Shift+W", 530},    {"Ctrl+Shift+I", 974},
        {"Ctrl+Shift+U", 977}, {"F1", 57670},
    };
    for (const Row& row : rows) {
        const auto key = ParseKeyName(row.name);
        ASSERT_TRUE(key) << row.name;
        EXPECT_EQ(command(table, key->first, key->second), row.command) << row.name;
    }
    // The keypad's / and * adjust the original image; with Shift its contrast.
    EXPECT_EQ(command(table, 0x01, 0x6F), 506);
    // Raw codes are used because ParseKeyName has no names for these keys. Flags 0x05 are the
    // virtual-key bit 0x01 plus Shift, 0x04.
    EXPECT_EQ(command(table, 0x01, 0x6A), 507);
    EXPECT_EQ(command(table, 0x05, 0x6F), 538);
    EXPECT_EQ(command(table, 0x05, 0x6A), 539);
}

TEST(AcceleratorTables, WebPageTableAgreesWithItsMenuAndHasTheViewsKeys) {
    const AcceleratorResource* table = FindAcceleratorResource(108);
    const AcceleratorResource* main = FindAcceleratorResource(100);
    const MenuResource* menu = FindMenuResource(108);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(menu, nullptr);
    auto command = [](const AcceleratorResource* resource, BYTE flags, WORD key) -> int {
        for (const AcceleratorRow& row : resource->rows)
            if (row.fVirt == flags && row.key == key)
                return row.cmd;
        return -1;
    };
    std::set<std::pair<BYTE, WORD>> keys;
    for (const AcceleratorRow& row : table->rows)
        EXPECT_TRUE(keys.insert({row.fVirt, row.key}).second)
            << "key " << row.key << " with flags " << int(row.fVirt) << " given twice";
    for (const MenuRow& row : menu->rows) {
        const size_t tab = row.text.find('\t');
        if (row.id == 0 || tab == std::string::npos)
            continue;
        const auto key = ParseKeyName(row.text.substr(tab + 1));
        ASSERT_TRUE(key) << row.text;
        // The main table is consulted only when the page's table does not bind the key at all.
        int given = command(table, key->first, key->second);
        if (given < 0)
            given = command(main, key->first, key->second);
        EXPECT_EQ(given, static_cast<int>(row.id)) << row.text;
    }
    struct Row {
        const char* name;
        WORD command;
    };
    const Row rows[] = {
        {"Ctrl+Z", 57643},     {"Ctrl+Y", 57644},     {"Ctrl+X", 57635},      {"Ctrl+C", 57634},
        {"Ctrl+T", 33433},     {"Del", 575},          {"Ctrl+Shift+R", 975},  {"Ctrl+Shift+G", 970},
        {"Ctrl+Shift+E", 966}, {"Ctrl+Shift+Z", 997}, {"Ctrl+Shift+A", 1026}, {"Num+", 1029},
        {"Num-", 1028},        {"Home", 701},         {"Ctrl+Home", 701},     {"End", 589},
        {"Ctrl+End", 589},     {"PgUp", 824},         {"Ctrl+PgUp", 824},     {"PgDn", 823},
        {"Ctrl+PgDn", 823},    {"Left", 763},         {"Right", 880},         {"Up", 963},
        {"Down", 556},
    };
    for (const Row& row : rows) {
        const auto key = ParseKeyName(row.name);
        ASSERT_TRUE(key) << row.name;
        EXPECT_EQ(command(table, key->first, key->second), row.command) << row.name;
    }
    // With unique keys in the table and 25 different keys found in it, equal sizes mean the table
    // holds exactly these rows. A new shortcut in table 108 therefore has to be added to the list
    // as well.
    EXPECT_EQ(table->rows.size(), std::size(rows));
}
