#include "common/OptionGroups.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/Paths.h"
#include "common/Settings.h"
#include "platform/testing/TestEnv.h"
#include "resources/Resource.h"

namespace {

// One group: where it is kept and a load-then-save of it.
struct Group {
    const char* name;
    UINT section;
    UINT key;
    std::function<void()> loadSave;
    const char* defaults;  // the text saved after loading from an empty profile
};

template <typename R>
std::function<void()> LS(void (*load)(R&), void (*save)(const R&)) {
    return [load, save] {
        R r;
        load(r);
        save(r);
    };
}

const Group kGroups[] = {
    {"DeleteEntries", IDS_SEC_PALETTE, IDS_KEY_DELETEENTRIES,
     LS(LoadPaletteDeleteEntriesOptions, SavePaletteDeleteEntriesOptions), "0,1,"},
    {"SortEntries", IDS_SEC_PALETTE, IDS_KEY_SORTENTRIES,
     LS(LoadPaletteSortEntriesOptions, SavePaletteSortEntriesOptions), "0,0,"},
    {"ImageOperation", IDS_SEC_DRAW_OPTIONS, IDS_KEY_IMAGEOPERATION,
     LS(LoadImageOperationOptions, SaveImageOperationOptions), "0,0,1,1,0,100,50,"},
    {"TrueColors", IDS_SEC_DRAW_OPTIONS, IDS_KEY_TRUECOLORS, LS(LoadTrueColorsOptions, SaveTrueColorsOptions),
     "255,255,255,0,0,0,192,192,192,"},
    {"CustomColors", IDS_SEC_DRAW_OPTIONS, IDS_KEY_CUSTOMCOLORS,
     LS(LoadCustomColorsOptions, SaveCustomColorsOptions),
     "255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,"
     "255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,"},
    {"DropShadow", IDS_SEC_SPECIALEFFECTS, IDS_KEY_DROPSHADOW,
     LS(LoadDropShadowOptions, SaveDropShadowOptions), "25,25,127,18,"},
    {"MotionBlur", IDS_SEC_SPECIALEFFECTS, IDS_KEY_MOTIONBLUR,
     LS(LoadMotionBlurOptions, SaveMotionBlurOptions), "0,20,"},
    {"Weave", IDS_SEC_SPECIALEFFECTS, IDS_KEY_WEAVE, LS(LoadWeaveOptions, SaveWeaveOptions),
     "20.000000,50,0,0,0,0,4.000000,25,0,0,0,"},
    {"FeedBack", IDS_SEC_SPECIALEFFECTS, IDS_KEY_FEEDBACK, LS(LoadFeedBackOptions, SaveFeedBackOptions),
     "50.000000,50.000000,50,50,"},
    {"MosaicAntique", IDS_SEC_SPECIALEFFECTS, IDS_KEY_MOSAICANTIQUE,
     LS(LoadMosaicAntiqueOptions, SaveMosaicAntiqueOptions), "30,30,1,50,2,50,"},
    {"MosaicGlass", IDS_SEC_SPECIALEFFECTS, IDS_KEY_MOSAICGLASS,
     LS(LoadMosaicGlassOptions, SaveMosaicGlassOptions), "50,50,1,50,0,2,50,"},
    {"Sketch", IDS_SEC_SPECIALEFFECTS, IDS_KEY_SKETCH, LS(LoadSketchOptions, SaveSketchOptions),
     "50,100,0,0,0,0,255,255,255,0,"},
    {"EdgeGlow", IDS_SEC_SPECIALEFFECTS, IDS_KEY_EDGEGLOW, LS(LoadEdgeGlowOptions, SaveEdgeGlowOptions),
     "20,100,4,1,"},
    {"EdgeFill", IDS_SEC_SPECIALEFFECTS, IDS_KEY_EDGEFILL, LS(LoadEdgeFillOptions, SaveEdgeFillOptions),
     "20,50,"},
    {"SeamlessPattern", IDS_SEC_SPECIALEFFECTS, IDS_KEY_SEAMLESSPATTERN,
     LS(LoadSeamlessPatternEffectOptions, SaveSeamlessPatternEffectOptions), "20,20,20,0,"},
    {"Blinds", IDS_SEC_SPECIALEFFECTS, IDS_KEY_BLINDS, LS(LoadBlindsEffectOptions, SaveBlindsEffectOptions),
     "5.000000,0.000000,100,0,0,0,0,0,0,"},
    {"GradientColorize", IDS_SEC_SPECIALEFFECTS, IDS_KEY_GRADIENTCOLORIZE,
     LS(LoadGradientColorizeEffectOptions, SaveGradientColorizeEffectOptions), "50,1,0,0,"},
    {"CurlyQs", IDS_SEC_DEFORMATIONS, IDS_KEY_CURLYQS,
     LS(LoadCurlyQsDeformationOptions, SaveCurlyQsDeformationOptions), "10,10,1,100,15,1,"},
    {"Ripple", IDS_SEC_DEFORMATIONS, IDS_KEY_RIPPLE,
     [] {
         RippleWhirlOptions r;
         LoadRippleWhirlOptions(IDS_KEY_RIPPLE, r);
         SaveRippleWhirlOptions(IDS_KEY_RIPPLE, r);
     },
     "50,50,50,25,1,"},
    {"SpikyHalo", IDS_SEC_DEFORMATIONS, IDS_KEY_SPIKYHALO,
     LS(LoadSpikyHaloDeformationOptions, SaveSpikyHaloDeformationOptions), "50,50,25,50,20,1,"},
    {"Wave", IDS_SEC_DEFORMATIONS, IDS_KEY_WAVE, LS(LoadWaveDeformationOptions, SaveWaveDeformationOptions),
     "25,25,25,25,1,"},
    {"Warp", IDS_SEC_DEFORMATIONS, IDS_KEY_WARP, LS(LoadWarpDeformationOptions, SaveWarpDeformationOptions),
     "50,50,25,25,1,"},
    {"CatalogSort", IDS_SEC_CATALOGS, IDS_KEY_CATALOG_SORT,
     LS(LoadCatalogSortOptions, SaveCatalogSortOptions), "1,1,0,1,0,1,"},
    {"CatalogOptions", IDS_SEC_CATALOGS, IDS_KEY_CATALOG_OPTIONS,
     LS(LoadCatalogOptionsOptions, SaveCatalogOptionsOptions), "50,1,1,1,1,0,1,0,"},
    {"CatalogConversion", IDS_SEC_CATALOGS, IDS_KEY_CATALOG_CONVERSION,
     LS(LoadCatalogConversion, SaveCatalogConversion), "1,1,0,"},
};

class OptionGroupDefaults : public ::testing::TestWithParam<Group> {};

// An empty profile loads the defaults (clamped), and saving writes them in stored order.
TEST_P(OptionGroupDefaults, EmptyProfileSavesDefaultsInStoredOrder) {
    TestEnv env;
    const Group& g = GetParam();
    g.loadSave();
    EXPECT_EQ(ReadSettingString(g.section, g.key, "missing"), g.defaults);
    // A saved text loads back to the same record.
    g.loadSave();
    EXPECT_EQ(ReadSettingString(g.section, g.key, "missing"), g.defaults);
}

INSTANTIATE_TEST_SUITE_P(All, OptionGroupDefaults, ::testing::ValuesIn(kGroups),
                         [](const auto& info) { return std::string(info.param.name); });

struct Stored {
    const char* name;
    UINT section;
    UINT key;
    const char* text;    // stored before loading
    const char* expect;  // saved after loading
};

class OptionGroupLoading : public ::testing::TestWithParam<Stored> {};

TEST_P(OptionGroupLoading, TakesLeadingFieldsClampsAndKeepsDefaults) {
    TestEnv env;
    const Stored& s = GetParam();
    WriteSettingString(s.section, s.key, s.text);
    for (const Group& g : kGroups) {
        if (std::string(g.name) == s.name)
            g.loadSave();
    }
    EXPECT_EQ(ReadSettingString(s.section, s.key, ""), s.expect) << s.text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OptionGroupLoading,
    ::testing::Values(
        Stored{"DeleteEntries", IDS_SEC_PALETTE, IDS_KEY_DELETEENTRIES, "5,", "4,1,"},
        Stored{"DeleteEntries", IDS_SEC_PALETTE, IDS_KEY_DELETEENTRIES, "2,abc,", "2,1,"},
        Stored{"DeleteEntries", IDS_SEC_PALETTE, IDS_KEY_DELETEENTRIES, "1,2", "1,1,"},
        Stored{"DeleteEntries", IDS_SEC_PALETTE, IDS_KEY_DELETEENTRIES, " 3x,40000,7,8,", "3,32767,"},
        Stored{"DropShadow", IDS_SEC_SPECIALEFFECTS, IDS_KEY_DROPSHADOW, "-500,500,0,99,", "-100,100,1,36,"},
        Stored{"MosaicGlass", IDS_SEC_SPECIALEFFECTS, IDS_KEY_MOSAICGLASS, "40,90,1,", "40,40,1,50,0,2,50,"},
        Stored{"MosaicAntique", IDS_SEC_SPECIALEFFECTS, IDS_KEY_MOSAICANTIQUE, "40,90,0,",
               "40,90,0,50,2,50,"},
        Stored{"CatalogSort", IDS_SEC_CATALOGS, IDS_KEY_CATALOG_SORT, "0,1,3,0,5,1,", "1,1,3,0,5,1,"},
        Stored{"CatalogSort", IDS_SEC_CATALOGS, IDS_KEY_CATALOG_SORT, "12,", "9,1,0,1,0,1,"},
        // The truncate flag reads as 1 when non-zero; the fifth number is the blend mode.
        Stored{"ImageOperation", IDS_SEC_DRAW_OPTIONS, IDS_KEY_IMAGEOPERATION, "9,-300,0,7,3,0,500,",
               "6,-255,1,1,3,1,100,"},
        // A colour cut short keeps the default of the channels not read.
        Stored{"TrueColors", IDS_SEC_DRAW_OPTIONS, IDS_KEY_TRUECOLORS, "10,300,",
               "10,255,255,0,0,0,192,192,192,"},
        Stored{"TrueColors", IDS_SEC_DRAW_OPTIONS, IDS_KEY_TRUECOLORS, "1,2,3,4,5,6,7,8,9,",
               "1,2,3,4,5,6,7,8,9,"},
        Stored{"Weave", IDS_SEC_SPECIALEFFECTS, IDS_KEY_WEAVE, "0.05,101,5,1,2,3,250.5,",
               "0.100000,100,2,1,2,3,100.000000,25,0,0,0,"},
        Stored{"Blinds", IDS_SEC_SPECIALEFFECTS, IDS_KEY_BLINDS, "nan,-200.25,",
               "0.100000,-180.000000,100,0,0,0,0,0,0,"},
        Stored{"Sketch", IDS_SEC_SPECIALEFFECTS, IDS_KEY_SKETCH, "0,0,1,-5,300,",
               "1,1,1,0,255,0,255,255,255,0,"}));

TEST(OptionGroups, TrueColorsWordsHoldBlueInTheLowByte) {
    TestEnv env;
    WriteSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_TRUECOLORS, "1,2,3,");
    TrueColorsOptions o;
    LoadTrueColorsOptions(o);
    EXPECT_EQ(o.foreground, 0x010203u);
    EXPECT_EQ(o.background, 0u);
    EXPECT_EQ(o.third, 0xC0C0C0u);
}

