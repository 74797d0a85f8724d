#pragma once
// Ids of the batch print job: its settings keys, its log line and the
// controls it adds to form 2602 (IDD_BATCH_PRINT_FORM, JobIds.h, which also
// names the shared controls "Log..." 1443 and "Defaults" 1230). The numbers
// are the program's own: stored settings use them.

#include "platform/Win32Types.h"

// Settings keys of the section "Batch Print" (IDS_SEC_BATCH_PRINT)
constexpr UINT IDS_KEY_CENTER_IN_PAGE = 45455;       // "CenterInPage"
constexpr UINT IDS_KEY_FIT_TO_PAGE = 45474;          // "FitToPage"
constexpr UINT IDS_KEY_AUTO_ROTATE = 45475;          // "AutoRotate"
constexpr UINT IDS_KEY_SINGLE_JOB = 45477;           // "SingleJob"
constexpr UINT IDS_KEY_BATCH_RESAMPLE = 45478;       // "Resample"
constexpr UINT IDS_KEY_BATCH_PRINT_SCALE_H = 57685;  // "BatchPrintScaleH"
constexpr UINT IDS_KEY_BATCH_PRINT_SCALE_W = 57686;  // "BatchPrintScaleW"
// The print job's log
constexpr UINT IDS_LOG_NO_PRINTER_DC = 2535;  // "Error creating printer device context"

// The batch print's own controls of form 2602
constexpr int IDC_BPRINT_NO_SCALE = 1590;     // "Do &not scale"
constexpr int IDC_BPRINT_FIT_PAGE = 1591;     // "Scale to fit page dimensions"
constexpr int IDC_BPRINT_FIT_SIZE = 2526;     // "Scale to fit (inches):"
constexpr int IDC_BPRINT_WIDTH = 1264;        // width in inches
constexpr int IDC_BPRINT_HEIGHT = 1265;       // height in inches
constexpr int IDC_BPRINT_CENTER = 1179;       // "Center in page"
constexpr int IDC_BPRINT_AUTO_ROTATE = 1180;  // "Auto rotate"
constexpr int IDC_BPRINT_SINGLE_JOB = 1181;   // "Single print job"
constexpr int IDC_BPRINT_RESAMPLE = 2484;     // the resample list
constexpr int IDC_BPRINT_PRINT_SETUP = 1152;  // "Print Setup..."
