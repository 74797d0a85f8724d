/*
 * Draws a histogram as vertical lines in a frame. SetData stores the counts, the visible levels
 * and the extremes; LevelAtColumn and ColumnTop turn a pixel column into a level and a height, and
 * DrawInto uses them for each inner column. Draw renders through a cached bitmap when one can be
 * made.
 */
#include "colour/ui/HistogramButton.h"

#include <QGuiApplication>
#include <QPalette>
#include <algorithm>

#include "common/ui/DrawingHelpers.h"
#include "platform/gdi/DC.h"

C_HistogramButton::C_HistogramButton(QWidget* parent) : COwnerDrawButton(parent) {
    setFocusPolicy(Qt::NoFocus);
}

C_HistogramButton::~C_HistogramButton() = default;

void C_HistogramButton::SetData(const std::int32_t* counts, int count, int first, int last) {
    if (counts && count > 0)
        m_counts.assign(counts, counts + count);
    else
        m_counts.clear();
    // An empty set gives top 0, so both clamps still have a valid range.
    const int top = std::max(0, static_cast<int>(m_counts.size()) - 1);
    m_first = std::clamp(first, 0, top);
    m_last = std::clamp(last, m_first, top);
    m_largest = m_smallest = 0;
    if (!m_counts.empty()) {
        const auto [low, high] = std::minmax_element(m_counts.begin(), m_counts.end());
        m_smallest = *low;
        m_largest = *high;
    }
    update();
}

int C_HistogramButton::LevelAtColumn(int x) const {
    const int span = width() - 17;
    if (span <= 0)
        return m_first;
    // The inner columns run from 8 to width - 9. At width 280, span is 263: column 8 gives level
    // 0, and column 271 gives 256, clamped to 255.
    const int level = m_first + ((x - 8) * (m_last - m_first + 1) + span / 2) / span;
    return std::clamp(level, m_first, m_last);
}

int C_HistogramButton::ColumnTop(int x) const {
    const int h = height();
    if (m_counts.empty())
        return h - 8;
    // Adding 1 keeps the divisor above zero when all counts are equal.
    const std::int64_t range = static_cast<std::int64_t>(m_largest) - m_smallest + 1;
    const std::int64_t count = m_counts[static_cast<size_t>(LevelAtColumn(x))];
    // With height 140 and counts from 0 to 999, count 999 gives up = 133, capped at 132, so the
    // line tops out at row 8. Count 0 gives 8, which is the base row 132.
    const std::int64_t up = 8 + ((h - 15) * (count - m_smallest) + range / 2) / range;
    return h - static_cast<int>(std::min<std::int64_t>(h - 8, up));
}

void C_HistogramButton::Draw(CDC* dc) {
    if (dc == nullptr)
        return;
    const int w = width();
    const int h = height();
    if (w <= 0 || h <= 0)
        return;
    std::unique_ptr<CDC> memory;
    if (EnsureCompatibleBitmap(m_back, m_backWidth, m_backHeight, dc, 0, 0, w, h))
        memory = CDC::CreateCompatibleDC(dc);
    if (!memory) {
        DrawInto(dc, w, h);
        return;
    }
    memory->SelectObject(m_back.get());
    DrawInto(memory.get(), w, h);
    memory->SelectObject(nullptr);
    dc->DrawImage(0, 0, m_back->GetImage());
}

void C_HistogramButton::DrawInto(CDC* dc, int w, int h) {
    const QColor face = QGuiApplication::palette().color(QPalette::Button);
    CBrush brush;
    if (brush.CreateSolidBrush(RGB(face.red(), face.green(), face.blue())))
        dc->FillRect(RECT{0, 0, w, h}, &brush);
    CPen* old = dc->SelectObject(GetStockPen(BLACK_PEN));
    const POINT frame[5] = {{7, 8}, {w - 8, 8}, {w - 8, h - 8}, {7, h - 8}, {7, 8}};
    dc->Polyline(frame, 5);
    if (!m_counts.empty()) {
        for (int x = 8; x <= w - 9; ++x) {
            dc->MoveTo(x, h - 8);
            dc->LineTo(x, ColumnTop(x));
        }
    }
    dc->SelectObject(old);
}
