/*
 * Reads and writes Targa files. ReadHeader checks the header and sorts the image type into
 * m_pixelKind and the colour flags, leaving the file at the colour map; ReadImage loads or skips
 * that map, then takes pixels one at a time from NextPixel, which hides the run-length packets.
 * The steps depend on this order, because each goes on from the file position the one before it
 * left. Writing produces uncompressed rows, top row first. m_alpha links both directions: a 32-bit
 * file fills it, and a matching one turns a 24-bit image into a 32-bit file.
 */
#include "formats/TgaFormat.h"

#include <cstring>
#include <vector>

#include "formats/FormatUtil.h"
#include "image/Image.h"
#include "platform/LittleEndian.h"

namespace {

BYTE Widen5(int v) {
    // Maps 0 to 0 and 31 to 255, rounding down between them: 16 gives 4080 / 31 = 131.
    return static_cast<BYTE>(v * 255 / 31);
}

}  // namespace

bool C_TgaFormat::CanWriteTransparency(bool is24Bit, bool) {
    // Agrees with WriteImage, which considers m_alpha only for 24-bit images.
    return is24Bit;
}

void C_TgaFormat::ReadHeader() {
    // Fills the packed struct straight from the file, so its field order and packing are the file
    // layout and must not change.
    ReadBytes(&m_header, sizeof m_header);
    int bits = m_header.bitsPerPixel;
    // 15-bit pixels are stored in two bytes, and the size is worked out below as bits / 8.
    if (bits == 15)
        bits = 16;
    auto reject = [this] {
        Seek(0, CFile::begin);
        RaiseFormatError(FMT_NOT_RECOGNIZED);
    };
    // The format has no signature at its start, so it is recognised by plausible fields. The depth
    // test leaves 8, 16, 24 and 32.
    if (m_header.colorMapType > 1 || bits < 8 || bits > 39 || bits % 8 != 0 || m_header.descriptor >= 64)
        reject();
    int kind = m_header.imageType;
    // Compressed types are the plain ones plus 8: type 10 becomes kind 2, true colour. What is not
    // 1, 2 or 3 afterwards is rejected.
    m_compressed = kind >= 9;
    if (m_compressed)
        kind -= 8;
    // Counts left over from an earlier file would make NextPixel repeat or read pixels without a
    // packet byte.
    m_repeatsLeft = 0;
    m_rawLeft = 0;
    const int bytes = bits / 8;
    m_trueColor = false;
    m_grey = false;
    if (kind == 1) {
        if (bytes != 1 || m_header.colorMapType != 1)
            reject();
        m_pixelKind = 0;
    } else if (kind == 2) {
        if (bytes < 2 || bytes > 4)
            reject();
        // One less than the bytes in a pixel, which NextPixel relies on when it reads m_pixelKind
        // + 1 bytes.
        m_pixelKind = bytes - 1;
        m_trueColor = true;
    } else if (kind == 3) {
        if (bytes != 1)
            reject();
        m_pixelKind = 0;
        m_grey = true;
    } else {
        reject();
    }
    m_width = m_header.width;
    m_height = m_header.height;
    m_bitsPerPixel = static_cast<WORD>(bits);
    m_topDown = (m_header.descriptor & 0x20) != 0;
    // Skips the free-form identification field. A length of 0 leaves the position right behind the
    // header.
    Seek(m_header.idLength, CFile::current);
    if (m_header.colorMapType == 1 && m_header.colorMapLength == 0)
        reject();
}

int C_TgaFormat::Probe(CFile& file, int& width, int& height) {
    // A width or height of zero passes here; ReadImage is what refuses it.
    return RunProbe(file, [&] {
        ReadHeader();
        width = m_width;
        height = m_height;
    });
}

void C_TgaFormat::NextPixel() {
    const int size = m_pixelKind + 1;
    // Delivers one pixel into m_pixel. At most one of the two counters is above zero, since a new
    // packet is read only when both have run out.
    if (!m_compressed) {
        ReadBytes(m_pixel, static_cast<std::size_t>(size));
        return;
    }
    // m_pixel still holds the repeated value, so nothing is read.
    if (m_repeatsLeft > 0) {
        --m_repeatsLeft;
        return;
    }
    if (m_rawLeft > 0) {
        --m_rawLeft;
        ReadBytes(m_pixel, static_cast<std::size_t>(size));
        return;
    }
    // The low seven bits hold the pixel count less one, and the first pixel is read right here.
    // 0x83 leaves 3 repeats for 4 equal pixels; 0x02 leaves 2 more to read for 3 in all. The
    // counters are members, so a packet may run on into the next row.
    const BYTE packet = ReadByte();
    if (packet & 0x80)
        m_repeatsLeft = packet & 0x7F;
    else
        m_rawLeft = packet & 0x7F;
    ReadBytes(m_pixel, static_cast<std::size_t>(size));
}

