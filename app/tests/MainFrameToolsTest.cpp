/*
 * Checks how tool options travel between the profile, the per-tool records and the frame's one
 * working set. Loading a C_ToolOptionModel clamps what the profile holds, and saving writes the
 * clamped values back. In the frame, SelectTool stores the working set into the outgoing tool's
 * record and then fills it from the incoming one, so edits made through GetToolOptions belong to
 * whichever tool is current. The fixture tests follow that swap, its exceptions and the getters
 * that read another tool's options. The remaining tests cover id tables, blend lists and stroke
 * fading, which need no frame instance.
 */
#include <gtest/gtest.h>

#include <QToolButton>
#include <algorithm>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/ToolOptions.h"
#include "common/Settings.h"
#include "common/imaging/ImageOptionGroups.h"
#include "image/BlendTables.h"
#include "image/Gradient.h"
#include "image/Image.h"
#include "image/tests/ImageTestUtil.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/ToolBar.h"
#include "resources/Resource.h"

namespace {

constexpr UINT kDraw = IDS_SEC_DRAW_OPTIONS;
constexpr UINT kSel = IDS_SEC_SELECTIONS;

// ---- Records read from, and written to, the profile ----

struct RecordRow {
    int tool;
    // A pointer to member, so that one loop can check any int field of any tool: it is applied
    // with ->* to the record that FindRecord returns for the tool.
    std::int32_t ToolOptions::*field;
    UINT section;
    const char* key;
    int defaultValue;
    int stored;  // an out-of-range value
    // Expected after a load, and again in the profile after a save. Flags are normalised rather
    // than clamped: FillUnrestricted stored as -2 reads as 1, where a clamp to 0..1 would give 0.
    int readAs;
};

// A row per kind of field, from the tables of every record: defaults that
// differ from the working set's, clamps at both ends, flags, the one value
// read as stored, and the keys that live in "Selections".
const RecordRow kRecordRows[] = {
    {kToolPath, &ToolOptions::tabletSize, kSel, "PathMagRadiusTablet", 1, 0, 0},
    {kToolPath, &ToolOptions::tabletColor, kSel, "PathMagContrastTablet", 1, 9, 1},
    {kToolSelectionFill, &ToolOptions::opacity, kSel, "SelFillOpac", 100, 0, 1},
    {kToolSelectionFill, &ToolOptions::mergedMatching, kSel, "SelFillMerged", 0, 5, 1},
    {kToolFill, &ToolOptions::matchMode, kDraw, "PaintFillMatchMode", 0, 4, 3},
    {kToolFill, &ToolOptions::tolerance, kDraw, "PaintFillTolerance", 0, 300, 255},
    {kToolFill, &ToolOptions::feather, kDraw, "PaintFillFeather", 0, 251, 250},
    {kToolFill, &ToolOptions::unrestrictedFill, kDraw, "FillUnrestricted", 0, -2, 1},
    {kToolFill, &ToolOptions::mergedMatching, kDraw, "PaintFillMerged", 0, 5, 5},
    {kToolPencil, &ToolOptions::fadingSteps, kDraw, "PencilFadingSteps", 100, 0, 1},
    {kToolPencil, &ToolOptions::fadingMode, kDraw, "PencilFadingMode", 0, 3, 2},
    {kToolPencil, &ToolOptions::tabletOpacity, kDraw, "PencilOpacTablet", 1, 0, 0},
    {kToolPencil, &ToolOptions::blendIndex, kDraw, "PencilBlendMode", 0, 26, 25},
    {kToolAirbrush, &ToolOptions::opacity, kDraw, "SprayOpac", 50, 101, 100},
    {kToolAirbrush, &ToolOptions::blendIndex, kDraw, "SprayBlendMode", 1, -1, 0},
    {kToolAirbrush, &ToolOptions::eraser, kDraw, "SprayEraser", 0, 3, 1},
    {kToolPaintBrush, &ToolOptions::fadingSteps, kDraw, "BrushAutoFadingSteps", 100, 201, 200},
    {kToolPaintBrush, &ToolOptions::fadingMode, kDraw, "BrushAutoFading", 0, 7, 2},
    {kToolPaintBrush, &ToolOptions::buildInk, kDraw, "BrushBuildInk", 0, 2, 1},
    {kToolCloneBrush, &ToolOptions::opacity, kDraw, "CloneOpac", 100, -5, 1},
    {kToolCloneBrush, &ToolOptions::tabletSize, kDraw, "CloneSizeTablet", 1, 0, 0},
    {kToolText, &ToolOptions::antiAlias, kDraw, "TextAA", 1, 0, 0},
    {kToolFreeSelection, &ToolOptions::feather, kSel, "FreeHandFeather", 0, 999, 250},
    {kToolFreeSelection, &ToolOptions::antiAlias, kSel, "FreeHandAA", 1, 0, 0},
    {kToolShapeSelection, &ToolOptions::antiAlias, kSel, "SelAntialiased", 1, 4, 1},
    {kToolShapeSelection, &ToolOptions::wetEdges, kSel, "ShapeSelWetEdge", 0, 1, 1},
    {kToolLine, &ToolOptions::lineWidth, kDraw, "SizeLine", 1, 81, 80},
    {kToolLine, &ToolOptions::createObject, kDraw, "LineObject", 0, 1, 1},
    {kToolShape, &ToolOptions::createObject, kDraw, "ShapeObject", 0, 3, 1},
    {kToolShape, &ToolOptions::lineWidth, kDraw, "ShapeSizeLine", 1, 0, 1},
    {kToolShape, &ToolOptions::linesConnected, kDraw, "ShapeLineConnected", 0, 1, 1},
};

// The first model loads while none of the keys has been written, so it shows the defaults. The
// loop then writes the stored values for a second model to read.
TEST(ToolRecords, DefaultsClampsAndRoundTrip) {
    TestEnv env;
    C_ToolOptionModel fresh;
    fresh.LoadSettings({});
    for (const RecordRow& row : kRecordRows) {
        EXPECT_EQ(fresh.FindRecord(row.tool)->*row.field, row.defaultValue) << row.key;
        WriteSettingIntNamed(row.section, row.key, row.stored);
    }
    C_ToolOptionModel read;
    read.LoadSettings({});
    for (const RecordRow& row : kRecordRows)
        EXPECT_EQ(read.FindRecord(row.tool)->*row.field, row.readAs) << row.key;
    // Saving has to replace the raw values with the ones that were read, for example SprayOpac 101
    // with 100. The fallback of -999 below matches no readAs, so a key that is absent cannot pass.
    read.SaveSettings();
    for (const RecordRow& row : kRecordRows)
        EXPECT_EQ(ReadSettingIntNamed(row.section, row.key, -999), row.readAs) << row.key;
}

TEST(ToolRecords, EveryFieldRoundTripsThroughTheProfile) {
    TestEnv env;
    // Each field takes a value of its range other than its default.
    C_ToolOptionModel written;
    // Walks the layouts themselves, so a field added to a layout is covered without a new row. A
    // feather with default 0 and range 0 to 250 is given 250; a field whose default is already its
    // upper limit is given the lower one.
    for (const ToolRecordLayout& layout : ToolRecordLayouts()) {
        for (const ToolField& field : layout.fields)
            written.FindRecord(layout.toolId)->*field.field =
                field.defaultValue == field.hi ? field.lo : field.hi;
    }
    written.SaveSettings();
    C_ToolOptionModel read;
    read.LoadSettings({});
    for (const ToolRecordLayout& layout : ToolRecordLayouts()) {
        for (const ToolField& field : layout.fields) {
            SCOPED_TRACE(field.key);
            EXPECT_EQ(read.FindRecord(layout.toolId)->*field.field,
                      written.FindRecord(layout.toolId)->*field.field);
            // Guards the comparison above. If a field's two limits were both equal to its default,
            // the written value would be that default, and the equality would hold even if the
            // load had ignored the profile.
            EXPECT_NE(read.FindRecord(layout.toolId)->*field.field, field.defaultValue);
        }
    }
}

// Covers the values that exist once for the whole model instead of once per tool. Selectors and
// sizes are clamped to the nearest limit (ShapeShape 9 to 4, SelShape -1 to 0, TextSize 3 to 6),
// while on/off values turn any nonzero number into 1.
TEST(ToolRecords, SharedValuesDefaultsClampsAndRoundTrip) {
    TestEnv env;
    C_ToolOptionModel fresh;
    fresh.LoadSettings({});
    const SharedToolValues& d = fresh.Shared();
    EXPECT_EQ(d.lockFillStyles, 0);
    EXPECT_EQ(d.pencilUpdatesMatching, 1);
    EXPECT_EQ(d.text.fontName, "Arial");
    EXPECT_EQ(d.text.size, 10);
    EXPECT_EQ(d.path.visible, 1);
    EXPECT_EQ(d.path.alwaysPrompt, 0);
    EXPECT_EQ(d.path.magRadius, 10);
    EXPECT_EQ(d.path.magContrast, 25);
    EXPECT_DOUBLE_EQ(d.path.tolerance, 2.0);
    EXPECT_DOUBLE_EQ(d.path.magIsolationThreshold, 3.0);

    WriteSettingIntNamed(IDS_SEC_PREFERENCES, "LockGFDs", 4);
    WriteSettingIntNamed(kDraw, "PencilUpdatesMatching", 0);
    WriteSettingIntNamed(kDraw, "CloneMode", 5);
    WriteSettingIntNamed(kDraw, "CloneStationary", 2);
    WriteSettingIntNamed(kDraw, "ShapeFilled", 3);
    WriteSettingIntNamed(kDraw, "ShapeShape", 9);
    WriteSettingIntNamed(kSel, "SelShape", -1);
    WriteSettingStringNamed(kDraw, "TextFont", "DejaVu Sans");
    WriteSettingIntNamed(kDraw, "TextSize", 3);
    WriteSettingIntNamed(kDraw, "TextStrike", 1);
    WriteSettingIntNamed(kDraw, "TextAlign", 5);
    WriteSettingIntNamed(kSel, "PathTool", 7);
    WriteSettingIntNamed(kSel, "PathMagRadius", 0);
    WriteSettingIntNamed(kSel, "PathMagContrast", 101);
    // Fractional settings are stored as text. "0" is raised to the lower limit of 0.5, and "20"
    // below is cut to 10.
    WriteSettingStringNamed(kSel, "PathTolerance", "0");
    WriteSettingStringNamed(kSel, "PathMagIsolationThreshold", "20");
    // This needs handling of its own, because every ordering comparison with NaN is false and a
    // plain min/max clamp can let it through. The load must produce 2.0 instead.
    WriteSettingStringNamed(kSel, "PathFreeTolerance", "nan");
    C_ToolOptionModel read;
    read.LoadSettings({});
    const SharedToolValues& v = read.Shared();
    EXPECT_EQ(v.lockFillStyles, 1);
    EXPECT_EQ(v.pencilUpdatesMatching, 0);
    EXPECT_EQ(v.cloneMode, 1);
    EXPECT_EQ(v.cloneStationary, 1);
    EXPECT_EQ(v.shapeFilled, 1);
    EXPECT_EQ(v.shapeShape, 4);
    EXPECT_EQ(v.selShape, 0);
    EXPECT_EQ(v.text.fontName, "DejaVu Sans");
    EXPECT_EQ(v.text.size, 6);
    EXPECT_EQ(v.text.strikeOut, 1);
    EXPECT_EQ(v.text.align, 2);
    EXPECT_EQ(v.path.pen, 6);
    EXPECT_EQ(v.path.magRadius, 1);
    EXPECT_EQ(v.path.magContrast, 100);
    EXPECT_DOUBLE_EQ(v.path.tolerance, 0.5);
    EXPECT_DOUBLE_EQ(v.path.magIsolationThreshold, 10.0);
    EXPECT_DOUBLE_EQ(v.path.freeTolerance, 2.0);

    read.SaveSettings();
    C_ToolOptionModel again;
    again.LoadSettings({});
    EXPECT_EQ(again.Shared().shapeShape, 4);
    EXPECT_EQ(again.Shared().text.fontName, "DejaVu Sans");
    EXPECT_EQ(again.Shared().text.align, 2);
    EXPECT_DOUBLE_EQ(again.Shared().path.tolerance, 0.5);
    // Reads the key directly, because loading another model would turn a leftover 4 into 1 just
    // the same. Only the raw value shows that the save replaced it.
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_PREFERENCES, "LockGFDs", -1), 1);
}

