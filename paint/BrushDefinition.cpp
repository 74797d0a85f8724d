/*
 * Keeps one brush's parameters within range and draws its tip into the top-left square of a
 * caller's image. RenderTip is the common entry: it counts the dab, handles level 0 itself and
 * passes other levels to the ellipse renderer or the picture renderer according to m_pictureMode.
 * Both leave the level they found in m_tipLevel, and the picture renderer may also replace
 * m_threshold, so drawing changes the brush. Copying, moving and building from an image start by
 * freeing the old pictures and end with ClampParameters when they succeed.
 */
#include "paint/BrushDefinition.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <numbers>

#include "common/Numbers.h"
#include "common/Random.h"
#include "common/Sizes.h"
#include "paint/BrushFalloff.h"
#include "platform/System.h"
#include "platform/gdi/DC.h"

std::int32_t C_RandomState::Seed() {
    const std::int32_t previous = m_current;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // The sum is made in unsigned arithmetic, where an overflow wraps; the same sum in signed
    // arithmetic would be undefined.
    m_current = m_initial =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(std::rand()) + GetTickCount());
    return previous;
}

std::int32_t C_RandomState::Set(std::int32_t value) {
    const std::int32_t previous = m_current;
    m_current = m_initial = value;
    return previous;
}

namespace {

// True when image is an 8-bit image holding an n x n square.
bool HoldsSquare(const C_Image& image, int n) {
    if (!image.IsValid() || image.Is24Bit())
        return false;
    int width = 0, height = 0;
    image.GetSize(width, height);
    return n <= width && n <= height;
}

// Writes one pixel, the whole drawing of a tip of side 1; a 24-bit image gets the value in all
// three channels, so it stays grey.
void SetTopLeft(C_Image& image, BYTE value) {
    BYTE* p = image.GetPixelAddress(0, 0);
    p[0] = value;
    if (image.Is24Bit())
        p[1] = p[2] = value;
}

// The sampling of a computed tip: the ellipse of major axis n and minor axis
// m, rotated, at pixel centres (odd sides put rows half a pixel lower).
struct TipEllipse {
    double R, r, R2r2, r2, RR, c, s, rowOffset;

    // R and r are the half axes. A roundness of 100 is a circle, the same at any angle, so the
    // rotation is dropped. Callers must pass n and m above 0, since Q divides by R2r2.
    TipEllipse(int n, int m, int angle, int roundness) {
        R = n / 2.0;
        r = m / 2.0;
        r2 = r * r;
        RR = R * R;
        R2r2 = RR * r2;
        const double a = roundness == 100 ? 0.0 : angle * std::numbers::pi / 180.0;
        c = std::cos(a);
        s = std::sin(a);
        rowOffset = (n % 2 + 1) / 2.0;
    }
    // The normalised squared radius at row i, column j.
    double Q(int i, int j) const {
        // The pixel centre is taken relative to the middle of the square, turned into the
        // ellipse's axes, and u²/R² + v²/r² is formed over one denominator; up to 1 is inside.
        // With n = 4, m = 2 and angle 0, row 1, column 3 gives x = 1.5, y = -0.5 and 0.5625 + 0.25
        // = 0.8125, inside; row 0 has y = -1.5 and gives at least 2.25, outside.
        const double x = j + 0.5 - R;
        const double y = i + rowOffset - R;
        const double u = x * c - y * s;
        const double v = x * s + y * c;
        return (u * u * r2 + v * v * RR) / R2r2;
    }
};

}  // namespace

// Constructor and destructor are defined here because the header only declares CBitmap, and
// unique_ptr needs the complete type to delete one.
C_BrushDefinition::C_BrushDefinition() = default;

C_BrushDefinition::~C_BrushDefinition() {
    m_tipBitmap.reset();
    FreePictures();
}

C_BrushDefinition& C_BrushDefinition::operator=(const C_BrushDefinition& source) {
    // The self test is needed here: CopyFrom frees this brush's pictures first, so copying a brush
    // onto itself would lose them.
    if (this != &source)
        CopyFrom(source, nullptr);
    return *this;
}

