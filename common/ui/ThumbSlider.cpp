/*
 * Keeps a slider's value, its thumb and a linked number edit in step. A mouse position goes
 * through ApplyPoint and XToValue to SetPosNotify, which clamps, repaints and sends WM_HSCROLL;
 * the edit is refreshed after that. Typing goes the other way, from OnChange to SetPosNotify,
 * which leaves the text alone so that it is not rewritten while the user types.
 */
#include "common/ui/ThumbSlider.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "platform/gdi/DC.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"

namespace {

constexpr int kTrackMargin = 8;

int ClampToInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

}  // namespace

C_ThumbSlider::C_ThumbSlider(QWidget* parent) : QWidget(parent) {
    // With this attribute Qt does not clear the widget before paintEvent, so the painting has to
    // cover every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

C_ThumbSlider::~C_ThumbSlider() = default;

bool C_ThumbSlider::SubclassDlgItem(int id, QWidget* parent) {
    return ReplaceDlgItem(parent, id, this);
}

void C_ThumbSlider::SetRange(int minimum, int maximum) {
    m_minimum = minimum;
    m_maximum = maximum;
}

void C_ThumbSlider::SetThumbColor(COLORREF color) {
    m_thumbColor = color;
}

void C_ThumbSlider::SetLinkedEdit(C_SliderIntEdit* edit) {
    m_linkedEdit = edit;
}

void C_ThumbSlider::StoreClamped(int value) {
    // Unlike std::clamp, this pair stays defined when the minimum exceeds the maximum; the maximum
    // then wins.
    m_value = std::min(std::max(value, m_minimum), m_maximum);
    repaint();
}

void C_ThumbSlider::SendPosition() {
    // The message has room for 16 bits of the value: 70000 arrives as 4464. GetPos gives it in
    // full.
    SendMessage(parentWidget(), WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(m_value)),
                reinterpret_cast<LPARAM>(this));
}

void C_ThumbSlider::SetPos(int value) {
    StoreClamped(value);
    if (m_linkedEdit)
        m_linkedEdit->SetValue(m_value);
}

void C_ThumbSlider::SetPosNotify(int value) {
    StoreClamped(value);
    SendPosition();
}

void C_ThumbSlider::SetPosUpdateAll(int value) {
    SetPos(value);
    SendPosition();
}

int C_ThumbSlider::ValueToX(int value) const {
    const int right = width() - kTrackMargin;
    if (m_maximum == m_minimum)
        return kTrackMargin;
    // With width 116 and range 0..100 the track runs from 8 to 108, so value 25 lands at 25 * 100
    // / 100 + 8 = 33. The 64-bit operands keep a wide range from overflowing.
    const std::int64_t x = std::int64_t{value - std::int64_t{m_minimum}} * (right - kTrackMargin) /
                               (std::int64_t{m_maximum} - m_minimum) +
                           kTrackMargin;
    return ClampToInt(std::max<std::int64_t>(std::min<std::int64_t>(x, right), kTrackMargin));
}

int C_ThumbSlider::XToValue(int x) const {
    const int span = width() - 2 * kTrackMargin;
    if (span <= 0)
        return m_minimum;
    // The division drops the fraction: with width 216 and range 0..100, x = 33 gives 100 * 25 /
    // 200 = 12.
    const std::int64_t v = (std::int64_t{m_maximum} - m_minimum) * (x - kTrackMargin) / span + m_minimum;
    // For a descending range the factor -1 turns both comparisons round, so the same two tests
    // stop v at either end.
    const std::int64_t d = m_maximum > m_minimum ? 1 : -1;
    if (v * d < std::int64_t{m_minimum} * d)
        return m_minimum;
    if (v * d > std::int64_t{m_maximum} * d)
        return m_maximum;
    return static_cast<int>(v);
}

void C_ThumbSlider::paintEvent(QPaintEvent*) {
    PaintThroughDC(this, true, [this](CDC& dc) {
        const int w = width();
        dc.SelectObject(GetStockPen(BLACK_PEN));
        dc.MoveTo(kTrackMargin, 1);
        dc.LineTo(w - kTrackMargin, 1);
        const int half = (w - 15) / 2;
        const int quarter = (w - 15) / 4;
        for (const int x : {kTrackMargin, kTrackMargin + quarter, kTrackMargin + half,
                            kTrackMargin + half + quarter, w - kTrackMargin}) {
            dc.MoveTo(x, 0);
            dc.LineTo(x, 4);
        }
        const int t = ValueToX(m_value);
        const POINT thumb[3] = {{t, 3}, {t + 4, 11}, {t - 4, 11}};
        CBrush fill;
        fill.CreateSolidBrush(m_thumbColor);
        CBrush* previous = dc.SelectObject(&fill);
        dc.Polygon(thumb, 3);
        // The brush is local to this lambda, so it is deselected before it is destroyed.
        dc.SelectObject(previous);
    });
}

void C_ThumbSlider::ApplyPoint(int x) {
    const int v = XToValue(x);
    // Moves within the same value stop here, so the parent hears of changes only.
    if (v == m_value)
        return;
    SetPosNotify(v);
    if (m_linkedEdit)
        m_linkedEdit->SetValue(m_value);
}

void C_ThumbSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    ApplyPoint(event->position().toPoint().x());
}

void C_ThumbSlider::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging)
        return;
    if (QWidget* grabber = QWidget::mouseGrabber(); grabber && grabber != this)
        m_dragging = false;  // another window took the mouse; this move still counts
    ApplyPoint(event->position().toPoint().x());
}

void C_ThumbSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}

C_SliderIntEdit::C_SliderIntEdit(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, [this] { OnChange(); });
}

bool C_SliderIntEdit::SubclassDlgItem(int id, QWidget* parent) {
    return ReplaceDlgItem(parent, id, this);
}

void C_SliderIntEdit::SetSlider(C_ThumbSlider* slider) {
    m_slider = slider;
}

int C_SliderIntEdit::GetValue() const {
    const QByteArray bytes = text().toLatin1();
    // strtol stops at the limits of long, which can be wider than int; the clamp then brings
    // 3000000000 down to INT_MAX.
    const long v = std::strtol(bytes.constData(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX));
}

void C_SliderIntEdit::SetValue(int value) {
    // setText emits textChanged before it returns; the flag makes OnChange ignore that call, which
    // would otherwise notify the parent.
    m_updating = true;
    setText(QString::number(value));
    m_updating = false;
}

void C_SliderIntEdit::OnChange() {
    if (!m_updating && m_slider)
        m_slider->SetPosNotify(GetValue());
}

void C_SliderIntEdit::OnKillFocus() {
    // With range 0..100, typing 250 has already set the slider to 100; the text becomes 100 only
    // here.
    if (m_slider)
        SetValue(m_slider->GetPos());
}

void C_SliderIntEdit::focusOutEvent(QFocusEvent* event) {
    OnKillFocus();
    QLineEdit::focusOutEvent(event);
}
