// The BMP archive stream, the native image record and the rectangle pixel
// block of C_Image.
#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/Dib.h"
#include "image/Image.h"
#include "platform/LittleEndian.h"
#include "platform/Pages.h"

// Headers and records are copied as the bytes they are held in.
static_assert(std::endian::native == std::endian::little);

namespace {

// The record holds a full table of 256 entries of 4 bytes, whatever the image's colour count.
constexpr std::uint64_t kPaletteRecordTable = 1024;

// The pixel data size of an image of that format, in 64 bits; 0 for a size
// Create would refuse.
std::uint64_t PixelDataSize(std::int64_t width, std::int64_t height, int bits) {
    // Negative heights, which mark top-down bitmaps, end up here as well and are refused by the
    // callers.
    if (width < 1 || height < 1) {
        return 0;
    }
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, and (120 + 31) /
    // 32 * 4 gives 16 bytes. With 32-bit sizes the product still fits in 64 bits.
    return static_cast<std::uint64_t>((width * bits + 31) / 32 * 4) * static_cast<std::uint64_t>(height);
}

// Bytes left in a file from its position, when it can tell.
bool BytesLeft(CFile& file, std::uint64_t& left) {
    try {
        const ULONGLONG length = file.GetLength();
        const ULONGLONG position = file.GetPosition();
        // A position beyond the end counts as nothing left; the plain unsigned difference would
        // wrap to a huge number.
        left = length > position ? length - position : 0;
        return true;
    } catch (const CException&) {
        // False means the length is unknown, not that the file is empty; ReadStream then skips its
        // size check.
        return false;
    }
}

}  // namespace

bool C_Image::StoreBmp(CArchive& archive) {
    if (!IsValid()) {
        return false;
    }
    try {
        BITMAPFILEHEADER file;
        MakeBmpFileHeader(file, true);
        // Written field by field, these make up exactly the 14 bytes of the file header,
        // independent of any padding in the struct.
        archive << WORD{file.bfType} << DWORD{file.bfSize} << WORD{0} << WORD{0} << DWORD{file.bfOffBits};
        archive.Write(GetBitmapInfoHeader(), sizeof(BITMAPINFOHEADER));
        // Only the entries in use are written, which agrees with the row offset of 54 + 4 * n that
        // MakeBmpFileHeader stored.
        archive.Write(GetPalette(), static_cast<UINT>(GetColorCount()) * sizeof(RGBQUAD));
        archive.Write(GetBits(), static_cast<UINT>(GetBitsSize()));
        // Flushing inside the try block lets an error in writing the buffered data still be
        // returned as false.
        archive.Flush();
    } catch (const CException&) {
        return false;
    }
    return true;
}

// Reads the headers, checks them, and only then replaces the image. A failure before Create leaves
// the old picture; a short read after it leaves a new image that is only partly filled.
bool C_Image::LoadBmp(CArchive& archive) {
    try {
        BYTE fileHeader[14];
        if (archive.Read(fileHeader, sizeof fileHeader) != sizeof fileHeader) {
            return false;
        }
        if (fileHeader[0] != 'B' || fileHeader[1] != 'M') {
            return false;
        }
        BITMAPINFOHEADER info;
        if (archive.Read(&info, sizeof info) != sizeof info) {
            return false;
        }
        // Only uncompressed 8-bit and 24-bit bitmaps with the 40-byte info header are accepted.
        if (info.biSize != 40 || (info.biBitCount != 8 && info.biBitCount != 24) || info.biCompression != 0) {
            return false;
        }
        const bool is24 = info.biBitCount == 24;
        // A 24-bit file may state a colour count, but it is ignored and no table is read.
        DWORD n = is24 ? 0 : info.biClrUsed;
        // Other programs leave the count 0 for a full table; the rows' offset
        // right after 256 entries shows it.
        if (!is24 && n == 0 && LoadU32LE(fileHeader + 10) == sizeof fileHeader + sizeof info + 256 * 4) {
            n = 256;
        }
        // An 8-bit index reaches 256 entries at most, and the limit also keeps the size sums below
        // small.
        if (n > 256) {
            return false;
        }
        const std::uint64_t pixels = PixelDataSize(info.biWidth, info.biHeight, info.biBitCount);
        if (pixels == 0) {
            return false;  // top-down or empty
        }
        // Nothing is allocated for rows the stream does not hold.
        archive.EnsureAvailable(4 * n + pixels);
        if (!Create(info.biWidth, info.biHeight, is24, nullptr, static_cast<int>(n))) {
            return false;
        }
        // For 24-bit images this is 0, and the read of zero bytes passes the check.
        const UINT tableBytes = n * sizeof(RGBQUAD);
        if (archive.Read(GetPalette(), tableBytes) != tableBytes) {
            return false;
        }
        const UINT bitsSize = static_cast<UINT>(GetBitsSize());
        // The rows are read directly after the table and must be complete, padding included.
        return archive.Read(GetBits(), bitsSize) == bitsSize;
    } catch (const CException&) {
        return false;
    }
}

