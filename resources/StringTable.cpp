#include "resources/StringTable.h"

#include <algorithm>
#include <iterator>

namespace {

// Sorted by id, each id once (checked by a test).
const StringTableEntry kTable[] = {
    {818, "Oldest state"},
    {2022, "Color Burn"},
    {2023, "Color Dodge"},
    {2024, "Darken"},
    {2026, "Difference"},
    {2027, "Dissolve"},
    {2029, "Exclusion"},
    {2030, "Hard Light"},
    {2032, "Lighten"},
    {2035, "Normal"},
    {2036, "Overlay"},
    {2041, "Screen"},
    {2045, "Soft Light"},
    {2216, "Initial state"},
    {42001, "Not enough available memory!"},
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
    {45139, "UndoDepth"},
    {45140, "NMRU"},
    {45142, "Catalogs"},
    {45155, "CollapseSameBrush"},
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
