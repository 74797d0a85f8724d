/*
 * Checks brush preview drawing by pixel: C_BrushDefinition draws through a memory DC into a 100 x
 * 100 bitmap, and the tests read that bitmap's QImage back. The fixture makes a new tip buffer,
 * bitmap and DC for each test, while the image core and the Qt application are set up once per
 * suite. The shape diagram test also compares the returned handle points with positions worked out
 * from the diagram size. The last test needs no fixture and looks only at the cached tip bitmap.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cmath>
#include <cstdlib>

#include "common/Sizes.h"
#include "image/tests/ImageTestUtil.h"
#include "paint/BrushDefinition.h"
#include "platform/gdi/DC.h"

namespace {

class BrushPreview : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitImageCore();
        if (QGuiApplication::instance() == nullptr) {
            // Must precede the application's constructor, which reads it; the final 0 keeps a
            // platform already set in the environment.
            setenv("QT_QPA_PLATFORM", "offscreen", 0);
            // QGuiApplication keeps references to argc and argv, so they must live as long as it
            // does, hence static.
            static int argc = 1;
            static char name[] = "qvtest";
            static char* argv[] = {name, nullptr};
            new QGuiApplication(argc, argv);  // lives until exit
        }
    }
    void SetUp() override {
        ASSERT_TRUE(tip_.CreateGrey(400, 400));
        ASSERT_TRUE(bitmap_.CreateCompatibleBitmap(&screenLike_, 100, 100));
        // Mid grey is neither black nor white, so pixels the drawing never touched can be told
        // apart.
        bitmap_.GetImage().fill(QColor(0x77, 0x77, 0x77));
        dc_ = CDC::CreateCompatibleDC(&screenLike_);
        dc_->SelectObject(&bitmap_);
    }
    // Drops the alpha byte so that results compare as plain 0xRRGGBB.
    QRgb At(int x, int y) const { return bitmap_.GetImage().pixel(x, y) & 0xFFFFFF; }
    // The box of the black pixels inside the frame.
    QRect BlackInside(const RECT& r) const {
        // Starts null, and uniting with a null rectangle gives the other one, so the box stays
        // null if no pixel is black.
        QRect box;
        for (int y = r.top + 1; y < r.bottom - 1; ++y)
            for (int x = r.left + 1; x < r.right - 1; ++x)
                if (At(x, y) == 0)
                    box |= QRect(x, y, 1, 1);
        return box;
    }

    C_Image tip_;
    CDC screenLike_;
    CBitmap bitmap_;
    // Declared last and so destroyed first, while the bitmap selected into it still exists.
    std::unique_ptr<CDC> dc_;
};

}  // namespace

// The tip is halved with its percentage until it fits the rectangle less 2
// pixels, then drawn black on white, centred, inside a black frame.
TEST_F(BrushPreview, DrawsTheFittedTipCentredInAFrame) {
    struct Case {
        int diameter, right, bottom, percent, drawn;
    };
    // For 100 in 40 x 60 the limit is 38: 100, 50, then 25 fits, so 25 percent.
    const Case cases[] = {{20, 40, 40, 100, 20}, {100, 40, 60, 25, 25}, {9, 30, 20, 100, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.diameter);
        // The cases share one bitmap: without this, (30, 20) in the third would still hold the
        // second's drawing.
        bitmap_.GetImage().fill(QColor(0x77, 0x77, 0x77));
        C_BrushDefinition brush;
        brush.SetShape(c.diameter, 100, 1, 25, 0, 100, 100);
        const RECT rect = {0, 0, c.right, c.bottom};
        EXPECT_EQ(brush.DrawPreview(tip_, dc_.get(), rect), c.percent);
        EXPECT_EQ(At(0, c.bottom / 2), 0u);
        EXPECT_EQ(At(c.right / 2, c.bottom - 1), 0u);
        // The rectangle's right and bottom are exclusive, so this pixel is just outside the frame.
        EXPECT_EQ(At(c.right, c.bottom), 0x777777u);
        EXPECT_EQ(At(1, 1), 0xFFFFFFu);
        const QRect box = BlackInside(rect);
        // The second case gives x = (40 - 25) / 2 = 7 and y = 17, so black may span 7..31 by
        // 17..41.
        const int x = (c.right - c.drawn) / 2, y = (c.bottom - c.drawn) / 2;
        EXPECT_GE(box.left(), x);
        EXPECT_GE(box.top(), y);
        EXPECT_LE(box.right(), x + c.drawn - 1);
        EXPECT_LE(box.bottom(), y + c.drawn - 1);
        EXPECT_EQ(At(x + c.drawn / 2, y + c.drawn / 2), 0u);
    }
}

// Two pictures show the colour picture with white outside the tip.
TEST_F(BrushPreview, ColourPictureShowsWhiteOutsideTheTip) {
    C_BrushDefinition brush;
    brush.m_pictureMode = C_BrushDefinition::kTwoPictures;
    brush.m_picture = std::make_unique<C_Image>();
    ASSERT_TRUE(brush.m_picture->CreateGrey(20, 20));
    brush.m_picture->FillBits(0);
    brush.m_picture->FillRectIndex(200, 0, 0, 10, 20);  // the left half is the tip
    brush.m_colourPicture = std::make_unique<C_Image>();
    ASSERT_TRUE(brush.m_colourPicture->Create(20, 20, true, nullptr, 0));
    brush.m_colourPicture->FillColor(RGB(255, 0, 0));
    brush.m_diameter = 20;
    C_Image colour;
    ASSERT_TRUE(colour.Create(400, 400, true, nullptr, 0));
    const RECT rect = {0, 0, 40, 40};
    // The 20-pixel picture lands on 10..29, its tip half on 10..19, so x = 14 and x = 25 fall on
    // either side of the edge.
    brush.DrawPreviewWithThreshold(tip_, &colour, dc_.get(), rect, false, false, 1);
    EXPECT_EQ(At(14, 20), 0xFF0000u);  // inside the tip: the colour picture
    EXPECT_EQ(At(25, 20), 0xFFFFFFu);  // outside: white
}

TEST_F(BrushPreview, ShapeDiagramHandles) {
    const int g = GetDragTolerance();
    const RECT rect = {0, 0, 100, 100};
    const int n = C_BrushDefinition::GetShapeDiagramSize(rect);
    ASSERT_GT(n, 10);
    const int length = n / 2 + (2 * g + 20) / 3;
    struct Case {
        int angle, roundness;
        POINT handle, roundA, roundB;
    };
    // Half the size, rounded: n = 81 would give m50 = 41, d50 = 21 and d100 = 41.
    const int m50 = (n * 50 + 50) / 100;
    const int d50 = (m50 + 1) / 2;
    const int d100 = (n + 1) / 2;
    const Case cases[] = {
        {0, 50, {50 + length, 50}, {50, 50 + d50}, {50, 50 - d50}},
        // A positive angle turns the handle up (counter-clockwise on screen).
        {90, 100, {50, 50 - length}, {50 + d100, 50}, {50 - d100, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        C_BrushDefinition brush;
        brush.SetShape(25, 0, 1, 25, c.angle, c.roundness, 100);
        C_Image mask;
        ASSERT_TRUE(mask.CreateGrey(100, 100));
        POINT handles[3] = {};
        brush.DrawShapeDiagram(mask, dc_.get(), rect, handles);
        // Allows one pixel of rounding on each axis.
        auto near = [](POINT a, POINT b) { return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1; };
        EXPECT_TRUE(near(handles[0], c.handle)) << handles[0].x << "," << handles[0].y;
        EXPECT_TRUE(near(handles[1], c.roundA)) << handles[1].x << "," << handles[1].y;
        EXPECT_TRUE(near(handles[2], c.roundB)) << handles[2].x << "," << handles[2].y;
    }
    // The shape is black on white: a wide flat ellipse at angle 0.
    C_BrushDefinition flat;
    flat.SetShape(25, 0, 1, 25, 0, 20, 100);
    C_Image mask;
    ASSERT_TRUE(mask.CreateGrey(100, 100));
    POINT handles[3] = {};
    bitmap_.GetImage().fill(QColor(0x77, 0x77, 0x77));
    flat.DrawShapeDiagram(mask, dc_.get(), rect, handles);
    // Near edge of the centred n x n square, used for x and y alike; n = 81 would give 10.
    const int top = (100 - n + 1) / 2;
    EXPECT_EQ(At(top + 2, 50), 0u);         // near the left end of the long axis
    EXPECT_EQ(At(50, top + 2), 0xFFFFFFu);  // far above the short axis
}

TEST(BrushTipBitmap, MadeOnce) {
    C_BrushDefinition brush;
    EXPECT_TRUE(brush.EnsureTipBitmap(36, 36));
    CBitmap* first = brush.m_tipBitmap.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetSize().cx, 36);
    // A different size still succeeds but keeps the first bitmap, as the unchanged pointer shows.
    EXPECT_TRUE(brush.EnsureTipBitmap(10, 10));
    EXPECT_EQ(brush.m_tipBitmap.get(), first);
}
