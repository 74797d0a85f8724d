// The uninstall worker in the install step's sandbox: installed by the
// install step, removed by SetupWorker::Run, with the posts it makes recorded.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/DesktopAssociations.h"
#include "platform/Registry.h"
#include "platform/testing/TestEnv.h"
#include "purgix/PathFunctions.h"
#include "purgix/PurgixModule.h"
#include "purgix/SetupPackage.h"
#include "purgix/UninstallEngine.h"
#include "purgix/setup/Install.h"
#include "purgix/testing/SetupTestFiles.h"

namespace uninstall_test {

namespace fs = std::filesystem;

namespace {

// Installs into a Sandbox, runs SetupWorker on the test's own thread and checks both the posts it
// sends and what is left on disk and in the registry. RecordingWindow turns posts into short
// strings that are compared as a whole list, so the order and number of steps count as well as the
// outcome. A table of cases changes the sandbox between install and removal; the tests after it
// cover a second run, a retry after a failure, and a comparison of the state before the install
// with that after the removal.
const std::string kProduct = "Quorvista 2006 - Full Version";
const std::string kSettings = "SOFTWARE\\Talvorin Corp\\" + kProduct;
// Lies below kSettings, so deleting the kSettings tree takes the installer's record with it. That
// is why a further run finds nothing to read.
const std::string kInstall = kSettings + "\\Install";
// Not below kSettings, so the removal has to delete this key on its own.
const std::string kRemoval = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + kProduct;
const std::string kSaver = "Quorvista Photo Screen Saver.scr";

// Qt allows one application object per process, and another test in the same program may have made
// it already. The new object needs no variable here, as QCoreApplication::instance() finds it.
void App() {
    static int argc = 1;
    static char name[] = "qvtest";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);  // lives until exit
}

// Records the worker's posts as "state 0", "progress 33", "error 1" (the step it points at).
class RecordingWindow : public NotifyWindow {
public:
    // All three messages carry their news in lParam: state and progress as a number, an error as
    // the address of the step. A message of another kind is recorded too, so it breaks the
    // comparison of posts instead of going unseen.
    bool Post(UINT message, std::uintptr_t wParam, std::intptr_t lParam) override {
        std::lock_guard lock(m_mutex);
        EXPECT_EQ(wParam, 0u);
        switch (message) {
            case WM_PURGIX_STATE:
                m_posts.push_back("state " + std::to_string(lParam));
                break;
            case WM_PURGIX_PROGRESS:
                m_posts.push_back("progress " + std::to_string(lParam));
                break;
            case WM_PURGIX_ERROR:
                // The step's number is copied into the text at once, so a later run that changes
                // the step can't alter what was recorded. The address is kept for comparison with
                // GetErrorStep().
                m_posts.push_back("error " + std::to_string(*reinterpret_cast<const int*>(lParam)));
                m_errorAddress = lParam;
                break;
            default:
                m_posts.push_back("message " + std::to_string(message));
        }
        return true;
    }
    std::vector<std::string> Take() {
        std::lock_guard lock(m_mutex);
        // Leaves the list empty, so a second Run() in the same sandbox returns only its own posts.
        return std::exchange(m_posts, {});
    }
    // Stays 0 until an error is posted. It is read without the lock, so call it once the run is
    // over.
    std::intptr_t ErrorAddress() const { return m_errorAddress; }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_posts;
    std::intptr_t m_errorAddress = 0;
};

using Posts = std::vector<std::string>;
// Progress reaches 100 at the third post and stays there for three more. The list doesn't depend
// on what is found: cases in which the folder or the system file is already gone expect the very
// same posts.
const Posts kFinished = {"state 0",      "progress 33",  "progress 66",  "progress 100",
                         "progress 100", "progress 100", "progress 100", "state 1"};

// One installation in a sandbox of its own, and a worker to remove it.
class Sandbox {
public:
    // Installed; or without install, only the installer's record, the folder
    // and one ProgID, for removals that must stop before touching them.
    explicit Sandbox(bool install = true) {
        // Has to come first, as Install() uses the package that is read here.
        Prepare();
        if (install)
            Install();
        else
            WriteRecord();
    }
    // A tag that picks the constructor which connects the worker but installs nothing, so that a
    // test can put others' data in place first and call Install() itself.
    struct Empty {};
    explicit Sandbox(Empty) { Prepare(); }

