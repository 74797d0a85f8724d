/*
 * Keeps a block of pixels in pages it owns, rows stored bottom-up without padding, and fills,
 * frames and copies into it. Allocate comes first: it sets the size and reuses the block while it
 * is large enough, so old contents may remain until something is written. GetPixelAddress checks
 * no bounds, so the methods that take ranges clip them first. The distance field uses the same
 * block with its own layout, four 16-bit distances per pixel, found by flooding a region from
 * point lists.
 */
#include "image/PixelBuffer.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "image/Image.h"
#include "platform/Pages.h"

namespace {

// The buffer must have 8 bytes per pixel, as BuildDistanceField allocates it; the pointer leads to
// four 16-bit distances, one for each point list.
std::uint16_t* Distances(PixelBuffer& buffer, int x, int y) {
    return reinterpret_cast<std::uint16_t*>(buffer.GetPixelAddress(x, y));
}

}  // namespace

PixelBuffer::PixelBuffer() = default;

PixelBuffer::~PixelBuffer() {
    Free();
}

// Resets the capacity with the pointer, so the next Allocate cannot take the released block for
// present. Width and height keep their old values, which is why other methods test m_data. Returns
// 1 only when pages were released.
int PixelBuffer::Free() {
    int result = 0;
    if (m_data != nullptr) {
        result = FreePages(m_data) ? 1 : 0;
        m_data = nullptr;
    }
    m_capacity = 0;
    return result;
}

// Does not clear old bytes. A request that fits in m_capacity keeps the block; a larger one frees
// it before asking for new pages, so a failure there leaves the buffer empty. A zero size succeeds
// on an empty buffer with m_data still null.
bool PixelBuffer::Allocate(int width, int height, int bytesPerPixel) {
    if (bytesPerPixel <= 0) {
        bytesPerPixel = 1;
    }
    m_bytesPerPixel = bytesPerPixel;
    if (width < 0 || height < 0) {
        return false;
    }
    // 64-bit arithmetic lets the limit be tested: 30000 x 30000 x 3 is 2,700,000,000, above
    // INT_MAX, and is refused.
    const std::int64_t bytes = static_cast<std::int64_t>(width) * height * bytesPerPixel;
    // Offsets are ints; a size beyond them could not be addressed.
    if (bytes > INT_MAX) {
        Free();
        return false;
    }
    if (m_capacity < bytes) {
        Free();
        m_data = static_cast<BYTE*>(AllocPages(static_cast<std::size_t>(bytes)));
        if (m_data == nullptr) {
            return false;
        }
        m_capacity = static_cast<int>(bytes);
    }
    m_width = width;
    m_height = height;
    return true;
}

bool PixelBuffer::Resize(int width, int height, int bytesPerPixel) {
    return Allocate(width, height, bytesPerPixel);
}

bool PixelBuffer::Create(int width, int height, bool is24Bit) {
    return Allocate(width, height, is24Bit ? 3 : 1);
}

void PixelBuffer::GetSize(int& width, int& height) const {
    width = m_width;
    height = m_height;
}

// Row 0 is the top of the picture and lies last in memory. At width 10, height 4 and 3 bytes a
// pixel, (2, 3) is at 6 and (2, 0) at (2 + 3 x 10) x 3 = 96.
std::int64_t PixelBuffer::GetPixelOffset(int x, int y) const {
    return (static_cast<std::int64_t>(x) + static_cast<std::int64_t>(m_height - y - 1) * m_width) *
           m_bytesPerPixel;
}

BYTE* PixelBuffer::GetPixelAddress(int x, int y) const {
    return m_data + GetPixelOffset(x, y);
}

void PixelBuffer::Fill(int value) {
    if (m_data != nullptr) {
        std::memset(m_data, value, static_cast<std::size_t>(GetRowBytes()) * m_height);
    }
}

void PixelBuffer::Clear() {
    Fill(0);
}

void PixelBuffer::FillPixel(const BYTE* pixelBytes, int count) {
    if (m_data == nullptr || pixelBytes == nullptr || count <= 0) {
        return;
    }
    // A count of 1 sets every byte of every pixel to that value. A larger count writes only the
    // first bytes of each pixel: with 4 bytes a pixel and count 3, the fourth is kept.
    if (count == 1) {
        Fill(pixelBytes[0]);
        return;
    }
    const int n = std::min(m_bytesPerPixel, count);
    const std::int64_t pixels = static_cast<std::int64_t>(m_width) * m_height;
    BYTE* p = m_data;
    for (std::int64_t i = 0; i < pixels; ++i, p += m_bytesPerPixel) {
        std::memcpy(p, pixelBytes, static_cast<std::size_t>(n));
    }
}

