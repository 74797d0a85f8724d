/*
 * Holds one process-wide codec pointer, without owning it, and forwards picture encoding and
 * decoding to it; while the pointer is null, both calls return kPaintFileNoMemory and leave the
 * file, the image and the byte buffer untouched.
 */
#include "paint/BrushPictureCodec.h"

#include "paint/FileResults.h"

namespace {
C_BrushPictureCodec* g_brushPictureCodec = nullptr;
}

void SetBrushPictureCodec(C_BrushPictureCodec* codec) {
    g_brushPictureCodec = codec;
}

C_BrushPictureCodec* GetBrushPictureCodec() {
    return g_brushPictureCodec;
}

int WriteBrushPicture(CFile& file, C_Image& image, int quality, bool greyscale) {
    return g_brushPictureCodec ? g_brushPictureCodec->WritePicture(file, image, quality, greyscale)
                               : kPaintFileNoMemory;
}

int ReadBrushPicture(CFile& file, C_Image& image, std::vector<BYTE>& bytes, int maxSide) {
    return g_brushPictureCodec ? g_brushPictureCodec->ReadPicture(file, image, bytes, maxSide)
                               : kPaintFileNoMemory;
}
