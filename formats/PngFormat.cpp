/*
 * Decodes and encodes PNG pictures with libpng along two routes that share their header code. The
 * memory route passes between a MemBuffer and a PngRaster; the direct route streams between the
 * format's file and the image, using the raster mainly for header values. PrepareImage and
 * ConvertRow turn decoded data into an image and an optional alpha image, and SetUpRasterHeader
 * and ImageRowToRaster do the reverse. A libpng error jumps back to the setjmp of the running
 * step, so the steps keep error details in shared state and their vectors outside the jumped-over
 * code.
 */
#include "formats/PngFormat.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "formats/FormatUtil.h"
#include "image/Image.h"

namespace {

constexpr std::uint32_t kOutputGrowStep = 65000;
const BYTE kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// libpng does not allow its error handler to return. The jump goes to the latest setjmp on this
// struct, and the function that made it must still be running, which is why each step sets its
// own.
void ErrorFn(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// Warnings do not stop the work; an empty handler also keeps libpng from printing them to stderr,
// its default.
void WarningFn(png_structp, png_const_charp) {}

// State shared by libpng's callbacks and the decode or encode step.
struct PngIo {
    const MemBuffer* input = nullptr;
    std::size_t position = 0;
    MemBuffer* output = nullptr;
    std::vector<png_bytep> rows;
    bool outOfMemory = false;
};

// The bounds test subtracts instead of adding, so a huge count cannot overflow: with 100 bytes and
// position 90, a request for 20 is refused because only 10 remain. Testing position against size
// first keeps that subtraction from wrapping.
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
    // Append takes a 32-bit size, so a larger block is refused before the cast could cut it.
    // EncodePngMemory clears the partial output after the jump.
    if (count > 0xFFFFFFFFu || io->output->Append(static_cast<std::uint32_t>(count), data) != 0) {
        io->outOfMemory = true;
        png_error(png, "output buffer cannot grow");
    }
}

// Has nothing to do, but must be passed: for a null flush function libpng uses its default, which
// takes the io pointer for a stdio FILE.
void FlushFn(png_structp) {}

// At 16 bits the high byte is kept, as png_set_strip_16 does for the pixels, so a key colour still
// matches after the decode: 0x1234 becomes 0x12.
BYTE Sample(png_uint_16 value, int bitDepth) {
    return static_cast<BYTE>(bitDepth == 16 ? value >> 8 : value & 0xFF);
}

// A grey level of the file as the 8-bit sample the decode gives for it
// (1-, 2- and 4-bit levels widened x 255, 85 and 17); -1 for a level the
// depth cannot hold.
int GreyLevel(png_uint_16 value, int bitDepth) {
    if (bitDepth >= 8)
        return bitDepth == 8 && value > 255 ? -1 : Sample(value, bitDepth);
    // At 2 bits the highest level is 3 and the step 85, so level 2 gives 170 and level 4 gives -1.
    const int maxLevel = (1 << bitDepth) - 1;
    return value > maxLevel ? -1 : value * (255 / maxLevel);
}

// After png_read_info: the transforms that give 8-bit B,G,R, grey or index
// samples, and the header values (size, channels, palette, background,
// transparency) in the raster; its pixels are left alone. Runs under the
// caller's setjmp; only trivially destructible locals.
int SetUpDecode(png_structp png, png_infop info, PngRaster& raster, bool& outOfMemory) {
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    const int colorType = png_get_color_type(png, info);

    if (bitDepth == 16)
        png_set_strip_16(png);
    // Palette indexes are only unpacked to one per byte, because scaling would change which entry
    // they name: a 2-bit index 3 stays 3, while a 2-bit grey 3 becomes 255.
    if (bitDepth < 8) {
        if (colorType == PNG_COLOR_TYPE_PALETTE)
            png_set_packing(png);
        else if (colorType == PNG_COLOR_TYPE_GRAY)
            png_set_expand_gray_1_2_4_to_8(png);
    }
    if ((colorType & PNG_COLOR_MASK_COLOR) != 0)
        png_set_bgr(png);
    // libpng then merges the passes of an interlaced file itself. Each pass goes over the whole
    // picture again, so ReadRows decodes such files with png_read_image and not row by row.
    png_set_interlace_handling(png);

    png_color_16p background = nullptr;
    if (png_get_bKGD(png, info, &background) != 0 && background != nullptr) {
        // The colour bit is set for palette files too; for those libpng has already looked up the
        // index and filled in red, green and blue.
        if ((colorType & PNG_COLOR_MASK_COLOR) != 0) {
            raster.hasBackground = 1;
            raster.backgroundRed = Sample(background->red, bitDepth);
            raster.backgroundGreen = Sample(background->green, bitDepth);
            raster.backgroundBlue = Sample(background->blue, bitDepth);
        } else if (const int level = GreyLevel(background->gray, bitDepth); level >= 0) {
            raster.hasBackground = 1;
            raster.backgroundRed = raster.backgroundGreen = raster.backgroundBlue = static_cast<BYTE>(level);
        }
    }
    png_bytep transAlpha = nullptr;
    int transCount = 0;
    png_color_16p transColor = nullptr;
    if (png_get_tRNS(png, info, &transAlpha, &transCount, &transColor) != 0) {
        if (colorType == PNG_COLOR_TYPE_PALETTE) {
            // tRNS may list fewer entries than the palette has, and the rest count as opaque: with
            // 3 listed for 16 colours, entries 3 to 15 stay 255.
            std::memset(raster.alphaTable, 255, sizeof raster.alphaTable);
            if (transCount > 256)
                transCount = 256;
            if (transCount > 0 && transAlpha != nullptr)
                std::memcpy(raster.alphaTable, transAlpha, static_cast<std::size_t>(transCount));
            raster.transparencyCount = transCount;
        } else if (transColor != nullptr && (colorType & PNG_COLOR_MASK_COLOR) != 0) {
            raster.hasTransparentColour = 1;
            raster.transparentRed = Sample(transColor->red, bitDepth);
            raster.transparentGreen = Sample(transColor->green, bitDepth);
            raster.transparentBlue = Sample(transColor->blue, bitDepth);
        } else if (transColor != nullptr) {
            // A grey key; a level the depth cannot hold matches no pixel.
            if (const int level = GreyLevel(transColor->gray, bitDepth); level >= 0) {
                raster.hasTransparentColour = 1;
                raster.transparentRed = raster.transparentGreen = raster.transparentBlue =
                    static_cast<BYTE>(level);
            }
        }
    }

    // Applies the transforms requested above to info. Channel count and row size describe the
    // decoded rows only after this call, whereas the background and key values above needed the
    // file's own bit depth.
    png_read_update_info(png, info);
    const int channels = png_get_channels(png, info);
    // Every sample must now be one byte. A row of another size would not fit the buffers and is
    // refused without the memory flag, which FileDecoder reports as FMT_UNSUPPORTED.
    const std::uint64_t rowBytes = std::uint64_t(width) * static_cast<unsigned>(channels);
    if (channels < 1 || channels > 4 || png_get_rowbytes(png, info) != rowBytes)
        return 0;
    const std::uint64_t total = rowBytes * height;
    // Raster sizes are 32-bit, hence the first limit. The image needs one byte per pixel for grey
    // with alpha as well, because alpha goes into an image of its own.
    if (total > 0xFFFFFFFFu || !ImageSizeFits(width, height, channels >= 3 ? 3 : 1)) {
        outOfMemory = true;
        return 0;
    }
    raster.width = static_cast<int>(width);
    raster.height = static_cast<int>(height);
    raster.channels = channels;

    png_colorp palette = nullptr;
    int paletteCount = 0;
    // A true-colour file may carry a suggested palette, so code that picks a layout by
    // paletteCount also tests for one channel.
    if (png_get_PLTE(png, info, &palette, &paletteCount) != 0 && paletteCount > 0 && palette != nullptr) {
        if (paletteCount > 256)
            paletteCount = 256;
        if (raster.palette.GetCapacity() < 256 * 4 && raster.palette.SetCapacity(256 * 4) != 0) {
            outOfMemory = true;
            return 0;
        }
        raster.paletteCount = paletteCount;
        BYTE* entry = raster.palette.GetData();
        // Entries take RGBQUAD's four-byte order, which lets PrepareImage copy the table in one
        // piece.
        for (int i = 0; i < paletteCount; ++i, entry += 4) {
            entry[0] = palette[i].blue;
            entry[1] = palette[i].green;
            entry[2] = palette[i].red;
            entry[3] = 0;
        }
    }
    return 1;
}

// Room for the raster's pixels; false when memory runs out.
bool AllocateRasterPixels(PngRaster& raster) {
    // Multiplied in 64 bits, since in 32 bits a product such as 65536 x 65536 would wrap to 0 and
    // pass the limit.
    const std::uint64_t total = std::uint64_t(raster.width) * static_cast<unsigned>(raster.channels) *
                                static_cast<unsigned>(raster.height);
    if (total > 0xFFFFFFFFu || raster.pixels.SetCapacity(static_cast<std::uint32_t>(total)) != 0)
        return false;
    raster.pixels.SetSize(static_cast<std::uint32_t>(total));
    return true;
}

// The libpng part of a decode from memory; only trivially destructible
// locals live between setjmp and a jump back.
int DecodeWithLibpng(png_structp png, png_infop info, PngIo& io, PngRaster& raster) {
    // Any error in the libpng calls below comes back here a second time with a nonzero value;
    // DecodePngMemory then frees the structs and empties the raster.
    if (setjmp(png_jmpbuf(png)) != 0)
        return 0;
    png_set_read_fn(png, &io, ReadFn);
    // Set before png_read_info, so an oversized header is refused there. The height limit also
    // keeps the row loop below inside io.rows, which has kPngMaxSide entries.
    png_set_user_limits(png, kPngMaxSide, kPngMaxSide);
    png_read_info(png, info);
    if (!SetUpDecode(png, info, raster, io.outOfMemory))
        return 0;
    if (!AllocateRasterPixels(raster)) {
        io.outOfMemory = true;
        return 0;
    }
    for (int y = 0; y < raster.height; ++y)
        io.rows[static_cast<std::size_t>(y)] = raster.ImageRow(y);
    png_read_image(png, io.rows.data());
    return 1;
}

// The header chunks (IHDR, PLTE, tRNS, bKGD) for the raster's header values
// and the B,G,R row order; its pixels are not used. Runs under the caller's
// setjmp; only trivially destructible locals.
void WriteHeaderWithLibpng(png_structp png, png_infop info, const PngRaster& raster) {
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
    // The weights add up to 1000 and the 500 rounds to nearest: pure red gives (76245 + 500) /
    // 1000 = 76.
    background.gray = static_cast<png_uint_16>(
        (raster.backgroundRed * 299 + raster.backgroundGreen * 587 + raster.backgroundBlue * 114 + 500) /
        1000);
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        // A palette file stores its background as an index, so the entry with the smallest squared
        // colour distance is taken. Only a smaller distance replaces the choice, so the lowest
        // index wins a tie; -1 stands for no choice yet.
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
        // All 256 entries are written, those past paletteCount black, so every byte value a pixel
        // can have names an entry and a tRNS of up to 256 entries fits the palette.
        png_set_PLTE(png, info, plte, 256);
        // On the encode side alphaTable[0] is the transparent index itself, as SetUpRasterHeader
        // stores it, whereas SetUpDecode fills the table with alpha values. Index 5 gives six
        // entries: five of 255, then a 0.
        if (raster.transparencyCount == 1) {
            // tRNS of index + 1 entries: opaque everywhere but at the index.
            const int index = raster.alphaTable[0];
            png_byte alpha[256];
            std::memset(alpha, 255, sizeof alpha);
            alpha[index] = 0;
            png_set_tRNS(png, info, alpha, index + 1, nullptr);
        }
    }
    // Has to precede png_write_info, which writes the chunks that stand before the pixel data.
    png_set_bKGD(png, info, &background);
    png_write_info(png, info);
}

