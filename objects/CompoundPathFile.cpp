// The path record and path files (".kza").

#include <cstring>
#include <memory>
#include <new>

#include "objects/CompoundPath.h"
#include "platform/AtomicFile.h"
#include "platform/File.h"
#include "platform/LittleEndian.h"

// Stores a path as one record and reads it back from a file or a memory block. The record is a
// zero-padded tag of fixed size, a little-endian 32-bit count and then the sub-paths, each in its
// own format. SaveFile and LoadFile wrap Write and Read with opening and closing, and file
// exceptions become FALSE on the way. The readers hand each finished sub-path to AddSubPath, which
// takes ownership.
BOOL C_CompoundPath::Write(CFile& f) const {
    try {
        BYTE header[kPathRecordTagSize + 4] = {};
        std::memcpy(header, kPathRecordTag, sizeof kPathRecordTag);
        StoreI32LE(header + kPathRecordTagSize, GetSubPathCount());
        f.Write(header, sizeof header);
        for (C_BezierPath* p = m_first; p; p = p->GetNext()) {
            if (!p->Write(&f)) {
                return FALSE;
            }
        }
        return TRUE;
    } catch (const CException&) {
        return FALSE;
    }
}

// Adds to whatever the path holds; clearing is left to the caller. Sub-paths read before a failure
// stay in the path, and a count of 0 or less reads none and succeeds.
BOOL C_CompoundPath::Read(CFile& f) {
    try {
        char tag[kPathRecordTagSize];
        if (f.Read(tag, kPathRecordTagSize) != kPathRecordTagSize) {
            return FALSE;
        }
        // The text up to the first NUL must be the tag exactly.
        const size_t length = strnlen(tag, kPathRecordTagSize);
        if (length != sizeof kPathRecordTag - 1 || std::memcmp(tag, kPathRecordTag, length) != 0) {
            return FALSE;
        }
        BYTE countBytes[4];
        if (f.Read(countBytes, 4) != 4) {
            return FALSE;
        }
        const LONG count = LoadI32LE(countBytes);
        // Each sub-path is read whole before the next is allocated, and a
        // sub-path's node count is checked against the bytes left, so a
        // damaged count ends at the end of the file.
        for (LONG i = 0; i < count; ++i) {
            // The pointer deletes a sub-path whose reading fails or throws; only a complete one is
            // released to the path.
            std::unique_ptr<C_BezierPath> p(new (std::nothrow) C_BezierPath);
            if (!p || !p->Read(&f)) {
                return FALSE;
            }
            AddSubPath(p.release());
        }
        return TRUE;
    } catch (const CException&) {
        return FALSE;
    }
}

// A negative blockSize means the length is unknown and turns the bounds checks off. The tag is
// skipped, not compared.
void C_CompoundPath::ReadFromMemory(const BYTE* base, int& offset, int blockSize) {
    Clear();
    const bool checked = blockSize >= 0;
    // The range of offset is tested first, so the subtraction after it cannot overflow.
    if (checked && (offset < 0 || offset > blockSize || blockSize - offset < kPathRecordTagSize + 4)) {
        // Moving to the block's end leaves a caller that reads on from offset nothing more to
        // take.
        offset = blockSize;
        return;
    }
    offset += kPathRecordTagSize;
    const LONG count = LoadI32LE(base + offset);
    offset += 4;
    for (LONG i = 0; i < count; ++i) {
        if (checked && blockSize - offset < 8) {
            offset = blockSize;
            return;
        }
        auto* p = new (std::nothrow) C_BezierPath;
        if (!p) {
            return;
        }
        p->ReadFromMemory(base, &offset, blockSize);
        AddSubPath(p);
    }
}

BOOL C_CompoundPath::SaveFile(const std::filesystem::path& fileName) const {
    CAtomicFile f;
    if (!f.Open(fileName, CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone)) {
        return FALSE;
    }
    try {
        // Close is reached only with a complete record; every failure after opening goes through
        // Abort.
        if (!Write(f)) {
            f.Abort();
            return FALSE;
        }
        f.Close();
        return TRUE;
    } catch (const CException&) {
        f.Abort();
        return FALSE;
    }
}

BOOL C_CompoundPath::LoadFile(const std::filesystem::path& fileName, BOOL append) {
    // Clearing comes before the file is opened, so without append a failed load does not bring the
    // old path back.
    if (!append) {
        Clear();
    }
    CFile f;
    if (!f.Open(fileName, CFile::modeRead | CFile::shareDenyNone)) {
        return FALSE;
    }
    const BOOL ok = Read(f);
    try {
        f.Close();
    } catch (const CException&) {
        return FALSE;
    }
    return ok;
}
