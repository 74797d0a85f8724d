// Effects that draw the image, or a shape's shadow, over itself: Drop Shadow,
// Motion Blur and Feedback. Each reads pixels it has already written, so all
// of them run in order on the calling thread.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "common/Numbers.h"
#include "common/OptionGroups.h"
#include "image/Image.h"
#include "image/PixelBlend.h"

namespace {

// A rectangle as left, top, right, bottom in 64 bits, so that offsets added
// to caller coordinates cannot overflow before clipping.
struct Area {
    std::int64_t left = 0, top = 0, right = 0, bottom = 0;
    bool IsEmpty() const { return right <= left || bottom <= top; }
    Area Clip(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b) const {
        return {std::max(left, l), std::max(top, t), std::min(right, r), std::min(bottom, b)};
    }
};

Area AreaAt(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) {
    return {x, y, x + width, y + height};
}

// A position in pixels as an int; a value that is not finite or lies far
// beyond any image is pushed that far out, where every copy is clipped away.
int PixelPosition(double value) {
    constexpr double kFar = 1 << 30;
    if (!(value > -kFar))
        return value < 0 ? -(1 << 30) : (1 << 30);
    if (!(value < kFar))
        return 1 << 30;
    return static_cast<int>(value);
}

// The nearest-pixel scaling of the rectangle (x, y, w, h) of the source into
// the top-left w2 x h2 pixels of the destination (same depth, large enough).
void ScaleNearestInto(const C_Image& source, int x, int y, int w, int h, C_Image& destination, int w2,
                      int h2) {
    const int n = source.Is24Bit() ? 3 : 1;
    for (int r = 0; r < h2; ++r) {
        const BYTE* in =
            source.GetPixelAddress(x, y + static_cast<int>(static_cast<std::int64_t>(r) * h / h2));
        BYTE* out = destination.GetPixelAddress(0, r);
        for (int q = 0; q < w2; ++q, out += n) {
            const BYTE* p = in + static_cast<std::int64_t>(q) * w / w2 * n;
            for (int c = 0; c < n; ++c)
                out[c] = p[c];
        }
    }
}

}  // namespace

