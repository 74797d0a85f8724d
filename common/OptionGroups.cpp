/*
 * Loads and saves the option records of the palette, drawing, effect, deformation, catalog and
 * image commands. Field tables give the stored order and ranges; OptionGroupOf wraps the tables
 * shared with dialogs in a Group, and thin Load and Save pairs hand them to LoadGroup and
 * SaveGroup. Loading resets the record, takes the numbers, clamps them and then applies the
 * group's rule, if it has one. Records with strings, or with a key for each value, are mostly read
 * by hand with their own checks. Table order is part of the stored format: a field inserted in the
 * middle would shift the meaning of the numbers after it in texts already saved.
 */
#include "common/OptionGroups.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "common/Numbers.h"
#include "common/OptionGroupFields.h"
#include "common/OptionGroupTables.h"
#include "common/Paths.h"
#include "common/Settings.h"
#include "common/TextFormats.h"
#include "resources/Resource.h"

using namespace option_fields;

namespace {

// The first n characters, never splitting a UTF-8 sequence.
std::string FirstChars(std::string text, std::size_t n) {
    // Each round steps over one lead byte and then over its continuation bytes (10xxxxxx). For
    // "aéb", bytes 61 C3 A9 62, n = 2 moves pos to 1 and then to 3, which keeps "aé". A text
    // shorter than n characters stays whole.
    std::size_t pos = 0;
    for (std::size_t count = 0; count < n && pos < text.size(); ++count) {
        ++pos;
        while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80)
            ++pos;
    }
    text.resize(pos);
    return text;
}

// Each group's fields in stored order with their ranges; the defaults are
// the records' member initialisers.
#define QV_FIELD(Record, member) offsetof(Record, member)

using PDE = PaletteDeleteEntriesOptions;
// These lists sit at namespace scope, so their arrays live as long as the program. Copying an
// initializer_list, as a Group does, copies a handle to the same array and not the fields.
const std::initializer_list<Field> kDeleteEntries = {
    Int(QV_FIELD(PDE, entryChoice), 0, 4),
    Int(QV_FIELD(PDE, pixelThreshold), 1, 32767),
};

// The stored part of PaletteSortSpec.
struct SortGroup {
    std::int32_t key;
    std::int32_t descending;
};
// The offsets are those of SortGroup, so the table must be used with a SortGroup and not with a
// PaletteSortSpec. The second number is a clamped Int and not a Flag: a stored -3 becomes 0 here,
// where a Flag would make it 1.
const std::initializer_list<Field> kSortEntries = {
    Int(QV_FIELD(SortGroup, key), 0, 8),
    Int(QV_FIELD(SortGroup, descending), 0, 1),
};

using IO = ImageOperationOptions;
// The order runs along each row, then down. The lower bound of 1 keeps the divisor non-zero after
// loading. The blend mode has no range, so the stored integer is passed on as it is.
const std::initializer_list<Field> kImageOperation = {
    Int(QV_FIELD(IO, operation), 0, 6),  Int(QV_FIELD(IO, bias), -255, 255),
    Int(QV_FIELD(IO, divisor), 1, 255),  Flag(QV_FIELD(IO, truncate)),
    Int(QV_FIELD(IO, blendMode)),        Int(QV_FIELD(IO, opacity), 1, 100),
    Int(QV_FIELD(IO, dissolve), 1, 100),
};

using TC = TrueColorsOptions;
// Three colours take nine numbers. A text with four numbers sets the whole foreground and the red
// of the background, and leaves the other channels at their defaults.
const std::initializer_list<Field> kTrueColors = {
    ColorBgr(QV_FIELD(TC, foreground)),
    ColorBgr(QV_FIELD(TC, background)),
    ColorBgr(QV_FIELD(TC, third)),
};

using DS = DropShadowOptions;
// Opacity runs to 255 here, while the other opacities in these tables end at 100.
const std::initializer_list<Field> kDropShadow = {
    Int(QV_FIELD(DS, horizontalOffset), -100, 100),
    Int(QV_FIELD(DS, verticalOffset), -100, 100),
    Int(QV_FIELD(DS, opacity), 1, 255),
    Int(QV_FIELD(DS, blur), 0, 36),
};

using MB = MotionBlurOptions;
// The direction is clamped, not wrapped: a stored 360 loads as 359 and -90 loads as 0.
const std::initializer_list<Field> kMotionBlur = {
    Int(QV_FIELD(MB, direction), 0, 359),
    Int(QV_FIELD(MB, intensity), 1, 40),
};

using WV = WeaveOptions;
// Seven fields but eleven numbers in the text, since each colour takes three. The width starts at
// 0.1 and so stays above zero, while the gap may be 0.
const std::initializer_list<Field> kWeave = {
    Real(QV_FIELD(WV, widthPercent), 0.1, 100),
    Int(QV_FIELD(WV, opacity), 0, 100),
    Int(QV_FIELD(WV, colorKind), 0, 2),
    Color(QV_FIELD(WV, color)),
    Real(QV_FIELD(WV, gapPercent), 0, 100),
    Int(QV_FIELD(WV, gapOpacity), 0, 100),
    Color(QV_FIELD(WV, gapColor)),
};

using FB = FeedBackOptions;
// The centre keeps fractions here, unlike the whole percentages in kRippleWhirl, kSpikyHalo and
// kWarp.
const std::initializer_list<Field> kFeedBack = {
    Real(QV_FIELD(FB, centreXPercent), 0, 100),
    Real(QV_FIELD(FB, centreYPercent), 0, 100),
    Int(QV_FIELD(FB, opacity), 0, 100),
    Int(QV_FIELD(FB, intensity), 10, 90),
};

