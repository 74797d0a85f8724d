// Text as glyphs: glyph bitmaps, measuring a text into glyph boxes or lines,
// and rendering the coverage mask and outline of a laid-out text.

#include <algorithm>
#include <memory>
#include <new>

#include "image/Image.h"
#include "objects/BezierPath.h"
#include "objects/CompoundPath.h"
#include "objects/TextGlyphs.h"
#include "objects/TextLayout.h"
#include "platform/Pages.h"
#include "platform/gdi/DC.h"

namespace {

// '\t' draws as a space; a code outside the font's range as its default character.
UINT SubstituteCharacter(unsigned char c, const TEXTMETRIC& tm) {
    // The tab is replaced before the range test, so a font without a space in its range still ends
    // up with its default character. The parameter is unsigned, which keeps codes from 128 up from
    // comparing as negative.
    if (c == '\t') {
        c = ' ';
    }
    if (c < tm.tmFirstChar || c > tm.tmLastChar) {
        return tm.tmDefaultChar;
    }
    return c;
}

// Frees its pages on every way out of the scope. Copying is barred because two owners would free
// the same block twice. The allocation may fail, so block has to be tested before use.
struct PageBlock {
    void* block = nullptr;
    explicit PageBlock(std::size_t bytes) : block(AllocPages(bytes)) {}
    ~PageBlock() { FreePages(block); }
    PageBlock(const PageBlock&) = delete;
    PageBlock& operator=(const PageBlock&) = delete;
};

}  // namespace

// The font gives bar positions upward from the baseline, while the result counts down from the top
// of the line. With height 20 and descent 4 the baseline is at 16, so an underscore position of -2
// gives 18 and a strikeout position of 5 gives 11.
C_TextBars TextBarsFromMetrics(const TEXTMETRIC& tm, const OUTLINETEXTMETRIC& otm, int underscoreHeight) {
    C_TextBars bars;
    bars.underlineOffset = tm.tmHeight - tm.tmDescent - otm.otmsUnderscorePosition;
    bars.strikeOffset = tm.tmHeight - otm.otmsStrikeoutPosition - tm.tmDescent;
    bars.underlineSize = otm.otmsUnderscoreSize != 0 ? otm.otmsUnderscoreSize : underscoreHeight;
    // The strikeout size is unsigned in OUTLINETEXTMETRIC, so without the cast both choices would
    // be converted to unsigned. A size of 0 falls back to the given height, as for the underline.
    bars.strikeSize = otm.otmsStrikeoutSize != 0 ? static_cast<int>(otm.otmsStrikeoutSize) : underscoreHeight;
    return bars;
}

