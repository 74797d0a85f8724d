// The full-screen preview on a 1024 x 768 offscreen screen, driven by real
// keys and mouse events: zoom steps, fit and double-click, panning by the
// arrows and by dragging, pointers, the zoom frame, viewing orders, the slide
// timer, a missing file's text, ignored key repeats, the context menu, and
// an owner following the navigation contract.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "browser/ui/FullPreviewWnd.h"
#include "browser/ui/tests/PaneTestHost.h"
#include "jobs/FileNameList.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/Messages.h"
#include "resources/StringTable.h"
#include "resources/ids/FullPreviewIds.h"

namespace {

// The offscreen screen of this program is 1024 x 768; set before the
// application exists (static initialisation runs before main).
const bool g_screenConfigured = [] {
    // The file has a fixed name, so each run writes it afresh. The numbers in it must agree with
    // kScreenW and kScreenH, which SetUp checks. With dpr 1 a layout coordinate is also the pixel
    // coordinate of a grabbed image.
    const std::string config = "/tmp/qv_full_preview_screen.json";
    std::ofstream out(config);
    out << R"({"screens":[{"name":"s","x":0,"y":0,"width":1024,"height":768,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";
    // Closed before the variable is set, so the text is on disk by the time the application reads
    // it.
    out.close();
    // The last argument, 1, replaces a platform already chosen in the environment; with 0 the
    // tests could run on a real screen of another size.
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
    return true;
}();

constexpr int kScreenW = 1024;
constexpr int kScreenH = 768;

// Records the navigation codes and, when asked, follows the owner's part of
// the contract: move the position, wrap, show the file the order maps to,
// close on 4.
class TestOwner : public QWidget {
public:
    // Each code is recorded first, then reported through onCode, and only then acted on. A time
    // taken in onCode is therefore the arrival of the code, before the next file is loaded.
    TestOwner() {
        SetMessageHandler(this, WM_PREVIEW_NAVIGATE, [this](WPARAM code, LPARAM) -> LRESULT {
            codes.push_back(static_cast<UINT>(code));
            if (onCode)
                onCode();
            // With navigate off the owner only records. A close code then leaves the window open,
            // which the key test relies on.
            if (navigate)
                Navigate(static_cast<UINT>(code));
            return 0;
        });
    }
    // The window may have deleted itself after a close. The QPointer is null in that case, so
    // nothing is deleted twice.
    ~TestOwner() override {
        if (window)
            delete window.data();
    }

    // Replaces the pointer to an earlier window without deleting that window, so a test that opens
    // a second one closes the first beforehand.
    bool Open(int count) {
        window = new C_FullPreviewWnd;
        if (!window->Create(this, count)) {
            delete window.data();
            return false;
        }
        return true;
    }
    // Takes a position in the viewing order, not a file index. GetFileIndex translates it, and
    // shown keeps the file index: in inverse order over five files, position 3 records 1. The
    // files list must have as many entries as the count given to Open.
    void ShowAt(int position) {
        pos = position;
        const int index = window->GetFileIndex(pos);
        shown.push_back(index);
        window->ShowPath(files[static_cast<size_t>(index)]);
    }
    void Navigate(UINT code) {
        // Codes arrive through the event queue, so one can still come in when the window is
        // already gone.
        if (!window)
            return;
        const int count = static_cast<int>(files.size());
        // An empty list closes on whatever code comes, since there is no index that ShowAt could
        // use.
        if (code == PREVIEW_NAV_CLOSE || count == 0) {
            window->close();
            return;
        }
        switch (code) {
            case PREVIEW_NAV_PREVIOUS:
                --pos;
                break;
            case PREVIEW_NAV_NEXT:
                ++pos;
                break;
            case PREVIEW_NAV_FIRST:
                pos = 0;
                break;
            case PREVIEW_NAV_LAST:
                pos = count - 1;
                break;
            // An unknown code leaves the position alone and shows nothing again.
            default:
                return;
        }
        // Wraps in both directions: with five files, previous from 0 gives -1 and then 4, and next
        // from 4 gives 5 and then 0.
        if (pos < 0)
            pos = count - 1;
        if (pos >= count)
            pos = 0;
        ShowAt(pos);
    }

