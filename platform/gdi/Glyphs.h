#pragma once
// Glyph outlines, glyph bitmaps and font metrics as the device contexts hand
// them out (CDC::GetGlyphOutline, GetTextMetrics, GetOutlineTextMetrics). The
// records keep their documented sizes and layouts: callers size buffers from
// them and walk the outline records byte by byte.
//
// Character codes of the single-byte calls: codes up to 0xFF are Windows-1252
// bytes, larger codes are Unicode code points.

#include "platform/Win32Types.h"

// A 16.16 fixed-point number: value + fract / 65536.
struct FIXED {
    WORD fract;
    short value;
};

// The transformation of a glyph: (x, y) maps to
// (eM11 * x + eM21 * y, eM12 * x + eM22 * y), in glyph space (y up).
struct MAT2 {
    FIXED eM11;
    FIXED eM12;
    FIXED eM21;
    FIXED eM22;
};

struct POINTFX {
    FIXED x;
    FIXED y;
};

// The black box is the smallest pixel rectangle holding the glyph; the origin
// is its top-left corner relative to the pen (y up). Cell increments are the
// pen's move after the glyph in device directions: gmCellIncY grows
// downward, so a glyph turned to rise up the screen has a negative one.
struct GLYPHMETRICS {
    UINT gmBlackBoxX;
    UINT gmBlackBoxY;
    POINT gmptGlyphOrigin;
    short gmCellIncX;
    short gmCellIncY;
};

// Native outline: per contour a header, then curve records up to the header's
// byte count. Points are pixels relative to the pen, y up. A contour closes
// with a straight line from its last point back to its start.
struct TTPOLYGONHEADER {
    DWORD cb;  // bytes of the header and its curve records
    DWORD dwType;
    POINTFX pfxStart;
};

// cpfx points follow the record's first point in place (apfx is declared with
// one element); the record is 4 + 8 * cpfx bytes.
struct TTPOLYCURVE {
    WORD wType;
    WORD cpfx;
    POINTFX apfx[1];
};

struct TEXTMETRIC {
    LONG tmHeight;  // ascent + descent: the line pitch
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;  // height - em size
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;  // drawn for codes outside first..last
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
using TEXTMETRICA = TEXTMETRIC;

struct PANOSE {
    BYTE bFamilyType;
    BYTE bSerifStyle;
    BYTE bWeight;
    BYTE bProportion;
    BYTE bContrast;
    BYTE bStrokeVariation;
    BYTE bArmStyle;
    BYTE bLetterform;
    BYTE bMidline;
    BYTE bXHeight;
};

// Sizes and positions in pixels at the font's size, y up from the baseline.
// The four name fields are byte offsets from the start of the record to
// zero-terminated names that follow it (otmSize counts them).
struct OUTLINETEXTMETRIC {
    UINT otmSize;
    TEXTMETRIC otmTextMetrics;
    BYTE otmFiller;
    PANOSE otmPanoseNumber;
    UINT otmfsSelection;
    UINT otmfsType;
    int otmsCharSlopeRise;
    int otmsCharSlopeRun;
    int otmItalicAngle;  // tenths of a degree
    UINT otmEMSquare;    // font units per em
    int otmAscent;
    int otmDescent;
    UINT otmLineGap;
    UINT otmsCapEmHeight;
    UINT otmsXHeight;
    RECT otmrcFontBox;
    int otmMacAscent;
    int otmMacDescent;
    UINT otmMacLineGap;
    UINT otmusMinimumPPEM;
    POINT otmptSubscriptSize;
    POINT otmptSubscriptOffset;
    POINT otmptSuperscriptSize;
    POINT otmptSuperscriptOffset;
    UINT otmsStrikeoutSize;
    int otmsStrikeoutPosition;  // top of the bar above the baseline
    int otmsUnderscoreSize;
    int otmsUnderscorePosition;  // top of the bar; negative below the baseline
    DWORD otmpFamilyName;
    DWORD otmpFaceName;
    DWORD otmpStyleName;
    DWORD otmpFullName;
};
using OUTLINETEXTMETRICA = OUTLINETEXTMETRIC;

static_assert(sizeof(FIXED) == 4);
static_assert(sizeof(MAT2) == 16);
static_assert(sizeof(POINTFX) == 8);
static_assert(sizeof(GLYPHMETRICS) == 20);
static_assert(sizeof(TTPOLYGONHEADER) == 16);
static_assert(sizeof(TTPOLYCURVE) == 12);
static_assert(sizeof(TEXTMETRIC) == 56);
static_assert(sizeof(PANOSE) == 10);
static_assert(sizeof(OUTLINETEXTMETRIC) == 212);

// Formats of GetGlyphOutline.
constexpr UINT GGO_METRICS = 0;  // metrics only
constexpr UINT GGO_BITMAP = 1;   // 1 bit a pixel, top row first, rows padded to 4 bytes
constexpr UINT GGO_NATIVE = 2;   // outline records
constexpr UINT GGO_GRAY8_BITMAP =
    6;  // one byte a pixel, coverage 0..64, top row first, rows padded to 4 bytes
constexpr UINT GGO_UNHINTED = 0x100;  // accepted; outlines are always unhinted

// Record types of the native outline.
constexpr WORD TT_PRIM_LINE = 1;
constexpr WORD TT_PRIM_QSPLINE = 2;
constexpr WORD TT_PRIM_CSPLINE = 3;
constexpr DWORD TT_POLYGON_TYPE = 24;

constexpr DWORD GDI_ERROR = 0xFFFFFFFF;

// tmPitchAndFamily: the low bits describe the font (TMPF_FIXED_PITCH set
// means variable pitch), the high nibble its family.
constexpr BYTE TMPF_FIXED_PITCH = 0x01;
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
constexpr BYTE ANSI_CHARSET = 0;

// Device capabilities (CDC::GetDeviceCaps).
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
// Printer contexts only (0 elsewhere), in device pixels.
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;

// 16.16 fixed-point helpers.
constexpr FIXED FixedFromRaw(LONG raw) {
    return FIXED{static_cast<WORD>(raw & 0xFFFF), static_cast<short>(raw >> 16)};
}
constexpr LONG FixedToRaw(FIXED f) {
    return static_cast<LONG>(static_cast<DWORD>(static_cast<WORD>(f.value)) << 16 | f.fract);
}
