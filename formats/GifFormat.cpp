/*
 * Reads and writes GIF pictures, single or animated, and a bare LZW framing for embedding a
 * picture in another file. Reading runs one block ahead: ReadHeader and ScanForImage stop at the
 * first picture's data, and ReadFrame decodes it and scans on to the next, so Read must come
 * before ReadNextFrame. Animations are written by BeginFrames, WriteFrame and EndFrames, which
 * share the frame attributes, table flags and codec kept in the object. Failures, and the news
 * that more frames follow, travel as raised codes that the entry points return. Embedded 24-bit
 * pictures are coded as three separate channels, in parallel where possible.
 */
#include "formats/GifFormat.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <vector>

#include "formats/FormatUtil.h"
#include "image/Image.h"
#include "platform/LittleEndian.h"
#include "platform/ParallelRows.h"
#include "platform/TextCodec.h"

namespace {

constexpr BYTE kExtensionIntroducer = 0x21;  // '!'
constexpr BYTE kImageSeparator = 0x2C;       // ','
constexpr BYTE kTrailer = 0x3B;              // ';'
constexpr BYTE kGraphicControlLabel = 0xF9;
constexpr BYTE kCommentLabel = 0xFE;
constexpr BYTE kApplicationLabel = 0xFF;
constexpr int kMaxField = 0xFFFF;
// One sub-block holds 255 bytes: a comment piece and its NUL.
constexpr std::size_t kCommentPiece = 254;
// Embedded channel parts this large go to the disk as soon as they are written.
constexpr std::size_t kWritebackBytes = std::size_t{1} << 20;

// The smallest number of bits (at least 1) whose power of two holds count.
int BitsFor(int count) {
    // Growth stops at 8 bits, the largest GIF colour table: 5 colours give 3 bits, 256 give 8, and
    // a count of 1 still gives 1.
    int bits = 1;
    while ((1 << bits) < count && bits < 8)
        ++bits;
    return bits;
}

// Image row of the i-th row of an interlaced picture of the given height.
int InterlacedRow(int i, int height) {
    // c1, c2 and c3 are the running totals of rows after the first three passes. For height 10
    // they are 2, 3 and 5, so the rows arrive as 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
    const int c1 = (height + 7) / 8;
    const int c2 = c1 + (height + 3) / 8;
    const int c3 = c2 + (height + 1) / 4;
    if (i < c1)
        return 8 * i;
    if (i < c2)
        return 8 * (i - c1) + 4;
    if (i < c3)
        return 4 * (i - c2) + 2;
    return 2 * (i - c3) + 1;
}

// No LZW code yields more than 4096 pixels and none is shorter than 3 bits:
// a frame claiming more pixels than that from the bytes left cannot be whole,
// and is refused before its image is allocated.
void RequirePlausibleData(std::int64_t pixels, ULONGLONG bytesLeft) {
    // Counts the 3-bit codes that could still follow, rounding up by one byte: 8 bytes left give 9
    // * 8 / 3 = 24 codes.
    const std::int64_t most = (static_cast<std::int64_t>(bytesLeft) + 1) * 8 / 3 * kLzwMaxCodes;
    if (pixels > most)
        RaiseFormatError(FMT_TRUNCATED);
}

}  // namespace

C_GifFormat::C_GifFormat() = default;

C_GifFormat::~C_GifFormat() {
    m_comments.clear();
}

// Transparency is written when both this option and the frame's own flag are set; WriteFrameData
// combines the two.
void C_GifFormat::SetOptions(const GifFormatOptions& options) {
    m_gif89a = options.gif89a != 0;
    m_interlaced = options.interlaced != 0;
    m_saveTransparency = options.transparency != 0;
}

// Answers from the m_last copies, because ReadFrame has already scanned ahead and m_left, m_delay
// and the rest may describe the next frame.
void C_GifFormat::GetFrameAttributes(WORD& duration, WORD& undraw, int& x, int& y, int& transparency) {
    duration = static_cast<WORD>(m_lastDelay);
    undraw = static_cast<WORD>(m_lastDisposal);
    x = m_lastLeft;
    y = m_lastTop;
    transparency = m_lastTransparent ? 1 : 0;
}

// Sets what WriteFrameData puts out for the coming frame, so it must be called before that frame
// is written. Position, delay and disposal have an effect only in animations.
void C_GifFormat::SetFrameAttributes(WORD duration, WORD undraw, int x, int y, int transparency) {
    m_delay = duration;
    m_disposal = undraw;
    m_left = x;
    m_top = y;
    m_transparent = transparency != 0;
}

// WriteHeader uses this size for animations when both sides are positive, otherwise the size of
// the first image. ReadHeader overwrites it with the size from the file.
void C_GifFormat::SetCanvasSize(int width, int height) {
    m_canvasWidth = width;
    m_canvasHeight = height;
}

void C_GifFormat::GetCanvasSize(int& width, int& height) {
    width = m_canvasWidth;
    height = m_canvasHeight;
}

// WriteTrailer leaves the comments in place, so without this call the next file written by the
// same object would carry them too.
void C_GifFormat::EndWrite() {
    m_comments.clear();
}

// ---- reading ----------------------------------------------------------------

