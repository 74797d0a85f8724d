// The uninstall engine's parts on their own: registry trees, folder trees,
// the installer's record, and the worker's thread.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "browser/exif/MemBuffer.h"
#include "platform/Registry.h"
#include "platform/Threads.h"
#include "platform/testing/TestEnv.h"
#include "purgix/PackageWriter.h"
#include "purgix/ProfileStore.h"
#include "purgix/SetupPackage.h"
#include "purgix/SpecialFolders.h"
#include "purgix/UninstallEngine.h"
#include "purgix/UninstallOperations.h"
#include "purgix/tools/JpegPicture.h"

namespace uninstall_operations_test {

namespace fs = std::filesystem;

namespace {

// Creates the missing parent folders first, so callers can name a deep path directly. The stream
// is a temporary and is closed by the end of the statement, so the file is complete on return.
void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A folder nobody may change: immutable for the owner, read-only for anyone else.
bool Freeze(const fs::path& path, bool on) {
    // Permission bits do not stop root, so they serve only for other users; root needs the
    // immutable flag below.
    if (::geteuid() != 0) {
        fs::permissions(path, on ? fs::perms::owner_read | fs::perms::owner_exec : fs::perms::owner_all);
        return true;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    // The current flags are read first so that only the immutable bit changes and the folder's
    // other attributes survive. File systems without these flags fail here, and the false result
    // lets the caller skip its test.
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

TEST(DeleteRegTree, DeletesTheTreeOnlyAndReportsErrors) {
    TestEnv env;
    RegSetString(HKEY_CLASSES_ROOT, "App\\shell\\open\\command", "", "app %1");
    RegSetString(HKEY_CLASSES_ROOT, "App\\DefaultIcon", "", "app,1");
    RegSetString(HKEY_CLASSES_ROOT, "App", "", "An app");
    RegSetString(HKEY_CLASSES_ROOT, "Apple", "", "kept");
    RegSetString(HKEY_CLASSES_ROOT, "Other\\App", "", "kept");
    // The key was created as "App" and is deleted as "app", so matching ignores case. It must
    // still match whole names: "Apple" shares the prefix and "Other\App" the last part, and both
    // have to stay.
    EXPECT_EQ(DeleteRegTree(HKEY_CLASSES_ROOT, "app"), ERROR_SUCCESS);
    EXPECT_FALSE(RegKeyExists(HKEY_CLASSES_ROOT, "App"));
    EXPECT_TRUE(RegKeyExists(HKEY_CLASSES_ROOT, "Apple"));
    EXPECT_TRUE(RegKeyExists(HKEY_CLASSES_ROOT, "Other\\App"));
    EXPECT_EQ(DeleteRegTree(HKEY_CLASSES_ROOT, "App"), ERROR_FILE_NOT_FOUND);
    // The empty key would be the whole hive.
    EXPECT_EQ(DeleteRegTree(HKEY_CLASSES_ROOT, ""), ERROR_BADKEY);
    EXPECT_TRUE(RegKeyExists(HKEY_CLASSES_ROOT, "Apple"));
}

TEST(DeleteRegTree, AChildThatCannotGoEndsTheDeletionAtOnce) {
    TestEnv env;
    RegSetString(HKEY_CLASSES_ROOT, "App\\Child\\Grandchild", "", "x");
    const fs::path folder = RegistryFolder();
    if (!Freeze(folder, true))
        GTEST_SKIP() << "the registry folder cannot be made unchangeable here";
    // The deletion runs on its own thread so that an endless retry shows up as a timeout instead
    // of hanging the test program.
    auto result = std::async(std::launch::async, [] { return DeleteRegTree(HKEY_CLASSES_ROOT, "App"); });
    const bool ended = result.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    // Thawing must come before the assertion. ASSERT_TRUE returns from the test, and the
    // destructor of a future from std::async waits for its thread; with the folder still frozen, a
    // deletion that keeps retrying would block there forever. It also lets the folder be cleaned
    // up afterwards.
    Freeze(folder, false);
    ASSERT_TRUE(ended) << "the deletion kept retrying the child";
    EXPECT_NE(result.get(), ERROR_SUCCESS);
    EXPECT_TRUE(RegKeyExists(HKEY_CLASSES_ROOT, "App\\Child\\Grandchild"));
}

TEST(DeleteFolderTree, EmptiesAndRemovesOnlyRealFolders) {
    TestEnv env;
    const fs::path top = env.Dir("top");
    WriteText(top / "a" / "b" / "file", "x");
    WriteText(top / "file", "x");
    const fs::path outside = env.Dir("outside");
    WriteText(outside / "keep", "keep");
    // A link inside the tree has to be removed as a link. If the deletion descended through it,
    // outside/keep would be lost.
    fs::create_directory_symlink(outside, top / "a" / "link");
    // Without removeTop the folder stays, emptied; a trailing "/" is dropped.
    EXPECT_TRUE(DeleteFolderTree((top.string() + "/").c_str(), 0, false));
    EXPECT_TRUE(fs::is_directory(top));
    EXPECT_TRUE(fs::is_empty(top));
    EXPECT_TRUE(fs::exists(outside / "keep"));
    // A link in place of the folder is not followed.
    const fs::path link = env.Root() / "linked";
    fs::create_directory_symlink(outside, link);
    EXPECT_FALSE(DeleteFolderTree(link.c_str(), 0, true));
    EXPECT_TRUE(fs::exists(outside / "keep"));
    EXPECT_TRUE(DeleteFolderTree(top.c_str(), 0, true));
    EXPECT_FALSE(fs::exists(top));
    EXPECT_TRUE(DeleteFolderTree("", 0, true));
    // The root is refused even with removeTop false, which would otherwise mean emptying it.
    EXPECT_FALSE(DeleteFolderTree("/", 0, false));
}

TEST(DeleteFolderTree, APathPastTheBufferFails) {
    TestEnv env;
    fs::path deep = env.Dir("deep");
    // Each part is 200 characters, within the usual limit of 255 bytes for one name, so the path
    // can be created on disk although its whole length passes 2100.
    while (deep.string().size() < 2100)
        deep /= std::string(200, 'd');
    WriteText(deep / "file", "x");
    EXPECT_FALSE(DeleteFolderTree((env.Root() / "deep").c_str(), 0, true));
    // The file at the bottom has to survive: a path cut to fit the buffer could name, and delete,
    // something else.
    EXPECT_TRUE(fs::exists(deep / "file"));
}

TEST(ProfileStore, ReadsRecordedValuesAndCreatesNothing) {
    TestEnv env;
    const std::string key = "software\\Maker\\Product\\Install";
    RegSetDword(HKEY_LOCAL_MACHINE, key, "Dword", 7);
    // The bytes are in little-endian order, and a value shorter than four bytes is filled up with
    // zeros: 0x34, 0x12 reads as 0x1234.
    const BYTE two[] = {0x34, 0x12};
    RegSetBinary(HKEY_LOCAL_MACHINE, key, "Short", two, sizeof two);
    RegSetString(HKEY_LOCAL_MACHINE, key, "Text", "/opt/place");
    // The same key and name in the other hive, with a different number, shows which hive a store
    // reads: a last argument of 0 gives the machine's 7, and 1 gives the user's 9.
    RegSetDword(HKEY_CURRENT_USER, key, "Dword", 9);
    const ProfileStore machine("Maker", "Product", 0);
    EXPECT_EQ(machine.GetInt("Install", "Dword", -1), 7);
    EXPECT_EQ(machine.GetInt("Install", "Short", -1), 0x1234);
    EXPECT_EQ(machine.GetInt("Install", "Text", -1), -1);  // longer than 4 bytes
    EXPECT_EQ(machine.GetInt("Install", "Missing", -1), -1);
    EXPECT_EQ(machine.GetString("Install", "Text", "d"), "/opt/place");
    EXPECT_EQ(machine.GetString("Install", "Missing", "d"), "d");
    EXPECT_EQ(machine.GetString("Other", "Text", "d"), "d");
    EXPECT_EQ(ProfileStore("Maker", "Product", 1).GetInt("Install", "Dword", -1), 9);
    // The lookup in "Other" above must not leave that key behind, as opening it with a creating
    // call would.
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, "software\\Maker\\Product\\Other"));
}

TEST(InstallInfo, WithoutAPackageReadingFails) {
    TestEnv env;
    InstallInfo info;
    EXPECT_FALSE(info.Read());
}

class ThreadRecorder : public NotifyWindow {
public:
    // Keeps each post as "message:lParam" and drops the middle argument, so a whole run can be
    // compared as one ordered list of strings.
    bool Post(UINT message, std::uintptr_t, std::intptr_t lParam) override {
        posts.push_back(std::to_string(message) + ":" + std::to_string(lParam));
        return true;
    }
    std::vector<std::string> posts;  // written by the worker, read after it ended
};

// Runs through the virtual interface on the started thread, where it sees its priority.
class PriorityWorker : public SetupWorker {
public:
    int Run() override {
        // On Linux the nice value belongs to the thread, so it is asked for by thread id from
        // inside Run; the process id would give the main thread's value.
        nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
        onOtherThread = std::this_thread::get_id() != caller;
        return SetupWorker::Run();
    }
    // Taken when the object is constructed, so the worker has to be created on the thread that
    // later calls Start for the comparison in Run to mean anything.
    std::thread::id caller = std::this_thread::get_id();
    // Nice values run from -20 to 19, so -100 cannot be mistaken for a real one if Run was never
    // reached.
    std::atomic<int> nice{-100};
    std::atomic<bool> onOtherThread{false};
};

TEST(SetupWorker, PriorityCodesMapToThreadPriorities) {
    const std::pair<int, int> rows[] = {
        {1, THREAD_PRIORITY_NORMAL},       {2, THREAD_PRIORITY_ABOVE_NORMAL},
        {3, THREAD_PRIORITY_HIGHEST},      {0, THREAD_PRIORITY_BELOW_NORMAL},
        {4, THREAD_PRIORITY_BELOW_NORMAL}, {-1, THREAD_PRIORITY_BELOW_NORMAL}};
    // Only 1, 2 and 3 have a priority of their own; 0 and codes outside the range fall back to
    // below normal instead of failing.
    for (const auto& [code, priority] : rows)
        EXPECT_EQ(WorkerThreadPriority(code), priority) << code;
}

TEST(SetupWorker, StartsItsThreadAtItsPriorityAndReapsIt) {
    ThreadRecorder window;
    const WorkerNotify notify{&window, WM_PURGIX_PROGRESS, WM_PURGIX_STATE, WM_PURGIX_ERROR};
    // The state message carries 0 when the worker starts and 1 when it has finished.
    const std::vector<std::string> startedAndFinished = {"1125:0", "1125:1"};
    // The process id is also the main thread's id. A new thread inherits the nice value of its
    // creator, so the expected value is worked out from this base.
    const int base = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::getpid()));
    PriorityWorker worker;
    EXPECT_EQ(worker.GetPriority(), 1);
    worker.SetPriority(0);  // below normal: lowering always works
    worker.SetNotify(&notify);
    // A false result from Start is accepted as long as no thread is left held.
    EXPECT_TRUE(worker.Start() || !worker.IsThreadHeld());
    // The recorder's list has no lock, so it may be read only once the worker has ended.
    worker.WaitUntilEnded();
    EXPECT_FALSE(worker.IsThreadHeld());
    EXPECT_TRUE(worker.onOtherThread);
    EXPECT_EQ(worker.nice, ThreadPriorityNice(THREAD_PRIORITY_BELOW_NORMAL, base));
    // Without an install record there is nothing to remove: started and finished.
    EXPECT_EQ(window.posts, startedAndFinished);
    window.posts.clear();
    {
        // The destructor waits for a thread still held.
        SetupWorker plain;
        plain.SetNotify(&notify);
        plain.Start();
    }
    EXPECT_EQ(window.posts, startedAndFinished);
    // No message number: nothing posted.
    const WorkerNotify silent{&window, WM_PURGIX_PROGRESS, 0, WM_PURGIX_ERROR};
    window.posts.clear();
    SetupWorker quiet;
    quiet.SetNotify(&silent);
    // Run is called directly here, on the test's own thread, so the list can be checked without
    // waiting.
    EXPECT_EQ(quiet.Run(), 0);
    EXPECT_TRUE(window.posts.empty());
}

