/*
 * Checks how gradient stops convert between two forms and how they are stored. The editable array
 * holds positions and midpoints as percentages; the other form holds them as bytes from 0 to 255,
 * with a midpoint as an absolute position. Writing a gradient goes from bytes to percent and
 * reading goes back, so the rounding in the conversion tests also explains the values the record
 * tests expect. File calls report 1 for success and 0 for failure.
 */
#include "paint/GradientModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "paint/tests/GradientTestUtil.h"
#include "platform/MemFile.h"

namespace {

struct PercentStop {
    int position;
    int midpoint;
};

// The stops keep the order given, because Add does not sort. Colour and kind are the same for
// each, so rows state just the percentages.
C_GradientStopArray MakeArray(const std::vector<PercentStop>& stops) {
    C_GradientStopArray a;
    for (const PercentStop& s : stops)
        a.Add(0x010203, 2, s.position, s.midpoint);
    return a;
}

// Builds the byte form directly, without the conversion under test. Both lists must have the same
// length, since midpoints is indexed by the size of positions.
C_GradientStops MakeStops(const std::vector<int>& positions, const std::vector<int>& midpoints) {
    C_GradientStops s;
    s.count = static_cast<int>(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        s.positions[i] = static_cast<BYTE>(positions[i]);
        s.midpoints[i] = static_cast<BYTE>(midpoints[i]);
        s.kinds[i] = 2;
        s.colors[i] = 0x0000FF;
    }
    return s;
}

// The pointer pair selects the vector's range constructor, which widens the first count bytes to
// int; entries behind count stay out of the comparison.
std::vector<int> Positions(const C_GradientStops& s) {
    return {s.positions, s.positions + s.count};
}
std::vector<int> Midpoints(const C_GradientStops& s) {
    return {s.midpoints, s.midpoints + s.count};
}

std::vector<BYTE> Written(const C_GradientStopArray& a) {
    CMemFile f;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and this function
    // has to return one.
    EXPECT_EQ(a.Write(f), 1);
    return f.Detach();
}

}  // namespace

// A position p becomes p * 255 / 100, rounded: 50 gives 127.5 and so 128. A midpoint is a
// percentage of the way to the next stop: 25 between 128 and 255 gives 128 + 31.75, so 160. The
// last stop has no next one and gets 255, even when its position is 252. Midpoints over 100 are
// not clamped: 125 % of the span from 128 to 130 gives 130.5, so 131, past the next stop.
TEST(GradientStopArray, ToStopsGivesBytePositionsAndMidpoints) {
    struct Row {
        const char* what;
        std::vector<PercentStop> stops;
        std::vector<int> positions, midpoints;
    } rows[] = {
        {"three stops", {{0, 50}, {50, 25}, {100, 50}}, {0, 128, 255}, {64, 160, 255}},
        {"inner ends", {{1, 50}, {99, 50}}, {3, 252}, {128, 255}},
        {"equal positions", {{37, 50}, {37, 80}, {100, 50}}, {94, 94, 255}, {94, 223, 255}},
        {"midpoint over 100", {{50, 125}, {51, 50}}, {128, 130}, {131, 255}},
    };
    for (const Row& r : rows) {
        C_GradientStops out;
        MakeArray(r.stops).ToStops(out);
        EXPECT_EQ(Positions(out), r.positions) << r.what;
        EXPECT_EQ(Midpoints(out), r.midpoints) << r.what;
    }
}

// Byte 94 is 36.9 % and becomes 37; midpoint 223 between 94 and 255 is 129 / 161, so 80. A span of
// zero leaves nothing to divide by and gives 50, as does the last stop. In the unsorted row 200
// becomes 78 and moves behind 0.
TEST(GradientStopArray, FromStopsGivesPercentPositionsAndMidpointsSorted) {
    struct Row {
        const char* what;
        std::vector<int> positions, midpoints;
        std::vector<int> percentPositions, percentMidpoints;
    } rows[] = {
        {"three stops", {0, 128, 255}, {64, 160, 255}, {0, 50, 100}, {50, 25, 50}},
        {"equal positions give 50", {94, 94, 255}, {94, 223, 255}, {37, 37, 100}, {50, 80, 50}},
        {"byte 1 is 0 %", {1, 255}, {128, 255}, {0, 100}, {50, 50}},
        {"unsorted", {200, 0}, {255, 255}, {0, 78}, {50, 50}},
    };
    for (const Row& r : rows) {
        C_GradientStopArray a;
        a.FromStops(MakeStops(r.positions, r.midpoints));
        ASSERT_EQ(a.GetCount(), static_cast<int>(r.positions.size())) << r.what;
        for (int i = 0; i < a.GetCount(); ++i) {
            EXPECT_EQ(a.stops[i].position, r.percentPositions[i]) << r.what << " stop " << i;
            EXPECT_EQ(a.stops[i].midpoint, r.percentMidpoints[i]) << r.what << " stop " << i;
        }
    }
}

