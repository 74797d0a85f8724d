// Glyph outlines, glyph bitmaps and font metrics of the device contexts, from
// the FreeType face of the selected font.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H
#include FT_BITMAP_H
#include FT_TRUETYPE_TABLES_H

#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/System.h"
#include "platform/TextCodec.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GlyphOutline.h"

namespace {

// Code points of UTF-8 text; invalid bytes come through as U+FFFD.
std::u32string Utf8CodePoints(const char* text, int count) {
    // Goes through UTF-16 inside QString, and toUcs4 joins surrogate pairs again, so a four-byte
    // sequence comes out as one element. A negative count would make fromUtf8 read up to a
    // terminating zero, so callers must refuse it first.
    const QString s = QString::fromUtf8(text, count);
    std::u32string out;
    for (char32_t c : s.toUcs4())
        out += c;
    return out;
}

// The character of a single-byte call: codes up to 0xFF are Windows-1252 bytes.
char32_t CharacterOfCode(UINT code) {
    // Larger codes are taken as Unicode code points and pass unchanged.
    if (code > 0xFF)
        return code;
    // Built on the first call and then only read. The language makes this initialization
    // thread-safe, which matters because contexts may draw on worker threads.
    static const std::array<char32_t, 256> table = [] {
        std::array<char32_t, 256> made{};
        for (int b = 0; b < 256; ++b) {
            const std::string utf8 = Cp1252ToUtf8(std::string(1, static_cast<char>(b)));
            const std::u32string points = Utf8CodePoints(utf8.data(), static_cast<int>(utf8.size()));
            // A byte that converts to nothing keeps its own number, so no entry is left unset.
            made[b] = points.empty() ? char32_t(b) : points.front();
        }
        return made;
    }();
    return table[code];
}

// 26.6 values count 64ths of a pixel. Halves round away from zero: 96 (1.5 pixels) gives 2 and -96
// gives -2.
LONG RoundPixels(FT_Pos pos26_6) {
    return static_cast<LONG>(std::lround(pos26_6 / 64.0));
}

// Font units to pixels at the face's size.
LONG ScaleY(FT_Face face, FT_Long units) {
    // y_scale is a 16.16 factor from font units to 26.6 pixels. With a 2000-unit em at 20 pixels,
    // 1000 units become 640, which rounds to 10 pixels.
    return RoundPixels(FT_MulFix(units, face->size->metrics.y_scale));
}
LONG ScaleX(FT_Face face, FT_Long units) {
    return RoundPixels(FT_MulFix(units, face->size->metrics.x_scale));
}

// Synthetic bold widens every glyph by a 32nd of the em, as CFont draws it.
FT_Pos EmboldenStrength(FT_Face face) {
    // A 32nd of the em in 26.6 units is ppem / 32 * 64, hence the factor 2. At 32 pixels per em
    // the result is 64, one whole pixel.
    return static_cast<FT_Pos>(face->size->metrics.y_ppem) * 2;
}

// A glyph of the selected font loaded unhinted into the face's slot, with
// the synthetic styles and the matrix applied. advance is the transformed
// cell advance in 26.6 pixels.
bool LoadTransformedGlyph(const CFont* font, char32_t character, const MAT2* matrix, FT_Vector* advance) {
    // The caller must hold the face lock and have checked that the face is not null. The result
    // stays in the face's single glyph slot, so the next load on this face overwrites it.
    FT_Face face = font->GetFreeTypeFace();
    const FT_UInt index = FT_Get_Char_Index(face, character);  // 0: the missing-glyph shape
    // Embedded bitmaps are skipped because the styles and the matrix below need an outline to work
    // on.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0)
        return false;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;
    FT_Outline* outline = &slot->outline;
    // Dropping 10 fraction bits turns 16.16 into 26.6: 7.5 pixels is 0x78000, and shifted it is
    // 480, or 7.5 * 64.
    FT_Pos width = slot->linearHoriAdvance >> 10;  // 16.16 to 26.6, before any rounding
    if (font->IsSyntheticBold()) {
        // Emboldening comes before the slant and the matrix, so the added weight is measured at
        // the font's own size and is then transformed with the glyph. The cell grows by the same
        // strength, which keeps the gaps between bold letters.
        FT_Outline_Embolden(outline, EmboldenStrength(face));
        width += EmboldenStrength(face);
    }
    if (font->IsSyntheticItalic()) {
        // A point 10 pixels above the baseline moves 2 pixels right, while points on the baseline
        // stay put. The advance needs no slant since its y is 0.
        const FT_Matrix slant = {0x10000, 0x3333, 0, 0x10000};  // x += y / 5
        FT_Outline_Transform(outline, &slant);
    }
    // FT_Matrix lists xx, xy, yx, yy, and xy is the share of y that goes into x. That is eM21 in a
    // MAT2, so the two middle members swap places; in eM11, eM12 order a rotation would turn the
    // other way.
    const FT_Matrix m = {FixedToRaw(matrix->eM11), FixedToRaw(matrix->eM21), FixedToRaw(matrix->eM12),
                         FixedToRaw(matrix->eM22)};
    FT_Outline_Transform(outline, &m);
    // The advance starts on the baseline and takes the same matrix as the outline. With eM11 = 0
    // and eM12 = 1, an advance of (480, 0) becomes (0, 480).
    advance->x = width;
    advance->y = 0;
    FT_Vector_Transform(advance, &m);
    return true;
}

// Black box of the loaded outline in whole pixels: left, bottom, width, height.
struct PixelBox {
    // Measured from the glyph origin with y upward, so bottom is negative for a descender. The
    // defaults are the 1 x 1 box reported for a blank glyph.
    LONG left = 0;
    LONG bottom = 0;
    LONG width = 1;
    LONG height = 1;
};

// Uses the exact bounds of the curves, not of their control points, which may lie outside the ink.
// Edges round outward: xMin -10 and xMax 650 give left -1, right 11 and width 12.
PixelBox BlackBox(FT_Outline* outline) {
    PixelBox box;
    FT_BBox b;
    // When the bounds can't be computed, the default 1 x 1 box at the origin is returned.
    if (FT_Outline_Get_BBox(outline, &b) != 0)
        return box;
    box.left = static_cast<LONG>(std::floor(b.xMin / 64.0));
    box.bottom = static_cast<LONG>(std::floor(b.yMin / 64.0));
    // An outline without extent, such as xMin = xMax = 128, would give width 0; the box keeps at
    // least one pixel.
    box.width = std::max<LONG>(1, static_cast<LONG>(std::ceil(b.xMax / 64.0)) - box.left);
    box.height = std::max<LONG>(1, static_cast<LONG>(std::ceil(b.yMax / 64.0)) - box.bottom);
    return box;
}

// Renders the outline into rows of the box, top row first: one bit a pixel
// (most significant first) or coverage 0..64 a byte.
bool RenderBitmap(FT_Library library, FT_Outline* outline, const PixelBox& box, bool gray, DWORD pitch,
                  BYTE* out) {
    // The rasterizer adds the glyph to what the buffer holds and does not clear it first. Clearing
    // also sets the padding bytes at the row ends to 0.
    std::memset(out, 0, size_t(pitch) * box.height);
    // Moves the box's lower-left corner to (0, 0), where the target bitmap begins. This changes
    // the outline in the glyph slot itself, so the box and metrics must be taken before this call.
    FT_Outline_Translate(outline, -box.left * 64, -box.bottom * 64);
    FT_Bitmap target;
    FT_Bitmap_Init(&target);
    target.rows = static_cast<unsigned>(box.height);
    target.width = static_cast<unsigned>(box.width);
    // A positive pitch tells FreeType that the buffer starts with the top row.
    target.pitch = static_cast<int>(pitch);
    target.buffer = out;
    target.pixel_mode = gray ? FT_PIXEL_MODE_GRAY : FT_PIXEL_MODE_MONO;
    target.num_grays = gray ? 256 : 2;
    if (FT_Outline_Get_Bitmap(library, outline, &target) != 0)
        return false;
    // FreeType writes coverage 0..255, rescaled here to 0..64 with rounding: 255 gives 16447 / 255
    // = 64, 2 gives 1 and 1 gives 0.
    if (gray)
        for (LONG row = 0; row < box.height; ++row)
            for (LONG x = 0; x < box.width; ++x) {
                BYTE& v = out[size_t(row) * pitch + x];
                v = static_cast<BYTE>((v * 64 + 127) / 255);
            }
    return true;
}

// False when a point lies beyond what a 16.16 value holds.
bool NativeRecords(const FT_Outline& outline, std::vector<BYTE>* records) {
    // 32767 pixels in 26.6 units. Multiplied by 1024 below, the limit becomes 0x7FFF0000, which
    // still fits a signed 32-bit value. Each point is tested before it is converted.
    constexpr FT_Pos kLimit = FT_Pos(0x7FFF) * 64;
    std::vector<OutlineContour> contours;
    contours.reserve(static_cast<size_t>(std::max<short>(outline.n_contours, 0)));
    int first = 0;
    for (int c = 0; c < outline.n_contours; ++c) {
        // FreeType stores the index of each contour's last point: ends of 3 and 9 mean points 0 to
        // 3, then 4 to 9.
        const int last = outline.contours[c];
        OutlineContour contour;
        for (int i = first; i <= last && i < outline.n_points; ++i) {
            const FT_Vector& p = outline.points[i];
            if (p.x > kLimit || p.x < -kLimit || p.y > kLimit || p.y < -kLimit)
                return false;
            const int tag = FT_CURVE_TAG(outline.tags[i]);
            // Off-curve points keep their kind, because quadratic and cubic control points have to
            // be turned into records differently.
            const OutlinePointKind kind = tag == FT_CURVE_TAG_ON      ? OutlinePointKind::On
                                          : tag == FT_CURVE_TAG_CONIC ? OutlinePointKind::Quadratic
                                                                      : OutlinePointKind::Cubic;
            // 26.6 to 16.16.
            contour.push_back({static_cast<LONG>(p.x * 1024), static_cast<LONG>(p.y * 1024), kind});
        }
        contours.push_back(std::move(contour));
        first = last + 1;
    }
    *records = BuildNativeOutline(contours);
    return true;
}

// The lowest and highest single-byte codes the face draws a glyph for.
void CodeRange(FT_Face face, int* lowest, int* highest) {
    *lowest = -1;
    *highest = -1;
    // Goes through CharacterOfCode, so the codes are tested as the characters a single-byte call
    // would draw. Glyph index 0 means the face lacks the character. Both results stay -1 when
    // nothing is found, and the caller has to handle that.
    for (int code = 0; code <= 0xFF; ++code)
        if (FT_Get_Char_Index(face, CharacterOfCode(static_cast<UINT>(code))) != 0) {
            if (*lowest < 0)
                *lowest = code;
            *highest = code;
        }
}

// The cell advance of a character at the identity, in whole pixels.
LONG AdvanceOf(const CFont* font, char32_t character) {
    // Raw 0x10000 is 1.0 in 16.16.
    static const MAT2 identity = {FixedFromRaw(0x10000), FixedFromRaw(0), FixedFromRaw(0),
                                  FixedFromRaw(0x10000)};
    FT_Vector advance;
    // Replaces the glyph in the face's slot, so don't call this while another loaded glyph is
    // still being read. A glyph that fails to load counts as 0 wide.
    if (!LoadTransformedGlyph(font, character, &identity, &advance))
        return 0;
    return RoundPixels(advance.x);
}

// A face with synthetic styles has a name for its plain outlines, so the name is then built from
// the requested LOGFONT instead. Weights from 600 up count as bold.
std::string StyleName(const CFont* font, FT_Face face) {
    if (!font->IsSyntheticBold() && !font->IsSyntheticItalic())
        return face->style_name ? face->style_name : "Regular";
    const LOGFONT& lf = font->GetLogFontRef();
    const bool bold = lf.lfWeight >= 600, italic = lf.lfItalic != 0;
    return bold && italic ? "Bold Italic" : bold ? "Bold" : "Italic";
}

}  // namespace

