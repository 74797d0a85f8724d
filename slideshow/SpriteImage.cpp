/*
 * Draws a row of flickering flames along an edge of a picture, over a darkened, slightly shifted
 * copy of what lies there. Create does the slow work once per flame size: RenderFlame fills a
 * random Bezier outline with a gradient for each sprite and keeps a soft mask beside it. Each Draw
 * then has ComposeRow shuffle and jitter those sprites into the object's own image and the strip
 * mask, and pastes band and flames through that one mask. Create must have succeeded before Draw
 * does anything.
 */
#include "slideshow/SpriteImage.h"

#include <algorithm>
#include <utility>

#include "objects/BezierPath.h"
#include "objects/CompoundPath.h"
#include "paint/GradientModel.h"
#include "platform/gdi/DC.h"

namespace {
constexpr C_FillStyle kFlameStyle{
    kFillContourGradient, kFillLinearGradient, 0, 50, 50, 1, 0, 1, 0, 0, 0, 100, 0};

constexpr C_GradientStopDef kGradient0[] = {{0x00FFFF, 2, 29, 68}, {0x0000FF, 2, 89, 50}};
constexpr C_GradientStopDef kGradient1[] = {
    {0xADFEF5, 2, 0, 50}, {0x0EB6CD, 2, 36, 43}, {0x0631FB, 2, 89, 50}};
constexpr C_GradientStopDef kGradient2[] = {
    {0xADFEF5, 2, 0, 50}, {0x24D1ED, 2, 36, 38}, {0x0631FB, 2, 100, 50}};
constexpr C_GradientStopDef kGradient3[] = {
    {0xADFEF5, 2, 0, 64}, {0x24D1ED, 2, 29, 46}, {0x173FFB, 2, 100, 50}};
constexpr C_GradientStopDef kGradient4[] = {
    {0x00FFFF, 2, 0, 50}, {0x28B4DC, 2, 30, 50}, {0x0000FF, 2, 75, 50}};

struct GradientList {
    const C_GradientStopDef* stops;
    int count;
};
// Init reads kFlameGradientCount entries from here, so the table and that constant must change
// together.
constexpr GradientList kFlameGradients[] = {
    {kGradient0, 2}, {kGradient1, 3}, {kGradient2, 3}, {kGradient3, 3}, {kGradient4, 3}};

constexpr int kOutlineNodes = 9;
// Index of the tip in RenderFlame's anchor table; reordering the anchors means changing it too.
constexpr int kTipNode = 3;
constexpr int kOutlineMargin = 8;
constexpr int kSoftenRadius = 4;
// The band under the flames is darkened most in blue, least in red.
constexpr int kBandDarken[3] = {-16, -32, -64};
constexpr int kColorAdjustOffsets = 2;
}  // namespace

SpriteImage::SpriteImage() {
    m_random.SeedFromTime();
    Init();
}

// Defined here because the unique_ptr member needs the complete C_CompoundPath, which the header
// only forward-declares.
SpriteImage::~SpriteImage() = default;

bool SpriteImage::Init() {
    // As COLORREFs, with red in the low byte, these are yellow and red.
    m_paintColorA = 0xFFFF;
    m_paintColorB = 255;
    m_fillStyle = kFlameStyle;
    C_GradientStopArray stops;
    for (int g = 0; g < kFlameGradientCount; ++g)
        stops.Assign(kFlameGradients[g].stops, kFlameGradients[g].count, m_gradients[g]);
    stops.SetDefault(m_defaultGradient);
    if (!m_outline)
        m_outline = std::make_unique<C_CompoundPath>();
    m_outline->Clear();
    // Cleared before the allocation that may fail, so that RenderFlame refuses to run instead of
    // using nodes of the discarded path.
    m_pPath = nullptr;
    m_pNodes = nullptr;
    auto path = std::make_unique<C_BezierPath>();
    if (!path->AllocNodes(kOutlineNodes, TRUE))
        return false;
    m_pPath = path.get();
    m_pNodes = path->GetNodes();
    // Ownership passes to the outline here; the two raw pointers stay usable only as long as it
    // keeps the path.
    m_outline->AddSubPath(path.release());
    // Set last: after a failure it is still 0 and the next Create runs Init again.
    m_initialised = 1;
    return true;
}

// Leaves the sprites and their cached size alone, so a new strip with flames of the same size
// needs no rendering.
void SpriteImage::DropOrder() {
    m_order.clear();
    m_count = 0;
    m_made = 0;
}

