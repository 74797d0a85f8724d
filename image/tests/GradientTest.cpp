/*
 * Checks how colour ramps are built from gradient stops, how each shape turns a point into a ramp
 * index, and how an image is filled from the two. The first tests look at the 256-entry colour and
 * opacity tables alone, the next ones at the geometry that Setup derives and at the shape
 * functions that read it. The fill tests then run the whole path: shape gives an index, the index
 * picks a colour, and the mask weighs it into the pixel. Expected values are exact, so a change in
 * rounding shows up here. The image core and the lookup tables have to be set up before the first
 * test runs.
 */
#include "image/Gradient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "image/BlendTables.h"
#include "image/FillStyle.h"
#include "image/Image.h"
#include "image/tests/ImageTestUtil.h"

namespace gradient_test {

namespace {

struct Bgr {
    int b, g, r;
    bool operator==(const Bgr&) const = default;
};

// A colour table is 768 bytes, three for each of 256 entries in the order blue, green, red, so k
// must stay within 0..255.
Bgr Entry(const BYTE* table, int k) {
    return {table[k * 3], table[k * 3 + 1], table[k * 3 + 2]};
}

// GoogleTest prints a failing Bgr through this operator; without it a mismatch would be reported
// as raw bytes.
std::ostream& operator<<(std::ostream& os, const Bgr& c) {
    return os << "(" << c.b << "," << c.g << "," << c.r << ")";
}

// Kind 2 makes a stop use its own colour instead of a drawing colour. Only midpoints[0] is set, as
// it lies between stops 0 and 1. The stop count is left at its default of two.
C_GradientStops TwoStops(COLORREF a, BYTE from, BYTE midpoint, COLORREF b, BYTE to) {
    C_GradientStops stops;
    stops.kinds[0] = stops.kinds[1] = 2;
    stops.colors[0] = a;
    stops.colors[1] = b;
    stops.positions[0] = from;
    stops.positions[1] = to;
    stops.midpoints[0] = midpoint;
    return stops;
}

// The even mixes expected below come out of the multiply table, so the lookup tables are built
// once before any test in the suite.
class GradientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitImageCore();
        BuildLookupTables();
    }
};

// A COLORREF keeps red in its low byte, while table entries start with blue; this value therefore
// appears as (0, 0, 255) in a table.
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlue = 0xFF0000;

}  // namespace

// The seventh argument is the order flag: 1 puts the foreground at entry 0, 0 puts it at entry
// 255. The eighth says whether opacity stops are used.
TEST_F(GradientTest, DefaultStopsFollowTheOrderFlag) {
    BYTE table[768], opacity[256];
    C_GradientStops stops;
    BuildGradientTables(&stops, nullptr, table, opacity, kRed, kBlue, 1, 1);
    EXPECT_EQ(Entry(table, 0), (Bgr{0, 0, 255}));
    EXPECT_EQ(Entry(table, 255), (Bgr{255, 0, 0}));
    // The even mix: multiply(127, blue) + multiply(128, red) per channel.
    EXPECT_EQ(Entry(table, 128), (Bgr{127, 0, 128}));
    // Halfway between the start (0, 0, 255) and the even mix (127, 0, 128), with the halves cut:
    // 63.5 becomes 63 and 191.5 becomes 191.
    EXPECT_EQ(Entry(table, 64), (Bgr{63, 0, 191}));
    EXPECT_EQ(stops.colors[0], kRed);  // the list takes the drawing colours
    EXPECT_EQ(stops.table, table);
    // With no opacity stops given, the opacity table is still written, and it is fully opaque
    // throughout.
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(opacity[i], 255);

    BuildGradientTables(&stops, nullptr, table, opacity, kRed, kBlue, 0, 1);
    EXPECT_EQ(Entry(table, 0), (Bgr{255, 0, 0}));
    // The reversed table mirrors the forward one, so entry 127 holds what entry 255 - 127 = 128
    // held before.
    EXPECT_EQ(Entry(table, 127), (Bgr{127, 0, 128}));
    EXPECT_EQ(Entry(table, 255), (Bgr{0, 0, 255}));

    // Without a stop list: the same ends.
    BuildGradientTables(nullptr, nullptr, table, opacity, kRed, kBlue, 1, 0);
    EXPECT_EQ(Entry(table, 0), (Bgr{0, 0, 255}));
    EXPECT_EQ(Entry(table, 255), (Bgr{255, 0, 0}));
    // The ramp without stops is a straight line: entry k has blue k and red 255 - k, here 51 and
    // 204.
    EXPECT_EQ(Entry(table, 51), (Bgr{51, 0, 204}));
    BuildTwoColorRamp(table, opacity, kRed, kBlue, 0);
    EXPECT_EQ(Entry(table, 0), (Bgr{255, 0, 0}));
    // Reversed, entry 51 is the forward entry 204, so blue and red change places.
    EXPECT_EQ(Entry(table, 51), (Bgr{204, 0, 51}));
}

