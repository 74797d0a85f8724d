// The web gallery job's form by real events: "Build", "Edit Text" and "Open
// INDEX.HTM" following the list and the folder, "Defaults", the page
// mock-ups' clicks opening their settings dialogs and context menus, a
// dialog's Cancel and OK on the record, the Site commands while a job runs,
// and the settings through the job file and the "Web" section.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "colour/ui/tests/DialogDriving.h"
#include "jobs/WebGallerySettings.h"
#include "jobs/tests/WebGallerySnapshot.h"
#include "jobs/ui/FileJobList.h"
#include "jobs/ui/JobHost.h"
#include "jobs/ui/PageLayoutCtrl.h"
#include "jobs/ui/WebBuilderView.h"
#include "jobs/ui/WebGalleryDialogs.h"
#include "jobs/ui/tests/JobViewTestSupport.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/WaitFor.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/Window.h"
#include "resources/Cursors.h"
#include "resources/Resource.h"
#include "resources/ids/AppIds.h"
#include "resources/ids/JobIds.h"
#include "resources/ids/WebGalleryDialogIds.h"
#include "resources/ids/WebGalleryFormIds.h"

namespace web_builder_view_test {

namespace fs = std::filesystem;
using jobtest::Checked;
using jobtest::Click;
using jobtest::Enabled;
using web_gallery_snapshot::Of;

// Six commands for the index page and six for the image pages, one for each settings dialog. They
// are checked together because a running job disables them as a group.
constexpr UINT kSiteCommands[] = {
    ID_WEB_INDEX_HEADING,    ID_WEB_INDEX_HEADING_TABLE,   ID_WEB_INDEX_TEXT,
    ID_WEB_INDEX_THUMBNAILS, ID_WEB_INDEX_THUMBNAIL_TABLE, ID_WEB_INDEX_BACKGROUND,
    ID_WEB_IMAGE_HEADING,    ID_WEB_IMAGE_HEADING_TABLE,   ID_WEB_IMAGE_TEXT,
    ID_WEB_IMAGE_IMAGES,     ID_WEB_IMAGE_TABLE,           ID_WEB_IMAGE_BACKGROUND,
};

// The application's side: the main frame's page menus and the files given to the desktop.
class HostDouble : public jobtest::JobHostStub {
public:
    // A menu is loaded the first time it is asked for and kept after that, so later calls return
    // the same pointer. The right-click test relies on this to recognise the open popup. Other ids
    // give null.
    QMenu* GetPageContextMenu(UINT id) override {
        if (id != IDR_INDEX_PAGE && id != IDR_IMAGE_PAGES)
            return nullptr;
        // The map makes an empty entry for a new id, and the reference lets the loaded menu be
        // stored in it directly.
        std::unique_ptr<QMenu>& menu = menus[id];
        if (!menu)
            menu = LoadFirstPopup(id, main);
        return menu.get();
    }
    // Records the path without opening anything, so the tests can check which files would be shown
    // and in what order.
    void ShowFileInViewer(const std::string& path) override { shown.push_back(path); }

    std::map<UINT, std::unique_ptr<QMenu>> menus;
    std::vector<std::string> shown;
};

// Each settings dialog as it comes: its caption and class, then the step
// (Cancel when there is none). Stops when the object goes.
class DialogWatch : public QObject {
public:
    using Step = std::function<void(CDialog&)>;
    // The dialogs run their own modal loops and hold up the code that opened them. A timer still
    // fires inside such a loop, which is how a test can answer a dialog from within.
    DialogWatch() {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] { Poll(); });
        timer->start(5);
    }
    // The step for the next dialog only.
    void Then(Step step) { m_steps.push_back(std::move(step)); }

    std::vector<std::string> captions;

private:
    void Poll() {
        auto* dialog = dynamic_cast<CDialog*>(QApplication::activeModalWidget());
        // The mark stops a dialog from being handled twice: the timer goes on firing while a step
        // runs and until the dialog has gone. A dialog not yet visible is left for the next round.
        if (dialog == nullptr || dialog->property("watched").toBool() || !dialog->isVisible())
            return;
        dialog->setProperty("watched", true);
        captions.push_back(dialog->windowTitle().toStdString());
        Step step;
        if (!m_steps.empty()) {
            // The step leaves the queue before it runs, since it may start another event loop in
            // which Poll takes the following step.
            step = std::move(m_steps.front());
            m_steps.erase(m_steps.begin());
        }
        if (step)
            step(*dialog);
        else
            dialogtest::Click(*dialog, IDCANCEL);
    }
    std::vector<Step> m_steps;
};