    void Prepare() {
        App();
        MemBuffer buffer(1000);
        EXPECT_EQ(buffer.LoadRcData(kSetupPackageResource, PurgixModule()), 0);
        std::uint32_t position = 0;
        EXPECT_TRUE(package.Read(buffer, position, true));
        info.package = &package;
        notify.window = &window;
        // These are the constants RecordingWindow switches on; with another number here a post
        // would be recorded as "message N".
        notify.progressMessage = WM_PURGIX_PROGRESS;
        notify.stateMessage = WM_PURGIX_STATE;
        notify.errorMessage = WM_PURGIX_ERROR;
        worker.SetNotify(&notify);
        // Run() later resets info in place and doesn't call this again, so the address must stay
        // the same for the life of the sandbox, as it does for a member.
        worker.SetInstallInfo(&info);
    }

    // Uses the real install step, so the removal is tested against what InstallPackage makes and
    // not an imitation of it.
    void Install() {
        const fs::path built = env.Dir("build");
        WriteProgram(built / "Quorvist");
        WriteText(built / "Quorvist.chm", "help");
        WriteProgram(built / "Purgix");
        InstallOptions options;
        options.parentFolder = env.ParentFolder();
        options.builtFolders = {built};
        std::string error;
        EXPECT_TRUE(InstallPackage(package, options, error)) << error;
        // The build folder lies inside the sandbox and would otherwise turn up as a difference
        // when the files are compared before and after.
        fs::remove_all(built);
    }

    // A valid record, of which a case then spoils one value. The file and the ProgID are there to
    // be found again: if either were gone, the removal would have started in spite of bad
    // settings.
    void WriteRecord() {
        for (const char* name : {"CurrentUser", "StartMenuEntry", "TopMenuEntry", "DesktopIcon"})
            RegSetDword(HKEY_LOCAL_MACHINE, kInstall, name, 1);
        RegSetString(HKEY_LOCAL_MACHINE, kInstall, "ParentFolder", env.ParentFolder().string());
        WriteText(Folder() / "Quorvist.chm", "help");
        RegSetString(HKEY_CLASSES_ROOT, "Quorvist.Image", "", "Quorvista Image");
    }

    static void WriteProgram(const fs::path& path) {
        WriteText(path, "#!/bin/sh\nexit 0\n");
        fs::permissions(path, fs::perms::owner_all);
    }

    // Runs the removal on this thread with a fresh record.
    Posts Run() {
        // Drops what an earlier run filled in. The assignment overwrites the package pointer as
        // well, so it has to be set again.
        info = InstallInfo();
        info.package = &package;
        // The result is 0 even for runs that stop at a failed step; only the posts tell success
        // from failure.
        EXPECT_EQ(worker.Run(), 0);
        return window.Take();
    }

    fs::path Folder() const { return env.ParentFolder() / kProduct; }
    fs::path Programs() const { return env.Root() / "data" / "applications"; }
    fs::path Menu() const { return Programs() / kProduct; }
    fs::path Link() const { return env.Desktop() / "Quorvista 2006.lnk"; }
    fs::path SystemFile() const { return env.Root() / "data" / "quorvista" / "system" / kSaver; }
    fs::path Outside() const { return env.Root() / "outside"; }
    // Looks at the name itself. fs::exists(path) would follow a link and report one as absent when
    // its target is gone, as happens to the shortcut once the program has been removed.
    static bool Exists(const fs::path& path) { return fs::exists(fs::symlink_status(path)); }
    // Starts as "(none)" to tell a missing default value from one that is there but empty, which
    // the removal leaves on extensions nobody else claims.
    static std::string Owner(const char* ext) {
        std::string owner = "(none)";
        RegQueryString(HKEY_CLASSES_ROOT, ext, "", owner);
        return owner;
    }
    // Only the value's presence counts, as entries under OpenWithProgids carry no data.
    static bool Listed(const char* ext, const char* progId) {
        RegValue value;
        return RegQueryValue(HKEY_CLASSES_ROOT, std::string(ext) + "\\OpenWithProgids", progId, value);
    }
    // A folder of someone else's, which links may point at.
    void MakeOutside() const { WriteText(Outside() / "keep.txt", "keep"); }
    bool OutsideKept() const { return ReadText(Outside() / "keep.txt") == "keep"; }

