// PNG save and open through C_PngFormat against plain libpng in the same run,
// on photo-like pictures (a smooth gradient with mild noise).
//
// Save: our writer against a small libpng program with the same settings
// (8-bit RGB, B,G,R rows, default filters and compression level, the same
// bKGD chunk), both writing a file and syncing it to disk; sizes 1 to 64
// megapixels so the time per pixel shows whether the save is linear. Open: our reader against libpng's
// simplified API (png_image_begin_read_from_file / png_image_finish_read into
// one B,G,R buffer). Peak memory: qv_open (our open path) and qv_open_peer
// (libpng's simplified API) each open the file as their own process, started
// by qv_peak, which reports the process's peak resident size; five runs each,
// the median reported, beside the peak of each program started without a file.
// Each benchmark makes five timed runs of ours and of libpng after a warm-up,
// interleaved, and reports the median of each (with the fastest and slowest);
// ratio counters are our median over libpng's.

#include <benchmark/benchmark.h>

#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchFiles.h"
#include "bench/BenchUtil.h"
#include "bench/ProcessRuns.h"
#include "formats/PngFormat.h"
#include "image/Image.h"

namespace {

// width x height for a picture of about `megapixels`, 3:2.
void SizeFor(int megapixels, int& width, int& height) {
    static const std::map<int, std::pair<int, int>> sizes = {
        {1, {1224, 816}}, {4, {2448, 1632}}, {16, {4896, 3264}}, {24, {6000, 4000}}, {64, {9792, 6528}}};
    width = sizes.at(megapixels).first;
    height = sizes.at(megapixels).second;
}

void MakePicture(C_Image& image, int width, int height) {
    image.Create(width, height, true, nullptr, 0);
    unsigned seed = 12345;
    for (int y = 0; y < height; ++y) {
        BYTE* p = image.GetPixelAddress(0, y);
        for (int x = 0; x < width; ++x, p += 3) {
            seed = seed * 1103515245u + 12345u;
            const int noise = static_cast<int>((seed >> 16) & 7) - 3;
            p[0] = static_cast<BYTE>(std::clamp(x * 200 / width + 30 + noise, 0, 255));
            p[1] = static_cast<BYTE>(std::clamp(y * 180 / height + 40 + noise, 0, 255));
            p[2] = static_cast<BYTE>(std::clamp((x + y) * 150 / (width + height) + 60 + noise, 0, 255));
        }
    }
}

bool SaveOurs(C_Image& image, const std::string& path) {
    C_PngFormat format;
    format.SetBackgroundColor(RGB(255, 255, 255));
    CFile file;
    if (format.OpenForWrite(file, path) != FMT_OK)
        return false;
    const int result = format.Write(file, image);
    return format.CloseFile(file) && result == FMT_OK;
}

// The libpng program: the same settings our writer uses.
bool SaveLibpng(const C_Image& image, const std::string& path) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        return false;
    }
    int width = 0;
    int height = 0;
    image.GetSize(width, height);
    png_init_io(png, out);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_bgr(png);
    png_color_16 background = {};
    background.red = background.green = background.blue = background.gray = 255;
    png_set_bKGD(png, info, &background);
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[static_cast<std::size_t>(y)] = image.GetPixelAddress(0, y);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Our save syncs its file before it replaces the target; so does this one.
    const bool synced = std::fflush(out) == 0 && ::fsync(::fileno(out)) == 0;
    return std::fclose(out) == 0 && synced;
}

bool OpenOurs(const std::string& path) {
    C_PngFormat format;
    C_Image image;
    C_Image alpha;
    format.SetAlphaTarget(&alpha);
    CFile file;
    if (format.OpenForRead(file, path) != FMT_OK)
        return false;
    const int result = format.Read(file, image);
    format.CloseFile(file);
    benchmark::DoNotOptimize(image.GetBits());
    return result == FMT_OK;
}

bool OpenLibpng(const std::string& path) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_BGR;
    std::unique_ptr<png_byte[]> pixels(new png_byte[PNG_IMAGE_SIZE(image)]);
    const bool ok = png_image_finish_read(&image, nullptr, pixels.get(), 0, nullptr) != 0;
    benchmark::DoNotOptimize(pixels.get());
    png_image_free(&image);
    return ok;
}

