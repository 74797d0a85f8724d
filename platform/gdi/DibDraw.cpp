/*
 * Draws uncompressed 8, 24 and 32 bit device independent bitmaps into a device context, scaled to
 * a destination size. Both drawing routes, StretchDIBits and CDrawDib::Draw, read the header into
 * a DibView over the caller's pixels and pass it to DrawStretched. That checks the source
 * rectangle, has Stretch build an RGB32 picture of the destination size, and hands the picture to
 * the context. Inside, rows count from the top of the picture; StretchDIBits takes its source y
 * from the bottom and converts it first.
 */
#include "platform/gdi/DibDraw.h"

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gdi/Blit.h"

namespace {

// The view copies the colour table but only points at the pixels, so the caller's buffer must stay
// alive while it is used. The other methods rely on Init having returned true.
struct DibView {
    int width = 0;
    int height = 0;  // rows stored
    bool bottomUp = true;
    int bytesPerPixel = 0;
    qsizetype stride = 0;
    const BYTE* bits = nullptr;
    QRgb table[256] = {};

    bool Init(const BITMAPINFO* info, const void* pixels) {
        if (!info || !pixels)
            return false;
        const BITMAPINFOHEADER& header = info->bmiHeader;
        // Zero height is refused, while a negative one is valid and marks rows stored top first.
        if (header.biWidth < 1 || header.biHeight == 0 || header.biCompression != 0)
            return false;
        if (header.biBitCount != 8 && header.biBitCount != 24 && header.biBitCount != 32)
            return false;
        width = header.biWidth;
        bottomUp = header.biHeight > 0;
        height = bottomUp ? header.biHeight : -header.biHeight;
        bytesPerPixel = header.biBitCount / 8;
        // Rows are padded to a multiple of four bytes: 5 pixels at 3 bytes are 15, stored as 16.
        stride = (static_cast<qsizetype>(width) * bytesPerPixel + 3) & ~qsizetype(3);
        bits = static_cast<const BYTE*>(pixels);
        if (bytesPerPixel == 1) {
            // A count of 0 stands for the full table, and the cap at 256 keeps the loop inside it.
            // Entries beyond the count stay zero, so pixels using them come out black.
            const DWORD used = header.biClrUsed == 0 || header.biClrUsed > 256 ? 256 : header.biClrUsed;
            for (DWORD i = 0; i < used; ++i) {
                const RGBQUAD& q = info->bmiColors[i];
                table[i] = qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
            }
        }
        return true;
    }
    // Row counted from the top of the picture.
    const BYTE* TopRow(int row) const { return bits + (bottomUp ? height - 1 - row : row) * stride; }
    // Colour bytes are stored blue, green, red; the fourth byte of a 32 bit pixel is ignored.
    QRgb Pixel(const BYTE* row, int column) const {
        if (bytesPerPixel == 1)
            return table[row[column]];
        const BYTE* p = row + column * bytesPerPixel;
        return qRgb(p[2], p[1], p[0]);
    }
};

// The source range [first, last) that destination index d of n covers in a
// source of m; at least one pixel.
void Range(int d, int n, int m, int& first, int& last) {
    // Shrinking 10 pixels to 4, index 1 covers [2, 5). Enlarging 2 to 5, index 1 gives 0 and 0,
    // which is widened to [0, 1). The 64 bit product keeps large sizes from overflowing.
    first = static_cast<int>(static_cast<std::int64_t>(d) * m / n);
    last = static_cast<int>(static_cast<std::int64_t>(d + 1) * m / n);
    if (last <= first)
        last = first + 1;
}

// Nearest source index for destination index d: the pixel under its centre.
int Centre(int d, int n, int m) {
    // This is (d + 0.5) * m / n in whole numbers: index 1 of 4 over 10 pixels gives 30 / 8 = 3.
    // For d below n the result stays below m.
    return static_cast<int>((2 * static_cast<std::int64_t>(d) + 1) * m / (2 * static_cast<std::int64_t>(n)));
}

// Stretches the source rectangle (left, top from the top of the picture) to
// width x height with the stretch mode; a null picture when memory is short.
QImage Stretch(const DibView& dib, int left, int top, int sourceWidth, int sourceHeight, int width,
               int height, int mode) {
    // The caller must have checked that the sizes are positive and that the source rectangle lies
    // inside the picture; nothing here checks again.
    QImage out(width, height, QImage::Format_RGB32);
    if (out.isNull())
        return out;
    if (width == sourceWidth && height == sourceHeight) {
        // Unscaled: every mode takes each pixel as it is.
        for (int row = 0; row < height; ++row) {
            const BYTE* line = dib.TopRow(top + row);
            QRgb* out_row = reinterpret_cast<QRgb*>(out.scanLine(row));
            for (int d = 0; d < width; ++d)
                out_row[d] = 0xFF000000 | dib.Pixel(line, left + d);
        }
        return out;
    }
    // Column ranges are the same for every row, so they are worked out once.
    std::vector<int> firstColumn(width), lastColumn(width);
    for (int d = 0; d < width; ++d) {
        if (mode == COLORONCOLOR) {
            firstColumn[d] = Centre(d, width, sourceWidth);
            lastColumn[d] = firstColumn[d] + 1;
        } else {
            Range(d, width, sourceWidth, firstColumn[d], lastColumn[d]);
        }
    }
    std::vector<std::uint32_t> sums(static_cast<size_t>(width) * 3);
    std::vector<QRgb> combined(width);
    for (int row = 0; row < height; ++row) {
        int firstRow = 0;
        int lastRow = 0;
        if (mode == COLORONCOLOR) {
            firstRow = Centre(row, height, sourceHeight);
            lastRow = firstRow + 1;
        } else {
            Range(row, height, sourceHeight, firstRow, lastRow);
        }
        // Sums must restart for each destination row; combined needs no reset, since the first
        // pixel of each range overwrites it.
        std::fill(sums.begin(), sums.end(), 0u);
        for (int sourceRow = firstRow; sourceRow < lastRow; ++sourceRow) {
            const BYTE* line = dib.TopRow(top + sourceRow);
            const bool firstLine = sourceRow == firstRow;
            for (int d = 0; d < width; ++d) {
                for (int c = firstColumn[d]; c < lastColumn[d]; ++c) {
                    // The top byte is cut off so that AND and OR work on colour alone; it is set
                    // to opaque when the row is written.
                    const QRgb pixel = dib.Pixel(line, left + c) & 0xFFFFFF;
                    const bool first = firstLine && c == firstColumn[d];
                    switch (mode) {
                        case BLACKONWHITE:
                            // AND lets dark pixels win: red with green gives black, while OR below
                            // gives yellow.
                            combined[d] = first ? pixel : (combined[d] & pixel);
                            break;
                        case WHITEONBLACK:
                            combined[d] = first ? pixel : (combined[d] | pixel);
                            break;
                        case HALFTONE:
                            sums[d * 3] += qRed(pixel);
                            sums[d * 3 + 1] += qGreen(pixel);
                            sums[d * 3 + 2] += qBlue(pixel);
                            break;
                        default:
                            // With COLORONCOLOR the range is a single pixel; for a mode not named
                            // here the last pixel of the block stays.
                            combined[d] = pixel;
                            break;
                    }
                }
            }
        }
        QRgb* out_row = reinterpret_cast<QRgb*>(out.scanLine(row));
        for (int d = 0; d < width; ++d) {
            if (mode == HALFTONE) {
                // Each range holds at least one pixel, so the divisor is not zero. Adding half of
                // it rounds to nearest: a sum of 10 over 4 pixels gives 3, not 2.
                const std::uint32_t count =
                    static_cast<std::uint32_t>(lastColumn[d] - firstColumn[d]) * (lastRow - firstRow);
                out_row[d] = qRgb((sums[d * 3] + count / 2) / count, (sums[d * 3 + 1] + count / 2) / count,
                                  (sums[d * 3 + 2] + count / 2) / count);
            } else {
                out_row[d] = 0xFF000000 | combined[d];
            }
        }
    }
    return out;
}

// Draws the rectangle (left, top from the top of the picture) stretched into
// the destination; false when nothing was drawn.
bool DrawStretched(CDC* dc, const DibView& dib, int x, int y, int width, int height, int left, int top,
                   int sourceWidth, int sourceHeight, int mode) {
    // Negative sizes are refused rather than drawn mirrored.
    if (width < 1 || height < 1 || sourceWidth < 1 || sourceHeight < 1)
        return false;
    // The source rectangle is not clipped: if any part lies outside, nothing is drawn, which keeps
    // Stretch from reading past the pixels. The sums are 64 bit so that a huge size cannot wrap
    // round and pass.
    if (left < 0 || top < 0 || left + static_cast<std::int64_t>(sourceWidth) > dib.width ||
        top + static_cast<std::int64_t>(sourceHeight) > dib.height)
        return false;
    const QImage picture = Stretch(dib, left, top, sourceWidth, sourceHeight, width, height, mode);
    return !picture.isNull() && dc->DrawImage(x, y, picture);
}

}  // namespace

