/*
 * Draws button frames and edges into small bitmaps filled with the grey 0x777777 and reads single
 * pixels back, so a pixel that still holds the grey shows where nothing was drawn. Expected
 * colours are looked up in the application palette, with alpha masked off on both sides of the
 * comparison. The tests also follow the caller's rectangle, which moves inwards by two pixels on
 * the drawn sides when an adjust flag is given.
 */
#include "platform/gdi/FrameControl.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>
#include <memory>

namespace frame_control_test {

namespace {

QRgb Role(QPalette::ColorRole role) {
    return QGuiApplication::palette().color(role).rgb() & 0xFFFFFF;
}

struct Surface {
    CDC screenLike;
    CBitmap bitmap;
    // Declared after the bitmap, so the context is destroyed before the bitmap selected into it.
    std::unique_ptr<CDC> dc;
    Surface(int width, int height) {
        EXPECT_TRUE(bitmap.CreateCompatibleBitmap(&screenLike, width, height));
        bitmap.GetImage().fill(0x777777);
        dc = CDC::CreateCompatibleDC(&screenLike);
        dc->SelectObject(&bitmap);
    }
    QRgb At(int x, int y) const { return bitmap.GetImage().pixel(x, y) & 0xFFFFFF; }
};

TEST(FrameControl, CheckedPushButtonIsSunkLikeAPushedOne) {
    Surface surface(10, 10);
    ASSERT_TRUE(
        DrawFrameControl(surface.dc.get(), RECT{0, 0, 10, 10}, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_CHECKED));
    EXPECT_EQ(surface.At(0, 0), Role(QPalette::Shadow));
    EXPECT_EQ(surface.At(9, 9), Role(QPalette::Light));
}

TEST(FrameControl, RadioFrameIsACentredCircleAndAdjustsTheRectangle) {
    // The circle takes the shorter side, 20, as its diameter and starts at (30 - 20) / 2 = 5, so
    // it covers columns 5 to 24 and column 25 is the first one untouched.
    Surface surface(30, 20);
    RECT rect{0, 0, 30, 20};
    ASSERT_TRUE(DrawFrameControl(surface.dc.get(), &rect, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_ADJUSTRECT));
    EXPECT_EQ(rect.left, 2);
    EXPECT_EQ(rect.top, 2);
    EXPECT_EQ(rect.right, 28);
    EXPECT_EQ(rect.bottom, 18);
    // A 20-pixel circle centred across: the corners of the rectangle stay as they were.
    EXPECT_EQ(surface.At(0, 0), 0x777777u);
    EXPECT_EQ(surface.At(4, 10), 0x777777u);  // left of the circle
    EXPECT_EQ(surface.At(5, 10), Role(QPalette::Dark));
    EXPECT_EQ(surface.At(25, 10), 0x777777u);
    EXPECT_EQ(surface.At(15, 10), Role(QPalette::Base));
    EXPECT_EQ(surface.At(5, 0), 0x777777u);
    EXPECT_EQ(surface.At(15, 0), Role(QPalette::Dark));  // top of the outer ring, in shadow
    EXPECT_EQ(surface.At(15, 19), Role(QPalette::Light));

    Surface checked(20, 20);
    RECT plain{0, 0, 20, 20};
    ASSERT_TRUE(DrawFrameControl(checked.dc.get(), &plain, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED));
    EXPECT_EQ(plain.right, 20);  // not adjusted without the flag
    EXPECT_EQ(checked.At(10, 10), Role(QPalette::WindowText));
}

TEST(FrameControl, EdgesColourTheNamedSidesAndAdjust) {
    struct Case {
        UINT edge;
        UINT flags;
        QPalette::ColorRole outerNear, outerFar, innerNear;
    };
    // The soft flag swaps the two light shades of the near sides: Midlight outside and Light
    // inside become Light outside and Midlight inside.
    const Case cases[] = {
        {EDGE_RAISED, BF_RECT, QPalette::Midlight, QPalette::Shadow, QPalette::Light},
        {EDGE_RAISED, BF_RECT | BF_SOFT, QPalette::Light, QPalette::Shadow, QPalette::Midlight},
        {EDGE_SUNKEN, BF_RECT, QPalette::Dark, QPalette::Light, QPalette::Shadow},
    };
    for (const Case& c : cases) {
        Surface surface(10, 8);
        RECT rect{0, 0, 10, 8};
        ASSERT_TRUE(DrawEdge(surface.dc.get(), &rect, c.edge, c.flags | BF_ADJUST));
        EXPECT_EQ(surface.At(4, 0), Role(c.outerNear)) << c.edge << " " << c.flags;
        EXPECT_EQ(surface.At(0, 4), Role(c.outerNear));
        EXPECT_EQ(surface.At(4, 7), Role(c.outerFar));
        EXPECT_EQ(surface.At(9, 4), Role(c.outerFar));
        EXPECT_EQ(surface.At(4, 1), Role(c.innerNear));
        EXPECT_EQ(surface.At(4, 4), 0x777777u);  // the inside is left alone
        EXPECT_EQ(rect.left, 2);
        EXPECT_EQ(rect.bottom, 6);
    }
    Surface surface(10, 8);
    RECT top{0, 0, 10, 8};
    // With the top side alone, the left column keeps its fill and only the top of the rectangle
    // moves.
    ASSERT_TRUE(DrawEdge(surface.dc.get(), &top, EDGE_RAISED, BF_TOP | BF_ADJUST));
    EXPECT_EQ(surface.At(0, 4), 0x777777u);
    EXPECT_EQ(top.top, 2);
    EXPECT_EQ(top.left, 0);
    // A rectangle of zero width is refused, and so is an edge value of 0 below.
    RECT empty{3, 3, 3, 8};
    EXPECT_FALSE(DrawEdge(surface.dc.get(), &empty, EDGE_RAISED, BF_RECT));
    EXPECT_FALSE(DrawEdge(surface.dc.get(), &top, 0, BF_RECT));
}

}  // namespace

}  // namespace frame_control_test
