// Fills, lines, shapes, strokes, text masks and warps drawn into images.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "image/BlendTables.h"
#include "image/ImageDraw.h"
#include "image/PixelBlend.h"
#include "image/PixelBuffer.h"
#include "image/tests/MaskTestUtil.h"
#include "image/tests/PixelTestUtil.h"
#include "platform/gdi/DC.h"

namespace image_draw_test {

namespace {

// Checks drawing into C_Image by painting small images and comparing single pixels, colour counts
// or whole byte hashes with values worked out by hand, by the blend helpers or from earlier
// output. The tests share nothing but the tables set up once for the suite. Each builds its own
// images, sets the foreground or background colour if the call draws with it, draws, and reads the
// pixels back. Clipping and fills come first, then tiles, masked copies, shapes, strokes and text,
// and last the warps, which take either a buffer of distances or four corners.
class ImageDraw : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, not before each one, so a test must not change
    // the tables in a way the next would notice.
    static void SetUpTestSuite() { InitImageTables(); }

    // An ASSERT in a helper leaves only the helper, so after a failed Create the calling test
    // still runs on. The return type must stay void for ASSERT to compile here.
    static void Make24(C_Image& image, int w, int h, COLORREF fill) {
        ASSERT_TRUE(image.Create(w, h, true, nullptr, 0));
        image.FillColor(fill);
    }
    // Pixels lie in memory as blue, green, red, so the bytes are swapped into a COLORREF. It reads
    // three bytes and checks no bounds: pass only 24-bit images and coordinates inside them.
    static COLORREF At(const C_Image& image, int x, int y) {
        const BYTE* p = image.GetPixelAddress(x, y);
        return RGB(p[2], p[1], p[0]);
    }
    // Counts exact matches only, so a pixel blended even slightly towards the colour is not
    // counted. Several tests use this to show that no blended pixels exist.
    static int CountColor(const C_Image& image, COLORREF color) {
        int w, h, n = 0;
        image.GetSize(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                n += At(image, x, y) == color;
        return n;
    }
};

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGrey = RGB(100, 100, 100);

TEST_F(ImageDraw, ClipToImage) {
    C_Image image;
    Make24(image, 10, 8, 0);
    // A right or bottom of -1 stands for the image's own edge, so the first row gives the full 10
    // x 8 although its start is negative. A left edge beyond the width gives an all-zero rectangle
    // rather than an inverted one, and a bottom of 20 is cut to 8.
    struct Row {
        RECT in;
        RECT out;
    } rows[] = {
        {{-5, -5, -1, -1}, {0, 0, 10, 8}},
        {{20, 0, 30, 5}, {0, 0, 0, 0}},
        {{2, 3, 4, 20}, {2, 3, 4, 8}},
    };
    for (const Row& r : rows) {
        RECT out;
        image.ClipToImage(r.in.left, r.in.top, r.in.right, r.in.bottom, out);
        EXPECT_EQ(CRect(out), CRect(r.out)) << r.in.left << "," << r.in.top;
    }
    C_Image empty;
    // Starts out non-empty, so the check passes only if the call really writes an empty result for
    // an image without pixels.
    RECT out{1, 1, 2, 2};
    empty.ClipToImage(0, 0, -1, -1, out);
    EXPECT_TRUE(CRect(out).IsRectEmpty());
}

TEST_F(ImageDraw, RectangleFillsAndGuideLines) {
    C_Image image;
    Make24(image, 6, 12, 0);
    // Extents of -1 reach to the image's edges: 6 x 12 gives 72 pixels. The result is 1 when
    // something was filled and 0 when the area starts at x = 6, just past the last column.
    EXPECT_EQ(image.FillRectRgb(kRed, 0, 0, -1, -1), 1);
    EXPECT_EQ(CountColor(image, kRed), 72);
    EXPECT_EQ(image.FillRectRgb(kBlue, 6, 0, 3, 3), 0);
    EXPECT_EQ(CountColor(image, kRed), 72);

    image.SetForegroundColor(kBlue);
    // Equal ends draw nothing because the end row is excluded. The next call gives the ends in
    // reverse, 9 then 2, and they are put in order first, so row 9 stays red.
    image.DrawVLine(0, 2, 5, 5);
    EXPECT_EQ(CountColor(image, kBlue), 0);
    image.DrawVLine(0, 2, 9, 2);  // rows 2 to 8
    for (int y = 0; y < 12; ++y)
        EXPECT_EQ(At(image, 2, y), y >= 2 && y <= 8 ? kBlue : kRed) << y;
    image.DrawHLine(0, 0, -4, 100);  // clamped to 0 .. width - 1, the end excluded
    EXPECT_EQ(At(image, 0, 0), kBlue);
    EXPECT_EQ(At(image, 4, 0), kBlue);
    EXPECT_EQ(At(image, 5, 0), kRed);

    C_Image indexed;
    ASSERT_TRUE(indexed.CreateGrey(4, 4));
    indexed.SetBackgroundIndex(20);
    // The first argument picks the background index over the foreground one. From (1, 1) a width
    // of 2 covers columns 1 and 2, and a height of -1 runs down to the last row. RowsOf shows
    // level 20 as '2'.
    EXPECT_EQ(indexed.FillRectWithColor(1, 1, 1, 2, -1), 1);
    EXPECT_EQ(RowsOf(indexed), (std::vector<std::string>{"....", ".22.", ".22.", ".22."}));
}

TEST_F(ImageDraw, MaskedFillsWeighOrSelectByTheMask) {
    C_Image mask;
    // '#' is 255, '.' is 0 and '3' is 30, so the mask holds full, empty and partial weights for
    // the cases below.
    MaskFromRows(mask, {"#.3", "3.#"});

    // Palette images: only where the mask byte equals the selector ('3' is 30).
    C_Image palette;
    auto table = GreyRamp(16);
    // This one entry decides the path: with it the image counts as a palette picture, where
    // indexes are selected and not blended. With a pure ramp it would be treated as grey.
    table[5] = {1, 2, 3, 0};  // not a grey ramp
    ASSERT_TRUE(palette.Create(3, 2, false, table.data(), 16));
    palette.ClearBits();
    palette.FillRectMaskedIndex(30, &mask, 7, RECT{0, 0, 3, 2}, RECT{0, 0, 3, 2}, POINT{0, 0});
    EXPECT_EQ(palette.GetPixelIndex(2, 0), 7);
    EXPECT_EQ(palette.GetPixelIndex(0, 1), 7);
    EXPECT_EQ(palette.GetPixelIndex(0, 0), 0);

    // Grey images with selector 0: the mask is inverted, so the colour goes where it is 0.
    C_Image grey;
    ASSERT_TRUE(grey.CreateGrey(3, 2));
    grey.ClearBits();
    grey.FillRectMaskedIndex(0, &mask, 200, RECT{0, 0, 3, 2}, RECT{0, 0, 3, 2}, POINT{0, 0});
    EXPECT_EQ(*grey.GetPixelAddress(1, 0), 200);
    EXPECT_EQ(*grey.GetPixelAddress(0, 0), 0);
    // The inverted mask byte 30 weighs 225, so the old level 0 is blended most of the way to 200.
    // Mask byte 255 weighs 0 and keeps the old level.
    EXPECT_EQ(*grey.GetPixelAddress(2, 0), BlendChannel(0, 200, 255 - 30));

    // 24-bit with an offset mask: the mask's (0, 0) lies on the image's (1, 1).
    C_Image image;
    Make24(image, 4, 3, 0);
    image.SetForegroundColor(kRed);
    // Image pixel (x, y) reads mask (x - 1, y - 1): (3, 2) reads 255 at (2, 1), (2, 1) reads 0 at
    // (1, 0), and (1, 2) reads the partial 30 at (0, 1). Pixel (0, 0) has no mask byte and stays
    // black.
    image.FillRectMasked(255, &mask, 0, 0, 0, -1, -1, 0, 0, -1, -1, POINT{1, 1});
    EXPECT_EQ(At(image, 1, 1), kRed);
    EXPECT_EQ(At(image, 0, 0), 0u);
    EXPECT_EQ(At(image, 2, 1), 0u);
    EXPECT_EQ(At(image, 3, 2), kRed);
    BYTE expected[3], black[3] = {0, 0, 0}, red[3];
    ColorRefToBgr(red, kRed);
    BlendPixelBgr(expected, black, red, 30);
    // Only the red byte is compared, since blending black with pure red leaves blue and green at
    // 0.
    EXPECT_EQ(image.GetPixelAddress(1, 2)[2], expected[2]);

    // Where the mask equals a value, with the two rectangles clipped against each other.
    C_Image target;
    Make24(target, 4, 3, 0);
    target.SetBackgroundColor(kBlue);
    // The image area is 3 x 3 from (1, 0), but the mask area has only two rows, so the fill stops
    // after row 1. Equality is exact: the bytes of 30 paint nothing, which leaves two blue pixels.
    target.FillWhereMaskEquals(255, &mask, 1, 1, 0, 3, 3, 0, 0, 3, 2);
    EXPECT_EQ(At(target, 1, 0), kBlue);  // mask (0, 0)
    EXPECT_EQ(At(target, 3, 1), kBlue);  // mask (2, 1)
    EXPECT_EQ(CountColor(target, kBlue), 2);
}

TEST_F(ImageDraw, TileFillStartsAtTheOriginsPatternColumn) {
    C_Image pattern;
    ASSERT_TRUE(pattern.Create(10, 10, true, nullptr, 0));
    // Red holds the column and blue the row, so a single pixel read back tells which pattern pixel
    // was used.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            BYTE* p = pattern.GetPixelAddress(x, y);
            p[0] = BYTE(y);
            p[1] = 0;
            p[2] = BYTE(x);  // red = the pattern column
        }
    C_Image image;
    Make24(image, 20, 4, 0);
    // The area starts at 13 - 13 = 0 and is 33 - 13 = 20 wide. Its first column shows pattern
    // column 13 mod 10 = 3, and seven pixels on the pattern starts again at 0.
    image.TileFill(13, 0, 13, 0, 33, 4, pattern, nullptr);
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(GetRValue(At(image, 0, y)), 3);
        EXPECT_EQ(GetRValue(At(image, 7, y)), 0);  // wrapped
        EXPECT_EQ(GetBValue(At(image, 0, y)), y);
    }
    // A negative origin wraps into the pattern too.
    // The area starts at (left - originX, top - originY).
    image.TileFill(-2, -1, 0, 0, 20, 4, pattern, nullptr);
    // The area starts at (0 + 2, 0 + 1), and the origin (-2, -1) wraps to pattern column 8 and row
    // 9. Pixel (1, 1) lies left of the area and still shows 4, from (13 + 1) mod 10.
    EXPECT_EQ(GetRValue(At(image, 2, 1)), 8);
    EXPECT_EQ(GetBValue(At(image, 2, 1)), 9);
    EXPECT_EQ(GetRValue(At(image, 1, 1)), 4);  // left as the first fill made it
}