using MA = MosaicAntiqueOptions;
// Columns and rows share one range, so copying columns into rows in RowsFollowColumns, which runs
// after the clamps, cannot put rows out of range.
const std::initializer_list<Field> kMosaicAntique = {
    Int(QV_FIELD(MA, columns), 25, 100),   Int(QV_FIELD(MA, rows), 25, 100),
    Int(QV_FIELD(MA, symmetric)),          Int(QV_FIELD(MA, tileOpacity), 0, 100),
    Int(QV_FIELD(MA, groutPixels), 0, 10), Int(QV_FIELD(MA, groutOpacity), 0, 100),
};

using MG = MosaicGlassOptions;
// As in kMosaicAntique, columns and rows must keep equal ranges for the rule that copies one into
// the other. The glass curvature starts at 50, so a stored 20 loads as 50.
const std::initializer_list<Field> kMosaicGlass = {
    Int(QV_FIELD(MG, columns), 25, 100),
    Int(QV_FIELD(MG, rows), 25, 100),
    Int(QV_FIELD(MG, symmetric)),
    Int(QV_FIELD(MG, glassCurvature), 50, 100),
    Int(QV_FIELD(MG, edgeCurvature), 0, 10),
    Int(QV_FIELD(MG, groutSize), 0, 10),
    Int(QV_FIELD(MG, groutOpacity), 0, 100),
};

using SK = SketchOptions;
// The text holds ten numbers: three, then two colours of three each, then the last integer. The
// two entries without a range keep the stored integer, which is not folded to 0 or 1 as a Flag
// would be.
const std::initializer_list<Field> kSketch = {
    Int(QV_FIELD(SK, detail), 1, 100),    Int(QV_FIELD(SK, opacity), 1, 100),
    Int(QV_FIELD(SK, thickStrokes)),      Color(QV_FIELD(SK, sketchColor)),
    Color(QV_FIELD(SK, backgroundColor)), Int(QV_FIELD(SK, gradientColors)),
};

using EG = EdgeGlowOptions;
const std::initializer_list<Field> kEdgeGlow = {
    Int(QV_FIELD(EG, detail), 1, 100),
    Int(QV_FIELD(EG, opacity), 1, 100),
    Int(QV_FIELD(EG, intensity), 1, 32),
    Int(QV_FIELD(EG, blackBackground)),
};

using EF = EdgeFillOptions;
const std::initializer_list<Field> kEdgeFill = {
    Int(QV_FIELD(EF, detail), 1, 100),
    Int(QV_FIELD(EF, opacity), 1, 100),
};

using SP = SeamlessPatternEffectOptions;
// Each blend stops at 50 percent; a stored 80 loads as 50. The last entry has no range and keeps
// the stored integer.
const std::initializer_list<Field> kSeamlessPattern = {
    Int(QV_FIELD(SP, scalePercent), 1, 100),
    Int(QV_FIELD(SP, horizontalBlendPercent), 1, 50),
    Int(QV_FIELD(SP, verticalBlendPercent), 1, 50),
    Int(QV_FIELD(SP, okAction)),
};

using BL = BlindsEffectOptions;
// The angle is clamped and not wrapped, so a stored 270 loads as 180 and not as -90. The three
// choices have no range and load as stored.
const std::initializer_list<Field> kBlinds = {
    Real(QV_FIELD(BL, sizePercent), 0.1, 100),
    Real(QV_FIELD(BL, angle), -180, 180),
    Int(QV_FIELD(BL, opacity), 1, 100),
    Color(QV_FIELD(BL, color)),
    Int(QV_FIELD(BL, choice1)),
    Int(QV_FIELD(BL, choice2)),
    Int(QV_FIELD(BL, choice3)),
};

using PZ = PuzzleEffectOptions;
// The dimension starts at 2, so a stored 0 or 1 loads as 2. The colour comes last, so a text cut
// short inside it still gives the four numbers before it.
const std::initializer_list<Field> kPuzzle = {
    Int(QV_FIELD(PZ, maxDimension), 2, 15), Int(QV_FIELD(PZ, randomConnectors)),
    Int(QV_FIELD(PZ, randomEdges)),         Int(QV_FIELD(PZ, strokeThickness), 1, 5),
    Color(QV_FIELD(PZ, strokeColor)),
};

using GC = GradientColorizeEffectOptions;
const std::initializer_list<Field> kGradientColorize = {
    Int(QV_FIELD(GC, opacity), 1, 100),
    Int(QV_FIELD(GC, repeats), 1, 8),
    Int(QV_FIELD(GC, invertGradient)),
    Int(QV_FIELD(GC, useGradientOpacities)),
};

using CQ = CurlyQsDeformationOptions;
const std::initializer_list<Field> kCurlyQs = {
    Int(QV_FIELD(CQ, columns), 3, 20),       Int(QV_FIELD(CQ, rows), 3, 20),     Int(QV_FIELD(CQ, symmetric)),
    Int(QV_FIELD(CQ, sizePercent), 50, 100), Int(QV_FIELD(CQ, strength), 0, 30), Int(QV_FIELD(CQ, clockwise)),
};

using RW = RippleWhirlOptions;
// One table serves two stored keys, so a change of order or range here affects both. The wave
// length may be 0, while the amplitude starts at 1.
const std::initializer_list<Field> kRippleWhirl = {
    Int(QV_FIELD(RW, centreXPercent), 0, 100), Int(QV_FIELD(RW, centreYPercent), 0, 100),
    Int(QV_FIELD(RW, amplitude), 1, 100),      Int(QV_FIELD(RW, waveLength), 0, 100),
    Int(QV_FIELD(RW, stretchFromEdges)),
};

