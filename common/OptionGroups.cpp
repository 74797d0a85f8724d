#include "common/OptionGroups.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "common/Numbers.h"
#include "common/Paths.h"
#include "common/Settings.h"
#include "common/TextFormats.h"
#include "image/Buttonize.h"
#include "image/FillStyle.h"
#include "resources/Resource.h"

namespace {

// One stored field of a group: where it lives in the record, its default and
// its range.
enum class Kind {
    Int,
    Flag,  // an integer read as 1 when non-zero
    Real,
    Color,     // COLORREF, red in the low byte; channels clamped to 0..255
    ColorBgr,  // a word with blue in the low byte; channels clamped to 0..255
};

struct Field {
    Kind kind;
    std::size_t offset;
    double def;
    bool ranged = false;
    double lo = 0;
    double hi = 0;
};

constexpr Field Int(std::size_t offset, int def) {
    return {Kind::Int, offset, static_cast<double>(def)};
}
constexpr Field Int(std::size_t offset, int def, int lo, int hi) {
    return {
        Kind::Int, offset, static_cast<double>(def), true, static_cast<double>(lo), static_cast<double>(hi)};
}
constexpr Field Flag(std::size_t offset, int def) {
    return {Kind::Flag, offset, static_cast<double>(def)};
}
constexpr Field Real(std::size_t offset, double def, double lo, double hi) {
    return {Kind::Real, offset, def, true, lo, hi};
}
constexpr Field Color(std::size_t offset, COLORREF def) {
    return {Kind::Color, offset, static_cast<double>(def)};
}
constexpr Field ColorBgr(std::size_t offset, DWORD def) {
    return {Kind::ColorBgr, offset, static_cast<double>(def)};
}

template <typename T>
T& At(void* record, std::size_t offset) {
    return *reinterpret_cast<T*>(static_cast<BYTE*>(record) + offset);
}
template <typename T>
const T& At(const void* record, std::size_t offset) {
    return *reinterpret_cast<const T*>(static_cast<const BYTE*>(record) + offset);
}

void SetDefault(void* record, const Field& f) {
    switch (f.kind) {
        case Kind::Int:
        case Kind::Flag:
            At<std::int32_t>(record, f.offset) = static_cast<std::int32_t>(f.def);
            break;
        case Kind::Real:
            At<double>(record, f.offset) = f.def;
            break;
        case Kind::Color:
        case Kind::ColorBgr:
            At<DWORD>(record, f.offset) = static_cast<DWORD>(f.def);
            break;
    }
}

// Channels are taken one by one: a colour cut short keeps the default of the
// channels not read. Byte positions of red, green, blue in the word.
bool TakeColor(std::string& text, DWORD& word, bool bgr) {
    const int shifts[3] = {bgr ? 16 : 0, 8, bgr ? 0 : 16};
    for (int shift : shifts) {
        int v;
        if (!PopCsvInt(text, v))
            return false;
        ClampInt(v, 0, 255);
        word = (word & ~(0xFFu << shift)) | (static_cast<DWORD>(v) << shift);
    }
    return true;
}

bool Take(std::string& text, void* record, const Field& f) {
    switch (f.kind) {
        case Kind::Int:
            return PopCsvInt(text, At<std::int32_t>(record, f.offset));
        case Kind::Flag: {
            int v;
            if (!PopCsvInt(text, v))
                return false;
            At<std::int32_t>(record, f.offset) = v != 0 ? 1 : 0;
            return true;
        }
        case Kind::Real:
            return PopCsvReal(text, At<double>(record, f.offset));
        case Kind::Color:
            return TakeColor(text, At<DWORD>(record, f.offset), false);
        case Kind::ColorBgr:
            return TakeColor(text, At<DWORD>(record, f.offset), true);
    }
    return false;
}

void Clamp(void* record, const Field& f) {
    if (!f.ranged)
        return;
    if (f.kind == Kind::Int)
        ClampInt(At<std::int32_t>(record, f.offset), static_cast<int>(f.lo), static_cast<int>(f.hi));
    else if (f.kind == Kind::Real)
        ClampDouble(At<double>(record, f.offset), f.lo, f.hi);
}

void Append(std::string& text, const void* record, const Field& f) {
    switch (f.kind) {
        case Kind::Int:
        case Kind::Flag:
            AppendCsvInt(text, At<std::int32_t>(record, f.offset));
            break;
        case Kind::Real:
            AppendCsvReal(text, At<double>(record, f.offset));
            break;
        case Kind::Color:
            AppendCsvColor(text, At<DWORD>(record, f.offset));
            break;
        case Kind::ColorBgr: {
            const DWORD w = At<DWORD>(record, f.offset);
            AppendCsvColor(text,
                           RGB(static_cast<BYTE>(w >> 16), static_cast<BYTE>(w >> 8), static_cast<BYTE>(w)));
            break;
        }
    }
}

void LoadGroup(UINT sectionId, UINT keyId, void* record, std::initializer_list<Field> fields) {
    for (const Field& f : fields)
        SetDefault(record, f);
    std::string text = ReadSettingString(sectionId, keyId, "");
    for (const Field& f : fields) {
        if (!Take(text, record, f))
            break;
    }
    for (const Field& f : fields)
        Clamp(record, f);
}

std::string GroupText(const void* record, std::initializer_list<Field> fields) {
    std::string text;
    for (const Field& f : fields)
        Append(text, record, f);
    return text;
}

void SaveGroup(UINT sectionId, UINT keyId, const void* record, std::initializer_list<Field> fields) {
    WriteSettingString(sectionId, keyId, GroupText(record, fields));
}

// The first n characters, never splitting a UTF-8 sequence.
std::string FirstChars(std::string text, std::size_t n) {
    std::size_t pos = 0;
    for (std::size_t count = 0; count < n && pos < text.size(); ++count) {
        ++pos;
        while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80)
            ++pos;
    }
    text.resize(pos);
    return text;
}