// An index read from the profile may point past the end of a store that has since become smaller.
// Loading limits it to count - 1: index 40 with counts of 3, 5 and 2 becomes 2, 4 and 1, while
// counts of 50 leave it at 40.
TEST(ToolRecords, FillStyleIndexesAreClampedToTheStoreCounts) {
    TestEnv env;
    C_FillStyle wide;
    wide.kind = kFillPattern;
    wide.gradientIndex = 40;
    wide.patternIndex = 40;
    wide.textureIndex = 40;
    SaveDrawOptionsGroup(IDS_KEY_GLOBALGFD, wide);
    SaveDrawOptionsGroup(IDS_KEY_PENCILBKGFD, wide);
    SaveDrawOptionsGroup(IDS_KEY_SELFILLGRAD, wide);

    struct Row {
        StoreCounts counts;
        int gradient, pattern, texture;
    };
    // The second row also shows that limiting happens in memory only. The first model is never
    // saved, so the profile still holds 40 when the second one loads.
    for (const Row& row : {Row{{3, 5, 2}, 2, 4, 1}, Row{{50, 50, 50}, 40, 40, 40}}) {
        C_ToolOptionModel model;
        model.LoadSettings(row.counts);
        // The three styles stand in the order of the three groups saved above: the working set's
        // foreground, the Pencil's background and the Selection Fill's foreground. Slot 0 of a
        // pair is the foreground and slot 1 the background.
        for (const C_FillStyle* style :
             {&model.Working().fillStyles[0], &model.FindRecord(kToolPencil)->fillStyles[1],
              &model.FindRecord(kToolSelectionFill)->fillStyles[0]}) {
            EXPECT_EQ(style->kind, 1);
            EXPECT_EQ(style->gradientIndex, row.gradient);
            EXPECT_EQ(style->patternIndex, row.pattern);
            EXPECT_EQ(style->textureIndex, row.texture);
        }
    }
}

