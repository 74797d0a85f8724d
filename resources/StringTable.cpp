#include "resources/StringTable.h"

#include <algorithm>
#include <iterator>

namespace {

// Sorted by id, each id once (checked by a test).
const StringTableEntry kTable[] = {
    {45001, "File"},
    {45009, "ColorConv"},
    {45018, "ColorDepth"},
    {45025, "Selections"},
    {45029, "Windows"},
    {45030, "Main"},
    {45035, "Tools"},
    {45037, "Draw Options"},
    {45047, "Recent Folder List"},
    {45076, "ImageSize"},
    {45082, "ImageFilters"},
    {45086, "UserDefName%d"},
    {45088, "Preferences"},
    {45090, "This text cannot contain any of the following characters:\n\\ / : * ? \\\" < > |"},
    {45099, "ColorOperations"},
    {45115, "Palette"},
    {45129, "SpecialEffects"},
    {45133, "FileTypes"},
    {45140, "NMRU"},
    {45142, "Catalogs"},
    {45157, "DlgPos"},
    {45158, "\"Dlg%u\""},
    {45169, "BrushFileName"},
    {45286, "DFormIOFileName"},
    {45301, "Web"},
    {45338, "SlideShow"},
    {45344, "ContactSheet"},
    {45347, "Browse"},
    {45399, "Layers"},
    {45400, "Deformations"},
    {45402, "Object"},
    {45445, "Batch Print"},
    {45483, "ScreenSaver"},
    {60006, "Unbalanced parenthesis"},
    {60007, "Comma ',' expected"},
    {60008, "Opening parenthesis expected"},
    {60009, "Closing parenthesis expected"},
    {60010, "Too many variables in expression"},
    {60011, "Execution error"},
    {60012, "Syntax error"},
    {60013, "Undefined function"},
    {60014, "Undefined variable"},
    {60015, "Division by zero"},
    {60016, "Overflow"},
    {60017, "Expression too long"},
    {60018, "Expression too complex"},
    {60019, "Identifier too long"},
    {60020, "No errors"},
    {60021, "Not enough memory to parse expression"},
    {60022, "e"},
    {60023, "pi"},
    {60024, "Sqrt"},
    {60025, "Abs"},
    {60026, "Sin"},
    {60027, "Cos"},
    {60028, "Tan"},
    {60029, "Log"},
    {60030, "Ln"},
    {60031, "Exp"},
    {60032, "Floor"},
    {60033, "Ceil"},
    {60034, "Cotan"},
    {60035, "Sec"},
    {60036, "Cosec"},
    {60037, "Atan"},
    {60038, "Asin"},
    {60039, "Acos"},
    {60040, "Hsin"},
    {60041, "Hcos"},
    {60042, "Htan"},
    {60072, "New Gradient"},
};

}  // namespace

bool LoadString(UINT id, std::string& text) {
    const auto* it = std::lower_bound(std::begin(kTable), std::end(kTable), id,
                                      [](const StringTableEntry& e, UINT v) { return e.id < v; });
    if (it == std::end(kTable) || it->id != id)
        return false;
    text = it->text;
    return true;
}

std::string LoadStr(UINT id) {
    std::string s;
    LoadString(id, s);
    return s;
}

const StringTableEntry* StringTableBegin() {
    return std::begin(kTable);
}

const StringTableEntry* StringTableEnd() {
    return std::end(kTable);
}