TEST_F(ImageDraw, TileFillOnGreyImagesRepeatsLevelsThroughTheMask) {
    BuildLookupTables();
    C_Image pattern, image, mask;
    ASSERT_TRUE(pattern.CreateGrey(3, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            *pattern.GetPixelAddress(x, y) = BYTE(10 * x + 100 * y);
    ASSERT_TRUE(image.CreateGrey(7, 4));
    image.FillBits(200);
    ASSERT_TRUE(mask.CreateGrey(7, 4));
    mask.FillBits(255);
    *mask.GetPixelAddress(5, 3) = 0;
    image.TileFill(0, 0, 0, 0, 7, 4, pattern, &mask);
    // Pixel (4, 1) reads pattern (4 mod 3, 1 mod 2) = (1, 1), which is 10 + 100 = 110. Pixel (5,
    // 3) would get 120, but its mask byte is 0, so the 200 stays.
    const struct {
        int x, y, level;
    } cases[] = {{0, 0, 0}, {2, 0, 20}, {4, 1, 110}, {6, 2, 0}, {1, 3, 110}, {5, 3, 200}};
    for (const auto& c : cases)
        EXPECT_EQ(*image.GetPixelAddress(c.x, c.y), c.level) << c.x << "," << c.y;

    // A colour pattern or a palette picture leaves a grey image alone.
    C_Image colour;
    Make24(colour, 2, 2, RGB(1, 2, 3));
    // No mask is passed here, so nothing but the pattern's type keeps pixel (5, 3) at 200.
    image.TileFill(0, 0, 0, 0, 7, 4, colour, nullptr);
    EXPECT_EQ(*image.GetPixelAddress(5, 3), 200);
}

TEST_F(ImageDraw, CopyRectMaskedFromKeepsWhatTheMaskProtects) {
    auto table = GreyRamp(16);
    // A non-grey entry makes both images palette pictures, so whole indexes are copied and the
    // mask acts as a threshold instead of a weight.
    table[1] = {9, 9, 200, 0};
    C_Image target, source;
    ASSERT_TRUE(target.Create(4, 1, false, table.data(), 16));
    ASSERT_TRUE(source.Create(4, 1, false, table.data(), 16));
    target.FillIndex(1);
    source.FillIndex(2);
    C_Image mask;
    // The characters only set the size to 2 x 1; both bytes are then replaced by the two values on
    // either side of the threshold.
    MaskFromRows(mask, {"##"});
    *mask.GetPixelAddress(0, 0) = 128;
    *mask.GetPixelAddress(1, 0) = 127;
    // The mask lies at (1, 0) and so covers target columns 1 and 2 only. Columns 0 and 3 have no
    // mask byte and always take the source.
    target.CopyRectMaskedFrom(source, &mask, POINT{1, 0}, RECT{0, 0, 4, 1});
    EXPECT_EQ(target.GetPixelIndex(0, 0), 2);  // outside the mask
    EXPECT_EQ(target.GetPixelIndex(1, 0), 1);  // 128 keeps
    EXPECT_EQ(target.GetPixelIndex(2, 0), 2);  // 127 takes the source
    EXPECT_EQ(target.GetPixelIndex(3, 0), 2);

    C_Image a, b;
    Make24(a, 2, 2, RGB(200, 200, 200));
    Make24(b, 2, 2, RGB(0, 0, 0));
    C_Image protect;
    MaskFromRows(protect, {"#"});
    // The same rule in 24-bit: the 1 x 1 mask protects just the top-left pixel, and the other
    // pixels take the source's black.
    a.CopyRectMaskedFrom(b, &protect, POINT{0, 0}, RECT{0, 0, 2, 2});
    EXPECT_EQ(At(a, 0, 0), RGB(200, 200, 200));
    EXPECT_EQ(At(a, 1, 1), 0u);
}

TEST_F(ImageDraw, ShapesAreDrawnThroughAMaskInTheDrawingColour) {
    C_Image image;
    Make24(image, 100, 40, kGrey);
    image.SetForegroundColor(kRed);
    // The 0 after the corners selects the foreground colour; the ellipse below passes 1 and gets
    // the background colour. The last two arguments turn on filling and smoothing.
    ASSERT_TRUE(image.DrawShape(kShapeRectangle, 10, 10, 30, 30, 0, 1, true, false));
    EXPECT_EQ(At(image, 20, 20), kRed);
    EXPECT_EQ(At(image, 10, 10), kRed);
    EXPECT_EQ(At(image, 30, 30), kGrey);  // right and bottom excluded
    EXPECT_EQ(At(image, 5, 5), kGrey);

    // Outlined only: the inside stays.
    C_Image outline;
    Make24(outline, 40, 40, kGrey);
    outline.SetBackgroundColor(kBlue);
    ASSERT_TRUE(outline.DrawEllipseShape(0, 0, 40, 40, 1, 3, false, false));
    EXPECT_EQ(At(outline, 20, 20), kGrey);
    // Row 1 lies within the 3-pixel outline at the top of the ellipse, while the image's corner is
    // outside the curve.
    EXPECT_EQ(At(outline, 20, 1), kBlue);
    EXPECT_EQ(At(outline, 0, 0), kGrey);

    // The rounded rectangle's corners are cut by its 10 x 10 corner ellipses.
    C_Image rounded;
    Make24(rounded, 100, 40, kGrey);
    rounded.SetForegroundColor(kRed);
    ASSERT_TRUE(rounded.DrawShape(kShapeRoundedRectangle, 0, 0, 100, 40, 0, 1, true, false));
    EXPECT_EQ(At(rounded, 0, 0), kGrey);
    EXPECT_EQ(At(rounded, 50, 0), kRed);
    EXPECT_EQ(At(rounded, 0, 20), kRed);
    EXPECT_EQ(At(rounded, 6, 6), kRed);

    // Thick lines cover their width; anti-aliasing softens their edges.
    C_Image line;
    Make24(line, 30, 20, kGrey);
    line.SetForegroundColor(kBlue);
    // A width of 5 centred on row 10 covers rows 8 to 12.
    ASSERT_TRUE(line.DrawThickLine(5, 10, 25, 10, 0, 5, false));
    for (int y = 8; y <= 12; ++y)
        EXPECT_EQ(At(line, 15, y), kBlue) << y;
    EXPECT_EQ(At(line, 15, 4), kGrey);
    // Blue and grey together make up all 30 x 20 = 600 pixels, so without smoothing no mixed
    // colour appears.
    EXPECT_EQ(CountColor(line, kBlue) + CountColor(line, kGrey), 600);
    C_Image soft;
    Make24(soft, 30, 20, kGrey);
    soft.SetForegroundColor(kBlue);
    ASSERT_TRUE(soft.DrawThickLine(5, 10, 25, 10, 0, 5, true));
    EXPECT_EQ(At(soft, 15, 10), kBlue);
    // What is left after counting blue and grey are the mixed edge pixels, and smoothing must
    // produce at least one.
    EXPECT_GT(600 - CountColor(soft, kBlue) - CountColor(soft, kGrey), 0);

    C_Image empty;
    // An image without pixels makes the draw call report false.
    EXPECT_FALSE(empty.DrawShape(kShapeRectangle, 0, 0, 5, 5, 0, 1, true, false));
}

TEST_F(ImageDraw, StrokesFollowFiguresAndRecordTheirMask) {
    const POINT points[] = {{2, 2}, {12, 2}, {2, 8}, {12, 8}};
    const BYTE types[] = {PT_MOVETO, PT_LINETO, PT_MOVETO, PT_LINETO};  // two separate figures
    C_Image image;
    Make24(image, 20, 12, kGrey);
    image.SetForegroundColor(kRed);
    RECT bounds;
    ASSERT_TRUE(image.StrokePolylineBounds(4, points, types, 0, 2, &bounds, false));
    EXPECT_EQ(At(image, 7, 2), kRed);
    EXPECT_EQ(At(image, 7, 8), kRed);
    EXPECT_EQ(At(image, 7, 5), kGrey);  // no line joins the figures
    // The points span 2 to 12 and 2 to 8. The bounds add the width of 2 on each side, plus one for
    // the excluded right and bottom: 12 + 2 + 1 = 15 and 8 + 2 + 1 = 11.
    EXPECT_EQ(CRect(bounds), CRect(0, 0, 15, 11));

    C_Image strokeMask;
    ASSERT_TRUE(strokeMask.CreateGrey(20, 12));
    // Zeroed first, so that any non-zero byte found later comes from the stroke.
    strokeMask.ClearBits();
    C_Image target;
    Make24(target, 20, 12, kGrey);
    // Paints the stroke in the given colour and also writes 77 into the mask along it. The colour
    // stays behind as the target's foreground colour, so later foreground drawing on that image
    // uses it too.
    ASSERT_TRUE(target.StrokePolyline(strokeMask, kBlue, 77, 1, 4, points, types, false));
    EXPECT_EQ(At(target, 7, 2), kBlue);
    EXPECT_EQ(target.GetForegroundRgb(), kBlue);
    EXPECT_EQ(*strokeMask.GetPixelAddress(7, 2), 77);
    EXPECT_EQ(*strokeMask.GetPixelAddress(7, 5), 0);
}

TEST_F(ImageDraw, MaskReadBackReusesOrRecreatesTheMask) {
    auto dc = CDC::CreateCompatibleDC(nullptr);
    CBitmap small, wide;
    ASSERT_TRUE(small.CreateCompatibleBitmap(dc.get(), 40, 30));
    ASSERT_TRUE(wide.CreateCompatibleBitmap(dc.get(), 60, 30));
    dc->SelectObject(&small);
    dc->FillRect(RECT{0, 0, 3, 2}, GetStockBrush(WHITE_BRUSH));
    // Takes the bitmap out of the DC before its pixels are read. It also has to go before the end
    // of the test, since the bitmap is declared after the DC and is destroyed first.
    dc->SelectObject(nullptr);

    C_Image mask;
    ASSERT_TRUE(mask.CreateGrey(50, 50));
    // Old content that is neither 0 nor 255, so bytes left over from before would show up in the
    // checks on the cleared area.
    mask.FillBits(9);
    // A 40 x 30 bitmap fits into the 50 x 50 mask, so the mask keeps its size and (45, 45) lies
    // outside the bitmap.
    ASSERT_TRUE(mask.FromBitmapAsMask(&small));
    int w, h;
    mask.GetSize(w, h);
    EXPECT_EQ(w, 50);
    EXPECT_EQ(h, 50);
    // The bitmap lands at the top-left; the rest of the reused mask is cleared.
    EXPECT_EQ(*mask.GetPixelAddress(0, 0), 255);
    EXPECT_EQ(*mask.GetPixelAddress(2, 1), 255);
    EXPECT_EQ(*mask.GetPixelAddress(3, 0), 0);
    EXPECT_EQ(*mask.GetPixelAddress(45, 45), 0);

    // 60 columns do not fit into 50, so the mask is made anew at exactly the bitmap's size, and
    // its height drops from 50 to 30.
    ASSERT_TRUE(mask.FromBitmapAsMask(&wide));
    mask.GetSize(w, h);
    EXPECT_EQ(w, 60);
    EXPECT_EQ(h, 30);

    C_Image image;
    Make24(image, 8, 6, 0);
    std::unique_ptr<CDC> drawing;
    CBitmap bitmap;
    ASSERT_TRUE(mask.BeginMaskDrawing(image, drawing, bitmap));
    EXPECT_TRUE(mask.IsGrey());
    EXPECT_TRUE(bitmap.IsMono());
    C_Image none;
    // With a source image that has no pixels the call fails and the mask loses its own pixels as
    // well, so a caller cannot go on using the earlier mask.
    EXPECT_FALSE(mask.BeginMaskDrawing(none, drawing, bitmap));
    EXPECT_FALSE(mask.IsValid());
}

TEST_F(ImageDraw, TextMasksPaintTextAndOptionallyTheBox) {
    CFont font;
    LOGFONT lf{};
    // A negative height asks for the height of the characters themselves, without the font's
    // internal leading.
    lf.lfHeight = -24;
    lf.lfWeight = FW_BOLD;
    std::strcpy(lf.lfFaceName, "Arial");
    ASSERT_TRUE(font.CreateFontIndirect(&lf));

    C_Image image;
    Make24(image, 120, 60, kGrey);
    ASSERT_TRUE(image.DrawTextMask("HI", RECT{4, 4, 116, 56}, DT_LEFT, &font, TRANSPARENT, kRed, kBlue, 255));
    const int red = CountColor(image, kRed);
    // A loose lower bound, because the exact number of text pixels depends on the font that is
    // found.
    EXPECT_GT(red, 50);
    // Red and grey fill the whole image, so the text has hard edges with no mixed colours, and the
    // box colour passed in is not used in transparent mode.
    EXPECT_EQ(red + CountColor(image, kGrey), 120 * 60);  // the box is left alone

    C_Image boxed;
    Make24(boxed, 120, 60, kGrey);
    // The opaque box takes the full width of the rectangle but only the height of the text: (110,
    // 5) is blue far right of the letters, while (110, 55) is inside the rectangle and stays grey.
    ASSERT_TRUE(boxed.DrawTextMask("HI", RECT{4, 4, 116, 56}, DT_LEFT, &font, OPAQUE, kRed, kBlue, 255));
    EXPECT_EQ(At(boxed, 110, 5), kBlue);   // inside the text's lines
    EXPECT_EQ(At(boxed, 110, 55), kGrey);  // below the text's height
    EXPECT_EQ(At(boxed, 1, 1), kGrey);

    // 8-bit targets take the foreground index through the mask.
    C_Image grey;
    ASSERT_TRUE(grey.CreateGrey(120, 60));
    grey.ClearBits();
    ASSERT_TRUE(grey.DrawTextMask("HI", RECT{4, 4, 116, 56}, DT_LEFT, &font, OPAQUE, kRed, kBlue, 255));
    EXPECT_GT(CountNonZero(grey), 50);
}

// A distance buffer that maps each pixel of a w x h area onto the same pixel of the source.
void IdentityDistances(PixelBuffer& buffer, int w, int h) {
    // Eight bytes per pixel hold four 16-bit distances.
    ASSERT_TRUE(buffer.Allocate(w, h, 8));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The order is top, right, bottom, left. Opposite distances add up to w - 1 and h - 1;
            // in a 4 x 3 area pixel (1, 0) stores 0, 2, 2, 1.
            const std::uint16_t d[4] = {std::uint16_t(y), std::uint16_t(w - 1 - x), std::uint16_t(h - 1 - y),
                                        std::uint16_t(x)};
            // Copied bytewise, since the buffer hands out byte addresses and a 16-bit store
            // through them could break alignment and aliasing rules.
            std::memcpy(buffer.GetPixelAddress(x, y), d, sizeof d);
        }
}

TEST_F(ImageDraw, EnvelopeWarpWithStraightEdgesCopiesTheSource) {
    C_Image source;
    MaskFromRows(source, {"#.#.", ".##.", "#..#"});
    C_Image color;
    Make24(color, 4, 3, 0);
    for (int x = 0; x < 4; ++x)
        color.GetPixelAddress(x, 1)[2] = BYTE(40 * x);
    PixelBuffer distances;
    IdentityDistances(distances, 4, 3);
    const RECT all{0, 0, 4, 3};
    for (bool fast : {false, true}) {
        C_Image target, out;
        ASSERT_TRUE(target.CreateGrey(6, 5));
        target.FillBits(1);  // non-zero: compute everywhere
        Make24(out, 4, 3, 0);
        // The offset (1, 1) shifts the result in the target only, so the 6 x 5 target keeps a
        // border of ones. The colour output is written without the offset, which is why it is only
        // 4 x 3 and is read at (2, 1) for source column 2: 40 * 2 = 80.
        EXPECT_EQ(target.DrawBufferInRect(distances, source, &out, &color, fast, 1, 1, &all, nullptr), 0);
        EXPECT_EQ(*target.GetPixelAddress(0, 0), 1) << "outside the buffer";
        if (!fast) {
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 4; ++x)
                    EXPECT_EQ(*target.GetPixelAddress(x + 1, y + 1), *source.GetPixelAddress(x, y)) << x << y;
            EXPECT_EQ(GetRValue(At(out, 2, 1)), 80);
        } else {
            EXPECT_EQ(*target.GetPixelAddress(1, 1), 255);  // computed
            // Source (1, 0) is 0, so a computed pixel would be 0 here. The 255 shows that the fast
            // mode repeats the pixel before it.
            EXPECT_EQ(*target.GetPixelAddress(2, 1), 255);  // copied from its left neighbour
        }
    }
    // Only pixels already set are computed.
    C_Image sparse;
    ASSERT_TRUE(sparse.CreateGrey(4, 3));
    sparse.ClearBits();
    // Zero bytes in the target switch pixels off, so nothing is written, yet the call still
    // reports 0 for success.
    EXPECT_EQ(sparse.DrawBufferInRect(distances, source, nullptr, nullptr, false, 0, 0, &all, nullptr), 0);
    EXPECT_EQ(CountNonZero(sparse), 0);

    PixelBuffer none;
    // The result tells the causes apart: 1 for a buffer that was never allocated, 3 for a source
    // with no pixel set.
    EXPECT_EQ(sparse.DrawBufferInRect(none, source, nullptr, nullptr, false, 0, 0, nullptr, nullptr), 1);
    C_Image blank;
    ASSERT_TRUE(blank.CreateGrey(4, 3));
    blank.ClearBits();
    EXPECT_EQ(sparse.DrawBufferInRect(distances, blank, nullptr, nullptr, false, 0, 0, nullptr, nullptr), 3);
}

