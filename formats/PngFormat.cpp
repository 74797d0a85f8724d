#include "formats/PngFormat.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "formats/FormatUtil.h"
#include "image/Image.h"

namespace {

constexpr std::uint32_t kOutputGrowStep = 65000;
const BYTE kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

void ErrorFn(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void WarningFn(png_structp, png_const_charp) {}

// State shared by libpng's callbacks and the decode or encode step.
struct PngIo {
    const MemBuffer* input = nullptr;
    std::size_t position = 0;
    MemBuffer* output = nullptr;
    std::vector<png_bytep> rows;
    bool outOfMemory = false;
};

void ReadFn(png_structp png, png_bytep out, png_size_t count) {
    auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
    const std::size_t size = io->input->GetSize();
    // Never deliver bytes from outside the buffer.
    if (io->position > size || size - io->position < count)
        png_error(png, "read past the end of the data");
    std::memcpy(out, io->input->GetData() + io->position, count);
    io->position += count;
}

void WriteFn(png_structp png, png_bytep data, png_size_t count) {
    auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
    if (count > 0xFFFFFFFFu || io->output->Append(static_cast<std::uint32_t>(count), data) != 0) {
        io->outOfMemory = true;
        png_error(png, "output buffer cannot grow");
    }
}

void FlushFn(png_structp) {}

BYTE Sample(png_uint_16 value, int bitDepth) {
    return static_cast<BYTE>(bitDepth == 16 ? value >> 8 : value & 0xFF);
}

// Header check in memory: 1 and the size when libpng accepts the header.
int CheckHeader(const MemBuffer& bytes, png_uint_32& width, png_uint_32& height) {
    PngIo io;
    io.input = &bytes;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorFn, WarningFn);
    if (png == nullptr)
        return 0;
    png_infop info = png_create_info_struct(png);
    png_infop endInfo = info != nullptr ? png_create_info_struct(png) : nullptr;
    volatile int ok = 0;
    if (info != nullptr && endInfo != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, &io, ReadFn);
        png_set_user_limits(png, kPngMaxSide, kPngMaxSide);
        png_read_info(png, info);
        if (png_sig_cmp(png_get_signature(png, info), 0, 8) == 0) {
            width = png_get_image_width(png, info);
            height = png_get_image_height(png, info);
            ok = 1;
        }
    }
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, endInfo != nullptr ? &endInfo : nullptr);
    return ok;
}

// The libpng part of a decode; only trivially destructible locals live
// between setjmp and a jump back.
int DecodeWithLibpng(png_structp png, png_infop info, PngIo& io, PngRaster& raster) {
    if (setjmp(png_jmpbuf(png)) != 0)
        return 0;
    png_set_read_fn(png, &io, ReadFn);
    png_set_user_limits(png, kPngMaxSide, kPngMaxSide);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    const int colorType = png_get_color_type(png, info);

    if (bitDepth == 16)
        png_set_strip_16(png);
    if (bitDepth < 8) {
        if (colorType == PNG_COLOR_TYPE_PALETTE)
            png_set_packing(png);
        else if (colorType == PNG_COLOR_TYPE_GRAY)
            png_set_expand_gray_1_2_4_to_8(png);
    }
    if ((colorType & PNG_COLOR_MASK_COLOR) != 0)
        png_set_bgr(png);
    png_set_interlace_handling(png);

    png_color_16p background = nullptr;
    if (png_get_bKGD(png, info, &background) != 0 && background != nullptr) {
        raster.hasBackground = 1;
        raster.backgroundRed = Sample(background->red, bitDepth);
        raster.backgroundGreen = Sample(background->green, bitDepth);
        raster.backgroundBlue = Sample(background->blue, bitDepth);
    }
    png_bytep transAlpha = nullptr;
    int transCount = 0;
    png_color_16p transColor = nullptr;
    if (png_get_tRNS(png, info, &transAlpha, &transCount, &transColor) != 0) {
        if (colorType == PNG_COLOR_TYPE_PALETTE) {
            std::memset(raster.alphaTable, 255, sizeof raster.alphaTable);
            if (transCount > 256)
                transCount = 256;
            if (transCount > 0 && transAlpha != nullptr)
                std::memcpy(raster.alphaTable, transAlpha, static_cast<std::size_t>(transCount));
            raster.transparencyCount = transCount;
        } else if (transColor != nullptr) {
            raster.hasTransparentColour = 1;
            raster.transparentRed = Sample(transColor->red, bitDepth);
            raster.transparentGreen = Sample(transColor->green, bitDepth);
            raster.transparentBlue = Sample(transColor->blue, bitDepth);
        }
    }

    png_read_update_info(png, info);
    const int channels = png_get_channels(png, info);
    const std::uint64_t rowBytes = std::uint64_t(width) * static_cast<unsigned>(channels);
    if (channels < 1 || channels > 4 || png_get_rowbytes(png, info) != rowBytes)
        return 0;
    const std::uint64_t total = rowBytes * height;
    if (total > 0xFFFFFFFFu || !ImageSizeFits(width, height, channels >= 3 ? 3 : 1) ||
        raster.pixels.SetCapacity(static_cast<std::uint32_t>(total)) != 0) {
        io.outOfMemory = true;
        return 0;
    }
    raster.pixels.SetSize(static_cast<std::uint32_t>(total));
    raster.width = static_cast<int>(width);
    raster.height = static_cast<int>(height);
    raster.channels = channels;

    png_colorp palette = nullptr;
    int paletteCount = 0;
    if (png_get_PLTE(png, info, &palette, &paletteCount) != 0 && paletteCount > 0 && palette != nullptr) {
        if (paletteCount > 256)
            paletteCount = 256;
        if (raster.palette.GetCapacity() < 256 * 4 && raster.palette.SetCapacity(256 * 4) != 0) {
            io.outOfMemory = true;
            return 0;
        }
        raster.paletteCount = paletteCount;
        BYTE* entry = raster.palette.GetData();
        for (int i = 0; i < paletteCount; ++i, entry += 4) {
            entry[0] = palette[i].blue;
            entry[1] = palette[i].green;
            entry[2] = palette[i].red;
            entry[3] = 0;
        }
    }

    for (png_uint_32 y = 0; y < height; ++y)
        io.rows[y] = raster.ImageRow(static_cast<int>(y));
    png_read_image(png, io.rows.data());
    return 1;
}

