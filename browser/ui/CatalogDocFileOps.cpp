#include <stdlib.h>
#include <unistd.h>

#include <QString>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "browser/FileOperations.h"
#include "browser/ui/CatalogDoc.h"
#include "browser/ui/CatalogServices.h"
#include "browser/ui/FileOperationUi.h"
#include "common/Numbers.h"
#include "common/Paths.h"
#include "common/Shell.h"
#include "common/TextFormats.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/AppIds.h"
#include "resources/ids/CatalogIds.h"

namespace catalog_doc_file_ops {

// Prefix of the temporary names the serial rename passes through.
constexpr const char* kSerialTempPattern = "KZRXXXXXX.tmp";
constexpr int kSerialTempSuffixLength = 4;  // ".tmp"

std::string FolderOf(const std::string& path) {
    std::string folder = path;
    StripFileName(folder);
    return folder;
}

// The text after the last dot of the file name, without the dot.
std::string ExtensionOf(const std::string& path) {
    const std::string name = StripFolderStr(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// Makes a unique empty file in the folder and removes it again, leaving its
// name free for a move; empty when no file could be made there.
std::string TakeTemporaryName(const std::string& folder) {
    std::string path = folder + kSerialTempPattern;
    const int fd = ::mkstemps(path.data(), kSerialTempSuffixLength);
    if (fd < 0)
        return {};
    ::close(fd);
    ::unlink(path.c_str());
    return StripFolderStr(path);
}

// A name the rename can use inside the record's folder.
bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace catalog_doc_file_ops

void C_BrowseDoc::FileOperation(UINT operation, const std::string* folder) {
    using namespace catalog_doc_file_ops;
    if (m_bBusy)
        return;  // the worker owns the records
    if (operation != FO_DELETE && ((operation != FO_COPY && operation != FO_MOVE) || !folder)) {
        SaveCatalog();
        return;
    }
    std::vector<std::string> paths;
    try {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        for (int i = 0; i < GetRecordCount(); ++i) {
            std::string path;
            if (IsSelected(i) && GetRecordFullPath(i, path))
                paths.push_back(std::move(path));
        }
    } catch (const std::bad_alloc&) {
        AfxMessageBox(IDS_OUT_OF_MEMORY);
        return;
    }

    QWidget* owner = AfxGetMainWnd();
    if (operation == FO_DELETE) {
        // The trash keeps every file restorable.
        for (const std::string& path : paths)
            ShellDeleteFile(owner, path);
    } else {
        const FileOperationKind kind =
            operation == FO_COPY ? FileOperationKind::Copy : FileOperationKind::Move;
        RunFileOperation(owner, kind, paths, *folder);
    }

    // Records follow each file by what happened to it, so a run that failed
    // or was stopped part-way still leaves no record at a path its file left.
    const bool follow = operation == FO_MOVE || (operation == FO_DELETE && m_settings.options.removeDeleted);
    if (follow) {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        // The count is re-read: deleted records leave the list.
        for (int i = 0; i < GetRecordCount(); ++i) {
            std::string path;
            if (!IsSelected(i) || !GetRecordFullPath(i, path) || PathExists(path))
                continue;  // a file the user kept where it was, or that stayed
            if (operation == FO_DELETE) {
                RemoveRecord(i);
                --i;
                continue;
            }
            // The file kept its own name in the destination.
            std::string moved = *folder;
            if (!moved.empty() && moved.back() != '/')
                moved += '/';
            moved += StripFolderStr(path);
            if (!PathExists(moved))
                continue;  // gone before the move: Update deals with it
            StripCatalogDrive(moved);
            GetRecord(i)->SetPath(moved);
        }
    }
    SaveCatalog();
}

void C_BrowseDoc::RenameRecordFile(int index, const std::string& name) {
    using namespace catalog_doc_file_ops;
    std::string oldPath;
    if (!m_bBusy && IsPlainFileName(name) && GetRecordFullPath(index, oldPath)) {
        std::string newPath = FolderOf(oldPath) + name;
        if (ShellRenameFile(AfxGetMainWnd(), newPath, oldPath)) {
            std::lock_guard<std::recursive_mutex> lock(m_lock);
            StripCatalogDrive(newPath);
            CatalogRecord* record = GetRecord(index);
            record->SetPath(newPath);
            record->m_strTitle = name;
        }
    }
    SaveCatalog();
}

void C_BrowseDoc::SerialRename() {
    using namespace catalog_doc_file_ops;
    if (m_bBusy)
        return;
    WaitCursorScope wait;
    SerialRenameValues values;
    values.count = GetSelectedCount();
    values.startIndex = 1;
    values.minDigits = DigitCount(values.count, 1, 1);
    values.prefix = LoadStr(IDS_THUMBNAIL_BASE_NAME);
    C_CatalogDialogs* dialogs = GetCatalogDialogs();
    if (!dialogs || dialogs->SerialFileRename(AfxGetMainWnd(), values) != IDOK)
        return;
    if (!CheckSerialRename(values.prefix, values.minDigits, values.startIndex)) {
        AfxMessageBox(IDS_SERIAL_RENAME_EXISTS, MB_OK);
        return;
    }
    // Through temporary names, so a selected file may take another's name.
    if (SerialRenamePass(values.prefix, TRUE, values.minDigits, values.startIndex))
        SerialRenamePass(values.prefix, FALSE, values.minDigits, values.startIndex);
    SaveCatalog();
}

BOOL C_BrowseDoc::CheckSerialRename(const std::string& prefix, int minDigits, int startIndex) {
    using namespace catalog_doc_file_ops;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    NumberedNameFormat format;
    format.baseName = prefix;
    format.digits = DigitCount(GetSelectedCount(), startIndex, minDigits);

    std::vector<QString> selected;
    int number = startIndex;
    for (int i = 0; i < GetRecordCount(); ++i) {
        std::string path;
        if (!IsSelected(i) || !GetRecordFullPath(i, path))
            continue;
        GetRecord(i)->m_strNewName = FolderOf(path) + FormatNumberedName(format, number++, ExtensionOf(path));
        selected.push_back(QString::fromStdString(path));
    }
    for (int i = 0; i < GetRecordCount(); ++i) {
        if (!IsSelected(i))
            continue;
        const std::string& target = GetRecord(i)->m_strNewName;
        if (!PathExists(target))
            continue;
        // Taken by a file of the selection: it moves away first.
        const QString name = QString::fromStdString(target);
        bool ours = false;
        for (const QString& path : selected)
            ours = ours || path.compare(name, Qt::CaseInsensitive) == 0;
        if (!ours)
            return FALSE;
    }
    return TRUE;
}

BOOL C_BrowseDoc::SerialRenamePass(const std::string& prefix, BOOL toTemporary, int minDigits,
                                   int startIndex) {
    using namespace catalog_doc_file_ops;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    NumberedNameFormat format;
    format.baseName = prefix;
    format.digits = DigitCount(GetSelectedCount(), startIndex, minDigits);
    QWidget* owner = AfxGetMainWnd();

    // One entry per selected record: its name before both passes, where this
    // pass finds it and where it sends it.
    struct Move {
        int index;
        std::string original;  // the record's path
        std::string from;
        std::string to;
    };
    std::vector<Move> moves;
    int number = startIndex;
    for (int i = 0; i < GetRecordCount(); ++i) {
        std::string path;
        if (!IsSelected(i) || !GetRecordFullPath(i, path))
            continue;
        const CatalogRecord* record = GetRecord(i);
        const std::string folder = FolderOf(path);
        if (toTemporary)
            moves.push_back({i, path, path, {}});
        else
            moves.push_back({i, path, folder + record->m_strNewName,
                             folder + FormatNumberedName(format, number, record->m_strExtension)});
        ++number;
    }

    size_t done = 0;
    for (; done < moves.size(); ++done) {
        Move& move = moves[done];
        if (toTemporary) {
            CatalogRecord* record = GetRecord(move.index);
            record->m_strExtension = ExtensionOf(move.original);
            record->m_strNewName = TakeTemporaryName(FolderOf(move.original));
            if (record->m_strNewName.empty())
                break;
            move.to = FolderOf(move.original) + record->m_strNewName;
        }
        if (!ShellRenameFile(owner, move.to, move.from))
            break;
    }

    if (done == moves.size()) {
        if (!toTemporary) {
            for (const Move& move : moves) {
                CatalogRecord* record = GetRecord(move.index);
                std::string stored = move.to;
                record->m_strTitle = StripFolderStr(stored);
                StripCatalogDrive(stored);
                record->SetPath(stored);
            }
        }
        return TRUE;
    }

    // Every file goes back to its name before both passes; the records never
    // changed. A final pass's files first return to their temporary names
    // all together: one file's old name may be another's new one.
    std::vector<std::string> at(moves.size());
    for (size_t k = 0; k < moves.size(); ++k) {
        at[k] = k < done ? moves[k].to : moves[k].from;
        if (k < done && !toTemporary && ShellRenameFile(owner, moves[k].from, at[k]))
            at[k] = moves[k].from;
    }
    bool allBack = true;
    for (size_t k = 0; k < moves.size(); ++k) {
        if (at[k] != moves[k].original)
            allBack = ShellRenameFile(owner, moves[k].original, at[k]) && allBack;
    }
    const UINT message = allBack ? IDS_SERIAL_RENAME_UNDONE : IDS_SERIAL_RENAME_TEMP_LEFT;
    AfxMessageBox(LoadStrFilled(message, {moves[done].original}), MB_OK | MB_ICONWARNING);
    return FALSE;
}

void C_BrowseDoc::EditRecordProperties(int index) {
    if (m_bBusy)
        return;
    RecordPropertiesValues values;
    CatalogRecord* single = GetSelectedCount() == 1 ? GetRecord(index) : nullptr;
    if (single) {
        std::string path;
        GetRecordFullPath(index, path);
        values.width = single->m_nWidth;
        values.height = single->m_nHeight;
        values.folder = catalog_doc_file_ops::FolderOf(path);
        values.title = single->m_strTitle;
        values.fileSize = single->m_nFileSize;
        values.formatType = single->m_nFormatType;
        values.description = single->m_strDescription;
        values.timedAdvance = single->m_bTimedAdvance;
        values.slideDelay = single->m_nSlideDelay;
    } else {
        values.multiple = TRUE;
        values.timedAdvance = FALSE;
        values.slideDelay = 0;
    }
    C_CatalogDialogs* dialogs = GetCatalogDialogs();
    if (dialogs && dialogs->RecordProperties(AfxGetMainWnd(), values) == IDOK) {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (single) {
            single->m_bTimedAdvance = values.timedAdvance;
            single->m_nSlideDelay = values.slideDelay;
            single->m_strDescription = values.description;
        } else {
            for (int i = 0; i < GetRecordCount(); ++i) {
                if (IsSelected(i)) {
                    GetRecord(i)->m_bTimedAdvance = values.timedAdvance;
                    GetRecord(i)->m_nSlideDelay = values.slideDelay;
                }
            }
        }
    }
    SaveCatalog();
}
