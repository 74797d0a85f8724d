#include "platform/NamedMutex.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

#include "platform/RuntimeFolder.h"

namespace {

// The marker file of a name ("/" cannot stand in a file name); empty when none.
std::filesystem::path MarkerFile(const std::string& name) {
    if (name.empty() || name == "." || name == "..")
        return {};
    std::string file = name;
    for (char& c : file) {
        if (c == '/')
            c = '_';
    }
    const std::filesystem::path folder = GetRuntimeFolder();
    return folder.empty() ? std::filesystem::path() : folder / file;
}

bool Lock(int fd, int operation) {
    while (::flock(fd, operation) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

}  // namespace

bool C_NamedMutex::Create(const std::string& name) {
    Close();
    const std::filesystem::path file = MarkerFile(name);
    if (file.empty())
        return false;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // Only IsHeld's brief exclusive probe can make this wait.
    if (!Lock(fd, LOCK_SH)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void C_NamedMutex::Close() {
    if (fd_ >= 0)
        ::close(fd_);  // releases the lock
    fd_ = -1;
}

bool C_NamedMutex::IsHeld(const std::string& name) {
    const std::filesystem::path file = MarkerFile(name);
    if (file.empty())
        return false;
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Nobody holds it exactly when an exclusive lock can be had.
    const bool held = !Lock(fd, LOCK_EX | LOCK_NB) && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}
