/*
 * Paints gradients that run from the edges of a rectangle inwards, over a whole image, a rectangle
 * of it or the bounds of a mask. Each painter sets up a BorderBand with the area's size and then
 * its edge widths, builds the colour and opacity tables in the band's state, and walks the pixels.
 * For a border pixel the band turns the position into a table index and two band fractions, which
 * the rectangle and mask painters use for transparency. Pixels inside the band's inner edge are
 * skipped, except when GradientFill is asked to fill them.
 */
#include "image/Buttonize.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "image/Gradient.h"
#include "image/Image.h"
#include "image/PixelBlend.h"

using pixel_blend::Multiply;

// Measures how far the sample is from the inner edge on each axis, as a share of the edge width,
// and lets the larger share win, so lines of equal colour are rectangles. With scale 256, radiusX
// 4, x 1 and y at the inner edge, across is 192 and the ramp receives 255 - 192 = 63. A radius of
// zero or less counts as 1 to avoid dividing by zero.
int GradientShapeBorder(const C_GradientState& s) {
    const double rx = s.radiusX > 0 ? s.radiusX : 1;
    const double ry = s.radiusY > 0 ? s.radiusY : 1;
    const auto across = static_cast<std::int64_t>(std::fabs(s.x - rx) * s.scale / rx);
    const auto down = static_cast<std::int64_t>(std::fabs(s.y - ry) * s.scale / ry);
    return GradientRampMirrored(s.scale - 1 - std::max(across, down), s.scale);
}

namespace {

// The border band of one area: which table entry each pixel takes.
struct BorderBand {
    int w = 0, h = 0;  // of the area, a side of 1 counted as 2
    double W1 = 0, H1 = 0, cx = 0, cy = 0;
    int ex = 1, ey = 1;
    bool split = false;
    C_GradientState state;

    // Must run before PercentX, PercentY, Inner and Index, which use the centre or the last
    // coordinates set here. Counting a side of 1 as 2 keeps W1 and H1 at 1 or more. Each repeat
    // adds 256 steps to the scale.
    void Setup(int width, int height, int repeats, bool splitBand) {
        w = width == 1 ? 2 : width;
        h = height == 1 ? 2 : height;
        W1 = w - 1;
        H1 = h - 1;
        cx = W1 / 2;
        cy = H1 / 2;
        split = splitBand;
        state.repeats = std::clamp(repeats, 1, 100);
        state.scale = state.repeats * 256;
        state.offset = state.scale / 2;
    }
    // Equals p percent of the full side rounded to nearest, since cx is half of it: width 101 has
    // cx 50, and 5 percent gives (250 + 25) * 0.02 = 5.5, cut to 5.
    int PercentX(int p) const { return static_cast<int>((p * cx + 25) * 0.02); }
    int PercentY(int p) const { return static_cast<int>((p * cy + 25) * 0.02); }
    void SetEdges(int x, int y) {
        // The edge widths are divisors in Index, so they never drop below 1.
        ex = std::max(x, 1);
        ey = std::max(y, 1);
        state.radiusX = ex;
        state.radiusY = ey;
    }
    bool Inner(int j, int i) const {
        // With width 101 and ex 5, columns 5 to 95 are inner, leaving five border columns on each
        // side.
        return j >= ex && j <= static_cast<int>(W1 - ex) && i >= ey && i <= static_cast<int>(H1 - ey);
    }
    // Table index of a border pixel, and its fractions across the band (0 inner edge, 1 outer).
    int Index(int j, int i, double& fx, double& fy) {
        // Folds the right and bottom bands onto the left and top ones: the coordinate becomes the
        // distance to the nearer edge, capped at the edge width.
        state.x = j < ex ? j : (j > W1 - ex ? W1 - j : ex);
        state.y = i < ey ? i : (i > H1 - ey ? H1 - i : ey);
        int f = GradientShapeBorder(state);
        // With width 101 and ex 5, column 0 gives (50 - 45) / 5 = 1 and column 5 gives 0; columns
        // further in are negative, so the other axis wins there.
        fx = (std::abs(static_cast<int>(j - cx)) - (cx - ex)) / ex;
        fy = (std::abs(static_cast<int>(i - cy)) - (cy - ey)) / ey;
        if (split) {
            // Each side gets half of the table. Right and bottom use 0 at the outer edge up to
            // 127, left and top 255 down to 128, so the two meet in the middle at the inner edge.
            // On the diagonals where a dark band meets a light one, 128 is used as the neutral
            // seam.
            const int half = f / 2;
            const bool diagonal = std::fabs(fx - fy) <= 0.001;
            if (j > W1 - ex && fx >= fy)
                f = diagonal && i < H1 - ey ? 128 : half;  // right band
            else if (i > H1 - ey && fx <= fy)
                f = diagonal && j < W1 - ex ? 128 : half;  // bottom band
            else
                f = 255 - half;  // left and top bands
        }
        return f;
    }
};

// The colour of a border pixel for the rectangle and mask painters: blended
// with the pixel by the band fraction when transparent.
void BorderColor(BYTE* out, const BYTE* pixel, const BYTE* entry, bool is24, bool transparent, double fx,
                 double fy) {
    if (transparent) {
        // The larger fraction decides, so alpha is highest at the outer edge and fades inwards; a
        // fraction of 0.2 gives 51.
        const int alpha = static_cast<int>(std::min(1.0, std::max(fx, fy)) * 255);
        if (is24)
            BlendPixelBgr(out, pixel, entry, alpha);
        else
            out[0] = BlendChannel(pixel[0], entry[0], alpha);
    } else if (is24) {
        std::copy_n(entry, 3, out);
    } else {
        out[0] = entry[0];  // grey: the blue byte
    }
}

}  // namespace

