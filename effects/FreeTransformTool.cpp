/*
 * Keeps the free-transform quad in step with its derived points and its undo history, and reads
 * the modifier keys for dragging. Corners sit at the even points and edge midpoints at the odd
 * ones, and SetRect derives the midpoints before the centre. PushHistory files m_start, the quad
 * as it was before the change, while the live m_quad enters a slot only when Undo or Redo leaves
 * it. The key source is one pointer shared by all tools, so replacing it affects each of them.
 */
#include "effects/FreeTransformTool.h"

#include <QGuiApplication>
#include <algorithm>

namespace {

int ModifierKeyState(int virtualKey) {
    if (!QGuiApplication::instance())
        return 0;
    const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
    switch (virtualKey) {
        case 0x10:
            return keys & Qt::ShiftModifier ? 1 : 0;
        case 0x11:
            return keys & Qt::ControlModifier ? 1 : 0;
        case 0x12:
            return keys & Qt::AltModifier ? 1 : 0;
        default:
            return 0;
    }
}

TransformKeyStateFunction g_keySource = &ModifierKeyState;

}  // namespace

void C_FreeTransformTool::SetKeyStateSource(TransformKeyStateFunction source) {
    g_keySource = source ? source : &ModifierKeyState;
}

bool C_FreeTransformTool::KeyDown(int virtualKey) {
    return g_keySource(virtualKey) != 0;
}

C_FreeTransformTool::C_FreeTransformTool() {
    SetRect(0, 0, 1, 1);
}

C_FreeTransformTool::C_FreeTransformTool(int left, int top, int right, int bottom) {
    SetRect(left, top, right, bottom);
}

C_FreeTransformTool::~C_FreeTransformTool() = default;

void C_FreeTransformTool::CloseAndMidpoints(TransformQuad& q) {
    // Point 8 must be closed first, because midpoint 7 is the mean of points 6 and 8.
    q.p[8] = q.p[0];
    for (int m = 1; m < 8; m += 2) {
        const POINT& a = q.p[m - 1];
        const POINT& b = q.p[m + 1];
        // 64-bit sums: far corners must not overflow; division truncates toward zero.
        q.p[m] = {static_cast<LONG>((static_cast<std::int64_t>(a.x) + b.x) / 2),
                  static_cast<LONG>((static_cast<std::int64_t>(a.y) + b.y) / 2)};
    }
}

// Takes x from midpoints 3 and 7 and y from 1 and 5, so CloseAndMidpoints has to run first; the
// rectangle 0,0 to 101,50 gives (50, 25).
POINT C_FreeTransformTool::DefaultCentre(const TransformQuad& q) {
    return {static_cast<LONG>((static_cast<std::int64_t>(q.p[3].x) + q.p[7].x) / 2),
            static_cast<LONG>((static_cast<std::int64_t>(q.p[1].y) + q.p[5].y) / 2)};
}

void C_FreeTransformTool::SetQuadFromCorners(TransformQuad& q, const POINT corners[4]) {
    for (int i = 0; i < 4; ++i)
        q.p[2 * i] = corners[i];
    CloseAndMidpoints(q);
    q.p[kQuadCentre] = DefaultCentre(q);
}

void C_FreeTransformTool::SetRect(int left, int top, int right, int bottom) {
    m_baseRect = {left, top, right, bottom};
    const POINT corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    SetQuadFromCorners(m_quad, corners);
    m_initial = m_quad;
}

BOOL C_FreeTransformTool::GetBounds(RECT& rect) {
    LONG left = m_quad.p[0].x, right = left, top = m_quad.p[0].y, bottom = top;
    for (int i = 2; i < 8; i += 2) {
        left = std::min(left, m_quad.p[i].x);
        right = std::max(right, m_quad.p[i].x);
        top = std::min(top, m_quad.p[i].y);
        bottom = std::max(bottom, m_quad.p[i].y);
    }
    // Width and height, not right and bottom.
    rect.left = left;
    rect.top = top;
    rect.right = static_cast<LONG>(static_cast<std::int64_t>(right) - left);
    rect.bottom = static_cast<LONG>(static_cast<std::int64_t>(bottom) - top);
    return 1;
}

void C_FreeTransformTool::GetCorners(TransformQuad& out) const {
    out = m_quad;
}

void C_FreeTransformTool::GetQuad(C_TransformQuadRecord* record, int a, int b) const {
    for (int i = 0; i < 4; ++i)
        record->corners[i] = m_quad.p[2 * i];
    record->a = a;
    record->b = b;
}

BOOL C_FreeTransformTool::CanUndo() {
    return m_position > 0 ? 1 : 0;
}

BOOL C_FreeTransformTool::CanRedo() {
    return m_position < m_top ? 1 : 0;
}

void C_FreeTransformTool::Undo() {
    if (!CanUndo())
        return;
    // After a push the live quad is in no slot yet; saving it here is what lets Redo bring it
    // back.
    m_history[m_position] = m_quad;
    --m_position;
    m_quad = m_history[m_position];
}

void C_FreeTransformTool::Redo() {
    if (!CanRedo())
        return;
    m_history[m_position] = m_quad;
    ++m_position;
    m_quad = m_history[m_position];
}

int C_FreeTransformTool::PushHistory() {
    if (m_position < m_top)
        m_top = m_position;
    // At position 32 the slots 1 to 32 move down over the oldest, the step goes into slot 31, and
    // position and top end at 32 again. Top equals position here because the redo steps were cut
    // off just above.
    if (m_position == kHistorySlots - 1) {
        std::copy(m_history + 1, m_history + kHistorySlots, m_history);
        --m_position;
        --m_top;
    }
    m_history[m_position] = m_start;
    ++m_position;
    ++m_top;
    return m_top;
}