TEST(OptionGroups, CustomColorsKeepLowBytesAndNeedAllThreeNumbers) {
    TestEnv env;
    WriteSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_CUSTOMCOLORS, "300,2,3,4,5,");
    CustomColorsOptions o;
    o.colors[1] = 7;
    LoadCustomColorsOptions(o);
    EXPECT_EQ(o.colors[0], RGB(44, 2, 3));
    EXPECT_EQ(o.colors[1], 0xFFFFFFu);
    EXPECT_EQ(o.colors[15], 0xFFFFFFu);
}

TEST(OptionGroups, PaletteSortKeepsItsFormulaAndRange) {
    TestEnv env;
    PaletteSortSpec s;
    LoadPaletteSortEntriesOptions(s);
    EXPECT_EQ(s.key, 0);
    EXPECT_EQ(s.descending, 0);
    EXPECT_EQ(s.formula, "");
    s.key = 8;
    s.descending = 1;
    s.formula = std::string(250, 'r');
    s.first = 3;
    s.last = 9;
    SavePaletteSortEntriesOptions(s);
    PaletteSortSpec back;
    LoadPaletteSortEntriesOptions(back);
    EXPECT_EQ(back.key, 8);
    EXPECT_EQ(back.descending, 1);
    EXPECT_EQ(back.formula, std::string(200, 'r'));
    EXPECT_EQ(back.first, 0);
    EXPECT_EQ(back.last, 255);

    int swap = 9;
    WriteSettingInt(IDS_SEC_PALETTE, IDS_KEY_SWAPENTRIES, 5);
    LoadSwapPaletteSetting(swap);
    EXPECT_EQ(swap, 2);
}

