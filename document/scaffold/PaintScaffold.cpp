// Temporary bodies until the selection operations arrive on this branch;
// deleted at merge.

#include "document/LayeredImage.h"

void C_LayeredImage::UpdateSelectionOutline() {}

std::vector<POINT>& C_LayeredImage::GetLassoPoints() {
    return m_lassoPoints;
}

BOOL C_LayeredImage::PushUndoPaintStroke(const RECT&, RECT*) {
    return FALSE;  // nothing recorded until the undo records arrive
}
