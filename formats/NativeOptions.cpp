#include "formats/NativeOptions.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "common/Settings.h"
#include "resources/Resource.h"

namespace {

bool TakeInt(std::string& text, int& value) {
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos)
        return false;
    value = std::atoi(text.substr(0, comma).c_str());
    text.erase(0, comma + 1);
    return true;
}

}  // namespace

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
    int quality = 75;
    int mode = 1;
    std::string text = ReadSettingString(IDS_SEC_FILETYPES, IDS_KEY_FILETYPES_KZR, "");
    if (TakeInt(text, quality))
        TakeInt(text, mode);
    options.SetQuality(std::clamp(quality, 20, 95));
    options.SetMode(std::clamp(mode, 0, 4));
}

void SaveNativeFormatOptions(const NativeFormatOptions& options) {
    WriteSettingString(IDS_SEC_FILETYPES, IDS_KEY_FILETYPES_KZR,
                       std::to_string(options.GetQuality()) + "," + std::to_string(options.GetMode()) + ",");
}
