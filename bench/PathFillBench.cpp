// Fill Path of a closed 2,000-anchor smooth curve (a forty-petal rose, fully
// inside) over a 6000 x 4000 24-bit layer, white before each run: the path
// filled into a grey mask of the layer's size made for the fill
// (C_CompoundPath::FillToImage, alternate rule, no antialiasing), its bounds
// found, and a linear gradient (angle 0, foreground at the bottom, background
// at the top, over the whole layer) painted through the mask into the layer
// with a cleared coverage of its own, so the colours are written whole as
// the fill tools write them (C_Image::PaintFillStyle). Timed on one thread
// and on the row-band pool (the body is the same; the pool only matters to
// the peer's threads).
//
// The peer, in the same run: ImageMagick drawing the same flattened polygon
// (C_CompoundPath::Flatten) filled with the same linear gradient, without
// antialiasing as our mask has none, on the same white canvas in one run
// (`convert -size 6000x4000 xc:white +antialias -draw "<gradient> polygon
// ..."`), less its blank-canvas run (the same canvas written without the
// draw), single-threaded (-limit thread 1) beside our one-thread run and
// with its default threads beside ours on the pool. Counters: median_ms and
// MP/s (ours, over the layer's pixels), points (the polygon's), magick_
// median_ms, magick_MP/s and ratio_to_magick (our rate over the peer's; the
// goal is at least 1) and magick_mean_diff, the mean difference per channel
// between the peer's canvas and our layer: a check that both drew the same
// figure in the same ramp, not an exact match (the peer lays the ramp's start
// at the figure's top rather than the canvas's and fills the flattened
// polygon where we fill the curves, so it stays near 1.5). A missing convert
// is left out with a message.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "bench/BenchUtil.h"
#include "bench/PeerBench.h"
#include "bench/PeerCommands.h"
#include "image/FillStyle.h"
#include "image/Gradient.h"
#include "image/Image.h"
#include "objects/BezierPath.h"
#include "objects/CompoundPath.h"
#include "platform/gdi/DC.h"
#include "platform/testing/GuiApp.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr double kMegapixels = kWidth * 1e-6 * kHeight;
constexpr int kAnchors = 2000;
constexpr int kPetals = 40;
constexpr COLORREF kForeground = RGB(200, 30, 30);
constexpr COLORREF kBackground = RGB(30, 60, 220);

// The rose r = R (1 + a cos(k t)) about the layer's centre, each anchor's
// handles a sixth of the chord between its neighbours (a smooth closed curve).
bool MakeRose(C_CompoundPath& path) {
    auto sub = std::make_unique<C_BezierPath>();
    if (!sub->AllocNodes(kAnchors, TRUE))
        return false;
    std::vector<double> xs(kAnchors), ys(kAnchors);
    for (int i = 0; i < kAnchors; ++i) {
        const double t = 2 * std::numbers::pi * i / kAnchors;
        const double r = 1500 * (1 + 0.25 * std::cos(kPetals * t));
        xs[i] = kWidth / 2.0 + r * std::cos(t);
        ys[i] = kHeight / 2.0 + r * std::sin(t);
    }
    C_BezierNode* nodes = sub->GetNodes();
    for (int i = 0; i < kAnchors; ++i) {
        const int before = (i + kAnchors - 1) % kAnchors;
        const int after = (i + 1) % kAnchors;
        const LONG dx = std::lround((xs[after] - xs[before]) / 6);
        const LONG dy = std::lround((ys[after] - ys[before]) / 6);
        nodes[i].x = std::lround(xs[i]);
        nodes[i].y = std::lround(ys[i]);
        nodes[i].out = C_NodeOffset{dx, dy};
        nodes[i].in = C_NodeOffset{-dx, -dy};
        nodes[i].type = C_BezierNode::kSmooth;
    }
    sub->SetClosed(TRUE);
    path.AddSubPath(sub.release());
    return true;
}

struct Scene {
    C_CompoundPath path;
    C_Image layer;
    C_GradientStops stops;
    C_FillStyle style;
    std::vector<POINT> points;
    bool ready = false;

    Scene() {
        bench::InitTables();
        TestGuiApp();
        std::vector<BYTE> types;
        ready = MakeRose(path) && layer.Create(kWidth, kHeight, true, nullptr, 0) &&
                path.Flatten(0, 0, points, types) > 2;
        layer.SetForegroundColor(kForeground);
        layer.SetBackgroundColor(kBackground);
        style.kind = kFillLinearGradient;
        style.angle = 0;
    }

    void ClearLayer() { layer.FillColor(RGB(255, 255, 255)); }