// Each group's fields, in stored order.
#define QV_FIELD(Record, member) offsetof(Record, member)

using PDE = PaletteDeleteEntriesOptions;
const std::initializer_list<Field> kDeleteEntries = {
    Int(QV_FIELD(PDE, entryChoice), 0, 0, 4),
    Int(QV_FIELD(PDE, pixelThreshold), 1, 1, 32767),
};

struct SortGroup {
    std::int32_t key;
    std::int32_t descending;
};
const std::initializer_list<Field> kSortEntries = {
    Int(QV_FIELD(SortGroup, key), 0, 0, 8),
    Int(QV_FIELD(SortGroup, descending), 0, 0, 1),
};

using IO = ImageOperationOptions;
const std::initializer_list<Field> kImageOperation = {
    Int(QV_FIELD(IO, operation), 0, 0, 6),   Int(QV_FIELD(IO, bias), 0, -255, 255),
    Int(QV_FIELD(IO, divisor), 1, 1, 255),   Flag(QV_FIELD(IO, truncate), 1),
    Int(QV_FIELD(IO, blendMode), 0),         Int(QV_FIELD(IO, opacity), 100, 1, 100),
    Int(QV_FIELD(IO, dissolve), 50, 1, 100),
};

using TC = TrueColorsOptions;
const std::initializer_list<Field> kTrueColors = {
    ColorBgr(QV_FIELD(TC, foreground), 0xFFFFFF),
    ColorBgr(QV_FIELD(TC, background), 0x000000),
    ColorBgr(QV_FIELD(TC, third), 0xC0C0C0),
};

using DS = DropShadowOptions;
const std::initializer_list<Field> kDropShadow = {
    Int(QV_FIELD(DS, horizontalOffset), 25, -100, 100),
    Int(QV_FIELD(DS, verticalOffset), 25, -100, 100),
    Int(QV_FIELD(DS, opacity), 127, 1, 255),
    Int(QV_FIELD(DS, blur), 18, 0, 36),
};

using MB = MotionBlurOptions;
const std::initializer_list<Field> kMotionBlur = {
    Int(QV_FIELD(MB, direction), 0, 0, 359),
    Int(QV_FIELD(MB, intensity), 20, 1, 40),
};

using WV = WeaveOptions;
const std::initializer_list<Field> kWeave = {
    Real(QV_FIELD(WV, widthPercent), 20, 0.1, 100),
    Int(QV_FIELD(WV, opacity), 50, 0, 100),
    Int(QV_FIELD(WV, colorKind), 0, 0, 2),
    Color(QV_FIELD(WV, color), 0),
    Real(QV_FIELD(WV, gapPercent), 4, 0, 100),
    Int(QV_FIELD(WV, gapOpacity), 25, 0, 100),
    Color(QV_FIELD(WV, gapColor), 0),
};

using FB = FeedBackOptions;
const std::initializer_list<Field> kFeedBack = {
    Real(QV_FIELD(FB, centreXPercent), 50, 0, 100),
    Real(QV_FIELD(FB, centreYPercent), 50, 0, 100),
    Int(QV_FIELD(FB, opacity), 50, 0, 100),
    Int(QV_FIELD(FB, intensity), 50, 10, 90),
};

using MA = MosaicAntiqueOptions;
const std::initializer_list<Field> kMosaicAntique = {
    Int(QV_FIELD(MA, columns), 30, 25, 100),  Int(QV_FIELD(MA, rows), 30, 25, 100),
    Int(QV_FIELD(MA, symmetric), 1),          Int(QV_FIELD(MA, tileOpacity), 50, 0, 100),
    Int(QV_FIELD(MA, groutPixels), 2, 0, 10), Int(QV_FIELD(MA, groutOpacity), 50, 0, 100),
};

using MG = MosaicGlassOptions;
const std::initializer_list<Field> kMosaicGlass = {
    Int(QV_FIELD(MG, columns), 50, 25, 100),
    Int(QV_FIELD(MG, rows), 50, 25, 100),
    Int(QV_FIELD(MG, symmetric), 1),
    Int(QV_FIELD(MG, glassCurvature), 50, 50, 100),
    Int(QV_FIELD(MG, edgeCurvature), 0, 0, 10),
    Int(QV_FIELD(MG, groutSize), 2, 0, 10),
    Int(QV_FIELD(MG, groutOpacity), 50, 0, 100),
};