    // Members are destroyed in reverse order: the worker goes first, while the notify, window,
    // info and package objects it was connected to still exist, and the environment goes last.
    TestEnv env;
    SetupPackage package;
    InstallInfo info;
    RecordingWindow window;
    WorkerNotify notify;
    SetupWorker worker;
};

// Sets the immutable flag (or clears it): a file even the owner cannot delete.
bool SetImmutable(const fs::path& path, bool on) {
    // Opening for reading is enough to get and set the flags, and O_NONBLOCK keeps the call from
    // waiting on a special file such as a pipe.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    // The present flags are read first so that only one bit changes: 0x80000 becomes 0x80010 when
    // the flag is set and returns to 0x80000 when it is cleared.
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    // Fails without the needed privilege, or where the file system has no such flag; the caller
    // then leaves that variant out.
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

// One row of the table: prepare changes the sandbox just before the removal, posts is the exact
// list expected, and check, which may be null, looks at what is left. With install false the row
// gets the small record-only sandbox.
struct Case {
    const char* name;
    std::function<void(Sandbox&)> prepare;
    Posts posts;
    std::function<void(Sandbox&)> check;
    bool install = true;
};

TEST(Uninstall, RemovalCases) {
    // Step 0 is reading the settings. It has to fail before anything is removed, which the loop
    // below checks for each row using this list.
    const Posts settingsFailed = {"state 0", "error 0"};
    const Case cases[] = {
        {"as installed", [](Sandbox&) {}, kFinished,
         [](Sandbox& s) {
             for (const fs::path& path :
                  {s.Folder(), s.Menu(), s.Link(), s.SystemFile(), s.Programs() / kDesktopFileName})
                 EXPECT_FALSE(Sandbox::Exists(path)) << path;
             // The parent folder may hold other things, so it stays even when our folder was the
             // only one in it.
             EXPECT_TRUE(fs::is_directory(s.env.ParentFolder()));
             EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kSettings));
             EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kRemoval));
             EXPECT_FALSE(RegKeyExists(HKEY_CLASSES_ROOT, "Applications\\Quorvist"));
             EXPECT_FALSE(RegKeyExists(HKEY_CLASSES_ROOT, "Quorvist.Image"));
             EXPECT_FALSE(RegKeyExists(HKEY_CLASSES_ROOT,
                                       "CLSID\\" + std::string(s.package.GetEntry(3)->GetClassId())));
             EXPECT_EQ(ReadText(s.env.Root() / "config" / "mimeapps.list").find("quorvista"),
                       std::string::npos);
         }},
        {"a file where the folder was",
         [](Sandbox& s) {
             // A plain file under the folder's name isn't what the install made, so the removal
             // passes over it and still finishes.
             fs::remove_all(s.Folder());
             WriteText(s.Folder(), "a file");
         },
         kFinished, [](Sandbox& s) { EXPECT_EQ(ReadText(s.Folder()), "a file"); }},
        {"others' files, links and extensions kept; ours read-only or already gone",
         [](Sandbox& s) {
             WriteText(s.Folder() / "sub" / "locked.txt", "x");
             fs::permissions(s.Folder() / "sub" / "locked.txt", fs::perms::owner_read);
             // Done after the file is written, since nothing can be created in a folder without
             // write permission. Deleting a name needs that permission too, so an ordinary user's
             // removal has to restore it before it can empty "sub".
             fs::permissions(s.Folder() / "sub", fs::perms::owner_read | fs::perms::owner_exec);
             fs::permissions(s.Folder() / "Quorvist.chm", fs::perms::owner_read);
             s.MakeOutside();
             // One link to a folder inside the install folder and one to a file inside the menu
             // folder: the links must go, and what they point at must stay.
             fs::create_directory_symlink(s.Outside(), s.Folder() / "to-outside");
             fs::create_symlink(s.Outside() / "keep.txt", s.Menu() / "keep.txt");
             // Another program has taken the extension since the install, so the removal may only
             // withdraw our entry from the open-with list.
             RegSetString(HKEY_CLASSES_ROOT, ".kzc", "", "Other.Catalog");
             // Here the extension is still ours, but someone else is offered for it too. The
             // removal hands it over, so the owner checked below is "Other.Sheet".
             RegSetBinary(HKEY_CLASSES_ROOT, ".kze\\OpenWithProgids", "Other.Sheet", "", 0);
             // Ignored while the menu folder sits directly in Programs.
             RegSetString(HKEY_LOCAL_MACHINE, kInstall, "ParentMenuEntry", "../Group");
             WriteText(s.Programs() / "Group" / kProduct / "decoy.desktop", "decoy");
             // A plain file under the shortcut's name is no link to our program, so it counts as
             // the user's own and is kept.
             fs::remove(s.Link());
             WriteText(s.Link(), "mine");
             fs::remove(s.SystemFile());
         },
         kFinished,
         [](Sandbox& s) {
             EXPECT_FALSE(Sandbox::Exists(s.Folder()));
             EXPECT_FALSE(Sandbox::Exists(s.Menu()));
             EXPECT_TRUE(s.OutsideKept());
             EXPECT_EQ(Sandbox::Owner(".kzc"), "Other.Catalog");
             EXPECT_FALSE(Sandbox::Listed(".kzc", "Quorvist.Catalog"));
             EXPECT_EQ(Sandbox::Owner(".kze"), "Other.Sheet");
             EXPECT_TRUE(Sandbox::Listed(".kze", "Other.Sheet"));
             EXPECT_FALSE(Sandbox::Listed(".kze", "Quorvist.ContactSheet"));
             // No other program was listed for this one, so the default value remains but is
             // empty.
             EXPECT_EQ(Sandbox::Owner(".kzw"), "");
             EXPECT_FALSE(Sandbox::Listed(".jpg", "Quorvist.Image"));
             EXPECT_EQ(ReadText(s.Programs() / "Group" / kProduct / "decoy.desktop"), "decoy");
             EXPECT_EQ(ReadText(s.Link()), "mine");
             EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kSettings));
         }},
        {"the install and menu folders links",
         [](Sandbox& s) {
             s.MakeOutside();
             fs::remove_all(s.Folder());
             fs::create_directory_symlink(s.Outside(), s.Folder());
             fs::remove_all(s.Menu());
             fs::create_directory_symlink(s.Outside(), s.Menu());
         },
         kFinished,
         [](Sandbox& s) {
             // A link in a folder's place is neither followed nor deleted: "keep.txt" and both
             // links are still there after a run that finishes.
             EXPECT_TRUE(s.OutsideKept());
             EXPECT_TRUE(fs::is_symlink(s.Folder()));
             EXPECT_TRUE(fs::is_symlink(s.Menu()));
         }},
        {"system file cannot be deleted",
         [](Sandbox& s) {
             // A folder with something in it can't be deleted as a file, not even by root, so step
             // 2 fails wherever the test runs.
             fs::remove(s.SystemFile());
             WriteText(s.SystemFile() / "inside", "x");  // a folder of that name
         },
         {"state 0", "progress 33", "progress 66", "progress 100", "progress 100", "progress 100", "error 2"},
         [](Sandbox& s) {
             // Shows the order of the steps: the install folder and the entries before the failing
             // one are gone, while the menu folder and the shortcut haven't been reached.
             EXPECT_FALSE(Sandbox::Exists(s.Folder()));
             EXPECT_FALSE(RegKeyExists(HKEY_CLASSES_ROOT, "Quorvist.Image"));  // entries before it went
             EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, kSettings));         // so a retry can run
             EXPECT_TRUE(Sandbox::Exists(s.Menu()));
             EXPECT_TRUE(Sandbox::Exists(s.Link()));
         }},
        {"TopMenuEntry 0: inside the parent menu entry",
         [](Sandbox& s) {
             RegSetDword(HKEY_LOCAL_MACHINE, kInstall, "TopMenuEntry", 0);
             RegSetString(HKEY_LOCAL_MACHINE, kInstall, "ParentMenuEntry", "Group");
             fs::create_directories(s.Programs() / "Group");
             // InstallPackage puts the menu folder directly under Programs, so it is moved by hand
             // to where the changed record now says it is.
             fs::rename(s.Menu(), s.Programs() / "Group" / kProduct);
             // Stands at the old place, so a removal that paid no heed to TopMenuEntry would be
             // noticed.
             WriteText(s.Menu() / "decoy.desktop", "decoy");
         },
         kFinished,
         [](Sandbox& s) {
             EXPECT_FALSE(Sandbox::Exists(s.Programs() / "Group" / kProduct));
             // Others may have entries in the parent menu folder, so only our folder inside it
             // goes.
             EXPECT_TRUE(fs::is_directory(s.Programs() / "Group"));
             EXPECT_EQ(ReadText(s.Menu() / "decoy.desktop"), "decoy");
         }},
        {"all users: the common programs folder, both desktops",
         [](Sandbox& s) {
             RegSetDword(HKEY_LOCAL_MACHINE, kInstall, "CurrentUser", 0);
             const fs::path common = s.env.Root() / "system" / "share" / "applications" / kProduct;
             // rename doesn't make missing folders, so the target's parent has to be there first.
             fs::create_directories(common.parent_path());
             fs::rename(s.Menu(), common);
             WriteText(s.Menu() / "decoy.desktop", "decoy");
         },
         kFinished,
         [](Sandbox& s) {
             EXPECT_FALSE(Sandbox::Exists(s.env.Root() / "system" / "share" / "applications" / kProduct));
             EXPECT_EQ(ReadText(s.Menu() / "decoy.desktop"), "decoy");
             // The shortcut is on this user's desktop, and an all-users removal has to look there
             // as well as on the common one.
             EXPECT_FALSE(Sandbox::Exists(s.Link()));
         }},
        {"no menu folder, no desktop icon, the install folder already gone",
         [](Sandbox& s) {
             fs::remove_all(s.Folder());
             // 0 says that the install made no such item. The menu folder and the link do exist
             // here, and must be left alone because the record doesn't claim them.
             RegSetDword(HKEY_LOCAL_MACHINE, kInstall, "StartMenuEntry", 0);
             RegSetDword(HKEY_LOCAL_MACHINE, kInstall, "DesktopIcon", 0);
         },
         kFinished,
         [](Sandbox& s) {
             EXPECT_TRUE(fs::is_directory(s.Menu()));
             EXPECT_TRUE(fs::is_symlink(s.Link()));
             EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kSettings));
         }},
        {"folder lookups that fail skip their steps",
         [](Sandbox& s) {
             // Too long for a path buffer: no programs, desktop or system folder.
             const fs::path deep = s.env.Root() / std::string(250, 'd') / std::string(250, 'd') /
                                   std::string(250, 'd') / std::string(250, 'd') / std::string(250, 'd') /
                                   std::string(250, 'd') / std::string(250, 'd') / std::string(250, 'd') /
                                   std::string(250, 'd');
             ::setenv("XDG_DATA_HOME", deep.c_str(), 1);
             ::setenv("HOME", deep.c_str(), 1);
         },
         kFinished,
         [](Sandbox& s) {
             // The install folder's path comes from the record and not from the environment, so it
             // still goes; the steps that depend on the lookups are passed over without an error.
             EXPECT_FALSE(Sandbox::Exists(s.Folder()));
             EXPECT_TRUE(fs::is_directory(s.Menu()));
             EXPECT_TRUE(fs::is_symlink(s.Link()));
             EXPECT_TRUE(Sandbox::Exists(s.SystemFile()));
         }},
        {"ParentFolder relative",
         [](Sandbox&) { RegSetString(HKEY_LOCAL_MACHINE, kInstall, "ParentFolder", "opt"); }, settingsFailed,
         nullptr, false},
        {"ParentFolder the root",
         [](Sandbox&) { RegSetString(HKEY_LOCAL_MACHINE, kInstall, "ParentFolder", "//."); }, settingsFailed,
         nullptr, false},
        {"ParentFolder with ..",
         [](Sandbox& s) {
             // Without its dots this would be <root>/opt, an ordinary absolute path, so it is the
             // ".." itself that is refused.
             RegSetString(HKEY_LOCAL_MACHINE, kInstall, "ParentFolder",
                          (s.env.Root() / "x" / "..").string() + "/opt");
         },
         settingsFailed, nullptr, false},
        {"ParentMenuEntry absolute",
         [](Sandbox& s) {
             // Needed for the case to mean anything, since ParentMenuEntry is ignored while the
             // menu folder sits directly in Programs.
             RegSetDword(HKEY_LOCAL_MACHINE, kInstall, "TopMenuEntry", 0);
             RegSetString(HKEY_LOCAL_MACHINE, kInstall, "ParentMenuEntry", s.Programs().string());
         },
         settingsFailed, nullptr, false},
        {"ParentMenuEntry with ..",
         [](Sandbox&) {
             RegSetDword(HKEY_LOCAL_MACHINE, kInstall, "TopMenuEntry", 0);
             // Goes into Group, back to Programs and then one level above it, which would put the
             // menu folder outside Programs.
             RegSetString(HKEY_LOCAL_MACHINE, kInstall, "ParentMenuEntry", "Group/../..");
         },
         settingsFailed, nullptr, false},
        {"no install key", [](Sandbox&) { RegDeleteTree(HKEY_LOCAL_MACHINE, kSettings); }, settingsFailed,
         nullptr, false},
        {"stop requested: no progress",
         [](Sandbox& s) { s.worker.RequestStop(); },
         {"state 0", "state 1"},
         [](Sandbox& s) { EXPECT_FALSE(Sandbox::Exists(s.Folder())); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, so no case sees what another one left behind.
        Sandbox s(c.install);
        c.prepare(s);
        EXPECT_EQ(s.Run(), c.posts);
        // back() needs a list that isn't empty, so each row must name at least one post.
        if (c.posts.back() == "error 0") {
            // Nothing removed.
            EXPECT_TRUE(fs::is_directory(s.Folder()));
            EXPECT_TRUE(RegKeyExists(HKEY_CLASSES_ROOT, "Quorvist.Image"));
        }
        if (c.posts.back().rfind("error", 0) == 0) {
            // The address posted has to be that of the worker's own step, so that whoever receives
            // it reads the same number as GetErrorStep() gives.
            EXPECT_EQ(s.window.ErrorAddress(), reinterpret_cast<std::intptr_t>(s.worker.GetErrorStep()));
        }
        if (c.check)
            c.check(s);
    }
}

