#pragma once
// Taking paths apart and putting them together, testing for files and
// folders, the program and temporary folders. Paths are POSIX paths in UTF-8:
// "/" separates folders and the drive part is always empty. All functions are
// reentrant.

#include <cstdint>
#include <ctime>
#include <string>

#include "platform/Path.h"  // SplitPath, GetTempFolder
#include "platform/Win32Types.h"

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

// What a file lookup reports.
struct FindFileData {
    DWORD dwFileAttributes = 0;
    std::uint64_t nFileSize = 0;
    std::time_t ftLastWriteTime = 0;
    std::string cFileName;  // name and extension only
};

// Keeps drive and folder: /a/b.txt becomes /a/.
void StripFileName(std::string& path);
// Keeps name and extension: /a/b.txt becomes b.txt.
void StripFolder(std::string& path);
// Replaces drive and folder, adding "/" between a non-empty folder and the name.
void ChangeFileFolder(std::string& path, const std::string& folder);
// With an extension: appends it (a point first when it lacks one). With null:
// removes the extension, and a point left at the very end.
void ChangeFileExtension(std::string& path, const char* extension);
std::string StripFolderStr(const std::string& path);

// The folder of the program file without a trailing "/" ("" for the root).
void GetProgramFolder(std::string& folder);
bool IsFolder(const std::string& path);
bool PathExists(const std::string& path);
// True for an existing file, never for a folder; the name part may hold the
// wildcards * and ?, in which case the first match is described.
bool FindFileInfo(const std::string& path, FindFileData& data);

// Creates a new empty file "kzt<unique>.tmp" in the temporary folder; the
// string is emptied first and receives the name only on success.
void MakeTempFileName(std::string& path);
