// The batch print's settings (section values clamped on reading, the job
// file's block in both versions, the 86-byte job file) and its page
// arithmetic (printed size, turning, the custom box, resampling, tiles).

#include "jobs/BatchPrintSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Settings.h"
#include "jobs/BatchPrintLayout.h"
#include "jobs/FileNameList.h"
#include "jobs/JobFile.h"
#include "jobs/JobTypes.h"
#include "platform/MemFile.h"
#include "platform/testing/TestEnv.h"
#include "resources/ids/JobIds.h"

namespace batch_print_settings_test {

// Takes ints so that literals such as 0xF8 and computed values can stand in one braced list
// without a narrowing error; each is cut to its low byte when stored.
std::vector<BYTE> Bytes(std::initializer_list<int> values) {
    std::vector<BYTE> bytes;
    for (int v : values)
        bytes.push_back(static_cast<BYTE>(v));
    return bytes;
}

// Spelled out: the default block, 8 x 10 inches as 0x7FFF8 and 0x9FFF6.
const std::vector<BYTE> kDefaultBlock = Bytes({0x02, 0x00, 0x00, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00,
                                               0x00, 0x00, 0xF8, 0xFF, 0x07, 0x00, 0xF6, 0xFF, 0x09, 0x00});

// A plain copy of what a settings object holds, so that one comparison covers all seven values and
// a failure prints them together.
struct Fields {
    int center, scaling, autoRotate, singleJob, resample;
    double width, height;
    // The defaulted comparison compares the doubles exactly, without a tolerance. An expected size
    // that is not a whole number of inches must therefore be rounded by Fixed first.
    bool operator==(const Fields&) const = default;
};

// The sizes are taken through the getters, so they are inches that have already been through the
// fixed-point form. The initialiser order must stay that of the members of Fields.
Fields Of(const BatchPrintSettings& s) {
    return {s.center, s.scaling, s.autoRotate, s.singleJob, s.resample, s.GetFitWidth(), s.GetFitHeight()};
}

// GoogleTest prints a mismatch with this operator. It has to stand in the namespace of Fields to
// be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const Fields& f) {
    return out << f.center << "," << f.scaling << "," << f.autoRotate << "," << f.singleJob << ","
               << f.resample << "," << f.width << "x" << f.height;
}

// Inches as the block keeps them.
double Fixed(double inches) {
    // One inch is 65535 units and the cast drops the fraction: 0.1 inches is 6553.5 units and
    // becomes 6553, while 8 inches is exactly 524280, or 0x7FFF8. Expected values rounded this way
    // can be compared exactly with what the getters return.
    return BatchPrintSettings::FromFixed(static_cast<std::int32_t>(inches * 65535));
}

// The memory file holds just the bytes of the vector, so a shortened vector acts as a job file
// that ends too early.
BOOL ReadBlock(BatchPrintSettings& settings, const std::vector<BYTE>& block) {
    CMemFile file(block.data(), block.size());
    return settings.ReadBlock(file);
}

