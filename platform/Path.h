#pragma once
// POSIX paths in the C run-time's terms: "/" separates folders and the drive
// part is always empty. Reentrant.

#include <string>

// The C run-time splitter: drive (always empty), folder with its trailing
// "/", file name, and extension from the last point of the name. Any output
// may be null.
void SplitPath(const std::string& path, std::string* drive, std::string* folder, std::string* name,
               std::string* extension);

// The temporary folder ($TMPDIR, else /tmp) with its trailing "/".
void GetTempFolder(std::string& folder);

// A path's short form, which here is its canonical form: absolute, with no
// ".", ".." or symbolic link left in it. False (out emptied) when the path
// does not exist.
bool GetShortPathName(const std::string& path, std::string& out);