TEST_F(ImageDraw, EnvelopeProfileBendsTheMapping) {
    // A curve that sends every x fraction to the left edge.
    BYTE profile[520] = {};
    // The first 256 entries bend x and stay 0, the next 256 bend y and map each value to itself.
    for (int i = 0; i < 256; ++i)
        profile[256 + i] = BYTE(i);  // y unchanged
    C_Image source;
    MaskFromRows(source, {"#...", "#...", "#..."});
    PixelBuffer distances;
    IdentityDistances(distances, 4, 3);
    C_Image target;
    ASSERT_TRUE(target.CreateGrey(4, 3));
    target.FillBits(1);
    const RECT all{0, 0, 4, 3};
    EXPECT_EQ(target.DrawBufferInRect(distances, source, nullptr, nullptr, false, 0, 0, &all, profile), 0);
    // Every pixel reads column 0 of its own row, which is set, so all 4 * 3 = 12 become non-zero.
    // Without the profile only the first column's three would.
    EXPECT_EQ(CountNonZero(target), 12);
}

TEST_F(ImageDraw, FreeDistortOntoTheSourceRectangleReproducesIt) {
    C_Image source;
    MaskFromRows(source,
                 {"##########", "#........#", "#.######.#", "#.######.#", "#........#", "##########"});
    C_Image color;
    Make24(color, 10, 6, kGrey);
    C_Image target, out;
    // The corners go top-left, top-right, bottom-right, bottom-left. The target starts without
    // pixels and is created at the size of the box around the quadrilateral.
    EXPECT_EQ(target.DrawImageInQuad(0, 0, 10, 0, 10, 6, 0, 6, source, &out, &color, false, nullptr), 0);
    int w, h;
    target.GetSize(w, h);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 6);
    // Inside, away from the quadrilateral's edges, each pixel is the source's.
    for (int y = 1; y < 5; ++y)
        for (int x = 1; x < 9; ++x)
            EXPECT_EQ(*target.GetPixelAddress(x, y), *source.GetPixelAddress(x, y)) << x << "," << y;
    EXPECT_EQ(At(out, 3, 2), kGrey);

    // A quadrilateral half as wide samples every second source column.
    C_Image half;
    // Both colour images may be null when only the mask is wanted. Just the size is checked here,
    // in the fast mode.
    EXPECT_EQ(half.DrawImageInQuad(0, 0, 5, 0, 5, 6, 0, 6, source, nullptr, nullptr, true, nullptr), 0);
    half.GetSize(w, h);
    EXPECT_EQ(w, 5);

    // Degenerate: corners 2 and 4 equal; the mask is left as it was.
    C_Image kept;
    MaskFromRows(kept, {"#."});
    // Corners 2 and 4 both lie at (5, 5), so the shape encloses no area. The call returns 1 before
    // it touches the target's old pixels.
    EXPECT_EQ(kept.DrawImageInQuad(0, 0, 5, 5, 9, 9, 5, 5, source, nullptr, nullptr, false, nullptr), 1);
    EXPECT_EQ(RowsOf(kept), (std::vector<std::string>{"#."}));
    C_Image blank;
    ASSERT_TRUE(blank.CreateGrey(3, 3));
    blank.ClearBits();
    // A source mask with no pixel set gives 3, the same result as in DrawBufferInRect.
    EXPECT_EQ(kept.DrawImageInQuad(0, 0, 5, 0, 5, 5, 0, 5, blank, nullptr, nullptr, false, nullptr), 3);
}