void C_GifFormat::ReadHeader() {
    // A file too short for the signature is another format's unless it
    // starts like a GIF.
    const ULONGLONG left = GetBytesLeft();
    BYTE signature[6] = {};
    if (left < sizeof signature) {
        const std::size_t have = static_cast<std::size_t>(left);
        ReadBytes(signature, have);
        const bool gif = have >= 3 && std::memcmp(signature, "GIF", 3) == 0;
        RaiseFormatError(gif ? FMT_READ_ERROR : FMT_NOT_RECOGNIZED);
    }
    ReadBytes(signature, sizeof signature);
    if (std::memcmp(signature, "GIF", 3) != 0)
        RaiseFormatError(FMT_NOT_RECOGNIZED);
    // Any version but 89a is read as 87a: its extensions are skipped.
    m_is89a = signature[3] == '8' && signature[4] == '9' && signature[5] == 'a';

    BYTE screen[7];
    ReadBytes(screen, sizeof screen);
    m_canvasWidth = LoadU16LE(screen);
    m_canvasHeight = LoadU16LE(screen + 2);
    const BYTE packed = screen[4];
    m_backgroundIndex = screen[5];
    // The three size bits give 2 to 256 entries: 0 means 2 << 0 = 2 and 7 means 2 << 7 = 256, so
    // rgb below has room for the largest table.
    m_paletteCount = 2 << (packed & 7);
    if (packed & 0x80) {
        BYTE rgb[256 * 3];
        ReadBytes(rgb, static_cast<std::size_t>(m_paletteCount) * 3);
        // The file stores red, green, blue, while RGBQUAD starts with blue, hence the reversed
        // indices.
        for (int i = 0; i < m_paletteCount; ++i)
            m_palette[i] = {rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i], 0};
    } else {
        // Without a global table the count from the size bits still stands, and grey entries serve
        // frames that bring no table of their own.
        C_Image::GetGreyPalette(m_palette);
    }
    m_loopCount = 0;
    m_comments.clear();
    m_endReached = false;
    m_imageFound = false;
    // Until a first image has been read, a trailer counts as truncation; ReadFrame clears the flag
    // so that later trailers end the frames normally.
    m_imageRequired = true;
}

// Each sub-block is a length byte and that many bytes of data, at most 255; a zero length ends the
// chain and is consumed here.
void C_GifFormat::SkipSubBlocks() {
    BYTE block[255];
    for (;;) {
        const BYTE count = ReadByte();
        if (count == 0)
            return;
        ReadBytes(block, count);
    }
}

// Called with the introducer already consumed. Each path reads through the terminating zero, so
// that ScanForImage goes on at the next block.
void C_GifFormat::ReadExtension() {
    const BYTE label = ReadByte();
    if (!m_is89a) {
        SkipSubBlocks();
        return;
    }
    BYTE block[256];
    switch (label) {
        case kGraphicControlLabel:
            for (;;) {
                const BYTE count = ReadByte();
                if (count == 0)
                    return;
                ReadBytes(block, count);
                // Sub-blocks of another size are read past and ignored. In the first byte, bit 0
                // is the transparency flag and bits 2 to 4 the disposal: 0x09 means transparent
                // with disposal 2. The values wait in the members for the image that follows.
                if (count == 4) {
                    m_transparent = (block[0] & 1) != 0;
                    m_disposal = (block[0] >> 2) & 7;
                    m_delay = LoadU16LE(block + 1);
                    m_transparentIndex = block[3];
                }
            }
        case kCommentLabel:
            for (;;) {
                const BYTE count = ReadByte();
                if (count == 0)
                    return;
                ReadBytes(block, count);
                // Text ends at the first NUL, if there is one, so the NUL that WriteTrailer adds
                // to each piece does not come back as part of the entry.
                const std::size_t length = strnlen(reinterpret_cast<const char*>(block), count);
                m_comments.push_back(
                    Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(block), length)));
            }
        case kApplicationLabel: {
            BYTE count = ReadByte();
            // The zero just read was the terminator; going on to SkipSubBlocks here would swallow
            // the start of the next block.
            if (count == 0)
                return;
            ReadBytes(block, count);
            if (count == 11 && std::memcmp(block, "NETSCAPE2.0", 11) == 0) {
                count = ReadByte();
                if (count == 0)
                    return;
                ReadBytes(block, count);
                if (count == 3 && block[0] == 1) {
                    const int loops = LoadU16LE(block + 1);
                    // The file's 0 means endless and becomes -1, because 0 in m_loopCount stands
                    // for a file without a loop block.
                    m_loopCount = loops == 0 ? -1 : loops;
                }
            }
            SkipSubBlocks();
            return;
        }
        default:
            SkipSubBlocks();
            return;
    }
}

