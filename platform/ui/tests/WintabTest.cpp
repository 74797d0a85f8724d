// The tablet interface over Qt's tablet events: presence from the first
// event, the information it answers, packets queued by serial and posted to
// the context's window, the contexts' overlap order and MulDiv's rounding.

#include "platform/ui/Wintab.h"

#include <gtest/gtest.h>

#include <QScreen>
#include <array>
#include <climits>
#include <vector>

#include "platform/System.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/WaitFor.h"
#include "platform/ui/Messages.h"
#include "platform/ui/tests/TabletEvents.h"

namespace {

struct Posted {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A window that records the tablet messages posted to it.
struct TabletWindow {
    QWidget window;
    std::vector<Posted> seen;
    TabletWindow() {
        window.setGeometry(100, 50, 200, 200);
        // Both ends of the message range are included. The message number is captured by value
        // because the loop changes it, and this is captured too, so the object has to stay at its
        // address while the handlers are in use.
        for (UINT message = WT_PACKET; message <= WT_INFOCHANGE; ++message) {
            SetMessageHandler(&window, message, [this, message](WPARAM w, LPARAM l) {
                seen.push_back({message, w, l});
                return LRESULT(0);
            });
        }
    }
    // Returns copies in order of arrival, so indexes into the result stay good while further
    // messages come in.
    std::vector<Posted> Of(UINT message) const {
        std::vector<Posted> of;
        for (const Posted& posted : seen) {
            if (posted.message == message)
                of.push_back(posted);
        }
        return of;
    }
};

// Starts from the default context and changes only what the tests need, adding to its options
// instead of replacing them. The output extents equal the screen size, so a packet's position
// comes out in screen pixels. The height is negative because the device's y runs upwards while the
// screen's runs downwards.
LOGCONTEXTA ScreenContext(WTPKT data, UINT options) {
    LOGCONTEXTA lc{};
    EXPECT_EQ(sizeof(LOGCONTEXTA), WTInfoA(WTI_DEFCONTEXT, 0, &lc));
    lc.lcOptions |= options;
    lc.lcPktData = data;
    lc.lcOutExtX = GetSystemMetrics(SM_CXSCREEN);
    lc.lcOutExtY = -GetSystemMetrics(SM_CYSCREEN);
    return lc;
}

// Contexts opened with this set fill the PACKET structures read below, so it has to agree with the
// fields that PACKET declares.
constexpr WTPKT kPenData = PK_CURSOR | PK_BUTTONS | PK_X | PK_Y | PK_NORMAL_PRESSURE;

// First in this executable: the library is present only from the first tablet event on.
TEST(WintabLayer, FirstTabletEventMakesTheLibraryPresent) {
    TestApp();
    // Presence belongs to the whole process and stays once gained, so this check holds only while
    // no earlier test has sent a tablet event.
    ASSERT_FALSE(WintabPresent());  // the test platform lists no stylus
    EXPECT_EQ(nullptr, WintabLoadLibrary());
    int arrived = 0;
    const std::uintptr_t token = WintabOnArrival([&] { ++arrived; });
    // Adds 100 so that a cancelled callback that ran all the same would show: arrived would be 101
    // instead of 1.
    const std::uintptr_t cancelled = WintabOnArrival([&] { arrived += 100; });
    WintabCancelArrival(cancelled);

    TestStylus stylus;
    stylus.Proximity(stylus.pen, true);
    EXPECT_EQ(1, arrived);
    stylus.Proximity(stylus.pen, false);
    EXPECT_EQ(1, arrived);  // only the first event
    EXPECT_TRUE(WintabPresent());

    HTABLETMODULE module = WintabLoadLibrary();
    ASSERT_NE(nullptr, module);
    // Programs that load the library look its functions up by number, so each number has to lead
    // to exactly this function. Number 25 is not in the table and has to give null.
    const std::array<std::pair<int, void*>, 8> ordinals = {{
        {20, reinterpret_cast<void*>(&WTInfoA)},
        {21, reinterpret_cast<void*>(&WTOpenA)},
        {22, reinterpret_cast<void*>(&WTClose)},
        {23, reinterpret_cast<void*>(&WTPacketsGet)},
        {24, reinterpret_cast<void*>(&WTPacket)},
        {40, reinterpret_cast<void*>(&WTEnable)},
        {41, reinterpret_cast<void*>(&WTOverlap)},
        {61, reinterpret_cast<void*>(&WTGetA)},
    }};
    for (const auto& [ordinal, proc] : ordinals)
        EXPECT_EQ(proc, WintabProcByOrdinal(module, ordinal)) << ordinal;
    EXPECT_EQ(nullptr, WintabProcByOrdinal(module, 25));
    // After this the old handle is still a non-null pointer, but looking up through it has to
    // fail.
    WintabFreeLibrary(module);
    EXPECT_EQ(nullptr, WintabProcByOrdinal(module, 20));  // freed
    WintabCancelArrival(token);
}

TEST(WintabLayer, InfoAnswersTheDefaultContextDeviceAndCursors) {
    TestApp();
    // A null buffer asks for the number of bytes needed, so a caller can measure before it reads.
    // ScreenContext expects the same value as sizeof(LOGCONTEXTA); the literal here pins the
    // structure's binary layout.
    EXPECT_EQ(172u, WTInfoA(0, 0, nullptr));
    LOGCONTEXTA lc{};
    EXPECT_EQ(172u, WTInfoA(WTI_DEFCONTEXT, 0, nullptr));
    ASSERT_EQ(172u, WTInfoA(WTI_DEFCONTEXT, 0, &lc));
    EXPECT_EQ(0u, lc.lcDevice);
    EXPECT_EQ(WT_DEFBASE, lc.lcMsgBase);
    EXPECT_EQ(kPenData, lc.lcPktData & kPenData);
    EXPECT_EQ(0u, lc.lcOptions & CXO_SYSTEM);
    // Index 0 asks for the whole structure. A return of 0 bytes is how the call reports something
    // that it does not offer.
    EXPECT_EQ(0u, WTInfoA(WTI_DEFCONTEXT, 1, &lc));

    AXIS axis{};
    ASSERT_EQ(sizeof(AXIS), WTInfoA(WTI_DEVICES, DVC_NPRESSURE, &axis));
    EXPECT_EQ(0, axis.axMin);
    // This range is the scale for pressures in packets: Qt's 0.0 to 1.0 becomes 0 to 1023.
    EXPECT_EQ(1023, axis.axMax);
    ASSERT_EQ(sizeof(AXIS), WTInfoA(WTI_DEVICES, DVC_X, &axis));
    EXPECT_EQ(kWintabAxisMax, axis.axMax);
    EXPECT_EQ(0u, WTInfoA(WTI_DEVICES, DVC_Z, &axis));  // no such axis

    // The pen and its eraser end: each its own map and marks.
    struct Row {
        UINT cursor;
        BYTE pressureButton;
        BYTE mapOfTip;
        UINT release, press;
    };
    for (const Row& row : {Row{kWintabPenCursor, 0, 0, 16, 32}, Row{kWintabEraserCursor, 0, 0, 100, 200}}) {
        // Starts at 99 because the expected answer is 0, so a call that reports success but writes
        // nothing is noticed.
        BYTE button = 99;
        EXPECT_EQ(1u, WTInfoA(WTI_CURSORS + row.cursor, CSR_NPBUTTON, &button));
        EXPECT_EQ(row.pressureButton, button);
        std::array<BYTE, 32> map{};
        EXPECT_EQ(32u, WTInfoA(WTI_CURSORS + row.cursor, CSR_BUTTONMAP, map.data()));
        EXPECT_EQ(row.mapOfTip, map[0]);
        std::array<UINT, 2> marks{};
        // Eight bytes are two 4-byte marks, release before press. The release mark lies below the
        // press mark, 16 against 32 for the pen, so a pressure hovering between them does not flip
        // the button back and forth.
        EXPECT_EQ(8u, WTInfoA(WTI_CURSORS + row.cursor, CSR_NPBTNMARKS, marks.data()));
        EXPECT_EQ(row.release, marks[0]) << row.cursor;
        EXPECT_EQ(row.press, marks[1]) << row.cursor;
    }
    BYTE buttons = 0;
    EXPECT_EQ(1u, WTInfoA(WTI_CURSORS + kWintabPenCursor, CSR_BUTTONS, &buttons));
    EXPECT_EQ(3, buttons);
    EXPECT_EQ(0u, WTInfoA(WTI_CURSORS + 3, CSR_NPBUTTON, &buttons));  // no fourth cursor
    EXPECT_EQ(0u, WTInfoA(77, 0, &buttons));
}

TEST(WintabLayer, TabletEventsBecomePacketsPostedBySerial) {
    TestApp();
    TabletWindow owner;
    LOGCONTEXTA lc = ScreenContext(kPenData, CXO_MESSAGES);
    HCTX context = WTOpenA(&owner.window, &lc, TRUE);
    ASSERT_NE(nullptr, context);
    // Messages are posted, not sent, so they arrive only when the event loop runs, which WaitFor
    // lets it do.
    ASSERT_TRUE(WaitFor([&] { return !owner.Of(WT_CTXOPEN).empty(); }, 2000));
    EXPECT_EQ(reinterpret_cast<WPARAM>(context), owner.Of(WT_CTXOPEN)[0].wParam);

    TestStylus stylus;
    stylus.Proximity(stylus.pen, true);
    // Four of the events below become packets: press, move, release and the eraser's press. The
    // two proximity calls give one WT_PROXIMITY each, for entering and leaving.
    stylus.Press(&owner.window, stylus.pen, QPointF(10, 20), 0.5, Qt::MiddleButton);
    stylus.Move(&owner.window, stylus.pen, QPointF(11, 21), 0.25, Qt::LeftButton);
    stylus.Release(&owner.window, stylus.pen, QPointF(11, 21));
    stylus.Press(&owner.window, stylus.eraser, QPointF(12, 22), 1.0);
    stylus.Proximity(stylus.pen, false);
    ASSERT_TRUE(
        WaitFor([&] { return owner.Of(WT_PACKET).size() == 4 && owner.Of(WT_PROXIMITY).size() == 2; }, 2000));
    const std::vector<Posted> packets = owner.Of(WT_PACKET);
    // A packet message carries the serial in wParam and the context in lParam. The serials have to
    // rise by one without gaps, since they are what WTPacket is asked for.
    for (size_t i = 0; i < packets.size(); ++i) {
        EXPECT_EQ(reinterpret_cast<LPARAM>(context), packets[i].lParam);
        EXPECT_EQ(packets[0].wParam + i, packets[i].wParam);
    }
    // Here the context stands in wParam, the other way round from WT_PACKET.
    const std::vector<Posted> proximity = owner.Of(WT_PROXIMITY);
    EXPECT_EQ(reinterpret_cast<WPARAM>(context), proximity[0].wParam);
    EXPECT_EQ(0x00010001, proximity[0].lParam);
    EXPECT_EQ(0, proximity[1].lParam);

    PACKET packet{};
    ASSERT_TRUE(WTPacket(context, static_cast<UINT>(packets[0].wParam), &packet));
    EXPECT_EQ(kWintabPenCursor, packet.pkCursor);
    EXPECT_EQ(0x3u, packet.pkButtons);  // the tip and the first barrel button
    // 0.5 * 1023 is 511.5, which rounds up to 512.
    EXPECT_EQ(512u, packet.pkNormalPressure);
    const QPoint global = owner.window.mapToGlobal(QPoint(10, 20));
    // The position passes through the tablet's own axis units and back to pixels, so a difference
    // of one pixel from rounding is allowed.
    EXPECT_NEAR(global.x(), packet.pkX, 1);
    EXPECT_NEAR(global.y(), packet.pkY, 1);  // the negative extent turns the device's y over
    // Asking for the third takes the second with it.
    ASSERT_TRUE(WTPacket(context, static_cast<UINT>(packets[2].wParam), &packet));
    EXPECT_EQ(0u, packet.pkButtons);
    EXPECT_EQ(0u, packet.pkNormalPressure);
    // The second packet was discarded together with the third, so its serial no longer finds
    // anything.
    EXPECT_FALSE(WTPacket(context, static_cast<UINT>(packets[1].wParam), &packet));
    std::array<PACKET, 4> rest{};
    // Room for four, but only the eraser's packet is left: the call returns how many it copied and
    // takes them off the queue, so the next call gives 0.
    ASSERT_EQ(1, WTPacketsGet(context, 4, rest.data()));
    EXPECT_EQ(kWintabEraserCursor, rest[0].pkCursor);
    EXPECT_EQ(1u, rest[0].pkButtons);
    EXPECT_EQ(1023u, rest[0].pkNormalPressure);
    EXPECT_EQ(0, WTPacketsGet(context, 4, rest.data()));

    EXPECT_TRUE(WTClose(context));
    // A closed handle is refused by later calls, which report failure instead of reaching another
    // context.
    EXPECT_FALSE(WTClose(context));
    EXPECT_FALSE(WTPacket(context, 1, &packet));
}

TEST(WintabLayer, TheTopmostEnabledContextGetsThePackets) {
    TestApp();
    TabletWindow first;
    TabletWindow second;
    LOGCONTEXTA lc = ScreenContext(kPenData, CXO_MESSAGES);
    HCTX a = WTOpenA(&first.window, &lc, TRUE);
    // Opened second, so it lies on top of a, as the status bits below confirm.
    HCTX b = WTOpenA(&second.window, &lc, TRUE);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    LOGCONTEXTA got{};
    ASSERT_TRUE(WTGetA(b, &got));
    EXPECT_NE(0u, got.lcStatus & CXS_ONTOP);
    ASSERT_TRUE(WTGetA(a, &got));
    EXPECT_EQ(0u, got.lcStatus & CXS_ONTOP);

    TestStylus stylus;
    double pressure = 0.1;
    // Each press goes to the first window with a new pressure: 0.2, 0.3, then 0.4. Which window
    // gets the packet therefore depends on the order of the contexts and not on the window under
    // the pen. The events are processed at once so that the posted messages can be counted
    // straight away.
    auto press = [&] {
        pressure += 0.1;
        stylus.Press(&first.window, stylus.pen, QPointF(5, 5), pressure);
        QCoreApplication::processEvents();
    };
    press();
    EXPECT_EQ(0u, first.Of(WT_PACKET).size());
    EXPECT_EQ(1u, second.Of(WT_PACKET).size());
    EXPECT_TRUE(WTOverlap(a, TRUE));
    press();
    EXPECT_EQ(1u, first.Of(WT_PACKET).size());
    // Disabling leaves a at the top of the order but passes it over, so the third press falls
    // through to b.
    EXPECT_TRUE(WTEnable(a, FALSE));
    press();
    EXPECT_EQ(1u, first.Of(WT_PACKET).size());
    EXPECT_EQ(2u, second.Of(WT_PACKET).size());
    EXPECT_TRUE(WTClose(a));
    EXPECT_TRUE(WTClose(b));
    EXPECT_FALSE(WTOverlap(a, TRUE));
}

TEST(WintabLayer, PacketsHoldTheAskedFieldsAndTheQueueIsBounded) {
    TestApp();
    TabletWindow owner;
    LOGCONTEXTA lc = ScreenContext(PK_SERIAL_NUMBER | PK_NORMAL_PRESSURE, 0);
    HCTX context = WTOpenA(&owner.window, &lc, TRUE);
    ASSERT_NE(nullptr, context);
    TestStylus stylus;
    // Sends 72 more moves than the queue holds, so exactly 72 packets have to be dropped.
    const int sent = static_cast<int>(kWintabQueueSize) + 72;
    // Move i carries pressure i / 1023.0, which comes back as i, while serials start at 1. Packet
    // i thus has serial i + 1, and after 72 drops the oldest one left has serial 73 and pressure
    // 72.
    for (int i = 0; i < sent; ++i)
        stylus.Move(&owner.window, stylus.pen, QPointF(5, 5), i / 1023.0, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(owner.Of(WT_PACKET).empty());  // no CXO_MESSAGES: nothing posted
    // A packet holds just the requested fields, packed in their fixed order, so this two-field
    // layout fits the two flags asked for above. Other flags would need another structure.
    struct SerialAndPressure {
        UINT serial;
        UINT pressure;
    };
    // The 400 entries have to be at least kWintabQueueSize, since the whole queue is fetched in
    // one call.
    std::vector<SerialAndPressure> packets(400);
    ASSERT_EQ(static_cast<int>(kWintabQueueSize), WTPacketsGet(context, 400, packets.data()));
    EXPECT_EQ(73u, packets[0].serial);  // the oldest dropped
    EXPECT_EQ(72u, packets[0].pressure);
    EXPECT_EQ(static_cast<UINT>(sent), packets[kWintabQueueSize - 1].serial);
    WTClose(context);

    // Fields the device does not report are refused, as another device.
    lc.lcPktData |= PK_Z;
    EXPECT_EQ(nullptr, WTOpenA(&owner.window, &lc, TRUE));
    lc = ScreenContext(kPenData, 0);
    lc.lcDevice = 1;
    EXPECT_EQ(nullptr, WTOpenA(&owner.window, &lc, TRUE));
}

TEST(WintabLayer, MulDivRoundsToNearest) {
    struct Row {
        int a, b, c, result;
    };
    // The result -1 doubles as the error value, yet it can be a true result too: 2 * -1 / 3 is
    // -0.67, which rounds to -1. Two rows with less obvious rounding: 480 * 255 / 991 is 123.5 and
    // gives 124, and -32 * 255 / 991 is -8.2 and gives -8. In the last row negating INT_MIN gives
    // one more than INT_MAX, so it counts as overflow.
    const Row rows[] = {
        {5, 6, 0, -1},  // no divisor
        {1, 1, 2, 1},   // halves away from zero
        {-1, 1, 2, -1},
        {3, 1, 2, 2},
        {-3, 1, 2, -2},
        {1, 1, 3, 0},
        {2, 1, 3, 1},
        {2, -1, 3, -1},
        {1023, 255, 1023, 255},
        {512 - 32, 255, 991, 124},
        {-32, 255, 991, -8},
        {INT_MAX, 2, 2, INT_MAX},  // the product may pass 32 bits
        {INT_MAX, 2, 1, -1},       // the result may not
        {INT_MIN, 1, 1, INT_MIN},
        {INT_MIN, -1, 1, -1},
    };
    // The operands are printed with a failure, because the loop would otherwise not tell which row
    // it was.
    for (const Row& row : rows)
        EXPECT_EQ(row.result, MulDiv(row.a, row.b, row.c)) << row.a << " " << row.b << " " << row.c;
}

}  // namespace