BOOL C_Image::GetGlyphBitmap(BOOL upright, UINT character, CDC* dc, BOOL wantBits, BOOL antialias,
                             DWORD* sizeOut, GLYPHMETRICS* metricsOut, const C_UnitMatrix* matrix) {
    if (dc == nullptr) {
        return FALSE;
    }
    C_UnitMatrix nearIdentity;
    nearIdentity.SetIdentity();
    const MAT2 mat = (matrix != nullptr ? *matrix : nearIdentity).ToMat2();
    // The two formats fill the mask on different scales: GGO_GRAY8_BITMAP gives levels 0 to 64,
    // GGO_BITMAP single bits that are unpacked to 0 or 1 below. The text renderers therefore
    // finish with a different step for each.
    const UINT format = antialias ? GGO_GRAY8_BITMAP : GGO_BITMAP;
    GLYPHMETRICS local{};
    GLYPHMETRICS* gm = metricsOut != nullptr ? metricsOut : &local;
    const DWORD size = dc->GetGlyphOutline(character, format, gm, 0, nullptr, &mat);
    // Stored before the error test, so on a failed query the caller's size holds GDI_ERROR.
    if (sizeOut != nullptr) {
        *sizeOut = size;
    }
    if (size == GDI_ERROR) {
        return FALSE;
    }
    // A blank glyph succeeds without creating an image. Callers that asked for bits must check
    // IsValid before they use it.
    if (!wantBits || size == 0) {
        return TRUE;
    }
    const int width = static_cast<int>(gm->gmBlackBoxX);
    const int height = static_cast<int>(gm->gmBlackBoxY);
    if (!CreateGrey(width, height)) {
        return FALSE;
    }
    if (antialias) {
        // Both keep rows padded to 4 bytes: the glyph goes straight into the rows.
        if (size > static_cast<DWORD>(GetBitsSize()) ||
            dc->GetGlyphOutline(character, format, gm, size, GetBits(), &mat) == GDI_ERROR) {
            // The image is released on failure, so a caller never finds a valid image with
            // half-written rows.
            Free();
            return FALSE;
        }
        if (upright) {
            // Glyph row 0 landed in the first stored row, the picture's bottom.
            const int stride = GetRowBytes();
            std::unique_ptr<BYTE[]> swap(new (std::nothrow) BYTE[static_cast<std::size_t>(stride)]);
            if (!swap) {
                Free();
                return FALSE;
            }
            BYTE* bits = GetBits();
            // Swaps rows from the outside in. With height 5 rows 0 and 4 change places, then 1 and
            // 3, and row 2 stays where it is.
            for (int a = 0, b = height - 1; a < b; ++a, --b) {
                std::copy_n(bits + a * stride, stride, swap.get());
                std::copy_n(bits + b * stride, stride, bits + a * stride);
                std::copy_n(swap.get(), stride, bits + b * stride);
            }
        }
        return TRUE;
    }
    // One-bit rows are padded to 32 bits: a width of 33 needs (33 + 31) / 32 = 2 words, 8 bytes.
    const std::size_t sourceStride = static_cast<std::size_t>((width + 31) / 32) * 4;
    const std::size_t need = sourceStride * static_cast<std::size_t>(height);
    // The block takes the larger of two sizes: the row loop reads need bytes, and the call may
    // write size bytes.
    PageBlock block(std::max<std::size_t>(need, size));
    if (block.block == nullptr ||
        dc->GetGlyphOutline(character, format, gm, size, block.block, &mat) == GDI_ERROR) {
        Free();
        return FALSE;
    }
    const auto* source = static_cast<const BYTE*>(block.block);
    for (int row = 0; row < height; ++row) {
        const BYTE* in = source + static_cast<std::size_t>(row) * sourceStride;
        // Upright: glyph row 0 is the picture's top row; else the first stored row.
        BYTE* out = upright ? GetPixelAddress(0, row) : GetPixelAddress(0, height - 1 - row);
        for (int x = 0; x < width; ++x) {
            // The leftmost pixel is the highest bit of its byte, so x = 10 reads bit 5 of byte 1.
            out[x] = (in[x >> 3] >> (7 - (x & 7))) & 1;
        }
    }
    return TRUE;
}

// Fills in the box list's glyphs one by one. The list must already have its slots, counted for the
// same text and newline mode, and each slot's matrix must be set, as the glyph is measured through
// it.
BOOL C_Image::MeasureTextBoxes(BOOL newlineAsSpace, const std::string& text, BOOL antialias, CDC* dc,
                               C_TextLayout* boxList) {
    if (dc == nullptr || boxList == nullptr) {
        return FALSE;
    }
    // The metrics go directly into the list, where RenderTextGlyphs later reads the line pitch
    // from them.
    TEXTMETRIC& tm = boxList->GetMetrics();
    if (!dc->GetTextMetrics(&tm)) {
        return FALSE;
    }
    // A space's box is the reference character's, so that spaces take room
    // in the union of the boxes; its advance stays its own.
    const UINT reference = ('o' >= tm.tmFirstChar && 'o' <= tm.tmLastChar) ? 'o' : tm.tmDefaultChar;
    const std::string chars = TextCharacters(text);
    C_TextGlyph* glyphs = boxList->GetGlyphs();
    const int count = boxList->GetGlyphCount();
    int k = 0;
    int line = 0;
    for (const char raw : chars) {
        unsigned char c = static_cast<unsigned char>(raw);
        // A carriage return takes no slot, so a "\r\n" pair counts as one line break.
        if (c == '\r') {
            continue;
        }
        if (c == '\n') {
            // A newline either advances the line number and uses no slot, or becomes a space that
            // does. RenderTextGlyphs makes the same choice, so both must be called with the same
            // flag for the slots to match.
            if (!newlineAsSpace) {
                ++line;
                continue;
            }
            c = ' ';
        }
        const UINT code = SubstituteCharacter(c, tm);
        if (k >= count) {
            return FALSE;
        }
        C_TextGlyph& g = glyphs[k++];
        GLYPHMETRICS gm{};
        DWORD size = 0;
        // Only the metrics are wanted here, so this image itself is left as it is.
        if (!GetGlyphBitmap(TRUE, code == ' ' ? reference : code, dc, FALSE, antialias, &size, &gm,
                            &g.matrix)) {
            return FALSE;
        }
        g.boxWidth = static_cast<std::int32_t>(gm.gmBlackBoxX);
        g.boxHeight = static_cast<std::int32_t>(gm.gmBlackBoxY);
        // At this stage the origin is still relative to the glyph's pen position, with y counted
        // upward from the baseline.
        g.boxX = gm.gmptGlyphOrigin.x;
        g.boxY = gm.gmptGlyphOrigin.y;
        g.advanceX = gm.gmCellIncX;
        g.advanceY = gm.gmCellIncY;
        g.code = static_cast<std::int32_t>(code);
        g.line = line;
        // The first query measured the reference character, so the space is measured again and
        // only its advances replace those values. Tabs come through here too, as they were turned
        // into spaces above.
        if (code == ' ') {
            GLYPHMETRICS space{};
            if (!GetGlyphBitmap(TRUE, ' ', dc, FALSE, antialias, &size, &space, &g.matrix)) {
                return FALSE;
            }
            g.advanceX = space.gmCellIncX;
            g.advanceY = space.gmCellIncY;
        }
    }
    return TRUE;
}