// Reads from behind the separator up to the first byte of pixel data, and leaves the decoder ready
// for ReadFrameImage. A frame with an empty side is refused.
void C_GifFormat::ReadImageDescriptor() {
    BYTE descriptor[9];
    ReadBytes(descriptor, sizeof descriptor);
    m_left = LoadU16LE(descriptor);
    m_top = LoadU16LE(descriptor + 2);
    m_frameWidth = LoadU16LE(descriptor + 4);
    m_frameHeight = LoadU16LE(descriptor + 6);
    const BYTE packed = descriptor[8];
    if (m_frameWidth <= 0 || m_frameHeight == 0)
        RaiseFormatError(FMT_UNSUPPORTED);
    m_frameInterlaced = (packed & 0x40) != 0;
    if (packed & 0x80) {
        m_frameColorCount = 2 << (packed & 7);
        BYTE rgb[256 * 3];
        ReadBytes(rgb, static_cast<std::size_t>(m_frameColorCount) * 3);
        for (int i = 0; i < m_frameColorCount; ++i)
            m_framePalette[i] = {rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i], 0};
    } else {
        m_frameColorCount = m_paletteCount;
        // The frame gets its own copy of the global palette, so ReadFrameImage can use
        // m_framePalette whichever table applied.
        std::memcpy(m_framePalette, m_palette, sizeof m_palette);
    }
    m_minCodeSize = ReadByte();
    // The range must be checked before Init, since the byte comes straight from the file.
    if (m_minCodeSize < 2 || m_minCodeSize > 11)
        RaiseFormatError(FMT_UNSUPPORTED);
    m_decoder.Init(m_minCodeSize);
}

// Moves on to the next image and returns true with the file at its pixel data, or false at the
// trailer. Extensions met on the way fill the attributes of that image.
bool C_GifFormat::ScanForImage() {
    // A frame without a graphic control block must not inherit the delay, disposal or transparency
    // of the frame before it.
    m_left = 0;
    m_top = 0;
    m_delay = 0;
    m_disposal = 0;
    m_transparent = false;
    m_transparentIndex = 0;
    m_imageFound = false;
    for (;;) {
        const BYTE introducer = ReadByte();
        if (introducer == kTrailer) {
            // A file that ends before its first image is an error; after one image the trailer is
            // the normal end.
            if (m_imageRequired)
                RaiseFormatError(FMT_TRUNCATED);
            m_endReached = true;
            return false;
        }
        if (introducer == kExtensionIntroducer) {
            ReadExtension();
        } else if (introducer == kImageSeparator) {
            ReadImageDescriptor();
            m_imageFound = true;
            return true;
        }
        // Anything else between blocks is ignored.
    }
}

// The decoder's state carries over from row to row, so rows are decoded in stream order and
// interlacing changes only where each one lands. With a pixelStep of 3 the row goes through a line
// buffer and fills one byte of every pixel, which is how ReadEmbedded fills a single channel.
void C_GifFormat::ReadPlaneRows(BYTE* rows, int width, int height, int rowStride, int pixelStep,
                                bool interlaced) {
    // rows: the top row's first byte; the next row down is rowStride further
    // (negative for the bottom-up rows of an image).
    std::vector<BYTE> line;
    if (pixelStep != 1)
        line.resize(static_cast<std::size_t>(width));
    for (int i = 0; i < height; ++i) {
        const int y = interlaced ? InterlacedRow(i, height) : i;
        BYTE* row = rows + static_cast<std::ptrdiff_t>(y) * rowStride;
        if (pixelStep == 1) {
            m_decoder.DecodeRow(*this, row, width);
        } else {
            m_decoder.DecodeRow(*this, line.data(), width);
            for (int x = 0; x < width; ++x)
                row[static_cast<std::ptrdiff_t>(x) * pixelStep] = line[static_cast<std::size_t>(x)];
        }
    }
}

void C_GifFormat::ReadFrameImage(C_Image& image) {
    // Both sides are 16-bit fields, yet their product can be too large: 65535 x 65535 needs about
    // 4.29 billion bytes, twice the limit. This and the plausibility check come before the
    // allocation, so a few damaged header bytes cannot cause a huge one.
    if (!ImageSizeFits(m_frameWidth, m_frameHeight, 1))
        RaiseFormatError(FMT_NO_MEMORY);
    RequirePlausibleData(static_cast<std::int64_t>(m_frameWidth) * m_frameHeight, GetBytesLeft());
    CreateImageOrRaise(image, m_frameWidth, m_frameHeight, false, m_framePalette, m_frameColorCount);
    image.SetForegroundIndex(m_frameColorCount - 1);
    image.SetBackgroundIndex(m_backgroundIndex);
    image.SetTransparentIndex(m_transparentIndex);
    // Starts at the top row with a negative stride, because the image keeps its rows bottom-up.
    ReadPlaneRows(image.GetPixelAddress(0, 0), m_frameWidth, m_frameHeight, -image.GetRowBytes(), 1,
                  m_frameInterlaced);
}

// Reads the frame found by the last scan and scans for the next one.
void C_GifFormat::ReadFrame(C_Image& image, bool first) {
    m_image = &image;
    ReadFrameImage(image);
    // These copies must be taken before ScanForImage below resets the originals and fills them for
    // the next frame.
    m_lastDelay = m_delay;
    m_lastDisposal = m_disposal;
    m_lastLeft = m_left;
    m_lastTop = m_top;
    m_lastTransparent = m_transparent;
    m_width = m_frameWidth;
    m_height = m_frameHeight;
    m_bitsPerPixel = 8;
    // The screen's background index applies to the first frame; later frames get 0.
    if (first)
        m_backgroundIndex = 0;
    m_imageRequired = false;
    // Damage after a whole image only ends the frames.
    bool more = false;
    try {
        // The decoder may stop before the end of the frame's data, so the remainder is skipped to
        // bring the scan to a block boundary.
        m_decoder.SkipRest(*this);
        more = ScanForImage();
    } catch (const C_FormatError&) {
        more = false;
        m_endReached = true;
        m_imageFound = false;
    }
    // Success with further frames is also reported by raising its code. This stands outside the
    // try block, whose handler would otherwise take it for damage.
    if (more)
        RaiseFormatError(FMT_MORE_FRAMES);
}

