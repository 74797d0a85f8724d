// Purgix on a real X display (run under xvfb-run, 1920 x 1200): a private home
// seeded with other programs' files, keys, desktop entries and mimeapps.list
// lines and with Quorvist's settings; the install program puts Quorvista in
// place; the installed Purgix is started, its window grabbed from the screen
// and matched with the wizard's own rendering, Next and Close clicked with
// xdotool. Afterwards everything the install made is gone and nothing else
// changed, but for the copy of Purgix in its temporary folder.
//   qv_purgix_screen_test <QuorvistaSetup> <built folder>...
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/Registry.h"
#include "platform/testing/TestEnv.h"
#include "purgix/PurgixModule.h"
#include "purgix/testing/SetupTestFiles.h"
#include "purgix/ui/PurgixApp.h"
#include "purgix/ui/WinMain.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> g_args;  // QuorvistaSetup, then the built folders

const std::string kProduct = "Quorvista 2006 - Full Version";
const std::string kSettings = "Software\\Talvorin Corp\\" + kProduct;

std::set<std::string> Minus(const std::set<std::string>& a, const std::set<std::string>& b) {
    std::set<std::string> out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.begin()));
    return out;
}

// Everything below the root but the hives, mimeapps.list and the desktop's
// cache (compared by their contents' meaning): path -> "dir", "link <target>"
// or a digest of the bytes.
std::map<std::string, std::string> Files(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().lexically_relative(root).string();
        if (name.rfind("registry", 0) == 0 || name == "config/mimeapps.list" ||
            name == "data/applications/mimeinfo.cache")
            continue;
        if (it->is_symlink()) {
            files[name] = "link " + fs::read_symlink(it->path()).string();
        } else if (it->is_directory()) {
            files[name] = "dir";
        } else {
            const std::string bytes = ReadText(it->path());
            files[name] =
                QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256)
                    .toHex()
                    .toStdString();
        }
    }
    return files;
}

struct Snapshot {
    std::map<std::string, std::string> files;
    std::set<std::string> machine, user, classes;
    std::map<std::string, std::map<std::string, std::string>> mimeApps, mimeCache;
};

Snapshot Take(const TestEnv& env) {
    Snapshot s;
    s.files = Files(env.Root());
    s.machine = DumpHive(HKEY_LOCAL_MACHINE);
    s.user = DumpHive(HKEY_CURRENT_USER);
    s.classes = DumpHive(HKEY_CLASSES_ROOT);
    s.mimeApps = KeyFile(ReadText(env.Root() / "config" / "mimeapps.list"));
    s.mimeCache = KeyFile(ReadText(env.Root() / "data" / "applications" / "mimeinfo.cache"));
    return s;
}

// Runs a program to its end; its exit code, -1 when it could not start or
// did not end within the time.
int RunProgram(const QString& program, const QStringList& args, QString* out = nullptr, int seconds = 120) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, args);
    if (!process.waitForFinished(seconds * 1000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (out)
        *out = QString::fromUtf8(process.readAllStandardOutput());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool Xdo(const QStringList& args, QString* out = nullptr) {
    return RunProgram(QStringLiteral("xdotool"), args, out, 30) == 0;
}

// The wizard's window on the display, or empty.
QString FindWizard() {
    QString out;
    if (!Xdo({"search", "--onlyvisible", "--name", "^Talvorin Purgix$"}, &out))
        return {};
    return out.split('\n', Qt::SkipEmptyParts).value(0);
}

// The window's area of the screen, grabbed with ImageMagick.
QImage Grab(const QRect& area, const fs::path& file) {
    const QString geometry =
        QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y());
    if (RunProgram(QStringLiteral("import"),
                   {"-window", "root", "-crop", geometry, QString::fromStdString(file.string())}) != 0)
        return {};
    return QImage(QString::fromStdString(file.string())).convertToFormat(QImage::Format_RGB888);
}

// Pixels further apart than a little rounding.
int Mismatches(const QImage& screen, const QImage& want) {
    if (screen.size() != want.size())
        return screen.width() * screen.height() + 1;
    int bad = 0;
    for (int y = 0; y < want.height(); ++y) {
        const uchar* a = screen.constScanLine(y);
        const uchar* b = want.constScanLine(y);
        for (int x = 0; x < want.width() * 3; x += 3)
            bad += std::abs(a[x] - b[x]) > 2 || std::abs(a[x + 1] - b[x + 1]) > 2 ||
                   std::abs(a[x + 2] - b[x + 2]) > 2;
    }
    return bad;
}

// The wizard's content image as the window shows it (500 x 314, RGB).
QImage Rendering(const DibImage& content) {
    if (content.GetWidth() < PurgixApp::kWidth || content.GetHeight() < PurgixApp::kHeight)
        return {};
    QImage image(PurgixApp::kWidth, PurgixApp::kHeight, QImage::Format_RGB888);
    for (int y = 0; y < PurgixApp::kHeight; ++y) {
        uchar* out = image.scanLine(y);
        for (int x = 0; x < PurgixApp::kWidth; ++x) {
            const BYTE* p = content.PixelAddress(x, y);
            out[3 * x] = p[2];
            out[3 * x + 1] = p[1];
            out[3 * x + 2] = p[0];
        }
    }
    return image;
}

bool WaitFor(const std::function<bool()>& done, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return true;
}

// Whether a process runs the program file.
bool Running(const fs::path& program) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        std::error_code linkError;
        const fs::path exe = fs::read_symlink(entry.path() / "exe", linkError);
        if (!linkError && exe == program)
            return true;
    }
    return false;
}

