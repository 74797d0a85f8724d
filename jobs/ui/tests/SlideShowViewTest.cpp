// The slide-show job and the job lists' previews by real events: the
// settings through clicks, "Defaults", job files and the registry; Start and
// the full-screen show to its end, with and without auto-repeat and by its
// own delay; the full-screen preview's steps (wrapping, First never closing);
// and the preview pane with the row's Exif information.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "browser/exif/ExifInfo.h"
#include "browser/exif/tests/ExifTestJpeg.h"
#include "browser/ui/FullPreviewWnd.h"
#include "common/Settings.h"
#include "jobs/FileNameList.h"
#include "jobs/JobFile.h"
#include "jobs/JobTypes.h"
#include "jobs/tests/JobBlockWords.h"
#include "jobs/ui/FileJobList.h"
#include "jobs/ui/JobHost.h"
#include "jobs/ui/JobViews.h"
#include "jobs/ui/MultipleOpenFrame.h"
#include "jobs/ui/SlideShowView.h"
#include "jobs/ui/tests/JobViewTestSupport.h"
#include "platform/File.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/WaitFor.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/ids/FullPreviewIds.h"
#include "resources/ids/JobIds.h"
#include "resources/ids/SlideShowJobIds.h"
#include "slideshow/ui/SlideShowWnd.h"

namespace slide_show_view_test {

namespace fs = std::filesystem;
using job_block::Words;
using jobtest::Checked;
using jobtest::Click;
using jobtest::Enabled;

// The application's side, with what reached the Exif palette.
class HostDouble : public jobtest::JobHostStub {
public:
    // Keeps the pointer and also copies the path and the tag flag at the time of the call. The
    // copies stay readable after the pointer is cleared; a null argument gives an empty path and
    // no tags.
    void UpdateExifPalette(C_ExifInfo* exif) override {
        shown = exif;
        shownPath = exif ? exif->GetPath() : std::string();
        shownTags = exif && exif->HasTags();
    }
    // Clears the pointer when the recorded object is the one going away. A notice about another
    // object leaves it, and the copied path and flag stay as they were.
    void ForgetExifInfo(C_ExifInfo* exif) override {
        if (exif == shown)
            shown = nullptr;
    }

    C_ExifInfo* shown = nullptr;
    std::string shownPath;
    bool shownTags = false;
};

// A plain picture of one colour, and one whose APP1 block holds a camera model.
void WritePicture(const fs::path& path, QColor color) {
    // The picture is one flat colour and BMP is stored without loss, so a test can recognise a row
    // by the colour it draws.
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "BMP"));
}

void WriteTaggedJpeg(const fs::path& path, QColor color) {
    // A failed assertion here returns from this helper alone. The calling test goes on and then
    // fails where it uses the missing file.
    ASSERT_TRUE(exiftest::WriteTaggedJpeg(path.string(), "Model 7", 64, 48, color, 95)) << path;
}

// The application before any member window.
struct App {
    App() { TestApp(); }
};

// App is the first base, and bases are built before members, so the QApplication exists before
// main_ is constructed. Qt ends the program when a widget is made without one.
class SlideShowViewTest : private App, public ::testing::Test {
protected:
    void SetUp() override {
        main_.resize(1400, 1100);
        main_.show();
        host_.main = &main_;
        // The host that was set before is kept, so that TearDown can hand it on when the jobs
        // close.
        previousHost_ = SetJobHost(&host_);
    }
    // Runs before the members are destroyed, so the documents close while main_ and host_ still
    // exist to be called.
    void TearDown() override { jobtest::CloseJobs(templates_, previousHost_); }