// Over the full span one percent is 2.55 bytes, so rounding to a byte moves a midpoint by less
// than 0.2 %. For example 33 gives 84.15, stored as 84, and 84 / 255 is 32.9 %, which rounds to 33
// again.
TEST(GradientStopArray, EveryMidpointSurvivesAFullSpanRoundTrip) {
    for (int m = 0; m <= 100; ++m) {
        C_GradientStops bytes;
        MakeArray({{0, m}, {100, 50}}).ToStops(bytes);
        C_GradientStopArray back;
        back.FromStops(bytes);
        EXPECT_EQ(back.stops[0].midpoint, m);
    }
}

TEST(GradientStopArray, FromStopsColoursByKind) {
    C_GradientStops in = MakeStops({0, 50, 100, 200}, {25, 75, 150, 255});
    in.kinds[0] = 0;
    in.kinds[1] = 1;
    in.kinds[2] = 2;
    in.kinds[3] = 7;
    in.colors[2] = 0x00AB12;
    C_GradientStopArray a;
    // Marks the entries beforehand, so that a colour the conversion left alone can be told from
    // one it wrote.
    for (auto& stop : a.stops)
        stop.color = 0x999999;
    // Has to come before FromStops, which copies these colours into the stops of kind 0 and kind
    // 1.
    a.SetForeBackColors(0x111111, 0x222222);
    a.FromStops(in);
    EXPECT_EQ(a.stops[0].color, 0x111111u);
    EXPECT_EQ(a.stops[1].color, 0x222222u);
    EXPECT_EQ(a.stops[2].color, 0x00AB12u);
    EXPECT_EQ(a.stops[3].color, 0x999999u);  // an unknown kind keeps the entry's colour
    EXPECT_EQ(a.stops[3].kind, 7);
}

// Both selections are indices into the stops, with -1 for none, and are rewritten through the
// pointers. The array starts as 60, 10, 30 and ends as 10, 30, 60, so the old indices 0, 1 and 2
// become 2, 0 and 1.
TEST(GradientStopArray, SortKeepingSelectionFollowsTheSelectedEntry) {
    struct Row {
        int stop, midpoint;
        int newStop, newMidpoint;
    } rows[] = {
        {0, -1, 2, -1},  // the stop at 60 % ends last
        {-1, 1, -1, 0},  // the midpoint after the stop at 10 % ends first
        {2, -1, 1, -1},  // 30 % ends in the middle
        {-1, -1, -1, -1},
    };
    for (const Row& r : rows) {
        C_GradientStopArray a;
        a.Add(0x60, 2, 60, 50);
        a.Add(0x10, 2, 10, 50);
        a.Add(0x30, 2, 30, 50);
        int stop = r.stop, midpoint = r.midpoint;
        a.SortKeepingSelection(&stop, &midpoint);
        EXPECT_EQ(stop, r.newStop) << r.stop << "," << r.midpoint;
        EXPECT_EQ(midpoint, r.newMidpoint) << r.stop << "," << r.midpoint;
        EXPECT_EQ(a.stops[0].color, 0x10u);
        EXPECT_EQ(a.stops[2].color, 0x60u);
        for (int i = 0; i < a.GetCount(); ++i)
            EXPECT_EQ(a.stops[i].sortTag, -1);
    }
    C_GradientStopArray a = MakeArray({{90, 50}, {20, 50}});
    a.SortKeepingSelection(nullptr, nullptr);
    EXPECT_EQ(a.stops[0].position, 20);
}

