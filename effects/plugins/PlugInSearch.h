#pragma once
// The plug-in palette's search for filter plug-ins, the order of its list and
// the cache file (PlugIns.dat) that spares the search at start-up.
//
// Cache file, little-endian, counts and lengths int32: the 23-byte tag (the
// text and its NUL), version 1, include subfolders (0 or 1), .8BF only (0 or
// 1), the folder count, the folder list length and the folder list (each path
// followed by a NUL), the entry count, then the entries (C_PlugInInfo::Write).
//
// Texts are compared as UTF-8 bytes with the ASCII letters folded to one case
// (other bytes compare by value). User-interface thread only.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "effects/plugins/FilterPlugIn.h"
#include "platform/Win32Types.h"

constexpr int kMaxPlugIns = 5000;
constexpr const char kPlugInCacheTag[] = "Quorvista Plug-In Data";
constexpr int kPlugInCacheTagSize = 23;
static_assert(sizeof(kPlugInCacheTag) == kPlugInCacheTagSize);
constexpr std::int32_t kPlugInCacheVersion = 1;
constexpr const char kPlugInCacheFileName[] = "PlugIns.dat";

using PlugInList = std::vector<std::unique_ptr<C_FilterPlugIn>>;

struct PlugInSearchSettings {  // the palette's search settings
    std::string folderList;    // the paths, each followed by a NUL
    std::int32_t folderCount = 0;
    std::int32_t folderListLength = 0;
    std::int32_t includeSubfolders = 1;
    std::int32_t only8bf = 1;
    std::int32_t ownHostOnly = 1;
};

// The list's order: categories, then names ("Other" and "No name" for none),
// without regard to case. <0, 0, >0 as for qsort.
int ComparePlugInEntries(const C_FilterPlugIn* a, const C_FilterPlugIn* b);
void SortPlugInEntries(PlugInList& entries);

// Appends the plug-ins found in folder (trailing "/" and "\" stripped): with
// includeSubfolders, those of each subfolder whose name does not begin with
// "." first (depth first, names in byte order), then those of the regular
// files of the folder itself ("*.8BF" without regard to case with only8bf,
// else every file), while the list holds fewer than kMaxPlugIns entries. A
// folder reached twice (through a link) is searched once. Always TRUE.
BOOL SearchPlugInFolder(const std::string& folder, const PlugInSearchSettings& settings, PlugInList& entries);

// Reads the cache. FALSE when the file cannot be opened or its tag, version,
// flags, folder count or folder list are missing or wrong; the values read
// before the failure stay in settings. Past a valid folder list the answer is
// TRUE: when the entry count is above 0 the entries are replaced by those
// read in full (up to kMaxPlugIns; reading stops at the first short or bad
// one), sorted. The flags read are held to 0 or 1; ownHostOnly is not stored
// and is left alone.
BOOL ReadPlugInCache(const std::filesystem::path& file, PlugInSearchSettings& settings, PlugInList& entries);
// Writes the cache beside the file and renames it over the file; on any
// failure the old file stays and nothing is reported. An entry that cannot be
// stored (a text over the length limit) is left out.
void WritePlugInCache(const std::filesystem::path& file, const PlugInSearchSettings& settings,
                      const PlugInList& entries);
