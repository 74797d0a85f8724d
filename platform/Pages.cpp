#include "platform/Pages.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// Blocks this large start on a huge-page boundary and ask for huge pages, so
// a fresh 24-megapixel picture costs a few dozen faults instead of ~18,000.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kPage = 4096;

// A reused mapping may be at most this much larger than the request, so a
// small request never pins a big mapping.
constexpr std::size_t kReuseSlackDivisor = 4;

struct CachedMapping {
    void* pointer = nullptr;
    std::size_t length = 0;
};

// munmap needs the length; the caller only keeps the pointer. Released
// mappings wait in `cache` (oldest first) for the next allocation of their
// size: faulting fresh pages in costs far more than reusing mapped ones.
struct PageTable {
    std::mutex lock;
    std::unordered_map<void*, std::size_t> sizes;
    std::deque<CachedMapping> cache;
    std::size_t cachedBytes = 0;
};

PageTable& Table() {
    static PageTable table;
    return table;
}

// The length actually mapped for a request of `bytes` (0 when too large).
std::size_t MappedLength(std::size_t bytes) {
    if (bytes >= kHugePage) {
        // Whole huge pages, so the last one is huge too.
        if (bytes > SIZE_MAX - 2 * kHugePage)
            return 0;
        return (bytes + kHugePage - 1) & ~(kHugePage - 1);
    }
    return (bytes + kPage - 1) & ~(kPage - 1);
}

// A mapping of `length` (a multiple of kHugePage) starting on a kHugePage
// boundary: over-map by one huge page and cut off the unaligned ends.
void* MapHugeAligned(std::size_t length) {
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

// A fresh mapping; `populate` when every byte is about to be written: the
// kernel then fills in all pages in one call instead of one fault per page.
void* MapFresh(std::size_t length, bool populate) {
    if (length >= kHugePage) {
        void* p = MapHugeAligned(length);
#ifdef MADV_POPULATE_WRITE
        // After the huge-page advice, so the pages come in huge; only advice.
        if (p != nullptr && populate)
            madvise(p, length, MADV_POPULATE_WRITE);
#endif
        return p;
    }
    const int flags = MAP_PRIVATE | MAP_ANONYMOUS | (populate ? MAP_POPULATE : 0);
    void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, flags, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

// Takes the cached mapping that fits `length` best (same page kind, at most a
// quarter larger), registered as handed out; null when none fits.
void* TakeCached(PageTable& t, std::size_t length) {
    const bool huge = length >= kHugePage;
    auto best = t.cache.end();
    for (auto it = t.cache.begin(); it != t.cache.end(); ++it) {
        if (it->length < length || (it->length >= kHugePage) != huge ||
            it->length - length > length / kReuseSlackDivisor)
            continue;
        if (best == t.cache.end() || it->length < best->length)
            best = it;
        if (it->length == length)
            break;
    }
    if (best == t.cache.end())
        return nullptr;
    const CachedMapping taken = *best;
    t.cache.erase(best);
    t.cachedBytes -= taken.length;
    t.sizes.emplace(taken.pointer, taken.length);
    return taken.pointer;
}

void Unmap(const std::vector<CachedMapping>& mappings) {
    for (const CachedMapping& m : mappings)
        munmap(m.pointer, m.length);
}

// Empties the cache into `out` for unmapping outside the lock.
void DrainCache(PageTable& t, std::vector<CachedMapping>& out) {
    out.insert(out.end(), t.cache.begin(), t.cache.end());
    t.cache.clear();
    t.cachedBytes = 0;
}

void* Allocate(std::size_t bytes, bool zero) {
    if (bytes == 0)
        return nullptr;
    const std::size_t length = MappedLength(bytes);
    if (length == 0)
        return nullptr;
    PageTable& t = Table();
    std::vector<CachedMapping> released;
    void* reused = nullptr;
    {
        std::lock_guard guard(t.lock);
        reused = TakeCached(t, length);
    }
    if (reused) {
        // Fresh pages arrive zeroed; reused ones must look the same. The block
        // is the caller's already, so other threads need not wait for this.
        if (zero)
            std::memset(reused, 0, bytes);
        return reused;
    }
    void* p = MapFresh(length, !zero);
    if (p == nullptr) {
        // Memory kept for reuse must never make an allocation fail.
        {
            std::lock_guard guard(t.lock);
            DrainCache(t, released);
        }
        if (released.empty())
            return nullptr;
        Unmap(released);
        p = MapFresh(length, !zero);
        if (p == nullptr)
            return nullptr;
    }
    std::lock_guard guard(t.lock);
    t.sizes.emplace(p, length);
    return p;
}

}  // namespace

void* AllocPages(std::size_t bytes) {
    return Allocate(bytes, true);
}

void* AllocPagesForOverwrite(std::size_t bytes) {
    return Allocate(bytes, false);
}

bool FreePages(void* pointer) {
    if (pointer == nullptr) {
        return false;
    }
    std::vector<CachedMapping> evicted;
    {
        PageTable& t = Table();
        std::lock_guard guard(t.lock);
        auto it = t.sizes.find(pointer);
        if (it == t.sizes.end()) {
            return false;
        }
        const CachedMapping freed{pointer, it->second};
        t.sizes.erase(it);
        if (freed.length > kPageCacheBytes) {
            evicted.push_back(freed);
        } else {
            // Oldest out first until the newcomer fits the bound.
            while (!t.cache.empty() &&
                   (t.cachedBytes + freed.length > kPageCacheBytes || t.cache.size() >= kPageCacheEntries)) {
                evicted.push_back(t.cache.front());
                t.cachedBytes -= t.cache.front().length;
                t.cache.pop_front();
            }
            t.cache.push_back(freed);
            t.cachedBytes += freed.length;
        }
    }
    bool unmapped = true;
    for (const CachedMapping& m : evicted)
        unmapped = munmap(m.pointer, m.length) == 0 && unmapped;
    return unmapped;
}

std::size_t CachedPageBytes() {
    PageTable& t = Table();
    std::lock_guard guard(t.lock);
    return t.cachedBytes;
}

void ReleaseCachedPages() {
    std::vector<CachedMapping> released;
    {
        PageTable& t = Table();
        std::lock_guard guard(t.lock);
        DrainCache(t, released);
    }
    Unmap(released);
}
