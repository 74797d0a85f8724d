/*
 * Reads and writes single gradients and gradient lists, each as a tagged header followed by
 * records. Saving runs a writer inside SaveAtomically, which turns its outcome into a result code.
 * Lists are read in two ways: ReadGradientData checks the header and lets C_GradientModel validate
 * each record, while ParseGradientDataBytes walks bytes in memory through ByteWalk and accepts
 * more. The built-in set can go through either one, and LoadGradientStore uses it when the store
 * file yields no gradient.
 */
#include "paint/GradientFile.h"

#include <QFile>
#include <QString>
#include <cstring>

#include "paint/FileResults.h"
#include "platform/AtomicFile.h"
#include "platform/File.h"
#include "platform/LittleEndian.h"
#include "platform/MemFile.h"
#include "resources/Resource.h"

namespace {

constexpr std::size_t kFileTagSize = sizeof GRADIENT_FILE_TAG;  // 19
constexpr std::size_t kDataTagSize = sizeof GRADIENT_DATA_TAG;  // 29
// Version at 29, count at 33, default index at 37; the first record starts at 41.
constexpr std::size_t kDataHeaderSize = kDataTagSize + 12;      // 41

// Writes through a temporary file beside path and renames it on success.
template <class WriteFn>
int SaveAtomically(const std::filesystem::path& path, WriteFn write) {
    CAtomicFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) {
        return kPaintFileCreateError;
    }
    try {
        // A writer may fail by returning false or by throwing a CException; both must reach Abort
        // so that the unfinished output does not replace the target.
        if (!write(file)) {
            file.Abort();
            return kPaintFileWriteError;
        }
        file.Close();
    } catch (const CException&) {
        file.Abort();
        return kPaintFileWriteError;
    }
    return kPaintFileOk;
}

// The editor's walk over the bytes; every step checks what is left first.
class ByteWalk {
public:
    // Keeps only the pointer, so the caller's bytes must outlive the walk.
    ByteWalk(const BYTE* data, std::size_t size) : data_(data), size_(size) {}

    // pos_ never passes size_, so the subtraction cannot wrap, whereas pos_ + n could for a huge
    // n. A step that fails moves nothing.
    bool Skip(std::size_t n) {
        if (size_ - pos_ < n) {
            return false;
        }
        pos_ += n;
        return true;
    }
    bool Byte(BYTE& v) {
        if (size_ - pos_ < 1) {
            return false;
        }
        v = data_[pos_++];
        return true;
    }
    bool Int32(std::int32_t& v) {
        if (size_ - pos_ < 4) {
            return false;
        }
        v = LoadI32LE(data_ + pos_);
        pos_ += 4;
        return true;
    }
    const BYTE* Here() const { return data_ + pos_; }
    std::size_t Position() const { return pos_; }

private:
    const BYTE* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// A stop set as the editor takes it: magic unchecked, kinds held to 0..2,
// everything else as stored.
bool ParseStopSet(ByteWalk& walk, C_GradientStops& out) {
    // Counts of 0 and 1 are accepted here, unlike in C_GradientStopArray::Read, which yields an
    // empty set for them. The upper bound matters because Add silently ignores stops beyond the
    // capacity.
    std::int32_t count = 0;
    if (!walk.Skip(2) || !walk.Int32(count) || count < 0 || count > C_GradientStopArray::kCapacity) {
        return false;
    }
    C_GradientStopArray stops;
    for (int i = 0; i < count; ++i) {
        std::int32_t kind = 0;
        std::int32_t color = 0;
        BYTE position = 0;
        BYTE midpoint = 0;
        if (!walk.Int32(kind)) {
            return false;
        }
        // Settled before the colour test, since only kind 2 is followed by four colour bytes. A
        // stored kind of 7 becomes 0, and the next byte is taken as the position.
        if (kind < 0 || kind > 2) {
            kind = 0;
        }
        if (kind == 2 && !walk.Int32(color)) {
            return false;
        }
        if (!walk.Byte(position) || !walk.Byte(midpoint)) {
            return false;
        }
        stops.Add(static_cast<COLORREF>(color), kind, position, midpoint);
    }
    // Reached only when every stop was read, so a failed set leaves out untouched. Positions above
    // 100 get this far and are held to a byte in ToStops.
    stops.ToStops(out);
    return true;
}

bool ParseGradient(ByteWalk& walk, C_GradientModel& gradient) {
    BYTE length = 0;
    if (!walk.Skip(2) || !walk.Byte(length) || length > GRADIENT_NAME_MAX) {
        return false;
    }
    // The pointer is taken before Skip moves on, but the bytes are copied only after Skip has
    // shown that they exist.
    const BYTE* text = walk.Here();
    if (!walk.Skip(length)) {
        return false;
    }
    std::memcpy(gradient.name, text, length);
    gradient.name[length] = '\0';
    // Colour stops come first in the record. If the opacity stops fail, the colour stops are
    // already in the gradient, so the caller must drop it.
    return ParseStopSet(walk, gradient.colorStops) && ParseStopSet(walk, gradient.opacityStops);
}

}  // namespace

