// PNG save and open through C_PngFormat against plain libpng in the same run,
// on photo-like pictures (a smooth gradient with mild noise).
//
// Save: our writer against a small libpng program with the same settings
// (8-bit RGB, B,G,R rows, default filters and compression level, the same
// bKGD chunk), both writing a file and syncing it to disk; sizes 1 to 64
// megapixels so the time per pixel shows whether the save is linear. Open: our reader against libpng's
// simplified API (png_image_begin_read_from_file / png_image_finish_read into
// one B,G,R buffer). Peak memory: each open runs once in a forked child and the
// child's peak resident size (wait4's ru_maxrss) less that of a child that does
// nothing is reported. Each benchmark makes kRuns timed runs of ours and of
// libpng, interleaved, and reports the median of each; ratio counters are our
// median over libpng's.

#include <benchmark/benchmark.h>

#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchFiles.h"
#include "bench/BenchUtil.h"
#include "formats/PngFormat.h"
#include "image/Image.h"

namespace {

constexpr int kRuns = 5;

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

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

// The peak resident size in KB of a forked child that runs `body`.
long ChildPeakKb(const std::function<bool()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body() ? 0 : 1);
    int status = 0;
    rusage usage = {};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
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
    std::vector<double> oursSeconds;
    std::vector<double> librarySeconds;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (!SaveOurs(image, ours)) {
            state.SkipWithError("save failed");
            break;
        }
        oursSeconds.push_back(SecondsSince(start));

        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        SaveLibpng(image, library);
        librarySeconds.push_back(SecondsSince(start));
        state.ResumeTiming();
    }
    const double oursMedian = Median(oursSeconds);
    const double libraryMedian = Median(librarySeconds);
    const double pixels = double(width) * height;
    state.counters["runs"] = static_cast<double>(oursSeconds.size());
    state.counters["median_ms"] = oursMedian * 1e3;
    state.counters["libpng_median_ms"] = libraryMedian * 1e3;
    state.counters["ns/pixel"] = oursMedian * 1e9 / pixels;
    state.counters["libpng_ns/pixel"] = libraryMedian * 1e9 / pixels;
    state.counters["ratio"] = libraryMedian > 0 ? oursMedian / libraryMedian : 0;
    state.counters["same_bytes"] = FileBytes(ours) == FileBytes(library) ? 1 : 0;
    state.counters["file_MB"] = static_cast<double>(FileBytes(ours).size()) / 1e6;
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
    std::vector<double> oursSeconds;
    std::vector<double> librarySeconds;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (!OpenOurs(path)) {
            state.SkipWithError("open failed");
            break;
        }
        oursSeconds.push_back(SecondsSince(start));

        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        OpenLibpng(path);
        librarySeconds.push_back(SecondsSince(start));
        state.ResumeTiming();
    }
    const double oursMedian = Median(oursSeconds);
    const double libraryMedian = Median(librarySeconds);
    const double megapixels = width * double(height) / 1e6;
    state.counters["runs"] = static_cast<double>(oursSeconds.size());
    state.counters["median_ms"] = oursMedian * 1e3;
    state.counters["libpng_median_ms"] = libraryMedian * 1e3;
    state.counters["MP/s"] = oursMedian > 0 ? megapixels / oursMedian : 0;
    state.counters["libpng_MP/s"] = libraryMedian > 0 ? megapixels / libraryMedian : 0;
    state.counters["ratio"] = libraryMedian > 0 ? oursMedian / libraryMedian : 0;

    // Peak memory, once: each open in a fresh child, less an idle child.
    const long idle = ChildPeakKb([] { return true; });
    const long oursKb = ChildPeakKb([&] { return OpenOurs(path); }) - idle;
    const long libraryKb = ChildPeakKb([&] { return OpenLibpng(path); }) - idle;
    state.counters["peak_MB"] = oursKb / 1024.0;
    state.counters["libpng_peak_MB"] = libraryKb / 1024.0;
    state.counters["peak_ratio"] = libraryKb > 0 ? double(oursKb) / double(libraryKb) : 0;
    std::remove(path.c_str());
}

}  // namespace

// Exactly kRuns timed runs each, whatever --benchmark_min_time says.
BENCHMARK(BM_PngSave)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Arg(24)
    ->Arg(64)
    ->Iterations(kRuns)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PngOpen24MP)->Iterations(kRuns)->Unit(benchmark::kMillisecond)->UseRealTime();
