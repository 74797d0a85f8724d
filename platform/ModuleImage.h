#pragma once
// The parts of platform/Modules.cpp that read files as data: the resource
// tables of PE and ELF files and the export names of PE files. Internal to
// qv_platform (and its tests); callers use platform/Modules.h.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Modules.h"

// A resource type or name: a 16-bit id or a text (UTF-8).
struct ModuleResourceKey {
    bool isId = false;
    WORD id = 0;
    std::string text;
};

// The key a caller's LPCSTR stands for: MAKEINTRESOURCEA(id), "#123" (id 123) or a text.
ModuleResourceKey ModuleResourceKeyOf(LPCSTR name);
// Ids equal, or texts equal without regard to ASCII case.
bool SameModuleResourceKey(const ModuleResourceKey& a, const ModuleResourceKey& b);

struct QvModuleResource {
    ModuleResourceKey name;
    const BYTE* data = nullptr;  // inside the module's bytes
    DWORD size = 0;
};

struct ModuleResourceType {
    ModuleResourceKey key;
    std::vector<QvModuleResource> names;  // file order; the first of a repeated name is found
};

using ModuleResourceTable = std::vector<ModuleResourceType>;

// Limits on what one file may make us build: a file over them is refused as damaged.
constexpr std::size_t kMaxModuleResourceEntries = 65536;       // directory entries or records visited
constexpr std::size_t kMaxModuleResourceNameChars = 1u << 20;  // string-name characters in all

// Whether the bytes begin as a PE image ("MZ" and a PE header) or an ELF file.
bool LooksLikePe(const BYTE* bytes, std::size_t size);
bool LooksLikeElf(const BYTE* bytes, std::size_t size);

// The resource table of a PE32/PE32+ image held in bytes; false when it is not one or is damaged.
// The table points into bytes.
bool ReadPeResources(const BYTE* bytes, std::size_t size, ModuleResourceTable& table);
// Whether the export directory's name table holds name (with an ordinal inside the address table).
bool PeExportsName(const BYTE* bytes, std::size_t size, std::string_view name);
// The resource table of an ELF64 little-endian file (platform/ModuleResources.h); a file without the
// section has none. False when it is not one or is damaged.
bool ReadElfResources(const BYTE* bytes, std::size_t size, ModuleResourceTable& table);

// Reads a regular file of at most kMaxModuleFileSize bytes whole; false otherwise.
bool ReadModuleFile(const char* path, std::vector<BYTE>& bytes);
