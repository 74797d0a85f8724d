#include "formats/NativeOptions.h"

#include <algorithm>
#include <string>

#include "common/Settings.h"
#include "common/TextFormats.h"
#include "resources/Resource.h"

int NativeFormatOptions::GetQuality() const {
    return static_cast<int>(record[0] | (record[1] << 8) | (record[2] << 16) |
                            (static_cast<unsigned>(record[3]) << 24));
}

void NativeFormatOptions::SetQuality(int quality) {
    const auto value = static_cast<unsigned>(quality);
    for (int i = 0; i < 4; ++i)
        record[i] = static_cast<BYTE>(value >> (8 * i));
}

void LoadNativeFormatOptions(NativeFormatOptions& options) {
    options = NativeFormatOptions{};
    int quality = options.GetQuality();
    int mode = options.GetMode();
    std::string text = ReadSettingString(IDS_SEC_FILETYPES, IDS_KEY_FILETYPES_KZR, "");
    if (PopCsvInt(text, quality))
        PopCsvInt(text, mode);
    options.SetQuality(std::clamp(quality, 20, 95));
    options.SetMode(std::clamp(mode, 0, 4));
}

void SaveNativeFormatOptions(const NativeFormatOptions& options) {
    WriteSettingString(IDS_SEC_FILETYPES, IDS_KEY_FILETYPES_KZR,
                       std::to_string(options.GetQuality()) + "," + std::to_string(options.GetMode()) + ",");
}
