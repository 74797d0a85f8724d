/*
 * Reads and writes the P1 to P6 bitmaps, grey maps and pixel maps. On reading, ReadHeader stops
 * one character past the last header number, then ReadPixels builds the palette and the scale
 * table from m_maxValue and fills the image row by row, so the header has to come first. Text
 * variants fetch their samples through SkipBlanks, binary ones load a whole row at a time. Write
 * picks the variant from the image's colours and m_binary; its text samples go through
 * WriteNumber, which tracks the line length in m_lineChars.
 */
#include "formats/PnmFormat.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "formats/FormatUtil.h"
#include "image/Image.h"
#include "platform/LittleEndian.h"

namespace {

// Takes the int that ReadByte's result is held in and compares against a fixed list, so the
// outcome does not depend on the locale as isspace would.
bool IsBlank(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Perceived brightness, for choosing which bitmap entry is black.
int Luminance(const RGBQUAD& q) {
    // The weights add up to 1000, so white gives 255000, well inside an int. The sum is not
    // divided back, because it is only compared with another one.
    return q.rgbRed * 299 + q.rgbGreen * 587 + q.rgbBlue * 114;
}

}  // namespace

// ---- reading --------------------------------------------------------------

int C_PnmFormat::SkipBlanks() {
    // Returns the first character that is neither blank nor part of a comment. That character is
    // already consumed, so the caller has to use it.
    for (;;) {
        const int c = ReadByte();
        if (IsBlank(c))
            continue;
        if (c == '#') {
            // A comment runs to the end of its line. With CR LF the loop stops at the CR, and the
            // LF is then skipped as a blank.
            int d;
            do {
                d = ReadByte();
            } while (d != '\n' && d != '\r');
            continue;
        }
        return c;
    }
}

int C_PnmFormat::ReadNumber() {
    int c = SkipBlanks();
    // No sign is accepted, so the result is never negative.
    if (c < '0' || c > '9')
        RaiseFormatError(FMT_UNSUPPORTED);
    long long value = 0;
    for (;;) {
        value = value * 10 + (c - '0');
        // Tested after each digit, so value is at most 0x7FFFFFFF before the next multiplication
        // by 10 and the long long cannot overflow.
        if (value > 0x7FFFFFFF)
            RaiseFormatError(FMT_UNSUPPORTED);
        // The character after the digits is consumed; the end of the file
        // ends the last number of a file without a final line feed.
        try {
            c = ReadByte();
        } catch (const C_FormatError& e) {
            // Only the read error counts as the end of the number; other errors go on to the
            // caller.
            if (e.code == FMT_READ_ERROR)
                return static_cast<int>(value);
            throw;
        }
        if (c < '0' || c > '9')
            return static_cast<int>(value);
    }
}

int C_PnmFormat::ReadBitDigit() {
    // Takes a single digit, not a number, because bitmap samples may stand without blanks between
    // them: "0110" is four samples here, while ReadNumber would return 110.
    const int c = SkipBlanks();
    if (c != '0' && c != '1')
        RaiseFormatError(FMT_UNSUPPORTED);
    return c - '0';
}

void C_PnmFormat::ReadHeader() {
    // A file too short for the two magic bytes is reported as another format, not as a read error.
    if (GetBytesLeft() < 2)
        RaiseFormatError(FMT_NOT_RECOGNIZED);
    ReadBytes(m_magic, 2);
    if (m_magic[0] != 'P' || m_magic[1] < '1' || m_magic[1] > '6') {
        Seek(0, CFile::begin);
        RaiseFormatError(FMT_NOT_RECOGNIZED);
    }
    m_width = ReadNumber();
    m_height = ReadNumber();
    // Bitmaps have no maximum in their header. Asking for one would consume the first pixels.
    if (m_magic[1] == '1' || m_magic[1] == '4') {
        m_maxValue = 1;
    } else {
        m_maxValue = ReadNumber();
        // BuildScaleTable divides by the maximum, so zero must not get through.
        if (m_maxValue <= 0)
            m_maxValue = 1;
        // Samples above 255 are 16-bit; more than that is not a portable map.
        if (m_maxValue > 65535)
            RaiseFormatError(FMT_UNSUPPORTED);
    }
    if (m_width < 1 || m_height < 1)
        RaiseFormatError(FMT_UNSUPPORTED);
}

int C_PnmFormat::Probe(CFile& file, int& width, int& height) {
    const int result = RunProbe(file, [&] {
        SetReadBuffering(true);
        ReadHeader();
        width = m_width;
        height = m_height;
    });
    // Done after RunProbe rather than in the lambda, which a raised error leaves early.
    SetReadBuffering(false);
    return result;
}

void C_PnmFormat::BuildScaleTable(bool wide) {
    // Every sample a binary file can hold, and every one up to the maximum:
    // larger samples count as the maximum.
    const int size = std::max(m_maxValue + 1, wide ? 65536 : 256);
    // The table spares a division per pixel. With a maximum of 15, sample 7 becomes 7 * 255 / 15 =
    // 119, and samples 15 to 255 all become 255.
    m_scale.resize(static_cast<std::size_t>(size));
    for (int sample = 0; sample < size; ++sample)
        m_scale[static_cast<std::size_t>(sample)] =
            static_cast<BYTE>(static_cast<long long>(std::min(sample, m_maxValue)) * 255 / m_maxValue);
}

int C_PnmFormat::Scale(int sample) const {
    // The clamp comes before the lookup because a text sample can be as large as 0x7FFFFFFF, far
    // past the end of the table.
    return m_scale[static_cast<std::size_t>(std::min(sample, m_maxValue))];
}

void C_PnmFormat::ReadPixels(C_Image& image) {
    const char kind = m_magic[1];
    const bool wide = m_maxValue > 255;
    const std::int64_t w = m_width;
    const std::int64_t h = m_height;
    const int channels = (kind == '3' || kind == '6') ? 3 : 1;

    // Make sure the file can hold the samples before anything is allocated.
    const std::uint64_t samples =
        SaturatingMul(static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h), channels);
    std::uint64_t needed = 0;
    if (kind == '4')
        needed = static_cast<std::uint64_t>((w + 7) / 8) * static_cast<std::uint64_t>(h);
    else if (kind == '5' || kind == '6')
        needed = SaturatingMul(samples, wide ? 2 : 1);
    else
        needed = samples;  // at least one character a sample
    // This is a lower bound. A text file can pass it and still run out of samples later, which
    // ReadByte then reports.
    if (GetBytesLeft() < needed)
        RaiseFormatError(FMT_READ_ERROR);
    if (!ImageSizeFits(w, h, channels))
        RaiseFormatError(FMT_NO_MEMORY);

