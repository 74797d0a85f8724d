// Palette building and the reduction entry points.
#include <gtest/gtest.h>

#include <cstring>

#include "colour/ColorQuantizer.h"
#include "colour/tests/QuantizerTestImages.h"
#include "common/Display.h"
#include "common/Palettes.h"
#include "common/Settings.h"
#include "platform/Registry.h"
#include "platform/testing/TestEnv.h"
#include "resources/Resource.h"

using namespace qtest;

namespace {

const Rgb kBlack{0, 0, 0};
const Rgb kWhite{255, 255, 255};

// The order of these colours matters to the callers: entries 0 to 7 open a larger palette and
// entries 8 to 15 close it.
std::vector<Rgb> WindowsColours() {
    RGBQUAD quads[16];
    CopyDefault16Palette(quads);
    return PaletteOf(quads, 16);
}

// The environment is declared before the quantizer, so it is constructed first and destroyed last;
// keep that order.
class Quantizer : public ::testing::Test {
protected:
    TestEnv env;
    C_ColorQuantizer q;

    // Reads the quantizer's own table, not the image's, so that a test can compare the two.
    std::vector<Rgb> Palette() const { return PaletteOf(q.GetPaletteEntries(), q.GetPaletteSize()); }
    std::string File(const std::string& name, const std::string& text) const {
        const auto path = env.Dir("pal") / name;
        WritePaletteFile(path, text);
        return path.string();
    }
};

// ---- Colour counts and the fixed entries -------------------------------------------------------

struct CountCase {
    int requested;
    BOOL windowsColors;
    int expected;
};

class ColourCount : public Quantizer, public ::testing::WithParamInterface<CountCase> {};

TEST_P(ColourCount, IsClampedToTheSupportedRange) {
    const CountCase c = GetParam();
    C_Image image;
    Make24(image, 97, 61, PhotoLike);
    // The second argument asks for true colour and the third for an optimised palette instead of
    // one from a file, so the file name stays empty. The colour count and the flag that reserves
    // entries for the Windows colours follow.
    ASSERT_TRUE(q.Reduce(image, FALSE, TRUE, c.requested, c.windowsColors, "", FALSE));
    EXPECT_FALSE(image.Is24Bit());
    EXPECT_EQ(image.GetColorCount(), c.expected);
    EXPECT_EQ(q.GetPaletteSize(), c.expected);
    EXPECT_EQ(PaletteOf(image.GetPalette(), c.expected), Palette());
}

// Without Windows colours the count is held to 2..256, so 1 and -5 both give 2. With them the
// lower limit is 16, the number of reserved entries: 10 is raised to 16, while 17 stays and leaves
// one entry for the image.
INSTANTIATE_TEST_SUITE_P(Counts, ColourCount,
                         ::testing::Values(CountCase{300, FALSE, 256}, CountCase{300, TRUE, 256},
                                           CountCase{1, FALSE, 2}, CountCase{-5, FALSE, 2},
                                           CountCase{10, TRUE, 16}, CountCase{17, TRUE, 17},
                                           CountCase{3, FALSE, 3}, CountCase{256, FALSE, 256}));

// The count of 1 is raised to 2, and black and white take both entries. No box is made, although
// the image holds neither colour.
TEST_F(Quantizer, TwoColoursAreBlackAndWhite) {
    C_Image image;
    Make24(image, 8, 8, [](int x, int) { return Rgb{x * 30, 90, 200}; });
    ASSERT_TRUE(q.Reduce(image, FALSE, TRUE, 1, FALSE, "", FALSE));
    EXPECT_EQ(Palette(), (std::vector<Rgb>{kBlack, kWhite}));
    EXPECT_EQ(q.GetBoxCount(), 0);
}

TEST_F(Quantizer, SixteenWindowsColoursTakeNoMedianCutEntry) {
    C_Image image;
    Make24(image, 97, 61, PhotoLike);
    ASSERT_TRUE(q.Reduce(image, FALSE, TRUE, 10, TRUE, "", TRUE));
    EXPECT_EQ(Palette(), WindowsColours());
    EXPECT_EQ(q.GetBoxCount(), 0);
}

TEST_F(Quantizer, WindowsColoursFrameTheMedianCutEntries) {
    C_Image image;
    Make24(image, 97, 61, PhotoLike);
    // Forty entries split into 8 Windows colours, 24 box colours at 8 to 31, and the other 8
    // Windows colours at 32 to 39.
    const int n = 40;
    ASSERT_TRUE(q.Reduce(image, FALSE, TRUE, n, TRUE, "", FALSE));
    const std::vector<Rgb> pal = Palette();
    const std::vector<Rgb> windows = WindowsColours();
    ASSERT_EQ(pal.size(), 40u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(pal[i], windows[i]) << i;
        EXPECT_EQ(pal[n - 8 + i], windows[8 + i]) << i;
    }
    // A rich image fills every entry between with a box colour.
    EXPECT_EQ(q.GetBoxCount(), n - 16);
    // An entry without a box stays black, while a box colour cannot be black, since the lowest
    // cell centre is 4 in each channel. Counting black here therefore counts unfilled entries.
    int zero = 0;
    for (int i = 8; i < n - 8; ++i)
        zero += pal[i] == kBlack;
    EXPECT_EQ(zero, 0);
}

TEST_F(Quantizer, OptimisedPalettesRunFromBlackToWhite) {
    const Rgb colours[] = {{128, 128, 128}, {255, 255, 255}, {0, 0, 0}, {10, 240, 30}};
    for (const int n : {2, 3, 50, 256}) {
        for (const Rgb& c : colours) {
            C_Image image;
            Make24(image, 16, 16, [&](int x, int y) {
                return (x + y) % 3 == 0 ? c : Rgb{x * 16, y * 16, 99};
            });
            ASSERT_TRUE(q.Reduce(image, FALSE, TRUE, n, FALSE, "", TRUE));
            const std::vector<Rgb> pal = Palette();
            ASSERT_EQ(static_cast<int>(pal.size()), n);
            EXPECT_EQ(pal.front(), kBlack) << n;
            EXPECT_EQ(pal.back(), kWhite) << n;
        }
    }
}

// The pixels all fall in one histogram cell, which cannot be cut, so the median cut stops at one
// box although 254 entries are free.
TEST_F(Quantizer, SolidImageGivesOneBoxAndKeepsTheOtherEntries) {
    C_Image image;
    Make24(image, 16, 8, [](int, int) { return Rgb{200, 100, 50}; });
    ASSERT_TRUE(q.Reduce(image, FALSE, TRUE, 256, FALSE, "", FALSE));
    EXPECT_EQ(q.GetBoxCount(), 1);
    const std::vector<Rgb> pal = Palette();
    ASSERT_EQ(pal.size(), 256u);
    EXPECT_EQ(pal[0], kBlack);
    // Cells are 8 levels wide: 200 is in cell 25, centre 25 * 8 + 4 = 204; 100 is in cell 12,
    // centre 100; 50 is in cell 6, centre 52.
    EXPECT_EQ(pal[1], (Rgb{204, 100, 52}));  // the centre of the colour's cell
    for (int i = 2; i < 255; ++i)
        ASSERT_EQ(pal[i], kBlack) << i;
    EXPECT_EQ(pal[255], kWhite);
    for (int index : Indices(image))
        ASSERT_EQ(index, 1);
}

// A count of 3 leaves one entry between black and white, so both cells must share a box. The 2
// added before the division is half the pixel count, for rounding; green is (4 * 4 + 2) / 4 = 4.
TEST_F(Quantizer, BoxColourIsTheCountWeightedMeanOfCellCentres) {
    // Three pixels in cell (0,0,0) and one in (1,0,0): red (3*4 + 12 + 2) / 4 = 6.
    C_Image image;
    Make24(image, 4, 1, [](int x, int) { return x == 3 ? Rgb{9, 0, 0} : Rgb{1, 2, 3}; });
    ASSERT_TRUE(q.Reduce(image, FALSE, TRUE, 3, FALSE, "", FALSE));
    EXPECT_EQ(Palette(), (std::vector<Rgb>{kBlack, {6, 4, 4}, kWhite}));
}

// Pixels at the listed histogram cells (value 8 * cell + 1 per channel).
void MakeCells(C_Image& image, const std::vector<Rgb>& cells) {
    // One pixel per listed cell, so each listed cell weighs the same. Cell 31 gives 249, which
    // still fits a byte.
    Make24(image, static_cast<int>(cells.size()), 1, [&](int x, int) {
        return Rgb{cells[x].r * 8 + 1, cells[x].g * 8 + 1, cells[x].b * 8 + 1};
    });
}

struct CutCase {
    const char* name;
    // Includes the black and white ends, so the median cut may make count - 2 boxes.
    int count;
    std::vector<Rgb> cells;
    std::vector<Rgb> palette;
};

// GoogleTest finds this overload by argument lookup and shows the case name in failures instead of
// a dump of the struct.
void PrintTo(const CutCase& c, std::ostream* os) {
    *os << c.name;
}

class MedianCut : public Quantizer, public ::testing::WithParamInterface<CutCase> {};

TEST_P(MedianCut, SplitsTheChosenBoxAndAppendsTheNewOne) {
    C_Image image;
    MakeCells(image, GetParam().cells);
    ASSERT_TRUE(q.Reduce(image, FALSE, TRUE, GetParam().count, FALSE, "", FALSE));
    EXPECT_EQ(Palette(), GetParam().palette);
}

// A dense cluster near black and two cells far apart at (31,31,*).
const std::vector<Rgb> kClusters = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0},   {3, 0, 0},
                                    {0, 1, 0}, {1, 1, 0}, {31, 31, 0}, {31, 31, 31}};