TEST(OptionGroups, CatalogConversionFolderFallsBack) {
    TestEnv env;
    CatalogConversionOptions o;
    LoadCatalogConversion(o);
    std::string program;
    GetProgramFolder(program);
    EXPECT_EQ(o.folder, program);
    WriteSettingString(IDS_SEC_CATALOGS, IDS_KEY_LASTLOCATION, "/last");
    LoadCatalogConversion(o);
    EXPECT_EQ(o.folder, "/last");
    o.folder = "/chosen";
    o.values.format = 12;
    SaveCatalogConversion(o);
    LoadCatalogConversion(o);
    EXPECT_EQ(o.folder, "/chosen");
    EXPECT_EQ(o.values.format, 9);
}

TEST(OptionGroups, NewImageDefaults) {
    TestEnv env;
    NewImageSpec s;
    s.colorCount = 16;
    LoadNewImageDefaults(s);
    EXPECT_EQ(s.colorCount, 0);
    EXPECT_EQ(s.background, 0xFFFFFFu);
    EXPECT_EQ(s.density, 72.0);
    EXPECT_EQ(s.width, 1000.0);

    s = {};
    s.colorCount = 256;
    s.background = RGB(1, 2, 3);
    s.transparent = 1;
    s.densityUnit = 1;
    s.measureUnit = 2;
    s.density = 118.11;
    s.width = 21;
    s.height = 29.7;
    SaveNewImageDefaults(s);
    NewImageSpec back;
    LoadNewImageDefaults(back);
    EXPECT_EQ(back.colorCount, 256);
    EXPECT_EQ(back.background, RGB(1, 2, 3));
    EXPECT_EQ(back.transparent, 1);
    EXPECT_EQ(back.densityUnit, 1);
    EXPECT_EQ(back.measureUnit, 2);
    EXPECT_DOUBLE_EQ(back.density, 118.11);
    EXPECT_DOUBLE_EQ(back.height, 29.7);

    WriteSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_NEWIMGNC, 8);
    WriteSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_DENSITYUNIT, 2);
    WriteSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_MEASUREUNIT, -1);
    WriteSettingDouble(IDS_SEC_PREFERENCES, IDS_KEY_DENSITYVAL, 1e9);
    LoadNewImageDefaults(back);
    EXPECT_EQ(back.colorCount, 0);
    EXPECT_EQ(back.densityUnit, 0);
    EXPECT_EQ(back.measureUnit, 0);
    EXPECT_EQ(back.density, 65000.0);
}