// The libpng part of an encode.
int EncodeWithLibpng(png_structp png, png_infop info, PngIo& io, const PngRaster& raster) {
    if (setjmp(png_jmpbuf(png)) != 0)
        return 0;
    png_set_write_fn(png, &io, WriteFn, FlushFn);
    WriteHeaderWithLibpng(png, info, raster);
    for (int y = 0; y < raster.height; ++y)
        io.rows[static_cast<std::size_t>(y)] = raster.ImageRow(y);
    png_write_image(png, io.rows.data());
    png_write_end(png, nullptr);
    return 1;
}

}  // namespace

// ---- PngRaster -------------------------------------------------------------

PngRaster::PngRaster() : pixels(1000), palette(1000) {
    // The result needs no test here, because the code that fills the palette checks the capacity
    // again and reports the failure.
    palette.SetCapacity(256 * 4);
    palette.SetSize(0);
}

PngRaster::~PngRaster() = default;

void PngRaster::Empty() {
    width = 0;
    height = 0;
    channels = 0;
    // A count of zero is what marks the palette as absent, so its old bytes can stay.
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
    // Rows are stored bottom-up: with a height of 3, row 0 starts at 2 * rowBytes and row 2 at 0.
    // y must lie in 0..height - 1.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    return pixels.GetData() + static_cast<std::size_t>(height - 1 - y) * rowBytes;
}