void C_TgaFormat::ReadImage(C_Image& image) {
    RGBQUAD table[256] = {};
    int colors = 0;
    if (m_header.colorMapType == 1) {
        const int entrySize = m_header.colorMapEntrySize;
        if (m_trueColor || m_grey) {
            // Read past a colour map the pixels do not use.
            const std::uint64_t mapBytes = static_cast<std::uint64_t>(m_header.colorMapLength) *
                                           static_cast<std::uint64_t>((entrySize + 7) / 8);
            if (GetBytesLeft() < mapBytes)
                RaiseFormatError(FMT_READ_ERROR);
            Seek(static_cast<LONGLONG>(mapBytes), CFile::current);
        } else {
            // The table has 256 entries and is filled from index 0, so longer maps or maps with an
            // offset are refused.
            if (m_header.colorMapLength > 256 || m_header.colorMapFirst != 0)
                RaiseFormatError(FMT_UNSUPPORTED);
            colors = m_header.colorMapLength;
            if (entrySize == 24) {
                BYTE entries[256 * 3];
                ReadBytes(entries, static_cast<std::size_t>(colors) * 3);
                // Entries are stored blue, green, red, the same order as the fields of RGBQUAD.
                for (int i = 0; i < colors; ++i)
                    table[i] = {entries[3 * i], entries[3 * i + 1], entries[3 * i + 2], 0};
            } else if (entrySize == 16) {
                BYTE entries[256 * 2];
                ReadBytes(entries, static_cast<std::size_t>(colors) * 2);
                for (int i = 0; i < colors; ++i) {
                    const int v = LoadU16LE(entries + 2 * i);
                    // Five bits a colour with blue lowest: 0x7C00 gives red 31, widened to 255.
                    // The top bit is ignored.
                    table[i] = {Widen5(v & 31), Widen5((v >> 5) & 31), Widen5((v >> 10) & 31), 0};
                }
            } else {
                RaiseFormatError(FMT_UNSUPPORTED);
            }
        }
    }
    // Grey files carry their level in the pixel byte, so the ramp is used even if the file had a
    // map, which was skipped above.
    if (m_grey) {
        C_Image::GetGreyPalette(table);
        colors = 256;
    }
    if (m_width < 1 || m_height < 1)
        RaiseFormatError(FMT_UNSUPPORTED);

    // The file must be able to hold the pixels before anything is allocated:
    // a packet of 1 + size bytes gives at most 128 pixels.
    const int size = m_pixelKind + 1;
    const std::uint64_t pixels = static_cast<std::uint64_t>(m_width) * static_cast<std::uint64_t>(m_height);
    // For 300 compressed pixels of three bytes this asks for (300 + 127) / 128 = 3 packets of 4
    // bytes, 12 bytes. The bytes left are counted from behind the colour map.
    const std::uint64_t needed = m_compressed ? (pixels + 127) / 128 * static_cast<std::uint64_t>(1 + size)
                                              : pixels * static_cast<std::uint64_t>(size);
    if (GetBytesLeft() < needed)
        RaiseFormatError(FMT_READ_ERROR);

    CreateImageOrRaise(image, m_width, m_height, m_trueColor, m_trueColor ? nullptr : table, colors);
    m_image = &image;
    C_Image* alpha = m_alpha;
    // If the alpha image cannot be created, the colours are still read. m_alpha is cleared
    // whenever this read does not fill it.
    if (m_pixelKind != 3 || alpha == nullptr || !alpha->CreateGrey(m_width, m_height)) {
        m_alpha = nullptr;
        alpha = nullptr;
    }

    // NextPixel reads a few bytes at a time, so buffering matters here. Read turns it off again,
    // also after an error.
    SetReadBuffering(true);
    for (int row = 0; row < m_height; ++row) {
        // In a bottom-up file of 10 rows the first one read goes to y = 9.
        const int y = m_topDown ? row : m_height - 1 - row;
        BYTE* p = image.GetPixelAddress(0, y);
        BYTE* a = alpha != nullptr ? alpha->GetPixelAddress(0, y) : nullptr;
        for (int x = 0; x < m_width; ++x) {
            NextPixel();
            switch (m_pixelKind) {
                case 0:
                    p[x] = m_pixel[0];
                    break;
                case 1: {
                    const int v = LoadU16LE(m_pixel);
                    p[3 * x] = Widen5(v & 31);
                    p[3 * x + 1] = Widen5((v >> 5) & 31);
                    p[3 * x + 2] = Widen5((v >> 10) & 31);
                    break;
                }
                // Serves three- and four-byte pixels. Their colours are already in the image's
                // blue, green, red order.
                default:
                    p[3 * x] = m_pixel[0];
                    p[3 * x + 1] = m_pixel[1];
                    p[3 * x + 2] = m_pixel[2];
                    if (a != nullptr)
                        a[x] = m_pixel[3];
                    break;
            }
        }
    }
}

