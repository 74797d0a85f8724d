// SlideShowSettings: load and save in the record's section.
#include "jobs/SlideShowSettings.h"

#include <algorithm>
#include <cstdint>

#include "common/Settings.h"
#include "platform/File.h"

namespace slide_show_settings {

// Shifting the unsigned bits gives the same byte order on every host and is well defined for
// negative values: 258 is stored as 02 01 00 00.
void PutInt(BYTE* at, int value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<BYTE>(bits >> (8 * i));
}

int GetInt(const BYTE* at) {
    std::uint32_t bits = 0;
    // The byte is widened to unsigned before the shift; as a plain int, a top byte of 0x80 or more
    // would be shifted into the sign bit.
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    return static_cast<int>(bits);
}

}  // namespace slide_show_settings

// The section is left alone, so a later Save still goes where the record belongs.
void SlideShowSettings::SetDefaults() {
    order = 0;
    autoRepeat = 0;
    delay = kDefaultDelay;
    autoSize = 0;
    fileName = 0;
}

void SlideShowSettings::Load() {
    order = ReadSettingIntClampedNamed(m_section, "Order", 0, 0, 2);
    // Any value counts: only zero stops the repeat.
    autoRepeat = ReadSettingIntNamed(m_section, "AutoRepeat", 0);
    delay = ReadSettingIntClampedNamed(m_section, "Delay", kDefaultDelay, 0, kMaxDelay);
    autoSize = ReadSettingIntClampedNamed(m_section, "AutoSize", 0, 0, 2);
    fileName = ReadSettingIntClampedNamed(m_section, "FileName", 0, 0, 2);
}

void SlideShowSettings::Save() const {
    WriteSettingIntNamed(m_section, "Order", order);
    WriteSettingIntNamed(m_section, "AutoRepeat", autoRepeat);
    WriteSettingIntNamed(m_section, "Delay", delay);
    WriteSettingIntNamed(m_section, "AutoSize", autoSize);
    WriteSettingIntNamed(m_section, "FileName", fileName);
}

BOOL SlideShowSettings::WriteBlock(CFile& file) const {
    using namespace slide_show_settings;
    BYTE block[kBlockSize];
    // The order here is the file layout: field i lies at byte 4 * i, and six fields fill the 24
    // bytes exactly. ReadBlock uses the same offsets, so both must change together.
    const int fields[] = {kBlockVersion, order, autoRepeat, delay, autoSize, fileName};
    for (size_t i = 0; i < std::size(fields); ++i)
        PutInt(block + 4 * i, fields[i]);
    try {
        file.Write(block, kBlockSize);
    } catch (const CFileException&) {
        return FALSE;
    }
    return TRUE;
}

BOOL SlideShowSettings::ReadBlock(CFile& file) {
    using namespace slide_show_settings;
    BYTE block[kBlockSize];
    try {
        if (file.Read(block, kBlockSize) != kBlockSize)
            return FALSE;
    } catch (const CFileException&) {
        return FALSE;
    }
    // Every check that can fail comes before the first assignment, which is what keeps the record
    // unchanged on FALSE.
    if (GetInt(block) != kBlockVersion)
        return FALSE;
    order = std::clamp(GetInt(block + 4), 0, 2);
    autoRepeat = GetInt(block + 8);
    // Out-of-range values are pulled to the nearest limit and do not reject the block: a stored
    // delay of 90 becomes 60, and -3 becomes 0.
    delay = std::clamp(GetInt(block + 12), 0, kMaxDelay);
    autoSize = std::clamp(GetInt(block + 16), 0, 2);
    fileName = std::clamp(GetInt(block + 20), 0, 2);
    return TRUE;
}
