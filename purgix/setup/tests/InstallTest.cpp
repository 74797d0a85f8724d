// The install step in a private home: exactly the files, links, registry keys
// and mimeapps.list lines the uninstaller removes, and nothing of others lost.
#include "purgix/setup/Install.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/FileTypes.h"
#include "platform/Registry.h"
#include "platform/testing/Oracles.h"
#include "platform/testing/TestEnv.h"
#include "purgix/PurgixModule.h"
#include "purgix/SetupPackage.h"
#include "purgix/testing/SetupTestFiles.h"

namespace fs = std::filesystem;

namespace {

// Runs InstallPackage on the package carried by the Purgix module, inside a TestEnv, and compares
// whole snapshots of files and registry hives. The first test takes the state before the install,
// adds line by line what the install should make, and expects equality, so a surplus or lost item
// fails as well as a missing one. The helpers ahead of the fixture bring keys, values and paths
// into the spelling the snapshots use. The other tests cover a repeated install and targets that
// must be refused.
const std::string kProduct = "Quorvista 2006 - Full Version";

// Built on the first call and shared by later ones. argc and argv are static because
// QCoreApplication keeps referring to them for as long as it lives.
QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "qvtest";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);  // lives until exit
    return *app;
}

// A value as the checks spell it: the text, "dword:N" or "binary:<size>".
std::string ReadableValue(const RegValue& value) {
    if (value.type == REG_SZ)
        return std::string(value.data.begin(), value.data.end());
    // The bytes are little-endian: 64 01 00 00 gives 0x164, "dword:356". A REG_DWORD that isn't 4
    // bytes long falls through to the "binary" form, so nothing is read past its data.
    if (value.type == REG_DWORD && value.data.size() == 4)
        return "dword:" + std::to_string(std::uint32_t(value.data[0]) | std::uint32_t(value.data[1]) << 8 |
                                         std::uint32_t(value.data[2]) << 16 |
                                         std::uint32_t(value.data[3]) << 24);
    // Only the size shows, so two binary values of equal length compare as equal; the empty
    // entries under OpenWithProgids come out as "binary:0".
    return "binary:" + std::to_string(value.data.size());
}

// Gives a line for each key and one for each value; AddKey and AddValue must build exactly the
// same spelling for the comparisons to hold.
std::set<std::string> Dump(HKEY hive) {
    return DumpHive(hive, ReadableValue);
}

// The key and its parents, as DumpHive lists them.
void AddKey(std::set<std::string>& lines, const std::string& key) {
    // For "A\B\C" the loop adds "a" and "a\b", and the line after it adds "a\b\c". Parents that
    // are listed already are absorbed by the set.
    for (std::size_t at = key.find('\\'); at != std::string::npos; at = key.find('\\', at + 1))
        lines.insert(Lower(key.substr(0, at)));
    lines.insert(Lower(key));
}

// The key part is lowered while the value's name and data keep their case. A key's default value
// has an empty name and so reads "key|=value".
void AddValue(std::set<std::string>& lines, const std::string& key, const std::string& name,
              const std::string& value) {
    AddKey(lines, key);
    lines.insert(Lower(key) + "|" + name + "=" + value);
}

// Files and links below the folder (folders themselves left out), relative to it.
std::set<std::string> Files(const fs::path& root) {
    std::set<std::string> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        // is_directory follows links, so a link to a folder has to be asked for separately to be
        // listed. The iterator doesn't descend into linked folders by default.
        if (!it->is_directory() || it->is_symlink())
            files.insert(it->path().lexically_relative(root).string());
    }
    return files;
}

bool HasTool(const char* name) {
    return HaveOracle(name);
}