    template <class View>
    View* OpenView(UINT templateId) {
        return jobtest::OpenJobView<View>(main_, templates_, templateId);
    }
    // The paths become the view's rows in this order (kept sorted off).
    static bool List(C_MultipleOpenView* view, const std::vector<fs::path>& paths) {
        return jobtest::ListPaths(view, paths, false);
    }
    // Makes p0.bmp, p1.bmp and so on, and returns them in that order, so row numbers and file
    // names agree in the tests. The colours repeat after four: p4 would be red like p0.
    std::vector<fs::path> Pictures(const char* folder, int count) {
        const fs::path dir = env_.Dir(folder);
        const QColor colors[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
        std::vector<fs::path> paths;
        for (int i = 0; i < count; ++i) {
            paths.push_back(dir / ("p" + std::to_string(i) + ".bmp"));
            WritePicture(paths.back(), colors[i % 4]);
        }
        return paths;
    }
    // A key to the open full-screen window, then its message to the list.
    static void KeyToShow(C_FileJobList* list, Qt::Key key) {
        // The key goes to the window directly, but its effect reaches the list as a posted
        // message. Without processEvents the caller would still see the old row.
        C_FullPreviewWnd* window = list->GetFullPreview();
        ASSERT_NE(window, nullptr);
        QTest::keyClick(window, key);
        QCoreApplication::processEvents();
    }
    static void Step(C_FileJobList* list, WPARAM command) {
        // Posts the navigation command straight to the list, so a test can ask for a step without
        // knowing which key stands for it.
        PostMessage(list, WM_PREVIEW_NAVIGATE, command, 0);
        QCoreApplication::processEvents();
    }
    // Returns the bare file name, "closed" when there is no window, and an empty string while the
    // window has no path. Callers that poll must allow for all three.
    static std::string Shown(C_FileJobList* list) {
        C_FullPreviewWnd* window = list->GetFullPreview();
        return window ? fs::path(window->GetFullPath()).filename().string() : std::string("closed");
    }

    // Members are destroyed from the bottom up: the templates go first, then the host, the main
    // window and the message box recorder, and the test environment last.
    TestEnv env_;
    MessageBoxRecorder boxes_;
    CMDIFrameWnd main_;
    HostDouble host_;
    C_JobHost* previousHost_ = nullptr;
    std::vector<std::unique_ptr<CDocTemplate>> templates_;
};

// ---- Settings ----

TEST_F(SlideShowViewTest, ClicksDefaultsJobFilesAndTheRegistryCarryTheSettings) {
    // Both values must be in the registry before the view opens, since it takes its settings from
    // there. The 90 is above the range and shows as 60; FileName 1 selects the name with
    // extension.
    WriteSettingIntNamed(IDS_SEC_SLIDESHOW, "Delay", 90);
    WriteSettingIntNamed(IDS_SEC_SLIDESHOW, "FileName", 1);
    auto* view = OpenView<C_SlideShowView>(IDR_SLIDESHOW_TYPE);
    ASSERT_NE(view, nullptr);
    auto* delay = qobject_cast<QLineEdit*>(view->GetFormItem(IDC_SHOW_DELAY));
    ASSERT_NE(delay, nullptr);
    EXPECT_EQ(delay->text(), "60");
    EXPECT_TRUE(Checked(view, IDC_SHOW_NAME_EXT));
    EXPECT_TRUE(Checked(view, IDC_SHOW_ORDER_NORMAL));
    // This job's form has no log; GetFormItem answers null for an item that the form lacks.
    EXPECT_EQ(view->GetFormItem(IDC_JOB_LOG), nullptr);

    // Clicks write at once: "Random" saved without Start is Order 2.
    Click(view, IDC_SHOW_ORDER_RANDOM);
    Click(view, IDC_SHOW_AUTO_REPEAT);
    Click(view, IDC_SHOW_SIZE_NEVER);
    Click(view, IDC_SHOW_NAME_PATH);
    delay->setText("12");
    const fs::path saved = env_.Dir("jobs") / "saved.kzo";
    // The delay was set by code and not typed, so the controls are read into the settings
    // explicitly before the file is saved.
    view->ControlsToSettings();
    ASSERT_TRUE(view->SaveJobFile(saved.string()));
    std::ifstream in(saved, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // Guards the next line: with fewer than 24 bytes the unsigned subtraction would wrap round and
    // substr would throw.
    ASSERT_GE(bytes.size(), 24u);
    // The settings are the last six 4-byte words of the file: version 1, order 2 (random), repeat
    // 1, delay 12, size 2 (never) and name 2 (with path).
    EXPECT_EQ(bytes.substr(bytes.size() - 24), Words({1, 2, 1, 12, 2, 2}));

    // Every control set above now differs from its default, so a setting that the button missed
    // would show in one of the five checks.
    Click(view, IDC_JOB_DEFAULTS);
    EXPECT_TRUE(Checked(view, IDC_SHOW_ORDER_NORMAL));
    EXPECT_TRUE(Checked(view, IDC_SHOW_SIZE_LARGER));
    EXPECT_TRUE(Checked(view, IDC_SHOW_NAME_NONE));
    EXPECT_FALSE(Checked(view, IDC_SHOW_AUTO_REPEAT));
    EXPECT_EQ(delay->text(), "5");

    // A job file's Delay -3 reads as 0; a block of version 2 is damage and changes nothing.
    const FileNameList none;
    const fs::path low = env_.Dir("jobs") / "low.kzo";
    // The words are version 1, order 1 (inverse), no repeat, delay -3, size 1 (always) and name 0.
    // Order and size differ from the defaults just set, which shows that the block was really
    // taken over.
    const std::string lowBlock = Words({1, 1, 0, -3, 1, 0});
    // The callback writes the settings block and the empty list supplies no rows, so the file is
    // well formed and the block alone decides the result.
    ASSERT_EQ(WriteJobFile(low.string(), kJobSlideShow, none,
                           [&](CFile& file) {
                               file.Write(lowBlock.data(), 24);
                               return TRUE;
                           }),
              IDS_JOB_FILE_OK);
    ASSERT_TRUE(view->LoadJobFile(low.string()));
    // Loading may start a job on the view even for an empty list. The settings are shown and
    // checked after it has ended.
    ASSERT_TRUE(WaitFor([&] { return !view->IsJobRunning(); }, 10000));
    view->SettingsToControls();
    EXPECT_EQ(delay->text(), "0");
    EXPECT_TRUE(Checked(view, IDC_SHOW_ORDER_INVERSE));
    EXPECT_TRUE(Checked(view, IDC_SHOW_SIZE_ALWAYS));

    const fs::path bad = env_.Dir("jobs") / "v2.kzo";
    // The block has the right length and plausible values; the leading 2 alone makes it
    // unacceptable. Order 2 and delay 30 differ from the current 1 and 0, so a partly applied
    // block would be noticed.
    const std::string badBlock = Words({2, 2, 1, 30, 2, 2});
    ASSERT_EQ(WriteJobFile(bad.string(), kJobSlideShow, none,
                           [&](CFile& file) {
                               file.Write(badBlock.data(), 24);
                               return TRUE;
                           }),
              IDS_JOB_FILE_OK);
    // The refused file gives one message box, and the settings still hold what the previous file
    // brought.
    EXPECT_FALSE(view->LoadJobFile(bad.string()));
    EXPECT_EQ(boxes_.Ids(), std::vector<UINT>{IDS_FILE_DAMAGED});
    EXPECT_EQ(view->GetSettings().order, 1);
    EXPECT_EQ(view->GetSettings().delay, 0);

    // The window's end writes the settings, the delay as its edit holds it.
    delay->setText("7");
    templates_.back()->CloseAllDocuments();
    // Deferred deletions are not carried out by ordinary event processing, so they are sent here.
    // After this line view and delay must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The fallback of -1 is not a value expected here, so an entry that was never written cannot
    // pass for a saved one.
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_SLIDESHOW, "Delay", -1), 7);
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_SLIDESHOW, "Order", -1), 1);
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_SLIDESHOW, "AutoSize", -1), 1);
}

