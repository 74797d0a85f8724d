#pragma once
// Helpers of the glyph renderer (the C_Image text members in
// objects/TextGlyphs.cpp).

#include "platform/gdi/Glyphs.h"

// Underline and strikeout bars of a text line: offsets from the line's top
// and thicknesses in pixels.
struct C_TextBars {
    int underlineOffset = 0;
    int underlineSize = 0;
    int strikeOffset = 0;
    int strikeSize = 0;
};

// From the font's metrics; a thickness of 0 becomes underscoreHeight, the
// height of the extent of "_".
C_TextBars TextBarsFromMetrics(const TEXTMETRIC& tm, const OUTLINETEXTMETRIC& otm, int underscoreHeight);
