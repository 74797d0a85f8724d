#pragma once
// Page-granular memory for pixel blocks, taken straight from the system so
// that large images never fragment the heap.

#include <cstddef>
#include <new>

// Released blocks are kept mapped, up to kPageCacheBytes in all and
// kPageCacheEntries blocks (the oldest go first), and handed out again for
// requests of about their size: touching fresh pages costs a fault per page,
// which dwarfs copying pixels into pages already mapped.
constexpr std::size_t kPageCacheBytes = std::size_t{128} << 20;
constexpr std::size_t kPageCacheEntries = 64;

// Read/write pages, zero-filled whether fresh or reused; null when the system
// refuses (or for a count of 0). Any thread may call.
void* AllocPages(std::size_t bytes);

// As AllocPages, but a reused block keeps whatever it held and a fresh one
// has all its pages put in at once: only for callers that write every byte
// before reading any.
void* AllocPagesForOverwrite(std::size_t bytes);

// Releases a whole allocation made by AllocPages (into the reuse cache or back
// to the system). False, with no effect, for null or for a pointer that
// AllocPages did not hand out (or already freed).
bool FreePages(void* pointer);

// The bytes of released blocks kept for reuse, at most kPageCacheBytes.
std::size_t CachedPageBytes();

// Returns every block kept for reuse to the system.
void ReleaseCachedPages();

// A standard allocator over AllocPages, for large buffers filled once: their
// pages come in huge steps (a few faults instead of thousands). Throws
// std::bad_alloc when the system refuses.
template <class T>
struct PageAllocator {
    using value_type = T;
    PageAllocator() = default;
    template <class U>
    PageAllocator(const PageAllocator<U>&) noexcept {}
    T* allocate(std::size_t count) {
        if (count > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_alloc();
        void* pointer = AllocPages(count == 0 ? 1 : count * sizeof(T));
        if (pointer == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(pointer);
    }
    void deallocate(T* pointer, std::size_t) noexcept { FreePages(pointer); }
    template <class U>
    bool operator==(const PageAllocator<U>&) const noexcept {
        return true;
    }
};
