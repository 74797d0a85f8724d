// Selection-shape files.

#include "objects/SelectionShapeFile.h"

#include <cstring>
#include <new>

#include "platform/AtomicFile.h"
#include "platform/File.h"
#include "platform/LittleEndian.h"
#include "resources/ids/EffectsIds.h"

UINT ReadSelectionShapeFile(const std::filesystem::path& fileName, std::unique_ptr<C_SelectionShape>& shape) {
    shape.reset();
    CFile f;
    if (!f.Open(fileName, CFile::modeRead | CFile::shareDenyNone)) {
        return IDS_ERROR_OPENING;
    }
    try {
        BYTE header[sizeof kSelectionShapeFileTag];
        BYTE version[4];
        if (f.Read(header, sizeof header) != sizeof header ||
            std::memcmp(header, kSelectionShapeFileTag, sizeof header) != 0 ||
            f.Read(version, sizeof version) != sizeof version ||
            LoadI32LE(version) != kSelectionShapeFileVersion) {
            return IDS_ERROR_READING;
        }
        auto read = std::unique_ptr<C_SelectionShape>(new (std::nothrow) C_SelectionShape);
        if (!read || !read->Read(f)) {
            return IDS_ERROR_READING;
        }
        shape = std::move(read);
        return 0;
    } catch (const CException&) {
        return IDS_ERROR_READING;
    } catch (const std::bad_alloc&) {
        return IDS_ERROR_READING;
    }
}

UINT WriteSelectionShapeFile(const std::filesystem::path& fileName, const C_SelectionShape& shape) {
    CAtomicFile f;
    if (!f.Open(fileName, CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone)) {
        return IDS_ERROR_CREATING;
    }
    try {
        BYTE version[4];
        StoreI32LE(version, kSelectionShapeFileVersion);
        f.Write(kSelectionShapeFileTag, sizeof kSelectionShapeFileTag);
        f.Write(version, sizeof version);
        if (!shape.Write(f)) {
            f.Abort();
            return IDS_ERROR_WRITING;
        }
        f.Close();
        return 0;
    } catch (const CException&) {
        f.Abort();
        return IDS_ERROR_WRITING;
    }
}
