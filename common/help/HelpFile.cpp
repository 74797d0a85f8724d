#include "common/help/HelpFile.h"

#include <chm_lib.h>

#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <system_error>

namespace {

uint32_t ReadLe32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
           uint32_t(uint8_t(s[at + 3])) << 24;
}

uint64_t ReadLe64(const std::string& s, size_t at) {
    return uint64_t(ReadLe32(s, at)) | uint64_t(ReadLe32(s, at + 4)) << 32;
}

// The three units that set up the library's decompression.
constexpr const char* kCompressionUnits[] = {
    "::DataSpace/Storage/MSCompressed/ControlData",
    "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/InstanceData/"
    "ResetTable",
    "::DataSpace/Storage/MSCompressed/Content",
};
enum { kControlData, kResetTable, kContent, kUnitCount };

// LZX: windows of 2^15 .. 2^21 bytes; the library's buffer for a compressed
// block is the block length plus this much.
constexpr uint32_t kMinWindow = 1u << 15;
constexpr uint32_t kMaxWindow = 1u << 21;
constexpr uint64_t kBlockSlack = 6144;

struct Unit {
    bool found = false;
    uint64_t space = 0, start = 0, length = 0;
};

// Reads the file's own header values that the library divides by, sizes its
// buffers by or reads its directory by, without trusting any of them.
class HeaderCheck {
public:
    HeaderCheck(const std::filesystem::path& path, uint64_t size)
        : m_in(path, std::ios::binary), m_size(size) {}

    // False when the library must not be given the file. compressedLimit
    // gets how many uncompressed bytes its compressed blocks can be asked
    // for; units what its directory lists for the three compression units.
    bool Run(uint64_t& compressedLimit, Unit (&units)[kUnitCount]);

private:
    bool ReadAt(uint64_t offset, uint64_t count, std::string& out);
    bool ScanDirectory(uint64_t first, uint32_t chunkSize, Unit (&units)[kUnitCount]);
    bool CheckCompression(const Unit (&units)[kUnitCount], uint64_t& compressedLimit);

    std::ifstream m_in;
    uint64_t m_size;
    uint64_t m_dataOffset = 0;
};

bool HeaderCheck::ReadAt(uint64_t offset, uint64_t count, std::string& out) {
    if (offset > m_size || count > m_size - offset)
        return false;
    out.assign(size_t(count), '\0');
    m_in.clear();
    m_in.seekg(std::streamoff(offset));
    return count == 0 || bool(m_in.read(out.data(), std::streamsize(count)));
}

bool HeaderCheck::Run(uint64_t& compressedLimit, Unit (&units)[kUnitCount]) {
    std::string h;
    if (!m_in || !ReadAt(0, 0x58, h) || h.compare(0, 4, "ITSF") != 0)
        return false;
    const uint32_t version = ReadLe32(h, 4);
    const uint64_t dirOffset = ReadLe64(h, 0x48);
    const uint64_t dirLength = ReadLe64(h, 0x50);
    if (version == 3) {
        std::string d;
        if (!ReadAt(0x58, 8, d))
            return false;
        m_dataOffset = ReadLe64(d, 0);
    } else if (version == 2) {
        m_dataOffset = dirOffset + dirLength;
    } else {
        return false;
    }
    std::string itsp;
    if (!ReadAt(dirOffset, 0x54, itsp) || itsp.compare(0, 4, "ITSP") != 0)
        return false;
    const uint32_t chunkSize = ReadLe32(itsp, 0x10);
    if (chunkSize < 20)
        return false;
    return ScanDirectory(dirOffset + ReadLe32(itsp, 8), chunkSize, units) &&
           CheckCompression(units, compressedLimit);
}

