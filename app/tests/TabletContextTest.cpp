// The pen tablet's context on the main frame: the context it opens, the
// pressure of packets from the pen and its eraser end, the 1000 ms rule, the
// tablet messages it takes, and the pressure in the stroke queries and the
// magnetic pen. Tablet events are sent as a stylus gives them.

#include "app/TabletContext.h"

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMouseEvent>
#include <cstring>

#include "app/MainFrame.h"
#include "app/tests/MainFrameTestSupport.h"
#include "image/Image.h"
#include "paint/BrushDefinition.h"
#include "platform/System.h"
#include "platform/ui/tests/TabletEvents.h"

namespace {

class TabletContextTest : public MainFrameFixture {
protected:
    // A shown main window with its tablet context, on the test's clock. The
    // first tablet event makes the tablet known; a context made before it opens then.
    CMainFrame* FrameWithTablet() {
        CMainFrame* frame = LoadedFrame();
        frame->InitAndShow(SW_SHOWNORMAL);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame));
        stylus_.Proximity(stylus_.pen, true);
        Deliver();
        C_TabletContext* tablet = frame->GetTabletContext();
        EXPECT_NE(nullptr, tablet);
        if (tablet) {
            EXPECT_EQ(1, tablet->IsLoaded());
            EXPECT_NE(nullptr, tablet->GetContext());
            tablet->SetClock([this] { return now_; });
        }
        return frame;
    }
    static void Deliver() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    static QWidget* Canvas(CMainFrame* frame) { return frame->GetMdiArea()->viewport(); }
    // A pen or eraser event over the frame; its packet reaches the context.
    void Pen(CMainFrame* frame, const QPointingDevice& device, QEvent::Type type, qreal pressure, bool tip) {
        point_ += QPointF(1, 1);
        stylus_.Send(Canvas(frame), type, device, point_, pressure,
                     type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton,
                     tip ? Qt::LeftButton : Qt::NoButton);
        Deliver();
    }
    void PenDown(CMainFrame* frame, qreal pressure) {
        Pen(frame, stylus_.pen, QEvent::TabletMove, pressure, true);
    }
    void MouseMove(CMainFrame* frame) {
        const QPointF at(30, 30);
        QMouseEvent move(QEvent::MouseMove, at, Canvas(frame)->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(Canvas(frame), &move);
    }
    static int Pressure(CMainFrame* frame, int* active = nullptr) {
        return frame->GetTabletContext()->GetPressure(active);
    }

    TestStylus stylus_;
    DWORD now_ = 10000;
    QPointF point_{20, 20};
};

TEST_F(TabletContextTest, OpensItsContextOnTheMainWindowAndClosesWithIt) {
    CMainFrame* frame = FrameWithTablet();
    C_TabletContext* tablet = frame->GetTabletContext();
    ASSERT_NE(nullptr, tablet);
    int active = 7;
    EXPECT_EQ(255, tablet->GetPressure(&active));  // no packet yet
    EXPECT_EQ(0, active);
    const HCTX context = tablet->GetContext();
    LOGCONTEXTA lc{};
    ASSERT_TRUE(tablet->WTGetA(context, &lc));
    EXPECT_STREQ("QuorvistTabletCtrl", lc.lcName);
    EXPECT_NE(0u, lc.lcOptions & CXO_MESSAGES);
    EXPECT_EQ(0x5E0u, lc.lcPktData);
    EXPECT_EQ(0u, lc.lcPktMode);
    EXPECT_EQ(lc.lcBtnDnMask, lc.lcBtnUpMask);
    EXPECT_EQ(0, lc.lcInOrgX);
    EXPECT_EQ(kWintabAxisMax, lc.lcInExtX);
    EXPECT_EQ(kWintabAxisMax, lc.lcInExtY);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), lc.lcOutExtX);
    EXPECT_EQ(-GetSystemMetrics(SM_CYSCREEN), lc.lcOutExtY);

    // The window's end closes the context and unloads the library.
    Close(frame);
    EXPECT_EQ(nullptr, frame->GetTabletContext());
    EXPECT_FALSE(WTGetA(context, &lc));
}

TEST_F(TabletContextTest, PacketPressureFollowsTheCursorsRanges) {
    CMainFrame* frame = FrameWithTablet();
    // The pen's marks are 16/32, the eraser's 100/200, the axis 0..1023.
    struct Row {
        bool eraser;
        QEvent::Type type;
        qreal pressure;
        bool tip;
        int expected;
    };
    const Row rows[] = {
        {false, QEvent::TabletMove, 0.0, false, 0},            // axis minimum, tip up
        {false, QEvent::TabletMove, 1.0, false, 255},          // axis maximum
        {false, QEvent::TabletPress, 32 / 1023.0, true, 0},    // tip down at the press mark
        {false, QEvent::TabletMove, 0.5, true, 124},           // (512 - 32) * 255 / 991
        {false, QEvent::TabletMove, 0.25, true, 58},           // (256 - 32) * 255 / 991
        {false, QEvent::TabletMove, 1.0, true, 255},           //
        {true, QEvent::TabletPress, 200 / 1023.0, true, 0},    // the eraser's own press mark, read first
        {true, QEvent::TabletMove, 600 / 1023.0, true, 124},   // (600 - 200) * 255 / 823
        {true, QEvent::TabletMove, 600 / 1023.0, false, 150},  // tip up: the axis
        {false, QEvent::TabletMove, 200 / 1023.0, true, 43},   // the pen's marks again
    };
    for (const Row& row : rows) {
        Pen(frame, row.eraser ? stylus_.eraser : stylus_.pen, row.type, row.pressure, row.tip);
        int active = 0;
        EXPECT_EQ(row.expected, Pressure(frame, &active))
            << row.eraser << " " << row.pressure << " " << row.tip;
        EXPECT_EQ(1, active);
    }
}

