// Running filter plug-ins: the pixels they are given (interleaved planes,
// single planes, padding, sampling rates, the background outside the mask),
// what is written back and recorded for undo, cancelling with Esc, and the
// messages of their results.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "effects/plugins/PiPLScanner.h"
#include "effects/plugins/PlugInResults.h"
#include "effects/plugins/PlugInSearch.h"
#include "effects/plugins/tests/PiPLBytes.h"
#include "effects/plugins/tests/PlugInRunSupport.h"
#include "image/BlendTables.h"
#include "platform/testing/TestEnv.h"
#include "platform/tests/PeBuilder.h"

namespace filter_plugin_run_test {

using namespace plugin_run_support;

// The box type expected beside each failure text. In Win32 terms it is an OK box with the warning
// icon, so a change of icon or buttons fails the tests as surely as a change of wording.
constexpr UINT kWarningBox = 0x30;
// Shared by the tests in which the host itself refuses a request. The result table further down
// spells the same text out for error codes that a plug-in returns.
const std::string kInvalidParameter = "Invalid parameter";

// The result expected of the invert and slow plug-ins at a fully opaque pixel, channel by channel:
// {200, 100, 50} gives {55, 155, 205}. Where the mask is partial the result is a blend, and the
// odd-width test computes that itself.
std::array<int, 3> Inverted(std::array<int, 3> rgb) {
    return {255 - rgb[0], 255 - rgb[1], 255 - rgb[2]};
}

class FilterPlugInRunTest : public ::testing::Test {
protected:
    // The members, image among them, are constructed before this runs, but the DIB layout and the
    // blend tables are set up only here. Layers are therefore made in the test bodies and not in a
    // constructor.
    void SetUp() override {
        InitDibLayout();
        BuildLookupTables();
        host.active = &image;
    }

    RecordingHost host;
    // Declared after host because it takes its address. Members are destroyed in reverse order, so
    // the scope ends while the host it refers to still exists.
    HostScope scope{&host};
    TestImage image;
};

// Covers a whole successful run: the selector calls in their counts, the pixels, the undo record,
// the label, the progress display and the clean-up. The later tests check only what differs from
// this one.
TEST_F(FilterPlugInRunTest, InvertGetsInterleavedRgbTilesAndWritesBackThroughTheMask) {
    image.MakeLayer(40, 30);
    // Columns 30 and beyond are transparent: the result never reaches them.
    for (int y = 0; y < 30; ++y)
        for (int x = 30; x < 40; ++x)
            *image.alpha.GetPixelAddress(x, y) = 0;
    // The run writes into image.layer itself, so the expected pixels have to come from a copy
    // taken beforehand.
    C_Image before;
    ASSERT_TRUE(before.Copy(&image.layer));
    TestPlugIn invert("qv_run_plugin_invert");
    invert.probe->tileRows = 7;

    ASSERT_TRUE(invert.plugIn.Run(&image));

    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            EXPECT_EQ(Rgb(image.layer, x, y), x < 30 ? Inverted(Rgb(before, x, y)) : Rgb(before, x, y));
        }
    EXPECT_EQ(invert.probe->calls[kFilterSelectorParameters], 1);
    EXPECT_EQ(invert.probe->calls[kFilterSelectorPrepare], 1);
    EXPECT_EQ(invert.probe->calls[kFilterSelectorStart], 1);
    EXPECT_EQ(invert.probe->calls[kFilterSelectorContinue], 5);  // 30 rows in tiles of 7
    EXPECT_EQ(invert.probe->calls[kFilterSelectorFinish], 1);
    EXPECT_EQ(invert.probe->parametersSet, 0);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(image.labels, (std::vector<std::string>{"Plug-in (qv_run_plugin_invert) on Image"}));
    // One undo record covers the whole 40 x 30 layer, although the mask lets only columns 0 to 29
    // change. The rectangle follows the filtered area, not the pixels that turn out different.
    ASSERT_EQ(image.layerPushes.size(), 1u);
    EXPECT_EQ(CRect(image.layerPushes[0]), CRect(0, 0, 40, 30));
    EXPECT_TRUE(image.floatingPushes.empty());
    EXPECT_EQ(image.invalidatedLayers, (std::vector<int>{2}));
    ASSERT_FALSE(host.percents.empty());
    EXPECT_EQ(host.percents.back(), 100);
    EXPECT_EQ(host.progressCreated, 1);
    EXPECT_EQ(host.progressDestroyed, 1);
    // Back at 0 after the run, so whatever the run raised it has lowered again. The test for
    // unknown selection states checks the same on a path that leaves early.
    EXPECT_EQ(host.waitDepth, 0);
    // The module is loaded only for the run; no plug-in is current after it.
    EXPECT_EQ(invert.plugIn.m_entryPoint, nullptr);
    EXPECT_EQ(GetCurrentPlugIn(), nullptr);
}

// The plug-in reads plane 1 and its output lands in plane 0: a pixel {r, g, b} becomes {g, g, b}.
// This shows that the planes for input and for output are chosen separately and that planes not
// asked for keep their values.
TEST_F(FilterPlugInRunTest, OnePlaneRequestGetsTheGreenPlaneAlone) {
    image.MakeLayer(12, 9);
    C_Image before;
    ASSERT_TRUE(before.Copy(&image.layer));
    TestPlugIn onePlane("qv_run_plugin_one_plane");

    ASSERT_TRUE(onePlane.plugIn.Run(&image));

    const TestProbe& probe = *onePlane.probe;
    EXPECT_EQ(probe.inLayerPlanes, 1);
    // With one plane a pixel takes one byte, so a row is 12 bytes and the 9 rows make 108. Pixel
    // (x, y) is then simply at y * 12 + x.
    EXPECT_EQ(probe.inColumnBytes, 1);
    EXPECT_EQ(probe.inRowBytes, 12);
    ASSERT_EQ(probe.inBytes, 12 * 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x) {
            const auto rgb = Rgb(before, x, y);
            EXPECT_EQ(probe.input[y * 12 + x], rgb[1]);
            EXPECT_EQ(Rgb(image.layer, x, y), (std::array<int, 3>{rgb[1], rgb[1], rgb[2]}));
        }
}