// ---- Start and the show ----

TEST_F(SlideShowViewTest, StartWantsTwoFilesAndTheShowEndsOrRepeatsPastTheLast) {
    auto* view = OpenView<C_SlideShowView>(IDR_SLIDESHOW_TYPE);
    ASSERT_NE(view, nullptr);
    const std::vector<fs::path> pictures = Pictures("show", 3);
    // One row is too few for a show. The three listed next replace it and enable Start.
    ASSERT_TRUE(List(view, {pictures[0]}));
    EXPECT_FALSE(Enabled(view, IDC_JOB_START));
    ASSERT_TRUE(List(view, pictures));
    ASSERT_TRUE(Enabled(view, IDC_JOB_START));
    C_FileJobList* list = view->GetJobList();
    // A delay of 60 keeps the timer from moving the show while the test steps it by keys.
    qobject_cast<QLineEdit*>(view->GetFormItem(IDC_SHOW_DELAY))->setText("60");

    // Both rounds use the same view. The first ends with the window closed and Start enabled
    // again, which the second needs; its click then switches the repeat on.
    for (bool repeat : {false, true}) {
        SCOPED_TRACE(repeat);
        if (repeat)
            Click(view, IDC_SHOW_AUTO_REPEAT);
        Click(view, IDC_JOB_START);
        ASSERT_TRUE(list->IsFullPreviewOpen());
        ASSERT_TRUE(WaitFor([&] { return Shown(list) == "p0.bmp"; }, 5000));
        EXPECT_EQ(list->GetFocusedRow(), 0);
        // While the show is open the list cannot be added to and a second show cannot be started.
        EXPECT_FALSE(Enabled(view, IDC_JOB_ADD));
        EXPECT_FALSE(Enabled(view, IDC_JOB_START));
        EXPECT_TRUE(list->GetFullPreview()->IsTimerRunning());
        // Space and Page Down both step forward: p0 to p1, then p1 to p2, the last of the three.
        KeyToShow(list, Qt::Key_Space);
        KeyToShow(list, Qt::Key_PageDown);
        EXPECT_EQ(Shown(list), "p2.bmp");
        EXPECT_EQ(list->GetFocusedRow(), 2);
        // The selection moves with the focus instead of growing, so one row is selected after two
        // steps.
        EXPECT_EQ(list->GetSelectedCount(), 1);
        // One more step past p2 tells the rounds apart: without repeat the window closes and the
        // form comes back, with repeat the show returns to p0.
        KeyToShow(list, Qt::Key_Return);
        if (!repeat) {
            EXPECT_FALSE(list->IsFullPreviewOpen());
            EXPECT_TRUE(Enabled(view, IDC_JOB_ADD));
            EXPECT_TRUE(Enabled(view, IDC_JOB_START));
            continue;
        }
        EXPECT_EQ(Shown(list), "p0.bmp");
        EXPECT_EQ(list->GetFocusedRow(), 0);
        // A repeating show has no end of its own, so it is closed by Escape.
        KeyToShow(list, Qt::Key_Escape);
        EXPECT_FALSE(list->IsFullPreviewOpen());
        EXPECT_TRUE(Enabled(view, IDC_JOB_START));
    }
}