using SH = SpikyHaloDeformationOptions;
const std::initializer_list<Field> kSpikyHalo = {
    Int(QV_FIELD(SH, centreXPercent), 0, 100), Int(QV_FIELD(SH, centreYPercent), 0, 100),
    Int(QV_FIELD(SH, radius), 1, 100),         Int(QV_FIELD(SH, amplitude), 1, 100),
    Int(QV_FIELD(SH, frequency), 1, 100),      Int(QV_FIELD(SH, stretchFromEdges)),
};

using WD = WaveDeformationOptions;
// All four numbers may be 0, unlike the amplitude in kRippleWhirl and kSpikyHalo, so code that
// divides by a wave length has to allow for zero.
const std::initializer_list<Field> kWave = {
    Int(QV_FIELD(WD, horizontalAmplitude), 0, 100),
    Int(QV_FIELD(WD, horizontalWaveLength), 0, 100),
    Int(QV_FIELD(WD, verticalAmplitude), 0, 100),
    Int(QV_FIELD(WD, verticalWaveLength), 0, 100),
    Int(QV_FIELD(WD, stretchFromEdges)),
};

using WP = WarpDeformationOptions;
// The attraction is signed and may be 0, while the radius starts at 1.
const std::initializer_list<Field> kWarp = {
    Int(QV_FIELD(WP, centreXPercent), 0, 100), Int(QV_FIELD(WP, centreYPercent), 0, 100),
    Int(QV_FIELD(WP, radius), 1, 100),         Int(QV_FIELD(WP, attraction), -100, 100),
    Int(QV_FIELD(WP, ellipticDistances)),
};

using CS = CatalogSortOptions;
// The text alternates key and direction although the record keeps them in two arrays.
// "3,1,5,0,0,1" gives keys 3, 5, 0 and ascending 1, 0, 1. A key of 0 passes the clamp;
// LoadCatalogSortOptions then replaces it in the first place.
const std::initializer_list<Field> kCatalogSort = {
    Int(QV_FIELD(CS, keys[0]), 0, 9), Int(QV_FIELD(CS, ascending[0])),  Int(QV_FIELD(CS, keys[1]), 0, 9),
    Int(QV_FIELD(CS, ascending[1])),  Int(QV_FIELD(CS, keys[2]), 0, 9), Int(QV_FIELD(CS, ascending[2])),
};

using CO = CatalogOptions;
// The size is the one entry with a range; the seven after it keep the stored integer.
const std::initializer_list<Field> kCatalogOptions = {
    Int(QV_FIELD(CO, thumbnailSize), 32, 128),
    Int(QV_FIELD(CO, removeDeleted)),
    Int(QV_FIELD(CO, removeMissing)),
    Int(QV_FIELD(CO, storeThumbnails)),
    Int(QV_FIELD(CO, keptFlag)),
    Int(QV_FIELD(CO, slideShowCycles)),
    Int(QV_FIELD(CO, storeImageDrive)),
    Int(QV_FIELD(CO, scanSubfolders)),
};

using CC = CatalogConversionValues;
// The offsets count from CatalogConversionValues, so callers pass the address of the values member
// and not of the whole CatalogConversionOptions.
const std::initializer_list<Field> kCatalogConversion = {
    Int(QV_FIELD(CC, format), 1, 9),
    Int(QV_FIELD(CC, overwrite)),
    Int(QV_FIELD(CC, stopOnErrors)),
};

#undef QV_FIELD

// With the symmetric flag set the rows are the columns.
template <typename Record>
void RowsFollowColumns(void* record) {
    // The cast is right as long as the Group that holds this pointer has a table for the same
    // Record. With columns 40, rows 60 and the flag set, rows become 40; with the flag at 0 both
    // stay as loaded.
    auto* o = static_cast<Record*>(record);
    if (o->symmetric != 0)
        o->rows = o->columns;
}

// Both limits apply on loading. The save functions below write names and formulas at full length,
// so a longer one comes back cut at the next load.
constexpr int kMaxNameChars = 25;
constexpr int kMaxFormulaChars = 200;

}  // namespace

// ---- The groups the dialogs bind to ----

template <>
const Group& OptionGroupOf<ImageOperationOptions>() {
    // Built on the first call and kept, so the dialogs and the Load and Save functions work on the
    // same Group object, and pointers returned by Find stay valid.
    static const Group group{IDS_SEC_DRAW_OPTIONS, IDS_KEY_IMAGEOPERATION, kImageOperation};
    return group;
}

template <>
const Group& OptionGroupOf<DropShadowOptions>() {
    static const Group group{IDS_SEC_SPECIALEFFECTS, IDS_KEY_DROPSHADOW, kDropShadow};
    return group;
}

template <>
const Group& OptionGroupOf<MotionBlurOptions>() {
    static const Group group{IDS_SEC_SPECIALEFFECTS, IDS_KEY_MOTIONBLUR, kMotionBlur};
    return group;
}

template <>
const Group& OptionGroupOf<WeaveOptions>() {
    static const Group group{IDS_SEC_SPECIALEFFECTS, IDS_KEY_WEAVE, kWeave};
    return group;
}

template <>
const Group& OptionGroupOf<FeedBackOptions>() {
    static const Group group{IDS_SEC_SPECIALEFFECTS, IDS_KEY_FEEDBACK, kFeedBack};
    return group;
}

