// Clipboard bitmaps of C_Image: packed DIBs (a 40-byte header, the colour
// table and the rows, bottom row first) read in any common depth and written
// in the smallest depth that holds the image's colours.
#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "common/Dib.h"
#include "image/Image.h"
#include "platform/LittleEndian.h"

namespace {

// The biCompression value under which three channel masks follow the header.
constexpr DWORD kBitFields = 3;

// Rows are padded to four bytes: 5 pixels at 24 bits take (120 + 31) / 32 * 4 = 16. Width and
// height must already be positive; 64-bit arithmetic then holds the product at every depth
// PasteDib accepts.
std::uint64_t RowsSize(const BITMAPINFOHEADER& h) {
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(h.biWidth) * h.biBitCount + 31) / 32 * 4;
    return rowBytes * static_cast<std::uint64_t>(h.biHeight);
}

// One channel of a bit-field pixel widened to 8 bits by repeating its bits.
BYTE Channel(DWORD pixel, DWORD mask) {
    // An empty mask has no lowest set bit, and the shift derived from it would be as wide as the
    // type.
    if (mask == 0) {
        return 0;
    }
    const int shift = std::countr_zero(mask);
    const int width = std::popcount(mask >> shift);
    const DWORD value = (pixel & mask) >> shift;
    if (width >= 8) {
        return static_cast<BYTE>(value >> (width - 8));
    }
    DWORD wide = 0;
    int filled = 0;
    // Repeating the bits maps a full channel to 255 instead of 248. The 5-bit value 16 becomes
    // 1000010000 in binary, and dropping the two extra bits gives 132.
    while (filled < 8) {
        wide = (wide << width) | value;
        filled += width;
    }
    return static_cast<BYTE>(wide >> (filled - 8));
}

}  // namespace

// Returns 1 on success and 0 on failure. The current picture is released before any check, so a
// rejected bitmap does not leave the old one in place.
int C_Image::PasteDib(const BYTE* data, std::size_t size) {
    Free();
    if (data == nullptr || size < 41) {
        return 0;
    }
    BITMAPINFOHEADER h;
    // Copied out because the incoming bytes need not be aligned for the structure.
    std::memcpy(&h, data, sizeof h);
    if (h.biSize != 40 || h.biWidth < 1 || h.biHeight < 1) {
        return 0;  // top-down bitmaps included
    }
    const std::uint64_t rows = RowsSize(h);
    switch (h.biBitCount) {
        case 1:
        case 4:
        case 8:
        case 24: {
            // Only 8-bit bitmaps take their table length from biClrUsed, with 0 meaning 256; 1-bit
            // and 4-bit ones are expected to carry all 2 or 16 entries.
            const DWORD entries = h.biBitCount == 1   ? 2
                                  : h.biBitCount == 4 ? 16
                                  : h.biBitCount == 8 ? (h.biClrUsed == 0 ? 256 : h.biClrUsed)
                                                      : 0;
            // Checked before Create reads the colour table and before any row is copied; the sum
            // is 64-bit, so large sizes cannot wrap past the test.
            if (entries > 256 || h.biCompression != 0 || 40 + 4ull * entries + rows > size) {
                return 0;
            }
            const bool is24 = h.biBitCount == 24;
            const auto* table = reinterpret_cast<const RGBQUAD*>(data + 40);
            if (!Create(h.biWidth, h.biHeight, is24, is24 ? nullptr : table, static_cast<int>(entries))) {
                return 0;
            }
            const std::size_t inRow = static_cast<std::size_t>(DibRowBytes(h.biWidth, h.biBitCount));
            const BYTE* in = data + 40 + 4 * entries;
            BYTE* out = GetBits();
            for (int y = 0; y < h.biHeight; ++y, in += inRow, out += GetRowBytes()) {
                // One-bit and 4-bit pixels are widened to one index per byte, since the image is
                // created as either 8-bit or 24-bit. Rows keep their stored order, so nothing is
                // flipped.
                if (h.biBitCount == 4) {
                    UnpackNibbles(out, in, h.biWidth);
                } else if (h.biBitCount == 1) {
                    UnpackBits(out, in, h.biWidth);
                } else {
                    std::memcpy(out, in, inRow);
                }
            }
            return 1;
        }
        case 16:
        case 32: {
            DWORD masks[3];
            std::size_t offset = 40;
            if (h.biCompression == kBitFields) {
                // The three masks occupy bytes 40 to 51 and must be present before they are read.
                if (size < 52) {
                    return 0;
                }
                for (int i = 0; i < 3; ++i) {
                    masks[i] = LoadLE<DWORD>(data + 40 + 4 * i);
                }
                offset = 52;
            } else if (h.biCompression == 0) {
                if (h.biBitCount == 16) {
                    // Without masks, 16-bit pixels are read as 5-5-5 and the top bit is ignored.
                    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
                } else {
                    masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
                }
            } else {
                return 0;
            }
            if (offset + rows > size) {
                return 0;
            }
            if (!Create(h.biWidth, h.biHeight, true, nullptr, 0)) {
                return 0;
            }
            const std::size_t inRow = static_cast<std::size_t>(DibRowBytes(h.biWidth, h.biBitCount));
            const int bytes = h.biBitCount / 8;
            const BYTE* in = data + offset;
            BYTE* out = GetBits();
            for (int y = 0; y < h.biHeight; ++y, in += inRow, out += GetRowBytes()) {
                for (int x = 0; x < h.biWidth; ++x) {
                    const DWORD pixel = bytes == 2 ? LoadLE<WORD>(in + 2 * x) : LoadLE<DWORD>(in + 4 * x);
                    // The masks come in the order red, green, blue, while the image stores blue
                    // first. Bits outside the masks, such as a fourth byte, are dropped.
                    out[3 * x + 2] = Channel(pixel, masks[0]);
                    out[3 * x + 1] = Channel(pixel, masks[1]);
                    out[3 * x] = Channel(pixel, masks[2]);
                }
            }
            return 1;
        }
        default:
            return 0;
    }
}

