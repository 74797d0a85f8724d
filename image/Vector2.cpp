/*
 * Implements plane vector arithmetic for screen coordinates, where y grows downwards. The mutating
 * methods end in Set or Assign and return the object itself, so calls can be chained, while the
 * others return new values. Angle work rests on normalizing both vectors and clamping their dot
 * product, and the signed angle and the octant are both derived from that cosine. Zero vectors are
 * handled before a division by their length.
 */
#include "image/Vector2.h"

#include <cmath>

namespace {
constexpr double kPi = 3.141592653589793;
}

double DegreesToRadians(double degrees) {
    return degrees * kPi * 0.005555555555555556;
}

double RadiansToDegrees(double radians) {
    return radians * 180.0 * 0.3183098861837907;
}

Vector2& Vector2::Assign(const Vector2& v) {
    x = v.x;
    y = v.y;
    return *this;
}

Vector2& Vector2::CopyFrom(const Vector2& v) {
    return Assign(v);
}

Vector2& Vector2::Set(double xValue, double yValue) {
    x = xValue;
    y = yValue;
    return *this;
}

Vector2& Vector2::SetFromPoints(int x1, int y1, int x2, int y2) {
    // Widened to double before subtracting, so points far apart cannot overflow an int.
    return Set(static_cast<double>(x2) - x1, static_cast<double>(y2) - y1);
}

Vector2& Vector2::SetFromPoint(const POINT& point) {
    return Set(point.x, point.y);
}

Vector2& Vector2::SetFromIntPoint(const POINT& point) {
    return Set(point.x, point.y);
}

Vector2& Vector2::SetFromInts(const int* pair) {
    return Set(pair[0], pair[1]);
}

double Vector2::DistanceTo(double px, double py) const {
    return std::sqrt((px - x) * (px - x) + (py - y) * (py - y));
}

double Vector2::Length() const {
    return std::sqrt(LengthSquared());
}

Vector2 Vector2::Rounded() const {
    // 2.6 becomes 3.1 and -2.6 becomes -3.1, which ToPoint then cuts to 3 and -3.
    return {x >= 0.0 ? x + 0.5 : x - 0.5, y >= 0.0 ? y + 0.5 : y - 0.5};
}

Vector2& Vector2::Rotate(double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // Both results are computed from the old x and y before Set stores either. A positive angle
    // turns (1, 0) towards (0, 1), clockwise on screen.
    return Set(x * c - y * s, x * s + y * c);
}

Vector2 Vector2::Perpendicular(bool flag) const {
    return flag ? Vector2(-y, x) : Vector2(y, -x);
}

double Vector2::SnappedAngle() const {
    double sx = std::fabs(x) < 1.0 ? 0.0 : x;
    const double sy = std::fabs(y) < 1.0 ? 0.0 : y;
    // Lengths less than 3 apart count as diagonal: (10, 8) becomes (8, 8) and gives exactly a
    // quarter of pi.
    if (std::fabs(std::fabs(sx) - std::fabs(sy)) < 3.0) {
        sx = sx > 0.0 ? std::fabs(sy) : -std::fabs(sy);
    }
    if (sx == 0.0) {
        if (sy == 0.0) {
            return 0.0;
        }
        return sy > 0.0 ? 1.5707963267948966 : -1.5707963267948966;
    }
    return std::atan2(sy, sx);
}

double Vector2::SnappedAngleDegrees() const {
    return SnappedAngle() * 57.29577951308232;
}

Vector2& Vector2::ScaleXY(double sx, double sy) {
    return Set(x * sx, y * sy);
}

Vector2& Vector2::Scale(double s) {
    return Set(x * s, y * s);
}

Vector2 Vector2::Scaled(double s) const {
    return {x * s, y * s};
}

Vector2 Vector2::ScaledCopy(double s) const {
    return Scaled(s);
}

Vector2& Vector2::Add(const Vector2& v) {
    return Set(x + v.x, y + v.y);
}

Vector2& Vector2::Subtract(const Vector2& v) {
    return Set(x - v.x, y - v.y);
}

Vector2 Vector2::Sum(const Vector2& v) const {
    return {x + v.x, y + v.y};
}

Vector2 Vector2::Difference(const Vector2& v) const {
    return {x - v.x, y - v.y};
}

Vector2 Vector2::Negated() const {
    return {-x, -y};
}

bool Vector2::HasSameLength(double vx, double vy) const {
    // Compares squares and so needs no root, but the match is exact, with no tolerance for
    // rounding.
    return LengthSquared() == vx * vx + vy * vy;
}

POINT Vector2::ToPoint() const {
    return {static_cast<LONG>(x), static_cast<LONG>(y)};
}