TEST(OptionGroups, ResizeAndReduceOptions) {
    TestEnv env;
    ResizeOptions r;
    LoadResizeOptions(kResizeModeResize, r);
    EXPECT_EQ(r.allLayers, 1);
    EXPECT_EQ(r.preserveAspect, 1);
    EXPECT_EQ(r.resample, 0);
    LoadResizeOptions(kResizeModeReduce, r);
    EXPECT_EQ(r.allLayers, 1);
    EXPECT_EQ(r.preserveAspect, 0);
    EXPECT_EQ(r.resample, 2);

    r = {2, 250.0, 0.001, 0, 0, 11};
    SaveResizeOptions(kResizeModeResize, r);
    ResizeOptions back;
    LoadResizeOptions(kResizeModeResize, back);
    EXPECT_EQ(back.unit, 2);
    EXPECT_EQ(back.percentWidth, 100.0);
    EXPECT_EQ(back.percentHeight, 0.01);
    EXPECT_EQ(back.allLayers, 0);
    EXPECT_EQ(back.resample, 8);
    // Reduce keeps its own keys and never stores layers or method.
    LoadResizeOptions(kResizeModeReduce, back);
    EXPECT_EQ(back.unit, 0);
    EXPECT_EQ(back.resample, 2);
    EXPECT_EQ(back.percentWidth, 100.0);
}

