#pragma once
// The Calendar dialog 2483 of Image > Effects > Calendar (command ID_CALENDAR,
// ViewIds.h) and the settings keys of its record (section "Preferences").
// String 2483 names a deformation; the dialog's caption has a string of its own.

#include "platform/Win32Types.h"

constexpr UINT IDD_CALENDAR = 2483;
constexpr UINT IDS_CALENDAR_CAPTION = 2498;  // "Calendar"

// Controls
constexpr int IDC_CAL_STANDARD = 1590;        // "&Standard"
constexpr int IDC_CAL_ROWS_OF_MONTHS = 1591;  // "&Rows of Months"
constexpr int IDC_CAL_COLUMNS = 2485;         // "12", "6", "4", "3", "2", "1"
constexpr int IDC_CAL_EXTRA_PIXELS = 1267;
constexpr int IDC_CAL_EXTRA_PIXELS_SPIN = 2486;
constexpr int IDC_CAL_LINES = 1178;
constexpr int IDC_CAL_YEAR = 1264;
constexpr int IDC_CAL_YEAR_SPIN = 1722;
constexpr int IDC_CAL_MONTH = 2484;  // "01 - January" .. "12 - December", "-- All Year --"
constexpr int IDC_CAL_OPACITY = 1265;
constexpr int IDC_CAL_OPACITY_SPIN = 1723;
constexpr int IDC_CAL_BACKGROUND_COLOR = 1183;
constexpr int IDC_CAL_FONT = 1292;
constexpr int IDC_CAL_TEXT_COLOR = 1182;
constexpr int IDC_CAL_FONT_SIZE = 1266;
constexpr int IDC_CAL_FONT_SIZE_SPIN = 1724;
