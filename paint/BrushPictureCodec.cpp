#include "paint/BrushPictureCodec.h"

namespace {
C_BrushPictureCodec* g_brushPictureCodec = nullptr;
}

void SetBrushPictureCodec(C_BrushPictureCodec* codec) {
    g_brushPictureCodec = codec;
}

C_BrushPictureCodec* GetBrushPictureCodec() {
    return g_brushPictureCodec;
}