TEST(BatchPrintSettings, BlocksOfBothVersionsReadClampedAndOthersFail) {
    // Starting from fields that differ from every default, so a field left alone shows.
    const Fields start{0, 0, 0, 1, 3, Fixed(2), Fixed(3)};
    // Lays a 32-bit value out low byte first, as the block stores it: word(2) gives 02 00 00 00.
    // Taking an unsigned value lets 0xFFFFFFFF stand for a stored -1.
    auto word = [](std::uint32_t v) {
        return Bytes({int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF), int(v >> 24)});
    };
    // Builds a version 2 block of 20 bytes: the version word, four flag bytes in the order center,
    // scaling, autoRotate, singleJob, then the words for resample, width and height. The sizes are
    // given in fixed-point units and not in inches.
    auto block2 = [&](std::vector<BYTE> flags, std::uint32_t resample, std::uint32_t w, std::uint32_t h) {
        std::vector<BYTE> b = word(2);
        b.insert(b.end(), flags.begin(), flags.end());
        for (std::uint32_t v : {resample, w, h}) {
            const std::vector<BYTE> part = word(v);
            b.insert(b.end(), part.begin(), part.end());
        }
        return b;
    };
    // Version 1 packs its values into three bytes and has no size, so 8 x 10 replaces the 2 x 3
    // set beforehand. Its second byte keeps resample above bit 0: 0x05 >> 1 is 2, and 0xFE >> 1 is
    // 127, which is clamped to 3. Version 2 sizes are limited to 0.5 to 100 inches. The word
    // 0x80000000 is negative when read as signed, so it ends at 0.5.
    const struct {
        const char* name;
        std::vector<BYTE> block;
        BOOL ok;
        // The state expected afterwards, for failures too. A refused version or a short version 1
        // block changes nothing, but version 2 assigns as it reads: with 19 of 20 bytes the width
        // is already 8 while the height is still 3.
        Fields read;
    } cases[] = {
        {"default block", kDefaultBlock, TRUE, {1, 1, 1, 0, 0, Fixed(8), Fixed(10)}},
        {"version 1: 0x81 0x05 0x01", Bytes({1, 0, 0, 0, 0x81, 0x05, 0x01}), TRUE, {1, 1, 1, 1, 2, 8, 10}},
        {"version 1: nothing set", Bytes({1, 0, 0, 0, 0x00, 0x00, 0x00}), TRUE, {0, 0, 0, 0, 0, 8, 10}},
        {"version 1: resample 127 clamped",
         Bytes({1, 0, 0, 0, 0x01, 0xFE, 0x00}),
         TRUE,
         {1, 0, 0, 0, 3, 8, 10}},
        {"version 2: 200 and 0.1 inches clamped",
         block2({1, 2, 0, 1}, 1, 200 * 65535, 6553),
         TRUE,
         {1, 2, 0, 1, 1, Fixed(100), Fixed(0.5)}},
        {"version 2: scaling 9, resample -1, negative size",
         block2({0, 9, 1, 0}, 0xFFFFFFFF, 0x80000000, 3 * 65535),
         TRUE,
         {0, 2, 1, 0, 0, Fixed(0.5), Fixed(3)}},
        {"version 3 refused", Bytes({3, 0, 0, 0, 1, 1, 1, 0}), FALSE, start},
        {"version 0 refused", Bytes({0, 0, 0, 0}), FALSE, start},
        {"no version", Bytes({2, 0}), FALSE, start},
        {"version 1 cut short", Bytes({1, 0, 0, 0, 0x81, 0x05}), FALSE, start},
        // What was read stays: the flags, then no resample.
        {"version 2 cut after the flags",
         Bytes({2, 0, 0, 0, 1, 2, 1, 0, 0x02}),
         FALSE,
         {1, 2, 1, 0, 3, Fixed(2), Fixed(3)}},
        {"version 2 cut in the height",
         std::vector<BYTE>(kDefaultBlock.begin(), kDefaultBlock.end() - 1),
         FALSE,
         {1, 1, 1, 0, 0, Fixed(8), Fixed(3)}},
    };
    for (const auto& c : cases) {
        BatchPrintSettings settings;
        // These seven assignments must give the same state as start above, because the refused
        // cases expect exactly that state back.
        settings.center = 0;
        settings.scaling = 0;
        settings.autoRotate = 0;
        settings.singleJob = 1;
        settings.resample = 3;
        settings.SetFitWidth(2);
        settings.SetFitHeight(3);
        EXPECT_EQ(ReadBlock(settings, c.block), c.ok) << c.name;
        // Compared whatever ReadBlock returned, since the fields left behind by a failed read are
        // part of what is tested.
        EXPECT_EQ(Of(settings), c.read) << c.name;
    }
}

