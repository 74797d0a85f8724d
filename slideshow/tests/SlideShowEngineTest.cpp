// The slide-show engine through a recording window: the lists it builds
// (folders, list files, the built-in picture when nothing is left), the
// keyboard table, fitting and placing, and the file-name band.

#include "slideshow/SlideShowEngine.h"

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "image/BlendTables.h"
#include "platform/testing/TestEnv.h"
#include "resources/ids/SlideShowEngineIds.h"

namespace slideshow_engine_test {

namespace fs = std::filesystem;
namespace keys = slideshow_keys;

// One DrawImage call as the surface saw it: the picture's size at that moment, its place, and
// whether it was meant for the screens.
struct Drawn {
    int width, height, x, y;
    bool screens;
};

// Takes the window's place. Calls from the engine are written down, while client, screens and
// keyDown are answers a test can change. No timer ever fires by itself, so a test must call
// OnTimer to move the show on.
class RecordingSurface : public C_SlideShowSurface {
public:
    void SetTimer(UINT id, UINT ms) override { timers.push_back({id, ms}); }
    void KillTimer(UINT id) override { killed.push_back(id); }
    RECT GetClientRect() const override { return client; }
    std::vector<RECT> GetScreens() const override { return screens; }
    void FillBlack(const RECT&, bool) override { ++fills; }
    void DrawImage(const C_Image& image, int x, int y, bool onScreens) override {
        // Only the size is kept, not a reference to the image, so a record stays valid after the
        // engine has changed or freed the picture.
        int w = 0, h = 0;
        image.GetSize(w, h);
        drawn.push_back({w, h, x, y, onScreens});
    }
    void PostClose() override { ++closes; }
    // The answer is the same for each key. It starts as true because OnKeyDown ignores a key that
    // is no longer held; setting it to false plays a key already released.
    bool IsKeyDown(UINT) const override { return keyDown; }