using SK = SketchOptions;
const std::initializer_list<Field> kSketch = {
    Int(QV_FIELD(SK, detail), 50, 1, 100),
    Int(QV_FIELD(SK, opacity), 100, 1, 100),
    Int(QV_FIELD(SK, thickStrokes), 0),
    Color(QV_FIELD(SK, sketchColor), 0x000000),
    Color(QV_FIELD(SK, backgroundColor), 0xFFFFFF),
    Int(QV_FIELD(SK, gradientColors), 0),
};

using EG = EdgeGlowOptions;
const std::initializer_list<Field> kEdgeGlow = {
    Int(QV_FIELD(EG, detail), 20, 1, 100),
    Int(QV_FIELD(EG, opacity), 100, 1, 100),
    Int(QV_FIELD(EG, intensity), 4, 1, 32),
    Int(QV_FIELD(EG, blackBackground), 1),
};

using EF = EdgeFillOptions;
const std::initializer_list<Field> kEdgeFill = {
    Int(QV_FIELD(EF, detail), 20, 1, 100),
    Int(QV_FIELD(EF, opacity), 50, 1, 100),
};

using SP = SeamlessPatternEffectOptions;
const std::initializer_list<Field> kSeamlessPattern = {
    Int(QV_FIELD(SP, scalePercent), 20, 1, 100),
    Int(QV_FIELD(SP, horizontalBlendPercent), 20, 1, 50),
    Int(QV_FIELD(SP, verticalBlendPercent), 20, 1, 50),
    Int(QV_FIELD(SP, okAction), 0),
};

using BL = BlindsEffectOptions;
const std::initializer_list<Field> kBlinds = {
    Real(QV_FIELD(BL, sizePercent), 5, 0.1, 100),
    Real(QV_FIELD(BL, angle), 0, -180, 180),
    Int(QV_FIELD(BL, opacity), 100, 1, 100),
    Color(QV_FIELD(BL, color), 0),
    Int(QV_FIELD(BL, choice1), 0),
    Int(QV_FIELD(BL, choice2), 0),
    Int(QV_FIELD(BL, choice3), 0),
};

using GC = GradientColorizeEffectOptions;
const std::initializer_list<Field> kGradientColorize = {
    Int(QV_FIELD(GC, opacity), 50, 1, 100),
    Int(QV_FIELD(GC, repeats), 1, 1, 8),
    Int(QV_FIELD(GC, invertGradient), 0),
    Int(QV_FIELD(GC, useGradientOpacities), 0),
};

using CQ = CurlyQsDeformationOptions;
const std::initializer_list<Field> kCurlyQs = {
    Int(QV_FIELD(CQ, columns), 10, 3, 20),  Int(QV_FIELD(CQ, rows), 10, 3, 20),
    Int(QV_FIELD(CQ, symmetric), 1),        Int(QV_FIELD(CQ, sizePercent), 100, 50, 100),
    Int(QV_FIELD(CQ, strength), 15, 0, 30), Int(QV_FIELD(CQ, clockwise), 1),
};

using RW = RippleWhirlOptions;
const std::initializer_list<Field> kRippleWhirl = {
    Int(QV_FIELD(RW, centreXPercent), 50, 0, 100), Int(QV_FIELD(RW, centreYPercent), 50, 0, 100),
    Int(QV_FIELD(RW, amplitude), 50, 1, 100),      Int(QV_FIELD(RW, waveLength), 25, 0, 100),
    Int(QV_FIELD(RW, stretchFromEdges), 1),
};

using SH = SpikyHaloDeformationOptions;
const std::initializer_list<Field> kSpikyHalo = {
    Int(QV_FIELD(SH, centreXPercent), 50, 0, 100), Int(QV_FIELD(SH, centreYPercent), 50, 0, 100),
    Int(QV_FIELD(SH, radius), 25, 1, 100),         Int(QV_FIELD(SH, amplitude), 50, 1, 100),
    Int(QV_FIELD(SH, frequency), 20, 1, 100),      Int(QV_FIELD(SH, stretchFromEdges), 1),
};

using WD = WaveDeformationOptions;
const std::initializer_list<Field> kWave = {
    Int(QV_FIELD(WD, horizontalAmplitude), 25, 0, 100),
    Int(QV_FIELD(WD, horizontalWaveLength), 25, 0, 100),
    Int(QV_FIELD(WD, verticalAmplitude), 25, 0, 100),
    Int(QV_FIELD(WD, verticalWaveLength), 25, 0, 100),
    Int(QV_FIELD(WD, stretchFromEdges), 1),
};

using WP = WarpDeformationOptions;
const std::initializer_list<Field> kWarp = {
    Int(QV_FIELD(WP, centreXPercent), 50, 0, 100), Int(QV_FIELD(WP, centreYPercent), 50, 0, 100),
    Int(QV_FIELD(WP, radius), 25, 1, 100),         Int(QV_FIELD(WP, attraction), 25, -100, 100),
    Int(QV_FIELD(WP, ellipticDistances), 1),
};