bool SpriteImage::Create(int stripWidth, int flameHeight, int flameWidth) {
    if (!m_initialised && !Init())
        return false;
    if (m_made)
        DropOrder();
    m_made = 0;
    // A flame needs room for its outline inside the margin.
    if (stripWidth < 1 || flameWidth <= kOutlineMargin || flameHeight <= kOutlineMargin)
        return false;

    bool render = false;
    if (flameWidth != m_cachedWidth || flameHeight != m_cachedHeight) {
        // Zero never equals an accepted flame size, so if a later step fails the next Create
        // renders afresh instead of trusting half-filled sprites.
        m_cachedWidth = 0;
        m_cachedHeight = 0;
        for (int k = 0; k < kFlameCount; ++k) {
            m_sprites[k].Free();
            m_masks[k].Free();
        }
        for (int k = 0; k < kFlameCount; ++k) {
            if (!m_sprites[static_cast<size_t>(k)].Create(flameWidth, flameHeight, true, nullptr, 0) ||
                !m_masks[static_cast<size_t>(k)].CreateGrey(flameWidth, flameHeight))
                return false;
        }
        if (!m_scratchMask.CreateGrey(flameWidth, flameHeight))
            return false;
        render = true;
    }

    m_bandHeight = flameHeight + flameHeight / 2;
    if (!C_Image::Create(stripWidth, flameHeight, true, nullptr, 0) ||
        !m_stripMask.CreateGrey(stripWidth, flameHeight) ||
        !m_band.Create(stripWidth, m_bandHeight, true, nullptr, 0))
        return false;
    m_stripWidth = stripWidth;
    m_flameHeight = flameHeight;
    m_flameHeight2 = flameHeight;
    m_flameWidth = flameWidth;

    // Flames stand a third of their width apart, so this is 3 * stripWidth / flameWidth rounded
    // up. A strip of 800 with flames of 60 gives 2459 / 60 = 40.
    m_count = std::max(1, (flameWidth + 3 * stripWidth - 1) / flameWidth);
    m_order.resize(static_cast<size_t>(m_count));
    for (int i = 0; i < m_count; ++i)
        m_order[static_cast<size_t>(i)] = i;
    m_shuffleCount = 2 * m_count;
    // RenderFlame reads both box sizes, so they must be set before the rendering below.
    m_boxWidth = flameWidth - kOutlineMargin;
    m_boxHeight = flameHeight - kOutlineMargin;

    if (render) {
        for (int k = 0; k < kFlameCount; ++k) {
            if (!RenderFlame(k, m_gradients[k % kFlameGradientCount]))
                return false;
        }
        // Recorded only once the whole set is rendered.
        m_cachedWidth = flameWidth;
        m_cachedHeight = flameHeight;
    }
    m_made = 1;
    return true;
}

// Places nine anchors at random offsets inside the box, smooths the closed curve through them and
// paints the filled shape. With a box 72 high, t is 24 and q is 12: the base anchors lie at y = 75
// and the tip at s[2] + 4.
bool SpriteImage::RenderFlame(int k, C_GradientStops& gradient) {
    if (!m_pPath || !m_pNodes)
        return false;
    const int bw = m_boxWidth;
    const int bh = m_boxHeight;
    const int q = bh / 6;
    const int t = bh / 3;
    const int u = bw / 3;
    std::vector<int> s;
    std::vector<int> e;
    RandomPermutation(t, 5, s);
    const int c = s[4] < q ? bw / 3 : bw / 4;
    RandomPermutation(c, 7, e);

    const POINT anchors[kOutlineNodes] = {
        {u + 4, bh + 3},
        {e[0] + 4, s[0] - t + bh + 3},
        {e[1] + u + 4, s[1] - q + t + 4},
        {(bw + 7) / 2 - c / 2 + e[2], s[2] + 4},
        {bw + 3 - e[3] - u, s[3] - q + t + 4},
        {bw + 3 - e[4], s[4] - t + bh + 3},
        {bw + 3 - u, bh + 3},
        {bw + 3 - e[5] - u, bh + 3 + t - q},
        {e[6] + u + 4, t - q + 4},
    };
    for (int i = 0; i < kOutlineNodes; ++i) {
        C_BezierNode& node = m_pNodes[i];
        // The flames share one node array; without the reset the tip's changed type and handles
        // would carry over from the previous flame.
        node = C_BezierNode{};
        node.x = anchors[i].x;
        node.y = anchors[i].y;
    }
    m_pPath->SetClosed(TRUE);
    m_pPath->SmoothAll();
    // A pointed tip: no smoothing there, its handles crossed.
    C_BezierNode& tip = m_pNodes[kTipNode];
    tip.type = static_cast<BYTE>(tip.type & ~C_BezierNode::kSmooth);
    std::swap(tip.in, tip.out);

    if (!m_outline->FillSubPathToImage(0, 0, 0, &m_scratchMask, ALTERNATE, FALSE))
        return false;
    // Softened before the copy and the painting, so the sprite's colour and its stored mask share
    // the same soft edge.
    if (!m_scratchMask.SoftenMask(kSoftenRadius, false, 0))
        return false;
    C_Image& mask = m_masks[static_cast<size_t>(k)];
    C_Image& sprite = m_sprites[static_cast<size_t>(k)];
    mask.ClearBits();
    if (!mask.Copy(&m_scratchMask))
        return false;
    return PaintFillStyleThroughMask(sprite, mask, nullptr, 255, m_paintColorA, m_paintColorB, &gradient,
                                     &m_defaultGradient, m_fillStyle, nullptr, nullptr, nullptr);
}

