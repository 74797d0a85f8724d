/*
 * Turns POSIX times into 100-nanosecond FILETIME counts. GetFileTimes asks statx for a path's
 * stamps and passes them through FileTimeFromUnix, which normalises, moves to the 1601 epoch and
 * clamps what does not fit.
 */
#include "platform/FileTime.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace file_time {

constexpr long long kIntervalsPerSecond = 10000000;  // 100-ns units
constexpr long long kSecondsFrom1601To1970 = static_cast<long long>(kFileTimeUnixEpoch / kIntervalsPerSecond);

FILETIME FromStatx(const struct statx_timestamp& t) {
    return FileTimeFromUnix(t.tv_sec, static_cast<long>(t.tv_nsec));
}

}  // namespace file_time

FILETIME FileTimeFromUnix(long long seconds, long nanoseconds) {
    using namespace file_time;
    // Normalise nanoseconds outside 0..999999999 into the seconds.
    seconds += nanoseconds / 1000000000;
    nanoseconds %= 1000000000;
    // The remainder keeps its sign, so a negative one borrows a second: 5 s and -1 ns become 4 s
    // and 999999999 ns.
    if (nanoseconds < 0) {
        nanoseconds += 1000000000;
        --seconds;
    }
    if (seconds < -kSecondsFrom1601To1970)
        return FILETIME{0, 0};
    const auto since1601 = static_cast<unsigned long long>(seconds + kSecondsFrom1601To1970);
    // Times past what 64 bits of 100-ns intervals hold (about year 60000) saturate.
    constexpr unsigned long long kMaxSeconds = ~0ULL / kIntervalsPerSecond - 1;
    // The second held back in kMaxSeconds leaves room to add the nanoseconds without wrapping.
    if (since1601 > kMaxSeconds)
        return MakeFileTime(~0ULL);
    return MakeFileTime(since1601 * kIntervalsPerSecond + static_cast<unsigned long long>(nanoseconds) / 100);
}

bool GetFileTimes(const std::string& path, FILETIME& lastWrite, FILETIME& creation) {
    struct statx st {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_MTIME | STATX_BTIME, &st) != 0)
        return false;
    // stx_mask tells which stamps were filled in; a missing one becomes zero, not a failure.
    lastWrite = (st.stx_mask & STATX_MTIME) ? file_time::FromStatx(st.stx_mtime) : FILETIME{0, 0};
    creation = (st.stx_mask & STATX_BTIME) ? file_time::FromStatx(st.stx_btime) : FILETIME{0, 0};
    return true;
}
