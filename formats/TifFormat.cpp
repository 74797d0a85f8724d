/*
 * Reads and writes TIFF files through libtiff, which reaches the file only by the callbacks here.
 * Read first runs ProbeCore, a small parser of its own, then opens the library handle, checks the
 * tags and sizes in ReadImage, and converts tiles or scanlines with ConvertRow. Write sets the
 * tags, packs each row and flushes. Both share a Client with the callbacks: failures are recorded
 * there and raised after libtiff returns, so library calls are followed by a check. The Client
 * lives on the stack of Read or Write, so the handle has to be closed before they return.
 */
#include "formats/TifFormat.h"

#include <tiffio.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "common/Dib.h"
#include "formats/FormatUtil.h"
#include "image/Image.h"
#include "platform/LittleEndian.h"

// What libtiff's callbacks of one open file share with the format. Errors
// cannot travel through libtiff as exceptions: the callbacks record them and
// the format raises them once libtiff has returned.
struct C_TifFormat::Client {
    CFile* file = nullptr;
    bool reportErrors = false;  // library errors count (reading, after the open)
    bool libraryError = false;
    int ioError = 0;  // the first failure of the file procedures
};

namespace {

using Client = C_TifFormat::Client;

// toff_t is unsigned, so this is the value with all bits set, which libtiff compares seek results
// with.
constexpr toff_t kSeekFailed = static_cast<toff_t>(-1);
// No compression we decode turns a byte into more than 4096 (LZW's longest
// string); larger claims are damage, refused before anything is allocated.
constexpr std::int64_t kMaxExpansion = 4096;
// The most libtiff may allocate at once for one file.
constexpr tmsize_t kMaxLibraryAlloc = tmsize_t(1) << 30;

void Record(Client& client, int code) {
    // Keeps the first failure, because later ones are often only its consequences.
    if (client.ioError == 0)
        client.ioError = code;
}

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size) {
    auto& client = *static_cast<Client*>(handle);
    try {
        auto* out = static_cast<BYTE*>(buffer);
        tmsize_t done = 0;
        while (done < size) {
            // CFile counts in UINT while libtiff's sizes can be 64-bit, so large requests go in
            // pieces of at most 1 GiB.
            const UINT chunk = static_cast<UINT>(std::min<tmsize_t>(size - done, 0x40000000));
            const UINT got = client.file->Read(out + done, chunk);
            done += got;
            // A short read means the end of the file. The smaller count goes back to libtiff, and
            // no file failure is recorded for it.
            if (got < chunk)
                break;
        }
        return done;
    } catch (...) {
        Record(client, FMT_READ_ERROR);
        return -1;
    }
}

tmsize_t WriteProc(thandle_t handle, void* buffer, tmsize_t size) {
    auto& client = *static_cast<Client*>(handle);
    try {
        const auto* in = static_cast<const BYTE*>(buffer);
        for (tmsize_t done = 0; done < size;) {
            const UINT chunk = static_cast<UINT>(std::min<tmsize_t>(size - done, 0x40000000));
            // CFile::Write returns no count and throws if it fails, so the whole chunk counts as
            // written.
            client.file->Write(in + done, chunk);
            done += chunk;
        }
        return size;
    } catch (...) {
        Record(client, FMT_WRITE_ERROR);
        return -1;
    }
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
    auto& client = *static_cast<Client*>(handle);
    // whence has the values of SEEK_SET, SEEK_CUR and SEEK_END. The cast to a signed offset below
    // turns a backward distance into a negative number again.
    const UINT origin = whence == 0 ? CFile::begin : whence == 1 ? CFile::current : CFile::end;
    try {
        return client.file->Seek(static_cast<LONGLONG>(offset), origin);
    } catch (...) {
        // Buffered bytes that failed to go out make it a failed write.
        auto* view = dynamic_cast<C_BufferedFile*>(client.file);
        Record(client, view != nullptr && view->WriteFailed() ? FMT_WRITE_ERROR : FMT_SEEK_ERROR);
        return kSeekFailed;
    }
}

int CloseProc(thandle_t) {
    return 0;  // the caller owns the file
}

toff_t SizeProc(thandle_t handle) {
    auto& client = *static_cast<Client*>(handle);
    try {
        return client.file->GetLength();
    } catch (...) {
        // The 0 returned cannot be told from an empty file, so the failure has to be recorded.
        Record(client, FMT_READ_ERROR);
        return 0;
    }
}