CFont* CDC::GetCurrentFont() const {
    // May still be null when no default font exists, which is why the callers below test the
    // result.
    return m_font ? m_font : GetDefaultFont();
}

int CDC::GetDeviceCaps(int index) const {
    // A printer context leaves every index to its surface, so none of the screen values below
    // apply to it.
    if (m_printSurface)
        return m_printSurface->GetDeviceCaps(index);
    switch (index) {
        case LOGPIXELSX:
        case LOGPIXELSY:
            return 96;
        case PLANES:
            return 1;
        case BITSPIXEL:
            return 32;  // the screen's, whatever bitmap is selected
        case HORZRES:
            return GetSystemMetrics(SM_CXSCREEN);
        case VERTRES:
            return GetSystemMetrics(SM_CYSCREEN);
        default:
            return 0;
    }
}

DWORD CDC::GetGlyphOutline(UINT ch, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize, void* buffer,
                           const MAT2* matrix) const {
    const CFont* font = GetCurrentFont();
    if (!font || !font->GetFreeTypeFace() || !metrics || !matrix)
        return GDI_ERROR;
    // Glyphs are loaded unhinted in any case, so the flag is accepted and dropped.
    const UINT kind = format & ~GGO_UNHINTED;
    if (kind != GGO_METRICS && kind != GGO_BITMAP && kind != GGO_GRAY8_BITMAP && kind != GGO_NATIVE)
        return GDI_ERROR;
    // The glyph slot is the face's: held until the glyph has been read out.
    const auto faceHold = font->LockFace();
    FT_Vector advance;
    if (!LoadTransformedGlyph(font, CharacterOfCode(ch), matrix, &advance))
        return GDI_ERROR;
    FT_Face face = font->GetFreeTypeFace();
    FT_Outline* outline = &face->glyph->outline;
    // A space, for example, loads successfully but has no points. It must not reach the bounds or
    // the rasterizer.
    const bool blank = outline->n_points == 0 || outline->n_contours <= 0;
    const PixelBox box = blank ? PixelBox{} : BlackBox(outline);
    GLYPHMETRICS gm{};
    gm.gmBlackBoxX = static_cast<UINT>(box.width);
    gm.gmBlackBoxY = static_cast<UINT>(box.height);
    // The origin is the box's top-left corner with y upward: bottom -3 and height 12 put it 9
    // pixels above the baseline.
    gm.gmptGlyphOrigin = blank ? POINT{0, 0} : POINT{box.left, box.bottom + box.height};
    gm.gmCellIncX = static_cast<short>(RoundPixels(advance.x));
    gm.gmCellIncY = static_cast<short>(-RoundPixels(advance.y));  // device y grows downward
    *metrics = gm;
    // The metrics are already written here, so a size query fills them too, and so does a call
    // that fails later because its buffer is too small.
    if (kind == GGO_METRICS || blank)
        return 0;

    if (kind == GGO_NATIVE) {
        std::vector<BYTE> records;
        if (!NativeRecords(*outline, &records))
            return GDI_ERROR;  // a matrix scaling the glyph beyond the records' range
        const DWORD needed = static_cast<DWORD>(records.size());
        if (!buffer || bufferSize == 0)
            return needed;
        if (bufferSize < needed)
            return GDI_ERROR;
        std::memcpy(buffer, records.data(), records.size());
        return needed;
    }
    const bool gray = kind == GGO_GRAY8_BITMAP;
    // Both row sizes are multiples of 4 bytes. A grey row 10 pixels wide takes 12 bytes; a one-bit
    // row 33 pixels wide takes (33 + 31) / 32 * 4 = 8.
    const DWORD pitch =
        gray ? (static_cast<DWORD>(box.width) + 3) & ~3u : (static_cast<DWORD>(box.width) + 31) / 32 * 4;
    // Multiplied in 64 bits, since a large matrix could wrap a 32-bit product into a small size
    // that passes the buffer check. A size equal to GDI_ERROR would also read as a failure.
    const std::uint64_t bytes = std::uint64_t(pitch) * std::uint64_t(box.height);
    if (bytes >= GDI_ERROR)
        return GDI_ERROR;  // a matrix scaling the glyph beyond what a buffer can hold
    const DWORD needed = static_cast<DWORD>(bytes);
    if (!buffer || bufferSize == 0)
        return needed;
    if (bufferSize < needed)
        return GDI_ERROR;
    // Rendering works through the FT_Library, which the face lock does not cover. It is taken
    // after the face lock; code that needs both should keep this order, or two threads could wait
    // for each other.
    const auto libraryHold = LockFreeTypeLibrary();
    if (!RenderBitmap(face->glyph->library, outline, box, gray, pitch, static_cast<BYTE*>(buffer)))
        return GDI_ERROR;
    return needed;
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* metrics) const {
    const CFont* font = GetCurrentFont();
    if (!metrics || !font || !font->GetFreeTypeFace())
        return FALSE;
    const auto faceHold = font->LockFace();
    FT_Face face = font->GetFreeTypeFace();
    // Null for a face without an OS/2 table, so each use below has a fallback.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const LOGFONT& lf = font->GetLogFontRef();
    TEXTMETRIC tm{};
    tm.tmAscent = font->GetAscent();
    tm.tmDescent = font->GetDescent();
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    // The part of the cell beyond the em: ascent 15 and descent 4 at 16 pixels per em leave 3.
    tm.tmInternalLeading = tm.tmHeight - face->size->metrics.y_ppem;
    tm.tmExternalLeading = std::max<LONG>(0, RoundPixels(face->size->metrics.height) - tm.tmHeight);
    // Without a usable average in the font, the advance of a lower-case x stands in.
    tm.tmAveCharWidth =
        os2 && os2->xAvgCharWidth > 0 ? ScaleX(face, os2->xAvgCharWidth) : AdvanceOf(font, U'x');
    // Rounded up so that the widest glyph still fits, plus the width synthetic bold adds to each
    // cell.
    tm.tmMaxCharWidth = static_cast<LONG>(std::ceil(face->size->metrics.max_advance / 64.0)) +
                        (font->IsSyntheticBold() ? RoundPixels(EmboldenStrength(face)) : 0);
    // With synthetic bold the table still holds the weight of the lighter face, so it is not used.
    tm.tmWeight = font->IsSyntheticBold() ? FW_BOLD : os2 ? os2->usWeightClass : lf.lfWeight;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    int lowest, highest;
    // If the face draws codes 32 to 255, the default and first character become 31 and the last
    // 255. If it draws none, the lowest is -1 and the results are 0 and 0xFF.
    CodeRange(face, &lowest, &highest);
    // The code just below the drawn range has no glyph: it draws the missing-glyph shape.
    tm.tmDefaultChar = static_cast<BYTE>(std::max(lowest - 1, 0));
    tm.tmFirstChar = tm.tmDefaultChar;
    tm.tmLastChar = static_cast<BYTE>(highest < 0 ? 0xFF : highest);
    // Version 1 tables have no break character (the field reads 0).
    tm.tmBreakChar = os2 && os2->version >= 2 && os2->usBreakChar > 0 && os2->usBreakChar <= 0xFF
                         ? static_cast<BYTE>(os2->usBreakChar)
                         : BYTE(' ');
    tm.tmItalic = (lf.lfItalic || (face->style_flags & FT_STYLE_FLAG_ITALIC)) ? 1 : 0;
    tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
    tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    BYTE family = FF_DONTCARE;
    // Fixed width is tested first, so a monospaced face reports FF_MODERN whatever its serif
    // style.
    if (FT_IS_FIXED_WIDTH(face))
        family = FF_MODERN;
    else if (os2 && os2->panose[0] == 2)  // Latin text: serif styles 11 to 13 are sans serif
        family = os2->panose[1] >= 11 && os2->panose[1] <= 13 ? FF_SWISS : FF_ROMAN;
    // TMPF_FIXED_PITCH works opposite to its name: the bit set means variable pitch. A fixed-width
    // face therefore adds 0.
    tm.tmPitchAndFamily = static_cast<BYTE>(family | TMPF_VECTOR | TMPF_TRUETYPE |
                                            (FT_IS_FIXED_WIDTH(face) ? 0 : TMPF_FIXED_PITCH));
    tm.tmCharSet = ANSI_CHARSET;
    *metrics = tm;
    return TRUE;
}