    RGBQUAD table[256];
    // The palette follows the variant: two entries for bitmaps, a grey ramp for grey maps, none
    // for the 24-bit image of a pixel map.
    if (kind == '1' || kind == '4') {
        table[0] = {0, 0, 0, 0};
        table[1] = {255, 255, 255, 0};
        CreateImageOrRaise(image, m_width, m_height, false, table, 2);
    } else if (kind == '2' || kind == '5') {
        C_Image::GetGreyPalette(table);
        CreateImageOrRaise(image, m_width, m_height, false, table, 256);
    } else {
        CreateImageOrRaise(image, m_width, m_height, true, nullptr, 0);
    }
    m_image = &image;

    BuildScaleTable(wide);
    const BYTE* const scale = m_scale.data();
    std::vector<BYTE> raw;
    // One row of file bytes, reused for each row. A bitmap 10 pixels wide takes (10 + 7) / 8 = 2
    // bytes; the text variants leave it empty.
    if (kind == '4')
        raw.resize(static_cast<std::size_t>((w + 7) / 8));
    else if (kind == '5' || kind == '6')
        raw.resize(static_cast<std::size_t>(w * channels * (wide ? 2 : 1)));

    for (int y = 0; y < m_height; ++y) {
        BYTE* p = image.GetPixelAddress(0, y);
        switch (kind) {
            case '1':
                // With a maximum of 1 the digit 0 scales to 0 and gets index 1 (white), the digit
                // 1 scales to 255 and gets index 0 (black).
                for (int x = 0; x < m_width; ++x)
                    p[x] = Scale(ReadBitDigit()) == 0 ? 1 : 0;
                break;
            case '2':
                for (int x = 0; x < m_width; ++x)
                    p[x] = static_cast<BYTE>(Scale(ReadNumber()));
                break;
            case '3':
                for (int x = 0; x < m_width; ++x) {
                    // Three separate statements fix the reading order as red, green, blue; the
                    // image stores blue first.
                    const int r = Scale(ReadNumber());
                    const int g = Scale(ReadNumber());
                    const int b = Scale(ReadNumber());
                    p[3 * x] = static_cast<BYTE>(b);
                    p[3 * x + 1] = static_cast<BYTE>(g);
                    p[3 * x + 2] = static_cast<BYTE>(r);
                }
                break;
            case '4':
                // Each row starts on a byte boundary; bit 1 is black (index 0).
                ReadBytes(raw.data(), raw.size());
                // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted right by 7 -
                // 2 = 5.
                for (int x = 0; x < m_width; ++x)
                    p[x] = ((raw[x >> 3] >> (7 - (x & 7))) & 1) ? 0 : 1;
                break;
            case '5':
            case '6': {
                ReadBytes(raw.data(), raw.size());
                // Here i counts samples, not bytes. No clamp is needed, since the table has an
                // entry for each value that one byte, or two in a wide file, can hold.
                auto sample = [&](std::size_t i) {
                    return wide ? scale[LoadU16BE(raw.data() + 2 * i)] : scale[raw[i]];
                };
                if (kind == '5') {
                    for (int x = 0; x < m_width; ++x)
                        p[x] = static_cast<BYTE>(sample(x));
                } else {
                    // Swaps red and blue on the way: the pixel at x = 2 has samples 6, 7, 8, and
                    // sample 8 (blue) goes to p[6].
                    for (int x = 0; x < m_width; ++x) {
                        p[3 * x] = static_cast<BYTE>(sample(3 * x + 2));
                        p[3 * x + 1] = static_cast<BYTE>(sample(3 * x + 1));
                        p[3 * x + 2] = static_cast<BYTE>(sample(3 * x));
                    }
                }
                break;
            }
        }
    }
}