    // What Fill Path does once its stroke has begun.
    bool Fill() {
        C_Image mask;
        if (!mask.CreateGrey(kWidth, kHeight) || !path.FillToImage(0, 0, &mask, ALTERNATE, FALSE))
            return false;
        CRect bounds;
        if (!mask.GetMaskBounds(bounds))
            return false;
        C_Image written;
        if (!written.CreateGrey(kWidth, kHeight))
            return false;
        written.ClearBits();
        return layer.PaintFillStyle(0, 255, &mask, nullptr, nullptr, nullptr, 255, style, &stops, nullptr,
                                    false, nullptr, nullptr, 0, nullptr, 0, 0, &written, nullptr, 0, 0,
                                    0) != 0;
    }

    // The peer's drawing: the gradient from the background at the top to the
    // foreground at the bottom, then the polygon in it.
    std::string PeerDraw() const {
        // Appended piece by piece: g++ 12 at -O3 warns (-Wrestrict) on "'" + s + "'".
        auto colour = [](COLORREF c) {
            std::string text = "'rgb(";
            text += std::to_string(GetRValue(c));
            text += ',';
            text += std::to_string(GetGValue(c));
            text += ',';
            text += std::to_string(GetBValue(c));
            text += ")'";
            return text;
        };
        std::string draw = "push defs push gradient 'g' linear 0,0 0,";
        draw += std::to_string(kHeight);
        draw += " stop-color ";
        draw += colour(kBackground);
        draw += " 0 stop-color ";
        draw += colour(kForeground);
        draw += " 1 pop gradient pop defs fill 'url(#g)' polygon";
        for (const POINT& p : points) {
            draw += ' ';
            draw += std::to_string(p.x);
            draw += ',';
            draw += std::to_string(p.y);
        }
        return draw;
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

// The drawing goes into the shell between single quotes: its own quotes are
// closed, escaped and reopened.
std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

void BM_PathFill(benchmark::State& state) {
    const bool threaded = state.range(0) != 0;
    Scene& scene = TheScene();
    if (!scene.ready) {
        state.SkipWithError("the path or the layer could not be made");
        return;
    }
    bool filled = true;
    const double seconds = bench::TimeOnThreads(
        state, kMegapixels, threaded, [&] { scene.ClearLayer(); }, [&] { filled = scene.Fill() && filled; });
    if (!filled) {
        state.SkipWithError("the fill failed");
        return;
    }
    const double ours = bench::OurRate(state, kMegapixels, threaded, seconds);
    state.counters["points"] = static_cast<double>(scene.points.size());

    if (!bench::Have("/usr/bin/convert -version")) {
        std::fprintf(stderr, "convert missing: no same-run figure\n");
        return;
    }
    static bench::ScratchFolder folder("qv_path_fill_bench");
    const std::string canvas =
        std::string(threaded ? "/usr/bin/convert" : "/usr/bin/convert -limit thread 1") + " -size " +
        std::to_string(kWidth) + "x" + std::to_string(kHeight) + " xc:white";
    const std::string out = " -depth 8 " + bench::Quote(folder.path / "out.ppm");
    const std::string draw = " +antialias -draw " + ShellQuoted(scene.PeerDraw());
    static std::map<bool, bench::RunTimes> peers;
    if (peers.find(threaded) == peers.end())
        peers[threaded] = bench::PeerSeconds(canvas + draw + out, canvas + out);
    const bench::RunTimes& peer = peers[threaded];
    if (peer.Empty() || peer.Median() <= 0) {
        std::fprintf(stderr, "convert failed or no slower than its blank canvas: no same-run figure\n");
        return;
    }
    const double rate = kMegapixels / peer.Median();
    state.counters["magick_MP/s"] = rate;
    state.counters["ratio_to_magick"] = ours / rate;
    bench::ReportRuns(state, "magick_", peer);
    // The peer's canvas once more beside our last run's layer.
    const std::filesystem::path drawn = folder.path / "drawn.ppm";
    const std::string command = canvas + draw + " -depth 8 " + bench::Quote(drawn);
    const double difference =
        std::system(command.c_str()) == 0 ? bench::MeanPpmDifference(drawn, scene.layer) : -1.0;
    if (difference >= 0)
        state.counters["magick_mean_diff"] = difference;
}

}  // namespace

BENCHMARK(BM_PathFill)
    ->Name("PathFill2000Anchors_6000x4000")
    ->ArgName("threaded")
    ->Arg(0)
    ->Arg(1)
    ->Apply(bench::Runs<>);