// The middle by whole-number division: edges 10 and 21 give 15.
QPoint Centre(const RECT& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

struct App {
    App() { TestApp(); }
};

class WebBuilderViewTest : private App, public ::testing::Test {
protected:
    void SetUp() override {
        main_.resize(1500, 1150);
        main_.show();
        // The tests type into edits and move the focus, which needs an active window, so nothing
        // starts until the main window is active.
        main_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main_));
        host_.main = &main_;
        previousHost_ = SetJobHost(&host_);
    }
    void TearDown() override {
        jobtest::CloseJobs(templates_, previousHost_);
        // The menus are deleted after the views that could ask for them have closed and while
        // main_, which they were loaded for, still exists.
        host_.menus.clear();
    }

    // An empty path opens a new job; a path opens that job file. The template strings carry the
    // .kzw extension of gallery jobs.
    C_WebBuilderView* OpenView(const std::string& path = {}) {
        return jobtest::OpenJobView<C_WebBuilderView>(main_, templates_, IDR_WEBGALLERY_TYPE, path,
                                                      jobtest::JobTemplateStrings(".kzw"));
    }
    std::vector<fs::path> Pictures(const char* folder, int count) {
        return jobtest::WritePictures(env_.Dir(folder), count);
    }
    static void TypeFolder(C_MultipleOpenView* view, const std::string& text) {
        auto* edit = qobject_cast<QLineEdit*>(view->GetFormItem(IDC_JOB_FOLDER));
        ASSERT_NE(edit, nullptr);
        dialogtest::Type(edit, text.c_str());
        // Tab moves the focus out of the edit, which completes the entry as a user would. Typing
        // alone would leave it unfinished.
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    static std::string FolderText(C_MultipleOpenView* view) {
        return GetWindowText(view->GetFormItem(IDC_JOB_FOLDER));
    }
    // Asks for the command's state through the main frame, as a menu does before it opens, so the
    // routing to the active view is tested too.
    bool CommandEnabled(UINT id) {
        CCmdUI ui(id);
        ui.DoUpdate(&main_, true);
        return ui.m_bEnabled;
    }
    // A real click on the mock-up.
    static void ClickPage(C_PageLayoutCtrl* page, Qt::MouseButton button, QPoint at) {
        ASSERT_NE(page, nullptr);
        // A click sent to a hidden mock-up would prove nothing, so visibility is required first.
        ASSERT_TRUE(page->isVisible());
        QTest::mouseClick(page, button, {}, at);
    }
    // Until the watch has seen `count` dialogs and none is open.
    static bool WaitForDialogs(const DialogWatch& watch, size_t count) {
        // The count runs over the whole life of the watch, so a second dialog is waited for with
        // 2. That none is open matters as well: the caption is recorded before the dialog is
        // answered, and its record is settled once it has closed.
        return WaitFor([&] { return watch.captions.size() >= count && !QApplication::activeModalWidget(); },
                       10000);
    }

    TestEnv env_;
    MessageBoxRecorder boxes_;
    CMDIFrameWnd main_;
    HostDouble host_;
    C_JobHost* previousHost_ = nullptr;
    std::vector<std::unique_ptr<CDocTemplate>> templates_;
};

// ---- The form ----

