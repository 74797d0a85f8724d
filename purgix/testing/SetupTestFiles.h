#pragma once
// What the install and removal tests share: files read and written whole,
// the registry's hives as lines to compare, key files read by section, and
// the keys and files of other programs seeded into a private home, which an
// install or a removal must leave as they are.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "platform/Registry.h"

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// A value as "type:data", its bytes as they stand.
inline std::string RawValueText(const RegValue& value) {
    return std::to_string(value.type) + ":" + std::string(value.data.begin(), value.data.end());
}

using ValueText = std::string (*)(const RegValue&);

// Every key (lower case) and value below the key: "key" and "key|name=<text>".
inline void DumpKey(HKEY hive, const std::string& key, std::set<std::string>& lines, ValueText text) {
    if (!key.empty())
        lines.insert(Lower(key));
    for (const RegValue& value : RegEnumValues(hive, key))
        lines.insert(Lower(key) + "|" + value.name + "=" + text(value));
    for (const std::string& sub : RegEnumKeys(hive, key))
        DumpKey(hive, key.empty() ? sub : key + "\\" + sub, lines, text);
}

inline std::set<std::string> DumpHive(HKEY hive, ValueText text = RawValueText) {
    std::set<std::string> lines;
    DumpKey(hive, "", lines, text);
    return lines;
}

// Section -> key -> value of a key file (mimeapps.list, mimeinfo.cache).
inline std::map<std::string, std::map<std::string, std::string>> KeyFile(const std::string& text) {
    std::map<std::string, std::map<std::string, std::string>> sections;
    std::string section;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.front() == '[')
            section = line.substr(1, line.size() - 2);
        else if (const auto equals = line.find('='); equals != std::string::npos)
            sections[section][line.substr(0, equals)] = line.substr(equals + 1);
    }
    return sections;
}

// Another program's mimeapps.list: a comment, its defaults and an added
// association for a type we register too.
inline const std::string kOthersMimeApps =
    "# mine\n[Default Applications]\nimage/jpeg=other.desktop\ntext/plain=editor.desktop\n\n"
    "[Added Associations]\nimage/jpeg=other.desktop;\n";

// Another program's desktop entry that opens JPEGs.
inline const std::string kOtherJpegEntry =
    "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %F\nMimeType=image/jpeg;\n";

// Another program's claim on one of our extensions and on one we open too.
inline void SeedOthersAssociations() {
    RegSetString(HKEY_CLASSES_ROOT, ".kzc", "", "Other.Catalog");
    RegSetBinary(HKEY_CLASSES_ROOT, ".kzc\\OpenWithProgids", "Other.Catalog", "", 0);
    RegSetString(HKEY_CLASSES_ROOT, ".jpg", "", "Other.Viewer");
    RegSetBinary(HKEY_CLASSES_ROOT, ".jpg\\OpenWithProgids", "Other.Viewer", "", 0);
    RegSetString(HKEY_CLASSES_ROOT, "Other.Viewer\\shell\\open\\command", "", "viewer %1");
}

// The associations, and others' keys next to ours: an application, a class,
// another product of our company, an uninstall entry and user settings.
inline void SeedOthersKeys() {
    SeedOthersAssociations();
    RegSetString(HKEY_CLASSES_ROOT, "Applications\\viewer", "FriendlyAppName", "Viewer");
    RegSetString(HKEY_CLASSES_ROOT, "CLSID\\{00000000-0000-0000-0000-000000000001}", "", "Other");
    RegSetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Talvorin Corp\\Other Product", "Path", "/opt/other");
    RegSetString(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Viewer",
                 "DisplayName", "Viewer");
    RegSetString(HKEY_CURRENT_USER, "Software\\Other Corp\\Thing", "Size", "3");
    RegSetString(HKEY_CURRENT_USER, "Software\\Talvorin Corp\\Other Product", "Size", "4");
}