void C_BrushDefinition::FreePictures() {
    m_picture.reset();
    m_colourPicture.reset();
    m_pictureData.clear();
    // clear alone keeps the capacity, so shrink_to_fit asks for the memory of the encoded bytes to
    // be given back.
    m_pictureData.shrink_to_fit();
    m_colourPictureData.clear();
    m_colourPictureData.shrink_to_fit();
}

void C_BrushDefinition::Reset() {
    FreePictures();
    m_pictureMode = kComputedTip;
    m_diameter = 25;
    m_hardness = 0;
    m_angle = 0;
    m_roundness = 50;
    m_spacing = 25;
    m_density = 100;
    m_spacingOn = 1;
    m_thresholdManual = 0;
    m_scaleOn = 1;
    m_scale = 255;
    ClampParameters();
}

void C_BrushDefinition::ClampParameters() {
    int d = m_diameter, h = m_hardness, a = m_angle, r = m_roundness, den = m_density, s = m_spacing;
    ClampInt(d, 1, 200);
    ClampInt(h, 0, 100);
    ClampInt(a, -180, 180);
    ClampInt(r, 1, 100);
    ClampInt(den, 1, 100);
    ClampInt(s, 1, 1000);
    m_diameter = d;
    m_hardness = h;
    m_angle = a;
    m_roundness = r;
    m_density = den;
    m_spacing = s;
    // The threshold is a BYTE, so it is widened for ClampInt and narrowed again; only 0 can
    // change, and becomes 1.
    int t = m_threshold;
    ClampInt(t, 1, 255);
    m_threshold = static_cast<BYTE>(t);
    // The scale's range is 1..255; 0 is no size at all.
    if (m_scale == 0)
        m_scale = 1;
}

void C_BrushDefinition::SetShape(int diameter, int hardness, int spacingOn, int spacing, int angle,
                                 int roundness, int density) {
    m_diameter = diameter;
    m_hardness = hardness;
    m_spacingOn = spacingOn;
    m_spacing = spacing;
    m_angle = angle;
    m_roundness = roundness;
    m_density = density;
    m_pictureMode = kComputedTip;
    ClampParameters();
}

// m_name, m_dabCount and m_tipBitmap stay the destination's own. The mode is copied without a look
// at the pictures, so a caller has to check them with PicturesComplete afterwards.
void C_BrushDefinition::CopyParameters(const C_BrushDefinition& source) {
    m_diameter = source.m_diameter;
    m_hardness = source.m_hardness;
    m_angle = source.m_angle;
    m_roundness = source.m_roundness;
    m_spacing = source.m_spacing;
    m_density = source.m_density;
    m_spacingOn = source.m_spacingOn;
    m_tipLevel = source.m_tipLevel;
    m_threshold = source.m_threshold;
    m_thresholdManual = source.m_thresholdManual;
    m_scaleOn = source.m_scaleOn;
    m_scale = source.m_scale;
    m_pictureMode = source.m_pictureMode;
    // The kept cell drawing shows the brush as it was before the copy, so it is marked for
    // redrawing.
    m_cellDirty = 1;
}

namespace {

// Tells whether the pictures a mode needs are present. The computed tip needs none, so it is
// complete even with null pointers.
bool PicturesComplete(int mode, const C_Image* picture, const C_Image* colourPicture) {
    if (mode == C_BrushDefinition::kOnePicture)
        return picture != nullptr;
    if (mode == C_BrushDefinition::kTwoPictures)
        return picture != nullptr && colourPicture != nullptr;
    return true;
}

}  // namespace

