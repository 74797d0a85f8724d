// The transitions that burn, mirror, tile or turn the picture in: Fire!,
// Half Mirrors, Infinity and Beyond and Playing Card Slide.

#include <algorithm>

#include "image/Image.h"
#include "slideshow/SlideShowEngine.h"
#include "slideshow/SpriteImage.h"

namespace {
constexpr int kFlameHeight = 80;
constexpr int kFlameWidth = 32;
constexpr int kFireCounterCount = 6;
constexpr int kFireFirstSecondMode = 4;

// Half Mirrors turns its mirror about the picture's centre (percent).
constexpr double kMirrorCentre = 50.0;
constexpr int kMirrorHalfTurn = 180;

constexpr double kInfinityLeastScale = 0.05;
}  // namespace

bool SlideShowEngine::PrepareFire() {
    if (!m_pCurrent || !m_flameStrip || !m_tr.mask.CreateMaskFor(*m_pCurrent, 0, 0))
        return false;
    // A failing effect turns the picture grey and the transition goes on.
    ApplyEffect();
    m_slowStep = 0;
    const int c = m_fireCounter;
    m_tr.fireDirection = c % 2;
    m_tr.fireMode = c >= kFireFirstSecondMode ? 1 : 0;
    m_fireCounter = (c + 1) % kFireCounterCount;
    m_tr.flameHeight = kFlameHeight;
    return m_flameStrip->Create(m_pictureWidth, m_tr.flameHeight, kFlameWidth);
}

bool SlideShowEngine::StepFire() {
    TransitionState& t = m_tr;
    const int f = t.flameHeight;
    const int h = m_pictureHeight;
    const int e = t.end;
    const int p = t.position;
    const bool finished = p >= e;
    if (!m_pCurrent)
        return true;
    if (e <= 0 || !m_flameStrip || !t.mask.IsValid()) {
        m_work.Copy(m_pCurrent);
        return true;
    }
    // The front has passed: where the flames' masks added up to just under
    // full, the mask would leave a trace of the effect picture.
    if (finished) {
        m_work.Copy(m_pCurrent);
        return true;
    }
    SpriteImage& flames = *m_flameStrip;
    // The flames may stand partly or wholly above or below the picture; the
    // drawing and the mask addition clip them to it.
    if (t.fireMode == 0) {
        int y = 0;
        int m = 0;
        if (t.fireDirection == 1) {
            y = (e - p) * (f + h) / e - 3 * f / 2;
            m = y + f / 2;
        } else {
            y = (f + h) * p / e - f / 2;
            m = y - f / 4;
        }
        m_work.PasteThroughMask(*m_pCurrent, &t.mask, 0, 0, 0, 0, -1, -1, true);
        flames.Draw(m_work, 0, y);
        t.mask.AddMask(flames.GetMask(), 0, m);
        return finished;
    }
    if (p < e / 2) {
        const int y =
            t.fireDirection == 1 ? (h + f) * (e - 2 * p) / e - 3 * f / 2 : (h + f) * 2 * p / e - f / 2;
        flames.Draw(m_work, 0, y);
        return finished;
    }
    const int y = (e + 2 * (e / 2 - p)) * (h + f) / e - 3 * f / 2;
    flames.Draw(m_work, 0, y);
    t.mask.AddMask(flames.GetMask(), 0, y);
    m_work.PasteThroughMask(*m_pCurrent, &t.mask, 0, 0, 0, 0, -1, -1, true);
    return finished;
}

bool SlideShowEngine::PrepareHalfMirrors() {
    if (!m_pCurrent)
        return false;
    ApplyEffect();
    TransitionState& t = m_tr;
    if (!t.backup.Copy(m_pCurrent) || !t.backup.IsValid())
        return false;
    t.backup.FlipVertical();
    // The mask image holds the background: the effect picture at first.
    return t.mask.Copy(&m_work) && t.mask.IsValid();
}

bool SlideShowEngine::StepHalfMirrors() {
    TransitionState& t = m_tr;
    if (!m_pCurrent || !t.backup.IsValid() || !t.mask.IsSameSizeAndFormat(m_work))
        return true;
    const int p = t.position;
    const int angle = p <= kMirrorHalfTurn ? p : 2 * kMirrorHalfTurn - p;
    m_work.CopyBits(t.mask);
    // The flipped picture mirrored back: the half beyond the turning mirror
    // shows the new picture turned by twice the angle.
    t.backup.RotateScaledFrom(m_work, kMirrorCentre, kMirrorCentre, angle, 0, 0, 0, 0, nullptr, 0);
    if (p == kMirrorHalfTurn) {
        m_work.CopyRectFrom(0, 0, m_pictureWidth, m_pictureHeight / 2, *m_pCurrent, 0, 0);
        t.mask.CopyBits(m_work);
    }
    if (p >= t.end) {
        m_work.CopyBits(*m_pCurrent);
        return true;
    }
    return false;
}

bool SlideShowEngine::PrepareInfinity() {
    if (!m_pCurrent)
        return false;
    ApplyEffect();
    return m_tr.backup.Copy(&m_work) && m_tr.backup.IsValid();
}

bool SlideShowEngine::StepInfinity() {
    TransitionState& t = m_tr;
    if (!m_pCurrent || !t.backup.IsValid())
        return true;
    const int half = t.end / 2;
    if (half <= 0)
        return true;
    const int p = t.position;
    RotatedTileFill fill;
    if (p < half) {
        fill.pattern = &t.backup;
        fill.angle = half - p;
        fill.scale = static_cast<double>(half - p) / half;
    } else {
        fill.pattern = m_pCurrent;
        fill.angle = t.end - p;
        fill.scale = 1.0 - static_cast<double>(t.end - p) / half;
    }
    fill.scale = std::max(fill.scale, kInfinityLeastScale);
    // Tiled from the top-left corner, so that angle 0 at scale 1 is the picture itself.
    fill.centered = FALSE;
    m_work.FillRotatedTiles(fill);
    return p >= t.end;
}

bool SlideShowEngine::PreparePlayingCard() {
    if (!m_pCurrent)
        return false;
    ApplyEffect();
    return true;
}

bool SlideShowEngine::StepPlayingCard() {
    TransitionState& t = m_tr;
    if (!m_pCurrent || !m_work.IsSameSizeAndFormat(*m_pCurrent))
        return true;
    // Where the turned card does not reach, the last step's picture stays.
    m_work.RotateFrom(*m_pCurrent, 0, 0, t.end - t.position, 1, 1, 1);
    if (t.position >= t.end) {
        m_work.CopyBits(*m_pCurrent);
        return true;
    }
    return false;
}
