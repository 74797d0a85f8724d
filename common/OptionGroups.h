#pragma once
// Option groups: the remembered settings of a dialog kept as one text value of
// the settings profile, its numbers in a fixed order each followed by a comma
// ("25,25,127,18,"). Integers as "%d", reals as "%f", colours as red, green,
// blue. Loading sets every field to its default (the record's member
// initialiser), takes the stored numbers in order until one is missing, then
// clamps the fields that have a range; loading never fails. Saving writes the
// record's fields in stored order.
// Also the few records kept key by key. User-interface thread only.
//
// The groups of the image core's records (fill styles, Buttonize) are in
// common/imaging/ImageOptionGroups.h; the writer options of the image formats
// ("FileTypes") are kept with the formats (formats/FormatOptions.h).

#include <cstdint>
#include <string>

#include "common/ColorOps.h"
#include "common/Sizes.h"
#include "common/UserFilterSpec.h"
#include "platform/Win32Types.h"

// ---- "Palette" ----

struct PaletteDeleteEntriesOptions {
    std::int32_t entryChoice = 0;     // which entries to delete, 0..4
    std::int32_t pixelThreshold = 1;  // "Entries used by less than", 1..32767
};
void LoadPaletteDeleteEntriesOptions(PaletteDeleteEntriesOptions& options);
void SavePaletteDeleteEntriesOptions(const PaletteDeleteEntriesOptions& options);

// Key kind 0..8 and the descending flag as a group, the formula as its own
// text (at most 200 characters); loading sets the range to 0..255.
void LoadPaletteSortEntriesOptions(PaletteSortSpec& options);
void SavePaletteSortEntriesOptions(const PaletteSortSpec& options);

// Swap-palette choice 0..2.
void LoadSwapPaletteSetting(int& choice);
void SaveSwapPaletteSetting(int choice);

// ---- "Draw Options" ----

// Dialog "Operate Images". Stored order: operation, bias, divisor, truncate,
// blend mode, opacity, dissolve.
struct ImageOperationOptions {
    std::int32_t operation = 0;  // 0..6
    std::int32_t bias = 0;       // -255..255
    std::int32_t divisor = 1;    // 1..255
    std::int32_t truncate = 1;   // 1 clamps results; 0 lets them wrap around
    std::int32_t opacity = 100;  // 1..100
    std::int32_t dissolve = 50;  // 1..100
    std::int32_t blendMode = 0;
};
void LoadImageOperationOptions(ImageOperationOptions& options);
void SaveImageOperationOptions(const ImageOperationOptions& options);

// The main frame's three drawing colours; these words hold blue in the low
// byte, then green, then red (the text still holds red, green, blue).
struct TrueColorsOptions {
    DWORD foreground = 0xFFFFFF;
    DWORD background = 0x000000;
    DWORD third = 0xC0C0C0;
};
void LoadTrueColorsOptions(TrueColorsOptions& options);
void SaveTrueColorsOptions(const TrueColorsOptions& options);

// The colour dialog's sixteen custom colours.
struct CustomColorsOptions {
    COLORREF colors[16] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                           0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
};
void LoadCustomColorsOptions(CustomColorsOptions& options);
void SaveCustomColorsOptions(const CustomColorsOptions& options);

// ---- "SpecialEffects" ----

struct DropShadowOptions {
    std::int32_t horizontalOffset = 25;  // -100..100
    std::int32_t verticalOffset = 25;    // -100..100
    std::int32_t opacity = 127;          // 1..255
    std::int32_t blur = 18;              // 0..36
};
void LoadDropShadowOptions(DropShadowOptions& options);
void SaveDropShadowOptions(const DropShadowOptions& options);

struct MotionBlurOptions {
    std::int32_t direction = 0;   // degrees, 0..359
    std::int32_t intensity = 20;  // pixels, 1..40
};
void LoadMotionBlurOptions(MotionBlurOptions& options);
void SaveMotionBlurOptions(const MotionBlurOptions& options);

