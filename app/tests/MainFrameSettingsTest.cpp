// The main frame's preferences: values put into a private registry, read by
// LoadToolSettings, written back by SaveToolSettings.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <algorithm>
#include <vector>

#include <QWidget>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/MainFrame.h"
#include "common/Paths.h"
#include "common/Settings.h"
#include "image/Image.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "resources/Resource.h"

namespace main_frame_settings_test {

namespace {

namespace fs = std::filesystem;

// HOME pointed at a folder of the test (the user's folders hang below it).
class HomeFolder {
public:
    // Overwrites HOME, so code that looks up the user's folders from here on finds the test's
    // folder. The old value is kept for the destructor.
    explicit HomeFolder(const fs::path& home) {
        // Copied into a string at once: the pointer from getenv may stop being valid when setenv
        // changes the same variable.
        if (const char* old = ::getenv("HOME"))
            old_ = old;
        ::setenv("HOME", home.c_str(), 1);
    }
    // Puts back exactly what was there. A HOME that was not set is removed again rather than left
    // as an empty string, which other code could tell apart.
    ~HomeFolder() {
        if (old_)
            ::setenv("HOME", old_->c_str(), 1);
        else
            ::unsetenv("HOME");
    }

private:
    // No value means HOME was not set; an empty string means it was set but empty.
    std::optional<std::string> old_;
};

// Each test gets its own folder, HOME and frame. The frame is made but not loaded, so a test can
// fill the registry or change the mode before it calls LoadToolSettings.
class MainFrameSettings : public ::testing::Test {
protected:
    // The frame comes last, once the Qt application, the test's HOME and the data folder are in
    // place.
    void SetUp() override {
        TestApp();
        // The stores and libraries that loading and saving touch stay in the test's folder.
        fs::create_directories(env_.Root() / "data" / "quorvista");
        frame_ = std::make_unique<CMainFrame>();
    }
    // A round trip with nothing changed in between: what is in the registry afterwards is what
    // loading made of the stored values.
    void LoadAndSave() {
        frame_->LoadToolSettings();
        frame_->SaveToolSettings();
    }

