/*
 * Reads and writes the parts of a layered image file: the header, the options record with its
 * chain of stored JPEG images, the layers' pixel planes and the adjustment sets. A reading entry
 * attaches the file and runs its steps inside RunEntry, with ReadHeader before ReadStored because
 * each part starts where the one before ended. Helpers raise a format error when a value or a
 * nested result is bad. JPEG and LZW data are handled by nested format objects working on the same
 * file, so buffered output is flushed before they write and the file is attached again after they
 * return. Each reader mirrors its writer field by field, and the two must change together.
 */
#include "formats/NativeFormat.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "document/layers/LayerProps.h"
#include "document/layers/PrintArea.h"
#include "formats/FormatUtil.h"
#include "formats/LayeredImageAccess.h"
#include "image/Image.h"
#include "image/ImageRecords.h"
#include "objects/CompoundPath.h"
#include "platform/LittleEndian.h"
#include "platform/MemFile.h"
#include "platform/Pages.h"

static_assert(std::endian::native == std::endian::little, "records are copied as little-endian memory");

namespace {

// The closing zero belongs to the stored title: 20 characters and the zero make the 21 bytes that
// ReadHeader compares.
constexpr char kTitle[21] = "Quorvista Image File";
// JPEG cannot describe a side above this; larger stored images are reduced.
constexpr int kJpegMaxSide = 65500;
// A uniform plane costs one byte in the file: its size is bounded by this.
constexpr std::int64_t kMaxUniformPixels = std::int64_t{1} << 28;

// Most pixels an LZW stream of that many bytes can describe.
std::int64_t MostLzwPixels(ULONGLONG bytes) {
    // The shortest code has 3 bits and one code stands for at most kLzwMaxCodes pixels. For 3
    // bytes this gives (3 + 1) * 8 / 3 = 10 codes, or 40960 pixels. Capping the byte count at 2^40
    // keeps the product within 64 bits.
    return (static_cast<std::int64_t>(std::min<ULONGLONG>(bytes, ULONGLONG{1} << 40)) + 1) * 8 / 3 *
           kLzwMaxCodes;
}

// Copies the rectangle into a new image of the same depth and palette; false means that the target
// could not be made.
bool CutImage(const C_Image& source, const RECT& rect, C_Image& target) {
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (!target.Create(width, height, source.Is24Bit(), source.Is24Bit() ? nullptr : source.GetPalette(),
                       source.Is24Bit() ? 0 : source.GetColorCount()))
        return false;
    target.CopyRectFrom(0, 0, width, height, source, rect.left, rect.top);
    return true;
}

}  // namespace

C_KZRFormat::C_KZRFormat() {
    const NativeFormatOptions defaults;
    std::memcpy(m_block, defaults.record, kBlockSize);
}

// A given record must hold kBlockSize bytes; null keeps the present one. ReadBlock replaces the
// record with the file's, and WriteStoredImages rewrites it from byte 4 on.
void C_KZRFormat::SetOptions(const BYTE* record) {
    if (record != nullptr)
        std::memcpy(m_block, record, kBlockSize);
}

void C_KZRFormat::SetCanvasSize(int width, int height) {
    m_canvasWidth = width;
    m_canvasHeight = height;
}

void C_KZRFormat::GetCanvasSize(int& width, int& height) {
    width = m_canvasWidth;
    height = m_canvasHeight;
}

void C_KZRFormat::GetFrameAttributes(WORD& duration, WORD& undraw, int& x, int& y, int& transparency) {
    duration = m_duration;
    undraw = m_undraw;
    x = m_x;
    y = m_y;
    transparency = m_transparency;
}

void C_KZRFormat::SetFrameAttributes(WORD duration, WORD undraw, int x, int y, int transparency) {
    m_duration = duration;
    m_undraw = undraw;
    m_x = x;
    m_y = y;
    m_transparency = transparency;
}

// ---------------------------------------------------------------- helpers