template <>
const Group& OptionGroupOf<MosaicAntiqueOptions>() {
    // The rule must be instantiated for the record the table describes, because it receives the
    // record as a void pointer and casts it back.
    static const Group group{IDS_SEC_SPECIALEFFECTS, IDS_KEY_MOSAICANTIQUE, kMosaicAntique,
                             &RowsFollowColumns<MosaicAntiqueOptions>};
    return group;
}

template <>
const Group& OptionGroupOf<MosaicGlassOptions>() {
    static const Group group{IDS_SEC_SPECIALEFFECTS, IDS_KEY_MOSAICGLASS, kMosaicGlass,
                             &RowsFollowColumns<MosaicGlassOptions>};
    return group;
}

template <>
const Group& OptionGroupOf<SketchOptions>() {
    static const Group group{IDS_SEC_SPECIALEFFECTS, IDS_KEY_SKETCH, kSketch};
    return group;
}

template <>
const Group& OptionGroupOf<EdgeGlowOptions>() {
    static const Group group{IDS_SEC_SPECIALEFFECTS, IDS_KEY_EDGEGLOW, kEdgeGlow};
    return group;
}

template <>
const Group& OptionGroupOf<EdgeFillOptions>() {
    static const Group group{IDS_SEC_SPECIALEFFECTS, IDS_KEY_EDGEFILL, kEdgeFill};
    return group;
}

template <>
const Group& OptionGroupOf<SeamlessPatternEffectOptions>() {
    static const Group group{IDS_SEC_SPECIALEFFECTS, IDS_KEY_SEAMLESSPATTERN, kSeamlessPattern};
    return group;
}

template <>
const Group& OptionGroupOf<BlindsEffectOptions>() {
    static const Group group{IDS_SEC_SPECIALEFFECTS, IDS_KEY_BLINDS, kBlinds};
    return group;
}

template <>
const Group& OptionGroupOf<PuzzleEffectOptions>() {
    static const Group group{IDS_SEC_SPECIALEFFECTS, IDS_KEY_PUZZLE, kPuzzle};
    return group;
}

template <>
const Group& OptionGroupOf<GradientColorizeEffectOptions>() {
    static const Group group{IDS_SEC_SPECIALEFFECTS, IDS_KEY_GRADIENTCOLORIZE, kGradientColorize};
    return group;
}

template <>
const Group& OptionGroupOf<CurlyQsDeformationOptions>() {
    // No rule is given here, unlike the two mosaic groups, so loading leaves the rows at their own
    // stored number whatever the symmetric value is.
    static const Group group{IDS_SEC_DEFORMATIONS, IDS_KEY_CURLYQS, kCurlyQs};
    return group;
}

template <>
const Group& OptionGroupOf<RippleWhirlOptions>() {
    // This is the key used when a caller passes none, or passes 0; LoadRippleWhirlOptions can
    // choose another.
    static const Group group{IDS_SEC_DEFORMATIONS, IDS_KEY_RIPPLE, kRippleWhirl};
    return group;
}

template <>
const Group& OptionGroupOf<SpikyHaloDeformationOptions>() {
    static const Group group{IDS_SEC_DEFORMATIONS, IDS_KEY_SPIKYHALO, kSpikyHalo};
    return group;
}

template <>
const Group& OptionGroupOf<WaveDeformationOptions>() {
    static const Group group{IDS_SEC_DEFORMATIONS, IDS_KEY_WAVE, kWave};
    return group;
}

template <>
const Group& OptionGroupOf<WarpDeformationOptions>() {
    static const Group group{IDS_SEC_DEFORMATIONS, IDS_KEY_WARP, kWarp};
    return group;
}

// ---- "Palette" ----

void LoadPaletteDeleteEntriesOptions(PaletteDeleteEntriesOptions& o) {
    // This table has no OptionGroupOf, so the section, key and table are spelled out in both
    // functions. They must stay the same in the pair, or a saved record would not be found again.
    LoadGroup(IDS_SEC_PALETTE, IDS_KEY_DELETEENTRIES, &o, kDeleteEntries);
}
void SavePaletteDeleteEntriesOptions(const PaletteDeleteEntriesOptions& o) {
    SaveGroup(IDS_SEC_PALETTE, IDS_KEY_DELETEENTRIES, &o, kDeleteEntries);
}

// The record's defaults give the key, the flag and the whole range 0..255.
void LoadPaletteSortEntriesOptions(PaletteSortSpec& o) {
    o = PaletteSortSpec{};
    // The defaults are copied in first, so a missing number keeps the one from PaletteSortSpec.
    // LoadGroup would not do here: it resets its record, which would turn both numbers into 0
    // before reading.
    SortGroup g{o.key, o.descending};
    TakeGroupText(IDS_SEC_PALETTE, IDS_KEY_SORTENTRIES, &g, kSortEntries);
    o.key = g.key;
    o.descending = g.descending;
    // The formula has its own key and is read whether or not the two numbers were there.
    o.formula = FirstChars(ReadSettingString(IDS_SEC_PALETTE, IDS_KEY_SORTENTRIESEXPR, ""), kMaxFormulaChars);
}
void SavePaletteSortEntriesOptions(const PaletteSortSpec& o) {
    const SortGroup g{o.key, o.descending};
    SaveGroup(IDS_SEC_PALETTE, IDS_KEY_SORTENTRIES, &g, kSortEntries);
    // Written uncut; the limit of kMaxFormulaChars is applied when it is loaded.
    WriteSettingString(IDS_SEC_PALETTE, IDS_KEY_SORTENTRIESEXPR, o.formula);
}

