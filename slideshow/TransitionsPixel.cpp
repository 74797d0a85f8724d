// The pixel transitions: the colour steps (Contrast Increase, Fade In,
// Fade In 2), Cross Fade, Four Corners, the sweeps and Pixelate over their
// rectangle lists, and Slide to Replace. Every step works on whole rows of
// the work image and clamps to the sizes of the images it touches.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "image/Image.h"
#include "image/PixelBlend.h"
#include "platform/ParallelRows.h"
#include "slideshow/SlideShowEngine.h"

namespace {
constexpr int kBytesPerPixel = 3;

// C_Image::ApplyColorAdjustment's kinds (its header's enum clashes with the
// layers' in a unity build).
constexpr int kOffsetAdjustment = 2;
constexpr int kContrastAdjustment = 4;
constexpr int kGammaAdjustment = 5;

constexpr int kStripCount = 50;
constexpr int kRingCount = 40;
// Twice kRingCount, because each ring takes one strip off both opposite sides: 40 rings of a width
// / 80 strip just reach the centre. Change the two together.
constexpr int kRingDivisions = 80;
constexpr int kCellsAcross = 100;
constexpr int kCellsDown = 100;
constexpr int kCellSwaps = 20000;
constexpr int kSweepChoices = 3;
constexpr int kSlideDirections = 4;

// Four Corners: s runs from 50 at position -360 down to 0.
constexpr int kCornerSpread = 50;
constexpr int kCornerStart = -360;

// The values are what m_random.Next(kSlideDirections) draws in PrepareSlideToReplace, so they must
// stay consecutive from 0 and match that count.
enum SlideDirection {
    kSlideFromLeft = 0,
    kSlideFromRight = 1,
    kSlideFromBottom = 2,
    kSlideFromTop = 3,
};

// Rounds up, so that divisor pieces of the result cover at least value: 1920 over 50 gives 39, and
// 50 x 39 = 1950. Meant for a value of 0 or more and a positive divisor.
int CeilDiv(int value, int divisor) {
    return (value + divisor - 1) / divisor;
}

// The intersection; an empty result is kept empty (right = left, bottom = top).
RECT Clip(const RECT& r, const RECT& bounds) {
    RECT c{std::max(r.left, bounds.left), std::max(r.top, bounds.top), std::min(r.right, bounds.right),
           std::min(r.bottom, bounds.bottom)};
    if (c.right <= c.left || c.bottom <= c.top)
        c = RECT{c.left, c.top, c.left, c.top};
    return c;
}

// The row loops below compute byte offsets as width x 3 and write through raw row pointers, so
// both the format and the exact size must hold before they run.
bool IsSize24(const C_Image& image, int width, int height) {
    if (!image.IsValid() || !image.Is24Bit())
        return false;
    int w = 0, h = 0;
    image.GetSize(w, h);
    return w == width && h == height;
}

}  // namespace

// Each step starts again from the new picture, so adjustments do not pile up and a step depends on
// the position alone. The position serves as the parameter of all three channels. Types other than
// kContrastIncrease and kFadeIn get the offset adjustment.
bool SlideShowEngine::ComputeColorAdjustment(int type) {
    if (!m_pCurrent || !m_work.IsSameSizeAndFormat(*m_pCurrent))
        return false;
    int kind = kOffsetAdjustment;
    if (type == kContrastIncrease)
        kind = kContrastAdjustment;
    else if (type == kFadeIn)
        kind = kGammaAdjustment;
    const int parameters[3] = {m_tr.position, m_tr.position, m_tr.position};
    m_work.CopyBits(*m_pCurrent);
    return m_work.ApplyColorAdjustment(kind, parameters, nullptr);
}

bool SlideShowEngine::StepColorAdjustment(int type) {
    // A failed table leaves the plain picture rather than a stale step.
    if (!ComputeColorAdjustment(type) && m_pCurrent)
        m_work.Copy(m_pCurrent);
    return m_tr.position >= m_tr.end;
}