// Onto an upright rectangle of the picture's own size, in each of the four
// orientations its corners can take: every pixel lands on its own or its
// mirrored place, the first and last columns and rows included.
TEST_F(ImageDraw, FreeDistortOntoItsOwnSizeCopiesOrMirrorsEveryPixel) {
    constexpr int kW = 6, kH = 4;
    C_Image mask, color;
    ASSERT_TRUE(mask.CreateGrey(kW, kH));
    Make24(color, kW, kH, 0);
    // Mask values run from 10 to 63 and are all different, because a step in x adds 10 and y adds
    // at most 3. A pixel that lands in the wrong place therefore cannot match by chance. The
    // colour values stay below 256 and do not wrap.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            *mask.GetPixelAddress(x, y) = static_cast<BYTE>(10 * (x + 1) + y);
            BYTE* p = color.GetPixelAddress(x, y);
            p[0] = static_cast<BYTE>(40 * x);
            p[1] = static_cast<BYTE>(60 * y);
            p[2] = static_cast<BYTE>(7 * (x + kW * y));
        }
    // The array holds four x, y pairs saying where the source's top-left, top-right, bottom-right
    // and bottom-left corners go. With the first pair at (kW, 0) the source's left edge lands on
    // the right, hence mirrorX.
    struct Case {
        const char* name;
        int c[8];
        bool mirrorX, mirrorY;
    } cases[] = {
        {"upright", {0, 0, kW, 0, kW, kH, 0, kH}, false, false},
        {"upright elsewhere", {-3, 7, kW - 3, 7, kW - 3, kH + 7, -3, kH + 7}, false, false},
        {"mirrored left-right", {kW, 0, 0, 0, 0, kH, kW, kH}, true, false},
        {"mirrored top-bottom", {0, kH, kW, kH, kW, 0, 0, 0}, false, true},
        {"turned half round", {kW, kH, 0, kH, 0, 0, kW, 0}, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const int* c = k.c;
        C_Image target, out;
        ASSERT_EQ(target.DrawImageInQuad(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], mask, &out, &color,
                                         false, nullptr),
                  0);
        int w = 0, h = 0;
        target.GetSize(w, h);
        // The target is only as large as the box around the corners and starts at its top-left.
        // The case shifted by (-3, 7) must therefore give the same 6 x 4 result as the unshifted
        // one.
        ASSERT_EQ(w, kW);
        ASSERT_EQ(h, kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // Mirrored, target column 0 reads source column 6 - 1 - 0 = 5. An offset of one
                // pixel in the warp would show up in the outer columns and rows.
                const int sx = k.mirrorX ? kW - 1 - x : x;
                const int sy = k.mirrorY ? kH - 1 - y : y;
                EXPECT_EQ(*target.GetPixelAddress(x, y), *mask.GetPixelAddress(sx, sy)) << x << "," << y;
                EXPECT_EQ(At(out, x, y), At(color, sx, sy)) << x << "," << y;
            }
    }
}

