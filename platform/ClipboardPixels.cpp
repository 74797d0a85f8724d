/*
 * Serves clipboard readers from packed DIB bytes held in memory. retrieveData wraps the main DIB
 * in a BMP file header, hands out the further DIBs as raw bytes, and has MakePng decode that same
 * BMP file and encode it again as PNG. The PNG is kept in m_png, which cannot go stale because the
 * main DIB is set only in the constructor.
 */
#include "platform/ClipboardPixels.h"

#include <QBuffer>
#include <QImage>
#include <cstdint>
#include <cstring>

namespace {

const QString kBmpMime = QStringLiteral("image/bmp");
const QString kPngMime = QStringLiteral("image/png");
constexpr std::size_t kBmpFileHeaderSize = 14;

// The colour table entries a packed DIB's rows follow.
std::size_t ColorTableEntries(const BITMAPINFOHEADER& header) {
    switch (header.biBitCount) {
        case 1:
            return 2;
        case 4:
            return 16;
        case 8:
            return header.biClrUsed ? header.biClrUsed : 256;
        default:
            return 0;
    }
}

}  // namespace

C_ClipboardPixels::C_ClipboardPixels(std::vector<BYTE> dib) : m_dib(std::move(dib)) {}

void C_ClipboardPixels::AddDib(const QString& mime, std::vector<BYTE> dib) {
    m_extra[mime] = std::move(dib);
}

QStringList C_ClipboardPixels::formats() const {
    QStringList list{kBmpMime, kPngMime};
    for (const auto& [mime, dib] : m_extra)
        list << mime;
    return list;
}

bool C_ClipboardPixels::hasFormat(const QString& mime) const {
    return mime == kBmpMime || mime == kPngMime || m_extra.count(mime) != 0;
}

QVariant C_ClipboardPixels::retrieveData(const QString& mime, QMetaType) const {
    if (mime == kBmpMime)
        return BmpFileOf(m_dib);
    if (mime == kPngMime) {
        // An empty m_png means not made yet or failed, so a failed conversion is tried again at
        // the next request.
        if (m_png.isEmpty())
            m_png = MakePng();
        return m_png;
    }
    if (auto found = m_extra.find(mime); found != m_extra.end())
        return QByteArray(reinterpret_cast<const char*>(found->second.data()),
                          static_cast<qsizetype>(found->second.size()));
    return {};
}

QByteArray C_ClipboardPixels::BmpFileOf(const std::vector<BYTE>& dib) {
    BITMAPINFOHEADER header;
    if (dib.size() < sizeof header)
        return {};
    std::memcpy(&header, dib.data(), sizeof header);
    // For 8 bits per pixel with biClrUsed 0 this is 40 + 4 * 256 = 1064, so the pixel offset
    // stored at byte 10 is 14 + 1064 = 1078.
    const std::size_t bitsOffset = sizeof(BITMAPINFOHEADER) + 4 * ColorTableEntries(header);
    QByteArray file(static_cast<qsizetype>(kBmpFileHeaderSize + dib.size()), '\0');
    BYTE* out = reinterpret_cast<BYTE*>(file.data());
    // Writes the low byte first whatever the machine's byte order, and needs no alignment: offsets
    // 2 and 10 are not multiples of four.
    const auto put32 = [](BYTE* at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            at[i] = static_cast<BYTE>(value >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(out + 2, static_cast<std::uint32_t>(file.size()));
    put32(out + 10, static_cast<std::uint32_t>(kBmpFileHeaderSize + bitsOffset));
    std::memcpy(out + kBmpFileHeaderSize, dib.data(), dib.size());
    return file;
}

QByteArray C_ClipboardPixels::MakePng() const {
    const QImage picture = QImage::fromData(BmpFileOf(m_dib), "BMP");
    QByteArray png;
    QBuffer buffer(&png);
    if (picture.isNull() || !buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG"))
        return {};
    return png;
}
