/*
 * Keeps the TIFF writer's compression as a decimal number followed by a comma, so 2 is saved as
 * "2,"; loading resets the options first and parses only text containing a comma.
 */
#include "formats/TifOptions.h"

#include <cstdlib>
#include <string>

#include "common/Settings.h"
#include "resources/Resource.h"

void LoadTifFormatOptions(TifOptions& options) {
    options = TifOptions{};
    const std::string text = ReadSettingString(IDS_SEC_FILETYPES, IDS_KEY_FILETYPES_TIF, "");
    const std::size_t comma = text.find(',');
    if (comma != std::string::npos)
        options.compression = std::atoi(text.substr(0, comma).c_str());
}

void SaveTifFormatOptions(const TifOptions& options) {
    WriteSettingString(IDS_SEC_FILETYPES, IDS_KEY_FILETYPES_TIF, std::to_string(options.compression) + ",");
}