POINT Vector2::ToIntPoint() const {
    return ToPoint();
}

Vector2 Vector2::Normalized() const {
    const double length = Length();
    if (length == 0.0 || length == 1.0) {
        return *this;
    }
    return {x / length, y / length};
}

Vector2& Vector2::Normalize() {
    return Assign(Normalized());
}

double Vector2::CosAngleTo(const Vector2& v) const {
    const Vector2 a = Normalized();
    const Vector2 b = v.Normalized();
    double c = a.Dot(b.x, b.y);
    // Rounding can push the product of two unit vectors just past 1, and the square root and acos
    // of the callers would then give NaN.
    if (c > 1.0) {
        c = 1.0;
    } else if (c < -1.0) {
        c = -1.0;
    }
    return c;
}

void Vector2::CosSinAngleTo(double vx, double vy, double& cosine, double& sine) const {
    if (vx == 0.0 && vy == 0.0) {
        cosine = 1.0;
        sine = 0.0;
        return;
    }
    const Vector2 from = IsZero() ? Vector2(0.0, -100.0) : *this;
    cosine = from.CosAngleTo(Vector2(vx, vy));
    const double root = std::sqrt(1.0 - cosine * cosine);
    // The root has lost the sign, so the cross product supplies it. From (1, 0) to (0, -1) it is
    // -1 and the sine is +1: turns that run counter-clockwise on screen are positive.
    sine = (vy * from.x - vx * from.y < 0.0) ? root : -root;
}

double Vector2::SignedAngleTo(double vx, double vy) const {
    double c, s;
    CosSinAngleTo(vx, vy, c, s);
    const double angle = std::acos(c);
    // acos covers only 0 to pi; the sign of the sine extends the result to both directions of
    // turn.
    return s < 0.0 ? -angle : angle;
}

bool Vector2::IsSameDirection(const Vector2& v) const {
    if (IsZero() || v.IsZero()) {
        return true;
    }
    // A cosine of 0.99 is about 8 degrees, so that is the widest difference still accepted.
    return std::fabs(CosAngleTo(v) - 1.0) < 0.01;
}

int Vector2::Octant() const {
    if (IsZero()) {
        return 8;
    }
    const double c = CosAngleTo(Vector2(1.0, 0.0));
    const bool upward = y < 0.0;
    // The limits are the cosines of 22.5 and 67.5 degrees, which centre each 45-degree sector on
    // its compass direction. (10, -10) has cosine 0.707 and points up, giving octant 1.
    if (std::fabs(c) > 0.923879532) {
        return c > 0.0 ? 0 : 4;
    }
    if (std::fabs(c) > 0.382683432) {
        if (c > 0.0) {
            return upward ? 1 : 7;
        }
        return upward ? 3 : 5;
    }
    return upward ? 2 : 6;
}

Vector2& Vector2::SetLength(double length) {
    // A zero vector has no direction to stretch, so it stays zero whatever length is asked for.
    if (IsZero()) {
        return *this;
    }
    Normalize();
    return Scale(length);
}

Vector2 Vector2::ProjectOnto(double vx, double vy) const {
    const double lengthSquared = vx * vx + vy * vy;
    if (lengthSquared == 0.0) {
        return {0.0, 0.0};
    }
    const double t = Dot(vx, vy) / lengthSquared;
    return {vx * t, vy * t};
}

Vector2 Vector2::RejectFrom(double vx, double vy) const {
    return Difference(ProjectOnto(vx, vy));
}

Vector2 Vector2::ConstrainToSegment(double ax, double ay, double bx, double by) const {
    const Vector2 p(static_cast<int>(x), static_cast<int>(y));
    const Vector2 a(static_cast<int>(ax), static_cast<int>(ay));
    const Vector2 b(static_cast<int>(bx), static_cast<int>(by));
    const Vector2 d = b.Difference(p);
    const Vector2 toA = a.Difference(p);
    const Vector2 along = d.ProjectOnto(toA.x, toA.y);
    const Vector2 foot = p.Sum(along);
    const double viaFoot = a.Difference(foot).Length() + foot.Difference(p).Length();
    // The detour over the foot equals the direct distance only when the foot lies between p and a;
    // the extra 1 absorbs rounding. With p (0, 0), a (10, 0) and b (4, 3) the foot is (4, 0), the
    // detour 6 + 4 = 10, and the result (0, 3). With b (14, 3) the detour is 18, so the shorter
    // move b - a = (4, 3) is returned.
    if (viaFoot < toA.Length() + 1.0) {
        return d.Difference(along);
    }
    const Vector2 ba = b.Difference(a);
    return d.LengthSquared() > ba.LengthSquared() ? ba : d;
}
