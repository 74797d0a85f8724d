/*
 * Supplies the built-in mirror sets and converts a set to and from its file bytes. Writing clamps
 * each value, builds the whole file in memory and only then opens the target. Reading takes a
 * bounded block and passes it through FieldReader, whose position advances field by field, so the
 * calls must follow the file's order. The caller's set is replaced only once the outcome is known.
 */
#include "effects/MirrorSet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/AtomicFile.h"

// Only the first count angles of an entry are used; the zeros after them are filler.
const BuiltInMirrorSet kBuiltInMirrorSets[kBuiltInMirrorSetCount] = {
    {57682, 2, {45, -45, 0, 0}},        // "Cross"
    {57678, 2, {-90, 0, 0, 0}},         // "Four Quadrants"
    {57677, 3, {60, -60, 60, 0}},       // "Three 60's"
    {57683, 4, {-120, -150, 180, 90}},  // "Hexagon"
    {57684, 4, {-90, 60, 0, -90}},      // "Hexagon 2"
    {57679, 4, {-75, 75, 45, -45}},     // "Six Pairs"
};

namespace {

constexpr double kFixedOne = 65536.0;
// The largest file a reader needs: header and ten mirrors.
constexpr std::size_t kMaxFileBytes = kMirrorSetTagSize + 5 * 4 + kMaxMirrors * 12;

double Clamp(double value, double low, double high) {
    // A NaN cannot come out of an int32 read; the writer's NaN becomes the low end.
    return std::isnan(value) ? low : std::clamp(value, low, high);
}

// trunc(value x 65536) of a value already held to its range.
std::int32_t ToFixed(double value) {
    // The widest range, 180, becomes 11796480, well inside an int32. Callers must clamp first, as
    // the cast does not check.
    return static_cast<std::int32_t>(std::trunc(value * kFixedOne));
}

// Appends the low byte first whatever the machine's byte order, so 1 becomes 01 00 00 00. Shifting
// the unsigned copy keeps negative values well defined.
void PutInt(std::string& bytes, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((u >> shift) & 0xFF));
}

// Reads int32 fields from the bytes read; false past the end.
class FieldReader {
public:
    explicit FieldReader(const std::string& bytes) : m_bytes(bytes) {}
    bool Int(std::int32_t& value) {
        // The subtraction cannot wrap: m_pos moves only after a length check, so it never passes
        // the end.
        if (m_bytes.size() - m_pos < 4)
            return false;
        std::uint32_t u = 0;
        // Going through unsigned char stops a byte of 0x80 or more from sign-extending over the
        // higher bytes.
        for (int i = 0; i < 4; ++i)
            u |= static_cast<std::uint32_t>(static_cast<unsigned char>(m_bytes[m_pos + i])) << (8 * i);
        m_pos += 4;
        value = static_cast<std::int32_t>(u);
        return true;
    }
    bool Fixed(double& value, double low, double high) {
        std::int32_t raw = 0;
        if (!Int(raw))
            return false;
        // A raw 98304 reads as 1.5.
        value = Clamp(raw / kFixedOne, low, high);
        return true;
    }
    bool Tag() {
        if (m_bytes.size() < static_cast<std::size_t>(kMirrorSetTagSize))
            return false;
        // Moves past the tag, so it has to be called before any field is read. The comparison
        // includes the closing NUL.
        m_pos = kMirrorSetTagSize;
        return std::memcmp(m_bytes.data(), kMirrorSetTag, kMirrorSetTagSize) == 0;
    }

private:
    // A reference, so the string must outlive the reader.
    const std::string& m_bytes;
    std::size_t m_pos = 0;
};

void ResetToOneMirror(MirrorSet& set, double rotation) {
    set = MirrorSet{};
    set.rotation = rotation;
}

}  // namespace

