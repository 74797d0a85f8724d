// The appearance records of vector objects: what they take from the frame
// (a test host stands in for it), their copies, the brush tip and the
// adjustment tables.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/GlobalHelpers.h"
#include "common/ToneTables.h"
#include "objects/ObjectAppearance.h"
#include "objects/ObjectAppearanceHost.h"
#include "platform/Pages.h"

namespace object_appearance_test {

namespace {

// Stops whose first colour tells them apart.
void MarkStops(C_GradientStops& stops, COLORREF first) {
    // Only entry 0 is written after the reset, and entry 0 is what the tests compare. The other
    // entries stay as Reset leaves them, so a marked record is told apart by the colour passed in.
    stops.Reset();
    stops.kinds[0] = 2;
    stops.colors[0] = first;
}

// A 24-bit image filled with one colour, or an 8-bit grey one with one value.
void MakeImage(C_Image& image, int width, int height, bool is24Bit, COLORREF color) {
    // A failed ASSERT returns from this helper only, and the calling test carries on. The macro
    // also needs a function that returns void, so a helper like this one cannot hand back a
    // result.
    if (is24Bit)
        ASSERT_TRUE(image.Create(width, height, true, nullptr, 0));
    else
        ASSERT_TRUE(image.CreateGrey(width, height));
    // A grey image takes its value from the red part alone: RGB(77, 0, 0) and RGB(77, 5, 9) both
    // fill it with 77. A 24-bit image is only cleared here and gets its colour in the loop below.
    image.FillBits(is24Bit ? 0 : static_cast<BYTE>(GetRValue(color)));
    if (is24Bit) {
        for (int y = 0; y < height; ++y) {
            BYTE* p = image.GetPixelAddress(0, y);
            for (int x = 0; x < width; ++x) {
                // The bytes of a pixel lie in the order blue, green, red. RGB(9, 8, 7) is
                // therefore stored as 7, 8, 9, and a test that reads byte 0 gets the blue part.
                p[3 * x] = GetBValue(color);
                p[3 * x + 1] = GetGValue(color);
                p[3 * x + 2] = GetRValue(color);
            }
        }
    }
}

// Compares two images by content, whatever buffers they use. Two images without pixels count as
// equal, and one with pixels differs from one without. Size and depth are compared before any row
// is read, so the row loop stays inside both images.
bool SamePixels(const C_Image& a, const C_Image& b) {
    if (a.IsValid() != b.IsValid())
        return false;
    if (!a.IsValid())
        return true;
    int aw = 0, ah = 0, bw = 0, bh = 0;
    a.GetSize(aw, ah);
    b.GetSize(bw, bh);
    if (aw != bw || ah != bh || a.Is24Bit() != b.Is24Bit())
        return false;
    // Only the bytes that hold pixels are compared, so whatever may follow them in a row has no
    // say. A 24-bit row of 3 pixels compares 9 bytes, a grey one 3.
    const int rowBytes = aw * (a.Is24Bit() ? 3 : 1);
    for (int y = 0; y < ah; ++y) {
        if (std::memcmp(a.GetPixelAddress(0, y), b.GetPixelAddress(0, y), static_cast<std::size_t>(rowBytes)))
            return false;
    }
    return true;
}

// The frame as the records see it, every value set by the test.
struct TestHost : C_ObjectAppearanceHost {
    // Each set of stops gets a first colour of its own, so a record that took the wrong side or
    // mixed up colours and opacities fails a comparison. The current gradients use red 1 to 4; the
    // listed ones use green for colours and blue for opacities.
    TestHost() {
        MarkStops(colorStops[0], RGB(1, 0, 0));
        MarkStops(opacityStops[0], RGB(2, 0, 0));
        MarkStops(colorStops[1], RGB(3, 0, 0));
        MarkStops(opacityStops[1], RGB(4, 0, 0));
        // Three gradients make 0, 1 and 2 the valid indices. Gradient 1, for example, has RGB(0,
        // 101, 0) as its first colour stop and RGB(0, 0, 101) as its first opacity stop.
        for (int i = 0; i < 3; ++i) {
            gradients.emplace_back();
            MarkStops(gradients.back().first, RGB(0, 100 + i, 0));
            MarkStops(gradients.back().second, RGB(0, 0, 100 + i));
        }
        // With a plain colour on both sides GetPatternImage gives no pattern. A test that wants
        // one has to set the kind to kFillPattern as well as make the image.
        styles[0].kind = kFillColor;
        styles[1].kind = kFillColor;
    }

    void GetCurrentColors(COLORREF& fg, COLORREF& bg) override {
        fg = foreground;
        bg = background;
    }
    void GetCurrentGradient(bool fg, const C_GradientStops** colors,
                            const C_GradientStops** opacities) override {
        *colors = hasGradient ? &colorStops[fg ? 0 : 1] : nullptr;
        *opacities = hasGradient ? &opacityStops[fg ? 0 : 1] : nullptr;
    }
    // The style goes out as a copy, so a record that changes the kind it received, as with the
    // brightness gradient, leaves the host's own style alone.
    void GetGlobalFillStyle(C_FillStyle& style, bool fg) override { style = styles[fg ? 0 : 1]; }
    const C_Image* GetTextureImage(bool fg) override {
        // A null pointer stands for a side without a texture, which is the state until a test
        // creates the image.
        return texture[fg ? 0 : 1].IsValid() ? &texture[fg ? 0 : 1] : nullptr;
    }
    const C_Image* GetPatternImage(bool fg, const C_Image** mask) override {
        const int side = fg ? 0 : 1;
        *mask = patternMask[side].IsValid() ? &patternMask[side] : nullptr;
        // The pattern depends on the fill kind of the side, while the mask depends only on whether
        // a mask image exists. The mask pointer is set before this return, so the caller gets a
        // definite value for it in either case.
        return styles[side].kind == kFillPattern ? &pattern[side] : nullptr;
    }
    void GetButtonizeSettings(ButtonizeSettings& settings) override { settings = buttonize; }
    bool IsValidGradientIndex(int index) override {
        return index >= 0 && index < static_cast<int>(gradients.size());
    }
    bool GetGradientStops(int index, const C_GradientStops** colors,
                          const C_GradientStops** opacities) override {
        // On a bad index both pointers are set to null as well as the result being false, so a
        // caller is not left holding stops from an earlier call.
        if (!IsValidGradientIndex(index)) {
            *colors = nullptr;
            *opacities = nullptr;
            return false;
        }
        *colors = &gradients[static_cast<std::size_t>(index)].first;
        *opacities = &gradients[static_cast<std::size_t>(index)].second;
        return true;
    }