void C_BrushDefinition::CopyFrom(const C_BrushDefinition& source, bool* failed) {
    FreePictures();
    bool bad = false;
    // A missing source picture is no failure; only a copy that was tried and did not give a valid
    // image sets bad. The destination pointer is set only after success, so a failed copy leaves
    // it null.
    auto copyImage = [&bad](const std::unique_ptr<C_Image>& from, std::unique_ptr<C_Image>& to) {
        if (!from)
            return;
        auto image = std::make_unique<C_Image>();
        if (image->Copy(from.get()) && image->IsValid())
            to = std::move(image);
        else
            bad = true;
    };
    copyImage(source.m_picture, m_picture);
    copyImage(source.m_colourPicture, m_colourPicture);
    m_pictureData = source.m_pictureData;
    m_colourPictureData = source.m_colourPictureData;
    CopyParameters(source);
    // Runs after CopyParameters, which brings in the mode to be tested. A two-picture brush that
    // lost one picture gives up the other and both sets of kept bytes too, so no half brush
    // remains.
    if (!PicturesComplete(m_pictureMode, m_picture.get(), m_colourPicture.get())) {
        FreePictures();
        m_pictureMode = kComputedTip;
    }
    ClampParameters();
    if (failed)
        *failed = bad;
}

void C_BrushDefinition::TakePicturesFrom(C_BrushDefinition& source) {
    if (this == &source)
        return;
    FreePictures();
    m_picture = std::move(source.m_picture);
    m_colourPicture = std::move(source.m_colourPicture);
    m_pictureData = std::move(source.m_pictureData);
    m_colourPictureData = std::move(source.m_colourPictureData);
    // A moved-from vector is valid but its contents are unspecified, so the source is emptied
    // explicitly.
    source.FreePictures();
    // Must come before the source's mode is reset on the next line; otherwise this brush would
    // take the computed mode along with the pictures.
    CopyParameters(source);
    source.m_pictureMode = kComputedTip;
    if (!PicturesComplete(m_pictureMode, m_picture.get(), m_colourPicture.get())) {
        FreePictures();
        m_pictureMode = kComputedTip;
    }
    ClampParameters();
}

int C_BrushDefinition::GetTipSize(int level, bool withSoftEdge) const {
    // A picture tip's side depends on the diameter and the scale alone; level and withSoftEdge are
    // ignored here.
    if (m_pictureMode != kComputedTip) {
        int s = m_diameter;
        if (m_scaleOn == 1)
            s = std::max(1, (m_diameter * m_scale + 127) / 255);
        return s;
    }
    // Adding 127 before dividing by 255 rounds to the nearest pixel. A small tip at a low level
    // can come to 0: diameter 1 at level 100 gives 227 / 255 = 0.
    const int v = (m_diameter * level + 127) / 255;
    if (!withSoftEdge)
        return v;
    // The soft edge needs room outside the nominal diameter, more the softer the brush: diameter
    // 25 at level 255 grows to 40 at hardness 0, but only to 26 at hardness 100.
    return static_cast<int>(v * (1.0 + 0.6 * (1.0 - m_hardness / 110.0)));
}

int C_BrushDefinition::GetSpacing(int level) const {
    int unit = 1;
    if (m_pictureMode == kComputedTip) {
        // The unit is the tip's short axis without the soft edge: diameter 25, roundness 50 and
        // level 255 give (25 * 50 + 50) / 100 = 13. m_spacing plays no part in it.
        unit = ((m_diameter * level + 127) / 255 * m_roundness + 50) / 100;
    } else if (m_picture && m_picture->IsValid()) {
        int s = level;
        if (m_scaleOn == 1)
            s = std::max(1, (m_scale * level + 127) / 255);
        int width = 0, height = 0;
        m_picture->GetSize(width, height);
        const int longer = std::max(width, height), shorter = std::min(width, height);
        const int scaledLonger = (s * longer + 127) / 255;
        // Gives the picture's shorter side at this level: 200 x 100 at level 255 and full scale
        // gives 200 * 100 / 200 = 100.
        unit = scaledLonger * shorter / longer;
    }
    return std::max(1, unit);
}