    RECT client{0, 0, 1024, 768};
    // Empty unless a test fills it; the two-screen test does so to get one drawing per screen.
    std::vector<RECT> screens;
    std::vector<std::pair<UINT, UINT>> timers;
    std::vector<UINT> killed;
    std::vector<Drawn> drawn;
    int fills = 0;
    int closes = 0;
    bool keyDown = true;
};

class SlideShowEngineTest : public TempFolderTest {
protected:
    // The blends need the image core's tables, as at the program's start.
    static void SetUpTestSuite() { BuildLookupTables(); }
    // Writes a BMP in one even grey, 120 in each channel, and returns its path. The name may
    // contain folders, which are created first. The band and frame tests compare pixels with this
    // grey, so changing it means changing them too.
    std::string Picture(const std::string& name, int w = 8, int h = 6) {
        const fs::path p = Path(name);
        fs::create_directories(p.parent_path());
        QImage image(w, h, QImage::Format_RGB888);
        image.fill(QColor(120, 120, 120));
        EXPECT_TRUE(image.save(QString::fromStdString(p.string()), "BMP"));
        return p.string();
    }
    // A plain engine: no frames, names or transitions, files in their order.
    void Plain(SlideShowEngine& engine) {
        // The tests call this before Attach and then turn back on what they need. Size, stretching
        // and the source of the list are not touched here.
        ScreenSaverSettings& s = engine.GetSettings();
        s.UseRandomFrames = 0;
        s.ShowFilenames = 0;
        s.UseTransitions = 0;
        s.UseRandomFileOrder = 0;
        // Without scrolling any key closes the show, so the key tests need this on.
        s.AllowScrolling = 1;
    }
    // Checks the state after the engine has fallen back to its built-in picture: one entry and a
    // fixed set of settings. Plain has turned scrolling on, so the zero sum also shows that the
    // engine itself turned it off again.
    static void ExpectFallback(SlideShowEngine& engine) {
        EXPECT_EQ(engine.GetCount(), 1);
        EXPECT_TRUE(engine.HasFallbackPicture());
        const ScreenSaverSettings& s = engine.GetSettings();
        EXPECT_EQ(s.NSecsDelay, 6);
        EXPECT_EQ(s.SizePerc, 100);
        EXPECT_EQ(s.DoStretch + s.AllowScrolling + s.ShowFilenames + s.UseTransitions + s.UseRandomFrames, 0);
    }
    // Engines made within one test share this surface, so its records add up until a test clears
    // them.
    RecordingSurface surface_;
};

TEST_F(SlideShowEngineTest, FolderScanTakesSubFoldersOnlyWhenAsked) {
    Picture("show/a.bmp");
    Picture("show/b.bmp");
    Picture("show/deep/c.bmp");
    WriteText(Path("show/notes.txt"), "not a picture");
    // The same folder is scanned twice with a new engine: the two top pictures alone, then c.bmp
    // from the sub-folder as well. The text file must be missing from both counts.
    for (int sub : {0, 1}) {
        SlideShowEngine engine;
        Plain(engine);
        engine.GetSettings().UseTextFile = 0;
        engine.GetSettings().UseSubfolders = sub;
        // The trailing slash checks that a folder name is accepted with or without it; other tests
        // leave it off.
        engine.GetSettings().FolderName = Path("show").string() + "/";
        // With null as the last argument there is no fixed picture, so Attach builds the list from
        // the settings, which therefore have to be set before it.
        engine.Attach(&surface_, nullptr, nullptr);
        EXPECT_EQ(engine.GetCount(), sub ? 3 : 2) << sub;
        EXPECT_FALSE(engine.HasFallbackPicture());
        for (int i = 0; i < engine.GetCount(); ++i) {
            const FileItemRecord* record = engine.GetListInUse()->GetInfoAt(i);
            ASSERT_NE(record, nullptr);
            EXPECT_STREQ(record->label, "All Image");
            EXPECT_EQ(record->pageIndex, 0);
        }
        // The order of showing is kept apart from the list and needs exactly one place for each
        // picture.
        EXPECT_EQ(engine.GetOrder().size(), static_cast<size_t>(engine.GetCount()));
    }
}

TEST_F(SlideShowEngineTest, FolderScanEntersALinkedFolderOnce) {
    Picture("looped/a.bmp");
    // This picture lies outside the scanned folder and can be reached only through the link made
    // below.
    Picture("elsewhere/b.bmp");
    // A link back to the folder itself, and one to a folder outside it.
    std::filesystem::create_directory_symlink(Path("looped"), Path("looped/again"));
    std::filesystem::create_directory_symlink(Path("elsewhere"), Path("looped/other"));
    SlideShowEngine engine;
    Plain(engine);
    engine.GetSettings().UseTextFile = 0;
    engine.GetSettings().UseSubfolders = 1;
    engine.GetSettings().FolderName = Path("looped").string();
    engine.Attach(&surface_, nullptr, nullptr);
    // a.bmp counts once although the first link leads back to its folder, and b.bmp is found
    // through the second. A scan that followed the first link again and again would count a.bmp
    // more than once or not end.
    EXPECT_EQ(engine.GetCount(), 2);
}

TEST_F(SlideShowEngineTest, ListFileLinesPickPagesAndSkipEmptyOnes) {
    const std::string a = Picture("a.bmp");
    const std::string b = Picture("b.bmp");
    // A plain file offers only its page 0: "*2" asks for a page it lacks.
    WriteText(Path("list.txt"),
              a + "\r\n\r\n*2 " + b + "\r\n*0 " + b + "\r\n*5 \r\n" + Path("gone.bmp").string() + "\r\n");
    SlideShowEngine engine;
    Plain(engine);
    engine.GetSettings().UseTextFile = 1;
    engine.GetSettings().FileName = Path("list.txt").string();
    engine.Attach(&surface_, nullptr, nullptr);
    // Of the six lines only two remain: the first path and the one with "*0". The empty line, page
    // 2 of a one-page file, "*5" with no path and the file that does not exist are dropped without
    // ending the reading.
    ASSERT_EQ(engine.GetCount(), 2);
    EXPECT_STREQ(engine.GetListInUse()->GetInfoAt(0)->fullPath, a.c_str());
    EXPECT_STREQ(engine.GetListInUse()->GetInfoAt(1)->fullPath, b.c_str());

    // A list file that cannot be found ends the same way as one without a usable line: with the
    // built-in picture.
    SlideShowEngine missing;
    Plain(missing);
    missing.GetSettings().UseTextFile = 1;
    missing.GetSettings().FileName = Path("nothing.txt").string();
    missing.Attach(&surface_, nullptr, nullptr);
    ExpectFallback(missing);
}

TEST_F(SlideShowEngineTest, EmptyFolderAndEveryFileFailingShowTheBuiltInPicture) {
    fs::create_directories(Path("empty"));
    SlideShowEngine empty;
    Plain(empty);
    empty.GetSettings().UseTextFile = 0;
    empty.GetSettings().FolderName = Path("empty").string();
    empty.Attach(&surface_, nullptr, nullptr);
    ExpectFallback(empty);

    Picture("few/a.bmp");
    Picture("few/b.bmp");
    SlideShowEngine failing;
    Plain(failing);
    failing.GetSettings().UseTextFile = 0;
    failing.GetSettings().FolderName = Path("few").string();
    failing.Attach(&surface_, nullptr, nullptr);
    // Attach only lists the files, and both still exist here. The folder is removed afterwards, so
    // the failure comes when a picture is loaded, not when the list is built.
    ASSERT_EQ(failing.GetCount(), 2);
    fs::remove_all(Path("few"));
    failing.OnCreate();
    // One timer call must be enough to try the entries, find none that loads and switch to the
    // built-in picture; the caller still gets 1.
    ASSERT_EQ(failing.OnTimer(IDT_SLIDESHOW_PICTURE), 1);
    ExpectFallback(failing);
    ASSERT_FALSE(surface_.drawn.empty());
    // The built-in picture is 320 x 240. At size 100 without stretching it fits the 1024 x 768
    // window and keeps its own size.
    EXPECT_EQ(surface_.drawn.back().width, 320);
    EXPECT_EQ(surface_.drawn.back().height, 240);
    // The fallback's delay of 6 seconds reaches the surface as 6000 milliseconds.
    EXPECT_EQ(surface_.timers.back(), (std::pair<UINT, UINT>{IDT_SLIDESHOW_PICTURE, 6000}));
}

TEST_F(SlideShowEngineTest, KeyTableMovesThroughTwentyPictures) {
    std::vector<std::string> paths;
    for (int i = 0; i < 20; ++i)
        paths.push_back(Picture("twenty/p" + std::to_string(100 + i) + ".bmp"));
    SlideShowEngine engine;
    Plain(engine);
    engine.GetSettings().UseTextFile = 0;
    engine.GetSettings().FolderName = Path("twenty").string();
    engine.Attach(&surface_, nullptr, nullptr);
    ASSERT_EQ(engine.GetCount(), 20);
    // Cross Fade when transitions come back on.
    engine.SetPreviewSelection(2, SlideShowEngine::kAllEffects);
    // The expected path is read from the engine's own list, so the table below does not depend on
    // the order in which the folder was scanned.
    auto entryPath = [&](int index) {
        return std::string(engine.GetListInUse()->GetInfoAt(index)->fullPath);
    };

    // Page keys move by ten. Page up wraps round, 3 - 10 + 20 = 13, but page down past the end
    // goes to the first picture: 15 gives 0, not 5. The single steps wrap at both ends. F, N and T
    // show the same picture again; T stands last so that its transition is still the current one
    // after the loop.
    const struct {
        UINT key;
        int shown, expected;
    } cases[] = {
        {keys::kPageUp, 3, 13}, {keys::kPageDown, 5, 15}, {keys::kPageDown, 15, 0}, {keys::kRight, 19, 0},
        {keys::kLeft, 7, 6},    {keys::kSubtract, 0, 19}, {keys::kHome, 12, 0},     {keys::kAdd, 4, 5},
        {keys::kF, 8, 8},       {keys::kN, 8, 8},         {keys::kT, 8, 8},
    };
    for (const auto& c : cases) {
        // The engine keeps the index of the next picture, not of the shown one. To act as if
        // picture 7 were showing, the next index is set to 8; for 19 it wraps to 0.
        engine.SetNextIndex(c.shown + 1 == 20 ? 0 : c.shown + 1);
        engine.OnKeyDown(c.key, 1);
        // The caption holds the full path even while names are switched off, as they are until the
        // N row, so it tells which picture was loaded.
        EXPECT_EQ(engine.GetCaption(), entryPath(c.expected)) << c.key << " on " << c.shown;
        EXPECT_EQ(engine.GetNextIndex(), (c.expected + 1) % 20) << c.key << " on " << c.shown;
    }
    // The toggles flipped once each.
    EXPECT_EQ(engine.GetSettings().UseRandomFrames, 1);
    EXPECT_EQ(engine.GetSettings().ShowFilenames, 1);
    EXPECT_EQ(engine.GetSettings().UseTransitions, 1);
    // T is no navigation: its picture comes with a transition again.
    EXPECT_EQ(engine.GetCurrentTransition(), 2);
    // While a transition runs, the engine waits on the transition timer instead of the picture
    // timer.
    EXPECT_EQ(engine.GetCurrentTimer(), static_cast<int>(IDT_SLIDESHOW_TRANSITION));

    // A repeated key or one already released changes nothing.
    const size_t drawnBefore = surface_.drawn.size();
    // The second argument is the repeat count. Only a first press, with count 1, is acted on, so
    // holding a key down does not race through the pictures.
    engine.OnKeyDown(keys::kRight, 2);
    surface_.keyDown = false;
    engine.OnKeyDown(keys::kRight, 1);
    EXPECT_EQ(surface_.drawn.size(), drawnBefore);
    EXPECT_EQ(surface_.closes, 0);
    surface_.keyDown = true;

    // Keypad multiply: 95 -> 100 and shown again; at 100 nothing happens.
    engine.GetSettings().SizePerc = 95;
    engine.OnKeyDown(keys::kMultiply, 1);
    EXPECT_EQ(engine.GetSettings().SizePerc, 100);
    EXPECT_EQ(surface_.drawn.size(), drawnBefore + 1);
    // 100 is the upper limit. With no change in size nothing is drawn again, so the count of
    // drawings stays the same.
    engine.OnKeyDown(keys::kMultiply, 1);
    EXPECT_EQ(surface_.drawn.size(), drawnBefore + 1);
    // 25 goes down to 20, which is also the smallest size that reading the settings allows.
    engine.GetSettings().SizePerc = 25;
    engine.OnKeyDown(keys::kDivide, 1);
    EXPECT_EQ(engine.GetSettings().SizePerc, 20);

    // Any other key closes; without scrolling every key does.
    engine.OnKeyDown('Q', 1);
    // PostClose only counts here and the engine stays usable, so the next key can be tried on it.
    EXPECT_EQ(surface_.closes, 1);
    engine.GetSettings().AllowScrolling = 0;
    // The same key moved to another picture before; with scrolling off it closes instead.
    engine.OnKeyDown(keys::kRight, 1);
    EXPECT_EQ(surface_.closes, 2);
}

TEST_F(SlideShowEngineTest, FittingKeepsTheAspectAndStretchesOnlyWhenAsked) {
    // Half of the 1024 x 768 window is a box of 512 x 384. For 1000 x 800 the height decides: 384
    // / 800 = 0.48, and 1000 x 0.48 = 480. 100 x 80 has the same shape, so stretching takes it to
    // 480 x 384 as well.
    const struct {
        int width, height, size, stretch, fittedWidth, fittedHeight;
    } cases[] = {
        {1000, 800, 50, 0, 480, 384},  // larger than 512 x 384
        {1000, 800, 50, 1, 480, 384},
        {100, 80, 50, 0, 100, 80},   // smaller: kept
        {100, 80, 50, 1, 480, 384},  // smaller: enlarged with stretching
    };
    for (const auto& c : cases) {
        // Made anew for each row, because the engine resizes this very image and a second row
        // would start from an already fitted one.
        C_Image fixed;
        ASSERT_TRUE(fixed.Create(c.width, c.height, true, nullptr, 0));
        SlideShowEngine engine;
        Plain(engine);
        engine.GetSettings().SizePerc = c.size;
        engine.GetSettings().DoStretch = c.stretch;
        engine.SetSingleWindow(1);
        engine.Attach(&surface_, nullptr, &fixed);
        // A fixed picture replaces the list: there is one entry, and no folder or list file is
        // needed.
        EXPECT_EQ(engine.GetCount(), 1);
        engine.OnCreate();
        EXPECT_EQ(engine.GetPictureWidth(), c.fittedWidth) << c.width << " " << c.stretch;
        EXPECT_EQ(engine.GetPictureHeight(), c.fittedHeight) << c.width << " " << c.stretch;
        int w = 0, h = 0;
        // The caller's image now has the fitted width, which shows that the engine worked on it
        // and not on a copy.
        fixed.GetSize(w, h);
        EXPECT_EQ(w, c.fittedWidth);
    }
}

TEST_F(SlideShowEngineTest, PicturesLandInsideTheFreeAreaOnEveryScreen) {
    C_Image fixed;
    ASSERT_TRUE(fixed.Create(300, 200, true, nullptr, 0));
    SlideShowEngine engine;
    Plain(engine);
    engine.GetSettings().SizePerc = 100;
    engine.GetSettings().DoStretch = 0;
    // A 300 x 200 picture leaves 400 - 300 = 100 free columns and 260 - 200 = 60 free rows, so
    // valid offsets are 0 to 99 and 0 to 59.
    surface_.client = {0, 0, 400, 260};
    surface_.screens = {{0, 0, 400, 260}, {400, 0, 800, 260}};
    engine.Attach(&surface_, nullptr, &fixed);
    engine.OnCreate();
    bool movedX = false;
    // Places are random, so many rounds are checked for the limits. They also make it very
    // unlikely that x is 0 each time by chance.
    for (int i = 0; i < 40; ++i) {
        // Cleared in each round so that the count below means one drawing per screen for this
        // picture alone.
        surface_.drawn.clear();
        engine.OnTimer(IDT_SLIDESHOW_PICTURE);
        ASSERT_EQ(surface_.drawn.size(), 2u);
        const POINT at = engine.GetPicturePosition();
        EXPECT_TRUE(at.x >= 0 && at.x < 100 && at.y >= 0 && at.y < 60) << at.x << "," << at.y;
        movedX = movedX || at.x != 0;
        // The same offset on each screen.
        EXPECT_EQ(surface_.drawn[0].x + 400, surface_.drawn[1].x);
        EXPECT_EQ(surface_.drawn[0].y, surface_.drawn[1].y);
        EXPECT_EQ(surface_.timers.back().second, static_cast<UINT>(engine.GetSettings().NSecsDelay * 1000));
    }
    EXPECT_TRUE(movedX);
    // A navigation key centres the picture.
    engine.OnKeyDown(slideshow_keys::kRight, 1);
    // Centred means half of the free area: 100 / 2 = 50 across and 60 / 2 = 30 down.
    EXPECT_EQ(engine.GetPicturePosition().x, 50);
    EXPECT_EQ(engine.GetPicturePosition().y, 30);
}

TEST_F(SlideShowEngineTest, FileNameBandLightensTheTopLineOnly) {
    const std::string path = Picture("band/grey.bmp", 200, 100);
    SlideShowEngine engine;
    Plain(engine);
    engine.GetSettings().ShowFilenames = 1;
    // At full size without stretching the 200 x 100 picture is not scaled, so row 99 is its bottom
    // row and its grey is still exactly 120.
    engine.GetSettings().SizePerc = 100;
    engine.GetSettings().DoStretch = 0;
    engine.GetSettings().UseTextFile = 0;
    engine.GetSettings().FolderName = Path("band").string();
    engine.Attach(&surface_, nullptr, nullptr);
    engine.OnCreate();
    engine.OnTimer(IDT_SLIDESHOW_PICTURE);
    // The band is painted into the picture itself, so it can be read from the pixels without a
    // window.
    const C_Image* shown = engine.GetCurrentPicture();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(engine.GetCaption(), path);
    // The band's edge (left, no text there) is blended towards white; the bottom row is untouched.
    const COLORREF band = shown->GetPixelColor(0, 1);
    const COLORREF below = shown->GetPixelColor(0, 99);
    EXPECT_GT(GetRValue(band), 120);
    EXPECT_EQ(GetRValue(below), 120);
}

// A window whose first drawing fails.
class FailingSurface : public RecordingSurface {
public:
    void DrawImage(const C_Image& image, int x, int y, bool onScreens) override {
        // The count goes down with each call: the first finds 1 and throws, the second finds 0 and
        // draws. The throw comes before the recording, so a failed call leaves nothing in drawn.
        if (failures-- > 0)
            throw std::bad_alloc();
        RecordingSurface::DrawImage(image, x, y, onScreens);
    }
    int failures = 1;
};

TEST_F(SlideShowEngineTest, AFailedPictureStillSetsTheNextPicturesTimer) {
    Picture("one/a.bmp");
    FailingSurface surface;
    SlideShowEngine engine;
    Plain(engine);
    engine.GetSettings().FolderName = Path("one").string();
    engine.Attach(&surface, nullptr, nullptr);
    engine.OnCreate();
    // Drops what OnCreate has set, so a timer found later must come from the failing call.
    surface.timers.clear();
    // The exception must not leave OnTimer, which reports the timer as handled even though nothing
    // was drawn.
    EXPECT_EQ(engine.OnTimer(IDT_SLIDESHOW_PICTURE), 1);
    EXPECT_TRUE(surface.drawn.empty());
    ASSERT_FALSE(surface.timers.empty());
    // The show moves on only by this timer. If a failure skipped setting it, the first bad picture
    // would stop the show for good.
    EXPECT_EQ(surface.timers.back().first, IDT_SLIDESHOW_PICTURE);
    // The surface draws from its second call on, so this shows that the engine is still in working
    // order after the failure.
    EXPECT_EQ(engine.OnTimer(IDT_SLIDESHOW_PICTURE), 1);
    EXPECT_FALSE(surface.drawn.empty());
}

}  // namespace slideshow_engine_test

