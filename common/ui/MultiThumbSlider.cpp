/*
 * Keeps an ordered row of integer thumb values, maps them to pixels and back, and draws them as
 * triangles through a cached off-screen bitmap. A press picks the nearest thumb; DragTo turns the
 * pointer's x into a value, MoveThumb limits it, and a repaint and a message to the parent follow
 * only if the thumb moved. DrawItem without a record asks for a repaint, which returns through
 * paintEvent with a record to draw into. SetThumbs must come first: it sizes the positions and
 * fractions together, and the first and last fractions stay 0 and unused.
 */
#include "common/ui/MultiThumbSlider.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/gdi/Blit.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"

namespace {

constexpr int kTrackMargin = 8;

// trunc() of a real held to the int range (NaN counts as 0).
int TruncToInt(double v) {
    // NaN is the one value that does not equal itself.
    if (!(v == v))
        return 0;
    // The clamp comes before the cast because converting a double outside the int range is
    // undefined behaviour.
    return static_cast<int>(std::clamp(std::trunc(v), double{INT_MIN}, double{INT_MAX}));
}

int ClampToInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

}  // namespace

C_MultiThumbSlider::C_MultiThumbSlider(QWidget* parent) : QWidget(parent) {
    // Paint fills the whole widget, so Qt need not erase the background first, which avoids
    // flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

C_MultiThumbSlider::~C_MultiThumbSlider() = default;

bool C_MultiThumbSlider::SubclassDlgItem(int id, QWidget* parent) {
    return ReplaceDlgItem(parent, id, this);
}

bool C_MultiThumbSlider::SetThumbs(int count, int left, int right, const double* inner, int lower, int upper,
                                   UINT notifyMessage) {
    if (count < 2 || (count > 2 && !inner))
        return false;
    m_notifyMessage = notifyMessage;
    m_positions.assign(static_cast<size_t>(count), 0);
    m_fractions.assign(static_cast<size_t>(count), 0.0);
    m_positions.front() = left;
    m_positions.back() = right;
    m_lower = lower;
    m_upper = upper;
    for (int i = 1; i < count - 1; ++i) {
        m_fractions[i] = inner[i - 1];
        // Ends 0 and 255 with fraction 0.5 give trunc(127.5) = 127. The subtraction is done in
        // double so that distant ends cannot overflow an int.
        m_positions[i] = TruncToInt((static_cast<double>(right) - left) * m_fractions[i]) + left;
    }
    DrawItem(nullptr);
    return true;
}

void C_MultiThumbSlider::GetThumbs(int& left, int& right, double* inner) const {
    if (m_positions.empty())
        return;
    left = m_positions.front();
    right = m_positions.back();
    // Skips the unused entries of the two ends; with two thumbs the range is empty and nothing is
    // copied.
    if (inner)
        std::copy(m_fractions.begin() + 1, m_fractions.end() - 1, inner);
}

int C_MultiThumbSlider::GetThumbPos(int index) const {
    return index >= 0 && index < GetThumbCount() ? m_positions[index] : 0;
}

void C_MultiThumbSlider::SetColor(COLORREF color) {
    m_color = color;
    DrawItem(nullptr);
}

bool C_MultiThumbSlider::MoveThumb(int index, int v) {
    const int count = GetThumbCount();
    if (index < 0 || index >= count)
        return false;
    // The limits may run downwards, and multiplying both sides by d lets one comparison serve both
    // directions. With limits 255 to 0, d is -1, and v = 300 gives -300 < -255, so v becomes 255.
    // The 64-bit type keeps these products from overflowing.
    const std::int64_t d = m_lower < m_upper ? 1 : -1;
    if (v * d > m_upper * d)
        v = m_upper;
    if (v * d < m_lower * d)
        v = m_lower;
    const int gaps = count - 1;
    if (index == 0) {
        const int last = m_positions[gaps];
        // Leaves one step for each gap: with three thumbs on a rising scale and the last at 255,
        // the first can go no higher than 253.
        if ((std::int64_t{last} - v) * d < gaps)
            v = ClampToInt(last - d * gaps);
        if (v == m_positions[0])
            return false;
        // Inner thumbs are worked out from their stored fractions, which stay unchanged here, so
        // moving an end back and forth adds up no rounding error.
        for (int i = 1; i < gaps; ++i) {
            int g = TruncToInt((static_cast<double>(last) - v) * m_fractions[i] + v);
            if (std::int64_t{g} - m_positions[i - 1] < d)
                g = ClampToInt(m_positions[i - 1] + d);
            m_positions[i] = g;
        }
        m_positions[0] = v;
        return true;
    }
    if (index == gaps) {
        const int first = m_positions[0];
        if ((std::int64_t{v} - first) * d < gaps)
            v = ClampToInt(first + d * gaps);
        if (v == m_positions[gaps])
            return false;
        for (int i = gaps - 1; i >= 1; --i) {
            int l = TruncToInt((static_cast<double>(v) - first) * m_fractions[i] + first);
            if (std::int64_t{m_positions[i + 1]} - l < d)
                l = ClampToInt(m_positions[i + 1] - d);
            m_positions[i] = l;
        }
        m_positions[gaps] = v;
        return true;
    }
    // An inner thumb stops one step short of its neighbours: between 10 and 20 on a rising scale,
    // a request for 10 gives 11 and one for 25 gives 19.
    if (v * d <= m_positions[index - 1] * d)
        v = ClampToInt(m_positions[index - 1] + d);
    if (v * d >= m_positions[index + 1] * d)
        v = ClampToInt(m_positions[index + 1] - d);
    if (v == m_positions[index])
        return false;
    m_positions[index] = v;
    const int span = m_positions[gaps] - m_positions[0];
    // Dragging an inner thumb redefines its fraction: at 50 between ends 0 and 200 it becomes
    // 0.25. The 0.5 avoids a division by zero when the ends coincide.
    m_fractions[index] = span == 0 ? 0.5 : (static_cast<double>(v) - m_positions[0]) / span;
    return true;
}

bool C_MultiThumbSlider::MoveThumbs(int left, int right, const double* inner) {
    const int count = GetThumbCount();
    if (count < 2 || (count > 2 && !inner))
        return false;
    bool moved = MoveThumb(0, left);
    // The call stands before the || so that it runs even when an earlier thumb has already moved;
    // swapped, the short circuit would skip it. The loop below relies on the same order.
    moved = MoveThumb(count - 1, right) || moved;
    // Read back from the stored ends, not from the arguments, because MoveThumb may have limited
    // them.
    const double span = static_cast<double>(m_positions[count - 1]) - m_positions[0];
    for (int i = 1; i < count - 1; ++i)
        moved = MoveThumb(i, TruncToInt(span * inner[i - 1]) + m_positions[0]) || moved;
    if (moved)
        DrawItem(nullptr);
    return moved;
}

int C_MultiThumbSlider::ValueToX(int value) const {
    const int right = width() - kTrackMargin;
    if (m_upper == m_lower)
        return kTrackMargin;
    // At width 216 the track runs from 8 to 208, so with limits 0 to 255 the value 51 lands at 51
    // * 200 / 255 + 8 = 48. Values outside the limits, which SetThumbs permits, are drawn at the
    // nearer end of the track.
    const std::int64_t x =
        (std::int64_t{value} - m_lower) * (right - kTrackMargin) / (std::int64_t{m_upper} - m_lower) +
        kTrackMargin;
    return ClampToInt(std::max<std::int64_t>(std::min<std::int64_t>(x, right), kTrackMargin));
}

int C_MultiThumbSlider::XToValue(int x) const {
    const int span = width() - 2 * kTrackMargin;
    // A widget no wider than its two margins has no track to divide by.
    if (span <= 0)
        return m_lower;
    // The reverse of ValueToX: at width 216 and limits 0 to 255, x = 48 gives 255 * 40 / 200 = 51.
    // The division truncates, so a value need not survive the trip to pixels and back when the
    // track has fewer pixels than values.
    const std::int64_t v = (std::int64_t{m_upper} - m_lower) * (x - kTrackMargin) / span + m_lower;
    const std::int64_t d = m_upper > m_lower ? 1 : -1;
    if (v * d < std::int64_t{m_lower} * d)
        return m_lower;
    if (v * d > std::int64_t{m_upper} * d)
        return m_upper;
    return static_cast<int>(v);
}

int C_MultiThumbSlider::HitThumb(int x) const {
    if (m_positions.empty())
        return -1;
    int best = 0;
    int bestDistance = std::abs(ValueToX(m_positions[0]) - x);
    for (int i = 1; i < GetThumbCount(); ++i) {
        const int distance = std::abs(ValueToX(m_positions[i]) - x);
        if (distance <= bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void C_MultiThumbSlider::Paint(CDC* dc) {
    const int w = width();
    const int h = height();
    const int thumbHeight = h < 8 ? h - 4 : 8;
    const QColor button = palette().color(QPalette::Button);
    CBrush face;
    face.CreateSolidBrush(RGB(button.red(), button.green(), button.blue()));
    dc->FillRect(RECT{0, 0, w, h}, &face);
    CPen* previousPen = dc->SelectObject(GetStockPen(BLACK_PEN));
    dc->MoveTo(kTrackMargin, 1);
    dc->LineTo(w - kTrackMargin, 1);
    const int half = (w - 16) / 2;
    const int quarter = (w - 16) / 4;
    for (const int x : {kTrackMargin, w - kTrackMargin, kTrackMargin + half, kTrackMargin + quarter,
                        kTrackMargin + half + quarter}) {
        dc->MoveTo(x, 0);
        dc->LineTo(x, 4);
    }
    const int previousMode = dc->SetPolyFillMode(ALTERNATE);
    const int count = GetThumbCount();
    std::vector<int> order;
    // The inner thumbs are drawn first and the ends last, so an end thumb stays visible where they
    // overlap.
    for (int i = 1; i < count - 1; ++i)
        order.push_back(i);
    if (count >= 2) {
        order.push_back(0);
        order.push_back(count - 1);
    }
    for (const int i : order) {
        const int x = ValueToX(m_positions[i]);
        const POINT thumb[3] = {{x, 3}, {x + 4, 3 + thumbHeight}, {x - 4, 3 + thumbHeight}};
        CBrush fill;
        // Three thumbs with a white m_color get the grey levels 0, 127 and 255. The divisor cannot
        // be 0, since SetThumbs refuses fewer than two thumbs and without thumbs the loop does not
        // run.
        fill.CreateSolidBrush(RGB(i * GetRValue(m_color) / (count - 1), i * GetGValue(m_color) / (count - 1),
                                  i * GetBValue(m_color) / (count - 1)));
        CBrush* before = dc->SelectObject(&fill);
        dc->Polygon(thumb, 3);
        // The brush must leave the context before fill is destroyed at the end of this pass.
        dc->SelectObject(before);
    }
    dc->SetPolyFillMode(previousMode);
    dc->SelectObject(previousPen);
}

void C_MultiThumbSlider::DrawItem(DRAWITEMSTRUCT* record) {
    if (!record || !record->pDC) {
        repaint();  // paints through the record of the paint handler
        return;
    }
    CDC* dc = record->pDC;
    const int w = width();
    const int h = height();
    // The bitmap is kept between paints and dropped only when the widget's size has changed.
    if (w != m_cacheWidth || h != m_cacheHeight) {
        m_cache.DeleteObject();
        m_cacheWidth = 0;
        m_cacheHeight = 0;
    }
    if (!m_cache.IsValid()) {
        if (auto screen = CDC::GetScreenDC(); screen && m_cache.CreateCompatibleBitmap(screen.get(), w, h)) {
            // The size is recorded only on success, so after a failure the next paint tries again.
            m_cacheWidth = w;
            m_cacheHeight = h;
        }
    }
    std::unique_ptr<CDC> memory = m_cache.IsValid() ? CDC::CreateCompatibleDC(dc) : nullptr;
    if (memory)
        memory->SelectObject(&m_cache);
    if (!memory || !memory->GetPainter()) {
        Paint(dc);  // without a buffer: straight onto the context
        return;
    }
    Paint(memory.get());
    BitBlt(dc, 0, 0, w, h, memory.get(), 0, 0, SRCCOPY);
    // Releases the cached bitmap from this temporary context, so the next paint can select it into
    // a new one or delete it.
    memory->SelectObject(nullptr);
}

void C_MultiThumbSlider::paintEvent(QPaintEvent*) {
    PaintThroughDC(this, false, [this](CDC& dc) {
        const int id = GetDlgCtrlID(this);
        DRAWITEMSTRUCT record{ODT_BUTTON, static_cast<UINT>(id),         0, ODA_DRAWENTIRE, 0, this,
                              &dc,        RECT{0, 0, width(), height()}, 0};
        DrawItem(&record);
    });
}

void C_MultiThumbSlider::Notify(WPARAM step) {
    if (m_notifyMessage != 0)
        PostMessage(parentWidget(), m_notifyMessage, step, GetDlgCtrlID(this));
}

void C_MultiThumbSlider::DragTo(int x) {
    if (!MoveThumb(m_dragIndex, XToValue(x)))
        return;
    DrawItem(nullptr);
    Notify(0);
}

void C_MultiThumbSlider::EndDrag() {
    m_dragging = false;
    Notify(1);
}

void C_MultiThumbSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int x = event->position().toPoint().x();
    // The press already moves the nearest thumb to the pointer, so a click on the bare track
    // counts as a step. Without thumbs the index is -1, which MoveThumb refuses.
    m_dragIndex = HitThumb(x);
    m_dragging = true;
    DragTo(x);
}

void C_MultiThumbSlider::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging)
        return;
    if (QWidget* grabber = QWidget::mouseGrabber(); grabber && grabber != this)
        EndDrag();  // another window took the mouse
    DragTo(event->position().toPoint().x());
}

void C_MultiThumbSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_dragging)
        EndDrag();
}