// ---- Tool ids ----

TEST(ToolIds, LayoutAndPointerIndexes) {
    struct Row {
        int tool, layout, pointer;
    };
    // An id has an options layout, a pointer index or neither, but in these rows never both; -1
    // means none. Several ids can share a layout: 302 and 670 both give 2, and 308 and 354 both
    // give 9.
    const Row rows[] = {
        {300, 0, -1},  {301, 1, -1},  {302, 2, -1},  {357, 3, -1}, {303, 4, -1}, {308, 9, -1},
        {313, 14, -1}, {355, 15, -1}, {356, 16, -1}, {670, 2, -1}, {354, 9, -1}, {350, 11, -1},
        {2547, -1, 0}, {351, -1, 1},  {352, -1, 2},  {353, -1, 3}, {0, -1, -1},  {1906, -1, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tool);
        EXPECT_EQ(CMainFrame::GetOptionsBarIndex(row.tool), row.layout);
        EXPECT_EQ(CMainFrame::GetPointerToolIndex(row.tool), row.pointer);
    }
}

TEST(ToolIds, ValidateStoredTool) {
    struct Row {
        int stored, valid;
    };
    // Ids that are not accepted fall back to 300. Having an options layout is not enough to be
    // accepted: 670 has layout 2 in the test above and is still replaced, whereas 354, which also
    // shares a layout, is kept.
    const Row rows[] = {{99999, 300}, {670, 300}, {1000, 300}, {0, 300},     {-1, 300},  {350, 350},
                        {354, 354},   {357, 357}, {356, 356},  {2547, 2547}, {353, 353}, {313, 313}};
    for (const Row& row : rows)
        EXPECT_EQ(CMainFrame::ValidateStoredTool(row.stored), row.valid) << row.stored;
}

