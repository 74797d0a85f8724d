/*
 * Checks the shell helpers and file mapping against real files in a temporary environment. Paths
 * are turned into item id lists, taken apart, joined and turned back into text; hand-built byte
 * lists cover shapes that ParseShellPath does not produce here. Further tests follow shortcuts,
 * renames, the trash and mapped views through their effect on the disk. Every list received from a
 * helper is held in a List, which frees it.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "common/Files.h"
#include "common/Shell.h"
#include "platform/testing/TestEnv.h"

namespace {
// Lets unique_ptr release lists through ShellFree instead of delete.
struct ListDeleter {
    void operator()(ITEMIDLIST* p) const { ShellFree(p); }
};
using List = std::unique_ptr<ITEMIDLIST, ListDeleter>;
}  // namespace

TEST(Shell, ItemIdListsHoldPathComponents) {
    TestEnv env;
    const auto dir = env.Dir("a b");
    std::ofstream(dir / "sea.jpg") << "x";
    const std::string path = (dir / "sea.jpg").string();
    // The attributes go in as a question and come out as the answer: a plain file loses
    // SFGAO_FOLDER and keeps SFGAO_FILESYSTEM.
    DWORD attributes = SFGAO_FOLDER | SFGAO_FILESYSTEM, eaten = 0;
    List list(ParseShellPath(path, &attributes, &eaten));
    ASSERT_TRUE(list);
    EXPECT_EQ(attributes, SFGAO_FILESYSTEM);
    EXPECT_EQ(eaten, path.size());
    std::string back;
    ASSERT_TRUE(GetPathFromItemIdList(list.get(), back));
    EXPECT_EQ(back, path);

    // Size: each item's count (name + 2) plus the terminator.
    UINT expected = 2, items = 0;
    // Iterating an absolute path yields "/" first, which gets no item of its own. For example,
    // /tmp/sea.jpg would need 2 + (3 + 2) + (7 + 2) = 16 bytes.
    for (const auto& part : std::filesystem::path(path)) {
        if (part != "/") {
            expected += static_cast<UINT>(part.string().size()) + 2;
            ++items;
        }
    }
    EXPECT_EQ(ItemIdListSize(list.get()), expected);
    UINT walked = 0;
    // NextItemId returns null only when it stands on the terminator, so the loop counts each item
    // once and leaves the terminator out.
    for (LPCITEMIDLIST it = list.get(); NextItemId(it); it = NextItemId(it))
        ++walked;
    EXPECT_EQ(walked, items);
    EXPECT_EQ(ItemIdListSize(nullptr), 0u);

    // The first item copied alone, then the lists joined again.
    List first(CopyItemId(list.get()));
    // An item's count includes its own two bytes, so a copied item needs just two more for the
    // terminator.
    EXPECT_EQ(ItemIdListSize(first.get()), list->mkid.cb + 2u);
    // With a null first list the result is a copy of the second. The reverse is not allowed: a
    // null second list gives null, as checked below.
    List rest(ConcatItemIds(nullptr, NextItemId(list.get())));
    List joined(ConcatItemIds(first.get(), rest.get()));
    ASSERT_EQ(ItemIdListSize(joined.get()), ItemIdListSize(list.get()));
    EXPECT_EQ(std::memcmp(joined.get(), list.get(), ItemIdListSize(list.get())), 0);
    EXPECT_EQ(ConcatItemIds(first.get(), nullptr), nullptr);

    std::string name;
    EXPECT_TRUE(GetShellDisplayName("", list.get(), SHGDN_FORPARSING, name));
    EXPECT_EQ(name, path);
    EXPECT_TRUE(GetShellDisplayName("", list.get(), SHGDN_NORMAL, name));
    EXPECT_EQ(name, "sea.jpg");
    // Relative to a folder: the item's path below it.
    List tail(ConcatItemIds(nullptr, reinterpret_cast<LPCITEMIDLIST>(
                                         reinterpret_cast<const BYTE*>(list.get()) +
                                         ItemIdListSize(list.get()) - 2 - std::strlen("sea.jpg") - 2)));
    // The tail was found by stepping back from the end of the list over the terminator (2 bytes),
    // the name "sea.jpg" (7) and its count (2). It therefore holds the last item alone.
    EXPECT_TRUE(GetShellDisplayName(dir.string(), tail.get(), SHGDN_FORPARSING, name));
    EXPECT_EQ(name, path);
    // SHGDN_INFOLDER leaves the folder out, even when a parsing name is asked for.
    EXPECT_TRUE(GetShellDisplayName(dir.string(), tail.get(), SHGDN_FORPARSING | SHGDN_INFOLDER, name));
    EXPECT_EQ(name, "sea.jpg");
    EXPECT_FALSE(GetShellDisplayName("", nullptr, SHGDN_NORMAL, name));

    // A path that does not exist and one that is not absolute both give null, and both out
    // pointers may be null.
    EXPECT_EQ(ParseShellPath((dir / "none").string(), nullptr, nullptr), nullptr);
    EXPECT_EQ(ParseShellPath("relative", nullptr, nullptr), nullptr);
    attributes = SFGAO_FOLDER | SFGAO_FILESYSANCESTOR;
    List folder(ParseShellPath(dir.string(), &attributes, nullptr));
    EXPECT_EQ(attributes, SFGAO_FOLDER | SFGAO_FILESYSANCESTOR);
}

// The browser's desktop names "/" by an empty item and a volume by one item
// holding its whole path: neither may double or lose a separator.
TEST(Shell, EmptyItemsAddNoComponent) {
    // Counts are two bytes, low byte first. The first item has count 2 and no name, the second has
    // 5 = 2 + 3 for "etc", and two zero bytes end the list.
    const BYTE rootThenEtc[] = {2, 0, 5, 0, 'e', 't', 'c', 0, 0};
    const auto* list = reinterpret_cast<LPCITEMIDLIST>(rootThenEtc);
    std::string text;
    ASSERT_TRUE(GetPathFromItemIdList(list, text));
    EXPECT_EQ(text, "/etc");
    EXPECT_EQ(ItemIdListSize(list), sizeof rootThenEtc);
    ASSERT_NE(NextItemId(list), nullptr);
    EXPECT_EQ(NextItemId(list)->mkid.cb, 5);
    EXPECT_TRUE(GetShellDisplayName("", list, SHGDN_NORMAL, text));
    EXPECT_EQ(text, "etc");

    // CopyItemId takes just the first item, here the empty one, which must read as "/".
    List root(CopyItemId(list));
    ASSERT_TRUE(GetPathFromItemIdList(root.get(), text));
    EXPECT_EQ(text, "/");
    EXPECT_TRUE(GetShellDisplayName("", root.get(), SHGDN_NORMAL, text));
    EXPECT_EQ(text, "/");
    // Folder "/" joined with an empty item must not become "//".
    EXPECT_TRUE(GetShellDisplayName("/", root.get(), SHGDN_FORPARSING, text));
    EXPECT_EQ(text, "/");

    // Count 11 is 2 + 9 for "media/usb", whose inner slash stays as it is; count 6 is 2 + 4 for
    // "DCIM".
    const BYTE volumeThenDcim[] = {11,  0, 'm', 'e', 'd', 'i', 'a', '/', 'u', 's',
                                   'b', 6, 0,   'D', 'C', 'I', 'M', 0,   0};
    ASSERT_TRUE(GetPathFromItemIdList(reinterpret_cast<LPCITEMIDLIST>(volumeThenDcim), text));
    EXPECT_EQ(text, "/media/usb/DCIM");
}

TEST(Shell, ShortcutsRenamesAndTheTrash) {
    TestEnv env;
    const auto pics = env.Dir("pics"), desk = env.Dir("Desktop");
    std::ofstream(pics / "sea.jpg") << "sea";
    ASSERT_TRUE(CreateShortcut((pics / "sea.jpg").string(), desk.string()));
    const auto link = desk / "Shortcut to sea.jpg.lnk";
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), pics / "sea.jpg");
    EXPECT_TRUE(CreateShortcut((pics / "sea.jpg").string(), desk.string() + "/"));  // replaces the old link
    EXPECT_FALSE(CreateShortcut((pics / "sea.jpg").string(), (env.Root() / "nofolder").string()));

    std::ofstream(pics / "b.jpg") << "b";
    // The new path comes before the old one. An existing target is refused, not overwritten.
    EXPECT_FALSE(ShellRenameFile(nullptr, (pics / "b.jpg").string(), (pics / "sea.jpg").string()));  // exists
    EXPECT_TRUE(ShellRenameFile(nullptr, (pics / "c.jpg").string(), (pics / "sea.jpg").string()));
    EXPECT_TRUE(std::filesystem::exists(pics / "c.jpg"));
    // This fails because the rename above already took sea.jpg away.
    EXPECT_FALSE(ShellRenameFile(nullptr, (pics / "d.jpg").string(), (pics / "sea.jpg").string()));

    ASSERT_TRUE(ShellDeleteFile(nullptr, (pics / "c.jpg").string()));
    EXPECT_FALSE(std::filesystem::exists(pics / "c.jpg"));
    // Deleting moves the file into the trash below the test's own root, so a second delete finds
    // nothing.
    EXPECT_TRUE(std::filesystem::exists(env.Root() / "data" / "Trash" / "files" / "c.jpg"));
    EXPECT_FALSE(ShellDeleteFile(nullptr, (pics / "c.jpg").string()));
}

TEST(Files, MappingReadsAndWritesTheFile) {
    TestEnv env;
    const auto file = env.Dir("m") / "data.bin";
    std::ofstream(file) << "hello";
    const int fd = ::open(file.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    HFILEMAPPING mapping = 0;
    // Length 0 maps the whole file. The mapping value comes back as the mapped length, 5 here, and
    // UnmapFile takes it and resets it to 0.
    auto* view = static_cast<char*>(MapFile(fd, mapping, 0, false));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(mapping, 5u);
    EXPECT_EQ(std::string(view, 5), "hello");
    view[0] = 'j';
    UnmapFile(mapping, view);
    EXPECT_EQ(mapping, 0u);
    // The 'j' written through the first view shows up in this new one, so the change reached the
    // file. Only the 3 bytes asked for are mapped.
    auto* ro = static_cast<char*>(MapFileView(fd, mapping, 3, true));
    ASSERT_NE(ro, nullptr);
    EXPECT_EQ(std::string(ro, 3), "jel");
    UnmapFile(mapping, ro);
    ::close(fd);

    // An empty file has nothing to map, so the call returns null and leaves mapping at 0.
    const int empty = ::open((file.string() + "0").c_str(), O_RDWR | O_CREAT, 0600);
    EXPECT_EQ(MapFile(empty, mapping, 0, true), nullptr);
    EXPECT_EQ(mapping, 0u);
    ::close(empty);
    EXPECT_EQ(MapFile(-1, mapping, 4, true), nullptr);
}