int WriteGradientFile(CFile& file, const C_GradientModel& gradient) {
    BYTE header[kFileTagSize + 4];
    std::memcpy(header, GRADIENT_FILE_TAG, kFileTagSize);
    StoreLE<std::int32_t>(header + kFileTagSize, GRADIENT_FILE_VERSION);
    try {
        file.Write(header, sizeof header);
    } catch (const CException&) {
        return kPaintFileWriteError;
    }
    // No try is needed here: C_GradientModel::Write catches CException itself and returns 0.
    return gradient.Write(file) ? kPaintFileOk : kPaintFileWriteError;
}

int ReadGradientFile(CFile& file, C_GradientModel& gradient) {
    BYTE header[kFileTagSize + 4];
    try {
        if (file.Read(header, sizeof header) != sizeof header) {
            return kPaintFileReadError;
        }
    } catch (const CException&) {
        return kPaintFileReadError;
    }
    // All 19 tag bytes count, including the zero. The gradient is not touched until the header is
    // accepted.
    if (std::memcmp(header, GRADIENT_FILE_TAG, kFileTagSize) != 0 ||
        LoadI32LE(header + kFileTagSize) != GRADIENT_FILE_VERSION) {
        return kPaintFileReadError;
    }
    return gradient.Read(file) ? kPaintFileOk : kPaintFileReadError;
}

int SaveGradientFile(const std::filesystem::path& path, const C_GradientModel& gradient) {
    return SaveAtomically(path,
                          [&](CFile& file) { return WriteGradientFile(file, gradient) == kPaintFileOk; });
}

int LoadGradientFile(const std::filesystem::path& path, C_GradientModel& gradient) {
    gradient.Clear();
    // Set separately because Clear leaves storeIndex alone. Both happen before the open, so a
    // missing file also leaves an empty gradient.
    gradient.storeIndex = -1;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) {
        return kPaintFileOpenError;
    }
    return ReadGradientFile(file, gradient);
}

bool ReadGradientData(CFile& file, C_GradientList& list) {
    list.gradients.clear();
    list.defaultIndex = 0;
    BYTE header[kDataHeaderSize];
    try {
        if (file.Read(header, sizeof header) != sizeof header) {
            return false;
        }
    } catch (const CException&) {
        return false;
    }
    // Compared as text: the stored bytes up to their first zero.
    if (strnlen(reinterpret_cast<const char*>(header), kDataTagSize) != kDataTagSize - 1 ||
        std::memcmp(header, GRADIENT_DATA_TAG, kDataTagSize - 1) != 0 ||
        LoadI32LE(header + kDataTagSize) != GRADIENT_FILE_VERSION) {
        return false;
    }
    const std::int32_t count = LoadI32LE(header + kDataTagSize + 4);
    // Taken as stored: it may lie outside the list, more so when reading stops early.
    list.defaultIndex = LoadI32LE(header + kDataTagSize + 8);
    C_GradientModel gradient;
    for (std::int32_t i = 0; i < count; ++i) {
        // Read does not clear the model, so nothing of the previous record may remain. A count of
        // 0 or less skips the loop and gives an empty list with true.
        gradient.Clear();
        if (!gradient.Read(file)) {
            // Record lengths vary with the name and the stops, so the start of the next record is
            // unknown after a failure.
            break;
        }
        gradient.storeIndex = -1;
        list.gradients.push_back(gradient);
    }
    return true;
}