// The libpng part of an encode.
int EncodeWithLibpng(png_structp png, png_infop info, PngIo& io, const PngRaster& raster) {
    if (setjmp(png_jmpbuf(png)) != 0)
        return 0;
    png_set_write_fn(png, &io, WriteFn, FlushFn);
    png_set_user_limits(png, kPngMaxSide, kPngMaxSide);
    int colorType = PNG_COLOR_TYPE_GRAY;
    switch (raster.channels) {
        case 2:
            colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
            break;
        case 3:
            colorType = PNG_COLOR_TYPE_RGB;
            break;
        case 4:
            colorType = PNG_COLOR_TYPE_RGB_ALPHA;
            break;
        default:
            colorType = raster.paletteCount > 0 ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_GRAY;
            break;
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(raster.width), static_cast<png_uint_32>(raster.height),
                 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (raster.channels >= 3)
        png_set_bgr(png);

    png_color plte[256] = {};
    const BYTE* entry = raster.palette.GetData();
    for (int i = 0; i < raster.paletteCount && i < 256; ++i, entry += 4)
        plte[i] = {entry[2], entry[1], entry[0]};

    // The background in the form the colour type can hold.
    png_color_16 background = {};
    background.red = raster.backgroundRed;
    background.green = raster.backgroundGreen;
    background.blue = raster.backgroundBlue;
    background.gray = static_cast<png_uint_16>(
        (raster.backgroundRed * 299 + raster.backgroundGreen * 587 + raster.backgroundBlue * 114 + 500) /
        1000);
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        int best = 0;
        long bestDistance = -1;
        for (int i = 0; i < raster.paletteCount && i < 256; ++i) {
            const long dr = long(plte[i].red) - raster.backgroundRed;
            const long dg = long(plte[i].green) - raster.backgroundGreen;
            const long db = long(plte[i].blue) - raster.backgroundBlue;
            const long distance = dr * dr + dg * dg + db * db;
            if (bestDistance < 0 || distance < bestDistance) {
                best = i;
                bestDistance = distance;
            }
        }
        background.index = static_cast<png_byte>(best);
    }

    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, plte, 256);
        if (raster.transparencyCount == 1) {
            // tRNS of index + 1 entries: opaque everywhere but at the index.
            const int index = raster.alphaTable[0];
            png_byte alpha[256];
            std::memset(alpha, 255, sizeof alpha);
            alpha[index] = 0;
            png_set_tRNS(png, info, alpha, index + 1, nullptr);
        }
    }
    png_set_bKGD(png, info, &background);

    for (int y = 0; y < raster.height; ++y)
        io.rows[static_cast<std::size_t>(y)] = raster.ImageRow(y);
    png_write_info(png, info);
    png_write_image(png, io.rows.data());
    png_write_end(png, nullptr);
    return 1;
}

}  // namespace