// Reports the canvas size, which may differ from the first frame's, and sets it only if an image
// was found. The file goes back to its start for whoever reads it next; a failing seek there does
// not change the answer.
int C_GifFormat::Probe(CFile& file, int& width, int& height) {
    AttachFile(file);
    const int result = RunEntry([&] {
        ReadHeader();
        ScanForImage();
        width = m_canvasWidth;
        height = m_canvasHeight;
    });
    try {
        Seek(0, CFile::begin);
    } catch (const C_FormatError&) {
    }
    return result;
}

int C_GifFormat::Read(CFile& file, C_Image& image) {
    AttachFile(file);
    const int result = RunEntry([&] {
        ReadHeader();
        ScanForImage();
        ReadFrame(image, true);
    });
    // Only a failure rewinds the file. After FMT_MORE_FRAMES the position must stay at the next
    // frame's pixel data, where ReadNextFrame continues.
    if (result != FMT_OK && result != FMT_MORE_FRAMES) {
        try {
            Seek(0, CFile::begin);
        } catch (const C_FormatError&) {
        }
    }
    return result;
}

int C_GifFormat::ReadNextFrame(CFile&, C_Image& image) {
    return RunEntry([&] {
        // Only a frame that the last scan found can be read.
        if (!m_imageFound || m_endReached)
            RaiseFormatError(FMT_TRUNCATED);
        // Cleared before decoding: if the read fails midway, the position within the data is lost
        // and another call must not start from there.
        m_imageFound = false;
        ReadFrame(image, false);
    });
}

int C_GifFormat::ReadScaled(CFile& file, C_Image& image, int width, int height, int& outWidth,
                            int& outHeight) {
    return ShrinkFrameRead(Read(file, image), image, width, height, outWidth, outHeight);
}

int C_GifFormat::ReadNextFrameScaled(CFile& file, C_Image& image, int width, int height, int& outWidth,
                                     int& outHeight) {
    return ShrinkFrameRead(ReadNextFrame(file, image), image, width, height, outWidth, outHeight);
}

// Takes the result of a finished read. Failures pass through unchanged; otherwise the unscaled
// frame size is reported and the image shrunk.
int C_GifFormat::ShrinkFrameRead(int result, C_Image& image, int width, int height, int& outWidth,
                                 int& outHeight) {
    if (result != FMT_OK && result != FMT_MORE_FRAMES)
        return result;
    outWidth = m_width;
    outHeight = m_height;
    return RunEntry([&] {
        ShrinkImageToFit(image, width, height);
        // Raised again so that the caller still learns of further frames, while a failure in
        // shrinking takes precedence.
        if (result == FMT_MORE_FRAMES)
            RaiseFormatError(FMT_MORE_FRAMES);
    });
}

// ---- writing ----------------------------------------------------------------

void C_GifFormat::WriteWordValue(int value) {
    WriteWord(static_cast<WORD>(value));
}

void C_GifFormat::WriteColorTable(const RGBQUAD* table, int count, int bits) {
    BYTE rgb[256 * 3] = {};
    for (int i = 0; i < count && i < 256; ++i) {
        rgb[3 * i] = table[i].rgbRed;
        rgb[3 * i + 1] = table[i].rgbGreen;
        rgb[3 * i + 2] = table[i].rgbBlue;
    }
    // Writes the full power of two that the size bits promise: 5 colours with 3 bits go out as 8
    // entries, 24 bytes, the last three black.
    WriteBytes(rgb, static_cast<std::size_t>(3) << bits);
}

void C_GifFormat::WriteHeader(C_Image& image) {
    // GIF pixels are palette indices, so 24-bit images must be reduced by the caller first.
    if (!image.IsValid() || image.Is24Bit())
        RaiseFormatError(FMT_UNSUPPORTED);
    int width = 0, height = 0;
    image.GetSize(width, height);
    if (m_animation && m_canvasWidth > 0 && m_canvasHeight > 0) {
        width = m_canvasWidth;
        height = m_canvasHeight;
    }
    // The logical screen fields are 16-bit.
    if (width > kMaxField || height > kMaxField)
        RaiseFormatError(FMT_UNSUPPORTED);

    WriteBytes(m_gif89a ? "GIF89a" : "GIF87a", 6);
    WriteWordValue(width);
    WriteWordValue(height);
    const int count = image.GetColorCount();
    const int bits = BitsFor(count);
    BYTE packed = static_cast<BYTE>(bits - 1);
    // Bit 7 announces the table, bits 4 to 6 repeat the depth and bits 0 to 2 give the table size:
    // 256 colours make 0x80 | 0x70 | 0x07 = 0xF7.
    if (m_globalTable)
        packed |= static_cast<BYTE>(0x80 | ((bits - 1) << 4));
    const BYTE rest[3] = {packed, image.GetBackgroundIndex(), 0};
    WriteBytes(rest, 3);
    if (m_globalTable)
        WriteColorTable(image.GetPalette(), count, bits);

    if (m_gif89a && m_animation && m_globalTable && m_loopCount != 0) {
        static const BYTE kLoop[] = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S',  'C',
                                     'A',  'P',  'E',  '2', '.', '0', 0x03, 0x01};
        WriteBytes(kLoop, sizeof kLoop);
        // The reverse of ReadExtension: -1, endless, is stored as 0. A count of 0 writes no loop
        // block at all.
        WriteWordValue(m_loopCount == -1 ? 0 : m_loopCount);
        WriteByte(0);
    }
}

