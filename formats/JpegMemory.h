#pragma once
// Process-wide settings of the JPEG library's memory back end: the folder for
// backing-store files and whether such files are allowed. Every JPEG read and
// write sets them (the temporary folder, allowed) before the library is used.
//
// The system's libjpeg carries its own memory manager, which cannot be
// replaced from outside: it allocates from the heap and never makes
// backing-store files. The two settings are therefore kept as state only;
// what they would guard is bounded instead by InitJpegMemory, which limits
// the whole-image buffers of one coding object, so that a file asking for
// more fails cleanly instead of exhausting memory.

#include <string>

struct jpeg_common_struct;

// The folder is used as a plain prefix and so ends with a path separator.
void SetJpegTempFolder(const std::string& folder);
void AllowJpegTempFiles(int allow);
std::string GetJpegTempFolder();
int AreJpegTempFilesAllowed();

// The library's memory ceiling for one object (bytes).
constexpr long kJpegMaxMemoryToUse = 1000000000L;
// Applies the ceiling to a newly created compressor or decompressor.
void InitJpegMemory(jpeg_common_struct* cinfo);
