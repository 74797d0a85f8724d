#pragma once
// Ids of the Change File Order dialog (2605) a job list opens from its form's
// "Change file order" (IDC_JOB_CHANGE_ORDER in JobIds.h). Its list box posts
// UM_DRAG_INSERT_INDEX (platform/ui/Messages.h) while a line is dragged.
// The numbers are the program's own.

#include "platform/Win32Types.h"

constexpr UINT IDD_CHANGE_FILE_ORDER = 2605;
constexpr int IDC_ORDER_LIST = 1272;            // "Image Files (drag&&drop to change order):"
constexpr int IDC_ORDER_CURRENT = 1328;         // "Current File:" thumbnail (owner-drawn)
constexpr int IDC_ORDER_MOVE_BEFORE = 1329;     // "Move Before:" thumbnail (owner-drawn)
constexpr int IDC_ORDER_POSITION = 1573;        // the position text
constexpr int IDC_ORDER_REMOVE_CURRENT = 1152;  // "Remove &Current"
constexpr int IDC_ORDER_REMOVE_ODD = 1153;      // "Remove &Odd"
constexpr int IDC_ORDER_REMOVE_EVEN = 1154;     // "Remove &Even"
constexpr int IDC_ORDER_INVERT = 1155;          // "&Invert Order"
