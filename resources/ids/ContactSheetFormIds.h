#pragma once
// Controls of the contact-sheet job's form (IDD_CONTACT_SHEET_FORM, 1887, in
// JobIds.h) beside the ones every job form has; the output folder 1240, its
// "..." 1132 and "Defaults" 1230 are JobIds.h's. The numbers are the
// program's own.

#include "platform/Win32Types.h"

// The grid: thumbnails across "x" down, each an integer edit with its spin-slider
constexpr int IDC_CS_THUMBS_ACROSS = 1769;
constexpr int IDC_CS_THUMBS_ACROSS_SLIDER = 1770;
constexpr int IDC_CS_THUMBS_DOWN = 1771;
constexpr int IDC_CS_THUMBS_DOWN_SLIDER = 1772;
// The thumbnails
constexpr int IDC_CS_ENLARGE = 1760;             // "Enlarge"
constexpr int IDC_CS_CROP = 1758;                // "Crop"
constexpr int IDC_CS_BUTTONIZE = 1757;           // "Buttonize"
constexpr int IDC_CS_BUTTONIZE_SETTINGS = 2516;  // "...": the shared buttonize settings
constexpr int IDC_CS_ROTATE = 1767;              // "Rotate"
constexpr int IDC_CS_CAPTIONS = 1274;            // "Filenames"
constexpr int IDC_CS_SQUARE = 1726;              // "Square"
// The captions and the spacing
constexpr int IDC_CS_FONT = 1292;         // "Font:"
constexpr int IDC_CS_TEXT_HEIGHT = 1742;  // "Text height:" ... "%"
constexpr int IDC_CS_TEXT_HEIGHT_SLIDER = 1743;
constexpr int IDC_CS_SPACING = 1774;  // "Thumb spacing:" ... "%"
constexpr int IDC_CS_SPACING_SLIDER = 1775;
// "Order", in Order's value order
constexpr int IDC_CS_ORDER_ACROSS = 1499;  // "Left to Right"
constexpr int IDC_CS_ORDER_DOWN = 1500;    // "Top to Bottom"
// "JPEG Compression"
constexpr int IDC_CS_QUALITY = 1670;  // "Quality:"
constexpr int IDC_CS_QUALITY_SLIDER = 1671;
constexpr int IDC_CS_PROGRESSIVE = 1669;  // "Progressive"
// The page
constexpr int IDC_CS_PAPER_SIZE = 1514;    // "Paper size:"
constexpr int IDC_CS_LANDSCAPE = 1405;     // "Landscape"
constexpr int IDC_CS_RESOLUTION = 1258;    // "Resolution:"
constexpr int IDC_CS_PAGE_PREVIEW = 1672;  // owner-drawn page preview
