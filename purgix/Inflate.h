#pragma once
// zlib inflation between MemBuffers, for the skin's compressed blocks.

#include <cstdint>

class MemBuffer;

// Told the bytes of the source consumed so far and the total before each
// slice; answering 0 stops the inflation, which then fails.
using InflateProgress = int (*)(std::uint32_t done, std::uint32_t total, void* user);

// Inflates the whole zlib stream in source into destination (freed first),
// feeding it in slices of at most 16384 bytes. 0, or E_FAIL (destination
// freed) for a missing or shared buffer, a damaged stream, a stream that ends
// before its end marker, a stop from the callback, or no memory.
std::int32_t InflateToStream(const MemBuffer* source, MemBuffer* destination, InflateProgress progress,
                             void* user);

// Reads a length-prefixed block of source at position (MemBuffer::ReadBlock)
// and inflates it into destination; false on any failure.
bool InflateBlob(const MemBuffer& source, MemBuffer& destination, std::uint32_t& position);