void C_KZRFormat::WriteU32(DWORD value) {
    WriteDword(value);
}

// Fills in a value that was unknown when its place was written, then returns to the position it
// came from so that writing goes on undisturbed.
void C_KZRFormat::PatchU32(ULONGLONG at, DWORD value) {
    const ULONGLONG back = GetPosition();
    Seek(static_cast<LONGLONG>(at), CFile::begin);
    WriteU32(value);
    Seek(static_cast<LONGLONG>(back), CFile::begin);
}

// Accepts targets from the given position up to and including the file's end. Refusing to go
// backwards keeps a chain of end positions from looping.
void C_KZRFormat::SeekChecked(ULONGLONG offset, ULONGLONG from) {
    if (offset < from || offset > GetLength())
        RaiseFormatError(FMT_UNSUPPORTED);
    Seek(static_cast<LONGLONG>(offset), CFile::begin);
}

// ---------------------------------------------------------------- header

void C_KZRFormat::ReadHeader() {
    SetReadBuffering(false);
    Seek(0, CFile::begin);
    if (ReadU32() != kMagic)
        RaiseFormatError(FMT_NOT_RECOGNIZED);
    char title[sizeof kTitle];
    ReadBytes(title, sizeof title);
    if (std::memcmp(title, kTitle, sizeof kTitle) != 0)
        RaiseFormatError(FMT_NOT_RECOGNIZED);
    m_version = ReadU32();
    if (m_version < 1 || m_version > kVersion)
        RaiseFormatError(FMT_BAD_VERSION);
    const std::int32_t width = ReadI32();
    const std::int32_t height = ReadI32();
    if (width <= 0 || height <= 0)
        RaiseFormatError(FMT_UNSUPPORTED);
    m_canvasWidth = width;
    m_canvasHeight = height;
    const int unit = static_cast<int>(ReadU32());
    double resolution = m_resolution;
    // The resolution takes eight bytes in either layout, so what follows stays in place. Version 1
    // holds a double; later versions hold a 16.16 fixed-point number, where 4718592 / 65536 gives
    // 72, and four more bytes that are read and dropped.
    if (m_version == 1) {
        // A version 1 file whose resolution cannot be read is not refused for it; the present
        // resolution stays.
        try {
            double value = 0;
            ReadBytes(&value, sizeof value);
            resolution = value;
        } catch (const C_FormatError&) {
        }
    } else {
        resolution = ReadU32() / 65536.0;
        ReadU32();
    }
    // A stored double can be infinite or not a number; the present resolution then stands in.
    if (!std::isfinite(resolution))
        resolution = m_resolution;
    // Any unit other than centimetres counts as inches.
    SetResolution(resolution, unit == kUnitCentimetre ? kUnitCentimetre : kUnitInch);
}

// The record is preceded by its own size, and a size other than kBlockSize is refused as a bad
// version. Reading overwrites the options held in m_block.
void C_KZRFormat::ReadBlock() {
    if (ReadU32() != kBlockSize)
        RaiseFormatError(FMT_BAD_VERSION);
    ReadBytes(m_block, kBlockSize);
}

int C_KZRFormat::Probe(CFile& file, int& width, int& height) {
    // The outputs are set after the whole header has been accepted, so a refused file leaves them
    // unchanged.
    AttachFile(file);
    const int result = RunEntry(
        [&] {
            ReadHeader();
            width = m_canvasWidth;
            height = m_canvasHeight;
        },
        true);
    // Rewinds the file for whoever reads it next; a failing seek does not change the result.
    try {
        Seek(0, CFile::begin);
    } catch (const C_FormatError&) {
    }
    return result;
}

// ---------------------------------------------------------------- stored images