    // The two colours differ in all three channels, so a swapped pair cannot pass as the right
    // one.
    COLORREF foreground = RGB(10, 20, 30);
    COLORREF background = RGB(200, 210, 220);
    bool hasGradient = true;
    C_GradientStops colorStops[2];  // foreground side, background side
    C_GradientStops opacityStops[2];
    C_FillStyle styles[2];
    C_Image texture[2];
    C_Image pattern[2];
    C_Image patternMask[2];
    ButtonizeSettings buttonize;
    // GetGradientStops hands out addresses inside this vector. Growing it may move the elements,
    // so it is filled in the constructor, before anyone can hold such an address.
    std::vector<std::pair<C_GradientStops, C_GradientStops>> gradients;
};

// Installs a fresh test host for each test. GoogleTest builds a new fixture object per test, so
// what one test changes in the host does not reach the next. The host must be installed before a
// record is constructed, because the constructors already read colours and gradients from it.
class ObjectAppearanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitGlobalHelpers();
        SetObjectAppearanceHost(&host);
    }
    // The installed pointer refers to a member of this fixture, so it is taken back before the
    // fixture is destroyed. The test without a host also depends on this, since it expects to find
    // none.
    void TearDown() override { SetObjectAppearanceHost(nullptr); }

    TestHost host;
};

// A brush with a one-picture tip of the given side, grey value 0 inside.
void MakePictureBrush(C_BrushDefinition& brush, int side) {
    // The picture is filled with grey value 40, and the diameter is set to the picture's side, so
    // the size of the rendered tip can be foretold: a side of 30 gives a brushSize of 30.
    brush.m_picture = std::make_unique<C_Image>();
    MakeImage(*brush.m_picture, side, side, false, RGB(40, 40, 40));
    brush.m_pictureMode = C_BrushDefinition::kOnePicture;
    brush.m_diameter = side;
}

// A brush whose picture cannot be copied: the picture object holds no pixels.
void MakeUncopyableBrush(C_BrushDefinition& brush) {
    brush.m_picture = std::make_unique<C_Image>();
    brush.m_pictureMode = C_BrushDefinition::kOnePicture;
    // 60 is unlike the default diameter of 25, so a test can see whether anything of this brush
    // stayed behind after the failed copy.
    brush.m_diameter = 60;
}

// ---- Defaults ----

TEST(ObjectAppearanceNoHostTest, RecordsKeepTheirDefaultsAndCannotTakeTheFrame) {
    // This test does not use the fixture, so nothing has prepared the global helpers for it or
    // installed a host.
    InitGlobalHelpers();
    ASSERT_EQ(GetObjectAppearanceHost(), nullptr);
    C_ObjStrokeSettings stroke;
    // A record made without a host still counts as valid. Only the attempt to take the frame's
    // settings fails, and the colour checked below keeps its default.
    EXPECT_TRUE(stroke.valid);
    EXPECT_FALSE(stroke.InitFromMainFrame(TRUE));
    C_ObjFillSettings fill;
    EXPECT_FALSE(fill.InitFromMainFrame(FALSE));
    EXPECT_EQ(fill.source.color, RGB(0, 0, 0));

    C_ObjButtonize button;
    EXPECT_EQ(button.gradient.transparent, 0);
    EXPECT_EQ(button.gradient.gradientIndex, 0);
    EXPECT_EQ(button.gradient.edgeWidth, 1);
    EXPECT_EQ(button.gradient.edgeHeight, 1);
    EXPECT_EQ(button.hover.gradient.edgeWidth, 1);

    // Both pointers start out filled, so the null checks below prove that a failed call clears
    // them and does not merely leave them alone.
    std::unique_ptr<C_ObjStrokeSettings> outline = std::make_unique<C_ObjStrokeSettings>();
    std::unique_ptr<C_ObjFillSettings> interior = std::make_unique<C_ObjFillSettings>();
    EXPECT_FALSE(CreateObjectStyleSettings(TRUE, FALSE, outline, interior));
    EXPECT_EQ(outline, nullptr);
    EXPECT_EQ(interior, nullptr);
    // Settings that a copy fills next need no frame.
    EXPECT_TRUE(CreateObjectStyleSettings(TRUE, TRUE, outline, interior));
    ASSERT_NE(outline, nullptr);
    ASSERT_NE(interior, nullptr);
    // Settings made for a copy keep the record's own default for fillFirst, which is TRUE.
    // Settings taken from the frame get FALSE, as the test of both records shows.
    EXPECT_TRUE(interior->fillFirst);
}

TEST_F(ObjectAppearanceTest, NewRecordsStartFromTheFrameAndTheStoredDefaults) {
    // The constructor alone has to fetch these values: InitFromMainFrame is not called in this
    // test. The normal source of the outline comes from the background side, with its stops as
    // well as its colours.
    C_ObjStrokeSettings stroke;
    // The outline's normal colours are the frame's the other way round.
    EXPECT_EQ(stroke.source.color, host.background);
    EXPECT_EQ(stroke.source.backgroundColor, host.foreground);
    EXPECT_EQ(stroke.source.colorStops.colors[0], host.colorStops[1].colors[0]);
    EXPECT_EQ(stroke.source.opacityStops.colors[0], host.opacityStops[1].colors[0]);
    C_ObjFillSettings fill;
    // The hover sources are not turned round: outline and interior both use the foreground side
    // for them, although the outline's normal source uses the background side.
    for (const C_ObjPaintSource* hover : {&stroke.hoverSource, &fill.hoverSource}) {
        EXPECT_EQ(hover->color, host.foreground);
        EXPECT_EQ(hover->backgroundColor, host.background);
        EXPECT_EQ(hover->colorStops.colors[0], host.colorStops[0].colors[0]);
        EXPECT_EQ(hover->opacityStops.colors[0], host.opacityStops[0].colors[0]);
    }

    // The values stored records are read against.
    const std::int32_t styleDefaults[13] = {0, 3, 0, 50, 50, 1, 0, 1, 0, 0, 0, 100, 0};
    // The comparison covers 13 values of 4 bytes, 52 bytes from the start of the style. It
    // therefore pins the order and width of the fields as well as their values: a field inserted
    // or moved within that range shifts the rest and fails here.
    for (const C_FillStyle* style :
         {&stroke.fillStyle, &stroke.hoverFillStyle, &fill.fillStyle, &fill.hoverFillStyle})
        EXPECT_EQ(std::memcmp(style, styleDefaults, sizeof styleDefaults), 0);
    EXPECT_EQ(stroke.strokeKind, kObjStrokeBrush);
    EXPECT_EQ(stroke.opacity, 255);
    EXPECT_EQ(stroke.hoverOpacity, 255);
    EXPECT_EQ(stroke.penWidth, 1);
    EXPECT_EQ(stroke.reservedStrokeValue, 0);
    EXPECT_EQ(stroke.brushRect.left, 0);
    EXPECT_EQ(stroke.brushRect.right, 0);
    EXPECT_EQ(stroke.brushRect.bottom, 0);
    EXPECT_EQ(fill.opacity, 255);
    EXPECT_EQ(fill.feather, 0);
    EXPECT_TRUE(fill.fillFirst);
    EXPECT_EQ(fill.hoverReserved, 1);
    // The shadow is checked as raw memory too, 8 values or 32 bytes, so its field order is fixed
    // in the same way as that of the fill style.
    const C_ObjShadow shadow;
    const std::int32_t shadowDefaults[8] = {0, -10, 10, 128, 0, 2, 128, 0};
    EXPECT_EQ(std::memcmp(&shadow, shadowDefaults, sizeof shadowDefaults), 0);
    const C_ObjCurveSettings curve;
    const std::int32_t curveDefaults[6] = {1, 0, 0, 1, 0, 0};
    EXPECT_EQ(std::memcmp(&curve, curveDefaults, sizeof curveDefaults), 0);
    const C_ObjHtml html;
    EXPECT_EQ(html.target, kObjHtmlTargetDefault);
    EXPECT_FALSE(html.generateHtml);
}

