#pragma once
// Saved writer options of the TIFF format: the option group "Tif" under the
// settings section "FileTypes", one integer followed by a comma. Loading sets
// the default first; a missing or damaged text keeps it.

// Compression of written files.
constexpr int kTifCompressNone = 0;
constexpr int kTifCompressPackBits = 1;
constexpr int kTifCompressLzw = 2;

struct TifOptions {
    int compression = kTifCompressNone;
};

void LoadTifFormatOptions(TifOptions& options);
void SaveTifFormatOptions(const TifOptions& options);
