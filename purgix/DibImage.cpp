/*
 * Builds, checks, copies and draws bitmaps held as a header, a palette block and a pixel buffer.
 * Create does the allocating: the grey, look-alike and stored-image variants go through it and
 * then fill in palette, colour counts or pixels. Packed data is checked and split into its parts,
 * then handed to Assign, which checks again and copies. These set-up calls begin by clearing, so a
 * refused one leaves an empty image instead of the old one. Code that works by row uses
 * PixelAddress, which hides the bottom-up order, and drawing ends in DrawDibOrStretch.
 */
#include "purgix/DibImage.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "platform/gdi/Blit.h"
#include "platform/gdi/DibDraw.h"

namespace {

// An image's palette block has this size whatever the bit count, so whole-palette copies and swaps
// need no length check.
constexpr int kPaletteEntries = 256;

// Gives null on failure instead of throwing, which the noexcept move constructor relies on. The
// trailing parentheses zero the entries.
std::unique_ptr<RGBQUAD[]> NewPalette() {
    return std::unique_ptr<RGBQUAD[]>(new (std::nothrow) RGBQUAD[kPaletteEntries]());
}

}  // namespace

bool IsSupportedBitCount(int bitCount) {
    return PaletteEntriesForBitCount(bitCount) >= 0;
}

int PaletteEntriesForBitCount(int bitCount) {
    switch (bitCount) {
        case 1:
            return 2;
        case 2:
            return 4;
        case 4:
            return 16;
        case 8:
            return 256;
        case 0:
        case 24:
        case 32:
            return 0;
        default:
            return -1;
    }
}

int PaletteColourCount(const BITMAPINFOHEADER& header) {
    const int entries = PaletteEntriesForBitCount(header.biBitCount);
    // Testing entries first lets 0 and -1 pass through, and -1 is never converted to an unsigned
    // value. An 8-bit header with biClrUsed 16 gives 16; with 300 it gives 256.
    if (entries > 0 && header.biClrUsed != 0 && header.biClrUsed < DWORD(entries))
        return int(header.biClrUsed);
    return entries;
}