TEST(OptionGroups, PredefinedColorOpParams) {
    TestEnv env;
    std::int32_t v[4] = {9, 9, 9, 9};
    EXPECT_EQ(LoadPredefinedColorOpParams(2, v, 4), 0);
    const std::int32_t stored[3] = {-5, 300, 7};
    SavePredefinedColorOpParams(2, stored, 3);
    EXPECT_EQ(ReadSettingStringNamed(IDS_SEC_COLOROPERATIONS, "PreDefParam2", ""), "-5,300,7,");
    EXPECT_EQ(LoadPredefinedColorOpParams(2, v, 4), 3);
    EXPECT_EQ(v[1], 300);  // unchecked
    EXPECT_EQ(v[3], 9);
    EXPECT_EQ(LoadPredefinedColorOpParams(2, v, 2), 2);
}

TEST(OptionGroups, UserColorOperations) {
    TestEnv env;
    UserColorOperation op;
    EXPECT_FALSE(LoadUserColorOperation(0, op));

    op.name = "Warm tone filter for scans";  // 26 characters
    op.startFormula = "k = a2 / 255";
    op.redFormula = "x * k";
    op.blueFormula = std::string(199, ' ') + "x+1";
    op.a1 = 1;
    op.a2 = 200;
    op.a3 = 3;
    SaveUserColorOperation(0, op);
    WriteSettingStringNamed(IDS_SEC_COLOROPERATIONS, "UserDefParam0", "1,300,");

    UserColorOperation back;
    ASSERT_TRUE(LoadUserColorOperation(0, back));
    EXPECT_EQ(back.name, "Warm tone filter for scan");
    EXPECT_EQ(back.redFormula, "x * k");
    EXPECT_EQ(back.blueFormula.size(), 200u);
    EXPECT_EQ(back.a1, 1);
    EXPECT_EQ(back.a2, 255);
    EXPECT_EQ(back.a3, 0);
    EXPECT_EQ(back.a1Used, 0);  // compiled on load
    EXPECT_EQ(back.a2Used, 1);

    back.name.clear();
    SaveUserColorOperation(0, back);
    EXPECT_EQ(ReadSettingStringNamed(IDS_SEC_COLOROPERATIONS, "UserDefParam0", "x"), "");
    EXPECT_FALSE(LoadUserColorOperation(0, back));
}

