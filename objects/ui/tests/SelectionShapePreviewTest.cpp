// The Custom Shape Editor's preview: the shape white on the button face,
// fitted into the window, with its anchors and reference marks in place.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QWidget>
#include <vector>

#include "common/GlobalHelpers.h"
#include "image/Image.h"
#include "objects/SelectionShape.h"
#include "objects/tests/PathTestUtil.h"
#include "platform/gdi/DC.h"
#include "platform/testing/QtApp.h"

namespace selection_shape_preview_test {

constexpr int kWidth = 64, kHeight = 44;

// The window's picture: a 24-bit top-down surface of its client size.
struct Surface {
    std::vector<BYTE> bits = std::vector<BYTE>(kWidth * kHeight * 3, 0x55);
    CDC dc;
    Surface() {
        BITMAPINFOHEADER header{};
        header.biSize = sizeof header;
        header.biWidth = kWidth;
        header.biHeight = -kHeight;
        header.biPlanes = 1;
        header.biBitCount = 24;
        EXPECT_TRUE(dc.AttachDib(&header, bits.data()));
    }
    COLORREF At(int x, int y) const {
        const BYTE* p = &bits[(static_cast<size_t>(y) * kWidth + x) * 3];
        return RGB(p[2], p[1], p[0]);
    }
};

class SelectionShapePreviewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        TestApp();
        static const bool done = (InitGlobalHelpers(), InitDibLayout(), true);
        (void)done;
    }
};

TEST_F(SelectionShapePreviewTest, TheShapeShowsWhiteOnTheFaceWithItsMarks) {
    QWidget window;
    window.resize(kWidth, kHeight);
    const QColor faceColour = window.palette().color(QPalette::Button);
    const COLORREF face = RGB(faceColour.red(), faceColour.green(), faceColour.blue());
    constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = 0, kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);
    // Fit mode 0 marks A (the top-left corner) red and B (the top-right)
    // blue; fit mode 1 draws the top edge red and the right edge blue.
    struct Mark {
        int x, y;
        COLORREF colour;
    };
    struct Case {
        int fitMode;
        Mark marks[3];
    } const cases[] = {
        {0, {{19, 9, kRed}, {40, 10, kBlue}, {43, 30, kBlack}}},
        {1, {{32, 12, kRed}, {42, 22, kBlue}, {23, 33, kBlack}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fitMode);
        // A square of 20 with a square hole of 10 (the alternate rule).
        C_SelectionShape shape;
        shape.m_outline->AddSubPath(NewSubPath({{5, 5}, {15, 5}, {15, 15}, {5, 15}}, true));
        shape.m_outline->AddSubPath(NewSubPath({{0, 0}, {20, 0}, {20, 20}, {0, 20}}, true));
        shape.m_fillRule = 0;
        shape.m_fitMode = c.fitMode;
        shape.m_refA = {0, 0};
        shape.m_refB = {1, 0};
        shape.m_horzStart = {0, 0};
        shape.m_horzEnd = {1, 0};
        shape.m_vertStart = {1, 0};
        shape.m_vertEnd = {2, 0};
        Surface surface;
        shape.DrawPreview(&window, &surface.dc);

        // 20 x 20 fits the client area less 4 pixels as it is, centred.
        EXPECT_EQ(shape.m_outlineBounds, (RECT{0, 0, 20, 20}));
        EXPECT_EQ(shape.m_outlineWidth, 20);
        EXPECT_EQ(shape.m_outlineHeight, 20);
        EXPECT_EQ(shape.m_displayX, 22);
        EXPECT_EQ(shape.m_displayY, 12);
        EXPECT_EQ(shape.m_displayWidth, 20);
        EXPECT_EQ(shape.m_displayHeight, 20);
        EXPECT_EQ(surface.At(25, 22), kWhite);                 // between the outer and the inner square
        EXPECT_EQ(surface.At(32, 22), face);                   // the hole
        EXPECT_EQ(surface.At(10, 22), RGB(0x55, 0x55, 0x55));  // around the picture: as the window was
        for (const Mark& m : c.marks)
            EXPECT_EQ(surface.At(m.x, m.y), m.colour) << m.x << ", " << m.y;
    }
}

}  // namespace selection_shape_preview_test