// Entries before the first stop repeat its colour and entries after the last stop repeat that one.
// Between them the ramp runs in two halves that meet in the even mix at the midpoint. In the first
// case entry 80 lies halfway from 40 to 120, so blue is (16 + 128) / 2 = 72. With the midpoint at
// 40, entry 120 lies halfway through the second half, so blue is (128 + 240) / 2 = 184.
TEST_F(GradientTest, StopPositionsAndMidpoints) {
    struct Case {
        BYTE from, midpoint, to;
        std::vector<std::pair<int, Bgr>> entries;
    };
    // 0x102030 is blue 16, green 32, red 48; 0xF0E0D0 blue 240, green 224, red 208; their
    // even mix through the multiply table is 128 in every channel.
    const Case cases[] = {
        {40,
         120,
         200,
         {{0, {16, 32, 48}},
          {39, {16, 32, 48}},
          {40, {16, 32, 48}},
          {120, {128, 128, 128}},
          {200, {240, 224, 208}},
          {255, {240, 224, 208}},
          {80, {72, 80, 88}}}},
        // Midpoint on the start: the first half writes nothing.
        {40, 40, 200, {{40, {128, 128, 128}}, {120, {184, 176, 168}}, {200, {240, 224, 208}}}},
        {0, 128, 255, {{0, {16, 32, 48}}, {255, {240, 224, 208}}}},
    };
    for (const Case& c : cases) {
        BYTE table[768] = {};
        C_GradientStops stops = TwoStops(0x102030, c.from, c.midpoint, 0xF0E0D0, c.to);
        // Both stops are of kind 2, so the red and blue passed here must not appear in any entry.
        stops.BuildTable(table, kRed, kBlue);
        for (const auto& [k, colour] : c.entries)
            EXPECT_EQ(Entry(table, k), colour) << "entry " << k << " midpoint " << int(c.midpoint);
    }
}

// A list is ordered when it has at least two stops and each midpoint lies between its neighbours,
// ends included. Passing false also turns down a list whose first stop depends on a drawing
// colour.
TEST_F(GradientTest, IsOrdered) {
    C_GradientStops stops;
    EXPECT_TRUE(stops.IsOrdered(true));
    EXPECT_FALSE(stops.IsOrdered(false));  // the first stop takes the foreground colour
    stops.kinds[0] = 2;
    EXPECT_TRUE(stops.IsOrdered(false));  // the last stop's kind is never looked at
    // A midpoint of 0 sits exactly on the first stop, which is still in order.
    stops.midpoints[0] = 0;
    EXPECT_TRUE(stops.IsOrdered(false));
    // 99 is one below the first stop at 100, and 201 further down is one above the last stop at
    // 200, so each limit is missed by the smallest step.
    C_GradientStops outside = TwoStops(0, 100, 99, 0, 200);
    EXPECT_FALSE(outside.IsOrdered(true));
    outside.midpoints[0] = 201;
    EXPECT_FALSE(outside.IsOrdered(true));
    stops.count = 1;
    EXPECT_FALSE(stops.IsOrdered(true));

    // Copy does not check the order: the midpoint of 201 that IsOrdered just refused arrives
    // unchanged.
    C_GradientStops copy;
    copy.Copy(outside);
    EXPECT_EQ(copy.positions[0], 100);
    EXPECT_EQ(copy.midpoints[0], 201);
    EXPECT_EQ(copy.table, nullptr);
    // Reset goes back to a usable list of two stops, the second one white, and drops the copied
    // midpoints.
    copy.Reset();
    EXPECT_EQ(copy.count, 2);
    EXPECT_EQ(copy.colors[1], 0xFFFFFFu);
    EXPECT_EQ(copy.midpoints[1], 50);
}