void SpriteImage::ComposeRow() {
    for (int i = 0; i < m_shuffleCount; ++i)
        std::swap(m_order[static_cast<size_t>(i % m_count)],
                  m_order[static_cast<size_t>(m_random.Next(m_count))]);
    // Only the mask starts empty. Colours of the previous row may remain in the strip, but the
    // mask decides what Draw shows.
    m_stripMask.ClearBits();
    for (int i = 0; i < m_count; ++i) {
        const int d1 = m_random.NextRaw();
        const int d2 = m_random.NextRaw();
        // The row can need more flames than there are sprites, so the numbers wrap: 85 uses sprite
        // 5.
        const int flame = m_order[static_cast<size_t>(i)] % kFlameCount;
        // The row starts a third of a flame left of the strip, so its left end is covered too. For
        // a width of 60 the flames start near -20, 0, 20 and so on, each moved by up to 2 pixels.
        const int x = (i - 1) * m_flameWidth / 3 - d1 % 5 + 2;
        const int y = 3 - d2 % 7;
        const C_Image& mask = m_masks[static_cast<size_t>(flame)];
        PasteThroughMask(m_sprites[static_cast<size_t>(flame)], &mask, x, y, 0, 0, m_flameWidth,
                         m_flameHeight, true);
        m_stripMask.AddMask(mask, x, y);
    }
}

bool SpriteImage::Draw(C_Image& target, int x, int y) {
    if (!m_made)
        return false;
    ComposeRow();
    // The band sits half a flame higher than the strip: with y = 100 and flames 80 high it covers
    // rows 60 to 139.
    const int bandY = y - m_flameHeight / 2;
    // Must be copied before the flames are pasted, or they would be darkened along with the
    // picture.
    m_band.CopyRectFrom(0, 0, m_stripWidth, m_flameHeight, target, x, bandY);
    m_band.ApplyColorAdjustment(kColorAdjustOffsets, kBandDarken, nullptr);
    const int d1 = m_random.NextRaw();
    const int d2 = m_random.NextRaw();
    // Only the part of the band taken from the target now goes back: where
    // the strip reaches past the target's edge the band still holds the
    // picture of an earlier draw.
    int targetWidth = 0, targetHeight = 0;
    target.GetSize(targetWidth, targetHeight);
    // Bounds are in strip coordinates. With x = -10, a strip of 800 and a target 640 wide, left is
    // 10 and right is 650.
    const int left = std::clamp(-x, 0, m_stripWidth);
    const int right = std::clamp(targetWidth - x, 0, m_stripWidth);
    const int top = std::clamp(-bandY, 0, m_flameHeight);
    const int bottom = std::clamp(targetHeight - bandY, 0, m_flameHeight);
    if (left < right && top < bottom)
        target.PasteThroughMask(m_band, &m_stripMask, x + left + d1 % 5 - 2, bandY + top + d2 % 5 - 2, left,
                                top, right - left, bottom - top, true);
    // Pasted after the band, so the flames lie on top of the darkened part.
    target.PasteThroughMask(*this, &m_stripMask, x, y, 0, 0, m_stripWidth, m_flameHeight, true);
    return true;
}