void LoadSwapPaletteSetting(int& choice) {
    choice = ReadSettingInt(IDS_SEC_PALETTE, IDS_KEY_SWAPENTRIES, 0);
    // An unknown choice goes to the nearest one: 7 becomes 2 and -1 becomes 0.
    ClampInt(choice, 0, 2);
}
void SaveSwapPaletteSetting(int choice) {
    WriteSettingInt(IDS_SEC_PALETTE, IDS_KEY_SWAPENTRIES, choice);
}

// ---- "Draw Options" ----

void LoadImageOperationOptions(ImageOperationOptions& o) {
    // LoadGroup assigns a fresh record first, so nothing the caller had in o survives, even when
    // no text is stored. The same holds for the other loaders built on it.
    LoadGroup(OptionGroupOf<ImageOperationOptions>(), &o);
}
void SaveImageOperationOptions(const ImageOperationOptions& o) {
    // The numbers are written without a range check; one out of range is corrected by the clamps
    // of the next load.
    SaveGroup(OptionGroupOf<ImageOperationOptions>(), &o);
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
    o = CustomColorsOptions{};
    std::string text = ReadSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_CUSTOMCOLORS, "");
    // A failed read does not end the loop. The slot keeps its default and the next slot tries what
    // is left of the text, so the number of colours read may be smaller than the array.
    for (COLORREF& c : o.colors) {
        // Reading into a local keeps an incomplete colour out of the record.
        COLORREF read;
        if (PopCsvColor(text, read))
            c = read;
    }
}
void SaveCustomColorsOptions(const CustomColorsOptions& o) {
    std::string text;
    // Every slot is written, defaults included, because a colour is found again by its position in
    // the text.
    for (COLORREF c : o.colors)
        AppendCsvColor(text, c);
    WriteSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_CUSTOMCOLORS, text);
}

// ---- "SpecialEffects" ----

void LoadDropShadowOptions(DropShadowOptions& o) {
    LoadGroup(OptionGroupOf<DropShadowOptions>(), &o);
}
void SaveDropShadowOptions(const DropShadowOptions& o) {
    SaveGroup(OptionGroupOf<DropShadowOptions>(), &o);
}

void LoadMotionBlurOptions(MotionBlurOptions& o) {
    LoadGroup(OptionGroupOf<MotionBlurOptions>(), &o);
}
void SaveMotionBlurOptions(const MotionBlurOptions& o) {
    SaveGroup(OptionGroupOf<MotionBlurOptions>(), &o);
}

void LoadWeaveOptions(WeaveOptions& o) {
    LoadGroup(OptionGroupOf<WeaveOptions>(), &o);
}
void SaveWeaveOptions(const WeaveOptions& o) {
    SaveGroup(OptionGroupOf<WeaveOptions>(), &o);
}

void LoadFeedBackOptions(FeedBackOptions& o) {
    LoadGroup(OptionGroupOf<FeedBackOptions>(), &o);
}
void SaveFeedBackOptions(const FeedBackOptions& o) {
    SaveGroup(OptionGroupOf<FeedBackOptions>(), &o);
}

void LoadMosaicAntiqueOptions(MosaicAntiqueOptions& o) {
    // The group's rule runs at the end, so with the symmetric flag set the rows returned are the
    // columns, whatever number was stored for them.
    LoadGroup(OptionGroupOf<MosaicAntiqueOptions>(), &o);
}
void SaveMosaicAntiqueOptions(const MosaicAntiqueOptions& o) {
    // The rule belongs to loading: rows are saved as the record holds them, even with the
    // symmetric flag set.
    SaveGroup(OptionGroupOf<MosaicAntiqueOptions>(), &o);
}

void LoadMosaicGlassOptions(MosaicGlassOptions& o) {
    // Rows are replaced by columns here too when the symmetric flag is set, after both have been
    // clamped.
    LoadGroup(OptionGroupOf<MosaicGlassOptions>(), &o);
}
void SaveMosaicGlassOptions(const MosaicGlassOptions& o) {
    SaveGroup(OptionGroupOf<MosaicGlassOptions>(), &o);
}

void LoadSketchOptions(SketchOptions& o) {
    LoadGroup(OptionGroupOf<SketchOptions>(), &o);
}
void SaveSketchOptions(const SketchOptions& o) {
    SaveGroup(OptionGroupOf<SketchOptions>(), &o);
}

void LoadEdgeGlowOptions(EdgeGlowOptions& o) {
    LoadGroup(OptionGroupOf<EdgeGlowOptions>(), &o);
}
void SaveEdgeGlowOptions(const EdgeGlowOptions& o) {
    SaveGroup(OptionGroupOf<EdgeGlowOptions>(), &o);
}

void LoadEdgeFillOptions(EdgeFillOptions& o) {
    LoadGroup(OptionGroupOf<EdgeFillOptions>(), &o);
}
void SaveEdgeFillOptions(const EdgeFillOptions& o) {
    SaveGroup(OptionGroupOf<EdgeFillOptions>(), &o);
}

void LoadSeamlessPatternEffectOptions(SeamlessPatternEffectOptions& o) {
    LoadGroup(OptionGroupOf<SeamlessPatternEffectOptions>(), &o);
}
void SaveSeamlessPatternEffectOptions(const SeamlessPatternEffectOptions& o) {
    SaveGroup(OptionGroupOf<SeamlessPatternEffectOptions>(), &o);
}

void LoadBlindsEffectOptions(BlindsEffectOptions& o) {
    LoadGroup(OptionGroupOf<BlindsEffectOptions>(), &o);
}
void SaveBlindsEffectOptions(const BlindsEffectOptions& o) {
    SaveGroup(OptionGroupOf<BlindsEffectOptions>(), &o);
}

