#pragma once
// The JPEG coding of brush pictures, and of the pictures of picture objects.
// The records store each picture as an embedded block: an int32 absolute end
// position, then a complete JPEG stream. The codec lives above this library (in the formats); the program
// installs it at start-up. Without one, encoding and decoding a picture fail
// with 42102. User-interface thread only.

#include <vector>

#include "platform/Win32Types.h"

class C_Image;
class CFile;

class C_BrushPictureCodec {
public:
    virtual ~C_BrushPictureCodec() = default;
    // Writes one block at the file's position: the image as a baseline JPEG of
    // the quality, greyscale when asked, without an Exif block; the file is
    // left just past the block. The format result code (42100 on success).
    virtual int WritePicture(CFile& file, C_Image& image, int quality, bool greyscale) = 0;
    // Reads one block at the file's position into the image and its payload
    // (the JPEG stream) into bytes; on success the file is left at the
    // block's end. A picture wider or taller than maxSide is refused (42105)
    // from its header, before it is decoded. The format result code (42100
    // on success).
    virtual int ReadPicture(CFile& file, C_Image& image, std::vector<BYTE>& bytes, int maxSide) = 0;
};

// The process-wide codec (not owned; null uninstalls it).
void SetBrushPictureCodec(C_BrushPictureCodec* codec);
C_BrushPictureCodec* GetBrushPictureCodec();

// Through the installed codec; 42102 when none is installed.
int WriteBrushPicture(CFile& file, C_Image& image, int quality, bool greyscale);
int ReadBrushPicture(CFile& file, C_Image& image, std::vector<BYTE>& bytes, int maxSide);
