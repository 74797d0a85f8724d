/*
 * Keeps each hive as a tree of Node objects that exists only for the length of one call. A read
 * goes through Query, which parses the hive file and hands the tree to a lambda; a change goes
 * through Modify, which also holds a file lock and writes the tree back when the lambda reports a
 * change. WriteNode and ParseText are the two halves of the text format and must stay in step.
 * Lookups use names passed through Fold, while the spelling for display is stored beside them. The
 * profile functions build a key path from the shared names and then use the same Reg calls.
 */
#include "platform/Registry.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/file.h>
#include <unistd.h>
#include <wctype.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "platform/LittleEndian.h"
#include "platform/TextCodec.h"

namespace {

// First line of a saved hive. ParseText does not check it: its second character is not a blank, so
// it is skipped like other unknown lines.
constexpr const char* kFileTag = "QuorvistaRegistry 1";
// The deepest key path the registry's own format allows. Writing and
// destroying the key tree recurse once per level, so this also bounds the stack.
constexpr std::size_t kMaxKeyDepth = 512;

// Unicode simple case folding without a toolkit: lower(upper(c)) under the
// C.UTF-8 character classes puts exactly the code points together that case
// folding does (dotted and dotless I excepted, which folding keeps apart).
char32_t FoldCodePoint(char32_t c) {
    // Created once, on first use, and kept for the life of the process, so folding does not depend
    // on the locale the program has set.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    // Without the locale the code point is returned unchanged, which leaves only the ASCII folding
    // done in Fold.
    if (c == 0x130 || c == 0x131 || utf8 == locale_t{})
        return c;
    // Going up before down joins letters that share a capital: final sigma U+03C2 becomes U+03A3
    // and then U+03C3, the same result as for ordinary sigma.
    return static_cast<char32_t>(towlower_l(towupper_l(static_cast<wint_t>(c), utf8), utf8));
}

// The next code point of UTF-8 text; a byte that starts no valid sequence
// reads as U+FFFD.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    int extra = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1, c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2, c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3, c = lead & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // i + extra is the index of the last byte needed, so a sequence cut off by the end of the text
    // is rejected before any read past it.
    if (i + static_cast<std::size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = byte(i + static_cast<std::size_t>(k));
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits. For E2 82 AC, c goes from 2 to 0x82 to 0x20AC.
        c = (c << 6) | (b & 0x3F);
    }
    // Smallest code point that needs each length, indexed by extra. E0 80 80 decodes to 0, below
    // 0x800, and is refused as overlong; surrogates and values above 0x10FFFF are refused as well.
    const char32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (c < least[extra] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
        ++i;
        return 0xFFFD;
    }
    i += static_cast<std::size_t>(extra) + 1;
    return c;
}

// Produces the map key for key and value names. Both storing and looking up must go through it, or
// an entry could not be found again. ASCII takes a short path without the locale calls.
std::string Fold(std::string_view s) {
    std::string r;
    r.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            r += static_cast<char>(b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b);
            ++i;
        } else {
            AppendUtf8(r, FoldCodePoint(NextCodePoint(s, i)));
        }
    }
    return r;
}

// One key of the tree. A node owns its sub-keys, so erasing it from its parent's map destroys
// everything below it. The maps sort by folded name, which fixes the order of both the saved lines
// and the enumerations.
struct Node {
    std::string name;
    std::map<std::string, RegValue> values;             // by folded name
    std::map<std::string, std::unique_ptr<Node>> keys;  // by folded name
};

// Empty components are dropped, so "A\\B\" with a doubled and a trailing separator gives A and B,
// and an empty path gives no parts. The parts are views into key, which must outlive them.
std::vector<std::string_view> SplitKey(std::string_view key) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= key.size()) {
        std::size_t end = key.find('\\', start);
        if (end == std::string_view::npos)
            end = key.size();
        if (end > start)
            parts.push_back(key.substr(start, end - start));
        // When no separator was left, end is key.size(), so start becomes size + 1 and ends the
        // loop.
        start = end + 1;
    }
    return parts;
}

// An empty path finds the root itself. The pointer belongs to the tree and is valid only while
// that node stays in it.
Node* FindKey(Node& root, std::string_view key) {
    Node* n = &root;
    for (std::string_view part : SplitKey(key)) {
        auto it = n->keys.find(Fold(part));
        if (it == n->keys.end())
            return nullptr;
        n = it->second.get();
    }
    return n;
}

