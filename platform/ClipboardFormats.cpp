/*
 * Numbers clipboard format names for the whole process and turns a number back into a name or a
 * MIME type. Both directions use one locked table to which names are only appended, so an id is
 * 0xC000 plus the name's position and stays valid until the process ends.
 */
#include "platform/ClipboardFormats.h"

#include <map>
#include <mutex>
#include <vector>

namespace {

constexpr UINT kFirstRegisteredFormat = 0xC000;

struct FormatTable {
    std::mutex lock;
    std::map<std::string, UINT> ids;  // by lower-cased name
    std::vector<std::string> names;   // index: id - kFirstRegisteredFormat
};

FormatTable& Table() {
    static FormatTable table;
    return table;
}

std::string Folded(const std::string& name) {
    std::string folded = name;
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

}  // namespace

UINT RegisterClipboardFormat(const std::string& name) {
    if (name.empty())
        return 0;
    FormatTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    const std::string key = Folded(name);
    if (auto found = table.ids.find(key); found != table.ids.end())
        return found->second;
    // Computed before the push: with two names stored, the third gets 0xC002.
    const UINT id = kFirstRegisteredFormat + static_cast<UINT>(table.names.size());
    table.names.push_back(name);
    table.ids.emplace(key, id);
    return id;
}

std::string GetClipboardFormatName(UINT id) {
    FormatTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    if (id < kFirstRegisteredFormat || id - kFirstRegisteredFormat >= table.names.size())
        return {};
    return table.names[id - kFirstRegisteredFormat];
}

std::string ClipboardFormatMimeType(UINT id) {
    // The lock is taken and released inside this call; holding it here as well would deadlock, as
    // the mutex is not recursive.
    const std::string name = GetClipboardFormatName(id);
    if (name.empty())
        return {};
    // Spaces and other characters outside a MIME token become '-'.
    std::string type = "application/x-qv-";
    // "My Format" gives application/x-qv-My-Format; letters keep the case of the first
    // registration.
    for (char c : name) {
        const bool token = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '_' || c == '-' || c == '+';
        type += token ? c : '-';
    }
    return type;
}
