// Slide from out of the Screen: the picture slides in from beyond an edge or
// a corner of the screen, trailing a black margin that erases its old edge.
// Twirl: the picture is twisted about its centre, most at the centre and not
// at all on and outside the rim of its ellipse, and untwisted step by step.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

#include "platform/ParallelRows.h"
#include "slideshow/SlideShowEngine.h"

namespace {

// Slide from out of the Screen: a step is a 30th of the picture's side.
constexpr int kSlideDirections = 8;
constexpr int kSlideParts = 30;
struct SlideSigns {
    int x;
    int y;
};
// By direction: right, left, up, down, down-right, up-right, down-left, up-left.
constexpr SlideSigns kSlideSigns[kSlideDirections] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1},
                                                      {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

// Twirl: the reach of the ellipse where it comes out as nothing.
constexpr double kMinReach = 1e-12;
// The weights are taken in this many steps for the angle table: a step moves
// a pixel 960 from the centre by under a twentieth of a pixel.
constexpr int kTurnLevels = 1 << 16;

std::int64_t CeilDiv(std::int64_t value, std::int64_t divisor) {
    return value > 0 ? (value + divisor - 1) / divisor : -(-value / divisor);
}

// The steps that take the picture from outside the client to the target on
// one axis (moving forward it starts past the near edge, backward past the
// far one); 0 when the axis does not move.
std::int64_t StepsToEnter(int step, int enlargedSize, int target, int clientSize) {
    if (step > 0)
        return CeilDiv(static_cast<std::int64_t>(enlargedSize) + target, step);
    if (step < 0)
        return CeilDiv(static_cast<std::int64_t>(clientSize) - target, -static_cast<std::int64_t>(step));
    return 0;
}

// One step of at most |step| towards the target, never past it; an axis
// that does not move is at its target.
LONG MoveTowards(LONG at, int step, LONG target) {
    const std::int64_t length = std::abs(static_cast<std::int64_t>(step));
    if (length == 0)
        return target;
    if (at < target)
        return static_cast<LONG>(std::min<std::int64_t>(static_cast<std::int64_t>(at) + length, target));
    return static_cast<LONG>(std::max<std::int64_t>(static_cast<std::int64_t>(at) - length, target));
}

int MinBand(int width) {
    return std::clamp((1 << 16) / std::max(width, 1), 1, 1 << 20);
}

}  // namespace

