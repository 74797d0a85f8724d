/*
 * Picks the 256 x 256 blend table for a mode number and fills small colour and curve records. The
 * three selectors share one list of modes and tables; they differ in the numbering they accept and
 * in how they treat dissolve. Each may rewrite the caller's mode to 0 (normal), so the caller must
 * read mode again afterwards, together with the returned pointer.
 */
#include "image/PixelBlend.h"

#include "image/BlendTables.h"
#include "image/ImageRecords.h"
#include "image/PaintModes.h"

void ColorRefToBgr(BYTE* bytes, COLORREF color) {
    bytes[0] = GetBValue(color);
    bytes[1] = GetGValue(color);
    bytes[2] = GetRValue(color);
}

void InitChannelMapRecord(C_DeformCurves& record, bool setFlags) {
    for (int i = 0; i < 256; ++i) {
        record.horizontalMap[i] = static_cast<BYTE>(i);
        record.verticalMap[i] = static_cast<BYTE>(i);
    }
    // Without setFlags the two flags keep whatever the record held.
    if (setFlags) {
        record.horizontalFromCentre = 1;
        record.verticalFromCentre = 1;
    }
    record.horizontalPointCount = 4;
    record.verticalPointCount = 4;
    for (int i = 0; i < 8; ++i) {
        const std::int32_t v = i < 4 ? 0 : 255;
        record.horizontalPoints[i] = v;
        record.verticalPoints[i] = v;
    }
    record.curveMode = 1;
}

namespace {

// The paint modes that blend through a table, and the table of each.
struct ModeTable {
    int mode;
    const BYTE* (*table)();
};
// Getters are stored, not tables, so a table is fetched only when its mode is asked for.
constexpr ModeTable kModeTables[] = {
    {kPaintModeMultiply, &GetMultiplyTable},   {kPaintModeScreen, &GetScreenTable},
    {kPaintModeOverlay, &GetOverlayTable},     {kPaintModeSoftLight, &GetSoftLightTable},
    {kPaintModeHardLight, &GetHardLightTable}, {kPaintModeColorDodge, &GetDodgeTable},
    {kPaintModeColorBurn, &GetBurnTable},      {kPaintModeDarken, &GetDarkenTable},
    {kPaintModeLighten, &GetLightenTable},     {kPaintModeDifference, &GetDifferenceTable},
    {kPaintModeExclusion, &GetExclusionTable},
};

// The table of a paint mode; null where the mode has none.
const BYTE* TableOfMode(int mode) {
    for (const ModeTable& entry : kModeTables) {
        if (entry.mode == mode) {
            return entry.table();
        }
    }
    return nullptr;
}

}  // namespace

const BYTE* GetBlendTableNoDissolve(int& mode) {
    const BYTE* table = TableOfMode(mode);
    if (table == nullptr) {
        mode = 0;
    }
    return table;
}

const BYTE* GetLayerBlendTable(int& mode) {
    if (mode == kPaintModeDissolve) {
        return nullptr;  // the caller dissolves
    }
    return GetBlendTableNoDissolve(mode);
}

const BYTE* GetBlendTableByIndex(int& mode) {
    if (mode == kBlendDissolve) {
        return nullptr;
    }
    if (mode < kBlendScreen || mode > kBlendExclusion) {
        mode = kBlendNormal;
        return nullptr;
    }
    // Layer numbers lack multiply and so run lower than paint modes from here on: 3 is overlay
    // here but paint mode 4. Mode itself stays in the layer numbering.
    return TableOfMode(kLayerBlendPaintModes[mode]);
}
