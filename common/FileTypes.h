#pragma once
// File-type registration: which program opens an extension.
//
// The registry side lives under HKEY_CLASSES_ROOT: the default value of the
// ".ext" key names the ProgID that owns the extension (empty: nobody), and
// ".ext\OpenWithProgids" holds one empty binary value per ProgID offered to
// open it. Every extension may be given with or without its leading dot.
// Registry failures are reported only by the results; nothing is shown.
//
// The desktop side (platform/DesktopAssociations.h) follows the registry's
// entries of one ProgID when NotifyAssociationsChanged runs: our desktop entry
// lists the MIME types of every extension the ProgID owns, and mimeapps.list
// makes it the default of the types it owns and an added association of the
// types it is offered for. Extensions without a known
// MIME type stay registry-only. Both files are rewritten atomically and keep
// every line they do not concern. User-interface thread only (the desktop
// side runs a child process and waits for it).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DesktopAssociations.h"
#include "platform/Registry.h"
#include "platform/Win32Types.h"

// The ProgID of the image documents.
inline constexpr const char* kImageProgId = "Quorvist.Image";

// The text with a leading "." added when it does not start with one.
void MakeDotExtension(std::string& out, std::string_view text);

// Creates or opens the subkey and sets the value as REG_BINARY (size 0: an
// empty value). False when any pointer is null or a registry call fails.
bool WriteRegistryBinary(HKEY root, const char* subKey, const char* valueName, const void* data, DWORD size);

// The default value of the extension's key (empty when the key has none);
// false when the key is missing or its default value is not text.
bool QueryClassesRootValue(std::string& value, std::string_view ext);
bool GetClassesRootValue(std::string& value, std::string_view ext);
// The extension's owner is the ProgID, letter case ignored.
bool IsExtensionOwnedBy(std::string_view progId, std::string_view ext);

// Adds an empty value named progId under ".ext\OpenWithProgids".
bool AddOpenWithProgId(std::string_view progId, std::string_view ext);
// Deletes it; false when the list key or the value is missing.
bool RemoveOpenWithProgId(std::string_view progId, std::string_view ext);
// The first named value of the extension's open-with list, in the registry's
// enumeration order; false when there is none or the list key is missing.
bool FindOpenWithProgId(std::string& progId, std::string_view ext);
bool GetOpenWithProgId(std::string& progId, std::string_view ext);

// Makes the ProgID the extension's owner, and also lists it in the
// extension's open-with list when asked.
void AssociateExtension(std::string_view progId, std::string_view ext, bool addToOpenWith);
// Takes the ProgID out of the open-with list when asked; then, when the
// ProgID owns the extension, empties the owner. True when it was the owner.
bool ReleaseExtension(std::string_view progId, std::string_view ext, bool removeFromOpenWith);
// Gives up the extension: out of the open-with list, and when the ProgID owned
// it, the first ProgID left in that list (if any) becomes the owner. With
// keepInOpenWith the ProgID goes back into the list. False when the ProgID
// did not own the extension (then nothing else changes), else true or, with
// keepInOpenWith, whether putting it back worked.
bool UnassociateExtension(std::string_view progId, std::string_view ext, bool keepInOpenWith);

// Brings our desktop entry and mimeapps.list in line with the registry's
// entries of the ProgID, for every extension key under HKEY_CLASSES_ROOT:
// - the entry runs this program (its absolute path) on the files (%F) and
//   lists the MIME types the ProgID owns (a type listed there would
//   otherwise fall to us as default when nobody else names it);
// - a type one of whose extensions the ProgID owns has our entry as its only
//   default application;
// - a type whose extensions the ProgID does not own loses our entry as
//   default: the default becomes the first other program of the type's added
//   associations, or the type has no default any more;
// - our entry is an added association of exactly the types the ProgID is
//   offered for.
// Types of extensions the registry has no key for are left alone. A file is
// written only when its text changes. False when a file could not be read
// or written (then that file is as it was; mimeapps.list is not touched when
// the entry failed).
bool UpdateDesktopAssociations(std::string_view progId);
// The same for all the ProgIDs of one program (a type is owned or offered
// when it is so for any of them), whose entry runs the program at
// programPath (this program when empty): what an install step uses.
bool UpdateDesktopAssociations(const std::vector<std::string>& progIds,
                               const std::filesystem::path& programPath);
// After a round of changes to the ProgID's extensions: updates the desktop
// files, then refreshes the desktop's database when it can. False when the
// files could not be brought in line.
bool NotifyAssociationsChanged(std::string_view progId);
