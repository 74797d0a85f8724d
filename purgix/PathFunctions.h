#pragma once
// Path and file functions of Purgix over POSIX paths: "/" is the separator
// and the drive part is always empty. Paths are limited to kMaxPathChars - 1
// characters, as the package and the engine expect.

#include "purgix/RefString.h"

class QWidget;

constexpr int kMaxPathChars = 2080;

// name = folder, "/" unless the folder ends in one, then name without one
// leading "/". False (name unchanged) for a null folder or a result of
// kMaxPathChars characters or more.
bool JoinPath(RefString& name, const char* folder);
// path = folder, "/" when the folder is not empty and does not end in one,
// then the path's name and extension.
void ReplaceFolder(RefString& path, const char* folder);
// path = its name and extension.
void FilePart(RefString& path);
// path = its folder and name, then with an extension: "." unless it is empty
// or starts with one, then the extension. With null: a trailing "." removed.
void SetExtension(RefString& path, const char* extension);
// The short form of the path (its canonical form), or the path itself when it
// has none (it does not exist).
void GetShortPath(RefString& out, const char* path);
// A missing path is created as a folder (the result of that); otherwise
// whether it is a folder.
bool EnsureFolder(const char* path);
// Copies source over target: a temporary file beside the target, synced, then
// renamed over it, so the target is replaced whole or left as it was and a
// link standing at the target is replaced, never written through. The copy
// keeps the source's permissions and, unless touch, its modification time.
bool CopyFileOver(const char* source, const char* target, bool touch);
// Opens ReplaceFolder(file, folder) with the folder (without its trailing
// "/") as the working folder: a program is started, any other file is handed
// to its associated program. The result is not examined. The window is the
// owner of any message the desktop shows; it may be null.
void RunProgram(QWidget* window, const char* file, const char* folder);
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with hexadecimal digits.
bool IsRegistryGuid(const char* text);