TEST_F(TabletContextTest, MouseInputAfterASecondWithoutPacketsRestoresFullPressure) {
    CMainFrame* frame = FrameWithTablet();
    PenDown(frame, 0.5);
    ASSERT_EQ(124, Pressure(frame));
    now_ += 1000;  // exactly a second: the pen's pressure stays
    MouseMove(frame);
    int active = 0;
    EXPECT_EQ(124, Pressure(frame, &active));
    EXPECT_EQ(1, active);
    now_ += 1;
    MouseMove(frame);
    EXPECT_EQ(255, Pressure(frame, &active));
    EXPECT_EQ(0, active);
    // A packet makes it active again; the clock may wrap meanwhile.
    now_ = 0xFFFFFF00u;
    PenDown(frame, 0.25);
    now_ += 0x200;
    MouseMove(frame);
    EXPECT_EQ(58, Pressure(frame, &active));
    EXPECT_EQ(1, active);
}

TEST_F(TabletContextTest, TabletMessagesAreHandledAndChangeNothing) {
    CMainFrame* frame = FrameWithTablet();
    C_TabletContext* tablet = frame->GetTabletContext();
    PenDown(frame, 0.5);
    ASSERT_EQ(124, Pressure(frame));
    // Proximity through real events, then each tablet message by itself.
    stylus_.Proximity(stylus_.pen, false);
    stylus_.Proximity(stylus_.pen, true);
    Deliver();
    struct Row {
        UINT message;
        WPARAM wParam;
        int handled;
    };
    const Row rows[] = {
        {WT_PROXIMITY, 0, 1},  {WT_CTXUPDATE, 0, 1},  {WT_CTXOPEN, 0, 1},     {WT_CTXCLOSE, 0, 1},
        {WT_CTXOVERLAP, 0, 1}, {WT_INFOCHANGE, 0, 1}, {WT_PACKET, 999999, 1},  // a packet that is gone
        {WM_KEYDOWN, 'A', 0},  {WM_USER + 5, 0, 0},
    };
    for (const Row& row : rows) {
        MSG msg{frame, row.message, row.wParam, reinterpret_cast<LPARAM>(tablet->GetContext()), nullptr};
        int handled = -1;
        EXPECT_EQ(0, tablet->FilterMessage(&msg, &handled));
        EXPECT_EQ(row.handled, handled) << std::hex << row.message;
        int active = 0;
        EXPECT_EQ(124, tablet->GetPressure(&active));
        EXPECT_EQ(1, active);
    }
    // The window's destruction reaches the filter: the library goes, nothing is handled after.
    MSG destroy{frame, WM_DESTROY, 0, 0, nullptr};
    int handled = -1;
    tablet->FilterMessage(&destroy, &handled);
    EXPECT_EQ(0, handled);
    EXPECT_EQ(0, tablet->IsLoaded());
    EXPECT_EQ(nullptr, tablet->GetContext());
    MSG packet{frame, WT_PACKET, 1, 0, nullptr};
    tablet->FilterMessage(&packet, &handled);
    EXPECT_EQ(0, handled);
    EXPECT_EQ(0u, tablet->WTInfoA(WTI_DEFCONTEXT, 0, nullptr));  // forwarders answer 0 unloaded
}

TEST_F(TabletContextTest, MagneticPenRadiusAndContrastFollowThePressure) {
    CMainFrame* frame = FrameWithTablet();
    PathToolSettings& path = frame->GetSharedToolValues().path;
    ToolOptions& working = frame->GetToolOptions();
    path.magRadius = 10;
    path.magContrast = 50;
    working.tabletSize = 1;
    working.tabletColor = 1;
    EXPECT_EQ(10, frame->GetMagneticRadiusWithPressure());  // no packet yet: not in use
    EXPECT_EQ(50, frame->GetMagneticContrastWithPressure());
    struct Row {
        qreal pressure;
        int radius, contrast;
    };
    for (const Row& row : {Row{1.0, 1, 1}, Row{0.0, 10, 50}, Row{0.5, 5, 25}}) {
        PenDown(frame, row.pressure);
        EXPECT_EQ(row.radius, frame->GetMagneticRadiusWithPressure()) << row.pressure;
        EXPECT_EQ(row.contrast, frame->GetMagneticContrastWithPressure()) << row.pressure;
    }
    // Each follows its own option.
    working.tabletSize = 0;
    EXPECT_EQ(10, frame->GetMagneticRadiusWithPressure());
    EXPECT_EQ(25, frame->GetMagneticContrastWithPressure());
    working.tabletSize = 1;
    working.tabletColor = 0;
    EXPECT_EQ(5, frame->GetMagneticRadiusWithPressure());
    EXPECT_EQ(50, frame->GetMagneticContrastWithPressure());
    // A pen put down for a second gives the unscaled values back.
    now_ += 1001;
    MouseMove(frame);
    EXPECT_EQ(10, frame->GetMagneticRadiusWithPressure());
}

