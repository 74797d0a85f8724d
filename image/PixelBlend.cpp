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

// The tables of blend modes 2..14 (the first numbering); null where a mode has none.
const BYTE* TableOfMode(int mode) {
    switch (mode) {
        case 2:
            return GetMultiplyTable();
        case 3:
            return GetScreenTable();
        case 4:
            return GetOverlayTable();
        case 5:
            return GetSoftLightTable();
        case 6:
            return GetHardLightTable();
        case 7:
            return GetDodgeTable();
        case 8:
            return GetBurnTable();
        case 9:
            return GetDarkenTable();
        case 10:
            return GetLightenTable();
        case 13:
            return GetDifferenceTable();
        case 14:
            return GetExclusionTable();
        default:
            return nullptr;
    }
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
    // The second numbering has no multiply: 2 screen, 3 overlay .. 9 lighten,
    // 10 difference, 11 exclusion.
    static constexpr int kFirstNumbering[] = {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14};
    if (mode == 1) {
        return nullptr;
    }
    if (mode < 2 || mode > 11) {
        mode = 0;
        return nullptr;
    }
    return TableOfMode(kFirstNumbering[mode]);
}