// ---- The frame's working set ----

class MainFrameTools : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, since the image core and the lookup tables are
    // shared by the whole process and do not belong to a frame.
    static void SetUpTestSuite() {
        InitImageCore();
        BuildLookupTables();
    }
    // GoogleTest builds a new fixture for each test, so every test starts from records loaded
    // afresh and not from edits left by the one before.
    void SetUp() override { frame_.LoadToolRecordSettings(); }
    // Returns a reference into the frame, so assignments change the live working set. They reach
    // the tool's record only when the frame stores it, for instance at the next SelectTool.
    ToolOptions& Working() { return frame_.GetToolOptions(); }

    // Members are constructed in the order declared and destroyed in reverse. The environment must
    // therefore stay first and the frame last, so that both the environment and the application
    // exist for the frame's whole life.
    TestEnv env_;
    // The application exists before the frame is made.
    struct AppFirst {
        AppFirst() { TestApp(); }
    } app_;
    CMainFrame frame_;
};

// Gives two tools different values for the same three fields and switches back and forth. Fill
// must show its own defaults on first selection, not what was just typed for the Pencil.
TEST_F(MainFrameTools, EachToolKeepsItsOwnOptions) {
    frame_.SelectTool(kToolPencil);
    Working().opacity = 40;
    Working().tolerance = 10;
    Working().blendIndex = 3;
    frame_.SelectTool(kToolFill);
    EXPECT_EQ(Working().opacity, 100);
    EXPECT_EQ(Working().tolerance, 0);
    EXPECT_EQ(Working().blendIndex, 0);
    Working().opacity = 70;
    Working().tolerance = 20;
    Working().blendIndex = 5;
    frame_.SelectTool(kToolPencil);
    EXPECT_EQ(Working().opacity, 40);
    // The test never sets the byte, so selecting the tool has to derive it again from the
    // percentage: 40 * 255 / 100 = 102.
    EXPECT_EQ(Working().opacityByte, 102);
    EXPECT_EQ(Working().tolerance, 10);
    EXPECT_EQ(Working().blendIndex, 3);
    frame_.SelectTool(kToolFill);
    EXPECT_EQ(Working().opacity, 70);
    EXPECT_EQ(Working().tolerance, 20);
    EXPECT_EQ(Working().blendIndex, 5);
    EXPECT_EQ(frame_.GetCurrentTool(), kToolFill);
}

TEST_F(MainFrameTools, AirbrushStartsAtHalfOpacityWithDissolve) {
    frame_.SelectTool(kToolPaintBrush);
    frame_.SelectTool(kToolAirbrush);
    EXPECT_EQ(Working().opacity, 50);
    // 50 percent of 255 is 127.5, which rounds up to 128.
    EXPECT_EQ(Working().opacityByte, 128);
    EXPECT_EQ(Working().blendIndex, 1);
}

// Each second command is an alias for the record of the first, so an edit made under either id
// must be seen under the other. Both directions are tried, and adding the tool id gives each pair
// a different width.
TEST_F(MainFrameTools, SecondLineAndShapeCommandsShareTheRecords) {
    for (const auto& [second, first] :
         {std::pair{kToolLine2, kToolLine}, std::pair{kToolShape2, kToolShape}}) {
        frame_.SelectTool(second);
        Working().lineWidth = 7 + first;
        frame_.SelectTool(kToolPencil);
        frame_.SelectTool(first);
        EXPECT_EQ(Working().lineWidth, 7 + first);
        Working().lineWidth = 3;
        frame_.SelectTool(second);
        EXPECT_EQ(Working().lineWidth, 3);
    }
}

// SelectTool copies only the fields that a record's layout lists. Neither Line nor Text lists
// tolerance, so 77 passes through both switches untouched. Code that reads a field the current
// tool does not own gets an earlier tool's value.
TEST_F(MainFrameTools, FieldsOutsideTheRecordKeepThePreviousToolsValue) {
    frame_.SelectTool(kToolLine);
    Working().tolerance = 77;  // the Line record has no tolerance
    frame_.SelectTool(kToolText);
    EXPECT_EQ(Working().tolerance, 77);
}

// The eraser flag is an exception to that carry-over: selecting a tool without the field sets it
// to 0, so that erasing does not leak into the Fill tool. The Paint Brush's record keeps its 1 and
// brings it back.
TEST_F(MainFrameTools, EraserIsClearedByToolsWithoutItAndRestoredByTheirOwn) {
    frame_.SelectTool(kToolPaintBrush);
    Working().eraser = 1;
    frame_.SelectTool(kToolFill);
    EXPECT_EQ(frame_.GetEraserMode(), 0);
    frame_.SelectTool(kToolPaintBrush);
    EXPECT_EQ(frame_.GetEraserMode(), 1);
}