using CS = CatalogSortOptions;
const std::initializer_list<Field> kCatalogSort = {
    Int(QV_FIELD(CS, keys[0]), 0, 0, 9), Int(QV_FIELD(CS, ascending[0]), 1),
    Int(QV_FIELD(CS, keys[1]), 0, 0, 9), Int(QV_FIELD(CS, ascending[1]), 1),
    Int(QV_FIELD(CS, keys[2]), 0, 0, 9), Int(QV_FIELD(CS, ascending[2]), 1),
};

using CO = CatalogOptions;
const std::initializer_list<Field> kCatalogOptions = {
    Int(QV_FIELD(CO, thumbnailSize), 50, 32, 128),
    Int(QV_FIELD(CO, removeDeleted), 1),
    Int(QV_FIELD(CO, removeMissing), 1),
    Int(QV_FIELD(CO, storeThumbnails), 1),
    Int(QV_FIELD(CO, keptFlag), 1),
    Int(QV_FIELD(CO, slideShowCycles), 0),
    Int(QV_FIELD(CO, storeImageDrive), 1),
    Int(QV_FIELD(CO, scanSubfolders), 0),
};

using CC = CatalogConversionValues;
const std::initializer_list<Field> kCatalogConversion = {
    Int(QV_FIELD(CC, format), 1, 1, 9),
    Int(QV_FIELD(CC, overwrite), 1),
    Int(QV_FIELD(CC, stopOnErrors), 0),
};

#undef QV_FIELD

constexpr int kMaxNameChars = 25;
constexpr int kMaxFormulaChars = 200;

}  // namespace

// ---- "Palette" ----

void LoadPaletteDeleteEntriesOptions(PaletteDeleteEntriesOptions& o) {
    LoadGroup(IDS_SEC_PALETTE, IDS_KEY_DELETEENTRIES, &o, kDeleteEntries);
}
void SavePaletteDeleteEntriesOptions(const PaletteDeleteEntriesOptions& o) {
    SaveGroup(IDS_SEC_PALETTE, IDS_KEY_DELETEENTRIES, &o, kDeleteEntries);
}

void LoadPaletteSortEntriesOptions(PaletteSortSpec& o) {
    SortGroup g;
    LoadGroup(IDS_SEC_PALETTE, IDS_KEY_SORTENTRIES, &g, kSortEntries);
    o.key = g.key;
    o.descending = g.descending;
    o.formula = FirstChars(ReadSettingString(IDS_SEC_PALETTE, IDS_KEY_SORTENTRIESEXPR, ""), kMaxFormulaChars);
    o.first = 0;
    o.last = 255;
}
void SavePaletteSortEntriesOptions(const PaletteSortSpec& o) {
    const SortGroup g{o.key, o.descending};
    SaveGroup(IDS_SEC_PALETTE, IDS_KEY_SORTENTRIES, &g, kSortEntries);
    WriteSettingString(IDS_SEC_PALETTE, IDS_KEY_SORTENTRIESEXPR, o.formula);
}

void LoadSwapPaletteSetting(int& choice) {
    choice = ReadSettingInt(IDS_SEC_PALETTE, IDS_KEY_SWAPENTRIES, 0);
    ClampInt(choice, 0, 2);
}
void SaveSwapPaletteSetting(int choice) {
    WriteSettingInt(IDS_SEC_PALETTE, IDS_KEY_SWAPENTRIES, choice);
}

// ---- "Draw Options" ----

namespace {

// The fill style's fields in stored order; the index ranges follow the
// caller's counts, so the table is built per call and handed to use().
template <typename Use>
void WithFillStyleFields(int gradientCount, int patternCount, int textureCount, Use&& use) {
    using FS = C_FillStyle;
    use({
        Int(offsetof(FS, kind), 0, 0, 10),
        Int(offsetof(FS, gradientKind), 3, 3, 10),
        Int(offsetof(FS, angle), 0, -180, 180),
        Int(offsetof(FS, centreYPercent), 50, 0, 100),
        Int(offsetof(FS, centreXPercent), 50, 0, 100),
        Int(offsetof(FS, repeats), 1, 1, 100),
        Int(offsetof(FS, keepOrder), 0),
        Int(offsetof(FS, useOpacityStops), 1),
        Int(offsetof(FS, gradientIndex), 0, 0, gradientCount - 1),
        Int(offsetof(FS, patternIndex), 0, 0, patternCount - 1),
        Int(offsetof(FS, patternAngle), 0, -180, 180),
        Int(offsetof(FS, patternScalePercent), 100, 10, 600),
        Int(offsetof(FS, textureIndex), 0, -(textureCount - 1), textureCount - 1),
    });
}

template <typename Use>
void WithButtonizeFields(int gradientCount, Use&& use) {
    using BZ = ButtonizeSettings;
    use({
        Int(offsetof(BZ, transparent), 1),
        Int(offsetof(BZ, split), 1),
        Int(offsetof(BZ, invert), 0),
        Int(offsetof(BZ, gradientIndex), 0, 0, gradientCount - 1),
        Int(offsetof(BZ, edgeWidth), 5, 1, 50),
        Int(offsetof(BZ, edgeHeight), 5, 1, 50),
        Int(offsetof(BZ, repeats), 1, 1, 100),
    });
}

}  // namespace

