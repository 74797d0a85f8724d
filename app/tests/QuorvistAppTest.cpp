/*
 * Starts the application inside the test process with many command lines and checks how each start
 * turns out: a visible frame, a message box, a saver window, opened documents, or files passed to
 * another instance. The usual path is to build CQuorvistApp, set its folder or command line, call
 * InitInstance, and then compare the app's state and the boxes list with what is expected. Tests
 * that need the event loop go through RunEnds, so a loop that never ends fails rather than hangs.
 * Parameterised suites keep their rows in a case struct, with the table after the test body.
 * RunningInstance plays the second instance on its own thread; its commands are read only after
 * that thread has been joined.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "app/tests/AppTestSupport.h"
#include "colour/ui/AdjustmentsView.h"
#include "common/Paths.h"
#include "common/Settings.h"
#include "common/help/ui/HelpViewer.h"
#include "document/ui/LayerPalette.h"
#include "document/ui/LayerPropertiesView.h"
#include "platform/NamedMutex.h"
#include "platform/Registry.h"
#include "platform/dde/DdeChannel.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/View.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "slideshow/ui/ScreenSaverConfigDlg.h"
#include "slideshow/ui/SlideShowWnd.h"

namespace {

using apptest::AppTest;
using apptest::Click;
using apptest::WhenModal;

// The class keyword inside the parameter list also introduces RunningInstance as a name in this
// namespace, so the declaration can stand ahead of the class.
bool RunEventLoopUntilListening(const class RunningInstance& other);

// Runs the application's loop; false when it had not ended by itself within
// ten seconds (it is then ended).
bool RunEnds(CQuorvistApp& app) {
    // Written by the timer's slot during app.Run() on this same thread, so a plain bool captured
    // by reference is enough.
    bool timedOut = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::quit();
    });
    // Started before Run, because the timeout can only be delivered once the loop is turning. The
    // timer is a local, so it is destroyed on return and cannot quit a later loop.
    guard.start(10000);
    app.Run();
    return !timedOut;
}

// One start and its outcome. An empty messages list means that no box may appear, and frame tells
// whether a main frame exists after InitInstance.
struct StartCase {
    const char* name;
    bool helpFile;
    std::vector<std::string> args;
    bool result;
    std::vector<UINT> messages;  // string ids of the boxes shown, in order
    bool frame;
};

class QuorvistAppStart : public AppTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(QuorvistAppStart, EndsOrRunsAsTheStartAsks) {
    const StartCase& c = GetParam();
    CQuorvistApp app;
    // Must come before InitInstance, which looks for the help file; pointing the program folder
    // elsewhere is what makes the file missing.
    if (!c.helpFile)
        app.SetProgramFolder(env.Dir("nohelp").string());
    app.SetCommandLine(c.args);
    EXPECT_EQ(app.InitInstance(), c.result);
    std::vector<UINT> shown;
    for (const auto& box : boxes) {
        shown.push_back(box.stringId);
        // The mask drops the button bits, so only the icon part of the box type is compared.
        EXPECT_EQ(box.type & MB_ICONMASK, MB_ICONEXCLAMATION);
    }
    // Comparing whole vectors checks the number of boxes and their order as well as their ids.
    EXPECT_EQ(shown, c.messages);
    EXPECT_EQ(app.GetMainFrame() != nullptr, c.frame);
    // The global accessor has to agree with the app in both outcomes, including when both are
    // null.
    EXPECT_EQ(GetMainFrame(), app.GetMainFrame());
    if (!c.frame)
        EXPECT_EQ(AfxGetMainWnd(), nullptr);
    else
        EXPECT_EQ(AfxGetMainWnd(), static_cast<QWidget*>(app.GetMainFrame()));
}

// HelpMissingComesFirst fixes the order of two checks: /Embedding ends the start silently when the
// help file is there, yet with the file missing the box still shows. Both "-" and "/" introduce a
// switch, as the Embedding and Automation rows show.
INSTANTIATE_TEST_SUITE_P(
    Table, QuorvistAppStart,
    ::testing::Values(
        StartCase{"HelpMissing", false, {}, false, {IDS_HELP_FILE_MISSING}, false},
        StartCase{"HelpMissingComesFirst", false, {"/Embedding"}, false, {IDS_HELP_FILE_MISSING}, false},
        StartCase{"Embedding", true, {"-Embedding"}, false, {}, false},
        StartCase{"Automation", true, {"/Automation"}, false, {}, false},
        StartCase{"Plain", true, {}, true, {}, true},
        StartCase{"UnregisterDoesNothing", true, {"/Unregister"}, true, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppTest, PlainStartSetsTheHelpPathAndHoldsTheMarkerUntilExit) {
    CQuorvistApp app;
    // Read before the start, so the expected help path is built independently of GetHelpPath.
    std::string folder;
    GetProgramFolder(folder);
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(app.GetHelpPath(), folder + "/Quorvist.chm");
    EXPECT_EQ(GetHelpFilePath(), std::filesystem::path(folder + "/Quorvist.chm"));
    EXPECT_EQ(GetAppRegistryKey(), "Software\\Talvorin Corp\\Quorvista 2006 - Full Version");
    EXPECT_TRUE(C_NamedMutex::IsHeld("Quorvista Mutex"));
    EXPECT_TRUE(std::filesystem::exists(GetDdeServerPath()));
    // The layer property pages hold the adjustments panels the start installs.
    C_LayerPalette* palette = app.GetMainFrame()->GetLayerPalette();
    // ASSERT rather than EXPECT, since the next statement dereferences the pointer.
    ASSERT_NE(palette, nullptr);
    auto* pages = dynamic_cast<C_LayerPropertiesView*>(palette->GetView()->GetPropertiesView());
    ASSERT_NE(pages, nullptr);
    // The three panel sets 0 to 2 are checked one by one; the streamed index tells which of them
    // failed.
    for (int set = 0; set < 3; ++set)
        EXPECT_NE(dynamic_cast<C_AdjustmentsView*>(pages->GetAdjustmentsPanel(set)), nullptr) << set;
    // Called while app is still alive, so the release checked next is the work of ExitInstance and
    // not of the destructor.
    app.ExitInstance();
    EXPECT_FALSE(C_NamedMutex::IsHeld("Quorvista Mutex"));
}

TEST_F(AppTest, MainFrameIsNullBeforeTheFrameExists) {
    // Also shows that no app object of an earlier test is still registered in this process.
    EXPECT_EQ(GetApp(), nullptr);
    EXPECT_EQ(GetMainFrame(), nullptr);
    CQuorvistApp app;
    EXPECT_EQ(GetApp(), &app);
    // Constructing the app registers it but makes no frame; GetMainFrame must cope with that
    // state, and with a start that failed, by returning null.
    EXPECT_EQ(GetMainFrame(), nullptr);
    app.SetProgramFolder(env.Dir("nohelp").string());
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(GetMainFrame(), nullptr);
}

// Qt's own quit waits for the last window to close, and the help window is still open here.
// RunEnds returning true therefore shows that closing the main frame ends the loop by itself.
TEST_F(AppTest, ClosingTheMainFrameEndsTheLoopWhileHelpStaysOpen) {
    CQuorvistApp app;
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(ShowHelpContext(IDD_NEW_DOC_TYPE));  // a top-level window of its own
    bool helpShown = false;
    // A zero delay runs this on the first turn of the loop, so help is seen open while the loop
    // runs and just before the frame closes.
    QTimer::singleShot(0, [&] {
        helpShown = GetHelpViewer() && GetHelpViewer()->isVisible();
        app.CloseMainWindow();
    });
    EXPECT_TRUE(RunEnds(app));
    EXPECT_TRUE(helpShown);
    // Accepts either a frame that is gone or one that still exists but is hidden.
    EXPECT_FALSE(app.GetMainFrame() && app.GetMainFrame()->isVisible());
    // The viewer outlives the main frame, so it is closed here by hand rather than left open for
    // the next test.
    CloseHelpViewer();
}

// One command line for the saver suite. With normal 0, a false result means the start ended inside
// InitInstance, while a true result requires saver to be set as well.
struct SaverCase {
    const char* name;
    std::vector<std::string> args;
    int normal;
    bool result;
    bool dialog;  // the settings dialog showed
    bool saver;   // a full-screen saver window is the main window
};

class QuorvistAppSaver : public AppTest, public ::testing::WithParamInterface<SaverCase> {};

// No window of another program exists here (no X server): previews end at
// once and the settings dialog has no owner.
TEST_P(QuorvistAppSaver, SwitchFixesTheModeAndTheHandOver) {
    const SaverCase& c = GetParam();
    CQuorvistApp app;
    app.SetCommandLine(c.args);
    bool dialogShown = false;
    if (c.dialog) {
        // Set up before InitInstance because the dialog comes and goes within that call;
        // cancelling it lets the call return.
        WhenModal([&](QWidget* modal) {
            // Checks the dialog's class and that it has no parent, which is the expected state
            // when the owner window cannot be found.
            dialogShown = dynamic_cast<C_ScreenSaverConfigDlg*>(modal) != nullptr && !modal->parentWidget();
            Click(modal, IDC_CANCEL);
        });
    }
    EXPECT_EQ(app.InitInstance(), c.result);
    EXPECT_EQ(app.IsNormalMode(), c.normal);
    // The app returns an int and the free function a bool, hence the comparison with zero.
    EXPECT_EQ(IsNormalMode(), c.normal != 0);
    EXPECT_EQ(dialogShown, c.dialog);
    EXPECT_TRUE(boxes.empty());
    CMainFrame* frame = app.GetMainFrame();
    // A normal start is finished here; what follows concerns saver mode only.
    if (c.normal) {
        EXPECT_TRUE(frame && frame->isVisible());
        return;
    }
    if (!c.result) {
        // A start that ends closes the hidden frame first.
        EXPECT_TRUE(!frame || frame->IsDestroying());
        return;
    }
    // Guards the table itself: a row with normal 0 and a true result must describe a full-screen
    // saver.
    ASSERT_TRUE(c.saver);
    auto* saver = dynamic_cast<C_ScreenSaverWnd*>(AfxGetMainWnd());
    ASSERT_NE(saver, nullptr);
    EXPECT_EQ(app.GetSaverWindow(), static_cast<QWidget*>(saver));
    EXPECT_TRUE(saver->isVisible());
    ASSERT_NE(frame, nullptr);
    // Saver mode still creates the main frame, but keeps it hidden behind the saver window.
    EXPECT_FALSE(frame->isVisible());
    // The loop runs until the saver window goes.
    QTimer::singleShot(0, saver, [saver] { saver->close(); });
    EXPECT_TRUE(RunEnds(app));
    // The app must not keep a pointer to the window once it has closed.
    EXPECT_EQ(app.GetSaverWindow(), nullptr);
}

// Only /SAVER, in either case, leaves normal mode, so /S alone is a plain start. After it, c or no
// switch at all gives the settings dialog, p a preview, and other letters such as s and x the
// full-screen saver.
INSTANTIATE_TEST_SUITE_P(
    Table, QuorvistAppSaver,
    ::testing::Values(SaverCase{"Plain", {}, 1, true, false, false},
                      SaverCase{"OtherSwitch", {"/S"}, 1, true, false, false},
                      SaverCase{"SwitchAlone", {"/SAVER"}, 0, false, true, false},
                      SaverCase{"SettingsLowerCase", {"/saver", "/c"}, 0, false, true, false},
                      SaverCase{"SettingsOwnerGone", {"/SAVER", "/c:5678"}, 0, false, true, false},
                      SaverCase{"PreviewWithoutWindow", {"/SAVER", "/p:1234"}, 0, false, false, false},
                      SaverCase{"PreviewNoNumber", {"/SAVER", "-P"}, 0, false, false, false},
                      SaverCase{"FullScreen", {"/SAVER", "/s"}, 0, true, false, true},
                      SaverCase{"FullScreenAnyLetter", {"/SAVER", "/x"}, 0, true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty stored leaves the setting unwritten, which tests the default size rather than the
// clamping.
struct RecentCase {
    std::optional<int> stored;
    int size;  // 0: no list
};

class QuorvistAppRecent : public AppTest, public ::testing::WithParamInterface<RecentCase> {};

TEST_P(QuorvistAppRecent, StoredSizeIsClamped) {
    // The key and profile are chosen before the value is written, so that it lands where the start
    // will read it.
    SetRegistryKey(kDefaultRegistryKey);
    SetProfileName(kDefaultProfileName);
    if (GetParam().stored)
        WriteSettingInt(IDS_SEC_WINDOWS, IDS_KEY_NMRU, *GetParam().stored);
    CQuorvistApp app;
    ASSERT_TRUE(app.InitInstance());
    const CRecentFileList* list = app.GetRecentFileList();
    // No list at all is counted as size 0, which is what the row with -3 expects.
    EXPECT_EQ(list ? list->GetSize() : 0, GetParam().size);
}

// Values are clamped to 0..16: 40 becomes 16, -3 becomes 0, and 1 and 16 stay as they are. With
// nothing stored the size is 4.
INSTANTIATE_TEST_SUITE_P(Table, QuorvistAppRecent,
                         ::testing::Values(RecentCase{40, 16}, RecentCase{-3, 0}, RecentCase{std::nullopt, 4},
                                           RecentCase{16, 16}, RecentCase{1, 1}));

TEST_F(AppTest, OutOfMemoryMessage) {
    EXPECT_EQ(ShowOutOfMemoryMessage(), IDOK);
    ASSERT_EQ(boxes.size(), 1u);
    // Id, wording and style are compared separately, so renumbering the string fails here even if
    // its text stays the same.
    EXPECT_EQ(boxes[0].stringId, 42001u);
    EXPECT_EQ(boxes[0].text, "Not enough available memory!");
    EXPECT_EQ(boxes[0].type, MB_OK | MB_ICONEXCLAMATION);
}

TEST_F(AppTest, ShellOpenFileReportsThePathAndTheReason) {
    // No association anywhere: the type databases are empty folders.
    const std::string empty = env.Dir("xdg-empty").string();
    // The optional keeps an unset variable apart from one set to an empty string, which matters
    // when they are put back.
    std::vector<std::pair<const char*, std::optional<std::string>>> saved{{"XDG_DATA_DIRS", {}},
                                                                          {"XDG_CONFIG_DIRS", {}}};
    // Bound by reference, so the old value is stored in the saved list and not in a copy.
    for (auto& [name, old] : saved) {
        if (const char* value = ::getenv(name))
            old = value;
        ::setenv(name, empty.c_str(), 1);
    }
    const std::filesystem::path files = env.Dir("files");
    const std::string unassociated = (files / "data.qvnoassoc").string();
    // The length 5 is given because the data holds a zero byte; without it the string would stop
    // after three bytes.
    std::ofstream(unassociated, std::ios::binary) << std::string("\x01\x02\x03\x00\xff", 5);
    const std::string locked = (files / "locked.qvnoassoc").string();
    // The file is made first and then loses all its permission bits, so it exists but an ordinary
    // user cannot open it.
    std::ofstream(locked) << "x";
    ::chmod(locked.c_str(), 0);

    struct Row {
        std::string path;
        std::string reason;
    };
    // The first two rows differ only in whether the parent folder exists, and that alone decides
    // between "File not found" and "Path not found".
    std::vector<Row> rows{{(files / "missing.jpg").string(), "File not found"},
                          {(files / "no-folder" / "a.jpg").string(), "Path not found"},
                          {unassociated, "No editors are associated with this file type"}};
    if (::geteuid() != 0)  // the superuser reads anything
        rows.push_back({locked, "Access denied"});
    for (const Row& row : rows) {
        // Emptied for each row, so the count of one below belongs to this call alone.
        boxes.clear();
        ShellOpenFile(row.path, nullptr);
        ASSERT_EQ(boxes.size(), 1u) << row.path;
        EXPECT_EQ(boxes[0].text, row.path + "\n\n" + row.reason);
        EXPECT_EQ(boxes[0].type, MB_OK | MB_ICONEXCLAMATION);
    }
    // The environment is shared by the whole process. A variable that was unset before is removed
    // again, not left empty.
    for (const auto& [name, old] : saved) {
        if (old)
            ::setenv(name, old->c_str(), 1);
        else
            ::unsetenv(name);
    }
}

// Reads only files that exist.
class FileDoc : public CDocument {
public:
    // Folders are refused too, as they are not regular files. The false result is what makes the
    // MissingFileEndsTheStart row end its start.
    bool OnOpenDocument(const std::string& path) override {
        return std::filesystem::is_regular_file(path) && CDocument::OnOpenDocument(path);
    }
};

// The opened list names the documents still open after InitInstance, so a file that was printed
// and closed again does not appear in it.
struct FileStartCase {
    const char* name;
    std::vector<std::string> args;  // "@" stands for the test's folder
    bool result;
    std::vector<std::string> opened;
};

class QuorvistAppFiles : public AppTest, public ::testing::WithParamInterface<FileStartCase> {};

TEST_P(QuorvistAppFiles, NamedFilesOpenAsDocuments) {
    const std::string folder = env.Dir("pictures").string();
    std::ofstream(folder + "/sea.bmp") << "BM";
    // Replaces the first "@" wherever it stands: "@/sea.bmp" becomes the pictures folder followed
    // by "/sea.bmp".
    auto expand = [&](std::string text) {
        if (const auto at = text.find('@'); at != std::string::npos)
            text.replace(at, 1, folder);
        return text;
    };
    std::vector<std::string> args;
    for (const std::string& arg : GetParam().args)
        args.push_back(expand(arg));
    CQuorvistApp app;
    // Registered before InitInstance, which opens the named files through it. The app takes the
    // template by unique_ptr, and images is a plain pointer for looking at its documents later.
    CDocTemplate* images = app.KeepDocTemplate(std::make_unique<CMultiDocTemplate>(
        101, LoadStr(101), [] { return std::make_unique<FileDoc>(); }, [] { return new CMDIChildWnd; },
        [] { return new CView; }));
    app.SetCommandLine(args);
    EXPECT_EQ(app.InitInstance(), GetParam().result);
    std::vector<std::string> opened;
    for (CDocument* document : images->GetDocuments())
        opened.push_back(document->GetPathName());
    std::vector<std::string> expected;
    for (const std::string& path : GetParam().opened)
        expected.push_back(expand(path));
    EXPECT_EQ(opened, expected);
    // Closes the documents while the app and its template still exist.
    app.CloseAllDocuments();
}

// The print rows return false even when the file exists, because such a start ends once its work
// is done. /p may stand before or after the file, and with /pt the trailing "queue" is not opened
// as a document.
INSTANTIATE_TEST_SUITE_P(
    Table, QuorvistAppFiles,
    ::testing::Values(FileStartCase{"NoFileOpensNothing", {}, true, {}},
                      FileStartCase{"FileOpens", {"@/sea.bmp"}, true, {"@/sea.bmp"}},
                      FileStartCase{"MissingFileEndsTheStart", {"@/gone.bmp"}, false, {}},
                      FileStartCase{"DdeWithoutInstanceRunsHere", {"/dde", "@/sea.bmp"}, true, {"@/sea.bmp"}},
                      // A print start closes the file it printed and ends.
                      FileStartCase{"PrintClosesTheFileAndEnds", {"/p", "@/sea.bmp"}, false, {}},
                      FileStartCase{"PrintNamesTheFileAnywhere", {"@/sea.bmp", "/p"}, false, {}},
                      FileStartCase{"PrintToClosesTheFileAndEnds", {"/pt", "@/sea.bmp", "queue"}, false, {}},
                      FileStartCase{"PrintWithoutAFileEnds", {"/p"}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Another instance serving shell open on a thread of its own.
class RunningInstance : public QThread {
public:
    explicit RunningInstance(bool answer = true) : answer(answer) {}
    const bool answer;  // whether it takes the commands
    // Atomic because the server thread sets it while the test thread polls it.
    std::atomic<bool> listening{false};
    // Guards received while the thread runs. The tests read the list without it, but only after
    // wait() has returned.
    std::mutex lock;
    std::vector<std::string> received;

protected:
    void run() override {
        // Built inside run, so the server belongs to this thread and is served by the loop that
        // exec starts. Commands are recorded before the answer is given, so refused ones are
        // listed too.
        C_DdeServer server([this](const std::string& command) {
            const std::lock_guard<std::mutex> hold(lock);
            received.push_back(command);
            return answer;
        });
        // Holds the result of Listen; if listening fails the flag stays false and the waiting test
        // gives up at its limit.
        listening = server.Listen();
        // Keeps the server alive until quit() is called; it is destroyed when run returns.
        exec();
    }
};

// Polls at most 500 times with 10 ms between, about five seconds in all. The calling thread sleeps
// meanwhile and handles no events of its own.
bool RunEventLoopUntilListening(const RunningInstance& other) {
    for (int i = 0; i < 500 && !other.listening; ++i)
        QThread::msleep(10);
    return other.listening;
}

TEST_F(AppTest, DdeStartHandsItsFilesToTheRunningInstance) {
    RunningInstance other;
    other.start();
    // Without a listener the start would open the files itself, as DdeWithoutInstanceRunsHere
    // shows, so the test stops here if none is ready.
    ASSERT_TRUE(RunEventLoopUntilListening(other));
    CQuorvistApp app;
    app.SetCommandLine({"/dde", "/photos/sea.jpg"});
    EXPECT_FALSE(app.InitInstance());  // this start ends: the running instance opens the file
    other.quit();
    // Joining the thread makes it valid to read received below without the lock.
    other.wait();
    // Exactly one command is expected. The file is never created, so the handover does not depend
    // on its existence.
    EXPECT_EQ(other.received, std::vector<std::string>{MakeDdeOpenCommand("/photos/sea.jpg")});
    EXPECT_TRUE(boxes.empty());
}

// A screen saver running (a preview beside the user's work, say) leaves
// shell open to the next editor start.
TEST_F(AppTest, AScreenSaverLeavesShellOpenToTheEditor) {
    CQuorvistApp app;
    app.SetCommandLine({"/SAVER", "/s"});
    ASSERT_TRUE(app.InitInstance());
    RunningInstance other;
    other.start();
    // The saver is already running, so listening succeeds only if its start did not take the shell
    // open endpoint.
    EXPECT_TRUE(RunEventLoopUntilListening(other));
    other.quit();
    other.wait();
    QWidget* saver = AfxGetMainWnd();
    ASSERT_NE(saver, nullptr);
    QTimer::singleShot(0, saver, [saver] { saver->close(); });
    EXPECT_TRUE(RunEnds(app));
}

// One handover. A row with runsHere false also requires InitInstance to return false and the
// running marker to be free.
struct HandOffCase {
    const char* name;
    std::vector<std::string> args;  // "@" stands for the test's folder, "~" for the working folder
    bool answer;                    // whether the running instance takes the files
    std::vector<std::string> sent;  // the files the running instance is asked to open
    bool runsHere;                  // the start makes its own main frame
    int exitCode;                   // ExitInstance's result
};

class QuorvistAppHandOff : public AppTest, public ::testing::WithParamInterface<HandOffCase> {};

// A start that names files gives them to the running instance and ends
// before it makes a window or holds the running marker; its exit code says
// whether they were taken. Starts for this process run here as before.
TEST_P(QuorvistAppHandOff, FilesGoToTheRunningInstance) {
    const HandOffCase& c = GetParam();
    const std::string folder = env.Dir("pictures").string();
    // One white pixel: a start that stays here opens it.
    QImage pixel(1, 1, QImage::Format_RGB888);
    pixel.fill(Qt::white);
    ASSERT_TRUE(pixel.save(QString::fromStdString(folder + "/sea.bmp"), "BMP"));
    const std::string cwd = std::filesystem::current_path().string();
    // Only a leading sign is replaced here, so one further along in a file name stays as it is.
    auto expand = [&](std::string text) {
        if (!text.empty() && text[0] == '@')
            text.replace(0, 1, folder);
        else if (!text.empty() && text[0] == '~')
            text.replace(0, 1, cwd);
        return text;
    };
    std::vector<std::string> args;
    for (const std::string& arg : c.args)
        args.push_back(expand(arg));
    RunningInstance other(c.answer);
    other.start();
    ASSERT_TRUE(RunEventLoopUntilListening(other));
    {
        // The inner scope destroys the app while the other instance is still serving.
        CQuorvistApp app;
        app.SetCommandLine(args);
        const bool started = app.InitInstance();
        EXPECT_EQ(app.GetMainFrame() != nullptr, c.runsHere);
        if (!c.runsHere) {
            EXPECT_FALSE(started);
            // Checked before ExitInstance, which would release the marker and hide that it had
            // been taken.
            EXPECT_FALSE(C_NamedMutex::IsHeld("Quorvista Mutex"));
        }
        EXPECT_EQ(app.ExitInstance(), c.exitCode);
    }
    other.quit();
    other.wait();
    std::vector<std::string> sent;
    for (const std::string& file : c.sent)
        sent.push_back(MakeDdeOpenCommand(expand(file)));
    // For starts that stay here sent is empty, so this also proves that nothing was passed on.
    EXPECT_EQ(other.received, sent);
    EXPECT_TRUE(boxes.empty());
}

// A relative name goes out as a full path: beach "2".jpg arrives as the working folder plus that
// name, quotes kept. A refused file is still received once, but the exit code becomes 1.
INSTANTIATE_TEST_SUITE_P(
    Table, QuorvistAppHandOff,
    ::testing::Values(
        HandOffCase{"FilesAreHandedOver",
                    {"@/sea.bmp", "beach \"2\".jpg"},
                    true,
                    {"@/sea.bmp", "~/beach \"2\".jpg"},
                    false,
                    0},
        HandOffCase{"RefusedFilesEndTheStartWithAFailure", {"@/sea.bmp"}, false, {"@/sea.bmp"}, false, 1},
        HandOffCase{"DdeStartIsHandedOver", {"/dde", "@/sea.bmp"}, true, {"@/sea.bmp"}, false, 0},
        HandOffCase{"PlainStartRunsAnew", {}, true, {}, true, 0},
        // Printing runs here, after the frame is made.
        HandOffCase{"SwitchesBesideTheFilesStayHere", {"/p", "@/sea.bmp"}, true, {}, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
