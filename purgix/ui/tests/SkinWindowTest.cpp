/*
 * Drives a skinned window with mouse, key and cursor events and checks its hit codes, messages,
 * repaints and pixels. The fixture builds two bars, a frame and a page list from solid sprites, so
 * the colour of a pixel tells which sprite drew it, and hooks them into the window's layout. The
 * layout's hit test turns a point into an area code and marks the hot item in the lists; a press
 * on a clickable item then posts that item's message. The hook passed to Create records what
 * reaches it, and posted messages get there only once the event queue is delivered.
 */
#include "purgix/ui/SkinWindow.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ResourceModule.h"
#include "platform/testing/QtApp.h"
#include "purgix/PurgixModule.h"

namespace {

// Colours (0x00BBGGRR) of the fixture's sprites, one per role.
constexpr COLORREF kBarLeft[3] = {0x101010, 0x202020, 0x303030};
// The index in the three bar arrays is the state: 0 at rest, 1 for the whole bar while the mouse
// is on one of its buttons, 2 for the piece behind that button.
constexpr COLORREF kBarMiddle[3] = {0x0000C0, 0x00C000, 0xC00000};
constexpr COLORREF kBarRight[3] = {0x404040, 0x505050, 0x606060};
constexpr COLORREF kEdgeLeft = 0x00C0C0;
constexpr COLORREF kEdgeRight = 0xC0C000;
constexpr COLORREF kEdgeBottom = 0xC000C0;
constexpr COLORREF kPageBackground = 0xF0E0D0;
constexpr COLORREF kNextColour = 0x112233;
constexpr COLORREF kCancelColour = 0x223344;
constexpr COLORREF kCloseColour = 0x334455;
constexpr COLORREF kGlyphColour = 0x445566;
constexpr COLORREF kCaptionColour = 0x556677;
constexpr COLORREF kPageItemColour = 0x667788;
constexpr COLORREF kHotPageItemColour = 0x778899;

constexpr int kWidth = 200;
constexpr int kHeight = 120;

// Comparable, so that whole lists of recorded messages can be checked at once, order included.
struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Message& o) const {
        return message == o.message && wParam == o.wParam && lParam == o.lParam;
    }
};

// A window class can be registered once per process, so windows made by different tests need
// different names: SkinWindowTestClass1, SkinWindowTestClass2 and so on.
std::string UniqueClassName() {
    static int next = 0;
    return "SkinWindowTestClass" + std::to_string(++next);
}