// The plane range is known only once the start call has returned, so the refusal comes between
// start and the first continue. Nothing may reach the layer, the undo list or the label.
TEST_F(FilterPlugInRunTest, FourPlanesOfAnRgbImageStopTheRunWithInvalidParameter) {
    image.MakeLayer(10, 10);
    const std::string before = Bytes(image.layer);
    TestPlugIn fourPlanes("qv_run_plugin_four_planes");

    EXPECT_FALSE(fourPlanes.plugIn.Run(&image));

    EXPECT_EQ(host.boxes, std::vector<std::string>{kInvalidParameter});
    EXPECT_EQ(host.boxTypes, std::vector<UINT>{kWarningBox});
    EXPECT_EQ(fourPlanes.probe->calls[kFilterSelectorContinue], 0);
    // The start call succeeded, so finish still runs.
    EXPECT_EQ(fourPlanes.probe->calls[kFilterSelectorFinish], 1);
    EXPECT_EQ(Bytes(image.layer), before);
    EXPECT_TRUE(image.layerPushes.empty());
    EXPECT_TRUE(image.labels.empty());
}

// An RGB image has planes 0 to 2 and a grey one only plane 0. A request fails when either end lies
// outside that range or when low is above high, as in 2..1. For grey, 1..1 fails although it asks
// for a single plane, and so does -1..-1.
TEST_F(FilterPlugInRunTest, PlanesTheImageDoesNotHaveAreRefused) {
    struct Row {
        bool rgb;
        std::int16_t low, high;
        bool runs;
    };
    for (const Row row : {Row{true, 0, 2, true}, Row{true, 1, 1, true}, Row{true, 2, 4, false},
                          Row{true, -1, 1, false}, Row{true, 2, 1, false}, Row{false, 0, 1, false},
                          Row{false, 1, 1, false}, Row{false, -1, -1, false}}) {
        SCOPED_TRACE(std::to_string(row.rgb) + ": " + std::to_string(row.low) + ".." +
                     std::to_string(row.high));
        // Each row gets its own host and image, so the boxes compared at the end of the row hold
        // nothing from the rows before it.
        RecordingHost rowHost;
        HostScope rowScope(&rowHost);
        TestImage rowImage;
        rowImage.MakeLayer(5, 5);
        // MakeLayer still comes first to build the rest of the image. Only the layer's pixels are
        // then replaced, at the same 5 x 5 size, so the other parts still fit.
        if (!row.rgb) {
            ASSERT_TRUE(rowImage.layer.CreateGrey(5, 5));
            rowImage.layer.FillBits(90);
        }
        TestPlugIn planes("qv_run_plugin_four_planes");
        planes.probe->lowPlane = row.low;
        planes.probe->highPlane = row.high;
        EXPECT_EQ(planes.plugIn.Run(&rowImage), row.runs ? TRUE : FALSE);
        EXPECT_EQ(rowHost.boxes,
                  row.runs ? std::vector<std::string>{} : std::vector<std::string>{kInvalidParameter});
    }
}

// 32006 x 32005 x 3 is 3,073,056,090 bytes, which exceeds the limit and also the range of a signed
// 32-bit int, while each side still fits in 16 bits. Padding is set to 0, a value that is accepted
// elsewhere, so only the size can cause the refusal.
TEST_F(FilterPlugInRunTest, ABufferAboveTheLimitIsOutOfMemory) {
    image.MakeLayer(6, 5);
    TestPlugIn padding("qv_run_plugin_padding");
    padding.probe->padding = 0;
    padding.probe->grow = 32000;  // 32006 x 32005 pixels of 3 bytes: above 1 GiB
    EXPECT_FALSE(padding.plugIn.Run(&image));
    EXPECT_EQ(host.boxes, std::vector<std::string>{"Not enough available memory!"});
    EXPECT_EQ(padding.probe->calls[kFilterSelectorContinue], 0);
}

// Growing a 6 x 5 request by 1 adds column 6 and row 5, which lie outside the image. Paddings 0
// and 255 fill them with that value, -1 repeats the nearest edge pixel, and -3 turns the request
// into an error before any continue call.
TEST_F(FilterPlugInRunTest, RequestsPastTheImageArePaddedAsAsked) {
    struct Row {
        std::int16_t padding;
        bool runs;
    };
    for (const Row row : {Row{0, true}, Row{255, true}, Row{-1, true}, Row{-3, false}}) {
        SCOPED_TRACE(row.padding);
        RecordingHost rowHost;
        HostScope rowScope(&rowHost);
        TestImage rowImage;
        rowImage.MakeLayer(6, 5);
        rowHost.active = &rowImage;
        TestPlugIn padding("qv_run_plugin_padding");
        padding.probe->padding = row.padding;
        padding.probe->grow = 1;

        EXPECT_EQ(padding.plugIn.Run(&rowImage), row.runs ? TRUE : FALSE);

        if (!row.runs) {
            EXPECT_EQ(rowHost.boxes, std::vector<std::string>{kInvalidParameter});
            EXPECT_EQ(padding.probe->calls[kFilterSelectorContinue], 0);
            continue;
        }
        EXPECT_TRUE(rowHost.boxes.empty());
        // Rows are packed without alignment: 7 pixels of 3 bytes are 21 bytes, not 24, and 6 rows
        // make 126.
        ASSERT_EQ(padding.probe->inRowBytes, 7 * 3);
        ASSERT_EQ(padding.probe->inBytes, 7 * 3 * 6);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 7; ++x) {
                SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
                const BYTE* got = &padding.probe->input[(y * 7 + x) * 3];
                std::array<int, 3> expected;
                // Inside the image the input equals the layer, which can be read after the run
                // because this plug-in writes no output. Outside it with -1 the coordinates are
                // clamped, so the corner (6, 5) takes pixel (5, 4).
                if (x < 6 && y < 5)
                    expected = Rgb(rowImage.layer, x, y);
                else if (row.padding == -1)
                    expected = Rgb(rowImage.layer, std::min(x, 5), std::min(y, 4));
                else
                    expected = {row.padding, row.padding, row.padding};
                EXPECT_EQ((std::array<int, 3>{got[0], got[1], got[2]}), expected);
            }
    }
}