void C_KZRFormat::ReadStored(int index, C_Image* image, bool scaled, int width, int height, BYTE** block,
                             DWORD* size) {
    // Continues right after the header. Byte 5 of the record is the highest stored index, so 0
    // means a single image. Each image is a u32 absolute end position followed by its JPEG bytes.
    ReadBlock();
    const int highest = m_block[5];
    if (index < 0 || index > highest)
        RaiseFormatError(FMT_UNSUPPORTED);
    // The end position of the whole section is present with two or more images; it is read past,
    // not used.
    if (highest != 0)
        ReadU32();
    // Each end position is where the next image starts, so reaching index 2 takes two jumps.
    for (int i = 0; i < index; ++i) {
        const DWORD end = ReadU32();
        SeekChecked(end, GetPosition());
    }
    CFile& file = *GetFile();
    if (block != nullptr) {
        const DWORD end = ReadU32();
        const ULONGLONG start = GetPosition();
        if (end < start || end > GetLength())
            RaiseFormatError(FMT_READ_ERROR);
        const DWORD length = static_cast<DWORD>(end - start);
        // An empty image still gets one byte, so that a null pointer can only mean that memory ran
        // out.
        auto* bytes = static_cast<BYTE*>(AllocPages(length == 0 ? 1 : length));
        if (bytes == nullptr)
            RaiseFormatError(FMT_NO_MEMORY);
        try {
            ReadBytes(bytes, length);
        } catch (...) {
            // The caller has not been given the block yet, so it must be released here.
            FreePages(bytes);
            throw;
        }
        *block = bytes;
        *size = length;
        return;
    }
    int result = FMT_OK;
    if (scaled) {
        // ReadEmbedded takes the end position from the file itself, while ReadScaled expects the
        // bare JPEG, so here it is read and checked first.
        const DWORD end = ReadU32();
        if (end < GetPosition() || end > GetLength())
            RaiseFormatError(FMT_READ_ERROR);
        int outWidth = 0, outHeight = 0;
        result = m_jpeg.ReadScaled(file, *image, width, height, outWidth, outHeight);
    } else {
        result = m_jpeg.ReadEmbedded(file, *image, nullptr, nullptr);
    }
    // The nested reader has used the file, so it is attached here again before any error is
    // raised.
    AttachFile(file);
    if (result != FMT_OK)
        RaiseFormatError(result);
}

int C_KZRFormat::Read(CFile& file, C_Image& image) {
    return ReadStoredImage(file, 0, image);
}

int C_KZRFormat::ReadScaled(CFile& file, C_Image& image, int width, int height, int& outWidth,
                            int& outHeight) {
    // The reported full size is the canvas size from the header, not the size of the stored JPEG,
    // which may have been reduced when it was written.
    const int result = ReadStoredImageScaled(file, 0, image, width, height);
    outWidth = m_canvasWidth;
    outHeight = m_canvasHeight;
    return result;
}

// The format has no further frames: the call fails without touching the file or the image.
int C_KZRFormat::ReadNextFrame(CFile&, C_Image&) {
    m_lastResult = FMT_NOT_RECOGNIZED;
    return m_lastResult;
}

int C_KZRFormat::ReadNextFrameScaled(CFile&, C_Image&, int, int, int&, int&) {
    m_lastResult = FMT_NOT_RECOGNIZED;
    return m_lastResult;
}

int C_KZRFormat::ReadStoredImage(CFile& file, int index, C_Image& image) {
    AttachFile(file);
    m_image = &image;
    // Clears the attributes of an earlier frame, so that they are not taken for those of this
    // image.
    SetFrameAttributes(0, 0, 0, 0, 0);
    return RunEntry([&] {
        ReadHeader();
        ReadStored(index, &image, false, 0, 0, nullptr, nullptr);
    });
}

int C_KZRFormat::ReadStoredImageScaled(CFile& file, int index, C_Image& image, int width, int height) {
    AttachFile(file);
    m_image = &image;
    SetFrameAttributes(0, 0, 0, 0, 0);
    return RunEntry([&] {
        ReadHeader();
        ReadStored(index, &image, true, width, height, nullptr, nullptr);
    });
}