void LoadDrawOptionsGroup(UINT keyId, C_FillStyle& style, int gradientCount, int patternCount,
                          int textureCount) {
    WithFillStyleFields(gradientCount, patternCount, textureCount, [&](std::initializer_list<Field> fields) {
        LoadGroup(IDS_SEC_DRAW_OPTIONS, keyId, &style, fields);
    });
}
void SaveDrawOptionsGroup(UINT keyId, const C_FillStyle& style) {
    // Ranges play no part in saving.
    WithFillStyleFields(0, 0, 0, [&](std::initializer_list<Field> fields) {
        SaveGroup(IDS_SEC_DRAW_OPTIONS, keyId, &style, fields);
    });
}

void LoadImageOperationOptions(ImageOperationOptions& o) {
    LoadGroup(IDS_SEC_DRAW_OPTIONS, IDS_KEY_IMAGEOPERATION, &o, kImageOperation);
}
void SaveImageOperationOptions(const ImageOperationOptions& o) {
    SaveGroup(IDS_SEC_DRAW_OPTIONS, IDS_KEY_IMAGEOPERATION, &o, kImageOperation);
}

void LoadTrueColorsOptions(TrueColorsOptions& o) {
    LoadGroup(IDS_SEC_DRAW_OPTIONS, IDS_KEY_TRUECOLORS, &o, kTrueColors);
}
void SaveTrueColorsOptions(const TrueColorsOptions& o) {
    SaveGroup(IDS_SEC_DRAW_OPTIONS, IDS_KEY_TRUECOLORS, &o, kTrueColors);
}

// A colour is set only when all three numbers are there; its channels keep
// their low bytes, unclamped.
void LoadCustomColorsOptions(CustomColorsOptions& o) {
    for (COLORREF& c : o.colors)
        c = 0xFFFFFF;
    std::string text = ReadSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_CUSTOMCOLORS, "");
    for (COLORREF& c : o.colors) {
        COLORREF read;
        if (PopCsvColor(text, read))
            c = read;
    }
}
void SaveCustomColorsOptions(const CustomColorsOptions& o) {
    std::string text;
    for (COLORREF c : o.colors)
        AppendCsvColor(text, c);
    WriteSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_CUSTOMCOLORS, text);
}

// ---- "SpecialEffects" ----

void LoadButtonizeOptions(ButtonizeSettings& settings, int gradientCount) {
    WithButtonizeFields(gradientCount, [&](std::initializer_list<Field> fields) {
        LoadGroup(IDS_SEC_SPECIALEFFECTS, IDS_KEY_BUTTONIZE, &settings, fields);
    });
}
void SaveButtonizeOptions(const ButtonizeSettings& settings) {
    WithButtonizeFields(0, [&](std::initializer_list<Field> fields) {
        SaveGroup(IDS_SEC_SPECIALEFFECTS, IDS_KEY_BUTTONIZE, &settings, fields);
    });
}

void LoadDropShadowOptions(DropShadowOptions& o) {
    LoadGroup(IDS_SEC_SPECIALEFFECTS, IDS_KEY_DROPSHADOW, &o, kDropShadow);
}
void SaveDropShadowOptions(const DropShadowOptions& o) {
    SaveGroup(IDS_SEC_SPECIALEFFECTS, IDS_KEY_DROPSHADOW, &o, kDropShadow);
}

void LoadMotionBlurOptions(MotionBlurOptions& o) {
    LoadGroup(IDS_SEC_SPECIALEFFECTS, IDS_KEY_MOTIONBLUR, &o, kMotionBlur);
}
void SaveMotionBlurOptions(const MotionBlurOptions& o) {
    SaveGroup(IDS_SEC_SPECIALEFFECTS, IDS_KEY_MOTIONBLUR, &o, kMotionBlur);
}

void LoadWeaveOptions(WeaveOptions& o) {
    LoadGroup(IDS_SEC_SPECIALEFFECTS, IDS_KEY_WEAVE, &o, kWeave);
}
void SaveWeaveOptions(const WeaveOptions& o) {
    SaveGroup(IDS_SEC_SPECIALEFFECTS, IDS_KEY_WEAVE, &o, kWeave);
}

void LoadFeedBackOptions(FeedBackOptions& o) {
    LoadGroup(IDS_SEC_SPECIALEFFECTS, IDS_KEY_FEEDBACK, &o, kFeedBack);
}
void SaveFeedBackOptions(const FeedBackOptions& o) {
    SaveGroup(IDS_SEC_SPECIALEFFECTS, IDS_KEY_FEEDBACK, &o, kFeedBack);
}

void LoadMosaicAntiqueOptions(MosaicAntiqueOptions& o) {
    LoadGroup(IDS_SEC_SPECIALEFFECTS, IDS_KEY_MOSAICANTIQUE, &o, kMosaicAntique);
    if (o.symmetric != 0)
        o.rows = o.columns;
}
void SaveMosaicAntiqueOptions(const MosaicAntiqueOptions& o) {
    SaveGroup(IDS_SEC_SPECIALEFFECTS, IDS_KEY_MOSAICANTIQUE, &o, kMosaicAntique);
}

