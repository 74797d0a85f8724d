#pragma once
// The slide-show settings record as the full-screen preview reads and changes
// it, until the job library's own record stands in for it (then this header
// only includes that one). All ints, in the record's field order.

struct SlideShowSettings {
    int order = 0;       // 0 normal, 1 inverse, 2 random
    int autoRepeat = 0;  // a job slide show starts again after the last file
    int delay = 5;       // seconds before the next file
    int autoSize = 0;    // 0 fit when larger than the screen, 1 always fit, 2 never
    int fileName = 0;    // caption: 0 none, 1 name and extension, 2 full path
};
