/*
 * Brings a list of paths into one folder by copying, moving or making shortcuts, one path after
 * another. Run resolves the destination and each source's parent, turns away what cannot work, and
 * hands each remaining pair to Copy or Move. Both call themselves for the children of folders and
 * share the object's stop flag and progress counters, so a stop inside a deep folder ends the
 * loops above it too. Move starts with a rename and turns to copying when the system answers
 * EXDEV. Copied files and links are made under a temporary name beside the target and put in place
 * by one rename.
 */
#include "browser/FileOperations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "common/Shell.h"

namespace file_operations {

namespace fs = std::filesystem;

// Other covers what is neither file, folder nor link, such as sockets and devices: Move can still
// rename those, but Copy refuses them.
enum class Kind { Missing, File, Folder, Link, Other };

// Looks at the name itself with lstat, so a link to a folder is a Link and is neither followed nor
// merged. Any lstat error counts as Missing, also when a folder on the way may not be searched.
Kind KindOf(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return Kind::Missing;
    if (S_ISLNK(st.st_mode))
        return Kind::Link;
    if (S_ISDIR(st.st_mode))
        return Kind::Folder;
    if (S_ISREG(st.st_mode))
        return Kind::File;
    return Kind::Other;
}

// Avoids a doubled slash after the root folder: Run compares source and target as plain strings,
// so a path must have one spelling.
std::string Child(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// Trailing slashes go first, since /a/b/ would otherwise give an empty name instead of b.
std::string LastName(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Resolves links, dots and relative parts as far as the path exists and keeps the remainder as
// written; on an error the path comes back unchanged.
std::string Canonical(const std::string& path) {
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(path, ec);
    return ec ? path : canonical.string();
}

// Renames without replacing; false with errno set.
bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // These two errors mean that the flag is not supported here. Any other error is a real answer,
    // and Move reads errno to recognise EXDEV.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without the flag: test, then rename.
    if (KindOf(to) != Kind::Missing) {
        // The lstat that found the target succeeded and set no errno, so the reason is stored by
        // hand.
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// The temporary name lies in the target's own folder because rename cannot cross file systems. The
// process id keeps programs apart and the counter keeps calls apart. For /x the folder part is
// empty, and Child still puts the name directly under the root.
std::string TempNameBeside(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash);
    return Child(folder, ".qv-copy-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp");
}

// A finished temporary file renamed to the target (over it only when replace
// is set); removed when that fails.
bool PutInPlace(const std::string& temp, const std::string& target, bool replace) {
    const bool renamed =
        replace ? std::rename(temp.c_str(), target.c_str()) == 0 : RenameNoReplace(temp, target);
    if (!renamed)
        ::unlink(temp.c_str());
    return renamed;
}

// The file's bytes and permissions under a temporary name, then renamed to
// the target (over it only when replace is set).
bool CopyFileContents(const std::string& source, const std::string& target, bool replace) {
    const std::string temp = TempNameBeside(target);
    std::error_code ec;
    if (!fs::copy_file(source, temp, fs::copy_options::none, ec) || ec) {
        // A copy that fails halfway, for instance on a full disk, can leave a partial file under
        // the temporary name.
        fs::remove(temp, ec);
        return false;
    }
    return PutInPlace(temp, target, replace);
}

// Copies the link's text, not what it points to, so a relative link may lead elsewhere from its
// new folder. symlink cannot replace an existing name; the rename in PutInPlace can.
bool CopyLink(const std::string& source, const std::string& target, bool replace) {
    std::error_code ec;
    const fs::path pointsTo = fs::read_symlink(source, ec);
    if (ec)
        return false;
    const std::string temp = TempNameBeside(target);
    if (::symlink(pointsTo.c_str(), temp.c_str()) != 0)
        return false;
    return PutInPlace(temp, target, replace);
}

// Reads all names before the caller touches one, so moving children away cannot disturb the walk.
// After an error ok is false but the names read so far are returned; Copy and Move handle those
// and then report failure.
std::vector<std::string> ChildNames(const std::string& folder, bool* ok) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec))
        names.push_back(it->path().filename().string());
    *ok = !ec;
    return names;
}

}  // namespace file_operations

