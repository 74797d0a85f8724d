#pragma once
// Dialog and control ids of the brush settings dialogs. Controls are numbered
// per dialog: a dialog's controls follow its IDD_ line.

#include "platform/Win32Types.h"

// "Preview size at %d%%": the note under a brush preview drawn smaller than life.
constexpr UINT IDS_PREVIEW_SIZE_AT = 2048;

// "Brush Settings": a computed tip's shape, spacing and density.
constexpr UINT IDD_BRUSH_SETTINGS = 1875;
constexpr int IDC_BRUSH_DIAMETER = 1241;
constexpr int IDC_BRUSH_DIAMETER_SLIDER = 1242;
constexpr int IDC_BRUSH_HARDNESS = 1476;
constexpr int IDC_BRUSH_HARDNESS_SLIDER = 1482;
constexpr int IDC_BRUSH_DENSITY = 1237;
constexpr int IDC_BRUSH_DENSITY_SLIDER = 1238;
constexpr int IDC_BRUSH_SPACING_ON = 1718;
constexpr int IDC_BRUSH_SPACING = 1721;
constexpr int IDC_BRUSH_SPACING_UNIT = 1719;
constexpr int IDC_BRUSH_SPACING_SLIDER = 1720;
constexpr int IDC_BRUSH_ANGLE = 1107;
constexpr int IDC_BRUSH_ROUNDNESS = 1639;
constexpr int IDC_BRUSH_SHAPE = 1135;
constexpr int IDC_BRUSH_PREVIEW = 1147;
constexpr int IDC_BRUSH_PREVIEW_NOTE = 1860;

// "Bitmap Brush Settings": a picture tip's spacing, density, scale and threshold.
constexpr UINT IDD_BITMAP_BRUSH = 1869;
constexpr int IDC_BITMAP_BRUSH_DENSITY = 1237;
constexpr int IDC_BITMAP_BRUSH_DENSITY_SLIDER = 1238;
constexpr int IDC_BITMAP_BRUSH_SPACING_ON = 1718;
constexpr int IDC_BITMAP_BRUSH_SPACING = 1721;
constexpr int IDC_BITMAP_BRUSH_SPACING_UNIT = 1719;
constexpr int IDC_BITMAP_BRUSH_SPACING_SLIDER = 1720;
constexpr int IDC_BITMAP_BRUSH_SCALE = 1264;
constexpr int IDC_BITMAP_BRUSH_SCALE_SLIDER = 1722;
constexpr int IDC_BITMAP_BRUSH_THRESHOLD_ON = 1753;
constexpr int IDC_BITMAP_BRUSH_THRESHOLD = 1756;
constexpr int IDC_BITMAP_BRUSH_THRESHOLD_UNIT = 1752;
constexpr int IDC_BITMAP_BRUSH_THRESHOLD_SLIDER = 1755;
constexpr int IDC_BITMAP_BRUSH_AUTO = 1117;
constexpr int IDC_BITMAP_BRUSH_PREVIEW = 1147;
constexpr int IDC_BITMAP_BRUSH_PREVIEW_NOTE = 1860;