// Red is in the lowest byte: 0x0000C0 gives red 192 with no green or blue.
QColor ColourOf(COLORREF c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Each channel within the tolerance (resampled segments may round by one).
::testing::AssertionResult PixelIs(const QImage& image, int x, int y, COLORREF expected, int tolerance = 1) {
    const QColor got = image.pixelColor(x, y);
    const QColor want = ColourOf(expected);
    if (std::abs(got.red() - want.red()) <= tolerance && std::abs(got.green() - want.green()) <= tolerance &&
        std::abs(got.blue() - want.blue()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << got.name().toStdString()
                                         << ", expected " << want.name().toStdString();
}

// A window of 200 x 120 with a caption bar (caption picture, close glyph), a
// button bar (Next, Cancel, Close from the right), side edges and two page
// items, all drawn from solid sprites; every message left to the hook is
// recorded.
class SkinWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        QCoreApplication::sendPostedEvents();  // the quit a window destroyed before us posted
        QCursor::setPos(-500, -500);           // away from every window
        for (int state = 0; state < 3; ++state)
            m_top.SetSegments(state, Solid(5, 24, kBarLeft[state]), Solid(1, 24, kBarMiddle[state]),
                              Solid(5, 24, kBarRight[state]));
        // The button bar borrows the top bar's sprites, so both are 24 high and look alike; tests
        // tell them apart by position.
        for (int state = 0; state < 3; ++state)
            m_bottom.SetSegments(state, m_top.segments[state].left, m_top.segments[state].middle,
                                 m_top.segments[state].right);
        // The sprite sizes fix the frame: 4 pixels at either side and 6 at the bottom. The
        // 16-pixel side sprites are shorter than the window and get scaled.
        m_frame.Set(Solid(4, 16, kEdgeLeft), Solid(10, 6, kEdgeBottom), Solid(4, 16, kEdgeRight));

        // Without kClickable the caption is drawn but never hit. It still takes index 0 in the
        // list, which makes the close glyph index 1.
        m_caption = m_top.list.Add(Solid(40, 18, kCaptionColour), nullptr, SkinItem::kVisible);
        m_glyph = Button(m_top, Solid(10, 11, kGlyphColour), 3);
        m_next = Button(m_bottom, Solid(30, 18, kNextColour), 1);
        m_cancel = Button(m_bottom, Solid(40, 18, kCancelColour), 2);
        m_close = Button(m_bottom, Solid(36, 18, kCloseColour), 3);
        // Close starts hidden but keeps its place in the list, so Next and Cancel are indexes 0
        // and 1 throughout.
        m_close->SetFlags(m_close->flags & ~SkinItem::kVisible);

        m_clickable = m_pages.Add(Solid(20, 20, kPageItemColour), Solid(20, 20, kHotPageItemColour),
                                  SkinItem::kVisible | SkinItem::kClickable);
        // A number of its own keeps presses on the page item apart from the bars' WM_SKIN_COMMAND
        // in the record.
        m_clickable->message = WM_USER + 50;
        m_clickable->SetPosition(10, 10);
        m_plain = m_pages.Add(Solid(20, 20, kPageItemColour), nullptr, SkinItem::kVisible);
        m_plain->SetPosition(50, 10);

        SkinLayout& layout = m_window.GetLayout();
        layout.pages = &m_pages;
        layout.topBar = &m_top;
        layout.bottomBar = &m_bottom;
        layout.frame = &m_frame;
        // Runs once per repaint, which makes m_paints a repaint counter; tests compare
        // differences, not totals. The page items appear on top of this background.
        m_window.SetPaintCallback([this](void*, DibImage& content) {
            ++m_paints;
            content.Fill(kPageBackground);
        });
    }

    // The numbers after the style are left, top, right and bottom, so 10 to 10 + kWidth gives a
    // window 200 wide. The default class name is new on each call, because a name already
    // registered makes Create fail.
    bool Create(UINT classStyle = CS_DBLCLKS, const std::string& className = UniqueClassName()) {
        return m_window.Create(
            nullptr, className.c_str(), "Skin test", WS_POPUP | WS_SYSMENU, this, 10, 10, 10 + kWidth,
            10 + kHeight, &m_module, nullptr, nullptr, 105, -1,
            [this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
                result = 0;
                m_seen.push_back({message, wParam, lParam});
                // False leaves the message to the window's default handling, which is also the
                // answer when a test sets no m_handles.
                return m_handles && m_handles(message);
            },
            classStyle, 0, 32512);
    }

    void Show() {
        ASSERT_TRUE(Create());
        QWidget* window = m_window.GetHwnd();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QCoreApplication::sendPostedEvents();
        // Drops what creating and showing the window sent, so that tests count only the messages
        // they cause themselves.
        m_seen.clear();
    }

    // Posted messages arrive; the idle step of a waiting loop is not run.
    void DeliverPosted() { QCoreApplication::sendPostedEvents(); }

    // Keeps the order of arrival, so a comparison with an expected list checks the sequence as
    // well.
    std::vector<Message> Seen(UINT message) const {
        std::vector<Message> out;
        for (const Message& m : m_seen)
            if (m.message == message)
                out.push_back(m);
        return out;
    }

    // The sprite holds a plain pointer to its image, and callers get a plain pointer to the
    // sprite. Both objects live on the heap behind unique_ptr, so these pointers stay good when
    // the vectors grow, for as long as the fixture lives.
    SkinSprite* Solid(int w, int h, COLORREF colour) {
        auto image = std::make_unique<DibImage>();
        EXPECT_TRUE(image->Create(w, h, 24));
        image->Fill(colour);
        auto sprite = std::make_unique<SkinSprite>();
        sprite->kind = SkinSprite::kImage;
        sprite->first = image.get();
        sprite->width = w;
        sprite->height = h;
        m_images.push_back(std::move(image));
        m_sprites.push_back(std::move(sprite));
        return m_sprites.back().get();
    }

    // Buttons are placed from the right in the order they are added: the first one added to a bar
    // ends up rightmost.
    static SkinItem* Button(SkinBar& bar, SkinSprite* sprite, WPARAM command) {
        SkinItem* item =
            bar.list.Add(sprite, nullptr, SkinItem::kVisible | SkinItem::kClickable | SkinItem::kFromRight);
        item->message = WM_SKIN_COMMAND;
        item->wParam = command;
        return item;
    }

    // Draws the widget into an image instead of reading the screen, so windows lying above it do
    // not show.
    QImage Shot() { return m_window.GetHwnd()->grab().toImage(); }

    // A real double click: a click, then the second press as a double click.
    static void DoubleClick(QWidget* window, QPoint point) {
        QTest::mouseClick(window, Qt::LeftButton, {}, point);
        QTest::mouseDClick(window, Qt::LeftButton, {}, point);
    }

    ResourceModule m_module{"purgix/rcdata", nullptr, 0};
    std::vector<std::unique_ptr<DibImage>> m_images;
    std::vector<std::unique_ptr<SkinSprite>> m_sprites;
    SkinItemList m_pages;
    SkinBar m_top;
    SkinBar m_bottom;
    SkinFrame m_frame;
    SkinItem* m_caption = nullptr;
    SkinItem* m_glyph = nullptr;
    SkinItem* m_next = nullptr;
    SkinItem* m_cancel = nullptr;
    SkinItem* m_close = nullptr;
    SkinItem* m_clickable = nullptr;
    SkinItem* m_plain = nullptr;
    std::vector<Message> m_seen;
    // Optional answer of the hook, by message number; empty means that no message is claimed.
    std::function<bool(UINT)> m_handles;
    int m_paints = 0;
    SkinWindow m_window;  // last: destroyed first
};

TEST_F(SkinWindowTest, HitCodesAndHotItemsFollowTheLayout) {
    SkinLayout& layout = m_window.GetLayout();
    // The content starts right of the 4-pixel side edge and below the 24-pixel top bar.
    EXPECT_EQ(layout.ContentOrigin().x, 4);
    EXPECT_EQ(layout.ContentOrigin().y, 24);
    const struct {
        // In window coordinates, whereas page items are placed relative to the content. Point (20,
        // 40) is (16, 16) in the content and so within the item that covers 10 to 30 both ways.
        POINT point;
        // The code is 1 for the top bar, 2 for the button bar and 4 for the content, with 8 added
        // over a clickable item: 9, 10 and 12. The other three are item indexes, -1 for none.
        int code, top, bottom, page;
    } cases[] = {
        {{100, 5}, 1, -1, -1, -1},    // empty caption bar
        {{20, 10}, 1, -1, -1, -1},    // the caption picture is not clickable
        {{190, 10}, 9, 1, -1, -1},    // close glyph
        {{60, 110}, 2, -1, -1, -1},   // empty button bar
        {{170, 110}, 10, -1, 0, -1},  // Next, the rightmost
        {{120, 110}, 10, -1, 1, -1},  // Cancel, to its left
        {{100, 60}, 4, -1, -1, -1},   // content
        {{20, 40}, 12, -1, -1, 0},    // clickable page item
        {{60, 40}, 4, -1, -1, -1},    // page item that is not clickable
        {{1, 60}, 0, -1, -1, -1},     // strip between the bars: no area
        {{198, 60}, 0, -1, -1, -1},  {{-1, -1}, 0, -1, -1, -1},
    };
    for (const auto& c : cases) {
        // No case expects 7, so an index that HitTest failed to write would show up.
        int top = 7, bottom = 7, page = 7;
        EXPECT_EQ(layout.HitTest(kWidth, kHeight, c.point, &top, &bottom, &page), c.code)
            << c.point.x << ", " << c.point.y;
        EXPECT_EQ(std::tie(top, bottom, page), std::tie(c.top, c.bottom, c.page))
            << c.point.x << ", " << c.point.y;
        // Besides its outputs, HitTest stores the hot index in the lists themselves.
        EXPECT_EQ(m_top.list.hot, c.top);
        EXPECT_EQ(m_pages.hot, c.page);
    }
}

TEST_F(SkinWindowTest, RightPlacedButtonsStackFromTheRightEndAndHiddenOnesTakeNoRoom) {
    m_bottom.Layout(96, kWidth);
    // A button's rectangle is its sprite's width plus the two 5-pixel end segments, over the full
    // height of the bar: 30 + 10 = 40, so Next covers 160 to 200. Cancel takes the next 40 + 10 =
    // 50, down to 110.
    EXPECT_EQ(CRect(m_next->rectangle), CRect(160, 96, 200, 120));
    // The sprite begins after the left segment, at 160 + 5.
    EXPECT_EQ(m_next->position.x, 165);
    EXPECT_EQ(m_next->position.y, 100);  // 96 + (24 - 18 + 2) / 2
    EXPECT_EQ(CRect(m_cancel->rectangle), CRect(110, 96, 160, 120));
    EXPECT_EQ(m_cancel->position.x, 115);
    // A hidden item gets an empty rectangle, so it cannot be hit at a place it held before.
    EXPECT_TRUE(CRect(m_close->rectangle).IsRectEmpty());

    // With the other two hidden, Close moves to the right end: 200 - (36 + 10) = 154.
    m_next->SetFlags(m_next->flags & ~SkinItem::kVisible);
    m_cancel->SetFlags(m_cancel->flags & ~SkinItem::kVisible);
    m_close->SetFlags(m_close->flags | SkinItem::kVisible);
    m_bottom.Layout(96, kWidth);
    EXPECT_EQ(CRect(m_close->rectangle), CRect(154, 96, 200, 120));
    EXPECT_EQ(m_close->position.x, 159);

    // Left-placed items run from the left end; one that is not clickable has no hit rectangle.
    m_top.Layout(0, kWidth);
    EXPECT_EQ(m_caption->position.x, 5);
    EXPECT_EQ(m_caption->position.y, 4);
    EXPECT_TRUE(CRect(m_caption->rectangle).IsRectEmpty());
    EXPECT_EQ(CRect(m_glyph->rectangle), CRect(180, 0, 200, 24));
    EXPECT_EQ(m_glyph->position.y, 7);  // (24 - 11 + 2) / 2
}

TEST_F(SkinWindowTest, PressesOnItemsPostTheirMessagesAndHiddenOrPlainItemsPostNothing) {
    Show();
    QWidget* window = m_window.GetHwnd();
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(170, 110));  // Next
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(190, 10));   // close glyph
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(20, 40));    // clickable page item
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(60, 40));    // plain page item: content
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(1, 60));     // side strip
    // Cancel stays visible, but a press on it now counts as one on the bare bar and posts nothing.
    m_cancel->SetFlags(m_cancel->flags & ~SkinItem::kClickable);
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(120, 110));  // Cancel, no longer clickable
    // Until this runs the posted messages are still queued and the record would lack them.
    DeliverPosted();

    EXPECT_EQ(Seen(WM_SKIN_COMMAND),
              (std::vector<Message>{{WM_SKIN_COMMAND, 1, 0}, {WM_SKIN_COMMAND, 3, 0}}));
    EXPECT_EQ(Seen(WM_USER + 50).size(), 1u);
    // Only the press in the content area is left to the hook.
    const std::vector<Message> presses = Seen(WM_LBUTTONDOWN);
    ASSERT_EQ(presses.size(), 1u);
    // The hook gets window coordinates: 60 and 40, not the content's 56 and 16.
    EXPECT_EQ(GET_X_LPARAM(presses[0].lParam), 60);
    EXPECT_EQ(GET_Y_LPARAM(presses[0].lParam), 40);
    EXPECT_EQ(window->pos(), QPoint(10, 10));  // no press started a drag
}