int C_BrushDefinition::RenderTip(C_Image& image, int level, bool threshold, bool outline, bool inverted,
                                 bool densityOn, C_Image* colourImage) {
    // Counted before any test, so a call that returns 0 without drawing counts as a dab too.
    ++m_dabCount;
    const BYTE outside = inverted ? 255 : 0;
    // Level 0 still gives a tip of side 1, one pixel of the outside value, so a return of 0 is
    // left to mean that nothing was drawn.
    if (level <= 0) {
        if (!HoldsSquare(image, 1))
            return 0;
        SetTopLeft(image, outside);
        if (colourImage && colourImage->IsValid())
            SetTopLeft(*colourImage, outside);
        m_tipLevel = outside;
        return 1;
    }
    level = std::min(level, 255);
    if (m_pictureMode != kComputedTip)
        return RenderPictureTip(image, level, threshold, outline, densityOn, colourImage);
    return RenderComputedTip(image, level, threshold, outline, inverted, densityOn);
}

int C_BrushDefinition::RenderComputedTip(C_Image& image, int level, bool threshold, bool outline,
                                         bool inverted, bool densityOn) {
    const BYTE inside = inverted ? 0 : 255;
    const BYTE outside = inverted ? 255 : 0;
    // A binarised tip takes no random gaps, whatever the caller asked for.
    if (threshold)
        densityOn = false;
    const int n = GetTipSize(level, true);
    if (!HoldsSquare(image, std::max(n, 1)))
        return 0;
    // Radius, as a fraction of the ellipse, up to which the tip is solid. Dividing by 110 keeps it
    // at 0.91 or less at hardness 100, so the division by 1 - k below never meets 0.
    const double k = m_hardness / 110.0;
    int m = (m_roundness * n + 50) / 100;
    // n may be 0 here; the tip is then still drawn as one inside pixel and reported as side 1.
    if (n < 2) {
        SetTopLeft(image, inside);
        m_tipLevel = static_cast<BYTE>(inside / 2);
        return 1;
    }
    // Keeps the short axis from reaching 0, which would make Q divide by 0; a very flat tip is
    // thus about two pixels thick.
    if (m < 2)
        m = 2;
    // The temporary's own two values are discarded; what lasts is the new seed of the standard
    // library's generator.
    C_RandomState().Seed();
    const TipEllipse ellipse(n, m, m_angle, m_roundness);
    const bool dropPixels = densityOn && m_density != 100;
    const double k2 = k * k;
    BYTE smallestAbove0 = 255, largestBelow255 = 0;
    // An ellipse looks the same after a half turn, so the upper rows are computed and each value
    // is also written to the opposite pixel. Dropped pixels therefore come in opposite pairs. The
    // loop includes row n / 2: for an odd n it is the middle row and its own mirror, for an even n
    // it rewrites the two middle rows.
    for (int i = 0; i <= n / 2; ++i) {
        BYTE* row = image.GetPixelAddress(0, i);
        BYTE* mirrorRow = image.GetPixelAddress(0, n - 1 - i);
        for (int j = 0; j < n; ++j) {
            const double q = ellipse.Q(i, j);
            BYTE value;
            if (q > 1.0) {
                value = outside;
            } else {
                if (q <= k2) {
                    value = inside;
                } else {
                    // Maps the way from the solid core to the rim onto 0..255. Hardness 55 gives k
                    // = 0.5; at q = 0.5625 the radius is 0.75, so idx = 128 and t = 127. An
                    // inverted tip takes 255 - t = 128, a straight ramp, while a normal tip looks
                    // t up in the falloff curve.
                    const int idx = static_cast<int>((std::sqrt(q) - k) / (1.0 - k) * 255.0 + 0.5);
                    const int t = 255 - std::clamp(idx, 0, 255);
                    value = inverted ? static_cast<BYTE>(255 - t) : BrushFalloffCurve[t];
                }
                if (dropPixels && RandomInt(100) > m_density)
                    value = outside;
            }
            row[j] = value;
            mirrorRow[n - 1 - j] = value;
            if (value > 0 && value < smallestAbove0)
                smallestAbove0 = value;
            if (value < 255 && value > largestBelow255)
                largestBelow255 = value;
        }
    }
    // The level is the faintest value that still belongs to the tip: the smallest above 0, or the
    // largest below 255 when inverted. Binarising below uses it as the threshold.
    m_tipLevel = inverted ? largestBelow255 : smallestAbove0;
    if (threshold || outline) {
        if (inverted)
            image.BinarizeRegion(n, m_tipLevel, outline);
        else
            image.BinarizeRegionAlt(n, m_tipLevel, outline);
    }
    return n;
}

