/*
 * Reads and writes run-length encoded PCX pictures a scan line at a time through a work buffer. A
 * read takes the header, picks a layout from its plane and bit counts, checks the sizes, creates
 * the image, then expands each line and unpacks it into a row; ReadHeader must run first because
 * ReadImage works from the size it sets. A write fills the header, packs and compresses each row,
 * and ends with a palette for 256-colour files. The run in m_runCount and the pending bytes in
 * m_out outlive single calls, so both are reset for each picture.
 */
#include "formats/PcxFormat.h"

#include <cstring>

#include "formats/FormatUtil.h"
#include "image/Image.h"

namespace {

enum PcxKind { kMono, kPacked16, kPlanar16, kIndexed256, kTrueColor };

}  // namespace

void C_PcxFormat::ReadHeader() {
    // Too short for the header: damaged when it starts like a PCX file, else
    // not one (the next format may take it).
    if (GetBytesLeft() < sizeof m_header) {
        const bool pcx = GetBytesLeft() > 0 && ReadByte() == 10;
        Seek(0, CFile::begin);
        RaiseFormatError(pcx ? FMT_READ_ERROR : FMT_NOT_RECOGNIZED);
    }
    ReadBytes(&m_header, sizeof m_header);
    if (m_header.manufacturer != 10 || m_header.version > 6 || m_header.planes > 4) {
        // Going back to the start lets another format read the file from its first byte.
        Seek(0, CFile::begin);
        RaiseFormatError(FMT_NOT_RECOGNIZED);
    }
    // Both corners belong to the picture, so xMin 0 and xMax 639 give 640. Reversed corners give
    // zero or less, which ReadImage refuses.
    m_width = static_cast<int>(m_header.xMax) - static_cast<int>(m_header.xMin) + 1;
    m_height = static_cast<int>(m_header.yMax) - static_cast<int>(m_header.yMin) + 1;
}

int C_PcxFormat::Probe(CFile& file, int& width, int& height) {
    return RunProbe(file, [&] {
        ReadHeader();
        width = m_width;
        height = m_height;
    });
}

// Fills exactly size bytes. A run that reaches past the end keeps its rest in m_runCount for the
// next call: with 10 bytes left, a run of 15 sets 10 and carries 5. Lines must therefore be
// decoded in file order.
void C_PcxFormat::DecodeLine(BYTE* line, std::size_t size) {
    std::size_t i = 0;
    while (i < size) {
        if (m_runCount > 0) {
            // A run may go on from the previous line.
            const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(m_runCount), size - i);
            std::memset(line + i, m_runValue, n);
            i += n;
            m_runCount -= static_cast<int>(n);
            continue;
        }
        const BYTE b = ReadByte();
        // Two set top bits mark a run and the low six bits give its length, so C5 07 means five
        // bytes of 07. A length of zero stores nothing and the loop reads on.
        if ((b & 0xC0) == 0xC0) {
            m_runCount = b & 0x3F;
            m_runValue = ReadByte();
        } else {
            line[i++] = b;
        }
    }
}