// Unlocked, each tool has its own pair: Fill shows 7 (oval) and the Pencil 3 (linear). Once
// locked, all tools show the one shared pair, so the diamond (5) set under the Pencil is also what
// Fill reports, although Fill's record still holds 7.
TEST_F(MainFrameTools, LockSharesOneFillStylePair) {
    frame_.SelectTool(kToolFill);
    Working().fillStyles[0].kind = kFillOvalGradient;
    frame_.SelectTool(kToolPencil);
    Working().fillStyles[0].kind = kFillLinearGradient;
    frame_.SelectTool(kToolFill);
    EXPECT_EQ(frame_.GetFillKind(true), 7);
    frame_.SelectTool(kToolPencil);
    EXPECT_EQ(frame_.GetFillKind(true), 3);

    frame_.SetLockFillStyles(1);
    Working().fillStyles[0].kind = kFillDiamondGradient;
    frame_.SelectTool(kToolFill);
    EXPECT_EQ(frame_.GetFillKind(true), 5);
    frame_.SelectTool(kToolPencil);
    EXPECT_EQ(frame_.GetFillKind(true), 5);
    // Unlocked, the Fill tool's own pair is back: the locked edits never reached it.
    frame_.SetLockFillStyles(0);
    frame_.SelectTool(kToolFill);
    EXPECT_EQ(frame_.GetFillKind(true), 7);
}

// GetWetEdges looks at the current tool as well as the flag. Reading the working field directly
// would give the Pencil the Paint Brush's leftover 1.
TEST_F(MainFrameTools, WetEdgesAreNeverReportedForThePencil) {
    frame_.SelectTool(kToolPaintBrush);
    Working().wetEdges = 1;
    EXPECT_EQ(frame_.GetWetEdges(), 1);
    frame_.SelectTool(kToolPencil);  // no wet-edges field: the working flag stays set
    EXPECT_EQ(Working().wetEdges, 1);
    EXPECT_EQ(frame_.GetWetEdges(), 0);
}

TEST_F(MainFrameTools, BorrowedOptionsLeaveTheCurrentToolsAlone) {
    int mirror = 0;
    // The frame keeps this address and writes the tool id through it on later selections, so the
    // variable has to stay alive as long as tools are being selected.
    frame_.SetCurrentToolMirror(&mirror);
    frame_.SelectTool(kToolFill);
    Working().tolerance = 33;
    Working().matchMode = 2;
    frame_.SelectTool(kToolPencil);
    Working().tolerance = 12;
    EXPECT_EQ(mirror, kToolPencil);
    // Asks for Fill's value while the Pencil is current. The Pencil's tolerance of 12 must still
    // be in the working set afterwards, and the mirror must not show the detour.
    EXPECT_EQ(frame_.GetToolTolerance(kToolFill), 33);
    EXPECT_EQ(frame_.GetToolMatchMode(kToolFill), 56031);
    EXPECT_EQ(Working().tolerance, 12);
    EXPECT_EQ(frame_.GetMatchModeCommand(), 56029);
    EXPECT_EQ(frame_.GetCurrentTool(), kToolPencil);

    // From here until EndTemporaryTool the working set belongs to Fill, yet GetCurrentTool still
    // names the Pencil. Edits made in between are dropped: Fill's tolerance is 33 afterwards, not
    // 99.
    frame_.BeginTemporaryTool(kToolFill);
    EXPECT_EQ(frame_.GetCurrentTool(), kToolPencil);
    Working().tolerance = 99;  // not stored
    EXPECT_EQ(frame_.EndTemporaryTool(), 255);
    EXPECT_EQ(mirror, kToolPencil);
    EXPECT_EQ(frame_.GetToolTolerance(kToolFill), 33);
}

// The edit is still only in the working set when the getter is called, as no tool change has
// stored it. The getter must store the current tool before it reads the record, or it would miss
// the edit. Line's own record stays at 0.
TEST_F(MainFrameTools, LineAndShapeAntiAliasStoreTheCurrentToolFirst) {
    frame_.SelectTool(kToolShape);
    Working().antiAlias = 1;
    EXPECT_EQ(frame_.GetShapeAntiAlias(), 1);
    EXPECT_EQ(frame_.GetLineAntiAlias(), 0);
}

TEST_F(MainFrameTools, ModeAndShapeCommandsAndBuildInk) {
    struct Row {
        int value, matchCommand, shapeCommand, selShapeCommand;
    };
    // The command ids are not consecutive (56065 is followed by 56067, and 56068 by 2568), so a
    // command cannot be computed by adding the value to a base id.
    const Row rows[] = {{0, 56029, 56064, 56038},
                        {1, 56030, 56065, 56039},
                        {2, 56031, 56067, 56040},
                        {3, 56057, 56068, 56041},
                        {4, 56057, 2568, 56043}};
    for (const Row& row : rows) {
        // There are four match modes but five shapes, so the last row repeats mode 3 and its
        // command 56057.
        Working().matchMode = std::min(row.value, 3);
        frame_.GetSharedToolValues().shapeShape = row.value;
        frame_.GetSharedToolValues().selShape = row.value;
        EXPECT_EQ(frame_.GetMatchModeCommand(), row.matchCommand);
        EXPECT_EQ(frame_.GetShapeCommand(), row.shapeCommand);
        EXPECT_EQ(frame_.GetSelectionShapeCommand(), row.selShapeCommand);
    }
    frame_.SelectTool(kToolCloneBrush);
    Working().buildInk = 1;
    frame_.SelectTool(kToolPencil);
    // The Clone Brush is no longer current here: its 1 was stored when the Pencil was selected,
    // and it must not show up for the Paint Brush, which has its own record.
    EXPECT_EQ(frame_.GetToolBuildInk(kToolCloneBrush), 1);
    EXPECT_EQ(frame_.GetToolBuildInk(kToolPaintBrush), 0);
    EXPECT_EQ(frame_.GetToolBuildInk(kToolPencil), 0);
}

