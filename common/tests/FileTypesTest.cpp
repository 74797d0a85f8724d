#include "common/FileTypes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QCoreApplication>

#include <filesystem>
#include <string>
#include <vector>

#include "common/tests/DesktopHome.h"
#include "platform/Registry.h"
#include "platform/testing/TestEnv.h"

namespace file_types_test {

namespace {

constexpr const char* kOther = "Viewer.Picture";

// The desktop entry names the running program, which needs the application object.
void MakeCoreApp() {
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "qv_common_tests";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);  // lives until exit
}

void SetOwner(const char* ext, const char* progId) {
    ASSERT_TRUE(RegSetString(HKEY_CLASSES_ROOT, ext, "", progId));
}

void List(const char* ext, const char* progId) {
    ASSERT_TRUE(RegSetBinary(HKEY_CLASSES_ROOT, std::string(ext) + "\\OpenWithProgids", progId, "", 0));
}

using Names = std::vector<std::string>;

TEST(FileTypes, MakeDotExtensionAddsOnlyAMissingDot) {
    const std::pair<const char*, const char*> rows[] = {
        {"jpg", ".jpg"}, {".jpg", ".jpg"}, {"", "."}, {".", "."}, {"tar.gz", ".tar.gz"}, {"..x", "..x"}};
    for (const auto& [in, out] : rows) {
        std::string result = "stale";
        MakeDotExtension(result, in);
        EXPECT_EQ(result, out) << in;
    }
}

TEST(FileTypes, AssociateSetsTheOwnerAndAnEmptyBinaryOpenWithValue) {
    for (const char* ext : {".jpg", "jpg"}) {
        TestEnv env;
        AssociateExtension(kImageProgId, ext, true);
        EXPECT_EQ(Owner(".jpg"), kImageProgId) << ext;
        RegValue value;
        ASSERT_TRUE(RegQueryValue(HKEY_CLASSES_ROOT, ".jpg\\OpenWithProgids", kImageProgId, value)) << ext;
        EXPECT_EQ(value.type, REG_BINARY);
        EXPECT_TRUE(value.data.empty());
        EXPECT_TRUE(IsExtensionOwnedBy("quorvist.IMAGE", ext));
        EXPECT_FALSE(IsExtensionOwnedBy(kOther, ext));

        AssociateExtension(kOther, ext, false);
        EXPECT_EQ(Owner(".jpg"), kOther);
        EXPECT_EQ(OpenWith(".jpg"), Names{kImageProgId});
    }
}

TEST(FileTypes, UnassociateHandsOnReleasesOrLeavesOthersAlone) {
    struct Row {
        const char* name;
        const char* owner;  // before; null: no key
        Names listed;       // before
        bool keep;
        bool result;
        const char* ownerAfter;  // "<none>": no key
        Names listedAfter;
    };
    const Row rows[] = {
        {"another's", kOther, {kImageProgId}, false, false, kOther, {}},
        // Nothing released: the dialog, not this call, lists it again.
        {"another's, keep", kOther, {kImageProgId}, true, false, kOther, {}},
        {"ours, another listed",
         kImageProgId,
         {kImageProgId, kOther},
         true,
         true,
         kOther,
         {kImageProgId, kOther}},
        {"ours, another listed, not kept",
         kImageProgId,
         {kImageProgId, kOther},
         false,
         true,
         kOther,
         {kOther}},
        {"ours alone", kImageProgId, {kImageProgId}, false, true, "", {}},
        {"ours alone, keep", kImageProgId, {kImageProgId}, true, true, "", {kImageProgId}},
        {"ours, no list", kImageProgId, {}, false, true, "", {}},
        {"ours in other letters", "QUORVIST.image", {}, true, true, "", {kImageProgId}},
        {"no key", nullptr, {}, true, false, "<none>", {}},
    };
    for (const Row& row : rows) {
        for (const char* ext : {".png", "png"}) {
            SCOPED_TRACE(testing::Message() << row.name << " as " << ext);
            TestEnv env;
            if (row.owner)
                SetOwner(".png", row.owner);
            for (const std::string& id : row.listed)
                List(".png", id.c_str());
            EXPECT_EQ(UnassociateExtension(kImageProgId, ext, row.keep), row.result);
            EXPECT_EQ(Owner(".png"), row.ownerAfter);
            EXPECT_EQ(OpenWith(".png"), row.listedAfter);
        }
    }
}

TEST(FileTypes, ReleaseEmptiesOnlyOurOwnExtension) {
    TestEnv env;
    SetOwner(".gif", kOther);
    List(".gif", kImageProgId);
    EXPECT_FALSE(ReleaseExtension(kImageProgId, "gif", false));
    EXPECT_EQ(Owner(".gif"), kOther);
    EXPECT_EQ(OpenWith(".gif"), Names{kImageProgId});

    SetOwner(".gif", kImageProgId);
    EXPECT_TRUE(ReleaseExtension(kImageProgId, "gif", false));
    EXPECT_EQ(Owner(".gif"), "");
    EXPECT_EQ(OpenWith(".gif"), Names{kImageProgId});
    EXPECT_FALSE(ReleaseExtension(kImageProgId, "gif", true));  // nobody's now
    EXPECT_EQ(OpenWith(".gif"), Names{});
}

TEST(FileTypes, OpenWithListQueries) {
    TestEnv env;
    std::string found = "before";
    EXPECT_FALSE(FindOpenWithProgId(found, ".tga"));  // no list key
    EXPECT_FALSE(RemoveOpenWithProgId(kImageProgId, ".tga"));
    EXPECT_EQ(found, "before");

    // The key's unnamed default value is no ProgID.
    ASSERT_TRUE(RegSetString(HKEY_CLASSES_ROOT, ".tga\\OpenWithProgids", "", "x"));
    EXPECT_FALSE(GetOpenWithProgId(found, "tga"));
    EXPECT_FALSE(RemoveOpenWithProgId(kImageProgId, ".tga"));
    List(".tga", "Zed.File");
    List(".tga", kOther);
    EXPECT_TRUE(GetOpenWithProgId(found, "tga"));
    EXPECT_EQ(found, kOther);  // the enumeration's first
    EXPECT_TRUE(RemoveOpenWithProgId(kOther, "tga"));
    EXPECT_TRUE(FindOpenWithProgId(found, ".tga"));
    EXPECT_EQ(found, "Zed.File");
}

TEST(FileTypes, ClassesRootValueReadsTheDefaultText) {
    TestEnv env;
    std::string value = "before";
    EXPECT_FALSE(GetClassesRootValue(value, "bmp"));
    EXPECT_EQ(value, "before");
    ASSERT_TRUE(RegCreateKey(HKEY_CLASSES_ROOT, ".bmp"));
    EXPECT_TRUE(QueryClassesRootValue(value, "bmp"));  // a key without default: empty
    EXPECT_EQ(value, "");
    EXPECT_TRUE(IsExtensionOwnedBy("", ".bmp"));
    ASSERT_TRUE(RegSetDword(HKEY_CLASSES_ROOT, ".bmp", "", 7));
    EXPECT_FALSE(GetClassesRootValue(value, ".bmp"));
    EXPECT_FALSE(IsExtensionOwnedBy("", ".bmp"));
    SetOwner(".bmp", "Paint.Picture");
    EXPECT_TRUE(GetClassesRootValue(value, ".bmp"));
    EXPECT_EQ(value, "Paint.Picture");
}

TEST(FileTypes, WriteRegistryBinaryRefusesNullArguments) {
    TestEnv env;
    const BYTE data[] = {1, 2, 3};
    EXPECT_FALSE(WriteRegistryBinary(HKEY_CLASSES_ROOT, nullptr, "v", data, 3));
    EXPECT_FALSE(WriteRegistryBinary(HKEY_CLASSES_ROOT, "K\\S", nullptr, data, 3));
    EXPECT_FALSE(WriteRegistryBinary(HKEY_CLASSES_ROOT, "K\\S", "v", nullptr, 0));
    EXPECT_FALSE(RegKeyExists(HKEY_CLASSES_ROOT, "K"));
    EXPECT_TRUE(WriteRegistryBinary(HKEY_CLASSES_ROOT, "K\\S", "v", data, 3));
    std::vector<BYTE> stored;
    ASSERT_TRUE(RegQueryBinary(HKEY_CLASSES_ROOT, "K\\S", "v", stored));
    EXPECT_EQ(stored, (std::vector<BYTE>{1, 2, 3}));
}

TEST(FileTypes, DesktopMimeTypesByExtension) {
    const std::pair<const char*, const char*> rows[] = {
        {"jpg", "image/jpeg"}, {".JPEG", "image/jpeg"},
        {"png", "image/png"},  {"tif", "image/tiff"},
        {"dib", "image/bmp"},  {"jfif", ""},
        {"qvzz", ""},          {"", ""},
    };
    for (const auto& [ext, type] : rows)
        EXPECT_EQ(DesktopMimeTypeOfExtension(ext), type) << ext;
}

class DesktopAssociations : public ::testing::Test {
protected:
    void SetUp() override { MakeCoreApp(); }

