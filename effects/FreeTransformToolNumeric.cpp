// The quad as numbers (offset, scale, skew, rotation), the size and rotation
// of a given quad, and the frame drawn for the view.
#include <climits>
#include <cmath>
#include <numbers>

#include "effects/FreeTransformTool.h"
#include "image/Vector2.h"
#include "platform/gdi/DC.h"

namespace {

// Widens to double before subtracting, so points far apart cannot overflow a LONG.
Vector2 Between(POINT from, POINT to) {
    return Vector2(static_cast<double>(to.x) - from.x, static_cast<double>(to.y) - from.y);
}

// A truncated length plus one, at least 1; 1 when it would not fit an int.
int SideLength(POINT a, POINT b) {
    // The extra one counts both end pixels: points 30 apart give 31.
    const double length = Between(a, b).Length() + 1.0;
    // Written as a negated comparison so that a NaN length also takes this branch instead of
    // reaching the cast.
    if (!(length < static_cast<double>(INT_MAX)))
        return 1;
    return std::max(1, static_cast<int>(length));
}

LONG ToCoordinate(double value) {
    // Values outside the int range are held at its ends, and NaN, which fails both comparisons,
    // becomes INT_MIN. The cast below therefore sees only values it can represent; it truncates
    // toward zero.
    if (!(value > static_cast<double>(INT_MIN) && value < static_cast<double>(INT_MAX)))
        return value > 0 ? INT_MAX : INT_MIN;
    return static_cast<LONG>(value);
}

}  // namespace

// Works backwards from the quad: takes the arms from the centre to points 1 (v) and 3 (h), removes
// the skew, then the rotation, and compares what is left with the same arms of m_initial. The
// order matters, because each step measures vectors that the previous one has already
// straightened.
void C_FreeTransformTool::GetNumericTransform(NumericTransform& record) {
    record.positionFlag = 1;
    record.scaleFlag = 1;
    record.skewFlag = 1;
    record.rotationFlag = 1;
    const POINT c0 = DefaultCentre(m_initial);
    const POINT c1 = DefaultCentre(m_quad);
    const Vector2 v0 = Between(c0, m_initial.p[1]);
    const Vector2 h0 = Between(c0, m_initial.p[3]);
    Vector2 v = Between(c1, m_quad.p[1]);
    Vector2 h = Between(c1, m_quad.p[3]);
    record.offsetX = c1.x - c0.x;
    record.offsetY = c1.y - c0.y;

    // (h.y, -h.x) is h turned a quarter, the direction v has in an unskewed quad: h = (10, 0)
    // gives (0, -10), straight up on the screen.
    double skew = v.SignedAngleTo(h.y, -h.x);
    if (skew > std::numbers::pi / 2)
        skew = std::numbers::pi - skew;
    else if (skew < -std::numbers::pi / 2)
        skew += std::numbers::pi;
    v.Rotate(-skew);
    double skewDegrees = RadiansToDegrees(skew);

    // With the skew gone, the angle of v from straight up is the rotation. Both arms are turned
    // back by it so that their lengths and directions can be compared with the initial ones.
    const double turn = v.SignedAngleTo(0.0, -100.0);
    double rotation = RadiansToDegrees(turn);
    v.Rotate(-turn);
    h.Rotate(-turn);

    const double h0Length = h0.Length();
    const double v0Length = v0.Length();
    // A half side of 50 that became 75 reads as 150 percent. An initial side of no length has no
    // ratio and reads as 100, which also avoids the division by zero.
    double horizontal = h0Length > 0.0 ? h.Length() / h0Length * 100.0 : 100.0;
    if (!h.IsSameDirection(h0))
        horizontal = -horizontal;
    double vertical = v0Length > 0.0 ? v.Length() / v0Length * 100.0 : 100.0;
    if (!v.IsSameDirection(v0)) {
        vertical = -vertical;
        rotation -= 180.0;
        skewDegrees = -skewDegrees;
    }
    record.scaleX = horizontal;
    record.scaleY = vertical;
    record.skewVertical = skewDegrees;
    // The whole slant is reported as vertical skew, so this part is always zero.
    record.skewHorizontal = 0.0;
    record.rotation = rotation;
}

