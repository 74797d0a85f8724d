// Every string, command and resource id is named once, in the id headers of
// resources/. The headers are read from the source tree, so a second name for
// a value, a name with two values or a local copy in some .cpp shows here.
//
// Id spaces, by prefix: strings (IDS_) and commands (ID_) share one space, since
// a command's prompt is the string of the same number and keeps the command's
// name; dialogs (IDD_), other resources (IDR_: document templates, built-in
// data), bitmaps (IDB_), cursors (IDC_ in Cursors.h), help contexts (HID_), the
// help file's map (IDH_) and messages (UM_). Controls (IDC_) are numbered per
// dialog, so one control id may come back in another dialog: a header lists each
// dialog's controls after its IDD_ line, and controls before the first IDD_ line
// of a header (the common buttons) form a block of their own.
//
// platform/ stands below resources/ and keeps the class library's standard ids
// and messages; tests spell numbers out on purpose, as an oracle of their own.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "resources/StringTable.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSourceRoot = QV_SOURCE_ROOT;

struct IdDef {
    std::string name;
    long value = 0;
    std::string where;  // file:line
    std::string space;
};

// Numbers that name a command and, as a different thing, a string: Page Down
// and Page Up (823, 824) and the browser's Tab (815) are key commands without a
// prompt, and strings 823 and 824 are pieces of the colour bar's tips, 815 an
// undo title.
const std::set<long> kCommandAndStringSplits = {815, 823, 824};
// Private messages that two windows each use for their own: 0x403 is the
// poster dialog's query and the preview pane's reload.
const std::set<long> kMessageSplits = {0x403};

bool IsIdName(const std::string& name) {
    static const std::regex re(R"(^(ID[A-Z]*_|IDD$|HID_|UM_)\w*$)");
    return std::regex_match(name, re);
}

std::string SpaceOf(const std::string& name, const fs::path& header, const std::string& dialog) {
    if (name.rfind("IDS_", 0) == 0 || name.rfind("ID_", 0) == 0)
        return "strings and commands";
    if (name.rfind("IDC_", 0) == 0)
        return header.filename() == "Cursors.h" ? "cursors" : "controls of " + dialog;
    return name.substr(0, name.find('_') + 1);
}

// Reads `constexpr <type> NAME = <number or NAME + number>;` and
// `#define NAME <number>` lines; any other definition of an id name fails.
std::vector<IdDef> ReadIdHeader(const fs::path& header, std::map<std::string, long>& known) {
    static const std::regex constDef(
        R"(^\s*(?:inline\s+)?constexpr\s+(?:const\s+)?[A-Za-z_:]+\s+(\w+)\s*=\s*([^;]+);.*$)");
    static const std::regex defineDef(R"(^\s*#define\s+(\w+)\s+(.+?)\s*$)");
    static const std::regex number(R"(^\s*(0[xX][0-9A-Fa-f]+|\d+)u?\s*$)");
    static const std::regex sum(R"(^\s*(\w+)\s*\+\s*(0[xX][0-9A-Fa-f]+|\d+)\s*$)");
    std::vector<IdDef> defs;
    std::ifstream in(header);
    EXPECT_TRUE(in) << header;
    std::string line, dialog = header.filename().string() + " (shared)";
    for (int n = 1; std::getline(in, line); ++n) {
        std::smatch m;
        if (!std::regex_match(line, m, constDef) && !std::regex_match(line, m, defineDef))
            continue;
        const std::string name = m[1], expr = m[2];
        if (!IsIdName(name))
            continue;
        IdDef def{name, 0, header.lexically_relative(kSourceRoot).string() + ":" + std::to_string(n), ""};
        std::smatch v;
        if (std::regex_match(expr, v, number)) {
            def.value = std::stol(v[1], nullptr, 0);
        } else if (std::regex_match(expr, v, sum) && known.count(v[1])) {
            def.value = known[v[1]] + std::stol(v[2], nullptr, 0);
        } else {
            ADD_FAILURE() << def.where << ": " << name << " = " << expr << " is not a number";
            continue;
        }
        if (name.rfind("IDD_", 0) == 0)
            dialog = name;
        def.space = SpaceOf(name, header, dialog);
        known.emplace(name, def.value);
        defs.push_back(def);
    }
    return defs;
}

std::vector<fs::path> IdHeaders() {
    std::vector<fs::path> headers = {kSourceRoot / "resources/Resource.h",
                                     kSourceRoot / "resources/Cursors.h", kSourceRoot / "resources/Bitmaps.h",
                                     kSourceRoot / "resources/HelpContexts.h",
                                     kSourceRoot / "resources/help/Map.h"};
    const fs::path ids = kSourceRoot / "resources/ids";
    if (fs::is_directory(ids)) {
        std::vector<fs::path> more;
        for (const auto& e : fs::directory_iterator(ids))
            if (e.path().extension() == ".h")
                more.push_back(e.path());
        std::sort(more.begin(), more.end());
        headers.insert(headers.end(), more.begin(), more.end());
    }
    return headers;
}