std::vector<BYTE> TinyJpeg(int width, int height) {
    // Three bytes for each pixel with no padding between rows: 4 by 4 takes 48 bytes. The cast
    // comes first so that the product is computed as size_t, not int.
    std::vector<BYTE> pixels(static_cast<std::size_t>(width) * height * 3, 0x80);
    return EncodeBgrJpeg(width, height, pixels.data(), 75);
}

TEST(SetupWorker, SystemFilesGoUnlessKeptAndProgressIsDoubled) {
    TestEnv env;
    PackageDescription description;
    description.title = "Title";
    description.company = "Company";
    description.productKey = "Product";
    description.installFolder = "Folder";
    description.pictures[0] = TinyJpeg(8, 16);
    description.pictures[1] = TinyJpeg(4, 4);
    EntryDescription kept;
    kept.name = "kept.scr";
    // Both entries are system files, so the keep flag is the only difference that can decide which
    // file stays.
    kept.flags = kEntrySystemFile | kEntryKeepSystemFile;
    EntryDescription removed;
    removed.name = "removed.scr";
    removed.flags = kEntrySystemFile;
    description.entries = {kept, removed};
    const std::vector<BYTE> bytes = WritePackage(description);
    MemBuffer buffer(1000);
    // Append reports success as 0, unlike Read below, which returns true.
    ASSERT_EQ(buffer.Append(static_cast<std::uint32_t>(bytes.size()), bytes.data()), 0);
    SetupPackage package;
    std::uint32_t position = 0;
    ASSERT_TRUE(package.Read(buffer, position, true));

    RefString system;
    ASSERT_TRUE(GetSpecialFolderPath(CSIDL_SYSTEM, system));
    WriteText(fs::path(system.c_str()) / "kept.scr", "kept");
    WriteText(fs::path(system.c_str()) / "removed.scr", "removed");
    // This is the install record the worker looks for, under the same company and product key as
    // the package. Without it the run would end with nothing removed.
    RegSetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Company\\Product\\Install", "ParentFolder",
                 env.ParentFolder().string());
    InstallInfo info;
    // The info holds only a pointer, so the package has to outlive the worker's run.
    info.package = &package;
    ThreadRecorder window;
    const WorkerNotify notify{&window, WM_PURGIX_PROGRESS, WM_PURGIX_STATE, WM_PURGIX_ERROR};
    SetupWorker worker;
    worker.SetNotify(&notify);
    worker.SetInstallInfo(&info);
    EXPECT_EQ(worker.Run(), 0);
    // One entry of two done is a full bar.
    EXPECT_EQ(window.posts, (std::vector<std::string>{"1125:0", "1124:100", "1124:100", "1125:1"}));
    EXPECT_TRUE(fs::exists(fs::path(system.c_str()) / "kept.scr"));
    EXPECT_FALSE(fs::exists(fs::path(system.c_str()) / "removed.scr"));
    // The product's key goes together with its Install subkey, while the company's key stays,
    // since other products may be recorded under it.
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Company\\Product"));
    EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Company"));
}

}  // namespace

}  // namespace uninstall_operations_test