// Leaves the picture to fade from in the backup. The first copy gives the backup the new picture's
// size and format; its pixels are then replaced by what ApplyEffect left in the work image, so the
// effect has to run in between.
bool SlideShowEngine::PrepareCrossFade() {
    TransitionState& t = m_tr;
    if (!t.backup.Copy(m_pCurrent))
        return false;
    ApplyEffect();
    if (!t.backup.IsSameSizeAndFormat(m_work))
        return false;
    t.backup.CopyBits(m_work);
    return true;
}

namespace {
constexpr size_t kBandBytes = 1 << 16;
// t / 255 for t = a x b + 128 (a, b bytes), exactly: the high half of (t + 1) x 257.
inline unsigned Over255(unsigned t) {
    // The largest t is 255 x 255 + 128 = 65153, so t + 1 still fits 16 bits. For a = 255 and b =
    // 100, t + 1 is 25629, times 257 is 6586653, and the high half is 100.
    const auto t16 = static_cast<std::uint16_t>(t + 1);
    return static_cast<std::uint16_t>((static_cast<std::uint32_t>(t16) * 257u) >> 16);
}
// BlendPixelBgr over a row's bytes: from at alpha 0, to at 255. Built twice
// and picked for the processor; the wider vectors give the same bytes.
__attribute__((target_clones("avx2", "default"))) void BlendRow(BYTE* __restrict out,
                                                                const BYTE* __restrict from,
                                                                const BYTE* __restrict to, size_t bytes,
                                                                unsigned alpha) {
    // alpha must not exceed 255 or this wraps round. The two products are rounded separately, yet
    // their sum stays within a byte: with both inputs at 255 it is alpha + rest = 255.
    const unsigned rest = 255 - alpha;
    for (size_t i = 0; i < bytes; ++i)
        out[i] = static_cast<BYTE>(Over255(alpha * to[i] + 128) + Over255(rest * from[i] + 128));
}
}  // namespace

// Shared by Cross Fade and the closing fade of Tetris. Every row is computed from the backup and
// the new picture without reading the work image, so rounding does not build up from step to step.
// On a mismatch it returns false with the work image untouched, and the callers show the new
// picture instead.
bool SlideShowEngine::BlendBackupIntoWork(int alpha) {
    TransitionState& t = m_tr;
    int width = 0, height = 0;
    if (m_pCurrent)
        m_pCurrent->GetSize(width, height);
    if (!m_pCurrent || !IsSize24(*m_pCurrent, width, height) || !IsSize24(m_work, width, height) ||
        !IsSize24(t.backup, width, height))
        return false;
    const auto a = static_cast<unsigned>(std::clamp(alpha, 0, 255));
    const size_t rowBytes = static_cast<size_t>(width) * kBytesPerPixel;
    // Bands of some 64 KB each.
    const int minBand = static_cast<int>(std::max<size_t>(1, kBandBytes / std::max<size_t>(rowBytes, 1)));
    // A 1920 pixel row has 5760 bytes, which makes bands of at least 11 rows; a row longer than
    // kBandBytes still gives a band of 1. Each call writes just the rows from begin up to end, so
    // bands share no output and may run in any order.
    ParallelRows(height, minBand, [&](int begin, int end) {
        for (int y = begin; y < end; ++y)
            BlendRow(m_work.GetPixelAddress(0, y), t.backup.GetPixelAddress(0, y),
                     m_pCurrent->GetPixelAddress(0, y), rowBytes, a);
    });
    return true;
}

bool SlideShowEngine::StepCrossFade() {
    // The position is itself the alpha, so the new picture stands complete from position 255 on. A
    // failed blend ends the transition at once.
    if (!BlendBackupIntoWork(m_tr.position)) {
        if (m_pCurrent)
            m_work.Copy(m_pCurrent);
        return true;
    }
    return m_tr.position >= m_tr.end;
}