void PixelBuffer::FillBlock(int x, int y, int byteCount, int rows, int value) {
    if (m_data == nullptr || x < 0 || y < 0 || x >= m_width) {
        return;
    }
    // byteCount is in bytes while x is in pixels: at width 10 and 3 bytes a pixel, x = 8 leaves at
    // most 6 bytes. Without the limit memset would run into the next stored row.
    const int bytes = std::min(byteCount, (m_width - x) * m_bytesPerPixel);
    const int last = std::min(y + std::max(rows, 0), m_height);
    for (int row = y; row < last && bytes > 0; ++row) {
        std::memset(GetPixelAddress(x, row), value, static_cast<std::size_t>(bytes));
    }
}

void PixelBuffer::ClearBorder(int border) {
    if (m_data == nullptr || border <= 0) {
        return;
    }
    const int side = std::min(border, m_width);
    const std::size_t sideBytes = static_cast<std::size_t>(side) * m_bytesPerPixel;
    for (int y = 0; y < m_height; ++y) {
        std::memset(GetPixelAddress(0, y), 0, sideBytes);
        std::memset(GetPixelAddress(m_width - side, y), 0, sideBytes);
    }
    const int band = std::min(border, m_height);
    for (int i = 0; i < band; ++i) {
        std::memset(GetPixelAddress(0, i), 0, static_cast<std::size_t>(GetRowBytes()));
        std::memset(GetPixelAddress(0, m_height - 1 - i), 0, static_cast<std::size_t>(GetRowBytes()));
    }
}

void PixelBuffer::ReplicateBorder(int border) {
    if (m_data == nullptr || m_bytesPerPixel != 1 || border <= 0) {
        return;
    }
    const int left = border, top = border;
    // These are the last inner column and row: width 10 with border 2 gives inner columns 2 to 7,
    // and columns 8 and 9 are filled from column 7.
    const int right = m_width - border - 1, bottom = m_height - border - 1;
    if (right < left || bottom < top) {
        return;  // no inner area to copy from
    }
    auto at = [this](int x, int y) -> BYTE& { return *GetPixelAddress(x, y); };
    const BYTE corners[4] = {at(left, top), at(right, top), at(left, bottom), at(right, bottom)};
    for (int y = 0; y < border; ++y) {
        for (int x = 0; x < border; ++x) {
            at(x, y) = corners[0];
            at(right + 1 + x, y) = corners[1];
            at(x, bottom + 1 + y) = corners[2];
            at(right + 1 + x, bottom + 1 + y) = corners[3];
        }
    }
    for (int y = top; y <= bottom; ++y) {
        const BYTE first = at(left, y), last = at(right, y);
        std::memset(GetPixelAddress(0, y), first, static_cast<std::size_t>(border));
        std::memset(GetPixelAddress(right + 1, y), last, static_cast<std::size_t>(border));
    }
    const std::size_t inner = static_cast<std::size_t>(right - left + 1);
    for (int i = 0; i < border; ++i) {
        std::memcpy(GetPixelAddress(left, i), GetPixelAddress(left, top), inner);
        std::memcpy(GetPixelAddress(left, bottom + 1 + i), GetPixelAddress(left, bottom), inner);
    }
}

void PixelBuffer::FillColumnsFrom(int sourceColumn, int firstColumn, int lastColumn) {
    if (m_data == nullptr || sourceColumn < 0 || sourceColumn >= m_width) {
        return;
    }
    firstColumn = std::max(firstColumn, 0);
    lastColumn = std::min(lastColumn, m_width - 1);
    for (int y = 0; y < m_height; ++y) {
        const BYTE* source = GetPixelAddress(sourceColumn, y);
        for (int x = firstColumn; x <= lastColumn; ++x) {
            // Skipping the source column avoids a memcpy onto itself, which the language leaves
            // undefined.
            if (x != sourceColumn) {
                std::memcpy(GetPixelAddress(x, y), source, static_cast<std::size_t>(m_bytesPerPixel));
            }
        }
    }
}