// ---- decode and encode -----------------------------------------------------

int DecodePngMemory(const MemBuffer& bytes, PngRaster& raster, bool* outOfMemory) {
    // Emptied first, and again on failure, so a caller sees either a complete picture or none.
    // outOfMemory may be null; it separates lack of memory from bad data.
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
            // The height is known only after the header has been read, inside the code guarded by
            // setjmp, where a vector must not be resized. The list is therefore made for the
            // tallest picture beforehand.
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
    // Starts empty and is cleared again on failure, so out holds either a whole PNG or nothing.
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
            // Allocated before EncodeWithLibpng sets its jump point; a bad_alloc is caught here
            // and counts as a failed encode.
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

namespace {

// Which alpha a decoded raster carries.
enum class AlphaKind { kNone, kChannel, kColourKey, kPaletteTable };

// Creates the image (and the alpha image when wanted and possible) for the
// raster's header values; the pixels are filled by ConvertRow. 1 or 0.
int PrepareImage(const PngRaster& raster, C_Image& image, C_Image* alpha, int& transparentIndexFlag,
                 AlphaKind& alphaKind, bool& makeAlpha) {
    transparentIndexFlag = 0;
    alphaKind = AlphaKind::kNone;
    makeAlpha = false;
    const int w = raster.width;
    const int h = raster.height;
    const int channels = raster.channels;
    if (channels < 1 || channels > 4 || w < 1 || h < 1)
        return 0;
    RGBQUAD grey[256];
    // Serves twice: as the palette of a grey picture and as that of the alpha image, where 0 is
    // transparent and 255 opaque.
    C_Image::GetGreyPalette(grey);
    const bool colour = channels >= 3;

    if (colour) {
        if (!image.Create(w, h, true, nullptr, 0))
            return 0;
    } else if (channels == 1 && raster.paletteCount > 0) {
        // Zeroed so that indexes past paletteCount show black; the image gets 256 entries in any
        // case.
        RGBQUAD table[256] = {};
        std::memcpy(table, raster.palette.GetData(), static_cast<std::size_t>(raster.paletteCount) * 4);
        if (!image.Create(w, h, false, table, 256))
            return 0;
    } else if (!image.Create(w, h, false, grey, 256)) {
        return 0;
    }

    if (channels == 4 || channels == 2) {
        alphaKind = AlphaKind::kChannel;
    } else if ((channels == 3 || (channels == 1 && raster.paletteCount == 0)) &&
               raster.hasTransparentColour) {
        alphaKind = AlphaKind::kColourKey;
    } else if (channels == 1 && raster.paletteCount > 0 && raster.transparencyCount > 0) {
        // One fully transparent entry among opaque ones is a transparent index.
        int zeros = 0;
        int zeroAt = -1;
        bool onlyOpaqueOtherwise = true;
        // A table of 255, 255, 0 yields transparent index 2 and no alpha image. With 255, 128, 0
        // the half-transparent entry cannot be expressed that way, so the whole table goes into an
        // alpha image.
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
            alphaKind = AlphaKind::kPaletteTable;
        }
    }
    makeAlpha = alphaKind != AlphaKind::kNone && alpha != nullptr;
    // A failed alpha image is fatal only when the file has an alpha channel. For a colour key or a
    // palette table the picture is kept and goes without alpha.
    if (makeAlpha && !alpha->Create(w, h, false, grey, 256)) {
        if (alphaKind == AlphaKind::kChannel)
            return 0;
        makeAlpha = false;
    }
    return 1;
}

// One decoded row (`in`, raster layout) to an image row and its alpha row
// (`a`, or null). `in` may be the image row itself for 1 and 3 channels.
void ConvertRow(const PngRaster& raster, const BYTE* in, BYTE* out, BYTE* a) {
    const int w = raster.width;
    switch (raster.channels) {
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
            if (in != out)
                std::memcpy(out, in, static_cast<std::size_t>(w) * 3);
            // Works from `in` after the copy, so it also holds when `in` and `out` are the same
            // row. A pixel is transparent only if all three samples equal the key.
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
            if (in != out)
                std::memcpy(out, in, static_cast<std::size_t>(w));
            // For a grey file SetUpDecode gives the three key samples the same level, so comparing
            // with blue is enough.
            if (a != nullptr && raster.paletteCount == 0)
                for (int x = 0; x < w; ++x)
                    a[x] = in[x] == raster.transparentBlue ? 0 : 255;
            else if (a != nullptr)
                for (int x = 0; x < w; ++x)
                    a[x] = raster.alphaTable[in[x]];
            break;
    }
}

}  // namespace