// Hands out the bytes of the first stored image without decoding them. The outputs are cleared
// first and stay null and 0 on failure; on success the caller owns the page block and releases it
// with FreePages.
int C_KZRFormat::ReadStoredJpeg(CFile& file, BYTE** block, DWORD* size) {
    AttachFile(file);
    *block = nullptr;
    *size = 0;
    return RunEntry([&] {
        ReadHeader();
        ReadStored(0, nullptr, false, 0, 0, block, size);
    });
}

// Cuts a possibly rotated area out of the composite as an upright 24-bit image. Corner 0 is the
// origin, corner 1 ends the width side and corner 3 the height side; corner 2 is not used. The
// size is the rounded length of the sides: corners (0,0) and (30,40) give a width of 50.
bool C_KZRFormat::RenderPrintArea(const C_Image& composite, const C_PrintArea& area, C_Image& target) {
    if (!composite.IsValid())
        return false;
    const POINT* c = area.corners;
    const double ux = c[1].x - c[0].x, uy = c[1].y - c[0].y;
    const double vx = c[3].x - c[0].x, vy = c[3].y - c[0].y;
    const double widthF = std::round(std::hypot(ux, uy));
    const double heightF = std::round(std::hypot(vx, vy));
    // A side that rounds to 0, or one that JPEG cannot describe, makes the call fail before any
    // image is created.
    if (!(widthF >= 1 && heightF >= 1 && widthF <= kJpegMaxSide && heightF <= kJpegMaxSide))
        return false;
    const int width = static_cast<int>(widthF);
    const int height = static_cast<int>(heightF);
    if (!target.Create(width, height, true, nullptr, 0))
        return false;
    int sourceWidth = 0, sourceHeight = 0;
    composite.GetSize(sourceWidth, sourceHeight);
    const bool source24 = composite.Is24Bit();
    const RGBQUAD* palette = source24 ? nullptr : composite.GetPalette();
    const int colors = source24 ? 0 : composite.GetColorCount();
    for (int y = 0; y < height; ++y) {
        BYTE* out = target.GetPixelAddress(0, y);
        // Samples are taken at pixel centres, without blending. For an upright area from 10 to 20,
        // column 0 lands on 10.5 and column 9 on 19.5, so columns 10 to 19 are copied exactly.
        const double fy = (y + 0.5) / height;
        for (int x = 0; x < width; ++x, out += 3) {
            const double fx = (x + 0.5) / width;
            // Rounding down matters left of and above the picture: -0.5 must become -1 and count
            // as outside, where a plain cast would give 0. Positions outside come out white.
            const int sx = static_cast<int>(std::floor(c[0].x + ux * fx + vx * fy));
            const int sy = static_cast<int>(std::floor(c[0].y + uy * fx + vy * fy));
            if (sx < 0 || sy < 0 || sx >= sourceWidth || sy >= sourceHeight) {
                out[0] = out[1] = out[2] = 255;
                continue;
            }
            const BYTE* in = composite.GetPixelAddress(sx, sy);
            if (source24) {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
            } else {
                // A pixel value beyond the palette takes its last colour; without a palette the
                // value is used as grey.
                const int index = std::min<int>(*in, std::max(colors - 1, 0));
                const RGBQUAD q = colors > 0 ? palette[index] : RGBQUAD{*in, *in, *in, 0};
                out[0] = q.rgbBlue;
                out[1] = q.rgbGreen;
                out[2] = q.rgbRed;
            }
        }
    }
    return true;
}