TEST(BatchPrintSettings, TheWrittenBlockIsTwentyBytesAndReadsBack) {
    BatchPrintSettings defaults;
    CMemFile file;
    ASSERT_TRUE(defaults.WriteBlock(file));
    // Comparing the detached vector as a whole checks the length of 20 bytes as well as their
    // values.
    const std::vector<BYTE> written = file.Detach();
    EXPECT_EQ(written, kDefaultBlock);

    BatchPrintSettings changed;
    changed.center = 0;
    changed.scaling = 2;
    changed.singleJob = 1;
    changed.resample = 2;
    // 4.25 inches is 278523.75 units and cannot be kept exactly. The final check therefore
    // compares the getters of both objects with each other and not with 4.25.
    changed.SetFitWidth(4.25);
    changed.SetFitHeight(99.5);
    CMemFile out;
    changed.WriteBlock(out);
    BatchPrintSettings read;
    EXPECT_TRUE(ReadBlock(read, out.Detach()));
    EXPECT_EQ(Of(read), Of(changed));
}

TEST(BatchPrintSettings, SectionValuesAreClampedOnReadingAndSavedBack) {
    // The flags are normalised, not clamped: a stored -2 for SingleJob is read as 1. FitToPage and
    // Resample are clamped at both ends, so fit 5 gives 2, fit -4 gives 0 and resample 9 gives 3.
    const struct {
        const char* name;
        int center, fit, rotate, single, resample;
        // The sizes are stored as text, which lets a case hold a negative or huge number. 1e9
        // inches times 65535 would not fit in 32 bits, so the limit of 100 has to apply before the
        // conversion to fixed point.
        const char* width;
        const char* height;
        Fields read;
    } cases[] = {
        {"in range", 0, 2, 0, 1, 3, "4.5", "6", {0, 2, 0, 1, 3, Fixed(4.5), Fixed(6)}},
        {"200 and 0.1 inches", 1, 1, 1, 0, 0, "200", "0.1", {1, 1, 1, 0, 0, Fixed(100), Fixed(0.5)}},
        {"out of range ints", 7, 5, 3, -2, -1, "8", "10", {1, 2, 1, 1, 0, 8 * 1.0, 10 * 1.0}},
        {"resample above", 1, -4, 1, 0, 9, "-3", "1e9", {1, 0, 1, 0, 3, Fixed(0.5), Fixed(100)}},
    };
    for (const auto& c : cases) {
        // A new environment for each case, so that no value stored by the case before is read.
        TestEnv env;
        WriteSettingIntNamed(IDS_SEC_BATCH_PRINT, "CenterInPage", c.center);
        WriteSettingIntNamed(IDS_SEC_BATCH_PRINT, "FitToPage", c.fit);
        WriteSettingIntNamed(IDS_SEC_BATCH_PRINT, "AutoRotate", c.rotate);
        WriteSettingIntNamed(IDS_SEC_BATCH_PRINT, "SingleJob", c.single);
        WriteSettingIntNamed(IDS_SEC_BATCH_PRINT, "Resample", c.resample);
        WriteSettingStringNamed(IDS_SEC_BATCH_PRINT, "BatchPrintScaleW", c.width);
        WriteSettingStringNamed(IDS_SEC_BATCH_PRINT, "BatchPrintScaleH", c.height);
        BatchPrintSettings settings;
        settings.Load();
        Fields expected = c.read;
        // The table mixes plain inches with values already rounded by Fixed. Passing them all
        // through it again gives one form, which relies on Fixed returning its own results
        // unchanged.
        expected.width = Fixed(expected.width);
        expected.height = Fixed(expected.height);
        EXPECT_EQ(Of(settings), expected) << c.name;
    }

    TestEnv env;
    BatchPrintSettings fresh;
    fresh.Load();  // nothing stored: the defaults
    EXPECT_EQ(Of(fresh), (Fields{1, 1, 1, 0, 0, Fixed(8), Fixed(10)}));
    fresh.scaling = 0;
    fresh.resample = 1;
    fresh.SetFitWidth(7.5);
    fresh.Save();
    // The fallback of -1 tells a missing key from the stored 0.
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_BATCH_PRINT, "FitToPage", -1), 0);
    EXPECT_NEAR(ReadSettingDoubleNamed(IDS_SEC_BATCH_PRINT, "BatchPrintScaleW", 0), 7.5, 1e-4);
    BatchPrintSettings again;
    again.Load();
    // The sizes come back within a unit of the fixed point (the text keeps six decimals).
    Fields loaded = Of(again);
    EXPECT_NEAR(loaded.width, 7.5, 2.0 / 65535);
    EXPECT_NEAR(loaded.height, 10, 2.0 / 65535);
    // The sizes have just been checked with a tolerance. Copying them over lets the exact
    // comparison below judge the five integer fields alone.
    loaded.width = fresh.GetFitWidth();
    loaded.height = fresh.GetFitHeight();
    EXPECT_EQ(loaded, Of(fresh));
    again.SetDefaults();
    EXPECT_EQ(Of(again), (Fields{1, 1, 1, 0, 0, Fixed(8), Fixed(10)}));
}