TEST_F(SkinWindowTest, AClickOnAnItemOfAnotherTargetPostsThere) {
    Show();
    QWidget other;
    std::vector<WPARAM> got;
    SetMessageHandler(&other, WM_SKIN_COMMAND, [&](WPARAM w, LPARAM) {
        got.push_back(w);
        return 0;
    });
    // An item with a target window of its own posts there instead of to the window it is drawn in.
    m_next->targetWindow = &other;
    QTest::mouseClick(m_window.GetHwnd(), Qt::LeftButton, {}, QPoint(170, 110));
    DeliverPosted();
    EXPECT_EQ(got, std::vector<WPARAM>{1});
    EXPECT_TRUE(Seen(WM_SKIN_COMMAND).empty());
}

TEST_F(SkinWindowTest, DoubleClicksMaximiseFromTheCaptionBarAndPressAgainOnButtons) {
    Show();
    QWidget* window = m_window.GetHwnd();
    DoubleClick(window, QPoint(190, 10));  // on the close glyph
    DeliverPosted();
    // The first press clicks the glyph; the double click asks for the maximise the wizard undoes.
    EXPECT_EQ(Seen(WM_SKIN_COMMAND), (std::vector<Message>{{WM_SKIN_COMMAND, 3, 0}}));
    EXPECT_EQ(Seen(WM_SIZE), (std::vector<Message>{{WM_SIZE, SIZE_MAXIMIZED, 0}}));
    EXPECT_EQ(Seen(WM_LBUTTONDBLCLK).size(), 1u);

    m_seen.clear();
    DoubleClick(window, QPoint(170, 110));  // Next
    DeliverPosted();
    // Next posts twice, once for the click and once for the double click. The close glyph above
    // posts only for the click, as a double click on the top bar maximises instead.
    EXPECT_EQ(Seen(WM_SKIN_COMMAND),
              (std::vector<Message>{{WM_SKIN_COMMAND, 1, 0}, {WM_SKIN_COMMAND, 1, 0}}));
    EXPECT_TRUE(Seen(WM_SIZE).empty());

    m_seen.clear();
    DoubleClick(window, QPoint(20, 40));  // page item: nothing more
    DeliverPosted();
    // The single message comes from the click that precedes the double click.
    EXPECT_EQ(Seen(WM_USER + 50).size(), 1u);
}

