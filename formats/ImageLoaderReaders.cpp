// The loader's quick readers of BMP, PCX, raw pixel files, PNG and the
// preview of a native layered file.

#include <algorithm>
#include <cstring>

#include "browser/exif/MemBuffer.h"
#include "common/Dib.h"
#include "formats/ImageLoader.h"
#include "formats/PngFormat.h"

namespace loader_readers {

constexpr std::size_t kBmpFileHeaderBytes = 14;
constexpr std::size_t kBmpInfoBytes = 40;
constexpr DWORD kBmpCoreHeaderSize = 12;
// The 14-byte file header plus the 12-byte core header: 14 + 12 = 26.
constexpr long kBmpCoreTableOffset = 26;
constexpr int kMaxColors = 256;
constexpr std::size_t kPcxHeaderBytes = 128;
// One marker byte and 256 entries of three bytes: 1 + 768 = 769, counted back from the end of the
// file.
constexpr long kPcxTableFromEnd = 769;
constexpr int kPcxTableMarker = 12;
constexpr std::size_t kPcxHeaderPaletteOffset = 16;
constexpr int kRawMaxSide = 65535;
constexpr std::uint32_t kPngGrowStep = 1000;
constexpr long kNativeBlockPosition = 53;
constexpr std::size_t kNativeBlockBytes = 44;

// Builds a little-endian value byte by byte, so neither the alignment of p nor the host's byte
// order matters. The bytes 28 00 00 00 give 40. Each byte is widened to unsigned before its shift,
// which keeps the top byte out of a sign bit.
std::uint32_t U32(const BYTE* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

std::uint16_t U16(const BYTE* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// True only for the full count. After a short read the buffer may be partly filled and the file
// position has moved, so callers give up on the file or drop that row.
bool ReadExactly(std::FILE* file, void* out, std::size_t count) {
    return std::fread(out, 1, count, file) == count;
}

// Writes all 256 entries whatever the picture uses, so the table must have room for kMaxColors.
void GreyRamp(RGBQUAD* table) {
    for (int i = 0; i < kMaxColors; ++i)
        table[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
}

// No layout of these readers packs more than 256 pixels into a byte (PCX
// runs of one-bit planes come closest): a header claiming more was made up.
constexpr std::uint64_t kMostPixelsPerByte = 256;

long FileLength(std::FILE* file);

// Both sides must already be known to be positive, since a negative one would turn into a huge
// unsigned number; callers test that first in the same condition. The whole file counts, headers
// included: 10000 x 10000 pixels need at least 390625 bytes. An empty file or a failed length
// query is refused.
bool Plausible(std::FILE* file, long width, long height) {
    const long length = FileLength(file);
    return length > 0 &&
           std::uint64_t(width) * std::uint64_t(height) <= kMostPixelsPerByte * std::uint64_t(length);
}

// Measures by seeking to the end and then returns to the position it found, so it can be called in
// the middle of reading. It gives -1 on failure, and the position is then not to be relied on.
long FileLength(std::FILE* file) {
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long length = std::ftell(file);
    if (std::fseek(file, here, SEEK_SET) != 0)
        return -1;
    return length;
}

// PCX run-length decoding; a run may go on into the next row.
struct PcxRuns {
    std::FILE* file;
    // What is left of the current run. It outlives a call to Decode, so one object has to serve
    // the whole picture.
    int count = 0;
    int value = 0;

    // False at the end of the file.
    bool Decode(BYTE* out, std::size_t length) {
        std::size_t done = 0;
        while (done < length) {
            if (count > 0) {
                // A run is cut at the end of the buffer: with 10 left in the run and room for 4,
                // four bytes are written and count stays at 6 for the next call.
                const std::size_t n = std::min<std::size_t>(std::size_t(count), length - done);
                std::memset(out + done, value, n);
                done += n;
                count -= static_cast<int>(n);
                continue;
            }
            const int byte = std::fgetc(file);
            if (byte == EOF)
                return false;
            // Two set top bits mark a run: the low six bits are its length, at most 63, and the
            // next byte its value. C5 20 gives five bytes of 20 (hex). A length of 0 uses up both
            // bytes and writes nothing. Any byte below C0 stands for itself.
            if ((byte & 0xC0) == 0xC0) {
                const int next = std::fgetc(file);
                if (next == EOF)
                    return false;
                count = byte & 0x3F;
                value = next;
            } else {
                out[done++] = static_cast<BYTE>(byte);
            }
        }
        return true;
    }
};

}  // namespace loader_readers

// ---- BMP ---------------------------------------------------------------------

void C_ImageLoader::ReadQuickBmp() {
    using namespace loader_readers;
    // All 40 info bytes are read before the header size is known. With the 12-byte core header
    // they run on into the colour table, which is why that table is later reached by a seek.
    BYTE fileHeader[kBmpFileHeaderBytes];
    BYTE info[kBmpInfoBytes];
    if (!ReadExactly(m_file, fileHeader, sizeof fileHeader) || !ReadExactly(m_file, info, sizeof info) ||
        fileHeader[0] != 'B' || fileHeader[1] != 'M') {
        CloseFile();
        return;
    }
    const DWORD headerSize = U32(info);
    long width = 0, height = 0;
    int bits = 0;
    DWORD colorsUsed = 0;
    long dataOffset = 0;
    if (headerSize == kBmpInfoBytes) {
        if (U32(info + 16) != 0) {  // compressed
            CloseFile();
            return;
        }
        // The cast through a signed 32-bit type keeps a negative size negative even where long has
        // 64 bits, so a top-down file (negative height) is refused by the check below.
        width = static_cast<std::int32_t>(U32(info + 4));
        height = static_cast<std::int32_t>(U32(info + 8));
        bits = U16(info + 14);
        colorsUsed = U32(info + 32);
        dataOffset = static_cast<long>(U32(fileHeader + 10));
    } else if (headerSize == kBmpCoreHeaderSize) {
        width = U16(info + 4);
        height = U16(info + 6);
        bits = U16(info + 10);
    } else {
        CloseFile();
        return;
    }
    // The sign tests must stay ahead of Plausible, which multiplies the sides as unsigned numbers.
    if (width <= 0 || height <= 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24) ||
        !Plausible(m_file, width, height)) {
        CloseFile();
        return;
    }
    int colors = 0;
    if (bits != 24) {
        // A table larger than 256 entries cannot be kept: the file is refused.
        if (headerSize == kBmpInfoBytes && colorsUsed > kMaxColors) {
            CloseFile();
            return;
        }
        // Zero in the colours-used field means the full table for the depth: 4 bits give 1 << 4 =
        // 16. At 24 bits colors stays 0, which later also selects a colour picture in
        // CreatePicture.
        colors = headerSize == kBmpInfoBytes && colorsUsed != 0 ? static_cast<int>(colorsUsed) : 1 << bits;
    }
    RGBQUAD table[kMaxColors] = {};
    if (colors > 0) {
        if (headerSize == kBmpInfoBytes) {
            // The file stands at byte 54, right behind both headers. The entries are stored as
            // blue, green, red and a spare byte, the layout of RGBQUAD, so they are read straight
            // into the table.
            if (!ReadExactly(m_file, table, std::size_t(colors) * sizeof(RGBQUAD))) {
                CloseFile();
                return;
            }
        } else {
            BYTE entries[kMaxColors * 3];
            if (std::fseek(m_file, kBmpCoreTableOffset, SEEK_SET) != 0 ||
                !ReadExactly(m_file, entries, std::size_t(colors) * 3)) {
                CloseFile();
                return;
            }
            for (int i = 0; i < colors; ++i)
                table[i] = {entries[i * 3], entries[i * 3 + 1], entries[i * 3 + 2], 0};
        }
    }
    // For a core header the pixels are taken to follow the table directly, without using the
    // offset in the file header: 16 colours give 26 + 48 = 74.
    if (headerSize == kBmpCoreHeaderSize)
        dataOffset = kBmpCoreTableOffset + 3L * colors;

    CheckAbort();
    if (dataOffset < 0 || std::fseek(m_file, dataOffset, SEEK_SET) != 0 ||
        !CreatePicture(static_cast<int>(width), static_cast<int>(height), colors == 0, table, colors)) {
        CloseFile();
        return;
    }
    CheckAbort();
    const int w = static_cast<int>(width);
    // File rows are padded to a multiple of four bytes. Ten pixels at 24 bits are 240 bits: (240 +
    // 31) / 32 = 8 words, so 32 bytes, of which 30 hold pixels.
    const std::size_t fileRow = ((std::size_t(w) * std::size_t(bits) + 31) / 32) * 4;
    const bool direct = bits == 8 || bits == 24;
    if (!direct)
        m_rowBuffer.assign(fileRow, 0);
    for (int row = 0; row < static_cast<int>(height); ++row) {
        CheckAbort();
        // A BMP of positive height begins with its bottom row. The rows are stored in file order
        // through StoredRow, while the other readers here address them by y through RowAddress.
        BYTE* target = StoredRow(row);
        if (direct) {
            // The padding is read into the picture along with the pixels, so a stored row must
            // have room for fileRow bytes. A short read ends the loop; the rows counted so far
            // stay.
            if (!ReadExactly(m_file, target, fileRow))
                break;
        } else {
            if (!ReadExactly(m_file, m_rowBuffer.data(), fileRow))
                break;
            if (bits == 1)
                UnpackBits(target, m_rowBuffer.data(), w);
            else
                UnpackNibbles(target, m_rowBuffer.data(), w);
        }
        // Stored with release order after the row's bytes, so a thread that loads the count with
        // acquire order also sees the finished pixels.
        m_rowsDone.store(row + 1, std::memory_order_release);
        NotifyProgress();
    }
    CloseFile();
}

// ---- raw pixel file ----------------------------------------------------------

void C_ImageLoader::ReadQuickRaw() {
    using namespace loader_readers;
    BYTE head[12];
    if (!ReadExactly(m_file, head, sizeof head) || std::fseek(m_file, 0, SEEK_SET) != 0 || !IsRawFile(head) ||
        std::fseek(m_file, 12, SEEK_SET) != 0) {
        CloseFile();
        return;
    }
    // The 12-byte header holds three little-endian numbers; the pixels start right behind it.
    const std::uint32_t width = U32(head), height = U32(head + 4), bytesPerPixel = U32(head + 8);
    // Sides the picture sizes cannot hold are refused before anything is made.
    if (width == 0 || height == 0 || width > kRawMaxSide || height > kRawMaxSide ||
        (bytesPerPixel != 1 && bytesPerPixel != 2 && bytesPerPixel != 3)) {
        CloseFile();
        return;
    }
    RGBQUAD grey[kMaxColors];
    GreyRamp(grey);
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    if (!CreatePicture(w, h, bytesPerPixel == 3, grey, kMaxColors)) {
        CloseFile();
        return;
    }
    if (bytesPerPixel == 2) {
        // Two bytes a pixel are not read: the picture stays black.
        m_rowsDone.store(h, std::memory_order_release);
        NotifyProgress();
        CloseFile();
        return;
    }
    // Raw rows carry no padding, unlike BMP rows: five pixels of three bytes take exactly 15
    // bytes.
    const std::size_t rowBytes = std::size_t(width) * bytesPerPixel;
    for (int y = 0; y < h; ++y) {
        CheckAbort();
        BYTE* target = RowAddress(0, y);
        if (!ReadExactly(m_file, target, rowBytes))
            break;
        // The file has red first and the picture blue first, so the outer bytes of each pixel
        // change places.
        if (bytesPerPixel == 3)
            for (std::size_t x = 0; x < rowBytes; x += 3)
                std::swap(target[x], target[x + 2]);
        m_rowsDone.store(y + 1, std::memory_order_release);
        NotifyProgress();
    }
    CloseFile();
}

// ---- PCX ---------------------------------------------------------------------

void C_ImageLoader::ReadQuickPcx() {
    using namespace loader_readers;
    BYTE header[kPcxHeaderBytes];
    if (!ReadExactly(m_file, header, sizeof header) || header[1] >= 7 || header[65] >= 5) {
        CloseFile();
        return;
    }
    const int version = header[1];
    const int bitsPerPixel = header[3];
    const int planes = header[65];
    // The window's corners are both inclusive: 0 to 639 is 640 pixels. Corners in the wrong order
    // give zero or less, which is refused below once the layout is known.
    const int width = int(U16(header + 8)) - int(U16(header + 4)) + 1;
    const int height = int(U16(header + 10)) - int(U16(header + 6)) + 1;
    const int bytesPerLine = U16(header + 66);
    enum Layout { kMono, kPacked16, kPlanar16, kIndexed256, kTrueColor } layout;
    int colors = 0;
    // The width has not been checked yet when this is worked out, hence the max with 0. Ten
    // one-bit pixels need (10 + 7) / 8 = 2 bytes, five four-bit pixels (5 + 1) / 2 = 3.
    std::size_t rowNeeds = 0;  // bytes of one plane's line that the row needs
    if (planes == 1 && bitsPerPixel == 1) {
        layout = kMono, colors = 2, rowNeeds = (std::size_t(std::max(width, 0)) + 7) / 8;
    } else if (planes == 1 && bitsPerPixel == 4) {
        layout = kPacked16, colors = 16, rowNeeds = (std::size_t(std::max(width, 0)) + 1) / 2;
    } else if (planes == 1 && bitsPerPixel == 8) {
        layout = kIndexed256, colors = 256, rowNeeds = std::size_t(std::max(width, 0));
    } else if (planes == 3 && bitsPerPixel == 8) {
        layout = kTrueColor, colors = 0, rowNeeds = std::size_t(std::max(width, 0));
    } else if (planes == 4 && bitsPerPixel == 1) {
        layout = kPlanar16, colors = 16, rowNeeds = (std::size_t(std::max(width, 0)) + 7) / 8;
    } else {
        CloseFile();
        return;
    }
    // A line shorter than its row would leave the row's end undefined.
    if (width <= 0 || height <= 0 || std::size_t(bytesPerLine) < rowNeeds ||
        !Plausible(m_file, width, height)) {
        CloseFile();
        return;
    }

    RGBQUAD table[kMaxColors] = {};
    if (colors == 2)
        table[1] = {255, 255, 255, 0};
    // Stands in when the file brings no table of its own; a table found below overwrites it.
    if (colors == 256)
        GreyRamp(table);
    bool fileTable = false;
    if ((colors == 16 || colors == 256) && version > 4) {
        const long length = FileLength(m_file);
        if (length >= kPcxTableFromEnd && std::fseek(m_file, length - kPcxTableFromEnd, SEEK_SET) == 0) {
            BYTE entries[1 + kMaxColors * 3];
            // The entries go through a separate buffer, so a short read or a wrong marker leaves
            // the table as it was.
            if (ReadExactly(m_file, entries, sizeof entries) && entries[0] == kPcxTableMarker) {
                for (int i = 0; i < kMaxColors; ++i)
                    table[i] = {entries[1 + i * 3 + 2], entries[1 + i * 3 + 1], entries[1 + i * 3], 0};
                fileTable = true;
            }
        }
        // Looking for the table moved the file position, and the pixel runs start right behind the
        // header. Older versions skip this block and are still there, since Plausible restores the
        // position.
        if (std::fseek(m_file, static_cast<long>(kPcxHeaderBytes), SEEK_SET) != 0) {
            CloseFile();
            return;
        }
    }
    // Without a table at the end, the 16 colours come from the header, turned from red, green,
    // blue into the order of RGBQUAD.
    if (colors == 16 && !fileTable) {
        const BYTE* entry = header + kPcxHeaderPaletteOffset;
        for (int i = 0; i < 16; ++i, entry += 3)
            table[i] = {entry[2], entry[1], entry[0], 0};
        for (int i = 16; i < kMaxColors; ++i)
            table[i] = {0, 0, 0, 0};
    }

    if (!CreatePicture(width, height, layout == kTrueColor, table, colors)) {
        CloseFile();
        return;
    }
    // One picture row is decoded as all its planes back to back, each lineBytes long. With three
    // planes of 10 bytes, red is at 0 to 9, green at 10 to 19 and blue at 20 to 29.
    const std::size_t lineBytes = std::size_t(bytesPerLine);
    m_rowBuffer.assign(lineBytes * std::size_t(planes), 0);
    // Made once outside the loop, because a run may cross from one row into the next.
    PcxRuns runs{m_file};
    try {
        for (int y = 0; y < height; ++y) {
            CheckAbort();
            // A row cut off by the end of the file is dropped whole; the rows before it stay.
            if (!runs.Decode(m_rowBuffer.data(), m_rowBuffer.size()))
                break;
            BYTE* out = RowAddress(0, y);
            const BYTE* in = m_rowBuffer.data();
            switch (layout) {
                case kMono:
                    UnpackBits(out, in, width);
                    break;
                case kPacked16:
                    UnpackNibbles(out, in, width);
                    break;
                case kPlanar16:
                    for (int x = 0; x < width; ++x) {
                        // Plane p supplies bit p of the index, leftmost pixel in the highest bit.
                        // Pixel 10 is in byte 1 at shift 7 - 2 = 5; set in planes 0 and 2 only, it
                        // gives index 1 + 4 = 5.
                        const int shift = 7 - (x & 7);
                        int index = 0;
                        for (int p = 0; p < 4; ++p)
                            index |= ((in[std::size_t(p) * lineBytes + std::size_t(x >> 3)] >> shift) & 1)
                                     << p;
                        out[x] = static_cast<BYTE>(index);
                    }
                    break;
                case kIndexed256:
                    // The line may be longer than the row; only width bytes are pixels, the rest
                    // is filler.
                    std::memcpy(out, in, std::size_t(width));
                    break;
                case kTrueColor:
                    for (int x = 0; x < width; ++x, out += 3) {
                        out[0] = in[2 * lineBytes + std::size_t(x)];
                        out[1] = in[lineBytes + std::size_t(x)];
                        out[2] = in[std::size_t(x)];
                    }
                    break;
            }
            m_rowsDone.store(y + 1, std::memory_order_release);
            NotifyProgress();
        }
    } catch (int) {
        // CheckAbort throws an int when the load is given up. The file is closed here and the
        // throw passed on, so that the caller still learns of it.
        CloseFile();
        throw;
    }
    CloseFile();
}

// ---- PNG ---------------------------------------------------------------------

void C_ImageLoader::ReadQuickPng() {
    using namespace loader_readers;
    MemBuffer bytes(kPngGrowStep);
    const long length = FileLength(m_file);
    // The buffer holds at most 4 GB.
    bool read =
        length > 0 && length <= 0xFFFFFFF0L && bytes.SetCapacity(static_cast<std::uint32_t>(length)) == 0;
    // FileLength put the position back, so this reads the whole file only if the position was at
    // the start on entry.
    if (read)
        read = ReadExactly(m_file, bytes.GetData(), static_cast<std::size_t>(length));
    // The decoder works from memory, so the file can go before decoding starts, whether or not the
    // read succeeded.
    CloseFile();
    PngRaster raster;
    if (!read || DecodePngMemory(bytes, raster) == 0)
        return;
    bytes.Clear();
    // One or two channels make a picture with a colour table, three or four a colour picture. The
    // second and the fourth channel are left out when the rows are copied.
    const int channels = raster.channels;
    const bool color = channels >= 3;
    RGBQUAD table[kMaxColors] = {};
    if (!color) {
        // The palette is used only if its buffer really holds four bytes for each entry claimed,
        // and at most 256 entries are taken. Otherwise, as for plain grey images, the grey ramp
        // serves.
        if (raster.paletteCount > 0 && raster.palette.GetData() != nullptr &&
            raster.palette.GetCapacity() >= std::uint32_t(raster.paletteCount) * 4)
            std::memcpy(table, raster.palette.GetData(),
                        std::size_t(std::min(raster.paletteCount, kMaxColors)) * 4);
        else
            GreyRamp(table);
    }
    if (!CreatePicture(raster.width, raster.height, color, table, kMaxColors))
        return;
    for (int y = 0; y < raster.height; ++y) {
        const BYTE* in = raster.ImageRow(y);
        BYTE* out = RowAddress(0, y);
        // Colour bytes are copied without swapping, so ImageRow has to deliver them in the
        // picture's own order.
        switch (channels) {
            case 4:
                for (int x = 0; x < raster.width; ++x, in += 4, out += 3)
                    std::memcpy(out, in, 3);
                break;
            case 3:
                std::memcpy(out, in, std::size_t(raster.width) * 3);
                break;
            case 2:
                for (int x = 0; x < raster.width; ++x, in += 2)
                    out[x] = in[0];
                break;
            default:
                std::memcpy(out, in, std::size_t(raster.width));
                break;
        }
    }
    // The rows are reported all at once after the copy, not one by one as in the readers above.
    m_rowsDone.store(raster.height, std::memory_order_release);
    m_rowsFromBottom.store(1, std::memory_order_release);
    NotifyProgress();
}

// ---- preview of a native layered file ----------------------------------------

void C_ImageLoader::ReadQuickNativePreview() {
    using namespace loader_readers;
    BYTE block[kNativeBlockBytes];
    BYTE value[4];
    if (std::fseek(m_file, kNativeBlockPosition, SEEK_SET) != 0 ||
        !ReadExactly(m_file, block, sizeof block) || !ReadExactly(m_file, value, sizeof value)) {
        CloseFile();
        return;
    }
    // The highest preview index the file offers; 0 means there is only the first one.
    const int highest = block[5];
    std::uint32_t end = U32(value);
    if (highest > 0) {
        // The first value was the end of the stored-image section.
        if (!ReadExactly(m_file, value, sizeof value)) {
            CloseFile();
            return;
        }
        end = U32(value);
    }
    // A request beyond the last preview gets the last one. With 0 or less the loop is skipped and
    // the JPEG data is read from right behind the values above.
    int index = std::min(m_loadPreviewIndex, highest);
    while (index > 0) {
        // Each preview is preceded by four bytes giving its end, where the next such value lies.
        // For index 2 the loop seeks to the end of preview 0, reads that of preview 1, seeks there
        // and reads that of preview 2, which leaves the file at the JPEG data of preview 2. The
        // limit keeps the offset positive where long has 32 bits.
        if (end > 0x7FFFFFFFu || std::fseek(m_file, static_cast<long>(end), SEEK_SET) != 0 ||
            !ReadExactly(m_file, value, sizeof value)) {
            CloseFile();
            return;
        }
        end = U32(value);
        --index;
    }
    m_previewCount.store(highest, std::memory_order_release);
    // Decodes from the current file position and closes the file. It catches the abort itself, so
    // the notice below is posted even when the decode was given up.
    ReadQuickJpeg();
    PostNotify(&C_ImageLoaderNotify::LoaderPreviewsRead);
}
