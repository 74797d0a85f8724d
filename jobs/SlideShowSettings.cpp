// SlideShowSettings: load and save in the record's section.
#include "jobs/SlideShowSettings.h"

#include "common/Settings.h"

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
