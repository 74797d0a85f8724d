#pragma once
// C_ShellFolder: one folder of the shell namespace the browser's tree and list
// show. The desktop is a virtual root whose children are, in this fixed order,
// the home folder (the first top-level item: never deleted, renamed or left
// for its parent), "/" and the mounted volumes (ready, not "/" itself, no
// pseudo file systems). Each desktop child is one item whose payload is its
// absolute path without the leading "/" ("home/alice", "media/alice/USB"; "/"
// has the empty payload), so ConcatItemIds(nullptr, relative) is the child's
// absolute list. Below the desktop every item is one path component. Names
// starting with '.' are hidden: they are listed only with
// SHCONTF_INCLUDEHIDDEN.
//
// Objects are counted references: GetDesktopFolder and BindToFolder answer
// one reference the caller releases with Release; records hold raw
// references. Item-id lists answered here come from ShellAlloc and belong to
// the caller. A folder object may be used from one thread at a time; separate
// objects of the same folder may be used on different threads.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "common/Shell.h"
#include "platform/Win32Types.h"

class QObject;

// What EnumObjects lists
constexpr DWORD SHCONTF_FOLDERS = 0x0020;
constexpr DWORD SHCONTF_NONFOLDERS = 0x0040;
constexpr DWORD SHCONTF_INCLUDEHIDDEN = 0x0080;

// Attributes asked of GetAttributesOf besides those of common/Shell.h
constexpr DWORD SFGAO_CANCOPY = 0x00000001;
constexpr DWORD SFGAO_CANMOVE = 0x00000002;
constexpr DWORD SFGAO_CANLINK = 0x00000004;
constexpr DWORD SFGAO_CANRENAME = 0x00000010;
constexpr DWORD SFGAO_CANDELETE = 0x00000020;
constexpr DWORD SFGAO_DROPTARGET = 0x00000100;
constexpr DWORD SFGAO_GHOSTED = 0x00008000;
constexpr DWORD SFGAO_LINK = 0x00010000;
constexpr DWORD SFGAO_SHARE = 0x00020000;
constexpr DWORD SFGAO_HIDDEN = 0x00080000;
constexpr DWORD SFGAO_DISPLAYATTRMASK = 0x000FC000;
constexpr DWORD SFGAO_ISSLOW = 0x00004000;
// The masks the tree and the list ask with
constexpr DWORD kFolderTreeAttributes = 0xA0010137;
constexpr DWORD kFileListAttributes = 0x200FC130;

// Columns of CompareIDs (the file list's sort keys)
constexpr int SHELL_COLUMN_NAME = 0;
constexpr int SHELL_COLUMN_SIZE = 1;
constexpr int SHELL_COLUMN_TYPE = 2;
constexpr int SHELL_COLUMN_MODIFIED = 3;

class C_ShellFolder {
public:
    // The desktop folder, one reference; null when it cannot be made.
    static C_ShellFolder* GetDesktopFolder();

    // The relative lists of the folder's items in directory order (the
    // desktop: its fixed order); false when the folder cannot be read.
    bool EnumObjects(DWORD shcontf, std::vector<LPITEMIDLIST>& items);
    // inOutMask: in the attributes asked for, out those that hold; false for
    // an item that no longer exists.
    bool GetAttributesOf(LPCITEMIDLIST item, DWORD& inOutMask);
    // SHGDN_NORMAL / SHGDN_INFOLDER: the item's name ("/" for the root);
    // SHGDN_FORPARSING: its full path.
    bool GetDisplayNameOf(LPCITEMIDLIST item, DWORD shgdn, std::string& name);
    // Negative, 0 or positive in the low 16 bits (signed), the order of a
    // before b by the column: 0 name (case-insensitive, folders first), 1 size,
    // 2 type name, 3 modification time. Desktop children keep their fixed
    // order. failed (may be null) is set when an item cannot be read.
    int CompareIDs(int column, LPCITEMIDLIST a, LPCITEMIDLIST b, bool* failed);
    // The child folder, one reference; null when it is not a readable folder.
    C_ShellFolder* BindToFolder(LPCITEMIDLIST item);
    // Desktop only: the desktop-relative list of an existing absolute path
    // (the longest desktop child that prefixes it, then one item per
    // component); null otherwise.
    LPITEMIDLIST ParseDisplayName(const std::string& path);
    // Renames the item; out (may be null) gets the new relative list. False
    // when the name is taken or the rename fails.
    bool SetNameOf(QObject* owner, LPCITEMIDLIST item, const std::string& name, DWORD flags,
                   LPITEMIDLIST* out);
    // The folder's absolute path; "" for the desktop.
    const std::string& GetPath() const { return m_path; }
    bool IsDesktop() const { return m_desktop; }
    // The full path of an item of this folder.
    std::string ItemPath(LPCITEMIDLIST item) const;

    ULONG AddRef();
    // Deletes the object at 0; answers the count left.
    ULONG Release();

private:
    C_ShellFolder(std::string path, bool desktop);
    ~C_ShellFolder() = default;
    C_ShellFolder(const C_ShellFolder&) = delete;
    C_ShellFolder& operator=(const C_ShellFolder&) = delete;

    std::string m_path;
    bool m_desktop = false;
    // The desktop: its children's paths in their order, as last enumerated.
    std::vector<std::string> m_childOrder;
    std::atomic<ULONG> m_refs{1};
};

// Holds one counted reference: Release when it goes.
struct C_ShellFolderReleaser {
    void operator()(C_ShellFolder* folder) const {
        if (folder)
            folder->Release();
    }
};
using ShellFolderRef = std::unique_ptr<C_ShellFolder, C_ShellFolderReleaser>;