class BatchPrintJobFile : public TempFolderTest {};

TEST_F(BatchPrintJobFile, OneFileWithTheDefaultsIs86BytesAndScaleToFitSurvives) {
    FileItemRecord record;
    FileNameList list;
    list.Add("C:\\a.jpg");
    // The record is declared before the list and so is destroyed after it; the address passed here
    // stays valid for the list's whole life.
    list.SetRefAt(0, &record);
    BatchPrintSettings settings;
    // WriteJobFile writes the parts common to job files and calls the lambda for the block of this
    // job type. The lambda's result tells it whether that block was written.
    ASSERT_EQ(WriteJobFile(Path("one.kbp").string(), kJobBatchPrint, list,
                           [&](CFile& file) { return settings.WriteBlock(file); }),
              IDS_JOB_FILE_OK);
    const std::string bytes = ReadText(Path("one.kbp"));
    ASSERT_EQ(bytes.size(), 86u);
    // The settings block is the last thing in the file: 66 bytes come before it and its 20 bytes
    // end the 86.
    EXPECT_EQ(std::vector<BYTE>(bytes.end() - 20, bytes.end()), kDefaultBlock);

    // "Scale to fit page dimensions" (scaling 1) among changed fields, saved and read again.
    settings.center = 0;
    settings.scaling = 1;
    settings.SetFitHeight(11);
    ASSERT_EQ(WriteJobFile(Path("two.kbp").string(), kJobBatchPrint, list,
                           [&](CFile& file) { return settings.WriteBlock(file); }),
              IDS_JOB_FILE_OK);
    BatchPrintSettings read;
    // The default scaling is 1, the same as the saved value. Starting from 0 proves that the 1
    // checked below came from the file.
    read.scaling = 0;
    FileNameList files;
    const JobFileReadResult result = ReadJobFile(Path("two.kbp").string(), kJobBatchPrint, files,
                                                 [&](CFile& file) { return read.ReadBlock(file); });
    EXPECT_EQ(result.code, IDS_JOB_FILE_OK);
    EXPECT_EQ(Of(read), Of(settings));
    EXPECT_EQ(read.scaling, 1);

    // A block of another version makes the file damaged.
    std::string other = bytes;
    // Twenty bytes before the end is the low byte of the block's version word, so this turns
    // version 2 into version 3 and leaves the rest of the file intact. ReadBlock then returns
    // FALSE, which ReadJobFile reports as a damaged file.
    other[other.size() - 20] = 3;
    WriteText(Path("bad.kbp"), other);
    const JobFileReadResult bad = ReadJobFile(Path("bad.kbp").string(), kJobBatchPrint, files,
                                              [&](CFile& file) { return read.ReadBlock(file); });
    EXPECT_EQ(bad.code, IDS_FILE_DAMAGED);
}

// ---- The page ----

// A Letter page at 300 dpi with quarter-inch margins: 2400 x 3150 printable.
const BatchPrintDevice kLetter{300, 300, 2400, 3150};

// The box size stays at its default of 8 x 10 inches, which matters for scaling 2 alone.
BatchPrintSettings Mode(int scaling, bool autoRotate, bool center = true, int resample = 0) {
    BatchPrintSettings settings;
    settings.scaling = static_cast<BYTE>(scaling);
    settings.autoRotate = autoRotate ? 1 : 0;
    settings.center = center ? 1 : 0;
    settings.resample = resample;
    return settings;
}