BOOL C_Image::LayoutText(const std::string& text, BOOL antialias, CDC* dc, C_LineTextLayout* layout,
                         const C_UnitMatrix* matrix) {
    if (dc == nullptr || layout == nullptr) {
        return FALSE;
    }
    // Allocation comes first because the glyph and line arrays fetched below are sized by it.
    if (!layout->AllocateForText(text)) {
        return FALSE;
    }
    TEXTMETRIC tm{};
    SIZE space{0, 0};
    if (!dc->GetTextMetrics(&tm) || !dc->GetTextExtentPoint32(" ", 1, &space)) {
        return FALSE;
    }
    C_UnitMatrix nearIdentity;
    nearIdentity.SetIdentity();
    const C_UnitMatrix* m = matrix != nullptr ? matrix : &nearIdentity;
    C_LineTextGlyph* glyphs = layout->GetGlyphs();
    C_LineTextLine* lines = layout->GetLines();
    const int glyphCount = layout->GetGlyphCount();
    const int lineCount = layout->GetLineCount();
    int y = 0;
    int pen = 0;
    int line = 0;
    int k = 0;
    // A line starts without glyphs, marked by first = -1. Its left and right edges stay 0 in this
    // method; RenderTextDecorated reads them only after LayoutLines.
    lines[0].rect = RECT{0, 0, 0, 0};
    lines[0].first = -1;
    lines[0].count = 0;
    for (const char raw : TextCharacters(text)) {
        const unsigned char c = static_cast<unsigned char>(raw);
        if (c == '\r') {
            continue;
        }
        if (c == '\n') {
            // A newline closes the current line and opens the next one directly beneath. With
            // height 20 the second line runs from 20 to 40. A newline at the end of the text
            // leaves a last line with no glyphs.
            y += tm.tmHeight;
            lines[line].rect.bottom = y;
            // The line array is checked before the index moves, so a mismatch with the allocated
            // count fails instead of writing past the end.
            if (line + 1 >= lineCount) {
                return FALSE;
            }
            ++line;
            lines[line].rect = RECT{0, y, 0, y};
            lines[line].first = -1;
            lines[line].count = 0;
            pen = 0;
            continue;
        }
        if (k >= glyphCount) {
            return FALSE;
        }
        const UINT code = SubstituteCharacter(c, tm);
        GLYPHMETRICS gm{};
        DWORD size = 0;
        if (!GetGlyphBitmap(TRUE, code, dc, FALSE, antialias, &size, &gm, m)) {
            return FALSE;
        }
        C_LineTextLine& l = lines[line];
        // The first glyph fixes where the line starts in the glyph array; together with count it
        // gives the line's range.
        if (l.first == -1) {
            l.first = k;
        }
        ++l.count;
        C_LineTextGlyph& g = glyphs[k++];
        g.code = static_cast<std::int32_t>(code);
        g.line = line;
        g.penX = pen;
        if (size > 0) {
            g.width = static_cast<std::int32_t>(gm.gmBlackBoxX);
            g.height = static_cast<std::int32_t>(gm.gmBlackBoxY);
            g.bearing = gm.gmptGlyphOrigin.x;
            // The top of the black box from the top of the text. With height 20, descent 4, a line
            // starting at 20 and the box's top 12 above the baseline, this is 20 + 20 - 4 - 12 =
            // 24.
            g.top = tm.tmHeight + l.rect.top - tm.tmDescent - gm.gmptGlyphOrigin.y;
            g.advance = gm.gmCellIncX;
        } else {
            // A blank glyph fills its cell from the pen.
            g.top = l.rect.top;
            g.width = space.cx;
            g.advance = space.cx;
            g.height = tm.tmHeight;
            g.bearing = 0;
        }
        // The pen moves by the advance rather than the box width, so the side space the font gives
        // each glyph is kept.
        pen += g.advance;
    }
    // The last line has no newline to close it, so its bottom is set here. An empty text thus
    // still gets one line of full height.
    lines[line].rect.bottom = y + tm.tmHeight;
    return TRUE;
}