// In the cluster cases the first cut, on red, parts six near cells from two far ones, so it
// divides the extent and not the pixel count. With 3 boxes the far pair is cut next, on blue, and
// the six average to red (80 + 3) / 6 = 13. With 4 boxes the six are cut next, into red 0..1 and
// 2..3, giving red 8 and 24, and the far pair comes last. The lower half keeps its place in the
// list; the upper half is appended.
INSTANTIATE_TEST_SUITE_P(
    Cuts, MedianCut,
    ::testing::Values(
        // Red and green extents tie: red is cut.
        CutCase{"AxisTieCutsRed",
                4,
                {{0, 0, 0}, {3, 0, 0}, {0, 3, 0}, {3, 3, 0}},
                {{0, 0, 0}, {4, 16, 4}, {28, 16, 4}, {255, 255, 255}}},
        // Second cut with 2 of 3 boxes: the widest box, not the fullest.
        CutCase{"LateCutsTakeTheWidest",
                5,
                kClusters,
                {{0, 0, 0}, {13, 7, 4}, {252, 252, 4}, {252, 252, 252}, {255, 255, 255}}},
        // Second cut with 2 of 4 boxes: the fullest box first; new boxes go last.
        CutCase{"EarlyCutsTakeTheFullest",
                6,
                kClusters,
                {{0, 0, 0}, {8, 8, 4}, {252, 252, 4}, {24, 4, 4}, {252, 252, 252}, {255, 255, 255}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- True colour ------------------------------------------------------------------------------

TEST_F(Quantizer, TrueColourExpandsPaletteImagesAndKeeps24Bit) {
    const std::vector<Rgb> colours = {{1, 2, 3}, {250, 128, 7}, {40, 200, 90}};
    C_Image image;
    Make8(image, 5, 3, colours, [](int x, int y) { return (x + y) % 3; });
    ASSERT_TRUE(q.Reduce(image, TRUE, TRUE, 16, FALSE, "", TRUE));
    ASSERT_TRUE(image.Is24Bit());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(PixelOf(image, x, y), colours[(x + y) % 3]);

    const std::vector<BYTE> before(image.GetBits(), image.GetBits() + image.GetBitsSize());
    ASSERT_TRUE(q.Reduce(image, TRUE, TRUE, 16, FALSE, "", TRUE));
    ASSERT_TRUE(image.Is24Bit());
    EXPECT_EQ(std::vector<BYTE>(image.GetBits(), image.GetBits() + image.GetBitsSize()), before);

    // The direct call returns FALSE for an image that is already 24-bit, whereas Reduce above
    // treats the same state as success.
    EXPECT_FALSE(q.ExpandTo24Bit(image));
}

TEST_F(Quantizer, EmptyImagesAreRefused) {
    C_Image empty;
    EXPECT_FALSE(q.Reduce(empty, FALSE, TRUE, 256, FALSE, "", TRUE));
    EXPECT_FALSE(q.ReduceToFixedPalette(empty));
    EXPECT_FALSE(q.MapToPalette(empty));
    EXPECT_FALSE(q.ExpandTo24Bit(empty));
    EXPECT_FALSE(empty.IsValid());
}

// ---- Palette files ----------------------------------------------------------------------------

TEST_F(Quantizer, PaletteFileGivesThePaletteAndItsCount) {
    // The last colour is 250 and not 255, so a white entry forced in at the end would show.
    const std::vector<Rgb> colours = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {250, 250, 250}};
    const std::string path = File("five.pal", PaletteText(colours));
    C_Image image;
    Make24(image, 4, 1, [](int x, int) {
        const Rgb px[] = {{250, 10, 10}, {10, 240, 10}, {12, 12, 250}, {240, 240, 240}};
        return px[x];
    });
    // The file decides the palette: neither the requested 256 nor the Windows colours flag adds an
    // entry to its five.
    ASSERT_TRUE(q.Reduce(image, FALSE, FALSE, 256, TRUE, path, FALSE));
    EXPECT_EQ(Palette(), colours);
    EXPECT_EQ(image.GetColorCount(), 5);
    EXPECT_EQ(PaletteOf(image.GetPalette(), 5), colours);
    EXPECT_EQ(Indices(image), (std::vector<int>{1, 2, 3, 4}));
}

struct BadFile {
    const char* name;
    const char* text;  // null: no file at all
};

class BadPaletteFile : public Quantizer, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadPaletteFile, FallsBackToAnOptimisedPalette) {
    const BadFile c = GetParam();
    // A null text leaves the file unwritten, so the path names nothing.
    const std::string path = c.text ? File(c.name, c.text) : (env.Root() / "pal" / "missing.pal").string();
    C_Image image;
    Make24(image, 16, 8, [](int, int) { return Rgb{200, 100, 50}; });
    // The fallback takes the requested 64, not a count from the file. The solid image gives one
    // box, so the other entries between the ends must be black.
    ASSERT_TRUE(q.Reduce(image, FALSE, FALSE, 64, FALSE, path, TRUE));
    const std::vector<Rgb> pal = Palette();
    ASSERT_EQ(pal.size(), 64u);
    EXPECT_EQ(pal[0], kBlack);
    EXPECT_EQ(pal[1], (Rgb{204, 100, 52}));
    // Nothing the file held before its fault stays in the palette.
    for (int i = 2; i < 63; ++i)
        ASSERT_EQ(pal[i], kBlack) << i;
    EXPECT_EQ(pal[63], kWhite);
}

// The refused files have a count of 1 or 300, a count that is no number, a colour line that does
// not parse, or fewer colours than the count promises. The last two kinds hold three good colours
// before the fault, which would show in the palette if they were left there.
INSTANTIATE_TEST_SUITE_P(
    Files, BadPaletteFile,
    ::testing::Values(BadFile{"missing", nullptr}, BadFile{"empty", ""}, BadFile{"one", "1\r\n9 9 9\r\n"},
                      BadFile{"toomany", "300\r\n1 2 3\r\n"}, BadFile{"words", "many\r\n"},
                      BadFile{"badline", "5\r\n10 20 30\r\n40 50 60\r\n70 80 90\r\n1 2 x\r\n5 5 5\r\n"},
                      BadFile{"short", "4\r\n10 20 30\r\n40 50 60\r\n70 80 90\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Built-in palette -------------------------------------------------------------------------

TEST_F(Quantizer, FixedPaletteIsTheBuiltInOne) {
    RGBQUAD builtIn[256];
    CopyDefaultPalette(builtIn);
    const std::vector<Rgb> expected = PaletteOf(builtIn, 256);
    // Finds the entry equal to the test colour. Without an exact match the index check below would
    // depend on how distances are measured, so the test stops if there is none.
    int exact = -1;
    for (int i = 0; i < 256; ++i)
        if (expected[i] == Rgb{51, 102, 153})
            exact = i;
    ASSERT_GE(exact, 0);

    C_Image image;
    Make24(image, 23, 9, [](int, int) { return Rgb{51, 102, 153}; });
    ASSERT_TRUE(q.ReduceToFixedPalette(image));
    EXPECT_EQ(image.GetColorCount(), 256);
    EXPECT_EQ(PaletteOf(image.GetPalette(), 256), expected);
    EXPECT_EQ(Palette(), expected);
    for (int index : Indices(image))
        ASSERT_EQ(index, exact);
}

// ---- Global palette ---------------------------------------------------------------------------

TEST_F(Quantizer, GlobalPaletteIsSharedByEveryImage) {
    // Settings are written before LoadGlobalSettings reads them. Eight entries without Windows
    // colours leave six for boxes, enough for the four cells that the two images fill.
    WriteSettingIntNamed(IDS_SEC_COLORCONV, "GlobalDoDither", 0);
    WriteSettingIntNamed(IDS_SEC_COLORCONV, "GlobalNColorsPal", 8);
    WriteSettingIntNamed(IDS_SEC_COLORCONV, "GlobalUseWinColors", 0);
    C_Image red, blue;
    Make24(red, 8, 8, [](int x, int) { return x < 4 ? Rgb{250, 10, 10} : Rgb{240, 20, 20}; });
    Make8(blue, 6, 5, {{10, 10, 250}, {20, 30, 240}}, [](int x, int y) { return (x + y) & 1; });

    // The order matters: load the settings, count both images, build the palette once, then map
    // the images. An image left out of the histogram would find no entry made for its colours.
    q.LoadGlobalSettings();
    q.AddToHistogram(red);
    q.AddToHistogram(blue);
    q.BuildGlobalPalette();
    ASSERT_TRUE(q.MapToPalette(red));
    ASSERT_TRUE(q.MapToPalette(blue));
    q.FinishGlobalPalette();

    ASSERT_EQ(q.GetPaletteSize(), 8);
    ASSERT_EQ(red.GetColorCount(), 8);
    ASSERT_EQ(blue.GetColorCount(), 8);
    EXPECT_EQ(PaletteOf(red.GetPalette(), 8), Palette());
    EXPECT_EQ(PaletteOf(blue.GetPalette(), 8), Palette());
    EXPECT_EQ(Palette().front(), kBlack);
    EXPECT_EQ(Palette().back(), kWhite);
    // The limits show that each image kept its hue. With a palette built from one image alone, the
    // other would have no entry close to its own colours.
    for (int x = 0; x < 8; ++x) {
        const Rgb c = PixelOf(red, x, 3);
        EXPECT_GT(c.r, 200);
        EXPECT_LT(c.b, 40);
    }
    for (int x = 0; x < 6; ++x) {
        const Rgb c = PixelOf(blue, x, 2);
        EXPECT_GT(c.b, 200);
        EXPECT_LT(c.r, 40);
    }
}

TEST_F(Quantizer, GlobalPaletteFromFileAndItsFallback) {
    const std::vector<Rgb> colours = {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}};
    // A value of 0 makes the global palette come from the named file instead of the histogram.
    WriteSettingIntNamed(IDS_SEC_COLORCONV, "GlobalCreateOrReadPal", 0);
    WriteSettingIntNamed(IDS_SEC_COLORCONV, "GlobalDoDither", 0);
    WriteSettingStringNamed(IDS_SEC_COLORCONV, "GlobalPalFileName", File("three.pal", PaletteText(colours)));
    C_Image image;
    Make24(image, 3, 1, [](int x, int) { return x == 0 ? Rgb{240, 9, 9} : Rgb{9, 9, 240}; });
    q.LoadGlobalSettings();
    q.AddToHistogram(image);
    q.BuildGlobalPalette();
    ASSERT_TRUE(q.MapToPalette(image));
    EXPECT_EQ(Palette(), colours);
    EXPECT_EQ(Indices(image), (std::vector<int>{1, 2, 2}));

    // Without the file the count is clamped and the palette optimised.
    WriteSettingStringNamed(IDS_SEC_COLORCONV, "GlobalPalFileName", (env.Root() / "gone.pal").string());
    // The count of 4 is raised to 16, because GlobalUseWinColors is not written in this test and
    // is on by default. That leaves no entry for the image's own red and blue.
    WriteSettingIntNamed(IDS_SEC_COLORCONV, "GlobalNColorsPal", 4);
    C_Image other;
    Make24(other, 3, 1, [](int x, int) { return x == 0 ? Rgb{240, 9, 9} : Rgb{9, 9, 240}; });
    q.LoadGlobalSettings();
    q.AddToHistogram(other);
    q.BuildGlobalPalette();
    ASSERT_TRUE(q.MapToPalette(other));
    EXPECT_EQ(q.GetPaletteSize(), 16);  // Windows colours by default
    EXPECT_EQ(Palette(), WindowsColours());
}

// ---- Settings and display ---------------------------------------------------------------------

TEST_F(Quantizer, SaveSettingsChooseTheReduction) {
    C_Image image;
    Make24(image, 40, 30, [](int x, int y) { return Rgb{x * 5, 100 + y * 4, 60}; });
    C_Image copy;
    // Copied first, because the reduction changes the image in place.
    ASSERT_TRUE(copy.Copy(&image));

    // Defaults: optimised, dithered, framed by the Windows colours.
    ASSERT_TRUE(q.ReduceForSave(image));
    ASSERT_FALSE(image.Is24Bit());
    EXPECT_EQ(q.GetPaletteSize(), 256);
    // Entry 1 tells the two kinds of palette apart: with the Windows frame it is this dark red,
    // without the frame it is the first box colour.
    EXPECT_EQ(Palette()[1], (Rgb{128, 0, 0}));

    WriteSettingIntNamed(IDS_SEC_COLORCONV, "SaveUseWinColors", 0);
    ASSERT_TRUE(q.ReduceForSave(copy));
    EXPECT_NE(Palette()[1], (Rgb{128, 0, 0}));
    EXPECT_EQ(Palette()[255], kWhite);

    // A palette image is left as it is.
    const std::vector<int> before = Indices(copy);
    // With the flag on again, a reduction would bring dark red back to entry 1. Its absence below
    // shows that the quantizer's palette was left alone too.
    WriteSettingIntNamed(IDS_SEC_COLORCONV, "SaveUseWinColors", 1);
    ASSERT_TRUE(q.ReduceForSave(copy));
    EXPECT_EQ(Indices(copy), before);
    EXPECT_NE(Palette()[1], (Rgb{128, 0, 0}));
}

TEST_F(Quantizer, SettingsOfAnySectionAreRead) {
    const std::vector<Rgb> colours = {{0, 0, 0}, {0, 255, 0}};
    // A value of 0 selects the file. The "Win" key is never written, and its default does not
    // matter because the file decides the palette.
    WriteProfileInt("Custom", "Opt", 0);
    WriteProfileInt("Custom", "Dither", 0);
    WriteProfileString("Custom", "File", File("two.pal", PaletteText(colours)));
    C_Image image;
    Make24(image, 4, 4, [](int, int) { return Rgb{10, 200, 10}; });
    ASSERT_TRUE(q.ReduceBySettings(image, "Custom", "Opt", "Dither", "File", "Win"));
    EXPECT_EQ(Palette(), colours);
    for (int index : Indices(image))
        EXPECT_EQ(index, 1);
}

TEST_F(Quantizer, ColorDepthSettingsChooseTheReduction) {
    C_Image image;
    Make8(image, 4, 2, {{10, 20, 30}, {200, 100, 0}}, [](int x, int) { return x & 1; });
    // Defaults: true colour.
    ASSERT_TRUE(q.ReduceForColorDepth(image));
    ASSERT_TRUE(image.Is24Bit());
    EXPECT_EQ(PixelOf(image, 1, 0), (Rgb{200, 100, 0}));

    // TrueColor has to be off for the other keys to count. The image is 24-bit by now, so the
    // second call starts from true colour.
    WriteSettingIntNamed(IDS_SEC_COLORDEPTH, "TrueColor", 0);
    WriteSettingIntNamed(IDS_SEC_COLORDEPTH, "NColorsPal", 8);
    WriteSettingIntNamed(IDS_SEC_COLORDEPTH, "UseWinColors", 0);
    WriteSettingIntNamed(IDS_SEC_COLORDEPTH, "DoDither", 0);
    ASSERT_TRUE(q.ReduceForColorDepth(image));
    ASSERT_FALSE(image.Is24Bit());
    EXPECT_EQ(image.GetColorCount(), 8);
    EXPECT_EQ(Palette().front(), kBlack);
    EXPECT_EQ(Palette().back(), kWhite);
}

class ReduceTo256 : public Quantizer {
protected:
    // The depth is set through a free function, so it can outlive the fixture. TearDown also runs
    // after a failed ASSERT, which keeps a forced depth out of later tests.
    void TearDown() override { SetDisplayDepthForTesting(0); }
};

TEST_F(ReduceTo256, ReducesOnlyWithoutDirectColour) {
    C_Image image;
    Make24(image, 97, 61, PhotoLike);
    const std::vector<BYTE> before(image.GetBits(), image.GetBits() + image.GetBitsSize());

    // At 24 bits the call succeeds and changes nothing, so the same image can serve for the 8-bit
    // case below.
    SetDisplayDepthForTesting(24);
    ASSERT_TRUE(q.ReduceTo256(image));
    ASSERT_TRUE(image.Is24Bit());
    EXPECT_EQ(std::vector<BYTE>(image.GetBits(), image.GetBits() + image.GetBitsSize()), before);

    SetDisplayDepthForTesting(8);
    ASSERT_TRUE(q.ReduceTo256(image));
    ASSERT_FALSE(image.Is24Bit());
    EXPECT_EQ(image.GetColorCount(), 256);
    // No Windows colours: a box colour follows black.
    EXPECT_NE(Palette()[1], (Rgb{128, 0, 0}));
    EXPECT_EQ(Palette()[255], kWhite);

    // Palette images are never touched.
    const std::vector<int> indices = Indices(image);
    // The depth is still 8, so what stops the reduction here is that the image already has a
    // palette.
    ASSERT_TRUE(q.ReduceTo256(image));
    EXPECT_EQ(Indices(image), indices);
}

}  // namespace
