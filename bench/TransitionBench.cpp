// One step of two slide-show transitions on a 1920 x 1080 picture, run by
// the engine itself (the step only, without drawing), in megapixels per
// second on one thread and on all, in the same run as their baselines:
// - Cross Fade at alpha 128 beside a memcpy of the picture's bytes; the goal
//   is a quarter of the memcpy rate (ratio >= 0.25);
// - Twirl halfway (position -180) beside `vips mapim` (nearest) reading, from
//   an index image made before timing, the source pixel our step takes for
//   every pixel; the one-thread goal is half of vips's rate with
//   VIPS_CONCURRENCY=1 (ratio_to_vips >= 0.5).
// vips's time is its command's wall time less that of `vips copy` of the same
// file run right after it, the median of five such differences after a
// warm-up; ours the median of five runs after a warm-up. A missing vips
// (Debian package libvips-tools) is left out with a message.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "bench/BenchFiles.h"
#include "bench/BenchUtil.h"
#include "bench/PeerBench.h"
#include "image/Image.h"
#include "image/PixelBuffer.h"
#include "resources/ids/SlideShowEngineIds.h"
#include "slideshow/SlideShowEngine.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr double kMegapixels = kWidth * 1e-6 * kHeight;
constexpr int kCrossFadeAlpha = 128;
constexpr int kTwirlPosition = -180;
constexpr double kCrossFadeGoal = 0.25;  // of the memcpy rate
constexpr double kTwirlGoal = 0.5;       // of vips's rate, one thread each

const C_Image& Photo() {
    return bench::SharedPhotoLike(kWidth, kHeight);
}

bench::PeerSet& Peers() {
    static bench::PeerSet peers("qv_transition_bench", Photo());
    return peers;
}

// A screen that keeps nothing: the bench times the steps, not the drawing.
class NullSurface : public C_SlideShowSurface {
public:
    void SetTimer(UINT, UINT) override {}
    void KillTimer(UINT) override {}
    RECT GetClientRect() const override { return {0, 0, kWidth, kHeight}; }
    void FillBlack(const RECT&, bool) override {}
    void DrawImage(const C_Image&, int, int, bool) override {}
    void PostClose() override {}
    bool IsKeyDown(UINT) const override { return false; }
};

// An engine playing the photo at full size with one transition, prepared
// and holding its first picture. Its settings come from the bench's own
// registry folder, never the user's.
struct Show {
    explicit Show(int transition) {
        static const bool registry = [] {
            ::setenv("QUORVISTA_REGISTRY", (Peers().Folder() / "registry").c_str(), 1);
            return true;
        }();
        (void)registry;
        bench::InitTables();
        ScreenSaverSettings& s = engine.GetSettings();
        s.UseTransitions = 1;
        s.UseRandomFrames = 0;
        s.ShowFilenames = 0;
        s.SizePerc = 100;
        s.DoStretch = 0;
        picture.Copy(&Photo());
        engine.Attach(&surface, nullptr, &picture);
        engine.OnCreate();
        engine.SetPreviewSelection(transition, SlideShowEngine::kAllEffects);
        ready = engine.GetCurrentTransition() == transition &&
                engine.GetCurrentTimer() == static_cast<int>(IDT_SLIDESHOW_TRANSITION);
    }
    NullSurface surface;
    C_Image picture;
    SlideShowEngine engine;
    bool ready = false;
};

void BM_CrossFadeStep(benchmark::State& state) {
    const bool threaded = state.range(0) != 0;
    Show show(kCrossFade);
    if (!show.ready) {
        state.SkipWithError("Cross Fade did not start");
        return;
    }
    TransitionState& t = show.engine.GetTransitionState();
    bool ended = false;
    const double seconds = bench::TimeOnThreads(
        state, kMegapixels, threaded, [&] { t.position = kCrossFadeAlpha; },
        [&] { ended |= show.engine.StepCrossFade(); });
    if (ended) {
        state.SkipWithError("the step ended the transition");
        return;
    }
    bench::OurRate(state, kMegapixels, threaded, seconds);
    state.counters["goal_ratio"] = kCrossFadeGoal;
    state.SetLabel(state.counters["ratio"] >= kCrossFadeGoal ? "goal met" : "goal missed");
}

// The source pixel of every pixel of the twirl's step at kTwirlPosition,
// from the engine's weights (odd rows repeat the row above), for vips mapim;
// made once, before any timing.
std::string VipsTwirlIndex(const PixelBuffer& weights) {
    static const std::string index = [&] {
        const double turn = kTwirlPosition * std::numbers::pi / 180.0;
        const int cx = kWidth / 2, cy = kHeight / 2;
        return bench::WriteVipsIndex(Peers().Folder(), kWidth, kHeight, [&](int y, float* row) {
            const int computed = y - y % 2;
            const float* w = reinterpret_cast<const float*>(weights.GetPixelAddress(0, computed));
            const double dy = computed - cy;
            for (int x = 0; x < kWidth; ++x) {
                const double angle = w[x] * turn, dx = x - cx;
                const double sx = std::lround(cx + dx * std::cos(angle) - dy * std::sin(angle));
                const double sy = std::lround(cy + dx * std::sin(angle) + dy * std::cos(angle));
                row[x * 2] = static_cast<float>(std::clamp(sx, 0.0, kWidth - 1.0));
                row[x * 2 + 1] = static_cast<float>(std::clamp(sy, 0.0, kHeight - 1.0));
            }
        });
    }();
    return index;
}

void BM_TwirlStep(benchmark::State& state) {
    const bool threaded = state.range(0) != 0;
    Show show(kTwirl);
    if (!show.ready) {
        state.SkipWithError("Twirl did not start");
        return;
    }
    TransitionState& t = show.engine.GetTransitionState();
    bool ended = false;
    const double seconds = bench::TimeOnThreads(
        state, kMegapixels, threaded, [&] { t.position = kTwirlPosition; },
        [&] { ended |= show.engine.StepTwirl(); });
    if (ended) {
        state.SkipWithError("the step ended the transition");
        return;
    }
    const double ours = bench::OurRate(state, kMegapixels, threaded, seconds);
    const std::string index = VipsTwirlIndex(t.twirlWeights);
    Peers().Report(
        state, kMegapixels, ours,
        {{bench::Peer::Vips, index.empty() ? std::string() : "mapim " + index + " --interpolate nearest"}},
        threaded);
    state.counters["goal_ratio_to_vips"] = kTwirlGoal;
    if (!threaded && state.counters.count("ratio_to_vips"))
        state.SetLabel(state.counters["ratio_to_vips"] >= kTwirlGoal ? "goal met" : "goal missed");
}

}  // namespace

BENCHMARK(BM_CrossFadeStep)
    ->Name("CrossFadeStep_1920x1080")
    ->ArgName("threaded")
    ->Arg(0)
    ->Arg(1)
    ->Apply(bench::Runs<>);
BENCHMARK(BM_TwirlStep)
    ->Name("TwirlStep_1920x1080")
    ->ArgName("threaded")
    ->Arg(0)
    ->Arg(1)
    ->Apply(bench::Runs<>);