// The byte is opacity * 255 / 100 rounded to nearest: 1 gives 2.55 and so 3, 33 gives 84.15 and so
// 84, and 99 gives 252.45 and so 252.
TEST_F(MainFrameTools, OpacityByteRounding) {
    struct Row {
        int opacity, byte;
    };
    for (const Row& row : {Row{1, 3}, Row{33, 84}, Row{50, 128}, Row{99, 252}, Row{100, 255}}) {
        Working().opacity = row.opacity;
        EXPECT_EQ(frame_.UpdateOpacityByte(), row.byte) << row.opacity;
        // Only the low byte of the argument is replaced. The upper three, 0x123456, must come back
        // unchanged.
        EXPECT_EQ(frame_.GetToolOpacityByte(0x123456FF), 0x12345600 | row.byte);
    }
}

TEST_F(MainFrameTools, SelectingPressesTheDrawBarButtons) {
    auto* bar = new CToolBar(&frame_);
    // No setter hands the bar to the frame. The frame pointer given to the constructor and this
    // object name are all it can be found by.
    bar->setObjectName("558");
    const UINT ids[] = {kToolPencil, kToolFill};
    bar->SetButtons(ids, 2);
    frame_.SelectTool(kToolPencil);
    EXPECT_TRUE(bar->GetButton(0)->isDown());
    frame_.SelectTool(kToolFill);
    // Selecting a tool has to release the previous tool's button as well as press its own.
    EXPECT_FALSE(bar->GetButton(0)->isDown());
    EXPECT_TRUE(bar->GetButton(1)->isDown());
}

// Selection Fill offers just two modes, so an index such as 5, which other tools may use, is
// outside its list. The getter then answers Normal and also resets the working index to 0, so
// calling it can change the options.
TEST_F(MainFrameTools, SelectionFillBlendIndexFallsBackToNormal) {
    frame_.SelectTool(kToolSelectionFill);
    Working().blendIndex = 1;
    EXPECT_EQ(frame_.GetCurrentBlendMode(), kBlendDissolve);
    EXPECT_EQ(frame_.IsBlendNotDissolve(), 0);
    Working().blendIndex = 5;
    EXPECT_EQ(frame_.GetCurrentBlendMode(), kBlendNormal);
    EXPECT_EQ(Working().blendIndex, 0);
    frame_.SelectTool(kToolText);
    EXPECT_EQ(frame_.GetCurrentBlendMode(), 0);
}

// No tool change comes between the edit and the save, so SaveToolSettings must store the working
// set into the current record itself before writing. The id of the current tool is saved too.
TEST_F(MainFrameTools, SaveWritesTheCurrentToolsLastEdits) {
    frame_.SelectTool(kToolCloneBrush);
    Working().opacity = 42;
    frame_.SaveToolSettings();
    EXPECT_EQ(ReadSettingIntNamed(kDraw, "CloneOpac", -1), 42);
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_TOOLS, "CurrentTool", -1), kToolCloneBrush);
}

// The centre is given as a point within an area, here 100 by 100 so that coordinates and
// percentages coincide. Points outside are limited to the edge: -10 becomes 0 and 500 becomes 100.
// The last argument picks the foreground or the background style.
TEST_F(MainFrameTools, FillStyleCentreInPercent) {
    frame_.SetFillStyleCentre(50, 25, 100, 100, true);
    C_FillStyle style;
    frame_.GetGlobalFillStyle(style, true);
    EXPECT_EQ(style.centreXPercent, 50);
    EXPECT_EQ(style.centreYPercent, 25);
    frame_.SetFillStyleCentre(-10, 500, 100, 100, false);
    frame_.GetGlobalFillStyle(style, false);
    EXPECT_EQ(style.centreXPercent, 0);
    EXPECT_EQ(style.centreYPercent, 100);
}

TEST_F(MainFrameTools, FillKindNamesAndCaption) {
    struct Row {
        int kind;
        UINT id;
        const char* caption;
    };
    // Kinds outside the known range, here 11 and -1, are named as Solid instead of failing.
    const Row rows[] = {{0, 56032, "Fill Tool (Solid)"},        {1, 56033, "Fill Tool (Pattern)"},
                        {2, 2176, "Fill Tool (Image)"},         {5, 56061, "Fill Tool (Diamond grad.)"},
                        {10, 56079, "Fill Tool (Shape grad.)"}, {11, 56032, "Fill Tool (Solid)"},
                        {-1, 56032, "Fill Tool (Solid)"}};
    for (const Row& row : rows) {
        EXPECT_EQ(frame_.GetFillKindNameId(row.kind), row.id) << row.kind;
        C_FillStyle style;
        style.kind = static_cast<FillKind>(row.kind);
        std::string caption;
        frame_.FormatFillCaption(caption, true, &style);
        EXPECT_EQ(caption, row.caption);
    }
    // With no style passed, the caption describes the working set's own pair, and false selects
    // its background slot.
    Working().fillStyles[1].kind = kFillRadialGradient;
    std::string caption;
    frame_.FormatFillCaption(caption, false);
    EXPECT_EQ(caption, "Fill Tool (Radial grad.)");
}