void C_Image::GradientFill(const ButtonizeSettings& settings, int opacity, COLORREF colorA, COLORREF colorB,
                           C_Image* alphaImage, C_GradientStops* colorStops, C_GradientStops* opacityStops,
                           bool fillInner, bool edgesInPercent) {
    if (!IsValid() || !Is24Bit())
        return;
    int width = 0, height = 0;
    GetSize(width, height);
    BorderBand band;
    band.Setup(width, height, settings.repeats, settings.split != 0);
    int ex = settings.edgeWidth, ey = settings.edgeHeight;
    if (edgesInPercent) {
        ex = band.PercentX(ex);
        ey = band.PercentY(ey);
    }
    // The inner max keeps the upper limit at 1 for a side of one pixel, as std::clamp requires a
    // limit no lower than the minimum.
    band.SetEdges(std::clamp(ex, 1, std::max(width / 2, 1)), std::clamp(ey, 1, std::max(height / 2, 1)));
    // Transparency goes into the tables here; the other two painters pass 0 and apply it per pixel
    // in BorderColor.
    BuildGradientTables(colorStops, opacityStops, band.state.colorTable, band.state.opacityTable, colorA,
                        colorB, settings.invert, settings.transparent);
    // An alpha image of the wrong depth or size is ignored, and the colours are still painted.
    if (alphaImage != nullptr &&
        !(alphaImage->IsValid() && !alphaImage->Is24Bit() && alphaImage->IsSameSize(*this)))
        alphaImage = nullptr;
    // Continues the index reached at the inner edge: 128 where the split halves meet, 255 at the
    // end of an unsplit ramp.
    const int innerIndex = settings.split ? 128 : 255;
    for (int i = 0; i < height; ++i) {
        BYTE* p = GetPixelAddress(0, i);
        BYTE* a = alphaImage ? alphaImage->GetPixelAddress(0, i) : nullptr;
        for (int j = 0; j < width; ++j, p += 3) {
            int f;
            if (band.Inner(j, i)) {
                if (!fillInner)
                    continue;
                f = innerIndex;
            } else {
                double fx, fy;
                f = band.Index(j, i, fx, fy);
            }
            std::copy_n(band.state.colorTable + f * 3, 3, p);
            if (a)
                a[j] = Multiply(band.state.opacityTable[f], std::clamp(opacity, 0, 255));
        }
    }
}