int PngRasterToImage(const PngRaster& raster, C_Image& image, C_Image* alpha, int& hasBackground,
                     COLORREF& background, int& transparentIndexFlag) {
    // Set before the image is created, so both hold the raster's values even when 0 is returned.
    hasBackground = raster.hasBackground;
    background = RGB(raster.backgroundRed, raster.backgroundGreen, raster.backgroundBlue);
    AlphaKind alphaKind = AlphaKind::kNone;
    bool makeAlpha = false;
    if (!PrepareImage(raster, image, alpha, transparentIndexFlag, alphaKind, makeAlpha))
        return 0;
    for (int y = 0; y < raster.height; ++y)
        ConvertRow(raster, raster.ImageRow(y), image.GetPixelAddress(0, y),
                   makeAlpha ? alpha->GetPixelAddress(0, y) : nullptr);
    return 1;
}

namespace {

// The raster's header values (size, channels, palette, background, index
// transparency) for the image; its pixels are left alone. useAlpha tells
// whether the alpha image goes into the rows. 1 or 0.
int SetUpRasterHeader(C_Image& image, C_Image* alpha, COLORREF background, int transparentIndexFlag,
                      PngRaster& raster, bool& useAlpha) {
    raster.Empty();
    useAlpha = false;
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

    // An alpha image of another size or with 24 bits is not an error; the picture is then saved
    // without it.
    if (alpha != nullptr && alpha->IsValid() && !alpha->Is24Bit()) {
        int aw = 0;
        int ah = 0;
        alpha->GetSize(aw, ah);
        useAlpha = aw == w && ah == h;
    }
    int channels = 1;
    // PNG has no colour type that joins a palette with an alpha channel. A grey picture can become
    // grey with alpha, but one with a coloured palette drops its alpha image.
    const bool grey = image.HasGreyPalette();
    if (image.Is24Bit())
        channels = useAlpha ? 4 : 3;
    else if (grey)
        channels = useAlpha ? 2 : 1;
    else
        useAlpha = false;

    raster.width = w;
    raster.height = h;
    raster.channels = channels;
    // A grey picture leaves paletteCount at zero, which makes WriteHeaderWithLibpng choose the
    // grey type and write no palette.
    if (!image.Is24Bit() && !grey) {
        const int count = image.GetColorCount();
        if (raster.palette.GetCapacity() < 256 * 4 && raster.palette.SetCapacity(256 * 4) != 0)
            return 0;
        std::memcpy(raster.palette.GetData(), image.GetPalette(), static_cast<std::size_t>(count) * 4);
        raster.paletteCount = count;
    }
    return 1;
}

// Image row y (with its alpha row when useAlpha) in the raster's layout.
void ImageRowToRaster(const PngRaster& raster, C_Image& image, C_Image* alpha, bool useAlpha, int y,
                      BYTE* out) {
    const int w = raster.width;
    const BYTE* in = image.GetPixelAddress(0, y);
    const BYTE* a = useAlpha ? alpha->GetPixelAddress(0, y) : nullptr;
    // Without alpha the raster row and the image row have the same layout, so the whole row is
    // copied.
    if (a == nullptr) {
        std::memcpy(out, in, static_cast<std::size_t>(w) * (image.Is24Bit() ? 3 : 1));
    } else if (raster.channels == 4) {
        // Steps 3 bytes through the image and 4 through the raster, putting the alpha sample
        // behind each B,G,R triple.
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

}  // namespace

int ImageToPngRaster(C_Image& image, C_Image* alpha, COLORREF background, int transparentIndexFlag,
                     PngRaster& raster) {
    bool useAlpha = false;
    if (!SetUpRasterHeader(image, alpha, background, transparentIndexFlag, raster, useAlpha))
        return 0;
    const std::uint64_t total =
        std::uint64_t(raster.width) * raster.height * static_cast<unsigned>(raster.channels);
    // Tested before the cast to 32 bits could cut the size; the header values set so far are
    // dropped, so no raster without pixels is left behind.
    if (total > 0xFFFFFFFFu || raster.pixels.SetCapacity(static_cast<std::uint32_t>(total)) != 0) {
        raster.Empty();
        return 0;
    }
    raster.pixels.SetSize(static_cast<std::uint32_t>(total));
    for (int y = 0; y < raster.height; ++y)
        ImageRowToRaster(raster, image, alpha, useAlpha, y, raster.ImageRow(y));
    return 1;
}

// ---- direct read from the file ---------------------------------------------

namespace {

// libpng reading straight from the format's file: no copy of the file in
// memory, rows decoded into the image. Owns the libpng structs.
class FileDecoder {
public:
    explicit FileDecoder(C_ImageFormat& format) : m_format(format) {}
    // Runs on every way out, also when Read leaves by an exception from RaiseFormatError.
    ~FileDecoder() {
        if (m_png != nullptr)
            png_destroy_read_struct(&m_png, m_info != nullptr ? &m_info : nullptr, nullptr);
    }
    // A copy would destroy the same libpng structs a second time.
    FileDecoder(const FileDecoder&) = delete;
    FileDecoder& operator=(const FileDecoder&) = delete;

    // Signature and header; FMT_OK, FMT_NOT_RECOGNIZED, FMT_NO_MEMORY or a read error.
    int ReadHeader(png_uint_32& width, png_uint_32& height) {
        // Counted down with each read, so ReadFromFile can refuse a request that goes past the end
        // of the file.
        m_left = m_format.GetBytesLeft();
        // A file that does not start with the signature is not read further.
        BYTE signature[8];
        if (m_left < sizeof signature)
            return FMT_NOT_RECOGNIZED;
        m_format.ReadBytes(signature, sizeof signature);
        m_left -= sizeof signature;
        if (std::memcmp(signature, kSignature, sizeof signature) != 0)
            return FMT_NOT_RECOGNIZED;
        m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorFn, WarningFn);
        m_info = m_png != nullptr ? png_create_info_struct(m_png) : nullptr;
        if (m_info == nullptr)
            return FMT_NO_MEMORY;
        // A failure of the file itself takes precedence; a header that libpng rejects counts as
        // not recognized.
        if (!ReadInfo(width, height))
            return m_readError != FMT_OK ? m_readError : FMT_NOT_RECOGNIZED;
        return FMT_OK;
    }

    // After ReadHeader: the header values into the raster (not its pixels);
    // FMT_OK, FMT_UNSUPPORTED, FMT_NO_MEMORY or a read error.
    int SetUp(PngRaster& raster) {
        bool outOfMemory = false;
        if (!SetUpCore(raster, outOfMemory))
            return Failure(outOfMemory);
        m_interlaced = png_get_interlace_type(m_png, m_info) != PNG_INTERLACE_NONE;
        return FMT_OK;
    }

    // After SetUp: decodes the rows into the image created for the raster
    // and its alpha image (or null). Only interlaced files with an alpha
    // channel go through the raster's own pixels.
    int ReadRows(PngRaster& raster, C_Image& image, C_Image* alpha) {
        // Rows of 1 or 3 channels match the image's layout, so libpng can decode straight into it.
        // With 2 or 4 channels, colour and alpha have to be separated into two images.
        const bool direct = raster.channels == 1 || raster.channels == 3;
        m_rows.resize(static_cast<std::size_t>(raster.height));
        if (direct) {
            for (int y = 0; y < raster.height; ++y)
                m_rows[static_cast<std::size_t>(y)] = image.GetPixelAddress(0, y);
        } else if (m_interlaced) {
            if (!AllocateRasterPixels(raster))
                return FMT_NO_MEMORY;
            for (int y = 0; y < raster.height; ++y)
                m_rows[static_cast<std::size_t>(y)] = raster.ImageRow(y);
        } else {
            // One row is enough here, since the rows of a file without interlacing arrive complete
            // and in order.
            m_row.resize(static_cast<std::size_t>(raster.width) * static_cast<unsigned>(raster.channels));
        }
        // The last argument is true only for alpha channels without interlacing. ReadRowsCore
        // converts those rows while reading, so the pass below leaves them out.
        if (!ReadRowsCore(raster, image, alpha, !direct && !m_interlaced))
            return Failure(false);
        // Colour-key and palette alpha from the decoded image rows; alpha
        // channels from the raster of an interlaced file.
        if (direct ? alpha != nullptr : m_interlaced)
            for (int y = 0; y < raster.height; ++y) {
                BYTE* out = image.GetPixelAddress(0, y);
                ConvertRow(raster, direct ? out : raster.ImageRow(y), out,
                           alpha != nullptr ? alpha->GetPixelAddress(0, y) : nullptr);
            }
        return FMT_OK;
    }

private:
    static void ReadFromFile(png_structp png, png_bytep out, png_size_t count) {
        auto* self = static_cast<FileDecoder*>(png_get_io_ptr(png));
        // Never read past the end of the file.
        if (count > self->m_left)
            png_error(png, "read past the end of the data");
        // The error is carried out of the handlers as a plain number and png_error is called after
        // they have ended, so the long jump does not leave a catch block.
        int code = FMT_OK;
        try {
            self->m_format.ReadBytes(out, count);
        } catch (const C_FormatError& error) {
            code = error.code;
        } catch (...) {
            code = FMT_NO_MEMORY;
        }
        // No exception may cross libpng's frames.
        if (code != FMT_OK) {
            self->m_readError = code;
            png_error(png, "read error");
        }
        self->m_left -= count;
    }

    int Failure(bool outOfMemory) const {
        // A read error recorded by ReadFromFile is the real cause, so it goes before the general
        // codes.
        if (m_readError != FMT_OK)
            return m_readError;
        return outOfMemory ? FMT_NO_MEMORY : FMT_UNSUPPORTED;
    }

    // The libpng parts; only trivially destructible locals live between
    // setjmp and a jump back.
    bool ReadInfo(png_uint_32& width, png_uint_32& height) {
        if (setjmp(png_jmpbuf(m_png)) != 0)
            return false;
        png_set_read_fn(m_png, this, ReadFromFile);
        // ReadHeader has already consumed the 8 signature bytes; without this call libpng would
        // look for them in the bytes that follow.
        png_set_sig_bytes(m_png, 8);
        png_set_user_limits(m_png, kPngMaxSide, kPngMaxSide);
        png_read_info(m_png, m_info);
        width = png_get_image_width(m_png, m_info);
        height = png_get_image_height(m_png, m_info);
        return true;
    }

    bool SetUpCore(PngRaster& raster, bool& outOfMemory) {
        // ReadInfo's jump point ended when that function returned, and jumping to it would be
        // undefined behaviour, so this step sets a new one.
        if (setjmp(png_jmpbuf(m_png)) != 0)
            return false;
        return SetUpDecode(m_png, m_info, raster, outOfMemory) != 0;
    }

    bool ReadRowsCore(const PngRaster& raster, C_Image& image, C_Image* alpha, bool rowByRow) {
        if (setjmp(png_jmpbuf(m_png)) != 0)
            return false;
        if (!rowByRow) {
            png_read_image(m_png, m_rows.data());
            return true;
        }
        // Each row is converted at once, because the next png_read_row overwrites m_row.
        for (int y = 0; y < raster.height; ++y) {
            png_read_row(m_png, m_row.data(), nullptr);
            ConvertRow(raster, m_row.data(), image.GetPixelAddress(0, y),
                       alpha != nullptr ? alpha->GetPixelAddress(0, y) : nullptr);
        }
        return true;
    }

    C_ImageFormat& m_format;
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
    ULONGLONG m_left = 0;
    // A long jump brings back no detail, so the callback leaves the file's error code here for the
    // code after the jump.
    int m_readError = FMT_OK;
    bool m_interlaced = false;
    // Both vectors are members sized before ReadRowsCore sets its jump point: a long jump runs no
    // destructors, so a local vector in the jumped-over code would not be released.
    std::vector<png_bytep> m_rows;
    std::vector<BYTE> m_row;
};

// libpng writing straight to the format's file, a row at a time: neither a
// copy of the picture nor of the file is held. Owns the libpng structs.
class FileEncoder {
public:
    explicit FileEncoder(C_ImageFormat& format) : m_format(format) {}
    ~FileEncoder() {
        if (m_png != nullptr)
            png_destroy_write_struct(&m_png, m_info != nullptr ? &m_info : nullptr);
    }
    FileEncoder(const FileEncoder&) = delete;
    FileEncoder& operator=(const FileEncoder&) = delete;

    // The whole file; FMT_OK, FMT_NO_MEMORY or a write error.
    int Write(C_Image& image, C_Image* alpha, COLORREF background, int transparentIndexFlag) {
        // Only the header values of this raster get used; its pixel buffer is not allocated.
        PngRaster raster;
        bool useAlpha = false;
        if (!SetUpRasterHeader(image, alpha, background, transparentIndexFlag, raster, useAlpha))
            return FMT_NO_MEMORY;
        // Rows of the image's own layout go to libpng as they are.
        if (useAlpha)
            m_row.resize(static_cast<std::size_t>(raster.width) * static_cast<unsigned>(raster.channels));
        m_png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorFn, WarningFn);
        m_info = m_png != nullptr ? png_create_info_struct(m_png) : nullptr;
        if (m_info == nullptr)
            return FMT_NO_MEMORY;
        // When the jump came from libpng and not from a failed write, there is no stored code and
        // FMT_NO_MEMORY stands for it.
        if (!WriteCore(raster, image, alpha, useAlpha))
            return m_writeError != FMT_OK ? m_writeError : FMT_NO_MEMORY;
        return FMT_OK;
    }

private:
    static void WriteToFile(png_structp png, png_bytep data, png_size_t count) {
        auto* self = static_cast<FileEncoder*>(png_get_io_ptr(png));
        // Same pattern as in ReadFromFile: catch, keep the code, and jump only after the handlers
        // have ended.
        int code = FMT_OK;
        try {
            self->m_format.WriteBytes(data, count);
        } catch (const C_FormatError& error) {
            code = error.code;
        } catch (...) {
            code = FMT_NO_MEMORY;
        }
        // No exception may cross libpng's frames.
        if (code != FMT_OK) {
            self->m_writeError = code;
            png_error(png, "write error");
        }
    }

    // The libpng part; only trivially destructible locals live between
    // setjmp and a jump back.
    bool WriteCore(const PngRaster& raster, C_Image& image, C_Image* alpha, bool useAlpha) {
        if (setjmp(png_jmpbuf(m_png)) != 0)
            return false;
        png_set_write_fn(m_png, this, WriteToFile, FlushFn);
        WriteHeaderWithLibpng(m_png, m_info, raster);
        for (int y = 0; y < raster.height; ++y) {
            // Alpha lies in a separate image, so B,G,R,A or grey and alpha samples are first
            // interleaved in m_row.
            if (useAlpha) {
                ImageRowToRaster(raster, image, alpha, true, y, m_row.data());
                png_write_row(m_png, m_row.data());
            } else {
                png_write_row(m_png, image.GetPixelAddress(0, y));
            }
        }
        // Finishes the file with its end chunk, so it must follow the last row.
        png_write_end(m_png, nullptr);
        return true;
    }

    C_ImageFormat& m_format;
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
    int m_writeError = FMT_OK;
    std::vector<BYTE> m_row;
};

}  // namespace