struct WeaveOptions {
    double widthPercent = 20.0;  // 0.1..100
    std::int32_t opacity = 50;   // 0..100
    std::int32_t colorKind = 0;  // 0 solid, 1 gradient, 2 rotated gradient
    COLORREF color = 0;
    double gapPercent = 4.0;       // 0..100
    std::int32_t gapOpacity = 25;  // 0..100
    COLORREF gapColor = 0;
};
void LoadWeaveOptions(WeaveOptions& options);
void SaveWeaveOptions(const WeaveOptions& options);

struct FeedBackOptions {
    double centreXPercent = 50.0;  // 0..100
    double centreYPercent = 50.0;  // 0..100
    std::int32_t opacity = 50;     // 0..100
    std::int32_t intensity = 50;   // 10..90
};
void LoadFeedBackOptions(FeedBackOptions& options);
void SaveFeedBackOptions(const FeedBackOptions& options);

// With the symmetric flag set, loading makes the rows equal to the columns.
struct MosaicAntiqueOptions {
    std::int32_t columns = 30;  // 25..100
    std::int32_t rows = 30;     // 25..100
    std::int32_t symmetric = 1;
    std::int32_t tileOpacity = 50;   // 0..100
    std::int32_t groutPixels = 2;    // 0..10
    std::int32_t groutOpacity = 50;  // 0..100
};
void LoadMosaicAntiqueOptions(MosaicAntiqueOptions& options);
void SaveMosaicAntiqueOptions(const MosaicAntiqueOptions& options);

struct MosaicGlassOptions {
    std::int32_t columns = 50;  // 25..100
    std::int32_t rows = 50;     // 25..100
    std::int32_t symmetric = 1;
    std::int32_t glassCurvature = 50;  // 50..100
    std::int32_t edgeCurvature = 0;    // 0..10
    std::int32_t groutSize = 2;        // 0..10
    std::int32_t groutOpacity = 50;    // 0..100
};
void LoadMosaicGlassOptions(MosaicGlassOptions& options);
void SaveMosaicGlassOptions(const MosaicGlassOptions& options);

struct SketchOptions {
    std::int32_t detail = 50;    // 1..100
    std::int32_t opacity = 100;  // 1..100
    std::int32_t thickStrokes = 0;
    COLORREF sketchColor = 0x000000;
    COLORREF backgroundColor = 0xFFFFFF;
    std::int32_t gradientColors = 0;  // 0 solid colour, 1 gradient
};
void LoadSketchOptions(SketchOptions& options);
void SaveSketchOptions(const SketchOptions& options);

struct EdgeGlowOptions {
    std::int32_t detail = 20;    // 1..100
    std::int32_t opacity = 100;  // 1..100
    std::int32_t intensity = 4;  // 1..32
    std::int32_t blackBackground = 1;
};
void LoadEdgeGlowOptions(EdgeGlowOptions& options);
void SaveEdgeGlowOptions(const EdgeGlowOptions& options);

struct EdgeFillOptions {
    std::int32_t detail = 20;   // 1..100
    std::int32_t opacity = 50;  // 1..100
};
void LoadEdgeFillOptions(EdgeFillOptions& options);
void SaveEdgeFillOptions(const EdgeFillOptions& options);

struct SeamlessPatternEffectOptions {
    std::int32_t scalePercent = 20;            // 1..100
    std::int32_t horizontalBlendPercent = 20;  // 1..50
    std::int32_t verticalBlendPercent = 20;    // 1..50
    std::int32_t okAction = 0;                 // 0 fills the layer or selection, 1 makes a new image
};
void LoadSeamlessPatternEffectOptions(SeamlessPatternEffectOptions& options);
void SaveSeamlessPatternEffectOptions(const SeamlessPatternEffectOptions& options);

struct BlindsEffectOptions {
    double sizePercent = 5.0;    // 0.1..100
    double angle = 0.0;          // degrees, -180..180
    std::int32_t opacity = 100;  // 1..100
    COLORREF color = 0;
    std::int32_t choice1 = 0;
    std::int32_t choice2 = 0;
    std::int32_t choice3 = 0;
};
void LoadBlindsEffectOptions(BlindsEffectOptions& options);
void SaveBlindsEffectOptions(const BlindsEffectOptions& options);