// GoogleTest makes a new fixture object for each test, so each one starts with its own
// environment, package and build folders.
class Install : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        MemBuffer buffer(1000);
        // A fatal failure in SetUp keeps the test body from running, so no test works with a
        // package that wasn't read.
        ASSERT_EQ(buffer.LoadRcData(kSetupPackageResource, PurgixModule()), 0);
        std::uint32_t position = 0;
        ASSERT_TRUE(package_.Read(buffer, position, true));
        // What the build makes: the two programs and the help file.
        WriteProgram(built_ / "app" / "Quorvist", "quorvist");
        WriteText(built_ / "app" / "Quorvist.chm", "help");
        WriteProgram(built_ / "purgix" / "Purgix", "purgix");
        options_.parentFolder = env_.ParentFolder();
        // Two folders, so the lookup has to go past the first one to find Purgix.
        options_.builtFolders = {built_ / "app", built_ / "purgix"};
    }

    static void WriteProgram(const fs::path& path, const std::string& name) {
        // The name in the text makes the two programs differ, so a mix-up of the copies shows in
        // the content checks.
        WriteText(path, "#!/bin/sh\n# " + name + "\nexit 0\n");
        // Comes to mode 0750. The first test compares it with the installed program's mode, so the
        // permissions have to travel with the contents.
        fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    }

    fs::path Folder() const { return env_.ParentFolder() / kProduct; }
    // Serves as <Programs> for the menu folder and also holds the association entry, so the two
    // sit side by side here.
    fs::path Applications() const { return env_.Root() / "data" / "applications"; }

    // Must stay ahead of built_: members are initialised in the order they are declared, and
    // built_ is made by calling env_.
    TestEnv env_;
    const fs::path built_ = env_.Dir("build");
    SetupPackage package_;
    InstallOptions options_;
};

