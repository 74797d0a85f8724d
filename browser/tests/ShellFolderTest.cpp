// The shell namespace over the file system: the desktop's children and their
// fixed order, enumeration with hidden names left out, attributes, names,
// the column comparison, binding, parsing and renaming, on temporary folders.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <QStorageInfo>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "browser/ShellFolder.h"
#include "platform/testing/TestEnv.h"

namespace shell_folder_test {

// An item list belongs to the shell allocator, so unique_ptr hands it to ShellFree, the
// counterpart of the ShellAlloc in OneItemList. Plain delete would not match that allocation.
struct ListDeleter {
    void operator()(ITEMIDLIST* p) const { ShellFree(p); }
};
using List = std::unique_ptr<ITEMIDLIST, ListDeleter>;

// A folder object is given up through Release, not delete. unique_ptr skips its deleter for a null
// pointer, so a failed bind needs no check here.
struct FolderReleaser {
    void operator()(C_ShellFolder* folder) const { folder->Release(); }
};
using Folder = std::unique_ptr<C_ShellFolder, FolderReleaser>;

// Lists a folder and takes ownership of every returned item, so that a failing expectation cannot
// leak them. The result of EnumObjects goes to ok when the caller passes one; otherwise a failed
// enumeration looks the same as an empty folder.
std::vector<List> Enumerate(C_ShellFolder& folder, DWORD flags, bool* ok = nullptr) {
    std::vector<LPITEMIDLIST> raw;
    const bool result = folder.EnumObjects(flags, raw);
    if (ok)
        *ok = result;
    std::vector<List> items;
    for (LPITEMIDLIST item : raw)
        items.emplace_back(item);
    return items;
}

// Names keep the positions of their items: a name that cannot be read fails the test without
// ending it, and still takes its place in the vector.
std::vector<std::string> Names(C_ShellFolder& folder, const std::vector<List>& items) {
    std::vector<std::string> names;
    for (const List& item : items) {
        std::string name;
        EXPECT_TRUE(folder.GetDisplayNameOf(item.get(), SHGDN_NORMAL, name));
        names.push_back(name);
    }
    return names;
}

// Builds a list of one item by hand: a 16-bit size that counts itself, the name without a closing
// zero, then two bytes that end the list. "a.jpg" gives cb = 7 in a block of 9 bytes. The last two
// bytes are not written here, so the list relies on ShellAlloc handing out zeroed memory.
List OneItemList(const std::string& name) {
    auto* block = static_cast<BYTE*>(ShellAlloc(name.size() + 4));
    // The size field has 16 bits, so a name may hold at most 65533 bytes before cb wraps.
    const WORD cb = static_cast<WORD>(name.size() + 2);
    std::memcpy(block, &cb, 2);
    std::memcpy(block + 2, name.data(), name.size());
    return List(reinterpret_cast<LPITEMIDLIST>(block));
}

// The payloads of a list's items.
std::vector<std::string> Items(LPCITEMIDLIST list) {
    std::vector<std::string> items;
    // A size below 2 ends the list. An item of exactly 2 is valid and has an empty payload, which
    // is how "/" appears, so the subtraction of the size field cannot go below zero.
    for (LPCITEMIDLIST at = list; at && at->mkid.cb >= 2; at = NextItemId(at))
        items.emplace_back(reinterpret_cast<const char*>(at->mkid.abID), at->mkid.cb - 2u);
    return items;
}

// Sets access and modification time alike, in whole seconds. The ASSERT leaves only this helper;
// the calling test goes on, marked as failed.
void SetTime(const std::filesystem::path& path, time_t when) {
    const utimbuf times{when, when};
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
}

// Gives each test its own desktop folder, from which other folders are reached by parsing a path
// and binding to the list.
class ShellFolderTest : public TempFolderTest {
protected:
    // A fatal failure in SetUp keeps googletest from running the test body, so the tests may use
    // desktop_ without checking it.
    void SetUp() override {
        desktop_.reset(C_ShellFolder::GetDesktopFolder());
        ASSERT_TRUE(desktop_);
    }
    // The folder of dir_, bound through the desktop.
    Folder Bind(const std::filesystem::path& path) {
        // The list is needed only for the binding and is freed on return. A path that does not
        // parse gives a null folder, so callers assert the result before they use it.
        List list(desktop_->ParseDisplayName(path.string()));
        if (!list)
            return nullptr;
        return Folder(desktop_->BindToFolder(list.get()));
    }
    Folder desktop_;
};

// Positions carry the meaning here: 0 is the home folder, 1 is "/", and from 2 on come the
// volumes. Which volumes exist depends on the machine, so they are checked by their properties,
// and there may be none.
TEST_F(ShellFolderTest, DesktopHoldsHomeThenRootThenVolumes) {
    const std::string home = (env_.Root() / "home").string();
    const std::vector<List> children = Enumerate(*desktop_, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS);
    // Has to be fatal, because places 0 and 1 are read below without a further check.
    ASSERT_GE(children.size(), 2u);
    std::vector<std::string> paths;
    for (const List& child : children) {
        EXPECT_EQ(Items(child.get()).size(), 1u) << "one item per desktop child";
        std::string path;
        ASSERT_TRUE(desktop_->GetDisplayNameOf(child.get(), SHGDN_FORPARSING, path));
        // The relative list is the absolute one.
        std::string fromList;
        List absolute(ConcatItemIds(nullptr, child.get()));
        ASSERT_TRUE(GetPathFromItemIdList(absolute.get(), fromList));
        EXPECT_EQ(fromList, path);
        paths.push_back(path);
    }
    EXPECT_EQ(paths[0], home);
    EXPECT_EQ(paths[1], "/");
    const std::vector<std::string> names = Names(*desktop_, children);
    EXPECT_EQ(names[0], "home");
    EXPECT_EQ(names[1], "/");
    // Volumes follow by path, each a ready mount other than "/".
    const std::vector<std::string> volumes(paths.begin() + 2, paths.end());
    EXPECT_TRUE(std::is_sorted(volumes.begin(), volumes.end()));
    for (const std::string& volume : volumes) {
        EXPECT_NE(volume, "/");
        const QStorageInfo info(QString::fromStdString(volume));
        EXPECT_TRUE(info.isReady()) << volume;
        // The root path of the storage equals the path itself only for a mount point; a folder
        // inside a mount would report the mount's path instead.
        EXPECT_EQ(info.rootPath().toStdString(), volume);
        EXPECT_NE(info.fileSystemType(), "proc") << volume;
        EXPECT_NE(info.fileSystemType(), "sysfs") << volume;
    }
    // Only folders: asked for files alone, the desktop lists nothing.
    EXPECT_TRUE(Enumerate(*desktop_, SHCONTF_NONFOLDERS).empty());

    // The fixed order survives a sort by any column.
    std::vector<LPCITEMIDLIST> order;
    // The input starts reversed, so a comparison that does nothing cannot pass merely because the
    // items were in order already.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        order.push_back(it->get());
    for (int column = SHELL_COLUMN_NAME; column <= SHELL_COLUMN_MODIFIED; ++column) {
        std::vector<LPCITEMIDLIST> sorted = order;
        std::sort(sorted.begin(), sorted.end(), [&](LPCITEMIDLIST a, LPCITEMIDLIST b) {
            return desktop_->CompareIDs(column, a, b, nullptr) < 0;
        });
        // The sort moves pointers, not lists, so comparing addresses shows that the very same item
        // is back in its place.
        for (std::size_t i = 0; i < sorted.size(); ++i)
            EXPECT_EQ(sorted[i], children[i].get()) << "column " << column << " place " << i;
    }

    // Top-level items are folders named by their paths, which they keep; the
    // home folder's parent is writable here, so it could be moved or deleted
    // (the tree refuses that by its place), "/" has no parent.
    for (const List& child : children) {
        // The variable goes in as the mask of flags asked for and comes back as the flags that
        // hold. CANMOVE is added to the mask because the checks below look for it.
        DWORD attributes = kFolderTreeAttributes | SFGAO_CANMOVE;
        ASSERT_TRUE(desktop_->GetAttributesOf(child.get(), attributes));
        EXPECT_TRUE(attributes & SFGAO_FOLDER);
        EXPECT_FALSE(attributes & SFGAO_CANRENAME);
        // The loop runs by reference, so the address tells which place the child has.
        if (&child == &children[0]) {
            EXPECT_EQ(attributes & (SFGAO_CANDELETE | SFGAO_CANMOVE), SFGAO_CANDELETE | SFGAO_CANMOVE);
        }
        if (&child == &children[1]) {
            EXPECT_EQ(attributes & (SFGAO_CANDELETE | SFGAO_CANMOVE), 0u);
        }
        LPITEMIDLIST renamed = nullptr;
        EXPECT_FALSE(desktop_->SetNameOf(nullptr, child.get(), "other", 0, &renamed));
        EXPECT_EQ(renamed, nullptr);
    }
    // The home folder has a sub-folder (Desktop); the flag is reported.
    DWORD attributes = SFGAO_HASSUBFOLDER;
    ASSERT_TRUE(desktop_->GetAttributesOf(children[0].get(), attributes));
    EXPECT_EQ(attributes, SFGAO_HASSUBFOLDER);
}

// Hidden means a name with a leading dot, for files and folders alike.
TEST_F(ShellFolderTest, EnumeratesWithoutHiddenNames) {
    WriteText(Path("a.jpg"), "abc");
    WriteText(Path(".hidden.jpg"), "x");
    std::filesystem::create_directory(Path("sub"));
    std::filesystem::create_directory(Path(".cache"));
    std::filesystem::create_symlink(Path("sub"), Path("link"));
    Folder folder = Bind(dir_);
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->GetPath(), dir_.string());

