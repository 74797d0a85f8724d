// Keys and file reading shared by the PE and ELF readers of platform/Modules.cpp.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/ModuleImage.h"

namespace module_files {

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace module_files

ModuleResourceKey ModuleResourceKeyOf(LPCSTR name) {
    ModuleResourceKey key;
    if (IS_INTRESOURCE(name)) {
        key.isId = true;
        key.id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
        return key;
    }
    const std::string_view text(name);
    // "#" and 1 to 5 decimal digits up to 65535 name a numeric id.
    if (text.size() >= 2 && text.size() <= 6 && text[0] == '#') {
        std::uint32_t value = 0;
        bool digits = true;
        for (const char c : text.substr(1)) {
            if (c < '0' || c > '9') {
                digits = false;
                break;
            }
            value = value * 10 + static_cast<std::uint32_t>(c - '0');
        }
        if (digits && value <= 0xFFFF) {
            key.isId = true;
            key.id = static_cast<WORD>(value);
            return key;
        }
    }
    key.text = std::string(text);
    return key;
}

bool SameModuleResourceKey(const ModuleResourceKey& a, const ModuleResourceKey& b) {
    if (a.isId || b.isId)
        return a.isId == b.isId && a.id == b.id;
    if (a.text.size() != b.text.size())
        return false;
    for (std::size_t i = 0; i < a.text.size(); ++i)
        if (module_files::LowerAscii(a.text[i]) != module_files::LowerAscii(b.text[i]))
            return false;
    return true;
}

bool LooksLikePe(const BYTE* bytes, std::size_t size) {
    return size >= 64 && bytes[0] == 'M' && bytes[1] == 'Z';
}

bool LooksLikeElf(const BYTE* bytes, std::size_t size) {
    return size >= 4 && bytes[0] == 0x7F && bytes[1] == 'E' && bytes[2] == 'L' && bytes[3] == 'F';
}

bool ReadModuleFile(const char* path, std::vector<BYTE>& bytes) {
    bytes.clear();
    if (path == nullptr)
        return false;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // a FIFO must not block the open
    if (fd < 0)
        return false;
    struct stat status {};
    // Only a regular file: a pipe or device could block or never end.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0 ||
        static_cast<std::uint64_t>(status.st_size) > kMaxModuleFileSize) {
        ::close(fd);
        return false;
    }
    bytes.resize(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (got <= 0)
            break;  // an error, or the file shrank while we read it
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (done != bytes.size()) {
        bytes.clear();
        return false;
    }
    return true;
}