void C_Image::Serialize(CArchive& archive) {
    const bool done = archive.IsStoring() ? StoreBmp(archive) : LoadBmp(archive);
    if (!done) {
        // Serialize has no return value, so failure of either direction has to reach the caller as
        // an exception.
        AfxThrowArchiveException(CArchiveException::badIndex);
    }
}

// Writes width and height, two flag bytes, the table if needed, the byte count and the rows. A
// 24-bit image of 5 by 2 pixels takes 8 + 2 + 4 + 32 = 46 bytes.
bool C_Image::WriteStream(CFile& file) {
    try {
        if (!IsValid()) {
            // An image without pixels is stored as two zero sizes and nothing more, which
            // ReadStream turns back into an empty image.
            const std::int32_t sizes[2] = {0, 0};
            file.Write(sizes, sizeof sizes);
            return true;
        }
        const std::int32_t sizes[2] = {Width(), GetHeight()};
        const BYTE flags[2] = {BYTE(Is24Bit() ? 1 : 0), BYTE(IsRgbOrGrey() ? 1 : 0)};
        file.Write(sizes, sizeof sizes);
        file.Write(flags, sizeof flags);
        // Grey and 24-bit images go without a table; for grey ones the reader rebuilds it with
        // CreateGrey.
        if (flags[0] == 0 && flags[1] == 0) {
            file.Write(GetPalette(), kPaletteRecordTable);
        }
        const std::int32_t byteCount = GetBitsSize();
        file.Write(&byteCount, sizeof byteCount);
        file.Write(GetBits(), static_cast<UINT>(byteCount));
    } catch (const CException&) {
        return false;
    }
    return true;
}

// Mirrors WriteStream. The image is replaced only once the header is read and the size check is
// passed, so earlier failures keep the old content.
bool C_Image::ReadStream(CFile& file) {
    try {
        std::int32_t sizes[2];
        if (file.Read(sizes, sizeof sizes) != sizeof sizes) {
            return false;
        }
        // Sizes below 1 are a valid empty record: the image is freed and the read succeeds.
        if (sizes[0] < 1 || sizes[1] < 1) {
            Free();
            return true;
        }
        BYTE flags[2];
        if (file.Read(flags, sizeof flags) != sizeof flags) {
            return false;
        }
        // The second flag matters only for 8-bit images, since the writer may set it for 24-bit
        // ones too.
        const bool is24 = flags[0] != 0, grey = !is24 && flags[1] != 0;
        const std::uint64_t table = (is24 || grey) ? 0 : kPaletteRecordTable;
        const std::uint64_t pixels = PixelDataSize(sizes[0], sizes[1], is24 ? 24 : 8);
        std::uint64_t left = 0;
        // The record holds the table, the count and the rows: never allocate
        // for more rows than the file can still deliver.
        if (BytesLeft(file, left) && table + 4 + pixels > left) {
            return false;
        }
        // Palette images are created with all 256 entries, to match the fixed table length read
        // next.
        const bool created = is24   ? Create(sizes[0], sizes[1], true, nullptr, 0)
                             : grey ? CreateGrey(sizes[0], sizes[1])
                                    : Create(sizes[0], sizes[1], false, nullptr, 256);
        if (!created) {
            return false;
        }
        if (table != 0 && file.Read(GetPalette(), kPaletteRecordTable) != kPaletteRecordTable) {
            return false;
        }
        std::int32_t byteCount;
        if (file.Read(&byteCount, sizeof byteCount) != sizeof byteCount) {
            return false;
        }
        // A count above the allocated size would overrun the pixel buffer. A smaller one is
        // accepted and fills just the first part of the rows.
        if (byteCount < 0 || byteCount > GetBitsSize()) {
            return false;
        }
        return file.Read(GetBits(), static_cast<UINT>(byteCount)) == static_cast<UINT>(byteCount);
    } catch (const CException&) {
        return false;
    }
}

