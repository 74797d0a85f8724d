// The picture record: the record body with paths, then the picture and its
// mask, as embedded JPEG records (or image records in older files).
#include <cstdint>
#include <vector>

#include "objects/ImageObject.h"
#include "objects/ObjectKind.h"
#include "objects/ObjectStreamIo.h"
#include "paint/BrushPictureCodec.h"
#include "paint/FileResults.h"
#include "platform/File.h"

using object_stream::PutI32;

namespace {

// The first object version whose pictures are embedded JPEG records.
constexpr int kJpegPictureVersion = 7;
constexpr int kPictureJpegQuality = 90;
// The longest side a stored picture may claim: the JPEG header is checked
// against it before anything is decoded.
constexpr int kMaxStoredPictureSide = 32000;

// One embedded JPEG record: the kept bytes unchanged when there are any,
// else the image encoded.
int WritePictureRecord(CFile& file, C_Image& image, const std::vector<BYTE>& kept, bool greyscale) {
    try {
        if (kept.empty()) {
            return WriteBrushPicture(file, image, kPictureJpegQuality, greyscale);
        }
        // The end offset is the position in this stream, not in the one the
        // bytes were read from.
        const ULONGLONG start = file.GetPosition();
        PutI32(file, 0);
        file.Write(kept.data(), static_cast<UINT>(kept.size()));
        const ULONGLONG end = file.GetPosition();
        if (end > 0xFFFFFFFFull)
            return kPaintFileWriteError;
        file.Seek(static_cast<LONGLONG>(start), CFile::begin);
        PutI32(file, static_cast<std::int32_t>(static_cast<std::uint32_t>(end)));
        file.Seek(static_cast<LONGLONG>(end), CFile::begin);
        return kPaintFileOk;
    } catch (const CException&) {
        return kPaintFileWriteError;
    }
}

}  // namespace

int C_ImageObject::Write(CFile* file) {
    try {
        PutI32(*file, kObjectKindImage);
    } catch (const CException&) {
        return kPaintFileWriteError;
    }
    return WriteProperties(file);
}

int C_ImageObject::WriteProperties(CFile* file) {
    int code = WriteBody(file, TRUE);
    if (code == kPaintFileOk)
        code = WritePictureRecord(*file, m_picture, m_pictureData, false);
    if (code == kPaintFileOk)
        code = WritePictureRecord(*file, m_pictureMask, m_maskData, true);
    return code;
}

int C_ImageObject::ReadProperties(CFile* file) {
    int code = C_OutlineObject::ReadProperties(file);
    if (code != kPaintFileOk)
        return code;
    FreePictureData();
    try {
        if (m_fileVersion >= kJpegPictureVersion) {
            std::vector<BYTE> pictureBytes;
            std::vector<BYTE> maskBytes;
            code = ReadBrushPicture(*file, m_picture, pictureBytes, kMaxStoredPictureSide);
            if (code != kPaintFileOk)
                return code;
            code = ReadBrushPicture(*file, m_pictureMask, maskBytes, kMaxStoredPictureSide);
            if (code != kPaintFileOk)
                return code;
            SetPictureData(std::move(pictureBytes));
            SetMaskData(std::move(maskBytes));
        } else if (!m_picture.ReadStream(*file) || !m_pictureMask.ReadStream(*file)) {
            return kPaintFileReadError;
        }
    } catch (const CException&) {
        return kPaintFileReadError;
    }
    // The picture is painted as 24-bit colour through a grey mask, whatever
    // the records decoded to.
    if ((m_picture.IsValid() && !m_picture.Is24Bit() && !m_picture.ConvertTo24Bit()) ||
        (m_pictureMask.IsValid() && !m_pictureMask.IsGrey() && !m_pictureMask.ConvertToGrey()))
        return kPaintFileNoMemory;
    return kPaintFileOk;
}