int MapProc(thandle_t, void**, toff_t*) {
    // Zero refuses memory mapping, so libtiff gets its data through ReadProc.
    return 0;
}

void UnmapProc(thandle_t, void*, toff_t) {}

int ErrorHandler(TIFF*, void* user, const char*, const char*, va_list) {
    auto& client = *static_cast<Client*>(user);
    // Errors during the open are not counted; there the null handle tells of the failure.
    if (client.reportErrors)
        client.libraryError = true;
    return 1;  // handled: the process-wide handler is never called
}

int WarningHandler(TIFF*, void*, const char*, const char*, va_list) {
    // Warnings are marked as handled and dropped, so they do not fail a read.
    return 1;
}

TIFF* OpenTiff(Client& client, const char* mode) {
    // Returns null if libtiff refuses the file, and the caller picks the error code. The client is
    // passed both as file handle and as user data of the error handlers, so it has to outlive the
    // handle.
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr)
        RaiseFormatError(FMT_NO_MEMORY);
    TIFFOpenOptionsSetErrorHandlerExtR(options, &ErrorHandler, &client);
    TIFFOpenOptionsSetWarningHandlerExtR(options, &WarningHandler, &client);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxLibraryAlloc);
    // The name "a" only labels libtiff's messages and opens nothing.
    TIFF* tif = TIFFClientOpenExt("a", mode, &client, &ReadProc, &WriteProc, &SeekProc, &CloseProc, &SizeProc,
                                  &MapProc, &UnmapProc, options);
    // libtiff copies the settings into the handle, so the options can go whether or not the open
    // succeeded.
    TIFFOpenOptionsFree(options);
    return tif;
}

// After a libtiff read call: its file failure, or any library error.
void CheckRead(const Client& client) {
    // The file failure comes first, since a library error is often just its result.
    if (client.ioError != 0)
        RaiseFormatError(client.ioError);
    if (client.libraryError)
        RaiseFormatError(FMT_UNSUPPORTED);
}

[[noreturn]] void RaiseReadFailure(const Client& client) {
    // Raises the recorded cause if there is one; the line after it is for calls that failed
    // without reporting anything.
    CheckRead(client);
    RaiseFormatError(FMT_UNSUPPORTED);
}

[[noreturn]] void RaiseWriteFailure(const Client& client) {
    RaiseFormatError(client.ioError != 0 ? client.ioError : FMT_WRITE_ERROR);
}

void RequirePlausible(std::int64_t decodedBytes, ULONGLONG fileLength) {
    // A file of 1000 bytes may claim up to 1001 * 4096 = 4100096 decoded bytes. The added 1 keeps
    // the limit above zero for an empty file.
    if (decodedBytes > (static_cast<std::int64_t>(fileLength) + 1) * kMaxExpansion)
        RaiseFormatError(FMT_UNSUPPORTED);
}

}  // namespace

C_TifFormat::~C_TifFormat() {
    CloseTiff();
}

void C_TifFormat::CloseTiff() {
    // May be called repeatedly, as the pointer is cleared. The CFile stays open because CloseProc
    // does nothing, but closing a written file can still call WriteProc and SeekProc.
    if (m_tiff != nullptr) {
        TIFFClose(m_tiff);
        m_tiff = nullptr;
    }
}

// ---- probing ----------------------------------------------------------------