std::vector<IdDef> AllIds() {
    std::map<std::string, long> known;
    std::vector<IdDef> all;
    for (const fs::path& h : IdHeaders()) {
        std::vector<IdDef> defs = ReadIdHeader(h, known);
        all.insert(all.end(), defs.begin(), defs.end());
    }
    return all;
}

}  // namespace

TEST(IdHeaders, EachNameHasOneDefinition) {
    const std::vector<IdDef> ids = AllIds();
    ASSERT_GT(ids.size(), 300u);  // the headers were read
    std::map<std::string, const IdDef*> byName;
    for (const IdDef& d : ids) {
        auto [it, fresh] = byName.emplace(d.name, &d);
        EXPECT_TRUE(fresh) << d.name << " is defined at " << it->second->where << " (" << it->second->value
                           << ") and again at " << d.where << " (" << d.value << ")";
    }
}

TEST(IdHeaders, EachValueHasOneNameInItsSpace) {
    std::map<std::pair<std::string, long>, const IdDef*> byValue;
    const std::vector<IdDef> ids = AllIds();
    for (const IdDef& d : ids) {
        std::string space = d.space;
        if (space == "strings and commands" && kCommandAndStringSplits.count(d.value))
            space = d.name.rfind("IDS_", 0) == 0 ? "strings" : "commands";
        if (space == "UM_" && kMessageSplits.count(d.value))
            space = d.name;
        auto [it, fresh] = byValue.emplace(std::make_pair(space, d.value), &d);
        EXPECT_TRUE(fresh) << d.value << " in " << space << " is " << it->second->name << " ("
                           << it->second->where << ") and " << d.name << " (" << d.where << ")";
    }
}

TEST(IdHeaders, NoSourceOutsideResourcesNamesAnIdOfItsOwn) {
    // Ids by their name (dialogs, controls, bitmaps and icons too), and the local
    // spellings of a string or command id: a constant named for a label, text,
    // title, caption, question, settings name, bar or menu item whose number is
    // in the string table. The tools' numbers
    // (kTool...) are their own enumeration, which the tips share; so are the
    // paint library's file results (kPaintFile...), which share the format
    // result codes' numbers. A dialog's kind or help topic (kKind, kKindId,
    // kHelpId) is its dialog id.
    static const std::regex idName(
        R"(^(ID_|IDS_|HID_|IDD_|IDC_|IDB_|IDI_|IDR_)\w+$|^k(Cmd|Str|Ids|Msg|Dialog|Template)([A-Z0-9]\w*)?$|)"
        R"(^k(Kind|KindId|HelpId)$)");
    static const std::regex textName(
        R"(^k(Label|Title|Text|Section|Sec|Key)[A-Z0-9]\w*$|^k\w*(Text|Title|TitleId|Caption|CaptionId|Question|)"
        R"(Section|BarId|ToolBar|Item|Gauge|GaugeId|Pattern|Filter|Extension|Name|Label|Memory|Settings|Marquee)$)");
    static const std::regex constDef(
        R"(^\s*(?:inline\s+)?(?:static\s+)?constexpr\s+(?:const\s+)?[A-Za-z_:]+(?:\s+int)?\s+(\w+)\s*=\s*(0[xX][0-9A-Fa-f]+|\d+)u?\s*;.*$)");
    static const std::regex defineDef(R"(^\s*#define\s+(\w+)\s+\(?(0[xX][0-9A-Fa-f]+|\d+)\)?\s*(//.*)?$)");
    const std::set<std::string> skipped = {"resources", "platform", "purgix", "bench", "tests", "scripts"};
    int files = 0;
    for (auto it = fs::recursive_directory_iterator(kSourceRoot); it != fs::recursive_directory_iterator();
         ++it) {
        const std::string leaf = it->path().filename().string();
        if (it->is_directory()) {
            if (skipped.count(leaf) || leaf.rfind("build", 0) == 0 || leaf[0] == '.')
                it.disable_recursion_pending();
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (ext != ".h" && ext != ".cpp")
            continue;
        ++files;
        std::ifstream in(it->path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            if (line.find("constexpr") == std::string::npos && line.find("#define") == std::string::npos)
                continue;
            std::smatch m;
            if (!std::regex_match(line, m, constDef) && !std::regex_match(line, m, defineDef))
                continue;
            const std::string name = m[1];
            std::string text;
            const bool isId = std::regex_match(name, idName) ||
                              (std::regex_match(name, textName) && name.rfind("kTool", 0) != 0 &&
                               name.rfind("kPaintFile", 0) != 0 &&
                               LoadString(static_cast<UINT>(std::stoul(m[2].str(), nullptr, 0)), text));
            EXPECT_FALSE(isId) << it->path().lexically_relative(kSourceRoot).string() << ":" << n
                               << " defines " << name << " = " << m[2]
                               << "; its place is an id header in resources/";
        }
    }
    EXPECT_GT(files, 500);
}
