/*
 * Keeps the native writer's quality and mode inside the 44-byte record itself and exchanges them
 * with the settings as comma-separated text.
 */
#include "formats/NativeOptions.h"

#include <algorithm>
#include <string>

#include "common/Settings.h"
#include "common/TextFormats.h"
#include "platform/LittleEndian.h"
#include "resources/Resource.h"

int NativeFormatOptions::GetQuality() const {
    return LoadI32LE(record);
}

void NativeFormatOptions::SetQuality(int quality) {
    StoreI32LE(record, quality);
}

void LoadNativeFormatOptions(NativeFormatOptions& options) {
    options = NativeFormatOptions{};
    int quality = options.GetQuality();
    int mode = options.GetMode();
    std::string text = ReadSettingString(IDS_SEC_FILETYPES, IDS_KEY_FILETYPES_KZR, "");
    // The numbers are positional: mode is looked for only once quality has been taken.
    if (PopCsvInt(text, quality))
        PopCsvInt(text, mode);
    // A stored "100,9," becomes 95 and 4, so the mode fits its byte.
    options.SetQuality(std::clamp(quality, 20, 95));
    options.SetMode(std::clamp(mode, 0, 4));
}

void SaveNativeFormatOptions(const NativeFormatOptions& options) {
    WriteSettingString(IDS_SEC_FILETYPES, IDS_KEY_FILETYPES_KZR,
                       std::to_string(options.GetQuality()) + "," + std::to_string(options.GetMode()) + ",");
}
