/*
 * Keeps a bitmap as one page block: info header, room for 256 palette entries, then the pixel rows
 * from bottom to top. Size, depth and colour count live in that header and nowhere else, so the
 * getters that read it need a valid image. Creating, copying and attaching all replace or reuse
 * this block, which the object owns and releases in Free.
 */
#include "image/Image.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>

#include "common/ColorModels.h"
#include "common/Dib.h"
#include "platform/Pages.h"
#include "platform/ParallelRows.h"

namespace {

// Room for the full palette is reserved at any depth and colour count, so SetPalette can grow the
// palette without moving the rows. With a 40-byte header they start at 40 + 1024 = 1064.
constexpr std::uint32_t kColorTableBytes = 256 * sizeof(RGBQUAD);

std::atomic<std::uint32_t> g_dibHeaderSize{sizeof(BITMAPINFOHEADER)};

std::uint32_t RowsOffset() {
    return GetDibHeaderSize() + kColorTableBytes;
}

}  // namespace

void InitDibLayout() {
    g_dibHeaderSize = sizeof(BITMAPINFOHEADER);
}

std::uint32_t GetDibHeaderSize() {
    return g_dibHeaderSize;
}

QV_IMPLEMENT_SERIAL(C_Image, CObject, 1)

C_Image::C_Image() : m_rangeLimit(GetRangeLimitTable()) {}

C_Image::~C_Image() {
    Free();
}

bool C_Image::Create(int width, int height, bool is24Bit, const RGBQUAD* colorTable, int colorCount) {
    return CreateBlock(width, height, is24Bit, colorTable, colorCount, false);
}

// The old block goes first, so any failure leaves the image empty, and colorTable must not point
// into this image's own palette. With forOverwrite the rows hold undefined bytes until the caller
// has written them all.
bool C_Image::CreateBlock(int width, int height, bool is24Bit, const RGBQUAD* colorTable, int colorCount,
                          bool forOverwrite) {
    Free();
    if (width <= 0 || height <= 0 || colorCount < 0 || colorCount > 256) {
        return false;
    }
    const std::uint16_t bits = is24Bit ? 24 : 8;
    // Rows are rounded up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
    // = 4 units, so 16 bytes for 15 used.
    const std::int64_t rowBytes = (static_cast<std::int64_t>(width) * bits + 31) / 32 * 4;
    const std::int64_t bitsSize = rowBytes * height;
    // The header keeps the size in 32 bits and callers address rows with ints.
    if (bitsSize > INT_MAX - static_cast<std::int64_t>(RowsOffset())) {
        return false;
    }
    const std::size_t blockBytes = RowsOffset() + static_cast<std::size_t>(bitsSize);
    auto* block =
        static_cast<BYTE*>(forOverwrite ? AllocPagesForOverwrite(blockBytes) : AllocPages(blockBytes));
    if (block == nullptr) {
        return false;
    }
    // The header and palette must start from zero even when the rows need not.
    if (forOverwrite) {
        std::memset(block, 0, RowsOffset());
    }
    m_pixelBlock = block;  // pages arrive zero-filled
    InitBitmapInfoHeader(GetBitmapInfoHeader(), width, height, bits, colorCount);
    if (!is24Bit && colorTable != nullptr && colorCount > 0) {
        std::memcpy(GetPalette(), colorTable, colorCount * sizeof(RGBQUAD));
    }
    return true;
}

// Returns 1 when a block was released, 0 when there was none or the release failed. The pointer is
// cleared in either case.
int C_Image::Free() {
    if (m_pixelBlock == nullptr) {
        return 0;
    }
    const int result = FreePages(m_pixelBlock) ? 1 : 0;
    m_pixelBlock = nullptr;
    return result;
}

// Takes over the block without copying and leaves other empty. The self check matters because Free
// would otherwise destroy the very pixels to be taken.
void C_Image::Attach(C_Image& other) {
    if (&other == this) {
        return;
    }
    Free();
    m_pixelBlock = std::exchange(other.m_pixelBlock, nullptr);
    CopyDrawingColors(other);
}