    // The order in which a folder enumerates is not under test, so names are sorted by byte value
    // first; a dot sorts before letters, which puts ".cache" ahead of "a.jpg".
    const auto sorted = [&](DWORD flags) {
        std::vector<std::string> names = Names(*folder, Enumerate(*folder, flags));
        std::sort(names.begin(), names.end());
        return names;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(sorted(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS), (V{"a.jpg", "link", "sub"}));
    EXPECT_EQ(sorted(SHCONTF_FOLDERS), (V{"link", "sub"})) << "a link to a folder is a folder";
    EXPECT_EQ(sorted(SHCONTF_NONFOLDERS), (V{"a.jpg"}));
    EXPECT_EQ(sorted(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN),
              (V{".cache", ".hidden.jpg", "a.jpg", "link", "sub"}));

    // Names of an item.
    List item = OneItemList("a.jpg");
    std::string name;
    ASSERT_TRUE(folder->GetDisplayNameOf(item.get(), SHGDN_FORPARSING, name));
    EXPECT_EQ(name, Path("a.jpg").string());
    // With SHGDN_INFOLDER added, the parsing name is relative to its folder, where
    // SHGDN_FORPARSING alone gave the full path.
    ASSERT_TRUE(folder->GetDisplayNameOf(item.get(), SHGDN_FORPARSING | SHGDN_INFOLDER, name));
    EXPECT_EQ(name, "a.jpg");
    EXPECT_FALSE(folder->GetDisplayNameOf(nullptr, SHGDN_NORMAL, name));

    // A folder that went away cannot be enumerated.
    Folder gone = Bind(Path("sub"));
    ASSERT_TRUE(gone);
    // Removing the link deletes only the link itself. Then "sub" goes while the gone folder is
    // still bound to it, so the failure must come from the enumeration and not from the binding.
    std::filesystem::remove(Path("link"));
    std::filesystem::remove(Path("sub"));
    // Starts as true, so that the false expected below has to come from EnumObjects.
    bool ok = true;
    EXPECT_TRUE(Enumerate(*gone, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, &ok).empty());
    EXPECT_FALSE(ok);
}

TEST_F(ShellFolderTest, AttributesFromTheFileSystem) {
    WriteText(Path("a.jpg"), "abc");
    WriteText(Path(".b.jpg"), "abc");
    std::filesystem::create_directories(Path("full/inner"));
    std::filesystem::create_directory(Path("empty"));
    // A folder whose only sub-folder is hidden must not report SFGAO_HASSUBFOLDER, or the expected
    // flags of "empty" would not match.
    std::filesystem::create_directory(Path("empty/.only-hidden"));
    std::filesystem::create_symlink(Path("a.jpg"), Path("a.lnk"));
    Folder folder = Bind(dir_);
    ASSERT_TRUE(folder);

    // All entries share the flags for a file system item that can be copied, linked, renamed,
    // deleted and moved. What differs is added by a leading dot, a symbolic link, being a folder,
    // and having a visible sub-folder.
    struct Case {
        const char* name;
        DWORD expected;
    } cases[] = {
        {"a.jpg", SFGAO_FILESYSTEM | SFGAO_CANCOPY | SFGAO_CANLINK | SFGAO_CANRENAME | SFGAO_CANDELETE |
                      SFGAO_CANMOVE},
        {".b.jpg", SFGAO_FILESYSTEM | SFGAO_CANCOPY | SFGAO_CANLINK | SFGAO_CANRENAME | SFGAO_CANDELETE |
                       SFGAO_CANMOVE | SFGAO_HIDDEN | SFGAO_GHOSTED},
        {"a.lnk", SFGAO_FILESYSTEM | SFGAO_CANCOPY | SFGAO_CANLINK | SFGAO_CANRENAME | SFGAO_CANDELETE |
                      SFGAO_CANMOVE | SFGAO_LINK},
        {"full", SFGAO_FILESYSTEM | SFGAO_CANCOPY | SFGAO_CANLINK | SFGAO_CANRENAME | SFGAO_CANDELETE |
                     SFGAO_CANMOVE | SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_DROPTARGET |
                     SFGAO_HASSUBFOLDER},
        {"empty", SFGAO_FILESYSTEM | SFGAO_CANCOPY | SFGAO_CANLINK | SFGAO_CANRENAME | SFGAO_CANDELETE |
                      SFGAO_CANMOVE | SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_DROPTARGET},
    };
    for (const Case& c : cases) {
        List item = OneItemList(c.name);
        // Asking for every bit makes any flag beyond the expected ones show up in the exact
        // comparison.
        DWORD attributes = 0xFFFFFFFF;
        ASSERT_TRUE(folder->GetAttributesOf(item.get(), attributes)) << c.name;
        EXPECT_EQ(attributes, c.expected) << c.name;
        // Only what is asked for comes back.
        attributes = SFGAO_FOLDER;
        ASSERT_TRUE(folder->GetAttributesOf(item.get(), attributes));
        EXPECT_EQ(attributes, c.expected & SFGAO_FOLDER) << c.name;
    }
    // For a name that does not exist the call fails and also clears the mask, so a caller that
    // ignores the result does not read its own request as an answer.
    List missing = OneItemList("missing.jpg");
    DWORD attributes = kFileListAttributes;
    EXPECT_FALSE(folder->GetAttributesOf(missing.get(), attributes));
    EXPECT_EQ(attributes, 0u);
}

// Checks the sign of the comparison for each column, with the arguments in both orders. Folders
// come before files in every column, and ties are settled by name.
TEST_F(ShellFolderTest, ComparesByNameSizeTypeAndTime) {
    // a.jpg: 3 bytes, oldest; B.png: 1 byte, newest; c.jpg: 2 bytes; folder z.
    WriteText(Path("a.jpg"), "abc");
    // The capital matters: by byte value "B" (66) comes before "a" (97), so a case-sensitive
    // comparison would reverse the expected order.
    WriteText(Path("B.png"), "b");
    WriteText(Path("c.jpg"), "cc");
    // Has the size and, further down, the time of c.jpg, so that only the name can decide between
    // the two.
    WriteText(Path("d.jpg"), "cc");
    std::filesystem::create_directory(Path("z"));
    // Times are set after all the writing, since a write would renew them. Folder z keeps its
    // recent creation time and is still expected before the old a.jpg, which shows that folders
    // lead whatever their time.
    SetTime(Path("a.jpg"), 1000000000);
    SetTime(Path("B.png"), 1300000000);
    SetTime(Path("c.jpg"), 1200000000);
    SetTime(Path("d.jpg"), 1200000000);
    Folder folder = Bind(dir_);
    ASSERT_TRUE(folder);

    struct Case {
        int column;
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {SHELL_COLUMN_NAME, "a.jpg", "B.png", -1},  // case-insensitive
        {SHELL_COLUMN_NAME, "B.png", "c.jpg", -1},
        {SHELL_COLUMN_NAME, "z", "a.jpg", -1},  // folders first
        {SHELL_COLUMN_NAME, "c.jpg", "c.jpg", 0},
        {SHELL_COLUMN_SIZE, "B.png", "a.jpg", -1},
        {SHELL_COLUMN_SIZE, "a.jpg", "c.jpg", 1},
        {SHELL_COLUMN_SIZE, "c.jpg", "d.jpg", -1},  // equal sizes: by name
        {SHELL_COLUMN_SIZE, "z", "B.png", -1},
        {SHELL_COLUMN_TYPE, "a.jpg", "B.png", -1},  // JPEG image before PNG image
        {SHELL_COLUMN_TYPE, "c.jpg", "a.jpg", 1},   // same type: by name
        {SHELL_COLUMN_MODIFIED, "a.jpg", "c.jpg", -1},
        {SHELL_COLUMN_MODIFIED, "B.png", "c.jpg", 1},
        {SHELL_COLUMN_MODIFIED, "d.jpg", "c.jpg", 1},  // same time: by name
        {SHELL_COLUMN_MODIFIED, "z", "a.jpg", -1},
    };
    for (const Case& c : cases) {
        List a = OneItemList(c.a), b = OneItemList(c.b);
        // Starts as true, so a successful comparison has to clear it.
        bool failed = true;
        // The order sits in the low 16 bits of the result. Going through short restores its sign:
        // 0xFFFF becomes -1 and not 65535.
        const int result =
            static_cast<short>(folder->CompareIDs(c.column, a.get(), b.get(), &failed) & 0xFFFF);
        EXPECT_FALSE(failed);
        // Only the sign counts, so any positive value becomes 1 and any negative one -1; a result
        // of 5 gives 1 - 0 = 1.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.column << " " << c.a << " " << c.b;
        // Swapping the arguments must flip the sign, which sorting depends on. This call also
        // passes no failure flag, which is allowed.
        const int back = static_cast<short>(folder->CompareIDs(c.column, b.get(), a.get(), nullptr) & 0xFFFF);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.column << " " << c.b << " " << c.a;
    }
    List a = OneItemList("a.jpg"), gone = OneItemList("gone.jpg");
    bool failed = false;
    // A missing file compares as equal, so the flag is the only way to tell a failure from a real
    // tie.
    EXPECT_EQ(folder->CompareIDs(SHELL_COLUMN_SIZE, a.get(), gone.get(), &failed), 0);
    EXPECT_TRUE(failed);
}

// The steps build on one another: the list made first serves the binding, sea.jpg becomes
// shore.jpg, and the last step renames the folder itself, after which list and photos still name
// the old path.
TEST_F(ShellFolderTest, ParsesBindsAndRenames) {
    const std::filesystem::path home = env_.Root() / "home";
    std::filesystem::create_directories(home / "Photos/2004");
    WriteText(home / "Photos/2004/sea.jpg", "x");

    // Below the home folder: the home item, then one item per component.
    List list(desktop_->ParseDisplayName((home / "Photos/2004/").string()));
    ASSERT_TRUE(list);
    // The home folder is a single item that holds its whole path without the leading slash, so
    // "/tmp/x/home" would be stored as "tmp/x/home". The trailing slash of the parsed path adds no
    // item.
    EXPECT_EQ(Items(list.get()), (std::vector<std::string>{home.string().substr(1), "Photos", "2004"}));
    std::string path;
    ASSERT_TRUE(GetPathFromItemIdList(list.get(), path));
    EXPECT_EQ(path, (home / "Photos/2004").string());
    ASSERT_TRUE(desktop_->GetDisplayNameOf(list.get(), SHGDN_NORMAL, path));
    EXPECT_EQ(path, "2004");

    // Outside the home folder and every volume: "/" (the empty item) first.
    List etc(desktop_->ParseDisplayName("/etc/../etc"));
    ASSERT_TRUE(etc);
    // The ".." is resolved before the path is split, so it leaves no items of its own.
    EXPECT_EQ(Items(etc.get()), (std::vector<std::string>{"", "etc"}));
    List root(desktop_->ParseDisplayName("/"));
    ASSERT_TRUE(root);
    EXPECT_EQ(Items(root.get()), (std::vector<std::string>{""}));
    List homeList(desktop_->ParseDisplayName(home.string()));
    ASSERT_TRUE(homeList);
    EXPECT_EQ(Items(homeList.get()), (std::vector<std::string>{home.string().substr(1)}));

    // A missing leaf, a relative path and a non-desktop folder parse nothing.
    EXPECT_EQ(desktop_->ParseDisplayName((home / "Photos/2005").string()), nullptr);
    EXPECT_EQ(desktop_->ParseDisplayName("Photos"), nullptr);
    EXPECT_EQ(desktop_->ParseDisplayName(""), nullptr);
    // Binding follows the whole list, here three items deep, not just its first item.
    Folder photos(desktop_->BindToFolder(list.get()));
    ASSERT_TRUE(photos);
    EXPECT_EQ(photos->GetPath(), (home / "Photos/2004").string());
    // The path exists, so the refusal comes from the folder not being the desktop.
    EXPECT_EQ(photos->ParseDisplayName((home / "Photos").string()), nullptr);

    // Binding: folders only.
    List sea = OneItemList("sea.jpg");
    EXPECT_EQ(photos->BindToFolder(sea.get()), nullptr);
    List none = OneItemList("none");
    EXPECT_EQ(photos->BindToFolder(none.get()), nullptr);
    Folder rootFolder(desktop_->BindToFolder(root.get()));
    ASSERT_TRUE(rootFolder);
    EXPECT_EQ(rootFolder->GetPath(), "/");
    List etcItem = OneItemList("etc");
    ASSERT_TRUE(rootFolder->GetDisplayNameOf(etcItem.get(), SHGDN_FORPARSING, path));
    // The root's path already ends in a slash, and joining must not add a second one.
    EXPECT_EQ(path, "/etc");

    // Renaming: the new list comes back; a taken or unusable name fails.
    WriteText(home / "Photos/2004/taken.jpg", "y");
    LPITEMIDLIST renamed = nullptr;
    ASSERT_TRUE(photos->SetNameOf(nullptr, sea.get(), "shore.jpg", 0x60, &renamed));
    // The list returned by SetNameOf belongs to the caller, so it is wrapped before anything else
    // can fail.
    List renamedList(renamed);
    EXPECT_EQ(Items(renamed), (std::vector<std::string>{"shore.jpg"}));
    EXPECT_TRUE(std::filesystem::exists(home / "Photos/2004/shore.jpg"));
    EXPECT_FALSE(std::filesystem::exists(home / "Photos/2004/sea.jpg"));
    // The item for sea.jpg no longer names a file, so the renames below need a list with the new
    // name.
    List shore = OneItemList("shore.jpg");
    for (const char* bad : {"taken.jpg", "", "..", "a/b.jpg"}) {
        // Starts as a pointer that is not null, so the check below proves that a failed rename
        // resets it. It is never followed.
        LPITEMIDLIST out = reinterpret_cast<LPITEMIDLIST>(1);
        EXPECT_FALSE(photos->SetNameOf(nullptr, shore.get(), bad, 0, &out)) << bad;
        EXPECT_EQ(out, nullptr);
    }
    // The refused rename must not have overwritten the file that already had the name.
    EXPECT_EQ(ReadText(home / "Photos/2004/taken.jpg"), "y");
    // A deeper item of the desktop may be renamed.
    ASSERT_TRUE(desktop_->SetNameOf(nullptr, list.get(), "2005", 0, &renamed));
    // The variable is reused without a leak, because renamedList owns the list it held before.
    List deeper(renamed);
    ASSERT_TRUE(GetPathFromItemIdList(deeper.get(), path));
    // The returned list covers the whole way from the desktop, with only its last item changed.
    EXPECT_EQ(path, (home / "Photos/2005").string());
}

}  // namespace shell_folder_test
