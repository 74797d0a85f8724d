/*
 * Checks how the program withdraws from the desktop: its id leaves the MIME association list, and
 * its desktop entry is deleted. Each test creates a TestEnv first, writes the files as a user
 * might have them, calls the function and compares what is left on disk. The entries of other
 * programs, and files reached through a link, must survive.
 */
#include "platform/DesktopAssociations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/testing/TestEnv.h"

namespace desktop_associations_test {

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // caller goes on. Existing contents are replaced.
    std::ofstream(path, std::ios::binary) << text;
}

TEST(DesktopAssociations, ReleasingATypeDropsOnlyOurIdAndHandsTheDefaultOn) {
    TestEnv env;
    // The extension is accepted with or without its dot; both forms are used here and in the
    // release calls.
    const std::string png = DesktopMimeTypeOfExtension("png");
    const std::string jpeg = DesktopMimeTypeOfExtension(".jpg");
    ASSERT_FALSE(png.empty());
    ASSERT_FALSE(jpeg.empty());
    const fs::path list = env.Root() / "config" / "mimeapps.list";
    // For png another program is listed beside our id; for jpeg ours is the only one. This gives
    // one type a successor and leaves the other without any.
    WriteText(list, "# mine\n[Default Applications]\n" + png + "=quorvista.desktop\n" + jpeg +
                        "=quorvista.desktop\n\n[Added Associations]\n" + png +
                        "=other.desktop;quorvista.desktop;\n" + jpeg + "=quorvista.desktop;\n");
    EXPECT_TRUE(ReleaseDesktopMimeType("png"));
    EXPECT_TRUE(ReleaseDesktopMimeType(".jpg"));
    // The png default passes to the remaining program. Both jpeg lines disappear, since no id is
    // left for them, while the user's comment and the blank line stay.
    EXPECT_EQ(ReadText(list), "# mine\n[Default Applications]\n" + png +
                                  "=other.desktop\n\n[Added Associations]\n" + png + "=other.desktop;\n");
    // Unknown types have nothing to release; the file is left as it is.
    EXPECT_TRUE(ReleaseDesktopMimeType("no-such-extension-here"));
}

TEST(DesktopAssociations, RemovingOurEntryNeverFollowsALink) {
    TestEnv env;
    const fs::path entry = DesktopApplicationsFolder() / kDesktopFileName;
    EXPECT_TRUE(RemoveDesktopEntry());  // none there
    WriteText(entry, "[Desktop Entry]\n");
    WriteText(DesktopApplicationsFolder() / "other.desktop", "other");
    EXPECT_TRUE(RemoveDesktopEntry());
    EXPECT_FALSE(fs::exists(entry));
    const fs::path target = env.Root() / "elsewhere.desktop";
    WriteText(target, "keep");
    fs::create_symlink(target, entry);
    EXPECT_TRUE(RemoveDesktopEntry());
    // symlink_status looks at the link itself. A plain exists() follows it, and would also report
    // false for a link left dangling.
    EXPECT_FALSE(fs::exists(fs::symlink_status(entry)));
    EXPECT_EQ(ReadText(target), "keep");
    // A folder under the entry's name is not ours to delete, so the call fails and leaves it in
    // place.
    fs::create_directory(entry);
    EXPECT_FALSE(RemoveDesktopEntry());
    EXPECT_TRUE(fs::is_directory(entry));
    EXPECT_EQ(ReadText(DesktopApplicationsFolder() / "other.desktop"), "other");
}

}  // namespace

}  // namespace desktop_associations_test