// Null, creating nothing, for a path deeper than kMaxKeyDepth.
Node* MakeKey(Node& root, std::string_view key) {
    const std::vector<std::string_view> parts = SplitKey(key);
    // Checked before the first insertion, so a refused path leaves no partial chain of parents
    // behind.
    if (parts.size() > kMaxKeyDepth)
        return nullptr;
    Node* n = &root;
    for (std::string_view part : parts) {
        auto& slot = n->keys[Fold(part)];
        // operator[] leaves a null pointer for a new name. An existing key is kept as it is, with
        // the spelling it was first given.
        if (!slot) {
            slot = std::make_unique<Node>();
            slot->name = std::string(part);
        }
        n = slot.get();
    }
    return n;
}

// ---- text form ----

void AppendQuoted(std::string& out, std::string_view s) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // Other control bytes become two hex digits: 0x1b is written as \x1b and a zero
                // byte as \x00.
                if (c < 0x20 || c == 0x7f) {
                    out += "\\x";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads a quoted string at pos (after blanks); false when there is none.
bool TakeQuoted(std::string_view line, std::size_t& pos, std::string& out) {
    while (pos < line.size() && line[pos] == ' ')
        ++pos;
    if (pos >= line.size() || line[pos] != '"')
        return false;
    ++pos;
    out.clear();
    while (pos < line.size()) {
        char c = line[pos++];
        if (c == '"')
            return true;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (pos >= line.size())
            return false;
        c = line[pos++];
        switch (c) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'x': {
                // Both hex digits must lie inside the line before they are read.
                if (pos + 2 > line.size())
                    return false;
                const int hi = HexDigit(line[pos]), lo = HexDigit(line[pos + 1]);
                if (hi < 0 || lo < 0)
                    return false;
                out += static_cast<char>(hi * 16 + lo);
                pos += 2;
                break;
            }
            // Covers the escaped backslash and quote, and takes any other escaped character as
            // itself.
            default:
                out += c;
        }
    }
    return false;
}

// Returns false with out empty when only blanks are left.
bool TakeWord(std::string_view line, std::size_t& pos, std::string& out) {
    while (pos < line.size() && line[pos] == ' ')
        ++pos;
    const std::size_t start = pos;
    while (pos < line.size() && line[pos] != ' ')
        ++pos;
    out.assign(line.substr(start, pos - start));
    return !out.empty();
}

// Writes a key's own line, then its values, then its sub-keys. That order matters, because a V
// line names no key and belongs to the last K line above it. The root has no K line, so its values
// come first in the file. A key without values still gets its line and so survives a reload.
void WriteNode(std::string& out, const Node& n, const std::string& path) {
    if (!path.empty()) {
        out += "K ";
        AppendQuoted(out, path);
        out += '\n';
    }
    for (const auto& [folded, v] : n.values) {
        out += "V ";
        AppendQuoted(out, v.name);
        static const char hex[] = "0123456789abcdef";
        if (v.type == REG_SZ) {
            out += " sz ";
            AppendQuoted(out, std::string_view(reinterpret_cast<const char*>(v.data.data()), v.data.size()));
        } else {
            // The type number follows "bin" directly, as in "bin3", so types without a word of
            // their own keep their number. A DWORD of 258 is stored as bytes 02 01 00 00 and
            // written as "dword 02010000".
            out +=
                v.type == REG_DWORD && v.data.size() == 4 ? " dword " : " bin" + std::to_string(v.type) + " ";
            for (BYTE b : v.data) {
                out += hex[b >> 4];
                out += hex[b & 15];
            }
        }
        out += '\n';
    }
    for (const auto& [folded, k] : n.keys)
        WriteNode(out, *k, path.empty() ? k->name : path + "\\" + k->name);
}

