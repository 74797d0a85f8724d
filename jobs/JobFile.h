#pragma once
// The job file: the binary file in which a job view stores its list and its
// settings (".kze" contact sheet, ".kzo" slide show, ".kzw" web gallery,
// ".kbp" batch print). Little-endian: the magic 0xCAFE, the 33-byte tag, the
// version 1, the job type, the list in FileNameList's binary form, then the
// job's own settings block. The reader trusts no size or count in the file;
// the writer replaces the file whole or leaves the old one. The view shows
// the result code's text (Multiple-open view); no windows here. One thread.

#include <functional>
#include <string>

#include "platform/Win32Types.h"

class CFile;
class FileNameList;

constexpr DWORD kJobFileMagic = 0xCAFE;
constexpr DWORD kJobFileVersion = 1;
// 32 characters and their NUL.
constexpr const char kJobFileTag[] = "Quorvista Multiple Open Document";
constexpr UINT kJobFileTagSize = 33;

// A job's settings block, written or read at the file's current position;
// TRUE on success.
using JobSettingsIo = std::function<BOOL(CFile& file)>;

// Writes the job file: header with the job type, the list (FileNameList::Write,
// a page index for every entry with a referenced record), then the settings
// block. 42100 on success; 42107 when the file cannot be created, 42104 when
// a write fails. On failure the old file at the path, if any, is unchanged.
UINT WriteJobFile(const std::string& path, int jobType, const FileNameList& list,
                  const JobSettingsIo& writeSettings);

struct JobFileReadResult {
    UINT code = 0;           // 42100 or the failure's result code
    BOOL emptyFile = FALSE;  // 0 to 3 bytes: an empty job of the expected type
    BOOL otherType = FALSE;  // the file is a job of `jobType` below, not the expected one
    int jobType = 0;         // the type the file stores (when read)
};

// Reads the job file for a job of expectedType: 42106 when it cannot be
// opened; 42105 for a wrong magic, tag (compared as a C string) or version,
// or when the list or the settings block cannot be read (the list then holds
// the entries read before the fault); 42112 when the job type is missing.
// A file of another job type answers 42100 with otherType set and reads
// nothing more; a file of 0 to 3 bytes 42100 with emptyFile set and an
// empty list.
JobFileReadResult ReadJobFile(const std::string& path, int expectedType, FileNameList& list,
                              const JobSettingsIo& readSettings);
