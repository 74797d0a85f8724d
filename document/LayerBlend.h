#pragma once
// The per-pixel rule of the compositor: one layer row blended into one
// target row through opacity, alpha, mask, the layer's own adjustment set,
// blend curves, the adjustment-layer rule and the blend mode. Only lookup
// tables are used per pixel. Internal to the layered image.

#include "document/layers/LayerProps.h"
#include "platform/Win32Types.h"

struct LayerBlendSetup {
    int opacity = 255;
    const BYTE* selfLut[3] = {};  // set 2: red, green, blue
    bool curves = false;          // blend curves on and active
    const BYTE* curveTables[8] = {};
    bool adjustmentLayer = false;
    const BYTE* adjustLut[3] = {};     // set 0
    const BYTE* negAdjustLut[3] = {};  // set 1
    bool dissolve = false;
    const BYTE* modeTable = nullptr;  // modes 2..11
    bool tint = false;                // mask used and shown
    BYTE overlayBgr[3] = {};
    int overlayStrength = 0;  // 0..255
};

// Fills the setup from a layer's properties (mask shown or not, overlay in
// percent).
void PrepareLayerBlend(LayerBlendSetup& setup, const C_LayerProps& props, bool tint, COLORREF overlay,
                       int overlayPercent);

// One row of n pixels. d: target pixels (B, G, R), dStride bytes apart;
// da: alpha target or null; s: layer pixels, 24-bit or (with palette) 8-bit
// indices, sStride bytes apart; transparentIndex -1 for none; a: layer alpha;
// m: mask values or null (255).
void BlendLayerRow(const LayerBlendSetup& setup, int n, BYTE* d, int dStride, BYTE* da, int daStride,
                   const BYTE* s, int sStride, const RGBQUAD* palette, int transparentIndex, const BYTE* a,
                   int aStride, const BYTE* m, int mStride);