namespace slideshow_engine_test {

TEST_F(SlideShowEngineTest, RandomFramePaintsABorderOfTwoOrThreePercent) {
    Picture("framed/grey.bmp", 200, 100);
    SlideShowEngine engine;
    Plain(engine);
    // Set after Plain, which turns frames off.
    engine.GetSettings().UseRandomFrames = 1;
    engine.GetSettings().SizePerc = 100;
    engine.GetSettings().DoStretch = 0;
    engine.GetSettings().UseTextFile = 0;
    engine.GetSettings().FolderName = Path("framed").string();
    engine.Attach(&surface_, nullptr, nullptr);
    engine.OnCreate();
    engine.OnTimer(IDT_SLIDESHOW_PICTURE);
    // The width is a percentage of the shorter side. That side is 100 pixels here, so two or three
    // percent is also 2 or 3 pixels.
    const int border = engine.GetFrameWidth();
    EXPECT_TRUE(border == 2 || border == 3) << border;  // of the 100-pixel side
    const C_Image* shown = engine.GetCurrentPicture();
    ASSERT_NE(shown, nullptr);
    // Column 0 at half height lies in the left border, while (100, 50) is the middle, which the
    // frame must leave alone.
    EXPECT_NE(shown->GetPixelColor(0, 50), RGB(120, 120, 120));
    EXPECT_EQ(shown->GetPixelColor(100, 50), RGB(120, 120, 120));
    // A navigation key shows the picture again without a frame.
    engine.OnKeyDown(slideshow_keys::kLeft, 1);
    // The folder holds one picture, so the step to the left comes back to it. The grey at the edge
    // shows that it was loaded afresh, not shown with the old frame still painted in.
    EXPECT_EQ(engine.GetFrameWidth(), 0);
    EXPECT_EQ(engine.GetCurrentPicture()->GetPixelColor(0, 50), RGB(120, 120, 120));
}

}  // namespace slideshow_engine_test