TEST_F(GradientTest, OpacityStops) {
    BYTE table[768], opacity[256];
    C_GradientStops colours, opacities;
    // Only the last stop gets its own value; the first keeps its default kind, which comes out as
    // opacity 255.
    opacities.kinds[1] = 2;
    opacities.colors[1] = 0x404040;  // the last stop at a quarter opacity
    // Used just as a recognisable address, to see that the call restores the pointer it found in
    // the opacity list.
    BYTE* const earlier = table;
    opacities.table = earlier;
    BuildGradientTables(&colours, &opacities, table, opacity, kRed, kBlue, 1, 1);
    EXPECT_EQ(opacity[0], 255);
    EXPECT_EQ(opacity[255], 0x40);
    EXPECT_EQ(opacities.table, earlier);  // never left pointing at the call's scratch
    // The order flag turns the opacity ramp round together with the colours, so the quarter
    // opacity moves to entry 0.
    BuildGradientTables(&colours, &opacities, table, opacity, kRed, kBlue, 0, 1);
    EXPECT_EQ(opacity[0], 0x40);
    EXPECT_EQ(opacity[255], 255);
    // With the last flag 0 the opacity stops are ignored; entry 0 would otherwise be 0x40 as in
    // the call above.
    BuildGradientTables(&colours, &opacities, table, opacity, kRed, kBlue, 0, 0);
    EXPECT_EQ(opacity[0], 255);
}