// The first run deletes the record that the second would have to read, so the second reports step
// 0 instead of finishing with nothing to do.
TEST(Uninstall, ASecondRunStopsAtTheSettings) {
    Sandbox s;
    EXPECT_EQ(s.Run(), kFinished);
    EXPECT_EQ(s.Run(), (Posts{"state 0", "error 0"}));
    EXPECT_EQ(*s.worker.GetErrorStep(), 0);
}

// Makes step 1 fail in two ways, then undoes the cause and expects the next run to finish. This
// relies on the first run leaving the installer's record in place.
TEST(Uninstall, AnUnremovableFileStopsAtTheFolderAndARetryFinishes) {
    // Immutable where the file system lets us mark it (as root); otherwise a
    // file whose path no path buffer holds, until its first folder is renamed.
    for (const bool immutable : {true, false}) {
        SCOPED_TRACE(immutable ? "immutable" : "path too long");
        Sandbox s;
        fs::path locked = s.Folder() / "Quorvist.chm";
        fs::path longFolder;
        if (immutable) {
            if (!SetImmutable(locked, true))
                continue;
        } else {
            // 50 characters past the buffer; renaming the first folder to
            // "d" takes 199 off.
            const std::size_t length = std::size_t(kMaxPathChars) + 50 - std::strlen("/deep.txt");
            longFolder = s.Folder() / std::string(200, 'd');
            locked = longFolder;
            // 201 is a separator plus a name of 200, which keeps each name below the usual limit
            // of 255. With a length of 1000 and a path of 750, one more folder gives 951; another
            // would reach 1152, so the loop ends there.
            while (locked.string().size() + 201 < length)
                locked /= std::string(200, 'd');
            // Fills up the rest: at 951 of 1000 the name gets 1000 - 951 - 1 = 48 letters. The
            // lower bound of 1 avoids an empty name. "/deep.txt" then brings the path to 50 over
            // kMaxPathChars, and the later rename to 149 under it.
            locked /= std::string(std::max<std::size_t>(1, length - locked.string().size() - 1), 'e');
            WriteText(locked / "deep.txt", "x");
            locked /= "deep.txt";
        }
        // Kept aside so that the flag is cleared before anything is checked; while it is set, the
        // file can't be deleted when the sandbox is cleaned up.
        const Posts first = s.Run();
        if (immutable)
            SetImmutable(locked, false);
        EXPECT_EQ(first, (Posts{"state 0", "error 1"}));
        EXPECT_TRUE(Sandbox::Exists(locked));
        // The install folder comes before the file types and the settings, so a failure there must
        // leave both untouched.
        EXPECT_TRUE(RegKeyExists(HKEY_CLASSES_ROOT, "Quorvist.Image"));
        EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, kSettings));
        if (!immutable)
            fs::rename(longFolder, s.Folder() / "d");
        EXPECT_EQ(s.Run(), kFinished);
        EXPECT_FALSE(Sandbox::Exists(s.Folder()));
    }
}