TEST_F(SkinWindowTest, WithoutDoubleClicksInTheClassASecondPressIsAPress) {
    // Show would register the class with CS_DBLCLKS, so its steps are done by hand here with style
    // 0.
    ASSERT_TRUE(Create(0));
    QWidget* window = m_window.GetHwnd();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    m_seen.clear();
    DoubleClick(window, QPoint(190, 10));
    DeliverPosted();
    // The second press is an ordinary one and posts the glyph's command again.
    EXPECT_EQ(Seen(WM_SKIN_COMMAND).size(), 2u);
    EXPECT_TRUE(Seen(WM_SIZE).empty());
    EXPECT_TRUE(Seen(WM_LBUTTONDBLCLK).empty());
}

TEST_F(SkinWindowTest, DraggingEitherBarMovesTheWindowAndTheContentDoesNot) {
    Show();
    QWidget* window = m_window.GetHwnd();
    // Both points lie on bare bar, one in each; on a button the press would post a command and
    // start no drag.
    for (const QPoint start : {QPoint(100, 5), QPoint(60, 110)}) {
        const QPoint before = window->pos();
        QTest::mousePress(window, Qt::LeftButton, {}, start);
        QTest::mouseMove(window, start + QPoint(30, 20));
        EXPECT_EQ(window->pos(), before + QPoint(30, 20));
        // The window has followed the mouse by (30, 20), so the cursor is over the same window
        // point as at the press.
        QTest::mouseRelease(window, Qt::LeftButton, {}, start);
        const QPoint after = window->pos();
        QTest::mouseMove(window, start + QPoint(5, 5));  // released: no more moving
        EXPECT_EQ(window->pos(), after);
    }
    const QPoint before = window->pos();
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(100, 60));
    QTest::mouseMove(window, QPoint(130, 80));
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(130, 80));
    EXPECT_EQ(window->pos(), before);
}

