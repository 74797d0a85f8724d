/*
 * Reads and writes bitmaps in three layouts, which Recognize tells apart from the first bytes of
 * the file. Recognize fills the members for size, depth, palette count and pixel offset. Probe
 * only reports the size from them, while ReadImage runs Recognize again and then decodes by those
 * members. Writing goes the other way: WriteImage picks the smallest depth that holds the image's
 * colours and builds the headers, table and rows from it. Read and Write attach the file first,
 * because the working methods reach it only through the base class.
 */
#include "formats/BmpFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "common/Files.h"
#include "formats/FormatUtil.h"
#include "image/Image.h"
#include "platform/LittleEndian.h"

namespace {

// Bytes of one stored row at the bit depth, padded to 4 bytes.
std::int64_t StoredRowBytes(std::int64_t width, int bits) {
    // Rounds the bits up to whole 32-bit words. A 24-bit row of 5 pixels has 120 bits: (120 + 31)
    // / 32 = 4 words, so 16 bytes are stored for 15 bytes of pixels.
    return (width * bits + 31) / 32 * 4;
}

}  // namespace

void C_BmpFormat::Recognize() {
    BYTE head[54] = {};
    // Both layout flags are cleared here because the object may have handled another file before,
    // and only the branches that match set them again.
    m_raw = false;
    m_os2File = false;
    const ULONGLONG length = GetLength();

    // The raw layout needs only its 12-byte header. A file too short for the
    // headers is a damaged bitmap only when it says "BM"; otherwise the next
    // format may still take it.
    const std::size_t have = static_cast<std::size_t>(std::min<ULONGLONG>(GetBytesLeft(), sizeof head));
    ReadBytes(head, have);
    if (have >= 12) {
        const std::uint64_t w = LoadU32LE(head);
        const std::uint64_t h = LoadU32LE(head + 4);
        const std::uint64_t c = LoadU32LE(head + 8);
        // length == w x h x c + 12, without overflowing 64 bits.
        const std::uint64_t body = length >= 12 ? length - 12 : 0;
        // The raw layout has no signature, so only an exact fit of the length identifies it. For
        // 10 x 5 pixels with 3 channels the file has 162 bytes: the body is 150, 150 / 3 = 50
        // divides by 10, and 50 / 10 gives the height 5. The zero tests stand before the divisions
        // and must stay there.
        const bool sizeMatches = (c == 1 || c == 3) && w > 0 && h > 0 && length >= 12 && body % c == 0 &&
                                 (body / c) % w == 0 && body / c / w == h;
        if (sizeMatches) {
            // The stored sides are unsigned 32-bit numbers, and the casts to int below would turn
            // larger ones negative.
            if (w > 0x7FFFFFFF || h > 0x7FFFFFFF)
                RaiseFormatError(FMT_UNSUPPORTED);
            m_raw = true;
            m_rawChannels = static_cast<int>(c);
            m_width = static_cast<int>(w);
            m_height = static_cast<int>(h);
            // A one-channel raw picture is treated as an 8-bit image with 256 colours; ReadImage
            // supplies a grey palette, as the file holds none.
            m_bitsPerPixel = c == 3 ? 24 : 8;
            m_paletteCount = c == 3 ? 0 : 256;
            m_bitsOffset = 12;
            return;
        }
    }
    if (have < sizeof head)
        RaiseFormatError(have >= 2 && LoadU16LE(head) == 0x4D42 ? FMT_READ_ERROR : FMT_NOT_RECOGNIZED);
    std::memcpy(&m_fileHeader, head, sizeof m_fileHeader);
    if (LoadU16LE(head) != 0x4D42)
        RaiseFormatError(FMT_NOT_RECOGNIZED);
    const BYTE* info = head + 14;
    const DWORD headerSize = LoadU32LE(info);
    std::memset(&m_infoHeader, 0, sizeof m_infoHeader);
    std::int64_t width = 0;
    std::int64_t height = 0;
    int bits = 0;
    // The size field of the info header selects the variant: 40 bytes for Windows, 12 for OS/2.
    // Any other size leaves the file to the next format, as does a compressed bitmap.
    if (headerSize == 40) {
        std::memcpy(&m_infoHeader, info, sizeof m_infoHeader);
        if (m_infoHeader.biCompression != 0)
            RaiseFormatError(FMT_NOT_RECOGNIZED);
        width = m_infoHeader.biWidth;
        height = m_infoHeader.biHeight;
        bits = m_infoHeader.biBitCount;
        m_bitsOffset = m_fileHeader.bfOffBits;
        if (m_infoHeader.biXPelsPerMeter != 0) {
            const double perMetre = m_infoHeader.biXPelsPerMeter;
            // Only the horizontal value is used. The file counts pixels per metre, so 2835 becomes
            // 2835 x 0.0254 = about 72 per inch, or 28.35 per centimetre.
            SetResolution(m_resolutionUnit == kUnitInch ? perMetre * 0.0254 : perMetre * 0.01,
                          m_resolutionUnit);
        }
    } else if (headerSize == 12) {
        m_os2File = true;
        // The core header has unsigned 16-bit sides, so they are widened one by one and copied
        // into the info header structure instead of being read into it as a block.
        width = LoadU16LE(info + 4);
        height = LoadU16LE(info + 6);
        bits = LoadU16LE(info + 10);
        m_infoHeader.biSize = 12;
        m_infoHeader.biWidth = static_cast<LONG>(width);
        m_infoHeader.biHeight = static_cast<LONG>(height);
        m_infoHeader.biPlanes = LoadU16LE(info + 8);
        m_infoHeader.biBitCount = static_cast<WORD>(bits);
    } else {
        RaiseFormatError(FMT_NOT_RECOGNIZED);
    }
    // A negative height, which marks a top-down Windows bitmap, is refused here. The row loops
    // below rely on that: they take every stored bitmap except the raw layout as bottom row first.
    if (width <= 0 || height <= 0)
        RaiseFormatError(FMT_NOT_RECOGNIZED);
    int defaultColors = 0;
    switch (bits) {
        case 1:
            defaultColors = 2;
            break;
        case 4:
            defaultColors = 16;
            break;
        case 8:
            defaultColors = 256;
            break;
        case 24:
        case 32:
            break;
        default:
            RaiseFormatError(FMT_NOT_RECOGNIZED);
    }
    int colors = defaultColors;
    // A zero count means a full table for the depth. The upper limit also keeps colours at 256 or
    // less, which bounds the table reads in ReadImage.
    if (!m_os2File && bits <= 8 && m_infoHeader.biClrUsed != 0) {
        // A table larger than the depth can index is damage, not a bitmap we can hold.
        if (m_infoHeader.biClrUsed > static_cast<DWORD>(defaultColors))
            RaiseFormatError(FMT_UNSUPPORTED);
        colors = static_cast<int>(m_infoHeader.biClrUsed);
    }
    // The offset is computed, not taken from the file header: 14 + 12 bytes of headers, then 3
    // bytes for each colour. A 4-bit file has its pixels at 26 + 3 x 16 = 74.
    if (m_os2File)
        m_bitsOffset = static_cast<DWORD>(26 + 3 * colors);
    m_width = static_cast<int>(width);
    m_height = static_cast<int>(height);
    m_bitsPerPixel = static_cast<WORD>(bits);
    m_paletteCount = colors;
}