// Every byte of the warp pinned for quads of every kind: turned, concave,
// crossed, upright (corners on the same rows) and thin, in both qualities.
TEST_F(ImageDraw, DrawImageInQuadBytesByShape) {
    C_Image mask, color;
    ASSERT_TRUE(mask.CreateGrey(64, 48));
    ASSERT_TRUE(color.Create(64, 48, true, nullptr, 0));
    // The first four mask columns are 0 and the rest lie between 128 and 255, so the warp meets
    // both a clear strip and varying levels. The colour bytes stay below 256: 63 * 4 = 252 is the
    // largest.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            *mask.GetPixelAddress(x, y) = static_cast<BYTE>(x < 4 ? 0 : 128 + (x * 7 + y * 3) % 128);
            BYTE* p = color.GetPixelAddress(x, y);
            p[0] = static_cast<BYTE>(x * 4);
            p[1] = static_cast<BYTE>(y * 5);
            p[2] = static_cast<BYTE>((x ^ y) * 3);
        }
    // One warp per row: the corner pairs, the quality, and the hash of both outputs. Any change to
    // a single output byte needs a new hash, so update one only when the new pixels are known to
    // be right.
    struct Row {
        const char* name;
        int c[8];
        bool fast;
        std::uint64_t hash;
    } rows[] = {
        {"turned", {10, 3, 70, 20, 60, 60, 2, 45}, false, 15853594184953128198ull},
        {"turned draft", {10, 3, 70, 20, 60, 60, 2, 45}, true, 17176904442007745899ull},
        {"concave", {0, 0, 60, 10, 20, 20, 10, 60}, false, 479916037146819135ull},
        {"crossed", {0, 0, 50, 40, 50, 0, 0, 40}, false, 1307575445915226858ull},
        {"upright", {5, 5, 55, 5, 55, 45, 5, 45}, false, 7026679279703261600ull},
        {"upright draft", {5, 5, 55, 5, 55, 45, 5, 45}, true, 961053415716146043ull},
        {"thin", {0, 0, 100, 2, 100, 4, 0, 3}, false, 917316179871022456ull},
        {"counter-clockwise", {-20, 40, 30, 45, 35, -5, -15, -10}, false, 8368423182635102812ull},
        // Large enough to be cut into bands of rows on several threads.
        {"large turned", {10, 3, 900, 120, 800, 700, 2, 600}, false, 5154746791259681280ull},
        {"large turned draft", {10, 3, 900, 120, 800, 701, 2, 600}, true, 11859076773421522247ull},
    };
    for (const Row& row : rows) {
        C_Image target, out;
        const int* c = row.c;
        ASSERT_EQ(target.DrawImageInQuad(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], mask, &out, &color,
                                         row.fast, nullptr),
                  0)
            << row.name;
        // The start value and the multiplier are part of every pinned hash, so neither can change
        // without renewing all the rows. The unsigned 64-bit product wraps by definition and is
        // the same on every platform.
        std::uint64_t hash = 1469598103934665603ull;
        auto add = [&](const C_Image& image) {
            int w, h;
            image.GetSize(w, h);
            const int bytes = image.Is24Bit() ? 3 : 1;
            for (int y = 0; y < h; ++y) {
                const BYTE* p = image.GetPixelAddress(0, y);
                // Only the bytes that hold pixels are hashed, so the content of the row padding
                // has no effect.
                for (int i = 0; i < w * bytes; ++i)
                    hash = (hash ^ p[i]) * 1099511628211ull;
            }
            // Mixes in the size, so two images with equal bytes but different shapes differ: 50 x
            // 40 adds 50 * 65536 + 40 = 3276840.
            hash = (hash ^ static_cast<std::uint64_t>(w * 65536 + h)) * 1099511628211ull;
        };
        // The order matters, as each step builds on the hash so far: first the mask, then the
        // colours.
        add(target);
        add(out);
        EXPECT_EQ(hash, row.hash) << row.name;
    }
}