// Lines that do not parse are skipped, so one damaged line costs one value; a
// key too deep is skipped with its values.
void ParseText(std::string_view text, Node& root) {
    // Values read before the first K line go to the root. MakeKey sets this to null for a key that
    // is too deep, and V lines are then ignored until a later K line gives a usable key.
    Node* current = &root;
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos)
            lineEnd = text.size();
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (line.size() < 2 || line[1] != ' ')
            continue;
        std::size_t pos = 2;
        std::string a, kind, b;
        if (line[0] == 'K') {
            if (TakeQuoted(line, pos, a))
                current = MakeKey(root, a);
        } else if (line[0] == 'V') {
            if (current == nullptr || !TakeQuoted(line, pos, a) || !TakeWord(line, pos, kind))
                continue;
            RegValue v;
            v.name = a;
            if (kind == "sz") {
                if (!TakeQuoted(line, pos, b))
                    continue;
                v.type = REG_SZ;
                v.data.assign(b.begin(), b.end());
            } else {
                if (kind == "dword")
                    v.type = REG_DWORD;
                else if (kind.rfind("bin", 0) == 0)
                    v.type = static_cast<DWORD>(std::strtoul(kind.c_str() + 3, nullptr, 10));
                else
                    continue;
                // The result is not checked because an empty value is written with no digits after
                // its type. For a DWORD, the size test below rejects that case.
                TakeWord(line, pos, b);
                if (b.size() % 2)
                    continue;
                bool ok = true;
                for (std::size_t i = 0; i < b.size(); i += 2) {
                    const int hi = HexDigit(b[i]), lo = HexDigit(b[i + 1]);
                    ok = ok && hi >= 0 && lo >= 0;
                    v.data.push_back(static_cast<BYTE>((hi << 4) | (lo & 15)));
                }
                // One bad digit drops the whole value, and a DWORD must have exactly four bytes.
                if (!ok || (v.type == REG_DWORD && v.data.size() != 4))
                    continue;
            }
            // If a name occurs twice under one key, ignoring case, the later line wins.
            current->values[Fold(a)] = std::move(v);
        }
    }
}

// ---- files ----

std::mutex
    g_mutex;  // (constant-initialised) serialises this process's threads; the file lock serialises processes

const char* HiveName(HKEY hive) {
    switch (hive) {
        case HKEY::CurrentUser:
            return "HKEY_CURRENT_USER.reg";
        case HKEY::LocalMachine:
            return "HKEY_LOCAL_MACHINE.reg";
        case HKEY::ClassesRoot:
            return "HKEY_CLASSES_ROOT.reg";
    }
    return "unknown.reg";
}

// Loads the hive; false only when the file exists but cannot be read.
bool Load(const std::filesystem::path& file, Node& root) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    // A hive that was never saved counts as loaded and empty, which lets the first change create
    // the file.
    if (fd < 0)
        return errno == ENOENT;
    std::string text;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    ParseText(text, root);
    return true;
}

// write may accept only part of the buffer, so the loop goes on from the count done so far and
// retries after a signal.
bool WriteAll(int fd, const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Must run under the FileLock taken by Modify; otherwise a change saved by another process since
// Load would be overwritten.
bool Save(const std::filesystem::path& file, const Node& root) {
    std::string text = std::string(kFileTag) + "\n";
    WriteNode(text, root, std::string());
    static std::atomic<unsigned> counter{0};
    // Process id and counter keep the names of concurrent writers apart. The temporary file sits
    // beside the hive, because rename cannot cross file systems.
    const std::filesystem::path temp =
        file.string() + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // The data must reach the disk before the rename; otherwise a crash could leave the new name
    // on incomplete contents.
    const bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    // close stands first so that the descriptor is closed whatever happened before. After any
    // failure the temporary file is removed and the old hive stays in place.
    if (::close(fd) != 0 || !ok || std::rename(temp.c_str(), file.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself durable. Its result is ignored since the new file
    // is already in place.
    const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// Exclusive lock between processes, held for the life of the object. It uses a separate ".lock"
// file because Save replaces the hive file, and a lock on the hive would stay with the replaced
// one. Check Held() after construction, since a failure shows only there.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& file) {
        const std::string name = file.string() + ".lock";
        fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            while (::flock(fd_, LOCK_EX) != 0) {
                if (errno != EINTR) {
                    ::close(fd_);
                    fd_ = -1;
                    break;
                }
            }
        }
    }
    ~FileLock() {
        if (fd_ >= 0)
            ::close(fd_);  // releases the lock
    }
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Runs a read-only query over the current hive.
template <class F>
auto Query(HKEY hive, F f) {
    std::lock_guard guard(g_mutex);
    Node root;
    if (!Load(RegistryHiveFile(hive), root))
        root = Node();
    return f(root);
}

// Runs a change under the lock: f returns whether it changed anything and
// whether the call succeeded.
template <class F>
bool Modify(HKEY hive, F f) {
    std::lock_guard guard(g_mutex);
    const std::filesystem::path file = RegistryHiveFile(hive);
    std::error_code ec;
    // Has to come before FileLock, whose file lives in this folder. An error here is not tested,
    // as it shows up when the lock file cannot be opened.
    std::filesystem::create_directories(file.parent_path(), ec);
    FileLock lock(file);
    if (!lock.Held())
        return false;
    Node root;
    if (!Load(file, root))
        return false;  // never replace a file we could not read
    bool changed = false;
    const bool ok = f(root, changed);
    if (ok && changed)
        return Save(file, root);
    return ok;
}

bool SetValue(HKEY hive, std::string_view key, std::string_view name, DWORD type, std::vector<BYTE> data) {
    return Modify(hive, [&](Node& root, bool& changed) {
        Node* n = MakeKey(root, key);
        if (n == nullptr)
            return false;
        RegValue& v = n->values[Fold(name)];
        // A new entry starts as REG_NONE, a type none of the RegSet functions pass, so it always
        // counts as a change. A name that differs only in case is also rewritten.
        if (v.type == type && v.data == data && v.name == name)
            return true;  // nothing to rewrite
        v.name = std::string(name);
        v.type = type;
        v.data = std::move(data);
        changed = true;
        return true;
    });
}

// Function-local, so that other files' static initialisers may use the profile.
struct ProfileNames {
    std::mutex mutex;
    std::string registryKey = kDefaultRegistryKey;
    std::string profileName = kDefaultProfileName;
};
ProfileNames& Profile() {
    static ProfileNames names;
    return names;
}

std::string SectionKey(std::string_view section) {
    return GetAppRegistryKey() + "\\" + std::string(section);
}

}  // namespace

// Variables are tried in order, and one that is set but empty counts as unset. XDG_CONFIG_HOME=/x
// gives /x/quorvista/registry, while QUORVISTA_REGISTRY is used exactly as given.
std::filesystem::path RegistryFolder() {
    if (const char* r = std::getenv("QUORVISTA_REGISTRY"); r && *r)
        return r;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        return std::filesystem::path(x) / "quorvista" / "registry";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : "/tmp") / ".config" / "quorvista" / "registry";
}