int C_PnmFormat::Read(CFile& file, C_Image& image) {
    AttachFile(file);
    const int result = RunEntry(
        [&] {
            SetReadBuffering(true);
            ReadHeader();
            ReadPixels(image);
        },
        true);
    // Reached after a failed read too, so buffering does not stay on.
    SetReadBuffering(false);
    return result;
}

// ---- writing --------------------------------------------------------------

void C_PnmFormat::WriteText(const char* text) {
    WriteBytes(text, std::strlen(text));
}

void C_PnmFormat::WriteNumber(long value) {
    // The blank after the number counts towards the line. "255 " takes 4 characters, so 17 of them
    // make 68, and the next would make 72 and starts a new line.
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%ld ", value);
    if (m_lineChars + n > 70) {
        WriteByte('\n');
        m_lineChars = 0;
    }
    WriteBytes(text, static_cast<std::size_t>(n));
    m_lineChars += n;
}

int C_PnmFormat::Write(CFile& file, C_Image& image) {
    AttachFile(file);
    return RunWriteEntry([&] {
        if (!image.IsValid())
            RaiseFormatError(FMT_UNSUPPORTED);
        m_image = &image;
        image.GetSize(m_width, m_height);
        const int colors = image.GetColorCount();
        const bool is24 = image.Is24Bit();
        enum { kBitmap, kGrey, kPixel } variant = kPixel;
        // Two colours are tested first, so a two-entry grey palette is still written as a bitmap.
        if (!is24 && colors == 2)
            variant = kBitmap;
        else if (image.IsGrey())
            variant = kGrey;
        // The binary variants are numbered three above their text forms: grey is 2 in text and 2 +
        // 3 = 5 in binary.
        const int digit = (variant == kBitmap ? 1 : variant == kGrey ? 2 : 3) + (m_binary ? 3 : 0);

        BeginBufferedWrite();
        char header[96];
        std::snprintf(header, sizeof header, "P%d\n# Created with Quorvista\n%ld %ld%s\n", digit,
                      static_cast<long>(m_width), static_cast<long>(m_height),
                      variant == kBitmap ? "" : " 255");
        WriteText(header);
        // The header bypasses WriteNumber, so the count starts afresh here. It is not reset
        // between rows, and text samples run on across them.
        m_lineChars = 0;

        const RGBQUAD* table = image.GetPalette();
        // The darker of the two entries is written as black.
        BYTE blackIndex = 0;
        // On equal brightness entry 0 stays black.
        if (variant == kBitmap && Luminance(table[1]) < Luminance(table[0]))
            blackIndex = 1;

        // Three bytes a pixel is what a pixel map row needs; packed bitmap rows use only the front
        // of it.
        std::vector<BYTE> line(static_cast<std::size_t>(m_width) * 3);
        for (int y = 0; y < m_height; ++y) {
            const BYTE* p = image.GetPixelAddress(0, y);
            if (variant == kBitmap) {
                if (m_binary) {
                    // Bits are only ever set below, so the previous row has to be cleared first.
                    // This also leaves the padding bits at zero.
                    std::memset(line.data(), 0, line.size());
                    for (int x = 0; x < m_width; ++x) {
                        if (p[x] == blackIndex)
                            line[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
                    }
                    WriteBytes(line.data(), static_cast<std::size_t>((m_width + 7) / 8));
                } else {
                    for (int x = 0; x < m_width; ++x)
                        WriteNumber(p[x] == blackIndex ? 1 : 0);
                }
            } else if (variant == kGrey) {
                if (m_binary) {
                    // The maximum in the header is 255, so grey bytes go out unscaled.
                    WriteBytes(p, static_cast<std::size_t>(m_width));
                } else {
                    for (int x = 0; x < m_width; ++x)
                        WriteNumber(p[x]);
                }
            } else {
                for (int x = 0; x < m_width; ++x) {
                    BYTE r, g, b;
                    if (is24) {
                        b = p[3 * x];
                        g = p[3 * x + 1];
                        r = p[3 * x + 2];
                    } else {
                        // Palette images that are neither two-coloured nor grey are expanded to
                        // full colour.
                        const RGBQUAD& q = table[p[x]];
                        r = q.rgbRed;
                        g = q.rgbGreen;
                        b = q.rgbBlue;
                    }
                    if (m_binary) {
                        line[3 * x] = r;
                        line[3 * x + 1] = g;
                        line[3 * x + 2] = b;
                    } else {
                        WriteNumber(r);
                        WriteNumber(g);
                        WriteNumber(b);
                    }
                }
                if (m_binary)
                    WriteBytes(line.data(), line.size());
            }
        }
        FlushWrite();
    });
}
