#include "platform/Pages.h"

#include <sys/mman.h>

#include <mutex>
#include <unordered_map>

namespace {

// munmap needs the length; the caller only keeps the pointer.
struct PageTable {
    std::mutex lock;
    std::unordered_map<void*, std::size_t> sizes;
};

PageTable& Table() {
    static PageTable table;
    return table;
}

}  // namespace

void* AllocPages(std::size_t bytes) {
    if (bytes == 0) {
        return nullptr;
    }
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
        return nullptr;
    }
    PageTable& t = Table();
    std::lock_guard guard(t.lock);
    t.sizes.emplace(p, bytes);
    return p;
}

bool FreePages(void* pointer) {
    if (pointer == nullptr) {
        return false;
    }
    std::size_t bytes = 0;
    {
        PageTable& t = Table();
        std::lock_guard guard(t.lock);
        auto it = t.sizes.find(pointer);
        if (it == t.sizes.end()) {
            return false;
        }
        bytes = it->second;
        t.sizes.erase(it);
    }
    return munmap(pointer, bytes) == 0;
}
