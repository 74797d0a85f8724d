// The Layer Palette's Blend Curves page with the curve graph control the
// program installs: drawing stores into the layer, the mode switch and Reset.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <array>
#include <cstring>
#include <memory>

#include "colour/CurveState.h"
#include "colour/ui/CurveGraphCtrl.h"
#include "colour/ui/CurveGraphRegistration.h"
#include "common/Sizes.h"
#include "common/ui/ColorButton.h"
#include "document/tests/DocumentTestSupport.h"
#include "document/ui/CurveGraphFactory.h"
#include "document/ui/LayerBlendCurves.h"
#include "document/ui/LayerPalette.h"
#include "document/ui/LayerPropertiesView.h"
#include "document/ui/tests/LayerPaletteTestSupport.h"
#include "platform/testing/QtApp.h"

namespace layer_blend_curves_test {

namespace {

using Table = std::array<BYTE, 256>;

// The control is made 258 pixels square: a plot of 256 pixels, client
// x = curve x + 1, client y = 256 - curve y.
constexpr int kSide = 258;
// Curve y grows upwards and client y downwards. At(40, 200) is client (41, 56), and the range 0 to
// 255 maps to 1 to 256 on both axes, one pixel inside the border.
QPoint At(int x, int y) {
    return QPoint(x + 1, 256 - y);
}

class LayerBlendCurvesTest : public DocumentTest {
protected:
    void SetUp() override {
        TestApp();
        InitDragTolerance();
        DocumentTest::SetUp();
        // Setting a null factory returns the one in place, which TearDown puts back. The
        // registration has to come before the palette is built, because the casts to
        // C_CurveGraphCtrl below rely on the page having made that control.
        previous = SetCurveGraphFactory(nullptr);
        RegisterCurveGraphControl();
        SetLayerPaletteHost(&host);
        host.frame = std::make_unique<CFrameWnd>();
        image = MakeImage(40, 30, {10, 20, 30});
        image->AttachDocument(&document);
        AddLayer(*image, 0, 0, 40, 30, {200, 0, 0});
        // Index 1 is the layer just added above the base image; Props() reads the same index, so
        // the tests look at the layer that the page edits.
        image->SetActiveLayerIndex(1);
        host.image = image.get();
        palette = std::make_unique<C_LayerPalette>();
        palette->UpdateView();
        palette->resize(700, 900);
        palette->show();
        QApplication::processEvents();
        auto* pages = dynamic_cast<C_LayerPropertiesView*>(palette->GetView()->GetPropertiesView());
        ASSERT_NE(pages, nullptr);
        QTabBar* tabs = pages->GetTabs();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        page = pages->GetBlendCurvesPage();
        for (int set = 0; set < 2; ++set) {
            ASSERT_NE(page->GetCurveControl(set), nullptr);
            graph[set] = dynamic_cast<C_CurveGraphCtrl*>(page->GetCurveControl(set)->GetWindow());
            ASSERT_NE(graph[set], nullptr);
            // With automatic squaring off, the resize to 258 pixels sets the size that the mapping
            // in At() depends on.
            graph[set]->SetAutoSquare(0);
            graph[set]->resize(kSide, kSide);
        }
        palette->Refresh();
        QApplication::processEvents();
    }
    // The palette is destroyed first, while its host, image and document still exist. Only then
    // are the host pointer and the previous factory put back and the frame released.
    void TearDown() override {
        palette.reset();
        SetLayerPaletteHost(nullptr);
        SetCurveGraphFactory(previous);
        host.frame.reset();
        DocumentTest::TearDown();
    }
    C_LayerProps& Props() { return *image->GetLayerProps(1); }
    // Returns a copy, so a table taken before a further edit can be compared with the layer's
    // state after it. Set 0 is the curve of this layer and set 1 that of the underlying one.
    Table LayerTable(int set, int channel) {
        Table t{};
        std::memcpy(t.data(), Props().m_blendCurveTables[set][channel], 256);
        return t;
    }
    void Draw(int set, QPoint from, QPoint to) {
        QTest::mousePress(graph[set], Qt::LeftButton, {}, from);
        // The stroke passes through its middle, so the control sees movement with the button held
        // and not just a jump to the end. From At(40, 200) to At(200, 60) that point is client
        // (121, 126).
        QTest::mouseMove(graph[set], (from + to) / 2);
        QTest::mouseMove(graph[set], to);
        QTest::mouseRelease(graph[set], Qt::LeftButton, {}, to);
        QApplication::processEvents();  // the control's notifications are posted
    }
    void ClickRadio(int id) {
        auto* radio = page->findChild<QRadioButton*>(QString::number(id));
        ASSERT_NE(radio, nullptr);
        // A radio button reacts only on its indicator and label, so the click goes near the left
        // edge; the centre of a wide button could miss both.
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(4, radio->height() / 2));
    }

