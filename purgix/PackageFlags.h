#pragma once
// The flag bits of a setup package entry.

#include <cstdint>

constexpr std::uint32_t kEntryKeepSystemFile = 0x01;  // leaves the file of kEntrySystemFile in place
constexpr std::uint32_t kEntrySystemFile = 0x02;      // lives in the system folder
constexpr std::uint32_t kEntryHasDescription = 0x04;
constexpr std::uint32_t kEntryDesktopShortcut = 0x08;  // named by the shortcut name, else the entry name
constexpr std::uint32_t kEntryNoField = 0x10;          // carries no field; unused here
constexpr std::uint32_t kEntryLink = 0x20;             // a link index (an entry) and a link text
constexpr std::uint32_t kEntryFileTypes = 0x40;        // the application key, ProgIDs and extensions
constexpr std::uint32_t kEntryComServer = 0x80;        // registered under its class id

constexpr std::uint32_t kSetupPackageMagic = 0x91827364;
constexpr std::uint32_t kSetupPackageVersion = 1;
// The longest string a package may hold.
constexpr std::uint32_t kMaxPackageString = 1024;
