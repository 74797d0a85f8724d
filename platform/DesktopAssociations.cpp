/*
 * Registers the program with a freedesktop desktop by editing two key files, the desktop entry and
 * mimeapps.list, and can then have the desktop's type database rebuilt. Both writers follow one
 * path: read the whole file, load it into a KeyFile, set or remove single keys there, and write
 * the text back only if a line changed. Callers pass in the wanted state for each MIME type, and
 * an extension is first turned into such a type through Qt's MIME database. Nothing is kept
 * between calls, so each one starts from what is on disk. RefreshDesktopDatabase is a separate
 * step that neither writer runs.
 */
#include "platform/DesktopAssociations.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "platform/AtomicFile.h"

namespace {

constexpr const char* kDefaultSection = "Default Applications";
constexpr const char* kAddedSection = "Added Associations";
constexpr const char* kEntrySection = "Desktop Entry";
// A program that has not finished its database by then is left behind.
constexpr int kStartWaitMs = 5000;
constexpr int kFinishWaitMs = 20000;

// Carriage returns count as blanks here, so headers and keys in a file with CRLF line ends still
// match.
std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

// The lines of a key file, edited in place so that every line this code does
// not concern stays as it was (comments, other sections, other keys).
class KeyFile {
public:
    // A final newline does not produce an extra empty line: "a\n" and "a" both give one line,
    // while "a\n\nb" gives three. Empty text gives no lines at all.
    explicit KeyFile(const std::string& text) {
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            m_lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
    }

    // Whether Set or Remove changed a line.
    bool Changed() const { return m_changed; }

    // Ends every line with a newline, even if the last one had none when read. That difference
    // alone does not set m_changed, so it never causes a write by itself.
    std::string Text() const {
        std::string text;
        for (const std::string& line : m_lines)
            text += line + '\n';
        return text;
    }

    // The value of the key in the first section of that name; false when missing.
    bool Get(const std::string& section, const std::string& key, std::string& value) const {
        const int line = FindKey(section, key);
        if (line < 0)
            return false;
        const std::string& text = m_lines[static_cast<std::size_t>(line)];
        // Cuts at the first "=", so a value that holds further "=" signs comes back whole. FindKey
        // returns only lines with an "=", which is why the result of find needs no check.
        value = Trim(std::string_view(text).substr(text.find('=') + 1));
        return true;
    }

    // Replaces the key's line, or adds one at the end of the section (made
    // at the end of the file when missing).
    void Set(const std::string& section, const std::string& key, const std::string& value) {
        const std::string line = key + '=' + value;
        if (const int at = FindKey(section, key); at >= 0) {
            std::string& old = m_lines[static_cast<std::size_t>(at)];
            // Compares the whole line, not just the value: "Type = Application" differs from
            // "Type=Application" and is rewritten, while blanks around the line make no
            // difference.
            if (Trim(old) != line) {
                old = line;
                m_changed = true;
            }
            return;
        }
        m_changed = true;
        int begin = 0, end = 0;
        if (!FindSection(section, begin, end)) {
            // Keeps one blank line between the previous content and the new header; an empty file,
            // or one that already ends in a blank line, gets none.
            if (!m_lines.empty() && !Trim(m_lines.back()).empty())
                m_lines.emplace_back();
            m_lines.push_back('[' + section + ']');
            m_lines.push_back(line);
            return;
        }
        // Blank lines that separate this section from the next stay below the new key. With the
        // header at index 3, keys at 4 and 5, a blank at 6 and the next header at 7, after ends as
        // 5 and the line goes in at 6. An empty section leaves after at the header, so the key
        // follows it directly.
        int after = begin;  // after the header or the section's last non-blank line
        for (int i = begin + 1; i < end; ++i) {
            if (!Trim(m_lines[static_cast<std::size_t>(i)]).empty())
                after = i;
        }
        m_lines.insert(m_lines.begin() + after + 1, line);
    }

