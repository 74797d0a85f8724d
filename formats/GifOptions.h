#pragma once
// Saved writer options of the GIF format: the option group "Gif" under the
// settings section "FileTypes", three integers each followed by a comma.
// Loading sets the defaults first, then takes the stored numbers in field
// order; a missing or damaged text keeps the defaults.

struct GifFormatOptions {
    int gif89a = 1;        // 0 writes GIF87a
    int interlaced = 1;    // rows in the four interlace passes
    int transparency = 1;  // write the transparent colour (GIF89a only)
};

void LoadGifFormatOptions(GifFormatOptions& options);
void SaveGifFormatOptions(const GifFormatOptions& options);