int C_BrushDefinition::RenderPictureTip(C_Image& image, int level, bool threshold, bool outline,
                                        bool densityOn, C_Image* colourImage) {
    if (!m_picture || !m_picture->IsValid())
        return 0;
    if (m_scaleOn == 1)
        level = std::max(1, (m_scale * level + 127) / 255);
    int pw = 0, ph = 0;
    m_picture->GetSize(pw, ph);
    int w, h;
    // The longer side is scaled with rounding and the shorter follows from it, so the proportions
    // hold: 200 x 100 at level 128 gives w = 100 and h = 50. The picture is then centred in a
    // square of 100 with y0 = 25.
    if (pw > ph) {
        w = (level * pw + 127) / 255;
        h = w * ph / pw;
    } else {
        h = (level * ph + 127) / 255;
        w = h * pw / ph;
    }
    // A long thin picture can have its short side truncated to 0, so at least one pixel is kept.
    w = std::max(w, 1);
    h = std::max(h, 1);
    const int n = std::max(w, h);
    if (!HoldsSquare(image, n))
        return 0;
    const int x0 = (n - w) / 2, y0 = (n - h) / 2;
    // The stretch covers only the centred rectangle; the bars beside it must be 0, since the loop
    // below counts every nonzero pixel of the square.
    image.FillBits(0);
    image.StretchRectFrom(x0, y0, w, h, *m_picture, 0, 0, pw, ph);
    const bool dropPixels = densityOn && m_density != 100;
    std::int64_t sum = 0, count = 0;
    for (int i = 0; i < n; ++i) {
        BYTE* row = image.GetPixelAddress(0, i);
        for (int j = 0; j < n; ++j) {
            if (dropPixels && RandomInt(100) > m_density)
                row[j] = 0;
            if (row[j] != 0) {
                sum += row[j];
                ++count;
            }
        }
    }
    // The level is 255 less the mean of the nonzero pixels, so a stronger tip gets a lower one:
    // values 100 and 200 have the mean 150 and give 105. With no pixel set, 128 avoids a division
    // by 0.
    m_tipLevel = count == 0 ? 128 : static_cast<BYTE>(255 - sum / count);
    // In automatic mode the found level replaces the stored threshold, so a value given to
    // SetThreshold lasts only while manual is on.
    if (m_thresholdManual == 0)
        m_threshold = m_tipLevel;
    if (threshold || outline)
        image.BinarizeRegionAlt(n, m_thresholdManual ? m_threshold : m_tipLevel, outline);
    // The colours go into the same rectangle as the grey tip, so the two line up. A colour image
    // that is too small or not 24-bit is left alone, and the grey tip is still returned.
    if (m_pictureMode == kTwoPictures && colourImage && m_colourPicture && colourImage->IsValid() &&
        colourImage->Is24Bit()) {
        int cw = 0, ch = 0;
        colourImage->GetSize(cw, ch);
        if (n <= cw && n <= ch) {
            int sw = 0, sh = 0;
            m_colourPicture->GetSize(sw, sh);
            colourImage->StretchRectFrom(x0, y0, w, h, *m_colourPicture, 0, 0, sw, sh);
        }
    }
    return n;
}

int C_BrushDefinition::RenderFullTip(C_Image& image, bool threshold, bool outline) {
    // RenderComputedTip drops the density by itself when thresholding, but RenderPictureTip does
    // not, so !threshold matters for picture tips.
    return RenderTip(image, 255, threshold, outline, false, !threshold, nullptr);
}

