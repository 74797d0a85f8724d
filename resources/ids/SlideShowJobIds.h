#pragma once
// Controls of the slide-show job's form (IDD_SLIDE_SHOW_FORM, 1960, in
// JobIds.h) beside the ones every job form has. The numbers are the
// program's own.

#include "platform/Win32Types.h"

// "Slide Order", in Order's value order
constexpr int IDC_SHOW_ORDER_NORMAL = 1474;   // "Normal (list order)"
constexpr int IDC_SHOW_ORDER_INVERSE = 1342;  // "Inverse"
constexpr int IDC_SHOW_ORDER_RANDOM = 1592;   // "Random"
// "Advance Slide after:" ... "seconds"
constexpr int IDC_SHOW_DELAY = 1699;         // number edit
constexpr int IDC_SHOW_DELAY_SLIDER = 1698;  // its spin-slider, 0..60
constexpr int IDC_SHOW_AUTO_REPEAT = 1114;   // "Auto repeat Slide Show after displaying last slide"
// "Auto Resize Slides", in AutoSize's value order
constexpr int IDC_SHOW_SIZE_LARGER = 1693;  // "Larger than screen"
constexpr int IDC_SHOW_SIZE_ALWAYS = 1692;  // "Always"
constexpr int IDC_SHOW_SIZE_NEVER = 1694;   // "Never"
// "File Names", in FileName's value order
constexpr int IDC_SHOW_NAME_NONE = 1696;  // "Don't show"
constexpr int IDC_SHOW_NAME_EXT = 1697;   // "Show Name.Ext"
constexpr int IDC_SHOW_NAME_PATH = 1695;  // "Show with Path\Name.Ext"