// At rate 2 the 200 x 200 layer arrives as 100 x 100 pixels, 300 bytes a row. Sample (x, y) is
// exactly pixel (2x, 2y), without averaging: sample 99 comes from column 198, and column 199 is
// never delivered.
TEST_F(FilterPlugInRunTest, RateTwoGivesEverySecondPixel) {
    image.MakeLayer(200, 200);
    TestPlugIn rate("qv_run_plugin_rate");

    ASSERT_TRUE(rate.plugIn.Run(&image));

    ASSERT_EQ(rate.probe->inRowBytes, 300);
    ASSERT_EQ(rate.probe->inBytes, 30000);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const BYTE* got = &rate.probe->input[y * 300 + x * 3];
            // An assertion that ends the test at the first mismatch, since a wrong step would
            // otherwise report up to 10,000 pixels.
            ASSERT_EQ((std::array<int, 3>{got[0], got[1], got[2]}), Rgb(image.layer, 2 * x, 2 * y))
                << x << "," << y;
        }
}

TEST_F(FilterPlugInRunTest, EscEndsTheRunWithoutAMessageAndChangesNothing) {
    // Esc found by the plug-in's own test-abort poll, or by the host's advance.
    struct Row {
        int escapeAfter;
        int continueCalls;
    };
    // With 3 the host's advance gets past its own look at Esc, and the plug-in's polling finds it
    // during the single continue call. With 0 Esc is there at the first look, so the advance ends
    // the run before any continue call. Finish runs once in both cases because start succeeded.
    for (const Row row : {Row{3, 1}, Row{0, 0}}) {
        SCOPED_TRACE(row.escapeAfter);
        RecordingHost rowHost;
        HostScope rowScope(&rowHost);
        TestImage rowImage;
        rowImage.MakeLayer(16, 16);
        const std::string before = Bytes(rowImage.layer);
        TestPlugIn slow("qv_run_plugin_slow");
        slow.probe->abortPolls = 1000;
        // A named object, so that it stays in force through Run and ends with the row.
        EscapeAfter escape(row.escapeAfter);

        EXPECT_FALSE(slow.plugIn.Run(&rowImage));

        EXPECT_TRUE(rowHost.boxes.empty());
        EXPECT_EQ(Bytes(rowImage.layer), before);
        EXPECT_TRUE(rowImage.layerPushes.empty());
        EXPECT_TRUE(rowImage.labels.empty());
        EXPECT_TRUE(slow.plugIn.IsAborted());
        EXPECT_EQ(slow.probe->calls[kFilterSelectorContinue], row.continueCalls);
        EXPECT_EQ(slow.probe->calls[kFilterSelectorFinish], 1);
        // Only the row that reaches a continue call can show the answer the plug-in got. Fewer
        // than 1000 polls means the plug-in stopped because of that answer and not because its
        // loop ran out.
        if (row.continueCalls > 0) {
            EXPECT_EQ(slow.probe->abortAnswer, 1);
            EXPECT_LT(slow.probe->polls, 1000);
        }
        EXPECT_EQ(rowHost.progressDestroyed, 1);
    }
}

// The counterpart of the Esc test: all 50 polls are answered 0 and the filter completes. Checking
// the last pixel (7, 7) is enough to show that the output was written.
TEST_F(FilterPlugInRunTest, WithoutEscTheSlowFilterRunsToTheEnd) {
    image.MakeLayer(8, 8);
    C_Image before;
    ASSERT_TRUE(before.Copy(&image.layer));
    TestPlugIn slow("qv_run_plugin_slow");
    slow.probe->abortPolls = 50;
    EscapeAfter never(-1);

    ASSERT_TRUE(slow.plugIn.Run(&image));

    EXPECT_EQ(slow.probe->polls, 50);
    EXPECT_EQ(slow.probe->abortAnswer, 0);
    EXPECT_EQ(Rgb(image.layer, 7, 7), Inverted(Rgb(before, 7, 7)));
}