// Takes depth, palette and drawing colours from source but not its pixels: the rows come out zero
// whether the block is new or reused. source has to be valid.
bool C_Image::CreateCompatible(const C_Image& source, const SIZE* size) {
    int width, height;
    if (size != nullptr) {
        width = size->cx;
        height = size->cy;
    } else {
        source.GetSize(width, height);
    }
    const bool reuse =
        IsValid() && Width() == width && GetHeight() == height && Is24Bit() == source.Is24Bit();
    if (reuse) {
        ClearBits();
    } else if (!Create(width, height, source.Is24Bit(), source.GetPalette(), source.GetColorCount())) {
        return false;
    }
    // A reused block still carries its former palette, so it is set again here.
    SetPalette(source.GetPalette(), source.GetColorCount(), true);
    CopyDrawingColors(source);
    return true;
}

void C_Image::CopyBits(const C_Image& source) {
    // Callers pass a source of the same size and depth; never read past the smaller block.
    const std::size_t bytes =
        static_cast<std::size_t>(std::max(0, std::min(GetBitsSize(), source.GetBitsSize())));
    // Previews put whole layers back at every step: large blocks go in bands
    // of a megabyte on the row-band pool.
    constexpr std::size_t kBand = std::size_t(1) << 20;
    BYTE* to = GetBits();
    const BYTE* from = source.GetBits();
    if (bytes >= 8 * kBand) {
        // The band count is rounded up and the last band cut to bytes: 10.5 megabytes make 11
        // bands, the last one half full.
        ParallelRows(static_cast<int>((bytes + kBand - 1) / kBand), 1, [&](int begin, int end) {
            const std::size_t first = static_cast<std::size_t>(begin) * kBand;
            const std::size_t last = std::min(bytes, static_cast<std::size_t>(end) * kBand);
            std::memcpy(to + first, from + first, last - first);
        });
    } else if (bytes > 0) {
        std::memcpy(to, from, bytes);
    }
    CopyDrawingColors(source);
    // The palette follows the rows, so if it is shorter than the previous one, the indices just
    // copied are the ones clamped.
    if (!Is24Bit()) {
        SetPalette(source.GetPalette(), source.GetColorCount(), true);
    }
}

// A null or empty source empties this image and counts as success; false means that the new block
// could not be made.
bool C_Image::Copy(const C_Image* source) {
    if (source == this) {
        return true;
    }
    if (source == nullptr || !source->IsValid()) {
        Free();
        return true;
    }
    // Same size and depth: CopyBits writes every row byte, padding included,
    // so the block is neither cleared first nor zero-filled when made.
    int width = 0, height = 0;
    source->GetSize(width, height);
    const bool reuse =
        IsValid() && Width() == width && GetHeight() == height && Is24Bit() == source->Is24Bit();
    if (!reuse &&
        !CreateBlock(width, height, source->Is24Bit(), source->GetPalette(), source->GetColorCount(), true)) {
        return false;
    }
    SetPalette(source->GetPalette(), source->GetColorCount(), true);
    CopyDrawingColors(*source);
    CopyBits(*source);
    return true;
}

void C_Image::SetPalette(const RGBQUAD* colorTable, int count, bool clampIndices) {
    if (Is24Bit() || count < 0 || count > 256) {
        return;
    }
    // Read before SetColorCount replaces it, as the clamp below needs the old count.
    const int previous = GetColorCount();
    SetColorCount(count);
    if (count > 0 && colorTable != GetPalette()) {
        std::memmove(GetPalette(), colorTable, count * sizeof(RGBQUAD));
    }
    // Indices past a shortened palette move to its last entry: going from 256 to 16 colours, index
    // 200 becomes 15. A growing palette leaves all indices valid, and a count of 0 has no last
    // entry.
    if (clampIndices && count > 0 && count < previous) {
        const BYTE top = static_cast<BYTE>(count - 1);
        const int width = Width();
        BYTE* row = GetBits();
        for (int y = GetHeight(); y > 0; --y, row += GetRowBytes()) {
            for (int x = 0; x < width; ++x) {
                row[x] = std::min(row[x], top);
            }
        }
    }
}

