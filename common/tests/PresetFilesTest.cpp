/*
 * Checks the readers and writers for three text formats: palettes, histogram settings and curves.
 * Round trips fix the exact text and the way values are brought into range, hand-written files
 * probe the refusals, and a final loop feeds all three readers randomly damaged files. The readers
 * differ on failure: the histogram and curves readers hand out nothing unless the whole file is
 * good, while the palette reader keeps the count and the entries it had already read.
 */
#include "common/PresetFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/testing/TestEnv.h"

namespace {

// GoogleTest builds a new fixture object for each test, so each starts with its own TestEnv and
// sees no files from another test.
class PresetFiles : public ::testing::Test {
protected:
    // Each call overwrites the same file, so a path returned earlier then leads to the newer text.
    // Binary mode keeps line ends exactly as given, and the temporary stream is closed at the end
    // of its statement, before the path is used.
    std::filesystem::path Write(const std::string& text) {
        const auto p = env_.Root() / "file.txt";
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    static std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    TestEnv env_;
};

TEST_F(PresetFiles, PaletteRoundTripWithCrLf) {
    // Initialisers run blue, green, red, while the file lists red first: {3, 2, 1} is written as
    // "1 2 3". The fourth byte, 9, is not written at all.
    RGBQUAD pal[3] = {{3, 2, 1, 9}, {0, 128, 255, 9}, {7, 7, 7, 9}};
    const auto p = env_.Root() / "a.pal";
    WritePaletteTextFile(p, pal, 3);
    EXPECT_EQ(Read(p), "3\r\n1 2 3\r\n255 128 0\r\n7 7 7\r\n");
    RGBQUAD back[256] = {};
    int count = 0;
    ASSERT_TRUE(ReadPaletteTextFile(p, back, count));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(back[1].rgbRed, 255);
    EXPECT_EQ(back[1].rgbGreen, 128);
    EXPECT_EQ(back[1].rgbBlue, 0);
    EXPECT_EQ(back[1].rgbReserved, 0);  // untouched
}

TEST_F(PresetFiles, PaletteReaderChecksCountAndLines) {
    // The count is handed out once its line is accepted, and each entry as its line is parsed. A
    // count of 3 with a short second colour line therefore fails with count 3 and one entry
    // stored, while 1 and 257 are refused before anything is written.
    const struct {
        std::string text;
        bool ok;
        int count;   // -1: untouched
        int stored;  // entries whose red was written
    } rows[] = {
        {"1\n5 5 5\n", false, -1, 0},
        {"257\n", false, -1, 0},
        {"x\n", false, -1, 0},
        {"", false, -1, 0},
        {"4\n1 1 1\n2 2 2\n", false, 4, 2},
        {"3\n1 1 1\n2 2\n3 3 3\n", false, 3, 1},
        {"2\n  300\t-1   2\r\n4 5 6 7\n", true, 2, 2},
        {"2\n1 1 1\n" + std::string(100000, ' ') + "1 1 1\n", false, 2, 1},  // no endless line
    };
    for (const auto& r : rows) {
        RGBQUAD pal[256];
        for (auto& e : pal)
            e = {0, 0, 99, 0};
        int count = -1;
        EXPECT_EQ(ReadPaletteTextFile(Write(r.text), pal, count), r.ok) << r.text;
        EXPECT_EQ(count, r.count) << r.text;
        // Four entries suffice, since no row stores more than two; a red of 99 marks an entry that
        // was not written.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(pal[i].rgbRed != 99, i < r.stored) << r.text << " entry " << i;
    }
    RGBQUAD pal[256];
    int count = -1;
    ASSERT_TRUE(ReadPaletteTextFile(Write("2\n  300\t-1   2\r\n4 5 6 7\n"), pal, count));
    // Components keep only their low byte: 300 - 256 = 44, and -1 becomes 255.
    EXPECT_EQ(pal[0].rgbRed, 44);
    EXPECT_EQ(pal[0].rgbGreen, 255);
    EXPECT_FALSE(ReadPaletteTextFile(env_.Root() / "missing.pal", pal, count));
}

TEST_F(PresetFiles, HistogramRoundTripAndNormalisation) {
    // Some of these values are out of range on purpose. The writer stores them as they are, as "-5
    // 300" in the text shows, and the reader brings them into range.
    LevelsRange in[4] = {{0, 255}, {10, 200}, {250, 251}, {0, 1}};
    double mid[4] = {0.5, 0.25, 1.5, 0.001};
    LevelsRange out[4] = {{0, 255}, {-5, 300}, {5, 255}, {0, 255}};
    double extra[5] = {0.5, 0.1, 0.5, 0.0, 2.0};
    const auto p = env_.Root() / "a.kzh";
    ASSERT_TRUE(WriteHistogramPresetFile(p, in, mid, out, extra));
    const std::string text = Read(p);
    // The tag has 22 characters, and CR LF makes 24.
    EXPECT_EQ(text.substr(0, 24), "Quorvist Histogram 1.0\r\n");
    // One line per channel gathers the three arrays: input range, middle value with six decimals,
    // output range.
    EXPECT_NE(text.find("\r\n10 200 0.250000 -5 300\r\n"), std::string::npos);

    LevelsRange rin[4], rout[4];
    double rmid[4], rextra[5];
    ASSERT_TRUE(ReadHistogramPresetFile(p, rin, rmid, rout, rextra));
    EXPECT_EQ(rin[1].low, 10);
    EXPECT_EQ(rin[1].high, 200);
    // A range must span at least 2, and low gives way first: 251 - 2 = 249. Only when low would
    // drop below 0 does high move instead, as in the next range.
    EXPECT_EQ(rin[2].low, 249);  // 250..251 is too narrow
    EXPECT_EQ(rin[2].high, 251);
    EXPECT_EQ(rin[3].low, 0);  // high 1 is raised to 2
    EXPECT_EQ(rin[3].high, 2);
    EXPECT_EQ(rout[1].low, 0);
    EXPECT_EQ(rout[1].high, 255);
    EXPECT_DOUBLE_EQ(rmid[1], 0.25);
    // Middle values are held to 0.01..0.99, so 1.5 and 0.001 end at the two limits.
    EXPECT_DOUBLE_EQ(rmid[2], 0.99);
    EXPECT_DOUBLE_EQ(rmid[3], 0.01);
    // The first two extras are capped at 0.2 and the other three held to 0.01..0.99, so 0.5 is cut
    // here but kept at index 2.
    EXPECT_DOUBLE_EQ(rextra[0], 0.2);
    EXPECT_DOUBLE_EQ(rextra[1], 0.1);
    EXPECT_DOUBLE_EQ(rextra[2], 0.5);
    EXPECT_DOUBLE_EQ(rextra[3], 0.01);
    EXPECT_DOUBLE_EQ(rextra[4], 0.99);
}

TEST_F(PresetFiles, HistogramReaderRefusesDamagedFilesAndKeepsArrays) {
    const std::string channels = "0 255 0.5 0 255\n0 255 0.5 0 255\n0 255 0.5 0 255\n0 255 0.5 0 255\n";
    const std::string good = "Quorvist Histogram 1.0\n" + channels + "0 0 0.5 0.5 0.5\n";
    const std::string rows[] = {
        "Quorvist Histogram 1.0 \n" + channels + "0 0 0.5 0.5 0.5\n",  // tag with a blank
        "Quorvist Histogram 1.0\n0 255 0.5 0 255\n",                   // cut short
        "Quorvist Histogram 1.0\n" + channels + "0 0 0.5 0.5\n",       // four reals
        "Quorvist Histogram 1.0\n0 255 x 0 255\n0 255 0.5 0 255\n0 255 0.5 0 255\n0 255 0.5 0 255\n0 0 0.5 "
        "0.5 0.5\n",
        "Quorvist Histogram 1.0\n" + channels + "0 0 0.5 nan 0.5\n",
    };
    // The braces set only the first element to 7 and the rest to zero, which is why the loop
    // compares element 0 of each array.
    LevelsRange in[4] = {{7, 7}}, out[4] = {{7, 7}};
    double mid[4] = {7}, extra[5] = {7};
    for (const auto& text : rows) {
        EXPECT_FALSE(ReadHistogramPresetFile(Write(text), in, mid, out, extra)) << text;
        EXPECT_EQ(in[0].low, 7);
        EXPECT_EQ(mid[0], 7);
        EXPECT_EQ(extra[0], 7);
    }
    // The undamaged text shares its channel lines with most rows above, so their refusals come
    // from the damage alone.
    EXPECT_TRUE(ReadHistogramPresetFile(Write(good), in, mid, out, extra));
}

TEST_F(PresetFiles, CurvesRoundTripAndLowBytes) {
    BYTE curves[1024];
    for (int i = 0; i < 1024; ++i)
        curves[i] = static_cast<BYTE>(i * 7 + i / 256);
    const auto p = env_.Root() / "a.kzv";
    ASSERT_TRUE(WriteCurvesPresetFile(p, curves));
    const std::string text = Read(p);
    // The 19 characters of the tag, its CR LF and the CR LF of an empty line, which precedes each
    // curve.
    EXPECT_EQ(text.substr(0, 23), "Quorvist Curves 1.0\r\n\r\n");
    BYTE back[1024] = {};
    ASSERT_TRUE(ReadCurvesPresetFile(p, back));
    EXPECT_EQ(std::memcmp(back, curves, sizeof back), 0);

    // 300 is stored as its low byte; LF line ends are accepted.
    std::string lf = "Quorvist Curves 1.0\n";
    // Four curves of 16 rows with 16 numbers each fill the 1024 bytes.
    for (int c = 0; c < 4; ++c) {
        lf += "\n";
        for (int row = 0; row < 16; ++row)
            lf += "300 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n";
    }
    ASSERT_TRUE(ReadCurvesPresetFile(Write(lf), back));
    EXPECT_EQ(back[0], 44);
    // The very last number of the last row, so the whole file was taken in.
    EXPECT_EQ(back[1023], 15);

    // A row with fifteen numbers, or a missing curve, leaves the destination as it was.
    std::string bad = lf;
    // Only the last row is damaged, so 1008 good values come before it. back[0] must still stay 9
    // instead of turning into 44, which shows that nothing is copied out before the whole file has
    // been parsed.
    bad.replace(bad.rfind(" 15\n"), 4, "\n");
    back[0] = 9;
    EXPECT_FALSE(ReadCurvesPresetFile(Write(bad), back));
    EXPECT_FALSE(ReadCurvesPresetFile(Write(lf.substr(0, lf.size() / 2)), back));
    // Position 20 is just behind the tag's 19 characters and its line feed, so only the version
    // differs.
    EXPECT_FALSE(ReadCurvesPresetFile(Write("Quorvist Curves 1.1\n" + lf.substr(20)), back));
    EXPECT_EQ(back[0], 9);
}

TEST_F(PresetFiles, WritersReportFailureAndLeaveNoTemporaryFile) {
    BYTE curves[1024] = {};
    // The parent folder "no" does not exist, and the writer does not create it.
    EXPECT_FALSE(WriteCurvesPresetFile(env_.Root() / "no" / "such.kzv", curves));
    // A folder standing where the file should go is not replaced.
    const auto dir = env_.Dir("taken");
    std::ofstream(dir / "inside") << "x";
    LevelsRange r[4] = {};
    // Five values, because the same array is passed both as the four middle values and as the five
    // extras.
    double d[5] = {};
    EXPECT_FALSE(WriteHistogramPresetFile(dir, r, d, r, d));
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    for (const auto& e : std::filesystem::directory_iterator(env_.Root()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

}  // namespace

namespace {

// Damaged files of every kind: a reader answers false and leaves what it
// hands out as it was (the palette reader keeps to the count it announces), or
// true with every value in its range.
TEST_F(PresetFiles, DamagedFilesGiveFalseOrSaneValues) {
    const auto p = env_.Root() / "f";
    // A fixed seed gives the same damage in every run, so a failing round can be repeated. The
    // generator hands out its upper 16 bits because the low bits of such a sequence repeat after
    // short periods.
    std::uint32_t seed = 99;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    // A good file of each kind, to be damaged.
    std::string goods[3];
    {
        RGBQUAD palette[16];
        for (int i = 0; i < 16; ++i)
            palette[i] = {BYTE(i), BYTE(i * 2), BYTE(i * 3), 0};
        // All three kinds are written to the same path in turn, so each text is read back before
        // the next write replaces it.
        WritePaletteTextFile(p, palette, 16);
        goods[0] = Read(p);
        LevelsRange in[4] = {{0, 255}, {10, 200}, {5, 9}, {0, 2}},
                    out[4] = {{0, 255}, {1, 254}, {2, 253}, {3, 252}};
        double mid[4] = {0.5, 0.25, 0.75, 0.1}, extra[5] = {0.1, 0.05, 0.5, 0.4, 0.6};
        ASSERT_TRUE(WriteHistogramPresetFile(p, in, mid, out, extra));
        goods[1] = Read(p);
        BYTE curves[1024];
        for (int i = 0; i < 1024; ++i)
            curves[i] = BYTE(i * 5);
        ASSERT_TRUE(WriteCurvesPresetFile(p, curves));
        goods[2] = Read(p);
    }
    // Mostly digits, signs and separators, so that damaged text often still looks like numbers and
    // gets past the first checks.
    const std::string alphabet = "0123456789 -+.\r\n\tex";
    int successes[3] = {}, failures[3] = {};
    for (int i = 0; i < 300; ++i) {
        // As 3 and 5 share no factor, the noise rounds fall evenly on the kinds: 60 of 300 rounds,
        // 20 for each.
        std::string text = goods[i % 3];
        if (i % 5 == 0) {
            // The tag line, then noise.
            text.resize(text.find('\n') + 1);
            for (std::size_t n = next() % 3000; n > 0; --n)
                text += alphabet[next() % alphabet.size()];
        } else {
            // Cut short now and then; a few characters changed, added or removed.
            if (next() % 4 == 0)
                text.resize(next() % text.size());
            // One to three edits. The cut above or an erase may empty the text, and the size is
            // used as a divisor below, so the loop has to stop then.
            for (int k = 1 + int(next() % 3); k > 0 && !text.empty(); --k) {
                const std::size_t at = next() % text.size();
                const char c = alphabet[next() % alphabet.size()];
                // A third of the edits insert; the rest are split evenly between erasing and
                // overwriting, so each kind gets about a third.
                if (next() % 3 == 0)
                    text.insert(at, 1, c);
                else if (next() % 2 == 0)
                    text.erase(at, 1);
                else
                    text[at] = c;
            }
        }
        std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
        SCOPED_TRACE("round " + std::to_string(i));

        // 77 in the fourth byte must survive in every entry, even those whose colours were read.
        const RGBQUAD unset = {1, 2, 3, 77};
        RGBQUAD pal[256];
        std::fill(std::begin(pal), std::end(pal), unset);
        int count = -1;
        // All three readers get every text, so each also meets files carrying the tag of another
        // kind.
        const bool palOk = ReadPaletteTextFile(p, pal, count);
        ++(palOk ? successes : failures)[0];
        // A count still at -1 means the first line was refused, which cannot go with success.
        if (count == -1) {
            EXPECT_FALSE(palOk);
        } else {
            EXPECT_TRUE(count >= 2 && count <= 256) << count;
        }
        for (int e = 0; e < 256; ++e) {
            EXPECT_EQ(pal[e].rgbReserved, unset.rgbReserved) << e;
            // With count at -1 the whole table must be unchanged, so the comparison starts at 0.
            // Entries below an accepted count are not compared, because a file that breaks off
            // halfway may have filled some of them.
            if (e >= std::max(count, 0)) {
                ASSERT_EQ(std::memcmp(&pal[e], &unset, sizeof unset), 0) << e;
            }
        }

        LevelsRange in[4], out[4];
        double mid[4], extra[5];
        for (int c = 0; c < 4; ++c) {
            // -7 lies outside every accepted range, so a value left alone cannot be mistaken for
            // one that was read.
            in[c] = out[c] = {-7, -7};
            mid[c] = -7;
        }
        for (double& v : extra)
            v = -7;
        const bool histOk = ReadHistogramPresetFile(p, in, mid, out, extra);
        ++(histOk ? successes : failures)[1];
        for (int c = 0; c < 4; ++c) {
            if (histOk) {
                // The same least span of 2 as in the round trip: 253..255 passes, 254..255 does
                // not.
                for (const LevelsRange& r : {in[c], out[c]})
                    EXPECT_TRUE(r.low >= 0 && r.low + 2 <= r.high && r.high <= 255) << r.low << " " << r.high;
                EXPECT_TRUE(mid[c] >= 0.01 && mid[c] <= 0.99) << mid[c];
            } else {
                EXPECT_TRUE(in[c].low == -7 && in[c].high == -7 && out[c].low == -7 && out[c].high == -7);
                EXPECT_EQ(mid[c], -7);
            }
        }
        for (int k = 0; k < 5; ++k) {
            if (histOk) {
                // The limits differ by position: 0..0.2 for the first two extras, 0.01..0.99 for
                // the others.
                const double low = k < 2 ? 0.0 : 0.01, high = k < 2 ? 0.2 : 0.99;
                EXPECT_TRUE(extra[k] >= low && extra[k] <= high) << k << ": " << extra[k];
            } else {
                EXPECT_EQ(extra[k], -7);
            }
        }

        BYTE curves[1024];
        std::memset(curves, 0xA5, sizeof curves);
        const bool curvesOk = ReadCurvesPresetFile(p, curves);
        ++(curvesOk ? successes : failures)[2];
        // After a success any byte is a legal curve value, so only a refusal leaves something to
        // check: the fill pattern must be complete.
        if (!curvesOk) {
            EXPECT_TRUE(std::all_of(std::begin(curves), std::end(curves), [](BYTE b) { return b == 0xA5; }));
        }
    }
    // Each reader both took and refused files, so both branches above were checked.
    for (int k = 0; k < 3; ++k) {
        EXPECT_GT(successes[k], 0) << k;
        EXPECT_GT(failures[k], 0) << k;
    }
}

}  // namespace