int C_BmpFormat::Probe(CFile& file, int& width, int& height) {
    // The caller's width and height are assigned only after Recognize has accepted the file; a
    // raised error leaves them as they were.
    return RunProbe(file, [&] {
        Recognize();
        width = m_width;
        height = m_height;
    });
}

void C_BmpFormat::ReadImage(C_Image& image) {
    Recognize();
    const ULONGLONG length = GetLength();
    // Images in memory have 8 or 24 bits here. Depths 1 and 4 are expanded to one byte per pixel,
    // and 32 bits lose their fourth byte.
    const bool is24 = m_raw ? m_rawChannels == 3 : m_bitsPerPixel >= 24;

    // Colour table.
    std::memset(m_palette, 0, sizeof m_palette);
    if (m_raw) {
        if (m_rawChannels == 1)
            C_Image::GetGreyPalette(m_palette);
    } else if (m_os2File) {
        // Recognize has read 54 bytes, which is beyond the start of this table at 26, so the
        // position must be set back.
        Seek(26, CFile::begin);
        BYTE entries[256 * 3];
        ReadBytes(entries, static_cast<std::size_t>(m_paletteCount) * 3);
        for (int i = 0; i < m_paletteCount; ++i)
            m_palette[i] = {entries[3 * i], entries[3 * i + 1], entries[3 * i + 2], 0};
    } else {
        // No seek is needed: the Windows table begins at 14 + 40 = 54, where the read in Recognize
        // ended. Reading anything between the two would shift the palette. With 24 or 32 bits the
        // count is 0.
        ReadBytes(m_palette, static_cast<std::size_t>(m_paletteCount) * 4);
        for (int i = 0; i < m_paletteCount; ++i)
            m_palette[i].rgbReserved = 0;
    }

    // The pixel data must lie inside the file before anything is allocated.
    const std::int64_t rowBytes =
        m_raw ? static_cast<std::int64_t>(m_width) * m_rawChannels : StoredRowBytes(m_width, m_bitsPerPixel);
    const std::uint64_t dataBytes =
        SaturatingMul(static_cast<std::uint64_t>(rowBytes), static_cast<std::uint64_t>(m_height));
    // The first test protects the subtraction in the second from wrapping around. This check also
    // bounds the row pointers into the mapped view further down.
    if (m_bitsOffset > length || length - m_bitsOffset < dataBytes)
        RaiseFormatError(FMT_READ_ERROR);
    if (!ImageSizeFits(m_width, m_height, is24 ? 3 : 1))
        RaiseFormatError(FMT_NO_MEMORY);

    CreateImageOrRaise(image, m_width, m_height, is24, is24 ? nullptr : m_palette, m_paletteCount);
    m_image = &image;

    if (m_raw) {
        Seek(12, CFile::begin);
        // Raw rows run top row first and have no padding, so each is read separately to its place
        // in the image. Colour pixels have the first and third channel exchanged, because the
        // image keeps blue first.
        for (int y = 0; y < m_height; ++y) {
            BYTE* p = image.GetPixelAddress(0, y);
            ReadBytes(p, static_cast<std::size_t>(rowBytes));
            if (m_rawChannels == 3) {
                for (int x = 0; x < m_width; ++x)
                    std::swap(p[3 * x], p[3 * x + 2]);
            }
        }
        return;
    }
    // These two depths are stored just as the image holds them, bottom row first with padded rows,
    // so one read fills the whole pixel block.
    if (m_bitsPerPixel == 8 || m_bitsPerPixel == 24) {
        Seek(m_bitsOffset, CFile::begin);
        ReadBytes(image.GetBits(), static_cast<std::size_t>(image.GetBitsSize()));
        return;
    }

    // The remaining depths (1, 4 and 32) need unpacking. The view starts at the beginning of the
    // file, hence m_bitsOffset in each row address.
    HFILEMAPPING mapping = 0;
    const BYTE* view = static_cast<const BYTE*>(
        MapFileView(GetFileHandle(), mapping, static_cast<std::size_t>(length), true));
    if (view == nullptr)
        RaiseFormatError(FMT_READ_ERROR);
    for (int row = 0; row < m_height; ++row) {
        // Stored rows run bottom row first.
        const BYTE* source = view + m_bitsOffset + static_cast<std::size_t>(rowBytes) * row;
        BYTE* p = image.GetPixelAddress(0, m_height - 1 - row);
        // The leftmost pixel is in the highest bits. At 1 bit, pixel 10 is bit 5 of byte 1; at 4
        // bits, pixel 2 is the high half of byte 1 and pixel 3 the low half.
        if (m_bitsPerPixel == 1) {
            for (int x = 0; x < m_width; ++x)
                p[x] = (source[x >> 3] >> (7 - (x & 7))) & 1;
        } else if (m_bitsPerPixel == 4) {
            for (int x = 0; x < m_width; ++x)
                p[x] = (x & 1) ? (source[x >> 1] & 0x0F) : (source[x >> 1] >> 4);
        } else {
            for (int x = 0; x < m_width; ++x) {
                p[3 * x] = source[4 * x];
                p[3 * x + 1] = source[4 * x + 1];
                p[3 * x + 2] = source[4 * x + 2];
            }
        }
    }
    UnmapFile(mapping, const_cast<BYTE*>(view));
}