TEST_F(WebBuilderViewTest, BuildWantsFilesAndAFolderEditTextARowAndOpenIndexAFolder) {
    C_WebBuilderView* view = OpenView();
    ASSERT_NE(view, nullptr);
    const fs::path out = env_.Dir("site");
    ASSERT_EQ(FolderText(view), "");
    EXPECT_TRUE(Checked(view, IDC_WEB_BUILD_ALL));
    // None of the three buttons has what it needs yet: no rows, no folder and no focused row.
    for (int id : {IDC_JOB_START, IDC_WEB_EDIT_TEXT, IDC_WEB_OPEN_INDEX})
        EXPECT_FALSE(Enabled(view, id)) << id;
    ASSERT_NE(view->GetIndexPage(), nullptr);
    ASSERT_NE(view->GetImagePage(), nullptr);
    // Kind 1 is the index page and kind 0 an image page; the kind decides which dialogs the areas
    // open.
    EXPECT_EQ(view->GetIndexPage()->GetPageKind(), 1);
    EXPECT_EQ(view->GetImagePage()->GetPageKind(), 0);

    // Rows without a folder: no Build.
    const std::vector<fs::path> pictures = Pictures("pics", 2);
    ASSERT_TRUE(jobtest::ListPaths(view, pictures));
    EXPECT_FALSE(Enabled(view, IDC_JOB_START));
    EXPECT_FALSE(Enabled(view, IDC_WEB_OPEN_INDEX));

    // A folder typed: Build and Open INDEX.HTM; blanks are no folder.
    TypeFolder(view, out.string());
    EXPECT_TRUE(Enabled(view, IDC_JOB_START));
    EXPECT_TRUE(Enabled(view, IDC_WEB_OPEN_INDEX));
    // The folder text is judged without its blanks, so three spaces disable both buttons just as
    // an empty edit would.
    TypeFolder(view, "   ");
    EXPECT_FALSE(Enabled(view, IDC_JOB_START));
    EXPECT_FALSE(Enabled(view, IDC_WEB_OPEN_INDEX));
    TypeFolder(view, out.string());

    // A focused row: Edit Text opens the picture's own text file.
    C_FileJobList* list = view->GetJobList();
    list->setFocus();
    // Home moves the focus to the first row. The button follows with a delay, so its state is
    // waited for and not read at once.
    QTest::keyClick(list, Qt::Key_Home);
    ASSERT_TRUE(WaitFor([&] { return Enabled(view, IDC_WEB_EDIT_TEXT); }, 5000));
    std::string focused;
    // The focused path is asked from the list and not assumed to be the first picture written, so
    // the test does not depend on the sorting.
    ASSERT_TRUE(list->GetFocusedPath(focused, nullptr));
    Click(view, IDC_WEB_EDIT_TEXT);
    // The text file has the picture's folder and name, with .txt in place of its extension.
    const fs::path text = fs::path(focused).replace_extension(".txt");
    EXPECT_TRUE(fs::exists(text));
    Click(view, IDC_WEB_OPEN_INDEX);
    // Both files reach the host in the order of the clicks. index.htm is handed over although no
    // build has run in this test, since the folder alone enables the button.
    EXPECT_EQ(host_.shown, (std::vector<std::string>{text.string(), (out / "index.htm").string()}));

    // A folder and no rows: no Build.
    Click(view, IDC_JOB_CLEAR);
    EXPECT_TRUE(WaitFor([&] { return !Enabled(view, IDC_JOB_START); }, 5000));
    EXPECT_FALSE(Enabled(view, IDC_WEB_EDIT_TEXT));
    // Clearing the list leaves the folder in place, and Open INDEX.HTM depends on nothing else.
    EXPECT_TRUE(Enabled(view, IDC_WEB_OPEN_INDEX));
    EXPECT_TRUE(boxes_.Ids().empty());
}

