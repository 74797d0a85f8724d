#pragma once
// Reads the values an installer recorded under
// "software\<company>\<product key>\<section>" of one hive. Reading creates
// nothing. Any thread may call.

#include <string>

class ProfileStore {
public:
    // rootSelector 0: HKEY_LOCAL_MACHINE; otherwise HKEY_CURRENT_USER.
    ProfileStore(std::string company, std::string productKey, int rootSelector);

    // The value's first 4 bytes as an int whatever its type (a shorter value
    // is padded with zeros); the default when the key or value is missing or
    // the value is longer.
    int GetInt(const char* section, const char* entry, int defaultValue) const;
    // The value's bytes up to its first NUL whatever its type; the default
    // when the key or value is missing.
    std::string GetString(const char* section, const char* entry, const std::string& defaultValue) const;

private:
    std::string Key(const char* section) const;

    std::string m_company;
    std::string m_productKey;
    int m_rootSelector;
};