using namespace file_operations;

// Stop is both remembered and returned: the callers go on only for Replace, so this name stays as
// it is, and the next KeepGoing ends the loop.
C_FileOperationUi::Answer C_FileOperation::Ask(const std::string& source, const std::string& target) {
    const C_FileOperationUi::Answer answer =
        m_ui ? m_ui->AskExisting(source, target) : C_FileOperationUi::Skip;
    if (answer == C_FileOperationUi::Stop)
        m_stopped = true;
    return answer;
}

// The flag is tested first, so Progress is not called again after a stop. Once the delay has
// passed, each call reports, which means once per child inside folders.
bool C_FileOperation::KeepGoing() {
    if (m_stopped)
        return false;
    if (m_ui && std::chrono::steady_clock::now() - m_start >= kProgressDelay &&
        !m_ui->Progress(m_done, m_total))
        m_stopped = true;
    return !m_stopped;
}

// Asks at most once per existing target, then copies by kind. Agreeing to merge a folder does not
// cover its contents: the recursion asks again for each existing name below.
C_FileOperation::Outcome C_FileOperation::Copy(const std::string& source, const std::string& target) {
    const Kind kind = KindOf(source);
    const Kind existing = KindOf(target);
    if (kind == Kind::Missing || kind == Kind::Other)
        return Outcome::Failed;
    bool replace = false;
    if (existing != Kind::Missing) {
        // A folder merges into a folder; any other pair must match in kind.
        const bool folders = kind == Kind::Folder && existing == Kind::Folder;
        if (!folders && (kind == Kind::Folder || existing == Kind::Folder))
            return Outcome::Failed;
        if (Ask(source, target) != C_FileOperationUi::Replace)
            return Outcome::Skipped;
        replace = true;
    }
    if (kind == Kind::File)
        return CopyFileContents(source, target, replace) ? Outcome::Done : Outcome::Failed;
    if (kind == Kind::Link)
        return CopyLink(source, target, replace) ? Outcome::Done : Outcome::Failed;
    // The umask narrows this mode; the source folder's own permissions are not carried over.
    if (existing == Kind::Missing && ::mkdir(target.c_str(), 0777) != 0)
        return Outcome::Failed;
    bool listed = false;
    Outcome outcome = Outcome::Done;
    for (const std::string& name : ChildNames(source, &listed)) {
        if (!KeepGoing())
            break;
        // A failed child marks the folder as failed, but its siblings are still copied.
        if (Copy(Child(source, name), Child(target, name)) == Outcome::Failed)
            outcome = Outcome::Failed;
    }
    return listed ? outcome : Outcome::Failed;
}

