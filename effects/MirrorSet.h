#pragma once
// The mirrors of the Rotating Mirrors deformation: the mirror record, the
// built-in sets and the ".mir" mirror-set files. A set file is little-endian
// int32 throughout: the 21-byte tag, version 1, the count (1..10), the two
// image offsets and the rotation of all mirrors, then hpos, vpos and angle of
// each mirror; every real is 16.16 fixed point, written truncated toward zero.

#include <filesystem>

#include "platform/Win32Types.h"

// One mirror. The ends and centre are where the mirrors view last drew it.
struct MirrorRecord {
    double hpos = 50.0;  // centre, percent of the image width (0..100)
    double vpos = 50.0;  // centre, percent of the image height (0..100)
    double angle = 0.0;  // screen angle from end 1 to end 2, degrees (-180..180)
    int end1X = 0;
    int end1Y = 0;
    int end2X = 0;
    int end2Y = 0;
    int centerX = 0;
    int centerY = 0;
};
static_assert(sizeof(MirrorRecord) == 48, "the built-in sets share this layout");

constexpr int kMaxMirrors = 10;
constexpr const char kMirrorSetTag[] = "Quorvista Mirror Set";  // 20 characters and the NUL
constexpr int kMirrorSetTagSize = 21;
constexpr int kMirrorSetVersion = 1;
static_assert(sizeof(kMirrorSetTag) == kMirrorSetTagSize);

// Everything a set file holds: the mirrors in application order, the image
// offsets (percent, -100..100) and the rotation added to every mirror.
struct MirrorSet {
    int mirrorCount = 1;
    MirrorRecord mirrors[kMaxMirrors];
    double offsetH = 0.0;
    double offsetV = 0.0;
    double rotation = 0.0;
};

// Subtracts or adds 360 until the angle lies in -180..180. Infinities and
// NaN come back as they are.
double WrapAngle180(double angle);

// The built-in sets in the combo's order: name (string id), count, angles;
// every mirror sits at the centre.
struct BuiltInMirrorSet {
    UINT nameId;
    int count;
    double angles[4];
};
constexpr int kBuiltInMirrorSetCount = 6;
extern const BuiltInMirrorSet kBuiltInMirrorSets[kBuiltInMirrorSetCount];

// Copies built-in set index (0..5) into the set's mirrors and count; offsets
// and rotation are kept. False for an index outside the table.
bool UseBuiltInMirrorSet(int index, MirrorSet& set);

enum class MirrorFileResult {
    kOk,
    kOpenFailed,    // reading: the file cannot be opened
    kDamaged,       // reading: short, wrong tag or version, count outside 1..10
    kCreateFailed,  // writing: the file cannot be made
    kWriteFailed,   // writing: a write failed; the old file stays
};

// Reads a set file. Values outside their ranges are clamped. On a failure
// the set becomes one centred mirror at angle 0 with offsets 0; its rotation
// is the file's (clamped) when it was read before the damage, else 0.
MirrorFileResult ReadMirrorSetFile(const std::filesystem::path& path, MirrorSet& set);
// Writes the set's count, offsets, rotation and mirrors, each held to its
// range first. The file is replaced whole or not at all.
MirrorFileResult WriteMirrorSetFile(const std::filesystem::path& path, const MirrorSet& set);
