#pragma once
// PixelBuffer: the raw work buffer of the image code. Any number of bytes a
// pixel (1 grey or mask, 3 BGR, 8 for four 16-bit distances, others for filter
// work), no row padding, no colour table, rows stored bottom-up like C_Image.
// The memory only grows and is not cleared on reuse, so one buffer serves many
// passes. Pixel (x, y), y from the top, is at byte
// (x + (height - y - 1) x width) x bytesPerPixel.
//
// Addressing does not clip; the fills, copies and border operations below
// keep to the buffer. Used by one thread at a time.

#include <cstdint>

#include "platform/Win32Types.h"

class C_Image;

class PixelBuffer {
public:
    PixelBuffer();
    ~PixelBuffer();
    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;

    // The release result, 0 when there was no memory.
    int Free();
    // A bytesPerPixel of 0 or less means 1. Allocates (uncleared) only when the
    // memory is too small; false, with no memory and the old size kept, when
    // that fails or the size is negative or too large.
    bool Allocate(int width, int height, int bytesPerPixel);
    bool Resize(int width, int height, int bytesPerPixel);
    bool Create(int width, int height, bool is24Bit);

    bool IsValid() const { return m_data != nullptr; }
    void GetSize(int& width, int& height) const;
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetBytesPerPixel() const { return m_bytesPerPixel; }
    int GetRowBytes() const { return m_width * m_bytesPerPixel; }
    int GetCapacity() const { return m_capacity; }
    std::int64_t GetPixelOffset(int x, int y) const;
    BYTE* GetPixelAddress(int x, int y) const;

    void Fill(int value);
    void Clear();
    // With count 1 every byte takes pixelBytes[0]; otherwise every pixel takes
    // the first min(bytesPerPixel, count) bytes.
    void FillPixel(const BYTE* pixelBytes, int count);
    // rows rows of byteCount bytes from pixel (x, y) downwards.
    void FillBlock(int x, int y, int byteCount, int rows, int value);
    void ClearBorder(int border);
    // 1-byte buffers only: the border filled from the nearest inner pixels.
    void ReplicateBorder(int border);
    void FillColumnsFrom(int sourceColumn, int firstColumn, int lastColumn);
    void FillRowsFrom(int sourceRow, int firstRow, int lastRow);

    // As much of the image from (imageX, imageY) as fits at (bufferX, bufferY),
    // converted to this buffer's pixel width. Negative starts shift the other side.
    bool CopyImageRect(const C_Image& image, int bufferX, int bufferY, int imageX, int imageY);
    // Raw rows, top to bottom; -1 for imageX/imageY means 0, for rowBytes/rows
    // the image's width/height. Cut to what both sides hold.
    void CopyImageRows(const C_Image& image, int bufferX, int bufferY, int imageX, int imageY, int rowBytes,
                       int rows);

    // Up to four point lists (null lists or counts of 0 allowed) give, for every
    // pixel of the region's bounding box that the lists reach, four unsigned
    // 16-bit chessboard step counts to the nearest point of each list. Points
    // are in region-mask coordinates minus (offsetX, offsetY). The buffer
    // becomes the box's size with 8 bytes a pixel. False for an empty region
    // or when memory runs out.
    bool BuildDistanceField(const POINT* const* pointLists, const int* pointCounts, const C_Image& regionMask,
                            int offsetX, int offsetY);

private:
    int m_width = 0;
    int m_height = 0;
    int m_capacity = 0;
    BYTE* m_data = nullptr;
    int m_bytesPerPixel = 1;
};
