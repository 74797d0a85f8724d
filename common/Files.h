#pragma once
// File mapping, archives on files and length-prefixed strings. Every function
// reports failure by its result and never throws. Reentrant.

#include <cstddef>
#include <string>

class CArchive;
class CFile;

// A mapping handle: the length of the mapped view, 0 for none.
using HFILEMAPPING = std::size_t;

// Maps size bytes (0: the whole file at its current size) of the open file
// descriptor from offset 0, read-only or read/write (shared with the file).
// The view, with its handle in mapping; null for an empty file or on failure.
void* MapFile(int fd, HFILEMAPPING& mapping, std::size_t size, bool readOnly);
void* MapFileView(int fd, HFILEMAPPING& mapping, std::size_t size, bool readOnly);
// When both are given and the view unmaps, clears the handle.
void UnmapFile(HFILEMAPPING& mapping, void* view);

// Clears archive; opens the file (load: read, never truncated; store: created
// and truncated, read/write) and makes a CArchive on it with a 4096-byte
// buffer. False when the file or the archive cannot be made (the file is then
// closed). The caller ends both with CloseArchiveAndFile.
bool OpenArchive(bool load, const std::string& path, CFile& file, CArchive*& archive);
// Closes and deletes the archive (if any) and closes the file. False when the
// archive's last bytes or the file's close failed (the file is then aborted).
bool CloseArchiveAndFile(CFile& file, CArchive*& archive);

// A signed 32-bit little-endian length, then the bytes, no terminator.
bool WriteLengthPrefixedString(CFile& file, const std::string& text);
// Reads such a string. A length above 0 fails when it exceeds maxLength (-1:
// no maximum) or the bytes left in the file; fewer bytes than announced fail.
// A length of 0 or less succeeds (empty) only when allowEmpty. Failure leaves
// text empty. Never allocates more than the file holds.
bool ReadLengthPrefixedString(CFile& file, std::string& text, bool allowEmpty, int maxLength);
