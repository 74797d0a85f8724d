#include "common/Files.h"

#include <sys/mman.h>
#include <sys/stat.h>

void* MapFile(int fd, HFILEMAPPING& mapping, std::size_t size, bool readOnly) {
    if (size == 0) {
        struct stat st {};
        if (::fstat(fd, &st) != 0 || st.st_size <= 0)
            return nullptr;
        size = static_cast<std::size_t>(st.st_size);
    }
    void* view = ::mmap(nullptr, size, readOnly ? PROT_READ : PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (view == MAP_FAILED)
        return nullptr;
    mapping = size;
    return view;
}

void* MapFileView(int fd, HFILEMAPPING& mapping, std::size_t size, bool readOnly) {
    return MapFile(fd, mapping, size, readOnly);
}

void UnmapFile(HFILEMAPPING& mapping, void* view) {
    if (mapping != 0 && view && ::munmap(view, mapping) == 0)
        mapping = 0;
}