void LoadPuzzleEffectOptions(PuzzleEffectOptions& o) {
    LoadGroup(OptionGroupOf<PuzzleEffectOptions>(), &o);
}
void SavePuzzleEffectOptions(const PuzzleEffectOptions& o) {
    SaveGroup(OptionGroupOf<PuzzleEffectOptions>(), &o);
}

void LoadGradientColorizeEffectOptions(GradientColorizeEffectOptions& o) {
    LoadGroup(OptionGroupOf<GradientColorizeEffectOptions>(), &o);
}
void SaveGradientColorizeEffectOptions(const GradientColorizeEffectOptions& o) {
    SaveGroup(OptionGroupOf<GradientColorizeEffectOptions>(), &o);
}

// ---- "Deformations" ----

void LoadCurlyQsDeformationOptions(CurlyQsDeformationOptions& o) {
    LoadGroup(OptionGroupOf<CurlyQsDeformationOptions>(), &o);
}
void SaveCurlyQsDeformationOptions(const CurlyQsDeformationOptions& o) {
    SaveGroup(OptionGroupOf<CurlyQsDeformationOptions>(), &o);
}

void LoadRippleWhirlOptions(UINT keyId, RippleWhirlOptions& o) {
    // A keyId of 0 falls back to the group's own key; another value selects that key with the same
    // section, table and ranges.
    LoadGroup(OptionGroupOf<RippleWhirlOptions>(), &o, keyId);
}
void SaveRippleWhirlOptions(UINT keyId, const RippleWhirlOptions& o) {
    // Pass the same keyId as for loading, or the values go to the other key.
    SaveGroup(OptionGroupOf<RippleWhirlOptions>(), &o, keyId);
}

void LoadSpikyHaloDeformationOptions(SpikyHaloDeformationOptions& o) {
    LoadGroup(OptionGroupOf<SpikyHaloDeformationOptions>(), &o);
}
void SaveSpikyHaloDeformationOptions(const SpikyHaloDeformationOptions& o) {
    SaveGroup(OptionGroupOf<SpikyHaloDeformationOptions>(), &o);
}

void LoadWaveDeformationOptions(WaveDeformationOptions& o) {
    LoadGroup(OptionGroupOf<WaveDeformationOptions>(), &o);
}
void SaveWaveDeformationOptions(const WaveDeformationOptions& o) {
    SaveGroup(OptionGroupOf<WaveDeformationOptions>(), &o);
}

void LoadWarpDeformationOptions(WarpDeformationOptions& o) {
    LoadGroup(OptionGroupOf<WarpDeformationOptions>(), &o);
}
void SaveWarpDeformationOptions(const WarpDeformationOptions& o) {
    SaveGroup(OptionGroupOf<WarpDeformationOptions>(), &o);
}

// ---- "Catalogs" ----

void LoadCatalogSortOptions(CatalogSortOptions& o) {
    LoadGroup(IDS_SEC_CATALOGS, IDS_KEY_CATALOG_SORT, &o, kCatalogSort);
    // The first sort key may not stay 0, while the second and third may. "0,1,4,0" loads keys 1
    // and 4, with the third at its default. This must follow LoadGroup, whose clamp lets 0
    // through.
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
    // The reset inside LoadGroup covers just the values member; the folder is set separately
    // below.
    LoadGroup(IDS_SEC_CATALOGS, IDS_KEY_CATALOG_CONVERSION, &o.values, kCatalogConversion);
    // The folder comes from the first source that is not empty: the conversion folder, then the
    // last location, then the program's own folder.
    o.folder = ReadSettingString(IDS_SEC_CATALOGS, IDS_KEY_CONVERTFOLDER, "");
    if (o.folder.empty())
        o.folder = ReadSettingString(IDS_SEC_CATALOGS, IDS_KEY_LASTLOCATION, "");
    if (o.folder.empty())
        GetProgramFolder(o.folder);
}
void SaveCatalogConversion(const CatalogConversionOptions& o) {
    SaveGroup(IDS_SEC_CATALOGS, IDS_KEY_CATALOG_CONVERSION, &o.values, kCatalogConversion);
    // A folder that came from one of the fallbacks is stored like a chosen one, and it then comes
    // first at the next load.
    WriteSettingString(IDS_SEC_CATALOGS, IDS_KEY_CONVERTFOLDER, o.folder);
}

// ---- Records kept key by key ----

// A missing or unusable value takes the record's default.
void LoadNewImageDefaults(NewImageSpec& s) {
    // A default record supplies the fallbacks. The caller's s is not reset as a whole; the fields
    // assigned below are the ones that change.
    const NewImageSpec d;
    const UINT sec = IDS_SEC_PREFERENCES;
    // The colour is stored as a signed integer; the casts here and in SaveNewImageDefaults carry
    // its 32 bits unchanged.
    s.background =
        static_cast<COLORREF>(ReadSettingInt(sec, IDS_KEY_NEWIMAGEBKGND, static_cast<int>(d.background)));
    s.densityUnit = ReadSettingInt(sec, IDS_KEY_DENSITYUNIT, d.densityUnit);
    // A unit out of range takes the default and not the nearest value, because neighbouring
    // numbers are separate choices and not amounts.
    if (s.densityUnit < 0 || s.densityUnit > 1)
        s.densityUnit = d.densityUnit;
    s.density = ReadSettingDouble(sec, IDS_KEY_DENSITYVAL, d.density);
    // A resolution that is not a number would pass the clamp; use the default.
    if (s.density != s.density)
        s.density = d.density;
    // Comes after the test for not-a-number, so a real number is what gets clamped: 0 becomes 1
    // and 100000 becomes 65000.
    ClampDouble(s.density, 1.0, 65000.0);
    s.transparent = ReadSettingInt(sec, IDS_KEY_TRANSPARENTBACK, d.transparent);
    s.measureUnit = ReadSettingInt(sec, IDS_KEY_MEASUREUNIT, d.measureUnit);
    if (s.measureUnit < 0 || s.measureUnit > 2)
        s.measureUnit = d.measureUnit;
    s.width = ReadSettingDouble(sec, IDS_KEY_NEWIMGW, d.width);
    s.height = ReadSettingDouble(sec, IDS_KEY_NEWIMGH, d.height);
    s.colorCount = ReadSettingInt(sec, IDS_KEY_NEWIMGNC, d.colorCount);
    // Just these four counts are accepted. The nearest one is not sought: 24 takes the default,
    // not 16.
    if (s.colorCount != 0 && s.colorCount != 2 && s.colorCount != 16 && s.colorCount != 256)
        s.colorCount = d.colorCount;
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
void ClampPercent(double& v, double def) {
    if (v != v)
        v = def;
    // The lower bound keeps the percentage above zero: 0 and -5 become 0.01, and 250 becomes 100.
    ClampDouble(v, 0.01, 100.0);
}
}  // namespace

