// BatchPrintSettings: the settings section and the job-file block.
#include "jobs/BatchPrintSettings.h"

#include <algorithm>
#include <cmath>

#include "common/Settings.h"
#include "platform/File.h"
#include "resources/ids/BatchPrintIds.h"

namespace batch_print_settings {

// Shifting the value instead of copying its memory puts the low byte first on any host: 2 is
// stored as 02 00 00 00.
void PutWord(BYTE* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<BYTE>(value >> (8 * i));
}

std::uint32_t GetWord(const BYTE* at) {
    std::uint32_t value = 0;
    // The byte is widened before the shift; as a promoted int, a high byte shifted by 24 could run
    // into the sign bit.
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    return value;
}

bool ReadExactly(CFile& file, void* buffer, UINT count) {
    return file.Read(buffer, count) == count;
}

double ClampInches(double inches) {
    // std::clamp would hand NaN back, and the later cast to an integer would be undefined.
    // Infinities need no such case and clamp to the nearer limit.
    if (std::isnan(inches))
        return BatchPrintSettings::kMinInches;
    return std::clamp(inches, BatchPrintSettings::kMinInches, BatchPrintSettings::kMaxInches);
}

// A stored fixed-point size, clamped (any 32-bit value may stand in a file).
std::int32_t ClampFixed(std::int32_t fixed) {
    // Goes through inches so that one set of limits serves both forms: a stored 0 or -1 becomes
    // 0.5 inch, which is 32767.
    return BatchPrintSettings::ToFixed(ClampInches(BatchPrintSettings::FromFixed(fixed)));
}

}  // namespace batch_print_settings

std::int32_t BatchPrintSettings::ToFixed(double inches) {
    // Clamping first bounds the product at 100 x 65535 = 6553500, well within 32 bits. The cast
    // drops the fraction, so 8.5 inches (557047.5) is kept as 557047.
    return static_cast<std::int32_t>(batch_print_settings::ClampInches(inches) * kFixedOne);
}

void BatchPrintSettings::SetFitWidth(double inches) {
    fitWidth = ToFixed(inches);
}

void BatchPrintSettings::SetFitHeight(double inches) {
    fitHeight = ToFixed(inches);
}

// sectionId is left alone, so a later Save still writes to the same section.
void BatchPrintSettings::SetDefaults() {
    center = 1;
    scaling = 1;
    autoRotate = 1;
    singleJob = 0;
    resample = 0;
    SetFitWidth(kDefaultWidth);
    SetFitHeight(kDefaultHeight);
}

void BatchPrintSettings::Load() {
    center = static_cast<BYTE>(ReadSettingInt(sectionId, IDS_KEY_CENTER_IN_PAGE, 1) != 0);
    // The clamp has to precede the narrowing to BYTE: a stored 256 becomes 2, whereas narrowing
    // first would make it 0.
    scaling = static_cast<BYTE>(std::clamp(ReadSettingInt(sectionId, IDS_KEY_FIT_TO_PAGE, 1), 0, 2));
    autoRotate = static_cast<BYTE>(ReadSettingInt(sectionId, IDS_KEY_AUTO_ROTATE, 1) != 0);
    singleJob = static_cast<BYTE>(ReadSettingInt(sectionId, IDS_KEY_SINGLE_JOB, 0) != 0);
    resample = std::clamp(ReadSettingInt(sectionId, IDS_KEY_BATCH_RESAMPLE, 0), 0, 3);
    // A stored text that is no number keeps the default.
    const double width = ReadSettingDouble(sectionId, IDS_KEY_BATCH_PRINT_SCALE_W, kDefaultWidth);
    const double height = ReadSettingDouble(sectionId, IDS_KEY_BATCH_PRINT_SCALE_H, kDefaultHeight);
    // NaN is caught here because SetFitWidth would turn it into the 0.5 inch minimum instead of
    // the default.
    SetFitWidth(std::isnan(width) ? kDefaultWidth : width);
    SetFitHeight(std::isnan(height) ? kDefaultHeight : height);
}