bool SlideShowEngine::ComputeFourCorners() {
    int width = 0, height = 0;
    if (!m_pCurrent || !m_pCurrent->IsValid())
        return false;
    m_pCurrent->GetSize(width, height);
    if (!IsSize24(*m_pCurrent, width, height) || !IsSize24(m_work, width, height))
        return false;
    // Position -360 gives 50, -180 gives 25 and 0 gives 0; the clamp holds positions outside that
    // range at the nearer end.
    const int s = std::clamp(m_tr.position * kCornerSpread / kCornerStart, 0, kCornerSpread);
    // The products are taken in 64 bits so that large pictures cannot overflow. As s is at most
    // 50, the offsets reach no further than half the picture.
    const int e = static_cast<int>(static_cast<std::int64_t>(height) * s / 100) % height;
    const int h = static_cast<int>(static_cast<std::int64_t>(width) * s / 100) % width;
    const size_t rowBytes = static_cast<size_t>(width) * kBytesPerPixel;
    const size_t shift = static_cast<size_t>(h) * kBytesPerPixel;
    for (int i = 0; i < height; ++i) {
        const BYTE* source = m_pCurrent->GetPixelAddress(0, i);
        // Moves row i up by e, wrapping at the top: with height 1080 and e = 540, row 0 lands on
        // row 540. Each target row is hit exactly once, so nothing of the previous step remains.
        BYTE* target = m_work.GetPixelAddress(0, ((i - e) % height + height) % height);
        // Odd and even rows slide in opposite directions. At s = 50 a 1920 pixel row moves by 960
        // either way, which comes to the same, so the picture starts as four swapped quarters; as
        // s falls the rows comb apart and meet again at 0.
        if (i % 2) {
            // Right by h, the last h pixels wrapping to the front.
            std::memcpy(target + shift, source, rowBytes - shift);
            std::memcpy(target, source + rowBytes - shift, shift);
        } else {
            // Left by h, the first h pixels wrapping to the back.
            std::memcpy(target, source + shift, rowBytes - shift);
            std::memcpy(target + rowBytes - shift, source, shift);
        }
    }
    return true;
}

bool SlideShowEngine::StepFourCorners() {
    if (!ComputeFourCorners() && m_pCurrent)
        m_work.Copy(m_pCurrent);
    return m_tr.position >= m_tr.end;
}