int C_Image::DropShadow(const C_Image& shapeMask, int x, int y, int left, int top, int right, int bottom,
                        const DropShadowOptions& settings) {
    if (!IsValid() || !shapeMask.IsValid() || shapeMask.Is24Bit())
        return 0;
    const std::int64_t w = static_cast<std::int64_t>(right) - left,
                       h = static_cast<std::int64_t>(bottom) - top;
    if (w <= 0 || h <= 0)
        return 1;
    const int blur = std::max(settings.blur, 0);
    const int margin = blur > 0 ? blur / 6 + 2 : 0;
    if (w + 2 * margin > INT32_MAX || h + 2 * margin > INT32_MAX)
        return 0;
    const int opacity = std::clamp(settings.opacity, 0, 255);
    const int width = Width(), height = GetHeight();
    const int n = BytesPerPixel();
    int maskWidth = 0, maskHeight = 0;
    shapeMask.GetSize(maskWidth, maskHeight);

    // Everything is allocated before the first pixel changes.
    const Area saved =
        AreaAt(static_cast<std::int64_t>(x) + left, static_cast<std::int64_t>(y) + top, w, h)
            .Clip(0, 0, width, height)
            .Clip(x, y, static_cast<std::int64_t>(x) + maskWidth, static_cast<std::int64_t>(y) + maskHeight);
    C_Image backup;
    if (!saved.IsEmpty()) {
        const SIZE size{static_cast<LONG>(saved.right - saved.left),
                        static_cast<LONG>(saved.bottom - saved.top)};
        if (!backup.CreateCompatible(*this, &size))
            return 0;
        backup.CopyRectFrom(0, 0, size.cx, size.cy, *this, static_cast<int>(saved.left),
                            static_cast<int>(saved.top));
    }
    const SIZE shadowSize{static_cast<LONG>(w + 2 * margin), static_cast<LONG>(h + 2 * margin)};
    C_Image shadow, grown;
    if (!shadow.CreateCompatible(shapeMask, &shadowSize))
        return 0;
    shadow.ClearBits();
    shadow.CopyRectFrom(margin, margin, static_cast<int>(w), static_cast<int>(h), shapeMask, left, top);
    // The blur follows the shadow grown by the margin; grown here so that a
    // failure still finds the image untouched.
    if (blur > 0 && (!grown.Copy(&shadow) || !grown.ExpandContractMaskBy(margin, 0)))
        return 0;

    // The shadow: the mask's rectangle moved by the offsets.
    const std::int64_t sx = static_cast<std::int64_t>(x) + left + settings.horizontalOffset;
    const std::int64_t sy = static_cast<std::int64_t>(y) + top + settings.verticalOffset;
    const Area cast = AreaAt(sx, sy, w, h).Clip(0, 0, width, height);
    if (!cast.IsEmpty()) {
        BYTE color[3];
        ColorRefToBgr(color, GetBackgroundRgb());
        const int index = n == 1 ? GetBackgroundIndex() : 0;
        for (std::int64_t Y = cast.top; Y < cast.bottom; ++Y) {
            const BYTE* k = shadow.GetPixelAddress(static_cast<int>(cast.left - sx + margin),
                                                   static_cast<int>(Y - sy + margin));
            BYTE* p = GetPixelAddress(static_cast<int>(cast.left), static_cast<int>(Y));
            for (std::int64_t X = cast.left; X < cast.right; ++X, ++k, p += n) {
                if (*k == 0)
                    continue;
                const int a = *k * opacity / 255;
                if (n == 3)
                    BlendPixelBgr(p, p, color, a);
                else
                    *p = BlendChannel(*p, index, a);
            }
        }
    }

    // Blur passes over the grown shadow's area less its first row and column,
    // in place; a pixel is averaged where the grown shadow covers the pixel
    // to its left.
    if (blur > 0) {
        const std::int64_t ax = sx - margin + 1, ay = sy - margin + 1;
        const Area area = AreaAt(ax, ay, shadowSize.cx - 1, shadowSize.cy - 1).Clip(0, 0, width, height);
        const int rowBytes = GetRowBytes();
        if (area.right - area.left > 2 && area.bottom - area.top > 2) {
            for (int pass = 0; pass < blur; ++pass) {
                for (std::int64_t Y = area.top + 1; Y < area.bottom - 1; ++Y) {
                    const BYTE* k = grown.GetPixelAddress(static_cast<int>(area.left + 1 - ax),
                                                          static_cast<int>(Y - ay + 1));
                    BYTE* p = GetPixelAddress(static_cast<int>(area.left + 1), static_cast<int>(Y));
                    for (std::int64_t X = area.left + 1; X < area.right - 1; ++X, ++k, p += n) {
                        if (*k == 0)
                            continue;
                        for (int c = 0; c < n; ++c)
                            p[c] = static_cast<BYTE>(
                                (p[c - rowBytes] + p[c + rowBytes] + p[c + n] + p[c - n] + p[c]) / 5);
                    }
                }
            }
        }
    }

    // The shape back on top of its shadow, weighed by the mask.
    for (std::int64_t Y = saved.top; Y < saved.bottom; ++Y) {
        const BYTE* k = shapeMask.GetPixelAddress(static_cast<int>(saved.left - x), static_cast<int>(Y - y));
        const BYTE* b = backup.GetPixelAddress(0, static_cast<int>(Y - saved.top));
        BYTE* p = GetPixelAddress(static_cast<int>(saved.left), static_cast<int>(Y));
        for (std::int64_t X = saved.left; X < saved.right; ++X, ++k, b += n, p += n) {
            if (*k == 0)
                continue;
            if (n == 3)
                BlendPixelBgr(p, p, b, *k);
            else
                *p = BlendChannel(*p, *b, *k);
        }
    }
    return 1;
}

