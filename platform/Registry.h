#pragma once
// The settings store: three hives of keys and typed values, in place of the
// system registry, plus the application profile on top of it.
//
// Keys and value names compare case-insensitively and keep the case they were
// created with; key paths use "\" between components, at most 512 of them (a
// deeper key is refused by every call and skipped, with its values, when a
// hive file holds one). The empty value name is the key's default value.
// Each hive is one text file in the registry folder
// ($QUORVISTA_REGISTRY, else $XDG_CONFIG_HOME/quorvista/registry, else
// ~/.config/quorvista/registry). Every change re-reads the file under an
// exclusive lock, applies itself and replaces the file atomically (temporary
// file, fsync, rename), so another process's changes are kept and a crash
// leaves the previous file. Reads take the last complete file.
// Any thread may call; every call reports failure by its result.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Win32Types.h"

enum class HKEY { CurrentUser, LocalMachine, ClassesRoot };
inline constexpr HKEY HKEY_CURRENT_USER = HKEY::CurrentUser;
inline constexpr HKEY HKEY_LOCAL_MACHINE = HKEY::LocalMachine;
inline constexpr HKEY HKEY_CLASSES_ROOT = HKEY::ClassesRoot;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

struct RegValue {
    std::string name;  // as created
    DWORD type = REG_NONE;
    std::vector<BYTE> data;  // REG_SZ: UTF-8 without terminator; REG_DWORD: 4 bytes little-endian
};

// The folder holding the hive files, from the environment at the time of the call.
std::filesystem::path RegistryFolder();
// The file of one hive inside RegistryFolder().
std::filesystem::path RegistryHiveFile(HKEY hive);

bool RegKeyExists(HKEY hive, std::string_view key);
// Creates the key and any missing parents; true when it exists afterwards.
bool RegCreateKey(HKEY hive, std::string_view key);

// False when the key or value is missing or has another type.
bool RegQueryString(HKEY hive, std::string_view key, std::string_view name, std::string& value);
bool RegQueryDword(HKEY hive, std::string_view key, std::string_view name, DWORD& value);
bool RegQueryBinary(HKEY hive, std::string_view key, std::string_view name, std::vector<BYTE>& value);
// Any type; false when missing.
bool RegQueryValue(HKEY hive, std::string_view key, std::string_view name, RegValue& value);

// Create the key path as needed and set the value (replacing any type it had).
bool RegSetString(HKEY hive, std::string_view key, std::string_view name, std::string_view value);
bool RegSetDword(HKEY hive, std::string_view key, std::string_view name, DWORD value);
bool RegSetBinary(HKEY hive, std::string_view key, std::string_view name, const void* data, std::size_t size);

// Names of the direct sub-keys, and the values, of a key (empty when it does not exist).
std::vector<std::string> RegEnumKeys(HKEY hive, std::string_view key);
std::vector<RegValue> RegEnumValues(HKEY hive, std::string_view key);

// False when the value does not exist.
bool RegDeleteValue(HKEY hive, std::string_view key, std::string_view name);
// Deletes a key without sub-keys; false when it is missing or has sub-keys.
bool RegDeleteKey(HKEY hive, std::string_view key);
// Deletes a key with everything below it; false when it is missing.
bool RegDeleteTree(HKEY hive, std::string_view key);

// The application profile: sections under
// HKEY_CURRENT_USER\Software\<registry key>\<profile name>.
constexpr const char* kDefaultRegistryKey = "Talvorin Corp";
constexpr const char* kDefaultProfileName = "Quorvista 2006 - Full Version";

void SetRegistryKey(std::string_view company);
void SetProfileName(std::string_view profile);
// "Software\<registry key>\<profile name>"
std::string GetAppRegistryKey();

// The stored DWORD as int, or the default when it is missing or not a DWORD.
int GetProfileInt(std::string_view section, std::string_view entry, int defaultValue);
bool WriteProfileInt(std::string_view section, std::string_view entry, int value);
// The stored text, or the default when it is missing or not text.
std::string GetProfileString(std::string_view section, std::string_view entry, std::string_view defaultValue);
bool WriteProfileString(std::string_view section, std::string_view entry, std::string_view value);
bool GetProfileBinary(std::string_view section, std::string_view entry, std::vector<BYTE>& data);
bool WriteProfileBinary(std::string_view section, std::string_view entry, const void* data, std::size_t size);