// Codes width bytes of each row, leaving out the row padding. A negative channel takes the rows as
// they are, for 8-bit images; 0 to 2 picks that byte out of each 3-byte pixel. The caller writes
// the code size and any terminator.
void C_GifFormat::WriteLzwImage(C_Image& image, int minCodeSize, bool interlaced, int channel) {
    int width = 0, height = 0;
    image.GetSize(width, height);
    m_encoder.Begin(*this, minCodeSize);
    std::vector<BYTE> line;
    if (channel >= 0)
        line.resize(static_cast<std::size_t>(width));
    for (int i = 0; i < height; ++i) {
        const int y = interlaced ? InterlacedRow(i, height) : i;
        const BYTE* row = image.GetPixelAddress(0, y);
        if (channel < 0) {
            m_encoder.Encode(row, static_cast<std::size_t>(width));
        } else {
            for (int x = 0; x < width; ++x)
                line[static_cast<std::size_t>(x)] = row[3 * x + channel];
            m_encoder.Encode(line.data(), line.size());
        }
    }
    m_encoder.Finish();
}

void C_GifFormat::WriteFrameData(C_Image& image) {
    if (!image.IsValid() || image.Is24Bit())
        RaiseFormatError(FMT_UNSUPPORTED);
    int width = 0, height = 0;
    image.GetSize(width, height);
    if (width > kMaxField || height > kMaxField)
        RaiseFormatError(FMT_UNSUPPORTED);
    const int count = image.GetColorCount();
    const int bits = BitsFor(count);
    const int transparentIndex = image.GetTransparentIndex();
    const bool transparent = m_transparent && m_saveTransparency;

    // The control block must precede the image it applies to. GIF87a has no such block, so delay,
    // disposal and transparency are dropped there.
    if (m_gif89a && (transparent || m_animation)) {
        BYTE packed = 0;
        // Disposal goes into bits 2 to 4: 2 becomes 0x08, and 0x09 with the transparency flag.
        if (m_animation)
            packed = static_cast<BYTE>((m_disposal << 2) & 0x1C);
        if (transparent)
            packed |= 1;
        const BYTE control[4] = {kExtensionIntroducer, kGraphicControlLabel, 4, packed};
        WriteBytes(control, 4);
        WriteWordValue(m_animation ? m_delay : 0);
        const BYTE tail[2] = {static_cast<BYTE>(transparent ? transparentIndex : 0), 0};
        WriteBytes(tail, 2);
    }

    WriteByte(kImageSeparator);
    // Positions outside the 16-bit fields are pinned to their edges.
    const int left = m_animation ? std::clamp(m_left, 0, kMaxField) : 0;
    const int top = m_animation ? std::clamp(m_top, 0, kMaxField) : 0;
    WriteWordValue(left);
    WriteWordValue(top);
    WriteWordValue(width);
    WriteWordValue(height);
    BYTE packed = m_interlaced ? 0x40 : 0;
    // The first frame relies on the global table; BeginFrames clears m_globalTable afterwards, so
    // later frames may carry their own.
    const bool localTable = m_localTables && !m_globalTable;
    if (localTable)
        packed |= static_cast<BYTE>(0x80 | (bits - 1));
    WriteByte(packed);
    if (localTable)
        WriteColorTable(image.GetPalette(), count, bits);

    // LZW code sizes start at 2, so a two-colour image has a 1-bit table but is coded with size 2.
    WriteByte(static_cast<BYTE>(std::max(2, bits)));
    WriteLzwImage(image, std::max(2, bits), m_interlaced, -1);
    // A zero length ends the image's sub-blocks.
    WriteByte(0);
}

void C_GifFormat::WriteTrailer() {
    if (m_gif89a) {
        if (!m_comments.empty()) {
            const BYTE head[2] = {kExtensionIntroducer, kCommentLabel};
            WriteBytes(head, 2);
            // An entry too long for one sub-block goes out in pieces, each a
            // sub-block of its own that ends with a NUL, so every piece reads
            // back as one entry and a rewrite keeps the same blocks.
            for (const std::string& comment : m_comments) {
                const std::string text = Utf8ToCp1252(comment);
                std::size_t at = 0;
                // Runs at least once, so an empty comment goes out as a lone NUL with count 1; a
                // count of 0 would end the comment block early. A text of 300 bytes becomes pieces
                // of 254 and 46, and the longest piece fills block exactly: count, 254 bytes and
                // NUL.
                do {
                    const std::size_t n = std::min(kCommentPiece, text.size() - at);
                    BYTE block[256];
                    block[0] = static_cast<BYTE>(n + 1);
                    std::memcpy(block + 1, text.data() + at, n);
                    block[1 + n] = 0;
                    WriteBytes(block, n + 2);
                    at += n;
                } while (at < text.size());
            }
            WriteByte(0);
        }
        static const BYTE kApplication[] = {0x21, 0xFF, 0x0B, 'Q', 'u', 'o', 'r', 'v',
                                            'i',  's',  't',  '2', '0', '0', 0x00};
        WriteBytes(kApplication, sizeof kApplication);
    }
    WriteByte(kTrailer);
}