// Builds the quad from m_initial, not from the current quad, so the values are absolute: applying
// the same record twice gives the same quad. Parts whose flag is clear are left out.
void C_FreeTransformTool::SetNumericTransform(const NumericTransform& record) {
    // Both steps come before m_quad is overwritten at the end of the method.
    m_start = m_quad;
    PushHistory();
    POINT centre = m_initial.p[kQuadCentre];
    Vector2 v = Between(centre, m_initial.p[1]);
    Vector2 h = Between(centre, m_initial.p[3]);
    if (record.scaleFlag) {
        v.Scale(record.scaleY / 100.0);
        h.Scale(record.scaleX / 100.0);
    }
    if (record.rotationFlag) {
        const double angle = DegreesToRadians(record.rotation);
        v.Rotate(angle);
        h.Rotate(angle);
    }
    // Skew turns one arm without the other, so the angle between them changes while their lengths
    // stay.
    if (record.skewFlag) {
        v.Rotate(DegreesToRadians(record.skewVertical));
        h.Rotate(-DegreesToRadians(record.skewHorizontal));
    }
    double cx = centre.x, cy = centre.y;
    if (record.positionFlag) {
        cx += record.offsetX;
        cy += record.offsetY;
    }
    // Corners are the centre plus or minus both arms, clockwise from the top left. Centre (50,
    // 40), v (0, -40) and h (50, 0) give (0, 0), (100, 0), (100, 80) and (0, 80).
    const POINT corners[4] = {{ToCoordinate(cx + v.x - h.x), ToCoordinate(cy + v.y - h.y)},
                              {ToCoordinate(cx + v.x + h.x), ToCoordinate(cy + v.y + h.y)},
                              {ToCoordinate(cx - v.x + h.x), ToCoordinate(cy - v.y + h.y)},
                              {ToCoordinate(cx - v.x - h.x), ToCoordinate(cy - v.y - h.y)}};
    SetQuadFromCorners(m_quad, corners);
}

void C_FreeTransformTool::GetSizeAndRotation(const POINT corners[4], int& horizontalSign, int& verticalSign,
                                             int& width, int& height, double& angle) {
    // m_quad and m_initial serve as scratch space for GetNumericTransform and are put back at the
    // end; a return added in between must restore them too.
    const TransformQuad keptQuad = m_quad;
    const TransformQuad keptInitial = m_initial;
    SetQuadFromCorners(m_quad, corners);
    width = SideLength(m_quad.p[0], m_quad.p[2]);
    height = SideLength(m_quad.p[0], m_quad.p[6]);
    // Measured against the upright rectangle of that size at P0: against the
    // quad itself a flipped quad would read as turned half round.
    const POINT p0 = m_quad.p[0];
    // Width and height count both end pixels, so the far edges lie at size minus one.
    const POINT upright[4] = {p0,
                              {ToCoordinate(static_cast<double>(p0.x) + width - 1), p0.y},
                              {ToCoordinate(static_cast<double>(p0.x) + width - 1),
                               ToCoordinate(static_cast<double>(p0.y) + height - 1)},
                              {p0.x, ToCoordinate(static_cast<double>(p0.y) + height - 1)}};
    SetQuadFromCorners(m_initial, upright);
    NumericTransform values;
    GetNumericTransform(values);
    horizontalSign = values.scaleX < 0.0 ? -1 : 1;
    verticalSign = values.scaleY < 0.0 ? -1 : 1;
    angle = values.rotation;
    m_quad = keptQuad;
    m_initial = keptInitial;
}

void C_FreeTransformTool::Draw(CDC* dc, COLORREF color, BOOL xorMode, double zoom, BOOL drawHandles) {
    // Half the size of the marks. Below zoom 1 it grows, to 20 at zoom 0.25, so that marks shrunk
    // with the view keep their size; the test for zero guards the division.
    int s = 5;
    if (zoom > 0.0 && zoom < 1.0)
        s = static_cast<int>(5.0 / zoom);
    const POINT* p = m_quad.p;
    const POINT centre = p[kQuadCentre];

    dc->SetBkColor(0x00FFFFFF);
    CBrush brush;
    // A black brush fills the handles in normal drawing, but under R2_XORPEN black leaves the
    // pixels as they are, so only the outlines show.
    brush.CreateSolidBrush(0);
    CPen pen;
    pen.CreatePen(xorMode ? PS_SOLID : PS_DOT, 0, color);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    const int oldRop = xorMode ? dc->SetROP2(R2_XORPEN) : 0;

    dc->Polyline(p, 9);
    if (drawHandles) {
        // GDI leaves out the right and bottom edges, hence the uneven offsets: with s = 5 a handle
        // covers x - 3 to x + 3, centred on its point.
        for (int i = 0; i < 8; ++i)
            dc->Rectangle(p[i].x - s + 2, p[i].y - s + 2, p[i].x + s - 1, p[i].y + s - 1);
        dc->Ellipse(centre.x - s, centre.y - s, centre.x + s + 1, centre.y + s + 1);
        dc->MoveTo(centre.x - s - 3, centre.y);
        dc->LineTo(centre.x + s + 4, centre.y);
        dc->MoveTo(centre.x, centre.y - s - 3);
        dc->LineTo(centre.x, centre.y + s + 4);
    }
    // Drawing the same frame again in this mode erases it, provided the quad, colour, zoom and
    // handle setting are unchanged.
    if (xorMode) {
        dc->MoveTo(centre.x, centre.y);
        dc->LineTo(p[1].x, p[1].y);
        dc->MoveTo(centre.x, centre.y);
        dc->LineTo(p[3].x, p[3].y);
        if (drawHandles)
            dc->Ellipse(p[1].x - s, p[1].y - s, p[1].x + s + 1, p[1].y + s + 1);
        dc->SetROP2(oldRop);
    }
    // The old objects go back first, since GDI cannot delete a pen or brush that is still selected
    // when the locals are destroyed.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}