TEST_F(SkinWindowTest, HoverRepaintsOncePerChangeOnly) {
    Show();
    QWidget* window = m_window.GetHwnd();
    QTest::mouseMove(window, QPoint(100, 60));  // content: the area changed
    // Counting starts after the first move, which may repaint by itself because the mouse enters a
    // new area.
    const int start = m_paints;
    QTest::mouseMove(window, QPoint(110, 61));  // still content
    EXPECT_EQ(m_paints, start);
    QTest::mouseMove(window, QPoint(170, 110));  // onto Next
    // The repaint happens within the mouse move; no event delivery is needed before counting.
    EXPECT_EQ(m_paints, start + 1);
    QTest::mouseMove(window, QPoint(175, 112));  // still on Next
    QTest::mouseMove(window, QPoint(180, 105));
    EXPECT_EQ(m_paints, start + 1);
    QTest::mouseMove(window, QPoint(120, 110));  // onto Cancel
    EXPECT_EQ(m_paints, start + 2);
    // Index 1 is Cancel, the second button added.
    EXPECT_EQ(m_bottom.list.hot, 1);
    EXPECT_EQ(m_window.GetLastHit(), 10);
}

TEST_F(SkinWindowTest, TheIdleStepClearsHighlightsWhenAnotherWindowIsUnderTheCursor) {
    Show();
    QWidget* window = m_window.GetHwnd();
    // Only the cursor is placed here; the idle step looks up its position itself instead of
    // waiting for a mouse message.
    QCursor::setPos(window->mapToGlobal(QPoint(170, 110)));
    m_window.IdleStep();
    EXPECT_EQ(m_bottom.list.hot, 0);
    EXPECT_EQ(m_window.GetLastHit(), 10);

    QWidget above(nullptr, Qt::Window | Qt::FramelessWindowHint);
    // Covers the window exactly while the cursor stays put, so the window under the cursor is all
    // that changes.
    above.setGeometry(window->geometry());
    above.show();
    above.raise();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&above));
    const int before = m_paints;
    m_window.IdleStep();
    EXPECT_EQ(m_bottom.list.hot, -1);
    EXPECT_EQ(m_window.GetLastHit(), 0);
    // Clearing the highlight costs one repaint.
    EXPECT_EQ(m_paints, before + 1);
    m_window.IdleStep();  // nothing changed: no repaint
    EXPECT_EQ(m_paints, before + 1);
}