double WrapAngle180(double angle) {
    // Infinity less 360 is still infinity, so the loops below would not end.
    if (!std::isfinite(angle))
        return angle;
    // Both ends of the range are kept as they are: 540 becomes 180, and -540 becomes -180.
    while (angle > 180)
        angle -= 360;
    while (angle < -180)
        angle += 360;
    return angle;
}

bool UseBuiltInMirrorSet(int index, MirrorSet& set) {
    if (index < 0 || index >= kBuiltInMirrorSetCount)
        return false;
    const BuiltInMirrorSet& builtIn = kBuiltInMirrorSets[index];
    // Records past the new count keep their old contents, while those copied get their drawn
    // positions reset to zero.
    set.mirrorCount = builtIn.count;
    for (int i = 0; i < builtIn.count; ++i)
        set.mirrors[i] = MirrorRecord{50.0, 50.0, builtIn.angles[i]};
    return true;
}

MirrorFileResult ReadMirrorSetFile(const std::filesystem::path& path, MirrorSet& set) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ResetToOneMirror(set, 0.0);
        return MirrorFileResult::kOpenFailed;
    }
    // Never more than a whole set: a longer file's tail is not looked at.
    std::string bytes(kMaxFileBytes, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));

    FieldReader reader(bytes);
    // Fields go into a local set, so a file that breaks off midway cannot leave the caller's set
    // half filled.
    MirrorSet read;
    std::int32_t version = 0, count = 0;
    bool rotationRead = false;
    // The chain stops at the first failure. The count is checked here because it later bounds the
    // index into the mirrors array.
    bool good = reader.Tag() && reader.Int(version) && version == kMirrorSetVersion && reader.Int(count) &&
                count >= 1 && count <= kMaxMirrors && reader.Fixed(read.offsetH, -100, 100) &&
                reader.Fixed(read.offsetV, -100, 100);
    if (good) {
        // Read apart from the chain above to record whether the rotation arrived before any
        // damage.
        good = reader.Fixed(read.rotation, -180, 180);
        rotationRead = good;
    }
    for (int i = 0; good && i < count; ++i) {
        MirrorRecord& mirror = read.mirrors[i];
        good = reader.Fixed(mirror.hpos, 0, 100) && reader.Fixed(mirror.vpos, 0, 100) &&
               reader.Fixed(mirror.angle, -180, 180);
    }
    if (!good) {
        ResetToOneMirror(set, rotationRead ? read.rotation : 0.0);
        return MirrorFileResult::kDamaged;
    }
    read.mirrorCount = count;
    set = read;
    return MirrorFileResult::kOk;
}

MirrorFileResult WriteMirrorSetFile(const std::filesystem::path& path, const MirrorSet& set) {
    // Keeps the loop inside the array: a count of 0 writes one mirror, and 12 writes ten.
    const int count = std::clamp(set.mirrorCount, 1, kMaxMirrors);
    // The explicit length carries the NUL into the file.
    std::string bytes(kMirrorSetTag, kMirrorSetTagSize);
    PutInt(bytes, kMirrorSetVersion);
    PutInt(bytes, count);
    PutInt(bytes, ToFixed(Clamp(set.offsetH, -100, 100)));
    PutInt(bytes, ToFixed(Clamp(set.offsetV, -100, 100)));
    PutInt(bytes, ToFixed(Clamp(set.rotation, -180, 180)));
    for (int i = 0; i < count; ++i) {
        const MirrorRecord& mirror = set.mirrors[i];
        PutInt(bytes, ToFixed(Clamp(mirror.hpos, 0, 100)));
        PutInt(bytes, ToFixed(Clamp(mirror.vpos, 0, 100)));
        PutInt(bytes, ToFixed(Clamp(mirror.angle, -180, 180)));
    }
    try {
        CAtomicFile file;
        if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
            return MirrorFileResult::kCreateFailed;
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        // Closed inside the try block, so that an exception here is also reported as a failed
        // write.
        file.Close();
    } catch (...) {
        return MirrorFileResult::kWriteFailed;
    }
    return MirrorFileResult::kOk;
}