std::vector<char> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void BM_PngSave(benchmark::State& state) {
    bench::InitTables();
    const int megapixels = static_cast<int>(state.range(0));
    int width = 0;
    int height = 0;
    SizeFor(megapixels, width, height);
    C_Image image;
    MakePicture(image, width, height);
    const std::string ours = bench::TempFileName("qvpngbench");
    const std::string library = bench::TempFileName("qvpngbench");
    bool failed = false;
    const bench::PairedTimes times = bench::TimePaired(
        state, [] {}, [&] { failed |= !SaveOurs(image, ours); }, [&] { SaveLibpng(image, library); });
    if (failed) {
        state.SkipWithError("save failed");
    } else {
        const double oursMedian = times.ours.Median();
        const double libraryMedian = times.other.Median();
        const double pixels = double(width) * height;
        bench::ReportRuns(state, "", times.ours);
        bench::ReportRuns(state, "libpng_", times.other);
        state.counters["ns/pixel"] = oursMedian * 1e9 / pixels;
        state.counters["libpng_ns/pixel"] = libraryMedian * 1e9 / pixels;
        state.counters["ratio"] = libraryMedian > 0 ? oursMedian / libraryMedian : 0;
        state.counters["same_bytes"] = FileBytes(ours) == FileBytes(library) ? 1 : 0;
        state.counters["file_MB"] = static_cast<double>(FileBytes(ours).size()) / 1e6;
    }
    std::remove(ours.c_str());
    std::remove(library.c_str());
}

void BM_PngOpen24MP(benchmark::State& state) {
    bench::InitTables();
    int width = 0;
    int height = 0;
    SizeFor(24, width, height);
    const std::string path = bench::TempFileName("qvpngbench");
    {
        C_Image image;
        MakePicture(image, width, height);
        SaveLibpng(image, path);
    }
    bool failed = false;
    const bench::PairedTimes times = bench::TimePaired(
        state, [] {}, [&] { failed |= !OpenOurs(path); }, [&] { OpenLibpng(path); });
    if (failed) {
        state.SkipWithError("open failed");
        std::remove(path.c_str());
        return;
    }
    const double oursMedian = times.ours.Median();
    const double libraryMedian = times.other.Median();
    const double megapixels = width * double(height) / 1e6;
    bench::ReportRuns(state, "", times.ours);
    bench::ReportRuns(state, "libpng_", times.other);
    state.counters["MP/s"] = oursMedian > 0 ? megapixels / oursMedian : 0;
    state.counters["libpng_MP/s"] = libraryMedian > 0 ? megapixels / libraryMedian : 0;
    state.counters["ratio"] = libraryMedian > 0 ? oursMedian / libraryMedian : 0;

    // Peak memory: each open its own process, five runs each, the median.
    const std::string ours = bench::BenchProgram("qv_open");
    const std::string peer = bench::BenchProgram("qv_open_peer");
    bench::ProcessRuns oursRuns, peerRuns;
    for (int i = 0; i < bench::kRuns; ++i) {
        oursRuns.Add(bench::RunProcess({ours, path}));
        peerRuns.Add(bench::RunProcess({peer, "png", path}));
    }
    if (oursRuns.failed || peerRuns.failed) {
        state.SkipWithError(oursRuns.failed ? "qv_open failed" : "qv_open_peer failed");
    } else {
        state.counters["peak_MB"] = oursRuns.peakKb.Median() / 1024;
        state.counters["libpng_peak_MB"] = peerRuns.peakKb.Median() / 1024;
        state.counters["peak_ratio"] = oursRuns.peakKb.Median() / peerRuns.peakKb.Median();
        state.counters["bare_peak_MB"] = static_cast<double>(bench::RunProcess({ours}).peakKb) / 1024;
        state.counters["libpng_bare_peak_MB"] = static_cast<double>(bench::RunProcess({peer}).peakKb) / 1024;
    }
    std::remove(path.c_str());
}

}  // namespace

BENCHMARK(BM_PngSave)->Arg(1)->Arg(4)->Arg(16)->Arg(24)->Arg(64)->Apply(bench::Runs<>);
BENCHMARK(BM_PngOpen24MP)->Apply(bench::Runs<>);
