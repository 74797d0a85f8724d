/*
 * Stores brush pictures as embedded JPEG blocks and reads them back, passing the work to a new
 * C_JpgFormat object for each step. The paint library reaches it through the pointer that
 * InstallBrushPictureCodec sets. The assertions keep both sets of result codes equal, since
 * results are returned without translation.
 */
#include "formats/BrushPictureCodec.h"

#include "formats/FormatResults.h"
#include "formats/JpgFormat.h"
#include "paint/FileResults.h"
#include "platform/File.h"
#include "platform/Pages.h"

// The paint library's file results are the format codes of the same meaning:
// callers handle and show both alike.
static_assert(kPaintFileOk == FMT_OK && kPaintFileNoMemory == FMT_NO_MEMORY &&
              kPaintFileReadError == FMT_READ_ERROR && kPaintFileWriteError == FMT_WRITE_ERROR);
static_assert(kPaintFileOpenError == FMT_OPEN_ERROR && kPaintFileCreateError == FMT_CREATE_ERROR &&
              kPaintFileBadVersion == FMT_BAD_VERSION);
static_assert(kPaintFileNotRecognized == FMT_NOT_RECOGNIZED && kPaintFileDamaged == FMT_UNSUPPORTED);

int C_JpegBrushPictureCodec::WritePicture(CFile& file, C_Image& image, int quality, bool greyscale) {
    C_JpgFormat format;
    return format.WriteEmbedded(file, image, quality, greyscale ? 1 : 0, 0, nullptr);
}

// Probes the size first, then returns to the start of the block so that ReadEmbedded sees it
// whole. On success bytes receives a copy of the block as stored; on failure it stays empty.
int C_JpegBrushPictureCodec::ReadPicture(CFile& file, C_Image& image, std::vector<BYTE>& bytes, int maxSide) {
    bytes.clear();
    ULONGLONG start = 0;
    try {
        start = file.GetPosition();
        // The header behind the block's end word tells the size before any pixel is made.
        file.Seek(static_cast<LONGLONG>(start) + 4, CFile::begin);
        int width = 0, height = 0;
        C_JpgFormat probe;
        const int probed = probe.Probe(file, width, height);
        file.Seek(static_cast<LONGLONG>(start), CFile::begin);
        if (probed != FMT_OK)
            return probed;
        if (width < 1 || height < 1 || width > maxSide || height > maxSide)
            return FMT_UNSUPPORTED;
    } catch (const CException&) {
        return FMT_READ_ERROR;
    }
    C_JpgFormat format;
    DWORD size = 0;
    BYTE* block = nullptr;
    const int result = format.ReadEmbedded(file, image, &size, &block);
    if (result == FMT_OK && block != nullptr)
        bytes.assign(block, block + size);
    if (block != nullptr)
        FreePages(block);
    return result;
}

void InstallBrushPictureCodec() {
    // Static, because SetBrushPictureCodec is given its address and the object must outlive this
    // call.
    static C_JpegBrushPictureCodec codec;
    SetBrushPictureCodec(&codec);
}
