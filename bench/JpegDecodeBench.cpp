// Decoding a 24-megapixel JPEG (6000 x 4000, 4:2:0) into a C_Image through
// C_JpgFormat, against libjpeg-turbo decoding the same file with the same
// settings (fast integer transform, fancy upsampling, B,G,R rows) into a
// plain freshly allocated buffer in the same run, interleaved: the median of
// five runs of each after a warm-up. The ratio counter is our median time
// over the library's; the overhead of the format object is ratio - 1.

#include <benchmark/benchmark.h>

#include <jpeglib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/BenchFiles.h"
#include "bench/BenchUtil.h"
#include "formats/JpgFormat.h"
#include "image/Image.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr double kMegapixels = kWidth * kHeight / 1e6;

struct JpegFixture {
    std::string path;

    JpegFixture() {
        bench::InitTables();
        path = bench::TempFileName("qvjpegbench");
        // A photo-like picture: smooth gradients with some texture.
        C_Image image;
        image.Create(kWidth, kHeight, true, nullptr, 0);
        for (int y = 0; y < kHeight; ++y) {
            BYTE* p = image.GetPixelAddress(0, y);
            for (int x = 0; x < kWidth; ++x, p += 3) {
                p[0] = static_cast<BYTE>((x / 24 + y / 16) & 0xFF);
                p[1] = static_cast<BYTE>((x * y / 4096 + ((x ^ y) & 15)) & 0xFF);
                p[2] = static_cast<BYTE>((255 - y / 16 + (x & 7)) & 0xFF);
            }
        }
        bench::WriteJpeg(image, path);
    }
    ~JpegFixture() { std::remove(path.c_str()); }
};

JpegFixture& Fixture() {
    static JpegFixture fixture;
    return fixture;
}

// The library alone: same settings, rows into a plain buffer.
void DecodePlain(const std::string& path) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr)
        return;
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_stdio_src(&d, in);
    jpeg_read_header(&d, TRUE);
    d.dct_method = JDCT_IFAST;
    d.do_fancy_upsampling = TRUE;
    d.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&d);
    const std::size_t stride = (std::size_t(d.output_width) * 3 + 3) & ~std::size_t(3);
    std::unique_ptr<BYTE[]> pixels(new BYTE[stride * d.output_height]);
    while (d.output_scanline < d.output_height) {
        JSAMPROW rows[16];
        const JDIMENSION want = std::min<JDIMENSION>(16, d.output_height - d.output_scanline);
        for (JDIMENSION r = 0; r < want; ++r)
            rows[r] = pixels.get() + (d.output_scanline + r) * stride;
        jpeg_read_scanlines(&d, rows, want);
    }
    benchmark::DoNotOptimize(pixels.get());
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    std::fclose(in);
}

void BM_JpegDecode24MP(benchmark::State& state) {
    JpegFixture& f = Fixture();
    bool failed = false;
    const bench::PairedTimes times = bench::TimePaired(
        state, [] {},
        [&] {
            C_JpgFormat format;
            C_Image image;
            CFile file;
            failed |= format.OpenForRead(file, f.path) != FMT_OK || format.Read(file, image) != FMT_OK;
            format.CloseFile(file);
            benchmark::DoNotOptimize(image.GetBits());
        },
        [&] { DecodePlain(f.path); });
    if (failed) {
        state.SkipWithError("decode failed");
        return;
    }
    const double ours = times.ours.Median();
    const double library = times.other.Median();
    bench::ReportRuns(state, "", times.ours);
    bench::ReportRuns(state, "libjpeg_", times.other);
    state.counters["MP/s"] = ours > 0 ? kMegapixels / ours : 0;
    state.counters["libjpeg_MP/s"] = library > 0 ? kMegapixels / library : 0;
    state.counters["ratio"] = library > 0 ? ours / library : 0;
}

}  // namespace

BENCHMARK(BM_JpegDecode24MP)->Apply(bench::Runs<>);
