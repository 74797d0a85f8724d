// Saving a one-layer 24-megapixel document (6000 x 4000) as a native ".kzr"
// file and opening it again, each against djpeg decoding the same picture
// (stored as a JPEG) to a PPM file in the same run, interleaved: the median of
// five runs of each after a warm-up. The ratio counters are our median time
// over djpeg's: the goals are at most 3 for the save and 2 for the
// open. The document's save and open include building its composite; the
// Format benchmarks time the file alone (the format object writing the
// layer with the picture as its composite, and reading the layer back).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/BenchFiles.h"
#include "bench/BenchUtil.h"
#include "document/LayeredImage.h"
#include "document/layers/LayerProps.h"
#include "formats/FormatRegistry.h"
#include "formats/JpgFormat.h"
#include "formats/NativeFormat.h"
#include "image/Image.h"
#include "platform/AtomicFile.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr double kMegapixels = kWidth * kHeight / 1e6;

struct KzrFixture {
    bench::BenchDocument document;
    C_LayeredImage layered;
    C_Image picture;
    std::string jpeg = bench::TempFileName("qvkzrbenchjpg");
    std::string ppm = bench::TempFileName("qvkzrbenchppm");
    // The native file takes its extension beside the reserved name.
    std::string kzrStem = bench::TempFileName("qvkzrbenchkzr");
    std::string kzr = kzrStem + ".kzr";

    KzrFixture() {
        bench::InitTables();
        C_Image image;
        bench::MakePhotoLike(image, kWidth, kHeight, 7);
        bench::WriteJpeg(image, jpeg);
        picture.Copy(&image);
        layered.SetFromImage(image, 72.0, 0, FALSE, nullptr);
        layered.AttachDocument(&document);
        layered.SetFormatType(FORMAT_KZR);
    }
    ~KzrFixture() {
        std::remove(jpeg.c_str());
        std::remove(ppm.c_str());
        std::remove(kzr.c_str());
        std::remove(kzrStem.c_str());
    }

    // Its exit status; TimePaired times it.
    int Djpeg() {
        const std::string command = "djpeg -outfile '" + ppm + "' '" + jpeg + "'";
        return std::system(command.c_str()) == 0 ? 0 : -1;
    }
};

KzrFixture& Fixture() {
    static KzrFixture fixture;
    return fixture;
}

template <typename Body>
void RunAgainstDjpeg(benchmark::State& state, Body body) {
    KzrFixture& f = Fixture();
    bool failed = false;
    bool peerFailed = false;
    const bench::PairedTimes times = bench::TimePaired(
        state, [] {}, [&] { failed |= !body(f); }, [&] { peerFailed |= f.Djpeg() < 0; });
    if (failed || peerFailed) {
        state.SkipWithError(failed ? "kzr failed" : "djpeg failed");
        return;
    }
    const double ours = times.ours.Median();
    const double peer = times.other.Median();
    bench::ReportRuns(state, "", times.ours);
    bench::ReportRuns(state, "djpeg_", times.other);
    state.counters["MP/s"] = kMegapixels / ours;
    state.counters["djpeg_MP/s"] = kMegapixels / peer;
    state.counters["ratio"] = ours / peer;
}

void BM_KzrSave24MP(benchmark::State& state) {
    RunAgainstDjpeg(state, [](KzrFixture& f) { return f.layered.SaveAs(f.kzr, TRUE) == FMT_OK; });
}

void BM_KzrOpen24MP(benchmark::State& state) {
    KzrFixture& f = Fixture();
    if (f.layered.SaveAs(f.kzr, TRUE) != FMT_OK) {
        state.SkipWithError("kzr save failed");
        return;
    }
    RunAgainstDjpeg(state, [](KzrFixture& f) {
        C_LayeredImage back;
        return back.InsertLayersFromFile(f.kzr) && back.GetLayerCount() == 1;
    });
}

// The format object alone: header, stored JPEG, one opaque layer, extension.
bool WriteFormatOnly(KzrFixture& f) {
    C_KZRFormat format;
    C_LayerProps props;
    format.SetOwner(&f.layered);
    format.SetCompositeImage(&f.picture);
    format.SetLayerCount(1);
    CAtomicFile file;
    int result = format.OpenForWrite(file, f.kzr);
    if (result == FMT_OK)
        result = format.BeginLayeredWrite(file);
    if (result == FMT_OK)
        result = format.WriteLayer(0, f.picture, props, nullptr);
    if (result == FMT_OK)
        result = format.WriteDocumentExtension(f.layered);
    return format.CloseFile(file) && result == FMT_OK;
}

void BM_KzrFormatWrite24MP(benchmark::State& state) {
    RunAgainstDjpeg(state, WriteFormatOnly);
}

void BM_KzrFormatRead24MP(benchmark::State& state) {
    KzrFixture& f = Fixture();
    if (!WriteFormatOnly(f)) {
        state.SkipWithError("kzr write failed");
        return;
    }
    RunAgainstDjpeg(state, [](KzrFixture& f) {
        C_KZRFormat format;
        CFile file;
        if (format.OpenForRead(file, f.kzr) != FMT_OK)
            return false;
        C_Image layer;
        C_LayerProps props;
        int result = format.BeginLayeredRead(&file);
        if (result == FMT_OK)
            result = format.ReadLayerWithProps(0, layer, props, nullptr);
        format.CloseFile(file);
        return result == FMT_OK && layer.IsValid();
    });
}

}  // namespace

BENCHMARK(BM_KzrSave24MP)->Apply(bench::Runs<>);
BENCHMARK(BM_KzrOpen24MP)->Apply(bench::Runs<>);
BENCHMARK(BM_KzrFormatWrite24MP)->Apply(bench::Runs<>);
BENCHMARK(BM_KzrFormatRead24MP)->Apply(bench::Runs<>);
