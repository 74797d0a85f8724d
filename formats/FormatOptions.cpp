#include "formats/FormatOptions.h"

#include <string>

#include "common/Settings.h"
#include "common/TextFormats.h"
#include "resources/Resource.h"

namespace {

void LoadSingleFlag(UINT keyId, int& field, int defaultValue) {
    field = defaultValue;
    std::string text = ReadSettingString(IDS_SEC_FILETYPES, keyId, "");
    PopCsvInt(text, field);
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