// The list's order is the order in which StepSweep reveals the picture. Empty rectangles are kept,
// so the number of entries depends on the type and not on the picture's size: 50 for the two strip
// sweeps, 160 for the rings, 10000 for Pixelate. Without a valid picture, or for another type, the
// list stays empty.
void SlideShowEngine::BuildRectangleList(int type) {
    std::vector<RECT>& list = m_tr.rectangles;
    list.clear();
    int width = 0, height = 0;
    if (m_pCurrent && m_pCurrent->IsValid())
        m_pCurrent->GetSize(width, height);
    if (width <= 0 || height <= 0)
        return;
    const RECT picture{0, 0, width, height};
    // Rounded up, so the middle column of an odd width belongs to the left half: 1919 splits into
    // 960 and 959.
    const int midX = (width + 1) / 2;
    const int midY = (height + 1) / 2;
    const RECT leftHalf{0, 0, midX, height};
    const RECT rightHalf{midX, 0, width, height};
    const RECT topHalf{0, 0, width, midY};
    const RECT bottomHalf{0, midY, width, height};
    switch (type) {
        case kHorizontalSweep: {
            // Strips come in turn from the left and right edges, 25 from each, and meet in the
            // middle. At width 1920 a strip is 39 wide and 25 of them make 975; clipping to the
            // half cuts the last one at 960.
            const int w = CeilDiv(width, kStripCount);
            int x = 0;
            int xBack = width - w;
            for (int i = 0; i < kStripCount; ++i) {
                if (i % 2 == 0) {
                    list.push_back(Clip(RECT{x, 0, x + w, height}, leftHalf));
                    x += w;
                } else {
                    list.push_back(Clip(RECT{xBack, 0, xBack + w, height}, rightHalf));
                    xBack -= w;
                }
            }
            break;
        }
        case kVerticalSweep: {
            const int h = CeilDiv(height, kStripCount);
            int y = 0;
            int yBack = height - h;
            for (int i = 0; i < kStripCount; ++i) {
                if (i % 2 == 0) {
                    list.push_back(Clip(RECT{0, y, width, y + h}, topHalf));
                    y += h;
                } else {
                    list.push_back(Clip(RECT{0, yBack, width, yBack + h}, bottomHalf));
                    yBack -= h;
                }
            }
            break;
        }
        case kRectangularSweep: {
            // The strips of one ring overlap at its corners, which merely copies the same pixels
            // twice. Clipping to the halves keeps a strip near the centre from crossing it.
            const int a = CeilDiv(width, kRingDivisions);
            const int b = CeilDiv(height, kRingDivisions);
            RECT ring = picture;
            for (int i = 0; i < kRingCount; ++i) {
                // A ring shrunk past the centre gives empty strips.
                const RECT outer = Clip(ring, picture);
                list.push_back(Clip(RECT{outer.left, outer.top, outer.left + a, outer.bottom}, leftHalf));
                list.push_back(Clip(RECT{outer.left, outer.top, outer.right, outer.top + b}, topHalf));
                list.push_back(Clip(RECT{outer.right - a, outer.top, outer.right, outer.bottom}, rightHalf));
                list.push_back(
                    Clip(RECT{outer.left, outer.bottom - b, outer.right, outer.bottom}, bottomHalf));
                ring.left += a;
                ring.right -= a;
                ring.top += b;
                ring.bottom -= b;
            }
            break;
        }
        case kPixelate: {
            // Rounding up can leave whole cells outside the picture: 1920 gives cells 20 wide, so
            // columns 96 to 99 are clipped to nothing. They stay in the list as entries that draw
            // nothing.
            const int w = CeilDiv(width, kCellsAcross);
            const int h = CeilDiv(height, kCellsDown);
            list.reserve(static_cast<size_t>(kCellsAcross) * kCellsDown);
            for (int column = 0; column < kCellsAcross; ++column)
                for (int row = 0; row < kCellsDown; ++row)
                    list.push_back(Clip(RECT{column * w, row * h, (column + 1) * w, (row + 1) * h}, picture));
            const int count = static_cast<int>(list.size());
            // Swapping only reorders the cells, so none is lost or doubled. With 10000 entries, i
            // % count visits each of them twice.
            for (int i = 0; i < kCellSwaps; ++i)
                std::swap(list[static_cast<size_t>(i % count)],
                          list[static_cast<size_t>(m_random.Next(count))]);
            break;
        }
        default:
            break;
    }
}

bool SlideShowEngine::PrepareSweep() {
    // Drawn once per transition, since StepSweep must keep one direction throughout. It plays the
    // list forwards for 0 and backwards for the other choices.
    m_tr.sweepChoice = m_random.Next(kSweepChoices);
    ApplyEffect();
    return true;
}

bool SlideShowEngine::StepSweep() {
    TransitionState& t = m_tr;
    if (!m_pCurrent)
        return true;
    const int count = static_cast<int>(t.rectangles.size());
    // Plays just the entries passed since the last step and relies on the work image keeping the
    // earlier ones. Position 12 with delta 3 plays 9, 10 and 11, or, backwards through 50 entries,
    // 40, 39 and 38.
    const int first = std::clamp(t.position - t.delta, 0, count);
    const int last = std::clamp(t.position, 0, count);
    const bool forward = t.sweepChoice == 0;
    for (int index = first; index < last; ++index) {
        const RECT& r = t.rectangles[static_cast<size_t>(forward ? index : count - 1 - index)];
        if (!IsEmptyRect(r))
            m_work.CopyRectFrom(r.left, r.top, r.right - r.left, r.bottom - r.top, *m_pCurrent, r.left,
                                r.top);
    }
    return t.position >= t.end;
}

