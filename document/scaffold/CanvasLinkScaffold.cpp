// Temporary bodies so this branch's tests link before the selection state,
// the mask operations and the paint session are merged; deleted at merge.
// The canvas tests do not depend on what these do.

#include "document/LayeredImage.h"
#include "document/PaintSession.h"

void C_LayeredImage::UpdateSelectionOutline() {}

int C_LayeredImage::PrepareRefittedMask(C_Image&) const {
    return 0;
}

C_PaintSession* C_LayeredImage::GetPaintSession() {
    return nullptr;
}

C_PaintSession::~C_PaintSession() = default;

void C_PaintSession::PreviewStrokeInTile(C_Image&, C_Image&, C_Image*, POINT, int) {}
