#include "formats/JpgOptions.h"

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

void LoadJpgFormatOptions(JpgOptions& options) {
    options = JpgOptions{};
    std::string text = ReadSettingString(IDS_SEC_FILETYPES, IDS_KEY_FILETYPES_JPG, "");
    int* fields[] = {&options.progressive, &options.optimize, &options.grayscale, &options.quality,
                     &options.keepExif};
    for (int* field : fields) {
        if (!TakeInt(text, *field))
            break;
    }
    options.quality = std::min(std::max(options.quality, kJpgMinQuality), kJpgMaxQuality);
}

void SaveJpgFormatOptions(const JpgOptions& options) {
    std::string text;
    for (int value :
         {options.progressive, options.optimize, options.grayscale, options.quality, options.keepExif})
        text += std::to_string(value) + ",";
    WriteSettingString(IDS_SEC_FILETYPES, IDS_KEY_FILETYPES_JPG, text);
}
