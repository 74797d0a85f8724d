#include "platform/Pages.h"

#include <sys/mman.h>

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace {

// Blocks this large start on a huge-page boundary and ask for huge pages, so
// a fresh 24-megapixel picture costs a few dozen faults instead of ~18,000.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// munmap needs the length; the caller only keeps the pointer.
struct PageTable {
    std::mutex lock;
    std::unordered_map<void*, std::size_t> sizes;
};

PageTable& Table() {
    static PageTable table;
    return table;
}

// A mapping of `length` (a multiple of kHugePage) starting on a kHugePage
// boundary: over-map by one huge page and cut off the unaligned ends.
void* MapHugeAligned(std::size_t length) {
    if (length > SIZE_MAX - kHugePage)
        return nullptr;
    const std::size_t mapped = length + kHugePage;
    void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto base = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (base + kHugePage - 1) & ~(std::uintptr_t{kHugePage} - 1);
    const std::size_t head = aligned - base;
    const std::size_t tail = mapped - head - length;
    if (head > 0)
        munmap(raw, head);
    if (tail > 0)
        munmap(reinterpret_cast<void*>(aligned + length), tail);
    void* p = reinterpret_cast<void*>(aligned);
    // Only advice: without huge pages the block still works with small ones.
    madvise(p, length, MADV_HUGEPAGE);
    return p;
}

}  // namespace

void* AllocPages(std::size_t bytes) {
    if (bytes == 0) {
        return nullptr;
    }
    void* p = nullptr;
    std::size_t length = bytes;
    if (bytes >= kHugePage) {
        // Whole huge pages, so the last one is huge too.
        if (bytes > SIZE_MAX - kHugePage)
            return nullptr;
        length = (bytes + kHugePage - 1) & ~(kHugePage - 1);
        p = MapHugeAligned(length);
        if (p == nullptr)
            return nullptr;
    } else {
        p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) {
            return nullptr;
        }
    }
    PageTable& t = Table();
    std::lock_guard guard(t.lock);
    t.sizes.emplace(p, length);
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