TEST_F(WebBuilderViewTest, DefaultsResetEveryPartAndTheTextsKeepingFolderAndListAndCheckAll) {
    C_WebBuilderView* view = OpenView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(jobtest::ListPaths(view, Pictures("pics", 3)));
    // With every field changed first, a field that Defaults forgets still differs from the
    // expected record and fails the comparison below.
    web_gallery_snapshot::ChangeEveryField(view->GetSettings());
    // Typed, not yet read back into the settings.
    const fs::path out = env_.Dir("typed site");
    TypeFolder(view, out.string());
    Click(view, IDC_WEB_BUILD_THUMBNAILS);
    ASSERT_TRUE(Checked(view, IDC_WEB_BUILD_THUMBNAILS));
    // The radio is moved away from its default as well, so that its return to "all" below means
    // something.
    ASSERT_EQ(view->GetBuildParts(), kWebPartsThumbnails);

    Click(view, IDC_JOB_DEFAULTS);
    // A reference to the view's live record: it also shows the result of the second Defaults click
    // at the end of the test.
    WebGallerySettings& settings = view->GetSettings();
    WebGallerySettings expected;
    expected.SetDefaults();
    // The typed folder is the one part that Defaults must keep, so it is put into the otherwise
    // default record. snprintf cuts at the array's size and terminates the text.
    std::snprintf(expected.DestFolder, sizeof expected.DestFolder, "%s", out.string().c_str());
    // The headings' dates are the time of the click.
    EXPECT_FALSE(settings.IndexHead.Head3.empty());
    EXPECT_FALSE(settings.ImageHead.Head3.empty());
    // The dates are checked for presence and then copied into the expected record, so the
    // comparison does not depend on the clock.
    expected.IndexHead.Head3 = settings.IndexHead.Head3;
    expected.ImageHead.Head3 = settings.ImageHead.Head3;
    EXPECT_EQ(Of(settings), Of(expected));
    // The expected record comes from the same SetDefaults and would share a wrong default, so
    // these two values are also checked as plain numbers.
    EXPECT_EQ(settings.IndexText, 1);
    EXPECT_EQ(settings.ImageText, 2);
    EXPECT_EQ(FolderText(view), out.string());
    EXPECT_EQ(view->GetJobList()->GetRowCount(), 3);
    EXPECT_TRUE(Checked(view, IDC_WEB_BUILD_ALL));
    for (int id :
         {IDC_WEB_BUILD_HTML, IDC_WEB_BUILD_IMAGES, IDC_WEB_BUILD_THUMBNAILS, IDC_WEB_BUILD_BACKGROUNDS})
        EXPECT_FALSE(Checked(view, id)) << id;
    EXPECT_EQ(view->GetBuildParts(), kWebPartsAll);

    // A folder text past the record's 519 bytes is cut there, never inside a character.
    std::string longFolder = "/x";
    // Gives 2 + 300 * 2 = 602 bytes, well past what the record can hold.
    for (int i = 0; i < 300; ++i)
        longFolder += "\xC3\xA9";  // two bytes each
    view->SetFolderText(longFolder);
    Click(view, IDC_JOB_DEFAULTS);
    // Of the 519 bytes one is the terminator, which leaves 518: two for "/x" and 516 for 258 whole
    // two-byte characters.
    EXPECT_EQ(std::string(settings.DestFolder), longFolder.substr(0, 518));
}

TEST_F(WebBuilderViewTest, TheBuildRadiosChooseTheParts) {
    C_WebBuilderView* view = OpenView();
    ASSERT_NE(view, nullptr);
    // Each single part has its own bit, 1, 2, 4 or 8, while "all" sets the whole low byte, 255,
    // and not just the sum 15. A click replaces the previous choice instead of adding to it.
    const struct {
        int radio;
        int parts;
    } cases[] = {{IDC_WEB_BUILD_HTML, 1},
                 {IDC_WEB_BUILD_IMAGES, 2},
                 {IDC_WEB_BUILD_THUMBNAILS, 4},
                 {IDC_WEB_BUILD_BACKGROUNDS, 8},
                 {IDC_WEB_BUILD_ALL, 255}};
    for (const auto& c : cases) {
        Click(view, c.radio);
        EXPECT_EQ(view->GetBuildParts(), c.parts) << c.radio;
    }
}

TEST_F(WebBuilderViewTest, BuildWithThumbnailsCheckedWritesOnlyTheThumbnailsIntoTheTypedFolder) {
    C_WebBuilderView* view = OpenView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(jobtest::ListPaths(view, Pictures("pics", 2)));
    const fs::path site = env_.Dir("site");
    TypeFolder(view, site.string());
    Click(view, IDC_WEB_BUILD_THUMBNAILS);
    Click(view, IDC_JOB_START);
    ASSERT_TRUE(jobtest::WaitForJobEnd(view, 60000));

    // The folder was only typed; the start of the build has read it into the record.
    EXPECT_EQ(std::string(view->GetSettings().DestFolder), site.string());
    std::vector<std::string> files;
    // With the error code a missing folder gives an empty walk instead of an exception when the
    // iterator is made, and the comparison then reports the files as absent.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(site, error))
        if (entry.is_regular_file())
            files.push_back(entry.path().lexically_relative(site).string());
    // Directories are read in no fixed order, so the names are sorted before they are compared.
    std::sort(files.begin(), files.end());
    // Paths relative to the site show the subfolder too. A page or full-size image written by
    // mistake would appear as an extra entry.
    EXPECT_EQ(files, (std::vector<std::string>{"thumbnails/p0.jpg", "thumbnails/p1.jpg"}));
    EXPECT_TRUE(jobtest::HasLineEnding(jobtest::LogLines(view), "End of log"));
    EXPECT_TRUE(boxes_.Ids().empty());
}