int C_Image::MotionBlur(const MotionBlurOptions& settings, const C_Image* mask, int /*unused*/) {
    if (!IsValid())
        return 0;
    const int length = settings.intensity;
    // A length of 0 or below gives every copy an opacity of 0 or less: no change.
    if (length <= 0)
        return 1;
    const double a = settings.direction * std::numbers::pi / 180;
    const int B = static_cast<int>(length * std::cos(a) + 0.5);
    const int C = static_cast<int>(length * std::sin(a) + 0.5);
    const int sx = B <= 0 ? 1 : -1, sy = C <= 0 ? 1 : -1;
    const std::int64_t dx = std::abs(static_cast<std::int64_t>(B)),
                       dy = std::abs(static_cast<std::int64_t>(C));
    std::int64_t err = dx == 0 ? -1 : 0;
    int x = B, y = C;
    const int width = Width(), height = GetHeight();
    for (std::int64_t k = 1; x != 0 || y != 0; ++k) {
        const std::int64_t opacity = 32 * k / length;
        // Copies at opacity 0 change nothing.
        if (opacity > 0)
            CopyRectMasked(static_cast<int>(std::min<std::int64_t>(opacity, 255)), x, y, width, height, *this,
                           0, 0, mask);
        if (err >= 0) {
            err -= dy;
            x += sx;
        } else {
            err += dx;
            y += sy;
        }
    }
    return 1;
}

int C_Image::Feedback(double centerX, double centerY, int opacity, int intensity, const C_Image* mask,
                      const RECT* rect) {
    if (!IsValid())
        return 0;
    const int width = Width(), height = GetHeight();
    // Only an 8-bit mask selects: another has no bounds, and beside a
    // rectangle it limits nothing.
    if (mask != nullptr && (!mask->IsValid() || mask->Is24Bit())) {
        if (rect == nullptr)
            return 1;
        mask = nullptr;
    }
    CRect area;
    if (rect != nullptr) {
        area = *rect;
    } else if (mask != nullptr) {
        if (!mask->GetMaskBounds(area))
            return 1;
    } else {
        area = GetRect();
    }
    // The copies are read from the rectangle: it must lie in the image (and the mask).
    area.IntersectRect(area, GetRect());
    if (mask != nullptr)
        area.IntersectRect(area, mask->GetRect());
    if (area.IsRectEmpty())
        return 1;
    const int x0 = area.left, y0 = area.top, w = area.Width(), h = area.Height();
    // Below 100, or the copies would never shrink.
    const int s = std::clamp(intensity, 0, 99);
    const int firstW = s * w / 100, firstH = s * h / 100;
    if (firstW == 0 || firstH == 0)
        return 1;

    C_Image alpha, original, copy, maskCopy;
    const SIZE firstSize{firstW, firstH};
    if (!alpha.CreateGrey(width, height) || !copy.CreateCompatible(*this, &firstSize))
        return 0;
    const bool palette = !Is24Bit() && !IsGrey();
    alpha.FillBits(palette ? 255 : PercentToByte(std::clamp(opacity, 0, 100)));
    if (mask != nullptr) {
        alpha.IntersectMask(*mask, 0, 0);
        if (!original.Copy(&alpha) || !maskCopy.CreateGrey(firstW, firstH))
            return 0;
    }
    int pw = w, ph = h, ax = 0, ay = 0;
    for (;;) {
        const int nw = s * pw / 100, nh = s * ph / 100;
        if (nw == 0 || nh == 0)
            break;
        ax = PixelPosition((pw - nw) * centerX * 0.01 + ax);
        ay = PixelPosition((ph - nh) * centerY * 0.01 + ay);
        const int px = x0 + ax, py = y0 + ay;
        ScaleNearestInto(*this, x0, y0, w, h, copy, nw, nh);
        if (mask != nullptr) {
            ScaleNearestInto(*mask, x0, y0, w, h, maskCopy, nw, nh);
            // The rest of maskCopy holds larger copies' bytes; they only reach
            // alpha where the restore below puts the original back.
            alpha.IntersectMask(maskCopy, px, py);
        }
        PasteThroughMask(copy, &alpha, px, py, 0, 0, nw, nh, false);
        if (mask != nullptr)
            alpha.CopyRectFrom(px, py, firstW, firstH, original, px, py);
        pw = nw;
        ph = nh;
    }
    return 1;
}
