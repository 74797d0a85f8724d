#pragma once
// Little helpers of the object stream's readers and writers. Writers throw
// the file's CException (the record writers turn it into 42104); readers
// answer false on a short read and let the file's exceptions through (the
// record readers turn them into 42103). Sizes read from a stream are checked
// against the bytes the file still holds before anything is allocated.

#include <cstdint>
#include <string>

#include "platform/File.h"
#include "platform/LittleEndian.h"
#include "platform/Win32Types.h"

namespace object_stream {

// The farthest a stored position or distance may lie from 0: the range the
// object pages give positions. Larger values are damage; held to it, the
// sums of the image rectangle stay far from overflowing and its images stay
// within what the image core makes.
constexpr std::int32_t kMaxCoordinate = 32000;

// An opacity read from a stream, held to 0..255 as the painting expects.
inline void ClampOpacity(std::int32_t& value) {
    value = value < 0 ? 0 : value > 255 ? 255 : value;
}

inline bool WithinCoordinates(std::int32_t value) {
    return value >= -kMaxCoordinate && value <= kMaxCoordinate;
}

inline void PutI32(CFile& file, std::int32_t value) {
    BYTE bytes[4];
    StoreI32LE(bytes, value);
    file.Write(bytes, 4);
}

inline void PutU8(CFile& file, BYTE value) {
    file.Write(&value, 1);
}

// A u32 length, then the bytes without a terminator.
inline void PutString(CFile& file, const std::string& text) {
    PutI32(file, static_cast<std::int32_t>(text.size()));
    if (!text.empty())
        file.Write(text.data(), static_cast<UINT>(text.size()));
}

inline bool GetBytes(CFile& file, void* to, UINT count) {
    return count == 0 || file.Read(to, count) == count;
}

inline bool GetI32(CFile& file, std::int32_t& value) {
    BYTE bytes[4];
    if (!GetBytes(file, bytes, 4))
        return false;
    value = LoadI32LE(bytes);
    return true;
}

inline bool GetU8(CFile& file, BYTE& value) {
    return GetBytes(file, &value, 1);
}

// Bytes between the position and the end of the file.
inline ULONGLONG BytesLeft(const CFile& file) {
    const ULONGLONG length = file.GetLength();
    const ULONGLONG position = file.GetPosition();
    return position < length ? length - position : 0;
}

// A string of the stream; false for a short read, and for a length longer
// than what the file still holds (nothing is allocated for it then).
inline bool GetString(CFile& file, std::string& text) {
    BYTE bytes[4];
    if (!GetBytes(file, bytes, 4))
        return false;
    const std::uint32_t length = LoadLE<std::uint32_t>(bytes);
    if (length > BytesLeft(file))
        return false;
    text.assign(length, '\0');
    return GetBytes(file, text.data(), length);
}

}  // namespace object_stream
