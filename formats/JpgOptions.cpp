/*
 * Converts the JPEG options to and from one comma-separated settings text; the numbers are
 * identified by position alone, so loading and saving must list the fields in the same order.
 */
#include "formats/JpgOptions.h"

#include <algorithm>
#include <string>

#include "common/Settings.h"
#include "common/TextFormats.h"
#include "resources/Resource.h"

void LoadJpgFormatOptions(JpgOptions& options) {
    options = JpgOptions{};
    std::string text = ReadSettingString(IDS_SEC_FILETYPES, IDS_KEY_FILETYPES_JPG, "");
    int* fields[] = {&options.progressive, &options.optimize, &options.grayscale, &options.quality,
                     &options.keepExif};
    for (int* field : fields) {
        if (!PopCsvInt(text, *field))
            break;
    }
    // Clamping happens on loading, not on saving: a stored quality of 100 comes back as 95.
    options.quality = std::min(std::max(options.quality, kJpgMinQuality), kJpgMaxQuality);
}

void SaveJpgFormatOptions(const JpgOptions& options) {
    std::string text;
    for (int value :
         {options.progressive, options.optimize, options.grayscale, options.quality, options.keepExif})
        text += std::to_string(value) + ",";
    WriteSettingString(IDS_SEC_FILETYPES, IDS_KEY_FILETYPES_JPG, text);
}