// Writes the header alone; palette entries and pixel indices stay as they are.
void C_Image::SetColorCount(int count) {
    if (Is24Bit()) {
        return;
    }
    GetBitmapInfoHeader()->biClrUsed = static_cast<DWORD>(count);
    GetBitmapInfoHeader()->biClrImportant = static_cast<DWORD>(count);
}

// Null for an empty image, so callers check IsValid before reading a field.
BITMAPINFOHEADER* C_Image::GetBitmapInfoHeader() const {
    return reinterpret_cast<BITMAPINFOHEADER*>(m_pixelBlock);
}

BITMAPINFO* C_Image::GetBitmapInfo() const {
    return reinterpret_cast<BITMAPINFO*>(m_pixelBlock);
}

RGBQUAD* C_Image::GetPalette() const {
    return reinterpret_cast<RGBQUAD*>(m_pixelBlock + GetDibHeaderSize());
}

BYTE* C_Image::GetBits() const {
    return m_pixelBlock + RowsOffset();
}

bool C_Image::Is24Bit() const {
    return GetBitmapInfoHeader()->biBitCount == 24;
}

int C_Image::Width() const {
    return GetBitmapInfoHeader()->biWidth;
}

int C_Image::GetHeight() const {
    return GetBitmapInfoHeader()->biHeight;
}

void C_Image::GetSize(int& width, int& height) const {
    width = Width();
    height = GetHeight();
}

CSize C_Image::GetSizeRecord() const {
    return {Width(), GetHeight()};
}

CRect C_Image::GetRect() const {
    return {0, 0, Width(), GetHeight()};
}

int C_Image::GetRowBytes() const {
    const BITMAPINFOHEADER* h = GetBitmapInfoHeader();
    return DibRowBytes(h->biWidth, h->biBitCount);
}

// Includes the row padding. The product fits an int because CreateBlock refuses larger blocks.
int C_Image::GetBitsSize() const {
    return GetHeight() * GetRowBytes();
}

int C_Image::GetColorCount() const {
    return static_cast<int>(GetBitmapInfoHeader()->biClrUsed);
}

// Row 0 is the top of the picture but the last in memory: with height 10 and 16 bytes per row, y =
// 0 starts at 144 and y = 9 at 0. Going down one row therefore means going back by GetRowBytes. x
// and y are not checked.
int C_Image::GetPixelOffset(int x, int y) const {
    return (GetHeight() - 1 - y) * GetRowBytes() + x * BytesPerPixel();
}

BYTE* C_Image::GetPixelAddress(int x, int y) const {
    return GetBits() + GetPixelOffset(x, y);
}

void C_Image::ClearBits() {
    FillBits(0);
}

// Sets every byte including the padding, using the low 8 bits of value, so 300 fills with 44. An
// empty image is left alone.
void C_Image::FillBits(int value) {
    if (!IsValid()) {
        return;
    }
    std::memset(GetBits(), static_cast<BYTE>(value), static_cast<std::size_t>(GetBitsSize()));
}

void C_Image::FillIndex(int index) {
    FillBits(index);
}

// Needs a valid image, as the depth is read first. An 8-bit image is filled with the index that
// FindNearestIndex returns for the color.
void C_Image::FillColor(COLORREF color) {
    if (!Is24Bit()) {
        FillBits(FindNearestIndex(color, 0));
        return;
    }
    const BYTE bgr[3] = {GetBValue(color), GetGValue(color), GetRValue(color)};
    const int width = Width();
    BYTE* row = GetBits();
    // Build the first row, then copy it: padding bytes stay as they were.
    for (int x = 0; x < width; ++x) {
        std::memcpy(row + 3 * x, bgr, 3);
    }
    for (int y = 1; y < GetHeight(); ++y) {
        std::memcpy(row + y * GetRowBytes(), row, static_cast<std::size_t>(width) * 3);
    }
}
