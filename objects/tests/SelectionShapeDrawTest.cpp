// A custom shape drawn: the Alt key swapping the fitting methods, the mask's
// fill rule with an inner sub-path either way round, a path set from a
// shape, the shape painted into an image, and the editor's marks and node
// picking over the shown outline.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWindow>
#include <QtTest/QTest>
#include <memory>
#include <vector>

#include "image/Image.h"
#include "objects/SelectionShape.h"
#include "objects/tests/PathTestUtil.h"
#include "platform/gdi/DC.h"

namespace selection_shape_draw_test {

// The square (0, 0)-(side, side), nodes clockwise on screen from the
// top-left; A top-left, B top-right, the top side as horizontal edge and
// the right side as vertical edge.
void SquareShape(C_SelectionShape& shape, int side, int fitMode) {
    shape.m_outline->AddSubPath(NewSubPath({{0, 0}, {side, 0}, {side, side}, {0, side}}, true));
    shape.m_fitMode = fitMode;
    shape.m_refA = {0, 0};
    shape.m_refB = {1, 0};
    shape.m_horzStart = {0, 0};
    shape.m_horzEnd = {1, 0};
    shape.m_vertStart = {1, 0};
    shape.m_vertEnd = {2, 0};
}

// The application's idea of the held keys, as a key event leaves it.
class HeldAlt {
public:
    explicit HeldAlt(bool held) : m_held(held) {
        m_window.create();
        if (held)
            QTest::keyPress(&m_window, Qt::Key_Alt, Qt::AltModifier);
    }
    ~HeldAlt() {
        if (m_held)
            QTest::keyRelease(&m_window, Qt::Key_Alt, Qt::NoModifier);
    }

private:
    bool m_held;
    QWindow m_window;
};

TEST(SelectionShapeDraw, AltSwapsTheFittingMethods) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name};
    std::unique_ptr<QGuiApplication> app;
    if (!QGuiApplication::instance())
        app = std::make_unique<QGuiApplication>(argc, argv);
    // A drag of (30, 10) from (0, 0): the Points method turns the top side
    // onto the drag (B near its end); the Edges method stretches the square
    // to 30 x 10 (B on the top-right corner).
    struct Case {
        int fitMode;
        bool alt;
        bool edges;
    } const cases[] = {{0, false, false}, {0, true, true}, {1, false, true}, {1, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fit mode " << c.fitMode << (c.alt ? " with Alt" : ""));
        HeldAlt alt(c.alt);
        ASSERT_EQ((QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier) != 0, c.alt);
        C_SelectionShape shape;
        SquareShape(shape, 10, c.fitMode);
        RECT bounds{};
        const std::unique_ptr<C_CompoundPath> path(shape.MakePathForRect(0, 0, 30, 10, &bounds));
        ASSERT_NE(path, nullptr);
        const POINT b = Anchors(path->GetSubPath(0))[1];
        if (c.edges) {
            EXPECT_EQ(bounds, (RECT{0, 0, 30, 10}));
            EXPECT_EQ(b, (POINT{30, 0}));
        } else {
            // Turned in whole pixels, then scaled: about the drag's end.
            EXPECT_NEAR(b.x, 30, 4) << b;
            EXPECT_NEAR(b.y, 10, 2) << b;
        }
    }
}

TEST(SelectionShapeDraw, TheMaskCutsAHoleByTheRuleAndTheInnerDirection) {
    // An outer square 0..20 clockwise and an inner one 5..15 either way.
    struct Case {
        int fillRule;
        bool innerReversed;
        int centre;
    } const cases[] = {
        {0, false, 0},    // alternate: any inner sub-path is a hole
        {0, true, 0},     //
        {1, false, 255},  // winding: a same-way inner square adds to the count
        {1, true, 0},     // winding: one running the other way cancels it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rule " << c.fillRule << (c.innerReversed ? " reversed" : ""));
        C_SelectionShape shape;
        shape.m_outline->AddSubPath(c.innerReversed ? NewSubPath({{5, 5}, {5, 15}, {15, 15}, {15, 5}}, true)
                                                    : NewSubPath({{5, 5}, {15, 5}, {15, 15}, {5, 15}}, true));
        SquareShape(shape, 20, 1);
        shape.m_fillRule = c.fillRule;
        C_Image mask;
        RECT bounds{};
        BOOL failed = TRUE;
        ASSERT_TRUE(shape.RenderMask(&mask, &bounds, 50, 60, 70, 80, &failed));
        EXPECT_FALSE(failed);
        EXPECT_EQ(mask.GetPixelIndex(2, 2), 255);
        EXPECT_EQ(mask.GetPixelIndex(10, 10), c.centre);
        EXPECT_EQ(mask.GetPixelIndex(18, 10), 255);
    }
}