// With no target in the way, one rename moves a whole tree. An existing file or link is replaced
// after asking, while a folder is merged child by child.
C_FileOperation::Outcome C_FileOperation::Move(const std::string& source, const std::string& target) {
    const Kind kind = KindOf(source);
    const Kind existing = KindOf(target);
    if (kind == Kind::Missing)
        return Outcome::Failed;
    if (existing == Kind::Missing) {
        if (RenameNoReplace(source, target))
            return Outcome::Done;
        if (errno != EXDEV)
            return Outcome::Failed;
        // Another file system: copied, and the source removed only when all of it arrived.
        if (Copy(source, target) != Outcome::Done)
            return Outcome::Failed;
        std::error_code ec;
        fs::remove_all(source, ec);
        return ec ? Outcome::Failed : Outcome::Done;
    }
    const bool folders = kind == Kind::Folder && existing == Kind::Folder;
    if (!folders && (kind == Kind::Folder || existing == Kind::Folder))
        return Outcome::Failed;
    if (Ask(source, target) != C_FileOperationUi::Replace)
        return Outcome::Skipped;
    if (!folders) {
        if (std::rename(source.c_str(), target.c_str()) == 0)
            return Outcome::Done;
        if (errno != EXDEV)
            return Outcome::Failed;
        // The replacement is already agreed, so both helpers get true. When the source cannot be
        // unlinked the move counts as failed, although the target already holds the copy.
        const bool copied =
            kind == Kind::Link ? CopyLink(source, target, true) : CopyFileContents(source, target, true);
        return copied && ::unlink(source.c_str()) == 0 ? Outcome::Done : Outcome::Failed;
    }
    // Folder into folder: the children one by one; the source goes when it is empty.
    bool listed = false;
    Outcome outcome = Outcome::Done;
    for (const std::string& name : ChildNames(source, &listed)) {
        if (!KeepGoing())
            break;
        const Outcome child = Move(Child(source, name), Child(target, name));
        // The worst child decides: Done then Skipped gives Skipped, a later Done does not change
        // that, and a Failed overrides both.
        if (child != Outcome::Done && outcome == Outcome::Done)
            outcome = child;
        if (child == Outcome::Failed)
            outcome = Outcome::Failed;
    }
    if (!listed)
        return Outcome::Failed;
    // rmdir removes nothing but an empty folder, so a source that still holds something stays.
    if (outcome == Outcome::Done)
        ::rmdir(source.c_str());
    return outcome;
}

// Resets the shared state first, so one object can serve several runs in turn. The loop header
// advances m_done, so a continue also counts its name as handled.
FileOperationResult C_FileOperation::Run(FileOperationKind kind, const std::vector<std::string>& paths,
                                         const std::string& folder) {
    FileOperationResult result;
    m_stopped = false;
    m_start = std::chrono::steady_clock::now();
    m_total = static_cast<int>(paths.size());
    m_done = 0;
    const std::string destination = Canonical(folder);
    for (; m_done < m_total; ++m_done) {
        if (!KeepGoing())
            break;
        const std::string& path = paths[m_done];
        // Shortcuts bypass the checks below and get the folder as it was passed, not resolved.
        if (kind == FileOperationKind::Link) {
            if (CreateShortcut(path, folder))
                ++result.done;
            else
                result.failed.push_back(path);
            continue;
        }
        // The parent resolved, not the name: a link is handled as a link.
        const std::string name = LastName(path);
        // For /a/b/ the search starts at b and finds the slash before it, so the parent is /a; /b
        // gives the root, and a bare b gives the current folder.
        const size_t slash =
            path.find_last_not_of('/') == std::string::npos ? 0 : path.rfind('/', path.find_last_not_of('/'));
        const std::string parent =
            slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
        const std::string source = Child(Canonical(parent), name);
        const std::string target = Child(destination, name);
        // Tested for each path, as the folder may vanish during the run. The destination is
        // resolved, so a link to a folder passes.
        if (KindOf(destination) != Kind::Folder || KindOf(source) == Kind::Missing) {
            result.failed.push_back(path);
            continue;
        }
        if (source == target)
            continue;  // already there
        // A folder never goes into itself or below itself.
        if (KindOf(source) == Kind::Folder &&
            (destination == source || destination.compare(0, source.size() + 1, source + "/") == 0)) {
            // The slash added to the source keeps siblings apart: /a/b may go into /a/bc, but not
            // into /a/b/c.
            result.failed.push_back(path);
            continue;
        }
        const Outcome outcome = kind == FileOperationKind::Copy ? Copy(source, target) : Move(source, target);
        if (outcome == Outcome::Done)
            ++result.done;
        else if (outcome == Outcome::Skipped)
            ++result.skipped;
        else
            result.failed.push_back(path);
    }
    result.stopped = m_stopped;
    if (m_ui)
        m_ui->Finished();
    return result;
}
