#pragma once
// What the manager behind DSM_Entry shows of itself to the program and its
// tests: the message a source posts to the parent window, and the sizes it
// accepts for a native transfer's DIB.

#include <cstdint>
#include <optional>

#include "platform/Win32Types.h"

// Posted by an enabled source to the parent window: wParam MSG_XFERREADY or
// MSG_CLOSEDSREQ, lParam the source's session number. Far above the frame's
// own private messages (WM_USER + n) so it never meets one of them.
constexpr UINT UM_TWAIN_SOURCE_EVENT = 0xBD01;

// The largest native transfer the manager hands out.
constexpr std::uint64_t kTwainMaxDibBytes = std::uint64_t{1} << 30;

// The bytes of a packed DIB (header, the grey palette for one channel, rows
// padded to four bytes) of width x height pixels with one (grey) or three
// (colour) channels; none when a side is not positive, the size overflows or
// it exceeds kTwainMaxDibBytes.
std::optional<std::uint64_t> TwainPackedDibSize(std::int64_t width, std::int64_t height, int channels);