    // The order of these members matters. HomeFolder needs a folder from env_, and destruction
    // runs backwards, so the frame goes while HOME and the test's folder still exist.
    TestEnv env_;
    HomeFolder home_{env_.Dir("home")};
    std::unique_ptr<CMainFrame> frame_;
};

// One round trip: stored is in the registry before loading, written is what saving must leave
// there.
struct IntCase {
    UINT section;
    const char* key;
    int stored;
    int written;
};

// Checks the limits by way of the registry alone. GridSize 4 comes back as 8 and 101 as 100;
// TM_DestFmt 0 comes back as 1 and 12 as 9.
TEST_F(MainFrameSettings, IntegersAreClampedAndMappedOnTheWayInAndOut) {
    const IntCase cases[] = {
        {IDS_SEC_BROWSE, "View", 1, 1},
        {IDS_SEC_BROWSE, "View", 9, 3},
        {IDS_SEC_BROWSE, "Order", 3, 3},
        {IDS_SEC_BROWSE, "Order", 7, 3},
        {IDS_SEC_BROWSE, "Ascending", 5, 1},
        {IDS_SEC_SELECTIONS, "MarqeeThreshold", 50, 50},
        {IDS_SEC_SELECTIONS, "MarqeeThreshold", 0, 1},
        {IDS_SEC_SELECTIONS, "MarqeeThreshold", 250, 100},
        {IDS_SEC_DRAW_OPTIONS, "GridSize", 4, 8},
        {IDS_SEC_DRAW_OPTIONS, "GridSize", 101, 100},
        {IDS_SEC_DRAW_OPTIONS, "MinZoomGrid", 20, 16},
        {IDS_SEC_DRAW_OPTIONS, "GridStyle", 5, 5},
        {IDS_SEC_DRAW_OPTIONS, "GridStyle", 6, 5},
        {IDS_SEC_DRAW_OPTIONS, "GridPenStyle", -3, 0},
        {IDS_SEC_PREFERENCES, "TM_DestFmt", 0, 1},
        {IDS_SEC_PREFERENCES, "TM_DestFmt", 12, 9},
        {IDS_SEC_PREFERENCES, "TM_StartIndex", 100000000, 99999999},
        {IDS_SEC_PREFERENCES, "RulerUnit", 3, 2},
        {IDS_SEC_PREFERENCES, "PaintPointer", 8, 7},
        {IDS_SEC_PREFERENCES, "BrushPointer", 6, 5},
        {IDS_SEC_PREFERENCES, "OtherPointer", 3, 2},
        {IDS_SEC_PREFERENCES, "AutoBrowse", 3, 2},
        {IDS_SEC_PREFERENCES, "ThreadPriority", -1, 0},
        {IDS_SEC_PREFERENCES, "ViewPlugInsPalette", 2, 1},
        {IDS_SEC_PREFERENCES, "LockGFDs", 3, 1},
        {IDS_SEC_OBJECT, "SelAcrossLayers", 0, 0},
        {IDS_SEC_DRAW_OPTIONS, "PixelGrid", 0, 0},
    };
    // A frame per round, each key at most once in a round (making frames is slow).
    std::vector<std::vector<const IntCase*>> rounds;
    // Each case goes into the first round that lacks its key. MarqeeThreshold has three rows (50,
    // 0, 250), which land in rounds one, two and three; no key has more, so three frames do for
    // the whole table.
    for (const IntCase& c : cases) {
        // A clash needs the same section and the same key. The key is turned into a string so that
        // the text is compared, not the addresses of two literals.
        auto fits = [&](const std::vector<const IntCase*>& round) {
            return std::none_of(round.begin(), round.end(), [&](const IntCase* other) {
                return other->section == c.section && std::string(other->key) == c.key;
            });
        };
        auto it = std::find_if(rounds.begin(), rounds.end(), fits);
        // No round can take the case, so an empty one is appended. insert returns an iterator to
        // it that is valid even if the vector had to move its elements.
        if (it == rounds.end())
            it = rounds.insert(rounds.end(), std::vector<const IntCase*>{});
        // The rounds hold pointers into the cases array, which lives until the end of the test.
        it->push_back(&c);
    }
    for (const auto& round : rounds) {
        for (const IntCase* c : round)
            WriteSettingIntNamed(c->section, c->key, c->stored);
        // Made after the round's values are stored and separate from frame_, so nothing loaded in
        // an earlier round can carry over.
        CMainFrame frame;
        frame.LoadToolSettings();
        // Wipes the inputs with a number that no row expects. A row such as View 1 to 1 would
        // otherwise pass even if saving wrote nothing.
        for (const IntCase* c : round)
            WriteSettingIntNamed(c->section, c->key, -12345);
        frame.SaveToolSettings();
        for (const IntCase* c : round) {
            SCOPED_TRACE(std::string(c->key) + " " + std::to_string(c->stored));
            // The fallback -1 is no row's expected value, so a missing key fails too.
            EXPECT_EQ(ReadSettingIntNamed(c->section, c->key, -1), c->written);
        }
    }
}

// Looks at the values in between, which the round trip hides: the accessors may use another scale
// than the registry.
TEST_F(MainFrameSettings, ReadValuesReachTheAccessors) {
    WriteSettingIntNamed(IDS_SEC_BROWSE, "View", 1);
    WriteSettingIntNamed(IDS_SEC_BROWSE, "Order", 7);
    WriteSettingIntNamed(IDS_SEC_SELECTIONS, "MarqeeThreshold", 50);
    WriteSettingIntNamed(IDS_SEC_PREFERENCES, "ThreadPriority", 5);
    WriteSettingIntNamed(IDS_SEC_PREFERENCES, "AutoBrowse", 0);
    WriteSettingIntNamed(IDS_SEC_OBJECT, "AlwaysSelectable", 0);
    WriteSettingStringNamed(IDS_SEC_LAYERS, "BkColor", "#FF8000");
    WriteSettingStringNamed(IDS_SEC_DRAW_OPTIONS, "CustomGridColor", "#102030");
    frame_->LoadToolSettings();
    // The stored view counts from 0 and the accessor from 1, so 1 becomes 2. The order 7 is
    // limited to 3 and has no such shift.
    EXPECT_EQ(frame_->GetBrowseView(), 2);
    EXPECT_EQ(frame_->GetBrowseOrder(), 3);
    // The threshold is stored on a scale up to 100 but held on another: 50 is 128 here, and saving
    // turns it back into 50.
    EXPECT_EQ(frame_->GetMarqueeThreshold(), 128);
    EXPECT_EQ(frame_->GetJobThreadPriority(), 2);
    EXPECT_EQ(frame_->GetAutoBrowse(), 0);
    EXPECT_EQ(frame_->GetAlwaysSelectable(), 0);
    // This key was not stored, so the accessor gives the default, 1.
    EXPECT_EQ(frame_->GetSelectAcrossLayers(), 1);
    // The text has red first: FF, 80, 00 are 255, 128, 0.
    EXPECT_EQ(frame_->GetLayerBackgroundColor(), RGB(255, 128, 0));
    EXPECT_EQ(frame_->GetCustomGridColor(), RGB(0x10, 0x20, 0x30));

    // Changed through the accessors, they are what the next start reads.
    frame_->SetBrowseView(3);
    frame_->SetAutoBrowse(2);
    frame_->SaveToolSettings();
    // The shift is undone on the way out: view 3 is stored as 2.
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_BROWSE, "View", -1), 2);
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_PREFERENCES, "AutoBrowse", -1), 2);
    EXPECT_EQ(ReadSettingStringNamed(IDS_SEC_DRAW_OPTIONS, "CustomGridColor", ""), "#102030");
    // A second frame has nothing but the registry to learn the change from, so it shows that a new
    // start sees it.
    CMainFrame next;
    next.LoadToolSettings();
    EXPECT_EQ(next.GetBrowseView(), 3);
}