// Every chunk the library's look-up could reach lies a whole number of chunks
// before or after the first (the chunk numbers come from the file); every
// entry must lie inside its chunk, or the library reads past its page. A name
// listed twice is refused: the library might use the one that was not checked.
bool HeaderCheck::ScanDirectory(uint64_t first, uint32_t chunkSize, Unit (&units)[kUnitCount]) {
    std::string chunk;
    for (uint64_t at = first % chunkSize; at <= m_size && chunkSize <= m_size - at; at += chunkSize) {
        if (!ReadAt(at, chunkSize, chunk))
            return false;
        const bool listing = chunk.compare(0, 4, "PMGL") == 0;
        if (!listing && chunk.compare(0, 4, "PMGI") != 0)
            continue;
        const uint32_t freeSpace = ReadLe32(chunk, 4);
        const size_t head = listing ? 20 : 8;
        if (freeSpace > chunkSize - head)
            continue;
        const size_t end = chunkSize - freeSpace;
        size_t pos = head;
        auto encint = [&](uint64_t& value) {
            value = 0;
            while (pos < chunkSize) {
                const uint8_t b = uint8_t(chunk[pos++]);
                value = (value << 7) + (b & 0x7F);
                if (b < 0x80)
                    return true;
            }
            return false;
        };
        while (pos < end) {
            uint64_t nameLength = 0;
            if (!encint(nameLength))
                return false;
            if (nameLength > CHM_MAX_PATHLEN)
                break;  // the library gives up on the chunk here
            if (nameLength > chunkSize - pos)
                return false;
            // Compared as the library does: up to a zero, ignoring case.
            const std::string name = chunk.substr(pos, size_t(nameLength)).c_str();
            pos += size_t(nameLength);
            Unit entry;
            uint64_t page = 0;
            if (listing ? !(encint(entry.space) && encint(entry.start) && encint(entry.length))
                        : !encint(page))
                return false;
            if (!listing)
                continue;
            for (int u = 0; u < kUnitCount; ++u) {
                if (strcasecmp(name.c_str(), kCompressionUnits[u]) != 0)
                    continue;
                if (units[u].found)
                    return false;
                entry.found = true;
                units[u] = entry;
            }
        }
    }
    return true;
}

bool HeaderCheck::CheckCompression(const Unit (&units)[kUnitCount], uint64_t& compressedLimit) {
    compressedLimit = 0;
    const Unit& control = units[kControlData];
    const Unit& reset = units[kResetTable];
    // The library decompresses only when all three units are stored as they
    // are; and it takes a longer control record for no help file at all.
    for (const Unit& unit : units) {
        if (!unit.found || unit.space != CHM_UNCOMPRESSED)
            return true;
    }
    if (control.length > 4096)
        return true;

    // The control record: the library divides by half the window and by the
    // blocks between resets, and needs a window its decoder can make.
    std::string c;
    if (control.length < 0x18 || !ReadAt(m_dataOffset + control.start, control.length, c) ||
        c.compare(4, 4, "LZXC") != 0)
        return false;
    const uint32_t controlVersion = ReadLe32(c, 8);
    uint64_t resetInterval = ReadLe32(c, 12);
    uint64_t window = ReadLe32(c, 16);
    const uint64_t windowsPerReset = ReadLe32(c, 20);
    if (controlVersion == 2) {
        resetInterval *= 0x8000;
        window *= 0x8000;
    }
    if (window < kMinWindow || window > kMaxWindow || (window & (window - 1)) != 0 || resetInterval == 0 ||
        resetInterval > UINT32_MAX || resetInterval % (window / 2) != 0 || windowsPerReset == 0 ||
        resetInterval / (window / 2) * windowsPerReset > UINT32_MAX)
        return false;

    // The reset table: the library divides by its block length, sizes its
    // block buffers by the length cut to 32 bits but addresses them by all
    // 64, copies each block out of the window (so whole blocks must tile it)
    // and reads each compressed block into one block length and a little
    // more, as long as the table says.
    std::string t;
    if (!ReadAt(m_dataOffset + reset.start, 0x28, t) || ReadLe32(t, 0) != 2)
        return false;
    const uint64_t blockCount = ReadLe32(t, 4);
    const uint64_t tableOffset = ReadLe32(t, 12);
    const uint64_t compressedLength = ReadLe64(t, 24);
    const uint64_t blockLength = ReadLe64(t, 32);
    if (blockLength == 0 || blockLength > window || window % blockLength != 0)
        return false;
    std::string table;
    if (!ReadAt(m_dataOffset + reset.start + tableOffset, blockCount * 8, table))
        return false;
    for (uint64_t i = 0; i < blockCount; ++i) {
        const uint64_t begin = ReadLe64(table, size_t(i * 8));
        const uint64_t end = i + 1 < blockCount ? ReadLe64(table, size_t(i * 8 + 8)) : compressedLength;
        if (end < begin || end - begin > blockLength + kBlockSlack)
            return false;
    }
    compressedLimit = blockCount * blockLength;
    return true;
}