// Parses the same record from memory. The limit is an offset from data, as position is, and 0
// turns the bounds checks off, so the caller must then know that the record is complete. Position
// moves only on success.
bool C_Image::ReadFromMemory(const BYTE* data, std::size_t& position, std::size_t sizeLimit) {
    // The sums are done in 64 bits, so that large sizes in the record cannot wrap past the limit
    // checks.
    const std::uint64_t start = position;
    const bool bounded = sizeLimit != 0;
    // An empty record is its two sizes, as WriteStream writes it.
    if (bounded && start + 8 > sizeLimit) {
        return false;
    }
    const std::int32_t width = LoadLE<std::int32_t>(data + start);
    const std::int32_t height = LoadLE<std::int32_t>(data + start + 4);
    if (width < 1 || height < 1) {
        Free();
        position = static_cast<std::size_t>(start + 8);
        return true;
    }
    if (bounded && start + 10 > sizeLimit) {
        return false;
    }
    const bool is24 = data[start + 8] != 0, grey = !is24 && data[start + 9] != 0;
    // The rows' byte count sits at offset 10, or at 10 + 1024 = 1034 when a table comes first.
    const std::uint64_t header = (is24 || grey) ? 10 : 10 + kPaletteRecordTable;
    if (bounded && start + header > sizeLimit) {
        return false;
    }
    const std::uint64_t pixels = PixelDataSize(width, height, is24 ? 24 : 8);
    // The stored form of built-in images leaves the count's 4 bytes out of
    // the block size; anything shorter cannot be the record it claims.
    if (bounded && (start + header + 4 > sizeLimit || start + header + pixels > sizeLimit)) {
        // From here on a record that does not fit the limit also empties the image, while the
        // shorter header checks above leave it alone.
        Free();
        return false;
    }
    const bool created = is24   ? Create(width, height, true, nullptr, 0)
                         : grey ? CreateGrey(width, height)
                                : Create(width, height, false, nullptr, 256);
    if (!created) {
        return false;
    }
    if (header != 10) {
        std::memcpy(GetPalette(), data + start + 10, kPaletteRecordTable);
    }
    const std::int32_t byteCount = LoadLE<std::int32_t>(data + start + header);
    // Like the size check above, this one leaves out the 4 bytes of the count, so that the
    // built-in form passes.
    if (byteCount < 0 || (bounded && start + header + static_cast<std::uint64_t>(byteCount) > sizeLimit)) {
        Free();
        return false;
    }
    if (byteCount > GetBitsSize()) {
        return false;
    }
    const std::uint64_t from = start + header + 4;
    std::uint64_t copy = static_cast<std::uint64_t>(byteCount);
    if (bounded) {
        // Cuts the copy at the limit. With a header of 10, 32 row bytes and a limit of 42, the
        // rows start at 14 and 28 bytes are copied. The subtraction cannot wrap, as the limit was
        // checked to reach at least to the rows.
        copy = std::min<std::uint64_t>(copy, sizeLimit - from);
    }
    std::memcpy(GetBits(), data + from, static_cast<std::size_t>(copy));
    // Advances by the stated count even when fewer bytes were copied, so position can end 4 bytes
    // past the limit.
    position = static_cast<std::size_t>(from + static_cast<std::uint64_t>(byteCount));
    return true;
}

// Copies the visible part of rect into a new page block: four 32-bit numbers, then the rows. The
// block is set only on success and belongs to the caller from then on; a previous pointer in it is
// overwritten, not released.
bool C_Image::SaveRectPixels(BYTE*& block, const RECT& rect) const {
    if (!IsValid()) {
        return false;
    }
    CRect area;
    if (!area.IntersectRect(rect, GetRect())) {
        return false;
    }
    const int bpp = BytesPerPixel();
    // Saved rows are packed without the padding that the image's own rows have.
    const std::size_t rowBytes = static_cast<std::size_t>(area.Width()) * bpp;
    // The head and every row below are written, so reused pages need no clearing.
    auto* saved =
        static_cast<BYTE*>(AllocPagesForOverwrite(16 + rowBytes * static_cast<std::size_t>(area.Height())));
    if (saved == nullptr) {
        return false;
    }
    // The head keeps where the visible part begins within rect, and its size. A rect from -5 to 10
    // across a wide image stores an offset of 5 and a width of 10.
    const std::int32_t head[4] = {area.left - rect.left, area.top - rect.top, area.Width(), area.Height()};
    std::memcpy(saved, head, sizeof head);
    BYTE* out = saved + 16;
    for (int y = area.top; y < area.bottom; ++y, out += rowBytes) {
        std::memcpy(out, GetPixelAddress(area.left, y), rowBytes);
    }
    block = saved;
    return true;
}

