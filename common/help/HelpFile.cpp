#include "common/help/HelpFile.h"

#include <chm_lib.h>

#include <algorithm>
#include <system_error>

namespace {

uint32_t ReadLe32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
           uint32_t(uint8_t(s[at + 3])) << 24;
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
    m_pFile = chm_open(path.c_str());
    m_nFileSize = m_pFile ? size : 0;
    return m_pFile != nullptr;
}

void C_HelpFile::Close() {
    if (m_pFile)
        chm_close(m_pFile);
    m_pFile = nullptr;
    m_nFileSize = 0;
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
