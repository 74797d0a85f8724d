// 300 rendered shape objects of 200 x 200 (rectangles and ellipses, filled,
// with a pen outline and the shadow on) composited into a 4000 x 3000 layer
// (24-bit with its alpha, white and opaque) as the layer's save and playback
// paths draw them: each object's Composite over the layer's bounds. Timed on
// one thread and on the row-band pool; the objects are rendered and the layer
// filled white before each run, outside the timing.
//
// The peer, in the same run: ImageMagick flattening the same 300 RGBA
// pictures (each object's colour image with its mask as alpha, written once as
// PAM files) at their places on the same white canvas (`convert in.ppm -page
// +x+y p0.pam ... -layers flatten out.ppm`), less its blank-canvas run (the
// canvas read and written alone), single-threaded (-limit thread 1) beside
// our one-thread run and with its default threads beside ours on the pool.
// Counters: median_ms and MP/s (ours, over the objects' pixels),
// magick_median_ms, magick_MP/s and ratio_to_magick (our rate over the
// peer's; the goal is at least 1), and magick_mean_diff, the mean difference
// per channel between the peer's flattened canvas and our layer (both draw
// "over" with 8-bit rounding, so it stays below one level). A missing convert
// is left out with a message.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchUtil.h"
#include "bench/PeerBench.h"
#include "image/Image.h"
#include "objects/CompoundPath.h"
#include "objects/ObjectAppearanceHost.h"
#include "objects/ShapeObject.h"
#include "objects/tests/PlainAppearanceHost.h"
#include "platform/testing/GuiApp.h"

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kObjects = 300;
constexpr int kSide = 200;
// Room for the shadow (10 left and down, blur 2) and the pen inside the layer.
constexpr int kMargin = 24;

// The objects, their layer and the peer's pictures, made once for the run.
struct Scene {
    PlainAppearanceHost host{RGB(30, 90, 200), RGB(240, 200, 40)};
    std::vector<std::unique_ptr<C_ShapeObject>> objects;
    C_Image layer;
    C_Image alpha;
    double megapixels = 0;
    bool ready = false;

    Scene() {
        bench::InitTables();
        TestGuiApp();
        SetObjectAppearanceHost(&host);
        unsigned state = 2024;
        auto next = [&state](int range) {
            state = state * 1103515245u + 12345u;
            return static_cast<int>((state >> 8) % static_cast<unsigned>(range));
        };
        ready = layer.Create(kWidth, kHeight, true, nullptr, 0) && alpha.CreateGrey(kWidth, kHeight);
        for (int i = 0; ready && i < kObjects; ++i) {
            const int x = kMargin + next(kWidth - kSide - 2 * kMargin);
            const int y = kMargin + next(kHeight - kSide - 2 * kMargin);
            C_CompoundPath path;
            ready = i % 2 == 0 ? path.MakeRectangle(RECT{x, y, x + kSide, y + kSide})
                               : path.MakeEllipse(x, y, x + kSide, y + kSide);
            auto shape = std::make_unique<C_ShapeObject>();
            ready = ready && shape->SetOutline(&path, TRUE);
            if (!ready)
                break;
            shape->SetPaintMode(kObjectPaintStrokeAndFill);
            shape->GetStrokeSettings()->strokeKind = kObjStrokePen;
            shape->GetStrokeSettings()->penWidth = 3;
            shape->GetFillSettings()->opacity = 128 + next(128);
            C_ObjShadow& shadow = *shape->GetShadow();
            shadow.use = TRUE;
            shadow.horizontalDistance = -10;
            shadow.verticalDistance = 10;
            shadow.blurRadius = 2;
            shadow.opacity = 128;
            ready = shape->Render();
            const RECT r = shape->GetImageRect();
            ready = ready && r.left >= 0 && r.top >= 0 && r.right <= kWidth && r.bottom <= kHeight;
            megapixels += (r.right - r.left) * 1e-6 * (r.bottom - r.top);
            objects.push_back(std::move(shape));
        }
        SetObjectAppearanceHost(nullptr);
    }

    void ClearLayer() {
        layer.FillColor(RGB(255, 255, 255));
        alpha.FillBits(255);
    }

