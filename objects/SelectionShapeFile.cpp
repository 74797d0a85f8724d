// Selection-shape files.

#include "objects/SelectionShapeFile.h"

#include <QFile>
#include <cstdint>
#include <cstring>
#include <new>

#include "platform/AtomicFile.h"
#include "platform/File.h"
#include "platform/LittleEndian.h"
#include "platform/MemFile.h"
#include "resources/Resource.h"
#include "resources/ids/EffectsIds.h"

UINT ReadSelectionShapeFile(const std::filesystem::path& fileName, std::unique_ptr<C_SelectionShape>& shape) {
    // Cleared before anything can fail, so each error return leaves the caller with null rather
    // than an earlier shape.
    shape.reset();
    CFile f;
    if (!f.Open(fileName, CFile::modeRead | CFile::shareDenyNone)) {
        return IDS_ERROR_OPENING;
    }
    try {
        BYTE header[sizeof kSelectionShapeFileTag];
        BYTE version[4];
        // The tests run left to right and stop at the first failure, so the version is only read
        // and decoded once the header text has matched in full, its zero byte included.
        if (f.Read(header, sizeof header) != sizeof header ||
            std::memcmp(header, kSelectionShapeFileTag, sizeof header) != 0 ||
            f.Read(version, sizeof version) != sizeof version ||
            LoadI32LE(version) != kSelectionShapeFileVersion) {
            return IDS_ERROR_READING;
        }
        // The record is read into a local object and handed over only when complete; a record that
        // breaks off halfway is freed here.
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

// Nothing replaces the target until Close commits the temporary file. Each path that fails after
// Open calls Abort instead, which drops the temporary file.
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
        // Close stays inside the try because committing can fail too; its exception then takes the
        // same Abort route as a failed Write.
        f.Close();
        return 0;
    } catch (const CException&) {
        f.Abort();
        return IDS_ERROR_WRITING;
    }
}

namespace {

constexpr char kShapeDataTag[] = "Quorvista Selection Shape Data File";
// The fewest bytes a record takes: name length, one character, the values
// and an empty path record; it bounds the count a damaged header may claim.
constexpr size_t kMinShapeRecord = 1 + 1 + 14 * 4 + 18 + 4;

}  // namespace

bool ReadBuiltinSelectionShapes(std::vector<std::unique_ptr<C_SelectionShape>>& shapes, int& defaultIndex) {
    shapes.clear();
    defaultIndex = 0;
    QFile resource(QStringLiteral(":/rcdata/%1").arg(IDR_BUILTIN_SELECTION_SHAPES));
    if (!resource.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray bytes = resource.readAll();
    const auto* data = reinterpret_cast<const BYTE*>(bytes.constData());
    const size_t size = static_cast<size_t>(bytes.size());
    // The tag counts with its zero byte, 36 bytes, followed by three 32-bit values: version, shape
    // count and current index. The records therefore start at byte 48.
    constexpr size_t kHeader = sizeof kShapeDataTag + 12;
    // The size test must come first, since the comparison and the loads read the whole header.
    if (size < kHeader || std::memcmp(data, kShapeDataTag, sizeof kShapeDataTag) != 0 ||
        LoadI32LE(data + sizeof kShapeDataTag) != 1) {
        return false;
    }
    const std::int32_t count = LoadI32LE(data + sizeof kShapeDataTag + 4);
    const std::int32_t current = LoadI32LE(data + sizeof kShapeDataTag + 8);
    // The size is at least kHeader here, so the subtraction can't wrap. A record takes at least 80
    // bytes, so 208 bytes of data hold at most (208 - 48) / 80 = 2 shapes and a count of 3 is
    // refused before any record is read.
    if (count < 0 || static_cast<size_t>(count) > (size - kHeader) / kMinShapeRecord) {
        return false;
    }
    // bytes must outlive file, which reads from its buffer; both last until the function returns.
    CMemFile file(data + kHeader, size - kHeader);
    for (std::int32_t k = 0; k < count; ++k) {
        auto shape = std::make_unique<C_SelectionShape>();
        if (!shape->Read(file)) {
            // One bad record discards the shapes already read, so the caller gets the full set or
            // none.
            shapes.clear();
            return false;
        }
        shapes.push_back(std::move(shape));
    }
    // Set only after the last record was read, which keeps the index at 0 on every failure.
    defaultIndex = current;
    return true;
}
