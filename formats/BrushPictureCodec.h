#pragma once
// The brush pictures' JPEG codec over the embedded blocks of C_JpgFormat.
// The program's start-up installs it (tests too) before brushes with
// pictures are read or written.

#include "paint/BrushPictureCodec.h"

class C_JpegBrushPictureCodec : public C_BrushPictureCodec {
public:
    int WritePicture(CFile& file, C_Image& image, int quality, bool greyscale) override;
    // A picture wider or taller than maxSide is refused (42105) from its
    // header, before it is decoded.
    int ReadPicture(CFile& file, C_Image& image, std::vector<BYTE>& bytes, int maxSide) override;
};

// Installs one process-wide instance as the brush picture codec.
void InstallBrushPictureCodec();
