/*
 * Makes and frees the item data of the browser's two panes. A New function takes over the lists it
 * is given whether or not it succeeds, and adds its own reference to the parent only once the
 * record exists; Release gives back both and then deletes the record.
 */
#include "browser/ShellItemRecords.h"

#include <new>

#include "browser/ShellFolder.h"

C_FolderItemRecord* NewFolderItemRecord(C_ShellFolder* parent, LPITEMIDLIST relative, LPITEMIDLIST absolute,
                                        DWORD attributes) {
    auto* record = new (std::nothrow) C_FolderItemRecord;
    if (!record) {
        // The parent has no reference added yet, so a failure here has only the lists to give
        // back.
        ShellFree(relative);
        ShellFree(absolute);
        return nullptr;
    }
    if (parent)
        parent->AddRef();
    record->parent = parent;
    record->relative = relative;
    record->absolute = absolute;
    record->attributes = attributes;
    return record;
}

C_FileEntryRecord* NewFileEntryRecord(C_ShellFolder* parent, LPITEMIDLIST relative, DWORD attributes) {
    auto* record = new (std::nothrow) C_FileEntryRecord;
    if (!record) {
        ShellFree(relative);
        return nullptr;
    }
    // The caller keeps its own reference and still has to release it.
    if (parent)
        parent->AddRef();
    record->parent = parent;
    record->relative = relative;
    record->attributes = attributes;
    return record;
}

void Release(C_FolderItemRecord* record) {
    if (!record)
        return;
    if (record->parent)
        record->parent->Release();
    ShellFree(record->relative);
    ShellFree(record->absolute);
    delete record;
}

void Release(C_FileEntryRecord* record) {
    if (!record)
        return;
    if (record->parent)
        record->parent->Release();
    ShellFree(record->relative);
    delete record;
}
