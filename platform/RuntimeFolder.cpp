/*
 * Finds and prepares a private per-user folder by trying the runtime directory first and a name
 * carrying the user id second; an empty path means both attempts failed.
 */
#include "platform/RuntimeFolder.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// The folder at path, made or checked; false when it is not ours alone.
bool PrivateFolder(const std::filesystem::path& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    // The checks and the mode change below go through this descriptor, so they concern one folder
    // even if the path is renamed meanwhile.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
    // The mask covers the sticky and set-id bits too, so 01700 is also reset to 0700.
    if (ok && (st.st_mode & 07777) != 0700)
        ok = ::fchmod(fd, 0700) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

std::filesystem::path GetRuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        const std::filesystem::path folder = std::filesystem::path(runtime) / "quorvista";
        if (PrivateFolder(folder))
            return folder;
    }
    std::error_code ec;
    std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec)
        temp = "/tmp";
    const std::filesystem::path folder = temp / ("quorvista-" + std::to_string(::geteuid()));
    if (PrivateFolder(folder))
        return folder;
    return {};
}