UINT CDC::GetOutlineTextMetrics(UINT dataSize, OUTLINETEXTMETRIC* metrics) const {
    const CFont* font = GetCurrentFont();
    if (!font || !font->GetFreeTypeFace())
        return 0;
    const auto faceHold = font->LockFace();
    FT_Face face = font->GetFreeTypeFace();
    const std::string familyName = face->family_name ? face->family_name : "";
    const std::string styleName = StyleName(font, face);
    // Plain styles are left out of the full name: family "Sans" with style "Bold" gives "Sans
    // Bold", with "Regular" just "Sans".
    const std::string faceName =
        styleName == "Regular" || styleName == "Book" ? familyName : familyName + " " + styleName;
    // The order must match the offsets array below: family, face, style, full name. The face name
    // also serves as the full name.
    const std::string names[4] = {familyName, faceName, styleName, faceName};
    UINT total = sizeof(OUTLINETEXTMETRIC);
    // One more byte for each terminating zero.
    for (const std::string& name : names)
        total += static_cast<UINT>(name.size() + 1);
    if (!metrics)
        return total;
    if (dataSize < sizeof(UINT))
        return 0;

    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));
    const LOGFONT& lf = font->GetLogFontRef();

    // Starts zeroed, so fields whose font table is absent read 0 unless a fallback is set below.
    OUTLINETEXTMETRIC otm{};
    otm.otmSize = total;
    // GetTextMetrics locks the face again while this call holds it, so LockFace must let one
    // thread lock twice.
    GetTextMetrics(&otm.otmTextMetrics);
    if (os2)
        std::memcpy(&otm.otmPanoseNumber, os2->panose, sizeof otm.otmPanoseNumber);
    // Selection bits: italic 0, underscore 1, negative 2, outlined 3, strikeout 4, bold 5, regular 6.
    UINT selection = os2 ? os2->fsSelection & 0x7Fu : 0u;
    if (lf.lfItalic || font->IsSyntheticItalic())
        selection |= 0x01;
    if (lf.lfUnderline)
        selection |= 0x02;
    if (lf.lfStrikeOut)
        selection |= 0x10;
    if (font->IsSyntheticBold())
        selection |= 0x20;
    // Regular excludes bold and italic. A regular face with synthetic bold has 0x60 here and ends
    // as 0x20.
    if (selection & 0x21)
        selection &= ~0x40u;
    otm.otmfsSelection = selection;
    otm.otmfsType = os2 ? os2->fsType : 0;
    // Without a horizontal header, rise 1 and run 0 describe an upright caret.
    otm.otmsCharSlopeRise = hhea ? hhea->caret_Slope_Rise : 1;
    otm.otmsCharSlopeRun = hhea ? hhea->caret_Slope_Run : 0;
    // From 16.16 degrees to tenths of a degree: -12.5 degrees gives -125.
    otm.otmItalicAngle = post ? static_cast<int>(std::lround(post->italicAngle / 65536.0 * 10.0)) : 0;
    otm.otmEMSquare = face->units_per_EM;
    if (os2) {
        otm.otmAscent = ScaleY(face, os2->sTypoAscender);
        otm.otmDescent = ScaleY(face, os2->sTypoDescender);
        // The field is unsigned, so a negative gap is raised to 0; cast directly it would become a
        // huge number.
        otm.otmLineGap = static_cast<UINT>(std::max<LONG>(0, ScaleY(face, os2->sTypoLineGap)));
        // Older OS/2 tables lack these two heights, so the fields stay 0.
        if (os2->version >= 2) {
            otm.otmsCapEmHeight = static_cast<UINT>(std::max<LONG>(0, ScaleY(face, os2->sCapHeight)));
            otm.otmsXHeight = static_cast<UINT>(std::max<LONG>(0, ScaleY(face, os2->sxHeight)));
        }
        otm.otmptSubscriptSize = {ScaleX(face, os2->ySubscriptXSize), ScaleY(face, os2->ySubscriptYSize)};
        otm.otmptSubscriptOffset = {ScaleX(face, os2->ySubscriptXOffset),
                                    ScaleY(face, os2->ySubscriptYOffset)};
        otm.otmptSuperscriptSize = {ScaleX(face, os2->ySuperscriptXSize),
                                    ScaleY(face, os2->ySuperscriptYSize)};
        otm.otmptSuperscriptOffset = {ScaleX(face, os2->ySuperscriptXOffset),
                                      ScaleY(face, os2->ySuperscriptYOffset)};
        otm.otmsStrikeoutSize = static_cast<UINT>(std::max<LONG>(0, ScaleY(face, os2->yStrikeoutSize)));
        otm.otmsStrikeoutPosition = ScaleY(face, os2->yStrikeoutPosition);
    } else {
        // This record measures the descent as a position, negative below the baseline, while
        // tmDescent is a positive distance. Hence the change of sign.
        otm.otmAscent = otm.otmTextMetrics.tmAscent;
        otm.otmDescent = -otm.otmTextMetrics.tmDescent;
    }
    // y grows upward here, so top takes yMax and is normally greater than bottom.
    otm.otmrcFontBox = {ScaleX(face, face->bbox.xMin), ScaleY(face, face->bbox.yMax),
                        ScaleX(face, face->bbox.xMax), ScaleY(face, face->bbox.yMin)};
    otm.otmMacAscent = ScaleY(face, face->ascender);
    otm.otmMacDescent = ScaleY(face, face->descender);
    // The descender is normally negative, so adding it subtracts its depth: height 2400, ascender
    // 1900 and descender -400 leave 100 units.
    otm.otmMacLineGap =
        static_cast<UINT>(std::max<LONG>(0, ScaleY(face, face->height - face->ascender + face->descender)));
    otm.otmusMinimumPPEM = head ? head->Lowest_Rec_PPEM : 0;
    // FreeType gives the middle of the underline stroke; the record gives its top.
    otm.otmsUnderscoreSize = ScaleY(face, face->underline_thickness);
    // A stroke centred at -150 and 100 units thick has its top at -100.
    otm.otmsUnderscorePosition = ScaleY(face, face->underline_position + face->underline_thickness / 2);

    // The record and names are put together at full size first, so a smaller dataSize simply
    // receives the leading bytes.
    std::vector<BYTE> bytes(total);
    UINT at = sizeof(OUTLINETEXTMETRIC);
    // These members receive byte offsets from the start of the record, not addresses, so the block
    // stays valid wherever it is copied.
    DWORD* offsets[4] = {&otm.otmpFamilyName, &otm.otmpFaceName, &otm.otmpStyleName, &otm.otmpFullName};
    for (int k = 0; k < 4; ++k) {
        *offsets[k] = at;
        std::memcpy(bytes.data() + at, names[k].c_str(), names[k].size() + 1);
        at += static_cast<UINT>(names[k].size() + 1);
    }
    // Has to follow the loop, which fills in the name offsets of the record.
    std::memcpy(bytes.data(), &otm, sizeof otm);
    // Copies no more than the caller's size. The full size is returned even then, and name offsets
    // may point beyond the bytes copied.
    std::memcpy(metrics, bytes.data(), std::min(dataSize, total));
    return total;
}

BOOL CDC::GetTextExtentPoint32(const char* text, int count, SIZE* size) const {
    const CFont* font = GetCurrentFont();
    if (!text || !size || count < 0 || !font || !font->GetFreeTypeFace())
        return FALSE;
    // Held for the whole string, as every character is loaded into the same glyph slot.
    const auto faceHold = font->LockFace();
    LONG width = 0;
    // Each advance is rounded before it is added: three characters of 7.4 pixels measure 21, not
    // 22. Empty text is 0 wide but keeps the full line height.
    for (char32_t c : Utf8CodePoints(text, count))
        width += AdvanceOf(font, c);
    size->cx = width;
    size->cy = font->GetAscent() + font->GetDescent();
    return TRUE;
}

CSize CDC::GetTextExtent(const std::string& text) const {
    SIZE size{0, 0};
    // The length is passed along, so the text may contain zero bytes.
    if (!GetTextExtentPoint32(text.data(), static_cast<int>(text.size()), &size))
        return CSize();
    return size;
}