// ---- The page mock-ups and the Site commands ----

TEST_F(WebBuilderViewTest, AClickOnAnAreaOpensItsDialogARightClickThePagesMenu) {
    C_WebBuilderView* view = OpenView();
    ASSERT_NE(view, nullptr);
    C_PageLayoutCtrl* index = view->GetIndexPage();
    C_PageLayoutCtrl* image = view->GetImagePage();
    ASSERT_NE(index, nullptr);
    ASSERT_NE(image, nullptr);
    // The areas follow from the size alone. They are computed once and used for both pages, which
    // is valid because the next line requires the two to be equally large.
    const C_PageLayoutCtrl::Areas a = C_PageLayoutCtrl::ComputeAreas(index->width(), index->height());
    ASSERT_EQ(image->size(), index->size());
    // Two pixels inside the heading table's corner: within the table but still outside the
    // heading, so the click means the table. The next point does the same for the lower table and
    // its cells.
    const QPoint headingMargin(a.headingTable.left + 2, a.headingTable.top + 2);
    const QPoint betweenCells(a.table.left + 2, a.table.top + 2);
    // The outermost corner belongs to no inner area and therefore counts as the background.
    const QPoint background(1, 1);

    struct Case {
        C_PageLayoutCtrl* page;
        QPoint at;
        int zone;
        const char* caption;
    };
    // The same points are used on both pages, and the page decides the dialog: the lower table is
    // "Thumbnail Table" on one and "Image Table" on the other. Only the index page has thumbnail
    // cells; the image page has one picture there.
    const Case cases[] = {
        {index, Centre(a.heading), IDC_PAGE_HEADING, "Index Page Heading"},
        {index, headingMargin, IDC_PAGE_HEADING_TABLE, "Index Page Heading Table"},
        {index, Centre(a.text), IDC_PAGE_TEXT, "Index Page Text"},
        {index, Centre(a.cells[3]), IDC_PAGE_THUMBNAIL, "Thumbnail Settings"},
        {index, betweenCells, IDC_PAGE_TABLE, "Thumbnail Table"},
        {index, background, IDC_PAGE_BACKGROUND, "Index Page Background & Global Settings"},
        {image, Centre(a.heading), IDC_PAGE_HEADING, "Image Page Heading"},
        {image, headingMargin, IDC_PAGE_HEADING_TABLE, "Image Page Heading Table"},
        {image, Centre(a.text), IDC_PAGE_TEXT, "Image Page Text"},
        {image, Centre(a.picture), IDC_PAGE_PICTURE, "Full Image Settings"},
        {image, betweenCells, IDC_PAGE_TABLE, "Image Table"},
        {image, background, IDC_PAGE_BACKGROUND, "Image Page Background & Global Settings"},
    };
    DialogWatch watch;
    size_t seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // The zone is checked by itself before the click, so a failure tells a wrong hit test from
        // a wrong dialog.
        EXPECT_EQ(c.page->ZoneAt(c.at.x(), c.at.y()), c.zone);
        ClickPage(c.page, Qt::LeftButton, c.at);
        // No step is queued, so the watch cancels each dialog. The counter goes on into the menu
        // part below, where the dialogs are the 13th and 14th.
        ASSERT_TRUE(WaitForDialogs(watch, ++seen));
        EXPECT_EQ(watch.captions.back(), c.caption);
    }

    // A right click anywhere: the page's menu at the cursor; its Heading
    // comes back to this view.
    for (C_PageLayoutCtrl* page : {index, image}) {
        const bool isIndex = page == index;
        // Fetched before the click, so that the timer can compare the open popup with this
        // pointer; the view gets the same menu from the host.
        QMenu* menu = host_.GetPageContextMenu(isIndex ? IDR_INDEX_PAGE : IDR_IMAGE_PAGES);
        ASSERT_NE(menu, nullptr);
        // The menu runs its own loop: it is answered from a timer, by a click on its first item.
        std::vector<std::string> items;
        bool shown = false;
        // Declared after the variables its handler refers to, so it is destroyed, and stops
        // firing, before they go.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // Waits until this very menu is the open popup, and answers it once even if the timer
            // fires again before it closes.
            if (shown || QApplication::activePopupWidget() != menu)
                return;
            shown = true;
            for (QAction* action : menu->actions())
                items.push_back(action->text().toStdString());
            // The first item is the page's Heading command; clicking it ends the menu's loop and
            // lets the right click return.
            QTest::mouseClick(menu, Qt::LeftButton, {},
                              menu->actionGeometry(menu->actions().front()).center());
        });
        poll.start(5);
        ClickPage(page, Qt::RightButton, Centre(a.table));
        ASSERT_TRUE(WaitForDialogs(watch, ++seen));
        EXPECT_TRUE(shown);
        // The ampersands are the menu's access keys and part of the title.
        EXPECT_EQ(menu->title().toStdString(), isIndex ? "Inde&x Page" : "&Image Pages");
        EXPECT_EQ(items.size(), 6u);
        EXPECT_EQ(watch.captions.back(), isIndex ? "Index Page Heading" : "Image Page Heading");
    }
    EXPECT_TRUE(boxes_.Ids().empty());
}

