// The relaunch from the temporary folder: the uninstall deletes the folder the
// program was installed in, so it runs from a copy of its own.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QString>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/ui/MessageBox.h"
#include "purgix/ui/WinMain.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kCopyFailed = "Failed to copy Uninstall application to temporary folder:";
constexpr const char* kStartFailed = "Failed to start Uninstall application from temporary folder:";

void ShowRelaunchError(const char* what, const fs::path& folder) {
    std::string text = what;
    text += "\n\n'" + folder.string() + "'";
    MessageBox(nullptr, text, "Uninstall Error!", MB_ICONWARNING);
}

// The folder exists (made 0700 when missing), is no link, belongs to this
// user and lets no one else in: nobody else can put or swap a file there.
bool PrepareFolder(const fs::path& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
           (info.st_mode & 077) == 0;
}

bool WriteAll(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<std::size_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// A whole new file beside the target, renamed over it: an older copy, even a
// read-only one or a link, is replaced and never written through.
bool CopyProgram(const fs::path& ownFile, const fs::path& target) {
    const int in = ::open(ownFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    std::string temporary = (target.parent_path() / ".purgix-XXXXXX").string();
    const int out = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char block[65536];
    for (;;) {
        const ssize_t n = ::read(in, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ok = false;
        if (n <= 0 || !(ok = WriteAll(out, block, n)))
            break;
    }
    ok = ok && ::fchmod(out, 0700) == 0 && ::fsync(out) == 0;
    ok = ::close(out) == 0 && ok;
    ::close(in);
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

}  // namespace

fs::path PurgixTempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    const fs::path root = tmp && *tmp ? fs::path(tmp) : fs::path("/tmp");
    return root / ("purgix-" + std::to_string(::getuid()));
}

bool RelaunchFromTemp(const fs::path& ownFile, const fs::path& tempFolder, const ProgramStarter& start) {
    const bool folderOk = PrepareFolder(tempFolder);
    const fs::path target = tempFolder / ownFile.filename();

    // Canonical forms, letter case kept: a program already in the folder,
    // reached by any spelling of its path, goes on.
    std::error_code ec;
    const fs::path own = fs::canonical(ownFile, ec);
    if (folderOk && !ec) {
        const fs::path folder = fs::canonical(tempFolder, ec);
        if (!ec && own == folder / ownFile.filename())
            return true;
    }

    if (!folderOk || own.empty() || !CopyProgram(own, target)) {
        ShowRelaunchError(kCopyFailed, tempFolder);
        return false;
    }
    if (!start(target, tempFolder))
        ShowRelaunchError(kStartFailed, tempFolder);
    return false;
}

bool RelaunchFromTemp() {
    std::error_code ec;
    const fs::path own = fs::read_symlink("/proc/self/exe", ec);
    return RelaunchFromTemp(own, PurgixTempFolder(), [](const fs::path& program, const fs::path& folder) {
        return QProcess::startDetached(QString::fromStdString(program.string()), {},
                                       QString::fromStdString(folder.string()));
    });
}