void C_TifFormat::ProbeCore(int& width, int& height) {
    auto notTiff = [this] {
        Seek(0, CFile::begin);
        RaiseFormatError(FMT_NOT_RECOGNIZED);
    };
    if (GetBytesLeft() < 4)
        notTiff();
    BYTE head[4];
    ReadBytes(head, 4);
    // The two letters give the byte order and the number 42 follows in that order. BigTIFF has 43
    // there and so is not recognised.
    if (head[0] == 'I' && head[1] == 'I' && head[2] == 0x2A && head[3] == 0)
        m_littleEndian = 1;
    else if (head[0] == 'M' && head[1] == 'M' && head[2] == 0 && head[3] == 0x2A)
        m_littleEndian = 0;
    else
        notTiff();

    auto u16 = [this](const BYTE* p) { return DWORD{LoadU16(p, m_littleEndian != 0)}; };
    auto u32 = [this](const BYTE* p) { return LoadU32(p, m_littleEndian != 0); };
    BYTE field[12];
    ReadBytes(field, 4);
    // The four bytes after the signature are the position of the first directory, which begins
    // with its entry count.
    Seek(u32(field), CFile::begin);
    ReadBytes(field, 2);
    const DWORD count = u16(field);
    bool haveWidth = false;
    bool haveHeight = false;
    DWORD w = 0, h = 0;
    // Entries are 12 bytes long: tag, type, count, value. The loop ends as soon as both sizes are
    // known.
    for (DWORD i = 0; i < count && !(haveWidth && haveHeight); ++i) {
        ReadBytes(field, 12);
        const DWORD tag = u16(field);
        const DWORD type = u16(field + 2);
        // Tags 256 and 257 are width and height; types 3 and 4 are 16-bit and 32-bit integers.
        if ((tag != 256 && tag != 257) || (type != 3 && type != 4))
            continue;
        // A 16-bit value fills the first two bytes of the value field in either byte order. Read
        // as 32 bits, a big-endian 640 would come out as 640 * 65536.
        const DWORD value = type == 3 ? u16(field + 8) : u32(field + 8);
        if (tag == 256) {
            w = value;
            haveWidth = true;
        } else {
            h = value;
            haveHeight = true;
        }
    }
    if (!haveWidth || !haveHeight)
        notTiff();
    // Larger values would turn negative in an int.
    width = static_cast<int>(std::min<DWORD>(w, INT_MAX));
    height = static_cast<int>(std::min<DWORD>(h, INT_MAX));
}

int C_TifFormat::Probe(CFile& file, int& width, int& height) {
    // Does without libtiff, so a probe creates no handle and decodes no pixels.
    return RunProbe(file, [&] { ProbeCore(width, height); });
}

// ---- reading ----------------------------------------------------------------

void C_TifFormat::ConvertRow(BYTE* destination, const BYTE* source, int pixels) const {
    // Turns one decoded row into the image's layout: blue, green, red for colour, one index byte a
    // pixel otherwise.
    if (m_samplesPerPixel >= 3) {
        // The step is the file's sample count, so a fourth sample such as alpha is passed over.
        const int step = m_samplesPerPixel;
        for (int x = 0; x < pixels; ++x, source += step, destination += 3) {
            destination[0] = source[2];
            destination[1] = source[1];
            destination[2] = source[0];
        }
    } else if (m_bitsPerSample == 1) {
        UnpackBits(destination, source, pixels);
    } else if (m_bitsPerSample == 4) {
        UnpackNibbles(destination, source, pixels);
    } else {
        std::memcpy(destination, source, static_cast<std::size_t>(pixels));
    }
}