TEST_F(SlideShowViewTest, TheDelayAdvancesTheInverseShowToItsEnd) {
    auto* view = OpenView<C_SlideShowView>(IDR_SLIDESHOW_TYPE);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(List(view, Pictures("timed", 3)));
    C_FileJobList* list = view->GetJobList();
    Click(view, IDC_SHOW_ORDER_INVERSE);
    // Delay 0 advances at the window's shortest period.
    qobject_cast<QLineEdit*>(view->GetFormItem(IDC_SHOW_DELAY))->setText("0");
    Click(view, IDC_JOB_START);
    // Start itself has read the edit into the settings; nothing here called ControlsToSettings.
    EXPECT_EQ(view->GetSettings().delay, 0);
    // Collects the names in the order they appear. A name is added when it differs from the one
    // before, so polling the same picture many times counts once.
    std::vector<std::string> seen;
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::string shown = Shown(list);
            // The closed window and the moment before the first picture has a path are left out of
            // the sequence.
            if (shown != "closed" && !shown.empty() && (seen.empty() || seen.back() != shown))
                seen.push_back(shown);
            return !list->IsFullPreviewOpen();
        },
        10000));
    // The inverse order begins at row 2 and the show closes after row 0, because repeat is off.
    EXPECT_EQ(seen, (std::vector<std::string>{"p2.bmp", "p1.bmp", "p0.bmp"}));
    EXPECT_TRUE(Enabled(view, IDC_JOB_START));
}