// Writes a single still image: with m_animation off, position, delay and loop count are left out.
int C_GifFormat::Write(CFile& file, C_Image& image) {
    AttachFile(file);
    return RunWriteEntry([&] {
        m_image = &image;
        m_animation = false;
        m_globalTable = true;
        WriteHeader(image);
        WriteFrameData(image);
        WriteTrailer();
    });
}

// Writes the header and the first frame. The loop block and the global table come from this call,
// so the loop count, canvas size and first frame's attributes must be set before it.
int C_GifFormat::BeginFrames(CFile& file, C_Image& image) {
    AttachFile(file);
    return RunWriteEntry([&] {
        m_image = &image;
        m_animation = true;
        m_globalTable = true;
        WriteHeader(image);
        WriteFrameData(image);
        m_globalTable = false;
    });
}

int C_GifFormat::WriteFrame(CFile&, C_Image& image) {
    return RunWriteEntry([&] {
        m_image = &image;
        WriteFrameData(image);
    });
}

// Writes the last frame as well as the trailer, so that image must not be passed to WriteFrame
// too.
int C_GifFormat::EndFrames(CFile&, C_Image& image) {
    return RunWriteEntry([&] {
        m_image = &image;
        WriteFrameData(image);
        WriteTrailer();
    });
}

// ---- embedded framing -----------------------------------------------------

void C_GifFormat::PatchDword(ULONGLONG at, ULONGLONG value) {
    if (value > 0xFFFFFFFFull)
        RaiseFormatError(FMT_WRITE_ERROR);
    const ULONGLONG back = GetPosition();
    Seek(static_cast<LONGLONG>(at), CFile::begin);
    WriteDword(static_cast<DWORD>(value));
    Seek(static_cast<LONGLONG>(back), CFile::begin);
}

int C_GifFormat::WriteEmbedded(CFile& file, C_Image& image) {
    return WriteEmbeddedFrom(file, image, nullptr);
}

int C_GifFormat::WriteEmbedded(CFile& file, C_Image& image, LzwChannelBytes (&coded)[3]) {
    return WriteEmbeddedFrom(file, image, &coded);
}

// coded holds channels coded beforehand, or is null to code them here. Ready-made parts must come
// from this same image with kChannelCodeSize, since nothing here compares them with it.
int C_GifFormat::WriteEmbeddedFrom(CFile& file, C_Image& image, LzwChannelBytes (*coded)[3]) {
    AttachFile(file);
    return RunEntry([&] {
        if (!image.IsValid())
            RaiseFormatError(FMT_UNSUPPORTED);
        int width = 0, height = 0;
        image.GetSize(width, height);
        if (width > kMaxField || height > kMaxField)
            RaiseFormatError(FMT_UNSUPPORTED);
        const bool is24 = image.Is24Bit();
        const int minCodeSize = is24 ? kChannelCodeSize : std::max(2, BitsFor(image.GetColorCount()));
        if (coded != nullptr && !is24)
            RaiseFormatError(FMT_UNSUPPORTED);
        // The leading zero marks the form with offsets. ReadEmbedded takes any other first byte as
        // the code size, which is at least 2, so the two cannot be confused.
        WriteByte(0);
        const ULONGLONG streamEndAt = GetPosition();
        // Layout: end offset in bytes 0 to 3, code size in 4, width in 5 and 6, height in 7 and 8.
        BYTE head[9] = {0, 0, 0, 0, static_cast<BYTE>(minCodeSize)};
        StoreU16LE(head + 5, static_cast<WORD>(width));
        StoreU16LE(head + 7, static_cast<WORD>(height));
        if (!is24) {
            WriteBytes(head, sizeof head);
            WriteLzwImage(image, minCodeSize, false, -1);
            // The coded length is unknown until the pixels are out, so the end offset is written
            // as zero and filled in afterwards.
            PatchDword(streamEndAt, GetPosition());
            return;
        }
        // The three channels are coded side by side in memory; each part's
        // end offset, and the stream's, then go out in front of its bytes.
        LzwChannelBytes own[3];
        LzwChannelBytes(&parts)[3] = coded != nullptr ? *coded : own;
        if (coded == nullptr)
            EncodeChannels(image, minCodeSize, parts);
        // Offsets are absolute file positions, each part being preceded by 4 bytes for its own
        // end. With streamEndAt 1 and parts of 100, 50 and 70 bytes, the part ends are 114, 168
        // and 242, the last being the stream's end.
        ULONGLONG end = streamEndAt + sizeof head;
        for (const LzwChannelBytes& part : parts)
            end += 4 + part.size();
        if (end > 0xFFFFFFFFull)
            RaiseFormatError(FMT_WRITE_ERROR);
        StoreU32LE(head, static_cast<DWORD>(end));
        WriteBytes(head, sizeof head);
        ULONGLONG partEnd = streamEndAt + sizeof head;
        for (const LzwChannelBytes& part : parts) {
            partEnd += 4 + part.size();
            WriteDword(static_cast<DWORD>(partEnd));
            WriteBytes(part.data(), part.size());
            // A large part starts for the disk while the next is copied.
            if (part.size() >= kWritebackBytes)
                StartWriteback(partEnd - part.size(), part.size());
        }
    });
}