void C_TifFormat::ReadImage(C_Image& image, Client& client) {
    TIFF* tif = m_tiff;
    uint32_t width = 0, height = 0;
    uint16_t samples = 1, bits = 1, photometric = 0, compression = COMPRESSION_NONE,
             planar = PLANARCONFIG_CONTIG;
    // Width and height have no default, so a file without them is refused. The tags below fall
    // back to libtiff's defaults.
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height))
        RaiseReadFailure(client);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    // Without the tag: grey for one sample, RGB for more, as libtiff's own
    // RGBA reader assumes.
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric))
        photometric = samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB;
    CheckRead(client);
    m_samplesPerPixel = samples;
    m_bitsPerSample = bits;
    m_photometric = photometric;
    // Other methods, JPEG among them, are noted as uncompressed. This affects only m_compression,
    // not how libtiff decodes the file.
    m_compression = compression == COMPRESSION_LZW        ? kTifCompressLzw
                    : compression == COMPRESSION_PACKBITS ? kTifCompressPackBits
                                                          : kTifCompressNone;
    m_width = static_cast<int>(std::min<uint32_t>(width, INT_MAX));
    m_height = static_cast<int>(std::min<uint32_t>(height, INT_MAX));

    if (bits != 1 && bits != 4 && bits != 8)
        RaiseFormatError(FMT_UNSUPPORTED);
    const bool is24 = samples >= 3;
    if (is24) {
        // Interleaved 8-bit RGB only; JPEG-compressed YCbCr is converted to
        // RGB by libtiff.
        if (bits != 8 || planar != PLANARCONFIG_CONTIG)
            RaiseFormatError(FMT_UNSUPPORTED);
        // Has to be set before the tile or scanline size is asked for, because it changes the
        // decoded layout and with it those sizes.
        if (photometric == PHOTOMETRIC_YCBCR && compression == COMPRESSION_JPEG) {
            if (!TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB))
                RaiseReadFailure(client);
        } else if (photometric != PHOTOMETRIC_RGB) {
            RaiseFormatError(FMT_UNSUPPORTED);
        }
    } else if (samples != 1 ||
               (photometric != PHOTOMETRIC_MINISWHITE && photometric != PHOTOMETRIC_MINISBLACK &&
                photometric != PHOTOMETRIC_PALETTE)) {
        RaiseFormatError(FMT_UNSUPPORTED);
    }

    m_bitsPerPixel = is24 ? 24 : 8;
    // One entry for each value a sample can take: 2, 16 or 256.
    m_paletteCount = is24 ? 0 : 1 << bits;
    if (!is24) {
        // Widening by 255 / (2^bits - 1) (x 17 for 4 bits) maps the top
        // sample to 255, as every other reader of these files does.
        const int step = 255 / ((1 << bits) - 1);
        if (photometric == PHOTOMETRIC_PALETTE) {
            uint16_t* red = nullptr;
            uint16_t* green = nullptr;
            uint16_t* blue = nullptr;
            if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue))
                RaiseReadFailure(client);
            // Colour map components have 16 bits and the high byte is kept, so 65535 becomes 255.
            // The three arrays belong to libtiff and are not freed here.
            for (int i = 0; i < m_paletteCount; ++i)
                m_palette[i] = {BYTE(blue[i] >> 8), BYTE(green[i] >> 8), BYTE(red[i] >> 8), 0};
        } else {
            for (int i = 0; i < m_paletteCount; ++i) {
                // For 4 bits the step is 17, so sample 5 becomes 85, or 255 - 85 = 170 where white
                // is zero. Only the palette is inverted; the pixels keep their file values.
                const int level = std::min(255, i * step);
                const BYTE v = BYTE(photometric == PHOTOMETRIC_MINISWHITE ? 255 - level : level);
                m_palette[i] = {v, v, v, 0};
            }
        }
    }

    // Tests the sizes as the file gives them, not the ones limited to INT_MAX above.
    if (!ImageSizeFits(width, height, is24 ? 3 : 1))
        RaiseFormatError(FMT_NO_MEMORY);
    const std::int64_t pixelsPerRowBytes = is24 ? std::int64_t(samples) : 0;  // bytes a pixel (24-bit)
    const ULONGLONG fileLength = GetLength();

    if (TIFFIsTiled(tif)) {
        uint32_t tileWidth = 0, tileHeight = 0;
        if (!TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth) ||
            !TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileHeight) || tileWidth == 0 || tileHeight == 0)
            RaiseReadFailure(client);
        const tmsize_t tileSize = TIFFTileSize(tif);
        const tmsize_t tileRow = TIFFTileRowSize(tif);
        CheckRead(client);
        // Bytes that ConvertRow will read from one tile row. At 1 bit, 20 pixels need (20 + 7) / 8
        // = 3.
        const std::int64_t rowNeeded =
            is24 ? std::int64_t(tileWidth) * pixelsPerRowBytes : (std::int64_t(tileWidth) * bits + 7) / 8;
        // The tile has to hold tileHeight rows of tileRow bytes, or the copy loop would read past
        // the work buffer.
        if (tileSize <= 0 || tileRow < rowNeeded ||
            tileSize / std::max<tmsize_t>(tileRow, 1) < std::int64_t(tileHeight))
            RaiseFormatError(FMT_UNSUPPORTED);
        // Partly covered tiles count in full: a width of 100 with tiles of 64 gives 163 / 64 = 2
        // across.
        const std::int64_t tiles = (std::int64_t(width) + tileWidth - 1) / tileWidth *
                                   ((std::int64_t(height) + tileHeight - 1) / tileHeight);
        RequirePlausible(std::min<std::int64_t>(tiles, INT_MAX) * tileSize, fileLength);
        // The single tile is tested too, since its size is what the work buffer takes.
        RequirePlausible(tileSize, fileLength);
        CreateImageOrRaise(image, m_width, m_height, is24, m_palette, m_paletteCount);
        AllocWorkBuffer(static_cast<std::size_t>(tileSize), true);
        BYTE* buffer = GetWorkBuffer();
        for (uint32_t y = 0; y < height; y += tileHeight) {
            for (uint32_t x = 0; x < width; x += tileWidth) {
                if (TIFFReadTile(tif, buffer, x, y, 0, 0) < 0)
                    RaiseReadFailure(client);
                // libtiff can report an error and still return success, so the record is checked
                // after good results as well.
                CheckRead(client);
                // Tiles at the right and bottom edges reach beyond the image. With a width of 100
                // and tiles of 64, only 36 columns of the second tile are copied, though its rows
                // are still tileRow bytes apart.
                const uint32_t rows = std::min(tileHeight, height - y);
                const int columns = static_cast<int>(std::min(tileWidth, width - x));
                for (uint32_t r = 0; r < rows; ++r)
                    ConvertRow(image.GetPixelAddress(static_cast<int>(x), static_cast<int>(y + r)),
                               buffer + static_cast<std::size_t>(r) * static_cast<std::size_t>(tileRow),
                               columns);
            }
        }
    } else {
        const tmsize_t lineSize = TIFFScanlineSize(tif);
        CheckRead(client);
        const std::int64_t rowNeeded =
            is24 ? std::int64_t(width) * pixelsPerRowBytes : (std::int64_t(width) * bits + 7) / 8;
        // ConvertRow trusts the buffer to hold a full row, so a shorter scanline is refused before
        // the image is created.
        if (lineSize <= 0 || lineSize < rowNeeded)
            RaiseFormatError(FMT_UNSUPPORTED);
        RequirePlausible(std::int64_t(lineSize) * height, fileLength);
        CreateImageOrRaise(image, m_width, m_height, is24, m_palette, m_paletteCount);
        AllocWorkBuffer(static_cast<std::size_t>(lineSize), true);
        BYTE* buffer = GetWorkBuffer();
        // Rows are taken strictly in order, as compressed strips can only be decoded forwards.
        for (uint32_t y = 0; y < height; ++y) {
            if (TIFFReadScanline(tif, buffer, y, 0) < 0)
                RaiseReadFailure(client);
            CheckRead(client);
            ConvertRow(image.GetPixelAddress(0, static_cast<int>(y)), buffer, m_width);
        }
    }
}