TEST(GradientStopArray, AddStopsAtCapacityAndRemoveAtCloses) {
    C_GradientStopArray a;
    // The colour records the insertion index and so shows what was kept: 0 to 255 stay, and the 44
    // adds after them are dropped without overwriting the last entry.
    for (int i = 0; i < 300; ++i)
        a.Add(static_cast<COLORREF>(i), 2, i % 101, 50);
    EXPECT_EQ(a.GetCount(), 256);
    EXPECT_EQ(a.stops[255].color, 255u);
    a.RemoveAt(0);
    EXPECT_EQ(a.GetCount(), 255);
    EXPECT_EQ(a.stops[0].color, 1u);
    EXPECT_EQ(a.stops[254].color, 255u);
    a.RemoveAt(255);  // out of range
    EXPECT_EQ(a.GetCount(), 255);
}

TEST(GradientStopArray, SetDefaultAndAssignConvert) {
    C_GradientStopArray a;
    C_GradientStops out;
    a.SetDefault(out);
    EXPECT_EQ(Positions(out), (std::vector<int>{0, 255}));
    EXPECT_EQ(Midpoints(out), (std::vector<int>{128, 255}));
    EXPECT_EQ(out.kinds[0], 2);
    EXPECT_EQ(out.colors[1], 0xFFFFFFu);
    EXPECT_TRUE(out.IsOrdered(false));

    // Listed from high to low, so the result shows the sorting: the stop at 0 comes first, and its
    // 30 % midpoint is 76.5, rounded to 77.
    const C_GradientStopDef list[] = {{0x0000FF, 2, 100, 50}, {0xFF0000, 1, 0, 30}};
    a.Assign(list, 2, out);
    EXPECT_EQ(Positions(out), (std::vector<int>{0, 255}));
    EXPECT_EQ(Midpoints(out), (std::vector<int>{77, 255}));
    EXPECT_EQ(out.kinds[0], 1);
    EXPECT_EQ(out.colors[1], 0x0000FFu);
}

TEST(GradientStopSetRecord, WritesExactBytes) {
    C_GradientStopArray a;
    a.Add(0x123456, 2, 0, 50);
    a.Add(0xABCDEF, 0, 100, 40);  // no colour stored for kind 0
    // Numbers are little-endian: a 16-bit magic and a 32-bit count, then for each stop a 32-bit
    // kind, a 32-bit colour for kind 2, and one byte each for position and midpoint. That makes 6
    // + 10 + 6 = 22 bytes.
    const std::vector<BYTE> expected = {0xCD, 0x1B, 2, 0, 0,  0, 2, 0, 0, 0,   0x56,
                                        0x34, 0x12, 0, 0, 50, 0, 0, 0, 0, 100, 40};
    EXPECT_EQ(Written(a), expected);
}

// A result of 1 does not promise stops: a count of 1, 257 or -1 gives 1 with an empty array, while
// a wrong magic gives 0. Percentages above 100 come back as 100.
TEST(GradientStopSetRecord, ReadCleansOrRejectsStoredValues) {
    using S = GradientBytes::Stop;
    struct Row {
        const char* what;
        GradientBytes bytes;
        int result, count;
        std::vector<int> kinds, positions, midpoints;
    } rows[] = {
        {"valid",
         GradientBytes().StopSet({{2, 0xFF, 0, 50}, {1, 0, 100, 50}}),
         1,
         2,
         {2, 1},
         {0, 100},
         {50, 50}},
        {"wrong magic", GradientBytes().U16(7118).I32(2), 0, 0, {}, {}, {}},
        {"count 1", GradientBytes().StopSet({{2, 0xFF, 0, 50}}), 1, 0, {}, {}, {}},
        {"count 257", GradientBytes().U16(GRADIENT_MAGIC).I32(257), 1, 0, {}, {}, {}},
        {"count -1", GradientBytes().U16(GRADIENT_MAGIC).I32(-1), 1, 0, {}, {}, {}},
        // kind 7 reads as 0 and has no colour field: the next stop follows at once.
        {"kind 7",
         GradientBytes().U16(GRADIENT_MAGIC).I32(2).I32(7).U8(10).U8(20).I32(2).I32(0xFF).U8(100).U8(50),
         1,
         2,
         {0, 2},
         {10, 100},
         {20, 50}},
        {"kind -3",
         GradientBytes().U16(GRADIENT_MAGIC).I32(2).I32(-3).U8(0).U8(50).I32(1).U8(100).U8(50),
         1,
         2,
         {0, 1},
         {0, 100},
         {50, 50}},
        {"over 100",
         GradientBytes().StopSet({S{2, 0, 200, 150}, S{2, 0, 255, 101}}),
         1,
         2,
         {2, 2},
         {100, 100},
         {100, 100}},
    };
    for (const Row& r : rows) {
        CMemFile f(r.bytes.b.data(), r.bytes.b.size());
        C_GradientStopArray a = MakeArray({{5, 5}, {6, 6}, {7, 7}});
        EXPECT_EQ(a.Read(f), r.result) << r.what;
        ASSERT_EQ(a.GetCount(), r.count) << r.what;
        for (int i = 0; i < r.count; ++i) {
            EXPECT_EQ(a.stops[i].kind, r.kinds[i]) << r.what << " stop " << i;
            EXPECT_EQ(a.stops[i].position, r.positions[i]) << r.what << " stop " << i;
            EXPECT_EQ(a.stops[i].midpoint, r.midpoints[i]) << r.what << " stop " << i;
        }
        // After a refused count the stops stay unread, so the end position is checked just for
        // sets that were read; a field of the wrong size would show here.
        if (r.result == 1 && r.count > 0) {
            EXPECT_EQ(f.GetPosition(), r.bytes.b.size()) << r.what;
        }
    }
}