TEST_F(WebBuilderViewTest, ADialogsCancelKeepsTheRecordEvenAfterDefaultsAndItsOkCopiesBack) {
    C_WebBuilderView* view = OpenView();
    ASSERT_NE(view, nullptr);
    // A reference to the view's own record, so later checks through it see what the dialog has
    // stored. The copy taken below keeps the old values.
    WebImageSettings& thumbs = view->GetSettings().ThumbImage;
    // These four values all differ from the thumbnail defaults of 2, 1, 50 and 0, so defaults that
    // slipped through a Cancel would be seen.
    thumbs.ImgLgSize = 6;
    thumbs.ImgEnlarge = 0;
    thumbs.ImgJpgQlty = 88;
    thumbs.ImgJpgProg = 1;
    const WebImageSettings before = thumbs;
    DialogWatch watch;
    // Builds a step that presses Defaults and then the given button. The button is captured by
    // value because the step runs after this function has returned.
    auto defaultsThen = [](int button) {
        return [button](CDialog& dialog) {
            dialogtest::Click(dialog, IDC_WEBIMG_DEFAULTS);
            dialogtest::Click(dialog, button);
        };
    };

    // Defaults changes the dialog's controls, and Cancel must then discard them: the record is
    // written on OK alone.
    watch.Then(defaultsThen(IDCANCEL));
    EXPECT_TRUE(main_.RouteCommand(ID_WEB_INDEX_THUMBNAILS));
    ASSERT_TRUE(WaitForDialogs(watch, 1));
    EXPECT_EQ(watch.captions.back(), "Thumbnail Settings");
    EXPECT_EQ(thumbs.ImgLgSize, before.ImgLgSize);
    EXPECT_EQ(thumbs.ImgEnlarge, before.ImgEnlarge);
    EXPECT_EQ(thumbs.ImgJpgQlty, before.ImgJpgQlty);
    EXPECT_EQ(thumbs.ImgJpgProg, before.ImgJpgProg);

    // OK: the thumbnails' own defaults, nothing else touched.
    const WebImageSettings full = view->GetSettings().Fullimage;
    watch.Then(defaultsThen(IDOK));
    EXPECT_TRUE(main_.RouteCommand(ID_WEB_INDEX_THUMBNAILS));
    ASSERT_TRUE(WaitForDialogs(watch, 2));
    EXPECT_EQ(thumbs.ImgLgSize, 2);
    EXPECT_EQ(thumbs.ImgEnlarge, 1);
    EXPECT_EQ(thumbs.ImgJpgQlty, 50);
    EXPECT_EQ(thumbs.ImgJpgProg, 0);
    EXPECT_EQ(view->GetSettings().Fullimage.ImgJpgQlty, full.ImgJpgQlty);

    // The image pages' heading copies from the index page's; the index page's has no source.
    WebGallerySettings& s = view->GetSettings();
    // The two headings are given different texts, so that a copy can be told from a heading that
    // was left alone.
    s.IndexHead.Head1 = "Summer";
    s.IndexHead.Head2 = "Ann";
    s.ImageHead.Head1 = "Other";
    // Starts as true, so the check below fails if the step never ran.
    bool copyShown = true;
    watch.Then([&](CDialog& dialog) {
        copyShown = dialog.GetDlgItem(IDC_WEBHEAD_COPY) && dialog.GetDlgItem(IDC_WEBHEAD_COPY)->isVisible();
        dialogtest::Click(dialog, IDOK);
    });
    EXPECT_TRUE(main_.RouteCommand(ID_WEB_INDEX_HEADING));
    ASSERT_TRUE(WaitForDialogs(watch, 3));
    EXPECT_FALSE(copyShown);
    watch.Then([](CDialog& dialog) {
        dialogtest::Click(dialog, IDC_WEBHEAD_COPY);
        dialogtest::Click(dialog, IDOK);
    });
    EXPECT_TRUE(main_.RouteCommand(ID_WEB_IMAGE_HEADING));
    ASSERT_TRUE(WaitForDialogs(watch, 4));
    // The copy goes one way: the image pages' heading takes over both texts, and the index page's
    // stays as it was.
    EXPECT_EQ(s.ImageHead.Head1, "Summer");
    EXPECT_EQ(s.ImageHead.Head2, "Ann");
    EXPECT_EQ(s.IndexHead.Head1, "Summer");

    // Only the thumbnail table shows its column count.
    std::vector<bool> columns;
    // The four dialogs open one after the other, and each adds one answer, so the answers stand in
    // the order of these ids.
    for (UINT id : {ID_WEB_INDEX_HEADING_TABLE, ID_WEB_INDEX_THUMBNAIL_TABLE, ID_WEB_IMAGE_HEADING_TABLE,
                    ID_WEB_IMAGE_TABLE}) {
        watch.Then([&](CDialog& dialog) {
            QWidget* count = dialog.GetDlgItem(IDC_WEBTBL_COLUMNS);
            // A dialog without the control and one that hides it count the same.
            columns.push_back(count && count->isVisible());
            dialogtest::Click(dialog, IDCANCEL);
        });
        EXPECT_TRUE(main_.RouteCommand(id));
    }
    // Four dialogs came before in this test and four here, eight in all for this watch.
    ASSERT_TRUE(WaitForDialogs(watch, 8));
    EXPECT_EQ(columns, (std::vector<bool>{false, true, false, false}));
}