// The target is reused without being cleared, so each step has to paint over the colour left by
// the previous one. The first argument chooses which of the two colours a solid style uses.
TEST_F(MainFrameTools, PaintsFillStylePreviews) {
    C_Image target;
    ASSERT_TRUE(target.Create(16, 4, true, nullptr, 0));
    const COLORREF colors[2] = {RGB(255, 0, 0), RGB(0, 0, 255)};
    C_FillStyle solid;
    frame_.PaintFillStyleFor(true, target, colors, &solid, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(target.GetPixelColor(3, 1), RGB(255, 0, 0));
    frame_.PaintFillStyleFor(false, target, colors, &solid, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(target.GetPixelColor(3, 1), RGB(0, 0, 255));

    C_Image tile;
    ASSERT_TRUE(tile.Create(2, 2, true, nullptr, 0));
    tile.FillColor(RGB(0, 200, 0));
    C_FillStyle pattern;
    pattern.kind = kFillPattern;
    frame_.PaintFillStyleFor(true, target, colors, &pattern, nullptr, nullptr, &tile, nullptr);
    // The tile is only 2 by 2, so a green pixel at (9, 2) shows that the pattern is carried beyond
    // the tile's own area.
    EXPECT_EQ(target.GetPixelColor(9, 2), RGB(0, 200, 0));

    // A linear gradient between the foreground and the background.
    C_GradientStops stops;
    stops.Reset();
    C_FillStyle linear;
    linear.kind = kFillLinearGradient;
    frame_.PaintFillStyleFor(true, target, colors, &linear, &stops, &stops, nullptr, nullptr);
    // Red grows and blue shrinks from the top row to the bottom one, so the gradient runs from the
    // background colour at the top towards the foreground. Neither colour contains green, so no
    // mixture of them may either.
    const COLORREF first = target.GetPixelColor(8, 0);
    const COLORREF last = target.GetPixelColor(8, 3);
    EXPECT_EQ(target.GetPixelColor(0, 3), last);  // one colour per row
    EXPECT_LT(GetRValue(first), GetRValue(last));
    EXPECT_GT(GetBValue(first), GetBValue(last));
    EXPECT_EQ(GetGValue(last), 0);
}

// An alignment out of range does not make the whole call fail: bold from the same call is taken,
// while the alignment still reads back as 2.
TEST_F(MainFrameTools, TextSettingsKeepTheAlignmentOnABadValue) {
    TextToolSettings text;
    text.fontName = "Liberation Serif";
    text.size = 24;
    text.italic = 1;
    text.align = 2;
    frame_.SetTextSettings(text);
    text.align = 7;
    text.bold = 1;
    frame_.SetTextSettings(text);
    TextToolSettings read;
    frame_.GetTextSettings(read);
    EXPECT_EQ(read.fontName, "Liberation Serif");
    EXPECT_EQ(read.size, 24);
    EXPECT_EQ(read.bold, 1);
    EXPECT_EQ(read.align, 2);
}

TEST_F(MainFrameTools, CloneSourceTakesTheCurrentModes) {
    CloneSourceRecord record;
    EXPECT_EQ(frame_.GetCloneSource(record), 0);
    C_Image image;
    ASSERT_TRUE(image.Create(4, 4, true, nullptr, 0));
    auto* window = reinterpret_cast<CView*>(&frame_);  // only compared, never used
    frame_.GetSharedToolValues().cloneMode = 1;
    frame_.MakeCloneSource(record, window, &image, 5, 6, 9);
    EXPECT_EQ(record.aligned, 1);
    EXPECT_EQ(record.extra, 9);
    frame_.SetCloneSource(record);
    // The modes change after the source was set. GetCloneSource must return the stored point and
    // image, but take aligned and stationary from the shared values at the time of the call, so
    // that a mode switch affects an existing source.
    frame_.GetSharedToolValues().cloneMode = 0;
    frame_.GetSharedToolValues().cloneStationary = 1;
    CloneSourceRecord read;
    ASSERT_EQ(frame_.GetCloneSource(read), 1);
    EXPECT_EQ(read.x, 5);
    EXPECT_EQ(read.y, 6);
    // The record holds the caller's pointer and not a copy of the image, so the image must outlive
    // any use of the source.
    EXPECT_EQ(read.image, &image);
    EXPECT_EQ(read.aligned, 0);
    EXPECT_EQ(read.stationary, 1);
}

// ---- Blend modes ----

TEST(BlendModes, ListsByToolImageAndEraser) {
    // This suite does not use the fixture, so it has to initialise the image core itself.
    InitImageCore();
    C_Image trueColor;
    ASSERT_TRUE(trueColor.Create(2, 2, true, nullptr, 0));
    C_Image grey;
    ASSERT_TRUE(grey.CreateGrey(2, 2));
    // RGBQUAD stores blue, green, red and a reserved byte, so these entries are red and green.
    const RGBQUAD colors[2] = {{0, 0, 255, 0}, {0, 255, 0, 0}};
    C_Image palette;
    ASSERT_TRUE(palette.Create(2, 2, false, colors, 2));

    struct Row {
        BlendFamily family;
        const C_Image* image;
        bool eraser;
        size_t count;
        int lastCode;  // -1: "No mode"
    };
    // Without an image, the Paint list is the same length as for true colour. Palette images leave
    // Paint with two modes and Clone with the single "No mode" entry. The eraser cuts the
    // true-colour Paint list to two entries, but Fill on grey still has 13.
    const Row rows[] = {
        {BlendFamily::Paint, nullptr, false, 26, 25},     {BlendFamily::Paint, &trueColor, false, 26, 25},
        {BlendFamily::Paint, &grey, false, 20, 25},       {BlendFamily::Paint, &palette, false, 2, 1},
        {BlendFamily::Paint, &trueColor, true, 2, 1},     {BlendFamily::Clone, nullptr, false, 17, 18},
        {BlendFamily::Clone, &grey, false, 13, 14},       {BlendFamily::Clone, &palette, false, 1, -1},
        {BlendFamily::Clone, &palette, true, 2, 1},       {BlendFamily::Fill, &trueColor, false, 19, 20},
        {BlendFamily::Fill, &grey, true, 13, 14},         {BlendFamily::Fill, &palette, false, 2, 1},
        {BlendFamily::SelectionFill, &grey, false, 2, 1}, {BlendFamily::None, nullptr, false, 0, 0},
    };
    for (const Row& row : rows) {
        const std::vector<UINT> list = GetBlendList(row.family, row.image, row.eraser);
        ASSERT_EQ(list.size(), row.count) << static_cast<int>(row.family);
        // The list for BlendFamily::None is empty, and calling front() or back() on an empty
        // vector is undefined.
        if (list.empty())
            continue;
        EXPECT_EQ(list.back(), row.lastCode < 0 ? IDS_NO_MODE : BlendModeNameId(row.lastCode));
        EXPECT_EQ(BlendModeFromNameId(list.front()), row.lastCode < 0 ? 0 : kBlendNormal);
    }
    // The grey paint list skips the colour modes: entry 15 is Emboss (21).
    EXPECT_EQ(BlendModeFromNameId(GetBlendList(BlendFamily::Paint, &grey, false)[15]), 21);
    // A position in a list is not a mode code: the Clone list leaves out two codes before this
    // point, so position 11 holds code 13.
    EXPECT_EQ(BlendModeFromNameId(GetBlendList(BlendFamily::Clone, nullptr, false)[11]), 13);
}

TEST(BlendModes, NameIdsAndDialogIndexes) {
    InitImageCore();
    // The name ids do not follow the order of the codes: 2020 is mode 24 and 2043 is mode 25. An
    // id that names no mode, such as 9, gives 0, the same answer as 2035, so a caller cannot tell
    // the two apart by the result.
    EXPECT_EQ(BlendModeFromNameId(2035), 0);
    EXPECT_EQ(BlendModeFromNameId(2027), 1);
    EXPECT_EQ(BlendModeFromNameId(2020), 24);
    EXPECT_EQ(BlendModeFromNameId(2043), 25);
    EXPECT_EQ(BlendModeFromNameId(2021), 17);
    EXPECT_EQ(BlendModeFromNameId(2320), 0);
    EXPECT_EQ(BlendModeFromNameId(9), 0);

    C_Image grey;
    ASSERT_TRUE(grey.CreateGrey(2, 2));
    struct Row {
        const C_Image* image;
        int index, code;
    };
    // The index is a position in the Clone list for the image, limited to its ends. Without an
    // image there are 17 entries, so 99 gives the last code, 18, and -4 the first. The grey list
    // has 13, so 16 falls back to position 12, code 14.
    for (const Row& row :
         {Row{nullptr, 0, 0}, Row{nullptr, 11, 13}, Row{nullptr, 16, 18}, Row{nullptr, 99, 18},
          Row{nullptr, -4, 0}, Row{&grey, 12, 14}, Row{&grey, 16, 14}}) {
        EXPECT_EQ(CMainFrame::GetBlendModeByIndex(row.image, row.index), row.code) << row.index;
    }
}

TEST(Strokes, AmountsFadeOverTheDabs) {
    struct Row {
        int pressure;
        bool usePressure, fading;
        int steps, counter, amount;
    };
    // The starting amount is the pressure, or 255 when pressure is not used. Fading scales it by
    // (steps - counter) / steps and drops the fraction: 255 * 50 / 100 gives 127, and 200 * 1 / 4
    // gives 50. From the point where the counter reaches steps the amount is 0 and must not go
    // negative, as the row with counter 150 checks.
    const Row rows[] = {{128, false, false, 100, 0, 255}, {128, true, false, 100, 0, 128},
                        {255, false, true, 100, 0, 255},  {255, false, true, 100, 50, 127},
                        {200, true, true, 4, 3, 50},      {255, false, true, 100, 100, 0},
                        {255, false, true, 100, 150, 0}};
    for (const Row& row : rows)
        EXPECT_EQ(StrokeAmount(row.pressure, row.usePressure, row.fading, row.steps, row.counter),
                  row.amount);
}

}  // namespace