// Files and links below the root, but the registry's: path -> content or link target.
std::map<std::string, std::string> Files(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().lexically_relative(root).string();
        // Matches the registry's folder and all below it; the hives are compared through DumpHive
        // instead.
        if (name.rfind("registry", 0) == 0)
            continue;
        // Asked first, because ReadText follows links: "Other.lnk" would otherwise be recorded
        // with the contents of /bin/true.
        if (it->is_symlink())
            files[name] = "link to " + fs::read_symlink(it->path()).string();
        else if (!it->is_directory())
            files[name] = ReadText(it->path());
    }
    return files;
}

// Seeds others' data, takes snapshots, then installs and removes. The snapshots must come between
// the seeding and the install, or the comparisons would miss a loss.
TEST(Uninstall, OnlyWhatTheInstallMadeGoes) {
    Sandbox s{Sandbox::Empty{}};
    // Others' registrations, settings and files, and our program's settings.
    SeedOthersKeys();
    WriteText(s.Programs() / "other.desktop", kOtherJpegEntry);
    WriteText(s.env.Root() / "config" / "mimeapps.list", kOthersMimeApps);
    WriteText(s.env.Desktop() / "Notes.txt", "notes");
    fs::create_symlink("/bin/true", s.env.Desktop() / "Other.lnk");
    WriteText(s.env.ParentFolder() / "other" / "thing", "thing");
    // Stands in the same folder as our screen saver, so the system-file step may delete only the
    // one name.
    WriteText(s.SystemFile().parent_path() / "other.scr", "saver");
    // The install makes this cache where the tool is present, so without one in the snapshot it
    // would count as a leftover file.
    RefreshDesktopDatabase();  // the desktop's cache as it stands
    const auto files = Files(s.env.Root());
    const auto machine = DumpHive(HKEY_LOCAL_MACHINE);
    const auto classes = DumpHive(HKEY_CLASSES_ROOT);
    const auto user = DumpHive(HKEY_CURRENT_USER);
    // Our program's settings go with it.
    RegSetDword(HKEY_CURRENT_USER, kSettings + "\\Preferences", "Zoom", 100);

    s.Install();
    // Proves that the install left its marks; otherwise one that made nothing would pass all the
    // comparisons that follow.
    ASSERT_TRUE(fs::is_symlink(s.Link()));
    ASSERT_NE(ReadText(s.env.Root() / "config" / "mimeapps.list").find("quorvista.desktop"),
              std::string::npos);
    EXPECT_EQ(s.Run(), kFinished);

    EXPECT_EQ(Files(s.env.Root()), files);
    EXPECT_EQ(DumpHive(HKEY_LOCAL_MACHINE), machine);
    EXPECT_EQ(DumpHive(HKEY_CURRENT_USER), user);
    // Extension keys stay behind, emptied of us, as the removal leaves them.
    std::set<std::string> left;
    const auto after = DumpHive(HKEY_CLASSES_ROOT);
    // Collects lines that are there now but weren't before. A changed value turns up twice, as its
    // new line here and as its old line in lost. Both sets are sorted, which set_difference
    // requires.
    std::set_difference(after.begin(), after.end(), classes.begin(), classes.end(),
                        std::inserter(left, left.begin()));
    for (const std::string& line : left) {
        // The part from the first backslash on must be exactly the list's key:
        // ".kzc\openwithprogids" may stay, but a line for a ProgID of ours still listed under it
        // is longer and fails.
        const bool extensionKey =
            line.front() == '.' &&
            (line.find('\\') == std::string::npos || line.substr(line.find('\\')) == "\\openwithprogids");
        const bool emptyDefault =
            line.front() == '.' && line.size() > 4 && line.substr(line.size() - 4) == "|=1:";
        EXPECT_TRUE(extensionKey || emptyDefault) << line;
    }
    std::set<std::string> lost;
    // The other direction allows no exceptions: each line that was there before the install has to
    // be there again.
    std::set_difference(classes.begin(), classes.end(), after.begin(), after.end(),
                        std::inserter(lost, lost.begin()));
    // The streamed part is evaluated only when the check fails, so begin() is never read from an
    // empty set.
    EXPECT_TRUE(lost.empty()) << *lost.begin();
}

}  // namespace

}  // namespace uninstall_test