// Appends one stored image. Given data is passed on as it is, so the size limit is checked just
// for images that still have to be encoded.
void C_KZRFormat::WriteJpeg(C_Image& image, DWORD dataSize, const BYTE* data) {
    CFile& file = *GetFile();
    FlushWrite();
    C_Image reduced;
    C_Image* source = &image;
    int width = 0, height = 0;
    if (data == nullptr) {
        image.GetSize(width, height);
        if (width > kJpegMaxSide || height > kJpegMaxSide) {
            // A preview too large for JPEG is stored reduced to fit.
            if (!reduced.Copy(&image))
                RaiseFormatError(FMT_NO_MEMORY);
            ShrinkImageToFit(reduced, kJpegMaxSide, kJpegMaxSide);
            source = &reduced;
        }
    }
    // The quality is the little-endian 16-bit number at the start of the record; a stored 0 is
    // written with quality 20.
    const int quality = std::clamp(static_cast<int>(LoadU16LE(m_block)), 20, 95);
    const int result = m_jpeg.WriteEmbedded(file, *source, quality, 0, dataSize, data);
    AttachFile(file);
    // Writing goes on at the end of the file, so the parts must be written in file order.
    Seek(0, CFile::end);
    if (result != FMT_OK)
        RaiseFormatError(result);
}

// Chooses the images to store, brings the record in line with that choice, then writes the record
// and the images. m_composite must be set, since both the whole image and the print areas are
// taken from it.
void C_KZRFormat::WriteStoredImages() {
    C_PtrArray<C_PrintArea>* areas = m_owner != nullptr ? &m_owner->GetPrintAreas() : nullptr;
    const int count = areas != nullptr ? areas->GetCount() : 0;
    const int selected = m_owner != nullptr ? m_owner->GetSelectedPrintArea() : -1;
    const bool hasSelected = selected >= 0 && selected < count;
    int mode = std::clamp<int>(m_block[4], 0, 4);
    // Without print areas every mode means the whole image alone. This also keeps the list below
    // from being empty, which the size() - 1 further down relies on.
    if (count == 0)
        mode = 0;
    // -1 stands for the whole image.
    std::vector<int> images;
    switch (mode) {
        case 1:
            images.push_back(-1);
            for (int i = 0; i < count; ++i)
                images.push_back(i);
            break;
        case 2:
            // Mode 1 stores the whole image and every area, mode 2 the whole image and the
            // selected area, mode 3 the areas alone, and mode 4 the selected area or, without one,
            // the whole image.
            images.push_back(-1);
            if (hasSelected)
                images.push_back(selected);
            break;
        case 3:
            for (int i = 0; i < count; ++i)
                images.push_back(i);
            break;
        case 4:
            images.push_back(hasSelected ? selected : -1);
            break;
        default:
            images.push_back(-1);
            break;
    }
    // A selection outside the list counts as none.
    const int storedSelected = hasSelected ? selected : -1;
    // The record describes what is really stored: mode, highest index, and selected area plus one,
    // with 0 for none. Mode 1 with three areas and the second one selected gives 1, 3, 2.
    m_block[4] = static_cast<BYTE>(mode);
    m_block[5] = static_cast<BYTE>(std::min<std::size_t>(images.size() - 1, 255));
    m_block[6] = mode == 0 ? 0 : static_cast<BYTE>(storedSelected + 1);
    std::memset(m_block + 7, 0, kBlockSize - 7);
    // The highest index is a single byte, so at most 256 images are stored.
    if (images.size() > 256)
        images.resize(256);

    WriteU32(kBlockSize);
    WriteBytes(m_block, kBlockSize);
    ULONGLONG sectionAt = 0;
    // Reserves the section's end position, which is known once all images are written. ReadStored
    // expects it under the same condition.
    if (m_block[5] != 0) {
        sectionAt = GetPosition();
        WriteU32(0);
    }
    for (int which : images) {
        if (which < 0) {
            WriteJpeg(*m_composite, 0, nullptr);
        } else {
            C_Image cut;
            if (!RenderPrintArea(*m_composite, *areas->GetAt(which), cut))
                RaiseFormatError(FMT_NO_MEMORY);
            WriteJpeg(cut, 0, nullptr);
        }
    }
    if (m_block[5] != 0)
        PatchU32(sectionAt, static_cast<DWORD>(GetPosition()));
}

// ---------------------------------------------------------------- planes

