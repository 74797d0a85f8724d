// The image effects shown before a transition, and the frequency sequences
// that pick the transitions and effects of a normal show.

#include <algorithm>
#include <utility>

#include "image/Image.h"
#include "image/PixelBuffer.h"
#include "slideshow/SlideShowEngine.h"

namespace {
enum Effect {
    kBlank = 0,
    kBlinds = 1,
    kCurlyQs = 2,
    kDifferenceEmboss = 3,
    kEdgeEnhance = 4,
    kEdgeFill = 5,
    kEdgeGlow = 6,
    kEmboss = 7,
    kFeatherBlur = 8,
    kGradientColorize = 9,
    kGrayscale = 10,
    kMosaicAntique = 11,
    kMosaicGlass = 12,
    kRipple = 13,
    kSketch = 14,
    kSpikyHalo = 15,
    kTraceContour = 16,
    kWave = 17,
    kWeave = 18,
    kWhirl = 19,
};

// Indexed by frequency level. Level 0 still weighs 1, so a type at the lowest level stays in the
// sequence and is just rare: beside one type at level 4 it gets 1 byte against 96.
constexpr int kWeights[] = {1, 6, 24, 48, 96};
constexpr int kShufflesPerByte = 40;
constexpr int kFilterBorder = 3;

// weight(t) bytes of t for every t, then 40 x n swaps with raw states.
void BuildSequence(std::vector<BYTE>& sequence, const int* levels, int count, ParkMillerRandom& random) {
    sequence.clear();
    for (int type = 0; type < count; ++type)
        sequence.insert(sequence.end(), static_cast<size_t>(SlideShowEngine::FrequencyWeight(levels[type])),
                        static_cast<BYTE>(type));
    const int n = static_cast<int>(sequence.size());
    // Each position is the left side of a swap 40 times. With an empty sequence the loop does not
    // run, so the remainder by n never divides by zero.
    for (int i = 0; i < kShufflesPerByte * n; ++i) {
        const int other = static_cast<int>(random.NextRaw() % n);
        std::swap(sequence[static_cast<size_t>(i % n)], sequence[static_cast<size_t>(other)]);
    }
}
}  // namespace

// The clamp keeps the table index valid for a level from any source; -1 weighs 1 and 9 weighs 96.
int SlideShowEngine::FrequencyWeight(int level) {
    return kWeights[std::clamp(level, 0, kMaxFrequency)];
}

// Both sequences draw from the same generator, transitions first. The positions go back to 0
// because the old ones may lie past the end of a shorter new sequence.
void SlideShowEngine::BuildSequences() {
    BuildSequence(m_transitionSequence, m_transitionFreqs, kTransitionCount, m_random);
    BuildSequence(m_effectSequence, m_effectFreqs, kEffectCount, m_random);
    m_transitionSequencePos = 0;
    m_effectSequencePos = 0;
}

// Picks one effect and applies it to m_work in place. Returns true when that effect ran, and false
// when there was no picture or the greyscale fallback took its place. m_currentEffect then names
// what was used instead of what was picked.
bool SlideShowEngine::ApplyEffect() {
    // Set before RunEffect, because the blank effect clears it again.
    m_slowStep = 1;
    int effect;
    // A normal show, with neither an effect nor a transition fixed, takes the next byte of the
    // shuffled sequence, so frequent types come up more often. It wraps at the end without a new
    // shuffle.
    if (!m_fixedEffect && !m_fixedTransition) {
        // Never read an unbuilt sequence.
        if (m_effectSequence.empty())
            BuildSequences();
        m_effectSequencePos =
            std::clamp(m_effectSequencePos, 0, static_cast<int>(m_effectSequence.size()) - 1);
        effect = m_effectSequence[static_cast<size_t>(m_effectSequencePos)];
        if (++m_effectSequencePos >= static_cast<int>(m_effectSequence.size()))
            m_effectSequencePos = 0;
    } else if (m_chosenEffect != kAllEffects) {
        effect = m_chosenEffect;
    } else {
        // A fixed transition with all effects allowed steps through the effects in numeric order,
        // so a preview shows each one in turn.
        effect = m_effectCounter;
        if (++m_effectCounter >= kEffectCount)
            m_effectCounter = 0;
    }
    m_currentEffect = effect;
    // No picture to change: the operations would read an absent header.
    if (!m_work.IsValid()) {
        m_currentEffect = kGrayscale;
        return false;
    }
    if (RunEffect(effect))
        return true;
    // The picked effect failed, so the picture turns grey and the caller still has something
    // changed to show.
    m_currentEffect = kGrayscale;
    m_work.MakeGrey(nullptr);
    return false;
}

// Runs two filter passes over the whole of m_work, the second on the result of the first. If the
// first fails, the second is skipped and ApplyEffect falls back to grey.
bool SlideShowEngine::PredefinedFilterPasses(int mode1, int filter1, int mode2, int filter2) {
    int width = 0, height = 0;
    m_work.GetSize(width, height);
    // The predefined kernels run through the 7 x 7 filter, which reads a
    // border of 3: a thinner copy would not fit and every pass would fail.
    C_Image bordered;
    const bool made =
        bordered.CreateBorderedCopy(kFilterBorder, kFilterBorder, 0, 0, width, height, &m_work) != FALSE;
    // If the bordered copy could not be made, the filter is still tried, with a null copy.
    if (!m_work.ApplyPredefinedFilter(mode1, 255, 0, 0, 0, width, height, nullptr, filter1,
                                      made ? &bordered : nullptr, kFilterBorder, kFilterBorder))
        return false;
    // The bordered copy still holds the pixels from before the first pass. Without this refresh
    // the second pass would read the old picture.
    if (made)
        bordered.CopyWithEdgeBorder(kFilterBorder, kFilterBorder, 0, 0, width, height, &m_work);
    return m_work.ApplyPredefinedFilter(mode2, 255, 0, 0, 0, width, height, nullptr, filter2,
                                        made ? &bordered : nullptr, kFilterBorder, kFilterBorder) != FALSE;
}

