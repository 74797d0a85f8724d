// The brush renderer over the painting engine: which colour a dab takes, which
// paint modes it leaves to the session's commit, and the limits it passes on.

#include <gtest/gtest.h>

#include "image/ColorRange.h"
#include "image/Image.h"
#include "image/tests/PixelTestUtil.h"
#include "paint/BrushRenderer.h"

namespace {

// Prepares a 9 by 9 stroke over a flat target: the stroke colour starts as a copy of the target,
// the coverage starts at 0, and the 3 by 3 tip is filled with 255. The targets member holds plain
// pointers to these images, and the tests call Setup after changing it.
class BrushRenderer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitImageTables(); }
    void SetUp() override {
        ASSERT_TRUE(target.Create(9, 9, true, nullptr, 0));
        target.FillColor(RGB(10, 20, 30));
        ASSERT_TRUE(color.Copy(&target));
        ASSERT_TRUE(coverage.CreateGrey(9, 9));
        coverage.ClearBits();
        ASSERT_TRUE(tip.CreateGrey(3, 3));
        tip.FillBits(255);
        color.SetForegroundColor(RGB(200, 0, 0));
        color.SetBackgroundColor(RGB(0, 0, 200));
        targets.strokeColor = &color;
        targets.strokeCoverage = &coverage;
        targets.target = &target;
    }
    // A pixel's bytes are stored blue, green, red, so they are turned round into the order that
    // RGB takes.
    COLORREF ColorAt(int x, int y) const {
        const BYTE* p = color.GetPixelAddress(x, y);
        return RGB(p[2], p[1], p[0]);
    }
    BYTE CoverageAt(int x, int y) const { return *coverage.GetPixelAddress(x, y); }

    C_Image target, color, coverage, tip;
    BrushStrokeTargets targets;
    BrushStrokeSettings settings;
    C_BrushRenderer renderer;
};

TEST_F(BrushRenderer, IntensityChoosesTheDrawingColour) {
    ASSERT_TRUE(renderer.Setup(settings, targets));
    // A dab of size 3 reaches one pixel either side of its centre: this one fills 0 to 2 and the
    // next 5 to 7, so (4, 4) stays untouched between them.
    renderer.Stamp(1, 1, 3, &tip, nullptr, 255, 255);  // foreground
    renderer.Stamp(6, 6, 3, &tip, nullptr, 0, 255);    // background (the right button's 255 - 255)
    EXPECT_EQ(RGB(200, 0, 0), ColorAt(1, 1));
    EXPECT_EQ(RGB(0, 0, 200), ColorAt(6, 6));
    EXPECT_EQ(255, CoverageAt(0, 0));
    EXPECT_EQ(0, CoverageAt(4, 4));
    EXPECT_EQ(RGB(10, 20, 30), ColorAt(4, 4));
    // The dab opacity scales the coverage.
    renderer.Stamp(4, 1, 1, &tip, nullptr, 255, 100);
    EXPECT_EQ(100, CoverageAt(4, 1));
}

TEST_F(BrushRenderer, CommitModesPaintPlainlyEngineKindsStay) {
    for (int mode : {0, 1, 2, 3, 9, 10, 13, 14})
        EXPECT_EQ(0, C_BrushRenderer::EngineKindOf(mode)) << mode;
    for (int mode : {11, 12, 15, 20, 21, 24, 25})
        EXPECT_EQ(mode, C_BrushRenderer::EngineKindOf(mode)) << mode;
    // Plain painting leaves the pure foreground; multiplying here would give a red of about 10 *
    // 200 / 255, or 8, instead of 200.
    settings.paintMode = 2;  // multiply: the commit looks it up
    ASSERT_TRUE(renderer.Setup(settings, targets));
    renderer.Stamp(4, 4, 3, &tip, nullptr, 255, 255);
    EXPECT_EQ(RGB(200, 0, 0), ColorAt(4, 4));
}

TEST_F(BrushRenderer, SelectionClipAndAlphaLimit) {
    C_Image selection;
    ASSERT_TRUE(selection.CreateGrey(2, 9));
    selection.FillBits(255);
    targets.selectionClip = &selection;
    // Two columns shifted by 4 cover columns 4 and 5, while the dab spans 3 to 5, so only column 3
    // is cut off.
    targets.selectionClipOffset = {4, 0};
    ASSERT_TRUE(renderer.Setup(settings, targets));
    renderer.Stamp(4, 4, 3, &tip, nullptr, 255, 255);
    EXPECT_EQ(0, CoverageAt(3, 4));
    EXPECT_EQ(255, CoverageAt(4, 4));
    EXPECT_EQ(255, CoverageAt(5, 4));

    // Alpha mode 4 limits the coverage by the target alpha.
    coverage.ClearBits();
    C_Image alpha;
    ASSERT_TRUE(alpha.CreateGrey(9, 9));
    alpha.FillBits(60);
    // The clip is removed so that the alpha of 60 alone can lower the coverage.
    targets.selectionClip = nullptr;
    targets.targetAlpha = &alpha;
    targets.alphaMode = 4;
    ASSERT_TRUE(renderer.Setup(settings, targets));
    renderer.Stamp(4, 4, 3, &tip, nullptr, 255, 255);
    EXPECT_EQ(60, CoverageAt(4, 4));
}

TEST_F(BrushRenderer, ReplacerPaintsOnlyTheSampledColour) {
    target.FillColor(RGB(10, 20, 30));
    // Byte 0 is blue, so this pixel becomes (10, 20, 250) and no longer matches the (10, 20, 30)
    // sampled at the corner.
    target.GetPixelAddress(4, 4)[0] = 250;
    ASSERT_TRUE(color.Copy(&target));
    color.SetForegroundColor(RGB(200, 0, 0));
    C_ColorRange range{};
    ASSERT_TRUE(renderer.SetupReplacer(settings, targets, 0, 0, &range));
    renderer.SampleColorAt(-5, -5);  // clamped to (0, 0)
    renderer.Stamp(4, 4, 3, &tip, nullptr, 255, 255);
    EXPECT_EQ(255, CoverageAt(3, 4));
    EXPECT_EQ(0, CoverageAt(4, 4));
}

// A renderer that was not set up ignores the dab, and Setup reports a missing coverage image by
// returning false.
TEST_F(BrushRenderer, NothingPaintsBeforeSetupOrWithoutImages) {
    renderer.Stamp(4, 4, 3, &tip, nullptr, 255, 255);
    EXPECT_EQ(0, CoverageAt(4, 4));
    targets.strokeCoverage = nullptr;
    EXPECT_FALSE(renderer.Setup(settings, targets));
}

TEST_F(BrushRenderer, CloneCopiesFromTheSource) {
    C_Image source;
    ASSERT_TRUE(source.Create(9, 9, true, nullptr, 0));
    source.FillColor(RGB(1, 2, 3));
    ASSERT_TRUE(renderer.SetupClone(settings, targets, &source, nullptr));
    // The source is one flat colour, so this shows that the dab takes its colour from the source
    // and not from the foreground, but not which source pixel is read.
    renderer.StampClone(4, 4, 2, 2, 3, &tip, nullptr, 255);
    EXPECT_EQ(RGB(1, 2, 3), ColorAt(4, 4));
    EXPECT_EQ(255, CoverageAt(4, 4));
}

}  // namespace
