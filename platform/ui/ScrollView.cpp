/*
 * Holds a scroll position in units and mirrors it in two child scroll bars. Bar moves, wheel
 * turns, scroll messages and ScrollToPosition all end in the virtual OnScrollBy, which clamps the
 * move and stores it, so an override there can adjust them all. New sizes, new units and resizes
 * go to UpdateBars instead, which decides which bars show and may pull the position back by
 * itself. While code sets the bars, m_bUpdatingBars keeps OnBarMoved from taking it for a user's
 * move.
 */
#include "platform/ui/ScrollView.h"

#include "platform/ui/Messages.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

CScrollView::CScrollView(QWidget* parent) : CView(parent) {
    m_pHorz = new QScrollBar(Qt::Horizontal, this);
    m_pVert = new QScrollBar(Qt::Vertical, this);
    m_pHorz->hide();
    m_pVert->hide();
    QObject::connect(m_pHorz, &QScrollBar::valueChanged, this, [this](int v) { OnBarMoved(SB_HORZ, v); });
    QObject::connect(m_pVert, &QScrollBar::valueChanged, this, [this](int v) { OnBarMoved(SB_VERT, v); });
    // The thumb is as long as the visible part (the bar's page step), while a
    // click beside it scrolls by the page size that was set.
    auto pageBy = [this](QScrollBar* sb, int action, LONG page) {
        // The slot runs before the bar takes its new value, so value() is still the old one: from
        // 20 with a page of 10 the target is 30, whatever the page step. A page size of 0 still
        // moves by 1.
        if (action == QAbstractSlider::SliderPageStepAdd)
            sb->setSliderPosition(sb->value() + std::max<LONG>(1, page));
        else if (action == QAbstractSlider::SliderPageStepSub)
            sb->setSliderPosition(sb->value() - std::max<LONG>(1, page));
    };
    QObject::connect(m_pHorz, &QAbstractSlider::actionTriggered, this,
                     [this, pageBy](int action) { pageBy(m_pHorz, action, m_pageSize.cx); });
    QObject::connect(m_pVert, &QAbstractSlider::actionTriggered, this,
                     [this, pageBy](int action) { pageBy(m_pVert, action, m_pageSize.cy); });
}

CScrollView::~CScrollView() = default;

void CScrollView::SetScrollSizes(int, SIZE total, SIZE page, SIZE line) {
    m_totalSize = {std::max(0, total.cx), std::max(0, total.cy)};
    m_pageSize = page;
    m_lineSize = line;
    UpdateBars();
}

void CScrollView::SetScrollUnits(int unitX, int unitY) {
    // Kept at 1 or more because UpdateBars divides by the units.
    m_unitX = std::max(1, unitX);
    m_unitY = std::max(1, unitY);
    UpdateBars();
}

POINT CScrollView::GetScrollPosition() const {
    return m_position;
}

bool CScrollView::HasScrollBar(int bar) const {
    // isHidden tells whether the bar itself was hidden; isVisible would also be false while the
    // view is not shown yet.
    return !(bar == SB_HORZ ? m_pHorz : m_pVert)->isHidden();
}

QScrollBar* CScrollView::GetScrollBarCtrl(int bar) const {
    return bar == SB_HORZ ? m_pHorz : m_pVert;
}

int CScrollView::GetScrollLimit(int bar) const {
    const QScrollBar* sb = GetScrollBarCtrl(bar);
    // A hidden bar keeps its last range, so its maximum must not be used.
    return sb->isHidden() ? 0 : sb->maximum();
}

RECT CScrollView::GetClientRect() const {
    const int w = width() - (m_pVert->isHidden() ? 0 : m_pVert->sizeHint().width());
    const int h = height() - (m_pHorz->isHidden() ? 0 : m_pHorz->sizeHint().height());
    return {0, 0, std::max(0, w), std::max(0, h)};
}