// With nothing stored, loading must supply the defaults and saving must write them out. The
// fallbacks passed to the reads differ from the expected values, so a key that was not written
// fails.
TEST_F(MainFrameSettings, EmptyProfileGivesTheDefaults) {
    LoadAndSave();
    std::string program;
    GetProgramFolder(program);
    EXPECT_EQ(ReadSettingStringNamed(IDS_SEC_PREFERENCES, "TM_BaseFName", ""), "img");
    EXPECT_EQ(ReadSettingStringNamed(IDS_SEC_PREFERENCES, "TM_DestFolder", ""), program);
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_PREFERENCES, "TM_DestFmt", -1), 4);
    EXPECT_EQ(ReadSettingStringNamed(IDS_SEC_DRAW_OPTIONS, "CustomGridColor", ""), "#FFC8C8");
    EXPECT_EQ(ReadSettingStringNamed(IDS_SEC_LAYERS, "BkColor", ""), "#FFFFFF");
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_SELECTIONS, "MarqeeThreshold", -1), 50);
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_DRAW_OPTIONS, "GridStyle", -1), 2);
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_DRAW_OPTIONS, "PixelGrid", -1), 1);
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_PREFERENCES, "ViewPlugInsPalette", -1), 0);
    EXPECT_DOUBLE_EQ(ReadSettingDoubleNamed(IDS_SEC_DRAW_OPTIONS, "GridSizeCent", -1), 1.0);
    EXPECT_EQ(frame_->GetJobThreadPriority(), 1);
    // Starting values that differ from the expected 72 and 0 show that the call sets both.
    double density = 0;
    int unit = -1;
    frame_->GetCurrentResolution(density, unit);
    EXPECT_DOUBLE_EQ(density, 72.0);
    EXPECT_EQ(unit, 0);
    // The stores are loaded and written with the settings.
    int count = 0, index = 0;
    EXPECT_NE(frame_->GetGradients(true, count, index), nullptr);
    EXPECT_GT(count, 0);
    // SetUp made only the folder, so both files must come from the round trip.
    EXPECT_TRUE(fs::exists(env_.Root() / "data" / "quorvista" / "Quorvist.kzg"));
    EXPECT_TRUE(fs::exists(env_.Root() / "data" / "quorvista" / "Quorvist.ssh"));
}

// Real numbers are stored as text, so the table can also hold text that is no number: "x" ends at
// the lower limit, 0.01, and infinity at the upper one, 100.
TEST_F(MainFrameSettings, RealsAreClampedToTheirRange) {
    struct Case {
        const char* key;
        const char* stored;
        double written;
    };
    const Case cases[] = {
        {"GridSizeInch", "0", 0.01},
        {"GridSizeInch", "250.5", 100.0},
        {"GridSizeCent", "2.54", 2.54},
        {"GridSizeCent", "x", 0.01},
        // Not a number escapes every clamp; the default stands in.
        {"GridSizeInch", "nan", 1.0},
        {"GridSizeCent", "-nan", 1.0},
        {"GridSizeInch", "inf", 100.0},
    };
    // The keys repeat, so each row needs a write, a new frame and a round trip of its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.stored);
        WriteSettingStringNamed(IDS_SEC_DRAW_OPTIONS, c.key, c.stored);
        CMainFrame frame;
        frame.LoadToolSettings();
        frame.SaveToolSettings();
        // A NaN that got through would fail here, as it equals nothing.
        EXPECT_DOUBLE_EQ(ReadSettingDoubleNamed(IDS_SEC_DRAW_OPTIONS, c.key, -1), c.written);
    }
}

