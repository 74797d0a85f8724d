#include "formats/FormatOptions.h"

#include <cstdlib>
#include <string>

#include "common/Settings.h"
#include "resources/Resource.h"

namespace {

// Takes the next number of a group text; false when no comma is left.
bool TakeInt(std::string& text, int& value) {
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos)
        return false;
    value = std::atoi(text.substr(0, comma).c_str());
    text.erase(0, comma + 1);
    return true;
}

void LoadSingleFlag(UINT keyId, int& field, int defaultValue) {
    field = defaultValue;
    std::string text = ReadSettingString(IDS_SEC_FILETYPES, keyId, "");
    TakeInt(text, field);
}

void SaveSingleFlag(UINT keyId, int field) {
    WriteSettingString(IDS_SEC_FILETYPES, keyId, std::to_string(field) + ",");
}

}  // namespace

void LoadBmpFormatOptions(BmpFormatOptions& options) {
    LoadSingleFlag(IDS_KEY_FILETYPES_BMP, options.windowsFormat, 1);
}

void SaveBmpFormatOptions(const BmpFormatOptions& options) {
    SaveSingleFlag(IDS_KEY_FILETYPES_BMP, options.windowsFormat);
}

void LoadPbmFormatOptions(PbmFormatOptions& options) {
    LoadSingleFlag(IDS_KEY_FILETYPES_PBM, options.binary, 1);
}

void SavePbmFormatOptions(const PbmFormatOptions& options) {
    SaveSingleFlag(IDS_KEY_FILETYPES_PBM, options.binary);
}
