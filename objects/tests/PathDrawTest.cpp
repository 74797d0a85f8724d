#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "image/FillStyle.h"
#include "image/tests/MaskTestUtil.h"
#include "image/tests/PixelTestUtil.h"
#include "objects/tests/PathTestUtil.h"
#include "platform/gdi/DC.h"

namespace path_draw_test {

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);

// A closed square with corners (l, t) and (r, b).
C_BezierPath* Square(int l, int t, int r, int b, bool selected = false) {
    C_BezierPath* p = NewSubPath({{l, t}, {r, t}, {r, b}, {l, b}}, true);
    p->SetSelected(selected ? TRUE : FALSE);
    return p;
}

void GreyMask(C_Image& mask, int w, int h, int value = 0) {
    ASSERT_TRUE(mask.CreateGrey(w, h));
    mask.FillBits(value);
}

COLORREF PixelOf(const C_Image& image, int x, int y) {
    const BYTE* p = image.GetPixelAddress(x, y);
    return RGB(p[2], p[1], p[0]);
}

struct FlatResult {
    int count;
    std::vector<POINT> points;
    std::vector<BYTE> types;
};

FlatResult FlattenPath(C_CompoundPath& path, int x, int y) {
    FlatResult r{0, {}, {}};
    r.count = path.Flatten(x, y, r.points, r.types);
    if (r.count <= 0) {
        EXPECT_TRUE(r.points.empty());
        EXPECT_TRUE(r.types.empty());
    }
    return r;
}

// Strokes and styles blend through the image core's tables.
class PathStroke : public testing::Test {
protected:
    static void SetUpTestSuite() { InitImageTables(); }
};

}  // namespace