void C_KZRFormat::ReadPlane(C_Image& image) {
    // Frees the image first, so a plane stored as none leaves it empty. Otherwise the mode byte is
    // followed by width, height, for 8-bit planes a colour count and palette, and then the pixel
    // data.
    image.Free();
    const BYTE mode = ReadByte();
    if (mode == kPlaneNone)
        return;
    if (mode != kPlaneUniform && mode != kPlaneLzw8 && mode != kPlaneRaw8 && mode != kPlaneRaw24 &&
        mode != kPlaneLzw24)
        RaiseFormatError(FMT_UNSUPPORTED);
    const std::int32_t width = ReadI32();
    const std::int32_t height = ReadI32();
    if (width < 1 || height < 1)
        RaiseFormatError(FMT_UNSUPPORTED);
    const bool is24 = mode == kPlaneRaw24 || mode == kPlaneLzw24;
    RGBQUAD palette[256];
    DWORD colors = 0;
    if (!is24) {
        colors = ReadU32();
        // A count of 0 stands for the grey palette. The upper limit also keeps the read inside the
        // 256 entries above.
        if (colors != 0 && (colors < 2 || colors > 256))
            RaiseFormatError(FMT_UNSUPPORTED);
        if (colors != 0)
            ReadBytes(palette, colors * sizeof(RGBQUAD));
    }
    // Sizes are checked against what the file can hold before anything is made.
    const std::int64_t pixels = static_cast<std::int64_t>(width) * height;
    // Measured after the palette, so just the bytes that can hold pixel data are counted.
    const ULONGLONG left = GetBytesLeft();
    if (!ImageSizeFits(width, height, is24 ? 3 : 1))
        RaiseFormatError(FMT_UNSUPPORTED);
    if (mode == kPlaneUniform) {
        if (pixels > kMaxUniformPixels)
            RaiseFormatError(FMT_UNSUPPORTED);
    } else if (mode == kPlaneLzw8 || mode == kPlaneLzw24) {
        if (width > kLzwMaxSide || height > kLzwMaxSide || pixels > MostLzwPixels(left))
            RaiseFormatError(FMT_UNSUPPORTED);
    } else if (pixels > static_cast<std::int64_t>(std::min<ULONGLONG>(left, ULONGLONG{1} << 40))) {
        RaiseFormatError(FMT_UNSUPPORTED);
    }
    bool made = false;
    if (is24)
        made = image.Create(width, height, true, nullptr, 0);
    else
        made = image.CreateGrey(width, height);
    if (!made)
        RaiseFormatError(FMT_UNSUPPORTED);
    CFile& file = *GetFile();
    switch (mode) {
        case kPlaneUniform:
            image.FillBits(ReadByte());
            break;
        case kPlaneLzw8:
        case kPlaneLzw24: {
            const int result = m_planes.ReadEmbedded(file, image);
            AttachFile(file);
            if (result != FMT_OK)
                RaiseFormatError(result);
            break;
        }
        default: {
            const DWORD size = ReadU32();
            // The stored size must match the image just made, so that the read below fills exactly
            // its rows.
            const std::int64_t expected = static_cast<std::int64_t>(image.GetRowBytes()) * height;
            if (static_cast<std::int64_t>(size) != expected)
                RaiseFormatError(FMT_UNSUPPORTED);
            ReadBytes(image.GetBits(), size);
            break;
        }
    }
    // An 8-bit image is created grey; a stored palette replaces the grey one after the pixels are
    // in.
    if (!is24 && colors != 0)
        image.SetPalette(palette, static_cast<int>(colors), true);
}

