#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "common/GlobalHelpers.h"
#include "effects/PhotoPackage.h"
#include "image/Image.h"
#include "paint/GradientModel.h"

namespace photo_package_test {

namespace {

void InitImageCore() {
    static const bool done = (InitGlobalHelpers(), InitDibLayout(), true);
    (void)done;
}

// Every pixel's bytes, top row first.
std::vector<int> Pixels(const C_Image& image) {
    int w = 0, h = 0;
    image.GetSize(w, h);
    const int n = image.Is24Bit() ? 3 : 1;
    std::vector<int> values;
    for (int y = 0; y < h; ++y) {
        const BYTE* p = image.GetPixelAddress(0, y);
        values.insert(values.end(), p, p + w * n);
    }
    return values;
}

CSize SizeOf(const C_Image& image) {
    int w = 0, h = 0;
    image.GetSize(w, h);
    return CSize(w, h);
}

constexpr COLORREF kWhite = RGB(255, 255, 255);

// A picture of one colour, so every print shows where it was put.
void MakeSolid(C_Image& image, int width, int height, COLORREF color) {
    ASSERT_TRUE(image.Create(width, height, true, nullptr, 0));
    image.FillColor(color);
}

// The smallest rectangle holding every pixel of the area that is not white.
CRect InkBounds(const C_Image& page, const RECT& area) {
    CRect bounds(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (page.GetPixelColor(x, y) != kWhite)
                bounds = CRect(std::min<int>(bounds.left, x), std::min<int>(bounds.top, y),
                               std::max<int>(bounds.right, x + 1), std::max<int>(bounds.bottom, y + 1));
    return bounds;
}

void SetTwoColors(C_GradientModel& model, COLORREF from, COLORREF to) {
    const C_GradientStopDef stops[] = {{static_cast<std::int32_t>(from), 2, 0, 50},
                                       {static_cast<std::int32_t>(to), 2, 100, 50}};
    C_GradientStopArray editable;
    editable.Assign(stops, 2, model.colorStops);
}

}  // namespace

// The page is 8 x 10 inches at the resolution; with crop and enlarge every
// print covers its print rectangle (the cell less the border, centred), in
// the cell its entry names. Cutting the picture to the print's proportions
// may leave a pixel of a side uncovered.
TEST(RenderPhotoPackage, PlacesEachPrintInItsCell) {
    InitImageCore();
    struct Case {
        int layout, dpi;
        CSize page, cell, print;
        CPoint first;
    };
    const Case cases[] = {
        {4, 100, {800, 1000}, {400, 500}, {376, 476}, {12, 12}},
        {0, 72, {576, 720}, {576, 360}, {486, 342}, {45, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        C_Image image;
        MakeSolid(image, 600, 400, RGB(200, 40, 60));
        ASSERT_TRUE(RenderPhotoPackage(image, c.layout, c.dpi, TRUE, TRUE, nullptr));
        EXPECT_TRUE(image.Is24Bit());
        EXPECT_EQ(SizeOf(image), c.page);
        const PhotoPackageLayout& layout = kPhotoPackageLayouts[c.layout];
        const PhotoPackagePlace first = GetPhotoPackagePlace(layout.entries[0], c.page.cx, c.page.cy);
        EXPECT_EQ(CRect(first.cell).Size(), c.cell);
        EXPECT_EQ(CRect(first.print), CRect(c.first, c.print));
        for (int i = 0; i < layout.count; ++i) {
            SCOPED_TRACE(i);
            const PhotoPackagePlace place = GetPhotoPackagePlace(layout.entries[i], c.page.cx, c.page.cy);
            const CRect ink = InkBounds(image, place.cell);
            EXPECT_EQ(CRect(IntersectRects(ink, place.print)), ink);  // nothing outside the print
            EXPECT_LE(ink.left - place.print.left, 1);
            EXPECT_LE(ink.top - place.print.top, 1);
            EXPECT_LE(place.print.right - ink.right, 1);
            EXPECT_LE(place.print.bottom - ink.bottom, 1);
            EXPECT_EQ(image.GetPixelColor(place.print.left + 5, place.print.top + 5), RGB(200, 40, 60));
        }
    }
}

// A landscape picture is turned for a portrait print (types 2 and 4) and kept
// as it is for a landscape one (type 1): without crop it fills the print's
// long side either way.
TEST(RenderPhotoPackage, TurnsThePictureToThePrintsOrientation) {
    InitImageCore();
    struct Case {
        int layout;
        CSize filled;  // the print's long side is covered
    };
    const Case cases[] = {
        {4, {317, 476}},   // 40 x 60 after the turn, in 376 x 476
        {10, {150, 226}},  // type 4 at 100 dpi: 176 x 226
        {0, {676, 451}},   // no turn: 60 x 40 in 676 x 476
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        C_Image image;
        MakeSolid(image, 60, 40, RGB(20, 90, 160));
        ASSERT_TRUE(RenderPhotoPackage(image, c.layout, 100, TRUE, FALSE, nullptr));
        int width = 0, height = 0;
        image.GetSize(width, height);
        const PhotoPackagePlace place =
            GetPhotoPackagePlace(kPhotoPackageLayouts[c.layout].entries[0], width, height);
        const CSize ink = InkBounds(image, place.cell).Size();
        EXPECT_LE(std::abs(ink.cx - c.filled.cx), 1) << ink.cx;
        EXPECT_LE(std::abs(ink.cy - c.filled.cy), 1) << ink.cy;
    }
}

// A stored index outside the table renders the nearest layout.
TEST(RenderPhotoPackage, HoldsTheLayoutIndexToTheTable) {
    InitImageCore();
    for (const auto& [given, used] : {std::pair{11, 10}, std::pair{-1, 0}}) {
        C_Image outside, inside;
        MakeSolid(outside, 30, 20, RGB(9, 99, 199));
        MakeSolid(inside, 30, 20, RGB(9, 99, 199));
        ASSERT_TRUE(RenderPhotoPackage(outside, given, 36, FALSE, FALSE, nullptr));
        ASSERT_TRUE(RenderPhotoPackage(inside, used, 36, FALSE, FALSE, nullptr));
        EXPECT_EQ(Pixels(outside), Pixels(inside)) << given;
    }
}

// Buttonized prints take the record's gradient; an index past the end of the
// store takes the first gradient, and an empty store leaves the default ramp.
TEST(RenderPhotoPackage, ButtonizesWithTheRecordsGradientOrTheFirst) {
    InitImageCore();
    C_GradientModel gradients[2];
    SetTwoColors(gradients[0], RGB(255, 0, 0), RGB(0, 0, 255));
    SetTwoColors(gradients[1], RGB(0, 255, 0), RGB(255, 255, 0));
    auto render = [&gradients](int index, int count, bool buttonize) {
        C_Image image;
        MakeSolid(image, 30, 20, RGB(128, 128, 128));
        PhotoPackageButtonize border;
        border.options.transparent = 0;
        border.options.gradientIndex = index;
        border.gradients = gradients;
        border.count = count;
        EXPECT_TRUE(RenderPhotoPackage(image, 5, 36, TRUE, TRUE, buttonize ? &border : nullptr));
        return Pixels(image);
    };
    const std::vector<int> first = render(0, 2, true);
    EXPECT_NE(first, render(0, 2, false));
    EXPECT_NE(first, render(1, 2, true));
    EXPECT_EQ(render(2, 2, true), first);
    EXPECT_EQ(render(-1, 2, true), first);
    EXPECT_NE(render(0, 0, true), first);
}

// A page that cannot be made leaves the picture as it was.
TEST(RenderPhotoPackage, FailsWithoutTouchingThePicture) {
    InitImageCore();
    C_Image image;
    MakeSolid(image, 7, 5, RGB(1, 2, 3));
    *image.GetPixelAddress(3, 2) = 77;
    const std::vector<int> before = Pixels(image);
    for (int dpi : {0, -72, 2000000, 300000000}) {
        EXPECT_FALSE(RenderPhotoPackage(image, 0, dpi, FALSE, FALSE, nullptr)) << dpi;
        EXPECT_EQ(Pixels(image), before) << dpi;
    }
    C_Image empty;
    EXPECT_FALSE(RenderPhotoPackage(empty, 0, 72, FALSE, FALSE, nullptr));
    EXPECT_FALSE(empty.IsValid());
}

}  // namespace photo_package_test