namespace {

// Collects the encoder's output in a vector it does not own, which must outlive it.
class MemorySink : public C_LzwByteSink {
public:
    explicit MemorySink(LzwChannelBytes& out) : m_out(out) {}
    void WriteLzwBytes(const void* source, std::size_t count) override {
        const auto* bytes = static_cast<const BYTE*>(source);
        m_out.insert(m_out.end(), bytes, bytes + count);
    }

private:
    LzwChannelBytes& m_out;
};

void EncodeChannel(const C_Image& image, int minCodeSize, int channel, LzwChannelBytes& out) {
    int width = 0, height = 0;
    image.GetSize(width, height);
    // Room for a byte a pixel: noisy photographs code to nearly that, and
    // growing a vector of many megabytes copies it into fresh pages. A page
    // at least, which the smallest plane takes anyway.
    out.reserve(
        std::max<std::size_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 4096));
    MemorySink sink(out);
    // Each channel needs an encoder of its own; m_encoder cannot serve three at once.
    auto encoder = std::make_unique<C_LzwEncoder>();
    encoder->Begin(sink, minCodeSize);
    std::vector<BYTE> line(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        const BYTE* row = image.GetPixelAddress(0, y);
        for (int x = 0; x < width; ++x)
            line[static_cast<std::size_t>(x)] = row[3 * x + channel];
        encoder->Encode(line.data(), line.size());
    }
    encoder->Finish();
}

// The three channels of a plane side by side on the shared thread pool; run
// catches whatever its channel throws.
template <class Run>
void RunChannels(Run& run) {
    ParallelRows(3, 1, [&](int first, int end) {
        for (int channel = first; channel < end; ++channel)
            run(channel);
    });
}

}  // namespace

// An exception must not leave a pool thread's work, so each channel stores its own in a separate
// slot, needing no lock. The first in channel order is then rethrown here, on the calling thread.
void C_GifFormat::EncodeChannels(const C_Image& image, int minCodeSize, LzwChannelBytes (&parts)[3]) {
    std::exception_ptr failed[3];
    auto run = [&](int channel) {
        try {
            EncodeChannel(image, minCodeSize, channel, parts[channel]);
        } catch (...) {
            failed[channel] = std::current_exception();
        }
    };
    RunChannels(run);
    for (const std::exception_ptr& error : failed)
        if (error)
            std::rethrow_exception(error);
}

namespace {

// A channel decoder that runs past the stream's end (damaged data reads on
// into what follows), or meets a failing read, throws OutOfBytes, so that
// the caller decodes from the file one channel after another as before.
struct OutOfBytes {};

class FileSource : public C_LzwByteSource {
public:
    // Reads [from, limit) of the descriptor by position, so sources on
    // several threads share it.
    FileSource(int descriptor, ULONGLONG from, ULONGLONG limit)
        : m_descriptor(descriptor), m_next(from), m_limit(limit), m_buffer(kChunk) {}
    // Fills the whole request, across buffer refills if necessary, or throws OutOfBytes.
    void ReadLzwBytes(void* destination, std::size_t count) override {
        auto* out = static_cast<BYTE*>(destination);
        while (count > 0) {
            if (m_pos == m_end)
                Refill();
            const std::size_t take = std::min(count, m_end - m_pos);
            std::memcpy(out, m_buffer.data() + m_pos, take);
            m_pos += take;
            out += take;
            count -= take;
        }
    }

private:
    static constexpr std::size_t kChunk = std::size_t{1} << 18;

    // Called with the buffer used up. pread leaves the shared file position alone and may return
    // less than asked, so m_next advances by what really arrived; an interrupted call is repeated.
    void Refill() {
        if (m_next >= m_limit)
            throw OutOfBytes{};
        const auto want = static_cast<std::size_t>(std::min<ULONGLONG>(kChunk, m_limit - m_next));
        ssize_t got = -1;
        do {
            got = ::pread(m_descriptor, m_buffer.data(), want, static_cast<off_t>(m_next));
        } while (got < 0 && errno == EINTR);
        // A failing read is the file reader's to report.
        if (got <= 0)
            throw OutOfBytes{};
        m_pos = 0;
        m_end = static_cast<std::size_t>(got);
        m_next += static_cast<ULONGLONG>(got);
    }

    int m_descriptor;
    ULONGLONG m_next;
    ULONGLONG m_limit;
    std::vector<BYTE> m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
};

}  // namespace