void C_Image::FillRectBorderGradient(const ButtonizeSettings& settings, const RECT* rect,
                                     C_GradientStops* colorStops, C_GradientStops* opacityStops) {
    if (!IsValid() || !IsRgbOrGrey())
        return;
    CRect area = rect ? CRect(*rect) : GetRect();
    if (area.IsRectEmpty())
        return;
    BorderBand band;
    band.Setup(area.Width(), area.Height(), settings.repeats, settings.split != 0);
    band.SetEdges(band.PercentX(settings.edgeWidth), band.PercentY(settings.edgeHeight));
    BuildGradientTables(colorStops, opacityStops, band.state.colorTable, band.state.opacityTable,
                        GetForegroundRgb(), GetBackgroundRgb(), settings.invert, 0);
    const bool is24 = Is24Bit();
    const int bpp = is24 ? 3 : 1;
    CRect visible;
    // Clipping limits only which pixels are painted. The band is laid out on the full area, so a
    // rectangle reaching past the image keeps its true edges.
    if (!visible.IntersectRect(area, GetRect()))
        return;
    for (int y = visible.top; y < visible.bottom; ++y) {
        BYTE* p = GetPixelAddress(visible.left, y);
        for (int x = visible.left; x < visible.right; ++x, p += bpp) {
            const int j = x - area.left, i = y - area.top;
            if (band.Inner(j, i))
                continue;
            double fx, fy;
            const int f = band.Index(j, i, fx, fy);
            BorderColor(p, p, band.state.colorTable + f * 3, is24, settings.transparent != 0, fx, fy);
        }
    }
}

void C_Image::FillMaskBorderGradient(const ButtonizeSettings& settings, const C_Image& mask,
                                     C_GradientStops* colorStops, C_GradientStops* opacityStops,
                                     int edgeWidthPixels, int edgeHeightPixels) {
    if (!IsValid() || !IsRgbOrGrey())
        return;
    // An invalid or 24-bit mask counts as no mask, and the border then follows the whole image.
    const bool masked = mask.IsValid() && !mask.Is24Bit();
    CRect area = GetRect();
    if (masked) {
        CRect bounds;
        if (!mask.GetMaskBounds(bounds))
            return;
        area = bounds;
    }
    BorderBand band;
    band.Setup(area.Width(), area.Height(), settings.repeats, settings.split != 0);
    // -1 selects the percentage from the settings; any other value is a pixel width, capped at
    // half the area and raised to at least 1 by SetEdges.
    const int ex = edgeWidthPixels == -1 ? band.PercentX(settings.edgeWidth)
                                         : std::min(edgeWidthPixels, area.Width() / 2);
    const int ey = edgeHeightPixels == -1 ? band.PercentY(settings.edgeHeight)
                                          : std::min(edgeHeightPixels, area.Height() / 2);
    band.SetEdges(ex, ey);
    BuildGradientTables(colorStops, opacityStops, band.state.colorTable, band.state.opacityTable,
                        GetForegroundRgb(), GetBackgroundRgb(), settings.invert, 0);
    const bool is24 = Is24Bit();
    const int bpp = is24 ? 3 : 1;
    int mw = 0, mh = 0;
    if (masked)
        mask.GetSize(mw, mh);
    CRect visible;
    if (!visible.IntersectRect(area, GetRect()))
        return;
    for (int y = visible.top; y < visible.bottom; ++y) {
        BYTE* p = GetPixelAddress(visible.left, y);
        for (int x = visible.left; x < visible.right; ++x, p += bpp) {
            // Pixels beyond the mask's own size count as unselected.
            const int m = !masked ? 255 : (x < mw && y < mh ? *mask.GetPixelAddress(x, y) : 0);
            const int j = x - area.left, i = y - area.top;
            if (m == 0 || band.Inner(j, i))
                continue;
            double fx, fy;
            const int f = band.Index(j, i, fx, fy);
            BYTE color[3];
            // Blending happens twice, first by the band fraction and then by the mask value. The
            // separate buffer keeps the original pixel available for the second step.
            BorderColor(color, p, band.state.colorTable + f * 3, is24, settings.transparent != 0, fx, fy);
            if (is24)
                BlendPixelBgr(p, p, color, m);
            else
                p[0] = BlendChannel(p[0], color[0], m);
        }
    }
}