// Returns an empty vector on every failure: an invalid image, an empty or out-of-bounds rectangle,
// or no memory.
std::vector<BYTE> C_Image::CopyToGlobalDib(const RECT* rect) const {
    if (!IsValid()) {
        return {};
    }
    CRect area = rect ? CRect(*rect) : GetRect();
    if (area.Width() <= 0 || area.Height() <= 0) {
        return {};
    }
    // Never read outside the pixels.
    if (area.left < 0 || area.top < 0 || area.right > Width() || area.bottom > GetHeight()) {
        return {};
    }
    const int n = GetColorCount();
    // The colour count picks the depth, not the colours used inside the rectangle: 2 fit in 1 bit,
    // 3 to 16 in 4 bits, and 17 already need 8.
    const WORD bits = Is24Bit() ? 24 : n <= 2 ? 1 : n <= 16 ? 4 : 8;
    // An 8-bit table holds exactly the biClrUsed entries it announces, so
    // that readers (ours included) find the rows where they are.
    const int entries = bits == 24 ? 0 : bits == 1 ? 2 : bits == 4 ? 16 : n;
    const std::size_t outRow = static_cast<std::size_t>(DibRowBytes(area.Width(), bits));
    std::vector<BYTE> dib;
    try {
        // Zero filling also settles the row padding and the unused table entries, which are not
        // written later.
        dib.assign(40 + 4 * entries + outRow * static_cast<std::size_t>(area.Height()), 0);
    } catch (const std::bad_alloc&) {
        return {};
    }
    InitBitmapInfoHeader(reinterpret_cast<BITMAPINFOHEADER*>(dib.data()), area.Width(), area.Height(), bits,
                         Is24Bit() ? 0 : n);
    if (!Is24Bit()) {
        // A 4-bit image with 10 colours copies 10 entries and leaves the other 6 zero, so the rows
        // still start after a full table of 16.
        std::memcpy(dib.data() + 40, GetPalette(), static_cast<std::size_t>(std::min(n, entries)) * 4);
    }
    BYTE* out = dib.data() + 40 + 4 * entries;
    // Walks upwards from the last line of the area because the bottom row is stored first.
    for (int y = area.bottom - 1; y >= area.top; --y, out += outRow) {
        const BYTE* in = GetPixelAddress(area.left, y);
        switch (bits) {
            case 24:
                std::memcpy(out, in, static_cast<std::size_t>(area.Width()) * 3);
                break;
            case 8:
                std::memcpy(out, in, static_cast<std::size_t>(area.Width()));
                break;
            case 4:
                PackNibbles(out, in, area.Width());
                break;
            default:
                PackBits(out, in, area.Width());
                break;
        }
    }
    return dib;
}