// Returns the number of source rows on success, not the destination height, and 0 on failure. With
// 100 rows stored, sourceY 10 and sourceHeight 30 give a top row of 60.
int StretchDIBits(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                  int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
    DibView dib;
    if (!dc || dc->GetPainter() == nullptr || usage != DIB_RGB_COLORS || rop != SRCCOPY ||
        !dib.Init(info, bits))
        return 0;
    // The source's y counts rows from the bottom of the picture.
    const int top = dib.height - sourceY - sourceHeight;
    if (!DrawStretched(dc, dib, x, y, width, height, sourceX, top, sourceWidth, sourceHeight,
                       dc->GetStretchBltMode()))
        return 0;
    return sourceHeight;
}

// Here sourceY counts from the top of the picture and is passed on unchanged, unlike in
// StretchDIBits.
BOOL CDrawDib::Draw(CDC* dc, int x, int y, int width, int height, const BITMAPINFOHEADER* header,
                    const void* bits, int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                    UINT flags) {
    DibView dib;
    // The cast means that for 8 bit pictures the colour table must follow the header directly in
    // memory.
    if (!dc || dc->GetPainter() == nullptr || !dib.Init(reinterpret_cast<const BITMAPINFO*>(header), bits))
        return FALSE;
    // A destination size of -1 means the source size, taken separately for width and height; if
    // both apply, the picture is copied unscaled.
    if (width == -1)
        width = sourceWidth;
    if (height == -1)
        height = sourceHeight;
    // The flag overrides the context's stretch mode for this call only and leaves the context's
    // setting alone.
    const int mode = (flags & DDF_HALFTONE) ? HALFTONE : dc->GetStretchBltMode();
    return DrawStretched(dc, dib, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, mode)
               ? TRUE
               : FALSE;
}

// The caller owns the handle, which is released with the returned pointer.
std::unique_ptr<CDrawDib> DrawDibOpen() {
    return std::make_unique<CDrawDib>();
}

// The handle is only borrowed for the call; a null one fails without drawing.
BOOL DrawDibDraw(CDrawDib* handle, CDC* dc, int x, int y, int width, int height,
                 const BITMAPINFOHEADER* header, const void* bits, int sourceX, int sourceY, int sourceWidth,
                 int sourceHeight, UINT flags) {
    if (!handle)
        return FALSE;
    return handle->Draw(dc, x, y, width, height, header, bits, sourceX, sourceY, sourceWidth, sourceHeight,
                        flags);
}
