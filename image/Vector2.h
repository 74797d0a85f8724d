#pragma once
// A 2-D vector of doubles for the interactive tools, transforms, gradients and
// controls. The y axis points down (screen coordinates), so angles from
// atan2(y, x) grow clockwise on screen. Angles are radians.
//
// Compass octants: 0 east (+x), 1 north-east, 2 north (-y), 3 north-west,
// 4 west, 5 south-west, 6 south (+y), 7 south-east; 8 for the zero vector.

#include "platform/Win32Types.h"

double DegreesToRadians(double degrees);
double RadiansToDegrees(double radians);

class Vector2 {
public:
    double x;
    double y;

    // (1, 1), not (0, 0): callers rely on a non-zero default direction.
    Vector2() : x(1.0), y(1.0) {}
    Vector2(double xValue, double yValue) : x(xValue), y(yValue) {}

    Vector2& Assign(const Vector2& v);
    Vector2& CopyFrom(const Vector2& v);
    Vector2& Set(double xValue, double yValue);
    Vector2& SetFromPoints(int x1, int y1, int x2, int y2);
    Vector2& SetFromPoint(const POINT& point);
    Vector2& SetFromIntPoint(const POINT& point);
    // pair[0] is x, pair[1] is y.
    Vector2& SetFromInts(const int* pair);

    bool IsZero() const { return x == 0.0 && y == 0.0; }
    double DistanceTo(double px, double py) const;
    double Dot(double vx, double vy) const { return x * vx + y * vy; }
    double LengthSquared() const { return x * x + y * y; }
    double Length() const;
    // Half away from zero added, so that truncating the result rounds.
    Vector2 Rounded() const;
    // In place.
    Vector2& Rotate(double angle);
    // (-y, x) when flag is set, else (y, -x).
    Vector2 Perpendicular(bool flag) const;
    // atan2 of the vector after snapping near-diagonal vectors to the diagonal.
    double SnappedAngle() const;
    double SnappedAngleDegrees() const;

    Vector2& ScaleXY(double sx, double sy);
    Vector2& Scale(double s);
    Vector2 Scaled(double s) const;
    Vector2 ScaledCopy(double s) const;
    Vector2& Add(const Vector2& v);
    Vector2& Subtract(const Vector2& v);
    Vector2 Sum(const Vector2& v) const;
    Vector2 Difference(const Vector2& v) const;
    Vector2 Negated() const;
    bool HasSameLength(double vx, double vy) const;
    // Components truncated toward zero.
    POINT ToPoint() const;
    POINT ToIntPoint() const;

    // The unit vector; zero stays zero and a unit vector is returned unchanged.
    Vector2 Normalized() const;
    Vector2& Normalize();
    // Cosine of the angle between the two, clamped to -1..1 (0 when either is zero).
    double CosAngleTo(const Vector2& v) const;
    // Cosine and signed sine of the turn from this vector to (vx, vy). A zero
    // vector here counts as (0, -100); a zero (vx, vy) gives cosine 1, sine 0.
    void CosSinAngleTo(double vx, double vy, double& cosine, double& sine) const;
    double SignedAngleTo(double vx, double vy) const;
    // True when either is zero or the directions differ by less than 0.01 in cosine.
    bool IsSameDirection(const Vector2& v) const;
    int Octant() const;
    Vector2& SetLength(double length);
    // The component of this vector along (vx, vy); zero for a zero (vx, vy).
    Vector2 ProjectOnto(double vx, double vy) const;
    Vector2 RejectFrom(double vx, double vy) const;
    // Treating this vector as a point p (truncated to ints like the others):
    // the move from p towards b, kept perpendicular to the segment p-a while
    // its foot lies on that segment, else the shorter of b - a and b - p.
    Vector2 ConstrainToSegment(double ax, double ay, double bx, double by) const;
};