// ---- PngRaster -------------------------------------------------------------

PngRaster::PngRaster() : pixels(1000), palette(1000) {
    palette.SetCapacity(256 * 4);
    palette.SetSize(0);
}

PngRaster::~PngRaster() = default;

void PngRaster::Empty() {
    width = 0;
    height = 0;
    channels = 0;
    paletteCount = 0;
    pixels.SetSize(0);
    hasBackground = 0;
    backgroundBlue = backgroundGreen = backgroundRed = 0;
    hasTransparentColour = 0;
    transparentBlue = transparentGreen = transparentRed = 0;
    transparencyCount = 0;
    std::memset(alphaTable, 255, sizeof alphaTable);
}

BYTE* PngRaster::ImageRow(int y) const {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    return pixels.GetData() + static_cast<std::size_t>(height - 1 - y) * rowBytes;
}

// ---- decode and encode -----------------------------------------------------

int DecodePngMemory(const MemBuffer& bytes, PngRaster& raster, bool* outOfMemory) {
    raster.Empty();
    if (outOfMemory != nullptr)
        *outOfMemory = false;
    PngIo io;
    io.input = &bytes;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorFn, WarningFn);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    png_infop endInfo = info != nullptr ? png_create_info_struct(png) : nullptr;
    int ok = 0;
    if (endInfo == nullptr) {
        io.outOfMemory = true;
    } else {
        try {
            io.rows.resize(kPngMaxSide);
            ok = DecodeWithLibpng(png, info, io, raster);
        } catch (const std::bad_alloc&) {
            io.outOfMemory = true;
        }
    }
    if (png != nullptr)
        png_destroy_read_struct(&png, info != nullptr ? &info : nullptr,
                                endInfo != nullptr ? &endInfo : nullptr);
    if (!ok) {
        if (outOfMemory != nullptr)
            *outOfMemory = io.outOfMemory;
        raster.Empty();
    }
    return ok;
}

int EncodePngMemory(const PngRaster& raster, MemBuffer& out) {
    out.Clear();
    out.SetGrowStep(kOutputGrowStep);
    if (raster.width < 1 || raster.height < 1 || raster.channels < 1 || raster.channels > 4)
        return 0;
    PngIo io;
    io.output = &out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorFn, WarningFn);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    int ok = 0;
    if (info != nullptr) {
        try {
            io.rows.resize(static_cast<std::size_t>(raster.height));
            ok = EncodeWithLibpng(png, info, io, raster);
        } catch (const std::bad_alloc&) {
            ok = 0;
        }
    }
    if (png != nullptr)
        png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    if (!ok)
        out.Clear();
    return ok;
}

// ---- raster and image ------------------------------------------------------

