// The painting engine's dab rules on small images, with expected bytes worked
// out by hand from the mixing formulas (mul, scr, the falloff curve).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "common/Random.h"
#include "image/ColorRange.h"
#include "image/FillStyle.h"
#include "image/Gradient.h"
#include "image/Image.h"
#include "image/PaintModes.h"
#include "image/PixelBuffer.h"
#include "image/tests/PixelTestUtil.h"

namespace paint_engine_test {

namespace {

using Bgr = std::array<int, 3>;

enum Depth { kRgb, kGrey, kPalette };

// A four-colour table for palette images: index i is (B, G, R) = (i, 2i, 3i) x 10.
std::vector<RGBQUAD> SmallPalette() {
    std::vector<RGBQUAD> table(4);
    for (int i = 0; i < 4; ++i) {
        table[i] = {BYTE(10 * i), BYTE(20 * i), BYTE(30 * i), 0};
    }
    return table;
}

bool Make(C_Image& image, int width, int height, Depth depth) {
    if (depth == kRgb) {
        return image.Create(width, height, true, nullptr, 0);
    }
    if (depth == kGrey) {
        return image.CreateGrey(width, height);
    }
    const auto table = SmallPalette();
    return image.Create(width, height, false, table.data(), 4);
}

// An 8-bit image, values given row by row from the top.
struct Bytes : C_Image {
    Bytes(int width, int height, const std::vector<int>& values) {
        EXPECT_TRUE(CreateGrey(width, height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                *GetPixelAddress(x, y) = static_cast<BYTE>(values[y * width + x]);
    }
};

struct Flat : Bytes {
    Flat(int width, int height, int value) : Bytes(width, height, std::vector<int>(width * height, value)) {}
};

void SetRgb(C_Image& image, int x, int y, Bgr c) {
    BYTE* p = image.GetPixelAddress(x, y);
    p[0] = static_cast<BYTE>(c[0]);
    p[1] = static_cast<BYTE>(c[1]);
    p[2] = static_cast<BYTE>(c[2]);
}

void FillRgb(C_Image& image, Bgr c) {
    int w, h;
    image.GetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            SetRgb(image, x, y, c);
}

Bgr Rgb(const C_Image& image, int x, int y) {
    const BYTE* p = image.GetPixelAddress(x, y);
    return {p[0], p[1], p[2]};
}

int At(const C_Image& image, int x, int y) {
    return *image.GetPixelAddress(x, y);
}

std::vector<int> Row(const C_Image& image, int y) {
    int w, h;
    image.GetSize(w, h);
    std::vector<int> row;
    for (int x = 0; x < w; ++x)
        row.push_back(At(image, x, y));
    return row;
}

// Everything a Begin call takes, with the defaults of a plain stroke.
struct Stroke {
    int kind = 0;
    BYTE opacity = 255;
    int dissolve = 0;
    BOOL buildUp = FALSE;
    int tipMode = 1;
    C_Image* alpha = nullptr;
    int flags = 0;
    PixelBuffer* snapshot = nullptr;
    PixelBuffer* smudge = nullptr;
    C_Image* selection = nullptr;
    POINT selectionOffset{0, 0};
    C_Image* second = nullptr;
    POINT secondOffset{0, 0};
    C_Image* texture = nullptr;
    C_Image* pattern = nullptr;
    C_Image* patternMask = nullptr;
    const C_FillStyle* style = nullptr;
    C_GradientStops* colorStops = nullptr;
    C_GradientStops* opacityStops = nullptr;
    BOOL byCoverage = FALSE;
};

// A stroke image with its source (the layer before the stroke) and accumulation.
struct Canvas {
    C_Image target, source, accumulation;

    Canvas(int width, int height, Depth depth) {
        EXPECT_TRUE(Make(target, width, height, depth));
        EXPECT_TRUE(Make(source, width, height, depth));
        EXPECT_TRUE(accumulation.CreateGrey(width, height));
        // Foreground (B, G, R) = (0, 100, 200), background (255, 0, 0); indices 2 and 3.
        target.SetForegroundColor(RGB(200, 100, 0));
        target.SetBackgroundColor(RGB(0, 0, 255));
        if (depth != kRgb) {
            target.SetForegroundIndex(depth == kGrey ? 200 : 2);
            target.SetBackgroundIndex(depth == kGrey ? 0 : 3);
        }
    }

    // A plain stroke over the source into the accumulation.
    BrushStrokeSetup Plain() {
        BrushStrokeSetup setup;
        setup.sourceImage = &source;
        setup.accumulation = &accumulation;
        return setup;
    }

    bool Begin(const Stroke& s) {
        return target.BeginBrushStroke(
            {s.kind,        s.opacity,    s.dissolve,     s.buildUp,   s.tipMode,   &source,
             s.alpha,       s.flags,      s.snapshot,     s.smudge,    s.selection, s.selectionOffset,
             &accumulation, s.second,     s.secondOffset, s.texture,   s.pattern,   s.patternMask,
             s.style,       s.colorStops, s.opacityStops, s.byCoverage});
    }
};

constexpr Bgr kForeground = {0, 100, 200};
constexpr Bgr kBackground = {255, 0, 0};

class PaintEngine : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitImageTables(); }
};

}  // namespace

// The square's top-left is (x - size / 2, y - size / 2); the part inside the
// image reads the tip at the matching offset; rows and columns outside are cut.
TEST_F(PaintEngine, DabIsClippedAndReadsTheTipAtTheMatchingOffset) {
    const Bytes tip(3, 3, {10, 20, 30, 40, 50, 60, 70, 80, 90});
    const Bytes tip4(4, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    struct Case {
        const char* name;
        int x, y, size;
        const C_Image* tip;
        std::vector<int> accumulation;  // 4 x 3, rows from the top
    } cases[] = {
        {"inside", 2, 1, 3, &tip, {0, 10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90}},
        {"left and top cut", 0, 0, 3, &tip, {50, 60, 0, 0, 80, 90, 0, 0, 0, 0, 0, 0}},
        {"right and bottom cut", 3, 2, 3, &tip, {0, 0, 0, 0, 0, 0, 10, 20, 0, 0, 40, 50}},
        {"even size", 0, 1, 4, &tip4, {7, 8, 0, 0, 11, 12, 0, 0, 15, 16, 0, 0}},
        {"wholly outside", -2, 1, 3, &tip, std::vector<int>(12, 0)},
    };
    for (const Case& c : cases) {
        Canvas canvas(4, 3, kRgb);
        ASSERT_TRUE(canvas.Begin({}));
        canvas.target.PaintDab(c.x, c.y, c.size, c.tip, nullptr, 0, 255);
        std::vector<int> accumulation;
        for (int y = 0; y < 3; ++y)
            for (int v : Row(canvas.accumulation, y))
                accumulation.push_back(v);
        EXPECT_EQ(accumulation, c.accumulation) << c.name;
        // Painted pixels take the paint colour, the others keep theirs.
        for (int i = 0; i < 12; ++i) {
            const Bgr expected = c.accumulation[i] != 0 ? kForeground : Bgr{0, 0, 0};
            EXPECT_EQ(Rgb(canvas.target, i % 4, i / 4), expected) << c.name << " pixel " << i;
        }
    }
}

// The plain dab (no mask, texture, fill or kind function) has a loop of its
// own; a texture of 255 takes the general one. Both give the same bytes over
// overlapping soft dabs, with and without inversion and build-up.
TEST_F(PaintEngine, PlainDabsMatchTheGeneralPath) {
    std::vector<int> ramp(8 * 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ramp[y * 8 + x] = std::min(255, 40 * std::min({x, y, 7 - x, 7 - y}) + 9 * x);
    const Bytes tip(8, 8, ramp);
    Flat texture(1, 1, 255);
    for (int tipMode : {0, 1}) {
        for (BOOL buildUp : {FALSE, TRUE}) {
            Canvas plain(12, 10, kRgb), general(12, 10, kRgb);
            FillRgb(plain.target, {7, 77, 177});
            FillRgb(general.target, {7, 77, 177});
            Stroke s;
            s.tipMode = tipMode;
            s.buildUp = buildUp;
            s.opacity = 150;
            ASSERT_TRUE(plain.Begin(s));
            s.texture = &texture;
            ASSERT_TRUE(general.Begin(s));
            for (int i = 0; i < 6; ++i) {
                plain.target.PaintDab(1 + 2 * i, 2 + i, 8, &tip, nullptr, 50 * i, 200);
                general.target.PaintDab(1 + 2 * i, 2 + i, 8, &tip, nullptr, 50 * i, 200);
            }
            for (int y = 0; y < 10; ++y) {
                for (int x = 0; x < 12; ++x) {
                    ASSERT_EQ(Rgb(plain.target, x, y), Rgb(general.target, x, y))
                        << "tip mode " << tipMode << " build-up " << buildUp << " at " << x << "," << y;
                    ASSERT_EQ(At(plain.accumulation, x, y), At(general.accumulation, x, y))
                        << "tip mode " << tipMode << " build-up " << buildUp << " at " << x << "," << y;
                }
            }
        }
    }
}

// Tip modes: 0 inverted through the falloff curve, 1 coverage, 2 coverage
// plus a colour picture (its brightness on grey targets).
TEST_F(PaintEngine, TipModesGiveCoverageAndColour) {
    C_Image picture;
    ASSERT_TRUE(picture.Create(1, 1, true, nullptr, 0));
    SetRgb(picture, 0, 0, {30, 60, 91});
    struct Case {
        const char* name;
        Depth depth;
        int tipMode, tipValue;
        int accumulation;
        Bgr color;  // grey targets: the first value
    } cases[] = {
        {"inverted, 0 is full", kRgb, 0, 0, 255, kForeground},
        {"inverted, 255 paints nothing", kRgb, 0, 255, 0, {0, 0, 0}},
        {"inverted through the curve", kRgb, 0, 128, 123, kForeground},  // softness[127]
        {"coverage", kRgb, 1, 128, 128, kForeground},
        {"coverage 0 paints nothing", kRgb, 1, 0, 0, {0, 0, 0}},
        {"picture colour", kRgb, 2, 200, 200, {30, 60, 91}},
        {"picture brightness on grey", kGrey, 2, 200, 200, {60, 0, 0}},
    };
    for (const Case& c : cases) {
        Canvas canvas(1, 1, c.depth);
        Stroke s;
        s.tipMode = c.tipMode;
        ASSERT_TRUE(canvas.Begin(s));
        const Flat tip(1, 1, c.tipValue);
        canvas.target.PaintDab(0, 0, 1, &tip, &picture, 0, 255);
        EXPECT_EQ(At(canvas.accumulation, 0, 0), c.accumulation) << c.name;
        if (c.depth == kRgb)
            EXPECT_EQ(Rgb(canvas.target, 0, 0), c.color) << c.name;
        else
            EXPECT_EQ(At(canvas.target, 0, 0), c.color[0]) << c.name;
    }
}

// The strength: the alpha limit (flags bit 2) and second mask, pressure,
// selection mask, texture tiled from the image origin, opacity or build-up.
// A 4 x 4 tip of 200 at (3, 1) covers x = 1..4 of row 0 of a 5 x 1 image.
TEST_F(PaintEngine, StrengthLimitsTheAccumulation) {
    Bytes alpha(5, 1, {9, 255, 100, 0, 255});
    Bytes second(2, 1, {50, 255});
    Bytes texture(3, 1, {255, 128, 0});
    Bytes selection(3, 1, {255, 128, 0});
    struct Case {
        const char* name;
        std::function<void(Stroke&)> set;
        int pressure;
        std::vector<int> accumulation;
    } cases[] = {
        {"plain", [](Stroke&) {}, 255, {0, 200, 200, 200, 200}},
        {"pressure", [](Stroke&) {}, 100, {0, 100, 100, 100, 100}},
        {"opacity", [](Stroke& s) { s.opacity = 128; }, 255, {0, 128, 128, 128, 128}},
        {"build-up at full opacity", [](Stroke& s) { s.buildUp = TRUE; }, 255, {0, 101, 101, 101, 101}},
        {"build-up at opacity 100",
         [](Stroke& s) {
             s.buildUp = TRUE;
             s.opacity = 100;
         },
         255,
         {0, 41, 41, 41, 41}},
        {"alpha without the flag", [&](Stroke& s) { s.alpha = &alpha; }, 255, {0, 200, 200, 200, 200}},
        {"alpha limit",
         [&](Stroke& s) {
             s.alpha = &alpha;
             s.flags = 4;
         },
         255,
         {0, 200, 100, 0, 200}},
        {"second mask, 0 outside it",
         [&](Stroke& s) {
             s.alpha = &alpha;
             s.flags = 4;
             s.second = &second;
             s.secondOffset = {2, 0};
         },
         255,
         {0, 0, 50, 0, 0}},
        {"second mask without an alpha",
         [&](Stroke& s) {
             s.flags = 4;
             s.second = &second;
             s.secondOffset = {2, 0};
         },
         255,
         {0, 0, 50, 200, 0}},
        {"texture from the image origin",
         [&](Stroke& s) { s.texture = &texture; },
         255,
         {0, 128, 0, 200, 128}},
        {"selection mask",
         [&](Stroke& s) {
             s.selection = &selection;
             s.selectionOffset = {2, 0};
         },
         255,
         {0, 0, 200, 128, 0}},
    };
    const Flat tip(4, 4, 200);
    for (const Case& c : cases) {
        Canvas canvas(5, 1, kRgb);
        Stroke s;
        c.set(s);
        ASSERT_TRUE(canvas.Begin(s));
        canvas.target.PaintDab(3, 1, 4, &tip, nullptr, 0, c.pressure);
        EXPECT_EQ(Row(canvas.accumulation, 0), c.accumulation) << c.name;
    }
    // Outside the selection mask nothing is written; a strength of 0 inside it still paints.
    Canvas canvas(5, 1, kRgb);
    Stroke s;
    s.selection = &selection;
    s.selectionOffset = {2, 0};
    ASSERT_TRUE(canvas.Begin(s));
    canvas.target.PaintDab(3, 1, 4, &tip, nullptr, 0, 255);
    EXPECT_EQ(Rgb(canvas.target, 1, 0), (Bgr{0, 0, 0}));
    EXPECT_EQ(Rgb(canvas.target, 4, 0), kForeground);
}

// A second dab mixes by coverage, (c x paint + V x old) / (c + V) with
// V = max(0, M - c), and raises M to min(scr(c, M), strength) only upwards.
TEST_F(PaintEngine, RepeatedDabsMixByCoverageAndAccumulate) {
    struct Case {
        const char* name;
        BYTE opacity;
        int first, second;  // tip values
        int mix;            // colour mix of the second dab
        int accumulation;
        Bgr color;
    } cases[] = {
        // First dab: M = min(200, 128) = 128. Second, c = 100: V = 28, the
        // mix (100 x paint + 28 x old) / 128; scr(100, 128) = 178 is above the strength.
        {"mix towards the new colour", 128, 200, 100, 255, 128, {199, 21, 43}},
        // scr(100, 100) = 161.
        {"accumulation rises to scr", 255, 100, 100, 0, 161, kForeground},
        // c >= M: V = 0, the new colour replaces; scr(200, 100) = 222.
        {"full coverage replaces", 255, 100, 200, 255, 222, kBackground},
        // Colour mix 128: mul(bg, 128) + mul(fg, 127).
        {"colour mix", 255, 0, 255, 128, 255, {128, 50, 100}},
    };
    for (const Case& c : cases) {
        Canvas canvas(1, 1, kRgb);
        Stroke s;
        s.opacity = c.opacity;
        ASSERT_TRUE(canvas.Begin(s));
        const Flat first(1, 1, c.first), second(1, 1, c.second);
        canvas.target.PaintDab(0, 0, 1, &first, nullptr, 0, 255);
        canvas.target.PaintDab(0, 0, 1, &second, nullptr, c.mix, 255);
        EXPECT_EQ(At(canvas.accumulation, 0, 0), c.accumulation) << c.name;
        EXPECT_EQ(Rgb(canvas.target, 0, 0), c.color) << c.name;
    }
}

// Grey targets mix the drawing indices; palette targets take an index only
// where the coverage reaches 128 (background from a mix of 128).
TEST_F(PaintEngine, GreyAndPaletteTargets) {
    struct Case {
        const char* name;
        Depth depth;
        int tipValue, mix;
        int pixel, accumulation;
    } cases[] = {
        {"grey foreground", kGrey, 255, 0, 200, 255},
        {"grey mix 64", kGrey, 255, 64, 150, 255},  // mul(0, 64) + mul(200, 191)
        {"palette below 128", kPalette, 127, 0, 0, 0},
        {"palette at 128", kPalette, 128, 0, 2, 128},
        {"palette mix 127", kPalette, 255, 127, 2, 255},
        {"palette mix 128", kPalette, 255, 128, 3, 255},
    };
    for (const Case& c : cases) {
        Canvas canvas(1, 1, c.depth);
        ASSERT_TRUE(canvas.Begin({}));
        const Flat tip(1, 1, c.tipValue);
        canvas.target.PaintDab(0, 0, 1, &tip, nullptr, c.mix, 255);
        EXPECT_EQ(At(canvas.target, 0, 0), c.pixel) << c.name;
        EXPECT_EQ(At(canvas.accumulation, 0, 0), c.accumulation) << c.name;
    }

    // Colour by coverage on a palette target: a pixel left below 128 counts
    // as coverage 0, so the next pixel's colour comes from min(M, R) = 0.
    {
        Canvas canvas(3, 1, kPalette);
        C_GradientStops colours;
        Stroke s;
        s.colorStops = &colours;
        s.byCoverage = TRUE;
        ASSERT_TRUE(canvas.Begin(s));
        const BYTE* table = canvas.target.m_brushStroke.gradient.colorTable;
        auto nearest = [&](int p) {
            return int{
                canvas.target.FindNearestIndex(RGB(table[3 * p + 2], table[3 * p + 1], table[3 * p]), 0)};
        };
        ASSERT_NE(nearest(255), nearest(0));
        const Bytes row(3, 3, {0, 0, 0, 255, 100, 255, 0, 0, 0});
        canvas.target.PaintDab(1, 0, 3, &row, nullptr, 0, 255);
        EXPECT_EQ(At(canvas.target, 0, 0), nearest(255));
        EXPECT_EQ(At(canvas.accumulation, 1, 0), 0);
        EXPECT_EQ(At(canvas.target, 2, 0), nearest(255));
    }
}

// Kind functions work on the paint colour and the source pixel; kinds
// without one (multiply here) paint the colour as it is.
TEST_F(PaintEngine, KindFunctionsReadTheSourcePixel) {
    struct Case {
        const char* name;
        Depth depth;
        int kind;
        Bgr source, expected;
    } cases[] = {
        {"darken by 8", kRgb, 11, {100, 50, 3}, {92, 42, 0}},
        {"lighten by 8, grey", kGrey, 12, {250, 0, 0}, {255, 0, 0}},
        {"multiply paints the colour", kRgb, 2, {100, 50, 3}, kForeground},
    };
    const Flat tip(1, 1, 255);
    for (const Case& c : cases) {
        Canvas canvas(1, 1, c.depth);
        if (c.depth == kRgb)
            SetRgb(canvas.source, 0, 0, c.source);
        else
            *canvas.source.GetPixelAddress(0, 0) = static_cast<BYTE>(c.source[0]);
        Stroke s;
        s.kind = c.kind;
        ASSERT_TRUE(canvas.Begin(s));
        canvas.target.PaintDab(0, 0, 1, &tip, nullptr, 0, 255);
        if (c.depth == kRgb)
            EXPECT_EQ(Rgb(canvas.target, 0, 0), c.expected) << c.name;
        else
            EXPECT_EQ(At(canvas.target, 0, 0), c.expected[0]) << c.name;
    }
}

// Dissolve draws one number 0..99 per painted pixel, rows from the top: below
// the percentage the paint colour, else the source pixel. 100 counts as 50.
TEST_F(PaintEngine, DissolveFollowsTheRandomSequence) {
    const Flat tip(4, 4, 255);
    for (const auto& [given, stored] : {std::pair{100, 50}, std::pair{30, 30}}) {
        Canvas canvas(4, 4, kRgb);
        FillRgb(canvas.source, {10, 20, 30});
        Stroke s;
        s.kind = 1;
        s.dissolve = given;
        ASSERT_TRUE(canvas.Begin(s));
        EXPECT_EQ(canvas.target.m_brushStroke.dissolvePercent, stored);
        SetRandomSeed(7);
        std::vector<bool> paint;
        for (int i = 0; i < 16; ++i)
            paint.push_back(RandomInt(100) < stored);
        SetRandomSeed(7);
        canvas.target.PaintDab(2, 2, 4, &tip, nullptr, 0, 255);
        int painted = 0;
        for (int i = 0; i < 16; ++i) {
            const Bgr expected = paint[i] ? kForeground : Bgr{10, 20, 30};
            EXPECT_EQ(Rgb(canvas.target, i % 4, i / 4), expected) << given << " pixel " << i;
            painted += paint[i];
        }
        EXPECT_GT(painted, 0);
        EXPECT_LT(painted, 16);
    }
}

// Kernels 21..24 over the snapshot of the source: 100 everywhere, 200 at
// (2, 2), 255 outside the image.
TEST_F(PaintEngine, KernelKindsSumTheSnapshot) {
    struct Case {
        int kind;
        int x, y, size;
        std::vector<std::pair<POINT, int>> expected;
    } cases[] = {
        {21, 2, 2, 3, {{{1, 1}, 255}, {{1, 2}, 228}, {{2, 2}, 128}, {{3, 3}, 0}}},
        {22, 2, 2, 3, {{{1, 1}, 100}, {{1, 2}, 80}, {{2, 2}, 255}}},
        {23, 2, 2, 3, {{{1, 1}, 100}, {{1, 2}, 120}, {{2, 2}, 120}}},
        {24, 2, 2, 3, {{{1, 1}, 133}, {{1, 2}, 100}, {{2, 2}, 66}}},
        {23, 0, 0, 1, {{{0, 0}, 162}}},  // two taps outside read 255
    };
    const Flat tip3(3, 3, 255), tip1(1, 1, 255);
    for (const Case& c : cases) {
        Canvas canvas(5, 5, kGrey);
        canvas.source.FillBits(100);
        *canvas.source.GetPixelAddress(2, 2) = 200;
        PixelBuffer snapshot;
        ASSERT_TRUE(snapshot.Allocate(5, 5, 1));
        Stroke s;
        s.kind = c.kind;
        s.snapshot = &snapshot;
        ASSERT_TRUE(canvas.Begin(s));
        EXPECT_TRUE(C_Image::IsSnapshotKind(c.kind));
        canvas.target.PaintDab(c.x, c.y, c.size, c.size == 3 ? &tip3 : &tip1, nullptr, 0, 255);
        for (const auto& [p, v] : c.expected)
            EXPECT_EQ(At(canvas.target, p.x, p.y), v) << "kind " << c.kind << " at " << p.x << "," << p.y;
    }
    EXPECT_FALSE(C_Image::IsSnapshotKind(20));

    // 24-bit targets sum each channel on its own.
    Canvas canvas(5, 5, kRgb);
    FillRgb(canvas.source, {100, 50, 10});
    SetRgb(canvas.source, 2, 2, {200, 50, 10});
    PixelBuffer snapshot;
    ASSERT_TRUE(snapshot.Allocate(5, 5, 3));
    Stroke s;
    s.kind = 23;
    s.snapshot = &snapshot;
    ASSERT_TRUE(canvas.Begin(s));
    canvas.target.PaintDab(2, 2, 3, &tip3, nullptr, 0, 255);
    EXPECT_EQ(Rgb(canvas.target, 2, 2), (Bgr{120, 50, 10}));
}

// Smudge: the buffer carries a colour and a coverage from dab to dab.
TEST_F(PaintEngine, SmudgeCarriesColourAlong) {
    Canvas canvas(4, 1, kGrey);
    const std::vector<int> start = {10, 40, 90, 130};
    for (int x = 0; x < 4; ++x)
        *canvas.target.GetPixelAddress(x, 0) = static_cast<BYTE>(start[x]);
    Flat alpha(4, 1, 200);
    PixelBuffer buffer;
    ASSERT_TRUE(buffer.Allocate(1, 1, 2));
    buffer.Fill(0);
    Stroke s;
    s.kind = 25;
    s.alpha = &alpha;
    s.smudge = &buffer;
    ASSERT_TRUE(canvas.Begin(s));
    const Flat full(1, 1, 255), half(1, 1, 128);

    // Nothing carried yet: the dab picks up the pixel and the layer's alpha.
    canvas.target.PaintDab(0, 0, 1, &full, nullptr, 0, 255);
    EXPECT_EQ(Row(canvas.target, 0), start);
    EXPECT_EQ(buffer.GetPixelAddress(0, 0)[0], 10);
    EXPECT_EQ(buffer.GetPixelAddress(0, 0)[1], 200);
    // c = mul(128, 200) = 100, W = 100: (100 x 10 + 100 x 90 + 100) / 200.
    canvas.target.PaintDab(2, 0, 1, &half, nullptr, 0, 255);
    // c = mul(255, 100) = 100, W = 0: the carried 50 again.
    canvas.target.PaintDab(3, 0, 1, &full, nullptr, 0, 255);
    EXPECT_EQ(Row(canvas.target, 0), (std::vector<int>{10, 40, 50, 50}));
    EXPECT_EQ(Row(canvas.accumulation, 0), (std::vector<int>{0, 0, 100, 100}));
    EXPECT_EQ(buffer.GetPixelAddress(0, 0)[1], 100);
}

// The clone source pixel converted for the target: copy, grey to three
// channels, palette colour, brightness, brightness of the palette colour.
TEST_F(PaintEngine, CloneConvertsTheSourcePixel) {
    struct Case {
        Depth target, source;
        int conversion;
        Bgr expected;  // grey targets: the first value; none painted: all 0
    } cases[] = {
        {kRgb, kRgb, 0, {30, 60, 91}},   {kRgb, kGrey, 1, {77, 77, 77}}, {kRgb, kPalette, 2, {10, 20, 30}},
        {kGrey, kRgb, 3, {60, 0, 0}},    {kGrey, kGrey, 4, {77, 0, 0}},  {kGrey, kPalette, 5, {20, 0, 0}},
        {kPalette, kRgb, -1, {0, 0, 0}},
    };
    const Flat tip(1, 1, 255);
    for (const Case& c : cases) {
        Canvas canvas(2, 1, c.target);
        C_Image clone;
        ASSERT_TRUE(Make(clone, 2, 1, c.source));
        if (c.source == kRgb)
            SetRgb(clone, 1, 0, {30, 60, 91});
        else
            *clone.GetPixelAddress(1, 0) = c.source == kGrey ? 77 : 1;
        EXPECT_EQ(C_Image::GetCloneConversion(canvas.target, clone), c.conversion);
        const bool ready = canvas.target.BeginCloneStroke(canvas.Plain(), &clone, nullptr);
        EXPECT_EQ(ready, c.conversion >= 0);
        canvas.target.CloneDab(0, 0, 1, 0, 1, &tip, nullptr, 255);
        const std::string name = "conversion " + std::to_string(c.conversion);
        if (c.target == kRgb)
            EXPECT_EQ(Rgb(canvas.target, 0, 0), c.expected) << name;
        else
            EXPECT_EQ(At(canvas.target, 0, 0), c.expected[0]) << name;
        EXPECT_EQ(At(canvas.accumulation, 0, 0), c.conversion >= 0 ? 255 : 0) << name;
    }
}

// The source square is clipped to the source image and the target square
// shrinks with it; the strength takes the source's alpha.
TEST_F(PaintEngine, CloneClipsBothSquaresTogether) {
    C_Image clone;
    ASSERT_TRUE(clone.Create(4, 4, true, nullptr, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            SetRgb(clone, x, y, {10 * x + 1, 10 * y + 1, 99});
    Flat cloneAlpha(4, 4, 128);
    const Flat tip(3, 3, 255);
    for (C_Image* alpha : {static_cast<C_Image*>(nullptr), static_cast<C_Image*>(&cloneAlpha)}) {
        Canvas canvas(4, 4, kRgb);
        ASSERT_TRUE(canvas.target.BeginCloneStroke(canvas.Plain(), &clone, alpha));
        // Target square (0..2, 0..2), source square (-1..1, -1..1).
        canvas.target.CloneDab(1, 1, 0, 0, 3, &tip, nullptr, 255);
        const int covered = alpha != nullptr ? 128 : 255;
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                const bool inside = x >= 1 && x <= 2 && y >= 1 && y <= 2;
                const Bgr expected = inside ? Bgr{10 * (x - 1) + 1, 10 * (y - 1) + 1, 99} : Bgr{0, 0, 0};
                EXPECT_EQ(Rgb(canvas.target, x, y), expected) << x << "," << y;
                EXPECT_EQ(At(canvas.accumulation, x, y), inside ? covered : 0) << x << "," << y;
            }
        }
    }
}

// Pattern texels: X, Y from the image centre, u = ((X sx - Y sy) >> 8) mod w,
// v = ((X sy + Y sx) >> 8) mod h with sx = sin(a) 256 / scale, sy = cos(a)
// 256 / scale and a = minus the style's pattern angle.
TEST_F(PaintEngine, PatternIsAnchoredAtTheImageCentre) {
    C_Image pattern;
    ASSERT_TRUE(pattern.Create(3, 2, true, nullptr, 0));
    for (int v = 0; v < 2; ++v)
        for (int u = 0; u < 3; ++u)
            SetRgb(pattern, u, v, {10 * u + 1, 100 + 50 * v, 7});
    Bytes patternMask(3, 2, {60, 70, 80, 160, 170, 180});
    struct Case {
        const char* name;
        int angle, scale;
        int u[4][4], v[4][4];  // [y][x]
    } cases[] = {
        {"angle -90: u = X, v = Y",
         -90,
         100,
         {{1, 2, 0, 1}, {1, 2, 0, 1}, {1, 2, 0, 1}, {1, 2, 0, 1}},
         {{0, 0, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}}},
        {"angle 0: u = -Y, v = X",
         0,
         100,
         {{2, 2, 2, 2}, {1, 1, 1, 1}, {0, 0, 0, 0}, {2, 2, 2, 2}},
         {{0, 1, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}}},
        {"scale 200 shifts negatives down",
         -90,
         200,
         {{2, 2, 0, 0}, {2, 2, 0, 0}, {2, 2, 0, 0}, {2, 2, 0, 0}},
         {{1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
    };
    const Flat tip(4, 4, 255);
    for (const Case& c : cases) {
        Canvas canvas(4, 4, kRgb);
        C_FillStyle style;
        style.kind = static_cast<FillKind>(kFillPattern);
        style.patternAngle = c.angle;
        style.patternScalePercent = c.scale;
        Stroke s;
        s.style = &style;
        s.pattern = &pattern;
        s.patternMask = &patternMask;
        ASSERT_TRUE(canvas.Begin(s));
        canvas.target.PaintDab(2, 2, 4, &tip, nullptr, 0, 255);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                const int u = c.u[y][x], v = c.v[y][x];
                EXPECT_EQ(Rgb(canvas.target, x, y), (Bgr{10 * u + 1, 100 + 50 * v, 7}))
                    << c.name << " at " << x << "," << y;
                EXPECT_EQ(At(canvas.accumulation, x, y), At(patternMask, u, v))
                    << c.name << " at " << x << "," << y;
            }
        }
    }

    // Without a pattern image the pattern style paints the plain colour.
    Canvas canvas(4, 4, kRgb);
    C_FillStyle style;
    style.kind = static_cast<FillKind>(kFillPattern);
    Stroke s;
    s.style = &style;
    ASSERT_TRUE(canvas.Begin(s));
    canvas.target.PaintDab(2, 2, 4, &tip, nullptr, 0, 255);
    EXPECT_EQ(Rgb(canvas.target, 1, 1), kForeground);
}

// Gradient styles take colour table[p] and scale the strength by opacity
// table[p]; p from the shape at (x, y), or the source brightness for kinds
// without a shape. Colour by coverage reads table[255 - the accumulation
// computed for the previous pixel].
TEST_F(PaintEngine, GradientAndCoverageColours) {
    C_GradientStops colours, opacities;
    opacities.kinds[1] = 2;
    opacities.colors[1] = 0x404040;
    const Flat tip(3, 3, 255);
    auto entry = [](const BYTE* table, int p) {
        return Bgr{table[3 * p], table[3 * p + 1], table[3 * p + 2]};
    };

    // Brightness: (30 + 60 + 91) / 3 = 60 and 200.
    {
        Canvas canvas(3, 1, kRgb);
        SetRgb(canvas.source, 0, 0, {30, 60, 91});
        SetRgb(canvas.source, 1, 0, {200, 200, 200});
        C_FillStyle style;
        style.kind = static_cast<FillKind>(kFillBrightnessGradient);
        style.keepOrder = 1;
        Stroke s;
        s.style = &style;
        s.colorStops = &colours;
        s.opacityStops = &opacities;
        ASSERT_TRUE(canvas.Begin(s));
        const C_GradientState& g = canvas.target.m_brushStroke.gradient;
        ASSERT_NE(entry(g.colorTable, 60), entry(g.colorTable, 200));
        ASSERT_NE(g.opacityTable[60], g.opacityTable[200]);
        canvas.target.PaintDab(1, 1, 3, &tip, nullptr, 0, 255);
        EXPECT_EQ(Rgb(canvas.target, 0, 0), entry(g.colorTable, 60));
        EXPECT_EQ(Rgb(canvas.target, 1, 0), entry(g.colorTable, 200));
        EXPECT_EQ(At(canvas.accumulation, 0, 0), g.opacityTable[60]);
        EXPECT_EQ(At(canvas.accumulation, 1, 0), g.opacityTable[200]);
    }
    // A linear shape over the whole image, sampled at each pixel.
    {
        Canvas canvas(3, 3, kRgb);
        C_FillStyle style;
        style.kind = static_cast<FillKind>(kFillLinearGradient);
        style.angle = 30;
        Stroke s;
        s.style = &style;
        s.colorStops = &colours;
        s.opacityStops = &opacities;
        ASSERT_TRUE(canvas.Begin(s));
        C_GradientState expected;
        expected.Setup(style, RECT{0, 0, 3, 3}, nullptr, false);
        canvas.target.PaintDab(1, 1, 3, &tip, nullptr, 0, 255);
        const C_GradientState& g = canvas.target.m_brushStroke.gradient;
        std::set<int> positions;
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x) {
                expected.x = x;
                expected.y = y;
                const int p = GetGradientShape(3)(expected);
                positions.insert(p);
                EXPECT_EQ(Rgb(canvas.target, x, y), entry(g.colorTable, p)) << x << "," << y;
                EXPECT_EQ(At(canvas.accumulation, x, y), g.opacityTable[p]) << x << "," << y;
            }
        }
        EXPECT_GT(positions.size(), 2u);
    }
    // Colour by coverage, tip 100, 200, 50 along a row.
    {
        Canvas canvas(3, 1, kRgb);
        Stroke s;
        s.colorStops = &colours;
        s.byCoverage = TRUE;
        ASSERT_TRUE(canvas.Begin(s));
        const Bytes row(3, 3, {0, 0, 0, 100, 200, 50, 0, 0, 0});
        canvas.target.PaintDab(1, 0, 3, &row, nullptr, 0, 255);
        const BYTE* table = canvas.target.m_brushStroke.gradient.colorTable;
        EXPECT_EQ(Rgb(canvas.target, 0, 0), entry(table, 255));
        EXPECT_EQ(Rgb(canvas.target, 1, 0), entry(table, 155));
        EXPECT_EQ(Rgb(canvas.target, 2, 0), entry(table, 55));
    }
}

// The colour range is set around a drawing colour, then moved to a sampled
// (clamped) point of the source; only source pixels in range are painted.
TEST_F(PaintEngine, ColourRangeLimitsThePaintedPixels) {
    Canvas canvas(3, 1, kRgb);
    canvas.target.SetForegroundColor(RGB(255, 0, 0));
    SetRgb(canvas.source, 0, 0, {0, 0, 255});
    SetRgb(canvas.source, 1, 0, {255, 0, 0});
    SetRgb(canvas.source, 2, 0, {0, 0, 250});
    C_ColorRange range{};
    const Flat tip(3, 3, 255);
    auto begin = [&] {
        canvas.accumulation.FillBits(0);
        canvas.target.FillBits(0);
        return canvas.target.BeginColorReplaceStroke(canvas.Plain(), 0, &range, kColorRangeRgb, 10);
    };
    ASSERT_TRUE(begin());
    canvas.target.PaintDab(1, 0, 3, &tip, nullptr, 255, 255);
    EXPECT_EQ(Row(canvas.accumulation, 0), (std::vector<int>{255, 0, 255}));
    EXPECT_EQ(Rgb(canvas.target, 0, 0), kBackground);

    ASSERT_TRUE(begin());
    canvas.target.SampleReplaceColor(1, -9);  // clamped to (1, 0), the blue pixel
    canvas.target.PaintDab(1, 0, 3, &tip, nullptr, 255, 255);
    EXPECT_EQ(Row(canvas.accumulation, 0), (std::vector<int>{0, 255, 0}));

    // A plain Begin switches the test off again.
    canvas.accumulation.FillBits(0);
    ASSERT_TRUE(canvas.Begin({}));
    canvas.target.PaintDab(1, 0, 3, &tip, nullptr, 255, 255);
    EXPECT_EQ(Row(canvas.accumulation, 0), (std::vector<int>{255, 255, 255}));
}

// Bad inputs paint nothing: a dab never reads past an image or buffer.
TEST_F(PaintEngine, DabsThatCannotPaintWriteNothing) {
    const Flat tip3(3, 3, 255), tip2(2, 2, 255);
    PixelBuffer small, wrongDepth;
    ASSERT_TRUE(small.Allocate(4, 4, 1));
    ASSERT_TRUE(wrongDepth.Allocate(3, 3, 1));
    Flat faraway(2, 2, 255);
    struct Case {
        const char* name;
        std::function<void(Stroke&)> set;
        const C_Image* tip;
        bool begins;
    } cases[] = {
        {"tip smaller than the size", [](Stroke&) {}, &tip2, true},
        {"picture mode without a picture", [](Stroke& s) { s.tipMode = 2; }, &tip3, true},
        {"snapshot smaller than the dab plus its border",
         [&](Stroke& s) {
             s.kind = 23;
             s.snapshot = &small;
         },
         &tip3, true},
        {"smudge buffer without the coverage byte",
         [&](Stroke& s) {
             s.kind = 25;
             s.smudge = &wrongDepth;
         },
         &tip3, true},
        {"selection mask elsewhere",
         [&](Stroke& s) {
             s.selection = &faraway;
             s.selectionOffset = {10, 0};
         },
         &tip3, true},
    };
    for (const Case& c : cases) {
        Canvas canvas(5, 5, kGrey);
        canvas.source.FillBits(100);
        Stroke s;
        c.set(s);
        EXPECT_EQ(canvas.Begin(s), c.begins) << c.name;
        canvas.target.PaintDab(2, 2, 3, c.tip, nullptr, 0, 255);
        for (int y = 0; y < 5; ++y) {
            EXPECT_EQ(Row(canvas.target, y), std::vector<int>(5, 0)) << c.name;
            EXPECT_EQ(Row(canvas.accumulation, y), std::vector<int>(5, 0)) << c.name;
        }
    }
    // An accumulation of another size: the stroke cannot start.
    Canvas canvas(5, 5, kGrey);
    C_Image wrong;
    ASSERT_TRUE(wrong.CreateGrey(4, 5));
    BrushStrokeSetup wrongSize = canvas.Plain();
    wrongSize.accumulation = &wrong;
    EXPECT_FALSE(canvas.target.BeginBrushStroke(wrongSize));
    canvas.target.PaintDab(2, 2, 3, &tip3, nullptr, 0, 255);
    EXPECT_EQ(Row(canvas.target, 2), std::vector<int>(5, 0));
    EXPECT_EQ(Row(wrong, 2), std::vector<int>(4, 0));
}

// Object strokes: the strength starts at the opacity times the texture; colour
// by coverage reads table[c].
TEST_F(PaintEngine, ObjectStrokeDab) {
    C_Image target, mask;
    ASSERT_TRUE(target.Create(2, 2, true, nullptr, 0));
    ASSERT_TRUE(mask.CreateGrey(2, 2));
    Flat texture(1, 1, 128);
    const Bytes tip(2, 2, {0, 128, 255, 0});
    C_GradientStops colours;
    ASSERT_TRUE(target.BeginObjectStroke(RGB(255, 255, 255), 200, &tip, nullptr, 0, 2, &mask, nullptr,
                                         RECT{0, 0, 2, 2}, nullptr, nullptr, &texture, &colours, nullptr,
                                         TRUE));
    target.ObjectStrokeDab(1, 1);
    const BYTE* table = target.m_brushStroke.gradient.colorTable;
    auto entry = [&](int p) { return Bgr{table[3 * p], table[3 * p + 1], table[3 * p + 2]}; };
    // Coverage softness[255] = 255 and softness[127] = 123; strength mul(200, 128) = 100.
    EXPECT_EQ(Row(mask, 0), (std::vector<int>{100, 100}));
    EXPECT_EQ(Row(mask, 1), (std::vector<int>{0, 100}));
    EXPECT_EQ(Rgb(target, 0, 0), entry(255));
    EXPECT_EQ(Rgb(target, 1, 0), entry(123));
    EXPECT_EQ(Rgb(target, 0, 1), (Bgr{0, 0, 0}));

    C_Image grey;
    ASSERT_TRUE(grey.CreateGrey(2, 2));
    EXPECT_FALSE(grey.BeginObjectStroke(RGB(255, 255, 255), 200, &tip, nullptr, 0, 2, &mask, nullptr,
                                        RECT{0, 0, 2, 2}, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        FALSE));
}

// A dab wherever the walk gets at least the spacing away from the last dab;
// a move point always places one.
TEST_F(PaintEngine, PolylineDabsFollowTheSpacing) {
    struct Case {
        const char* name;
        std::vector<POINT> points;
        std::vector<BYTE> types;
        int spacing;
        std::set<std::pair<int, int>> dabs;
    } cases[] = {
        {"spacing 4", {{0, 1}, {10, 1}}, {6, 2}, 4, {{0, 1}, {4, 1}, {8, 1}}},
        {"spacing 3 reaches the end", {{0, 1}, {9, 1}}, {6, 2}, 3, {{0, 1}, {3, 1}, {6, 1}, {9, 1}}},
        {"diagonal", {{0, 0}, {6, 6}}, {6, 2}, 3, {{0, 0}, {3, 3}, {6, 6}}},
        {"move point", {{0, 1}, {1, 1}, {2, 5}}, {6, 2, 6}, 4, {{0, 1}, {2, 5}}},
        {"one point", {{5, 5}}, {6}, 4, {{5, 5}}},
        {"round a corner", {{0, 2}, {8, 2}, {8, 7}}, {6, 2, 2}, 4, {{0, 2}, {4, 2}, {8, 2}, {8, 6}}},
    };
    const Flat tip(1, 1, 255);
    for (const Case& c : cases) {
        C_Image target;
        ASSERT_TRUE(target.Create(12, 8, true, nullptr, 0));
        ASSERT_TRUE(C_Image::StrokePolylineWithBrush(
            target, static_cast<int>(c.points.size()), c.points.data(), c.types.data(), nullptr, 255,
            c.spacing, RGB(255, 255, 255), &tip, nullptr, 1, 1, nullptr, RECT{0, 0, 12, 8}, nullptr, nullptr,
            nullptr, nullptr, nullptr, FALSE));
        std::set<std::pair<int, int>> painted;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 12; ++x)
                if (Rgb(target, x, y) != Bgr{0, 0, 0}) {
                    EXPECT_EQ(Rgb(target, x, y), (Bgr{255, 255, 255})) << c.name;
                    painted.insert({x, y});
                }
        EXPECT_EQ(painted, c.dabs) << c.name;
    }
    C_Image empty;
    const POINT one{0, 0};
    const BYTE move = 6;
    EXPECT_FALSE(C_Image::StrokePolylineWithBrush(empty, 1, &one, &move, nullptr, 255, 1, 0, &tip, nullptr, 1,
                                                  1, nullptr, RECT{0, 0, 1, 1}, nullptr, nullptr, nullptr,
                                                  nullptr, nullptr, FALSE));
}

// Each paint kind picks its per-pixel function by the stroke image's depth;
// kinds without one, and numbers no kind has, paint the colour as it is.
TEST_F(PaintEngine, KindFunctionsByKindAndDepth) {
    using F = C_BrushStrokeState::KindFunction;
    struct Row {
        int kind;
        F rgb, grey, palette;
    } rows[] = {
        {kPaintModeDissolve, &C_Image::PaintDissolve, &C_Image::PaintDissolveGrey,
         &C_Image::PaintDissolveGrey},
        {kPaintModeRgbDarken, &C_Image::PaintDarkenBy8, &C_Image::PaintDarkenBy8Grey, nullptr},
        {kPaintModeRgbLighten, &C_Image::PaintLightenBy8, &C_Image::PaintLightenBy8Grey, nullptr},
        {kPaintModeHue, &C_Image::PaintHslMode15, nullptr, nullptr},
        {kPaintModeSaturation, &C_Image::PaintHslMode16, nullptr, nullptr},
        {kPaintModeColor, &C_Image::PaintHslMode17, nullptr, nullptr},
        {kPaintModeLuminosity, &C_Image::PaintHslMode18, nullptr, nullptr},
        {kPaintModeSaturate, &C_Image::PaintSaturate, nullptr, nullptr},
        {kPaintModeDesaturate, &C_Image::PaintDesaturate, nullptr, nullptr},
        {kPaintModeEmboss, &C_Image::PaintKernelSum, &C_Image::PaintKernelSumGrey, nullptr},
        {kPaintModeBlur, &C_Image::PaintKernelSum, &C_Image::PaintKernelSumGrey, nullptr},
        {kPaintModeNormal, nullptr, nullptr, nullptr},
        {kPaintModeMultiply, nullptr, nullptr, nullptr},
        {kPaintModeExclusion, nullptr, nullptr, nullptr},
        {kPaintModeSmudge, nullptr, nullptr, nullptr},
        {kPaintModeCount, nullptr, nullptr, nullptr},
        {-1, nullptr, nullptr, nullptr},
    };
    for (const Row& row : rows) {
        for (const auto& [depth, expected] :
             {std::pair{kRgb, row.rgb}, std::pair{kGrey, row.grey}, std::pair{kPalette, row.palette}}) {
            Canvas canvas(3, 3, depth);
            Stroke s;
            s.kind = row.kind;
            ASSERT_TRUE(canvas.Begin(s));
            EXPECT_TRUE(canvas.target.m_brushStroke.kindFunction == expected)
                << "kind " << row.kind << ", depth " << depth;
        }
    }
}

}  // namespace paint_engine_test
