// The free transform's final render on a 6000 x 4000 24-bit layer, in
// megapixels of the layer per second on one thread and on all, beside its
// peers timed in the same run: DrawImageInQuad (full quality, an opaque mask
// and the pixel copy) into the layer turned by 20 degrees about its centre
// with its bottom side a fifth shorter than its top, against
// - `convert -distort Perspective` with the same four corner pairs, bilinear
//   (-interpolate bilinear -filter point, so no elliptical resampling), over
//   the same output box (distort:viewport);
// - `vips mapim` (bilinear) reading, from an index image made before timing,
//   the source position our render takes for every pixel of that box (outside
//   the quad a position off the picture, so it stays black).
//
// Each peer runs as a command on the same picture (a .v file for vips, a PPM
// for ImageMagick, warm in the page cache), single-threaded (VIPS_CONCURRENCY=1,
// -limit thread 1) beside our one-thread run and with its default threads
// beside ours on all threads. A peer's time is its command's wall time minus
// that of its plain copy of the file (`vips copy`, `convert in out`) run right
// after it; the median of five such differences after a warm-up. Ours: the
// median of five runs after a warm-up. Counters: MP/s (ours), the peers' MP/s and our rate over
// theirs (ratio_to_vips, ratio_to_magick). The one-thread goal: ratio_to_magick
// >= 1 and ratio_to_vips >= 0.5. Missing peers (Debian packages
// libvips-tools, imagemagick) are left out with a message.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

#include "bench/BenchFiles.h"
#include "bench/BenchUtil.h"
#include "bench/PeerBench.h"
#include "image/Image.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr double kMegapixels = kWidth * 1e-6 * kHeight;
constexpr double kAngle = 20;

const C_Image& Photo() {
    return bench::SharedPhotoLike(kWidth, kHeight);
}

const C_Image& OpaqueMask() {
    static C_Image mask;
    if (!mask.IsValid() && mask.CreateGrey(kWidth, kHeight))
        mask.FillBits(255);
    return mask;
}

bench::PeerSet& Peers() {
    static bench::PeerSet peers("qv_transform_bench", Photo());
    return peers;
}

const std::filesystem::path& Folder() {
    return Peers().Folder();
}

// The quad's corners, clockwise from the top-left: the layer's top side kept,
// its bottom side a fifth shorter about the middle, all turned by 20 degrees
// about the layer's centre.
struct Quad {
    POINT p[4];
    int minX, minY, width, height;
};

const Quad& TheQuad() {
    static const Quad quad = [] {
        const double cx = kWidth / 2.0, cy = kHeight / 2.0;
        const double inset = kWidth / 10.0;
        const double flat[4][2] = {{0, 0}, {kWidth, 0}, {kWidth - inset, kHeight}, {inset, kHeight}};
        const double a = kAngle * std::numbers::pi / 180;
        Quad q{};
        for (int k = 0; k < 4; ++k) {
            const double x = flat[k][0] - cx, y = flat[k][1] - cy;
            q.p[k] = {static_cast<LONG>(std::lround(cx + x * std::cos(a) - y * std::sin(a))),
                      static_cast<LONG>(std::lround(cy + x * std::sin(a) + y * std::cos(a)))};
        }
        int maxX = q.p[0].x, maxY = q.p[0].y;
        q.minX = q.p[0].x;
        q.minY = q.p[0].y;
        for (const POINT& p : q.p) {
            q.minX = std::min<int>(q.minX, p.x);
            q.minY = std::min<int>(q.minY, p.y);
            maxX = std::max<int>(maxX, p.x);
            maxY = std::max<int>(maxY, p.y);
        }
        q.width = maxX - q.minX;
        q.height = maxY - q.minY;
        return q;
    }();
    return quad;
}

// ImageMagick's perspective from the layer's corners to the quad, in the
// output box's own coordinates.
std::string MagickPerspective() {
    const Quad& q = TheQuad();
    const int source[4][2] = {{0, 0}, {kWidth, 0}, {kWidth, kHeight}, {0, kHeight}};
    std::string points;
    for (int k = 0; k < 4; ++k) {
        points += (k ? " " : "") + std::to_string(source[k][0]) + "," + std::to_string(source[k][1]) + " " +
                  std::to_string(q.p[k].x - q.minX) + "," + std::to_string(q.p[k].y - q.minY);
    }
    return "-virtual-pixel black -interpolate bilinear -filter point -define distort:viewport=" +
           std::to_string(q.width) + "x" + std::to_string(q.height) + "+0+0 -distort Perspective '" + points +
           "'";
}

// The source position of every pixel of the output box, as our render takes
// it (the distances to the quad's four sides), for vips mapim; made once,
// before any timing.
std::string VipsIndex() {
    static const std::string index = [] {
        const Quad& q = TheQuad();
        double ex[4], ey[4];
        for (int k = 0; k < 4; ++k) {
            const double dx = q.p[(k + 1) % 4].x - q.p[k].x, dy = q.p[(k + 1) % 4].y - q.p[k].y;
            const double length = std::hypot(dx, dy);
            ex[k] = dx / length;
            ey[k] = dy / length;
        }
        auto side = [&](int k, double x, double y) {
            return ex[k] * (y - q.p[k].y) - ey[k] * (x - q.p[k].x);
        };
        return bench::WriteVipsIndex(Folder(), q.width, q.height, [&](int j, float* row) {
            for (int i = 0; i < q.width; ++i) {
                const double x = q.minX + i, y = q.minY + j;
                const double top = side(0, x, y), right = side(1, x, y);
                const double bottom = side(2, x, y), left = side(3, x, y);
                const bool inside = top >= 0 && right >= 0 && bottom >= 0 && left >= 0;
                row[i * 2] = inside ? static_cast<float>(left / (left + right) * kWidth) : -10.0f;
                row[i * 2 + 1] = inside ? static_cast<float>(top / (top + bottom) * kHeight) : -10.0f;
            }
        });
    }();
    return index;
}

void BM_Quad20(benchmark::State& state) {
    const bool threaded = state.range(0) != 0;
    const C_Image& photo = Photo();
    const C_Image& mask = OpaqueMask();
    const Quad& q = TheQuad();
    C_Image outMask, outColor;
    auto render = [&] {
        return outMask.DrawImageInQuad(q.p[0].x, q.p[0].y, q.p[1].x, q.p[1].y, q.p[2].x, q.p[2].y, q.p[3].x,
                                       q.p[3].y, mask, &outColor, &photo, false, nullptr) == 0;
    };
    // One untimed run first: the results' pages are then mapped, as in a session.
    bool done = render();
    const double seconds =
        bench::TimeOnThreads(state, kMegapixels, threaded, [&] { done = render() && done; });
    if (!done) {
        state.SkipWithError("DrawImageInQuad failed");
        return;
    }
    const double ours = bench::OurRate(state, kMegapixels, threaded, seconds);
    const std::string index = VipsIndex();
    Peers().Report(
        state, kMegapixels, ours,
        {{bench::Peer::Vips, index.empty() ? std::string() : "mapim " + index + " --interpolate bilinear"},
         {bench::Peer::Magick, MagickPerspective()}},
        threaded);
}

}  // namespace

BENCHMARK(BM_Quad20)
    ->Name("DrawImageInQuad20_6000x4000")
    ->ArgName("threaded")
    ->Arg(0)
    ->Arg(1)
    ->Apply(bench::Runs<>);