// Any result other than 0 stops the run, whichever call returns it. Negative results show a text,
// except -128 (cancel); a positive one such as 1 stops without a box. Result -30904 shows the
// plug-in's own text, here "Lamp broken".
TEST_F(FilterPlugInRunTest, ResultsShowTheirMessagesAndStopTheRun) {
    struct Row {
        std::int16_t selector;
        std::int16_t result;
        const char* message;  // null: none
        int finishCalls;
    };
    // The last column is 0 for failures up to and including start, because finish is owed only
    // after a start that succeeded. The finish rows have 1, the failing call itself. Code -7
    // stands for codes without a text of their own.
    const Row rows[] = {
        {kFilterSelectorParameters, -30904, "Lamp broken", 0},
        {kFilterSelectorPrepare, -108, "Not enough available memory!", 0},
        {kFilterSelectorStart, -111, "Not enough available memory!", 0},
        {kFilterSelectorStart, -30903,
         "This plug-in filter tryed to sample an illegal point (outside image bounds).", 0},
        {kFilterSelectorStart, -30902, "This plug-in requires column step options not provided by Quorvista.",
         0},
        {kFilterSelectorStart, -30901, "A requested property could not be found.", 0},
        {kFilterSelectorStart, -30900,
         "This plug-in filter requires a property or capabilty not available in Quorvista.", 0},
        {kFilterSelectorStart, -30101, "This plug-in filter does not support this type of image.", 0},
        {kFilterSelectorStart, -30100, "A problem with the plug-in filter interface was detected.", 0},
        {kFilterSelectorStart, -22222,
         "This plug-in filter caused an exception error. It is not safe to try to use it again.", 0},
        {kFilterSelectorStart, -128, nullptr, 0},
        {kFilterSelectorStart, -50, "Invalid parameter", 0},
        {kFilterSelectorStart, -109, "Invalid parameter", 0},
        {kFilterSelectorStart, -45, "Sharing violation", 0},
        {kFilterSelectorStart, -46, "Sharing violation", 0},
        {kFilterSelectorStart, -43, "File not found", 0},
        {kFilterSelectorStart, -39, "File contents ended before image data was completely defined", 0},
        {kFilterSelectorStart, -36, "Error when seeking information in file", 0},
        {kFilterSelectorStart, -34, "Error writing file (disk full?)", 0},
        {kFilterSelectorStart, -20, "Error writing file (disk full?)", 0},
        {kFilterSelectorStart, -23, "Error trying to open the requested file", 0},
        {kFilterSelectorStart, -19, "Error reading file (file damaged?)", 0},
        {kFilterSelectorStart, -7, "Unknown error", 0},
        {kFilterSelectorStart, 1, nullptr, 0},
        {kFilterSelectorFinish, -50, "Invalid parameter", 1},
        {kFilterSelectorFinish, -128, nullptr, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.selector) + ": " + std::to_string(row.result));
        RecordingHost rowHost;
        HostScope rowScope(&rowHost);
        TestImage rowImage;
        rowImage.MakeLayer(4, 4);
        TestPlugIn failing("qv_run_plugin_failing");
        failing.probe->failSelector = row.selector;
        failing.probe->failResult = row.result;

        EXPECT_FALSE(failing.plugIn.Run(&rowImage));

        EXPECT_EQ(rowHost.boxes,
                  row.message ? std::vector<std::string>{row.message} : std::vector<std::string>{});
        if (row.message) {
            EXPECT_EQ(rowHost.boxTypes, std::vector<UINT>{kWarningBox});
        }
        EXPECT_EQ(failing.probe->calls[kFilterSelectorFinish], row.finishCalls);
        EXPECT_EQ(failing.probe->calls[kFilterSelectorPrepare],
                  row.selector == kFilterSelectorParameters ? 0 : 1);
        // This holds for the finish rows too: the image is changed and the undo record made only
        // after finish has returned 0, so an error at the very end still leaves the layer alone.
        EXPECT_TRUE(rowImage.layerPushes.empty());
    }
}

// Without a record, or with a null errorString as in the zeroed record, the message falls back to
// "Unknown error". Results 0 and 12 show nothing, so five calls leave three boxes.
TEST_F(FilterPlugInRunTest, TheErrorTextNeedsARecordAndAPointer) {
    ShowPlugInResult(kPlugInErrReportString, nullptr);
    FilterRecord record{};
    ShowPlugInResult(kPlugInErrReportString, &record);
    // A length-prefixed string: the first byte says 3, so only "Abc" of "Abcdef" is shown. The
    // literal is split because A to F are hex digits, and in one piece the \x escape would take in
    // all the letters.
    static unsigned char text[] =
        "\x03"
        "Abcdef";
    record.errorString = text;
    ShowPlugInResult(kPlugInErrReportString, &record);
    ShowPlugInResult(0, &record);
    ShowPlugInResult(12, &record);
    EXPECT_EQ(host.boxes, (std::vector<std::string>{"Unknown error", "Unknown error", "Abc"}));
}

// With no failing selector set, this plug-in returns success and writes nothing. The run doesn't
// compare pixels to decide whether to record undo, so one layer record is still made.
TEST_F(FilterPlugInRunTest, APlugInThatSucceedsButChangesNothingIsStillAppliedWithUndo) {
    image.MakeLayer(4, 4);
    const std::string before = Bytes(image.layer);
    TestPlugIn failing("qv_run_plugin_failing");
    EXPECT_TRUE(failing.plugIn.Run(&image));
    EXPECT_EQ(Bytes(image.layer), before);
    EXPECT_EQ(image.layerPushes.size(), 1u);
}

// When the layered image refuses the undo record, the run fails with the memory message and the
// layer stays byte for byte as it was. A change that can't be undone must not remain.
TEST_F(FilterPlugInRunTest, AnUndoRecordThatCannotBeMadeShowsTheMemoryMessage) {
    image.MakeLayer(4, 4);
    image.pushResult = FALSE;
    const std::string before = Bytes(image.layer);
    TestPlugIn invert("qv_run_plugin_invert");
    EXPECT_FALSE(invert.plugIn.Run(&image));
    EXPECT_EQ(host.boxes, std::vector<std::string>{"Not enough available memory!"});
    EXPECT_EQ(Bytes(image.layer), before);
}

// The file is copied and then deleted, so the path is well formed but leads nowhere when Run comes
// to load it, as with a palette entry whose file has since gone.
TEST_F(FilterPlugInRunTest, ADeletedPlugInFailsToLoad) {
    TestEnv env;
    image.MakeLayer(4, 4);
    TestPlugIn invert("qv_run_plugin_invert");
    const std::filesystem::path copy = env.Root() / "Gone.8bf";
    std::filesystem::copy_file(invert.path, copy);
    invert.plugIn.m_path = copy.string();
    std::filesystem::remove(copy);

    EXPECT_FALSE(invert.plugIn.Run(&image));

    EXPECT_EQ(host.boxes, std::vector<std::string>{"Plug-in filter failed to load."});
    EXPECT_EQ(host.boxTypes, std::vector<UINT>{kWarningBox});
    EXPECT_TRUE(image.layerPushes.empty());
}