TEST_F(WebBuilderViewTest, TheTextDialogsEditButtonOpensThePageTextFileAndKeepsTheOption) {
    C_WebBuilderView* view = OpenView();
    ASSERT_NE(view, nullptr);
    const fs::path out = env_.Dir("site");
    TypeFolder(view, out.string());
    WebGallerySettings& s = view->GetSettings();
    s.IndexText = 1;
    s.ImageText = 2;
    DialogWatch watch;
    // Neither step presses OK or Cancel: the edit button itself closes the dialog, and it does so
    // without storing the option chosen just before.
    watch.Then([](CDialog& dialog) {
        dialogtest::Click(dialog, IDC_WEBTXT_INDEX);  // changed, then not stored
        dialogtest::Click(dialog, IDC_WEBTXT_EDIT_FILE);
    });
    watch.Then([](CDialog& dialog) { dialogtest::Click(dialog, IDC_WEBTXT_EDIT_FILE); });
    EXPECT_TRUE(main_.RouteCommand(ID_WEB_INDEX_TEXT));
    EXPECT_TRUE(main_.RouteCommand(ID_WEB_IMAGE_TEXT));
    ASSERT_TRUE(WaitForDialogs(watch, 2));
    EXPECT_EQ(watch.captions, (std::vector<std::string>{"Index Page Text", "Image Page Text"}));
    // Still the values set above, though the first dialog had another option selected when it
    // closed.
    EXPECT_EQ(s.IndexText, 1);
    EXPECT_EQ(s.ImageText, 2);
    // The page texts lie in the typed folder under fixed names, unlike a picture's text, which
    // lies beside the picture.
    EXPECT_EQ(host_.shown,
              (std::vector<std::string>{(out / "index.txt").string(), (out / "image.txt").string()}));
    // The folder was empty, so the button has created the files before handing them to the host.
    EXPECT_TRUE(fs::exists(out / "index.txt"));
    EXPECT_TRUE(fs::exists(out / "image.txt"));
}