namespace {

// True, with the value, when every pixel of an 8-bit plane holds the same
// byte; it stops at the first row that differs.
bool UniformPlaneValue(const C_Image& image, BYTE& value) {
    int width = 0, height = 0;
    image.GetSize(width, height);
    value = *image.GetPixelAddress(0, 0);
    // Rows are compared over their width in pixels, so any padding behind them has no influence.
    // The image must be valid, as its first pixel is read before anything is checked.
    const std::vector<BYTE> same(static_cast<std::size_t>(width), value);
    for (int y = 0; y < height; ++y)
        if (std::memcmp(image.GetPixelAddress(0, y), same.data(), same.size()) != 0)
            return false;
    return true;
}

}  // namespace

void C_KZRFormat::WritePlane(C_Image* image, PreparedPlane* prepared) {
    if (image == nullptr || !image->IsValid()) {
        WriteByte(kPlaneNone);
        return;
    }
    int width = 0, height = 0;
    image->GetSize(width, height);
    const bool is24 = image->Is24Bit();
    // Sides beyond the LZW limit force raw storage, but a uniform 8-bit plane keeps its one-byte
    // form at any side length. 24-bit planes are not tested for uniformity.
    const bool raw = width > kLzwMaxSide || height > kLzwMaxSide;
    BYTE mode = is24 ? kPlaneLzw24 : kPlaneLzw8;
    BYTE value = 0;
    if (!is24 && UniformPlaneValue(*image, value))
        mode = kPlaneUniform;
    if (raw && mode != kPlaneUniform)
        mode = is24 ? kPlaneRaw24 : kPlaneRaw8;
    WriteByte(mode);
    WriteI32(width);
    WriteI32(height);
    if (!is24) {
        if (image->HasGreyPalette()) {
            WriteU32(0);
        } else {
            // One-colour palettes are padded: readers take 2..256 entries.
            RGBQUAD entries[256] = {};
            const int count = std::clamp(image->GetColorCount(), 0, 256);
            if (count > 0)
                std::memcpy(entries, image->GetPalette(), count * sizeof(RGBQUAD));
            // A palette with one colour is stored as that colour and a zeroed second entry.
            const int stored = std::max(count, 2);
            WriteU32(static_cast<DWORD>(stored));
            WriteBytes(entries, stored * sizeof(RGBQUAD));
        }
    }
    if (mode == kPlaneUniform) {
        WriteByte(value);
    } else if (mode == kPlaneRaw8 || mode == kPlaneRaw24) {
        // The size field has 32 bits, so larger raw planes are refused, not cut short.
        const std::uint64_t size = static_cast<std::uint64_t>(image->GetRowBytes()) * height;
        if (size > 0xFFFFFFFFu)
            RaiseFormatError(FMT_WRITE_ERROR);
        WriteU32(static_cast<DWORD>(size));
        WriteBytes(image->GetBits(), static_cast<std::size_t>(size));
    } else {
        LzwChannelBytes(*coded)[3] = nullptr;
        // Channels coded in advance are used if they belong to this very image, the plane is
        // stored as 24-bit LZW and the preparation succeeded; otherwise the plane is coded here.
        // The validity test must come before get, which waits for the result.
        if (prepared != nullptr && prepared->image == image && mode == kPlaneLzw24 &&
            prepared->coded.valid() && prepared->coded.get())
            coded = &prepared->parts;
        CFile& file = *GetFile();
        FlushWrite();
        const int result = coded != nullptr ? m_planes.WriteEmbedded(file, *image, *coded)
                                            : m_planes.WriteEmbedded(file, *image);
        AttachFile(file);
        Seek(0, CFile::end);
        if (result != FMT_OK)
            RaiseFormatError(result);
    }
}

void C_KZRFormat::WritePlaneCut(C_Image& image, const RECT& rect, PreparedPlane* prepared) {
    if (!image.IsValid()) {
        WritePlane(nullptr);
        return;
    }
    const CRect whole = image.GetRect();
    // The full rectangle needs no copy and can use the prepared channels. A cut is a different
    // image, so they are not passed on for it.
    if (rect.left == whole.left && rect.top == whole.top && rect.right == whole.right &&
        rect.bottom == whole.bottom) {
        WritePlane(&image, prepared);
        return;
    }
    C_Image cut;
    if (!CutImage(image, rect, cut))
        RaiseFormatError(FMT_NO_MEMORY);
    WritePlane(&cut);
}