int C_TifFormat::Read(CFile& file, C_Image& image) {
    AttachFile(file);
    m_image = &image;
    // Drops a handle that an earlier call may have left, before m_tiff is used again.
    CloseTiff();
    Client client;
    // SeekProc checks whether this file is a C_BufferedFile to tell a failed write from a failed
    // seek.
    client.file = GetFile();
    const int result = RunEntry(
        [&] {
            // From the start, also after a successful probe.
            Seek(0, CFile::begin);
            int width = 0, height = 0;
            // Sorts out files that are not TIFF, or lack a size, before libtiff sees them. The
            // sizes are dropped here; ReadImage asks libtiff for its own.
            ProbeCore(width, height);
            // ProbeCore stops inside the directory, while libtiff reads the header from the
            // current position.
            Seek(0, CFile::begin);
            m_tiff = OpenTiff(client, "r");
            if (m_tiff == nullptr)
                RaiseFormatError(client.ioError != 0 ? client.ioError : FMT_NOT_RECOGNIZED);
            // From here on a library error fails the read, even if the call that caused it
            // returned success.
            client.reportErrors = true;
            ReadImage(image, client);
        },
        true);
    // Also runs after an error, while client still exists for the callbacks.
    CloseTiff();
    FreeWorkBuffer();
    return result;
}

// ---- writing ----------------------------------------------------------------