void BatchPrintSettings::Save() const {
    WriteSettingInt(sectionId, IDS_KEY_CENTER_IN_PAGE, center);
    WriteSettingInt(sectionId, IDS_KEY_FIT_TO_PAGE, scaling);
    WriteSettingInt(sectionId, IDS_KEY_AUTO_ROTATE, autoRotate);
    WriteSettingInt(sectionId, IDS_KEY_SINGLE_JOB, singleJob);
    WriteSettingInt(sectionId, IDS_KEY_BATCH_RESAMPLE, resample);
    // Sizes are written in inches, converted back from the fixed-point fields, so they carry the
    // truncation made by ToFixed.
    WriteSettingDouble(sectionId, IDS_KEY_BATCH_PRINT_SCALE_W, GetFitWidth());
    WriteSettingDouble(sectionId, IDS_KEY_BATCH_PRINT_SCALE_H, GetFitHeight());
}

// Bytes 0 to 3 hold the version, 4 to 7 the flags, 8 to 11 resample, 12 to 15 the width and 16 to
// 19 the height. ReadBlock relies on this order. A width of 8 inches is 524280, stored as F8 FF 07
// 00.
BOOL BatchPrintSettings::WriteBlock(CFile& file) const {
    using batch_print_settings::PutWord;
    BYTE block[kBlockSize] = {};
    PutWord(block, kBlockVersion);
    block[4] = center;
    block[5] = scaling;
    block[6] = autoRotate;
    block[7] = singleJob;
    PutWord(block + 8, static_cast<std::uint32_t>(resample));
    PutWord(block + 12, static_cast<std::uint32_t>(fitWidth));
    PutWord(block + 16, static_cast<std::uint32_t>(fitHeight));
    file.Write(block, kBlockSize);
    return TRUE;
}

// The version is read first because it decides how much follows: 3 bytes for the old layout, 16
// for the current one. On success the file stands just past the block.
BOOL BatchPrintSettings::ReadBlock(CFile& file) {
    using namespace batch_print_settings;
    BYTE word[4];
    if (!ReadExactly(file, word, 4))
        return FALSE;
    const std::uint32_t version = GetWord(word);
    if (version == kOldBlockVersion) {
        BYTE old[3];
        if (!ReadExactly(file, old, 3))
            return FALSE;
        // The old layout packs two flags into its first byte: bit 0 is centring and bit 7 the
        // single job, so 0x81 sets both.
        center = old[0] & 0x01;
        singleJob = (old[0] & 0x80) ? 1 : 0;
        // Bit 0 of the second byte is the scaling, so the old layout can't express the custom
        // size; the bits above it are resample. 0x05 gives scaling 1 and resample 2.
        scaling = old[1] & 0x01;
        resample = std::clamp(old[1] >> 1, 0, 3);
        autoRotate = old[2];
        SetFitWidth(kDefaultWidth);
        SetFitHeight(kDefaultHeight);
        return TRUE;
    }
    // The length of an unknown version can't be told, so nothing past its number is read.
    if (version != kBlockVersion)
        return FALSE;
    BYTE flags[4];
    if (!ReadExactly(file, flags, 4))
        return FALSE;
    // The flags are kept as stored, not reduced to 0 or 1; the page layout treats any nonzero
    // center or autoRotate as on. Scaling is compared by value and therefore limited to 2.
    center = flags[0];
    scaling = std::min<BYTE>(flags[1], 2);
    autoRotate = flags[2];
    singleJob = flags[3];
    if (!ReadExactly(file, word, 4))
        return FALSE;
    // Made signed before the clamp, so 0xFFFFFFFF counts as -1 and becomes 0, not 3.
    resample = static_cast<int>(std::clamp<std::int32_t>(static_cast<std::int32_t>(GetWord(word)), 0, 3));
    if (!ReadExactly(file, word, 4))
        return FALSE;
    fitWidth = ClampFixed(static_cast<std::int32_t>(GetWord(word)));
    if (!ReadExactly(file, word, 4))
        return FALSE;
    fitHeight = ClampFixed(static_cast<std::int32_t>(GetWord(word)));
    return TRUE;
}