TEST_F(SkinWindowTest, TheIdleStepRunsWhenTheLoopWaitsAndOnLeaveWithoutSpinning) {
    Show();
    QWidget* window = m_window.GetHwnd();
    // The application's loop: a window destroyed earlier has ended it, and
    // only the application's exec starts it afresh.
    auto wait = [] {
        // Gives the loop 60 milliseconds with nothing to do, which is when the idle step gets its
        // turn.
        QTimer::singleShot(60, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    };
    // The cursor rests where Next then appears: no mouse message tells the window.
    m_next->SetFlags(m_next->flags & ~SkinItem::kVisible);
    m_cancel->SetFlags(m_cancel->flags & ~SkinItem::kVisible);
    QCursor::setPos(window->mapToGlobal(QPoint(170, 110)));
    wait();
    // With both buttons hidden the resting cursor is over bare bar: code 2, not 10.
    EXPECT_EQ(m_window.GetLastHit(), kSkinHitBottomBar);
    // Next appears under a cursor that does not move, so only the idle step can notice it.
    m_next->SetFlags(m_next->flags | SkinItem::kVisible);
    wait();
    EXPECT_EQ(m_bottom.list.hot, 0);
    EXPECT_EQ(m_window.GetLastHit(), 10);
    const int settled = m_paints;
    wait();  // nothing changes: no repaint, however often the loop waits
    EXPECT_EQ(m_paints, settled);

    // Leaving the window clears the highlight at once.
    QCursor::setPos(-500, -500);
    // Sent directly and handled before the loop runs again, so the checks below see the effect of
    // the leave itself and not of a later idle step.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(window, &leave);
    EXPECT_EQ(m_bottom.list.hot, -1);
    EXPECT_EQ(m_window.GetLastHit(), 0);
    EXPECT_EQ(m_paints, settled + 1);
}

TEST_F(SkinWindowTest, ChildWindowsShareTheIdleStep) {
    Show();
    SkinWindow child;
    SkinBar childBar;
    childBar.SetSegments(0, m_top.segments[0].left, m_top.segments[0].middle, m_top.segments[0].right);
    child.GetLayout().topBar = &childBar;
    // Its bounds, 300 to 400 across and 300 to 350 down, keep the child clear of the parent, so
    // the cursor is over just one of them.
    ASSERT_TRUE(child.Create(&m_window, UniqueClassName().c_str(), "child", WS_POPUP, nullptr, 300, 300, 400,
                             350, &m_module, nullptr, nullptr, 105, -1, {}, CS_DBLCLKS, 0, 32512));
    child.GetHwnd()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(child.GetHwnd()));
    QCursor::setPos(child.GetHwnd()->mapToGlobal(QPoint(50, 5)));
    // The step is called on the parent alone, yet it must update the child's last hit too.
    m_window.IdleStep();
    EXPECT_EQ(child.GetLastHit(), kSkinHitTopBar);
    EXPECT_EQ(m_window.GetLastHit(), 0);
}

TEST_F(SkinWindowTest, ContentPixelsShowPagesFrameAndBarsInTheirStates) {
    Show();
    QImage shot = Shot();
    ASSERT_EQ(shot.size(), QSize(kWidth, kHeight));
    // Bars in their normal state.
    EXPECT_TRUE(PixelIs(shot, 2, 10, kBarLeft[0]));
    EXPECT_TRUE(PixelIs(shot, 100, 10, kBarMiddle[0]));
    EXPECT_TRUE(PixelIs(shot, 197, 2, kBarRight[0]));
    EXPECT_TRUE(PixelIs(shot, 60, 100, kBarMiddle[0]));
    // Items at their laid-out places.
    EXPECT_TRUE(PixelIs(shot, 5, 4, kCaptionColour));
    EXPECT_TRUE(PixelIs(shot, 185, 7, kGlyphColour));
    EXPECT_TRUE(PixelIs(shot, 165, 100, kNextColour));
    // Cancel's sprite runs from row 100 to row 117, so this is its bottom row.
    EXPECT_TRUE(PixelIs(shot, 115, 117, kCancelColour));
    EXPECT_TRUE(PixelIs(shot, 14, 34, kPageItemColour));  // content origin (4, 24) + (10, 10)
    EXPECT_TRUE(PixelIs(shot, 54, 34, kPageItemColour));
    // Edges scaled to the window's height, covered by the bars; the content between.
    EXPECT_TRUE(PixelIs(shot, 0, 60, kEdgeLeft));
    // The last column of the left edge in the last row above the button bar, which starts at 96.
    EXPECT_TRUE(PixelIs(shot, 3, 95, kEdgeLeft));
    EXPECT_TRUE(PixelIs(shot, 199, 60, kEdgeRight));
    EXPECT_TRUE(PixelIs(shot, 100, 60, kPageBackground, 0));
    // The first column past the edge: the frame must not reach into the content.
    EXPECT_TRUE(PixelIs(shot, 4, 60, kPageBackground, 0));

    // The mouse on Next: its bar in the hot state, the third segments behind Next.
    QTest::mouseMove(m_window.GetHwnd(), QPoint(170, 110));
    shot = Shot();
    // The whole bar changes state, even here, well away from Next.
    EXPECT_TRUE(PixelIs(shot, 60, 100, kBarMiddle[1]));
    EXPECT_TRUE(PixelIs(shot, 2, 100, kBarLeft[1]));
    // Next's rectangle runs from 160 to 200: its left segment takes 160 to 164 and its right one
    // 195 to 199.
    EXPECT_TRUE(PixelIs(shot, 161, 100, kBarLeft[2]));
    // Row 97 is above the button's own sprite, which starts at row 100, so the stretched middle
    // segment shows.
    EXPECT_TRUE(PixelIs(shot, 170, 97, kBarMiddle[2]));
    EXPECT_TRUE(PixelIs(shot, 197, 100, kBarRight[2]));
    EXPECT_TRUE(PixelIs(shot, 165, 100, kNextColour));
    EXPECT_TRUE(PixelIs(shot, 100, 10, kBarMiddle[0]));  // the other bar stays normal

    // The mouse on the clickable page item: its hot sprite.
    QTest::mouseMove(m_window.GetHwnd(), QPoint(20, 40));
    shot = Shot();
    EXPECT_TRUE(PixelIs(shot, 14, 34, kHotPageItemColour));
    EXPECT_TRUE(PixelIs(shot, 60, 100, kBarMiddle[0]));
}