// Expects a supported bit count and image bytes that fit in 32 bits; Create checks both before
// calling.
void InitDibHeader(BITMAPINFOHEADER& header, int width, int height, int bitCount) {
    if (bitCount == 0)
        bitCount = 24;
    header = BITMAPINFOHEADER{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = WORD(bitCount);
    header.biCompression = BI_RGB;
    header.biSizeImage = DWORD(DibImage::ImageBytes(bitCount, width, height));
    header.biClrUsed = header.biClrImportant = DWORD(PaletteEntriesForBitCount(bitCount));
}

std::unique_ptr<DibImage> NewDibImage() {
    auto image = std::unique_ptr<DibImage>(new (std::nothrow) DibImage());
    // The constructor cannot report a failed palette allocation except through a null palette,
    // which is turned into a null image here.
    if (image && image->GetPalette() == nullptr)
        image.reset();
    return image;
}

DibImage::DibImage() : m_palette(NewPalette()) {}

// Gets a zeroed block of its own first, so that the swap in TakeOver has one to leave with the
// other image.
DibImage::DibImage(DibImage&& other) noexcept : m_palette(NewPalette()) {
    TakeOver(other);
}

DibImage::~DibImage() = default;

std::int64_t DibImage::Stride(int bitCount, int width) {
    // Rounds the row's bits up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31)
    // / 32 = 4 words, so 16 bytes, one of them padding.
    return ((std::int64_t(bitCount) * width + 31) / 32) * 4;
}

std::int64_t DibImage::ImageBytes(int bitCount, int width, int height) {
    return Stride(bitCount, width) * height;
}

// The palette block is zeroed but kept, so the image can be created again without allocating it
// anew.
void DibImage::Clear() {
    if (m_palette)
        std::memset(m_palette.get(), 0, sizeof(RGBQUAD) * kPaletteEntries);
    m_header = BITMAPINFOHEADER{};
    m_pixels.Free();
}

bool DibImage::Create(int width, int height, int bitCount) {
    Clear();
    if (width < 1 || height < 1 || !IsSupportedBitCount(bitCount))
        return false;
    const int bits = bitCount == 0 ? 24 : bitCount;
    const std::int64_t bytes = ImageBytes(bits, width, height);
    if (bytes > INT_MAX)
        return false;
    // The block can be missing after an earlier failed allocation, or after TakeOver swapped in a
    // null one, so it is tried again here.
    if (!m_palette)
        m_palette = NewPalette();
    if (!m_palette || m_pixels.SetCapacity(std::uint32_t(bytes)) != 0) {
        Clear();
        return false;
    }
    InitDibHeader(m_header, width, height, bits);
    return true;
}

bool DibImage::CreateGrey(int width, int height) {
    if (!Create(width, height, 8))
        return false;
    std::memcpy(m_palette.get(), GreyPalette(), sizeof(RGBQUAD) * kPaletteEntries);
    return true;
}

// The source must be another image, since clearing comes before it is read.
bool DibImage::CreateLike(const DibImage& source, const SIZE* size) {
    Clear();
    if (!source.HasPixels())
        return false;
    const int width = size != nullptr ? size->cx : source.m_header.biWidth;
    const int height = size != nullptr ? size->cy : source.m_header.biHeight;
    if (!Create(width, height, source.m_header.biBitCount))
        return false;
    source.CopyPaletteTo(*this);
    return true;
}

void DibImage::CopyPaletteTo(DibImage& target) const {
    if (&target == this || !target.m_palette)
        return;
    if (m_palette)
        std::memcpy(target.m_palette.get(), m_palette.get(), sizeof(RGBQUAD) * kPaletteEntries);
    else
        std::memset(target.m_palette.get(), 0, sizeof(RGBQUAD) * kPaletteEntries);
    target.m_header.biClrUsed = m_header.biClrUsed;
    target.m_header.biClrImportant = m_header.biClrImportant;
}

// The arguments must not refer to this image's own header or palette, since Clear wipes those
// before they are read. A negative height, which marks a top-down bitmap, is refused; PixelAddress
// assumes bottom-up rows.
bool DibImage::Assign(const BITMAPINFOHEADER& header, const RGBQUAD* palette, const MemBuffer& pixels) {
    Clear();
    // A stored header says its bits: 0 is a request for Create only.
    const int colours = PaletteColourCount(header);
    if (colours < 0 || header.biBitCount == 0 || header.biWidth < 1 || header.biHeight < 1)
        return false;
    const std::int64_t bytes = ImageBytes(header.biBitCount, header.biWidth, header.biHeight);
    if (bytes > INT_MAX || std::int64_t(pixels.GetSize()) != bytes)
        return false;
    if (!Create(header.biWidth, header.biHeight, header.biBitCount))
        return false;
    // Create left the palette zeroed, so entries past the colour count stay zero.
    if (palette != nullptr)
        std::memcpy(m_palette.get(), palette, sizeof(RGBQUAD) * std::size_t(colours));
    else
        std::memcpy(m_palette.get(), GreyPalette(), sizeof(RGBQUAD) * kPaletteEntries);
    std::memcpy(m_pixels.GetData(), pixels.GetData(), std::size_t(bytes));
    // Create wrote the full entry count, so the lowered one has to be set after it. An 8-bit image
    // with 16 colours then fails IsGrey, which wants 256.
    m_header.biClrUsed = m_header.biClrImportant = DWORD(colours);
    return true;
}

bool DibImage::LoadPackedDib(const MemBuffer& data) {
    Clear();
    BITMAPINFOHEADER header{};
    std::uint32_t position = 0;
    if (data.ReadAt(position, sizeof header, &header) != 0 || header.biSize != sizeof(BITMAPINFOHEADER))
        return false;
    const int colours = PaletteColourCount(header);
    if (colours < 0 || header.biBitCount == 0 || header.biWidth < 1 || header.biHeight < 1)
        return false;
    const bool hasTable = header.biClrUsed != 0 || header.biBitCount != 8;
    const std::int64_t tableBytes = hasTable ? std::int64_t(colours) * 4 : 0;
    const std::int64_t bytes = ImageBytes(header.biBitCount, header.biWidth, header.biHeight);
    // An 8-bit 10 x 10 picture with biClrUsed 4 needs 40 header bytes, 16 of table and 12 x 10 of
    // pixels, 176 in all. Extra bytes at the end are accepted, so just the pixel part is copied
    // out below: Assign demands the exact size.
    if (bytes > INT_MAX || std::int64_t(data.GetSize()) < std::int64_t(sizeof header) + tableBytes + bytes)
        return false;
    MemBuffer pixels(1000);
    if (pixels.Append(std::uint32_t(bytes), data.GetData() + sizeof header + tableBytes) != 0)
        return false;
    pixels.Compact();
    const auto* table = hasTable ? reinterpret_cast<const RGBQUAD*>(data.GetData() + sizeof header) : nullptr;
    // The table may lie at any offset of the data: copy it before use.
    RGBQUAD palette[kPaletteEntries] = {};
    if (table != nullptr)
        std::memcpy(palette, table, std::size_t(tableBytes));
    return Assign(header, table != nullptr ? palette : nullptr, pixels);
}

void DibImage::TakeOver(DibImage& other) {
    // Without this test the clear below would destroy the very image that is to be taken.
    if (&other == this)
        return;
    Clear();
    m_header = other.m_header;
    // The palette blocks change hands, so that the other keeps one (this
    // image's, zeroed by the clear above).
    std::swap(m_palette, other.m_palette);
    m_pixels.TakeOver(other.m_pixels);
    other.Clear();
}

void DibImage::CopyPalette(RGBQUAD* out, int count) const {
    if (out == nullptr || count <= 0)
        return;
    // Entries of out beyond 256 are left untouched.
    count = std::min(count, kPaletteEntries);
    if (m_palette)
        std::memcpy(out, m_palette.get(), sizeof(RGBQUAD) * std::size_t(count));
    else
        std::memset(out, 0, sizeof(RGBQUAD) * std::size_t(count));
}

SIZE DibImage::GetSize() const {
    if (!HasPixels())
        return SIZE{0, 0};
    return SIZE{m_header.biWidth, m_header.biHeight};
}

// The top row is stored last. In an 8-bit image 4 wide and 3 high the stride is 4, so (1, 0) is at
// byte 1 + 2 * 4 = 9 and (1, 2) at byte 1. Moving one row down the picture means one stride back
// in memory.
BYTE* DibImage::PixelAddress(int x, int y) const {
    const int bytesPerPixel = m_header.biBitCount == 24 ? 3 : 1;
    return m_pixels.GetData() + std::ptrdiff_t(x) * bytesPerPixel +
           std::ptrdiff_t(m_header.biHeight - 1 - y) * GetStride();
}

bool DibImage::IsGrey() const {
    if (m_header.biBitCount != 8 || !HasPixels() || PaletteColourCount(m_header) != kPaletteEntries ||
        !m_palette)
        return false;
    // All four bytes of an entry are compared, so a non-zero reserved byte also makes an image
    // count as not grey.
    return std::memcmp(m_palette.get(), GreyPalette(), sizeof(RGBQUAD) * kPaletteEntries) == 0;
}

bool DibImage::IsBlendable() const {
    return (m_header.biBitCount == 24 && HasPixels()) || IsGrey();
}

bool DrawDibOrStretch(CDrawDib* handle, CDC* dc, const RECT& destination, const BITMAPINFOHEADER* header,
                      const void* bits, const RECT& source) {
    if (dc == nullptr || header == nullptr || bits == nullptr)
        return false;
    // Only the header is passed as the BITMAPINFO: an image with a colour
    // table would have its colours read from past the header.
    if (header->biBitCount != 24 && header->biBitCount != 32)
        return false;
    const int width = destination.right - destination.left;
    const int height = destination.bottom - destination.top;
    const int sourceWidth = source.right - source.left;
    const int sourceHeight = source.bottom - source.top;
    if (handle != nullptr)
        return DrawDibDraw(handle, dc, destination.left, destination.top, width, height, header, bits,
                           source.left, source.top, sourceWidth, sourceHeight, 0) != FALSE;
    // StretchDIBits counts the source's rows from the bottom.
    const int bottom = header->biHeight - source.bottom;
    return StretchDIBits(dc, destination.left, destination.top, width, height, source.left, bottom,
                         sourceWidth, sourceHeight, bits, reinterpret_cast<const BITMAPINFO*>(header),
                         DIB_RGB_COLORS, SRCCOPY) != 0;
}

bool DibImage::Draw(CDC* dc, int x, int y, CDrawDib* handle) const {
    const int width = GetWidth();
    const int height = GetHeight();
    return DrawRect(dc, x, y, width, height, 0, 0, width, height, handle);
}

bool DibImage::DrawRect(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY,
                        int sourceWidth, int sourceHeight, CDrawDib* handle) const {
    if (dc == nullptr || !HasPixels())
        return false;
    const int imageWidth = m_header.biWidth;
    const int imageHeight = m_header.biHeight;
    // Having pixels implies sides of at least 1, so the upper bounds here are never below 0, as
    // clamp requires.
    sourceX = std::clamp(sourceX, 0, imageWidth - 1);
    sourceY = std::clamp(sourceY, 0, imageHeight - 1);
    // In an image 100 wide, a corner at 90 and a width of 50 leave 10. The destination is not
    // reduced to match, so those 10 columns are stretched over its full width.
    sourceWidth = std::min(std::clamp(sourceWidth, 0, imageWidth), imageWidth - sourceX);
    sourceHeight = std::min(std::clamp(sourceHeight, 0, imageHeight), imageHeight - sourceY);
    std::unique_ptr<CDrawDib> opened;
    // The local owner keeps the handle alive until the function returns. If none could be opened,
    // handle stays null and StretchDIBits does the drawing.
    if (handle == nullptr) {
        opened = DrawDibOpen();
        handle = opened.get();
    }
    const RECT destination = RECT{x, y, x + width, y + height};
    const RECT source = RECT{sourceX, sourceY, sourceX + sourceWidth, sourceY + sourceHeight};
    return DrawDibOrStretch(handle, dc, destination, &m_header, m_pixels.GetData(), source);
}

void DibImage::Fill(COLORREF colour) {
    if (m_header.biBitCount != 24 || !HasPixels())
        return;
    const BYTE bgr[3] = {GetBValue(colour), GetGValue(colour), GetRValue(colour)};
    for (int y = 0; y < m_header.biHeight; ++y) {
        // The address is taken afresh for each row, because padding may follow the last pixel and
        // the rows run backwards in memory.
        BYTE* p = PixelAddress(0, y);
        for (int x = 0; x < m_header.biWidth; ++x, p += 3)
            std::memcpy(p, bgr, 3);
    }
}

void DibImage::InvertGrey() {
    if (!IsGrey())
        return;
    // Runs over the buffer as a whole, row padding included, since the order of the rows does not
    // matter here.
    BYTE* p = m_pixels.GetData();
    for (std::uint32_t i = 0; i < m_pixels.GetSize(); ++i)
        p[i] = BYTE(255 - p[i]);
}

RECT DibImage::NonZeroBounds() const {
    if (!IsGrey())
        return RECT{0, 0, 0, 0};
    // These starting values lose to the first non-zero pixel found; right still at -1 after the
    // loops means there was none.
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = 0; y < m_header.biHeight; ++y) {
        const BYTE* row = PixelAddress(0, y);
        for (int x = 0; x < m_header.biWidth; ++x) {
            if (row[x] == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return RECT{0, 0, 0, 0};
    // The right and bottom edges are exclusive: a lone pixel at (3, 5) gives (3, 5, 4, 6).
    return RECT{left, top, right + 1, bottom + 1};
}