void LoadMosaicGlassOptions(MosaicGlassOptions& o) {
    LoadGroup(IDS_SEC_SPECIALEFFECTS, IDS_KEY_MOSAICGLASS, &o, kMosaicGlass);
    if (o.symmetric != 0)
        o.rows = o.columns;
}
void SaveMosaicGlassOptions(const MosaicGlassOptions& o) {
    SaveGroup(IDS_SEC_SPECIALEFFECTS, IDS_KEY_MOSAICGLASS, &o, kMosaicGlass);
}

void LoadSketchOptions(SketchOptions& o) {
    LoadGroup(IDS_SEC_SPECIALEFFECTS, IDS_KEY_SKETCH, &o, kSketch);
}
void SaveSketchOptions(const SketchOptions& o) {
    SaveGroup(IDS_SEC_SPECIALEFFECTS, IDS_KEY_SKETCH, &o, kSketch);
}

void LoadEdgeGlowOptions(EdgeGlowOptions& o) {
    LoadGroup(IDS_SEC_SPECIALEFFECTS, IDS_KEY_EDGEGLOW, &o, kEdgeGlow);
}
void SaveEdgeGlowOptions(const EdgeGlowOptions& o) {
    SaveGroup(IDS_SEC_SPECIALEFFECTS, IDS_KEY_EDGEGLOW, &o, kEdgeGlow);
}

void LoadEdgeFillOptions(EdgeFillOptions& o) {
    LoadGroup(IDS_SEC_SPECIALEFFECTS, IDS_KEY_EDGEFILL, &o, kEdgeFill);
}
void SaveEdgeFillOptions(const EdgeFillOptions& o) {
    SaveGroup(IDS_SEC_SPECIALEFFECTS, IDS_KEY_EDGEFILL, &o, kEdgeFill);
}

void LoadSeamlessPatternEffectOptions(SeamlessPatternEffectOptions& o) {
    LoadGroup(IDS_SEC_SPECIALEFFECTS, IDS_KEY_SEAMLESSPATTERN, &o, kSeamlessPattern);
}
void SaveSeamlessPatternEffectOptions(const SeamlessPatternEffectOptions& o) {
    SaveGroup(IDS_SEC_SPECIALEFFECTS, IDS_KEY_SEAMLESSPATTERN, &o, kSeamlessPattern);
}

void LoadBlindsEffectOptions(BlindsEffectOptions& o) {
    LoadGroup(IDS_SEC_SPECIALEFFECTS, IDS_KEY_BLINDS, &o, kBlinds);
}
void SaveBlindsEffectOptions(const BlindsEffectOptions& o) {
    SaveGroup(IDS_SEC_SPECIALEFFECTS, IDS_KEY_BLINDS, &o, kBlinds);
}

void LoadGradientColorizeEffectOptions(GradientColorizeEffectOptions& o) {
    LoadGroup(IDS_SEC_SPECIALEFFECTS, IDS_KEY_GRADIENTCOLORIZE, &o, kGradientColorize);
}
void SaveGradientColorizeEffectOptions(const GradientColorizeEffectOptions& o) {
    SaveGroup(IDS_SEC_SPECIALEFFECTS, IDS_KEY_GRADIENTCOLORIZE, &o, kGradientColorize);
}

// ---- "Deformations" ----

void LoadCurlyQsDeformationOptions(CurlyQsDeformationOptions& o) {
    LoadGroup(IDS_SEC_DEFORMATIONS, IDS_KEY_CURLYQS, &o, kCurlyQs);
}
void SaveCurlyQsDeformationOptions(const CurlyQsDeformationOptions& o) {
    SaveGroup(IDS_SEC_DEFORMATIONS, IDS_KEY_CURLYQS, &o, kCurlyQs);
}

void LoadRippleWhirlOptions(UINT keyId, RippleWhirlOptions& o) {
    LoadGroup(IDS_SEC_DEFORMATIONS, keyId, &o, kRippleWhirl);
}
void SaveRippleWhirlOptions(UINT keyId, const RippleWhirlOptions& o) {
    SaveGroup(IDS_SEC_DEFORMATIONS, keyId, &o, kRippleWhirl);
}

void LoadSpikyHaloDeformationOptions(SpikyHaloDeformationOptions& o) {
    LoadGroup(IDS_SEC_DEFORMATIONS, IDS_KEY_SPIKYHALO, &o, kSpikyHalo);
}
void SaveSpikyHaloDeformationOptions(const SpikyHaloDeformationOptions& o) {
    SaveGroup(IDS_SEC_DEFORMATIONS, IDS_KEY_SPIKYHALO, &o, kSpikyHalo);
}

void LoadWaveDeformationOptions(WaveDeformationOptions& o) {
    LoadGroup(IDS_SEC_DEFORMATIONS, IDS_KEY_WAVE, &o, kWave);
}
void SaveWaveDeformationOptions(const WaveDeformationOptions& o) {
    SaveGroup(IDS_SEC_DEFORMATIONS, IDS_KEY_WAVE, &o, kWave);
}

