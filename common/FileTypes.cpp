/*
 * Keeps the registry's record of which ProgID owns or is offered for an extension, and carries it
 * over to the desktop's files. The registry is the source: the association functions change only
 * it, and UpdateDesktopAssociations later walks its extension keys to work out each MIME type's
 * state. Changes therefore reach the desktop only once NotifyAssociationsChanged or an update runs
 * after them. No state is kept here between calls.
 */
#include "common/FileTypes.h"

#include <QCoreApplication>
#include <algorithm>
#include <vector>

namespace {

// Starts with the separator because it is appended straight to the dotted extension: "png" gives
// ".png\OpenWithProgids".
constexpr const char* kOpenWithKey = "\\OpenWithProgids";

std::string DotExtension(std::string_view ext) {
    std::string dotted;
    MakeDotExtension(dotted, ext);
    return dotted;
}

std::string OpenWithKey(std::string_view ext) {
    return DotExtension(ext) + kOpenWithKey;
}

// Folds only A to Z, whatever the locale; other bytes must match exactly, and texts of different
// length are never equal.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// Only the presence of a value named progId counts; its type and data are ignored.
bool IsListedInOpenWith(std::string_view progId, std::string_view ext) {
    RegValue value;
    return RegQueryValue(HKEY_CLASSES_ROOT, OpenWithKey(ext), progId, value);
}

}  // namespace

// An empty text gives ".". The text must not point into out, which is cleared before the text is
// read.
void MakeDotExtension(std::string& out, std::string_view text) {
    out.clear();
    if (text.empty() || text.front() != '.')
        out = '.';
    out += text;
}

bool WriteRegistryBinary(HKEY root, const char* subKey, const char* valueName, const void* data, DWORD size) {
    if (subKey == nullptr || valueName == nullptr || data == nullptr)
        return false;
    if (!RegCreateKey(root, subKey))
        return false;
    return RegSetBinary(root, subKey, valueName, data, size);
}

bool QueryClassesRootValue(std::string& value, std::string_view ext) {
    const std::string key = DotExtension(ext);
    RegValue stored;
    if (RegQueryValue(HKEY_CLASSES_ROOT, key, "", stored)) {
        // A default value of another type is a failure, unlike a missing one, which reads as
        // empty.
        if (stored.type != REG_SZ)
            return false;
        value.assign(stored.data.begin(), stored.data.end());
        return true;
    }
    // A key without a default value reads as an empty text.
    if (!RegKeyExists(HKEY_CLASSES_ROOT, key))
        return false;
    value.clear();
    return true;
}

// Reads into a local first, so value keeps its old content on failure.
bool GetClassesRootValue(std::string& value, std::string_view ext) {
    std::string text;
    if (!QueryClassesRootValue(text, ext))
        return false;
    value = std::move(text);
    return true;
}

// An extension without an owner reads as "", so an empty progId would match it.
bool IsExtensionOwnedBy(std::string_view progId, std::string_view ext) {
    std::string owner;
    return GetClassesRootValue(owner, ext) && EqualsNoCase(owner, progId);
}

bool AddOpenWithProgId(std::string_view progId, std::string_view ext) {
    // WriteRegistryBinary refuses a null pointer even for size 0, so an empty value still needs an
    // address to pass.
    static const BYTE kNoData = 0;
    return WriteRegistryBinary(HKEY_CLASSES_ROOT, OpenWithKey(ext).c_str(), std::string(progId).c_str(),
                               &kNoData, 0);
}

bool RemoveOpenWithProgId(std::string_view progId, std::string_view ext) {
    const std::string key = OpenWithKey(ext);
    if (!RegKeyExists(HKEY_CLASSES_ROOT, key))
        return false;
    return RegDeleteValue(HKEY_CLASSES_ROOT, key, progId);
}

bool FindOpenWithProgId(std::string& progId, std::string_view ext) {
    const std::string key = OpenWithKey(ext);
    if (!RegKeyExists(HKEY_CLASSES_ROOT, key))
        return false;
    for (const RegValue& value : RegEnumValues(HKEY_CLASSES_ROOT, key)) {
        // The key's own default value has an empty name and is no ProgID.
        if (!value.name.empty()) {
            progId = value.name;
            return true;
        }
    }
    return false;
}

bool GetOpenWithProgId(std::string& progId, std::string_view ext) {
    std::string found;
    if (!FindOpenWithProgId(found, ext))
        return false;
    progId = std::move(found);
    return true;
}

void AssociateExtension(std::string_view progId, std::string_view ext, bool addToOpenWith) {
    RegSetString(HKEY_CLASSES_ROOT, DotExtension(ext), "", progId);
    if (addToOpenWith)
        AddOpenWithProgId(progId, ext);
}

bool ReleaseExtension(std::string_view progId, std::string_view ext, bool removeFromOpenWith) {
    // Done before the ownership test, so a ProgID that owns nothing still leaves the list.
    if (removeFromOpenWith)
        RemoveOpenWithProgId(progId, ext);
    if (!IsExtensionOwnedBy(progId, ext))
        return false;
    // The owner is emptied and the key stays, so the next desktop update still meets this
    // extension and can withdraw our default.
    RegSetString(HKEY_CLASSES_ROOT, DotExtension(ext), "", "");
    return true;
}

// The order matters: the ProgID leaves the list before the search for a successor, or it could
// find itself. With A as owner and A and B listed, A goes out, B is found and becomes owner, and
// only then does A return to the list if asked.
bool UnassociateExtension(std::string_view progId, std::string_view ext, bool keepInOpenWith) {
    if (!ReleaseExtension(progId, ext, true))
        return false;  // somebody else's: only our open-with entry went
    std::string other;
    if (GetOpenWithProgId(other, ext))
        AssociateExtension(other, ext, false);
    if (keepInOpenWith)
        return AddOpenWithProgId(progId, ext);
    return true;
}

bool UpdateDesktopAssociations(std::string_view progId) {
    return UpdateDesktopAssociations(std::vector<std::string>{std::string(progId)}, {});
}

bool UpdateDesktopAssociations(const std::vector<std::string>& progIds,
                               const std::filesystem::path& programPath) {
    DesktopTypeStates types;
    for (const std::string& key : RegEnumKeys(HKEY_CLASSES_ROOT, "")) {
        // Skips keys that are not extensions, and a lone "." with nothing after it.
        if (key.size() < 2 || key.front() != '.')
            continue;
        const std::string type = DesktopMimeTypeOfExtension(key);
        if (type.empty())
            continue;  // the desktop cannot name it: registry only
        // Several extensions can share one MIME type, so their flags are merged here: one owned
        // extension makes the type owned. The entry is created even when no ProgID matches, which
        // lets the writers see types that were given up.
        DesktopTypeState& state = types[type];
        for (const std::string& progId : progIds) {
            state.owned = state.owned || IsExtensionOwnedBy(progId, key);
            state.offered = state.offered || IsListedInOpenWith(progId, key);
        }
    }
    // This program by default; no path without an application object.
    std::filesystem::path program = programPath;
    if (program.empty())
        program = QCoreApplication::applicationFilePath().toStdString();
    // The entry first, so that no default names a missing one.
    return WriteDesktopEntry(types, program) && WriteMimeApps(types);
}

bool NotifyAssociationsChanged(std::string_view progId) {
    const bool files = UpdateDesktopAssociations(progId);
    // The database is a cache the desktop can do without: best effort.
    RefreshDesktopDatabase();
    return files;
}
