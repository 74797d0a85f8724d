// The frame as new vector objects see it: their appearance records take the
// frame's colours, gradients, fill styles, pictures and Buttonize settings.
#include <cstring>
#include <memory>
#include <vector>

#include "app/tests/MainFrameTestSupport.h"
#include "objects/ObjectAppearance.h"
#include "objects/ObjectAppearanceHost.h"
#include "paint/GradientModel.h"

namespace main_frame_object_appearance_test {

namespace {

// Makes a gradient recognisable by its first stops: the colour and opacity values are markers that
// the tests look for in the finished records. The names used are single letters, so strncpy fills
// the rest of its range with zeros and the name is terminated.
C_GradientModel Gradient(const char* name, COLORREF first, COLORREF opacity) {
    C_GradientModel g;
    std::strncpy(g.name, name, GRADIENT_NAME_MAX);
    g.colorStops.kinds[0] = 2;
    g.colorStops.colors[0] = first;
    g.opacityStops.kinds[0] = 2;
    g.opacityStops.colors[0] = opacity;
    return g;
}

// Two images match if both are valid and agree in depth, size and pixels. An invalid image matches
// nothing, not even another invalid one, so a picture that was not supplied cannot pass as equal.
bool SamePixels(const C_Image& a, const C_Image& b) {
    if (!a.IsValid() || !b.IsValid() || a.Is24Bit() != b.Is24Bit())
        return false;
    int aw = 0, ah = 0, bw = 0, bh = 0;
    a.GetSize(aw, ah);
    b.GetSize(bw, bh);
    if (aw != bw || ah != bh)
        return false;
    // Counts the bytes that hold pixels: a 10 pixel wide row is 30 bytes in 24 bit and 10
    // otherwise. Rows are compared one by one through their own addresses, so padding between them
    // has no effect.
    const std::size_t rowBytes = static_cast<std::size_t>(aw) * (a.Is24Bit() ? 3 : 1);
    for (int y = 0; y < ah; ++y) {
        if (std::memcmp(a.GetPixelAddress(0, y), b.GetPixelAddress(0, y), rowBytes) != 0)
            return false;
    }
    return true;
}

using MainFrameObjectAppearance = MainFrameFixture;

TEST_F(MainFrameObjectAppearance, TheCreatedFrameIsTheHostUntilItCloses) {
    CMainFrame* frame = MakeFrame();
    // Constructing the frame does not register it as host. LoadFrame does, and closing takes it
    // away again.
    EXPECT_EQ(GetObjectAppearanceHost(), nullptr);
    ASSERT_TRUE(frame->LoadFrame(100));
    ASSERT_NE(GetObjectAppearanceHost(), nullptr);
    std::unique_ptr<C_ObjStrokeSettings> stroke;
    std::unique_ptr<C_ObjFillSettings> fill;
    EXPECT_TRUE(CreateObjectStyleSettings(TRUE, FALSE, stroke, fill));
    Close(frame);
    EXPECT_EQ(GetObjectAppearanceHost(), nullptr);
}

TEST_F(MainFrameObjectAppearance, NewRecordsTakeTheFramesToolSettings) {
    CMainFrame* frame = LoadedFrame();
    frame->SetColorBarDrawingColors(RGB(10, 20, 30), RGB(200, 150, 100));
    COLORREF foreground = 0;
    COLORREF background = 0;
    // The colours are read back from the frame rather than assumed, and they must differ, or
    // records with the two sides swapped would still pass.
    frame->GetCurrentColors(foreground, background);
    ASSERT_NE(foreground, background);
    frame->SetGradients(true,
                        {Gradient("A", 0x11, 0x21), Gradient("B", 0x12, 0x22), Gradient("C", 0x13, 0x23)}, 2);
    // The foreground side uses index 2, gradient C with stops 0x13 and 0x23. The background side
    // is moved to index 1, gradient B with 0x12, so the marker in a record tells which side it was
    // filled from.
    frame->SetGradientIndex(false, 1);
    // Entry 0 is the foreground side and entry 1 the background side. They get different kinds and
    // texture indexes so that a mix-up shows.
    C_FillStyle* working = frame->GetWorkingFillStyles();
    working[0].kind = kFillBrightnessGradient;
    working[0].textureIndex = 1;
    working[1].kind = kFillPattern;
    working[1].patternIndex = 1;
    working[1].textureIndex = 2;

    std::unique_ptr<C_ObjStrokeSettings> stroke;
    std::unique_ptr<C_ObjFillSettings> fill;
    ASSERT_TRUE(CreateObjectStyleSettings(TRUE, FALSE, stroke, fill));
    // The interior from the foreground side, the outline from the background side.
    EXPECT_EQ(fill->source.color, foreground);
    EXPECT_EQ(fill->source.backgroundColor, background);
    // The kind is translated on the way: the frame's brightness gradient arrives in the record as
    // a linear gradient, while the pattern kind of the outline arrives unchanged.
    EXPECT_EQ(fill->fillStyle.kind, kFillLinearGradient);
    EXPECT_EQ(fill->source.colorStops.colors[0], 0x13u);
    EXPECT_EQ(fill->source.opacityStops.colors[0], 0x23u);
    ASSERT_NE(frame->GetTextureImage(true), nullptr);
    EXPECT_TRUE(SamePixels(fill->source.textureImage, *frame->GetTextureImage(true)));
    // A gradient fill carries no pattern picture, though it does carry its texture.
    EXPECT_FALSE(fill->source.patternImage.IsValid());

    EXPECT_EQ(stroke->source.color, background);
    EXPECT_EQ(stroke->fillStyle.kind, kFillPattern);
    EXPECT_EQ(stroke->source.colorStops.colors[0], 0x12u);
    C_Image* mask = nullptr;
    ASSERT_NE(frame->GetPatternImage(false, &mask), nullptr);
    EXPECT_TRUE(SamePixels(stroke->source.patternImage, *frame->GetPatternImage(false, &mask)));
    EXPECT_TRUE(SamePixels(stroke->source.textureImage, *frame->GetTextureImage(false)));
    // The hover sets take the foreground side when they are made.
    EXPECT_EQ(stroke->hoverSource.color, foreground);
    EXPECT_EQ(stroke->hoverSource.colorStops.colors[0], 0x13u);
}

TEST_F(MainFrameObjectAppearance, ButtonizeDefaultsComeFromTheFramesButtonizeSettings) {
    CMainFrame* frame = LoadedFrame();
    frame->SetGradients(true, {Gradient("A", 0x11, 0x21), Gradient("B", 0x12, 0x22)}, 0);
    struct Case {
        int frameIndex;
        int index;
        COLORREF stops;
    };
    // With two gradients the valid indexes are 0 and 1. Index 1 is kept and gives marker 0x12,
    // while 2 is past the end and -3 is negative, so both fall back to index 0 and marker 0x11.
    for (const Case& c : {Case{1, 1, 0x12}, Case{2, 0, 0x11}, Case{-3, 0, 0x11}}) {
        SCOPED_TRACE(c.frameIndex);
        frame->SetButtonizeOptions(ButtonizeSettings{1, 0, 1, c.frameIndex, 30, 40, 4});
        // Built after the options are set, because the defaults are taken from the frame during
        // construction. The edge sizes are 1 in each case although the settings hold 30 and 40.
        const C_ObjButtonize button;
        EXPECT_EQ(button.gradient.transparent, 0);
        EXPECT_EQ(button.gradient.split, 0);
        EXPECT_EQ(button.gradient.invert, 1);
        EXPECT_EQ(button.gradient.gradientIndex, c.index);
        EXPECT_EQ(button.gradient.edgeWidth, 1);
        EXPECT_EQ(button.gradient.edgeHeight, 1);
        EXPECT_EQ(button.gradient.repeats, 4);
        EXPECT_EQ(button.colorStops.colors[0], c.stops);
        // The hover state starts with the same gradient and the same fallback as the button
        // itself.
        EXPECT_EQ(button.hover.gradient.gradientIndex, c.index);
        EXPECT_EQ(button.hover.colorStops.colors[0], c.stops);
    }
}

}  // namespace

}  // namespace main_frame_object_appearance_test