TEST(GradientStopSetRecord, TruncatedOrFailingFilesGiveZeroAndNoStops) {
    const std::vector<BYTE> whole =
        GradientBytes().StopSet({{2, 0xFF, 0, 50}, {0, 0, 50, 50}, {2, 1, 100, 50}}).b;
    // Cuts the set at each length short of the whole. Stops read before the cut must be dropped
    // too, so that a failed read leaves no partial set.
    for (size_t n = 0; n < whole.size(); ++n) {
        CMemFile f(whole.data(), n);
        C_GradientStopArray a = MakeArray({{5, 5}, {6, 6}});
        EXPECT_EQ(a.Read(f), 0) << n;
        EXPECT_EQ(a.GetCount(), 0) << n;
    }
    CFile closed;  // every call on it throws
    C_GradientStopArray a = MakeArray({{5, 5}, {6, 6}});
    EXPECT_EQ(a.Read(closed), 0);
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_EQ(a.Write(closed), 0);
}

TEST(GradientModel, WritesTheRecordByteForByte) {
    C_GradientModel g;
    std::strcpy(g.name, "Red-Back");
    C_GradientStopArray a;
    const C_GradientStopDef colors[] = {{0x0000FF, 2, 0, 25}, {0, 1, 100, 50}};
    const C_GradientStopDef opacities[] = {{0xFFFFFF, 2, 0, 50}, {0x000000, 2, 100, 50}};
    // Assign turns the 25 % midpoint into byte 64 and Write turns 64 back into 25, the value in
    // the expected record.
    a.Assign(colors, 2, g.colorStops);
    a.Assign(opacities, 2, g.opacityStops);
    ASSERT_TRUE(g.IsValid());
    CMemFile f;
    EXPECT_EQ(g.Write(f), 1);
    EXPECT_EQ(f.Detach(), ValidRecord().b);

    // A file that cannot take the record.
    BYTE small[10];
    // The magic, the name length and the 8 letters alone need 11 bytes, one more than this buffer
    // holds.
    CMemFile fixed(small, sizeof small);
    EXPECT_EQ(g.Write(fixed), 0);
}