// Runs in a fixed order: measure, align the lines, create the mask in the layout's size, add the
// glyphs, draw the bars, then convert the values. Each failure frees the image, so it's never left
// holding a partial text.
BOOL C_Image::RenderTextDecorated(const std::string& text, CDC* dc, C_LineTextLayout* layout, BOOL antialias,
                                  int alignment) {
    if (dc == nullptr || layout == nullptr || !LayoutText(text, antialias, dc, layout, nullptr)) {
        Free();
        return FALSE;
    }
    // Must come before the size, the glyph positions and the line rectangles are read below.
    layout->LayoutLines(alignment);
    TEXTMETRIC tm{};
    if (!dc->GetTextMetrics(&tm)) {
        Free();
        return FALSE;
    }
    C_TextBars bars;
    // The outline metrics are fetched only when a bar will be drawn. GDI has none for bitmap
    // fonts, so such a font fails here only if it's underlined or struck out.
    if (tm.tmUnderlined || tm.tmStruckOut) {
        OUTLINETEXTMETRIC otm{};
        SIZE underscore{0, 0};
        if (dc->GetOutlineTextMetrics(sizeof otm, &otm) == 0 ||
            !dc->GetTextExtentPoint32("_", 1, &underscore)) {
            Free();
            return FALSE;
        }
        bars = TextBarsFromMetrics(tm, otm, underscore.cy);
    }
    if (!CreateGrey(layout->GetWidth(), layout->GetHeight())) {
        Free();
        return FALSE;
    }
    const C_LineTextGlyph* glyphs = layout->GetGlyphs();
    const int glyphCount = layout->GetGlyphCount();
    int k = 0;
    for (const char raw : TextCharacters(text)) {
        const unsigned char c = static_cast<unsigned char>(raw);
        // This loop has to skip exactly the characters that LayoutText gave no slot, otherwise k
        // would pair glyphs with the wrong positions.
        if (c == '\n' || c == '\r') {
            continue;
        }
        if (k >= glyphCount) {
            break;
        }
        const C_LineTextGlyph& g = glyphs[k++];
        // A new image for each character: a blank glyph leaves it invalid, so the test below adds
        // nothing for it.
        C_Image glyph;
        DWORD size = 0;
        GLYPHMETRICS gm{};
        if (!glyph.GetGlyphBitmap(TRUE, SubstituteCharacter(c, tm), dc, TRUE, antialias, &size, &gm,
                                  nullptr)) {
            Free();
            return FALSE;
        }
        if (glyph.IsValid()) {
            AddMask(glyph, g.penX, g.top);
        }
    }
    // The bars go into the mask before its values are converted. With antialiasing they take 64,
    // the highest level of the grey glyph format, so they match fully covered glyph pixels.
    SetForegroundIndex(antialias ? 64 : 255);
    const C_LineTextLine* lines = layout->GetLines();
    for (int l = 0; l < layout->GetLineCount(); ++l) {
        const C_LineTextLine& line = lines[l];
        // A line without glyphs gets no bars.
        if (line.count < 1) {
            continue;
        }
        const int width = line.rect.right - line.rect.left;
        if (tm.tmUnderlined) {
            FillRectWithColor(0, line.rect.left, line.rect.top + bars.underlineOffset, width,
                              bars.underlineSize);
        }
        if (tm.tmStruckOut) {
            FillRectWithColor(0, line.rect.left, line.rect.top + bars.strikeOffset, width, bars.strikeSize);
        }
    }
    // Runs once, after all glyphs and bars are in the mask, since these still use the raw values
    // of the glyph format.
    if (antialias) {
        ExpandGlyphCoverage();
    } else {
        BinarizeMask(0);
    }
    return TRUE;
}

// Splits the text into two images of equal size: this one becomes the coverage mask, and
// colourImage is filled evenly with the colour. If the second can't be created, the mask is freed
// as well.
BOOL C_Image::CreateTextImage(COLORREF colour, C_Image* colourImage, const std::string& text, CDC* dc,
                              BOOL antialias, int alignment) {
    C_LineTextLayout layout;
    if (colourImage == nullptr || !RenderTextDecorated(text, dc, &layout, antialias, alignment)) {
        Free();
        return FALSE;
    }
    int width = 0, height = 0;
    GetSize(width, height);
    if (!colourImage->Create(width, height, true, nullptr, 0)) {
        Free();
        return FALSE;
    }
    colourImage->FillColor(colour);
    return TRUE;
}

