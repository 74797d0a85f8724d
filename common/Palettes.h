#pragma once
// The built-in 256- and 16-colour palettes and the shared display palette.

#include "platform/Win32Types.h"
#include "platform/gdi/Palette.h"

// Copies the 256 built-in entries (1,024 bytes).
void CopyDefaultPalette(RGBQUAD* destination);
// Copies the 16 built-in entries (64 bytes).
void CopyDefault16Palette(RGBQUAD* destination);

// The chosen entry becomes white, every other black; the fourth byte stays.
void MarkPaletteEntry(RGBQUAD* entries, int count, int chosen);

// Makes a palette of count entries and attaches it; false when refused.
bool CreatePaletteFromRgbQuads(CPalette& palette, const RGBQUAD* entries, int count);

// Built once, by the main frame's constructor, from the 256 built-in colours.
bool CreateAppPalette();
CPalette& GetAppPalette();
