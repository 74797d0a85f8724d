// The frame's paint stroke services: a stroke's settings, the current
// brush's dabs and spacing, and the intensity and opacity fades over a
// stroke's dabs.

#include <gtest/gtest.h>

#include "app/MainFrame.h"
#include "app/tests/MainFrameTestSupport.h"
#include "document/PaintStrokeController.h"
#include "image/Image.h"
#include "paint/BrushDefinition.h"

namespace {

// The frame works on a brush it is pointed to, and the dab count lives in that brush.
// ResetBrushForStroke sets the count to zero, NextCurrentBrushDab adds one, and the fading
// intensity and opacity are worked out from the count when they are asked for. A stroke therefore
// has to be reset before its dabs are taken. The brushes here are locals of the tests, which pass
// their address to the frame.
class MainFramePaintServices : public MainFrameFixture {};

TEST_F(MainFramePaintServices, WithoutABrushNothingIsDabbed) {
    CMainFrame* frame = MakeFrame();
    frame->ResetBrushForStroke();
    // A value other than zero, so the 0 expected below shows that the call writes the size even
    // when it has no dab to return.
    int size = 7;
    C_Image* picture = nullptr;
    EXPECT_EQ(nullptr, frame->NextCurrentBrushDab(size, &picture));
    EXPECT_EQ(0, size);
    int distance = 0;
    EXPECT_FALSE(frame->GetCurrentBrushSpacing(distance));
    // The distance is set to 1 although the call reports no spacing, so a caller that steps by it
    // still moves forward.
    EXPECT_EQ(1, distance);
    EXPECT_EQ(255, frame->GetPaintIntensity());
    EXPECT_EQ(255, frame->GetDabOpacity());
    EXPECT_EQ(50, frame->GetBrushSize());
    EXPECT_EQ(0, frame->GetBrushPictureMode());
    ASSERT_NE(nullptr, frame->GetReplacerRecord());
    // Repeated calls hand out the same record, so settings that hold its pointer agree with each
    // other.
    EXPECT_EQ(frame->GetReplacerRecord(), frame->GetReplacerRecord());
}

TEST_F(MainFramePaintServices, BrushTipSpacingAndDabCount) {
    CMainFrame* frame = MakeFrame();
    C_BrushDefinition brush;
    brush.SetShape(25, 100, 1, 40, 0, 100, 100);
    frame->SetCurrentBrush(&brush);
    EXPECT_EQ(brush.GetFullTipSize(), frame->GetBrushSize());
    int distance = 0;
    EXPECT_TRUE(frame->GetCurrentBrushSpacing(distance));
    // Spacing is a percentage of the tip, and the added 50 rounds to the nearest pixel: 40 percent
    // of a 25 pixel tip is (1000 + 50) / 100 = 10.
    EXPECT_EQ((40 * brush.GetSpacing(255) + 50) / 100, distance);
    EXPECT_EQ(10, distance);
    // A count left over from an earlier stroke, which the reset has to clear or the next fade
    // would start part of the way down.
    brush.m_dabCount = 9;
    frame->ResetBrushForStroke();
    EXPECT_EQ(0, brush.m_dabCount);
    int size = 0;
    C_Image* picture = nullptr;
    C_Image* tip = frame->NextCurrentBrushDab(size, &picture);
    ASSERT_NE(nullptr, tip);
    EXPECT_EQ(nullptr, picture);
    // The dab's picture may be larger than the nominal tip, so the size has a lower bound here and
    // the centre is found from the returned size.
    EXPECT_GE(size, 25);
    EXPECT_EQ(255, *tip->GetPixelAddress(size / 2, size / 2));  // hard brush, full centre
    EXPECT_EQ(1, brush.m_dabCount);
    // A brush with spacing switched off dabs once per segment.
    brush.m_spacingOn = 0;
    EXPECT_FALSE(frame->GetCurrentBrushSpacing(distance));
    frame->SetCurrentBrush(nullptr);
    EXPECT_EQ(nullptr, frame->NextCurrentBrushDab(size, &picture));
}

TEST_F(MainFramePaintServices, FadesFallOverTheFadeLength) {
    CMainFrame* frame = MakeFrame();
    C_BrushDefinition brush;
    frame->SetCurrentBrush(&brush);
    ToolOptions& working = frame->GetToolOptions();
    working.fadingSteps = 4;
    working.fadingMode = 2;  // intensity fades
    frame->ResetBrushForStroke();
    int size = 0;
    C_Image* picture = nullptr;
    frame->NextCurrentBrushDab(size, &picture);
    frame->NextCurrentBrushDab(size, &picture);
    // Two of four steps are done, so half of 255 is left: 510 / 4 is 127 in integer division.
    EXPECT_EQ(2 * 255 / 4, frame->GetPaintIntensity());
    EXPECT_EQ(255, frame->GetDabOpacity());
    // Changing the mode in the middle of a stroke moves the fade at once from intensity to
    // opacity, with the same two dabs behind it.
    working.fadingMode = 1;  // opacity fades
    EXPECT_EQ(255, frame->GetPaintIntensity());
    EXPECT_EQ(2 * 255 / 4, frame->GetDabOpacity());
    frame->NextCurrentBrushDab(size, &picture);
    frame->NextCurrentBrushDab(size, &picture);
    // The fourth dab uses up the fade length, leaving 0.
    EXPECT_EQ(0, frame->GetDabOpacity());
}

// One value per stroke: the working tool options, the current brush and the
// fill style of the colour painted with.
TEST_F(MainFramePaintServices, AStrokesSettingsComeFromTheWorkingOptionsAndTheBrush) {
    CMainFrame* frame = MakeFrame();
    C_BrushDefinition brush;
    brush.SetShape(25, 100, 1, 40, 0, 100, 100);
    frame->SetCurrentBrush(&brush);
    ToolOptions& working = frame->GetToolOptions();
    working.opacityByte = 128;
    working.wetEdges = 1;
    working.buildInk = 1;
    working.eraser = 1;
    working.tolerance = 37;
    working.matchMode = 2;
    // The two sides get different kinds, so the 0 and 2 expected in the loop prove that the
    // foreground argument picks the entry.
    working.fillStyles[0].kind = kFillColor;
    working.fillStyles[1].kind = kFillTexture;
    frame->SetBrushGradientFlag(1);
    frame->SetReplacerSampleFlag(1);
    for (const bool foreground : {true, false}) {
        SCOPED_TRACE(foreground);
        // New settings for each side, so nothing from the first pass can satisfy the second.
        PaintStrokeSettings settings;
        frame->GetPaintStrokeSettings(settings, foreground);
        EXPECT_EQ(frame->GetCurrentBlendMode(), settings.brush.paintMode);
        EXPECT_EQ(128, settings.brush.opacity);
        EXPECT_EQ(brush.GetFullTipSize(), settings.brush.brushSize);
        EXPECT_TRUE(settings.brush.buildInk);
        EXPECT_EQ(brush.GetPictureMode(), settings.brush.pictureMode);
        EXPECT_EQ(foreground, settings.brush.foreground != FALSE);
        EXPECT_EQ(foreground ? 0 : 2, settings.brush.fillStyle.kind);
        EXPECT_EQ(1, settings.brush.strokeOption);
        EXPECT_TRUE(settings.wetEdges);
        EXPECT_EQ(1, settings.eraserMode);
        EXPECT_EQ(37, settings.tolerance);
        EXPECT_EQ(2, settings.matchMode);
        EXPECT_EQ(frame->GetReplacerRecord(), settings.replacer);
        EXPECT_TRUE(settings.replacerSample);
    }
    // The frame was given the address of a local brush, so it is detached before the brush goes
    // out of scope.
    frame->SetCurrentBrush(nullptr);
}

}  // namespace