namespace {
using PSO = PathSettingsOptions;
// The strings are the stored key names, so renaming one makes the value saved under the old name
// unreachable. The order is free here, unlike in the group texts, since each field is looked up by
// its own key.
const std::initializer_list<NamedField> kPathSettings = {
    {"PathAlwaysPrompt", Flag(offsetof(PSO, alwaysPrompt))},
    {"PathTolerance", Real(offsetof(PSO, selectionTolerance), 0.5, 10.0)},
    {"PathFreeTolerance", Real(offsetof(PSO, freehandTolerance), 0.5, 10.0)},
    {"PathMagRadius", Int(offsetof(PSO, magRadius), 1, 40)},
    {"PathMagContrast", Int(offsetof(PSO, magContrast), 1, 100)},
    {"PathMagPreview", Flag(offsetof(PSO, magPreview))},
    {"PathMagCentered", Flag(offsetof(PSO, magCentered))},
    {"PathMagIsolationThreshold", Real(offsetof(PSO, magIsolationThreshold), 0.0, 10.0)},
};
}  // namespace

const NamedGroup& PathSettingsGroup() {
    // Holds the one table for both directions, so a field added to kPathSettings is loaded and
    // saved without further code.
    static const NamedGroup group{IDS_SEC_SELECTIONS, kPathSettings};
    return group;
}
void LoadPathSettingsOptions(PathSettingsOptions& options) {
    // Resets the options to their defaults and then reads key by key, so one missing key does not
    // stop the fields after it from loading.
    LoadNamedGroup(PathSettingsGroup(), &options);
}
void SavePathSettingsOptions(const PathSettingsOptions& options) {
    SaveNamedGroup(PathSettingsGroup(), &options);
}

// Missing values take the record's defaults, except that Reduce keeps no
// aspect unless told.
void LoadResizeOptions(int mode, ResizeOptions& o) {
    const UINT sec = IDS_SEC_IMAGESIZE;
    const ResizeOptions d;
    // The two modes keep their own keys in the same section, so saving in one does not disturb the
    // other. A mode other than kResizeModeResize is treated as Reduce.
    if (mode == kResizeModeResize) {
        o.allLayers = ReadSettingInt(sec, IDS_KEY_RESALLLAYERS, d.allLayers);
        o.unit = ReadSettingInt(sec, IDS_KEY_RESUNIT, d.unit);
        o.percentWidth = ReadSettingDouble(sec, IDS_KEY_RESPW, d.percentWidth);
        o.percentHeight = ReadSettingDouble(sec, IDS_KEY_RESPH, d.percentHeight);
        o.preserveAspect = ReadSettingInt(sec, IDS_KEY_PRESERVEASPECT, d.preserveAspect);
        o.resample = ReadSettingInt(sec, IDS_KEY_RESAMPLE, d.resample);
    } else {
        // Reduce does not read these two: they are fixed, and SaveResizeOptions does not store
        // them in this mode either.
        o.allLayers = 1;
        o.resample = 2;
        o.unit = ReadSettingInt(sec, IDS_KEY_REDUNIT, d.unit);
        o.percentWidth = ReadSettingDouble(sec, IDS_KEY_REDPW, d.percentWidth);
        o.percentHeight = ReadSettingDouble(sec, IDS_KEY_REDPH, d.percentHeight);
        o.preserveAspect = ReadSettingInt(sec, IDS_KEY_REDASPECT, 0);
    }
    // Shared by both modes. The nearest bound is taken, so a stored unit of 9 becomes 2, where
    // LoadNewImageDefaults would go back to the default.
    ClampInt(o.unit, 0, 2);
    ClampInt(o.resample, 0, 8);
    // Each percentage gets its own default, which ClampPercent uses when the stored value is not a
    // number.
    ClampPercent(o.percentWidth, d.percentWidth);
    ClampPercent(o.percentHeight, d.percentHeight);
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
        // The layer and resampling choices are left out because LoadResizeOptions sets both to
        // fixed values in this mode. What Resize stored for them stays untouched.
        WriteSettingInt(sec, IDS_KEY_REDUNIT, o.unit);
        WriteSettingDouble(sec, IDS_KEY_REDPW, o.percentWidth);
        WriteSettingDouble(sec, IDS_KEY_REDPH, o.percentHeight);
        WriteSettingInt(sec, IDS_KEY_REDASPECT, o.preserveAspect);
    }
}

