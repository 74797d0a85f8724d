/*
 * Packs a main window's tool-bar and dock layout into a self-checking byte record, stores it in a
 * profile section, and restores it from there. Encoding writes a 16-byte header followed by Qt's
 * state bytes; decoding tests each header field in turn and hands the bytes to Qt only when all
 * agree. Both directions must keep the same field offsets: magic at 0, version at 4, length at 8,
 * checksum at 12.
 */
#include "platform/ui/BarState.h"

#include <QByteArray>
#include <QMainWindow>
#include <cstring>

#include "platform/Registry.h"

namespace {

constexpr char kMagic[4] = {'Q', 'V', 'B', 'S'};
constexpr DWORD kVersion = 1;
constexpr size_t kHeaderSize = 16;  // magic, version, length, checksum
constexpr size_t kMaxState = 1 << 20;

// Least significant byte first, the order WriteDword produces: 01 02 00 00 reads as 0x0201.
DWORD ReadDword(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

void WriteDword(std::vector<BYTE>& out, DWORD v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

DWORD Checksum(const char* data, size_t size) {
    // FNV-1a over the state record.
    DWORD hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) {
        // The cast keeps bytes from 0x80 up from being sign-extended where char is signed, which
        // would change the hash.
        hash ^= static_cast<BYTE>(data[i]);
        hash *= 16777619u;
    }
    return hash;
}

}  // namespace

// The frame must not be null; SaveBarState checks that before calling.
std::vector<BYTE> EncodeBarState(const QMainWindow* frame) {
    const QByteArray state = frame->saveState(static_cast<int>(kVersion));
    std::vector<BYTE> out(kMagic, kMagic + 4);
    WriteDword(out, kVersion);
    WriteDword(out, static_cast<DWORD>(state.size()));
    WriteDword(out, Checksum(state.constData(), static_cast<size_t>(state.size())));
    out.insert(out.end(), state.begin(), state.end());
    return out;
}

bool DecodeBarState(QMainWindow* frame, const std::vector<BYTE>& data) {
    if (!frame || data.size() < kHeaderSize || std::memcmp(data.data(), kMagic, 4) != 0)
        return false;
    if (ReadDword(data.data() + 4) != kVersion)
        return false;
    const DWORD length = ReadDword(data.data() + 8);
    // The length must account for every byte after the header: 116 bytes in all need a length of
    // 100. The subtraction cannot wrap, because shorter data was refused above.
    if (length > kMaxState || length != data.size() - kHeaderSize)
        return false;
    const auto* state = reinterpret_cast<const char*>(data.data() + kHeaderSize);
    if (ReadDword(data.data() + 12) != Checksum(state, length))
        return false;
    return frame->restoreState(QByteArray(state, static_cast<qsizetype>(length)), static_cast<int>(kVersion));
}

bool SaveBarState(const QMainWindow* frame, const std::string& section) {
    if (!frame)
        return false;
    const std::vector<BYTE> data = EncodeBarState(frame);
    return WriteProfileBinary(section, kBarStateEntry, data.data(), data.size());
}

bool LoadBarState(QMainWindow* frame, const std::string& section) {
    std::vector<BYTE> data;
    if (!GetProfileBinary(section, kBarStateEntry, data))
        return false;
    return DecodeBarState(frame, data);
}