TEST_F(FilterPlugInRunTest, AWindowsPlugInIsListedButFailsToLoad) {
    TestEnv env;
    image.MakeLayer(4, 4);
    const std::string before = Bytes(image.layer);
    const std::filesystem::path path = env.Root() / "Windows.8bf";
    {
        // A Windows library with a PiPL resource, built in memory. The name is length-prefixed:
        // \x07 counts the seven letters of "Windows", and the escape ends there because W is not a
        // hex digit.
        const std::vector<std::uint8_t> pe = pe_builder::BuildPe(
            {true,
             {{"PIPL", "#16000", PiPLBytes().Add(kPiPLKeyName, "\x07Windows").AddFilter().Build()}},
             {"PluginMain"},
             std::nullopt});
        // The enclosing block closes the stream, so all bytes are in the file before the scanner
        // opens it.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(pe.data()), static_cast<std::streamsize>(pe.size()));
    }
    C_PiPLScanner scanner;
    PlugInList entries;
    scanner.SetTarget(&entries);
    // Scanning reads the description out of the file's bytes and does not load the library. That
    // is why the entry is listed here although Run can't load it.
    ASSERT_EQ(scanner.ScanFile(path.string(), TRUE), 0);
    scanner.Reset();
    ASSERT_EQ(entries.size(), 1u);

    EXPECT_FALSE(entries[0]->Run(&image));

    EXPECT_EQ(host.boxes, std::vector<std::string>{"Plug-in filter failed to load."});
    EXPECT_EQ(host.boxTypes, std::vector<UINT>{kWarningBox});
    EXPECT_EQ(Bytes(image.layer), before);
}

// The library itself opens, but the named entry is not in it. Load alone returns FALSE without a
// message; the one box comes from Run, which makes its own attempt to load. The entry pointer must
// be null after the failure, since it marks whether the plug-in is loaded.
TEST_F(FilterPlugInRunTest, AMissingEntryFailsToLoadAndUnloads) {
    image.MakeLayer(4, 4);
    TestPlugIn invert("qv_run_plugin_invert");
    invert.plugIn.m_entryName = "NoSuchEntry";
    EXPECT_FALSE(invert.plugIn.Load());
    EXPECT_EQ(invert.plugIn.m_entryPoint, nullptr);
    EXPECT_FALSE(invert.plugIn.Run(&image));
    EXPECT_EQ(host.boxes, std::vector<std::string>{"Plug-in filter failed to load."});
}

// About loads the module, makes the single call and unloads it again, without needing a layer.
// Unlike Run it reports a file that can't be loaded only by its FALSE, with no box.
TEST_F(FilterPlugInRunTest, AboutCallsSelectorZeroWithItsOwnRecord) {
    TestPlugIn invert("qv_run_plugin_invert");
    EXPECT_TRUE(invert.plugIn.About());
    EXPECT_EQ(invert.probe->calls[kFilterSelectorAbout], 1);
    EXPECT_EQ(invert.plugIn.m_entryPoint, nullptr);
    TestPlugIn failing("qv_run_plugin_failing");
    failing.probe->failSelector = -1;
    EXPECT_TRUE(failing.plugIn.About());
    failing.plugIn.m_path = "/nonexistent/Nothing.8bf";
    EXPECT_FALSE(failing.plugIn.About());
    EXPECT_TRUE(host.boxes.empty());
}

// The states used in these tests are 1 for a selection, 2 for a floating selection and otherwise
// the whole layer. State 3 is turned down before the plug-in is called, without a message and with
// the wait count back at 0.
TEST_F(FilterPlugInRunTest, SelectionStatesOtherThanTheThreeKnownDoNotRun) {
    image.MakeLayer(4, 4);
    image.selectionState = 3;
    TestPlugIn invert("qv_run_plugin_invert");
    EXPECT_FALSE(invert.plugIn.Run(&image));
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(invert.probe->calls[kFilterSelectorParameters], 0);
    EXPECT_EQ(host.waitDepth, 0);
}

// The mask selects columns 0 to 3, and only they are inverted. The second half covers a selection
// with nothing visible in it, which ends the run before the parameters call.
TEST_F(FilterPlugInRunTest, ASelectionLimitsTheRunToTheSelectedPixels) {
    image.MakeLayer(10, 6);
    image.selectionState = 1;
    ASSERT_TRUE(image.selectionMask.CreateGrey(10, 6));
    image.selectionMask.FillBits(0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x)
            *image.selectionMask.GetPixelAddress(x, y) = 255;
    C_Image before;
    ASSERT_TRUE(before.Copy(&image.layer));
    TestPlugIn invert("qv_run_plugin_invert");

    ASSERT_TRUE(invert.plugIn.Run(&image));

    // The layer's own mask joins, its transparency only when its flags ask.
    EXPECT_EQ(image.pasteFlags, (std::array<BOOL, 3>{TRUE, TRUE, TRUE}));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(Rgb(image.layer, x, y), x < 4 ? Inverted(Rgb(before, x, y)) : Rgb(before, x, y));

    // Nothing visible selected: the layered image said so itself.
    image.pasteResult = 1;
    TestPlugIn again("qv_run_plugin_invert");
    EXPECT_FALSE(again.plugIn.Run(&image));
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(again.probe->calls[kFilterSelectorParameters], 0);
}