    CurveGraphFactory previous = nullptr;
    PaletteFrame host;
    FakeDocument document;
    std::unique_ptr<C_LayeredImage> image;
    std::unique_ptr<C_LayerPalette> palette;
    C_LayerBlendCurves* page = nullptr;
    C_CurveGraphCtrl* graph[2] = {};
};

TEST_F(LayerBlendCurvesTest, FreehandDrawingStoresAndPointsModeKeepsElevenPointsOfIt) {
    ClickRadio(IDC_BLEND_FREEHAND_MODE);
    ASSERT_EQ(page->GetMode(), 0);
    EXPECT_TRUE(page->findChild<QPushButton*>("1751")->isVisible());
    // Emptied so that an entry found later must come from the stroke and not from the setup or the
    // mode switch.
    document.invalidated.clear();
    Draw(0, At(40, 200), At(200, 60));
    const Table drawn = LayerTable(0, 0);
    EXPECT_EQ(drawn[40], 200);
    EXPECT_EQ(drawn[200], 60);
    // A blank curve holds 255 everywhere, and the stroke begins at column 40, so column 20 must be
    // untouched.
    EXPECT_EQ(drawn[20], 255);
    EXPECT_NE(Props().m_blendCurvesActive, 0);
    EXPECT_FALSE(document.invalidated.empty());  // the layer is redrawn
    Table blank;
    blank.fill(255);
    EXPECT_EQ(LayerTable(1, 0), blank);

    ClickRadio(IDC_BLEND_POINTS_MODE);
    ASSERT_EQ(page->GetMode(), 1);
    EXPECT_FALSE(page->findChild<QPushButton*>("1751")->isVisible());
    const CurveState& curve = page->GetWorkingCurve(0, 0);
    EXPECT_EQ(curve.pointCount, 11);
    EXPECT_EQ(Props().m_blendCurveCounts[0][0], 11);
    const Table stored = LayerTable(0, 0);
    for (int x : {0, 32, 64, 96, 128, 160, 192, 224, 255})
        EXPECT_EQ(stored[x], drawn[x]) << x;
    // Between the kept points the curve is computed anew and may stray from the drawing, which
    // jumps at its ends, so only a rough match is asked for.
    for (int x = 0; x < 256; ++x)
        EXPECT_NEAR(stored[x], drawn[x], 40) << x;
}

TEST_F(LayerBlendCurvesTest, ResetOfThisLayerLeavesTheUnderlyingCurveAndTheControlBlank) {
    Draw(1, At(128, 255), At(128, 100));  // a point added on the blank curve and dragged down
    const Table under = LayerTable(1, 0);
    EXPECT_LT(under[128], 255);
    QTest::mouseClick(page->GetChannelButton(0, 1), Qt::LeftButton);
    Draw(0, At(128, 255), At(128, 50));
    EXPECT_LT(LayerTable(0, 1)[128], 255);
    EXPECT_EQ(LayerTable(0, 0)[128], 255);  // only the selected channel was edited

    QTest::mouseClick(page->findChild<QPushButton*>("1750"), Qt::LeftButton);
    QApplication::processEvents();
    // All four channels must be blank, not only the selected one. The step of 15 reaches both
    // ends, as 17 * 15 is 255.
    for (int c = 0; c < 4; ++c)
        for (int x = 0; x < 256; x += 15)
            ASSERT_EQ(LayerTable(0, c)[x], 255) << c << " " << x;
    EXPECT_EQ(LayerTable(1, 0), under);
    EXPECT_EQ(page->GetChannel(0), 1);
    BYTE table[256], freehand[256];
    int count = 0;
    POINT points[kCurveStatePoints];
    // Reads the curve from the control itself, which must follow the reset as well as the layer's
    // stored table.
    graph[0]->GetCurve(table, freehand, &count, points);
    EXPECT_EQ(table[128], 255);

    QTest::mouseClick(page->findChild<QPushButton*>("1798"), Qt::LeftButton);
    EXPECT_EQ(Props().m_blendCurvesActive, 0);
}

TEST_F(LayerBlendCurvesTest, TheControlsShowThePositionAsPercentages) {
    const QPoint at = At(128, 64);
    // Sent straight to the control with no button held, so it reports a position without drawing.
    // 128 and 64 are about a half and a quarter of the scale, hence 50% and 25%.
    QMouseEvent move(QEvent::MouseMove, at, graph[0]->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(graph[0], &move);
    EXPECT_EQ(page->findChild<QLineEdit*>("1341")->text(), QStringLiteral("50%"));
    EXPECT_EQ(page->findChild<QLineEdit*>("1505")->text(), QStringLiteral("25%"));
}

}  // namespace

}  // namespace layer_blend_curves_test