TEST_F(ObjectAppearanceTest, OutlineSettingsMakeTwoTipImagesAndRenderTheInvertedTip) {
    C_ObjStrokeSettings stroke;
    // The constructor cannot return a result, so its success in making the tip images is read from
    // this flag before they are used.
    ASSERT_TRUE(stroke.valid);
    int w = 0, h = 0;
    stroke.tipImage.GetSize(w, h);
    EXPECT_EQ(w, kObjTipImageSide);
    EXPECT_EQ(h, kObjTipImageSide);
    EXPECT_FALSE(stroke.tipImage.Is24Bit());
    stroke.tipColourImage.GetSize(w, h);
    EXPECT_EQ(w, kObjTipImageSide);
    EXPECT_EQ(h, kObjTipImageSide);
    EXPECT_TRUE(stroke.tipColourImage.Is24Bit());

    // The whole soft tip of the default brush, dark at its centre, 255 in its corner.
    const int n = stroke.brush.GetFullTipSize();
    // A tip of more than 2 pixels keeps the centre and the corner apart: at 3 the centre pixel is
    // (1, 1), while the corner stays (0, 0). At 1 both checks below would read the same pixel.
    ASSERT_GT(n, 2);
    EXPECT_EQ(stroke.brushSize, n);
    // The tip is stored inverted, so a low value means much paint. The limit of 32 leaves the
    // centre of the soft default tip some room instead of asking for exactly 0.
    EXPECT_LT(*stroke.tipImage.GetPixelAddress(n / 2, n / 2), 32);
    EXPECT_EQ(*stroke.tipImage.GetPixelAddress(0, 0), 255);
}

// ---- Taking the frame's tool settings ----

struct InitCase {
    // One way of taking the frame's tools: the side asked for, the fill kind the frame has there,
    // and the kind the records must hold afterwards. The last two differ only for the brightness
    // gradient, which a record keeps as a linear one.
    const char* name;
    bool foreground;
    FillKind frameKind;
    FillKind storedKind;
};

TEST_F(ObjectAppearanceTest, InitFromMainFrameTakesTheChosenSide) {
    const InitCase cases[] = {
        {"foreground colour", true, kFillColor, kFillColor},
        {"background colour", false, kFillColor, kFillColor},
        {"brightness gradient becomes linear", true, kFillBrightnessGradient, kFillLinearGradient},
        {"brightness gradient of the background", false, kFillBrightnessGradient, kFillLinearGradient},
        {"radial gradient kept", true, kFillRadialGradient, kFillRadialGradient},
        {"texture", false, kFillTexture, kFillTexture},
    };
    // The two textures differ in size and colour, so taking the one of the wrong side fails in
    // SamePixels.
    MakeImage(host.texture[0], 8, 6, true, RGB(1, 2, 3));
    MakeImage(host.texture[1], 5, 9, true, RGB(4, 5, 6));
    for (const InitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int side = c.foreground ? 0 : 1;
        // The host lives through the whole loop, so each case sets the kind and angle of the side
        // it reads. The angle is 45 for the foreground and 46 for the background, which shows
        // which style was taken.
        host.styles[side].kind = c.frameKind;
        host.styles[side].angle = 45 + side;

        // New records for each case make sure that no value of the case before can satisfy the
        // checks.
        C_ObjFillSettings fill;
        C_ObjStrokeSettings stroke;
        ASSERT_TRUE(fill.InitFromMainFrame(c.foreground));
        ASSERT_TRUE(stroke.InitFromMainFrame(c.foreground));
        for (C_ObjPaintSource* source : {&fill.source, &stroke.source}) {
            EXPECT_EQ(source->color, c.foreground ? host.foreground : host.background);
            // The second colour is the one of the side not chosen, so the pair is turned round
            // when the background is asked for: colour (200, 210, 220) comes with background
            // colour (10, 20, 30).
            EXPECT_EQ(source->backgroundColor, c.foreground ? host.background : host.foreground);
            EXPECT_EQ(source->colorStops.colors[0], host.colorStops[side].colors[0]);
            EXPECT_EQ(source->opacityStops.colors[0], host.opacityStops[side].colors[0]);
            EXPECT_TRUE(SamePixels(source->textureImage, host.texture[side]));
            // None of the cases uses kFillPattern, so the host offers no pattern and the records
            // must hold none.
            EXPECT_FALSE(source->patternImage.IsValid());
        }
        for (const C_FillStyle* style : {&fill.fillStyle, &stroke.fillStyle}) {
            EXPECT_EQ(style->kind, c.storedKind);
            EXPECT_EQ(style->angle, 45 + side);
        }
        // Only the normal set follows the frame.
        EXPECT_EQ(fill.hoverFillStyle.kind, kFillColor);
        // The hover colour remains the foreground colour even in the cases that take the
        // background side, because it was set by the constructor and is not touched here.
        EXPECT_EQ(fill.hoverSource.color, host.foreground);
    }
}

TEST_F(ObjectAppearanceTest, InitFromMainFrameCopiesThePatternAndOnlyItsOwnMask) {
    // The host gives out its pattern only while this kind is set; the image alone would not be
    // enough.
    host.styles[0].kind = kFillPattern;
    MakeImage(host.pattern[0], 4, 4, true, RGB(9, 8, 7));
    MakeImage(host.patternMask[0], 4, 4, false, RGB(77, 0, 0));
    C_ObjFillSettings fill;
    ASSERT_TRUE(fill.InitFromMainFrame(TRUE));
    EXPECT_TRUE(SamePixels(fill.source.patternImage, host.pattern[0]));
    EXPECT_TRUE(SamePixels(fill.source.patternMaskImage, host.patternMask[0]));
    // Copies: the frame's pictures may change or go.
    EXPECT_NE(fill.source.patternImage.GetBits(), host.pattern[0].GetBits());
    // The host's picture is overwritten after the copy. The record must still read 7, the blue
    // part of RGB(9, 8, 7), which comes first in memory.
    host.pattern[0].FillBits(0xEE);
    EXPECT_EQ(fill.source.patternImage.GetPixelAddress(0, 0)[0], 7);

    // A pattern without a mask leaves no mask of the pattern before.
    host.patternMask[0].Free();
    // The same record is filled a second time on purpose. It still holds the mask of the first
    // call, so the check below fails unless taking a pattern also clears the old mask.
    ASSERT_TRUE(fill.InitFromMainFrame(TRUE));
    EXPECT_TRUE(fill.source.patternImage.IsValid());
    EXPECT_FALSE(fill.source.patternMaskImage.IsValid());
}