// The factors are signed: each is held to -255..255 on reading.
TEST(OptionGroups, UserColorOperationFactorsAreSigned) {
    TestEnv env;
    UserColorOperation op;
    op.name = "Shift";
    op.redFormula = "x + a1 / 255";
    SaveUserColorOperation(0, op);
    const struct {
        const char* stored;
        int a1, a2, a3;
    } cases[] = {
        {"-255,255,0,", -255, 255, 0},
        {"-300,300,-1,", -255, 255, -1},
        {"-7,", -7, 0, 0},
        {"", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        WriteSettingStringNamed(IDS_SEC_COLOROPERATIONS, "UserDefParam0", c.stored);
        UserColorOperation back;
        ASSERT_TRUE(LoadUserColorOperation(0, back));
        EXPECT_EQ(back.a1, c.a1);
        EXPECT_EQ(back.a2, c.a2);
        EXPECT_EQ(back.a3, c.a3);
        SaveUserColorOperation(1, back);
        UserColorOperation again;
        ASSERT_TRUE(LoadUserColorOperation(1, again));
        EXPECT_EQ(again.a1, c.a1);
    }
}

// User filters round-trip; loading clamps each number to its range and
// turns a flag other than 0 or 1 into 0; a number list short of its 52
// numbers, or a filter without a name, is not loaded.
TEST(OptionGroups, UserImageFilters) {
    TestEnv env;
    C_UserFilterSpec filter;
    EXPECT_FALSE(LoadUserImageFilter(0, filter));

    filter.name = "Soft focus on the borders";  // 25 characters
    for (int i = 0; i < 49; ++i)
        filter.kernel[i] = i % 7 - 3 + (i == 24 ? 200 : 0);
    filter.bias = -12;
    filter.divisor = 17;
    filter.flag = 1;
    SaveUserImageFilter(3, filter);
    C_UserFilterSpec back;
    ASSERT_TRUE(LoadUserImageFilter(3, back));
    EXPECT_EQ(back.name, filter.name);
    EXPECT_EQ(std::vector<int>(back.kernel, back.kernel + 49),
              std::vector<int>(filter.kernel, filter.kernel + 49));
    EXPECT_EQ(back.bias, -12);
    EXPECT_EQ(back.divisor, 17);
    EXPECT_EQ(back.flag, 1);

    std::string text = "300,-300,";
    for (int i = 2; i < 49; ++i)
        text += "1,";
    WriteSettingStringNamed(IDS_SEC_IMAGEFILTERS, "UserDefSpec3", text + "999,0,2,");
    ASSERT_TRUE(LoadUserImageFilter(3, back));
    EXPECT_EQ(back.kernel[0], 255);
    EXPECT_EQ(back.kernel[1], -255);
    EXPECT_EQ(back.kernel[48], 1);
    EXPECT_EQ(back.bias, 255);
    EXPECT_EQ(back.divisor, 1);
    EXPECT_EQ(back.flag, 0);

    // 51 numbers: the whole filter is rejected and the record left as it was.
    WriteSettingStringNamed(IDS_SEC_IMAGEFILTERS, "UserDefSpec3", text + "999,0,");
    back.bias = 77;
    EXPECT_FALSE(LoadUserImageFilter(3, back));
    EXPECT_EQ(back.bias, 77);

    back.name.clear();
    SaveUserImageFilter(3, back);
    EXPECT_EQ(ReadSettingStringNamed(IDS_SEC_IMAGEFILTERS, "UserDefSpec3", "x"), "");
    EXPECT_FALSE(LoadUserImageFilter(3, back));
}

// The Path Settings values, each under its own key in "Selections": missing
// keys give the dialog's defaults, stored values are held to their ranges,
// and what is saved loads back.
TEST(OptionGroups, PathSettingsKeptKeyByKey) {
    TestEnv env;
    // All eight as text, so a failure shows which differs.
    auto equal = [](const PathSettingsOptions& a, const PathSettingsOptions& b) {
        auto text = [](const PathSettingsOptions& o) {
            return std::to_string(o.alwaysPrompt) + " " + std::to_string(o.selectionTolerance) + " " +
                   std::to_string(o.freehandTolerance) + " " + std::to_string(o.magRadius) + " " +
                   std::to_string(o.magContrast) + " " + std::to_string(o.magPreview) + " " +
                   std::to_string(o.magCentered) + " " + std::to_string(o.magIsolationThreshold);
        };
        return ::testing::AssertionResult(text(a) == text(b)) << text(a) << " vs " << text(b);
    };
    PathSettingsOptions o{1, 9.0, 9.0, 40, 100, 0, 0, 0.0};
    LoadPathSettingsOptions(o);
    EXPECT_TRUE(equal(o, PathSettingsOptions{0, 2.0, 2.0, 10, 25, 1, 1, 3.0}));

    const struct {
        const char* key;
        int value;
    } storedInts[] = {
        {"PathAlwaysPrompt", 5}, {"PathMagRadius", 0},    {"PathMagContrast", 500},
        {"PathMagPreview", 0},   {"PathMagCentered", -3},
    };
    for (const auto& row : storedInts)
        WriteSettingIntNamed(IDS_SEC_SELECTIONS, row.key, row.value);
    const struct {
        const char* key;
        const char* text;
    } storedReals[] = {
        {"PathTolerance", "nan"},
        {"PathFreeTolerance", "0.1"},
        {"PathMagIsolationThreshold", "-2"},
    };
    for (const auto& row : storedReals)
        WriteSettingStringNamed(IDS_SEC_SELECTIONS, row.key, row.text);
    LoadPathSettingsOptions(o);
    EXPECT_TRUE(equal(o, PathSettingsOptions{1, 2.0, 0.5, 1, 100, 0, 1, 0.0}));

    const PathSettingsOptions saved{0, 7.5, 0.75, 33, 61, 1, 0, 9.25};
    SavePathSettingsOptions(saved);
    EXPECT_EQ(ReadSettingDoubleNamed(IDS_SEC_SELECTIONS, "PathFreeTolerance", 0), 0.75);
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_SELECTIONS, "PathMagRadius", 0), 33);
    LoadPathSettingsOptions(o);
    EXPECT_TRUE(equal(o, saved));
}

}  // namespace
