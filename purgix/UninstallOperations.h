#pragma once
// What the uninstall worker removes, one operation each: folders and files
// (never through a link), registry trees, the product's shell registrations
// and their desktop twins. Any thread may call; one removal at a time.

#include <string>
#include <string_view>

#include "platform/Registry.h"
#include "platform/Win32Types.h"

// Registry results of DeleteRegTree.
constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_NO_MORE_ITEMS = 259;
constexpr LONG ERROR_BADKEY = 1010;

// Deletes the folder's files and sub-folders (files made owner-writable
// first), then the folder itself when depth > 0 or removeTop. An empty path
// succeeds at once. False when an entry cannot be deleted, a path would not
// fit a path buffer (2079 characters), the path is the root, or the folder
// is a link (never followed: a link inside is deleted itself).
bool DeleteFolderTree(const char* path, int depth, bool removeTop);
// Deletes the key with all its sub-keys: 0, or the first failure's error
// (a sub-key's at once). An empty key is refused (ERROR_BADKEY): it would
// name the whole hive.
LONG DeleteRegTree(HKEY root, const std::string& subKey);
// Takes the ProgID out of the extension's open-with list; when the ProgID
// owned the extension, empties its owner. True when it did.
bool RestoreExtensionDefault(std::string_view progId, std::string_view ext);
// RestoreExtensionDefault, then hands an extension we owned to the first
// other ProgID in its open-with list; and gives the extension's MIME type up
// in mimeapps.list.
void UnregisterExtension(std::string_view progId, std::string_view ext);
// Deletes HKEY_CLASSES_ROOT "CLSID\<class id>" unless the id is empty.
LONG DeleteClsidKey(std::string_view classId);
// Deletes "SOFTWARE\<company>\<product key>" under the root when it exists.
LONG DeleteSettingsKey(HKEY root, std::string_view company, std::string_view productKey);
// Deletes the program's Add/Remove Programs entry, named by the title's file part.
LONG RemoveAddRemoveEntry(const char* title);
// Deletes the file of the name's file part in the system folder. A file
// already gone counts as deleted; so does a system folder that cannot be
// found (there is nothing to delete).
bool DeleteSystemFolderFile(const char* name);
// Deletes <desktop>/<file part of linkName> when it is a link; anything else
// of that name is left.
void DeleteDesktopShortcut(const char* desktop, const char* linkName);
