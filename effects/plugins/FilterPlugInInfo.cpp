// The description of a filter plug-in entry: making and ending the entry,
// describing it from its PiPL, and its record in the plug-in cache.

#include <cstdio>
#include <cstring>
#include <vector>

#include "effects/plugins/FilterPlugIn.h"
#include "effects/plugins/PlugInInterface.h"
#include "platform/File.h"
#include "platform/LittleEndian.h"
#include "platform/Modules.h"

namespace filter_plugin_info {

constexpr const char kNoName[] = "No name";
constexpr const char kOtherCategory[] = "Other";
// No text of an entry is longer; a longer length marks a damaged cache.
constexpr std::int32_t kMaxTextLength = 32 * 1024;
constexpr UINT kCaseInfoBytes = sizeof(PlugInFilterCaseInfo) * kPlugInFilterCases;

// Straight data in and out for every filter case.
constexpr PlugInFilterCaseInfo kDefaultCaseInfo = {1, 1, 0, 0};

ULONGLONG BytesLeft(CFile& file) {
    const ULONGLONG length = file.GetLength();
    const ULONGLONG position = file.GetPosition();
    return position < length ? length - position : 0;
}

bool ReadExactly(CFile& file, void* buffer, UINT count) {
    return count == 0 || file.Read(buffer, count) == count;
}

// One length-prefixed text; false when the length is negative, above the
// limit or beyond the bytes left, or the text is short.
bool ReadText(CFile& file, std::string& text) {
    BYTE lengthBytes[4];
    if (!ReadExactly(file, lengthBytes, sizeof lengthBytes)) {
        return false;
    }
    const std::int32_t length = LoadI32LE(lengthBytes);
    if (length < 0 || length > kMaxTextLength || static_cast<ULONGLONG>(length) > BytesLeft(file)) {
        return false;
    }
    text.assign(static_cast<std::size_t>(length), '\0');
    return ReadExactly(file, text.data(), static_cast<UINT>(length));
}

void AppendText(std::vector<BYTE>& bytes, const std::string& text) {
    BYTE lengthBytes[4];
    StoreI32LE(lengthBytes, static_cast<std::int32_t>(text.size()));
    bytes.insert(bytes.end(), lengthBytes, lengthBytes + 4);
    bytes.insert(bytes.end(), text.begin(), text.end());
}

}  // namespace filter_plugin_info

C_FilterPlugIn::C_FilterPlugIn()
    : m_pRecord(std::make_unique<FilterRecord>()), m_pLastRequest(std::make_unique<FilterRecord>()) {}

C_FilterPlugIn::~C_FilterPlugIn() = default;

BOOL C_FilterPlugIn::SetDescription(const std::string& entryName, const std::string& name,
                                    const std::string& category, int majorVersion, int minorVersion,
                                    const PlugInFilterCaseInfo* caseInfo, int ordinal,
                                    const std::string& path) {
    m_category = category.empty() ? filter_plugin_info::kOtherCategory : category;
    if (name.empty()) {
        char text[16];
        std::snprintf(text, sizeof text, "%6d", ordinal);
        m_name = text;
    } else {
        m_name = name;
    }
    m_path = path;
    m_entryName = entryName;
    m_majorVersion = static_cast<std::int16_t>(majorVersion);
    m_minorVersion = static_cast<std::int16_t>(minorVersion);
    for (int i = 0; i < kPlugInFilterCases; ++i) {
        m_caseInfo[i] = caseInfo ? caseInfo[i] : filter_plugin_info::kDefaultCaseInfo;
    }
    // The proof stands in for loading the module and looking up the entry:
    // a native module is loaded, a Windows one has its export table read.
    return ModuleExportsEntry(m_path.c_str(), m_entryName.c_str()) ? TRUE : FALSE;
}

void C_PlugInInfo::GetNames(std::string& name, std::string& category) const {
    name = m_name.empty() ? filter_plugin_info::kNoName : m_name;
    category = m_category.empty() ? filter_plugin_info::kOtherCategory : m_category;
}

BOOL C_PlugInInfo::Read(CFile& file) {
    using namespace filter_plugin_info;
    try {
        if (!ReadText(file, m_name) || !ReadText(file, m_category) || !ReadText(file, m_path) ||
            !ReadText(file, m_entryName)) {
            return FALSE;
        }
        BYTE versions[4];
        BYTE caseInfo[kCaseInfoBytes];
        if (!ReadExactly(file, versions, sizeof versions) || !ReadExactly(file, caseInfo, sizeof caseInfo)) {
            return FALSE;
        }
        m_majorVersion = LoadI16LE(versions);
        m_minorVersion = LoadI16LE(versions + 2);
        std::memcpy(m_caseInfo, caseInfo, sizeof caseInfo);
        return TRUE;
    } catch (const CFileException&) {
        return FALSE;
    }
}

BOOL C_PlugInInfo::Write(CFile& file) const {
    using namespace filter_plugin_info;
    for (const std::string* text : {&m_name, &m_category, &m_path, &m_entryName}) {
        // A reader would refuse it.
        if (text->size() > static_cast<std::size_t>(kMaxTextLength)) {
            return FALSE;
        }
    }
    std::vector<BYTE> bytes;
    AppendText(bytes, m_name);
    AppendText(bytes, m_category);
    AppendText(bytes, m_path);
    AppendText(bytes, m_entryName);
    BYTE versions[4];
    StoreLE(versions, m_majorVersion);
    StoreLE(versions + 2, m_minorVersion);
    bytes.insert(bytes.end(), versions, versions + 4);
    const auto* caseInfo = reinterpret_cast<const BYTE*>(m_caseInfo);
    bytes.insert(bytes.end(), caseInfo, caseInfo + kCaseInfoBytes);
    try {
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        return TRUE;
    } catch (const CFileException&) {
        return FALSE;
    }
}
