/*
 * Turns the GIF writer options into a comma-separated settings text and back, with both directions
 * walking the fields in the same order.
 */
#include "formats/GifOptions.h"

#include <string>

#include "common/Settings.h"
#include "common/TextFormats.h"
#include "resources/Resource.h"

void LoadGifFormatOptions(GifFormatOptions& options) {
    options = GifFormatOptions{};
    std::string text = ReadSettingString(IDS_SEC_FILETYPES, IDS_KEY_FILETYPES_GIF, "");
    // The loop stops at the first failure, so later fields keep their defaults.
    for (int* field : {&options.gif89a, &options.interlaced, &options.transparency}) {
        if (!PopCsvInt(text, *field))
            break;
    }
}

void SaveGifFormatOptions(const GifFormatOptions& options) {
    std::string text;
    for (int value : {options.gif89a, options.interlaced, options.transparency})
        text += std::to_string(value) + ",";
    WriteSettingString(IDS_SEC_FILETYPES, IDS_KEY_FILETYPES_GIF, text);
}