// A run of mask bytes that weighs 0 is skipped whole: every byte must match
// the weighing of each pixel, inverted or not, on odd widths and both depths.
TEST_F(ImageDraw, FillRectMaskedRunsMatchThePixelWeights) {
    // Returns the mask level for a pixel and is used both to fill the mask and to work out the
    // expected weight. Each branch must yield an int, since the return type is deduced.
    const auto maskByte = [](int x, int y) {
        switch (y) {
            case 0:
                return 255;
            case 1:
                return 0;
            case 2:  // runs of 255 and 0 of every length from 1 to 20, partial values between
            case 3:
                // Row 3 starts five entries further into the pattern, so the same runs begin at
                // other columns than in row 2.
                return MaskRunPattern()[(x + (y == 3 ? 5 : 0)) % MaskRunPattern().size()];
            default:
                // At row 4, x = 1 gives 57 and so 255, x = 3 gives 115 and so 0, and x = 6 gives
                // 202 and so the partial value 366 mod 256 = 110.
                return (x * 29 + y * 7) % 256 < 90 ? 255 : (x * 29 + y * 7) % 256 < 180 ? 0 : (x * 61) % 256;
        }
    };
    const COLORREF colour = RGB(200, 100, 50);
    for (const bool rgb : {true, false})
        for (const int selector : {0, 255})
            for (const int width : {1, 7, 13, 37, 461}) {
                SCOPED_TRACE(std::string(rgb ? "24-bit " : "grey ") + std::to_string(selector) + " " +
                             std::to_string(width));
                const int height = 7;
                C_Image mask, image, before;
                ASSERT_TRUE(mask.CreateGrey(width, height));
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        *mask.GetPixelAddress(x, y) = static_cast<BYTE>(maskByte(x, y));
                // The unbraced ASSERT_TRUE is fine here, as the macro is built to stand between if
                // and else.
                if (rgb)
                    ASSERT_TRUE(image.Create(width, height, true, nullptr, 0));
                else
                    ASSERT_TRUE(image.CreateGrey(width, height));
                // Fills every byte, the row padding included, with changing values, so a stray
                // write is seen there too.
                for (int i = 0; i < image.GetBitsSize(); ++i)
                    image.GetBits()[i] = static_cast<BYTE>(i * 41 + 3);
                // Kept as the state before the fill. Both the blending and the padding check
                // compare against it.
                ASSERT_TRUE(before.Copy(&image));
                BYTE bgr[3];
                ColorRefToBgr(bgr, colour);

                if (rgb)
                    image.FillRectMaskedRgb(selector, &mask, colour, RECT{0, 0, width, height},
                                            RECT{0, 0, width, height}, POINT{0, 0});
                else
                    image.FillRectMaskedIndex(selector, &mask, 77, RECT{0, 0, width, height},
                                              RECT{0, 0, width, height}, POINT{0, 0});

                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) {
                        // Selector 0 inverts the mask, so a byte of 30 weighs 225. With 255 the
                        // byte is the weight itself.
                        const int weight = selector == 0 ? 255 - maskByte(x, y) : maskByte(x, y);
                        const BYTE* was = before.GetPixelAddress(x, y);
                        const BYTE* got = image.GetPixelAddress(x, y);
                        if (rgb) {
                            // Weight 255 must give the exact colour and weight 0 the old bytes.
                            // Only weights between them go through the blend, whose rounding the
                            // fill has to match.
                            BYTE expected[3] = {was[0], was[1], was[2]};
                            if (weight == 255)
                                std::memcpy(expected, bgr, 3);
                            else if (weight != 0)
                                BlendPixelBgr(expected, was, bgr, weight);
                            ASSERT_EQ(std::memcmp(got, expected, 3), 0) << x << "," << y;
                        } else {
                            const int expected = weight == 255 ? 77
                                                 : weight == 0 ? *was
                                                               : BlendChannel(*was, 77, weight);
                            ASSERT_EQ(*got, expected) << x << "," << y;
                        }
                    }
                // The row padding is never written.
                for (int y = 0; y < height; ++y) {
                    const int used = width * (rgb ? 3 : 1);
                    // Compares from the last pixel's end to the end of the row: at width 7 a
                    // 24-bit row uses 21 bytes. If a row has no padding the length is 0 and memcmp
                    // reports equality.
                    EXPECT_EQ(std::memcmp(image.GetPixelAddress(0, y) + used,
                                          before.GetPixelAddress(0, y) + used, image.GetRowBytes() - used),
                              0);
                }
            }
}

}  // namespace

}  // namespace image_draw_test