    std::filesystem::path Entry() const { return DesktopApplicationsFolder() / kDesktopFileName; }
    // The value of a line "key=..." in the text, "<none>" when missing.
    static std::string Line(const std::string& text, const std::string& key, const std::string& section) {
        const auto start = text.find("[" + section + "]");
        if (start == std::string::npos)
            return "<none>";
        const auto end = text.find("\n[", start + 1);
        const auto at = text.find("\n" + key + "=", start);
        if (at == std::string::npos || at > end)
            return "<none>";
        const auto value = at + key.size() + 2;
        return text.substr(value, text.find('\n', value) - value);
    }

    TestEnv env;
    DesktopHome home{env};
};

constexpr const char* kOthersLines =
    "# kept as it is\n"
    "[Default Applications]\n"
    "text/plain=editor.desktop\n"
    "image/jpeg=imageviewer.desktop\n"
    "\n"
    "[Added Associations]\n"
    "image/jpeg=imageviewer.desktop;\n"
    "text/plain=editor.desktop;other.desktop;\n"
    "\n"
    "[Removed Associations]\n"
    "image/gif=imageviewer.desktop;\n";

TEST_F(DesktopAssociations, OwnedTypesOpenWithUsAndReleasedOnesGoBack) {
    EXPECT_EQ(DesktopApplicationsFolder(),
              std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "applications");
    EXPECT_EQ(DesktopMimeAppsFile(), std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "mimeapps.list");
    home.InstallProgram("imageviewer.desktop", "image/jpeg;image/gif;");
    std::filesystem::create_directories(DesktopMimeAppsFile().parent_path());
    std::ofstream(DesktopMimeAppsFile()) << kOthersLines;

    // .jpg and .png ours, .jpeg and .gif only offered, .jfif has no desktop type.
    AssociateExtension(kImageProgId, "jpg", true);
    AssociateExtension(kImageProgId, "png", true);
    AssociateExtension(kImageProgId, "jfif", true);
    AddOpenWithProgId(kImageProgId, "jpeg");
    AddOpenWithProgId(kImageProgId, "gif");
    SetOwner(".tif", kOther);
    ASSERT_TRUE(NotifyAssociationsChanged(kImageProgId));

    const std::string entry = DesktopHome::ReadText(Entry());
    // Only the types we own: a type merely offered must not make us its
    // default through the desktop's database.
    EXPECT_EQ(Line(entry, "MimeType", "Desktop Entry"), "image/jpeg;image/png;");
    EXPECT_EQ(Line(entry, "Exec", "Desktop Entry"),
              QCoreApplication::applicationFilePath().toStdString() + " %F");
    EXPECT_EQ(Line(entry, "Type", "Desktop Entry"), "Application");
    std::string list = DesktopHome::ReadText(DesktopMimeAppsFile());
    EXPECT_EQ(Line(list, "image/jpeg", "Default Applications"), kDesktopFileName);
    EXPECT_EQ(Line(list, "image/png", "Default Applications"), kDesktopFileName);
    EXPECT_EQ(Line(list, "image/gif", "Default Applications"), "<none>");
    EXPECT_EQ(Line(list, "image/tiff", "Default Applications"), "<none>");
    EXPECT_EQ(Line(list, "image/jpeg", "Added Associations"), "imageviewer.desktop;quorvista.desktop;");
    EXPECT_EQ(Line(list, "image/gif", "Added Associations"), "quorvista.desktop;");
    EXPECT_EQ(Line(list, "image/png", "Added Associations"), "quorvista.desktop;");
    for (const char* kept :
         {"# kept as it is\n", "text/plain=editor.desktop\n", "text/plain=editor.desktop;other.desktop;\n",
          "[Removed Associations]\nimage/gif=imageviewer.desktop;\n"})
        EXPECT_NE(list.find(kept), std::string::npos) << kept;
    EXPECT_TRUE(std::filesystem::exists(DesktopApplicationsFolder() / "mimeinfo.cache") ||
                !DesktopHome::HasTool("update-desktop-database"));

    // Nothing changed: the files are not rewritten.
    const auto inode = [](const std::filesystem::path& p) {
        struct stat s {};
        ::stat(p.c_str(), &s);
        return s.st_ino;
    };
    const auto listInode = inode(DesktopMimeAppsFile());
    const auto entryInode = inode(Entry());
    ASSERT_TRUE(UpdateDesktopAssociations(kImageProgId));
    EXPECT_EQ(inode(DesktopMimeAppsFile()), listInode);
    EXPECT_EQ(inode(Entry()), entryInode);

    if (DesktopHome::HasTool("xdg-mime")) {
        EXPECT_EQ(home.QueryDefault("image/jpeg"), kDesktopFileName);
    }

    // .jpeg becomes ours, .jpg goes back: image/jpeg stays ours while one of them is.
    AssociateExtension(kImageProgId, "jpeg", true);
    UnassociateExtension(kImageProgId, "jpg", true);
    ASSERT_TRUE(UpdateDesktopAssociations(kImageProgId));
    list = DesktopHome::ReadText(DesktopMimeAppsFile());
    EXPECT_EQ(Line(list, "image/jpeg", "Default Applications"), kDesktopFileName);

    // Both given up: the other program listed for the type takes it, and a
    // type nobody else is listed for has no default any more. Still offered.
    UnassociateExtension(kImageProgId, "jpeg", true);
    UnassociateExtension(kImageProgId, "png", true);
    ASSERT_TRUE(NotifyAssociationsChanged(kImageProgId));  // the desktop's database follows
    list = DesktopHome::ReadText(DesktopMimeAppsFile());
    EXPECT_EQ(Line(list, "image/jpeg", "Default Applications"), "imageviewer.desktop");
    EXPECT_EQ(Line(list, "image/png", "Default Applications"), "<none>");
    EXPECT_EQ(Line(list, "image/jpeg", "Added Associations"), "imageviewer.desktop;quorvista.desktop;");
    EXPECT_EQ(Line(list, "image/png", "Added Associations"), "quorvista.desktop;");
    EXPECT_EQ(Line(DesktopHome::ReadText(Entry()), "MimeType", "Desktop Entry"), "<none>");
    if (DesktopHome::HasTool("xdg-mime")) {
        EXPECT_EQ(home.QueryDefault("image/jpeg"), "imageviewer.desktop");
        EXPECT_EQ(home.QueryDefault("image/png"), "");
    }

    // Out of the open-with lists too: our entry leaves the added associations.
    RemoveOpenWithProgId(kImageProgId, "jpeg");
    RemoveOpenWithProgId(kImageProgId, "jpg");
    RemoveOpenWithProgId(kImageProgId, "png");
    ASSERT_TRUE(UpdateDesktopAssociations(kImageProgId));
    list = DesktopHome::ReadText(DesktopMimeAppsFile());
    EXPECT_EQ(Line(list, "image/jpeg", "Added Associations"), "imageviewer.desktop;");
    EXPECT_EQ(Line(list, "image/png", "Added Associations"), "<none>");
    EXPECT_EQ(Line(list, "image/gif", "Added Associations"), "quorvista.desktop;");
    EXPECT_EQ(Line(DesktopHome::ReadText(Entry()), "MimeType", "Desktop Entry"), "<none>");
}

TEST_F(DesktopAssociations, OurEntryKeepsKeysItDoesNotSetAndPassesValidation) {
    std::filesystem::create_directories(DesktopApplicationsFolder());
    std::ofstream(Entry())
        << "[Desktop Entry]\nName=Old\nIcon=quorvista\nName[fr]=Quorvista FR\nExec=/old/Quorvist\n"
           "\n[X-Quorvista Extra]\nExec=/old/Quorvist --new\n";
    AssociateExtension(kImageProgId, "tiff", true);
    ASSERT_TRUE(UpdateDesktopAssociations(kImageProgId));
    const std::string entry = DesktopHome::ReadText(Entry());
    EXPECT_EQ(Line(entry, "Name", "Desktop Entry"), "Quorvista");
    EXPECT_EQ(Line(entry, "Icon", "Desktop Entry"), "quorvista");
    EXPECT_EQ(Line(entry, "Name[fr]", "Desktop Entry"), "Quorvista FR");
    EXPECT_EQ(Line(entry, "Exec", "Desktop Entry"),
              DesktopExecLine(QCoreApplication::applicationFilePath().toStdString()));
    EXPECT_EQ(Line(entry, "MimeType", "Desktop Entry"), "image/tiff;");
    EXPECT_EQ(Line(entry, "Exec", "X-Quorvista Extra"), "/old/Quorvist --new");
    // The mimeapps list is made when there was none.
    EXPECT_EQ(Line(DesktopHome::ReadText(DesktopMimeAppsFile()), "image/tiff", "Default Applications"),
              kDesktopFileName);
    if (!DesktopHome::HasTool("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate is not installed";
    int exitCode = -1;
    const std::string output =
        home.Run("desktop-file-validate", {QString::fromStdString(Entry().string())}, exitCode);
    EXPECT_EQ(exitCode, 0) << output;
}

TEST(FileTypes, ExecLineQuotesOnlyPathsThatNeedIt) {
    const std::pair<const char*, const char*> rows[] = {
        {"/usr/bin/Quorvist", "/usr/bin/Quorvist %F"},
        {"/opt/My Apps/Quorvist", "\"/opt/My Apps/Quorvist\" %F"},
        // Inside quotes " ` $ \\ take a backslash, which the value escapes once more; % doubles.
        {"/a$b/x\"y", "\"/a\\\\$b/x\\\\\"y\" %F"},
        {"/a\\b", "\"/a\\\\\\\\b\" %F"},
        {"/100%/Quorvist", "/100%%/Quorvist %F"},
    };
    for (const auto& [path, line] : rows)
        EXPECT_EQ(DesktopExecLine(path), line) << path;
}

}  // namespace

}  // namespace file_types_test