TEST_F(WebBuilderViewTest, SiteCommandsAndPageClicksWaitWhileAJobRuns) {
    C_WebBuilderView* view = OpenView();
    ASSERT_NE(view, nullptr);
    // The commands must be enabled beforehand; otherwise finding them disabled during the job
    // would prove nothing.
    for (UINT id : kSiteCommands)
        EXPECT_TRUE(CommandEnabled(id)) << id;
    const std::vector<fs::path> pictures = Pictures("pics", 2);
    {
        // The check-files job held at the second picture until Stop!.
        jobtest::HoldAtFile hold(pictures[1].string());
        FileNameList files;
        for (const fs::path& path : pictures)
            files.Add(path.string());
        view->AddFiles(&files);
        // Waits until the job has really reached the held file, so that it can neither be not yet
        // started nor already finished during the checks.
        ASSERT_TRUE(jobtest::HoldAtFile::WaitHeld());
        ASSERT_TRUE(view->IsJobRunning());
        for (UINT id : kSiteCommands)
            EXPECT_FALSE(CommandEnabled(id)) << id;
        // Neither a click on a mock-up nor the zone message opens a dialog.
        DialogWatch watch;
        C_PageLayoutCtrl* index = view->GetIndexPage();
        QTest::mouseClick(index, Qt::LeftButton, {}, QPoint(index->width() / 2, index->height() / 2));
        // Sends the message that a click on a zone leads to directly to the form. This tests the
        // form's own refusal, apart from the mock-up's.
        PostMessage(view->GetIndexPage()->parentWidget(), UM_PAGE_ZONE_CLICK, IDC_WEB_INDEX_PAGE,
                    IDC_PAGE_HEADING);
        // An absence cannot be waited for, so a fixed time is given: at 5 ms a round the watch has
        // about twenty chances to see a dialog.
        QTest::qWait(100);
        EXPECT_TRUE(watch.captions.empty());
        // The helper's own assertions would end only the helper; the wrapper makes them end this
        // test.
        ASSERT_NO_FATAL_FAILURE(jobtest::ClickStop(view));
        // The job has to end inside this block, while the hold still exists.
        ASSERT_TRUE(jobtest::WaitForJobEnd(view));
    }
    for (UINT id : kSiteCommands)
        EXPECT_TRUE(CommandEnabled(id)) << id;
}

// ---- The settings' homes ----

TEST_F(WebBuilderViewTest, SettingsTravelThroughTheJobFileAndTheWebSection) {
    const fs::path out = env_.Dir("site");
    const fs::path job = env_.Dir("jobs") / "gallery.kzw";
    C_WebBuilderView* first = OpenView();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(jobtest::ListPaths(first, Pictures("pics", 2)));
    web_gallery_snapshot::ChangeEveryField(first->GetSettings());
    // Typed after every field was changed, so the folder edit, and not the changed record,
    // determines the folder that is saved.
    TypeFolder(first, out.string());

    // Saved by the form's save button.
    dialogtest::AnswerFile(job.string());
    Click(first, IDC_JOB_SAVE);
    ASSERT_TRUE(WaitFor([&] { return fs::exists(job); }, 10000));
    // A full copy, since the view and its record are gone after the next close. It serves as the
    // reference for both later views.
    const WebGallerySettings saved = first->GetSettings();
    EXPECT_EQ(std::string(saved.DestFolder), out.string());

    // A new job starts from the section the last view saved as it went.
    jobtest::CloseJobs(templates_, &host_);
    C_WebBuilderView* fresh = OpenView();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(Of(fresh->GetSettings()), Of(saved));
    EXPECT_EQ(FolderText(fresh), out.string());
    // The section is now given other values, the defaults and another folder. What the last view
    // shows can then have come from the job file alone.
    fresh->GetSettings().SetDefaults();
    TypeFolder(fresh, env_.Dir("other").string());
    jobtest::CloseJobs(templates_, &host_);

    // The job file brings its settings and its folder back into a view.
    C_WebBuilderView* loaded = OpenView(job.string());
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(
        WaitFor([&] { return loaded->GetJobList()->GetRowCount() == 2 && !loaded->IsJobRunning(); }, 20000));
    EXPECT_EQ(Of(loaded->GetSettings()), Of(saved));
    EXPECT_EQ(FolderText(loaded), out.string());
    EXPECT_TRUE(boxes_.Ids().empty());
}

}  // namespace web_builder_view_test
