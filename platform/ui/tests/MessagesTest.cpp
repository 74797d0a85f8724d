/*
 * Exercises Win32-style messaging laid over Qt widgets: callbacks are attached to a window and
 * record what reaches them. A sent message returns its handler's result, while a posted one stays
 * queued until events are processed, so the tests pump the loop before looking at posted results.
 * Control notifications and owner drawing take the same route, with the parent receiving the
 * command or the draw record. The callbacks capture test locals by reference, so the recorded
 * values are read directly after the call or the pump.
 */
#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <QTest>
#include <thread>
#include <vector>

#include "platform/gdi/DC.h"
#include "platform/testing/QtApp.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/OwnerDrawButton.h"

namespace {

// The value after this one stands in below for a message without a handler, so UM_TEST + 1 must
// stay unregistered.
constexpr UINT UM_TEST = WM_USER + 0x21;

TEST(Messages, SentMessagesRunAtOncePostedOnesInOrderLater) {
    TestApp();
    QWidget window;
    std::vector<std::pair<WPARAM, LPARAM>> seen;
    SetMessageHandler(&window, UM_TEST, [&](WPARAM w, LPARAM l) {
        seen.emplace_back(w, l);
        return static_cast<LRESULT>(w * 10);
    });
    EXPECT_EQ(SendMessage(&window, UM_TEST, 4, -7), 40);
    ASSERT_EQ(seen.size(), 1u);
    // A negative lParam must arrive with its sign kept.
    EXPECT_EQ(seen[0].second, -7);

    EXPECT_TRUE(PostMessage(&window, UM_TEST, 1, 0));
    EXPECT_TRUE(PostMessage(&window, UM_TEST, 2, 0));
    EXPECT_EQ(seen.size(), 1u);  // queued, not yet handled
    QCoreApplication::processEvents();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].first, 1u);
    EXPECT_EQ(seen[2].first, 2u);

    // No handler, no window: nothing runs, the result is 0.
    EXPECT_EQ(SendMessage(&window, UM_TEST + 1, 4, 0), 0);
    EXPECT_EQ(SendMessage(nullptr, UM_TEST, 4, 0), 0);
    EXPECT_FALSE(PostMessage(nullptr, UM_TEST, 4, 0));
    // A null handler removes the registration, so the same send that gave 40 for w = 4 now gives
    // 0.
    SetMessageHandler(&window, UM_TEST, nullptr);
    EXPECT_EQ(SendMessage(&window, UM_TEST, 4, 0), 0);
    EXPECT_EQ(seen.size(), 3u);
}

TEST(Messages, APostedMessageToAWindowDestroyedMeanwhileIsDropped) {
    TestApp();
    int handled = 0;
    auto* window = new QWidget;
    SetMessageHandler(window, UM_TEST, [&](WPARAM, LPARAM) { return ++handled; });
    PostMessage(window, UM_TEST);
    // The message is still queued here; pumping only after the delete shows that the pending entry
    // does not outlive its window.
    delete window;
    QCoreApplication::processEvents();
    EXPECT_EQ(handled, 0);
}

TEST(Messages, CommandHandlersTakeTheirIdAndCodeBeforeTheCommandHandler) {
    TestApp();
    CDialog dialog(100);
    auto* control = new QWidget(&dialog);
    SetDlgCtrlID(control, 1234);
    int changes = 0;
    std::vector<WPARAM> others;
    dialog.OnCommand(1234, EN_CHANGE, [&] { ++changes; });
    dialog.OnMessage(WM_COMMAND, [&](WPARAM w, LPARAM l) {
        EXPECT_EQ(l, reinterpret_cast<LPARAM>(control));
        others.push_back(w);
        return LRESULT(0);
    });
    // Of the three commands, the sent and the posted EN_CHANGE go to the specific handler, making
    // changes 2. EN_KILLFOCUS has no handler of its own and falls through to the WM_COMMAND one.
    SendCommandToParent(control, EN_CHANGE);
    SendCommandToParent(control, EN_KILLFOCUS);
    PostCommandToParent(control, EN_CHANGE);
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 2);
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(LOWORD(static_cast<DWORD>(others[0])), 1234);
    EXPECT_EQ(HIWORD(static_cast<DWORD>(others[0])), EN_KILLFOCUS);
}

TEST(Messages, AWorkerWaitsWhileTheInterfaceThreadHandlesItsMessage) {
    TestApp();
    QWidget window;
    std::thread::id handlerThread;
    SetMessageHandler(&window, UM_TEST, [&](WPARAM w, LPARAM) {
        handlerThread = std::this_thread::get_id();
        return static_cast<LRESULT>(w + 1);
    });
    LRESULT result = 0;
    bool done = false;
    std::thread worker([&] {
        result = SendMessage(&window, UM_TEST, 41, 0);
        done = true;
    });
    // The worker's message is handled by this thread's event loop.
    for (int i = 0; i < 200 && !done; ++i)
        QTest::qWait(5);
    // The join makes the worker's write of result visible before it is read: 41 + 1 = 42.
    worker.join();
    EXPECT_EQ(result, 42);
    EXPECT_EQ(handlerThread, std::this_thread::get_id());
}

TEST(Messages, OwnerDrawnButtonsArePaintedAndReportedThroughTheirParent) {
    TestApp();
    QWidget parent;
    parent.resize(60, 40);
    auto* button = new COwnerDrawButton(&parent);
    SetDlgCtrlID(button, 77);
    button->setGeometry(10, 10, 30, 20);
    std::vector<UINT> states;
    SetMessageHandler(&parent, WM_DRAWITEM, [&](WPARAM w, LPARAM l) {
        auto* record = reinterpret_cast<DRAWITEMSTRUCT*>(l);
        EXPECT_EQ(w, 77u);
        EXPECT_EQ(record->CtlType, ODT_BUTTON);
        EXPECT_EQ(record->hwndItem, button);
        // The item rectangle is in the button's own coordinates, so right and bottom equal its 30
        // by 20 size despite the offset of 10.
        EXPECT_EQ(record->rcItem.right, 30);
        EXPECT_EQ(record->rcItem.bottom, 20);
        states.push_back(record->itemState);
        CBrush brush;
        brush.CreateSolidBrush(RGB(255, 0, 0));
        // Only the left half is filled, so pixel x = 2 must be red and x = 20 must still show the
        // button's background.
        record->pDC->FillRect(RECT{0, 0, 15, 20}, &brush);
        return LRESULT(1);
    });
    int clicks = 0;
    SetCommandHandler(&parent, 77, BN_CLICKED, [&] { ++clicks; });
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

    const QImage shown = button->grab().toImage();
    EXPECT_EQ(shown.pixel(2, 2) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(shown.pixel(20, 2) & 0xFFFFFF, button->palette().color(QPalette::Button).rgb() & 0xFFFFFF);
    ASSERT_FALSE(states.empty());

    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 1);
    button->setEnabled(false);
    // Grabbing forces a repaint, so the last recorded state is one taken after disabling.
    button->grab();
    EXPECT_TRUE(states.back() & ODS_DISABLED);
}

}  // namespace
