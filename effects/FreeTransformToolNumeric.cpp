// The quad as numbers (offset, scale, skew, rotation), the size and rotation
// of a given quad, and the frame drawn for the view.
#include <climits>
#include <cmath>
#include <numbers>

#include "effects/FreeTransformTool.h"
#include "image/Vector2.h"
#include "platform/gdi/DC.h"

namespace {

Vector2 Between(POINT from, POINT to) {
    return Vector2(static_cast<double>(to.x) - from.x, static_cast<double>(to.y) - from.y);
}

// A truncated length plus one, at least 1; 1 when it would not fit an int.
int SideLength(POINT a, POINT b) {
    const double length = Between(a, b).Length() + 1.0;
    if (!(length < static_cast<double>(INT_MAX)))
        return 1;
    return std::max(1, static_cast<int>(length));
}

LONG ToCoordinate(double value) {
    if (!(value > static_cast<double>(INT_MIN) && value < static_cast<double>(INT_MAX)))
        return value > 0 ? INT_MAX : INT_MIN;
    return static_cast<LONG>(value);
}

}  // namespace

void C_FreeTransformTool::GetNumericTransform(NumericTransform* record) {
    record->positionEnabled = 1;
    record->scaleEnabled = 1;
    record->skewEnabled = 1;
    record->rotateEnabled = 1;
    const POINT c0 = DefaultCentre(m_initial);
    const POINT c1 = DefaultCentre(m_quad);
    const Vector2 v0 = Between(c0, m_initial.pt[1]);
    const Vector2 h0 = Between(c0, m_initial.pt[3]);
    Vector2 v = Between(c1, m_quad.pt[1]);
    Vector2 h = Between(c1, m_quad.pt[3]);
    record->x = c1.x - c0.x;
    record->y = c1.y - c0.y;

    double skew = v.SignedAngleTo(h.y, -h.x);
    if (skew > std::numbers::pi / 2)
        skew = std::numbers::pi - skew;
    else if (skew < -std::numbers::pi / 2)
        skew += std::numbers::pi;
    v.Rotate(-skew);
    double skewDegrees = RadiansToDegrees(skew);

    const double turn = v.SignedAngleTo(0.0, -100.0);
    double rotation = RadiansToDegrees(turn);
    v.Rotate(-turn);
    h.Rotate(-turn);

    const double h0Length = h0.Length();
    const double v0Length = v0.Length();
    double horizontal = h0Length > 0.0 ? h.Length() / h0Length * 100.0 : 100.0;
    if (!h.IsSameDirection(h0))
        horizontal = -horizontal;
    double vertical = v0Length > 0.0 ? v.Length() / v0Length * 100.0 : 100.0;
    if (!v.IsSameDirection(v0)) {
        vertical = -vertical;
        rotation -= 180.0;
        skewDegrees = -skewDegrees;
    }
    record->scaleWidth = horizontal;
    record->scaleHeight = vertical;
    record->skewHorizontal = skewDegrees;
    record->skewVertical = 0.0;
    record->rotateAngle = rotation;
}

void C_FreeTransformTool::SetNumericTransform(const NumericTransform* record) {
    m_start = m_quad;
    PushHistory();
    POINT centre = m_initial.pt[C_TransformQuad::kCentre];
    Vector2 v = Between(centre, m_initial.pt[1]);
    Vector2 h = Between(centre, m_initial.pt[3]);
    if (record->scaleEnabled) {
        v.Scale(record->scaleHeight / 100.0);
        h.Scale(record->scaleWidth / 100.0);
    }
    if (record->rotateEnabled) {
        const double angle = DegreesToRadians(record->rotateAngle);
        v.Rotate(angle);
        h.Rotate(angle);
    }
    if (record->skewEnabled) {
        v.Rotate(DegreesToRadians(record->skewHorizontal));
        h.Rotate(-DegreesToRadians(record->skewVertical));
    }
    double cx = centre.x, cy = centre.y;
    if (record->positionEnabled) {
        cx += record->x;
        cy += record->y;
    }
    const POINT corners[4] = {{ToCoordinate(cx + v.x - h.x), ToCoordinate(cy + v.y - h.y)},
                              {ToCoordinate(cx + v.x + h.x), ToCoordinate(cy + v.y + h.y)},
                              {ToCoordinate(cx - v.x + h.x), ToCoordinate(cy - v.y + h.y)},
                              {ToCoordinate(cx - v.x - h.x), ToCoordinate(cy - v.y - h.y)}};
    SetQuadFromCorners(m_quad, corners);
}

