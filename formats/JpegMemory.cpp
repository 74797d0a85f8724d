#include "formats/JpegMemory.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include <jpeglib.h>

namespace {

// The loader thread and the user-interface thread both set these, always to
// the same values; the lock only keeps the string intact.
std::mutex g_lock;
std::string g_tempFolder;
std::atomic<int> g_allowTempFiles{0};

}  // namespace

void SetJpegTempFolder(const std::string& folder) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_tempFolder = folder;
}

void AllowJpegTempFiles(int allow) {
    g_allowTempFiles = allow != 0 ? 1 : 0;
}

std::string GetJpegTempFolder() {
    std::lock_guard<std::mutex> hold(g_lock);
    return g_tempFolder;
}

int AreJpegTempFilesAllowed() {
    return g_allowTempFiles;
}

void InitJpegMemory(jpeg_common_struct* cinfo) {
    if (cinfo != nullptr && cinfo->mem != nullptr)
        cinfo->mem->max_memory_to_use = kJpegMaxMemoryToUse;
}