struct Placed {
    bool rotate;
    int sw, sh, x, y;
    bool operator==(const Placed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Placed& p) {
    return out << (p.rotate ? "turned " : "") << p.sw << "x" << p.sh << "@" << p.x << "," << p.y;
}

TEST(BatchPrintLayout, SizesTurningAndOriginFollowTheMode) {
    BatchPrintSettings box = Mode(2, true);
    box.SetFitWidth(8);
    box.SetFitHeight(10);
    // In mode 0 the size follows the resolution: 300 pixels at 100 ppi are 3 inches, or 900 dots
    // at 300 dpi. An image of 1000 x 600 needs 3000 x 1800 dots, too wide for 2400, so it is
    // turned to 1800 x 3000. Without auto-rotate it is scaled by 0.8 to 2400 x 1440 instead.
    const struct {
        const char* name;
        BatchPrintSettings settings;
        int w, h;
        // A resolution of zero or below counts as 72 ppi, so 72 pixels print one inch wide, or 300
        // dots.
        double ppi;
        // The device sets the limits. The 8 x 10 box is 2400 x 3000 dots and fits the Letter page,
        // but on 1800 x 1800 dots it is scaled by 0.6 to 1440 x 1800, and a square image then gets
        // 1440 x 1440.
        BatchPrintDevice device;
        // Centring halves the dots left over on the page and drops the fraction: a width of 1575
        // leaves 825 of 2400, so x is 412. The image is centred on the page even when a box limits
        // its size.
        Placed placed;
    } cases[] = {
        {"300 x 300 at 100 ppi: 3 x 3 inches, centred",
         Mode(0, true),
         300,
         300,
         100,
         kLetter,
         {false, 900, 900, 750, 1125}},
        {"the same at the top-left", Mode(0, true, false), 300, 300, 100, kLetter, {false, 900, 900, 0, 0}},
        {"resolution 0 prints at 72 ppi", Mode(0, true, false), 72, 144, 0, kLetter, {false, 300, 600, 0, 0}},
        {"negative resolution too", Mode(0, true, false), 72, 144, -5, kLetter, {false, 300, 600, 0, 0}},
        {"landscape that fits the portrait page is not turned",
         Mode(0, true),
         600,
         300,
         100,
         kLetter,
         {false, 1800, 900, 300, 1125}},
        {"landscape too wide is turned, then fits",
         Mode(0, true, false),
         1000,
         600,
         100,
         kLetter,
         {true, 1800, 3000, 0, 0}},
        {"too wide without auto-rotate is shrunk",
         Mode(0, false, false),
         1000,
         600,
         100,
         kLetter,
         {false, 2400, 1440, 0, 0}},
        {"fit to page turns a landscape image",
         Mode(1, true),
         400,
         200,
         100,
         kLetter,
         {true, 1575, 3150, 412, 0}},
        {"fit to page without auto-rotate",
         Mode(1, false),
         400,
         200,
         100,
         kLetter,
         {false, 2400, 1200, 0, 975}},
        {"fit to page enlarges a tiny image",
         Mode(1, true),
         10,
         10,
         300,
         kLetter,
         {false, 2400, 2400, 0, 375}},
        // The 8 x 10 box is 2400 x 3000: it fits; the image is fitted into it.
        {"custom box 8 x 10: too wide, turned", box, 1000, 500, 100, kLetter, {true, 1500, 3000, 450, 75}},
        {"custom box: a landscape image that fits is not turned",
         box,
         200,
         100,
         100,
         kLetter,
         {false, 2400, 1200, 0, 975}},
        // On a 6 x 6 inch page the box shrinks to 1440 x 1800 at 4:5 first.
        {"8 x 10 box shrunk at 4:5",
         box,
         100,
         100,
         100,
         BatchPrintDevice{300, 300, 1800, 1800},
         {false, 1440, 1440, 180, 180}},
    };
    for (const auto& c : cases) {
        const BatchPrintPlacement p = PlaceBatchPrintImage(c.settings, c.w, c.h, c.ppi, c.device);
        EXPECT_EQ((Placed{p.rotate, p.printWidth, p.printHeight, p.x, p.y}), c.placed) << c.name;
        // However small the image, its print must not vanish: neither side may fall below one dot.
        EXPECT_GE(p.printWidth, 1);
        EXPECT_GE(p.printHeight, 1);
    }
}

TEST(BatchPrintLayout, SmallImagesAreEnlargedToAFractionOfThePrintedSize) {
    // Modes 1, 2 and 3 aim at a third, a half and the whole of the printed size. With 900 dots
    // printed, these are 300, 450 and 900 pixels. A source of 300 is thus left alone in mode 1 and
    // enlarged in the other two.
    const struct {
        int resample, w, h;
        double ppi;
        bool enlarge;
        // The target size is filled in even when no enlargement is needed; mode 0 alone leaves it
        // at 0 x 0. One pixel at 900 ppi would print a third of a dot, which is raised to 1.
        int ew, eh;
    } cases[] = {
        {0, 300, 300, 100, false, 0, 0},     {1, 300, 300, 100, false, 300, 300},  // 900 / 3: not smaller
        {2, 300, 300, 100, true, 450, 450},  {3, 300, 300, 100, true, 900, 900},
        {3, 300, 300, 300, false, 300, 300}, {3, 1, 1, 900, false, 1, 1},  // printed at the least size, 1 x 1
    };
    for (const auto& c : cases) {
        const BatchPrintPlacement p =
            PlaceBatchPrintImage(Mode(0, false, false, c.resample), c.w, c.h, c.ppi, kLetter);
        EXPECT_EQ(p.enlarge, c.enlarge) << c.resample << " " << c.ppi;
        EXPECT_EQ(p.enlargeWidth, c.ew) << c.resample << " " << c.ppi;
        EXPECT_EQ(p.enlargeHeight, c.eh) << c.resample << " " << c.ppi;
    }
}

TEST(BatchPrintLayout, TilesStepBy500AndOverlapBy10) {
    BatchPrintPlacement place;
    place.printWidth = 2400;  // 1200 source pixels at 2 x
    place.printHeight = 1200;
    place.x = 7;
    place.y = 11;
    // The arguments are the row's top in the source, then the source's width and height. With 600
    // source rows, the row starting at 500 has only 100 left, which is its height.
    const std::vector<BatchPrintTile> row = BatchPrintTileRow(500, 1200, 600, place);
    ASSERT_EQ(row.size(), 3u);
    const int starts[] = {0, 500, 1000};
    // A tile is 510 wide unless the image ends first: the last starts at 1000 and has 200 of the
    // 1200 pixels left.
    const int widths[] = {510, 510, 200};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(row[i].sourceX, starts[i]);
        EXPECT_EQ(row[i].sourceWidth, widths[i]);
        EXPECT_EQ(row[i].sourceY, 500);
        EXPECT_EQ(row[i].sourceHeight, 100);
        // The print is twice the source size, so source offsets double before the placement's
        // origin is added. The second tile starts at 7 + 1000 = 1007, while the first runs to 7 +
        // 1020 = 1027.
        EXPECT_EQ(row[i].destination.left, 7 + 2 * starts[i]);
        EXPECT_EQ(row[i].destination.right - row[i].destination.left, 2 * widths[i]);
        EXPECT_EQ(row[i].destination.top, 11 + 1000);
        EXPECT_EQ(row[i].destination.bottom - row[i].destination.top, 200);
    }
    // Each tile reaches past the next one's start: no gap between them.
    EXPECT_GT(row[0].destination.right, row[1].destination.left);
    // A row that starts at the image's height has nothing to print, and the empty result can end a
    // loop over the rows.
    EXPECT_TRUE(BatchPrintTileRow(600, 1200, 600, place).empty());
}

}  // namespace batch_print_settings_test