void C_FreeTransformTool::GetSizeAndRotation(const C_TransformQuadRecord* record, int* horizontalSign,
                                             int* verticalSign, int* width, int* height, double* angle) {
    const C_TransformQuad keptQuad = m_quad;
    const C_TransformQuad keptInitial = m_initial;
    SetQuadFromCorners(m_quad, record->corners);
    *width = SideLength(m_quad.pt[0], m_quad.pt[2]);
    *height = SideLength(m_quad.pt[0], m_quad.pt[6]);
    // Measured against the upright rectangle of that size at P0: against the
    // quad itself a flipped quad would read as turned half round.
    const POINT p0 = m_quad.pt[0];
    const POINT upright[4] = {p0,
                              {ToCoordinate(static_cast<double>(p0.x) + *width - 1), p0.y},
                              {ToCoordinate(static_cast<double>(p0.x) + *width - 1),
                               ToCoordinate(static_cast<double>(p0.y) + *height - 1)},
                              {p0.x, ToCoordinate(static_cast<double>(p0.y) + *height - 1)}};
    SetQuadFromCorners(m_initial, upright);
    NumericTransform values;
    GetNumericTransform(&values);
    *horizontalSign = values.scaleWidth < 0.0 ? -1 : 1;
    *verticalSign = values.scaleHeight < 0.0 ? -1 : 1;
    *angle = values.rotateAngle;
    m_quad = keptQuad;
    m_initial = keptInitial;
}

void C_FreeTransformTool::Draw(CDC* dc, COLORREF color, bool xorMode, double zoom, bool drawHandles) const {
    int s = 5;
    if (zoom > 0.0 && zoom < 1.0)
        s = static_cast<int>(5.0 / zoom);
    const POINT* p = m_quad.pt;
    const POINT centre = p[C_TransformQuad::kCentre];

    dc->SetBkColor(0x00FFFFFF);
    CBrush brush;
    brush.CreateSolidBrush(0);
    CPen pen;
    pen.CreatePen(xorMode ? PS_SOLID : PS_DOT, 0, color);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    const int oldRop = xorMode ? dc->SetROP2(R2_XORPEN) : 0;

    dc->Polyline(p, 9);
    if (drawHandles) {
        for (int i = 0; i < 8; ++i)
            dc->Rectangle(p[i].x - s + 2, p[i].y - s + 2, p[i].x + s - 1, p[i].y + s - 1);
        dc->Ellipse(centre.x - s, centre.y - s, centre.x + s + 1, centre.y + s + 1);
        dc->MoveTo(centre.x - s - 3, centre.y);
        dc->LineTo(centre.x + s + 4, centre.y);
        dc->MoveTo(centre.x, centre.y - s - 3);
        dc->LineTo(centre.x, centre.y + s + 4);
    }
    if (xorMode) {
        dc->MoveTo(centre.x, centre.y);
        dc->LineTo(p[1].x, p[1].y);
        dc->MoveTo(centre.x, centre.y);
        dc->LineTo(p[3].x, p[3].y);
        if (drawHandles)
            dc->Ellipse(p[1].x - s, p[1].y - s, p[1].x + s + 1, p[1].y + s + 1);
        dc->SetROP2(oldRop);
    }
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}