    void Remove(const std::string& section, const std::string& key) {
        if (const int at = FindKey(section, key); at >= 0) {
            m_lines.erase(m_lines.begin() + at);
            m_changed = true;
        }
    }

private:
    // The first section of the name: its header line and the line after its end.
    bool FindSection(const std::string& section, int& begin, int& end) const {
        const std::string header = '[' + section + ']';
        const int count = static_cast<int>(m_lines.size());
        for (int i = 0; i < count; ++i) {
            if (Trim(m_lines[static_cast<std::size_t>(i)]) != header)
                continue;
            begin = i;
            end = i + 1;
            // Any line whose first non-blank character is "[" ends the section, whatever its name.
            // A key such as "Name[de]" does not, since its bracket is not at the front.
            while (end < count && Trim(m_lines[static_cast<std::size_t>(end)]).rfind('[', 0) != 0)
                ++end;
            return true;
        }
        return false;
    }

    // Index of the key's first line in that section, or -1 if the section or key is missing. Keys
    // must match exactly, so a localized "Name[de]" is not taken for "Name" and survives a Set of
    // the latter. Comment lines are skipped even if they contain an "=".
    int FindKey(const std::string& section, const std::string& key) const {
        int begin = 0, end = 0;
        if (!FindSection(section, begin, end))
            return -1;
        for (int i = begin + 1; i < end; ++i) {
            const std::string& line = m_lines[static_cast<std::size_t>(i)];
            const auto equals = line.find('=');
            if (equals == std::string::npos || Trim(line).rfind('#', 0) == 0)
                continue;
            if (Trim(std::string_view(line).substr(0, equals)) == key)
                return i;
        }
        return -1;
    }