void PixelBuffer::FillRowsFrom(int sourceRow, int firstRow, int lastRow) {
    if (m_data == nullptr || sourceRow < 0 || sourceRow >= m_height) {
        return;
    }
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, m_height - 1);
    for (int y = firstRow; y <= lastRow; ++y) {
        if (y != sourceRow) {
            std::memcpy(GetPixelAddress(0, y), GetPixelAddress(0, sourceRow),
                        static_cast<std::size_t>(GetRowBytes()));
        }
    }
}

bool PixelBuffer::CopyImageRect(const C_Image& image, int bufferX, int bufferY, int imageX, int imageY) {
    if (m_data == nullptr || !image.IsValid()) {
        return false;
    }
    // A negative start is cut off on one side and the other moves by the same amount, so pixels
    // stay aligned: imageX -3 with bufferX 2 becomes 0 and 5.
    if (imageX < 0) {
        bufferX -= imageX;
        imageX = 0;
    }
    if (imageY < 0) {
        bufferY -= imageY;
        imageY = 0;
    }
    if (bufferX < 0) {
        imageX -= bufferX;
        bufferX = 0;
    }
    if (bufferY < 0) {
        imageY -= bufferY;
        bufferY = 0;
    }
    int imageW, imageH;
    image.GetSize(imageW, imageH);
    if (imageX >= imageW || imageY >= imageH || bufferX >= m_width || bufferY >= m_height) {
        return false;
    }
    const int w = std::min(imageW - imageX, m_width - bufferX);
    const int h = std::min(imageH - imageY, m_height - bufferY);
    const bool is24 = image.Is24Bit();
    const RGBQUAD* palette = is24 ? nullptr : image.GetPalette();
    const int bpp = m_bytesPerPixel;
    for (int y = 0; y < h; ++y) {
        const BYTE* source = image.GetPixelAddress(imageX, imageY + y);
        BYTE* target = GetPixelAddress(bufferX, bufferY + y);
        if (is24 && bpp == 3) {
            std::memcpy(target, source, static_cast<std::size_t>(w) * 3);
        } else if (is24) {
            // Depths other than 3 bytes receive the mean of the three channels in their first
            // byte; further bytes of the pixel are left alone.
            for (int x = 0; x < w; ++x, source += 3, target += bpp) {
                target[0] = static_cast<BYTE>((source[0] + source[1] + source[2]) / 3);
            }
        } else if (bpp == 3) {
            for (int x = 0; x < w; ++x, target += 3) {
                const RGBQUAD& entry = palette[source[x]];
                target[0] = entry.rgbBlue;
                target[1] = entry.rgbGreen;
                target[2] = entry.rgbRed;
            }
        } else {
            for (int x = 0; x < w; ++x, target += bpp) {
                target[0] = source[x];
            }
        }
    }
    return true;
}

void PixelBuffer::CopyImageRows(const C_Image& image, int bufferX, int bufferY, int imageX, int imageY,
                                int rowBytes, int rows) {
    if (m_data == nullptr || !image.IsValid()) {
        return;
    }
    int imageW, imageH;
    image.GetSize(imageW, imageH);
    // -1 asks for the default. Unlike CopyImageRect, this copies raw bytes without conversion, and
    // other negative starts are refused instead of shifted.
    imageX = imageX == -1 ? 0 : imageX;
    imageY = imageY == -1 ? 0 : imageY;
    rowBytes = rowBytes == -1 ? imageW : rowBytes;
    rows = rows == -1 ? imageH : rows;
    const int imageBpp = image.Is24Bit() ? 3 : 1;
    if (imageX < 0 || imageY < 0 || bufferX < 0 || bufferY < 0 || imageX >= imageW || bufferX >= m_width) {
        return;
    }
    // Never past the end of a row on either side.
    rowBytes = std::min({rowBytes, (imageW - imageX) * imageBpp, (m_width - bufferX) * m_bytesPerPixel});
    // An imageY or bufferY past the last row makes rows zero or negative, so the loop does not
    // run; the test above can therefore leave them out.
    rows = std::min({rows, imageH - imageY, m_height - bufferY});
    for (int y = 0; y < rows && rowBytes > 0; ++y) {
        std::memcpy(GetPixelAddress(bufferX, bufferY + y), image.GetPixelAddress(imageX, imageY + y),
                    static_cast<std::size_t>(rowBytes));
    }
}