TEST_F(ObjectAppearanceTest, InvalidOutlineSettingsCannotTakeTheFrame) {
    C_ObjStrokeSettings stroke;
    stroke.valid = FALSE;
    const COLORREF before = stroke.source.color;
    // The outline got its colour from the background when it was constructed. Changing the host
    // now makes a take that goes ahead in spite of the flag visible, as the colour would become
    // RGB(1, 1, 1).
    host.background = RGB(1, 1, 1);
    EXPECT_FALSE(stroke.InitFromMainFrame(FALSE));
    EXPECT_EQ(stroke.source.color, before);
}

TEST_F(ObjectAppearanceTest, AFrameWithoutGradientGivesTheTwoStopDefault) {
    // The host now returns null for both sets of stops. The record must then fall back to the
    // stops of a default C_GradientStops and still report success.
    host.hasGradient = false;
    C_ObjFillSettings fill;
    ASSERT_TRUE(fill.InitFromMainFrame(TRUE));
    C_GradientStops reference;
    EXPECT_EQ(fill.source.colorStops.count, 2);
    EXPECT_EQ(std::memcmp(fill.source.colorStops.colors, reference.colors, sizeof reference.colors), 0);
    EXPECT_EQ(std::memcmp(fill.source.colorStops.kinds, reference.kinds, sizeof reference.kinds), 0);
}

// ---- Both records of a new object ----

struct StyleCase {
    // The expected colours are pointers to members of TestHost. The table can so name a field of
    // the host and have it looked up in the fixture's host with the .* operator when the case
    // runs.
    BOOL interiorFromForeground;
    COLORREF TestHost::*interiorColor;
    COLORREF TestHost::*outlineColor;
};

TEST_F(ObjectAppearanceTest, CreateStyleSettingsGivesInteriorAndOutlineOppositeSides) {
    const StyleCase cases[] = {
        {TRUE, &TestHost::foreground, &TestHost::background},
        {FALSE, &TestHost::background, &TestHost::foreground},
    };
    // The sides get different kinds, so the kinds show who took which side. The brightness
    // gradient of the foreground arrives as a linear one, while the diamond gradient of the
    // background arrives unchanged.
    host.styles[0].kind = kFillBrightnessGradient;
    host.styles[1].kind = kFillDiamondGradient;
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(c.interiorFromForeground);
        std::unique_ptr<C_ObjStrokeSettings> stroke;
        std::unique_ptr<C_ObjFillSettings> fill;
        ASSERT_TRUE(CreateObjectStyleSettings(c.interiorFromForeground, FALSE, stroke, fill));
        ASSERT_NE(stroke, nullptr);
        ASSERT_NE(fill, nullptr);
        EXPECT_EQ(fill->source.color, host.*c.interiorColor);
        EXPECT_EQ(stroke->source.color, host.*c.outlineColor);
        EXPECT_EQ(fill->fillStyle.kind,
                  c.interiorFromForeground ? kFillLinearGradient : kFillDiamondGradient);
        EXPECT_EQ(stroke->fillStyle.kind,
                  c.interiorFromForeground ? kFillDiamondGradient : kFillLinearGradient);
        // An interior taken from the frame has fillFirst off whichever side it uses, although a
        // record constructed by itself starts with it on.
        EXPECT_FALSE(fill->fillFirst);
    }
}