    std::vector<std::string> m_lines;
    // Set by Set and Remove, never cleared; the writers use it to decide whether the file is
    // written at all.
    bool m_changed = false;
};

// The entries of a ";"-separated list, without empty ones.
std::vector<std::string> SplitList(const std::string& value) {
    std::vector<std::string> items;
    std::size_t start = 0;
    // The bound includes value.size() so that the text after the last ";" is looked at too; start
    // then becomes size + 1 and ends the loop. "a.desktop;;b.desktop;" gives two entries, as the
    // empty pieces are dropped.
    while (start <= value.size()) {
        std::size_t end = value.find(';', start);
        if (end == std::string::npos)
            end = value.size();
        if (std::string item = Trim(std::string_view(value).substr(start, end - start)); !item.empty())
            items.push_back(std::move(item));
        start = end + 1;
    }
    return items;
}

// Every entry gets a ";" after it, the last one included, and an empty list gives an empty string.
// Callers remove the key instead of storing that.
std::string JoinList(const std::vector<std::string>& items) {
    std::string value;
    for (const std::string& item : items)
        value += item + ';';
    return value;
}

// The file's text; empty for a missing file. False when it exists but cannot be read.
bool ReadTextFile(const std::filesystem::path& path, std::string& text) {
    text.clear();
    std::error_code ec;
    // For a missing file exists returns false with ec clear, which counts as success with empty
    // text, so the writers can create the file. If the lookup itself fails, ec is set and the
    // caller stops before it could overwrite content it never saw.
    if (!std::filesystem::exists(path, ec))
        return !ec;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

bool ReplaceTextFile(const std::filesystem::path& path, const std::string& text) {
    std::error_code ec;
    // The folder may not exist yet for a new user. An error here is not reported separately; the
    // result is that of WriteWholeFile.
    std::filesystem::create_directories(path.parent_path(), ec);
    return WriteWholeFile(path, text);
}

}  // namespace

// Starts from the existing entry, so keys not set here, such as translated names, are kept. The
// map hands out types in sorted order, so equal states give an equal MimeType line and a second
// call writes nothing.
bool WriteDesktopEntry(const DesktopTypeStates& types, const std::filesystem::path& programPath) {
    const std::filesystem::path path = DesktopApplicationsFolder() / kDesktopFileName;
    std::string text;
    if (!ReadTextFile(path, text))
        return false;
    KeyFile file(text);
    std::vector<std::string> mimeTypes;
    // Only the owned types: the desktop's database and its fallback take any
    // listed type as ours to open by default. The types we are only offered
    // for reach the open-with choice through mimeapps.list's added associations.
    for (const auto& [type, state] : types) {
        if (state.owned)
            mimeTypes.push_back(type);
    }
    const std::string program = programPath.string();
    if (program.empty())
        return false;
    file.Set(kEntrySection, "Type", "Application");
    file.Set(kEntrySection, "Name", "Quorvista");
    file.Set(kEntrySection, "GenericName", "Image Editor");
    file.Set(kEntrySection, "Exec", DesktopExecLine(program));
    file.Set(kEntrySection, "Terminal", "false");
    file.Set(kEntrySection, "Categories", "Graphics;2DGraphics;RasterGraphics;");
    // A registration, not a menu item: the menu lists the program through
    // the installed menu folder, once.
    file.Set(kEntrySection, "NoDisplay", "true");
    if (mimeTypes.empty())
        file.Remove(kEntrySection, "MimeType");
    else
        file.Set(kEntrySection, "MimeType", JoinList(mimeTypes));
    return !file.Changed() || ReplaceTextFile(path, file.Text());
}

// Handles each type in two steps, added associations first and the default second. The order
// matters: the second step picks a replacement default from the list the first has just updated.
bool WriteMimeApps(const DesktopTypeStates& types) {
    const std::filesystem::path path = DesktopMimeAppsFile();
    std::string text;
    if (!ReadTextFile(path, text))
        return false;
    KeyFile file(text);
    const std::string ours = kDesktopFileName;
    for (const auto& [type, state] : types) {
        std::string value;
        std::vector<std::string> added;
        if (file.Get(kAddedSection, type, value))
            added = SplitList(value);
        const auto ourAdded = std::find(added.begin(), added.end(), ours);
        // Only a difference between the wanted and the present state touches the list. Our entry
        // is appended at the end, so programs already listed keep their places before it.
        if (state.offered && ourAdded == added.end()) {
            added.push_back(ours);
            file.Set(kAddedSection, type, JoinList(added));
        } else if (!state.offered && ourAdded != added.end()) {
            added.erase(ourAdded);
            if (added.empty())
                file.Remove(kAddedSection, type);
            else
                file.Set(kAddedSection, type, JoinList(added));
        }

        std::vector<std::string> defaults;
        if (file.Get(kDefaultSection, type, value))
            defaults = SplitList(value);
        if (state.owned) {
            if (defaults.empty() || defaults.front() != ours)
                file.Set(kDefaultSection, type, ours);
            continue;
        }
        const auto ourDefault = std::find(defaults.begin(), defaults.end(), ours);
        if (ourDefault == defaults.end())
            continue;  // another program's default stays
        // Defaults that remain after ours keep their order, and the next one moves to the front.
        // Only if none remain is a replacement looked up: with ours as the sole default and
        // "quorvista.desktop;other.desktop;" as added associations, the default becomes
        // other.desktop.
        defaults.erase(ourDefault);
        if (defaults.empty()) {
            // The type goes to the next program offered for it, if any.
            for (const std::string& other : added) {
                // Our entry can still be in the list here, when the type is offered but not owned,
                // and must not be picked as default again.
                if (other != ours) {
                    defaults.push_back(other);
                    break;
                }
            }
        }
        if (defaults.empty())
            file.Remove(kDefaultSection, type);
        else if (defaults.size() == 1)
            file.Set(kDefaultSection, type, defaults.front());
        else
            file.Set(kDefaultSection, type, JoinList(defaults));
    }
    return !file.Changed() || ReplaceTextFile(path, file.Text());
}

// Works in one pass over the input, so a backslash added by an escape is not escaped again.
std::string DesktopEntryValue(const std::string& text) {
    std::string value;
    for (char c : text) {
        switch (c) {
            case '\\':
                value += "\\\\";
                break;
            case '\n':
                value += "\\n";
                break;
            case '\t':
                value += "\\t";
                break;
            case '\r':
                value += "\\r";
                break;
            default:
                value += c;
        }
    }
    return value;
}

// Applies three layers in a fixed order: quoting of the argument, doubling of "%", then the
// escapes of the entry's value. A path of /opt/a$b/q is first quoted as "/opt/a\$b/q", and the
// last layer doubles the backslash, giving "/opt/a\\$b/q" %F. Readers undo the layers in reverse,
// so swapping them would change the path that is run.
std::string DesktopExecLine(const std::string& path) {
    static constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
    std::string argument;
    if (path.find_first_of(kReserved) == std::string::npos) {
        argument = path;
    } else {
        argument = "\"";
        for (char c : path) {
            if (c == '"' || c == '`' || c == '$' || c == '\\')
                argument += '\\';
            argument += c;
        }
        argument += '"';
    }
    // Field codes start with "%"; then the value's own escapes.
    std::string fields;
    // A "%" in the path becomes "%%": /opt/50%/q gives /opt/50%%/q. The " %F" is added after this
    // loop so that it stays a field code.
    for (char c : argument) {
        if (c == '%')
            fields += '%';
        fields += c;
    }
    return DesktopEntryValue(fields) + " %F";
}

std::string DesktopMimeTypeOfExtension(std::string_view ext) {
    std::string name(ext);
    if (name.empty() || name.front() != '.')
        name.insert(name.begin(), '.');
    // An empty extension or a lone dot leaves just "." here and has no type.
    if (name.size() < 2)
        return {};
    const QMimeDatabase db;
    // The lookup needs a file name, so ".png" is asked for as "x.png". MatchExtension uses the
    // name alone, and no such file has to exist.
    const QMimeType type = db.mimeTypeForFile(
        QStringLiteral("x") + QString::fromUtf8(name.data(), name.size()), QMimeDatabase::MatchExtension);
    // Qt answers an unknown extension with its default type, application/octet-stream. Passing
    // that on would tie our entry to arbitrary binary files.
    if (!type.isValid() || type.isDefault())
        return {};
    return type.name().toStdString();
}

std::filesystem::path DesktopApplicationsFolder() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return std::filesystem::path(data.toStdString()) / "applications";
}