std::filesystem::path RegistryHiveFile(HKEY hive) {
    return RegistryFolder() / HiveName(hive);
}

bool RegKeyExists(HKEY hive, std::string_view key) {
    return Query(hive, [&](Node& root) { return FindKey(root, key) != nullptr; });
}

bool RegCreateKey(HKEY hive, std::string_view key) {
    return Modify(hive, [&](Node& root, bool& changed) {
        if (FindKey(root, key) != nullptr)
            return true;
        changed = MakeKey(root, key) != nullptr;
        return changed;
    });
}

// value is assigned only when the entry is found, so on failure the caller's object keeps its
// contents.
bool RegQueryValue(HKEY hive, std::string_view key, std::string_view name, RegValue& value) {
    return Query(hive, [&](Node& root) {
        const Node* n = FindKey(root, key);
        if (!n)
            return false;
        auto it = n->values.find(Fold(name));
        if (it == n->values.end())
            return false;
        value = it->second;
        return true;
    });
}

bool RegQueryString(HKEY hive, std::string_view key, std::string_view name, std::string& value) {
    RegValue v;
    if (!RegQueryValue(hive, key, name, v) || v.type != REG_SZ)
        return false;
    value.assign(v.data.begin(), v.data.end());
    return true;
}

bool RegQueryDword(HKEY hive, std::string_view key, std::string_view name, DWORD& value) {
    RegValue v;
    // The size test guarantees the four bytes that LoadU32LE reads.
    if (!RegQueryValue(hive, key, name, v) || v.type != REG_DWORD || v.data.size() != 4)
        return false;
    value = LoadU32LE(v.data.data());
    return true;
}

bool RegQueryBinary(HKEY hive, std::string_view key, std::string_view name, std::vector<BYTE>& value) {
    RegValue v;
    if (!RegQueryValue(hive, key, name, v) || v.type != REG_BINARY)
        return false;
    value = std::move(v.data);
    return true;
}

bool RegSetString(HKEY hive, std::string_view key, std::string_view name, std::string_view value) {
    return SetValue(hive, key, name, REG_SZ, std::vector<BYTE>(value.begin(), value.end()));
}

bool RegSetDword(HKEY hive, std::string_view key, std::string_view name, DWORD value) {
    std::vector<BYTE> bytes(4);
    StoreU32LE(bytes.data(), value);
    return SetValue(hive, key, name, REG_DWORD, std::move(bytes));
}