int PngRasterToImage(const PngRaster& raster, C_Image& image, C_Image* alpha, int& hasBackground,
                     COLORREF& background, int& transparentIndexFlag) {
    hasBackground = raster.hasBackground;
    background = RGB(raster.backgroundRed, raster.backgroundGreen, raster.backgroundBlue);
    transparentIndexFlag = 0;
    const int w = raster.width;
    const int h = raster.height;
    const int channels = raster.channels;
    if (channels < 1 || channels > 4 || w < 1 || h < 1)
        return 0;
    RGBQUAD grey[256];
    C_Image::GetGreyPalette(grey);
    const bool colour = channels >= 3;

    if (colour) {
        if (!image.Create(w, h, true, nullptr, 0))
            return 0;
    } else if (channels == 1 && raster.paletteCount > 0) {
        RGBQUAD table[256] = {};
        std::memcpy(table, raster.palette.GetData(), static_cast<std::size_t>(raster.paletteCount) * 4);
        if (!image.Create(w, h, false, table, 256))
            return 0;
    } else if (!image.Create(w, h, false, grey, 256)) {
        return 0;
    }

    // Which alpha the raster carries.
    enum { kNone, kChannel, kColourKey, kPaletteTable } alphaKind = kNone;
    if (channels == 4 || channels == 2) {
        alphaKind = kChannel;
    } else if (channels == 3 && raster.hasTransparentColour) {
        alphaKind = kColourKey;
    } else if (channels == 1 && raster.paletteCount > 0 && raster.transparencyCount > 0) {
        // One fully transparent entry among opaque ones is a transparent index.
        int zeros = 0;
        int zeroAt = -1;
        bool onlyOpaqueOtherwise = true;
        for (int i = 0; i < raster.transparencyCount; ++i) {
            if (raster.alphaTable[i] == 0) {
                ++zeros;
                zeroAt = i;
            } else if (raster.alphaTable[i] != 255) {
                onlyOpaqueOtherwise = false;
            }
        }
        if (zeros == 1 && onlyOpaqueOtherwise) {
            transparentIndexFlag = 1;
            image.SetTransparentIndex(zeroAt);
        } else {
            alphaKind = kPaletteTable;
        }
    }
    bool makeAlpha = alphaKind != kNone && alpha != nullptr;
    if (makeAlpha && !alpha->Create(w, h, false, grey, 256)) {
        if (alphaKind == kChannel)
            return 0;
        makeAlpha = false;
    }

    for (int y = 0; y < h; ++y) {
        const BYTE* in = raster.ImageRow(y);
        BYTE* out = image.GetPixelAddress(0, y);
        BYTE* a = makeAlpha ? alpha->GetPixelAddress(0, y) : nullptr;
        switch (channels) {
            case 4:
                for (int x = 0; x < w; ++x, in += 4, out += 3) {
                    out[0] = in[0];
                    out[1] = in[1];
                    out[2] = in[2];
                    if (a != nullptr)
                        a[x] = in[3];
                }
                break;
            case 3:
                std::memcpy(out, in, static_cast<std::size_t>(w) * 3);
                if (a != nullptr)
                    for (int x = 0; x < w; ++x, in += 3)
                        a[x] = in[0] == raster.transparentBlue && in[1] == raster.transparentGreen &&
                                       in[2] == raster.transparentRed
                                   ? 0
                                   : 255;
                break;
            case 2:
                for (int x = 0; x < w; ++x, in += 2) {
                    out[x] = in[0];
                    if (a != nullptr)
                        a[x] = in[1];
                }
                break;
            default:
                std::memcpy(out, in, static_cast<std::size_t>(w));
                if (a != nullptr)
                    for (int x = 0; x < w; ++x)
                        a[x] = raster.alphaTable[in[x]];
                break;
        }
    }
    return 1;
}

int ImageToPngRaster(C_Image& image, C_Image* alpha, COLORREF background, int transparentIndexFlag,
                     PngRaster& raster) {
    raster.Empty();
    if (!image.IsValid())
        return 0;
    int w = 0;
    int h = 0;
    image.GetSize(w, h);
    if (transparentIndexFlag) {
        raster.transparencyCount = 1;
        raster.alphaTable[0] = image.GetTransparentIndex();
    }
    raster.hasBackground = 1;
    raster.backgroundRed = GetRValue(background);
    raster.backgroundGreen = GetGValue(background);
    raster.backgroundBlue = GetBValue(background);

    bool useAlpha = false;
    if (alpha != nullptr && alpha->IsValid() && !alpha->Is24Bit()) {
        int aw = 0;
        int ah = 0;
        alpha->GetSize(aw, ah);
        useAlpha = aw == w && ah == h;
    }
    int channels = 1;
    const bool grey = image.HasGreyPalette();
    if (image.Is24Bit())
        channels = useAlpha ? 4 : 3;
    else if (grey)
        channels = useAlpha ? 2 : 1;
    else
        useAlpha = false;

    const std::uint64_t total = std::uint64_t(w) * h * static_cast<unsigned>(channels);
    if (total > 0xFFFFFFFFu || raster.pixels.SetCapacity(static_cast<std::uint32_t>(total)) != 0)
        return 0;
    raster.pixels.SetSize(static_cast<std::uint32_t>(total));
    raster.width = w;
    raster.height = h;
    raster.channels = channels;
    if (!image.Is24Bit() && !grey) {
        const int count = image.GetColorCount();
        if (raster.palette.GetCapacity() < 256 * 4 && raster.palette.SetCapacity(256 * 4) != 0)
            return 0;
        std::memcpy(raster.palette.GetData(), image.GetPalette(), static_cast<std::size_t>(count) * 4);
        raster.paletteCount = count;
    }

    for (int y = 0; y < h; ++y) {
        const BYTE* in = image.GetPixelAddress(0, y);
        const BYTE* a = useAlpha ? alpha->GetPixelAddress(0, y) : nullptr;
        BYTE* out = raster.ImageRow(y);
        if (a == nullptr) {
            std::memcpy(out, in, static_cast<std::size_t>(w) * (image.Is24Bit() ? 3 : 1));
        } else if (channels == 4) {
            for (int x = 0; x < w; ++x, in += 3, out += 4) {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
                out[3] = a[x];
            }
        } else {
            for (int x = 0; x < w; ++x, out += 2) {
                out[0] = in[x];
                out[1] = a[x];
            }
        }
    }
    return 1;
}