TEST(PurgixOnScreen, RemovesWhatTheInstallMadeAndNothingElse) {
    ASSERT_GE(g_args.size(), 2u) << "usage: qv_purgix_screen_test <QuorvistaSetup> <built folder>...";
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    for (const char* tool : {"xdotool", "import"})
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            << tool << " is missing (scripts/install-deps.sh installs it)";
    TestEnv env;
    const fs::path applications = env.Root() / "data" / "applications";

    // Other programs' keys, files, desktop entries and associations, and
    // Quorvist's own settings.
    SeedOthersKeys();
    RegSetDword(HKEY_CURRENT_USER, kSettings + "\\Preferences", "Zoom", 100);
    RegSetString(HKEY_CURRENT_USER, kSettings + "\\Recent File List", "File1", "/home/pictures/a.kzr");
    WriteText(applications / "other.desktop", kOtherJpegEntry);
    WriteText(applications / "Other Group" / "tool.desktop",
              "[Desktop Entry]\nType=Application\nName=Tool\nExec=/bin/true\n");
    WriteText(env.Root() / "config" / "mimeapps.list", kOthersMimeApps);
    WriteText(env.Desktop() / "Notes.txt", "notes");
    fs::create_symlink("/bin/true", env.Desktop() / "Other.lnk");
    WriteText(env.ParentFolder() / "Other Program" / "thing", "thing");
    WriteText(env.Root() / "tmp" / "someone's", "temporary");
    if (!QStandardPaths::findExecutable(QStringLiteral("update-desktop-database")).isEmpty())
        ASSERT_EQ(RunProgram(QStringLiteral("update-desktop-database"),
                             {QString::fromStdString(applications.string())}),
                  0);
    const Snapshot before = Take(env);
    const std::set<std::string> quorvistSettings = Minus(DumpHive(HKEY_CURRENT_USER), [] {
        std::set<std::string> others;
        for (const std::string& line : DumpHive(HKEY_CURRENT_USER))
            if (line.rfind(Lower(kSettings), 0) != 0)
                others.insert(line);
        return others;
    }());
    ASSERT_EQ(quorvistSettings.size(), 5u);  // the key, two sections, two values

    // The install program, as scripts/install.sh runs it.
    QStringList setupArgs{QString::fromStdString(env.ParentFolder().string())};
    for (std::size_t i = 1; i < g_args.size(); ++i)
        setupArgs << QString::fromStdString(g_args[i]);
    ASSERT_EQ(RunProgram(QString::fromStdString(g_args[0]), setupArgs), 0);
    const Snapshot installed = Take(env);
    const fs::path folder = env.ParentFolder() / kProduct;
    ASSERT_TRUE(fs::exists(folder / "Purgix"));

    // What the window must show: the wizard's own rendering of its welcome
    // and finished pages, with no hover, and where its buttons are.
    QImage welcome;
    QImage finished;
    QPoint next;
    QPoint close;
    {
        PurgixApp app;
        ASSERT_TRUE(app.Init(PurgixModule(), kPurgixTitleString, kPurgixClassNameString, kPurgixIcon, -1,
                             kSkinResource, kSetupPackageResource));
        SkinBar& bar = app.GetButtonBar();
        const int top = PurgixApp::kHeight - bar.Height();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.GetHwnd()));
        app.GetWindow().Repaint();
        welcome = Rendering(app.GetWindow().GetContentImage());
        ASSERT_FALSE(welcome.isNull());
        bar.Layout(top, PurgixApp::kWidth);
        const RECT n = bar.list.Get(PurgixApp::kNext)->rectangle;
        next = QPoint((n.left + n.right) / 2, (n.top + n.bottom) / 2);
        app.SetWizardState(PurgixApp::kFinished);
        finished = Rendering(app.GetWindow().GetContentImage());
        bar.Layout(top, PurgixApp::kWidth);
        const RECT c = bar.list.Get(PurgixApp::kClose)->rectangle;
        close = QPoint((c.left + c.right) / 2, (c.top + c.bottom) / 2);
    }

    // The installed Purgix copies itself into its temporary folder, starts
    // the copy and ends.
    ASSERT_TRUE(Xdo({"mousemove", "0", "0"}));
    QProcess purgix;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    purgix.setProcessEnvironment(environment);
    purgix.setProcessChannelMode(QProcess::ForwardedChannels);
    purgix.start(QString::fromStdString((folder / "Purgix").string()), {});
    ASSERT_TRUE(purgix.waitForFinished(60000));
    EXPECT_EQ(purgix.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(purgix.exitCode(), 0);
    const fs::path copy = PurgixTempFolder() / "Purgix";
    ASSERT_TRUE(fs::exists(copy));

    QString window;
    ASSERT_TRUE(WaitFor([&] { return !(window = FindWizard()).isEmpty(); }, 60)) << "no wizard window";
    QString shell;
    ASSERT_TRUE(Xdo({"getwindowgeometry", "--shell", window}, &shell));
    std::map<std::string, int> geometry;
    for (const QString& line : shell.split('\n', Qt::SkipEmptyParts))
        geometry[line.section('=', 0, 0).toStdString()] = line.section('=', 1).toInt();
    const QRect area(geometry["X"], geometry["Y"], geometry["WIDTH"], geometry["HEIGHT"]);
    EXPECT_EQ(area, QRect((1920 - 500) / 2, (1200 - 314) / 2, 500, 314));

    const fs::path grab = env.Dir("grabs") / "screen.png";
    int bad = -1;
    EXPECT_TRUE(WaitFor([&] { return (bad = Mismatches(Grab(area, grab), welcome)) == 0; }, 30))
        << bad << " pixels of the welcome page differ from the wizard's rendering";

    ASSERT_TRUE(Xdo({"mousemove", QString::number(area.x() + next.x()), QString::number(area.y() + next.y()),
                     "click", "1"}));
    ASSERT_TRUE(Xdo({"mousemove", "0", "0"}));
    EXPECT_TRUE(WaitFor([&] { return (bad = Mismatches(Grab(area, grab), finished)) == 0; }, 60))
        << bad << " pixels of the finished page differ from the wizard's rendering";

    ASSERT_TRUE(Xdo({"mousemove", QString::number(area.x() + close.x()),
                     QString::number(area.y() + close.y()), "click", "1"}));
    EXPECT_TRUE(WaitFor([&] { return FindWizard().isEmpty(); }, 30)) << "the wizard stays";
    EXPECT_TRUE(WaitFor([&] { return !Running(copy); }, 30)) << "the copy of Purgix does not end";
    fs::remove_all(env.Root() / "grabs");

    // Everything the install made is gone.
    const Snapshot after = Take(env);
    for (const auto& [path, what] : installed.files) {
        if (before.files.count(path))
            continue;
        // The system folder stands for one that exists before any install.
        if (path == "data/quorvista" || path == "data/quorvista/system")
            continue;
        EXPECT_FALSE(fs::exists(fs::symlink_status(env.Root() / path)))
            << path << " (" << what << ") is left";
    }
    // Nothing else changed; the one new file is the copy in the temporary folder.
    for (const auto& [path, what] : before.files) {
        const auto found = after.files.find(path);
        EXPECT_TRUE(found != after.files.end() && found->second == what) << path << " changed or went";
    }
    std::set<std::string> added;
    for (const auto& [path, what] : after.files)
        if (!before.files.count(path) && what != "dir")
            added.insert(path);
    EXPECT_EQ(added, (std::set<std::string>{fs::relative(copy, env.Root()).string()}));
    EXPECT_EQ(fs::relative(copy.parent_path(), env.Root()).string(),
              "tmp/purgix-" + std::to_string(::getuid()));

    // The hives lose Quorvist's settings and nothing of others; what the
    // install wrote is gone but the extension keys it made, emptied of us.
    EXPECT_EQ(after.machine, before.machine);
    EXPECT_EQ(after.user, Minus(before.user, quorvistSettings));
    for (const std::string& line : Minus(before.classes, after.classes))
        ADD_FAILURE() << "lost: " << line;
    for (const std::string& line : Minus(after.classes, before.classes)) {
        const bool extensionKey =
            line.front() == '.' &&
            (line.find('\\') == std::string::npos || line.substr(line.find('\\')) == "\\openwithprogids");
        const bool emptyDefault =
            line.front() == '.' && line.size() > 4 && line.substr(line.size() - 4) == "|=1:";
        EXPECT_TRUE(extensionKey || emptyDefault) << "left: " << line;
    }
    // mimeapps.list and the desktop's cache lose only our desktop entry.
    EXPECT_EQ(after.mimeApps, before.mimeApps);
    EXPECT_EQ(after.mimeCache, before.mimeCache);
    EXPECT_NE(installed.mimeApps, before.mimeApps);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
        g_args.emplace_back(argv[i]);
    // The driver renders the wizard off the screen; Purgix itself goes on it.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