bool SlideShowEngine::PrepareSlideIn() {
    TransitionState& t = m_tr;
    if (!m_pCurrent || !m_pCurrent->IsValid())
        return false;
    int width = 0, height = 0;
    m_pCurrent->GetSize(width, height);
    if (width < 1 || height < 1)
        return false;
    const SlideSigns signs = kSlideSigns[m_random.Next(kSlideDirections)];
    const int stepX = (width - 1) / kSlideParts + 1;
    const int stepY = (height - 1) / kSlideParts + 1;
    t.slideStepX = signs.x * stepX;
    t.slideStepY = signs.y * stepY;
    const std::int64_t enlargedWidth = static_cast<std::int64_t>(width) + (signs.x ? stepX : 0);
    const std::int64_t enlargedHeight = static_cast<std::int64_t>(height) + (signs.y ? stepY : 0);
    if (enlargedWidth > std::numeric_limits<int>::max() || enlargedHeight > std::numeric_limits<int>::max())
        return false;
    // The margin goes on each moving axis's trailing side, so a diagonal
    // slide erases both old edges.
    const int offsetX = signs.x > 0 ? stepX : 0;
    const int offsetY = signs.y > 0 ? stepY : 0;
    if (!m_work.Create(static_cast<int>(enlargedWidth), static_cast<int>(enlargedHeight), true, nullptr, 0))
        return false;
    m_work.ClearBits();
    m_work.CopyRectFrom(offsetX, offsetY, width, height, *m_pCurrent, 0, 0);
    m_pictureWidth = static_cast<int>(enlargedWidth);
    m_pictureHeight = static_cast<int>(enlargedHeight);
    m_effectHold = 0;
    t.slideTarget.x = static_cast<LONG>(m_picturePos.x - offsetX);
    t.slideTarget.y = static_cast<LONG>(m_picturePos.y - offsetY);
    const std::int64_t stepsX = StepsToEnter(t.slideStepX, m_pictureWidth, t.slideTarget.x,
                                             static_cast<int>(m_client.right - m_client.left));
    const std::int64_t stepsY = StepsToEnter(t.slideStepY, m_pictureHeight, t.slideTarget.y,
                                             static_cast<int>(m_client.bottom - m_client.top));
    std::int64_t steps = 0;
    for (const std::int64_t candidate : {stepsX, stepsY}) {
        if (candidate > 0 && (steps == 0 || candidate < steps))
            steps = candidate;
    }
    const auto start = [steps](LONG target, int step) {
        const std::int64_t at = static_cast<std::int64_t>(target) - steps * step;
        return static_cast<LONG>(
            std::clamp<std::int64_t>(at, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
    };
    m_picturePos.x = start(t.slideTarget.x, t.slideStepX);
    m_picturePos.y = start(t.slideTarget.y, t.slideStepY);
    return true;
}

bool SlideShowEngine::StepSlideIn() {
    TransitionState& t = m_tr;
    m_picturePos.x = MoveTowards(m_picturePos.x, t.slideStepX, t.slideTarget.x);
    m_picturePos.y = MoveTowards(m_picturePos.y, t.slideStepY, t.slideTarget.y);
    return m_picturePos.x == t.slideTarget.x && m_picturePos.y == t.slideTarget.y;
}

bool SlideShowEngine::ComputeTwirlWeights() {
    if (!m_pCurrent || !m_pCurrent->IsValid())
        return false;
    int width = 0, height = 0;
    m_pCurrent->GetSize(width, height);
    PixelBuffer& weights = m_tr.twirlWeights;
    if (width < 1 || height < 1 || !weights.Allocate(width, height, static_cast<int>(sizeof(float))))
        return false;
    const double a = width / 2.0;
    const double b = height / 2.0;
    const double a2 = a * a;
    const double b2 = b * b;
    const int centreX = width / 2;
    const int centreY = height / 2;
    ParallelRows(height, MinBand(width), [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const double dy = y - centreY;
            float* row = reinterpret_cast<float*>(weights.GetPixelAddress(0, y));
            for (int x = 0; x < width; ++x) {
                const double dx = x - centreX;
                double reach = b;
                if (dx != 0) {
                    const double t2 = (dy / dx) * (dy / dx);
                    reach = std::sqrt(a2 * b2 * (t2 + 1) / (t2 * a2 + b2));
                }
                if (!(reach > 0))
                    reach = kMinReach;
                const double r = std::sqrt(dx * dx + dy * dy);
                row[x] = r < reach ? static_cast<float>((reach - r) * (reach - r) / (reach * reach)) : 0.0f;
            }
        }
    });
    return true;
}

bool SlideShowEngine::ComputeTwirl() {
    const C_Image* picture = m_pCurrent;
    const PixelBuffer& weights = m_tr.twirlWeights;
    if (!picture || !picture->IsValid() || !picture->Is24Bit() || !m_work.IsValid() || !m_work.Is24Bit() ||
        !weights.IsValid() || weights.GetBytesPerPixel() != static_cast<int>(sizeof(float)))
        return false;
    int width = 0, height = 0;
    picture->GetSize(width, height);
    if (!m_work.IsSameSize(*picture) || weights.GetWidth() != width || weights.GetHeight() != height)
        return false;

    // cos and sin of every weight level's angle, by the angle-sum recurrence
    // in doubles (its drift stays far below a float's precision).
    const double turn = m_tr.position * std::numbers::pi / 180.0;
    std::vector<float> turns(static_cast<std::size_t>(kTurnLevels + 1) * 2);
    {
        const double stepCos = std::cos(turn / kTurnLevels);
        const double stepSin = std::sin(turn / kTurnLevels);
        double c = 1, s = 0;
        for (int level = 0; level <= kTurnLevels; ++level) {
            turns[static_cast<std::size_t>(level) * 2] = static_cast<float>(c);
            turns[static_cast<std::size_t>(level) * 2 + 1] = static_cast<float>(s);
            const double nextC = c * stepCos - s * stepSin;
            s = s * stepCos + c * stepSin;
            c = nextC;
        }
    }

    const int centreX = width / 2;
    const int centreY = height / 2;
    const BYTE* sourceTop = picture->GetPixelAddress(0, 0);
    const std::ptrdiff_t sourceRowBytes = picture->GetRowBytes();
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    const float* table = turns.data();
    // Every second row is a copy of the one above it: bands of row pairs.
    ParallelRows((height + 1) / 2, MinBand(width * 2), [&](int begin, int end) {
        for (int pair = begin; pair < end; ++pair) {
            const int y = pair * 2;
            const float dy = static_cast<float>(y - centreY);
            const float* rowWeights = reinterpret_cast<const float*>(weights.GetPixelAddress(0, y));
            BYTE* out = m_work.GetPixelAddress(0, y);
            for (int x = 0; x < width; ++x) {
                const int level =
                    static_cast<int>(std::clamp(rowWeights[x], 0.0f, 1.0f) * kTurnLevels + 0.5f);
                const float c = table[level * 2];
                const float s = table[level * 2 + 1];
                const float dx = static_cast<float>(x - centreX);
                // Rounded by truncation after +0.5: what lands below 0 is clamped to 0 anyway.
                const int sx = std::clamp(static_cast<int>(centreX + dx * c - dy * s + 0.5f), 0, width - 1);
                const int sy = std::clamp(static_cast<int>(centreY + dx * s + dy * c + 0.5f), 0, height - 1);
                std::memcpy(out + static_cast<std::size_t>(x) * 3, sourceTop - sy * sourceRowBytes + sx * 3,
                            3);
            }
            if (y + 1 < height)
                std::memcpy(m_work.GetPixelAddress(0, y + 1), out, rowBytes);
        }
    });
    return true;
}

bool SlideShowEngine::StepTwirl() {
    if (m_tr.position < m_tr.end && ComputeTwirl())
        return false;
    // The last step (or one that cannot twirl) shows the picture itself.
    if (m_pCurrent && m_pCurrent->IsValid() && m_work.IsSameSizeAndFormat(*m_pCurrent))
        m_work.CopyBits(*m_pCurrent);
    else
        m_work.Copy(m_pCurrent);
    return true;
}