TEST_F(SkinWindowTest, WithoutAButtonBarTheBottomEdgeRepeatsAlongTheBottom) {
    // Has to precede Show, so that the window is laid out and painted without the bar from the
    // start.
    m_window.GetLayout().bottomBar = nullptr;
    Show();
    const QImage shot = Shot();
    // The bottom sprite is 10 wide: columns 9 and 10 lie on either side of the first seam, and 199
    // is the window's last column.
    for (int x : {0, 9, 10, 105, 199})
        EXPECT_TRUE(PixelIs(shot, x, kHeight - 1, kEdgeBottom)) << x;
    // The edge is 6 high and fills rows 114 to 119; row 113 just above it is still content.
    EXPECT_TRUE(PixelIs(shot, 100, kHeight - 6, kEdgeBottom));
    EXPECT_TRUE(PixelIs(shot, 100, kHeight - 7, kPageBackground, 0));
    // The content then reaches down to the bottom edge.
    EXPECT_EQ(CRect(m_window.GetLayout().ContentRect(kWidth, kHeight)), CRect(4, 24, 196, kHeight - 6));
}

TEST_F(SkinWindowTest, MessageOneThousandTwentySevenShowsAndHides) {
    Show();
    QWidget* window = m_window.GetHwnd();
    // wParam 0 hides and 1 shows. A sent message acts at once and returns 1, while the posted one
    // below waits for delivery.
    EXPECT_EQ(SendMessage(window, WM_SKIN_SHOW, 0), 1);
    EXPECT_FALSE(window->isVisible());
    PostMessage(window, WM_SKIN_SHOW, 1);
    DeliverPosted();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(Seen(WM_SKIN_SHOW).empty());  // consumed by the window
}

TEST_F(SkinWindowTest, KeysReachTheHookAsCharacters) {
    Show();
    QWidget* window = m_window.GetHwnd();
    QTest::keyClick(window, Qt::Key_Escape);
    QTest::keyClick(window, Qt::Key_Return);
    const std::vector<Message> chars = Seen(WM_CHAR);
    ASSERT_EQ(chars.size(), 2u);
    // 27 and 13 are the character codes of Escape and carriage return.
    EXPECT_EQ(chars[0].wParam, 27u);
    EXPECT_EQ(chars[1].wParam, 13u);
}

TEST_F(SkinWindowTest, TheHookSizesTheWindowAndAnswersFirst) {
    m_handles = [](UINT message) { return message == WM_GETMINMAXINFO; };
    // A hook that fixes the window's size, as the wizard's does.
    ASSERT_TRUE(m_window.Create(
        nullptr, UniqueClassName().c_str(), "t", WS_POPUP, nullptr, 0, 0, kWidth, kHeight, &m_module, nullptr,
        nullptr, 105, -1,
        [](UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
            result = 0;
            if (message != WM_GETMINMAXINFO)
                return false;
            // For this message lParam carries a pointer to a structure that the hook fills in.
            // Equal smallest and largest sizes leave the window just one size.
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            info->ptMinTrackSize = info->ptMaxTrackSize = POINT{kWidth, kHeight};
            return true;
        },
        CS_DBLCLKS, 0, 32512));
    QWidget* window = m_window.GetHwnd();
    window->resize(400, 300);
    // The request for 400 x 300 is held to the hook's 200 x 120.
    EXPECT_EQ(window->size(), QSize(kWidth, kHeight));
}

TEST_F(SkinWindowTest, AClassIsRegisteredOncePerProcess) {
    const std::string name = UniqueClassName();
    ASSERT_TRUE(Create(CS_DBLCLKS, name));
    SkinWindow second;
    // The name is taken, so Create reports failure and leaves no window behind.
    EXPECT_FALSE(second.Create(nullptr, name.c_str(), "again", WS_POPUP, nullptr, 0, 0, 10, 10, &m_module,
                               nullptr, nullptr, 105, -1, {}, 0, 0, 0));
    EXPECT_EQ(second.GetHwnd(), nullptr);
    // Class names compare without regard to case.
    std::string upper = name;
    // toupper is undefined for negative values, hence the step through unsigned char.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // 0 stands for a failed registration: the upper-case name counts as the one already taken.
    EXPECT_EQ(RegisterSkinWindowClass(&m_module, upper.c_str(), &SkinWindow::WndProc, 0, 0, 0), 0);
}