void CScrollView::UpdateBars() {
    m_bUpdatingBars = true;
    const int barW = m_pVert->sizeHint().width();
    const int barH = m_pHorz->sizeHint().height();
    // A bar shown on one axis takes room from the other, which may then need its own.
    bool needH = false;
    bool needV = false;
    // With a 100 by 100 widget, bars 16 thick, units of 1 and a total of 100 by 120, the first
    // pass asks for the vertical bar only; the second has 84 left across and asks for both.
    for (int pass = 0; pass < 3; ++pass) {
        const int clientW = width() - (needV ? barW : 0);
        const int clientH = height() - (needH ? barH : 0);
        needH = m_totalSize.cx > clientW / m_unitX;
        needV = m_totalSize.cy > clientH / m_unitY;
    }
    const int clientW = std::max(0, width() - (needV ? barW : 0));
    const int clientH = std::max(0, height() - (needH ? barH : 0));
    auto setBar = [](QScrollBar* sb, bool need, int total, int client, int unit, int line, LONG& position) {
        if (!need) {
            position = 0;
            sb->setValue(0);
            sb->hide();
            return;
        }
        // Only whole units count as visible: a total of 500 with 205 pixels at 10 per unit shows
        // 20 and ends at 480.
        sb->setRange(0, std::max(0, total - client / unit));
        sb->setPageStep(std::max(1, client / unit));
        sb->setSingleStep(std::max(1, line));
        position = std::min<LONG>(position, sb->maximum());
        sb->setValue(position);
        sb->show();
    };
    setBar(m_pHorz, needH, m_totalSize.cx, clientW, m_unitX, m_lineSize.cx, m_position.x);
    setBar(m_pVert, needV, m_totalSize.cy, clientH, m_unitY, m_lineSize.cy, m_position.y);
    m_pHorz->setGeometry(0, height() - barH, clientW, barH);
    m_pVert->setGeometry(width() - barW, 0, barW, clientH);
    m_bUpdatingBars = false;
}

void CScrollView::ScrollToPosition(POINT position) {
    // Passed on as a difference so that an OnScrollBy override takes part.
    const POINT now = GetScrollPosition();
    OnScrollBy({position.x - now.x, position.y - now.y}, TRUE);
}

LRESULT CScrollView::OnScrollMessage(int bar, WPARAM wParam) {
    if (!HasScrollBar(bar))
        return 0;
    const UINT code = LOWORD(static_cast<DWORD>(wParam));
    const POINT position = GetScrollPosition();
    const LONG now = bar == SB_HORZ ? position.x : position.y;
    const LONG page = bar == SB_HORZ ? m_pageSize.cx : m_pageSize.cy;
    const LONG line = bar == SB_HORZ ? m_lineSize.cx : m_lineSize.cy;
    LONG to = now;
    switch (code) {
        case SB_LEFT:
            to = 0;
            break;
        case SB_RIGHT:
            to = GetScrollLimit(bar);
            break;
        case SB_LINELEFT:
            to = now - line;
            break;
        case SB_LINERIGHT:
            to = now + line;
            break;
        case SB_PAGELEFT:
            to = now - page;
            break;
        case SB_PAGERIGHT:
            to = now + page;
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            // Sixteen bits, so a thumb position ends at 65535.
            to = HIWORD(static_cast<DWORD>(wParam));
            break;
        default:
            return 0;
    }
    OnScrollBy(bar == SB_HORZ ? SIZE{to - now, 0} : SIZE{0, to - now}, TRUE);
    return 0;
}

BOOL CScrollView::OnScrollBy(SIZE delta, BOOL doScroll) {
    const POINT now = GetScrollPosition();
    // From 475 with a limit of 480, a delta of 20 moves to 480; repeating it changes nothing and
    // returns FALSE. With doScroll false only the answer is worked out.
    const int x = HasScrollBar(SB_HORZ) ? std::clamp(now.x + delta.cx, 0, GetScrollLimit(SB_HORZ)) : now.x;
    const int y = HasScrollBar(SB_VERT) ? std::clamp(now.y + delta.cy, 0, GetScrollLimit(SB_VERT)) : now.y;
    if (x == now.x && y == now.y)
        return FALSE;
    if (doScroll) {
        m_position = {x, y};
        m_bUpdatingBars = true;
        m_pHorz->setValue(x);
        m_pVert->setValue(y);
        m_bUpdatingBars = false;
        update();
    }
    return TRUE;
}

void CScrollView::OnBarMoved(int bar, int value) {
    if (m_bUpdatingBars)
        return;
    // The user moved a bar: it goes back, and OnScrollBy (which may snap) moves it.
    const LONG old = bar == SB_HORZ ? m_position.x : m_position.y;
    // Putting the bar back first keeps it in step with m_position if an override snaps or refuses:
    // a drag from 20 to 33 becomes a delta of 13.
    m_bUpdatingBars = true;
    GetScrollBarCtrl(bar)->setValue(old);
    m_bUpdatingBars = false;
    OnScrollBy(bar == SB_HORZ ? SIZE{value - old, 0} : SIZE{0, value - old}, TRUE);
}

void CScrollView::resizeEvent(QResizeEvent* event) {
    CView::resizeEvent(event);
    UpdateBars();
}

void CScrollView::wheelEvent(QWheelEvent* event) {
    // Qt gives 120 for one notch of a common wheel, positive away from the user. Each notch is
    // three lines: one up with a line size of 2 gives -6.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0 && HasScrollBar(SB_VERT))
        OnScrollBy({0, -steps * std::max(1, int(m_lineSize.cy)) * 3}, TRUE);
    event->accept();
}
