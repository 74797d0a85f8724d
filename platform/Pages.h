#pragma once
// Page-granular memory for pixel blocks, taken straight from the system so
// that large images never fragment the heap.

#include <cstddef>

// Commits fresh zero-filled read/write pages; null when the system refuses
// (or for a count of 0). Any thread may call.
void* AllocPages(std::size_t bytes);

// Releases a whole allocation made by AllocPages. False, with no effect, for
// null or for a pointer that AllocPages did not hand out (or already freed).
bool FreePages(void* pointer);