// The Puzzle effect's record; stored as pieces, the two flags and thickness,
// then the colour.
struct PuzzleEffectOptions {
    std::int32_t maxDimension = 8;  // pieces along the longer side, 2..15
    std::int32_t randomConnectors = 1;
    std::int32_t randomEdges = 1;
    COLORREF strokeColor = 0;
    std::int32_t strokeThickness = 3;  // 1..5
};
void LoadPuzzleEffectOptions(PuzzleEffectOptions& options);
void SavePuzzleEffectOptions(const PuzzleEffectOptions& options);

struct GradientColorizeEffectOptions {
    std::int32_t opacity = 50;  // 1..100
    std::int32_t repeats = 1;   // 1..8
    std::int32_t invertGradient = 0;
    std::int32_t useGradientOpacities = 0;
};
void LoadGradientColorizeEffectOptions(GradientColorizeEffectOptions& options);
void SaveGradientColorizeEffectOptions(const GradientColorizeEffectOptions& options);

// ---- "Deformations" ----

struct CurlyQsDeformationOptions {
    std::int32_t columns = 10;  // 3..20
    std::int32_t rows = 10;     // 3..20
    std::int32_t symmetric = 1;
    std::int32_t sizePercent = 100;  // 50..100
    std::int32_t strength = 15;      // 0..30
    std::int32_t clockwise = 1;
};
void LoadCurlyQsDeformationOptions(CurlyQsDeformationOptions& options);
void SaveCurlyQsDeformationOptions(const CurlyQsDeformationOptions& options);

// Shared by Ripple and Whirl; keyId is IDS_KEY_RIPPLE or IDS_KEY_WHIRL.
struct RippleWhirlOptions {
    std::int32_t centreXPercent = 50;  // 0..100
    std::int32_t centreYPercent = 50;  // 0..100
    std::int32_t amplitude = 50;       // 1..100
    std::int32_t waveLength = 25;      // 0..100
    std::int32_t stretchFromEdges = 1;
};
void LoadRippleWhirlOptions(UINT keyId, RippleWhirlOptions& options);
void SaveRippleWhirlOptions(UINT keyId, const RippleWhirlOptions& options);

struct SpikyHaloDeformationOptions {
    std::int32_t centreXPercent = 50;  // 0..100
    std::int32_t centreYPercent = 50;  // 0..100
    std::int32_t radius = 25;          // 1..100
    std::int32_t amplitude = 50;       // 1..100
    std::int32_t frequency = 20;       // 1..100
    std::int32_t stretchFromEdges = 1;
};
void LoadSpikyHaloDeformationOptions(SpikyHaloDeformationOptions& options);
void SaveSpikyHaloDeformationOptions(const SpikyHaloDeformationOptions& options);

struct WaveDeformationOptions {
    std::int32_t horizontalAmplitude = 25;   // 0..100
    std::int32_t horizontalWaveLength = 25;  // 0..100
    std::int32_t verticalAmplitude = 25;     // 0..100
    std::int32_t verticalWaveLength = 25;    // 0..100
    std::int32_t stretchFromEdges = 1;
};
void LoadWaveDeformationOptions(WaveDeformationOptions& options);
void SaveWaveDeformationOptions(const WaveDeformationOptions& options);

struct WarpDeformationOptions {
    std::int32_t centreXPercent = 50;  // 0..100
    std::int32_t centreYPercent = 50;  // 0..100
    std::int32_t radius = 25;          // 1..100
    std::int32_t attraction = 25;      // -100..100
    std::int32_t ellipticDistances = 1;
};
void LoadWarpDeformationOptions(WarpDeformationOptions& options);
void SaveWarpDeformationOptions(const WarpDeformationOptions& options);

// ---- "Catalogs" ----

// Three sort keys 0..9 and their ascending flags; stored as key 1, flag 1,
// key 2, flag 2, key 3, flag 3. A first key of 0 loads as 1.
struct CatalogSortOptions {
    std::int32_t keys[3] = {0, 0, 0};
    std::int32_t ascending[3] = {1, 1, 1};
};
void LoadCatalogSortOptions(CatalogSortOptions& options);
void SaveCatalogSortOptions(const CatalogSortOptions& options);