TEST_F(SkinWindowTest, CloseDestroysTheWindowEndsTheLoopAndLaterPostsAreDropped) {
    Show();
    // QPointer turns null when the widget is deleted, so the test can tell a closed window from a
    // deleted one.
    QPointer<QWidget> window = m_window.GetHwnd();
    // Posted from within the running loop, because the point is that closing the window ends that
    // loop.
    QTimer::singleShot(0, [&] { PostMessage(window, WM_CLOSE); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(7); });  // guard
    // 0 means the close ended the loop; the guard would have returned 7 after five seconds.
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(m_window.GetHwnd(), nullptr);
    EXPECT_EQ(Seen(WM_CLOSE).size(), 1u);  // the hook saw it first and left it to the default
    m_seen.clear();
    // The widget may still exist here, waiting to be deleted; a message posted to it now must not
    // reach the hook.
    if (window)
        PostMessage(window, WM_SKIN_COMMAND, 1);
    QCoreApplication::processEvents();
    // Deferred deletions are delivered explicitly, as no application loop is running at this point
    // to carry them out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(m_seen.empty());
}

TEST_F(SkinWindowTest, OurIconIsSetOnTheWindow) {
    // The window takes its icon while it is created, so the prefix must be in the module before
    // Create.
    m_module.iconPrefix = PurgixModule()->iconPrefix;
    ASSERT_TRUE(Create());
    const QIcon icon = m_window.GetHwnd()->windowIcon();
    ASSERT_FALSE(icon.isNull());
    // An icon can be non-null and still give no picture at some size, so both sizes are tried.
    EXPECT_FALSE(icon.pixmap(16, 16).isNull());
    EXPECT_FALSE(icon.pixmap(32, 32).isNull());
}

TEST(ThreeSegmentTest, StretchesTheMiddleFromACacheThatOnlyGrows) {
    std::vector<std::unique_ptr<DibImage>> images;
    std::vector<std::unique_ptr<SkinSprite>> sprites;
    // The sprites point at their images, and the two vectors keep both alive until the test ends.
    auto solid = [&](int w, COLORREF colour) {
        images.push_back(std::make_unique<DibImage>());
        images.back()->Create(w, 6, 24);
        images.back()->Fill(colour);
        sprites.push_back(std::make_unique<SkinSprite>());
        SkinSprite* s = sprites.back().get();
        s->kind = SkinSprite::kImage;
        s->first = images.back().get();
        s->width = w;
        s->height = 6;
        return s;
    };
    ThreeSegment segments(solid(3, 0x0000FF), solid(1, 0x00FF00), solid(4, 0xFF0000));
    DibImage target;
    ASSERT_TRUE(target.Create(40, 6, 24));
    target.Fill(0);
    // Drawn from column 2 over 30 columns: left segment 2 to 4, middle 5 to 27, right 28 to 31.
    // Columns 1 and 32 must stay black.
    segments.Draw(target, 2, 0, 30);  // middle over 30 - 3 - 4 = 23 columns
    EXPECT_EQ(segments.stretched.GetWidth(), 23);
    auto at = [&](int x) {
        // Pixels are stored as blue, green, red, so the bytes are turned round to build a
        // COLORREF.
        const BYTE* p = target.PixelAddress(x, 3);
        return RGB(p[2], p[1], p[0]);
    };
    EXPECT_EQ(at(1), 0u);
    EXPECT_EQ(at(2), 0x0000FFu);
    EXPECT_EQ(at(4), 0x0000FFu);
    // The stretched middle is resampled and may be off by one, whereas the end segments must match
    // exactly.
    EXPECT_NEAR(int(GetGValue(at(5))), 255, 1);
    EXPECT_NEAR(int(GetGValue(at(27))), 255, 1);
    EXPECT_EQ(at(28), 0xFF0000u);
    EXPECT_EQ(at(31), 0xFF0000u);
    EXPECT_EQ(at(32), 0u);
    // A narrower draw keeps the wider cache; a wider one re-makes it.
    segments.Draw(target, 0, 0, 12);
    // At width 12 the middle needs only 12 - 3 - 4 = 5 columns, 3 to 7, and the cache of 23 serves
    // for that.
    EXPECT_EQ(segments.stretched.GetWidth(), 23);
    EXPECT_NEAR(int(GetGValue(at(7))), 255, 1);
    EXPECT_EQ(at(8), 0xFF0000u);
    segments.Draw(target, 0, 0, 40);
    // 40 - 3 - 4 = 33 columns exceed the cached 23, so the stretched image is made anew.
    EXPECT_EQ(segments.stretched.GetWidth(), 33);
}

}  // namespace