std::filesystem::path DesktopMimeAppsFile() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return std::filesystem::path(config.toStdString()) / "mimeapps.list";
}

// Blocks the calling thread while the child runs. The child's output is discarded, and success
// requires a normal exit with code 0.
bool RefreshDesktopDatabase() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
    if (program.isEmpty())
        return false;
    const std::filesystem::path folder = DesktopApplicationsFolder();
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return false;
    QProcess process;
    process.setProgram(program);
    process.setArguments({QString::fromStdString(folder.string())});
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(kStartWaitMs))
        return false;
    if (!process.waitForFinished(kFinishWaitMs)) {
        process.kill();
        // Waits for the killed child to end before process is destroyed. Together with the two
        // waits above, the limits add up to 30 seconds.
        process.waitForFinished(kStartWaitMs);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool ReleaseDesktopMimeType(std::string_view ext) {
    const std::string type = DesktopMimeTypeOfExtension(ext);
    if (type.empty())
        return true;
    // A default DesktopTypeState has both flags false, so WriteMimeApps takes our entry out of
    // this type's added associations and defaults. The map holds just this type, so the others are
    // not visited.
    return WriteMimeApps(DesktopTypeStates{{type, DesktopTypeState{}}});
}

bool RemoveDesktopEntry() {
    const std::filesystem::path path = DesktopApplicationsFolder() / kDesktopFileName;
    struct stat info {};
    // lstat describes a link itself rather than its target, so a dangling link is still found and
    // removed.
    if (::lstat(path.c_str(), &info) != 0)
        return errno == ENOENT;
    if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode))
        return false;
    // The entry may vanish between lstat and unlink; ENOENT then still means that none is left.
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}
