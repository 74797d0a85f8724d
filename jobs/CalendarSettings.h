#pragma once
// CalendarSettings: what Image > Effects > Calendar draws, kept in the
// "Preferences" section. Values read from the settings are clamped; the
// Calendar dialog edits one record and applies it to its renderer's record
// with Apply. One thread at a time.

#include <string>

#include "platform/Win32Types.h"

struct CalendarSettings {
    static constexpr int kStandard = 0;
    static constexpr int kRowsOfMonths = 1;
    static constexpr int kDefaultColumns = 6;
    static constexpr int kMinYear = 1970;
    static constexpr int kMaxYear = 2037;
    static constexpr int kMinFontSize = 6;
    static constexpr int kMaxFontSize = 72;
    static constexpr int kMaxExtraPixels = 100;
    // The month blocks per row the standard all-year calendar offers.
    static constexpr int kColumnChoices[] = {12, 6, 4, 3, 2, 1};

    int style = kStandard;  // 0 month blocks, 1 rows of months
    int allMonths = 0;      // the whole year instead of one month
    int fontSize = 16;      // points
    int year = 2000;
    int month = 1;  // 1..12, shown when allMonths is clear
    int columns = kDefaultColumns;
    std::string font = "Times";
    COLORREF textColor = RGB(0, 0, 255);
    COLORREF backgroundColor = RGB(255, 200, 200);
    int opacity = 50;  // background opacity in percent
    int extraWidth = 0;
    int extraHeight = 0;  // always equal to extraWidth: one setting holds both
    int lines = 0;        // the day grid's divisor lines

    static bool IsColumnChoice(int columns);

    void SetDefaults();
    // The defaults, then every key with its default, clamped ("CalExtraPix"
    // gives both extra width and extra height).
    void Load();
    void Save() const;

    // Copies the source into the target, then normalises the target: one
    // month is always a standard calendar of one column, rows of months have
    // one column, and a standard calendar's columns not among the choices
    // become 6.
    static void Apply(CalendarSettings& target, const CalendarSettings& source);
};