bool SameUnit(const Unit& checked, int result, const chmUnitInfo& ui) {
    if (!checked.found)
        return result != CHM_RESOLVE_SUCCESS;
    return result == CHM_RESOLVE_SUCCESS && uint64_t(ui.space) == checked.space &&
           ui.start == checked.start && ui.length == checked.length;
}

}  // namespace

C_HelpFile::~C_HelpFile() {
    Close();
}

bool C_HelpFile::Open(const std::filesystem::path& path) {
    Close();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return false;
    // The library trusts the file's compression headers: some values make it
    // divide by zero or read past its buffers, so they are checked first.
    uint64_t compressedLimit = 0;
    Unit units[kUnitCount];
    if (!HeaderCheck(path, size).Run(compressedLimit, units))
        return false;
    m_pFile = chm_open(path.c_str());
    if (!m_pFile)
        return false;
    for (int u = 0; u < kUnitCount; ++u) {
        chmUnitInfo ui{};
        if (!SameUnit(units[u], chm_resolve_object(m_pFile, kCompressionUnits[u], &ui), ui)) {
            Close();
            return false;
        }
    }
    m_nFileSize = size;
    m_nCompressedLimit = compressedLimit;
    return true;
}

void C_HelpFile::Close() {
    if (m_pFile)
        chm_close(m_pFile);
    m_pFile = nullptr;
    m_nFileSize = 0;
    m_nCompressedLimit = 0;
}

std::optional<std::string> C_HelpFile::ReadObject(const std::string& path) {
    if (!m_pFile || path.empty())
        return std::nullopt;
    const std::string name = path[0] == '/' ? path : "/" + path;
    chmUnitInfo ui{};
    if (chm_resolve_object(m_pFile, name.c_str(), &ui) != CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    // The length comes from the file's directory: a real topic or table is
    // never more than 64 times the size of the whole compressed file.
    if (ui.length > m_nFileSize * 64 + 65536)
        return std::nullopt;
    // Only blocks that the checked reset table lists.
    if (ui.space == CHM_COMPRESSED &&
        (ui.start > m_nCompressedLimit || ui.length > m_nCompressedLimit - ui.start))
        return std::nullopt;
    std::string data(size_t(ui.length), '\0');
    if (ui.length != 0 && chm_retrieve_object(m_pFile, &ui, reinterpret_cast<unsigned char*>(data.data()), 0,
                                              LONGINT64(ui.length)) != LONGINT64(ui.length))
        return std::nullopt;
    return data;
}

std::optional<std::string> C_HelpFile::ResolveTopic(const std::string& name) {
    // Names are relative to the file's root; some compilers store them with
    // the project's folder in front, so drop leading folders until one names
    // an object of the file.
    std::string rest = name;
    while (!rest.empty()) {
        const std::string candidate = rest[0] == '/' ? rest : "/" + rest;
        chmUnitInfo ui{};
        if (chm_resolve_object(m_pFile, candidate.c_str(), &ui) == CHM_RESOLVE_SUCCESS)
            return candidate;
        const size_t slash = rest.find('/', 1);
        if (slash == std::string::npos)
            break;
        rest = rest.substr(slash);
    }
    return std::nullopt;
}

std::optional<std::string> FindHelpAlias(const std::string& ivb, const std::string& strings,
                                         uint32_t contextId) {
    if (ivb.size() < 4)
        return std::nullopt;
    // The first DWORD counts the bytes of the pairs that follow.
    const size_t bytes = std::min<size_t>(ReadLe32(ivb, 0), ivb.size() - 4);
    for (size_t at = 4; at + 8 <= 4 + bytes; at += 8) {
        if (ReadLe32(ivb, at) != contextId)
            continue;
        const size_t offset = ReadLe32(ivb, at + 4);
        if (offset >= strings.size())
            return std::nullopt;
        const size_t end = strings.find('\0', offset);
        if (end == std::string::npos || end == offset)
            return std::nullopt;
        return strings.substr(offset, end - offset);
    }
    return std::nullopt;
}

std::optional<std::string> C_HelpFile::FindContext(uint32_t contextId) {
    const auto ivb = ReadObject("/#IVB");
    const auto strings = ReadObject("/#STRINGS");
    if (!ivb || !strings)
        return std::nullopt;
    const auto name = FindHelpAlias(*ivb, *strings, contextId);
    return name ? ResolveTopic(*name) : std::nullopt;
}
