// Catalogs: a catalog of 10,000 records with 50 x 50 thumbnails saved (every
// thumbnail written, then "CONTENTS"), then opened again with every
// thumbnail read, beside /usr/bin/python3's olefile reading the same streams
// of the same file in the same run (interleaved; start-up included, as a
// user of it pays it). The median of five runs of each after a warm-up.
// Counters: records per second saved, opened and read, olefile's records per
// second and ratio (ours over olefile's; the goal is at least 10).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchUtil.h"
#include "bench/CatalogBenchData.h"
#include "bench/PeerCommands.h"
#include "browser/CatalogRecord.h"
#include "browser/CompoundStorage.h"
#include "browser/ui/CatalogDoc.h"
#include "image/Image.h"
#include "platform/MemFile.h"

namespace {

constexpr int kRecords = 10000;
constexpr int kSide = 50;

// Every stream of the catalog read whole by olefile, its byte count checked.
constexpr const char* kOlefileScript = R"(
import sys, olefile
ole = olefile.OleFileIO(sys.argv[1])
total = len(ole.openstream('CONTENTS').read())
for i in range(int(sys.argv[2])):
    total += len(ole.openstream(str(i)).read())
sys.exit(0 if total >= int(sys.argv[3]) else 1)
)";

struct CatalogFixture {
    bench::ScratchFolder folder{"qvcatalogbench"};
    std::string path = (folder.path / "bench.kzc").string();
    std::string script = (folder.path / "read.py").string();
    std::vector<BYTE> records;  // "CONTENTS" of the records, made once
    C_Image thumbnail;
    bool made = false;

    CatalogFixture() {
        bench::InitTables();
        if (!thumbnail.Create(kSide, kSide, false, nullptr, 256))
            return;
        for (int i = 0; i < thumbnail.GetBitsSize(); ++i)
            thumbnail.GetBits()[i] = static_cast<BYTE>(i * 7);
        // The records as a loaded catalog would hold them.
        records = bench::CatalogContents(CatalogSettings{}, kRecords);
        if (records.empty())
            return;
        std::ofstream(script) << kOlefileScript;
        made = true;
    }

    // An empty catalog file, the document's starting point.
    bool MakeEmptyCatalog() const { return bench::MakeEmptyCatalogFile(path, CatalogSettings{}); }

    // Every record's thumbnail written, then the catalog saved and closed.
    bool Save() {
        C_BrowseDoc doc;
        if (!MakeEmptyCatalog() || !doc.OnOpenDocument(path))
            return false;
        CMemFile file(records.data(), records.size());
        CArchive ar(&file, CArchive::load);
        if (!doc.LoadContents(ar))
            return false;
        for (int i = 0; i < kRecords; ++i) {
            if (!doc.GetRecord(i)->WriteThumbnail(thumbnail))
                return false;
        }
        return doc.SaveCatalog() != FALSE;
    }

    // The catalog opened and every thumbnail read.
    bool OpenAndRead() {
        C_BrowseDoc doc;
        if (!doc.OnOpenDocument(path) || doc.GetRecordCount() != kRecords)
            return false;
        std::vector<BYTE> header(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        for (int i = 0; i < kRecords; ++i) {
            void* bits = nullptr;
            if (!doc.GetThumbnail(i, reinterpret_cast<BITMAPINFO*>(header.data()), &bits))
                return false;
            benchmark::DoNotOptimize(bits);
        }
        return true;
    }

    std::string OlefileCommand() const {
        return "/usr/bin/python3 " + bench::Quote(script) + " " + bench::Quote(path) + " " +
               std::to_string(kRecords) + " " +
               std::to_string(kRecords * kSide * CatalogThumbRowBytes(kSide));
    }
};

CatalogFixture& Fixture() {
    static CatalogFixture fixture;
    return fixture;
}

void BM_Catalog10000(benchmark::State& state) {
    CatalogFixture& f = Fixture();
    if (!f.made || !f.Save()) {
        state.SkipWithError("the catalog could not be made");
        return;
    }
    const bool haveOlefile = bench::Have("/usr/bin/python3 -c 'import olefile'");
    bool failed = false;
    bool warm = false;
    bench::RunTimes saveTimes, olefileTimes;
    const bench::RunTimes ours = bench::TimeRuns(
        state, [] {}, [&] { failed |= !f.OpenAndRead(); },
        [&] {
            const auto start = std::chrono::steady_clock::now();
            failed |= !f.Save();
            const double saveSeconds = bench::SecondsSince(start);
            const double olefileSeconds = haveOlefile ? bench::TimeCommand(f.OlefileCommand()) : -1;
            if (warm) {
                saveTimes.Add(saveSeconds);
                if (olefileSeconds > 0)
                    olefileTimes.Add(olefileSeconds);
            }
            warm = true;
        });
    if (failed) {
        state.SkipWithError("a catalog step failed");
        return;
    }
    bench::ReportRuns(state, "", ours);
    bench::ReportRuns(state, "save_", saveTimes);
    bench::ReportRuns(state, "olefile_", olefileTimes);
    const auto rate = [](const bench::RunTimes& times) {
        return times.Median() > 0 ? kRecords / times.Median() : 0;
    };
    state.counters["records/s"] = rate(ours);
    state.counters["save_records/s"] = rate(saveTimes);
    state.counters["olefile_records/s"] = rate(olefileTimes);
    state.counters["ratio"] = rate(olefileTimes) > 0 ? rate(ours) / rate(olefileTimes) : 0;
    if (olefileTimes.Empty())
        state.SetLabel("olefile missing or failed: no ratio");
}

}  // namespace

BENCHMARK(BM_Catalog10000)->Apply(bench::Runs<>);