// Expects the file just behind the embedded header. False means that the position is back there
// and the caller must decode one channel after another, overwriting whatever rows were filled.
// After true the position is unspecified and the caller seeks to the stream's end.
bool C_GifFormat::DecodeChannels(C_Image& image, int minCodeSize, DWORD streamEnd) {
    // The channels are decoded side by side, each reading its part by
    // position; anything unusual is left to the reader of the file.
    const int descriptor = GetFileHandle();
    const ULONGLONG start = GetPosition();
    if (descriptor < 0 || streamEnd <= start || streamEnd > GetLength())
        return false;
    ULONGLONG from[3] = {};
    ULONGLONG at = start;
    for (int channel = 0; channel < 3; ++channel) {
        // at starts below streamEnd and each accepted partEnd is at most streamEnd, so this
        // subtraction cannot wrap around.
        bool usable = streamEnd - at >= 4;
        if (usable) {
            Seek(static_cast<LONGLONG>(at), CFile::begin);
            const DWORD partEnd = ReadDword();
            // The data starts behind the 4-byte end offset: with start 10 and a first part end of
            // 114, channel 0 reads from 14 and channel 1 from 118.
            from[channel] = at + 4;
            usable = partEnd >= from[channel] && partEnd <= streamEnd;
            at = partEnd;
        }
        if (!usable) {
            Seek(static_cast<LONGLONG>(start), CFile::begin);
            return false;
        }
    }
    int width = 0, height = 0;
    image.GetSize(width, height);
    const int rowStride = -image.GetRowBytes();
    BYTE* const top = image.GetPixelAddress(0, 0);
    std::exception_ptr failed[3];
    bool ranOut[3] = {};
    auto run = [&](int channel) {
        try {
            auto decoder = std::make_unique<C_LzwDecoder>();
            // The limit is the stream's end, not the part's, so a damaged channel reads on into
            // the next part just as the one-by-one reader would.
            FileSource source(descriptor, from[channel], streamEnd);
            decoder->Init(minCodeSize);
            for (int y = 0; y < height; ++y)
                decoder->DecodeRow(source, top + static_cast<std::ptrdiff_t>(y) * rowStride + channel, width,
                                   3);
        } catch (const OutOfBytes&) {
            ranOut[channel] = true;
        } catch (const std::bad_alloc&) {
            ranOut[channel] = true;  // one by one needs less memory
        } catch (...) {
            failed[channel] = std::current_exception();
        }
    };
    RunChannels(run);
    // The first channel in file order that failed decides, as it did reading
    // the file one channel after another.
    for (int channel = 0; channel < 3; ++channel) {
        if (ranOut[channel]) {
            Seek(static_cast<LONGLONG>(start), CFile::begin);
            return false;
        }
        if (failed[channel])
            std::rethrow_exception(failed[channel]);
    }
    return true;
}

// Decodes into an image the caller has already created; its size must equal the stored one and its
// depth decides between one plane and three channels.
int C_GifFormat::ReadEmbedded(CFile& file, C_Image& image) {
    AttachFile(file);
    return RunEntry([&] {
        const BYTE first = ReadByte();
        const bool withOffsets = first == 0;
        DWORD streamEnd = 0;
        int minCodeSize = first;
        if (withOffsets) {
            streamEnd = ReadDword();
            minCodeSize = ReadByte();
        }
        const int width = ReadWord();
        const int height = ReadWord();
        int imageWidth = 0, imageHeight = 0;
        if (image.IsValid())
            image.GetSize(imageWidth, imageHeight);
        if (!image.IsValid() || width != imageWidth || height != imageHeight)
            RaiseFormatError(FMT_UNSUPPORTED);
        if (minCodeSize < 2 || minCodeSize > 11)
            RaiseFormatError(FMT_UNSUPPORTED);
        // Checks one plane's pixels, also for 24-bit images, before any decoding starts.
        RequirePlausibleData(static_cast<std::int64_t>(width) * height, GetBytesLeft());

        const int rowStride = -image.GetRowBytes();
        if (!image.Is24Bit()) {
            m_decoder.Init(minCodeSize);
            ReadPlaneRows(image.GetPixelAddress(0, 0), width, height, rowStride, 1, false);
            // Without an end offset to seek to, the decoder itself has to read through the end of
            // the data.
            if (!withOffsets)
                m_decoder.ReadTrailingCode(*this);
        } else if (!withOffsets || !DecodeChannels(image, minCodeSize, streamEnd)) {
            // Serves streams without offsets and those DecodeChannels handed back. With offsets,
            // each channel begins at the position its predecessor's end offset names, wherever
            // that decoder stopped.
            for (int channel = 0; channel < 3; ++channel) {
                DWORD partEnd = 0;
                if (withOffsets)
                    partEnd = ReadDword();
                m_decoder.Init(minCodeSize);
                ReadPlaneRows(image.GetPixelAddress(0, 0) + channel, width, height, rowStride, 3, false);
                if (withOffsets)
                    Seek(partEnd, CFile::begin);
                else
                    m_decoder.ReadTrailingCode(*this);
            }
        }
        // Leaves the file right behind the embedded picture, whichever way it was decoded, so the
        // caller can read on from there.
        if (withOffsets)
            Seek(streamEnd, CFile::begin);
    });
}