TEST_F(SlideShowViewTest, TheFullScreenPreviewWrapsAndFirstNeverCloses) {
    // The batch print form stands in for any job view here: the full-screen window is reached
    // through the job list that it shares with the slide show.
    auto* view = OpenView<C_MultipleOpenView>(IDR_BATCHPRINT_TYPE);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(List(view, Pictures("full", 3)));
    C_FileJobList* list = view->GetJobList();

    // No focused row: the preview starts at row 0.
    list->DeselectAll();
    // Removing the selection does not by itself clear the current index, and the preview starts
    // from the current row. The next line makes sure that there is none.
    list->selectionModel()->clearCurrentIndex();
    ASSERT_EQ(list->GetFocusedRow(), -1);
    // The command enters at the main frame, as from a menu, and has to find its way to the active
    // view.
    ASSERT_TRUE(main_.OnCmdMsg(ID_JOB_PREVIEW_FULL_SCREEN, CN_COMMAND, nullptr));
    ASSERT_TRUE(list->IsFullPreviewOpen());
    EXPECT_EQ(Shown(list), "p0.bmp");
    // The rows must stay as they are while the window walks through them, so Clear is disabled and
    // a drop over the middle of the list is refused.
    EXPECT_FALSE(Enabled(view, IDC_JOB_CLEAR));
    EXPECT_FALSE(view->IsDropAllowedAt(list->mapToGlobal(list->rect().center())));

    // Each step starts where the one before ended. From row 0 the rows run 2, 0, 1, 0, 0, 2, 0;
    // the repeated First finds itself already at row 0 and must leave the window open.
    const struct {
        WPARAM command;
        const char* shown;
        int row;
    } steps[] = {
        {PREVIEW_NAV_PREVIOUS, "p2.bmp", 2},  // past the start: the last
        {PREVIEW_NAV_NEXT, "p0.bmp", 0},      // past the end: the first
        {PREVIEW_NAV_NEXT, "p1.bmp", 1},     {PREVIEW_NAV_FIRST, "p0.bmp", 0},
        {PREVIEW_NAV_FIRST, "p0.bmp", 0},    {PREVIEW_NAV_LAST, "p2.bmp", 2},
        {PREVIEW_NAV_FIRST, "p0.bmp", 0},
    };
    for (const auto& step : steps) {
        Step(list, step.command);
        EXPECT_EQ(Shown(list), step.shown) << step.command;
        EXPECT_EQ(list->GetFocusedRow(), step.row) << step.command;
    }
    Step(list, PREVIEW_NAV_CLOSE);
    EXPECT_FALSE(list->IsFullPreviewOpen());
    EXPECT_TRUE(Enabled(view, IDC_JOB_CLEAR));

    // From the focused row; a window closed by other means gives the view back too.
    list->SelectOnly(1);
    // The start row comes from the focus, so row 1 is focused as well as selected.
    list->SetFocusedRow(1);
    ASSERT_TRUE(main_.OnCmdMsg(ID_JOB_PREVIEW_FULL_SCREEN, CN_COMMAND, nullptr));
    EXPECT_EQ(Shown(list), "p1.bmp");
    EXPECT_EQ(list->GetFullPreviewPosition(), 1);
    list->GetFullPreview()->close();
    // The window is closed without a navigation message. Its pending deletion is sent so that the
    // list's reaction to the window's end can be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(list->IsFullPreviewOpen());
    EXPECT_TRUE(Enabled(view, IDC_JOB_CLEAR));
}

TEST_F(SlideShowViewTest, ScreenSaverViewShowsTheRowsWithTheirOwnRecords) {
    auto* view = OpenView<C_MultipleOpenView>(IDR_BATCHPRINT_TYPE);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(List(view, Pictures("saver", 3)));
    C_FileJobList* list = view->GetJobList();
    // An open full-screen preview goes first.
    ASSERT_TRUE(main_.OnCmdMsg(ID_JOB_PREVIEW_FULL_SCREEN, CN_COMMAND, nullptr));
    ASSERT_TRUE(list->IsFullPreviewOpen());
    ASSERT_TRUE(main_.OnCmdMsg(ID_BROWSE_SCREEN_SAVER_VIEW, CN_COMMAND, nullptr));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(list->IsFullPreviewOpen());
    // The QPointer turns null when the window is deleted, which lets the test check the deletion
    // later without touching a dead object.
    QPointer<C_ScreenSaverWnd> saver = dynamic_cast<C_ScreenSaverWnd*>(list->GetScreenSaver());
    ASSERT_TRUE(saver);
    EXPECT_TRUE(saver->isVisible());
    EXPECT_FALSE(saver->IsStandalone());
    const FileNameList* shown = saver->GetEngine().GetListInUse();
    ASSERT_EQ(shown->GetCount(), 3);
    for (int row = 0; row < 3; ++row) {
        // The records are compared by address and by content: a different address with the same
        // path and page means that the show does not depend on the list's own records.
        const FileItemRecord* copy = shown->GetInfoAt(row);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, list->GetRecord(row)) << "a copy of its own";
        EXPECT_STREQ(copy->fullPath, list->GetRecord(row)->fullPath);
        EXPECT_EQ(copy->pageIndex, list->GetRecord(row)->pageIndex);
    }
    // The first input ends the show; the list forgets the window.
    QTest::mouseClick(saver.data(), Qt::LeftButton, {}, {5, 5});
    // The click's messages are handled first, since they end the show; the deferred deletion that
    // follows from it is sent afterwards.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(saver.isNull());
    EXPECT_EQ(list->GetScreenSaver(), nullptr);

    // Without rows nothing shows.
    Click(view, IDC_JOB_CLEAR);
    // The function is called directly on the empty list, so the check covers the list's own test
    // for rows and not a disabled command.
    ASSERT_EQ(list->GetRowCount(), 0);
    list->ShowScreenSaverView();
    EXPECT_EQ(list->GetScreenSaver(), nullptr);
}

