#pragma once
// Page-granular memory for pixel blocks, taken straight from the system so
// that large images never fragment the heap.

#include <cstddef>
#include <new>

// Commits fresh zero-filled read/write pages; null when the system refuses
// (or for a count of 0). Any thread may call.
void* AllocPages(std::size_t bytes);

// Releases a whole allocation made by AllocPages. False, with no effect, for
// null or for a pointer that AllocPages did not hand out (or already freed).
bool FreePages(void* pointer);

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