TEST_F(Install, MakesWhatTheUninstallerRemovesAndKeepsOthers) {
    // Others' registrations and files, which the install must keep.
    SeedOthersAssociations();
    RegSetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Other Corp\\Thing", "Path", "/opt/thing");
    RegSetString(HKEY_CURRENT_USER, "Software\\Other Corp\\Thing", "Size", "3");
    const std::string otherEntry = "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %F\n";
    WriteText(Applications() / "other.desktop", otherEntry);
    const std::string& mimeApps = kOthersMimeApps;
    WriteText(env_.Root() / "config" / "mimeapps.list", mimeApps);
    WriteText(env_.Desktop() / "Notes.txt", "notes");
    // Taken after the seeding and before the install, so others' items are part of what is
    // expected afterwards. The machine and classes sets grow below; user is const because the
    // install must leave that hive as it was.
    const std::set<std::string> filesBefore = Files(env_.Root());
    std::set<std::string> machine = Dump(HKEY_LOCAL_MACHINE);
    std::set<std::string> classes = Dump(HKEY_CLASSES_ROOT);
    const std::set<std::string> user = Dump(HKEY_CURRENT_USER);

    std::string error;
    ASSERT_TRUE(InstallPackage(package_, options_, error)) << error;

    // Files: the built ones in the folder (none for the brush file and the
    // shell extension), the screen saver in the system folder, the menu
    // folder's entries, our association entry, the link on the desktop.
    const std::string folder = fs::relative(Folder(), env_.Root()).string();
    std::set<std::string> files;
    for (const std::string& file : filesBefore) {
        // The registry's own files change with every key written and are checked through the hives
        // instead, so they are left out on both sides. Searching backwards from position 0 makes
        // rfind a test for the prefix.
        if (file.rfind("registry/", 0) != 0)
            files.insert(file);
    }
    for (const char* name : {"Quorvist", "Quorvist.chm", "Purgix"})
        files.insert(folder + "/" + name);
    files.insert("data/quorvista/system/Quorvista Photo Screen Saver.scr");
    files.insert("data/applications/" + kProduct + "/Quorvist.desktop");
    files.insert("data/applications/" + kProduct + "/Purgix.desktop");
    files.insert("data/applications/quorvista.desktop");
    // The cache is made by this tool, so it is expected where the tool is installed and counts as
    // a surplus file where it isn't.
    if (HasTool("update-desktop-database"))
        files.insert("data/applications/mimeinfo.cache");
    files.insert("home/Desktop/Quorvista 2006.lnk");
    std::set<std::string> made = Files(env_.Root());
    // erase returns the iterator after the removed element, so the loop steps forward itself only
    // for files it keeps.
    for (auto it = made.begin(); it != made.end();)
        it = it->rfind("registry/", 0) == 0 ? made.erase(it) : std::next(it);
    EXPECT_EQ(made, files);

    const fs::path program = Folder() / "Quorvist";
    EXPECT_EQ(ReadText(program), ReadText(built_ / "app" / "Quorvist"));
    EXPECT_EQ(fs::status(program).permissions(), fs::status(built_ / "app" / "Quorvist").permissions());
    EXPECT_EQ(ReadText(Folder() / "Purgix"), ReadText(built_ / "purgix" / "Purgix"));
    // No built folder holds a screen saver, so this text can only have come from the main program.
    EXPECT_EQ(ReadText(env_.Root() / "data/quorvista/system/Quorvista Photo Screen Saver.scr"),
              ReadText(built_ / "app" / "Quorvist"));
    const fs::path link = env_.Desktop() / "Quorvista 2006.lnk";
    // Fatal, because read_symlink throws on anything that isn't a link.
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), program);
    EXPECT_EQ(ReadText(Applications() / "other.desktop"), otherEntry);
    EXPECT_EQ(ReadText(env_.Desktop() / "Notes.txt"), "notes");

    // Registry: the installer's record and the Add/Remove entry.
    const std::string install = "SOFTWARE\\Talvorin Corp\\" + kProduct + "\\Install";
    // The uninstall worker reads these values to decide where to look, so they have to agree with
    // what was really made.
    for (const char* name : {"CurrentUser", "StartMenuEntry", "TopMenuEntry", "DesktopIcon"})
        AddValue(machine, install, name, "dword:1");
    AddValue(machine, install, "ParentFolder", env_.ParentFolder().string());
    // Spelt "Software" here and "SOFTWARE" above; since AddKey lowers both, the two keys share one
    // parent line.
    const std::string removal = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + kProduct;
    AddValue(machine, removal, "DisplayName", kProduct);
    AddValue(machine, removal, "Publisher", "Talvorin Corp");
    AddValue(machine, removal, "UninstallString", (Folder() / "Purgix").string());
    EXPECT_EQ(Dump(HKEY_LOCAL_MACHINE), machine);
    EXPECT_EQ(Dump(HKEY_CURRENT_USER), user);

    // File types: the application key, the ProgIDs, own extensions taken
    // over (the old owner stays offered), also-opens only offered.
    const std::string open = "\"" + program.string() + "\" \"%1\"";
    AddValue(classes, "Applications\\Quorvist", "FriendlyAppName", "Quorvista 2006 Full Version");
    AddValue(classes, "Applications\\Quorvist\\shell\\open\\command", "", open);
    // own lists the extensions a ProgID becomes the owner of; Quorvist.Image has none, as it is
    // only offered for its types. icon is the number after the comma in DefaultIcon. The texts are
    // compared exactly, so the two blanks in "Contact  Sheet" count.
    const struct {
        const char* progId;
        const char* description;
        int icon;
        std::vector<const char*> own;
    } types[] = {
        {"Quorvist.BatchPrint", "Quorvista Batch Print", 8, {"kbp"}},
        {"Quorvist.Catalog", "Quorvista Catalog", 2, {"kzc"}},
        {"Quorvist.ContactSheet", "Quorvista Contact  Sheet", 4, {"kze"}},
        {"Quorvist.Image", "Quorvista Image", 1, {}},
        {"Quorvist.ImageFile", "Quorvista Image File", 0, {"kzr"}},
        {"Quorvist.SlideShow", "Quorvista Slide Show", 5, {"kzo"}},
        {"Quorvist.WebGallery", "Quorvista Web Gallery", 6, {"kzw"}},
    };
    const std::vector<const char*> alsoOpens = {"bmp", "dib", "gif", "jfif", "jpeg", "jpg", "pbm",
                                                "pcx", "png", "ppm", "raw",  "tga",  "tif", "tiff"};
    for (const auto& type : types) {
        AddValue(classes, type.progId, "", type.description);
        AddValue(classes, std::string(type.progId) + "\\DefaultIcon", "",
                 program.string() + "," + std::to_string(type.icon));
        AddValue(classes, std::string(type.progId) + "\\shell\\open\\command", "", open);
        for (const char* ext : type.own) {
            // Only the old owner's default value leaves the expected set, for "kzc" the line
            // ".kzc|=Other.Catalog". Erasing a line that isn't there does nothing, so the loop
            // needn't know which extensions were seeded.
            classes.erase(Lower(std::string(".") + ext) + "|=Other.Catalog");
            AddValue(classes, std::string(".") + ext, "", type.progId);
            AddValue(classes, std::string(".") + ext + "\\OpenWithProgids", type.progId, "binary:0");
        }
    }
    // Just the list entry is expected. If the install also took over the default value of ".jpg",
    // the comparison of the hive would fail.
    for (const char* ext : alsoOpens)
        AddValue(classes, std::string(".") + ext + "\\OpenWithProgids", "Quorvist.Image", "binary:0");
    // The class key is expected even though the shell extension has no built file in this setup.
    AddValue(classes, "CLSID\\" + std::string(package_.GetEntry(3)->GetClassId()), "",
             "Quorvista Shell Extensions");
    EXPECT_EQ(Dump(HKEY_CLASSES_ROOT), classes);

    // mimeapps.list: our entry offered for the image types, default for the
    // types we own that the desktop knows; others' lines as they were.
    auto expected = KeyFile(mimeApps);
    for (const char* ext : alsoOpens) {
        const std::string type = DesktopMimeTypeOfExtension(ext);
        // Types come from this machine's MIME database; an extension it doesn't know can't have a
        // line in mimeapps.list.
        if (type.empty())
            continue;
        // Extensions can share a type, as jpg and jpeg do, so our entry is added once. What others
        // had stays in front: "other.desktop;" becomes "other.desktop;quorvista.desktop;".
        std::string& added = expected["Added Associations"][type];
        if (added.find("quorvista.desktop;") == std::string::npos)
            added += "quorvista.desktop;";
    }
    for (const auto& type : types) {
        for (const char* ext : type.own) {
            // Here the value is replaced rather than extended, because our entry takes over as the
            // default for a type we own.
            if (const std::string mime = DesktopMimeTypeOfExtension(ext); !mime.empty())
                expected["Default Applications"][mime] = "quorvista.desktop";
        }
    }
    // With no line in the section, the comparison below would say nothing about the image types.
    ASSERT_FALSE(expected["Added Associations"].empty()) << "the MIME database knows no image type";
    const std::string mimeAppsAfter = ReadText(env_.Root() / "config" / "mimeapps.list");
    EXPECT_EQ(KeyFile(mimeAppsAfter), expected) << mimeAppsAfter;
    // Checked on the raw text: the file has to be edited in place, so the comment it began with is
    // still its first line.
    EXPECT_EQ(mimeAppsAfter.rfind("# mine\n", 0), 0u);

    // The desktop entries: ours run the installed programs and are valid.
    const auto association = KeyFile(ReadText(Applications() / "quorvista.desktop"));
    // at() throws when a section or key is missing, where operator[] would quietly make an empty
    // one.
    EXPECT_EQ(association.at("Desktop Entry").at("Exec"), DesktopExecLine(program.string()));
    const auto menuProgram = KeyFile(ReadText(Applications() / kProduct / "Quorvist.desktop"));
    EXPECT_EQ(menuProgram.at("Desktop Entry").at("Name"), "Quorvista Image Processor");
    EXPECT_EQ(menuProgram.at("Desktop Entry").at("Exec"), DesktopExecLine(program.string()));
    const auto menuUninstaller = KeyFile(ReadText(Applications() / kProduct / "Purgix.desktop"));
    EXPECT_EQ(menuUninstaller.at("Desktop Entry").at("Name"), "Uninstall Quorvista");
    // Quoted for its blanks; without a field code, as it opens no files.
    EXPECT_EQ(menuUninstaller.at("Desktop Entry").at("Exec"), "\"" + (Folder() / "Purgix").string() + "\"");
    // The applications menu shows the program once: the menu folder's entry.
    // The association entry only registers it with the desktop.
    std::vector<std::string> shown;
    for (const auto& item : fs::recursive_directory_iterator(Applications())) {
        if (item.path().extension() != ".desktop")
            continue;
        // A copy of the section, in which operator[] gives an empty string for a missing key; an
        // entry without NoDisplay or Hidden therefore counts as shown.
        auto entry = KeyFile(ReadText(item.path()))["Desktop Entry"];
        if (entry["Exec"] == DesktopExecLine(program.string()) && entry["NoDisplay"] != "true" &&
            entry["Hidden"] != "true")
            shown.push_back(item.path().lexically_relative(Applications()).string());
    }
    EXPECT_EQ(shown, std::vector<std::string>{kProduct + "/Quorvist.desktop"});
    EXPECT_EQ(association.at("Desktop Entry").at("NoDisplay"), "true");
    // Placed last, so a machine without the tool has still run every check above before the test
    // is reported as skipped.
    if (!HasTool("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate is not installed";
    for (const fs::path& entry :
         {Applications() / "quorvista.desktop", Applications() / kProduct / "Quorvist.desktop",
          Applications() / kProduct / "Purgix.desktop"}) {
        QProcess validate;
        validate.start(QStringLiteral("desktop-file-validate"), {QString::fromStdString(entry.string())});
        // Also false when the tool couldn't be started; the exit code below means something only
        // for a process that has ended.
        ASSERT_TRUE(validate.waitForFinished(30000)) << entry;
        EXPECT_EQ(validate.exitCode(), 0) << entry << validate.readAllStandardOutput().toStdString();
    }
}

// Puts links to a decoy where two installed items were, changes the built program and installs
// again. Apart from the decoy and the new program text, the outcome must equal that of the first
// install.
TEST_F(Install, InstallingAgainReplacesFilesAndLinksWithoutFollowingThem) {
    std::string error;
    ASSERT_TRUE(InstallPackage(package_, options_, error)) << error;
    const std::set<std::string> files = Files(env_.Root());
    const std::set<std::string> machine = Dump(HKEY_LOCAL_MACHINE);
    const std::set<std::string> classes = Dump(HKEY_CLASSES_ROOT);
    const std::string mimeApps = ReadText(env_.Root() / "config" / "mimeapps.list");

    // Links where the program and the shortcut stand: written through, they would change the decoy.
    const fs::path decoy = env_.Dir("elsewhere") / "decoy";
    WriteText(decoy, "decoy");
    // The name has to be free first, since create_symlink fails on one that is taken.
    fs::remove(Folder() / "Quorvist");
    fs::create_symlink(decoy, Folder() / "Quorvist");
    const fs::path link = env_.Desktop() / "Quorvista 2006.lnk";
    fs::remove(link);
    fs::create_symlink(decoy, link);
    // New contents, so a second install that left an old program in place couldn't pass the text
    // check.
    WriteProgram(built_ / "app" / "Quorvist", "quorvist, built again");

    ASSERT_TRUE(InstallPackage(package_, options_, error)) << error;
    EXPECT_EQ(ReadText(decoy), "decoy");
    // Needed beside the text check, because reading a file follows links and wouldn't show one.
    EXPECT_FALSE(fs::is_symlink(Folder() / "Quorvist"));
    EXPECT_EQ(ReadText(Folder() / "Quorvist"), ReadText(built_ / "app" / "Quorvist"));
    EXPECT_EQ(fs::read_symlink(link), Folder() / "Quorvist");
    std::set<std::string> expectedFiles = files;
    // The snapshot of files was taken before the decoy existed, so it is added by hand.
    expectedFiles.insert("elsewhere/decoy");
    EXPECT_EQ(Files(env_.Root()), expectedFiles);
    EXPECT_EQ(Dump(HKEY_LOCAL_MACHINE), machine);
    EXPECT_EQ(Dump(HKEY_CLASSES_ROOT), classes);
    // Equal text shows that nothing is added twice, such as a second "quorvista.desktop;" in a
    // list.
    EXPECT_EQ(ReadText(env_.Root() / "config" / "mimeapps.list"), mimeApps);
}

// Covers two refusals: an installation folder whose name is taken by a file, and a parent folder
// that isn't absolute.
TEST_F(Install, StopsAtAFolderItCannotMake) {
    WriteText(Folder(), "a file where the folder goes");
    std::string error;
    EXPECT_FALSE(InstallPackage(package_, options_, error));
    EXPECT_NE(error.find(Folder().string()), std::string::npos) << error;
    // The folder comes before the registry work: after this failure the hive has no keys at all,
    // so no record claims an installation that isn't there.
    EXPECT_TRUE(RegEnumKeys(HKEY_LOCAL_MACHINE, "").empty());
    options_.parentFolder = "relative/parent";
    EXPECT_FALSE(InstallPackage(package_, options_, error));
}

}  // namespace