// Applies one effect to m_work with fixed parameters and a few random choices. A false result,
// also for an unknown number, makes ApplyEffect use greyscale.
bool SlideShowEngine::RunEffect(int effect) {
    // The pair that PickFrameGradients fills and DrawRandomFrame uses too, so frame and effect
    // share their colours until the next pick.
    C_GradientStops* const gradientA = &m_frameColorStops;
    C_GradientStops* const gradientB = &m_frameOpacityStops;
    PixelBuffer edgeMap;
    unsigned short maxStrength = 0;
    // Built on demand, because only the edge effects and the sketch need it. It also fills
    // maxStrength, so it must succeed before either value is used.
    const auto makeEdgeMap = [&] { return m_work.ComputeEdgeMap(&edgeMap, &maxStrength) != FALSE; };

    switch (effect) {
        case kBlank:
            m_work.FillColor(RGB(0, 0, 0));
            // A black picture needs neither slow steps nor time to be looked at, so both are
            // switched off.
            m_slowStep = 0;
            m_effectHold = 0;
            return true;
        case kBlinds: {
            int width = 0, height = 0;
            m_work.GetSize(width, height);
            // The angle follows the picture's shape: 800 x 600 gives 90, while 600 x 800 and a
            // square give 0.
            const double angle = width > height ? 90.0 : 0.0;
            // The draws are separate statements because C++ does not fix the order in which call
            // arguments are evaluated; inside the call, the same seed could give different
            // results.
            const int inverted = m_random.Next(2);
            const int gradient = m_random.Next(3);
            return m_work.Blinds(2.0, angle, 100, 0, gradientA, gradientB, gradient, inverted, 0, nullptr) !=
                   0;
        }
        case kCurlyQs:
            return m_work.CurlyQs(20, 20, 75, 15, m_random.Next(2), nullptr, nullptr, 0) != 0;
        case kDifferenceEmboss:
            return PredefinedFilterPasses(13, 12, 0, 9);
        case kEdgeEnhance:
            return PredefinedFilterPasses(6, 2, 0, 0);
        case kEdgeFill:
            return makeEdgeMap() &&
                   m_work.EdgeFill(&edgeMap, maxStrength, 5, 60, gradientA, gradientB, nullptr) != 0;
        case kEdgeGlow: {
            if (!makeEdgeMap())
                return false;
            const int blackBackground = m_random.Next(2);
            return m_work.EdgeGlow(&edgeMap, maxStrength, 20, 60, 4, blackBackground, gradientA, gradientB,
                                   nullptr) != 0;
        }
        case kEmboss:
            return PredefinedFilterPasses(0, 12, 0, 8);
        case kFeatherBlur:
            return m_work.SoftenMask(10, false, 0);
        case kGradientColorize: {
            m_work.SetForegroundColor(RGB(0, 0, 0));
            m_work.SetBackgroundColor(RGB(255, 255, 255));
            const int inverted = m_random.Next(2);
            return m_work.GradientColorize(80, 2, gradientA, gradientB, inverted, 0, nullptr) != 0;
        }
        case kGrayscale:
            return m_work.MakeGrey(nullptr);
        case kMosaicAntique:
            return m_work.MosaicAntique(50, 50, 70, 2, 50, nullptr) != 0;
        case kMosaicGlass:
            return m_work.MosaicGlass(50, 50, 50, 5, 2, 50, nullptr) != 0;
        case kRipple:
            return m_work.RippleWhirl(50, 50, 2, 3, 1, 0, nullptr, nullptr, 0) != 0;
        case kSketch: {
            if (!makeEdgeMap())
                return false;
            // The gradient is used only when the draw is 0, otherwise the sketch gets plain black
            // and white.
            const BOOL useGradient = m_random.Next(4) == 0 ? TRUE : FALSE;
            return m_work.Sketch(&edgeMap, maxStrength, 20, 50, FALSE, RGB(0, 0, 0), RGB(255, 255, 255),
                                 useGradient, gradientA, gradientB, nullptr) != 0;
        }
        case kSpikyHalo:
            return m_work.SpikyHalo(50, 50, 1, 3, 50, 1, nullptr, nullptr, 0) != 0;
        case kTraceContour:
            return PredefinedFilterPasses(4, 5, 0, 0);
        case kWave:
            return m_work.Wave(2, 1, 2, 1, 1, nullptr, nullptr, 0) != 0;
        case kWeave: {
            // Here the sense is reversed: a draw of 0 means no gradient, and both pointers are
            // then null.
            const bool withGradient = m_random.Next(3) != 0;
            const int rotated = m_random.Next(2);
            return m_work.Weave(2.5, 60, 0, 1.25, 25, 0, nullptr, 0, withGradient ? gradientA : nullptr,
                                withGradient ? gradientB : nullptr, rotated) != 0;
        }
        // The same call as for kRipple except for the sixth argument, which is 1 here.
        case kWhirl:
            return m_work.RippleWhirl(50, 50, 2, 3, 1, 1, nullptr, nullptr, 0) != 0;
        default:
            return false;
    }
}