int LoadPredefinedColorOpParams(int n, std::int32_t* values, int count) {
    std::string text = ReadIndexedSettingString(IDS_SEC_COLOROPERATIONS, IDS_KEY_PREDEFPARAM, n, -1);
    int read = 0;
    // The count is tested before the element is touched, so the array is not overrun and a count
    // of 0 or less reads nothing. Reading stops at the first number that cannot be taken: "5,-3"
    // with a count of 4 returns 2. The numbers are not clamped, and the caller has to compare the
    // result with count before using the rest.
    while (read < count && PopCsvInt(text, values[read]))
        ++read;
    return read;
}
void SavePredefinedColorOpParams(int n, const std::int32_t* values, int count) {
    // A count of 0 or less writes an empty text, from which loading returns 0 numbers.
    std::string text;
    for (int i = 0; i < count; ++i)
        AppendCsvInt(text, values[i]);
    WriteIndexedSettingString(IDS_SEC_COLOROPERATIONS, IDS_KEY_PREDEFPARAM, n, text);
}

bool LoadUserColorOperation(int n, UserColorOperation& op) {
    const UINT sec = IDS_SEC_COLOROPERATIONS;
    // The reset comes before the name is known, so op has already changed when false is returned.
    // LoadUserImageFilter differs: it leaves its output alone on failure.
    ResetStringRecord(op);
    op.name = ReadIndexedSettingString(sec, IDS_KEY_USERDEFNAME_COLOROP, n, kMaxNameChars);
    // An empty name marks the slot as unused, and the formulas and numbers are then not read.
    if (op.name.empty())
        return false;
    op.startFormula = ReadIndexedSettingString(sec, IDS_KEY_USERDEFSTART, n, kMaxFormulaChars);
    op.redFormula = ReadIndexedSettingString(sec, IDS_KEY_USERDEFNEWRED, n, kMaxFormulaChars);
    op.greenFormula = ReadIndexedSettingString(sec, IDS_KEY_USERDEFNEWGREEN, n, kMaxFormulaChars);
    op.blueFormula = ReadIndexedSettingString(sec, IDS_KEY_USERDEFNEWBLUE, n, kMaxFormulaChars);
    std::string params = ReadIndexedSettingString(sec, IDS_KEY_USERDEFPARAM, n, -1);
    // The pointers stand in stored order. A missing number becomes 0 and does not reject the
    // operation, and each number is clamped by itself: "300,-7" gives 255, -7 and 0.
    for (std::int32_t* a : {&op.a1, &op.a2, &op.a3}) {
        if (!PopCsvInt(params, *a))
            *a = 0;
        ClampInt(*a, -255, 255);
    }
    // Runs last, when the formulas and the clamped numbers are all in place.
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
    // With an empty name the number text is written empty as well, so a slot cleared by name does
    // not keep its old numbers. The formulas are written as the record holds them.
    if (!op.name.empty()) {
        // The order must match the pointer list in LoadUserColorOperation.
        AppendCsvInt(params, op.a1);
        AppendCsvInt(params, op.a2);
        AppendCsvInt(params, op.a3);
    }
    WriteIndexedSettingString(sec, IDS_KEY_USERDEFPARAM, n, params);
}

bool LoadUserImageFilter(int n, C_UserFilterSpec& filter) {
    const UINT sec = IDS_SEC_IMAGEFILTERS;
    std::string name = ReadIndexedSettingString(sec, IDS_KEY_USERDEFNAME, n, kMaxNameChars);
    // An empty name means there is no filter in this slot; the numbers are not looked at.
    if (name.empty())
        return false;
    std::string numbers = ReadIndexedSettingString(sec, IDS_KEY_USERDEFSPEC, n, -1);
    // 49 kernel values at 0 to 48, then the bias at 49, the divisor at 50 and the flag at 51,
    // which makes 52.
    std::int32_t values[52];
    for (std::int32_t& value : values)
        if (!PopCsvInt(numbers, value))
            return false;  // all 52 numbers or no filter
    // Filled as a local and moved out at the end, so the caller's filter is unchanged whenever
    // false is returned.
    C_UserFilterSpec loaded;
    loaded.name = std::move(name);
    for (int i = 0; i < 49; ++i)
        loaded.kernel[i] = std::clamp(values[i], -255, 255);
    loaded.bias = std::clamp(values[49], -255, 255);
    // The lower bound of 1 keeps the divisor non-zero: a stored 0 or -4 loads as 1.
    loaded.divisor = std::clamp(values[50], 1, 255);
    // Another number counts as 0 and is not clamped to the nearest, so a stored 2 gives 0 and not
    // 1.
    loaded.flag = values[51] == 0 || values[51] == 1 ? values[51] : 0;
    filter = std::move(loaded);
    return true;
}
void SaveUserImageFilter(int n, const C_UserFilterSpec& filter) {
    const UINT sec = IDS_SEC_IMAGEFILTERS;
    WriteIndexedSettingString(sec, IDS_KEY_USERDEFNAME, n, filter.name);
    std::string numbers;
    // For an empty name the number text stays empty, which clears the slot's old numbers.
    // Otherwise the kernel, bias, divisor and flag are written in the order that
    // LoadUserImageFilter indexes; one number fewer would make it reject the filter.
    if (!filter.name.empty()) {
        for (const std::int32_t value : filter.kernel)
            AppendCsvInt(numbers, value);
        AppendCsvInt(numbers, filter.bias);
        AppendCsvInt(numbers, filter.divisor);
        AppendCsvInt(numbers, filter.flag);
    }
    WriteIndexedSettingString(sec, IDS_KEY_USERDEFSPEC, n, numbers);
}