TEST_F(GradientTest, RepeatFold) {
    struct Case {
        std::int64_t value, limit;
        int expected;
    };
    // The limit is 256 per repeat. Even bands rise and odd bands fall: 300 of 512 is 44 into the
    // second band, giving 255 - 44 = 211, and 700 of 1024 is 188 into the third, giving 188.
    // Values below 0 give 0. Values from the limit upwards give 255, even though the last position
    // inside, 511, gives 0.
    const Case cases[] = {{-1, 512, 0},    {0, 512, 0},     {255, 512, 255},  {256, 512, 255},
                          {300, 512, 211}, {511, 512, 0},   {512, 512, 255},  {1000, 512, 255},
                          {255, 256, 255}, {256, 256, 255}, {700, 1024, 188}, {800, 1024, 223},
                          {1023, 1024, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(GradientRampMirrored(c.value, c.limit), c.expected) << c.value << " of " << c.limit;
}

// Linear positions are scaled around the centre, cut to a whole number and then shifted by half
// the range. With two repeats, y = 12 gives (12 - 25) / 50 * 512 = -133.12, cut to -133, plus 256
// = 123. The oval falls with distance from the centre: at (80, 25) it is 1 - 30 / 55.9, times 256,
// cut to 118. Kind 8 depends on direction instead: 255 straight up, 127 to the right, 0 straight
// down.
TEST_F(GradientTest, ShapesAtKnownPositions) {
    struct Case {
        int kind, angle, repeats;
        double x, y;
        int expected;
    };
    // Area 100 x 50, centre at 50 %: (50, 25), radiusX 50, radiusY 25.
    const Case cases[] = {
        {3, 0, 1, 10, 0, 0},     {3, 0, 1, 10, 25, 128}, {3, 0, 1, 10, 49, 250},  // angle 0 runs downwards
        {3, 90, 1, 25, 10, 192}, {3, 90, 1, 75, 10, 64},                          // angle 90 leftwards
        {3, 0, 2, 0, 0, 0},      {3, 0, 2, 0, 12, 123},  {3, 0, 2, 0, 37, 133},  {3, 0, 2, 0, 49, 10},
        {4, 0, 1, 50, 25, 255},  {4, 0, 1, 0, 25, 0},    {4, 0, 1, 25, 25, 128}, {5, 0, 1, 25, 25, 191},
        {5, 0, 1, 25, 35, 140},  {6, 0, 1, 25, 35, 153}, {7, 0, 1, 80, 25, 118}, {7, 0, 1, 50, 25, 255},
        {8, 0, 1, 50, 25, 255},  {8, 0, 1, 80, 25, 127}, {8, 0, 1, 50, 0, 255},  {8, 0, 1, 50, 50, 0},
    };
    for (const Case& c : cases) {
        C_FillStyle style;
        style.kind = static_cast<FillKind>(c.kind);
        style.angle = c.angle;
        style.repeats = c.repeats;
        C_GradientState state;
        // The rectangle starts at (7, 9) but the expected values assume a centre of (50, 25), so x
        // and y count from the corner of the area, not of the image.
        state.Setup(style, CRect(7, 9, 107, 59), nullptr, false);
        state.x = c.x;
        state.y = c.y;
        EXPECT_EQ(GetGradientShape(c.kind)(state), c.expected)
            << "kind " << c.kind << " at " << c.x << "," << c.y << " repeats " << c.repeats;
    }
    // The saw-tooth variant rises again instead of falling.
    C_FillStyle style;
    style.kind = kFillLinearGradient;
    style.repeats = 2;
    C_GradientState state;
    state.Setup(style, CRect(0, 0, 100, 50), nullptr, false);
    state.y = 37;
    // y = 37 scales to 122 + 256 = 378, which is 122 into the second band. The mirrored shape
    // gives 255 - 122 = 133 for the same point in the table above.
    EXPECT_EQ(GradientShapeLinear(state), 122);
    state.y = -100;
    EXPECT_EQ(GradientShapeLinear(state), 0);
    state.y = 500;
    EXPECT_EQ(GradientShapeLinear(state), 255);
}

TEST_F(GradientTest, SetupGeometry) {
    C_FillStyle style;
    style.kind = kFillDiamondGradient;
    style.centreXPercent = 20;
    style.centreYPercent = 100;
    style.repeats = 3;
    style.patternAngle = 90;
    style.patternScalePercent = 250;
    C_Image image;
    C_GradientState state;
    state.Setup(style, CRect(0, 0, 50, 1), &image, false);
    EXPECT_EQ(state.width, 50);
    EXPECT_EQ(state.height, 2);  // a side of 1 counts as 2
    EXPECT_EQ(state.centreX, 10);
    EXPECT_EQ(state.centreY, 2);
    // A radius reaches from the centre to the farther side: 10 to the left against 40 to the
    // right. The single radius is the diagonal of the two, the root of 40 * 40 + 2 * 2.
    EXPECT_EQ(state.radiusX, 40);
    EXPECT_EQ(state.radiusY, 2);
    EXPECT_DOUBLE_EQ(state.radius, std::sqrt(1604.0));
    // Three repeats need 3 * 256 steps, and the offset is half of that so that the centre falls in
    // the middle of the range.
    EXPECT_EQ(state.scale, 768);
    EXPECT_EQ(state.offset, 384);
    // The pattern angle is turned into radians with its sign reversed, so 90 degrees becomes minus
    // half pi.
    EXPECT_NEAR(state.patternAngle, -1.5707963267948966, 1e-15);
    EXPECT_DOUBLE_EQ(state.patternScale, 2.5);
    EXPECT_EQ(image.GetGradientShapeFunction(), GradientShapeDiamond);

    style.kind = kFillLinearGradient;
    state.Setup(style, CRect(0, 0, 1, 1), &image, false);
    EXPECT_EQ(state.centreX, 1);  // kind 3 always centres
    EXPECT_EQ(state.centreY, 1);
    EXPECT_EQ(image.GetGradientShapeFunction(), GradientShapeLinearMirrored);

    struct Slot {
        int kind;
        bool fallback;
        GradientShapeFunction expected;
    };
    // The same image is used for every row, and the call before left a linear shape in it, so the
    // first nullptr also shows that Setup clears an old function. The flag gives kind 10 the
    // mirrored linear shape but leaves kind 9 without one.
    const Slot gradientSlots[] = {{9, true, nullptr},
                                  {9, false, nullptr},
                                  {0, false, nullptr},
                                  {10, true, GradientShapeLinearMirrored},
                                  {8, false, GradientShapeRadial},
                                  {4, false, GradientShapeRectangle},
                                  {6, false, GradientShapeCross},
                                  {7, false, GradientShapeOval}};
    for (const Slot& s : gradientSlots) {
        style.kind = static_cast<FillKind>(s.kind);
        state.Setup(style, CRect(0, 0, 10, 10), &image, s.fallback);
        EXPECT_EQ(image.GetGradientShapeFunction(), s.expected) << s.kind;
    }

    // Zero radii are replaced, and no position gives a value outside 0..255.
    style.kind = kFillRectangleGradient;
    style.centreXPercent = 0;
    for (int kind = 3; kind <= 8; ++kind) {
        style.kind = static_cast<FillKind>(kind);
        state.Setup(style, CRect(0, 0, 0, 0), nullptr, false);
        // A side of 0 is not raised to 2 the way a side of 1 is; otherwise the radius here would
        // be at least 1.
        EXPECT_EQ(state.radiusX, 1e-12);
        // Dividing 1e300 by a radius of 1e-12 overflows a double to infinity, so the extreme
        // points go beyond merely distant ones. The result indexes 256-entry tables and has to
        // stay in range even then.
        for (double p : {-1e300, -3.0, 0.0, 0.5, 1e9, 1e300}) {
            state.x = p;
            state.y = -p / 2;
            const int v = GetGradientShape(kind)(state);
            EXPECT_GE(v, 0);
            EXPECT_LE(v, 255);
        }
    }
}

TEST_F(GradientTest, FillThroughMask) {
    C_FillStyle style;
    style.kind = kFillOvalGradient;
    style.keepOrder = 1;
    style.useOpacityStops = 0;
    C_Image grey;
    ASSERT_TRUE(grey.CreateGrey(3, 3));
    grey.FillBits(10);
    grey.SetForegroundColor(0xFFFFFF);
    grey.SetBackgroundColor(0x000000);
    // Whole image, no stops: entry p is 255 - p; the oval gives 170 at (1, 1).
    grey.FillGradientThroughMask(nullptr, style, nullptr, nullptr);
    // The centre is (1.5, 1.5) and the pixel lies a third of the radius away from it. Two thirds
    // of 256 is 170 after the cut, and 255 - 170 = 85.
    EXPECT_EQ(*grey.GetPixelAddress(1, 1), 85);

    // The area is the mask's box: (1, 1)-(3, 2), measured as 2 x 2 from its corner.
    C_Image mask;
    // Only two pixels are set below, and the box found from the mask depends on all the others
    // being 0.
    ASSERT_TRUE(mask.CreateGrey(3, 3));
    *mask.GetPixelAddress(1, 1) = 255;
    *mask.GetPixelAddress(2, 1) = 128;
    // The earlier fill changed every pixel, so the image goes back to 10 to show which ones the
    // mask leaves alone.
    grey.FillBits(10);
    grey.FillGradientThroughMask(&mask, style, nullptr, nullptr);
    // This pixel is the corner of the 2 x 2 area, a full radius from the centre, so its index is 0
    // and entry 0 is white.
    EXPECT_EQ(*grey.GetPixelAddress(1, 1), 255);
    // One step from the centre with a radius of 1.414 gives index 74, and 255 - 74 = 181. Weighing
    // gives (10 * 127 + 181 * 128) / 255, about 95.8.
    EXPECT_EQ(*grey.GetPixelAddress(2, 1), 96);  // blend of 10 and 181 at 128
    EXPECT_EQ(*grey.GetPixelAddress(0, 0), 10);
    EXPECT_EQ(*grey.GetPixelAddress(2, 2), 10);

    C_Image colour;
    ASSERT_TRUE(colour.Create(3, 3, true, nullptr, 0));
    colour.SetForegroundColor(kRed);
    colour.SetBackgroundColor(kBlue);
    colour.FillGradientThroughMask(&mask, style, nullptr, nullptr);
    const BYTE* p = colour.GetPixelAddress(1, 1);
    EXPECT_EQ(p[0], 0);  // index 0 with the order kept: the foreground
    EXPECT_EQ(p[2], 255);

    // Untouched: kinds outside 3..8, empty masks, palette images.
    struct Refused {
        int kind;
        bool emptyMask;
        bool palette;
    };
    // Each row breaks one condition only. The ordinary mask is 255 at (1, 1), so a fill that went
    // ahead would overwrite the 10 checked there.
    const Refused refused[] = {{9, false, false}, {2, false, false}, {4, true, false}, {4, false, true}};
    C_Image empty;
    ASSERT_TRUE(empty.CreateGrey(3, 3));
    std::vector<RGBQUAD> table(4, RGBQUAD{1, 2, 3, 0});
    for (const Refused& r : refused) {
        C_Image target;
        ASSERT_TRUE(r.palette ? target.Create(3, 3, false, table.data(), 4) : target.CreateGrey(3, 3));
        target.FillBits(10);
        style.kind = static_cast<FillKind>(r.kind);
        target.FillGradientThroughMask(r.emptyMask ? &empty : &mask, style, nullptr, nullptr);
        EXPECT_EQ(*target.GetPixelAddress(1, 1), 10) << r.kind;
    }
}

TEST_F(GradientTest, ConcurrentFillsDoNotShareScratch) {
    // Each thread builds its own tables and fills its own image; every result
    // must match the same work done alone.
    auto fill = [](int seed, std::vector<BYTE>& out) {
        C_GradientStops colours, opacities;
        opacities.kinds[1] = 2;
        opacities.colors[1] = RGB(seed * 20, 0, 0);
        C_FillStyle style;
        // Seeds 0 to 5 run through all six gradient kinds, 3 to 8, with one to three repeats and
        // both orders, so the threads work on different tables at the same time.
        style.kind = static_cast<FillKind>(3 + seed % 6);
        style.repeats = 1 + seed % 3;
        style.keepOrder = seed % 2;
        C_Image image;
        image.Create(64, 48, true, nullptr, 0);
        image.SetForegroundColor(RGB(seed * 30, 255 - seed * 10, seed * 7));
        image.SetBackgroundColor(RGB(seed * 3, seed * 11, 200));
        // Repeating the fill keeps the threads busy long enough for their work to overlap.
        for (int round = 0; round < 20; ++round)
            image.FillGradientThroughMask(nullptr, style, &colours, &opacities);
        const BYTE* bits = image.GetBits();
        out.assign(bits, bits + image.GetBitsSize());
    };
    constexpr int kThreads = 6;
    // Both vectors get their full size before any thread starts, so no element moves while a
    // thread writes to its own one.
    std::vector<std::vector<BYTE>> alone(kThreads), together(kThreads);
    for (int i = 0; i < kThreads; ++i)
        fill(i, alone[i]);
    std::vector<std::thread> threads;
    // std::thread copies its arguments, so the output has to be wrapped in std::ref to reach the
    // caller's vector.
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back(fill, i, std::ref(together[i]));
    // The results may be read only after every join, and a thread object destroyed while still
    // joinable would end the program.
    for (auto& t : threads)
        t.join();
    for (int i = 0; i < kThreads; ++i)
        EXPECT_EQ(alone[i], together[i]) << "thread " << i;
}

}  // namespace gradient_test