// Stores, for the pixels a flood reaches, how many steps, diagonals included, separate them from
// the nearest point of each of four lists, moving only through region pixels that start at 255.
// Each list is a breadth-first flood, one generation per distance. The buffer takes the size of
// the region's bounding box, not of the mask.
bool PixelBuffer::BuildDistanceField(const POINT* const* pointLists, const int* pointCounts,
                                     const C_Image& regionMask, int offsetX, int offsetY) {
    CRect box;
    if (!regionMask.GetMaskBounds(box)) {
        return false;
    }
    const int width = box.Width(), height = box.Height();
    C_Image work;
    // The cleared margin of one pixel stops the flood, so neighbours need no check against the
    // box.
    if (!work.CreateGrey(width + 2, height + 2)) {
        return false;
    }
    work.ClearBits();
    for (int y = 0; y < height; ++y) {
        std::memcpy(work.GetPixelAddress(1, y + 1), regionMask.GetPixelAddress(box.left, box.top + y),
                    static_cast<std::size_t>(width));
    }
    const std::size_t queueBytes = static_cast<std::size_t>(width) * height * sizeof(POINT);
    auto* queue = static_cast<POINT*>(AllocPages(queueBytes));
    if (queue == nullptr) {
        return false;
    }
    if (!Allocate(width, height, 8)) {
        FreePages(queue);
        return false;
    }
    const std::int64_t queueSize = static_cast<std::int64_t>(width) * height;
    int marker = 255;
    for (int list = 0; list < 4; ++list, --marker) {
        // Lowering the marker avoids restoring work between passes: list 0 turns 255 into 254,
        // list 1 turns those 254 into 253.
        const BYTE reached = static_cast<BYTE>(marker - 1);
        // The current generation fills the queue from one end, the next from the other.
        bool fromFront = true;
        std::int64_t current = 0;
        const POINT* points = pointLists != nullptr ? pointLists[list] : nullptr;
        const int count = (points != nullptr && pointCounts != nullptr) ? pointCounts[list] : 0;
        for (int k = 0; k < count; ++k) {
            // Points move into work coordinates, where the box starts at 1: with box.left 10 and
            // no offset, x 12 becomes 3. Points outside are pulled to the nearest edge of the box.
            const int x = std::clamp(points[k].x + 1 - box.left - offsetX, 1, width);
            const int y = std::clamp(points[k].y + 1 - box.top - offsetY, 1, height);
            BYTE* pixel = work.GetPixelAddress(x, y);
            // Points off the region and repeated points are skipped, as their byte does not equal
            // the marker.
            if (*pixel == marker) {
                *pixel = reached;
                Distances(*this, x - 1, y - 1)[list] = 0;
                queue[current++] = {x, y};
            }
        }
        while (current > 0) {
            std::int64_t next = 0;
            // A pixel is marked as it enters the queue and so enters at most once per pass; the
            // two generations together never exceed width x height, and the ends do not meet.
            auto slot = [&](std::int64_t i, bool front) -> POINT& {
                return front ? queue[i] : queue[queueSize - 1 - i];
            };
            for (std::int64_t e = 0; e < current; ++e) {
                const POINT p = slot(e, fromFront);
                const std::uint16_t d = Distances(*this, p.x - 1, p.y - 1)[list];
                // Stops at 65535 instead of wrapping round to 0.
                const std::uint16_t step = d == 0xFFFF ? d : static_cast<std::uint16_t>(d + 1);
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        if (dx == 0 && dy == 0) {
                            continue;
                        }
                        const int nx = p.x + dx, ny = p.y + dy;
                        BYTE* neighbour = work.GetPixelAddress(nx, ny);
                        if (*neighbour == marker) {
                            *neighbour = reached;
                            Distances(*this, nx - 1, ny - 1)[list] = step;
                            slot(next++, !fromFront) = {nx, ny};
                        } else if (*neighbour == reached) {
                            std::uint16_t& value = Distances(*this, nx - 1, ny - 1)[list];
                            value = std::min(value, step);
                        }
                    }
                }
            }
            current = next;
            fromFront = !fromFront;
        }
    }
    FreePages(queue);
    return true;
}