// ---------------------------------------------------------------- adjustment sets

namespace {

// The fields an enabled adjustment kind stores, in file order; field(pointer,
// size) is called for each. Shared by reading and writing so the two never
// disagree.
template <typename Set, typename Field>
void ForEachStoredField(Set& set, int kind, Field field) {
    // The order and sizes of these fields are the file layout, so changing them makes existing
    // files unreadable. A kind without a case of its own is stored as a threshold.
    switch (kind) {
        case kAdjustBrightness:
            field(set.brightness, sizeof set.brightness);
            break;
        case kAdjustContrast:
            field(set.contrast, sizeof set.contrast);
            break;
        case kAdjustCurves:
            field(set.curveTable, sizeof set.curveTable);
            field(set.curveCount, sizeof set.curveCount);
            field(set.curvePoints, sizeof set.curvePoints);
            break;
        case kAdjustInvert:
            field(set.invert, sizeof set.invert);
            break;
        case kAdjustLevels:
            field(set.levelsIn, sizeof set.levelsIn);
            field(set.levelsMid, sizeof set.levelsMid);
            field(set.levelsOut, sizeof set.levelsOut);
            break;
        case kAdjustPosterize:
            field(set.posterize, sizeof set.posterize);
            break;
        default:
            field(set.thresholdOn, sizeof set.thresholdOn);
            field(set.thresholdLevel, sizeof set.thresholdLevel);
            break;
    }
}

}  // namespace

// The stored number of kinds must equal kAdjustmentKinds, because the arrays are read at their
// full size. Kinds that are not enabled have no fields in the file and keep the values the set
// came with, though the limits below apply to them as well.
void C_KZRFormat::ReadAdjustmentSet(C_AdjustmentSet& set) {
    if (ReadU32() != kAdjustmentKinds)
        RaiseFormatError(FMT_UNSUPPORTED);
    ReadBytes(set.enabled, sizeof set.enabled);
    ReadBytes(set.order, sizeof set.order);
    for (int kind = 0; kind < kAdjustmentKinds; ++kind)
        if (set.enabled[kind] != 0)
            ForEachStoredField(set, kind, [this](void* data, std::size_t size) { ReadBytes(data, size); });
    // Values from a file never index past the tables they describe.
    for (auto& count : set.curveCount)
        count = std::clamp(count, 0, kMaxCurvePoints);
    for (auto& order : set.order)
        order = std::clamp(order, 0, kAdjustmentKinds - 1);
    for (auto& value : set.posterize)
        value = std::clamp(value, 2, 256);
    for (auto& value : set.thresholdLevel)
        value = std::clamp(value, 1, 255);
    for (auto& value : set.brightness)
        value = std::clamp(value, -100, 100);
    for (auto& value : set.contrast)
        value = std::clamp(value, -100, 100);
    for (int c = 0; c < 4; ++c) {
        // A middle value must be finite and above 0; -2 or a value that is not a number becomes
        // 1.0.
        if (!std::isfinite(set.levelsMid[c]) || set.levelsMid[c] <= 0)
            set.levelsMid[c] = 1.0;
    }
}

// The enabled flags have to come before the fields, because the reader uses them to tell which
// fields follow. Values are written as they stand; limits are applied on reading.
void C_KZRFormat::WriteAdjustmentSet(const C_AdjustmentSet& set) {
    WriteU32(kAdjustmentKinds);
    WriteBytes(set.enabled, sizeof set.enabled);
    WriteBytes(set.order, sizeof set.order);
    for (int kind = 0; kind < kAdjustmentKinds; ++kind)
        if (set.enabled[kind] != 0)
            ForEachStoredField(set, kind,
                               [this](const void* data, std::size_t size) { WriteBytes(data, size); });
}
