#pragma once
// DibImage: Purgix's bitmap, a BITMAPINFOHEADER, a block of 256 palette
// entries and bottom-up pixel rows (stride a multiple of 4 bytes) in a
// MemBuffer. 24-bit pixels hold blue, green, red. 8-bit images are masks and
// sources of the pixel operations; 24- and 32-bit images are drawn.
//
// Sides are at least 1 and the pixel bytes stay within int range: headers and
// packed data that say otherwise are refused. User-interface thread only; the
// shared tables are built on first use.

#include <cstdint>
#include <memory>
#include <vector>

#include "browser/exif/MemBuffer.h"
#include "effects/FilterKernels.h"
#include "platform/Win32Types.h"

class CDC;
class CDrawDib;

// 0, 1, 2, 4, 8, 24 and 32.
bool IsSupportedBitCount(int bitCount);
// 1 -> 2, 2 -> 4, 4 -> 16, 8 -> 256, 0/24/32 -> 0; -1 for an unsupported count.
int PaletteEntriesForBitCount(int bitCount);
// The header's palette entries, lowered to biClrUsed when that is not 0 and
// smaller; -1 for an unsupported bit count.
int PaletteColourCount(const BITMAPINFOHEADER& header);
// A header for width x height at the bit count (0 taken as 24): size 40, one
// plane, uncompressed, the image bytes, colour counts = the palette entries.
void InitDibHeader(BITMAPINFOHEADER& header, int width, int height, int bitCount);

// The shared tables.
const RGBQUAD* GreyPalette();                  // (i, i, i, 0)
const BYTE (*MulTable())[256];                 // m[a][b] = (a b + 128) / 255
const BYTE (*ScreenTable())[256];              // s[a][b] = 255 - ((255 - a)(255 - b) + 128) / 255
BYTE GreyOf(BYTE blue, BYTE green, BYTE red);  // (red + green + blue + 1) / 3
// v laid over d with opacity a (0..255): m[255 - a][d] + m[a][v].
BYTE BlendByte(BYTE d, BYTE v, int a);
// The same for the three bytes of a 24-bit pixel.
void BlendPixel(BYTE* d, const BYTE* v, int a);

class DibImage {
public:
    DibImage();
    ~DibImage();
    DibImage(const DibImage&) = delete;
    DibImage& operator=(const DibImage&) = delete;
    // Takes the other's pixels and palette (TakeOver).
    DibImage(DibImage&& other) noexcept;

    // Bytes per row and bytes of the image for a bit count and size (64-bit,
    // so that no size overflows).
    static std::int64_t Stride(int bitCount, int width);
    static std::int64_t ImageBytes(int bitCount, int width, int height);

    // Zeroes the header and the palette and frees the pixels.
    void Clear();
    // Clears; false for a side below 1, an unsupported bit count, image bytes
    // past int range, or no memory. The pixels and palette are not set.
    bool Create(int width, int height, int bitCount);
    // An 8-bit image with the grey palette.
    bool CreateGrey(int width, int height);
    // Clears; when the source has pixels, an image of its bit count at the
    // size (the source's when null) with its palette and colour counts.
    bool CreateLike(const DibImage& source, const SIZE* size = nullptr);
    // Clears; then an image of the header's size and bit count holding a copy
    // of the pixels (exactly stride x height bytes) and of the palette entries
    // (the grey palette when null). False (left empty) otherwise.
    bool Assign(const BITMAPINFOHEADER& header, const RGBQUAD* palette, const MemBuffer& pixels);
    // A packed DIB: a 40-byte header, its colour table (none for an 8-bit
    // picture with biClrUsed 0, which takes the grey palette), then the rows.
    // False (left empty) for any other header size, bit count or side, or data
    // shorter than that.
    bool LoadPackedDib(const MemBuffer& data);
    // Takes the other's header, palette and pixels; the other is left empty.
    void TakeOver(DibImage& other);
    // Copies the 256 palette entries and the two colour counts.
    void CopyPaletteTo(DibImage& target) const;

    void CopyHeader(BITMAPINFOHEADER& out) const { out = m_header; }
    // At most 256 entries.
    void CopyPalette(RGBQUAD* out, int count) const;
    // 0, 0 for an image without pixels.
    SIZE GetSize() const;
    int GetWidth() const { return HasPixels() ? m_header.biWidth : 0; }
    int GetHeight() const { return HasPixels() ? m_header.biHeight : 0; }
    int GetBitCount() const { return m_header.biBitCount; }
    int GetStride() const { return int(Stride(m_header.biBitCount, m_header.biWidth)); }
    bool HasPixels() const { return m_pixels.GetSize() != 0; }
    const BITMAPINFOHEADER& GetHeader() const { return m_header; }
    RGBQUAD* GetPalette() { return m_palette.get(); }
    const RGBQUAD* GetPalette() const { return m_palette.get(); }
    BYTE* GetBits() const { return m_pixels.GetData(); }
    // Pixel (x, y), y from the top, of an 8- or 24-bit image; not checked
    // against the bounds.
    BYTE* PixelAddress(int x, int y) const;
    // 8-bit with pixels, 256 palette entries and the grey palette.
    bool IsGrey() const;
    // 24-bit, or grey.
    bool IsBlendable() const;