bool RegSetBinary(HKEY hive, std::string_view key, std::string_view name, const void* data,
                  std::size_t size) {
    const auto* p = static_cast<const BYTE*>(data);
    // With size 0 the pointer is not used, so data may then be null.
    return SetValue(hive, key, name, REG_BINARY, size ? std::vector<BYTE>(p, p + size) : std::vector<BYTE>());
}

std::vector<std::string> RegEnumKeys(HKEY hive, std::string_view key) {
    return Query(hive, [&](Node& root) {
        std::vector<std::string> names;
        if (const Node* n = FindKey(root, key))
            for (const auto& [folded, k] : n->keys)
                names.push_back(k->name);
        return names;
    });
}

std::vector<RegValue> RegEnumValues(HKEY hive, std::string_view key) {
    return Query(hive, [&](Node& root) {
        std::vector<RegValue> values;
        if (const Node* n = FindKey(root, key))
            for (const auto& [folded, v] : n->values)
                values.push_back(v);
        return values;
    });
}

// Does not create the key. A missing key or value gives false, and the file is not rewritten.
bool RegDeleteValue(HKEY hive, std::string_view key, std::string_view name) {
    return Modify(hive, [&](Node& root, bool& changed) {
        Node* n = FindKey(root, key);
        changed = n && n->values.erase(Fold(name)) > 0;
        return changed;
    });
}

namespace {
// Looks up the parent, because a node can only be removed through the map that owns it.
bool DeleteKeyImpl(HKEY hive, std::string_view key, bool tree) {
    const auto parts = SplitKey(key);
    if (parts.empty())
        return false;  // a hive itself cannot be deleted
    std::string parent;
    // For "A\B\C" this gives "A\B\", whose trailing separator SplitKey ignores. A top-level key
    // gives an empty path, which FindKey resolves to the root.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i)
        parent += std::string(parts[i]) + "\\";
    return Modify(hive, [&](Node& root, bool& changed) {
        Node* p = FindKey(root, parent);
        if (!p)
            return false;
        auto it = p->keys.find(Fold(parts.back()));
        if (it == p->keys.end() || (!tree && !it->second->keys.empty()))
            return false;
        // Frees the node with its values and, for a tree delete, all its sub-keys.
        p->keys.erase(it);
        changed = true;
        return true;
    });
}
}  // namespace

bool RegDeleteKey(HKEY hive, std::string_view key) {
    return DeleteKeyImpl(hive, key, false);
}

bool RegDeleteTree(HKEY hive, std::string_view key) {
    return DeleteKeyImpl(hive, key, true);
}

void SetRegistryKey(std::string_view company) {
    std::lock_guard guard(Profile().mutex);
    Profile().registryKey = std::string(company);
}

void SetProfileName(std::string_view profile) {
    std::lock_guard guard(Profile().mutex);
    Profile().profileName = std::string(profile);
}

std::string GetAppRegistryKey() {
    std::lock_guard guard(Profile().mutex);
    return "Software\\" + Profile().registryKey + "\\" + Profile().profileName;
}

int GetProfileInt(std::string_view section, std::string_view entry, int defaultValue) {
    DWORD v = 0;
    if (!RegQueryDword(HKEY_CURRENT_USER, SectionKey(section), entry, v))
        return defaultValue;
    // Undoes the cast in WriteProfileInt: -5 is stored as 4294967291 and comes back as -5.
    return static_cast<int>(v);
}

bool WriteProfileInt(std::string_view section, std::string_view entry, int value) {
    return RegSetDword(HKEY_CURRENT_USER, SectionKey(section), entry, static_cast<DWORD>(value));
}

std::string GetProfileString(std::string_view section, std::string_view entry,
                             std::string_view defaultValue) {
    std::string v;
    if (!RegQueryString(HKEY_CURRENT_USER, SectionKey(section), entry, v))
        return std::string(defaultValue);
    return v;
}

bool WriteProfileString(std::string_view section, std::string_view entry, std::string_view value) {
    return RegSetString(HKEY_CURRENT_USER, SectionKey(section), entry, value);
}

bool GetProfileBinary(std::string_view section, std::string_view entry, std::vector<BYTE>& data) {
    return RegQueryBinary(HKEY_CURRENT_USER, SectionKey(section), entry, data);
}

bool WriteProfileBinary(std::string_view section, std::string_view entry, const void* data,
                        std::size_t size) {
    return RegSetBinary(HKEY_CURRENT_USER, SectionKey(section), entry, data, size);
}