void LoadWarpDeformationOptions(WarpDeformationOptions& o) {
    LoadGroup(IDS_SEC_DEFORMATIONS, IDS_KEY_WARP, &o, kWarp);
}
void SaveWarpDeformationOptions(const WarpDeformationOptions& o) {
    SaveGroup(IDS_SEC_DEFORMATIONS, IDS_KEY_WARP, &o, kWarp);
}

// ---- "Catalogs" ----

void LoadCatalogSortOptions(CatalogSortOptions& o) {
    LoadGroup(IDS_SEC_CATALOGS, IDS_KEY_CATALOG_SORT, &o, kCatalogSort);
    if (o.keys[0] == 0)
        o.keys[0] = 1;
}
void SaveCatalogSortOptions(const CatalogSortOptions& o) {
    SaveGroup(IDS_SEC_CATALOGS, IDS_KEY_CATALOG_SORT, &o, kCatalogSort);
}

void LoadCatalogOptionsOptions(CatalogOptions& o) {
    LoadGroup(IDS_SEC_CATALOGS, IDS_KEY_CATALOG_OPTIONS, &o, kCatalogOptions);
}
void SaveCatalogOptionsOptions(const CatalogOptions& o) {
    SaveGroup(IDS_SEC_CATALOGS, IDS_KEY_CATALOG_OPTIONS, &o, kCatalogOptions);
}

void LoadCatalogConversion(CatalogConversionOptions& o) {
    LoadGroup(IDS_SEC_CATALOGS, IDS_KEY_CATALOG_CONVERSION, &o.values, kCatalogConversion);
    o.folder = ReadSettingString(IDS_SEC_CATALOGS, IDS_KEY_CONVERTFOLDER, "");
    if (o.folder.empty())
        o.folder = ReadSettingString(IDS_SEC_CATALOGS, IDS_KEY_LASTLOCATION, "");
    if (o.folder.empty())
        GetProgramFolder(o.folder);
}
void SaveCatalogConversion(const CatalogConversionOptions& o) {
    SaveGroup(IDS_SEC_CATALOGS, IDS_KEY_CATALOG_CONVERSION, &o.values, kCatalogConversion);
    WriteSettingString(IDS_SEC_CATALOGS, IDS_KEY_CONVERTFOLDER, o.folder);
}

// ---- Records kept key by key ----

void LoadNewImageDefaults(NewImageSpec& s) {
    s.background =
        static_cast<COLORREF>(ReadSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_NEWIMAGEBKGND, 0xFFFFFF));
    s.densityUnit = ReadSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_DENSITYUNIT, 0);
    if (s.densityUnit < 0 || s.densityUnit > 1)
        s.densityUnit = 0;
    s.density = ReadSettingDouble(IDS_SEC_PREFERENCES, IDS_KEY_DENSITYVAL, 72.0);
    // A resolution that is not a number would pass the clamp; use the default.
    if (s.density != s.density)
        s.density = 72.0;
    ClampDouble(s.density, 1.0, 65000.0);
    s.transparent = ReadSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_TRANSPARENTBACK, 0);
    s.measureUnit = ReadSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_MEASUREUNIT, 0);
    if (s.measureUnit < 0 || s.measureUnit > 2)
        s.measureUnit = 0;
    s.width = ReadSettingDouble(IDS_SEC_PREFERENCES, IDS_KEY_NEWIMGW, 1000.0);
    s.height = ReadSettingDouble(IDS_SEC_PREFERENCES, IDS_KEY_NEWIMGH, 1000.0);
    s.colorCount = ReadSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_NEWIMGNC, 0);
    if (s.colorCount != 0 && s.colorCount != 2 && s.colorCount != 16 && s.colorCount != 256)
        s.colorCount = 0;
}
void SaveNewImageDefaults(const NewImageSpec& s) {
    WriteSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_NEWIMAGEBKGND, static_cast<int>(s.background));
    WriteSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_DENSITYUNIT, s.densityUnit);
    WriteSettingDouble(IDS_SEC_PREFERENCES, IDS_KEY_DENSITYVAL, s.density);
    WriteSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_TRANSPARENTBACK, s.transparent);
    WriteSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_MEASUREUNIT, s.measureUnit);
    WriteSettingDouble(IDS_SEC_PREFERENCES, IDS_KEY_NEWIMGW, s.width);
    WriteSettingDouble(IDS_SEC_PREFERENCES, IDS_KEY_NEWIMGH, s.height);
    WriteSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_NEWIMGNC, s.colorCount);
}

namespace {
// Not-a-number percentages would slip through the clamp.
void ClampPercent(double& v) {
    if (v != v)
        v = 100.0;
    ClampDouble(v, 0.01, 100.0);
}
}  // namespace