TEST(SelectionShapeDraw, SetFromShapePlacesTheFittedOutlineAtTheDragStart) {
    C_SelectionShape shape;
    SquareShape(shape, 10, 1);
    C_CompoundPath path;
    path.AddSubPath(NewSubPath({{1, 1}, {2, 2}}));
    path.AddSubPath(NewSubPath({{3, 3}, {4, 4}}));
    ASSERT_TRUE(path.SetFromShape(shape, 100, 40, 130, 60));
    ASSERT_EQ(path.GetSubPathCount(), 1);
    EXPECT_EQ(Anchors(path.GetSubPath(0)), (std::vector<POINT>{{100, 40}, {130, 40}, {130, 60}, {100, 60}}));

    // A shape that cannot be fitted leaves the path as it was.
    shape.m_vertEnd = {9, 0};
    EXPECT_FALSE(path.SetFromShape(shape, 0, 0, 5, 5));
    ASSERT_EQ(path.GetSubPathCount(), 1);
    EXPECT_EQ(Anchors(path.GetSubPath(0))[0], (POINT{100, 40}));
}

// ---- C_Image::DrawPath ----

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

struct Canvas {
    C_Image image;
    C_Image work;
    Canvas() {
        EXPECT_TRUE(image.Create(40, 40, true, nullptr, 0));
        image.FillRectRgb(kWhite, 0, 0, -1, -1);
        image.SetForegroundColor(kRed);
        EXPECT_TRUE(work.CreateMaskFor(image, 0, 0));
        work.FillBits(7);
    }
    COLORREF At(int x, int y) const { return image.GetPixelColor(x, y); }
};

TEST(SelectionShapeDraw, DrawPathFillsAndOutlinesTheFittedShape) {
    // The square stretched over (5, 5)-(25, 25).
    struct Case {
        bool filled;
        COLORREF inside;
        int workInside;
    } const cases[] = {{true, kRed, 255}, {false, kWhite, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filled ? "filled" : "outlined");
        C_SelectionShape shape;
        SquareShape(shape, 10, 1);
        Canvas canvas;
        EXPECT_EQ(canvas.image.DrawPath(canvas.work, shape, RECT{5, 5, 25, 25}, 0, 1, c.filled, false), 1);
        EXPECT_EQ(canvas.At(15, 15), c.inside);
        // The outline on all four sides, nothing outside it.
        EXPECT_EQ(canvas.At(5, 15), kRed);
        EXPECT_EQ(canvas.At(25, 15), kRed);
        EXPECT_EQ(canvas.At(15, 5), kRed);
        EXPECT_EQ(canvas.At(15, 25), kRed);
        EXPECT_EQ(canvas.At(3, 15), kWhite);
        EXPECT_EQ(canvas.At(27, 27), kWhite);
        // The work mask was cleared, then holds what was painted.
        EXPECT_EQ(canvas.work.GetPixelIndex(15, 15), c.workInside);
        EXPECT_EQ(canvas.work.GetPixelIndex(5, 15), 255);
        EXPECT_EQ(canvas.work.GetPixelIndex(35, 35), 0);
    }
}

TEST(SelectionShapeDraw, DrawPathFollowsTheDragAndTheFillRule) {
    // A drag from the bottom right to the top left mirrors the shape onto
    // the same square; the alternate rule leaves the inner square empty.
    C_SelectionShape shape;
    shape.m_outline->AddSubPath(NewSubPath({{5, 5}, {15, 5}, {15, 15}, {5, 15}}, true));
    SquareShape(shape, 20, 1);
    shape.m_fillRule = 0;
    Canvas canvas;
    EXPECT_EQ(canvas.image.DrawPath(canvas.work, shape, RECT{30, 30, 10, 10}, 0, 1, true, false), 1);
    EXPECT_EQ(canvas.At(12, 12), kRed);
    EXPECT_EQ(canvas.At(20, 20), kWhite);
    EXPECT_EQ(canvas.At(25, 20), kRed);  // the inner outline
    EXPECT_EQ(canvas.At(5, 5), kWhite);
}