bool SlideShowEngine::PrepareSlideToReplace() {
    TransitionState& t = m_tr;
    ApplyEffect();
    // Taken after ApplyEffect, because this copy is the picture that slides out.
    if (!t.backup.Copy(&m_work) || !m_pCurrent || !t.backup.IsSameSizeAndFormat(*m_pCurrent))
        return false;
    t.slideDirection = m_random.Next(kSlideDirections);
    return true;
}

bool SlideShowEngine::StepSlideToReplace() {
    TransitionState& t = m_tr;
    int width = 0, height = 0;
    if (m_pCurrent)
        m_pCurrent->GetSize(width, height);
    if (!m_pCurrent || !IsSize24(*m_pCurrent, width, height) || !IsSize24(m_work, width, height) ||
        !IsSize24(t.backup, width, height) || t.end <= 0) {
        if (m_pCurrent)
            m_work.Copy(m_pCurrent);
        return true;
    }
    // With the position held between 0 and end, x and y stay within the picture and the copy
    // lengths below cannot go negative. A quarter of the way, x is 480 of 1920 and y 270 of 1080.
    // Each step rebuilds the whole work image from the two sources, so it does not depend on
    // earlier steps.
    const int position = std::clamp(t.position, 0, t.end);
    const int x = static_cast<int>(static_cast<std::int64_t>(position) * width / t.end);
    const int y = static_cast<int>(static_cast<std::int64_t>(position) * height / t.end);
    const C_Image& fresh = *m_pCurrent;
    const size_t rowBytes = static_cast<size_t>(width) * kBytesPerPixel;
    const size_t in = static_cast<size_t>(x) * kBytesPerPixel;
    switch (t.slideDirection) {
        case kSlideFromLeft:
            for (int row = 0; row < height; ++row) {
                BYTE* target = m_work.GetPixelAddress(0, row);
                // The old picture moves right by x, and the new one's last x columns fill the gap,
                // so it enters with its right edge first.
                std::memcpy(target + in, t.backup.GetPixelAddress(0, row), rowBytes - in);
                std::memcpy(target, fresh.GetPixelAddress(0, row) + rowBytes - in, in);
            }
            break;
        case kSlideFromRight:
            for (int row = 0; row < height; ++row) {
                BYTE* target = m_work.GetPixelAddress(0, row);
                std::memcpy(target, t.backup.GetPixelAddress(0, row) + in, rowBytes - in);
                std::memcpy(target + rowBytes - in, fresh.GetPixelAddress(0, row), in);
            }
            break;
        case kSlideFromBottom:
            for (int row = 0; row < height; ++row) {
                // With y = 270 and height 1080, rows 0 to 809 show old rows 270 to 1079, and rows
                // 810 to 1079 show new rows 0 to 269.
                const BYTE* source = row < height - y ? t.backup.GetPixelAddress(0, row + y)
                                                      : fresh.GetPixelAddress(0, row - (height - y));
                std::memcpy(m_work.GetPixelAddress(0, row), source, rowBytes);
            }
            break;
        default:  // kSlideFromTop
            for (int row = 0; row < height; ++row) {
                // With the same numbers, rows 0 to 269 show new rows 810 to 1079, and the old
                // picture follows from its row 0.
                const BYTE* source = row < y ? fresh.GetPixelAddress(0, height - y + row)
                                             : t.backup.GetPixelAddress(0, row - y);
                std::memcpy(m_work.GetPixelAddress(0, row), source, rowBytes);
            }
            break;
    }
    return t.position >= t.end;
}
