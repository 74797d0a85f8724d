#include "common/imaging/ImageOptionGroups.h"

#include <gtest/gtest.h>

#include "common/Settings.h"
#include "image/Buttonize.h"
#include "image/FillStyle.h"
#include "platform/testing/TestEnv.h"
#include "resources/Resource.h"

namespace {

// Counts of 4 gradients, 3 patterns and 2 textures (texture index -1..1).
void LoadSaveFillStyle() {
    C_FillStyle r;
    LoadDrawOptionsGroup(IDS_KEY_SHAPEBKGFD, r, 4, 3, 2);
    SaveDrawOptionsGroup(IDS_KEY_SHAPEBKGFD, r);
}

void LoadSaveButtonize() {
    ButtonizeSettings r;
    LoadButtonizeOptions(r, 4);
    SaveButtonizeOptions(r);
}

struct Stored {
    UINT section;
    UINT key;
    void (*loadSave)();
    const char* text;    // stored before loading; null leaves the profile empty
    const char* expect;  // saved after loading
};

class ImageOptionGroupLoading : public ::testing::TestWithParam<Stored> {};

// An empty profile loads the defaults; a stored text loads its leading fields,
// clamped, the rest keep their defaults; the saved text loads back the same.
TEST_P(ImageOptionGroupLoading, TakesLeadingFieldsClampsAndKeepsDefaults) {
    TestEnv env;
    const Stored& s = GetParam();
    if (s.text != nullptr)
        WriteSettingString(s.section, s.key, s.text);
    s.loadSave();
    EXPECT_EQ(ReadSettingString(s.section, s.key, ""), s.expect);
    s.loadSave();
    EXPECT_EQ(ReadSettingString(s.section, s.key, ""), s.expect);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImageOptionGroupLoading,
    ::testing::Values(
        Stored{IDS_SEC_DRAW_OPTIONS, IDS_KEY_SHAPEBKGFD, LoadSaveFillStyle, nullptr,
               "0,3,0,50,50,1,0,1,0,0,0,100,0,"},
        // Every range, the index ranges from the counts; the two flags unchecked.
        Stored{IDS_SEC_DRAW_OPTIONS, IDS_KEY_SHAPEBKGFD, LoadSaveFillStyle,
               "11,2,-200,101,-1,0,5,-7,9,9,200,5,-9,", "10,3,-180,100,0,1,5,-7,3,2,180,10,-1,"},
        Stored{IDS_SEC_DRAW_OPTIONS, IDS_KEY_SHAPEBKGFD, LoadSaveFillStyle,
               "-1,11,181,-1,101,101,0,0,-1,-1,-181,601,9,", "0,10,180,0,100,100,0,0,0,0,-180,600,1,"},
        Stored{IDS_SEC_DRAW_OPTIONS, IDS_KEY_SHAPEBKGFD, LoadSaveFillStyle, "4,5,",
               "4,5,0,50,50,1,0,1,0,0,0,100,0,"},
        Stored{IDS_SEC_SPECIALEFFECTS, IDS_KEY_BUTTONIZE, LoadSaveButtonize, nullptr, "1,1,0,0,5,5,1,"},
        Stored{IDS_SEC_SPECIALEFFECTS, IDS_KEY_BUTTONIZE, LoadSaveButtonize, "0,7,1,9,0,99,500,",
               "0,7,1,3,1,50,100,"},
        Stored{IDS_SEC_SPECIALEFFECTS, IDS_KEY_BUTTONIZE, LoadSaveButtonize, "0,0,0,-3,51,0,0,",
               "0,0,0,0,50,1,1,"}));

// The records' own defaults are the groups' documented ones: an untouched
// record saves what an empty profile loads.
TEST(ImageOptionGroups, DefaultRecordsSaveTheGroupDefaults) {
    TestEnv env;
    SaveDrawOptionsGroup(IDS_KEY_SHAPEBKGFD, C_FillStyle{});
    EXPECT_EQ(ReadSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_SHAPEBKGFD, ""),
              "0,3,0,50,50,1,0,1,0,0,0,100,0,");
    SaveButtonizeOptions(ButtonizeSettings{});
    EXPECT_EQ(ReadSettingString(IDS_SEC_SPECIALEFFECTS, IDS_KEY_BUTTONIZE, ""), "1,1,0,0,5,5,1,");
}

// Every fill-style key keeps its own text, so the tools do not share styles.
TEST(ImageOptionGroups, FillStyleKeysAreSeparateAndEmptyLibrariesGiveMinusOne) {
    TestEnv env;
    C_FillStyle fore;
    fore.kind = static_cast<FillKind>(kFillRectangleGradient);
    fore.patternIndex = 2;
    SaveDrawOptionsGroup(IDS_KEY_PENCILGFD, fore);
    C_FillStyle back;
    LoadDrawOptionsGroup(IDS_KEY_PENCILBKGFD, back, 4, 3, 2);
    EXPECT_EQ(back.kind, 0);
    C_FillStyle loaded;
    LoadDrawOptionsGroup(IDS_KEY_PENCILGFD, loaded, 4, 3, 2);
    EXPECT_EQ(loaded.kind, 4);
    EXPECT_EQ(loaded.patternIndex, 2);
    // No gradients, patterns or textures: each index is the top of its empty range.
    LoadDrawOptionsGroup(IDS_KEY_PENCILGFD, loaded, 0, 0, 0);
    EXPECT_EQ(loaded.gradientIndex, -1);
    EXPECT_EQ(loaded.patternIndex, -1);
    EXPECT_EQ(loaded.textureIndex, -1);
    // The same for the Buttonize gradient.
    ButtonizeSettings b;
    LoadButtonizeOptions(b, 0);
    EXPECT_EQ(b.gradientIndex, -1);
    EXPECT_EQ(b.edgeWidth, 5);
}

}  // namespace