// The mask covers columns 3 to 8 and rows 2 to 6, so the filter rectangle is left 3, top 2, right
// 9, bottom 7, with right and bottom exclusive. The image size stays that of the whole 20 x 10
// floating image, not of the rectangle or of the 4 x 4 layer.
TEST_F(FilterPlugInRunTest, AFloatingSelectionIsFilteredInsideItsMaskBounds) {
    image.MakeLayer(4, 4);
    image.selectionState = 2;
    FillPattern(image.floating, 20, 10);
    ASSERT_TRUE(image.selectionMask.CreateGrey(20, 10));
    image.selectionMask.FillBits(0);
    for (int y = 2; y < 7; ++y)
        for (int x = 3; x < 9; ++x)
            *image.selectionMask.GetPixelAddress(x, y) = 255;
    C_Image before;
    ASSERT_TRUE(before.Copy(&image.floating));
    const std::string layerBefore = Bytes(image.layer);
    TestPlugIn queries("qv_run_plugin_queries");
    FilterRecord seen{};
    // The lambda captures nothing, so it reaches the local record through a static pointer. The
    // record is copied during the call to be examined once the run is over.
    static FilterRecord* s_seen = nullptr;
    s_seen = &seen;
    queries.probe->hook = [](std::int16_t selector, void* parameters, std::intptr_t*, std::int16_t*) {
        if (selector == kFilterSelectorParameters)
            *s_seen = *static_cast<FilterRecord*>(parameters);
    };
    ASSERT_TRUE(queries.plugIn.Run(&image));
    EXPECT_EQ(seen.filterCase, 2);
    EXPECT_EQ(seen.isFloating, 1);
    EXPECT_EQ(seen.filterRect.top, 2);
    EXPECT_EQ(seen.filterRect.left, 3);
    EXPECT_EQ(seen.filterRect.bottom, 7);
    EXPECT_EQ(seen.filterRect.right, 9);
    EXPECT_EQ(seen.imageSize.v, 10);
    EXPECT_EQ(seen.imageSize.h, 20);

    // The first run was applied as well, although it changed no pixel, and left its own undo
    // record, label and invalidated area. They are cleared so that the counts below belong to the
    // invert run alone.
    image.floatingPushes.clear();
    image.labels.clear();
    image.invalidated.clear();
    TestPlugIn invert("qv_run_plugin_invert");
    ASSERT_TRUE(invert.plugIn.Run(&image));

    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 3 && x < 9 && y >= 2 && y < 7;
            EXPECT_EQ(Rgb(image.floating, x, y), inside ? Inverted(Rgb(before, x, y)) : Rgb(before, x, y))
                << x << "," << y;
        }
    EXPECT_EQ(Bytes(image.layer), layerBefore);
    EXPECT_EQ(image.labels, (std::vector<std::string>{"Plug-in (qv_run_plugin_invert) on Selection"}));
    ASSERT_EQ(image.floatingPushes.size(), 1u);
    EXPECT_EQ(CRect(image.floatingPushes[0]), CRect(3, 2, 9, 7));
    ASSERT_EQ(image.invalidated.size(), 1u);
    EXPECT_EQ(CRect(image.invalidated[0]), CRect(3, 2, 9, 7));
    EXPECT_TRUE(image.layerPushes.empty());
}

// The mask's column 2 is at canvas 12 + 2 = 14, which is the layer's column 14 - 10 = 4. The mask
// covers layer columns 2 to 5 only; column 0 lies outside it and is still expected to show, so
// pixels beyond the mask's area count as visible.
TEST_F(FilterPlugInRunTest, PixelsOutsideTheMaskReachThePlugInAsTheBackgroundColour) {
    image.MakeLayer(6, 4);
    image.background = RGB(200, 100, 50);
    // Column 1 transparent; column 4 hidden by the layer's enabled mask, which
    // sits at canvas (12, 7) with the layer at (10, 7).
    for (int y = 0; y < 4; ++y)
        *image.alpha.GetPixelAddress(1, y) = 0;
    ASSERT_TRUE(image.mask.CreateGrey(4, 4));
    image.mask.FillBits(255);
    for (int y = 0; y < 4; ++y)
        *image.mask.GetPixelAddress(2, y) = 0;
    image.position = {10, 7};
    image.maskOffset = {12, 7};
    C_Image before;
    ASSERT_TRUE(before.Copy(&image.layer));
    TestPlugIn padding("qv_run_plugin_padding");

    ASSERT_TRUE(padding.plugIn.Run(&image));

    ASSERT_EQ(padding.probe->inBytes, 6 * 4 * 3);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            const BYTE* got = &padding.probe->input[(y * 6 + x) * 3];
            const bool hidden = x == 1 || x == 4;
            const std::array<int, 3> expected = hidden ? std::array<int, 3>{200, 100, 50} : Rgb(before, x, y);
            EXPECT_EQ((std::array<int, 3>{got[0], got[1], got[2]}), expected) << x << "," << y;
        }
    // Only the plug-in's output is written back, and it asked for none.
    EXPECT_EQ(Bytes(image.layer), Bytes(before));
}

// Transparency of every kind on an odd width: runs of 0 and 255 longer than
// a word, partial values between; the background fill, the planes the plug-in
// inverts and the result drawn back through the mask, byte by byte.
TEST_F(FilterPlugInRunTest, PartlyTransparentOddWidthLayerIsFilledInvertedAndDrawnBackExactly) {
    constexpr int kWidth = 37;
    constexpr int kHeight = 5;
    image.MakeLayer(kWidth, kHeight);
    image.background = RGB(200, 100, 50);
    // Row 2 has nine zeros, then 1, 127 and 253, then eleven 255s, two 128s and twelve zeros. Rows
    // 3 and 4 scatter the kinds: at y = 3, x = 0 gives 33 and so 255, x = 2 gives 107 and so 0,
    // and x = 4 gives 181 and so 4 * 53 = 212.
    const auto alphaAt = [](int x, int y) {
        switch (y) {
            case 0:
                return 255;
            case 1:
                return 0;
            case 2:
                return x < 9 ? 0 : x < 12 ? 1 + 126 * (x - 9) : x < 23 ? 255 : x < 25 ? 128 : 0;
            default:
                return (x * 37 + y * 11) % 256 < 90    ? 255
                       : (x * 37 + y * 11) % 256 < 180 ? 0
                                                       : (x * 53) % 256;
        }
    };
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            *image.alpha.GetPixelAddress(x, y) = static_cast<BYTE>(alphaAt(x, y));
    C_Image before;
    ASSERT_TRUE(before.Copy(&image.layer));
    TestPlugIn invert("qv_run_plugin_invert");
    // Five rows in tiles of 2 leave a last tile of one row, so tile borders also fall between rows
    // of different transparency.
    invert.probe->tileRows = 2;

    ASSERT_TRUE(invert.plugIn.Run(&image));

    // The rounding has to match the run's own to the last unit, since the comparison is exact. It
    // is exact at the ends: a = 255 returns b and a = 0 returns 0. A product never exceeds a, so
    // the two weighted parts never add up to more than 255.
    const auto mul = [](int a, int b) { return (a * b + 128) / 255; };
    const std::array<int, 3> background{200, 100, 50};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int a = alphaAt(x, y);
            const auto was = Rgb(before, x, y);
            std::array<int, 3> expected{};
            // The mask acts twice: the plug-in sees the pixel mixed with the background, and its
            // result is mixed with the old pixel. For a = 128, background 200 and old value 50,
            // seen is 100 + 25 = 125; inverted it is 130, and the result is 65 + 25 = 90.
            for (int c = 0; c < 3; ++c) {
                const int seen = mul(255 - a, background[c]) + mul(a, was[c]);
                expected[c] = mul(a, 255 - seen) + mul(255 - a, was[c]);
            }
            EXPECT_EQ(Rgb(image.layer, x, y), expected) << x << "," << y;
        }
}

