// The brush record: 137 fixed bytes, then the pictures of its kind.
#include <cstring>

#include "paint/BrushDefinition.h"
#include "paint/BrushPictureCodec.h"
#include "paint/FileResults.h"
#include "platform/File.h"
#include "platform/LittleEndian.h"

namespace {

constexpr int kFixedFieldsSize = 35;  // the parameters up to the scale byte
// The name starts at 35 and the picture kind at 133, which leaves 98 bytes for the name; the
// kind's 4 bytes end the record at 137.
constexpr int kRecordSize = 137;      // without pictures
constexpr int kJpegQuality = 75;

// These numbers are stored in files, so they must keep their values. Write produces only 0, 3 and
// 4; the raw kinds are still accepted by Read.
enum PictureKind : std::int32_t {
    kNoPicture = 0,
    kOneRaw = 1,
    kTwoRaw = 2,
    kOneJpeg = 3,
    kTwoJpeg = 4,
};

// Reads exactly count bytes; false on a short read.
bool ReadExactly(CFile& file, void* buffer, UINT count) {
    return file.Read(buffer, count) == count;
}

// On a short read value keeps what it held before.
bool ReadInt32(CFile& file, std::int32_t& value) {
    BYTE bytes[4];
    if (!ReadExactly(file, bytes, 4))
        return false;
    value = LoadI32LE(bytes);
    return true;
}

bool IsGreyPicture(const C_Image& image) {
    return image.IsValid() && !image.Is24Bit() && image.HasGreyPalette();
}

bool FitsPictureLimit(const C_Image& image) {
    int width = 0, height = 0;
    image.GetSize(width, height);
    return image.IsValid() && width >= 1 && height >= 1 && width <= kBrushMaxPictureSide &&
           height <= kBrushMaxPictureSide;
}

}  // namespace

// Stores the fixed record and then the JPEG blocks its kind calls for, the tip picture before the
// colour picture, which is the order Read expects. A false return can leave a partial record in
// the file.
bool C_BrushDefinition::Write(CFile& file) {
    BYTE record[kRecordSize] = {};
    StoreI32LE(record + 0, m_diameter);
    StoreI32LE(record + 4, m_hardness);
    StoreI32LE(record + 8, m_angle);
    StoreI32LE(record + 12, m_roundness);
    StoreI32LE(record + 16, m_spacing);
    StoreI32LE(record + 20, m_density);
    StoreI32LE(record + 24, m_spacingOn);
    // The fields are packed without padding: this single byte at 28 puts the next int32 at the
    // unaligned offset 29, so each value is stored at an explicit offset instead of copying a
    // struct.
    record[28] = m_threshold;
    StoreI32LE(record + 29, m_thresholdManual);
    record[33] = m_scaleOn;
    record[34] = m_scale;
    std::memcpy(record + 35, m_name, kBrushNameSize);
    const std::int32_t kind = m_pictureMode == kOnePicture    ? kOneJpeg
                              : m_pictureMode == kTwoPictures ? kTwoJpeg
                                                              : kNoPicture;
    StoreI32LE(record + 133, kind);
    try {
        file.Write(record, kRecordSize);
        if (kind == kNoPicture)
            return true;
        if (!m_picture || !WritePicture(file, *m_picture, m_pictureData))
            return false;
        if (kind == kTwoJpeg &&
            (!m_colourPicture || !WritePicture(file, *m_colourPicture, m_colourPictureData)))
            return false;
        return true;
    } catch (const CException&) {
        return false;
    }
}

// JPEG bytes kept from loading are written back unchanged, so saving a loaded brush again does not
// lose quality through another compression. Only a picture without kept bytes is encoded, in
// greyscale unless it is 24-bit.
bool C_BrushDefinition::WritePicture(CFile& file, C_Image& picture, const std::vector<BYTE>& keptData) {
    try {
        if (keptData.empty()) {
            return WriteBrushPicture(file, picture, kJpegQuality, !picture.Is24Bit()) == kPaintFileOk;
        }
        const ULONGLONG start = file.GetPosition();
        BYTE word[4] = {};
        // Reserves room for the end position, which is filled in once the data is written. A block
        // starting at 1000 with 500 bytes of data ends at 1504, and that is the number stored.
        file.Write(word, 4);
        file.Write(keptData.data(), static_cast<UINT>(keptData.size()));
        const ULONGLONG end = file.GetPosition();
        // The end position is a signed 32-bit field, so a block ending beyond 2 GB cannot be
        // described.
        if (end > 0x7FFFFFFF)
            return false;
        StoreI32LE(word, static_cast<std::int32_t>(end));
        file.Seek(static_cast<LONGLONG>(start), CFile::begin);
        file.Write(word, 4);
        // Back to the end, so that whatever is written next follows the block instead of
        // overwriting its data.
        file.Seek(static_cast<LONGLONG>(end), CFile::begin);
        return true;
    } catch (const CException&) {
        return false;
    }
}