// The file stores whole percentages, so byte 1, which is 0.4 %, is stored as 0 and returns as 0,
// while 128 is stored as 50 and returns unchanged. Midpoint 200 lies 72 / 127 of the way from 128
// to 255, is stored as 57 and gives 200 again.
TEST(GradientModel, RoundTripPassesPositionsThroughPercent) {
    C_GradientModel g;
    std::strcpy(g.name, "Trip");
    g.colorStops = MakeStops({1, 128, 255}, {64, 200, 255});
    g.colorStops.kinds[0] = 0;
    g.colorStops.kinds[2] = 1;
    g.colorStops.colors[1] = 0x345678;
    g.opacityStops = MakeStops({0, 255}, {128, 255});
    g.opacityStops.colors[0] = 0x808080;
    CMemFile f;
    ASSERT_EQ(g.Write(f), 1);
    const std::vector<BYTE> bytes = f.Detach();

    CMemFile in(bytes.data(), bytes.size());
    C_GradientModel back;
    // The index is not part of the record, so Read has to leave the caller's value alone.
    back.storeIndex = 7;
    ASSERT_EQ(back.Read(in), 1);
    EXPECT_STREQ(back.name, "Trip");
    EXPECT_EQ(back.storeIndex, 7);
    EXPECT_EQ(Positions(back.colorStops), (std::vector<int>{0, 128, 255}));
    EXPECT_EQ(Midpoints(back.colorStops), (std::vector<int>{64, 200, 255}));
    EXPECT_EQ(back.colorStops.kinds[0], 0);
    EXPECT_EQ(back.colorStops.kinds[1], 2);
    EXPECT_EQ(back.colorStops.kinds[2], 1);
    EXPECT_EQ(back.colorStops.colors[1], 0x345678u);
    EXPECT_EQ(Positions(back.opacityStops), (std::vector<int>{0, 255}));
    EXPECT_EQ(back.opacityStops.colors[0], 0x808080u);
}

// Readable fields are not enough. A stop set with count 257 reads as empty with result 1 on its
// own, yet the record must be refused. Stops at 60 and 20 are refused as well, not sorted.
TEST(GradientModel, ReadAcceptsOnlyValidRecords) {
    using S = GradientBytes::Stop;
    const std::vector<S> colors = {{2, 0xFF, 0, 50}, {1, 0, 100, 50}};
    const std::vector<S> opaque = {{2, 0xFFFFFF, 0, 50}, {2, 0xFFFFFF, 100, 50}};
    struct Row {
        const char* what;
        GradientBytes bytes;
        int result;
    } rows[] = {
        {"valid", ValidRecord(), 1},
        {"name of 50", GradientBytes().Record(std::string(50, 'n'), colors, opaque), 1},
        {"name of 51", GradientBytes().Record(std::string(51, 'n'), colors, opaque), 0},
        {"wrong magic", GradientBytes().U16(7000).U8(1).Text("x").StopSet(colors).StopSet(opaque), 0},
        {"one colour stop", GradientBytes().Record("x", {{2, 0, 0, 50}}, opaque), 0},
        {"257 opacity stops",
         GradientBytes().U16(GRADIENT_MAGIC).U8(1).Text("x").StopSet(colors).U16(GRADIENT_MAGIC).I32(257), 0},
        {"stops out of order", GradientBytes().Record("x", {{2, 0, 60, 50}, {2, 0, 20, 50}}, opaque), 0},
        {"fg stop in opacity", GradientBytes().Record("x", colors, {{0, 0, 0, 50}, {2, 0xFFFFFF, 100, 50}}),
         0},
    };
    for (const Row& r : rows) {
        CMemFile f(r.bytes.b.data(), r.bytes.b.size());
        C_GradientModel g;
        EXPECT_EQ(g.Read(f), r.result) << r.what;
    }
}

TEST(GradientModel, TruncatedRecordsAndFailingFilesGiveZero) {
    const std::vector<BYTE> whole = ValidRecord("Truncated").b;
    for (size_t n = 0; n < whole.size(); ++n) {
        CMemFile f(whole.data(), n);
        C_GradientModel g;
        EXPECT_EQ(g.Read(f), 0) << n;
    }
    CFile closed;
    C_GradientModel g;
    EXPECT_EQ(g.Read(closed), 0);
    EXPECT_EQ(g.Write(closed), 0);
}

TEST(GradientModel, IsValidNeedsOrderedSetsAndOwnColourOpacities) {
    C_GradientStopArray a;
    C_GradientModel g;
    a.SetDefault(g.opacityStops);
    EXPECT_TRUE(g.IsValid()) << "default colour stops with an opaque opacity set";
    g.Clear();
    EXPECT_FALSE(g.IsValid()) << "the default opacity set holds foreground and background stops";
    // Puts the opaque set back after Clear, so that the two failures below come from the colour
    // stops alone.
    a.SetDefault(g.opacityStops);
    g.colorStops = MakeStops({0, 100}, {120, 255});
    EXPECT_FALSE(g.IsValid()) << "midpoint beyond the next stop";
    g.colorStops = MakeStops({0}, {255});
    EXPECT_FALSE(g.IsValid()) << "one stop";
}