void LoadResizeOptions(int mode, ResizeOptions& o) {
    const UINT sec = IDS_SEC_IMAGESIZE;
    if (mode == kResizeModeResize) {
        o.allLayers = ReadSettingInt(sec, IDS_KEY_RESALLLAYERS, 1);
        o.unit = ReadSettingInt(sec, IDS_KEY_RESUNIT, 0);
        o.percentWidth = ReadSettingDouble(sec, IDS_KEY_RESPW, 100.0);
        o.percentHeight = ReadSettingDouble(sec, IDS_KEY_RESPH, 100.0);
        o.preserveAspect = ReadSettingInt(sec, IDS_KEY_PRESERVEASPECT, 1);
        o.resample = ReadSettingInt(sec, IDS_KEY_RESAMPLE, 0);
    } else {
        o.allLayers = 1;
        o.resample = 2;
        o.unit = ReadSettingInt(sec, IDS_KEY_REDUNIT, 0);
        o.percentWidth = ReadSettingDouble(sec, IDS_KEY_REDPW, 100.0);
        o.percentHeight = ReadSettingDouble(sec, IDS_KEY_REDPH, 100.0);
        o.preserveAspect = ReadSettingInt(sec, IDS_KEY_REDASPECT, 0);
    }
    ClampInt(o.unit, 0, 2);
    ClampInt(o.resample, 0, 8);
    ClampPercent(o.percentWidth);
    ClampPercent(o.percentHeight);
}
void SaveResizeOptions(int mode, const ResizeOptions& o) {
    const UINT sec = IDS_SEC_IMAGESIZE;
    if (mode == kResizeModeResize) {
        WriteSettingInt(sec, IDS_KEY_RESALLLAYERS, o.allLayers);
        WriteSettingInt(sec, IDS_KEY_RESUNIT, o.unit);
        WriteSettingDouble(sec, IDS_KEY_RESPW, o.percentWidth);
        WriteSettingDouble(sec, IDS_KEY_RESPH, o.percentHeight);
        WriteSettingInt(sec, IDS_KEY_PRESERVEASPECT, o.preserveAspect);
        WriteSettingInt(sec, IDS_KEY_RESAMPLE, o.resample);
    } else {
        WriteSettingInt(sec, IDS_KEY_REDUNIT, o.unit);
        WriteSettingDouble(sec, IDS_KEY_REDPW, o.percentWidth);
        WriteSettingDouble(sec, IDS_KEY_REDPH, o.percentHeight);
        WriteSettingInt(sec, IDS_KEY_REDASPECT, o.preserveAspect);
    }
}

int LoadPredefinedColorOpParams(int n, std::int32_t* values, int count) {
    std::string text = ReadIndexedSettingString(IDS_SEC_COLOROPERATIONS, IDS_KEY_PREDEFPARAM, n, -1);
    int read = 0;
    while (read < count && PopCsvInt(text, values[read]))
        ++read;
    return read;
}
void SavePredefinedColorOpParams(int n, const std::int32_t* values, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        AppendCsvInt(text, values[i]);
    WriteIndexedSettingString(IDS_SEC_COLOROPERATIONS, IDS_KEY_PREDEFPARAM, n, text);
}

bool LoadUserColorOperation(int n, UserColorOperation& op) {
    const UINT sec = IDS_SEC_COLOROPERATIONS;
    ResetStringRecord(op);
    op.name = ReadIndexedSettingString(sec, IDS_KEY_USERDEFNAME_COLOROP, n, kMaxNameChars);
    if (op.name.empty())
        return false;
    op.startFormula = ReadIndexedSettingString(sec, IDS_KEY_USERDEFSTART, n, kMaxFormulaChars);
    op.redFormula = ReadIndexedSettingString(sec, IDS_KEY_USERDEFNEWRED, n, kMaxFormulaChars);
    op.greenFormula = ReadIndexedSettingString(sec, IDS_KEY_USERDEFNEWGREEN, n, kMaxFormulaChars);
    op.blueFormula = ReadIndexedSettingString(sec, IDS_KEY_USERDEFNEWBLUE, n, kMaxFormulaChars);
    std::string params = ReadIndexedSettingString(sec, IDS_KEY_USERDEFPARAM, n, -1);
    for (std::int32_t* a : {&op.a1, &op.a2, &op.a3}) {
        if (!PopCsvInt(params, *a))
            *a = 0;
        ClampInt(*a, 0, 255);
    }
    ValidateColorAdjustment(op);
    return true;
}
void SaveUserColorOperation(int n, const UserColorOperation& op) {
    const UINT sec = IDS_SEC_COLOROPERATIONS;
    WriteIndexedSettingString(sec, IDS_KEY_USERDEFNAME_COLOROP, n, op.name);
    WriteIndexedSettingString(sec, IDS_KEY_USERDEFSTART, n, op.startFormula);
    WriteIndexedSettingString(sec, IDS_KEY_USERDEFNEWRED, n, op.redFormula);
    WriteIndexedSettingString(sec, IDS_KEY_USERDEFNEWGREEN, n, op.greenFormula);
    WriteIndexedSettingString(sec, IDS_KEY_USERDEFNEWBLUE, n, op.blueFormula);
    std::string params;
    if (!op.name.empty()) {
        AppendCsvInt(params, op.a1);
        AppendCsvInt(params, op.a2);
        AppendCsvInt(params, op.a3);
    }
    WriteIndexedSettingString(sec, IDS_KEY_USERDEFPARAM, n, params);
}