// Returns the JPEG bytes for a later unchanged save. The picture is handed over only after all
// checks have passed, so callers test it for null to detect failure.
std::vector<BYTE> C_BrushDefinition::ReadJpegPicture(CFile& file, std::unique_ptr<C_Image>& picture) {
    picture.reset();
    std::vector<BYTE> kept;
    try {
        const ULONGLONG start = file.GetPosition();
        std::int32_t end = 0;
        if (!ReadInt32(file, end))
            return {};
        // The block must hold at least one byte and end inside the file
        // before anything is allocated for it.
        const auto e = static_cast<LONGLONG>(end);
        // For a block at 1000 the smallest accepted end is 1005. A negative end fails the same
        // comparison.
        if (!(static_cast<LONGLONG>(start) + 4 < e && static_cast<ULONGLONG>(e) <= file.GetLength()))
            return {};
        // The codec reads the end position itself, so the file goes back to the start of the
        // block.
        file.Seek(static_cast<LONGLONG>(start), CFile::begin);
        auto image = std::make_unique<C_Image>();
        if (ReadBrushPicture(file, *image, kept, kBrushMaxPictureSide) != kPaintFileOk || kept.empty())
            return {};
        // A picture larger than the tip image's share would overrun it when rendered.
        if (!FitsPictureLimit(*image) || file.GetPosition() != static_cast<ULONGLONG>(e))
            return {};
        picture = std::move(image);
        return kept;
    } catch (const CException&) {
        return {};
    }
}

bool C_BrushDefinition::ReadRawPicture(CFile& file, std::unique_ptr<C_Image>& picture, bool is24Bit) {
    picture.reset();
    try {
        std::int32_t width = 0, height = 0;
        if (!ReadInt32(file, width) || !ReadInt32(file, height))
            return false;
        // Checked before the image is created, so a damaged size cannot cause a huge allocation.
        if (width < 1 || width > kBrushMaxPictureSide || height < 1 || height > kBrushMaxPictureSide)
            return false;
        auto image = std::make_unique<C_Image>();
        const bool made =
            is24Bit ? image->Create(width, height, true, nullptr, 0) : image->CreateGrey(width, height);
        if (!made)
            return false;
        // The pixels are read straight into the image buffer, so the file must hold exactly as
        // many bytes, in the same layout, as a C_Image of this size and depth.
        const UINT size = static_cast<UINT>(image->GetBitsSize());
        if (!ReadExactly(file, image->GetBits(), size))
            return false;
        picture = std::move(image);
        return true;
    } catch (const CException&) {
        return false;
    }
}

// Replaces this brush with the record at the file's position. If even the first 35 bytes cannot be
// read, the old parameters stay but the pictures are already gone. After a later failure the new
// parameters stay, and the brush becomes a computed tip.
bool C_BrushDefinition::Read(CFile& file) {
    FreePictures();
    m_cellDirty = 1;
    BYTE fixed[kRecordSize];
    try {
        if (!ReadExactly(file, fixed, kFixedFieldsSize)) {
            m_pictureMode = kComputedTip;
            return false;
        }
    } catch (const CException&) {
        m_pictureMode = kComputedTip;
        return false;
    }
    m_diameter = LoadI32LE(fixed + 0);
    m_hardness = LoadI32LE(fixed + 4);
    m_angle = LoadI32LE(fixed + 8);
    m_roundness = LoadI32LE(fixed + 12);
    m_spacing = LoadI32LE(fixed + 16);
    m_density = LoadI32LE(fixed + 20);
    m_spacingOn = LoadI32LE(fixed + 24);
    m_threshold = fixed[28];
    m_thresholdManual = LoadI32LE(fixed + 29);
    m_scaleOn = fixed[33];
    m_scale = fixed[34];
    // A record with the scale switched off is loaded as switched on at 255, whatever scale byte it
    // stored.
    if (m_scaleOn == 0) {
        m_scaleOn = 1;
        m_scale = 255;
    }
    m_pictureMode = kComputedTip;
    bool ok = false;
    try {
        // No case matches -1, so a record cut short after the first 35 bytes ends in default with
        // ok still false, and the name is left as it was.
        std::int32_t kind = -1;
        if (ReadExactly(file, fixed + kFixedFieldsSize, kRecordSize - kFixedFieldsSize)) {
            std::memcpy(m_name, fixed + 35, kBrushNameSize);
            kind = LoadI32LE(fixed + 133);
        }
        switch (kind) {
            case kNoPicture:
                ok = true;
                break;
            case kOneRaw:
                m_pictureMode = kOnePicture;
                ok = ReadRawPicture(file, m_picture, false);
                break;
            case kOneJpeg:
                m_pictureMode = kOnePicture;
                m_pictureData = ReadJpegPicture(file, m_picture);
                // A JPEG may decode to colour, so its greyness is checked here; the raw kind is
                // created grey from the start.
                ok = m_picture != nullptr && IsGreyPicture(*m_picture);
                break;
            case kTwoRaw:
            case kTwoJpeg:
                m_pictureMode = kTwoPictures;
                if (kind == kTwoRaw) {
                    ok =
                        ReadRawPicture(file, m_picture, false) && ReadRawPicture(file, m_colourPicture, true);
                } else {
                    m_pictureData = ReadJpegPicture(file, m_picture);
                    ok = m_picture != nullptr;
                    if (ok) {
                        m_colourPictureData = ReadJpegPicture(file, m_colourPicture);
                        ok = m_colourPicture != nullptr;
                    }
                }
                // Testing ok first guarantees that both pictures exist before they are
                // dereferenced. Tip and colour picture must also match in size, since they are
                // used together as mask and colours.
                ok = ok && IsGreyPicture(*m_picture) && m_colourPicture->Is24Bit() &&
                     m_picture->IsSameSize(*m_colourPicture);
                break;
            default:
                break;
        }
    } catch (const CException&) {
        ok = false;
    }
    // Drops a first picture that loaded before the second failed, so the mode and the pictures
    // agree.
    if (!ok) {
        FreePictures();
        m_pictureMode = kComputedTip;
    }
    // The values come straight from the file, so they are clamped after success and failure alike.
    ClampParameters();
    return ok;
}