void C_PcxFormat::ReadImage(C_Image& image) {
    const int planes = m_header.planes;
    const int bits = m_header.bitsPerPixel;
    PcxKind kind;
    if (planes == 1 && bits == 1)
        kind = kMono;
    else if (planes == 1 && bits == 4)
        kind = kPacked16;
    else if (planes == 1 && bits == 8)
        kind = kIndexed256;
    else if (planes == 3 && bits == 8)
        kind = kTrueColor;
    else if (planes == 4 && bits == 1)
        kind = kPlanar16;
    else
        RaiseFormatError(FMT_UNSUPPORTED);
    m_planar = kind == kPlanar16;
    if (m_width < 1 || m_height < 1)
        RaiseFormatError(FMT_UNSUPPORTED);

    // Every plane line must hold a whole row of pixels.
    const std::int64_t w = m_width;
    // The least a plane line may hold, rounded up to whole bytes: 10 pixels need 2 bytes at one
    // bit, 5 when packed and 10 at eight bits. A longer bytesPerLine is accepted; its padding is
    // decoded but not used.
    std::int64_t rowBytes = 0;
    switch (kind) {
        case kMono:
        case kPlanar16:
            rowBytes = (w + 7) / 8;
            break;
        case kPacked16:
            rowBytes = (w + 1) / 2;
            break;
        default:
            rowBytes = w;
            break;
    }
    const std::size_t bytesPerLine = m_header.bytesPerLine;
    if (static_cast<std::int64_t>(bytesPerLine) < rowBytes)
        RaiseFormatError(FMT_UNSUPPORTED);
    const bool is24 = kind == kTrueColor;

    // A pair of bytes decodes to at most 63 bytes: a file too short for the
    // image is refused before anything is allocated.
    const std::size_t lineSize = bytesPerLine * static_cast<std::size_t>(planes);
    const std::uint64_t decoded = static_cast<std::uint64_t>(lineSize) * static_cast<std::uint64_t>(m_height);
    const std::uint64_t length = GetLength();
    // The first test keeps the unsigned subtraction from wrapping. The factor 32 rounds up the
    // 31.5 bytes that one file byte can yield, so 100 bytes after the header allow at most 3200
    // decoded ones.
    if (length < sizeof(PcxHeader) || (length - sizeof(PcxHeader)) * 32 < decoded)
        RaiseFormatError(FMT_READ_ERROR);
    if (!ImageSizeFits(m_width, m_height, is24 ? 3 : 1))
        RaiseFormatError(FMT_NO_MEMORY);

    RGBQUAD table[256] = {};
    int colors = 0;
    if (kind == kMono) {
        colors = 2;
        table[0] = {0, 0, 0, 0};
        table[1] = {255, 255, 255, 0};
    } else if (kind != kTrueColor) {
        colors = kind == kIndexed256 ? 256 : 16;
        if (colors == 256)
            C_Image::GetGreyPalette(table);
        bool found = false;
        // The long palette is the last 769 bytes: a marker byte of 12, then 256 colours of three
        // bytes.
        if (m_header.version > 4 && length >= sizeof(PcxHeader) + 769) {
            Seek(static_cast<LONGLONG>(length - 769), CFile::begin);
            if (ReadByte() == 12) {
                ReadBytes(m_palette768, sizeof m_palette768);
                found = true;
            }
            // Needed whether or not the marker matched, because the pixel data starts right behind
            // the header.
            Seek(sizeof(PcxHeader), CFile::begin);
        }
        const BYTE* source = found ? m_palette768 : m_header.colorMap;
        // Without a trailing palette, 16 colours come from the header's map, while 256 colours
        // keep the grey table set above, hence zero entries.
        const int entries = found ? colors : (colors == 16 ? 16 : 0);
        for (int i = 0; i < entries; ++i)
            table[i] = {source[3 * i + 2], source[3 * i + 1], source[3 * i], 0};
    }
    CreateImageOrRaise(image, m_width, m_height, is24, is24 ? nullptr : table, colors);
    m_image = &image;

    AllocWorkBuffer(lineSize, false);
    BYTE* line = GetWorkBuffer();
    m_runCount = 0;
    m_runValue = 0;
    SetReadBuffering(true);
    for (int y = 0; y < m_height; ++y) {
        DecodeLine(line, lineSize);
        BYTE* p = image.GetPixelAddress(0, y);
        switch (kind) {
            case kMono:
                // The leftmost pixel is the top bit: x = 10 is bit 5 of byte 1.
                for (int x = 0; x < m_width; ++x)
                    p[x] = (line[x >> 3] >> (7 - (x & 7))) & 1;
                break;
            case kPacked16:
                for (int x = 0; x < m_width; ++x)
                    p[x] = (x & 1) ? (line[x >> 1] & 0x0F) : (line[x >> 1] >> 4);
                break;
            case kPlanar16:
                // Each plane adds one bit of the index, plane 0 the lowest: bits 1, 0, 1, 0 from
                // planes 0 to 3 give 5.
                for (int x = 0; x < m_width; ++x) {
                    const int shift = 7 - (x & 7);
                    BYTE v = 0;
                    for (int plane = 0; plane < 4; ++plane)
                        v |= static_cast<BYTE>(((line[plane * bytesPerLine + (x >> 3)] >> shift) & 1)
                                               << plane);
                    p[x] = v;
                }
                break;
            case kIndexed256:
                std::memcpy(p, line, static_cast<std::size_t>(m_width));
                break;
            case kTrueColor:
                // The line holds all red bytes, then all green, then all blue; the image wants
                // them interleaved as B,G,R.
                for (int x = 0; x < m_width; ++x) {
                    p[3 * x] = line[2 * bytesPerLine + x];
                    p[3 * x + 1] = line[bytesPerLine + x];
                    p[3 * x + 2] = line[x];
                }
                break;
        }
    }
}

int C_PcxFormat::Read(CFile& file, C_Image& image) {
    AttachFile(file);
    const int result = RunEntry(
        [&] {
            ReadHeader();
            ReadImage(image);
        },
        true);
    SetReadBuffering(false);
    FreeWorkBuffer();
    return result;
}

// ---- writing --------------------------------------------------------------

void C_PcxFormat::PutEncoded(BYTE value) {
    // The buffer is emptied only when the next byte finds it full, so up to 2000 bytes stay
    // pending until FlushEncoded writes them.
    if (m_outCount == static_cast<int>(sizeof m_out)) {
        WriteBytes(m_out, sizeof m_out);
        m_outCount = 0;
    }
    m_out[m_outCount++] = value;
}

void C_PcxFormat::FlushEncoded() {
    if (m_outCount > 0)
        WriteBytes(m_out, static_cast<std::size_t>(m_outCount));
    m_outCount = 0;
}