    QPointer<C_FullPreviewWnd> window;
    std::vector<std::string> files;
    std::vector<UINT> codes;
    std::vector<int> shown;
    bool navigate = false;
    int pos = 0;
    std::function<void()> onCode;
};

// Hands out the same record on each call, so a mode changed by a key in the window can be read
// back from fullScreen, and a mode set there before opening reaches the window.
class FullScreenHost : public PaneTestHost {
public:
    SlideShowSettings* GetFullScreenSettings() override { return &fullScreen; }
    SlideShowSettings fullScreen;
};

// The window's navigation codes are posted, not sent, so a test must call this between a key and a
// check of the codes. It also lets pending paints run. Deferred deletions are not covered.
void Drain() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Follows Qt's convention: button is the one that caused the event, buttons are those held after
// it. A move while dragging thus has NoButton and LeftButton, a release has LeftButton and
// NoButton. Passing both by hand also allows a move whose button went up unnoticed.
void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(w, static_cast<Qt::Key>(key), mods);
}

// The three images are written once for the whole suite, while the host and the owner are new for
// each test, so settings changed by one test do not reach the next.
class FullPreviewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        TestApp();
        s_dir = new QTemporaryDir;
        // The sizes are chosen against the 1024 x 768 screen: the first fits with room to spare,
        // the second is cut on both axes, and the third fits but is not square, so mixed-up axes
        // would show.
        s_small = Write("small.png", 100, 100, Qt::red);
        s_large = Write("large.png", 4000, 3000, Qt::blue);
        s_other = Write("other.png", 200, 100, Qt::green);
    }
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }
    // PNG is lossless, so the tests can compare pixels with the exact fill colour.
    static std::string Write(const char* name, int w, int h, Qt::GlobalColor color) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(color);
        const QString path = s_dir->filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path.toStdString();
    }
    void SetUp() override {
        SetBrowserHost(&host);
        // The coordinates in the tests hold only on this screen. The assertion stops a test before
        // its body when the configuration was not picked up.
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, kScreenW, kScreenH));
    }
    // The host is a member of the fixture, so the global pointer to it is cleared before the
    // fixture is destroyed.
    void TearDown() override { SetBrowserHost(nullptr); }

    // A window for count files showing the path with the auto-size mode.
    C_FullPreviewWnd* OpenShowing(const std::string& path, int autoSize, int count = 3) {
        // The mode is set before the window opens, so the first show already uses it: 0 shrinks
        // only images larger than the screen, 1 fits in both directions, 2 leaves the zoom at one.
        host.fullScreen.autoSize = autoSize;
        if (!owner.Open(count))
            return nullptr;
        owner.window->ShowPath(path);
        Drain();
        return owner.window;
    }
    QImage Grab() { return owner.window->grab().toImage(); }

    static QTemporaryDir* s_dir;
    static std::string s_small, s_large, s_other;
    // Declared before owner and therefore destroyed after it, so the settings record outlives a
    // window that the owner still has to delete.
    FullScreenHost host;
    TestOwner owner;
};
QTemporaryDir* FullPreviewTest::s_dir = nullptr;
std::string FullPreviewTest::s_small, FullPreviewTest::s_large, FullPreviewTest::s_other;

TEST(FullPreviewZoom, StepsAndTheirNeighbours) {
    // Index 15 is zoom 1, with fifteen steps below it and fifteen above it.
    const double* steps = C_FullPreviewWnd::ZoomSteps();
    EXPECT_DOUBLE_EQ(steps[0], 1.0 / 16);
    EXPECT_DOUBLE_EQ(steps[14], 1.0 / 2);
    EXPECT_DOUBLE_EQ(steps[15], 1.0);
    EXPECT_DOUBLE_EQ(steps[16], 2.0);
    EXPECT_DOUBLE_EQ(steps[30], 16.0);
    struct Case {
        double from;
        bool in;
        double expected;
    };
    // A zoom between two steps goes to the next step in the asked direction: 0.3 in gives 1/3, 2.5
    // out gives 2. A zoom exactly on a step must leave it, so 1/3 out gives 1/4. Values outside
    // the table land on its nearer end: 0.01 in gives 1/16, 20 out gives 16.
    const Case cases[] = {
        {0.3, true, 1.0 / 3}, {16, true, 16},         {1.0 / 16, false, 1.0 / 16}, {2.5, false, 2},
        {1, true, 2},         {1, false, 0.5},        {0.01, true, 1.0 / 16},      {20, false, 16},
        {0.5, true, 1},       {1.0 / 3, false, 0.25},
    };
    for (const Case& c : cases) {
        const double got =
            c.in ? C_FullPreviewWnd::ZoomInFrom(c.from) : C_FullPreviewWnd::ZoomOutFrom(c.from);
        EXPECT_DOUBLE_EQ(got, c.expected) << c.from << (c.in ? " in" : " out");
    }
}

