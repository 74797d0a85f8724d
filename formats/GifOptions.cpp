#include "formats/GifOptions.h"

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

void LoadGifFormatOptions(GifFormatOptions& options) {
    options = GifFormatOptions{};
    std::string text = ReadSettingString(IDS_SEC_FILETYPES, IDS_KEY_FILETYPES_GIF, "");
    for (int* field : {&options.gif89a, &options.interlaced, &options.transparency}) {
        if (!TakeInt(text, *field))
            break;
    }
}

void SaveGifFormatOptions(const GifFormatOptions& options) {
    std::string text;
    for (int value : {options.gif89a, options.interlaced, options.transparency})
        text += std::to_string(value) + ",";
    WriteSettingString(IDS_SEC_FILETYPES, IDS_KEY_FILETYPES_GIF, text);
}