void C_TifFormat::WriteImage(C_Image& image, Client& client) {
    TIFF* tif = m_tiff;
    if (!image.IsValid())
        RaiseFormatError(FMT_UNSUPPORTED);
    int width = 0, height = 0;
    image.GetSize(width, height);
    const bool is24 = image.Is24Bit();
    // Turns a refused tag into a raised error, with the file failure as its code if there was one.
    auto set = [&](bool ok) {
        if (!ok)
            RaiseWriteFailure(client);
    };
    const uint16_t compression = m_compression == kTifCompressPackBits ? COMPRESSION_PACKBITS
                                 : m_compression == kTifCompressLzw    ? COMPRESSION_LZW
                                                                       : COMPRESSION_NONE;
    set(TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width)));
    set(TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height)));
    set(TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(1)));
    set(TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG));
    set(TIFFSetField(tif, TIFFTAG_COMPRESSION, compression));

    int bits = 8;
    std::size_t rowBytes = 0;
    if (is24) {
        m_paletteCount = 0;
        set(TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB));
        set(TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3));
        set(TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8));
        rowBytes = static_cast<std::size_t>(width) * 3;
    } else {
        m_paletteCount = image.GetColorCount();
        // Takes the smallest depth that holds the indices: 2 colours use 1 bit, 3 to 16 use 4,
        // more use 8.
        bits = m_paletteCount == 2 ? 1 : m_paletteCount <= 16 ? 4 : 8;
        // The colour map below is built from 256 entries, so those past the image's colours must
        // be black, not left from an earlier file.
        std::memset(m_palette, 0, sizeof m_palette);
        image.CopyPaletteTo(m_palette, m_paletteCount);
        set(TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1));
        set(TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits));
        if (image.IsGrey()) {
            set(TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK));
        } else {
            set(TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE));
            // 16-bit components: v x 257 maps 255 to 65535.
            std::vector<uint16_t> map(3 * 256, 0);
            // Red, green and blue lie in three blocks of 256. libtiff copies 2^bits values from
            // each, which is why the bit depth is set before the colour map.
            for (int i = 0; i < 256; ++i) {
                map[i] = static_cast<uint16_t>(m_palette[i].rgbRed * 257);
                map[256 + i] = static_cast<uint16_t>(m_palette[i].rgbGreen * 257);
                map[512 + i] = static_cast<uint16_t>(m_palette[i].rgbBlue * 257);
            }
            set(TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + 256, map.data() + 512));
        }
        // Rounded up to whole bytes: 5 pixels at 4 bits take (20 + 7) / 8 = 3.
        rowBytes = (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 7) / 8;
    }
    m_bitsPerPixel = is24 ? 24 : 8;

    AllocWorkBuffer(rowBytes, false);
    BYTE* buffer = GetWorkBuffer();
    for (int y = 0; y < height; ++y) {
        const BYTE* row = image.GetPixelAddress(0, y);
        if (is24) {
            // TIFF stores red first and the image blue first, so the outer two bytes change
            // places.
            for (int x = 0; x < width; ++x) {
                buffer[3 * x] = row[3 * x + 2];
                buffer[3 * x + 1] = row[3 * x + 1];
                buffer[3 * x + 2] = row[3 * x];
            }
        } else if (bits == 1) {
            PackBits(buffer, row, width);
        } else if (bits == 4) {
            PackNibbles(buffer, row, width);
        } else {
            // Copied rather than passed on directly, so libtiff never gets a pointer into the
            // image.
            std::memcpy(buffer, row, static_cast<std::size_t>(width));
        }
        // The recorded failure is tested next to the return value, so a failed callback stops the
        // loop at this row.
        if (TIFFWriteScanline(tif, buffer, static_cast<uint32_t>(y), 0) < 0 || client.ioError != 0)
            RaiseWriteFailure(client);
    }
    // Closing finishes the file; its flush is checked here first.
    if (!TIFFFlush(tif) || client.ioError != 0)
        RaiseWriteFailure(client);
}

int C_TifFormat::Write(CFile& file, C_Image& image) {
    AttachFile(file);
    m_image = &image;
    CloseTiff();
    Client client;
    client.file = GetFile();
    const int result = RunWriteEntry([&] {
        // Opening for writing already puts the file header out, so a file failure can show up
        // here.
        m_tiff = OpenTiff(client, "w");
        if (m_tiff == nullptr)
            RaiseFormatError(client.ioError != 0 ? client.ioError : FMT_NO_MEMORY);
        WriteImage(image, client);
        // TIFFClose returns nothing, so a failure while it finishes the file shows only in
        // client.ioError. Closing inside the lambda lets that failure become the result.
        CloseTiff();
        if (client.ioError != 0)
            RaiseWriteFailure(client);
    });
    // Does nothing after a normal run; after an error it releases the handle while client is still
    // alive.
    CloseTiff();
    FreeWorkBuffer();
    return result;
}
