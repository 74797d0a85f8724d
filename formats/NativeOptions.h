#pragma once
// Saved writer options of the native format: the option group "Quorvist"
// under the settings section "FileTypes", two integers each followed by a
// comma (JPEG quality of the stored images, stored-image mode). The record
// is the 44-byte stored-image block the native writer copies into its file:
// quality as a little-endian i32 at 0, the mode byte at 4, the rest zero.

#include "platform/Win32Types.h"

constexpr int kNativeOptionsSize = 44;

// The defaults: quality 75, mode 1.
struct NativeFormatOptions {
    BYTE record[kNativeOptionsSize] = {75, 0, 0, 0, 1};

    int GetQuality() const;
    void SetQuality(int quality);
    int GetMode() const { return record[4]; }
    void SetMode(int mode) { record[4] = static_cast<BYTE>(mode); }
};

// Starts from the defaults; loaded numbers are clamped to 20..95 and 0..4.
void LoadNativeFormatOptions(NativeFormatOptions& options);
void SaveNativeFormatOptions(const NativeFormatOptions& options);
