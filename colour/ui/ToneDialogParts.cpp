#include "colour/ui/ToneDialogParts.h"

#include <cstring>
#include <string>

#include "common/PresetFiles.h"
#include "common/Settings.h"
#include "common/ui/DrawingHelpers.h"
#include "common/ui/ShellDialogs.h"
#include "effects/ui/EffectDlgBase.h"
#include "image/Image.h"
#include "platform/gdi/DC.h"

namespace {

constexpr UINT IDS_SEC_COLOR_CONV = 45009;
constexpr const char* kCurvesFileKey = "CurvesIOFileName";
constexpr UINT IDS_OPEN_CURVES = 2305;
constexpr UINT IDS_SAVE_CURVES = 2393;
constexpr UINT IDS_CURVES_EXT = 2108;
constexpr UINT IDS_CURVES_FILTER = 2109;

// The stored name, then the prompt; the chosen name is stored.
bool PromptCurvesFile(bool open, QWidget* parent, std::string& path) {
    path = ReadSettingStringNamed(IDS_SEC_COLOR_CONV, kCurvesFileKey, "");
    return PromptFileName(open, path, open ? IDS_OPEN_CURVES : IDS_SAVE_CURVES, IDS_CURVES_EXT,
                          IDS_CURVES_FILTER, parent, path, open);
}

}  // namespace

C_EffectPreviewContext MakeEffectPreviewContext(C_EffectViewAccess* view, C_Image* source, C_Image* work,
                                                C_Image* mask, C_Image* thumb, C_Image* thumbOriginal,
                                                C_Image* thumbResult, C_Image* thumbMask, int hasSelection,
                                                int useMask) {
    C_EffectPreviewContext ctx;
    ctx.hasSelection = hasSelection;
    ctx.view = view;
    ctx.source = source;
    ctx.work = work;
    ctx.mask = useMask ? mask : nullptr;
    ctx.thumb = thumb;
    ctx.thumbOriginal = thumbOriginal;
    ctx.thumbResult = thumbResult;
    ctx.thumbMask = useMask ? thumbMask : nullptr;
    ctx.drawMask = thumbMask;
    return ctx;
}

void DrawEffectThumbnail(const C_EffectPreviewContext& ctx, C_Image& display, QWidget* window, CDC& dc) {
    const C_Image* thumb = ctx.thumb;
    if (thumb == nullptr || !thumb->IsValid()) {
        DrawPushButtonFrame(window, &dc, false, nullptr);
        return;
    }
    if (ctx.drawMask == nullptr || !display.Copy(thumb)) {
        thumb->DrawInWindow(window, &dc);
        return;
    }
    if (ctx.view != nullptr)
        display.SetBackgroundColor(ctx.view->GetEffectBackgroundColor());
    display.FillRectMasked(0, ctx.drawMask, 1, 0, 0, -1, -1, 0, 0, -1, -1, POINT{0, 0});
    display.DrawInWindow(window, &dc);
}

bool OpenCurvesPreset(QWidget* parent, CurveState (&curves)[kCurveChannels]) {
    std::string path;
    if (!PromptCurvesFile(true, parent, path))
        return false;
    BYTE tables[kCurveChannels * kCurveLevels];
    if (!ReadCurvesPresetFile(path, tables))
        return false;
    for (int c = 0; c < kCurveChannels; ++c) {
        CurveState& curve = curves[c];
        std::memcpy(curve.table, tables + c * kCurveLevels, kCurveLevels);
        std::memcpy(curve.freehandTable, curve.table, kCurveLevels);
        curve.dirty = 1;
    }
    WriteSettingStringNamed(IDS_SEC_COLOR_CONV, kCurvesFileKey, path);
    return true;
}

bool SaveCurvesPreset(QWidget* parent, const CurveState (&curves)[kCurveChannels]) {
    std::string path;
    if (!PromptCurvesFile(false, parent, path))
        return false;
    WriteSettingStringNamed(IDS_SEC_COLOR_CONV, kCurvesFileKey, path);
    BYTE tables[kCurveChannels * kCurveLevels];
    for (int c = 0; c < kCurveChannels; ++c)
        std::memcpy(tables + c * kCurveLevels, curves[c].table, kCurveLevels);
    return WriteCurvesPresetFile(path, tables);
}
