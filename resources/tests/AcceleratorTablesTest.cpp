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
    BYTE flags = 0x01;
    std::string rest = name;
    const std::pair<const char*, BYTE> modifiers[] = {{"Ctrl+", 0x08}, {"Shift+", 0x04}, {"Alt+", 0x10}};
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
    if (rest.size() == 1 && ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= '0' && rest[0] <= '9')))
        return std::make_pair(flags, static_cast<WORD>(rest[0]));
    if (rest.size() >= 2 && rest[0] == 'F' && rest.find_first_not_of("0123456789", 1) == std::string::npos)
        return std::make_pair(flags, static_cast<WORD>(0x70 + std::stoi(rest.substr(1)) - 1));
    const std::pair<const char*, WORD> named[] = {
        {"Del", 0x2E}, {"Ins", 0x2D}, {"Space", 0x20}, {"Enter", 0x0D}, {"Backspace", 0x08}};
    for (const auto& [text, key] : named) {
        if (rest == text)
            return std::make_pair(flags, key);
    }
    return std::nullopt;
}

}  // namespace

TEST(AcceleratorTables, ParsesKeyNamesLikeTheMenus) {
    EXPECT_EQ(ParseKeyName("Ctrl+Shift+T"), std::make_pair(BYTE(0x0D), WORD('T')));
    EXPECT_EQ(ParseKeyName("Del"), std::make_pair(BYTE(0x01), WORD(0x2E)));
    EXPECT_EQ(ParseKeyName("F5"), std::make_pair(BYTE(0x01), WORD(0x74)));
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
        EXPECT_TRUE(keys.insert({row.fVirt, row.key}).second)
            << "key " << row.key << " with flags " << int(row.fVirt) << " given twice";
    }

    std::set<WORD> named;  // commands whose menu text names their key
    for (const MenuRow& row : menu->rows) {
        const size_t tab = row.text.find('\t');
        if (row.id == 0 || tab == std::string::npos)
            continue;
        const auto key = ParseKeyName(row.text.substr(tab + 1));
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
    EXPECT_EQ(table->rows.size(), named.size() + unnamed) << "rows that no menu text or second key explains";
    EXPECT_EQ(FindAcceleratorResource(101), nullptr);
}
