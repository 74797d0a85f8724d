/*
 * Keeps the writer options of two formats in the settings, one key for each, as a number followed
 * by a comma. Loading and saving share the two helpers, so the text form is defined in one place.
 */
#include "formats/FormatOptions.h"

#include <string>

#include "common/Settings.h"
#include "common/TextFormats.h"
#include "resources/Resource.h"

namespace {

// The field holds its default; a stored number replaces it.
void LoadSingleFlag(UINT keyId, int& field) {
    std::string text = ReadSettingString(IDS_SEC_FILETYPES, keyId, "");
    PopCsvInt(text, field);
}

void SaveSingleFlag(UINT keyId, int field) {
    WriteSettingString(IDS_SEC_FILETYPES, keyId, std::to_string(field) + ",");
}

}  // namespace

void LoadBmpFormatOptions(BmpFormatOptions& options) {
    // Resetting first clears any value the caller's object held before, as the helper replaces the
    // field only with a stored number.
    options = BmpFormatOptions{};
    LoadSingleFlag(IDS_KEY_FILETYPES_BMP, options.windowsFormat);
}

void SaveBmpFormatOptions(const BmpFormatOptions& options) {
    SaveSingleFlag(IDS_KEY_FILETYPES_BMP, options.windowsFormat);
}

void LoadPbmFormatOptions(PbmFormatOptions& options) {
    options = PbmFormatOptions{};
    LoadSingleFlag(IDS_KEY_FILETYPES_PBM, options.binary);
}

void SavePbmFormatOptions(const PbmFormatOptions& options) {
    SaveSingleFlag(IDS_KEY_FILETYPES_PBM, options.binary);
}