// ---- The preview pane ----

TEST_F(SlideShowViewTest, ThePaneShowsTheFocusedRowAndItsExifUntilSwitchedOff) {
    auto* view = OpenView<C_MultipleOpenView>(IDR_BATCHPRINT_TYPE);
    ASSERT_NE(view, nullptr);
    const fs::path dir = env_.Dir("pane");
    // The two rows differ in both respects that are checked: red with camera data, blue without. A
    // stale picture or stale Exif information would therefore show.
    WriteTaggedJpeg(dir / "a.jpg", QColor(200, 30, 30));
    WritePicture(dir / "b.bmp", QColor(30, 30, 200));
    ASSERT_TRUE(List(view, {dir / "a.jpg", dir / "b.bmp"}));
    C_FileJobList* list = view->GetJobList();
    QWidget* pane = view->GetFormItem(IDC_JOB_PREVIEW);
    auto* position = qobject_cast<QLabel*>(view->GetFormItem(IDC_JOB_POSITION));
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(position, nullptr);
    // The check box may already be on from the settings, and a click toggles it, so it is clicked
    // only when the preview is off.
    if (!view->GetPreviewFlag())
        Click(view, IDC_JOB_PREVIEW_CHECK);
    // The pane's centre after a drawing, and the message that drawing posts.
    auto centre = [&] {
        // grab() paints the pane at once. The message posted by that painting brings the position
        // text and the Exif update, so centre() has to come before those are checked.
        const QImage image = pane->grab().toImage();
        QCoreApplication::processEvents();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    };
    // The limits leave room for JPEG and scaling changes: the drawn red of 200, 30, 30 may drift
    // by almost 50 in red and 60 in the others.
    auto reddish = [](QColor c) { return c.red() > 150 && c.green() < 90 && c.blue() < 90; };
    auto bluish = [](QColor c) { return c.blue() > 150 && c.red() < 90 && c.green() < 90; };

    list->SelectOnly(0);
    list->SetFocusedRow(0);
    EXPECT_TRUE(reddish(centre()));
    EXPECT_EQ(position->text(), "1/2");
    // The palette gets the list's own object, not a copy, which is why the list has to withdraw it
    // when it ends.
    EXPECT_EQ(host_.shown, list->GetExifInfo());
    EXPECT_EQ(fs::path(host_.shownPath).filename(), "a.jpg");
    EXPECT_TRUE(host_.shownTags);

    list->SelectOnly(1);
    list->SetFocusedRow(1);
    EXPECT_TRUE(bluish(centre()));
    EXPECT_EQ(position->text(), "2/2");
    EXPECT_FALSE(host_.shownTags);

    // Off: the empty frame; on again: the focused row once more.
    Click(view, IDC_JOB_PREVIEW_CHECK);
    ASSERT_FALSE(view->GetPreviewFlag());
    // Kept as the colour of the empty frame, to be compared again when no row has the focus.
    const QColor off = centre();
    EXPECT_FALSE(bluish(off));
    EXPECT_FALSE(reddish(off));
    Click(view, IDC_JOB_PREVIEW_CHECK);
    EXPECT_TRUE(bluish(centre()));

    // No focused row: the empty frame and the count alone.
    list->DeselectAll();
    list->selectionModel()->clearCurrentIndex();
    EXPECT_EQ(centre(), off);
    EXPECT_EQ(position->text(), "2");

    // The list's end leaves the palette nothing of it.
    templates_.back()->CloseAllDocuments();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The pointer was set by the rows shown above, so null means that the list has withdrawn its
    // object before its deletion.
    EXPECT_EQ(host_.shown, nullptr);
}

}  // namespace slide_show_view_test