TEST(SelectionShapeDraw, DrawPathOfAShapeNamingNoNodeDrawsNothing) {
    C_SelectionShape shape;
    SquareShape(shape, 10, 0);
    shape.m_refB = {7, 0};
    Canvas canvas;
    EXPECT_EQ(canvas.image.DrawPath(canvas.work, shape, RECT{5, 5, 25, 25}, 0, 1, true, false), 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(canvas.At(x, y), kWhite) << x << ", " << y;
    EXPECT_EQ(canvas.work.GetPixelIndex(15, 15), 7);
}

// ---- The editor's window ----

// A white 8-bit top-down surface of 80 x 80; a colour's red byte is the
// index drawn.
struct Screen {
    std::vector<BYTE> bits = std::vector<BYTE>(80 * 80, 255);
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
    int Count(int value) const {
        int n = 0;
        for (BYTE b : bits)
            n += b == value;
        return n;
    }
};

// The square of side 10 at (100, 200) shown at twice its size with the
// display rectangle's top-left at (20, 30).
void Shown(C_SelectionShape& shape) {
    shape.m_outline->AddSubPath(NewSubPath({{100, 200}, {110, 200}, {110, 210}, {100, 210}}, true));
    shape.m_outlineBounds = RECT{100, 200, 110, 210};
    shape.m_outlineWidth = 10;
    shape.m_outlineHeight = 10;
    shape.m_displayX = 20;
    shape.m_displayY = 30;
    shape.m_displayWidth = 20;
    shape.m_displayHeight = 20;
}

TEST(SelectionShapeDraw, EditorMarksSitOnTheShownNodes) {
    C_SelectionShape shape;
    Shown(shape);
    {
        Screen screen;
        shape.DrawAnchors(&screen.dc, RGB(10, 0, 0), 2);
        // Squares (x - 2, y - 2)-(x + 2, y + 2), right and bottom excluded, on
        // (20, 30), (40, 30), (40, 50), (20, 50).
        EXPECT_EQ(screen.Count(10), 4 * 16);
        for (const POINT p : {POINT{20, 30}, POINT{40, 30}, POINT{40, 50}, POINT{20, 50}}) {
            EXPECT_EQ(screen.At(p.x - 2, p.y - 2), 10) << p;
            EXPECT_EQ(screen.At(p.x + 1, p.y + 1), 10) << p;
            EXPECT_EQ(screen.At(p.x + 2, p.y), 255) << p;
        }
    }
    {
        Screen screen;
        shape.DrawReferenceMark(&screen.dc, 0, 2, RGB(20, 0, 0), 4);
        EXPECT_EQ(screen.Count(20), 64);
        EXPECT_EQ(screen.At(36, 46), 20);
        // A node that is not there draws nothing.
        shape.DrawReferenceMark(&screen.dc, 0, 4, RGB(30, 0, 0), 4);
        shape.DrawReferenceMark(&screen.dc, 1, 0, RGB(30, 0, 0), 4);
        EXPECT_EQ(screen.Count(30), 0);
    }
    {
        Screen screen;
        shape.DrawReferenceLine(&screen.dc, 0, 0, 0, 1, RGB(40, 0, 0));
        // The line along y = 30 between the marks, radius 4 at the first end
        // and 3 at the second.
        EXPECT_EQ(screen.At(30, 30), 40);
        EXPECT_EQ(screen.At(30, 31), 255);
        EXPECT_EQ(screen.At(16, 26), 40);
        EXPECT_EQ(screen.At(15, 30), 255);
        EXPECT_EQ(screen.At(37, 27), 40);
        EXPECT_EQ(screen.At(36, 26), 255);
        EXPECT_EQ(screen.At(43, 30), 255);
    }
}

TEST(SelectionShapeDraw, PickNodeMapsTheWindowPointBack) {
    struct Case {
        int wx, wy;
        int node;
    } const cases[] = {{21, 31, 0}, {39, 29, 1}, {45, 55, 2}, {18, 47, 3}, {29, 41, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wx << ", " << c.wy);
        C_SelectionShape shape;
        Shown(shape);
        int sub = -1, node = -1;
        shape.PickNode(c.wx, c.wy, &sub, &node);
        EXPECT_EQ(sub, 0);
        EXPECT_EQ(node, c.node);
    }
    // Before anything was shown the sizes are 0: no division by them.
    C_SelectionShape shape;
    shape.m_outline->AddSubPath(NewSubPath({{3, 3}, {9, 9}}));
    int sub = -1, node = -1;
    shape.PickNode(8, 8, &sub, &node);
    EXPECT_EQ(sub, 0);
    EXPECT_EQ(node, 0);
    Screen screen;
    shape.DrawAnchors(&screen.dc, RGB(50, 0, 0), 1);
    EXPECT_GT(screen.Count(50), 0);
}

}  // namespace selection_shape_draw_test