// Dialog "Catalog Properties": the first eight words of a catalog's settings block.
struct CatalogOptions {
    std::int32_t thumbnailSize = 50;  // maximum width and height, 32..128
    std::int32_t removeDeleted = 1;
    std::int32_t removeMissing = 1;
    std::int32_t storeThumbnails = 1;
    std::int32_t keptFlag = 1;         // no control reads it; kept as read
    std::int32_t slideShowCycles = 0;  // back to the first slide after the last
    std::int32_t storeImageDrive = 1;
    std::int32_t scanSubfolders = 0;
};
void LoadCatalogOptionsOptions(CatalogOptions& options);
void SaveCatalogOptionsOptions(const CatalogOptions& options);

// Dialog "Format Conversion": the group and the destination folder. An empty
// folder loads as the last catalog location, else the program's folder.
struct CatalogConversionValues {
    std::int32_t format = 1;  // 1..9
    std::int32_t overwrite = 1;
    std::int32_t stopOnErrors = 0;
};
struct CatalogConversionOptions {
    CatalogConversionValues values;
    std::string folder;
};
void LoadCatalogConversion(CatalogConversionOptions& options);
void SaveCatalogConversion(const CatalogConversionOptions& options);

// ---- Records kept key by key ----

// "Selections": the Path Settings values, each under its own key (the table
// is PathSettingsGroup in common/OptionGroupTables.h). The defaults are the
// ones the dialog's "Defaults" shows.
struct PathSettingsOptions {
    std::int32_t alwaysPrompt = 0;       // "PathAlwaysPrompt": ask for every path from a selection
    double selectionTolerance = 2.0;     // "PathTolerance", pixels, 0.5..10
    double freehandTolerance = 2.0;      // "PathFreeTolerance", pixels, 0.5..10
    std::int32_t magRadius = 10;         // "PathMagRadius", pixels, 1..40
    std::int32_t magContrast = 25;       // "PathMagContrast", percent, 1..100
    std::int32_t magPreview = 1;         // "PathMagPreview"
    std::int32_t magCentered = 1;        // "PathMagCentered": snap to edges nearer the direction line
    double magIsolationThreshold = 3.0;  // "PathMagIsolationThreshold", pixels, 0..10
};
void LoadPathSettingsOptions(PathSettingsOptions& options);
void SavePathSettingsOptions(const PathSettingsOptions& options);

// "Preferences": the new-image defaults.
void LoadNewImageDefaults(NewImageSpec& newImage);
void SaveNewImageDefaults(const NewImageSpec& newImage);

// "ImageSize": the remembered choices of Resize (mode kResizeModeResize) and
// of Reduce (kResizeModeReduce, which always resizes all layers with method 2).
struct ResizeOptions {
    std::int32_t unit = 0;        // 0 pixels, 1 inches, 2 centimetres
    double percentWidth = 100.0;  // 0.01..100
    double percentHeight = 100.0;
    std::int32_t preserveAspect = 1;
    std::int32_t allLayers = 1;
    std::int32_t resample = 0;  // 0..8
};
static_assert(sizeof(ResizeOptions) == 40);
constexpr int kResizeModeReduce = 0;
constexpr int kResizeModeResize = 1;
void LoadResizeOptions(int mode, ResizeOptions& options);
void SaveResizeOptions(int mode, const ResizeOptions& options);

// "ColorOperations": up to count integers of the parameters of predefined
// colour operation n, unchecked; the number read.
int LoadPredefinedColorOpParams(int n, std::int32_t* values, int count);
void SavePredefinedColorOpParams(int n, const std::int32_t* values, int count);

// "ColorOperations": user colour operation n; false when it has no name.
// Loading compiles the formulas to record which parameters they use.
bool LoadUserColorOperation(int n, UserColorOperation& op);
void SaveUserColorOperation(int n, const UserColorOperation& op);

// "ImageFilters": user filter n; false when there is none or its 52 numbers
// (kernel, bias, divisor, flag) are not all there. Loading clamps the kernel
// and bias to -255..255 and the divisor to 1..255; a flag other than 0 or 1
// becomes 0. Saving writes no numbers for an empty name.
bool LoadUserImageFilter(int n, C_UserFilterSpec& filter);
void SaveUserImageFilter(int n, const C_UserFilterSpec& filter);
