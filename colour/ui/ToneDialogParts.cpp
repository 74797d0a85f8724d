/*
 * Moves the tables of all curve channels between the caller's curve states and a file picked in a
 * prompt. Both directions go through one byte block with the channels end to end, channel c
 * starting at c * kCurveLevels, and both use the same stored name, so a save starts from the file
 * last opened.
 */
#include "colour/ui/ToneDialogParts.h"

#include <cstring>
#include <string>

#include "common/PresetFiles.h"
#include "common/Settings.h"
#include "common/ui/ShellDialogs.h"
#include "resources/Resource.h"
#include "resources/ids/ColourIds.h"

namespace {

constexpr const char* kCurvesFileKey = "CurvesIOFileName";

// The stored name, then the prompt; the chosen name is stored.
bool PromptCurvesFile(bool open, QWidget* parent, std::string& path) {
    path = ReadSettingStringNamed(IDS_SEC_COLORCONV, kCurvesFileKey, "");
    return PromptFileName(open, path, open ? IDS_OPEN_CURVES : IDS_SAVE_CURVES, IDS_CURVES_EXT,
                          IDS_CURVES_FILTER, parent, path, open);
}

}  // namespace

bool OpenCurvesPreset(QWidget* parent, CurveState (&curves)[kCurveChannels]) {
    std::string path;
    if (!PromptCurvesFile(true, parent, path))
        return false;
    BYTE tables[kCurveChannels * kCurveLevels];
    if (!ReadCurvesPresetFile(path, tables))
        return false;
    // The curves are first touched here, after prompt and read have both succeeded, so a failure
    // leaves them as they were.
    for (int c = 0; c < kCurveChannels; ++c) {
        CurveState& curve = curves[c];
        std::memcpy(curve.table, tables + c * kCurveLevels, kCurveLevels);
        std::memcpy(curve.freehandTable, curve.table, kCurveLevels);
        curve.dirty = 1;
    }
    WriteSettingStringNamed(IDS_SEC_COLORCONV, kCurvesFileKey, path);
    return true;
}

bool SaveCurvesPreset(QWidget* parent, const CurveState (&curves)[kCurveChannels]) {
    std::string path;
    if (!PromptCurvesFile(false, parent, path))
        return false;
    // Stored before the write, so the name is remembered even if writing fails; opening stores it
    // only after a good read.
    WriteSettingStringNamed(IDS_SEC_COLORCONV, kCurvesFileKey, path);
    BYTE tables[kCurveChannels * kCurveLevels];
    for (int c = 0; c < kCurveChannels; ++c)
        std::memcpy(tables + c * kCurveLevels, curves[c].table, kCurveLevels);
    return WriteCurvesPresetFile(path, tables);
}