// The query plug-in hands each selector call to the test.
std::function<void(std::int16_t, FilterRecord&, std::int16_t*)> g_hook;

// A plain function for the probe to call, passing on to g_hook so that a test can use a lambda
// with captures. The cast is right only for selectors that hand over a FilterRecord; the about
// call has a record of its own. With no hook set the call does nothing.
void Hook(std::int16_t selector, void* parameters, std::intptr_t*, std::int16_t* result) {
    if (g_hook)
        g_hook(selector, *static_cast<FilterRecord*>(parameters), result);
}

// The lambdas capture locals of the test by reference, so g_hook must not outlast the test. A
// destructor clears it even when a failed assertion returns early.
struct HookScope {
    ~HookScope() { g_hook = nullptr; }
};

// One dummy plane before and two after the three colour planes make 6 bytes a pixel, while
// inLayerPlanes still counts 3. The low byte of 0x107 is 7, so a pixel arrives as 7, r, g, b, 7,
// 7.
TEST_F(FilterPlugInRunTest, DummyPlanesTakeTheDummyValueAroundThePlanes) {
    image.MakeLayer(3, 2);
    TestPlugIn queries("qv_run_plugin_queries");
    queries.probe->hook = Hook;
    HookScope hookScope;
    std::vector<BYTE> got;
    std::int32_t columnBytes = 0;
    std::int16_t layerPlanes = 0;
    g_hook = [&](std::int16_t selector, FilterRecord& record, std::int16_t*) {
        if (selector == kFilterSelectorStart) {
            record.inRect = record.filterRect;
            record.inLoPlane = 0;
            record.inHiPlane = 2;
            record.inPreDummyPlanes = 1;
            record.inPostDummyPlanes = 2;
            record.dummyPlaneValue = 0x107;  // its low byte
        } else if (selector == kFilterSelectorContinue) {
            columnBytes = record.inColumnBytes;
            layerPlanes = record.inLayerPlanes;
            const auto* data = static_cast<const BYTE*>(record.inData);
            got.assign(data, data + record.inRowBytes * 2);
            // An empty request tells the host that the plug-in is done; the bytes were copied
            // first because the buffer belongs to the host.
            record.inRect = {};
        }
    };
    ASSERT_TRUE(queries.plugIn.Run(&image));
    EXPECT_EQ(columnBytes, 6);
    EXPECT_EQ(layerPlanes, 3);
    ASSERT_EQ(got.size(), 3u * 6 * 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const BYTE* p = &got[(y * 3 + x) * 6];
            const auto rgb = Rgb(image.layer, x, y);
            EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3], p[4], p[5]}),
                      (std::vector<int>{7, rgb[0], rgb[1], rgb[2], 7, 7}));
        }
}

// Within one continue call the plug-in asks for new data twice. The first advance serves the 1 x 1
// request and answers 0; the second meets Esc, answers -128 and leaves both data pointers null.
// Finish still runs once and the layer is unchanged.
TEST_F(FilterPlugInRunTest, ThePlugInsOwnAdvanceServesItsRequestAndReportsACancel) {
    image.MakeLayer(4, 3);
    const std::string before = Bytes(image.layer);
    TestPlugIn queries("qv_run_plugin_queries");
    queries.probe->hook = Hook;
    HookScope hookScope;
    std::vector<std::int16_t> answers;
    std::vector<bool> hadData;
    BYTE firstGreen = 0;
    g_hook = [&](std::int16_t selector, FilterRecord& record, std::int16_t* result) {
        if (selector == kFilterSelectorStart) {
            record.inRect = record.filterRect;
            record.inLoPlane = record.inHiPlane = 1;
        } else if (selector == kFilterSelectorContinue) {
            // A new request served at once, then Esc during the next one.
            record.inRect = {0, 0, 1, 1};
            answers.push_back(record.advanceState());
            hadData.push_back(record.inData != nullptr);
            // Read before the second advance, which takes the buffer away.
            firstGreen = record.inData ? *static_cast<const BYTE*>(record.inData) : 0;
            EscapeAfter escape(0);
            answers.push_back(record.advanceState());
            hadData.push_back(record.inData != nullptr || record.outData != nullptr);
            *result = kPlugInUserCanceledErr;
        }
    };
    EXPECT_FALSE(queries.plugIn.Run(&image));
    EXPECT_EQ(answers, (std::vector<std::int16_t>{0, -128}));
    EXPECT_EQ(hadData, (std::vector<bool>{true, false}));
    EXPECT_EQ(firstGreen, Rgb(image.layer, 0, 0)[1]);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(Bytes(image.layer), before);
    EXPECT_EQ(queries.probe->calls[kFilterSelectorFinish], 1);
}

