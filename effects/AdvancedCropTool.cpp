/*
 * Narrows the free-transform tool to cropping by fitting the frame to a ratio, holding it to a
 * fixed rectangle and reducing the handle modes. SetCropRect replaces the frame and passes its
 * settings to ApplyCropSettings, which refits the frame when the ratio is locked. During a drag
 * the base class moves the frame freely while m_lastValid follows the last position inside the
 * fixed rectangle, and EndDrag falls back to it. In the quad, even indices 0 to 6 are corners and
 * odd indices 1 to 7 the midpoints between them.
 */
#include "effects/AdvancedCropTool.h"

#include <climits>

#include "image/Vector2.h"

namespace {

LONG Truncated(double value) {
    // Casting a double outside the integer range is undefined, so such values stop at the limits.
    // The negated test also catches NaN, which ends as INT_MIN.
    if (!(value > static_cast<double>(INT_MIN) && value < static_cast<double>(INT_MAX)))
        return value > 0 ? INT_MAX : INT_MIN;
    return static_cast<LONG>(value);
}

POINT Offset(POINT p, const Vector2& s, double sign) {
    return {Truncated(p.x + sign * s.x), Truncated(p.y + sign * s.y)};
}

}  // namespace

C_AdvancedCropTool::C_AdvancedCropTool() = default;

C_AdvancedCropTool::C_AdvancedCropTool(int left, int top, int right, int bottom)
    : C_FreeTransformTool(left, top, right, bottom) {}

void C_AdvancedCropTool::SetFixedRect(int left, int top, int right, int bottom) {
    m_hasFixedRect = 1;
    m_fixedRect = {left, top, right, bottom};
}

void C_AdvancedCropTool::SetCropRect(int left, int top, int right, int bottom, BOOL locked, int width,
                                     int height) {
    // Saved before the corners are replaced, so m_start holds the old frame. The final 0 below
    // keeps ApplyCropSettings from recording a second step.
    m_start = m_quad;
    PushHistory();
    const POINT corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    SetQuadFromCorners(m_quad, corners);
    ApplyCropSettings(locked, width, height, 0);
}

void C_AdvancedCropTool::ApplyCropSettings(BOOL locked, int width, int height, BOOL recordStep) {
    m_locked = locked ? 1 : 0;
    m_width = width;
    m_height = height;
    if (!locked)
        return;
    // This comes before the check of the sides, so a locked call with a width of 0 still records a
    // step though the frame stays as it is.
    if (recordStep) {
        m_start = m_quad;
        PushHistory();
    }
    // A ratio with a side of 0 or less has no shape to fit to.
    if (width <= 0 || height <= 0)
        return;
    FitToRatio(width, height);
}

// Fits the frame to width : height, keeping the two midpoints across the
// longer side of the ratio. The lengths come from the frame being fitted.
void C_AdvancedCropTool::FitToRatio(int width, int height) {
    POINT* p = m_quad.p;
    double top = Vector2(static_cast<double>(p[2].x) - p[0].x, static_cast<double>(p[2].y) - p[0].y).Length();
    double right =
        Vector2(static_cast<double>(p[4].x) - p[2].x, static_cast<double>(p[4].y) - p[2].y).Length();
    // A collapsed side counts as length 1, which keeps the division by right below defined.
    if (top == 0.0)
        top = 1.0;
    if (right == 0.0)
        right = 1.0;
    const POINT p1 = p[1], p3 = p[3], p5 = p[5], p7 = p[7];
    // The ratio is wider than the frame, so the width stays and the height shrinks. For a 200 by
    // 200 frame and 400 : 200, the half side is 200 * 200 / 400 * 0.5 = 50, giving 200 by 100.
    // SetLength keeps the direction, so a rotated frame stays rotated.
    if (static_cast<double>(width) / height > top / right) {
        Vector2 s(static_cast<double>(p[2].x) - p3.x, static_cast<double>(p[2].y) - p3.y);
        s.SetLength(height * top / width * 0.5);
        p[2] = Offset(p3, s, 1);
        p[4] = Offset(p3, s, -1);
        p[0] = Offset(p7, s, 1);
        p[6] = Offset(p7, s, -1);
    } else {
        // Here the height stays and the width follows: 200 by 200 with 1 : 2 gives a half side of
        // 50, so 100 by 200.
        Vector2 s(static_cast<double>(p[2].x) - p1.x, static_cast<double>(p[2].y) - p1.y);
        s.SetLength(width * right / height * 0.5);
        p[0] = Offset(p1, s, -1);
        p[2] = Offset(p1, s, 1);
        p[6] = Offset(p5, s, -1);
        p[4] = Offset(p5, s, 1);
    }
    // Only corners were moved, so the derived points and the centre must be worked out again.
    CloseAndMidpoints(m_quad);
    m_quad.p[kQuadCentre] = DefaultCentre(m_quad);
}

bool C_AdvancedCropTool::InsideFixedRect() const {
    if (!m_hasFixedRect)
        return true;
    for (const POINT& q : m_quad.p)
        if (q.x < m_fixedRect.left || q.x > m_fixedRect.right || q.y < m_fixedRect.top ||
            q.y > m_fixedRect.bottom)
            return false;
    return true;
}

int C_AdvancedCropTool::BeginDrag(int x, int y, TransformDragInfo& info) {
    // Seeds the fallback, so a drag that is outside from its first move returns to the frame it
    // began with.
    if (m_hasFixedRect)
        m_lastValid = m_quad;
    return C_FreeTransformTool::BeginDrag(x, y, info);
}

void C_AdvancedCropTool::Drag(int x, int y, TransformDragInfo& info) {
    C_FreeTransformTool::Drag(x, y, info);
    if (m_hasFixedRect && InsideFixedRect())
        m_lastValid = m_quad;
}

int C_AdvancedCropTool::EndDrag() {
    const int top = C_FreeTransformTool::EndDrag();
    if (!InsideFixedRect())
        m_quad = m_lastValid;
    return top;
}

int C_AdvancedCropTool::GetCornerMode(int handle, int* cursor) {
    // The base class gets no cursor pointer, because the cursor must fit the mode left after the
    // restriction.
    int mode = C_FreeTransformTool::GetCornerMode(handle, nullptr);
    if (!m_locked) {
        if (mode == 2 || mode == 4 || mode == 6 || mode == 7)
            mode = 0;
    } else if (mode != 5) {
        mode = 1;
    }
    if (cursor)
        *cursor = CornerCursorFor(mode, handle);
    return mode;
}

int C_AdvancedCropTool::GetEdgeMode(int handle, int* cursor) {
    int mode = C_FreeTransformTool::GetEdgeMode(handle, nullptr);
    // A locked ratio gives edges a single mode, whatever the base class answered.
    if (m_locked)
        mode = 13;
    else if (mode == 9 || mode == 11 || mode == 12)
        mode = 8;
    if (cursor)
        *cursor = EdgeCursorFor(mode, handle);
    return mode;
}