// ---- C_PngFormat -----------------------------------------------------------

C_PngFormat::~C_PngFormat() {
    m_fileBytes.Clear();
}

void C_PngFormat::GetFrameAttributes(WORD& duration, WORD& undraw, int& x, int& y, int& transparency) {
    C_ImageFormat::GetFrameAttributes(duration, undraw, x, y, transparency);
    transparency = m_transparentIndexFlag;
}

void C_PngFormat::SetFrameAttributes(WORD, WORD, int, int, int transparency) {
    m_transparentIndexFlag = transparency;
}

int C_PngFormat::ProbeCore(int* outWidth, int* outHeight) {
    m_hasBackground = 0;
    m_transparentIndexFlag = 0;
    const ULONGLONG start = GetPosition();
    const ULONGLONG left = GetBytesLeft();
    // A file that does not start with the signature is not read whole.
    BYTE signature[8];
    if (left < sizeof signature)
        return FMT_NOT_RECOGNIZED;
    ReadBytes(signature, sizeof signature);
    if (std::memcmp(signature, kSignature, sizeof signature) != 0)
        return FMT_NOT_RECOGNIZED;
    Seek(static_cast<LONGLONG>(start), CFile::begin);
    if (left > 0xFFFFFFFFu || m_fileBytes.SetCapacity(static_cast<std::uint32_t>(left)) != 0)
        return FMT_NO_MEMORY;
    ReadBytes(m_fileBytes.GetData(), static_cast<std::size_t>(left));
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    if (!CheckHeader(m_fileBytes, width, height))
        return FMT_NOT_RECOGNIZED;
    m_width = static_cast<int>(width);
    m_height = static_cast<int>(height);
    if (outWidth != nullptr)
        *outWidth = m_width;
    if (outHeight != nullptr)
        *outHeight = m_height;
    return FMT_OK;
}

int C_PngFormat::Probe(CFile& file, int& width, int& height) {
    const int result = RunProbe(file, [&] {
        const int code = ProbeCore(&width, &height);
        if (code != FMT_OK)
            RaiseFormatError(code);
    });
    m_fileBytes.Clear();
    return result;
}

int C_PngFormat::Read(CFile& file, C_Image& image) {
    AttachFile(file);
    const int result = RunEntry(
        [&] {
            m_image = &image;
            int code = ProbeCore(nullptr, nullptr);
            if (code != FMT_OK)
                RaiseFormatError(code);
            PngRaster raster;
            bool outOfMemory = false;
            if (!DecodePngMemory(m_fileBytes, raster, &outOfMemory))
                RaiseFormatError(outOfMemory ? FMT_NO_MEMORY : FMT_UNSUPPORTED);
            m_fileBytes.Clear();
            COLORREF background = 0;
            if (!PngRasterToImage(raster, image, m_alpha, m_hasBackground, background,
                                  m_transparentIndexFlag))
                RaiseFormatError(FMT_NO_MEMORY);
            m_backgroundColor = background;
        },
        true);
    m_fileBytes.Clear();
    return result;
}

int C_PngFormat::ReadScaled(CFile& file, C_Image& image, int width, int height, int& outWidth,
                            int& outHeight) {
    // The alpha image follows the picture into the box.
    const int result = C_ImageFormat::ReadScaled(file, image, width, height, outWidth, outHeight);
    if (result != FMT_OK || m_alpha == nullptr || !m_alpha->IsValid())
        return result;
    return RunEntry([&] { m_alpha->ShrinkToFit(width, height); });
}

int C_PngFormat::Write(CFile& file, C_Image& image) {
    AttachFile(file);
    const int result = RunWriteEntry([&] {
        m_image = &image;
        PngRaster raster;
        if (!ImageToPngRaster(image, m_alpha, m_backgroundColor, m_transparentIndexFlag, raster) ||
            !EncodePngMemory(raster, m_fileBytes))
            RaiseFormatError(FMT_NO_MEMORY);
        WriteBytes(m_fileBytes.GetData(), m_fileBytes.GetSize());
    });
    m_fileBytes.Clear();
    return result;
}