// ---- C_PngFormat -----------------------------------------------------------

C_PngFormat::~C_PngFormat() = default;

void C_PngFormat::GetFrameAttributes(WORD& duration, WORD& undraw, int& x, int& y, int& transparency) {
    C_ImageFormat::GetFrameAttributes(duration, undraw, x, y, transparency);
    // Has to come after the base call, which is given the same variable.
    transparency = m_transparentIndexFlag;
}

void C_PngFormat::SetFrameAttributes(WORD, WORD, int, int, int transparency) {
    // Only the transparency is kept. The next Write uses it, unless a Probe or Read resets it
    // first.
    m_transparentIndexFlag = transparency;
}

int C_PngFormat::ProbeCore(int* outWidth, int* outHeight) {
    m_hasBackground = 0;
    m_transparentIndexFlag = 0;
    FileDecoder decoder(*this);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    const int code = decoder.ReadHeader(width, height);
    if (code != FMT_OK)
        return code;
    // libpng accepts no side above 2^31 - 1, so the cast keeps the value. The members change only
    // after the header was read successfully.
    m_width = static_cast<int>(width);
    m_height = static_cast<int>(height);
    if (outWidth != nullptr)
        *outWidth = m_width;
    if (outHeight != nullptr)
        *outHeight = m_height;
    return FMT_OK;
}