// The block does not record its pixel format, so the image must have the same bytes per pixel as
// the one it was saved from.
bool C_Image::RestoreRectPixels(const BYTE* block, POINT origin) {
    if (!IsValid() || block == nullptr) {
        return false;
    }
    std::int32_t head[4];
    std::memcpy(head, block, sizeof head);
    const int bpp = BytesPerPixel();
    // The origin stands for the corner of the rectangle first asked for, so the stored offset is
    // added to find where the pixels belong.
    const CRect placed(origin.x + head[0], origin.y + head[1], origin.x + head[0] + head[2],
                       origin.y + head[1] + head[3]);
    CRect area;
    if (!area.IntersectRect(placed, GetRect())) {
        return true;
    }
    // The row step follows the saved width, even when less of each row is visible now.
    const std::size_t rowBytes = static_cast<std::size_t>(head[2]) * bpp;
    for (int y = area.top; y < area.bottom; ++y) {
        // Rows and columns that fall outside the image are skipped in the block too, keeping the
        // rest in its proper place.
        const BYTE* row = block + 16 + static_cast<std::size_t>(y - placed.top) * rowBytes;
        std::memcpy(GetPixelAddress(area.left, y),
                    row + static_cast<std::size_t>(area.left - placed.left) * bpp,
                    static_cast<std::size_t>(area.Width()) * bpp);
    }
    return true;
}

// Clips rect as SaveRectPixels does and compares the outcome with the head. A match means the
// saved area lies wholly inside this image, which SwapRectPixels relies on; the pixel format is
// not compared.
bool C_Image::IsSavedRectPlace(const BYTE* block, const RECT& rect) const {
    if (!IsValid() || block == nullptr) {
        return false;
    }
    CRect area;
    if (!area.IntersectRect(rect, GetRect())) {
        return false;
    }
    std::int32_t head[4];
    std::memcpy(head, block, sizeof head);
    return head[0] == area.left - rect.left && head[1] == area.top - rect.top && head[2] == area.Width() &&
           head[3] == area.Height();
}

namespace {

// Swaps two byte ranges; 64-byte pieces that already match are only read,
// which spares the writes where a stroke left rows (or an alpha) unchanged.
void SwapChangedBytes(BYTE* a, BYTE* b, std::size_t n) {
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 64 <= n; i += 64) {
        const auto* pa = reinterpret_cast<__m128i*>(a + i);
        const auto* pb = reinterpret_cast<__m128i*>(b + i);
        const __m128i x0 = _mm_loadu_si128(pa), x1 = _mm_loadu_si128(pa + 1);
        const __m128i x2 = _mm_loadu_si128(pa + 2), x3 = _mm_loadu_si128(pa + 3);
        const __m128i y0 = _mm_loadu_si128(pb), y1 = _mm_loadu_si128(pb + 1);
        const __m128i y2 = _mm_loadu_si128(pb + 2), y3 = _mm_loadu_si128(pb + 3);
        const __m128i same = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi32(x0, y0), _mm_cmpeq_epi32(x1, y1)),
                                           _mm_and_si128(_mm_cmpeq_epi32(x2, y2), _mm_cmpeq_epi32(x3, y3)));
        // The four comparisons are joined, so all 16 mask bits are set only if the entire 64 bytes
        // match.
        if (_mm_movemask_epi8(same) == 0xFFFF)
            continue;
        auto* wa = reinterpret_cast<__m128i*>(a + i);
        auto* wb = reinterpret_cast<__m128i*>(b + i);
        // Both sides are already held in registers, so writing one does not lose the other.
        _mm_storeu_si128(wa, y0);
        _mm_storeu_si128(wa + 1, y1);
        _mm_storeu_si128(wa + 2, y2);
        _mm_storeu_si128(wa + 3, y3);
        _mm_storeu_si128(wb, x0);
        _mm_storeu_si128(wb + 1, x1);
        _mm_storeu_si128(wb + 2, x2);
        _mm_storeu_si128(wb + 3, x3);
    }
#endif
    // Handles what the wide loop leaves, or everything without SSE2. For 150 bytes that is two
    // pieces of 64 and then 22 single bytes.
    for (; i < n; ++i) {
        std::swap(a[i], b[i]);
    }
}

}  // namespace

// Exchanges the saved pixels with the current ones, so a second call with the same arguments
// brings back the first state without another block.
bool C_Image::SwapRectPixels(BYTE* block, const RECT& rect) {
    // This check has to come first, because the loop below uses the stored position and size
    // without clipping.
    if (!IsSavedRectPlace(block, rect)) {
        return false;
    }
    std::int32_t head[4];
    std::memcpy(head, block, sizeof head);
    const int left = rect.left + head[0];
    const int top = rect.top + head[1];
    const std::size_t rowBytes = static_cast<std::size_t>(head[2]) * BytesPerPixel();
    BYTE* row = block + 16;
    for (int y = top; y < top + head[3]; ++y, row += rowBytes) {
        SwapChangedBytes(GetPixelAddress(left, y), row, rowBytes);
    }
    return true;
}
