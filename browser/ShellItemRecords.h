#pragma once
// The records the browser's panes hold as item data: the folder tree's one
// per item, the file list's one per entry. Each holds a counted reference to
// its parent folder and owns its item-id lists (shell allocator); Release
// gives both back. The records hold pointers, so they are wider than the
// 16- and 32-byte records of 32-bit builds; no code depends on their size.

#include <cstdint>
#include <memory>

#include "common/Shell.h"
#include "platform/Win32Types.h"

class C_ShellFolder;

// A folder of the tree. attributes: those of kFolderTreeAttributes that hold.
struct C_FolderItemRecord {
    C_ShellFolder* parent = nullptr;  // counted reference
    LPITEMIDLIST relative = nullptr;  // owned
    LPITEMIDLIST absolute = nullptr;  // owned, from the desktop
    DWORD attributes = 0;
};

// An entry of the file list. attributes: those of kFileListAttributes that
// hold. lastWrite is seconds since 1970 (UTC), 0 until first read; size is
// valid once it is read and kept in 64 bits so that files past 4 GiB show
// their size.
struct C_FileEntryRecord {
    C_ShellFolder* parent = nullptr;  // counted reference
    LPITEMIDLIST relative = nullptr;  // owned
    DWORD attributes = 0;
    std::int64_t lastWrite = 0;
    std::uint64_t size = 0;
    int listedImage = 1;
    int thumbIndex = -1;  // in the thumbnail list, -1 while there is none
};

// New records holding a reference to parent (AddRef) and owning the lists
// given; null when memory runs out (the lists are then freed).
C_FolderItemRecord* NewFolderItemRecord(C_ShellFolder* parent, LPITEMIDLIST relative, LPITEMIDLIST absolute,
                                        DWORD attributes);
C_FileEntryRecord* NewFileEntryRecord(C_ShellFolder* parent, LPITEMIDLIST relative, DWORD attributes);

// Release the parent reference, free the lists and the record; null is ignored.
void Release(C_FolderItemRecord* record);
void Release(C_FileEntryRecord* record);

// Owners of records hold them through these.
struct C_ShellRecordReleaser {
    void operator()(C_FolderItemRecord* record) const { Release(record); }
    void operator()(C_FileEntryRecord* record) const { Release(record); }
};
using FolderItemRecordPtr = std::unique_ptr<C_FolderItemRecord, C_ShellRecordReleaser>;
using FileEntryRecordPtr = std::unique_ptr<C_FileEntryRecord, C_ShellRecordReleaser>;