bool WriteGradientData(CFile& file, const C_GradientModel* gradients, int count, int defaultIndex) {
    BYTE header[kDataHeaderSize];
    std::memcpy(header, GRADIENT_DATA_TAG, kDataTagSize);
    StoreLE<std::int32_t>(header + kDataTagSize, GRADIENT_FILE_VERSION);
    StoreLE<std::int32_t>(header + kDataTagSize + 4, count);
    StoreLE<std::int32_t>(header + kDataTagSize + 8, defaultIndex);
    try {
        file.Write(header, sizeof header);
    } catch (const CException&) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        // A failure leaves the header and earlier records written; SaveGradientData relies on
        // SaveAtomically to discard them.
        if (!gradients[i].Write(file)) {
            return false;
        }
    }
    return true;
}

int SaveGradientData(const std::filesystem::path& path, const C_GradientModel* gradients, int count,
                     int defaultIndex) {
    return SaveAtomically(
        path, [&](CFile& file) { return WriteGradientData(file, gradients, count, defaultIndex); });
}

bool LoadGradientStore(const std::filesystem::path& path, C_GradientList& list) {
    list.gradients.clear();
    list.defaultIndex = 0;
    {
        CFile file;
        if (file.Open(path, CFile::modeRead | CFile::shareDenyNone)) {
            // The result is ignored because only gradients count: a bad header and a good header
            // without a readable record both lead to the built-in set. One gradient read is enough
            // to prevent that.
            ReadGradientData(file, list);
        }
    }
    if (!list.gradients.empty()) {
        return true;
    }
    // ReadGradientData also returns true for a list without records, hence the second test.
    return ReadBuiltinGradients(list) && !list.gradients.empty();
}

int SaveGradientStore(const std::filesystem::path& path, const std::vector<C_GradientModel>& gradients) {
    // An empty vector writes a count of 0, and LoadGradientStore answers such a file with the
    // built-in set.
    return SaveGradientData(path, gradients.data(), static_cast<int>(gradients.size()), 0);
}

std::vector<BYTE> LoadBuiltinGradientBytes() {
    QFile resource(QStringLiteral(":/rcdata/%1").arg(IDR_BUILTIN_GRADIENTS));
    if (!resource.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = resource.readAll();
    // Copies the bytes, since the QByteArray ends with this function.
    return {reinterpret_cast<const BYTE*>(bytes.constData()),
            reinterpret_cast<const BYTE*>(bytes.constData()) + bytes.size()};
}

bool ReadBuiltinGradients(C_GradientList& list) {
    const std::vector<BYTE> bytes = LoadBuiltinGradientBytes();
    if (bytes.empty()) {
        list.gradients.clear();
        list.defaultIndex = 0;
        return false;
    }
    // bytes is declared before file and so outlives it.
    CMemFile file(bytes.data(), bytes.size());
    return ReadGradientData(file, list);
}

bool ParseGradientDataBytes(const BYTE* data, std::size_t size, C_GradientList& list,
                            std::size_t* bytesUsed) {
    list.gradients.clear();
    list.defaultIndex = 0;
    if (bytesUsed) {
        *bytesUsed = 0;
    }
    // This check covers the two loads below and guarantees that the Skip over the header succeeds.
    // Tag and version are not compared.
    if (data == nullptr || size < kDataHeaderSize) {
        return false;
    }
    const std::int32_t count = LoadI32LE(data + kDataTagSize + 4);
    list.defaultIndex = LoadI32LE(data + kDataTagSize + 8);
    ByteWalk walk(data, size);
    walk.Skip(kDataHeaderSize);
    std::size_t used = kDataHeaderSize;
    C_GradientModel gradient;
    for (std::int32_t i = 0; i < count; ++i) {
        gradient.Clear();
        if (!ParseGradient(walk, gradient)) {
            break;
        }
        gradient.storeIndex = -1;
        list.gradients.push_back(gradient);
        // Advances only after a whole record. A record with a 4-letter name and two kind 2 stops
        // in each set takes 2 + 1 + 4 + 26 + 26 = 59 bytes, so used becomes 100 and stays there if
        // the next record is cut off.
        used = walk.Position();
    }
    if (bytesUsed) {
        *bytesUsed = used;
    }
    return true;
}

bool LoadBuiltinGradients(C_GradientList& list) {
    const std::vector<BYTE> bytes = LoadBuiltinGradientBytes();
    // A missing resource gives size 0, which the size check refuses after clearing the list.
    return ParseGradientDataBytes(bytes.data(), bytes.size(), list);
}