// Caps the address space at what is mapped now plus spare bytes.
bool LimitMappings(std::size_t spare) {
    // This has to come before the size is read, because the limit is worked out from what is
    // mapped at that moment.
    ReleaseCachedPages();
    // The first number in this file is the total size of the process's address space in pages, the
    // quantity that RLIMIT_AS limits.
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return false;
    unsigned long long pages = 0;
    const bool read = std::fscanf(statm, "%llu", &pages) == 1;
    std::fclose(statm);
    rlimit limit{};
    if (!read || ::getrlimit(RLIMIT_AS, &limit) != 0)
        return false;
    // Pages become bytes before the spare is added: 50,000 pages of 4,096 bytes and 16 MB to spare
    // give 204,800,000 + 16,777,216 = 221,577,216. Only the soft limit changes; the hard limit is
    // passed back as it was read.
    limit.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + spare;
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

TEST_F(ObjectAppearanceTest, ATextureThatCannotBeCopiedLeavesTheObjectWithoutSettings) {
    // In this style the child process starts the test program anew and runs this test up to the
    // EXPECT_EXIT. The fixture and the big texture are therefore made again in the child, before
    // the limit is set there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // 48 MB of texture against 16 MB to spare: the copy cannot be had.
    MakeImage(host.texture[1], 4000, 4000, true, RGB(1, 2, 3));
    // The returned number becomes the exit code and tells the outcomes apart: 0 is the expected
    // one, 2 the limit could not be set, 3 the settings were created after all, 4 a pointer was
    // not cleared, 5 even a modest block was refused.
    auto child = [this]() -> int {
        // Both records are made before the limit applies and are not null, so the final check
        // shows that the failed call has cleared them.
        std::unique_ptr<C_ObjStrokeSettings> stroke = std::make_unique<C_ObjStrokeSettings>();
        std::unique_ptr<C_ObjFillSettings> fill = std::make_unique<C_ObjFillSettings>();
        if (!LimitMappings(std::size_t{16} << 20))
            return 2;
        // Smaller blocks, such as the tip images, can still be had.
        C_Image modest;
        // 1000 x 1000 pixels of 3 bytes need about 3 MB, well within the 16 MB. If this failed, a
        // later failure would say nothing about the texture being the cause.
        if (!modest.Create(1000, 1000, true, nullptr, 0))
            return 5;
        // The trial block is given back first, so the call under test has the full spare room
        // again.
        modest.Free();
        // The outline takes the background side, whose texture is the big one.
        if (CreateObjectStyleSettings(TRUE, FALSE, stroke, fill))
            return 3;
        return stroke == nullptr && fill == nullptr ? 0 : 4;
    };
    // The limit is set only in the child and ends with it, so later tests keep their memory. _Exit
    // leaves at once, without destructors of static objects or exit handlers having to run under
    // the limit.
    EXPECT_EXIT(std::_Exit(child()), ::testing::ExitedWithCode(0), "");
}

// ---- The brush ----

TEST_F(ObjectAppearanceTest, SetBrushCopiesTheBrushAndRendersItsTip) {
    C_ObjStrokeSettings stroke;
    C_BrushDefinition brush;
    brush.SetShape(80, 100, 1, 25, 0, 100, 100);
    ASSERT_TRUE(stroke.SetBrush(&brush));
    EXPECT_EQ(stroke.brush.m_diameter, 80);
    EXPECT_EQ(stroke.brushSize, brush.GetFullTipSize());
    // Pixel (40, 40) is the middle of a tip 80 pixels wide. In the inverted image 0 is the
    // strongest value, and this brush must reach it exactly, unlike the default one.
    EXPECT_EQ(*stroke.tipImage.GetPixelAddress(40, 40), 0);

    // A picture brush is copied, not shared.
    C_BrushDefinition picture;
    MakePictureBrush(picture, 30);
    ASSERT_TRUE(stroke.SetBrush(&picture));
    ASSERT_NE(stroke.brush.m_picture, nullptr);
    // Different addresses prove that the record has a picture of its own; the caller's brush may
    // go while the settings live on.
    EXPECT_NE(stroke.brush.m_picture.get(), picture.m_picture.get());
    EXPECT_EQ(stroke.brushSize, 30);

    // ResetBrush renders the default tip as well and returns its size. It follows a picture brush
    // here, so the checks also show that the picture mode is gone.
    EXPECT_EQ(stroke.ResetBrush(), C_BrushDefinition().GetFullTipSize());
    EXPECT_EQ(stroke.brush.m_diameter, 25);
    EXPECT_EQ(stroke.brush.GetPictureMode(), C_BrushDefinition::kComputedTip);
}

TEST_F(ObjectAppearanceTest, SetBrushWhoseCopyFailsKeepsTheDefaultBrush) {
    C_ObjStrokeSettings stroke;
    C_BrushDefinition big;
    big.SetShape(90, 100, 1, 25, 0, 100, 100);
    // A brush of diameter 90 is set first. After the failed copy the diameter must be 25, which
    // shows that the record falls back to the default brush and not to the one it held before.
    ASSERT_TRUE(stroke.SetBrush(&big));

    C_BrushDefinition broken;
    MakeUncopyableBrush(broken);
    EXPECT_FALSE(stroke.SetBrush(&broken));
    EXPECT_EQ(stroke.brush.GetPictureMode(), C_BrushDefinition::kComputedTip);
    EXPECT_EQ(stroke.brush.m_diameter, 25);
    // The size must match the default brush again. If it did not, the brush and its rendered tip
    // would disagree after a failure.
    EXPECT_EQ(stroke.brushSize, C_BrushDefinition().GetFullTipSize());

    // A null brush is refused with the same outcome as a failed copy: FALSE, and the default brush
    // in place.
    EXPECT_FALSE(stroke.SetBrush(nullptr));
    EXPECT_EQ(stroke.brush.m_diameter, 25);
}

// ---- Copies ----

// Outline settings with a value in every field unlike the defaults.
void FillStroke(C_ObjStrokeSettings& s) {
    // The values differ from field to field as well as from the defaults, so a copy that puts one
    // field into another is noticed.
    s.strokeKind = kObjStrokePen;
    s.source.color = RGB(1, 2, 3);
    s.source.backgroundColor = RGB(4, 5, 6);
    MarkStops(s.source.colorStops, RGB(7, 7, 7));
    MarkStops(s.source.opacityStops, RGB(8, 8, 8));
    MakeImage(s.source.patternImage, 3, 3, true, RGB(9, 9, 9));
    MakeImage(s.source.patternMaskImage, 3, 3, false, RGB(90, 0, 0));
    MakeImage(s.source.textureImage, 2, 5, true, RGB(10, 11, 12));
    s.fillStyle.kind = kFillPattern;
    s.fillStyle.patternIndex = 4;
    s.opacity = 99;
    s.penWidth = 7;
    MakePictureBrush(s.brush, 20);
    std::strcpy(s.brush.m_name, "Leaf");
    // The tip must be rendered after the brush is changed. Without this step the tip images and
    // brushSize would still be those of the default brush, and copying them would prove little.
    s.RenderBrushTip();
    s.reservedStrokeValue = 5;
    s.brushRect = {0, 0, 33, 44};
    s.hoverSource.color = RGB(13, 14, 15);
    MakeImage(s.hoverSource.textureImage, 4, 4, true, RGB(16, 17, 18));
    s.hoverFillStyle.kind = kFillOvalGradient;
    s.hoverOpacity = 17;
}

// Compares by content: images by their pixels, sets of stops by the first colour that MarkStops
// gave them, fill styles byte for byte. It uses EXPECT throughout, so one run reports every field
// that differs. Whether buffers are shared is for the caller to check.
void ExpectSameStroke(const C_ObjStrokeSettings& a, const C_ObjStrokeSettings& b) {
    EXPECT_EQ(a.strokeKind, b.strokeKind);
    EXPECT_EQ(a.source.color, b.source.color);
    EXPECT_EQ(a.source.backgroundColor, b.source.backgroundColor);
    EXPECT_EQ(a.source.colorStops.colors[0], b.source.colorStops.colors[0]);
    EXPECT_EQ(a.source.opacityStops.colors[0], b.source.opacityStops.colors[0]);
    EXPECT_TRUE(SamePixels(a.source.patternImage, b.source.patternImage));
    EXPECT_TRUE(SamePixels(a.source.patternMaskImage, b.source.patternMaskImage));
    EXPECT_TRUE(SamePixels(a.source.textureImage, b.source.textureImage));
    EXPECT_EQ(std::memcmp(&a.fillStyle, &b.fillStyle, sizeof a.fillStyle), 0);
    EXPECT_EQ(a.opacity, b.opacity);
    EXPECT_EQ(a.penWidth, b.penWidth);
    EXPECT_STREQ(a.brush.m_name, b.brush.m_name);
    EXPECT_EQ(a.brush.m_diameter, b.brush.m_diameter);
    EXPECT_EQ(a.brush.GetPictureMode(), b.brush.GetPictureMode());
    EXPECT_TRUE(SamePixels(a.tipImage, b.tipImage));
    EXPECT_TRUE(SamePixels(a.tipColourImage, b.tipColourImage));
    EXPECT_EQ(a.brushSize, b.brushSize);
    EXPECT_EQ(a.reservedStrokeValue, b.reservedStrokeValue);
    EXPECT_EQ(a.brushRect.right, b.brushRect.right);
    EXPECT_EQ(a.brushRect.bottom, b.brushRect.bottom);
    EXPECT_EQ(a.valid, b.valid);
    EXPECT_EQ(a.hoverSource.color, b.hoverSource.color);
    EXPECT_TRUE(SamePixels(a.hoverSource.textureImage, b.hoverSource.textureImage));
    EXPECT_EQ(a.hoverFillStyle.kind, b.hoverFillStyle.kind);
    EXPECT_EQ(a.hoverOpacity, b.hoverOpacity);
}

TEST_F(ObjectAppearanceTest, OutlineCopyIsDeepAndTakeEmptiesTheSource) {
    C_ObjStrokeSettings source;
    FillStroke(source);
    C_ObjStrokeSettings copy;
    ASSERT_TRUE(copy.CopyFrom(source));
    ExpectSameStroke(copy, source);
    EXPECT_NE(copy.source.patternImage.GetBits(), source.source.patternImage.GetBits());
    EXPECT_NE(copy.tipImage.GetBits(), source.tipImage.GetBits());
    ASSERT_NE(copy.brush.m_picture, nullptr);
    EXPECT_NE(copy.brush.m_picture.get(), source.brush.m_picture.get());

    C_ObjStrokeSettings taken;
    // The addresses are noted before the take, since the source gives them up. Finding the same
    // addresses in the target afterwards proves that the pixels were handed over and not copied.
    const BYTE* pattern = source.source.patternImage.GetBits();
    const C_Image* brushPicture = source.brush.m_picture.get();
    taken.TakeFrom(source);
    // The comparison is made with the earlier copy, because the source has been emptied by now.
    ExpectSameStroke(taken, copy);
    EXPECT_EQ(taken.source.patternImage.GetBits(), pattern);
    EXPECT_EQ(taken.brush.m_picture.get(), brushPicture);
    EXPECT_FALSE(source.source.patternImage.IsValid());
    EXPECT_FALSE(source.source.textureImage.IsValid());
    EXPECT_FALSE(source.hoverSource.textureImage.IsValid());
    EXPECT_FALSE(source.tipImage.IsValid());
    EXPECT_EQ(source.brush.m_picture, nullptr);
    // A brush that lost its picture must also leave picture mode; otherwise it would refer to a
    // picture that it no longer has.
    EXPECT_EQ(source.brush.GetPictureMode(), C_BrushDefinition::kComputedTip);
}

TEST_F(ObjectAppearanceTest, OutlineCopyFailsWhenTheBrushCannotBeCopied) {
    C_ObjStrokeSettings source;
    MakeUncopyableBrush(source.brush);
    source.penWidth = 9;
    C_ObjStrokeSettings copy;
    EXPECT_FALSE(copy.CopyFrom(source));
    // A failed copy is not undone: fields such as the pen width have been taken although the
    // result is FALSE. A caller must not count on the target being as it was before.
    EXPECT_EQ(copy.penWidth, 9);
}

TEST_F(ObjectAppearanceTest, InteriorCopyIsDeepAndTakeEmptiesTheSource) {
    C_ObjFillSettings source;
    source.source.color = RGB(1, 2, 3);
    MarkStops(source.source.colorStops, RGB(5, 5, 5));
    MakeImage(source.source.textureImage, 6, 2, true, RGB(7, 8, 9));
    MakeImage(source.hoverSource.patternImage, 2, 2, true, RGB(3, 3, 3));
    source.fillStyle.kind = kFillCrossGradient;
    source.opacity = 12;
    source.feather = 6;
    source.fillFirst = FALSE;
    source.hoverFillStyle.angle = -30;
    source.hoverOpacity = 34;
    source.hoverReserved = 0;

    // Copying and taking must give the same target, so both go through the same checks. They
    // differ only in what is left in the record they read from.
    for (bool take : {false, true}) {
        SCOPED_TRACE(take ? "take" : "copy");
        C_ObjFillSettings from;
        // Each round reads from a new copy, because a take empties it. The original stays whole
        // and serves as the reference for the pixels.
        ASSERT_TRUE(from.CopyFrom(source));
        C_ObjFillSettings to;
        if (take)
            to.TakeFrom(from);
        else
            ASSERT_TRUE(to.CopyFrom(from));
        EXPECT_EQ(to.source.color, RGB(1, 2, 3));
        EXPECT_EQ(to.source.colorStops.colors[0], RGB(5, 5, 5));
        EXPECT_TRUE(SamePixels(to.source.textureImage, source.source.textureImage));
        EXPECT_TRUE(SamePixels(to.hoverSource.patternImage, source.hoverSource.patternImage));
        EXPECT_EQ(to.fillStyle.kind, kFillCrossGradient);
        EXPECT_EQ(to.opacity, 12);
        EXPECT_EQ(to.feather, 6);
        EXPECT_FALSE(to.fillFirst);
        EXPECT_EQ(to.hoverFillStyle.angle, -30);
        EXPECT_EQ(to.hoverOpacity, 34);
        EXPECT_EQ(to.hoverReserved, 0);
        // After a copy the images are still in the source, after a take they are gone; the value
        // of take alone decides which is expected.
        EXPECT_EQ(from.source.textureImage.IsValid(), !take);
        EXPECT_EQ(from.hoverSource.patternImage.IsValid(), !take);
    }
}

// ---- Buttonize ----

struct ButtonDefaultsCase {
    // The settings the frame offers and the gradient index that the new record must end up with.
    // The fourth number of the settings is the index asked for.
    const char* name;
    ButtonizeSettings frame;
    int gradientIndex;  // expected
};

TEST_F(ObjectAppearanceTest, ButtonizeDefaultsStartWithThinEdgesAndAValidGradient) {
    const ButtonDefaultsCase cases[] = {
        {"dialog defaults", {1, 1, 0, 0, 5, 5, 1}, 0},
        {"wide percent edges, second gradient", {1, 0, 1, 1, 50, 40, 3}, 1},
        {"pixel edges, last gradient", {0, 1, 1, 2, 600, 0, 100}, 2},
        {"index past the list", {1, 1, 0, 3, 20, 20, 2}, 0},
        {"negative index", {1, 1, 0, -1, 20, 20, 2}, 0},
    };
    for (const ButtonDefaultsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The constructor reads the host, so the settings have to be in place before the button is
        // made.
        host.buttonize = c.frame;
        const C_ObjButtonize button;
        for (const ButtonizeSettings* g : {&button.gradient, &button.hover.gradient}) {
            // Not everything follows the frame. The use of opacities starts at 0 and both edges at
            // 1 in each case, even where the frame says 50 and 40, while split, invert and repeats
            // are taken over.
            EXPECT_EQ(g->transparent, 0);
            EXPECT_EQ(g->split, c.frame.split);
            EXPECT_EQ(g->invert, c.frame.invert);
            EXPECT_EQ(g->gradientIndex, c.gradientIndex);
            EXPECT_EQ(g->edgeWidth, 1);
            EXPECT_EQ(g->edgeHeight, 1);
            EXPECT_EQ(g->repeats, c.frame.repeats);
        }
        // The stops must belong to the corrected index, not to the one asked for. With three
        // gradients, index 3 becomes 0, so the first colour stop is RGB(0, 100, 0).
        const auto& stops = host.gradients[static_cast<std::size_t>(c.gradientIndex)];
        EXPECT_EQ(button.colorStops.colors[0], stops.first.colors[0]);
        EXPECT_EQ(button.opacityStops.colors[0], stops.second.colors[0]);
        EXPECT_EQ(button.hover.colorStops.colors[0], stops.first.colors[0]);
        EXPECT_EQ(button.hover.opacityStops.colors[0], stops.second.colors[0]);
        EXPECT_EQ(button.colorA, host.background);
        EXPECT_EQ(button.colorB, host.foreground);
        EXPECT_EQ(button.hover.colorA, host.background);
        EXPECT_EQ(button.hover.colorB, host.foreground);
        EXPECT_FALSE(button.use);
        EXPECT_EQ(button.opacity, 255);
        EXPECT_EQ(button.hover.opacity, 255);
        EXPECT_TRUE(button.fillInterior);
        EXPECT_TRUE(button.hover.fillInterior);
    }
}

// One field of the buttonize record, read as a number.
struct ButtonField {
    const char* name;
    // A common wide number type lets flags, sizes and unsigned colours be compared by the same
    // code, without trouble from mixed signs.
    std::function<long long(const C_ObjButtonize&)> get;
};

// Lists the fields under the names that the copy test uses as keys. That test looks only at what
// is listed, so a field added to the record needs an entry here to be covered.
const std::vector<ButtonField>& ButtonFields() {
    static const std::vector<ButtonField> fields = {
        {"use", [](const C_ObjButtonize& b) { return b.use; }},
        {"opacity", [](const C_ObjButtonize& b) { return b.opacity; }},
        {"colour A", [](const C_ObjButtonize& b) { return b.colorA; }},
        {"colour B", [](const C_ObjButtonize& b) { return b.colorB; }},
        {"colour stops", [](const C_ObjButtonize& b) { return b.colorStops.colors[0]; }},
        {"opacity stops", [](const C_ObjButtonize& b) { return b.opacityStops.colors[0]; }},
        {"use opacities", [](const C_ObjButtonize& b) { return b.gradient.transparent; }},
        {"split", [](const C_ObjButtonize& b) { return b.gradient.split; }},
        {"invert", [](const C_ObjButtonize& b) { return b.gradient.invert; }},
        {"gradient index", [](const C_ObjButtonize& b) { return b.gradient.gradientIndex; }},
        {"horizontal edge", [](const C_ObjButtonize& b) { return b.gradient.edgeWidth; }},
        {"vertical edge", [](const C_ObjButtonize& b) { return b.gradient.edgeHeight; }},
        {"repeats", [](const C_ObjButtonize& b) { return b.gradient.repeats; }},
        {"fill interior", [](const C_ObjButtonize& b) { return b.fillInterior; }},
        {"extra width", [](const C_ObjButtonize& b) { return b.extraWidth; }},
        {"extra height", [](const C_ObjButtonize& b) { return b.extraHeight; }},
        {"edges in percent", [](const C_ObjButtonize& b) { return b.edgesInPercent; }},
        {"hover opacity", [](const C_ObjButtonize& b) { return b.hover.opacity; }},
        {"hover colour A", [](const C_ObjButtonize& b) { return b.hover.colorA; }},
        {"hover colour B", [](const C_ObjButtonize& b) { return b.hover.colorB; }},
        {"hover colour stops", [](const C_ObjButtonize& b) { return b.hover.colorStops.colors[0]; }},
        {"hover opacity stops", [](const C_ObjButtonize& b) { return b.hover.opacityStops.colors[0]; }},
        {"hover use opacities", [](const C_ObjButtonize& b) { return b.hover.gradient.transparent; }},
        {"hover split", [](const C_ObjButtonize& b) { return b.hover.gradient.split; }},
        {"hover invert", [](const C_ObjButtonize& b) { return b.hover.gradient.invert; }},
        {"hover gradient index", [](const C_ObjButtonize& b) { return b.hover.gradient.gradientIndex; }},
        {"hover horizontal edge", [](const C_ObjButtonize& b) { return b.hover.gradient.edgeWidth; }},
        {"hover vertical edge", [](const C_ObjButtonize& b) { return b.hover.gradient.edgeHeight; }},
        {"hover repeats", [](const C_ObjButtonize& b) { return b.hover.gradient.repeats; }},
        {"hover fill interior", [](const C_ObjButtonize& b) { return b.hover.fillInterior; }},
    };
    return fields;
}

// A record whose every field differs from the defaults.
C_ObjButtonize ChangedButton() {
    // Starts from the defaults and overwrites them. The values must stay unlike those the
    // constructor takes from the host; the copy test checks this field by field and stops if one
    // is equal.
    C_ObjButtonize b;
    b.use = TRUE;
    b.opacity = 11;
    b.colorA = RGB(1, 1, 1);
    b.colorB = RGB(2, 2, 2);
    MarkStops(b.colorStops, RGB(3, 3, 3));
    MarkStops(b.opacityStops, RGB(4, 4, 4));
    b.gradient = {1, 0, 1, 2, 7, 8, 9};
    b.fillInterior = FALSE;
    b.extraWidth = 13;
    b.extraHeight = 14;
    b.edgesInPercent = TRUE;
    b.hover.opacity = 21;
    b.hover.colorA = RGB(5, 5, 5);
    b.hover.colorB = RGB(6, 6, 6);
    MarkStops(b.hover.colorStops, RGB(7, 7, 7));
    MarkStops(b.hover.opacityStops, RGB(8, 8, 8));
    b.hover.gradient = {1, 0, 1, 1, 17, 18, 19};
    b.hover.fillInterior = FALSE;
    return b;
}

struct ButtonCopyCase {
    const char* name;
    std::function<void(C_ObjButtonize&, const C_ObjButtonize&)> copy;
    // Names from ButtonFields that this copy must transfer. Every other listed field must keep its
    // default.
    std::vector<std::string> copied;
};

TEST_F(ObjectAppearanceTest, ButtonizeCopiesTakeTheirOwnFields) {
    // The edges are left out although they sit in the same settings struct as split, invert and
    // repeats. Copying the appearance therefore cannot assign that struct as a whole; it would
    // take over the size too.
    const std::vector<std::string> appearance = {"opacity",
                                                 "colour A",
                                                 "colour B",
                                                 "colour stops",
                                                 "opacity stops",
                                                 "use opacities",
                                                 "split",
                                                 "invert",
                                                 "gradient index",
                                                 "repeats",
                                                 "fill interior",
                                                 "hover opacity",
                                                 "hover colour A",
                                                 "hover colour B",
                                                 "hover colour stops",
                                                 "hover opacity stops",
                                                 "hover use opacities",
                                                 "hover split",
                                                 "hover invert",
                                                 "hover gradient index",
                                                 "hover repeats",
                                                 "hover fill interior"};
    // The hover edges appear neither here nor among the appearance fields, so only the full copy
    // transfers them. CopySizeFrom must leave them as they are.
    const std::vector<std::string> size = {"horizontal edge", "vertical edge", "extra width", "extra height",
                                           "edges in percent"};
    // The flag of CopyAppearanceFrom adds the use field and nothing else.
    std::vector<std::string> appearanceWithUse = appearance;
    appearanceWithUse.push_back("use");
    std::vector<std::string> all;
    for (const ButtonField& f : ButtonFields())
        all.push_back(f.name);

    const ButtonCopyCase cases[] = {
        {"appearance",
         [](C_ObjButtonize& to, const C_ObjButtonize& from) { to.CopyAppearanceFrom(from, FALSE); },
         appearance},
        {"appearance with use",
         [](C_ObjButtonize& to, const C_ObjButtonize& from) { to.CopyAppearanceFrom(from, TRUE); },
         appearanceWithUse},
        {"size", [](C_ObjButtonize& to, const C_ObjButtonize& from) { to.CopySizeFrom(from); }, size},
        {"everything", [](C_ObjButtonize& to, const C_ObjButtonize& from) { to.CopyFrom(from); }, all},
    };
    const C_ObjButtonize source = ChangedButton();
    for (const ButtonCopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const C_ObjButtonize before;
        C_ObjButtonize target;
        c.copy(target, source);
        for (const ButtonField& f : ButtonFields()) {
            SCOPED_TRACE(f.name);
            // If source and default were equal, the check below would pass whether or not the
            // field was copied. The test stops here instead.
            ASSERT_NE(f.get(source), f.get(before));
            const bool copied = std::find(c.copied.begin(), c.copied.end(), f.name) != c.copied.end();
            // Checks both directions: a listed field must have the source's value, and an unlisted
            // one must still have the default.
            EXPECT_EQ(f.get(target), copied ? f.get(source) : f.get(before));
        }
    }
}

// ---- Adjustment tables ----

struct TableCase {
    const char* name;
    int brightness;
    int contrast;
    // Gives the expected table entry for an input level from 0 to 255.
    std::function<BYTE(int)> expected;
};

TEST_F(ObjectAppearanceTest, AdjustmentTablesFollowBrightnessAndContrast) {
    auto identity = [](int i) { return static_cast<BYTE>(i); };
    auto levels = [](double midPoint) {
        return [midPoint](int i) { return GammaLevel(MidPointToGamma(midPoint), i, 0, 255); };
    };
    auto contrastOnly = [](int c) {
        // The table is held by a shared pointer because std::function copies its callable. The
        // copies share one table of 256 entries, which lives as long as one of them does.
        auto table = std::make_shared<std::vector<BYTE>>(256);
        BuildContrastLut(table->data(), c);
        return [table](int i) { return (*table)[static_cast<std::size_t>(i)]; };
    };
    // The mid-points here fit (100 - brightness) / 200: brightness 50 gives 50 / 200 = 0.25, and
    // -50 gives 150 / 200 = 0.75. Contrast is scaled down before the table is built, so 50 arrives
    // as 32 and small values of either sign end at 0.
    const TableCase cases[] = {
        {"neutral: mid-point 0.5, contrast 0", 0, 0, identity},
        {"contrast -1 truncates to 0", 0, -1, identity},
        {"contrast 1 truncates to 0", 0, 1, identity},
        {"contrast 2 gives 1", 0, 2, contrastOnly(1)},
        {"contrast -2 gives -1", 0, -2, contrastOnly(-1)},
        {"contrast 50 gives 32", 0, 50, contrastOnly(32)},
        {"full contrast splits at the middle", 0, 100,
         [](int i) { return static_cast<BYTE>(i < 128 ? 0 : 255); }},
        {"no contrast at all is flat grey", 0, -100, [](int) { return BYTE{128}; }},
        {"brightness 50: mid-point 0.25", 50, 0, levels(0.25)},
        {"brightness -50: mid-point 0.75", -50, 0, levels(0.75)},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The same settings are tried on the normal and on the hover set, with only one of them
        // switched on each time.
        for (bool hover : {false, true}) {
            C_ObjAdjustments adjustments;
            (hover ? adjustments.hoverUse : adjustments.use) = TRUE;
            (hover ? adjustments.hoverBrightness : adjustments.brightness) = c.brightness;
            (hover ? adjustments.hoverContrast : adjustments.contrast) = c.contrast;
            BYTE normal[3][256];
            BYTE hoverTables[3][256];
            // Both sets are filled with a known byte beforehand, so any write to the set that is
            // switched off can be seen.
            std::memset(normal, 0x5A, sizeof normal);
            std::memset(hoverTables, 0x5A, sizeof hoverTables);
            adjustments.BuildTables(normal, hoverTables);
            // These are references to the arrays themselves, so the checks read what BuildTables
            // wrote without a copy.
            BYTE(&built)[3][256] = hover ? hoverTables : normal;
            BYTE(&unused)[3][256] = hover ? normal : hoverTables;
            // All three channels must hold the same curve, as brightness and contrast do not
            // favour a colour.
            for (int channel = 0; channel < 3; ++channel) {
                for (int i = 0; i < 256; ++i) {
                    ASSERT_EQ(built[channel][i], c.expected(i)) << "channel " << channel << " entry " << i;
                    ASSERT_EQ(unused[channel][i], 0x5A) << "an unused set is left as it was";
                }
            }
        }
    }
}

TEST_F(ObjectAppearanceTest, BrighterAdjustmentsLiftTheMiddleAndDarkerLowerIt) {
    C_ObjAdjustments adjustments;
    adjustments.use = TRUE;
    // Both sets are switched on with opposite brightness, so one call has to build each from its
    // own values.
    adjustments.hoverUse = TRUE;
    adjustments.brightness = 60;
    adjustments.hoverBrightness = -60;
    BYTE normal[3][256];
    BYTE hover[3][256];
    adjustments.BuildTables(normal, hover);
    // By the relation in the cases above, brightness 60 means a mid-point of 0.2 and -60 one of
    // 0.8. The middle entry 128 must then move clearly away from 128, by more than 32 levels in
    // either direction.
    EXPECT_GT(normal[1][128], 160);
    EXPECT_LT(hover[1][128], 96);
    // Brightening bends the curve but keeps its lower end: level 0 stays 0, where adding a
    // constant would have lifted it.
    EXPECT_EQ(normal[0][0], 0);
}

}  // namespace

}  // namespace object_appearance_test