int C_BmpFormat::Read(CFile& file, C_Image& image) {
    AttachFile(file);
    return RunEntry([&] { ReadImage(image); }, true);
}

void C_BmpFormat::WriteImage(C_Image& image) {
    if (!image.IsValid())
        RaiseFormatError(FMT_UNSUPPORTED);
    m_image = &image;
    image.GetSize(m_width, m_height);
    // A 24-bit image gets n = 0 and no table. Otherwise the count decides the depth: 2 colours fit
    // 1 bit, 3 to 16 take 4 bits, more take 8.
    const int n = image.Is24Bit() ? 0 : image.GetColorCount();
    int bits = 24;
    int tableEntries = 0;
    if (n == 0) {
        bits = 24;
    } else if (n <= 2) {
        bits = 1;
        tableEntries = 2;
    } else if (n <= 16) {
        bits = 4;
        tableEntries = 16;
    } else {
        bits = 8;
        tableEntries = 256;
    }
    m_bitsPerPixel = static_cast<WORD>(bits);
    const std::int64_t rowBytes = StoredRowBytes(m_width, bits);
    const std::uint64_t dataBytes =
        static_cast<std::uint64_t>(rowBytes) * static_cast<std::uint64_t>(m_height);
    // A Windows table holds just the n colours in use, an OS/2 table always the full number for
    // its depth, since its header has no field for a count. With 20 colours the pixels start at 54
    // + 80 = 134 or at 26 + 768 = 794.
    const std::uint64_t offset = m_windowsFormat ? 54 + 4ull * n : 26 + 3ull * tableEntries;
    // The headers' fields must hold the size: 16-bit sides in the OS/2 core
    // header, a 32-bit file size in both.
    if ((!m_windowsFormat && (m_width > 65535 || m_height > 65535)) || offset + dataBytes > 0xFFFFFFFFull)
        RaiseFormatError(FMT_UNSUPPORTED);

    BYTE header[54] = {};
    StoreU16LE(header, 0x4D42);
    StoreU32LE(header + 2, static_cast<DWORD>(offset + dataBytes));
    StoreU32LE(header + 10, static_cast<DWORD>(offset));
    const RGBQUAD* table = image.GetPalette();
    if (m_windowsFormat) {
        BYTE* info = header + 14;
        StoreU32LE(info, 40);
        StoreU32LE(info + 4, static_cast<DWORD>(m_width));
        StoreU32LE(info + 8, static_cast<DWORD>(m_height));
        StoreU16LE(info + 12, 1);
        StoreU16LE(info + 14, static_cast<WORD>(bits));
        StoreU32LE(info + 16, 0);
        StoreU32LE(info + 20, static_cast<DWORD>(dataBytes));
        // Converts to the whole pixels per metre the header stores: 72 per inch gives 2834.6,
        // written as 2835.
        const double perMetre = m_resolution * (m_resolutionUnit == kUnitInch ? 39.37007874015747 : 100.0);
        const LONG ppm = static_cast<LONG>(std::lround(perMetre));
        StoreU32LE(info + 24, static_cast<DWORD>(ppm));
        StoreU32LE(info + 28, static_cast<DWORD>(ppm));
        // The reader sizes the table by this count, so it must agree with the n entries written
        // below.
        StoreU32LE(info + 32, static_cast<DWORD>(n));
        StoreU32LE(info + 36, static_cast<DWORD>(n));
        WriteBytes(header, 54);
        std::vector<BYTE> entries(static_cast<std::size_t>(n) * 4);
        for (int i = 0; i < n; ++i) {
            entries[4 * i] = table[i].rgbBlue;
            entries[4 * i + 1] = table[i].rgbGreen;
            entries[4 * i + 2] = table[i].rgbRed;
            entries[4 * i + 3] = 0;
        }
        WriteBytes(entries.data(), entries.size());
    } else {
        BYTE* core = header + 14;
        StoreU32LE(core, 12);
        StoreU16LE(core + 4, static_cast<WORD>(m_width));
        StoreU16LE(core + 6, static_cast<WORD>(m_height));
        StoreU16LE(core + 8, 1);
        StoreU16LE(core + 10, static_cast<WORD>(bits));
        WriteBytes(header, 26);
        std::vector<BYTE> entries(static_cast<std::size_t>(tableEntries) * 3);
        // Runs to tableEntries, not n, so the palette must hold that many entries even when the
        // image uses fewer colours.
        for (int i = 0; i < tableEntries; ++i) {
            entries[3 * i] = table[i].rgbBlue;
            entries[3 * i + 1] = table[i].rgbGreen;
            entries[3 * i + 2] = table[i].rgbRed;
        }
        WriteBytes(entries.data(), entries.size());
    }

    if (bits == 8 || bits == 24) {
        WriteBytes(image.GetBits(), static_cast<std::size_t>(image.GetBitsSize()));
        return;
    }
    std::vector<BYTE> row(static_cast<std::size_t>(rowBytes));
    for (int y = m_height - 1; y >= 0; --y) {
        const BYTE* p = image.GetPixelAddress(0, y);
        // The pixels are combined into the row with OR, so bits left from the row before would
        // show through. Clearing also makes the padding bytes zero.
        std::fill(row.begin(), row.end(), 0);
        if (bits == 1) {
            for (int x = 0; x < m_width; ++x)
                row[x >> 3] |= static_cast<BYTE>((p[x] & 1) << (7 - (x & 7)));
        } else {
            for (int x = 0; x < m_width; ++x)
                row[x >> 1] |= static_cast<BYTE>((p[x] & 0x0F) << ((x & 1) ? 0 : 4));
        }
        WriteBytes(row.data(), row.size());
    }
}

int C_BmpFormat::Write(CFile& file, C_Image& image) {
    AttachFile(file);
    return RunWriteEntry([&] { WriteImage(image); });
}
