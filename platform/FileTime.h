#pragma once
// File times in the stored form the catalogs keep: 100-nanosecond intervals
// since 1 January 1601 (UTC), split into two 32-bit halves. Reentrant.

#include <string>

#include "platform/File.h"  // ULONGLONG
#include "platform/Win32Types.h"

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
static_assert(sizeof(FILETIME) == 8);

// Seconds from 1601 to 1970, in 100-nanosecond units.
constexpr ULONGLONG kFileTimeUnixEpoch = 116444736000000000ULL;

constexpr ULONGLONG FileTimeValue(const FILETIME& time) {
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}
constexpr FILETIME MakeFileTime(ULONGLONG value) {
    return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}
constexpr bool operator==(const FILETIME& a, const FILETIME& b) {
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

// A POSIX time (seconds and nanoseconds since 1970) as a FILETIME; times
// before 1601 give zero.
FILETIME FileTimeFromUnix(long long seconds, long nanoseconds);

// The last-write time (st_mtim) and the creation time (the birth time statx
// reports; zero where the file system keeps none) of an existing file or
// folder; false when the path cannot be examined.
bool GetFileTimes(const std::string& path, FILETIME& lastWrite, FILETIME& creation);