int C_TgaFormat::Read(CFile& file, C_Image& image) {
    AttachFile(file);
    const int result = RunEntry(
        [&] {
            ReadHeader();
            ReadImage(image);
        },
        true);
    SetReadBuffering(false);
    return result;
}

void C_TgaFormat::WriteImage(C_Image& image) {
    if (!image.IsValid())
        RaiseFormatError(FMT_UNSUPPORTED);
    m_image = &image;
    image.GetSize(m_width, m_height);
    // The header holds both sizes in 16 bits; larger ones would be cut off.
    if (m_width > 65535 || m_height > 65535)
        RaiseFormatError(FMT_UNSUPPORTED);
    const bool is24 = image.Is24Bit();
    // The alpha is used only when it matches the image pixel for pixel.
    C_Image* alpha = nullptr;
    if (is24 && m_alpha != nullptr && m_alpha->IsValid() && !m_alpha->Is24Bit()) {
        int aw = 0, ah = 0;
        m_alpha->GetSize(aw, ah);
        if (aw == m_width && ah == m_height)
            alpha = m_alpha;
    }
    const int colors = is24 ? 0 : image.GetColorCount();

    // The fields not set below stay zero: no identification field, map from index 0, origin at 0,
    // 0.
    std::memset(&m_header, 0, sizeof m_header);
    m_header.colorMapType = is24 ? 0 : 1;
    m_header.imageType = is24 ? 2 : 1;
    m_header.colorMapLength = static_cast<WORD>(colors);
    m_header.colorMapEntrySize = is24 ? 0 : 24;
    m_header.width = static_cast<WORD>(m_width);
    m_header.height = static_cast<WORD>(m_height);
    m_header.bitsPerPixel = is24 ? (alpha != nullptr ? 32 : 24) : 8;
    // Top row first; a 32-bit file declares its 8 alpha bits.
    m_header.descriptor = static_cast<BYTE>(32 | (alpha != nullptr ? 8 : 0));
    WriteBytes(&m_header, sizeof m_header);

    if (!is24) {
        const RGBQUAD* table = image.GetPalette();
        BYTE entries[256 * 3];
        for (int i = 0; i < colors; ++i) {
            entries[3 * i] = table[i].rgbBlue;
            entries[3 * i + 1] = table[i].rgbGreen;
            entries[3 * i + 2] = table[i].rgbRed;
        }
        WriteBytes(entries, static_cast<std::size_t>(colors) * 3);
    }
    if (alpha != nullptr) {
        // Colour and alpha live in separate images and are interleaved one row at a time, four
        // bytes a pixel.
        AllocWorkBuffer(static_cast<std::size_t>(m_width) * 4, false);
        BYTE* row = GetWorkBuffer();
        for (int y = 0; y < m_height; ++y) {
            const BYTE* p = image.GetPixelAddress(0, y);
            const BYTE* a = alpha->GetPixelAddress(0, y);
            for (int x = 0; x < m_width; ++x) {
                row[4 * x] = p[3 * x];
                row[4 * x + 1] = p[3 * x + 1];
                row[4 * x + 2] = p[3 * x + 2];
                row[4 * x + 3] = a[x];
            }
            WriteBytes(row, static_cast<std::size_t>(m_width) * 4);
        }
        FreeWorkBuffer();
        return;
    }
    // Only the pixel bytes of a row are written, as the format has no row padding.
    const std::size_t rowBytes = static_cast<std::size_t>(m_width) * (is24 ? 3 : 1);
    for (int y = 0; y < m_height; ++y)
        WriteBytes(image.GetPixelAddress(0, y), rowBytes);
}

int C_TgaFormat::Write(CFile& file, C_Image& image) {
    AttachFile(file);
    const int result = RunWriteEntry([&] { WriteImage(image); });
    // Frees the row buffer when an error left WriteImage early. After a normal run this call finds
    // nothing to free, which FreeWorkBuffer has to allow.
    FreeWorkBuffer();
    return result;
}