// A count has six bits, so 100 equal bytes become runs of 63 and 37. The line covers all planes,
// and a run may cross from one plane into the next but not into the next scan line.
void C_PcxFormat::EncodeLine(const BYTE* line, std::size_t size) {
    std::size_t i = 0;
    while (i < size) {
        const BYTE value = line[i];
        std::size_t run = 1;
        while (i + run < size && run < 63 && line[i + run] == value)
            ++run;
        if (run >= 2) {
            PutEncoded(static_cast<BYTE>(0xC0 | run));
            PutEncoded(value);
        } else if (value >= 0xC0) {
            // A single byte from 0xC0 up would be read as a count, so it is written as a run of
            // one.
            PutEncoded(0xC1);
            PutEncoded(value);
        } else {
            PutEncoded(value);
        }
        i += run;
    }
}

void C_PcxFormat::WriteImage(C_Image& image) {
    if (!image.IsValid())
        RaiseFormatError(FMT_UNSUPPORTED);
    m_image = &image;
    image.GetSize(m_width, m_height);
    const bool is24 = image.Is24Bit();
    const int colors = image.GetColorCount();

    std::memset(&m_header, 0, sizeof m_header);
    m_header.manufacturer = 10;
    m_header.version = 5;
    m_header.encoding = 1;
    int bits = 8;
    int planes = 1;
    if (is24) {
        planes = 3;
    } else if (colors > 16) {
        bits = 8;
    } else {
        // One colour too: a 1-bit file would read back as black and white.
        bits = 4;
        const RGBQUAD* table = image.GetPalette();
        for (int i = 0; i < 16 && i < colors; ++i) {
            m_header.colorMap[3 * i] = table[i].rgbRed;
            m_header.colorMap[3 * i + 1] = table[i].rgbGreen;
            m_header.colorMap[3 * i + 2] = table[i].rgbBlue;
        }
    }
    // Rounded up to an even number of bytes: 5 pixels at 4 bits are 20 bits and take 4 bytes, at 8
    // bits they take 6.
    const std::int64_t bytesPerLine = (static_cast<std::int64_t>(m_width) * bits + 15) / 16 * 2;
    // The header's 16-bit fields must hold the size.
    if (m_width > 65535 || m_height > 65535 || bytesPerLine > 65535)
        RaiseFormatError(FMT_UNSUPPORTED);
    m_header.bitsPerPixel = static_cast<BYTE>(bits);
    m_header.xMax = static_cast<WORD>(m_width - 1);
    m_header.yMax = static_cast<WORD>(m_height - 1);
    m_header.hRes = 300;
    m_header.vRes = 300;
    m_header.planes = static_cast<BYTE>(planes);
    m_header.bytesPerLine = static_cast<WORD>(bytesPerLine);
    m_header.paletteInfo = 1;
    m_header.hScreenSize = static_cast<WORD>(m_width);
    m_header.vScreenSize = static_cast<WORD>(m_height);

    const std::size_t bpl = static_cast<std::size_t>(bytesPerLine);
    const std::size_t lineSize = bpl * static_cast<std::size_t>(planes);
    AllocWorkBuffer(lineSize, false);
    BYTE* line = GetWorkBuffer();
    // The pixel loops do not touch the padding of 8-bit and 24-bit lines, so it stays zero from
    // here on.
    std::memset(line, 0, lineSize);
    WriteBytes(&m_header, sizeof m_header);

    m_outCount = 0;
    for (int y = 0; y < m_height; ++y) {
        const BYTE* p = image.GetPixelAddress(0, y);
        if (is24) {
            for (int x = 0; x < m_width; ++x) {
                line[x] = p[3 * x + 2];
                line[bpl + x] = p[3 * x + 1];
                line[2 * bpl + x] = p[3 * x];
            }
        } else if (bits == 8) {
            std::memcpy(line, p, static_cast<std::size_t>(m_width));
        } else {
            // Cleared for every row, since the two pixels of a byte are merged with OR and old
            // bits would show through.
            std::memset(line, 0, bpl);
            for (int x = 0; x < m_width; ++x)
                line[x >> 1] |= static_cast<BYTE>((p[x] & 0x0F) << ((x & 1) ? 0 : 4));
        }
        EncodeLine(line, lineSize);
    }
    FlushEncoded();

    // Must follow FlushEncoded: WriteBytes bypasses m_out, so an earlier palette would land in
    // front of the last pixels.
    if (!is24 && bits == 8) {
        BYTE palette[769];
        palette[0] = 12;
        const RGBQUAD* table = image.GetPalette();
        for (int i = 0; i < 256; ++i) {
            palette[1 + 3 * i] = table[i].rgbRed;
            palette[2 + 3 * i] = table[i].rgbGreen;
            palette[3 + 3 * i] = table[i].rgbBlue;
        }
        WriteBytes(palette, sizeof palette);
    }
}

int C_PcxFormat::Write(CFile& file, C_Image& image) {
    AttachFile(file);
    const int result = RunWriteEntry([&] { WriteImage(image); });
    FreeWorkBuffer();
    return result;
}