int C_PngFormat::Probe(CFile& file, int& width, int& height) {
    return RunProbe(file, [&] {
        const int code = ProbeCore(&width, &height);
        // ProbeCore returns codes, while a step run by RunProbe reports failure by raising.
        if (code != FMT_OK)
            RaiseFormatError(code);
    });
}

int C_PngFormat::Read(CFile& file, C_Image& image) {
    AttachFile(file);
    return RunEntry(
        [&] {
            m_image = &image;
            // Cleared before anything can fail, so after a failed read no background or
            // transparent index of an earlier file remains set.
            m_hasBackground = 0;
            m_transparentIndexFlag = 0;
            FileDecoder decoder(*this);
            png_uint_32 width = 0;
            png_uint_32 height = 0;
            int code = decoder.ReadHeader(width, height);
            if (code != FMT_OK)
                RaiseFormatError(code);
            m_width = static_cast<int>(width);
            m_height = static_cast<int>(height);
            PngRaster raster;
            // Must follow ReadHeader and precede PrepareImage, which chooses the image type and
            // the kind of alpha from the values set here.
            code = decoder.SetUp(raster);
            if (code != FMT_OK)
                RaiseFormatError(code);
            // Decoded into images of our own, so a failure leaves the
            // caller's untouched; they keep their drawing colours.
            C_Image decoded;
            C_Image decodedAlpha;
            decoded.CopyDrawingColors(image);
            if (m_alpha != nullptr)
                decodedAlpha.CopyDrawingColors(*m_alpha);
            AlphaKind alphaKind = AlphaKind::kNone;
            bool makeAlpha = false;
            int transparentIndexFlag = 0;
            if (!PrepareImage(raster, decoded, m_alpha != nullptr ? &decodedAlpha : nullptr,
                              transparentIndexFlag, alphaKind, makeAlpha))
                RaiseFormatError(FMT_NO_MEMORY);
            // The alpha image is passed only when PrepareImage created it, as its rows are written
            // without a further check.
            code = decoder.ReadRows(raster, decoded, makeAlpha ? &decodedAlpha : nullptr);
            if (code != FMT_OK)
                RaiseFormatError(code);
            image.Attach(decoded);
            if (makeAlpha)
                m_alpha->Attach(decodedAlpha);
            m_hasBackground = raster.hasBackground;
            m_backgroundColor = RGB(raster.backgroundRed, raster.backgroundGreen, raster.backgroundBlue);
            m_transparentIndexFlag = transparentIndexFlag;
        },
        true);
}

int C_PngFormat::ReadScaled(CFile& file, C_Image& image, int width, int height, int& outWidth,
                            int& outHeight) {
    // The alpha image follows the picture into the box.
    const int result = C_ImageFormat::ReadScaled(file, image, width, height, outWidth, outHeight);
    if (result != FMT_OK || m_alpha == nullptr || !m_alpha->IsValid())
        return result;
    // The alpha image gets the same limits as the picture; outWidth and outHeight stay as the base
    // call set them.
    return RunEntry([&] { m_alpha->ShrinkToFit(width, height); });
}

int C_PngFormat::Write(CFile& file, C_Image& image) {
    AttachFile(file);
    return RunWriteEntry([&] {
        m_image = &image;
        FileEncoder encoder(*this);
        // Alpha, background and transparent index come from the members, so values left by an
        // earlier Read are written back. A null m_alpha simply means no alpha.
        const int code = encoder.Write(image, m_alpha, m_backgroundColor, m_transparentIndexFlag);
        if (code != FMT_OK)
            RaiseFormatError(code);
    });
}
