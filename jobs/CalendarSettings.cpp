// CalendarSettings: load, save and the normalisation the renderer draws with.
#include "jobs/CalendarSettings.h"

#include <algorithm>

#include "common/Settings.h"
#include "resources/Resource.h"

// Loads, saves and normalises one record of calendar settings. Load starts from the defaults, so
// each key falls back on its default, and it clamps the numbers that have a range; Apply copies an
// edited record and then forces the fields that must agree. The column check searches a fixed
// list, so only 12, 6, 4, 3, 2 and 1 pass.
bool CalendarSettings::IsColumnChoice(int value) {
    return std::find(std::begin(kColumnChoices), std::end(kColumnChoices), value) != std::end(kColumnChoices);
}

void CalendarSettings::SetDefaults() {
    *this = CalendarSettings{};
}

void CalendarSettings::Load() {
    SetDefaults();
    const UINT section = IDS_SEC_PREFERENCES;
    style = ReadSettingIntClampedNamed(section, "CalStyle", style, kStandard, kRowsOfMonths);
    allMonths = ReadSettingIntNamed(section, "CalAllMonths", allMonths);
    fontSize = ReadSettingIntClampedNamed(section, "CalFontSize", fontSize, kMinFontSize, kMaxFontSize);
    year = ReadSettingIntClampedNamed(section, "CalYear", year, kMinYear, kMaxYear);
    month = ReadSettingIntClampedNamed(section, "CalMonth", month, 1, 12);
    columns = ReadSettingIntNamed(section, "CalNCols", columns);
    // Clamping would not do here: 5 lies between the choices without being one, and becomes 6.
    if (!IsColumnChoice(columns))
        columns = kDefaultColumns;
    font = ReadSettingStringNamed(section, "CalFont", font);
    // The settings hold plain ints, so the unsigned colour is cast in Save and cast back here.
    textColor =
        static_cast<COLORREF>(ReadSettingIntNamed(section, "CalTxtColor", static_cast<int>(textColor)));
    backgroundColor =
        static_cast<COLORREF>(ReadSettingIntNamed(section, "CalBkColor", static_cast<int>(backgroundColor)));
    opacity = ReadSettingIntClampedNamed(section, "CalBkOpacity", opacity, 0, 100);
    extraWidth = ReadSettingIntClampedNamed(section, "CalExtraPix", extraWidth, 0, kMaxExtraPixels);
    // Save writes extraWidth alone, so the height is taken from it here and the two stay equal.
    extraHeight = extraWidth;
    lines = ReadSettingIntNamed(section, "CalLines", lines);
}

void CalendarSettings::Save() const {
    const UINT section = IDS_SEC_PREFERENCES;
    WriteSettingIntNamed(section, "CalStyle", style);
    WriteSettingIntNamed(section, "CalAllMonths", allMonths);
    WriteSettingIntNamed(section, "CalFontSize", fontSize);
    WriteSettingIntNamed(section, "CalYear", year);
    WriteSettingIntNamed(section, "CalMonth", month);
    WriteSettingStringNamed(section, "CalFont", font);
    WriteSettingIntNamed(section, "CalTxtColor", static_cast<int>(textColor));
    WriteSettingIntNamed(section, "CalBkColor", static_cast<int>(backgroundColor));
    WriteSettingIntNamed(section, "CalNCols", columns);
    WriteSettingIntNamed(section, "CalBkOpacity", opacity);
    WriteSettingIntNamed(section, "CalExtraPix", extraWidth);
    WriteSettingIntNamed(section, "CalLines", lines);
}

void CalendarSettings::Apply(CalendarSettings& target, const CalendarSettings& source) {
    target = source;
    // A single month is tested first because it overrides the style: one month with rows of months
    // and 4 columns becomes a standard calendar of 1 column.
    if (!target.allMonths) {
        target.style = kStandard;
        target.columns = 1;
    } else if (target.style == kRowsOfMonths) {
        target.columns = 1;
    } else if (!IsColumnChoice(target.columns)) {
        target.columns = kDefaultColumns;
    }
}
