/*
 * Wraps file mapping, archives and length-prefixed strings so that failures, exceptions included,
 * come back as results. A mapping's handle is just its length, which MapFile sets and UnmapFile
 * needs again. OpenArchive and CloseArchiveAndFile form a pair: the first allocates the archive on
 * the caller's file, the second flushes it, deletes it and ends the file. The string writer and
 * reader share one format.
 */
#include "common/Files.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <new>
#include <vector>

#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/LittleEndian.h"

void* MapFile(int fd, HFILEMAPPING& mapping, std::size_t size, bool readOnly) {
    if (size == 0) {
        struct stat st {};
        if (::fstat(fd, &st) != 0 || st.st_size <= 0)
            return nullptr;
        // The size is taken once, so the view does not grow with the file later.
        size = static_cast<std::size_t>(st.st_size);
    }
    void* view = ::mmap(nullptr, size, readOnly ? PROT_READ : PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (view == MAP_FAILED)
        return nullptr;
    // Set only on success; a failed call leaves the caller's handle as it was.
    mapping = size;
    return view;
}

void* MapFileView(int fd, HFILEMAPPING& mapping, std::size_t size, bool readOnly) {
    return MapFile(fd, mapping, size, readOnly);
}

// The handle stays set when unmapping fails. The view pointer is the caller's own copy and must
// not be used after success.
void UnmapFile(HFILEMAPPING& mapping, void* view) {
    if (mapping != 0 && view && ::munmap(view, mapping) == 0)
        mapping = 0;
}

bool OpenArchive(bool load, const std::string& path, CFile& file, CArchive*& archive) {
    archive = nullptr;
    try {
        const UINT flags = load ? CFile::modeRead | CFile::shareDenyNone
                                : CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone;
        if (!file.Open(path, flags))
            return false;
        try {
            // Has its own try block because the file is already open here and must be let go if
            // construction throws.
            archive = new CArchive(&file, load ? CArchive::load : CArchive::store, 4096);
        } catch (...) {
            archive = nullptr;
            file.Abort();
            return false;
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool CloseArchiveAndFile(CFile& file, CArchive*& archive) {
    bool flushed = true;
    if (archive) {
        try {
            archive->Close();
        } catch (...) {
            flushed = false;
            archive->Abort();  // only lets go of the file and the buffer
        }
        delete archive;  // OpenArchive hands it out through a raw out-parameter; this pair owns it
        archive = nullptr;
    }
    // A store whose last bytes never reached the file must not replace a
    // good one: a safe-save file is discarded instead of committed.
    try {
        if (flushed)
            file.Close();
        else
            file.Abort();
    } catch (...) {
        file.Abort();
        return false;
    }
    return flushed;
}

bool WriteLengthPrefixedString(CFile& file, const std::string& text) {
    // The reader takes the length as signed, so anything above 0x7FFFFFFF would come back
    // negative.
    if (text.size() > 0x7FFFFFFFu)
        return false;
    try {
        const std::uint32_t n = static_cast<std::uint32_t>(text.size());
        BYTE length[4];
        StoreU32LE(length, n);
        file.Write(length, 4);
        if (n)
            file.Write(text.data(), n);
        return true;
    } catch (...) {
        return false;
    }
}

bool ReadLengthPrefixedString(CFile& file, std::string& text, bool allowEmpty, int maxLength) {
    text.clear();
    try {
        BYTE bytes[4];
        if (file.Read(bytes, 4) != 4)
            return false;
        const std::int32_t length = LoadI32LE(bytes);
        // A negative length is treated like 0, and the file is left just after the four length
        // bytes.
        if (length <= 0)
            return allowEmpty;
        if (maxLength != -1 && length > maxLength)
            return false;
        // Never allocate for bytes the file cannot hold.
        const ULONGLONG position = file.GetPosition(), size = file.GetLength();
        // The first test keeps the unsigned subtraction from wrapping. At position 4 of a 10-byte
        // file 6 bytes are left, so a length of 7 fails.
        if (position > size || static_cast<ULONGLONG>(length) > size - position)
            return false;
        // Filled apart from text, so a short read leaves text empty instead of half filled.
        std::string buffer(static_cast<std::size_t>(length), '\0');
        if (file.Read(buffer.data(), static_cast<UINT>(length)) != static_cast<UINT>(length))
            return false;
        text = std::move(buffer);
        return true;
    } catch (...) {
        text.clear();
        return false;
    }
}