// Adds each glyph's outline to path and, with makeMask, its coverage to this image; without
// makeMask the image isn't touched. boxList must hold the finished layout of the same text,
// measured with the same newline mode.
BOOL C_Image::RenderTextGlyphs(BOOL newlineAsSpace, BOOL makeMask, const std::string& text, CDC* dc,
                               C_TextLayout* boxList, C_CompoundPath* path, BOOL antialias) {
    if (dc == nullptr || boxList == nullptr || path == nullptr) {
        if (makeMask) {
            Free();
        }
        return FALSE;
    }
    TEXTMETRIC tm{};
    if (!dc->GetTextMetrics(&tm)) {
        if (makeMask) {
            Free();
        }
        return FALSE;
    }
    if (makeMask && !CreateGrey(boxList->GetWidth(), boxList->GetHeight())) {
        Free();
        return FALSE;
    }
    // The layout placed each box at its rest position plus the line pitch,
    // which the outline (y down from the cell's top) does not carry.
    const int pitch = boxList->GetMetrics().tmHeight;
    // The path may already hold sub-paths, so the count is noted to let SetRowPositions work on
    // the new ones alone.
    const int before = path->GetSubPathCount();
    // One work array serves all glyphs and is freed once after the loop. Failures inside the loop
    // therefore set ok and break instead of returning.
    POINT* points = nullptr;
    int capacity = 0;
    C_TextGlyph* glyphs = boxList->GetGlyphs();
    const int count = boxList->GetGlyphCount();
    int k = 0;
    BOOL ok = TRUE;
    for (const char raw : TextCharacters(text)) {
        unsigned char c = static_cast<unsigned char>(raw);
        if (c == '\r') {
            continue;
        }
        if (c == '\n') {
            if (!newlineAsSpace) {
                continue;
            }
            c = ' ';
        }
        if (k >= count) {
            ok = FALSE;
            break;
        }
        C_TextGlyph& g = glyphs[k++];
        // A space is drawn as itself here; the reference character only stood in for it while
        // measuring.
        const UINT code = SubstituteCharacter(c, tm);
        GLYPHMETRICS gm{};
        if (makeMask) {
            C_Image glyph;
            DWORD size = 0;
            if (!glyph.GetGlyphBitmap(TRUE, code, dc, TRUE, antialias, &size, &gm, &g.matrix)) {
                ok = FALSE;
                break;
            }
            if (glyph.IsValid()) {
                AddMask(glyph, g.boxX, g.boxY);
            }
        }
        C_CompoundPath outline;
        // Asks for the outline flipped and with the metrics, so y runs down from the top of the
        // cell like the mask's rows.
        if (!GetGlyphOutlineNative(&g.matrix, TRUE, &points, &capacity, &outline, code, dc, &tm, &gm)) {
            ok = FALSE;
            break;
        }
        // The outline moves by the distance of the box from its rest position, which keeps it over
        // the mask's glyph. With boxX 50 and restX 3, dx is 47; with boxY 60, restY 30 and pitch
        // 20, dy is 60 - (30 - 20) = 50.
        const int dx = g.boxX - g.restX;
        const int dy = g.boxY - (g.restY - pitch);
        int added = 0;
        for (C_BezierPath* sub = outline.GetFirstSubPath(); sub != nullptr; sub = sub->GetNext()) {
            // The sub-paths belong to outline, which goes away at the end of this round, so path
            // is given copies that it then owns.
            C_BezierPath* copy = sub->Clone();
            if (copy == nullptr) {
                ok = FALSE;
                break;
            }
            copy->Offset(dx, dy);
            path->AddSubPath(copy);
            ++added;
        }
        // Holds the number of sub-paths the glyph added, not a height: typically 2 for an 'o',
        // with its outer and inner contour, and 0 for a blank. It's set for each glyph before
        // SetRowPositions runs.
        g.rowHeight = added;
        if (!ok) {
            break;
        }
    }
    FreeGlyphPoints(&points, &capacity);
    if (!ok) {
        if (makeMask) {
            Free();
        }
        return FALSE;
    }
    // Called only when all glyphs succeeded, since the range must cover the sub-paths of the whole
    // text.
    boxList->SetRowPositions(path, before, path->GetSubPathCount());
    if (makeMask) {
        if (antialias) {
            ExpandGlyphCoverage();
        } else {
            BinarizeMask(0);
        }
    }
    return TRUE;
}