    void Compose() {
        const RECT bounds{0, 0, kWidth, kHeight};
        for (const auto& object : objects)
            object->Composite(&layer, &alpha, &bounds, 1, 0);
    }

    // The peer's command line after its input: every object's picture at its place.
    std::string PeerOperation(const std::filesystem::path& folder) const {
        std::string operation;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const RECT r = objects[i]->GetImageRect();
            operation += "-page +" + std::to_string(r.left) + "+" + std::to_string(r.top) + " " +
                         bench::Quote(folder / ("p" + std::to_string(i) + ".pam")) + " ";
        }
        return operation + "-layers flatten";
    }

    // Each object's colour image with its mask as alpha, top row first.
    bool WritePeerPictures(const std::filesystem::path& folder) const {
        for (std::size_t i = 0; i < objects.size(); ++i) {
            C_ShapeObject& object = *objects[i];
            int width = 0, height = 0;
            object.GetImageSize(&width, &height);
            std::ofstream out(folder / ("p" + std::to_string(i) + ".pam"), std::ios::binary);
            out << "P7\nWIDTH " << width << "\nHEIGHT " << height
                << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
            std::string row(static_cast<std::size_t>(width) * 4, '\0');
            for (int y = 0; y < height; ++y) {
                const BYTE* p = object.GetImage()->GetPixelAddress(0, y);
                const BYTE* m = object.GetMaskImage()->GetPixelAddress(0, y);
                for (int x = 0; x < width; ++x) {
                    row[x * 4] = static_cast<char>(p[x * 3 + 2]);
                    row[x * 4 + 1] = static_cast<char>(p[x * 3 + 1]);
                    row[x * 4 + 2] = static_cast<char>(p[x * 3]);
                    row[x * 4 + 3] = static_cast<char>(m[x]);
                }
                out.write(row.data(), static_cast<std::streamsize>(row.size()));
            }
            if (!out)
                return false;
        }
        return true;
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

// The white canvas as the peer's input picture.
const C_Image& Canvas() {
    static C_Image canvas;
    if (!canvas.IsValid() && canvas.Create(kWidth, kHeight, true, nullptr, 0))
        canvas.FillColor(RGB(255, 255, 255));
    return canvas;
}

bench::PeerSet& Peers() {
    static bench::PeerSet peers("qv_object_compose_bench", Canvas());
    return peers;
}

void BM_ObjectCompose(benchmark::State& state) {
    const bool threaded = state.range(0) != 0;
    Scene& scene = TheScene();
    if (!scene.ready) {
        state.SkipWithError("the objects could not be rendered");
        return;
    }
    const double seconds = bench::TimeOnThreads(
        state, scene.megapixels, threaded, [&] { scene.ClearLayer(); }, [&] { scene.Compose(); });
    const double ours = bench::OurRate(state, scene.megapixels, threaded, seconds);
    state.counters["objects"] = static_cast<double>(scene.objects.size());

    static const bool pictures =
        bench::Have("/usr/bin/convert -version") && scene.WritePeerPictures(Peers().Folder());
    if (!pictures) {
        std::fprintf(stderr, "convert missing or its pictures not written: no same-run figure\n");
        return;
    }
    const bench::PeerRun run{bench::Peer::Magick, scene.PeerOperation(Peers().Folder())};
    Peers().Report(state, scene.megapixels, ours, {run}, threaded);
    // Both drew the same pictures at the same places: the peer's canvas once
    // more (its timed runs end with the blank copy) beside our last run's layer.
    static const double difference = [&] {
        const std::filesystem::path flat = Peers().Folder() / "flat.ppm";
        const std::string command = "/usr/bin/convert " + bench::Quote(Peers().Folder() / "in.ppm") + " " +
                                    run.operation + " " + bench::Quote(flat);
        return std::system(command.c_str()) == 0 ? bench::MeanPpmDifference(flat, scene.layer) : -1.0;
    }();
    if (difference >= 0)
        state.counters["magick_mean_diff"] = difference;
}

}  // namespace

BENCHMARK(BM_ObjectCompose)
    ->Name("ObjectCompose300x200_4000x3000")
    ->ArgName("threaded")
    ->Arg(0)
    ->Arg(1)
    ->Apply(bench::Runs<>);