int C_BrushDefinition::RenderTipPercent(C_Image& image, int percent, bool threshold, bool outline,
                                        C_Image* colourImage) {
    return RenderTip(image, PercentToByte(percent), threshold, outline, false, true, colourImage);
}

int C_BrushDefinition::NormalizeAngle(int a) {
    // A tip looks the same after a half turn, so whole multiples of 180 are removed, giving
    // 1..180: 361 becomes 1. The branch below gives -180..-1 for low angles: -270 becomes -90 and
    // -360 becomes -180.
    if (a > 180)
        return (a - 181) % 180 + 1;
    if (a < -180)
        return a + 180 * ((-181 - a) / 180 + 1);
    return a;
}

void C_BrushDefinition::SetAngle(double angle) {
    m_angle = NormalizeAngle(static_cast<int>(angle + 0.5));
    ClampParameters();
}

void C_BrushDefinition::SetThreshold(bool manual, int level) {
    m_thresholdManual = manual ? 1 : 0;
    ClampInt(level, 1, 255);
    m_threshold = static_cast<BYTE>(level);
}

int C_BrushDefinition::GetShapeDiagramSize(const RECT& rect) {
    const int margin = 2 * GetDragTolerance() + 20;
    return std::min(rect.right - rect.left, rect.bottom - rect.top) - margin;
}

void C_BrushDefinition::SetRoundnessFromDistance(double distance, const RECT& rect) {
    const int n = GetShapeDiagramSize(rect);
    // A small rectangle leaves a side of 0 or less after the margin; the roundness then stays as
    // it was and the division is avoided.
    if (n < 1)
        return;
    // The distance is half the short axis, so it is doubled and taken as a rounded percentage of
    // the side: 25 in a diagram of 100 gives (50 * 100 + 50) / 100 = 50.
    int roundness = (static_cast<int>(2.0 * distance + 0.5) * 100 + n / 2) / n;
    ClampInt(roundness, 1, 100);
    m_roundness = roundness;
}

void C_BrushDefinition::RenderShapeMask(C_Image& image, int n) const {
    if (!HoldsSquare(image, std::max(n, 1)))
        return;
    if (n <= 1) {
        SetTopLeft(image, 255);
        return;
    }
    const int m = std::max(2, (n * m_roundness + 50) / 100);
    const TipEllipse ellipse(n, m, m_angle, m_roundness);
    for (int i = 0; i < n; ++i) {
        BYTE* row = image.GetPixelAddress(0, i);
        for (int j = 0; j < n; ++j)
            row[j] = ellipse.Q(i, j) > 1.0 ? 0 : 255;
    }
}