    // Draws the whole image at (x, y). False without a context or pixels, or
    // for an image with a colour table (the header alone is what is drawn).
    // Without a handle one is opened for the call.
    bool Draw(CDC* dc, int x, int y, CDrawDib* handle = nullptr) const;
    // Draws a source rectangle stretched to a destination rectangle. The
    // source corner is clamped into the image and the source size to the part
    // of the image from there.
    bool DrawRect(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                  int sourceHeight, CDrawDib* handle = nullptr) const;

    // A 24-bit image gets the colour in every pixel; others are left alone.
    void Fill(COLORREF colour);
    // A grey image's bytes become 255 minus themselves.
    void InvertGrey();
    // The smallest rectangle (rows from the top) holding every non-zero pixel
    // of a grey image; (0, 0, 0, 0) for none or a non-grey image.
    RECT NonZeroBounds() const;

private:
    BITMAPINFOHEADER m_header{};
    std::unique_ptr<RGBQUAD[]> m_palette;  // 256 entries
    MemBuffer m_pixels{1000};
};

// A new empty image, or null when memory runs out.
std::unique_ptr<DibImage> NewDibImage();

// Draws through the handle (source y from the top), or without one through
// StretchDIBits. False for a missing context, header or bits.
bool DrawDibOrStretch(CDrawDib* handle, CDC* dc, const RECT& destination, const BITMAPINFOHEADER* header,
                      const void* bits, const RECT& source);

// Clips a blit: the rectangle at (dx, dy) to the destination, then the one at
// (sx, sy) to the source, moving the other point along. False when nothing is
// left or an image is not blendable.
bool ClipBlit(const DibImage& destination, int& dx, int& dy, const DibImage& source, int& sx, int& sy,
              int& width, int& height);
bool BlitCopy(DibImage& destination, int dx, int dy, const DibImage& source, int sx, int sy, int width,
              int height);
bool BlitCopyAll(DibImage& destination, int dx, int dy, const DibImage& source);
bool BlitCopyFrom(DibImage& destination, int dx, int dy, const DibImage& source, int sx, int sy);
// Opacity a is taken within 0..255.
bool BlitAlpha(DibImage& destination, int dx, int dy, const DibImage& source, int sx, int sy, int width,
               int height, int a);
bool BlitAlphaFrom(DibImage& destination, int dx, int dy, const DibImage& source, int sx, int sy, int a);
// A grey image of the source's size.
bool MaskMatches(const DibImage* mask, const DibImage& source);
// With a matching mask the opacity of each pixel is m[a][mask at the source
// point]; without one, BlitAlpha.
bool BlitAlphaMasked(DibImage& destination, int dx, int dy, const DibImage& source, int sx, int sy, int width,
                     int height, int a, const DibImage* mask);
bool FillColourMasked(DibImage& destination, int dx, int dy, const DibImage& mask, int mx, int my, int width,
                      int height, COLORREF colour, int a);
bool FillColourMaskedFrom(DibImage& destination, int dx, int dy, const DibImage& mask, int mx, int my,
                          COLORREF colour, int a);
bool BlitScreen(DibImage& destination, int dx, int dy, const DibImage& source, int sx, int sy, int width,
                int height);
bool BlitScreenFrom(DibImage& destination, int dx, int dy, const DibImage& source, int sx, int sy);
bool FillRectGrey(DibImage& image, const RECT& rect, int value, int a);
bool FillRectGreyXYWH(DibImage& image, int x, int y, int width, int height, int value, int a);
// Crops an 8- or 24-bit image to the rectangle within it; false when that is
// empty, true and unchanged when it is the whole image.
bool CropDib(DibImage& image, const RECT& rect);
// Disc-shaped mean of a grey image in place (cells within radius + 0.4);
// pixels outside count as 0. A radius of 0 or less does nothing.
bool BlurGrey(DibImage& image, int radius);

// One source pixel's share in an output pixel.
struct DibContribution {
    int index;
    double weight;
};

// The contributions of every output pixel along one axis.
struct DibContributions {
    int perPixel = 0;                    // room of each output's list
    std::vector<int> counts;             // per output pixel
    std::vector<DibContribution> items;  // output i's list starts at i x perPixel

    const DibContribution* List(int i) const { return items.data() + std::size_t(i) * std::size_t(perPixel); }
};

// The contributions for outputs pixels from a source of sourceSize at scale
// f: centre i / f, the kernel widened by 1 / f when shrinking, indices
// mirrored at the edges, zero weights dropped, at most trunc(2 half-width +
// 10) each. False when memory runs out.
bool ComputeContributions(FilterKernel kernel, double support, int sourceSize, int outputs, double f,
                          DibContributions& out);

// Resizes the source rectangle (clipped to the source; its corner is the
// origin of the read) of an 8- or 24-bit image into destination (grey or
// 24-bit, width x height) with the kernel; the weights are not normalised.
// The destination is made only after the contribution lists exist.
bool ResampleDib(FilterKernel kernel, double support, DibImage& destination, int width, int height,
                 const DibImage& source, const RECT& sourceRect);