TEST_F(FullPreviewTest, KeypadZoomKeysStepAndStopAtTheEnds) {
    C_FullPreviewWnd* w = OpenShowing(s_small, 2);
    ASSERT_NE(w, nullptr);
    EXPECT_DOUBLE_EQ(w->GetZoom(), 1.0);
    struct Step {
        int key;
        double expected;
    };
    // The rows build on each other, each starting from the zoom the previous one left. The last
    // fits the image to the screen: min(1024 / 100, 768 / 100) = 7.68, which is not a step of the
    // table.
    const Step steps[] = {{Qt::Key_Plus, 2},       {Qt::Key_Plus, 3},    {Qt::Key_Minus, 2},
                          {Qt::Key_Minus, 1},      {Qt::Key_Minus, 0.5}, {Qt::Key_Slash, 1},
                          {Qt::Key_Asterisk, 7.68}};
    for (const Step& s : steps) {
        Key(w, s.key, Qt::KeypadModifier);
        EXPECT_DOUBLE_EQ(w->GetZoom(), s.expected) << s.key;
    }
    // The main keyboard's + is no zoom key.
    Key(w, Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(w->GetZoom(), 7.68);
    // Forty presses are more than the way takes in either direction (30 from one end to the
    // other), so the surplus ones check that the zoom stays at the end.
    for (int i = 0; i < 40; ++i)
        Key(w, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_DOUBLE_EQ(w->GetZoom(), 1.0 / 16);
    for (int i = 0; i < 40; ++i)
        Key(w, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_DOUBLE_EQ(w->GetZoom(), 16.0);
}

TEST_F(FullPreviewTest, SmallImageCentredAtOneOrFittedAndDoubleClickSwitches) {
    C_FullPreviewWnd* w = OpenShowing(s_small, 0);
    ASSERT_NE(w, nullptr);
    EXPECT_DOUBLE_EQ(w->GetZoom(), 1.0);
    C_FullPreviewWnd::Layout layout;
    ASSERT_TRUE(w->GetLayout(w->GetZoom(), true, layout));
    // Centred: (1024 - 100) / 2 = 462 and (768 - 100) / 2 = 334.
    EXPECT_EQ(layout.dstX, 462);
    EXPECT_EQ(layout.dstY, 334);
    EXPECT_EQ(layout.dstW, 100);
    EXPECT_EQ(layout.dstH, 100);
    QImage shot = Grab();
    // The image covers columns 462 to 561 and rows 334 to 433. The probes sit on both sides of its
    // left and right edges, so a shift by one pixel is noticed.
    EXPECT_EQ(shot.pixelColor(461, 384), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(462, 384), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(561, 433), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(562, 433), QColor(Qt::black));

    // Shift+R: always fit; R: back to one when it fits.
    Key(w, Qt::Key_R, Qt::ShiftModifier);
    // The height is the limit: 768 / 100 = 7.68 is less than 1024 / 100 = 10.24.
    EXPECT_DOUBLE_EQ(w->GetZoom(), 7.68);
    EXPECT_EQ(host.fullScreen.autoSize, 1);
    Key(w, Qt::Key_R);
    EXPECT_DOUBLE_EQ(w->GetZoom(), 1.0);

    const QPoint centre(512, 384);
    // Each double-click switches between one and fitted, so the second must undo the first, and
    // the third leaves the image fitted for the pixel checks.
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_DOUBLE_EQ(w->GetZoom(), 7.68);
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_DOUBLE_EQ(w->GetZoom(), 1.0);
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_DOUBLE_EQ(w->GetZoom(), 7.68);
    Drain();
    shot = Grab();
    EXPECT_EQ(shot.pixelColor(128, 0), QColor(Qt::red));  // 768 rows tall, 768 wide, centred
    EXPECT_EQ(shot.pixelColor(127, 0), QColor(Qt::black));
}

TEST_F(FullPreviewTest, LargeImageArrowsPanByQuartersAndStopAtTheEdges) {
    C_FullPreviewWnd* w = OpenShowing(s_large, 2);
    ASSERT_NE(w, nullptr);
    EXPECT_DOUBLE_EQ(w->GetZoom(), 1.0);
    C_FullPreviewWnd::Layout layout;
    ASSERT_TRUE(w->GetLayout(1.0, false, layout));
    // Both flags are set because 4000 x 3000 at zoom 1 exceeds the screen in each direction.
    EXPECT_TRUE(layout.cutX);
    EXPECT_TRUE(layout.cutY);
    struct Case {
        int key;
        int x, y;
    };
    // Limits: (4000 - 1024) / 2 = 1488 and (3000 - 768) / 2 = 1116.
    const Case cases[] = {
        {Qt::Key_Left, 256, 0},     {Qt::Key_Up, 256, 192},      {Qt::Key_Right, 0, 192},
        {Qt::Key_Down, 0, 0},       {Qt::Key_Down, 0, -192},     {Qt::Key_Left, 256, -192},
        {Qt::Key_Left, 512, -192},  {Qt::Key_Left, 768, -192},   {Qt::Key_Left, 1024, -192},
        {Qt::Key_Left, 1280, -192}, {Qt::Key_Left, 1488, -192},  {Qt::Key_Left, 1488, -192},
        {Qt::Key_Down, 1488, -384}, {Qt::Key_Down, 1488, -576},  {Qt::Key_Down, 1488, -768},
        {Qt::Key_Down, 1488, -960}, {Qt::Key_Down, 1488, -1116}, {Qt::Key_Down, 1488, -1116},
    };
    // A step is a quarter of the screen, 256 across and 192 down. Left raises x and Down lowers y,
    // so the picture moves against the arrow. At the limits the step is shortened: 1280 + 256 =
    // 1536 becomes 1488, and -960 - 192 = -1152 becomes -1116.
    for (const Case& c : cases) {
        Key(w, c.key);
        EXPECT_EQ(w->GetPan().x, c.x) << c.key;
        EXPECT_EQ(w->GetPan().y, c.y) << c.key;
    }
    // Panned fully right and up: the image's left edge sits at the screen's left.
    ASSERT_TRUE(w->GetLayout(1.0, true, layout));
    // Without a pan the visible part would start at column 1488, the hidden half on the left; the
    // pan of 1488 takes all of that back.
    EXPECT_EQ(layout.srcX, 0);
}

TEST_F(FullPreviewTest, PointersFollowTheLayoutAndTheDrag) {
    C_FullPreviewWnd* w = OpenShowing(s_large, 2);
    ASSERT_NE(w, nullptr);
    SendMouse(w, QEvent::MouseMove, {500, 400}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(w->GetPointer(), C_FullPreviewWnd::Pointer::OpenHand);
    SendMouse(w, QEvent::MouseButtonPress, {500, 400}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(w->GetPointer(), C_FullPreviewWnd::Pointer::Grab);
    SendMouse(w, QEvent::MouseMove, {530, 380}, Qt::NoButton, Qt::LeftButton);
    // The pan follows the pointer one to one: from (500, 400) to (530, 380) is 30 across and -20
    // down.
    EXPECT_EQ(w->GetPan().x, 30);
    EXPECT_EQ(w->GetPan().y, -20);
    EXPECT_EQ(w->GetPointer(), C_FullPreviewWnd::Pointer::Grab);
    SendMouse(w, QEvent::MouseButtonRelease, {530, 380}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(w->GetPointer(), C_FullPreviewWnd::Pointer::OpenHand);

    // A move that finds the button up ends the drag.
    SendMouse(w, QEvent::MouseButtonPress, {530, 380}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(w, QEvent::MouseMove, {560, 380}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(w->GetPointer(), C_FullPreviewWnd::Pointer::OpenHand);
    SendMouse(w, QEvent::MouseMove, {600, 380}, Qt::NoButton, Qt::NoButton);
    // Neither move without a button may count. Had the first still dragged, x would be 60 by then.
    EXPECT_EQ(w->GetPan().x, 30);

    w->ShowPath(s_small);
    Key(w, Qt::Key_R, Qt::ControlModifier);  // never resize: 100 x 100 at one
    SendMouse(w, QEvent::MouseMove, {512, 384}, Qt::NoButton, Qt::NoButton);
    // The image is not cut now, so there is nothing to pan: the pointer is a cross over the image
    // and an arrow beside it.
    EXPECT_EQ(w->GetPointer(), C_FullPreviewWnd::Pointer::Cross);
    SendMouse(w, QEvent::MouseMove, {10, 10}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(w->GetPointer(), C_FullPreviewWnd::Pointer::Arrow);
}

TEST_F(FullPreviewTest, ZoomFrameZoomsToTheFramedPoint) {
    C_FullPreviewWnd* w = OpenShowing(s_other, 2);  // 200 x 100 at one: (412, 334) .. (612, 434)
    ASSERT_NE(w, nullptr);
    // The reference picture, taken before any frame is drawn; the end of the test compares the
    // whole screen with it.
    const QImage before = Grab();
    SendMouse(w, QEvent::MouseMove, {462, 384}, Qt::NoButton, Qt::NoButton);
    ASSERT_EQ(w->GetPointer(), C_FullPreviewWnd::Pointer::Cross);
    SendMouse(w, QEvent::MouseButtonPress, {462, 384}, Qt::LeftButton, Qt::LeftButton);
    // The press point is the centre of the frame, not a corner: moving by (32, 24) makes a frame
    // of 64 x 48.
    SendMouse(w, QEvent::MouseMove, {494, 408}, Qt::NoButton, Qt::LeftButton);
    // The frame is in the back image, drawn in XOR: the picture changed under it.
    Drain();
    EXPECT_NE(Grab(), before);
    SendMouse(w, QEvent::MouseButtonRelease, {494, 408}, Qt::LeftButton, Qt::NoButton);
    // Frame 64 x 48 around (462, 384): zoom 1 x min(1024 / 64, 768 / 48) = 16.
    EXPECT_DOUBLE_EQ(w->GetZoom(), 16.0);
    // The framed point (50 pixels left of the centre) comes to the centre: pan 50 x 16.
    EXPECT_EQ(w->GetPan().x, 800);
    // The press was on the middle row, 384, so there is nothing to move vertically. The 800 across
    // is within the limit at this zoom, (3200 - 1024) / 2 = 1088, and is not cut short.
    EXPECT_EQ(w->GetPan().y, 0);
    // The frame's pixels are gone again.
    Key(w, Qt::Key_Slash, Qt::KeypadModifier);
    Drain();
    w->ShowPath(s_other);
    Drain();
    EXPECT_EQ(Grab(), before);
}

TEST_F(FullPreviewTest, ViewingOrders) {
    ASSERT_TRUE(owner.Open(5));
    C_FullPreviewWnd* w = owner.window;
    EXPECT_EQ(w->GetOrder(), (std::vector<int>{0, 1, 2, 3, 4}));
    Key(w, Qt::Key_O, Qt::ShiftModifier);
    EXPECT_EQ(w->GetOrder(), (std::vector<int>{4, 3, 2, 1, 0}));
    EXPECT_EQ(host.fullScreen.order, 1);
    // In the order 4, 3, 2, 1, 0 file 3 stands at position 1. FindOrderPos goes from file to
    // position, GetFileIndex from position to file.
    EXPECT_EQ(w->FindOrderPos(3), 1);
    EXPECT_EQ(w->GetFileIndex(0), 4);
    // Positions out of range are held at the ends, not wrapped: -3 answers like position 0 and 9
    // like position 4. Wrapping is the owner's job.
    EXPECT_EQ(w->GetFileIndex(-3), 4);
    EXPECT_EQ(w->GetFileIndex(9), 0);
    // A file that is not in the order gives position 0, so the answer alone does not tell that it
    // was found.
    EXPECT_EQ(w->FindOrderPos(7), 0);
    Key(w, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);  // Ctrl wins
    EXPECT_EQ(host.fullScreen.order, 2);
    // Sorted before comparing, because a random order may be any permutation. Five files can even
    // come out in list order by chance, so that is not checked here.
    std::vector<int> sorted = w->GetOrder();
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4}));
    Key(w, Qt::Key_O);
    EXPECT_EQ(w->GetOrder(), (std::vector<int>{0, 1, 2, 3, 4}));
    owner.window->close();
    Drain();

    host.fullScreen.order = 2;
    ASSERT_TRUE(owner.Open(1));
    EXPECT_EQ(owner.window->GetOrder(), (std::vector<int>{0}));
    // A random order over many files is a permutation and is not the list order.
    owner.window->close();
    Drain();
    // With 200 files the chance that a shuffle returns the list order is negligible, so the order
    // can be required to differ.
    ASSERT_TRUE(owner.Open(200));
    std::vector<int> order = owner.window->GetOrder();
    std::vector<int> identity(200);
    for (int i = 0; i < 200; ++i)
        identity[static_cast<size_t>(i)] = i;
    EXPECT_NE(order, identity);
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, identity);
}

TEST_F(FullPreviewTest, EmptyOrderAnswersMinusOne) {
    ASSERT_TRUE(owner.Open(0));
    EXPECT_EQ(owner.window->GetFileIndex(0), -1);
    EXPECT_EQ(owner.window->GetFileIndex(5), -1);
    // The position is 0 even with no files, while the file index for it is -1. A caller must check
    // the index before using it.
    EXPECT_EQ(owner.window->FindOrderPos(0), 0);
}

TEST_F(FullPreviewTest, MissingFileShowsItsResultTextAndName) {
    host.fullScreen.fileName = 1;
    const std::string missing = s_dir->filePath("gone.png").toStdString();
    ASSERT_TRUE(owner.Open(2));
    C_FullPreviewWnd* w = owner.window;
    EXPECT_FALSE(w->ShowPath(missing));
    // 42100 is the result after a file has been shown, as the job list test checks; a missing file
    // must leave another one.
    EXPECT_NE(w->GetLastResult(), 42100);
    // The result is also the id of its text in the string table, so each failure needs an entry
    // there.
    EXPECT_FALSE(LoadStr(static_cast<UINT>(w->GetLastResult())).empty());
    EXPECT_EQ(w->GetCaption(), "gone.png");
    Drain();
    const QImage shot = Grab();
    // Tells whether a pure white pixel lies in the rows from top up to, but not including, bottom,
    // over the full width.
    auto whiteIn = [&shot](int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < kScreenW; ++x)
                if (shot.pixelColor(x, y) == QColor(Qt::white))
                    return true;
        return false;
    };
    EXPECT_TRUE(whiteIn(kScreenH / 2 - 4, kScreenH / 2 + 4));  // the result's text box
    EXPECT_TRUE(whiteIn(kScreenH - 4, kScreenH));              // the name at the bottom
    EXPECT_FALSE(whiteIn(0, kScreenH / 4));
    // Ctrl+F: the full path; F: none, and the bottom goes black.
    Key(w, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(w->GetCaption(), missing);
    Key(w, Qt::Key_F);
    EXPECT_EQ(w->GetCaption(), "");
    EXPECT_EQ(host.fullScreen.fileName, 0);
    Drain();
    const QImage after = Grab();
    // Every seventh column is enough to meet leftover text, and the row lies in the strip where
    // the name was found above.
    for (int x = 0; x < kScreenW; x += 7)
        EXPECT_EQ(after.pixelColor(x, kScreenH - 2), QColor(Qt::black)) << x;
}

TEST_F(FullPreviewTest, JobListEntryShowsItsFileWithThePathCaption) {
    host.fullScreen.fileName = 2;
    ASSERT_TRUE(owner.Open(2));
    FileItemRecord entry;
    entry.FillFromName(s_other);
    EXPECT_TRUE(owner.window->ShowFile(entry));
    EXPECT_EQ(owner.window->GetLastResult(), 42100);
    EXPECT_EQ(owner.window->GetCaption(), s_other);
    Drain();
    EXPECT_EQ(Grab().pixelColor(512, 384), QColor(Qt::green));
    // A file that fails after a shown one leaves only its text.
    EXPECT_FALSE(owner.window->ShowPath(s_dir->filePath("none.png").toStdString()));
    Drain();
    // This point was inside the green image, which covers at least columns 412 to 611 and rows 334
    // to 433, but away from its middle, where the text is drawn.
    EXPECT_NE(Grab().pixelColor(420, 340), QColor(Qt::green));
}

TEST_F(FullPreviewTest, KeyRepeatsAreIgnored) {
    ASSERT_TRUE(owner.Open(3));
    C_FullPreviewWnd* w = owner.window;
    // The last two arguments are the auto-repeat flag and the count. Either one alone, the flag
    // here or a count of 2 in the next event, must be enough to ignore the key.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true, 1);
    QApplication::sendEvent(w, &repeat);
    QKeyEvent counted(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", false, 2);
    QApplication::sendEvent(w, &counted);
    // Without this the check for no codes would pass even if one were waiting in the queue.
    Drain();
    EXPECT_TRUE(owner.codes.empty());
    QKeyEvent once(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", false, 1);
    QApplication::sendEvent(w, &once);
    Drain();
    EXPECT_EQ(owner.codes, (std::vector<UINT>{PREVIEW_NAV_NEXT}));
}

TEST_F(FullPreviewTest, KeysPostTheirCodesAndOneFileDisablesMoving) {
    struct Case {
        int key;
        UINT code;
    };
    // The codes are written as plain numbers so that the values of the contract are fixed, not
    // only their names. The owner does not navigate here, so the window survives Escape and Return
    // can still be tried.
    const Case cases[] = {{Qt::Key_Space, 1}, {Qt::Key_PageDown, 1}, {Qt::Key_PageUp, 0}, {Qt::Key_End, 3},
                          {Qt::Key_Home, 2},  {Qt::Key_Escape, 4},   {Qt::Key_Return, 4}};
    ASSERT_TRUE(owner.Open(3));
    owner.window->ShowPath(s_small);
    for (const Case& c : cases) {
        owner.codes.clear();
        Key(owner.window, c.key);
        Drain();
        EXPECT_EQ(owner.codes, (std::vector<UINT>{c.code})) << c.key;
    }
    // Enter also opens the shown file in the editor.
    ASSERT_EQ(host.opened.size(), 1u);
    EXPECT_EQ(host.opened[0], s_small);
    owner.window->close();
    Drain();

    ASSERT_TRUE(owner.Open(1));
    owner.codes.clear();
    for (int key : {Qt::Key_Space, Qt::Key_PageUp, Qt::Key_End, Qt::Key_Home})
        Key(owner.window, key);
    Drain();
    EXPECT_TRUE(owner.codes.empty());
    // The commands themselves must be disabled too, because the menu takes its state from them and
    // not from the keys.
    for (UINT id : {ID_PREVIEW_NEXT, ID_PREVIEW_PREV, ID_PREVIEW_LAST, ID_PREVIEW_FIRST})
        EXPECT_FALSE(owner.window->IsCommandEnabled(id)) << id;
}

TEST_F(FullPreviewTest, FromTheThirdFileWithWrapAndCloseByCode4) {
    owner.files = {s_small, s_other, s_large, s_other, s_small};
    owner.navigate = true;
    host.fullScreen.autoSize = 0;
    ASSERT_TRUE(owner.Open(5));
    owner.ShowAt(owner.window->FindOrderPos(2));
    EXPECT_EQ(owner.window->GetFullPath(), s_large);
    for (int key : {Qt::Key_Space, Qt::Key_Space, Qt::Key_Space, Qt::Key_PageUp, Qt::Key_PageUp, Qt::Key_End,
                    Qt::Key_Home}) {
        Key(owner.window, key);
        Drain();
    }
    // From position 2: Space to 3, 4 and wrapped to 0, PageUp wrapped back to 4 and then 3, End to
    // 4, Home to 0.
    EXPECT_EQ(owner.shown, (std::vector<int>{2, 3, 4, 0, 4, 3, 4, 0}));
    // Inverse: the third file is at position 2 still, the next one is the second.
    owner.shown.clear();
    Key(owner.window, Qt::Key_O, Qt::ShiftModifier);
    owner.ShowAt(owner.window->FindOrderPos(2));
    Key(owner.window, Qt::Key_Space);
    Drain();
    EXPECT_EQ(owner.shown, (std::vector<int>{2, 1}));
    // A second guarded pointer to the same window, to see whether closing really destroys it.
    QPointer<C_FullPreviewWnd> window = owner.window;
    Key(window, Qt::Key_Escape);
    Drain();
    // Deferred deletions have to be asked for by type, as processEvents leaves them in the queue.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(FullPreviewTest, SlideShowDelayZeroAdvancesEvery100Ms) {
    owner.files = {s_small, s_other, s_small};
    owner.navigate = true;
    SlideShowSettings slides;
    slides.delay = 0;
    ASSERT_TRUE(owner.Open(3));
    owner.window->SetSource(&slides);
    EXPECT_TRUE(owner.window->HasSource());
    EXPECT_EQ(owner.window->GetSource(), &slides);
    Drain();  // "first" posted by SetSource
    ASSERT_EQ(owner.codes, (std::vector<UINT>{PREVIEW_NAV_FIRST}));
    ASSERT_TRUE(owner.window->IsTimerRunning());
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> arrivals;
    // Set after the code for the first file has arrived, so only the two codes caused by the timer
    // are timed.
    owner.onCode = [&] { arrivals.push_back(clock.elapsed()); };
    // The limit of 5 s keeps a timer that does not fire from hanging the test; the checks below
    // then fail.
    while (owner.codes.size() < 3 && clock.elapsed() < 5000)
        QTest::qWait(5);
    EXPECT_EQ(owner.codes, (std::vector<UINT>{2, 1, 1}));
    ASSERT_EQ(arrivals.size(), 2u);
    // Each timer runs from the end of a file's show: 100 ms, not 0 and not the default 5 s.
    EXPECT_GE(arrivals[1] - arrivals[0], 95);
    EXPECT_LT(arrivals[1] - arrivals[0], 2000);

    // In a slide show arrows, zoom keys and the menu do nothing; a click is "next".
    const double zoom = owner.window->GetZoom();
    Key(owner.window, Qt::Key_Plus, Qt::KeypadModifier);
    Key(owner.window, Qt::Key_Left);
    EXPECT_DOUBLE_EQ(owner.window->GetZoom(), zoom);
    EXPECT_EQ(owner.window->GetPointer(), C_FullPreviewWnd::Pointer::Arrow);
    // From here the owner shows no further file, so nothing restarts the timer after the click,
    // and the last check can see that it stands still.
    owner.navigate = false;
    owner.codes.clear();
    QTest::mouseClick(owner.window, Qt::RightButton, Qt::NoModifier, {300, 300});
    QTest::mouseClick(owner.window, Qt::LeftButton, Qt::NoModifier, {300, 300});
    Drain();
    EXPECT_EQ(owner.codes, (std::vector<UINT>{PREVIEW_NAV_NEXT}));
    EXPECT_FALSE(owner.window->IsTimerRunning());
}

TEST_F(FullPreviewTest, ContextMenuShowsStateAndRunsItsCommands) {
    C_FullPreviewWnd* w = OpenShowing(s_small, 0);
    ASSERT_NE(w, nullptr);
    bool seen = false;
    // Queued before the click, so it runs in the first event loop that turns once the menu is up.
    // If no menu is open it returns early, and seen stays false.
    QTimer::singleShot(0, [&] {
        QMenu* menu = w->GetOpenMenu();
        if (!menu)
            return;
        seen = true;
        EXPECT_EQ(w->GetPointer(), C_FullPreviewWnd::Pointer::Arrow);
        QAction* zoomIn = nullptr;
        std::vector<std::pair<UINT, bool>> checks;
        // A std::function, because the walk calls itself for submenus. An entry that opens a
        // submenu is not a command and is only descended into.
        std::function<void(QMenu*)> walk = [&](QMenu* m) {
            for (QAction* a : m->actions()) {
                if (a->menu()) {
                    walk(a->menu());
                    continue;
                }
                const UINT id = MenuCommandOf(a);
                if (id == ID_PREVIEW_ZOOM_IN)
                    zoomIn = a;
                if (id == ID_PREVIEW_ENHANCE)
                    EXPECT_FALSE(a->isEnabled());  // zoom 1
                if (id == ID_PREVIEW_NEXT)
                    EXPECT_TRUE(a->isEnabled());
                if (a->isCheckable())
                    checks.emplace_back(id, a->isChecked());
            }
        };
        walk(menu);
        // Sorting by id makes the comparison independent of where the entries stand in the menu.
        // One entry is checked in each group of three: size, name and order.
        std::sort(checks.begin(), checks.end());
        EXPECT_EQ(checks, (std::vector<std::pair<UINT, bool>>{{ID_PREVIEW_AUTOSIZE_ALWAYS, false},
                                                              {ID_PREVIEW_AUTOSIZE_NEVER, false},
                                                              {ID_PREVIEW_AUTOSIZE_LARGER, true},
                                                              {ID_PREVIEW_NAME_EXT, false},
                                                              {ID_PREVIEW_NAME_PATH, false},
                                                              {ID_PREVIEW_NAME_NONE, true},
                                                              {ID_PREVIEW_ORDER_INVERSE, false},
                                                              {ID_PREVIEW_ORDER_NORMAL, true},
                                                              {ID_PREVIEW_ORDER_RANDOM, false}}));
        ASSERT_NE(zoomIn, nullptr);
        // Triggered while the menu is open, then the menu is closed from here, as no user will do
        // it. The effect, zoom 1 to 2, is checked after the click has returned.
        zoomIn->trigger();
        menu->close();
    });
    QTest::mouseClick(w, Qt::RightButton, Qt::NoModifier, {100, 100});
    Drain();
    EXPECT_TRUE(seen);
    EXPECT_EQ(w->GetOpenMenu(), nullptr);
    EXPECT_DOUBLE_EQ(w->GetZoom(), 2.0);
    // Enhance at zoom 2 draws the resampled part: still red in the middle.
    Key(w, Qt::Key_H);
    Drain();
    // At zoom 2 the image covers 200 x 200 around the centre, so this point is well inside it.
    EXPECT_EQ(Grab().pixelColor(512, 384), QColor(Qt::red));
}

TEST_F(FullPreviewTest, WindowCoversTheScreenFramelessWithItsTitle) {
    ASSERT_TRUE(owner.Open(1));
    C_FullPreviewWnd* w = owner.window;
    EXPECT_EQ(w->geometry(), QRect(0, 0, kScreenW, kScreenH));
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w->isWindow());
    EXPECT_EQ(w->windowTitle().toStdString(), "Quorvista (full screen)");
    // Without the host's record the window keeps its own.
    SetBrowserHost(nullptr);
    // A second owner, so the first window stays open with the host's record while this one is
    // created with no host at all.
    TestOwner second;
    ASSERT_TRUE(second.Open(1));
    EXPECT_NE(second.window->GetSource(), nullptr);
    EXPECT_NE(second.window->GetSource(), &host.fullScreen);
}

}  // namespace