// The fields run top, left, bottom, right: the first rectangle has its bottom (3) above its top
// (6), the second its right (2) left of its left (7), and the third has no height. All count as
// empty, so the run succeeds without a continue call.
TEST_F(FilterPlugInRunTest, InvertedRectanglesAreEmptyAndFinishTheRun) {
    image.MakeLayer(8, 8);
    TestPlugIn queries("qv_run_plugin_queries");
    queries.probe->hook = Hook;
    HookScope hookScope;
    g_hook = [&](std::int16_t selector, FilterRecord& record, std::int16_t*) {
        if (selector == kFilterSelectorStart) {
            record.inRect = {6, 2, 3, 5};
            record.outRect = {1, 7, 4, 2};
            record.maskRect = {5, 5, 5, 9};
        }
    };
    EXPECT_TRUE(queries.plugIn.Run(&image));
    EXPECT_EQ(queries.probe->calls[kFilterSelectorContinue], 0);
    EXPECT_TRUE(host.boxes.empty());
}

// Both kinds of image offer a single plane and differ in mode, 1 for grey and 2 for palette. The
// grey image passes on the host's foreground and the image's background; for the palette image
// both colours arrive as zeros.
TEST_F(FilterPlugInRunTest, GreyAndPaletteImagesDescribeThemselves) {
    struct Row {
        bool grey;
        std::int16_t mode;
        std::array<int, 3> foreground, background;
    };
    for (const Row row : {Row{true, 1, {10, 10, 10}, {200, 200, 200}}, Row{false, 2, {0, 0, 0}, {0, 0, 0}}}) {
        SCOPED_TRACE(row.mode);
        RecordingHost rowHost;
        HostScope rowScope(&rowHost);
        TestImage rowImage;
        rowImage.MakeLayer(4, 4);
        // Greys, so that the grey image holds the drawing colours exactly.
        rowHost.foreground = RGB(10, 10, 10);
        rowImage.background = RGB(200, 200, 200);
        if (row.grey) {
            ASSERT_TRUE(rowImage.layer.CreateGrey(4, 4));
        } else {
            // RGBQUAD holds blue, green, red and a reserved byte, so entry i has blue 3i, green 5i
            // and red 7i. The largest value, 15 * 7 = 105, fits a byte, and from entry 1 on no
            // colour is a grey.
            RGBQUAD table[16] = {};
            for (int i = 0; i < 16; ++i)
                table[i] = {BYTE(i * 3), BYTE(i * 5), BYTE(i * 7), 0};
            ASSERT_TRUE(rowImage.layer.Create(4, 4, false, table, 16));
        }
        rowImage.layer.FillBits(3);
        TestPlugIn queries("qv_run_plugin_queries");
        queries.probe->hook = Hook;
        HookScope hookScope;
        FilterRecord seen{};
        g_hook = [&](std::int16_t selector, FilterRecord& record, std::int16_t*) {
            if (selector == kFilterSelectorParameters)
                seen = record;
        };
        ASSERT_TRUE(queries.plugIn.Run(&rowImage));
        EXPECT_EQ(seen.imageMode, row.mode);
        EXPECT_EQ(seen.planes, 1);
        EXPECT_EQ((std::array<int, 3>{seen.foreground[0], seen.foreground[1], seen.foreground[2]}),
                  row.foreground);
        EXPECT_EQ((std::array<int, 3>{seen.background[0], seen.background[1], seen.background[2]}),
                  row.background);
        EXPECT_EQ((std::array<int, 3>{seen.foreColor[0], seen.foreColor[1], seen.foreColor[2]}),
                  row.foreground);
    }
}

// Goes the palette's way, from the folder search through the sorted list to a run, instead of
// setting up a plug-in by hand. The name now comes from the plug-in's description, so the label
// reads "Invert" and not the file name.
TEST_F(FilterPlugInRunTest, TheTestPlugInsAreFoundDescribedAndRunAsTheSearchSeesThem) {
    PlugInSearchSettings settings;
    PlugInList entries;
    ASSERT_TRUE(SearchPlugInFolder(QV_RUN_PLUGIN_DIR, settings, entries));
    SortPlugInEntries(entries);
    std::vector<std::string> names;
    for (const auto& entry : entries) {
        names.push_back(entry->m_name);
        EXPECT_EQ(entry->m_category, "Tests");
        EXPECT_EQ(entry->m_entryName, "PluginMain");
        EXPECT_EQ(entry->m_majorVersion, 4);
        EXPECT_EQ(entry->m_minorVersion, 0);
    }
    // Sorted again in byte order, so the check covers which plug-ins are found and not the order
    // that SortPlugInEntries gave them. A plug-in added to the test folder has to be added to this
    // list.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Failing", "Four Planes", "Invert", "One Plane", "Padding",
                                               "Queries", "Rate Two", "Slow"}));

    image.MakeLayer(5, 3);
    C_Image before;
    ASSERT_TRUE(before.Copy(&image.layer));
    auto invert =
        std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e->m_name == "Invert"; });
    ASSERT_NE(invert, entries.end());
    ASSERT_TRUE((*invert)->Run(&image));
    EXPECT_EQ(Rgb(image.layer, 4, 2), Inverted(Rgb(before, 4, 2)));
    EXPECT_EQ(image.labels, (std::vector<std::string>{"Plug-in (Invert) on Image"}));
}

// Id 0 means that no message is looked up: for 0 and positive results, for cancel (-128), and for
// -30904, whose text comes from the plug-in's record. Every other negative 16-bit value needs an
// id.
TEST(PlugInResultsTest, EveryNegativeResultHasAMessageButCancelAndItsOwnText) {
    EXPECT_EQ(PlugInResultMessageId(0), 0u);
    EXPECT_EQ(PlugInResultMessageId(5), 0u);
    EXPECT_EQ(PlugInResultMessageId(-128), 0u);
    EXPECT_EQ(PlugInResultMessageId(-30904), 0u);
    for (int result = -32768; result < 0; ++result) {
        if (result == -128 || result == -30904)
            continue;
        ASSERT_NE(PlugInResultMessageId(static_cast<std::int16_t>(result)), 0u) << result;
        // An id alone isn't enough: the string behind it must exist and not be empty, or the user
        // would get a blank box.
        ASSERT_FALSE(LoadStr(PlugInResultMessageId(static_cast<std::int16_t>(result))).empty()) << result;
    }
}

}  // namespace filter_plugin_run_test