// Fills: right and bottom edges stay out unless the outline is stroked too;
// only selected sub-paths when any is; a single node covers its pixel;
// alternate leaves a nested square's hole, winding fills it; (x, y) lands on
// the top-left pixel; old content is replaced.
TEST(PathFill, FillToImageCases) {
    struct Case {
        const char* name;
        std::vector<C_BezierPath*> (*make)();
        int x, y, fillMode;
        BOOL stroke;
        std::vector<std::string> rows;
    } cases[] = {
        {"interior",
         [] { return std::vector<C_BezierPath*>{Square(1, 1, 4, 4)}; },
         0,
         0,
         ALTERNATE,
         FALSE,
         {"......", ".###..", ".###..", ".###..", "......", "......"}},
        {"stroked",
         [] { return std::vector<C_BezierPath*>{Square(1, 1, 4, 4)}; },
         0,
         0,
         ALTERNATE,
         TRUE,
         {"......", ".####.", ".####.", ".####.", ".####.", "......"}},
        {"offset",
         [] { return std::vector<C_BezierPath*>{Square(11, 21, 14, 24)}; },
         10,
         20,
         ALTERNATE,
         FALSE,
         {"......", ".###..", ".###..", ".###..", "......", "......"}},
        {"selected only",
         [] {
             return std::vector<C_BezierPath*>{Square(0, 0, 2, 2), Square(3, 3, 5, 5, true)};
         },
         0,
         0,
         ALTERNATE,
         FALSE,
         {"......", "......", "......", "...##.", "...##.", "......"}},
        {"one node",
         [] {
             return std::vector<C_BezierPath*>{NewSubPath({{2, 3}})};
         },
         0,
         0,
         ALTERNATE,
         FALSE,
         {"......", "......", "......", "..#...", "......", "......"}},
        {"alternate hole",
         [] {
             return std::vector<C_BezierPath*>{Square(0, 0, 6, 6), Square(2, 2, 4, 4)};
         },
         0,
         0,
         ALTERNATE,
         FALSE,
         {"######", "######", "##..##", "##..##", "######", "######"}},
        {"winding fills",
         [] {
             return std::vector<C_BezierPath*>{Square(0, 0, 6, 6), Square(2, 2, 4, 4)};
         },
         0,
         0,
         WINDING,
         FALSE,
         {"######", "######", "######", "######", "######", "######"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C_CompoundPath path;
        for (C_BezierPath* p : c.make()) {
            path.AddSubPath(p);
        }
        C_Image mask;
        GreyMask(mask, 6, 6, 77);
        ASSERT_TRUE(path.FillToImage(c.x, c.y, &mask, c.fillMode, c.stroke));
        EXPECT_EQ(RowsOf(mask), c.rows);
        int w, h;
        mask.GetSize(w, h);
        EXPECT_EQ(w, 6);
        EXPECT_EQ(h, 6);
    }
}

// A mask that is missing or not grey is refused and left as it was; the
// sub-path fill takes its index regardless of selection and fails on a bad
// index without touching the mask.
TEST(PathFill, RefusalsAndSubPathFill) {
    C_CompoundPath path;
    path.AddSubPath(Square(3, 3, 5, 5, true));
    path.AddSubPath(Square(0, 0, 2, 2));  // index 0, not selected

    C_Image colour;
    ASSERT_TRUE(colour.Create(6, 6, true, nullptr, 0));
    colour.FillColor(kRed);
    EXPECT_FALSE(path.FillToImage(0, 0, &colour, ALTERNATE, FALSE));
    EXPECT_EQ(PixelOf(colour, 0, 0), kRed);
    EXPECT_FALSE(path.FillToImage(0, 0, nullptr, ALTERNATE, FALSE));

    C_Image mask;
    GreyMask(mask, 6, 6, 77);
    EXPECT_FALSE(path.FillSubPathToImage(2, 0, 0, &mask, ALTERNATE, FALSE));
    EXPECT_FALSE(path.FillSubPathToImage(-1, 0, 0, &mask, ALTERNATE, FALSE));
    EXPECT_FALSE(path.FillSubPathToImage(0, 0, 0, &colour, ALTERNATE, FALSE));
    EXPECT_EQ(*mask.GetPixelAddress(5, 5), 77);
    ASSERT_TRUE(path.FillSubPathToImage(0, 0, 0, &mask, ALTERNATE, FALSE));
    EXPECT_EQ(RowsOf(mask),
              (std::vector<std::string>{"##....", "##....", "......", "......", "......", "......"}));
}

// Flattening: a single node gives a move and the pixel to its right, closed;
// (x, y) is subtracted; a closed curve returns to its start; an empty path
// gives 0 and no arrays.
TEST(PathFlatten, PointsAndTypes) {
    C_CompoundPath path;
    EXPECT_EQ(FlattenPath(path, 0, 0).count, 0);

    path.AddSubPath(NewSubPath({{7, 9}}));
    FlatResult one = FlattenPath(path, 2, 4);
    ASSERT_EQ(one.count, 2);
    EXPECT_EQ(one.points[0], (POINT{5, 5}));
    EXPECT_EQ(one.points[1], (POINT{6, 5}));
    EXPECT_EQ(one.types[0], PT_MOVETO);
    EXPECT_EQ(one.types[1], PT_LINETO | PT_CLOSEFIGURE);

    C_CompoundPath curve;
    curve.AddSubPath(NewSubPath({{0, 0, 0, 0, 20, 0}, {40, 0, 0, 20, 0, 0}, {40, 40}}, true));
    FlatResult f = FlattenPath(curve, 0, 0);
    ASSERT_GT(f.count, 4);  // the curved segment is split
    EXPECT_EQ(f.types.front(), PT_MOVETO);
    EXPECT_EQ(f.points.back(), (POINT{0, 0}));
    EXPECT_EQ(f.types.back(), PT_LINETO | PT_CLOSEFIGURE);
    for (int i = 1; i < f.count; ++i) {
        EXPECT_EQ(f.types[i] & ~PT_CLOSEFIGURE, PT_LINETO) << i;
    }

    // Only the selected sub-path, when one is.
    curve.AddSubPath(Square(100, 100, 110, 110, true));
    FlatResult sel = FlattenPath(curve, 0, 0);
    ASSERT_EQ(sel.count, 5);
    EXPECT_EQ(sel.points[0], (POINT{100, 100}));
}

// Reused vectors come back holding that flattening alone, for the compound
// path and a single sub-path.
TEST(PathFlatten, RefillsReusedVectors) {
    std::vector<POINT> pts(7, POINT{9, 9});
    std::vector<BYTE> tps(7, PT_LINETO);
    C_CompoundPath path;
    path.AddSubPath(Square(1, 1, 3, 3, true));
    ASSERT_EQ(path.Flatten(0, 0, pts, tps), 5);
    EXPECT_EQ(pts.size(), 5u);
    EXPECT_EQ(tps.size(), 5u);
    EXPECT_EQ(pts[0], (POINT{1, 1}));
    EXPECT_EQ(tps[0], PT_MOVETO);

    const std::unique_ptr<C_BezierPath> one(NewSubPath({{7, 9}}));
    pts.assign(7, POINT{9, 9});
    tps.assign(7, PT_LINETO);
    ASSERT_EQ(one->Flatten(0, 0, pts, tps, TRUE, 0, -1), 2);
    EXPECT_EQ(pts, (std::vector<POINT>{{7, 9}, {7, 9}}));
    EXPECT_EQ(tps, (std::vector<BYTE>{PT_MOVETO, PT_LINETO}));

    C_CompoundPath empty;
    EXPECT_EQ(empty.Flatten(0, 0, pts, tps), 0);
    EXPECT_TRUE(pts.empty());
    EXPECT_TRUE(tps.empty());
}

// Stroking draws the flattened outline in the colour and marks it in the
// stroke mask with the mask value; nothing to flatten draws nothing and
// succeeds.
TEST_F(PathStroke, StrokeToImage) {
    C_CompoundPath path;
    path.AddSubPath(NewSubPath({{12, 13}, {18, 13}}));
    C_Image target;
    ASSERT_TRUE(target.Create(10, 6, true, nullptr, 0));
    target.FillColor(RGB(255, 255, 255));
    C_Image strokeMask;
    GreyMask(strokeMask, 10, 6);
    ASSERT_TRUE(path.StrokeToImage(10, 10, &target, &strokeMask, kRed, 200, 1, 0));
    for (int x = 0; x < 10; ++x) {
        const bool on = x >= 2 && x <= 8;
        EXPECT_EQ(PixelOf(target, x, 3), on ? kRed : RGB(255, 255, 255)) << x;
        EXPECT_EQ(*strokeMask.GetPixelAddress(x, 3), on ? 200 : 0) << x;
        EXPECT_EQ(PixelOf(target, x, 2), RGB(255, 255, 255)) << x;
    }
    // Without a stroke mask the image alone is drawn.
    C_Image plain;
    ASSERT_TRUE(plain.Create(10, 6, true, nullptr, 0));
    ASSERT_TRUE(path.StrokeToImage(10, 10, &plain, nullptr, kRed, 255, 1, 0));
    EXPECT_EQ(PixelOf(plain, 5, 3), kRed);

    C_CompoundPath empty;
    C_Image untouched;
    ASSERT_TRUE(untouched.Create(4, 4, true, nullptr, 0));
    untouched.FillColor(RGB(1, 2, 3));
    EXPECT_TRUE(empty.StrokeToImage(0, 0, &untouched, nullptr, kRed, 255, 3, 0));
    EXPECT_EQ(PixelOf(untouched, 1, 1), RGB(1, 2, 3));
}

// Painting along a path places brush dabs on the flattened points; nothing to
// flatten paints nothing.
TEST_F(PathStroke, PaintAlongPath) {
    C_Image tip;
    ASSERT_TRUE(tip.CreateGrey(1, 1));
    tip.FillBits(255);
    C_CompoundPath path;
    path.AddSubPath(NewSubPath({{0, 2}, {8, 2}}));
    C_Image target;
    ASSERT_TRUE(target.Create(10, 4, true, nullptr, 0));
    ASSERT_TRUE(path.PaintAlongPath(0, 0, &target, nullptr, 255, 4, kRed, &tip, nullptr, 1, 1, nullptr,
                                    RECT{0, 0, 10, 4}, nullptr, nullptr, nullptr, nullptr, nullptr, FALSE));
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(PixelOf(target, x, 2), x == 0 || x == 4 || x == 8 ? kRed : RGB(0, 0, 0)) << x;
    }
    C_CompoundPath empty;
    EXPECT_TRUE(empty.PaintAlongPath(0, 0, &target, nullptr, 255, 4, kRed, &tip, nullptr, 1, 1, nullptr,
                                     RECT{0, 0, 10, 4}, nullptr, nullptr, nullptr, nullptr, nullptr, FALSE));
}

// A solid fill style painted through the path's interior, softened by the
// feather.
TEST_F(PathStroke, FillWithStyle) {
    C_CompoundPath path;
    path.AddSubPath(Square(11, 11, 15, 15));
    C_FillStyle solid;
    C_Image target;
    ASSERT_TRUE(target.Create(8, 8, true, nullptr, 0));
    target.FillColor(RGB(255, 255, 255));
    ASSERT_TRUE(path.FillWithStyle(10, 10, solid, &target, nullptr, kRed, RGB(0, 0, 255), nullptr, nullptr, 0,
                                   255, nullptr, nullptr, nullptr));
    EXPECT_EQ(PixelOf(target, 2, 2), kRed);
    EXPECT_EQ(PixelOf(target, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(PixelOf(target, 5, 5), RGB(255, 255, 255));  // right and bottom edges stay out

    // Feathered: the edge is partly covered, the centre still wholly.
    C_CompoundPath big;
    big.AddSubPath(Square(2, 2, 14, 14));
    C_Image soft;
    ASSERT_TRUE(soft.Create(16, 16, true, nullptr, 0));
    soft.FillColor(RGB(255, 255, 255));
    ASSERT_TRUE(big.FillWithStyle(0, 0, solid, &soft, nullptr, kRed, RGB(0, 0, 255), nullptr, nullptr, 2, 255,
                                  nullptr, nullptr, nullptr));
    EXPECT_EQ(PixelOf(soft, 8, 8), kRed);
    const COLORREF edge = PixelOf(soft, 2, 8);
    EXPECT_NE(edge, kRed);
    EXPECT_NE(edge, RGB(255, 255, 255));

    C_Image none;
    EXPECT_FALSE(path.FillWithStyle(0, 0, solid, &none, nullptr, kRed, 0, nullptr, nullptr, 0, 255, nullptr,
                                    nullptr, nullptr));
}

// Every fill and flatten ends the drawing under way.
TEST(PathFill, FillsAndFlatteningEndDrawing) {
    C_CompoundPath path;
    path.AddSubPath(Square(1, 1, 3, 3));
    C_Image mask;
    GreyMask(mask, 4, 4);
    std::vector<POINT> pts;
    std::vector<BYTE> tps;
    for (int op = 0; op < 3; ++op) {
        C_CompoundPathTestAccess::SetDrawing(path, path.GetFirstSubPath(), 0);
        if (op == 0) {
            path.FillToImage(0, 0, &mask, ALTERNATE, FALSE);
        } else if (op == 1) {
            path.FillSubPathToImage(0, 0, 0, &mask, ALTERNATE, FALSE);
        } else {
            path.Flatten(0, 0, pts, tps);
        }
        EXPECT_FALSE(C_CompoundPathTestAccess::Drawing(path)) << op;
    }
}

namespace {

// On an 8-bit surface the red byte of a colour is the index drawn, and
// nothing is antialiased.
constexpr COLORREF kCurve = RGB(200, 0, 0);
constexpr COLORREF kHandle = RGB(100, 0, 0);
constexpr int kPaper = 255;

// A white 8-bit top-down surface (80 x 80, rows of 80 bytes) for the editing
// display.
struct Screen {
    std::vector<BYTE> bits = std::vector<BYTE>(80 * 80, kPaper);
    CDC dc;
    Screen() {
        BITMAPINFOHEADER header{};
        header.biSize = sizeof header;
        header.biWidth = 80;
        header.biHeight = -80;
        header.biPlanes = 1;
        header.biBitCount = 8;
        EXPECT_TRUE(dc.AttachDib(&header, bits.data()));
    }
    int At(int x, int y) const { return bits[static_cast<size_t>(y) * 80 + x]; }
    bool AllPaper() const {
        for (BYTE b : bits) {
            if (b != kPaper) {
                return false;
            }
        }
        return true;
    }
};

// An open selected straight sub-path: node 0 at (20, 40) unselected with its
// in handle (0, -12) shown (no part of the curve), node 1 at (60, 40)
// selected.
void HandlePath(C_CompoundPath& path) {
    C_BezierPath* p = NewSubPath({{20, 40, 0, -12, 0, 0, C_BezierNode::kInHandleShown},
                                  {60, 40, 0, 0, 0, 0, C_BezierNode::kSelected}});
    p->SetSelected(TRUE);
    path.AddSubPath(p);
}

}  // namespace

// Node boxes span anchor - r .. anchor + r with r = 2, or trunc(2 / zoom)
// below zoom 1; unselected nodes are filled with the handle colour, selected
// ones with the curve colour; a shown handle has a line and a knob.
TEST(PathEditDisplay, NodeBoxesAndHandlesByZoom) {
    struct Case {
        double zoom;
        int r;
    } cases[] = {{1.0, 2}, {4.0, 2}, {0.5, 4}, {0.25, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        C_CompoundPath path;
        HandlePath(path);
        Screen screen;
        path.DrawEditHandles(&screen.dc, FALSE, kCurve, kHandle, FALSE, FALSE, TRUE, FALSE, FALSE, c.zoom);
        // Node 0's box: outline in the curve colour, inside the handle colour.
        EXPECT_EQ(screen.At(20 - c.r, 40 - c.r), 200);
        EXPECT_EQ(screen.At(20 + c.r, 40 + c.r), 200);
        EXPECT_EQ(screen.At(20 - c.r - 1, 40 + c.r), kPaper);
        EXPECT_EQ(screen.At(20 + c.r + 1, 40 + c.r), kPaper);
        EXPECT_EQ(screen.At(20 - c.r + 1, 40 + c.r - 1), 100);
        // Node 1 is selected: filled with the curve colour.
        EXPECT_EQ(screen.At(60 - c.r + 1, 40 + c.r - 1), 200);
        // The handle's line, and its knob round (20, 28) in the handle colour.
        EXPECT_EQ(screen.At(20, 34), 100);
        EXPECT_EQ(screen.At(20, 28 - c.r), 100);
        EXPECT_EQ(screen.At(20, 28 - c.r - 1), kPaper);
    }
    // Handles and boxes only for selected sub-paths, and only when asked.
    C_CompoundPath path;
    HandlePath(path);
    Screen hidden;
    path.DrawEditHandles(&hidden.dc, FALSE, kCurve, kHandle, FALSE, FALSE, FALSE, FALSE, FALSE, 1.0);
    EXPECT_EQ(hidden.At(40, 40), 200);  // the curve itself
    EXPECT_EQ(hidden.At(20, 38), kPaper);
    path.GetFirstSubPath()->SetSelected(FALSE);
    Screen unselected;
    path.DrawEditHandles(&unselected.dc, FALSE, kCurve, kHandle, FALSE, FALSE, TRUE, FALSE, FALSE, 1.0);
    EXPECT_EQ(unselected.At(20, 38), kPaper);
}

// A single node shows as a diagonal cross 2r + 1 long; XOR mode draws grey
// and a second display restores the surface.
TEST(PathEditDisplay, CrossAndXor) {
    C_CompoundPath path;
    path.AddSubPath(NewSubPath({{30, 30}}));
    Screen screen;
    path.DrawEditHandles(&screen.dc, FALSE, kCurve, kHandle, FALSE, FALSE, TRUE, FALSE, FALSE, 1.0);
    // Two diagonals of about 2r + 1 = 5 pixels each through the node (the
    // surface decides how exact 45-degree lines round), nothing else.
    int drawn = 0;
    for (int y = 20; y < 40; ++y) {
        for (int x = 20; x < 40; ++x) {
            if (screen.At(x, y) == kPaper) {
                continue;
            }
            ++drawn;
            EXPECT_EQ(screen.At(x, y), 200);
            EXPECT_LE(std::abs(x - 30), 4) << x << "," << y;
            EXPECT_LE(std::abs(y - 30), 4) << x << "," << y;
            EXPECT_LE(std::abs(std::abs(x - 30) - std::abs(y - 30)), 1) << x << "," << y;
        }
    }
    EXPECT_GE(drawn, 9);
    EXPECT_LE(drawn, 12);

    C_CompoundPath line;
    line.AddSubPath(NewSubPath({{10, 50}, {70, 50}}));
    Screen xored;
    line.DrawEditHandles(&xored.dc, FALSE, kCurve, kHandle, TRUE, FALSE, TRUE, FALSE, FALSE, 1.0);
    EXPECT_EQ(xored.At(40, 50), 255 ^ 128);
    line.DrawEditHandles(&xored.dc, FALSE, kCurve, kHandle, TRUE, FALSE, TRUE, FALSE, FALSE, 1.0);
    EXPECT_TRUE(xored.AllPaper());
    EXPECT_EQ(xored.dc.GetROP2(), R2_COPYPEN);
}

// The drawing preview: the Bezier in the curve colour; with the Magnetic Pen
// the search corridor in dotted black around it; the marquee normalised, not
// filled.
TEST(PathEditDisplay, PreviewCorridorAndMarquee) {
    for (int radius : {0, 5}) {
        SCOPED_TRACE(radius);
        C_CompoundPath path;
        path.AddSubPath(NewSubPath({{10, 40}}));
        C_CompoundPathTestAccess::SetDrawing(path, path.GetFirstSubPath(), radius);
        C_CompoundPathTestAccess::SetPreview(path, {10, 40}, {20, 40}, {40, 40}, {50, 40});
        Screen screen;
        path.DrawEditHandles(&screen.dc, TRUE, kCurve, kHandle, FALSE, FALSE, FALSE, FALSE, FALSE, 1.0);
        EXPECT_EQ(screen.At(30, 40), 200);
        int above = 0, below = 0, cap = 0;
        for (int x = 10; x <= 50; ++x) {
            above += screen.At(x, 35) == 0;
            below += screen.At(x, 45) == 0;
        }
        for (int y = 35; y <= 45; ++y) {
            cap += screen.At(50, y) == 0;
        }
        if (radius == 0) {
            EXPECT_EQ(above + below + cap, 0);
        } else {
            EXPECT_GT(above, 5);
            EXPECT_GT(below, 5);
            EXPECT_GT(cap, 1);
        }
        // Without showPreview nothing of it is drawn.
        Screen plain;
        path.DrawEditHandles(&plain.dc, FALSE, kCurve, kHandle, FALSE, FALSE, FALSE, FALSE, FALSE, 1.0);
        EXPECT_EQ(plain.At(30, 40), kPaper);
    }
    C_CompoundPath path;
    C_CompoundPathTestAccess::SetMarquee(path, 30, 70, 10, 60);
    Screen screen;
    path.DrawEditHandles(&screen.dc, FALSE, kCurve, kHandle, FALSE, FALSE, FALSE, FALSE, FALSE, 1.0);
    int edge = 0;
    for (int x = 10; x < 30; ++x) {
        edge += screen.At(x, 60) == 0;
    }
    EXPECT_GT(edge, 3);
    EXPECT_EQ(screen.At(20, 65), kPaper);
    EXPECT_EQ(screen.At(20, 58), kPaper);
}

}  // namespace path_draw_test
