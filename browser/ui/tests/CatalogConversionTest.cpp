// The conversion's lanes without a window: several files at once, every step
// reported in list order and one report at a time, the lanes held to a few
// files past the last one reported, and a stop (or an error with stop on
// errors) letting the files in hand finish whole while the rest stay as
// they were.

#include "browser/ui/CatalogConversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "browser/ui/CatalogWorkers.h"
#include "browser/ui/tests/CatalogTestPictures.h"
#include "document/LayeredImage.h"
#include "formats/FormatResults.h"
#include "formats/ImageFormat.h"
#include "image/Image.h"
#include "platform/ParallelRows.h"
#include "platform/testing/TestEnv.h"
#include "resources/StringTable.h"
#include "resources/ids/CatalogIds.h"

namespace catalog_conversion_test {

namespace fs = std::filesystem;
using catalog_pictures::ReadBytes;
using catalog_pictures::WriteJpeg;

struct Reported {
    int index;
    CatalogConversionStep step;
};

class CatalogConversionTest : public ::testing::Test {
protected:
    // count JPEGs "f000.jpg" .. in the source folder, each a little different in size.
    void MakeFiles(int count) {
        source = env.Dir("source");
        out = env.Dir("out");
        for (int i = 0; i < count; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "f%03d.jpg", i);
            const fs::path path = source / name;
            WriteJpeg(path, 24 + i % 7, 16 + i % 5, static_cast<BYTE>(i * 3));
            items.push_back({name, path.string()});
            originals.push_back(ReadBytes(path));
        }
        target.values.format = FORMAT_BMP;
        target.values.overwrite = 0;
        target.values.stopOnErrors = 0;
        target.folder = out.string();
    }
    fs::path Converted(int index) const { return (out / items[index].title).replace_extension(".bmp"); }
    int ConvertedCount() const {
        return static_cast<int>(std::distance(fs::directory_iterator(out), fs::directory_iterator()));
    }
    // Runs the list; the reports are recorded, checked for overlap, and
    // handed to onReport (which may slow them or stop the run).
    int Run(const std::function<bool()>& keepGoing = [] { return true; }) {
        std::atomic<int> inReport{0};
        return ConvertCatalogList(items, target, keepGoing,
                                  [&](int index, const CatalogConversionStep& step) {
                                      EXPECT_EQ(1, ++inReport) << "two reports at once";
                                      reports.push_back({index, step});
                                      if (onReport)
                                          onReport(index, step);
                                      --inReport;
                                  });
    }
    // The steps reported for one file, in order.
    std::vector<int> StatusesOf(int index) const {
        std::vector<int> statuses;
        for (const Reported& r : reports)
            if (r.index == index)
                statuses.push_back(r.step.status);
        return statuses;
    }
    // Each started file reported whole, files in list order, the rest untouched.
    void ExpectStartedFilesWhole(int started) {
        int previous = -1;
        for (const Reported& r : reports) {
            EXPECT_GE(r.index, previous);
            previous = r.index;
        }
        const std::vector<int> whole = {kConvertStepProgress, kConvertStepProgress, kConvertStepConverted};
        for (int i = 0; i < static_cast<int>(items.size()); ++i) {
            SCOPED_TRACE(items[i].title);
            EXPECT_EQ(originals[i], ReadBytes(items[i].path));
            if (i >= started) {
                EXPECT_TRUE(StatusesOf(i).empty());
                EXPECT_FALSE(fs::exists(Converted(i)));
                continue;
            }
            EXPECT_EQ(whole, StatusesOf(i));
            C_LayeredImage converted;
            ASSERT_EQ(FMT_OK, converted.OpenPlain(Converted(i).string()));
            int w = 0, h = 0;
            converted.GetProbedImageSize(w, h);
            EXPECT_EQ(24 + i % 7, w);
            EXPECT_EQ(16 + i % 5, h);
        }
        EXPECT_EQ(started, ConvertedCount());
    }