bool C_BrushDefinition::MakePictureBrush(const C_Image& colourImage, const C_Image& mask, int left, int top,
                                         int right, int bottom, bool twoPictures, int spacingOn,
                                         int spacing) {
    // Frees the earlier pictures before the arguments are checked, so a failed call loses them as
    // well.
    Reset();
    m_spacingOn = spacingOn;
    m_spacing = spacing;
    int w = right - left, h = bottom - top;
    auto fail = [this] {
        FreePictures();
        return false;
    };
    if (w < 1 || h < 1 || !colourImage.IsValid() || !mask.IsValid())
        return fail();
    if (!twoPictures) {
        m_pictureMode = kOnePicture;
        auto picture = std::make_unique<C_Image>();
        if (!picture->CreateGrey(w, h))
            return fail();
        int cw = 0, ch = 0, mw = 0, mh = 0;
        colourImage.GetSize(cw, ch);
        mask.GetSize(mw, mh);
        for (int y = 0; y < h; ++y) {
            BYTE* out = picture->GetPixelAddress(0, y);
            const int sy = top + y;
            for (int x = 0; x < w; ++x) {
                const int sx = left + x;
                BYTE value = 0;
                // The region may reach beyond either image; pixels there, like those where the
                // mask is 0, stay 0 and so outside the tip.
                if (sx >= 0 && sy >= 0 && sx < cw && sy < ch && sx < mw && sy < mh &&
                    mask.GetPixelAddress(sx, sy)[0] != 0) {
                    const COLORREF c = colourImage.GetPixelColor(sx, sy);
                    // Dark source pixels make a strong tip: the colour (30, 60, 90) has the mean
                    // 60 and gives 195, while white gives 0.
                    value = static_cast<BYTE>(255 - (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3);
                }
                out[x] = value;
            }
        }
        if (::ShrinkToFit(w, h, kBrushMaxPictureSide, kBrushMaxPictureSide) && !picture->Resize(w, h))
            return fail();
        m_picture = std::move(picture);
    } else {
        m_pictureMode = kTwoPictures;
        ::ShrinkToFit(w, h, kBrushMaxPictureSide, kBrushMaxPictureSide);
        auto picture = std::make_unique<C_Image>();
        auto colour = std::make_unique<C_Image>();
        // Here the mask itself becomes the grey picture and the colours are kept apart. The source
        // size is taken from the edges again because w and h may now hold the fitted size.
        if (!picture->Resample(0, left, top, right - left, bottom - top, &mask, w, h, FALSE) ||
            !picture->ConvertToGrey())
            return fail();
        // The colour picture is 24-bit whatever the source's depth.
        if (!colour->Resample(0, left, top, right - left, bottom - top, &colourImage, w, h, TRUE) ||
            !colour->Is24Bit())
            return fail();
        m_picture = std::move(picture);
        m_colourPicture = std::move(colour);
    }
    int pw = 0, ph = 0;
    m_picture->GetSize(pw, ph);
    // The diameter is the longer side, so GetTipSize at full scale agrees with the side
    // RenderPictureTip returns at level 255.
    m_diameter = std::max(pw, ph);
    m_cellDirty = 1;
    ClampParameters();
    return true;
}

void C_BrushDefinition::GetPreviewFit(const RECT& rect, int& drawnSide, int& percent) const {
    const int available = std::min(rect.right - rect.left, rect.bottom - rect.top) - 2;
    drawnSide = m_diameter;
    percent = 100;
    // Both values are halved with truncation: diameter 150 in a 66 x 66 rectangle has 64 available
    // and goes 150, 75, 37, with the percentage at 25. The test for a side above 0 ends the loop
    // when the rectangle has no room at all.
    while (available < drawnSide && drawnSide > 0) {
        drawnSide /= 2;
        percent /= 2;
    }
}

C_Image* C_BrushDefinition::RenderPreviewImage(C_Image& image, C_Image* colourImage, const RECT& rect,
                                               bool threshold, bool manual, int level, int& size) {
    int drawnSide = 0, percent = 0;
    GetPreviewFit(rect, drawnSide, percent);
    // Saved because the preview's settings replace them and automatic mode overwrites m_threshold
    // while rendering. m_tipLevel and m_dabCount are not restored.
    const std::int32_t savedManual = m_thresholdManual;
    const BYTE savedThreshold = m_threshold;
    m_thresholdManual = manual ? 1 : 0;
    int t = level;
    ClampInt(t, 1, 255);
    m_threshold = static_cast<BYTE>(t);
    image.FillBits(0);
    SetRandomSeed(1);
    size = RenderTipPercent(image, percent, threshold, false, colourImage);
    m_thresholdManual = savedManual;
    m_threshold = savedThreshold;
    if (m_pictureMode == kTwoPictures && colourImage && colourImage->IsValid()) {
        colourImage->SetForegroundColor(RGB(255, 255, 255));
        // The grey tip serves as the mask: where it is 0 the colour image turns white, so what an
        // earlier drawing left around the tip within the square disappears.
        colourImage->FillWhereMaskEquals(0, &image, 0, 0, 0, size, size, 0, 0, size, size);
        return colourImage;
    }
    image.InvertBits();
    return &image;
}
