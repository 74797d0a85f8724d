/*
 * Checks three picture effects, DropShadow, MotionBlur and Feedback, by running them on small
 * synthetic images and comparing single pixels, letter maps or whole pixel sets with values worked
 * out beforehand. The images are built so that a pixel's colour tells which layer or source
 * position it came from, and so one wrong offset or a wrong drawing order shows up as a wrong
 * colour. Each test calls InitEffectTables before it runs an effect, so it doesn't depend on
 * another test having run first. A result of 1 also covers valid calls that have nothing to draw,
 * while 0 stands for refused images and failed allocations; both must leave the pixels alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "common/OptionGroups.h"
#include "effects/tests/ChildChecks.h"
#include "effects/tests/EdgeTestImages.h"
#include "effects/tests/EffectsTestUtil.h"
#include "image/Image.h"
#include "image/PixelBlend.h"

namespace {

// Each channel of the shadow colour is lower than the same channel here, so a mixed pixel must lie
// strictly between the two. The blur test relies on this.
constexpr COLORREF kPlain = RGB(100, 150, 200);
constexpr COLORREF kShadow = RGB(0, 30, 60);

// Alpha is the weight of color over pixel, from 0 to 255. Going through BlendPixelBgr gives the
// expected values the library's own rounding, so the tests check which colours and weights are
// combined, not the arithmetic. The bytes are in blue, green, red order, hence the reversed
// indices in the result.
COLORREF Blend(COLORREF pixel, COLORREF color, int alpha) {
    BYTE p[3], c[3], out[3];
    ColorRefToBgr(p, pixel);
    ColorRefToBgr(c, color);
    BlendPixelBgr(out, p, c, alpha);
    return RGB(out[2], out[1], out[0]);
}

// 'P' for the plain colour, 'S' for the shadow colour, '?' else; rows top first.
std::string Marks(const C_Image& image) {
    return ColorMarks(image, kPlain, 'P', kShadow, 'S');
}

// DropShadow has no colour parameter: it paints with the image's background colour, so that must
// be set before the effect runs.
std::unique_ptr<C_Image> Plain(int w, int h) {
    auto image = Rgb(w, h, [](int, int) { return kPlain; });
    image->SetBackgroundColor(kShadow);
    return image;
}

// A square of 255 at (2, 2)-(5, 5) in a 12 x 10 shape mask.
std::unique_ptr<C_Image> Square() {
    return Grey(12, 10, [](int x, int y) { return x >= 2 && x < 5 && y >= 2 && y < 5 ? 255 : 0; });
}

}  // namespace

TEST(DropShadow, HardShadowsBehindTheShape) {
    InitEffectTables();
    // x and y place the mask's origin in the image, dx and dy shift the shadow from the shape.
    // With offset (2, 1) the square (2, 2)-(5, 5) throws a shadow on (4, 3)-(7, 6); the shape then
    // covers column 4 in rows 3 and 4, which leaves "SS" there and the full "SSS" only in row 5.
    // Null marks mean that the picture must stay as it was.
    struct Case {
        const char* name;
        int x, y, dx, dy;
        const char* marks;
    } cases[] = {
        {"offset", 0, 0, 2, 1,
         "PPPPPPPPPPPP/PPPPPPPPPPPP/PPPPPPPPPPPP/PPPPPSSPPPPP/PPPPPSSPPPPP/PPPPSSSPPPPP/"
         "PPPPPPPPPPPP/PPPPPPPPPPPP/PPPPPPPPPPPP/PPPPPPPPPPPP"},
        {"mask placed at (3, 1)", 3, 1, 2, 1,
         "PPPPPPPPPPPP/PPPPPPPPPPPP/PPPPPPPPPPPP/PPPPPPPPPPPP/PPPPPPPPSSPP/PPPPPPPPSSPP/"
         "PPPPPPPSSSPP/PPPPPPPPPPPP/PPPPPPPPPPPP/PPPPPPPPPPPP"},
        {"shadow cut at the top-left", 0, 0, -3, -3,
         "SSPPPPPPPPPP/SSPPPPPPPPPP/PPPPPPPPPPPP/PPPPPPPPPPPP/PPPPPPPPPPPP/PPPPPPPPPPPP/"
         "PPPPPPPPPPPP/PPPPPPPPPPPP/PPPPPPPPPPPP/PPPPPPPPPPPP"},
        {"shadow outside", 0, 0, 50, 0, nullptr},
        {"shape half outside", -3, -3, 2, 1,
         "PPSSPPPPPPPP/PPSSPPPPPPPP/PSSSPPPPPPPP/PPPPPPPPPPPP/PPPPPPPPPPPP/PPPPPPPPPPPP/"
         "PPPPPPPPPPPP/PPPPPPPPPPPP/PPPPPPPPPPPP/PPPPPPPPPPPP"},
    };
    const auto shape = Square();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = Plain(12, 10);
        const std::string before = Marks(*image);
        // The rectangle 2, 2, 5, 5 is in mask coordinates, with right and bottom exclusive, so it
        // stays the same when x and y move the mask. Opacity 255 and blur 0 give a hard shadow,
        // which Marks can show without any '?'.
        ASSERT_EQ(image->DropShadow(*shape, c.x, c.y, 2, 2, 5, 5, DropShadowOptions{c.dx, c.dy, 255, 0}), 1);
        EXPECT_EQ(Marks(*image), c.marks ? c.marks : before);
    }
}

// The shadow takes opacity x mask value; the shape is put back by its mask value.
TEST(DropShadow, OpacityAndPartialShapeValues) {
    InitEffectTables();
    auto shape = Square();
    *shape->GetPixelAddress(4, 4) = 128;
    const auto image = Plain(12, 10);
    // The mask value 128 at (4, 4) acts twice: it weakens the shadow thrown to (6, 5), and it only
    // half restores the picture at (4, 4) itself.
    ASSERT_EQ(image->DropShadow(*shape, 0, 0, 2, 2, 5, 5, DropShadowOptions{2, 1, 128, 0}), 1);
    // The source is (3, 2), a full mask value, so the opacity of 128 applies undiminished.
    EXPECT_EQ(ColorAt(*image, 5, 3), Blend(kPlain, kShadow, 128));
    // The source is the half value at (4, 4): 128 x 128 / 255 is 64 in whole numbers.
    EXPECT_EQ(ColorAt(*image, 6, 5), Blend(kPlain, kShadow, 128 * 128 / 255));
    // (4, 4) lies in the shadow of (2, 3) and is only half shape.
    EXPECT_EQ(ColorAt(*image, 4, 4), Blend(Blend(kPlain, kShadow, 128), kPlain, 128));
    EXPECT_EQ(ColorAt(*image, 3, 3), kPlain);

    // Grey images blend the background index as a number.
    C_Image grey;
    ASSERT_TRUE(grey.CreateGrey(12, 10));
    grey.FillBits(200);
    grey.SetBackgroundIndex(10);
    ASSERT_EQ(grey.DropShadow(*Square(), 0, 0, 2, 2, 5, 5, DropShadowOptions{2, 1, 128, 0}), 1);
    EXPECT_EQ(*grey.GetPixelAddress(5, 3), BlendChannel(200, 10, 128));
    EXPECT_EQ(*grey.GetPixelAddress(3, 3), 200);
}

// Blur 6: margin 3, the grown shadow's area less its first row and column is
// blurred, except the area's own first and last rows and columns.
TEST(DropShadow, BlurredShadowStaysInsideItsArea) {
    InitEffectTables();
    const auto shape =
        Grey(30, 30, [](int x, int y) { return x >= 10 && x < 15 && y >= 10 && y < 15 ? 255 : 0; });
    const auto image = Plain(30, 30);
    // The offset (3, 3) moves the square (10, 10)-(15, 15) to (13, 13)-(18, 18). Growing it by 3
    // gives (10, 10)-(21, 21), and dropping the first row and column leaves the blur area.
    ASSERT_EQ(image->DropShadow(*shape, 0, 0, 10, 10, 15, 15, DropShadowOptions{3, 3, 255, 6}), 1);
    // The hard shadow is (13, 13)-(18, 18); the blur area (11, 11)-(21, 21).
    for (int i = 0; i < 30; ++i) {
        // Rows and columns 11 and 20 are the outermost ones of the blur area. The hard shadow
        // spans only 13 to 17, so they must still be plain. Row 0 and column 29 lie well outside
        // the area.
        for (const CPoint p :
             {CPoint(i, 11), CPoint(i, 20), CPoint(11, i), CPoint(20, i), CPoint(i, 0), CPoint(29, i)})
            EXPECT_EQ(ColorAt(*image, p.x, p.y), kPlain) << p.x << "," << p.y;
    }
    // The shape is put back after the blur, so shadow that spreads into its square must not remain
    // there.
    for (int y = 10; y < 15; ++y)
        for (int x = 10; x < 15; ++x)
            EXPECT_EQ(ColorAt(*image, x, y), kPlain) << x << "," << y;
    // Beside the hard shadow the blur mixes the two colours.
    for (const CPoint p : {CPoint(18, 15), CPoint(19, 15), CPoint(15, 19)}) {
        const COLORREF c = ColorAt(*image, p.x, p.y);
        EXPECT_NE(c, kPlain);
        EXPECT_LT(GetRValue(c), GetRValue(kPlain));
        EXPECT_GT(GetRValue(c), GetRValue(kShadow));
    }
}

TEST(DropShadow, RefusalsAndEmptyRectangles) {
    InitEffectTables();
    const auto image = Plain(12, 10);
    const std::string before = Marks(*image);
    const auto colourShape = Rgb(12, 10, [](int, int) { return 0xFFFFFF; });
    C_Image empty;
    EXPECT_EQ(image->DropShadow(*colourShape, 0, 0, 2, 2, 5, 5, DropShadowOptions{}), 0);
    EXPECT_EQ(image->DropShadow(empty, 0, 0, 2, 2, 5, 5, DropShadowOptions{}), 0);
    EXPECT_EQ(empty.DropShadow(*Square(), 0, 0, 2, 2, 5, 5, DropShadowOptions{}), 0);
    // Left equals right, so the rectangle is empty. Unlike the three refusals above, this counts
    // as success; the comparison after it covers all the calls made on this image.
    EXPECT_EQ(image->DropShadow(*Square(), 0, 0, 5, 2, 5, 5, DropShadowOptions{}), 1);
    EXPECT_EQ(Marks(*image), before);
}

TEST(DropShadowDeathTest, FailedAllocationsLeaveTheImageUnchanged) {
    InitEffectTables();
    // The pictures and the first digest are made before the limit is set, so only the effect's own
    // allocations can run short. Exit code 3 means that the limit could not be set, 1 that the
    // effect succeeded or changed pixels. std::_Exit ends the process without running destructors
    // or exit handlers.
    EXPECT_IN_ONE_THREAD_CHILD({
        const auto image = Plain(1200, 1000);
        const auto shape = Grey(1200, 1000, [](int x, int y) { return x > 100 && y > 100 ? 255 : 0; });
        const std::uint64_t before = PixelDigest(*image);
        if (!LimitAddressSpace(1 << 20))
            std::_Exit(3);
        const int result =
            image->DropShadow(*shape, 0, 0, 0, 0, 1200, 1000, DropShadowOptions{25, 25, 127, 18});
        std::_Exit(result == 0 && PixelDigest(*image) == before ? 0 : 1);
    });
}

// The copies the walk from (B, C) back to the origin gives, drawn with CopyRectMasked.
TEST(MotionBlur, CopiesWalkBackToTheOriginWithRisingOpacity) {
    InitEffectTables();
    struct Copy {
        int x, y, opacity;
    };
    // The k-th copy of a row has opacity k x 32 / length, cut to a whole number: for length 3 that
    // is 10, 21, 32 and 42. The diagonal walk moves along one axis at a time and so takes more
    // steps than its length, which carries the last opacity past 32. The origin itself is not
    // drawn, and length 0 gives no copies.
    struct Case {
        int angle, length;
        std::vector<Copy> copies;
    } cases[] = {
        {0, 5, {{5, 0, 6}, {4, 0, 12}, {3, 0, 19}, {2, 0, 25}, {1, 0, 32}}},
        {45, 3, {{2, 2, 10}, {1, 2, 21}, {1, 1, 32}, {0, 1, 42}}},
        {180, 5, {{-4, 0, 6}, {-3, 0, 12}, {-2, 0, 19}, {-1, 0, 25}}},  // trunc(-4.5) is -4
        {90, 2, {{0, 2, 16}, {0, 1, 32}}},
        {30, 0, {}},
    };
    // Three bands test full, partial and no selection; the partial values also change from row to
    // row, so a mask read from the wrong row would be noticed.
    const auto mask = Grey(9, 7, [](int x, int y) { return x < 3 ? 255 : x < 6 ? 90 + y : 0; });
    for (const Case& c : cases) {
        for (const bool masked : {false, true}) {
            for (const bool grey : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.angle << " degrees, length " << c.length
                                                << (masked ? ", mask" : "") << (grey ? ", grey" : ""));
                auto image = Rgb(9, 7, [](int x, int y) { return RGB(x * 28, y * 36, (x * y * 5) & 0xFF); });
                auto expected =
                    Rgb(9, 7, [](int x, int y) { return RGB(x * 28, y * 36, (x * y * 5) & 0xFF); });
                if (grey) {
                    ASSERT_TRUE(image->ConvertToGrey());
                    ASSERT_TRUE(expected->ConvertToGrey());
                }
                // The expected image is both source and target, so each copy picks up what the
                // earlier ones left. Drawing the list in another order would give other pixels.
                const C_Image* m = masked ? mask.get() : nullptr;
                for (const Copy& copy : c.copies)
                    expected->CopyRectMasked(copy.opacity, copy.x, copy.y, 9, 7, *expected, 0, 0, m);
                ASSERT_EQ(image->MotionBlur(MotionBlurOptions{c.angle, c.length}, m, 0), 1);
                EXPECT_EQ(Pixels(*image), Pixels(*expected));
            }
        }
    }
}

namespace {

// Pixel (x, y) of the feedback fixture tells where it came from.
std::unique_ptr<C_Image> Positions() {
    return Rgb(100, 100, [](int x, int y) { return RGB(x, y, 0); });
}

}  // namespace

// Copy 1 is missing from the loop because its single pixel shows source (0, 0), as the top-left
// pixel of each larger copy does, so it could not be told apart.
TEST(Feedback, NestedCopiesShrinkByTheIntensityUntilASideIsZero) {
    InitEffectTables();
    const auto image = Positions();
    ASSERT_EQ(image->Feedback(0, 0, 100, 50, nullptr, nullptr), 1);
    // Copies of 50, 25, 12, 6, 3 and 1 at the top-left: the last pixel of the
    // copy of side s shows the source pixel (s - 1) x 100 / s, outside the
    // copies before it.
    for (const int s : {50, 25, 12, 6, 3}) {
        const int from = (s - 1) * 100 / s;
        EXPECT_EQ(ColorAt(*image, s - 1, s - 1), RGB(from, from, 0)) << s;
    }
    // (30, 30) lies in copy 50 but beyond copy 25, so it shows the source at twice its position.
    // (50, 50) is the first pixel outside all copies.
    EXPECT_EQ(ColorAt(*image, 30, 30), RGB(60, 60, 0));
    EXPECT_EQ(ColorAt(*image, 50, 50), RGB(50, 50, 0));
    EXPECT_EQ(ColorAt(*image, 99, 20), RGB(99, 20, 0));
}

TEST(Feedback, CentrePlacesTheCopies) {
    InitEffectTables();
    // Centre 100 %: each copy in the bottom-right corner of the one before, at 50, 75, 88, 94, 97, 99.
    const auto corner = Positions();
    ASSERT_EQ(corner->Feedback(100, 100, 100, 50, nullptr, nullptr), 1);
    EXPECT_EQ(ColorAt(*corner, 49, 49), RGB(49, 49, 0));
    // Offset 24 within the copy that starts at 50 reads source 48. The next copy starts at 75, so
    // this is the last diagonal pixel that it leaves alone.
    EXPECT_EQ(ColorAt(*corner, 74, 74), RGB(48, 48, 0));
    for (const int at : {50, 75, 88, 94, 97, 99})
        EXPECT_EQ(ColorAt(*corner, at, at), RGB(0, 0, 0)) << at;
    // Centre 50 %: the first copy at (100 - 50) x 0.5 = 25, the second at 25 + 12.5, cut to 37.
    const auto middle = Positions();
    ASSERT_EQ(middle->Feedback(50, 50, 100, 50, nullptr, nullptr), 1);
    EXPECT_EQ(ColorAt(*middle, 24, 24), RGB(24, 24, 0));
    // Column 25 is offset 0 and row 74 is offset 49, which reads source row 98.
    EXPECT_EQ(ColorAt(*middle, 25, 74), RGB(0, 98, 0));
    EXPECT_EQ(ColorAt(*middle, 36, 36), RGB(22, 22, 0));
    // Source (0, 0) shows that a second copy starts here; the first copy alone would have given
    // (24, 24).
    EXPECT_EQ(ColorAt(*middle, 37, 37), RGB(0, 0, 0));
    // A rectangle: copies of its part only.
    const RECT rect = {20, 10, 60, 50};
    const auto part = Positions();
    ASSERT_EQ(part->Feedback(0, 0, 100, 50, nullptr, &rect), 1);
    EXPECT_EQ(ColorAt(*part, 20, 10), RGB(20, 10, 0));
    // The 40 x 40 rectangle shrinks to 20 x 20 at its own corner. Offset 19 reads 38 pixels into
    // the rectangle, so the source is (20 + 38, 10 + 38) = (58, 48).
    EXPECT_EQ(ColorAt(*part, 39, 29), RGB(58, 48, 0));
    EXPECT_EQ(ColorAt(*part, 40, 30), RGB(40, 30, 0));
}

TEST(Feedback, OpacityAndPaletteImages) {
    InitEffectTables();
    const auto image = Positions();
    ASSERT_EQ(image->Feedback(0, 0, 50, 50, nullptr, nullptr), 1);
    // 50 % becomes a weight of 128. The pixel is outside copy 25, so it is blended just once.
    EXPECT_EQ(ColorAt(*image, 30, 30), Blend(RGB(30, 30, 0), RGB(60, 60, 0), 128));
    // Palette images always copy whole indices.
    std::vector<RGBQUAD> colors(100);
    for (int i = 0; i < 100; ++i)
        colors[i] = {BYTE(i), BYTE(255 - i), 7, 0};
    C_Image palette;
    ASSERT_TRUE(palette.Create(100, 100, false, colors.data(), 100));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            *palette.GetPixelAddress(x, y) = static_cast<BYTE>(x);
    // An opacity of 10 % would hardly show if it were applied, yet (30, 30) must take index 60 in
    // full. A mix of two indices would select an unrelated palette colour.
    ASSERT_EQ(palette.Feedback(0, 0, 10, 50, nullptr, nullptr), 1);
    EXPECT_EQ(*palette.GetPixelAddress(30, 30), 60);
    EXPECT_EQ(*palette.GetPixelAddress(60, 30), 60);
}

TEST(Feedback, SelectionMasks) {
    InitEffectTables();
    // Without a rectangle the mask's bounds (0, 0)-(50, 100) are copied.
    const auto left = Grey(100, 100, [](int x, int) { return x < 50 ? 255 : 0; });
    const auto bounded = Positions();
    ASSERT_EQ(bounded->Feedback(0, 0, 100, 50, left.get(), nullptr), 1);
    // The copied area is 50 x 100, so the first copy is 25 x 50 and both axes still read at twice
    // the position.
    EXPECT_EQ(ColorAt(*bounded, 20, 30), RGB(40, 60, 0));
    EXPECT_EQ(ColorAt(*bounded, 30, 60), RGB(30, 60, 0));
    EXPECT_EQ(ColorAt(*bounded, 60, 10), RGB(60, 10, 0));

    // Unselected source pixels are not copied: columns 20..29 are out. Each
    // copy limits the mask only while it is drawn.
    const auto stripe = Grey(100, 100, [](int x, int) { return x >= 20 && x < 30 ? 0 : 255; });
    const RECT whole = {0, 0, 100, 100};
    const auto striped = Positions();
    ASSERT_EQ(striped->Feedback(0, 0, 100, 50, stripe.get(), &whole), 1);
    EXPECT_EQ(ColorAt(*striped, 45, 40), RGB(90, 80, 0));  // copy 50
    // Column 22 lies inside copy 50, but the mask also protects target pixels.
    EXPECT_EQ(ColorAt(*striped, 22, 5), RGB(22, 5, 0));    // unselected
    // Copy 50 left columns 10..14 (sources 20..29); copy 25 draws there all
    // the same, from copy 50's column 48.
    EXPECT_EQ(ColorAt(*striped, 12, 3), RGB(96, 24, 0));
    // Copy 25 leaves column 5 (source 20): copy 50's pixel stays.
    EXPECT_EQ(ColorAt(*striped, 5, 20), RGB(10, 40, 0));
}

// Each case is a valid call that returns 1 and leaves every pixel as it was. Without a rectangle,
// a mask that is not 8-bit gives no area to copy. The centres that are not finite or are huge
// matter because converting such a double to int is undefined in C++.
TEST(Feedback, NothingToDo) {
    InitEffectTables();
    const auto original = Positions();
    const auto empty = Grey(100, 100, [](int, int) { return 0; });
    const auto colour = Rgb(100, 100, [](int, int) { return 0xFFFFFF; });
    const RECT outside = {200, 0, 300, 50};
    struct Case {
        const char* name;
        double cx, cy;
        int intensity;
        const C_Image* mask;
        const RECT* rect;
    } cases[] = {
        {"empty selection", 50, 50, 50, empty.get(), nullptr},
        {"colour image as mask", 50, 50, 50, colour.get(), nullptr},
        {"rectangle outside", 50, 50, 50, nullptr, &outside},
        {"intensity 0", 50, 50, 0, nullptr, nullptr},
        {"centre not a number", std::nan(""), 50, 50, nullptr, nullptr},
        {"centre infinite", 50, -std::numeric_limits<double>::infinity(), 50, nullptr, nullptr},
        {"centre far out", 1e300, 50, 50, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = Positions();
        EXPECT_EQ(image->Feedback(c.cx, c.cy, 100, c.intensity, c.mask, c.rect), 1);
        EXPECT_EQ(Pixels(*image), Pixels(*original));
    }
}

// Beside a rectangle a mask that is not 8-bit limits nothing.
TEST(Feedback, AColourMaskBesideARectangleIsNotRead) {
    InitEffectTables();
    const auto colour = Rgb(100, 100, [](int x, int) { return x < 50 ? 0xFFFFFF : 0; });
    const RECT rect = {10, 10, 90, 90};
    const auto plain = Positions();
    const auto masked = Positions();
    // The centre is off the middle and differs between the axes, so the copies are spread unevenly
    // and cross the mask's edge at column 50.
    ASSERT_EQ(plain->Feedback(30, 60, 100, 50, nullptr, &rect), 1);
    ASSERT_EQ(masked->Feedback(30, 60, 100, 50, colour.get(), &rect), 1);
    EXPECT_EQ(Pixels(*masked), Pixels(*plain));
}

// Intensities of 100 and more would never shrink the copies: they count as 99.
TEST(Feedback, IntensityStaysBelow100) {
    InitEffectTables();
    const auto ninetyNine = Rgb(30, 20, [](int x, int y) { return RGB(x * 8, y * 12, 0); });
    ASSERT_EQ(ninetyNine->Feedback(30, 70, 100, 99, nullptr, nullptr), 1);
    // 100 is the first value past the limit, and 250 would even enlarge the copies; both must give
    // the same pixels as 99.
    for (const int intensity : {100, 250}) {
        const auto image = Rgb(30, 20, [](int x, int y) { return RGB(x * 8, y * 12, 0); });
        ASSERT_EQ(image->Feedback(30, 70, 100, intensity, nullptr, nullptr), 1);
        EXPECT_EQ(Pixels(*image), Pixels(*ninetyNine));
    }
}

TEST(FeedbackDeathTest, FailedAllocationsLeaveTheImageUnchanged) {
    InitEffectTables();
    // Runs under the same kind of memory limit as the drop shadow test, with the image and its
    // digest made beforehand. Feedback must return 0 before it has drawn even its first copy.
    EXPECT_IN_ONE_THREAD_CHILD({
        const auto image = Rgb(1200, 1000, [](int x, int y) { return RGB(x, y, 0); });
        const std::uint64_t before = PixelDigest(*image);
        if (!LimitAddressSpace(1 << 20))
            std::_Exit(3);
        const int result = image->Feedback(50, 50, 60, 50, nullptr, nullptr);
        std::_Exit(result == 0 && PixelDigest(*image) == before ? 0 : 1);
    });
}