    TestEnv env;
    fs::path source;
    fs::path out;
    std::vector<CatalogConversionItem> items;
    std::vector<std::string> originals;
    CatalogConversionOptions target;
    std::vector<Reported> reports;
    std::function<void(int, const CatalogConversionStep&)> onReport;
    const int window = ParallelThreadCount() * kConversionAheadPerLane;
};

TEST_F(CatalogConversionTest, ReportsInListOrderWithTheLanesAFewFilesAhead) {
    MakeFiles(window + 24);
    int mostAhead = 0;
    onReport = [&](int index, const CatalogConversionStep& step) {
        if (step.status != kConvertStepProgress || step.text.rfind("Opening", 0) != 0)
            return;
        // A slow first report gives unbounded lanes the time to run to the
        // end; later ones stay a little slow.
        std::this_thread::sleep_for(std::chrono::milliseconds(index == 0 ? 400 : 3));
        mostAhead = std::max(mostAhead, ConvertedCount() - index);
    };
    EXPECT_EQ(static_cast<int>(items.size()), Run());
    ExpectStartedFilesWhole(static_cast<int>(items.size()));
    EXPECT_LE(mostAhead, window);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ("Opening 'f000.jpg' ...\r\r\n", reports[0].step.text);
    EXPECT_EQ("Saving '" + Converted(0).string() + "'...\r\r\n", reports[1].step.text);
}

TEST_F(CatalogConversionTest, AStopLetsTheFilesInHandFinishAndStartsNoOther) {
    MakeFiles(window + 30);
    std::atomic<bool> stop{false};
    onReport = [&](int index, const CatalogConversionStep& step) {
        if (index == 4 && step.status == kConvertStepConverted)
            stop = true;
    };
    const int started = Run([&] { return !stop; });
    EXPECT_GE(started, 5);
    EXPECT_LE(started, 5 + window);
    ExpectStartedFilesWhole(started);
}

TEST_F(CatalogConversionTest, AFailureStopsTheStartsOnlyWithStopOnErrors) {
    for (const int stopOnErrors : {1, 0}) {
        SCOPED_TRACE(stopOnErrors);
        items.clear();
        originals.clear();
        reports.clear();
        fs::remove_all(env.Dir("source"));
        fs::remove_all(env.Dir("out"));
        MakeFiles(window + 20);
        target.values.stopOnErrors = stopOnErrors;
        const int broken = 3;
        {
            std::ofstream damaged(items[broken].path, std::ios::binary | std::ios::trunc);
            damaged << "not an image";
        }
        originals[broken] = ReadBytes(items[broken].path);
        const int started = Run();
        ASSERT_EQ(2u, StatusesOf(broken).size());
        EXPECT_EQ(kConvertStepFailed, StatusesOf(broken)[1]);
        // The reader's own message as the line.
        const std::string& reason = reports[broken * 3 + 1].step.text;
        EXPECT_NE(LoadStr(FMT_OK) + "\r\r\n", reason);
        EXPECT_EQ("\r\r\n", reason.substr(reason.size() - 3));
        EXPECT_FALSE(fs::exists(Converted(broken)));
        if (stopOnErrors)
            EXPECT_LE(started, broken + 1 + window);
        else
            EXPECT_EQ(static_cast<int>(items.size()), started);
        // Every other file started is converted and reported whole.
        for (int i = 0; i < started; ++i) {
            if (i == broken)
                continue;
            EXPECT_EQ(3u, StatusesOf(i).size()) << i;
            EXPECT_TRUE(fs::exists(Converted(i))) << i;
        }
        EXPECT_EQ(started - 1, ConvertedCount());
    }
}

TEST_F(CatalogConversionTest, AnEmptyListReportsNothing) {
    MakeFiles(0);
    EXPECT_EQ(0, Run());
    EXPECT_TRUE(reports.empty());
}

}  // namespace catalog_conversion_test
