/*
 * Hands out zero-filled memory blocks as opaque handles, each the address of a heap vector that
 * knows its own size, and keeps the process-wide choice of manager entry point.
 */
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "platform/twain/Twain.h"

namespace {

DSMENTRYPROC g_managerEntry = nullptr;

using Block = std::vector<BYTE>;

}  // namespace

DSMENTRYPROC TwainManagerEntry() {
    return g_managerEntry ? g_managerEntry : &DSM_Entry;
}

void SetTwainManagerEntry(DSMENTRYPROC entry) {
    g_managerEntry = entry;
}

TW_HANDLE TwainAllocHandle(std::size_t bytes) {
    try {
        return std::make_unique<Block>(bytes).release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const std::length_error&) {
        return nullptr;
    }
}

void* TwainLockHandle(TW_HANDLE handle) {
    return handle ? static_cast<Block*>(handle)->data() : nullptr;
}

std::size_t TwainHandleSize(TW_HANDLE handle) {
    return handle ? static_cast<Block*>(handle)->size() : 0;
}

void TwainFreeHandle(TW_HANDLE handle) {
    // The unique_ptr takes the block over and deletes it on return; a null handle does nothing.
    std::unique_ptr<Block> owned(static_cast<Block*>(handle));
}
