#include <gtest/gtest.h>

#include <QScrollBar>

#include "platform/testing/QtApp.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ScrollView.h"

namespace scroll_view_test {

namespace {

// A 200 x 100 view; its bars' thickness comes from the style.
struct AppFirst {
    AppFirst() { TestApp(); }
};

struct ScrollViewTest : ::testing::Test {
    ScrollViewTest() {
        view.resize(200, 100);
        barW = view.GetScrollBarCtrl(CScrollView::SB_VERT)->sizeHint().width();
        barH = view.GetScrollBarCtrl(CScrollView::SB_HORZ)->sizeHint().height();
    }
    AppFirst app;
    CScrollView view;
    int barW = 0;
    int barH = 0;
};

TEST_F(ScrollViewTest, BarsShowOnlyForTheAxesThatOverflow) {
    view.SetScrollSizes(MM_TEXT, {150, 80}, {10, 10}, {1, 1});
    EXPECT_FALSE(view.HasScrollBar(CScrollView::SB_HORZ));
    EXPECT_FALSE(view.HasScrollBar(CScrollView::SB_VERT));
    EXPECT_EQ(view.GetClientRect().right, 200);

    view.SetScrollSizes(MM_TEXT, {150, 300}, {10, 10}, {1, 1});
    EXPECT_FALSE(view.HasScrollBar(CScrollView::SB_HORZ));
    ASSERT_TRUE(view.HasScrollBar(CScrollView::SB_VERT));
    EXPECT_EQ(view.GetClientRect().right, 200 - barW);
    EXPECT_EQ(view.GetScrollLimit(CScrollView::SB_VERT), 300 - 100);

    // The vertical bar narrows the client area below 195, so the horizontal one follows.
    view.SetScrollSizes(MM_TEXT, {200 - barW + 5, 300}, {10, 10}, {1, 1});
    EXPECT_TRUE(view.HasScrollBar(CScrollView::SB_HORZ));
    EXPECT_EQ(view.GetScrollLimit(CScrollView::SB_HORZ), 5);
    EXPECT_EQ(view.GetScrollLimit(CScrollView::SB_VERT), 300 - (100 - barH));
}

TEST_F(ScrollViewTest, ScrollingIsHeldToTheLimitsAndMovesTheBars) {
    view.SetScrollSizes(MM_TEXT, {1000, 50}, {10, 10}, {1, 1});
    const int limit = view.GetScrollLimit(CScrollView::SB_HORZ);
    ASSERT_EQ(limit, 1000 - 200);
    EXPECT_TRUE(view.OnScrollBy({300, 40}));
    EXPECT_EQ(view.GetScrollPosition().x, 300);
    EXPECT_EQ(view.GetScrollPosition().y, 0);  // no vertical bar
    EXPECT_EQ(view.GetScrollBarCtrl(CScrollView::SB_HORZ)->value(), 300);
    EXPECT_TRUE(view.OnScrollBy({5000, 0}));
    EXPECT_EQ(view.GetScrollPosition().x, limit);
    EXPECT_FALSE(view.OnScrollBy({1, 0}));
    EXPECT_TRUE(view.OnScrollBy({-10, 0}, FALSE));  // asked only: nothing moves
    EXPECT_EQ(view.GetScrollPosition().x, limit);
    view.ScrollToPosition({-50, 0});
    EXPECT_EQ(view.GetScrollPosition().x, 0);

    // A shrinking total pulls the position back into the new range.
    view.ScrollToPosition({600, 0});
    view.SetScrollSizes(MM_TEXT, {500, 50}, {10, 10}, {1, 1});
    EXPECT_EQ(view.GetScrollPosition().x, 300);
}

TEST_F(ScrollViewTest, UnitsTurnTheClientSizeIntoBarSteps) {
    // 4 pixels a unit: the 200-pixel client is 50 units of a 1000-unit total.
    view.SetScrollUnits(4, 1);
    view.SetScrollSizes(MM_TEXT, {1000, 50}, {10, 10}, {1, 1});
    EXPECT_EQ(view.GetScrollLimit(CScrollView::SB_HORZ), 950);
    EXPECT_EQ(view.GetScrollUnits().cx, 4);
    // 40 units show the whole total in 160 pixels: no bar.
    view.SetScrollSizes(MM_TEXT, {40, 50}, {10, 10}, {1, 1});
    EXPECT_FALSE(view.HasScrollBar(CScrollView::SB_HORZ));
}

TEST_F(ScrollViewTest, MovingTheBarScrollsThroughOnScrollBy) {
    struct Snapping : CScrollView {
        BOOL OnScrollBy(SIZE delta, BOOL doScroll) override {
            seen = delta;
            const POINT now = GetScrollPosition();
            const LONG x = (now.x + delta.cx) / 3 * 3;
            return CScrollView::OnScrollBy({x - now.x, delta.cy}, doScroll);
        }
        SIZE seen{0, 0};
    } snapping;
    snapping.resize(200, 100);
    snapping.SetScrollSizes(MM_TEXT, {1000, 50}, {10, 10}, {1, 1});
    snapping.GetScrollBarCtrl(CScrollView::SB_HORZ)->setValue(100);
    EXPECT_EQ(snapping.seen.cx, 100);
    EXPECT_EQ(snapping.GetScrollPosition().x, 99);
    EXPECT_EQ(snapping.GetScrollBarCtrl(CScrollView::SB_HORZ)->value(), 99);
}

// A scroll-bar request moves by the line or page size, to an end or to the
// thumb's position, always through OnScrollBy; other codes and a missing
// bar leave the position alone.
TEST_F(ScrollViewTest, ScrollRequestsMoveByLinePageEndOrThumb) {
    view.SetScrollSizes(MM_TEXT, {1000, 50}, {150, 10}, {7, 1});
    const struct {
        UINT code;
        WORD thumb;
        LONG expected;
    } rows[] = {
        {SB_LINELEFT, 0, 293},     {SB_LINERIGHT, 0, 307},
        {SB_PAGELEFT, 0, 150},     {SB_PAGERIGHT, 0, 450},
        {SB_LEFT, 0, 0},           {SB_RIGHT, 0, 800},
        {SB_THUMBTRACK, 420, 420}, {SB_THUMBPOSITION, 10, 10},
        {SB_ENDSCROLL, 0, 300},    {SB_LINERIGHT, 9000, 307},
    };
    for (const auto& row : rows) {
        view.ScrollToPosition({300, 0});
        EXPECT_EQ(
            view.OnScrollMessage(CScrollView::SB_HORZ, MAKEWPARAM(static_cast<WORD>(row.code), row.thumb)),
            0);
        EXPECT_EQ(view.GetScrollPosition().x, row.expected) << "code " << row.code;
    }
    // Past the ends the position is held to the range.
    view.ScrollToPosition({795, 0});
    view.OnScrollMessage(CScrollView::SB_HORZ, MAKEWPARAM(static_cast<WORD>(SB_PAGERIGHT), 0));
    EXPECT_EQ(view.GetScrollPosition().x, 800);
    // No vertical bar: nothing moves.
    view.OnScrollMessage(CScrollView::SB_VERT, MAKEWPARAM(static_cast<WORD>(SB_RIGHT), 0));
    EXPECT_EQ(view.GetScrollPosition().y, 0);
}

}  // namespace

}  // namespace scroll_view_test
