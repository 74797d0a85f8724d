#pragma once
// The frame's feather and anti-alias options applied to the mask a fill
// paints through, as every fill of the image view does.

#include "image/Image.h"
#include "view/ImageViewHost.h"

// The feather softens the mask (weighted with wet edges), else the
// anti-alias option smooths it; false when that fails.
inline bool SoftenFillMask(C_Image& mask, C_ImageViewHost& host) {
    const int feather = host.GetFeather();
    if (feather > 0)
        return host.GetWetEdges() ? mask.SoftenMaskWeighted(feather, 0) : mask.SoftenMask(feather, false, 0);
    if (host.GetAntiAlias())
        return mask.AntiAliasMask();
    return true;
}
