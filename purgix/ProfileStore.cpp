/*
 * Looks up registry values below a key built from the company, the product key and a section. Both
 * readers choose the hive from the root selector, query the raw bytes and interpret them
 * themselves without looking at the stored type, falling back to the caller's default.
 */
#include "purgix/ProfileStore.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/Registry.h"

ProfileStore::ProfileStore(std::string company, std::string productKey, int rootSelector)
    : m_company(std::move(company)), m_productKey(std::move(productKey)), m_rootSelector(rootSelector) {}

std::string ProfileStore::Key(const char* section) const {
    return "software\\" + m_company + "\\" + m_productKey + "\\" + section;
}

int ProfileStore::GetInt(const char* section, const char* entry, int defaultValue) const {
    const HKEY root = m_rootSelector == 0 ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    RegValue value;
    // A value of more than 4 bytes gives the default and is not truncated; an empty value passes
    // and reads as 0.
    if (!RegQueryValue(root, Key(section), entry, value) || value.data.size() > 4)
        return defaultValue;
    BYTE bytes[4] = {};
    std::copy(value.data.begin(), value.data.end(), bytes);
    // Assembled lowest byte first: 10 27 00 00 gives 0x2710, or 10000.
    return static_cast<int>(static_cast<DWORD>(bytes[0]) | static_cast<DWORD>(bytes[1]) << 8 |
                            static_cast<DWORD>(bytes[2]) << 16 | static_cast<DWORD>(bytes[3]) << 24);
}

std::string ProfileStore::GetString(const char* section, const char* entry,
                                    const std::string& defaultValue) const {
    const HKEY root = m_rootSelector == 0 ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    RegValue value;
    if (!RegQueryValue(root, Key(section), entry, value))
        return defaultValue;
    // Data without a NUL is taken whole, as find then returns the end.
    const auto end = std::find(value.data.begin(), value.data.end(), BYTE{0});
    return std::string(value.data.begin(), end);
}
