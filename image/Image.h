#pragma once
// C_Image: the one bitmap type of the program. 24-bit colour (blue, green,
// red), 8-bit palette, or 8-bit grey (a palette image of 256 grey entries;
// masks are grey images).
//
// An image owns one block of page memory laid out as a packed DIB: a 40-byte
// BITMAPINFOHEADER, a colour table of 256 RGBQUAD entries (always reserved,
// also for 24-bit images), then the rows, bottom row first, each padded to a
// multiple of 4 bytes. The block can be handed to drawing code as header plus
// bits without copying.
//
// Coordinates count from the top-left pixel although rows are stored
// bottom-up. An image is used by one thread at a time. Failures are reported
// by results, never thrown; a failed allocation leaves the image empty.

#include <cstdint>

#include "platform/Object.h"
#include "platform/Win32Types.h"

// Sets the header size of the pixel block layout (40); called once at start-up
// before the first image is created.
void InitDibLayout();
// Offset of the colour table in a pixel block; the rows follow 1024 bytes later.
std::uint32_t GetDibHeaderSize();

class C_Image : public CObject {
    QV_DECLARE_SERIAL(C_Image)

public:
    C_Image();
    ~C_Image() override;
    C_Image(const C_Image&) = delete;
    C_Image& operator=(const C_Image&) = delete;

    // Creation and ownership.

    // Frees the current block first; false (image left empty) for a size below 1,
    // a colour count outside 0..256, a block too large for the header, or when
    // memory runs out. Copies colorCount entries of colorTable for 8-bit images.
    bool Create(int width, int height, bool is24Bit, const RGBQUAD* colorTable, int colorCount);
    // The release result, or 0 when already empty.
    int Free();
    bool IsValid() const { return m_pixelBlock != nullptr; }
    // Takes over the other image's block and drawing colours; the other becomes empty.
    void Attach(C_Image& other);
    // Makes this image the source's depth and palette at the given size (or the
    // source's), reusing the block when it already fits; false when that fails.
    bool CreateCompatible(const C_Image& source, const SIZE* size);
    // Copies the rows, drawing colours and (8-bit) palette of a source of the same size and depth.
    void CopyBits(const C_Image& source);
    // A deep copy; a null or empty source empties this image. False only when memory runs out.
    bool Copy(const C_Image* source);
    // 8-bit only. With clampIndices and a smaller count than before, indices
    // above count - 1 become count - 1. Counts outside 0..256 are refused.
    void SetPalette(const RGBQUAD* colorTable, int count, bool clampIndices);
    void SetColorCount(int count);

    // Header and layout (valid images only).
    BITMAPINFOHEADER* GetBitmapInfoHeader() const;
    BITMAPINFO* GetBitmapInfo() const;
    RGBQUAD* GetPalette() const;
    // The first stored row: the bottom row of the picture.
    BYTE* GetBits() const;
    bool Is24Bit() const;
    int GetHeight() const;
    void GetSize(int& width, int& height) const;
    CSize GetSizeRecord() const;
    CRect GetRect() const;
    int GetRowBytes() const;
    int GetBitsSize() const;
    int GetColorCount() const;

    // Pixel addressing, no clipping. The next row down is at the address minus the row bytes.
    BYTE* GetPixelAddress(int x, int y) const;
    int GetPixelOffset(int x, int y) const;

    // Whole-image fills. ClearBits and FillBits include the row padding and
    // accept an empty image; FillColor needs a valid one.
    void ClearBits();
    void FillBits(int value);
    void FillIndex(int index);
    void FillColor(COLORREF color);

    // Drawing colours: 0 the foreground, 1 the background, plus the transparent
    // colour; each held as a COLORREF and as a palette index.
    BYTE SetForegroundColor(COLORREF color);
    BYTE SetBackgroundColor(COLORREF color);
    BYTE SetForegroundIndex(int index);
    BYTE SetBackgroundIndex(int index);
    BYTE SetTransparentIndex(int index);
    void CopyDrawingColors(const C_Image& other);

    COLORREF GetForegroundRgb() const { return m_foregroundColor; }
    COLORREF GetBackgroundRgb() const { return m_backgroundColor; }
    // These validate the stored index first (reset to 0 when not below the colour count).
    BYTE GetForegroundIndex();
    BYTE GetBackgroundIndex();
    BYTE GetTransparentIndex();
    COLORREF GetForegroundColor() const;
    COLORREF GetBackgroundColor() const;
    COLORREF GetDrawingColor(int which) const;
    BYTE GetDrawingIndex(int which);
    COLORREF GetValidDrawingColor(int which);
    void ValidateColorIndices();
    COLORREF GetPaletteColor(int index) const;

    // The nearest colour table entry; the start index wins ties. 24-bit images
    // return the start index.
    BYTE FindNearestIndex(COLORREF color, int startIndex) const;

    // Single-pixel reads; 0 outside the image.
    BYTE GetPixelIndex(int x, int y) const;
    COLORREF GetPixelColor(int x, int y) const;

    void FillWithDrawingColor(int which);

    // Resampling (built with the resampler in effects/): shrinks the image in
    // place to fit the box keeping its aspect ratio, never enlarging.
    BOOL ShrinkToFit(int maxW, int maxH);

private:
    int Width() const;
    int BytesPerPixel() const { return Is24Bit() ? 3 : 1; }
    BYTE ValidIndex(BYTE& index) const;
    COLORREF TableColor(int index) const;

    BYTE* m_pixelBlock = nullptr;
    BYTE m_foregroundIndex = 0;
    BYTE m_backgroundIndex = 0;
    BYTE m_transparentIndex = 0;
    COLORREF m_foregroundColor = 0x00FFFFFF;
    COLORREF m_backgroundColor = 0;
    COLORREF m_transparentColor = 0;
    const BYTE* m_rangeLimit = nullptr;
};