// Each step uses a new frame, because the folder is settled while the settings are loaded.
TEST_F(MainFrameSettings, DefaultFolderFallsBackToMyPicturesThenTheProgramFolder) {
    std::string program;
    GetProgramFolder(program);
    std::string folder;
    frame_->LoadToolSettings();
    frame_->GetBrowseDefaultFolder(folder);
    EXPECT_EQ(folder, program);

    const fs::path pictures = env_.Dir("home/Pictures");
    CMainFrame withPictures;
    withPictures.LoadToolSettings();
    withPictures.GetBrowseDefaultFolder(folder);
    EXPECT_EQ(folder, pictures.string());

    // 601 characters go in and 518 come out: the slash and 517 letters.
    WriteSettingStringNamed(IDS_SEC_BROWSE, "DefaultFolder", "/" + std::string(600, 'a'));
    CMainFrame withLong;
    withLong.LoadToolSettings();
    withLong.GetBrowseDefaultFolder(folder);
    EXPECT_EQ(folder, "/" + std::string(517, 'a'));

    // The limit counts characters, never splitting one.
    std::string accented = "/";
    // 301 characters but 601 bytes in UTF-8, as each accented letter takes two. A limit in bytes
    // would cut this path; a limit of 518 characters keeps it whole.
    for (int i = 0; i < 300; ++i)
        accented += "\u00e9";
    WriteSettingStringNamed(IDS_SEC_BROWSE, "DefaultFolder", accented);
    CMainFrame withAccents;
    withAccents.LoadToolSettings();
    withAccents.GetBrowseDefaultFolder(folder);
    EXPECT_EQ(folder, accented);
    // The setter has the same limit. Of 602 characters 518 stay: the first 301, then a slash and
    // 216 letters, which is 1 + 216 * 2 bytes of the second copy.
    withAccents.SetBrowseDefaultFolder(accented + accented);
    withAccents.GetBrowseDefaultFolder(folder);
    EXPECT_EQ(folder, accented + accented.substr(0, 1 + 216 * 2));
}

TEST_F(MainFrameSettings, ScreenSaverModeReadsButNeverWrites) {
    WriteSettingIntNamed(IDS_SEC_BROWSE, "View", 1);
    // Taken after the test's own write, so only a later write can change it.
    const auto registryBefore = fs::last_write_time(env_.Root() / "registry");
    // Mode 0 is set before loading, so both the load and the save run under it.
    frame_->SetNormalMode(0);
    frame_->LoadToolSettings();
    EXPECT_EQ(frame_->GetBrowseView(), 2);
    // Makes the frame differ from the registry: a save that went through would store 2 in place of
    // 1.
    frame_->SetBrowseView(3);
    frame_->SaveToolSettings();
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_BROWSE, "View", -1), 1);
    // In normal mode a save writes this key even from an empty profile, so getting the fallback
    // shows that nothing was written.
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_SELECTIONS, "MarqeeThreshold", -1), -1);
    EXPECT_EQ(fs::last_write_time(env_.Root() / "registry"), registryBefore);
    frame_.reset();  // the libraries would save themselves now
    EXPECT_TRUE(fs::is_empty(env_.Root() / "data" / "quorvista"));
}

// A reference counts as pending only when it has both a window and an image. Setting one without
// an image leaves the frame answering false.
TEST_F(MainFrameSettings, PendingImageRefNeedsWindowAndImage) {
    QWidget window;
    C_Image image;
    CMainFrame::C_ImageRef ref;
    EXPECT_FALSE(frame_->GetPendingImageRef(ref));
    CMainFrame::MakeImageRef(ref, &window, nullptr);
    frame_->SetPendingImageRef(ref);
    EXPECT_FALSE(frame_->GetPendingImageRef(ref));
    CMainFrame::MakeImageRef(ref, &window, &image);
    frame_->SetPendingImageRef(ref);
    // A fresh reference, so the pointers compared below can only have come from the frame.
    CMainFrame::C_ImageRef out;
    ASSERT_TRUE(frame_->GetPendingImageRef(out));
    EXPECT_EQ(out.window, &window);
    EXPECT_EQ(out.image, &image);
}

}  // namespace

}  // namespace main_frame_settings_test