TEST_F(TabletContextTest, StrokeAmountsFollowThePressureWhereTheToolSaysSo) {
    CMainFrame* frame = FrameWithTablet();
    ASSERT_NE(nullptr, frame->GetCurrentBrush());  // the Brush Palette's
    ToolOptions& working = frame->GetToolOptions();
    working.fadingMode = 0;
    PenDown(frame, 0.5);
    ASSERT_EQ(124, Pressure(frame));
    struct Row {
        int color, opacity;
        int colorAmount, opacityAmount;
    };
    for (const Row& row :
         {Row{0, 0, 255, 255}, Row{1, 0, 124, 255}, Row{0, 1, 255, 124}, Row{1, 1, 124, 124}}) {
        working.tabletColor = row.color;
        working.tabletOpacity = row.opacity;
        EXPECT_EQ(row.colorAmount, frame->GetStrokeColorAmount());
        EXPECT_EQ(row.opacityAmount, frame->GetStrokeOpacityAmount());
        EXPECT_EQ(row.colorAmount, frame->GetPaintIntensity());
        EXPECT_EQ(row.opacityAmount, frame->GetDabOpacity());
    }
    // Fading works on the pressure: two of four dabs leave half.
    working.fadingMode = 2;
    working.fadingSteps = 4;
    working.tabletColor = 1;
    frame->ResetBrushForStroke();
    int size = 0;
    frame->NextCurrentBrushDab(size, nullptr);
    frame->NextCurrentBrushDab(size, nullptr);
    EXPECT_EQ(2 * 124 / 4, frame->GetPaintIntensity());
}

// The count of full pixels of a dab's tip.
int FullPixels(C_Image& tip, int size) {
    int count = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
            count += *tip.GetPixelAddress(x, y) == 255 ? 1 : 0;
    }
    return count;
}

TEST_F(TabletContextTest, WithTabletSizeEachDabTakesThePressureOfTheMoment) {
    CMainFrame* frame = FrameWithTablet();
    // The Brush Palette's brush of the moment, made hard.
    ASSERT_NE(nullptr, frame->GetCurrentBrush());
    C_BrushDefinition& brush = *frame->GetCurrentBrush();
    brush.SetShape(25, 100, 1, 40, 0, 100, 100);
    ToolOptions& working = frame->GetToolOptions();
    working.tabletSize = 1;
    PenDown(frame, 1.0);
    frame->ResetBrushForStroke();
    EXPECT_EQ(0, brush.m_dabCount);
    int full = 0;
    C_Image* tip = frame->NextCurrentBrushDab(full, nullptr);
    ASSERT_NE(nullptr, tip);
    const int fullPixels = FullPixels(*tip, full);
    int distance = 0;
    frame->GetCurrentBrushSpacing(distance);
    const int fullDistance = distance;

    PenDown(frame, 0.25);
    int light = 0;
    tip = frame->NextCurrentBrushDab(light, nullptr);
    ASSERT_NE(nullptr, tip);
    EXPECT_LT(light, full);
    EXPECT_LT(FullPixels(*tip, light), fullPixels);
    frame->GetCurrentBrushSpacing(distance);
    EXPECT_LT(distance, fullDistance);
    EXPECT_EQ((40 * brush.GetSpacing(58) + 50) / 100, distance);
    EXPECT_EQ(2, brush.m_dabCount);

    // Without tablet size the stroke keeps the full tip made at its start.
    working.tabletSize = 0;
    frame->ResetBrushForStroke();
    int size = 0;
    frame->NextCurrentBrushDab(size, nullptr);
    EXPECT_EQ(full, size);
    frame->GetCurrentBrushSpacing(distance);
    EXPECT_EQ(fullDistance, distance);
    EXPECT_EQ(1, brush.m_dabCount);
}

TEST_F(TabletContextTest, WithoutATabletEveryAmountIsFull) {
    CMainFrame* frame = LoadedFrame();  // never shown: no tablet context
    EXPECT_EQ(nullptr, frame->GetTabletContext());
    ToolOptions& working = frame->GetToolOptions();
    working.tabletColor = 1;
    working.tabletOpacity = 1;
    working.tabletSize = 1;
    working.fadingMode = 0;
    EXPECT_EQ(255, frame->GetStrokeColorAmount());
    EXPECT_EQ(255, frame->GetStrokeOpacityAmount());
    int active = 3;
    EXPECT_EQ(255, frame->GetTabletPressure(&active));
    EXPECT_EQ(0, active);
    frame->GetSharedToolValues().path.magRadius = 10;
    EXPECT_EQ(10, frame->GetMagneticRadiusWithPressure());
}

}  // namespace
