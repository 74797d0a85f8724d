// Temporary bodies until the selection operations arrive on this branch;
// deleted at merge.

#include "document/LayeredImage.h"

void C_LayeredImage::UpdateSelectionOutline() {}
