// The outline and interior settings records: defaults, taking the frame's
// current tool settings, copies and the brush tip.
#include "objects/ObjectAppearance.h"

#include <cstring>
#include <new>
#include <utility>

#include "objects/ObjectAppearanceHost.h"

namespace {

// Not owned. It is null until a host is set, and the helpers below test for that on each use.
C_ObjectAppearanceHost* g_objectAppearanceHost = nullptr;

// The frame's colours; black on white without a frame.
void AppearanceFrameColors(COLORREF& foreground, COLORREF& background) {
    // Set before the host is asked, so these values stand when there is none.
    foreground = RGB(0, 0, 0);
    background = RGB(255, 255, 255);
    if (C_ObjectAppearanceHost* host = GetObjectAppearanceHost())
        host->GetCurrentColors(foreground, background);
}

// The stops of the gradient of that side's global fill style; the two-stop
// default when the frame has none.
void AppearanceFrameGradient(bool foreground, C_GradientStops& colorStops, C_GradientStops& opacityStops) {
    const C_GradientStops* colors = nullptr;
    const C_GradientStops* opacities = nullptr;
    if (C_ObjectAppearanceHost* host = GetObjectAppearanceHost())
        host->GetCurrentGradient(foreground, &colors, &opacities);
    // Each list is decided separately: a host that supplies only colour stops still leaves the
    // opacity stops at their default.
    if (colors)
        colorStops.Copy(*colors);
    else
        colorStops.Reset();
    if (opacities)
        opacityStops.Copy(*opacities);
    else
        opacityStops.Reset();
}

// A hover value set: the frame's colours with colour = foreground, and the
// foreground gradient.
void AppearanceHoverDefaults(C_ObjPaintSource& source) {
    AppearanceFrameColors(source.color, source.backgroundColor);
    AppearanceFrameGradient(true, source.colorStops, source.opacityStops);
}

// The normal value set of either record from one side of the frame's tool settings.
BOOL AppearanceInitFromFrame(C_ObjPaintSource& source, C_FillStyle& style, bool foreground) {
    C_ObjectAppearanceHost* host = GetObjectAppearanceHost();
    // The defaults can do without a frame, but taking its settings cannot. This test comes before
    // any change, whereas a failed image copy further down leaves the source and style partly
    // updated.
    if (!host)
        return FALSE;
    COLORREF frameForeground = 0;
    COLORREF frameBackground = 0;
    host->GetCurrentColors(frameForeground, frameBackground);
    // The background side swaps the pair: with a red foreground and a blue background it gets blue
    // as its colour and red as its background colour.
    source.color = foreground ? frameForeground : frameBackground;
    source.backgroundColor = foreground ? frameBackground : frameForeground;
    AppearanceFrameGradient(foreground, source.colorStops, source.opacityStops);
    host->GetGlobalFillStyle(style, foreground);
    // Objects have no destination brightness to map a gradient onto.
    if (style.kind == kFillBrightnessGradient)
        style.kind = kFillLinearGradient;
    // The texture is copied for every fill kind, the pattern images only when the style is a
    // pattern.
    if (!source.textureImage.Copy(host->GetTextureImage(foreground)))
        return FALSE;
    if (style.kind == kFillPattern) {
        const C_Image* mask = nullptr;
        const C_Image* pattern = host->GetPatternImage(foreground, &mask);
        // A pattern without a mask must not keep the mask of an earlier one.
        if (!source.patternImage.Copy(pattern) || !source.patternMaskImage.Copy(mask))
            return FALSE;
    }
    return TRUE;
}

}  // namespace

void SetObjectAppearanceHost(C_ObjectAppearanceHost* host) {
    // Only the pointer is kept, so the host must stay alive until another host or null is set.
    g_objectAppearanceHost = host;
}

C_ObjectAppearanceHost* GetObjectAppearanceHost() {
    return g_objectAppearanceHost;
}

// ---- Paint source ----

BOOL C_ObjPaintSource::CopyFrom(const C_ObjPaintSource& other) {
    if (this == &other)
        return TRUE;
    color = other.color;
    backgroundColor = other.backgroundColor;
    colorStops.Copy(other.colorStops);
    opacityStops.Copy(other.opacityStops);
    // The chain stops at the first image that cannot be copied. FALSE therefore means a mixed
    // record: colours and stops are already the new ones, while later images are still the old
    // ones.
    const bool copied = patternImage.Copy(&other.patternImage) &&
                        patternMaskImage.Copy(&other.patternMaskImage) &&
                        textureImage.Copy(&other.textureImage);
    return copied ? TRUE : FALSE;
}

void C_ObjPaintSource::TakeFrom(C_ObjPaintSource& other) {
    if (this == &other)
        return;
    color = other.color;
    backgroundColor = other.backgroundColor;
    colorStops.Copy(other.colorStops);
    opacityStops.Copy(other.opacityStops);
    // The images are handed over instead of duplicated, which is why this method has no failure to
    // report. Colours and stops are plain copies, and the other source keeps its own.
    patternImage.Attach(other.patternImage);
    patternMaskImage.Attach(other.patternMaskImage);
    textureImage.Attach(other.textureImage);
}

// ---- Outline settings ----

C_ObjStrokeSettings::C_ObjStrokeSettings() {
    COLORREF foreground = 0;
    COLORREF background = 0;
    AppearanceFrameColors(foreground, background);
    // The normal outline starts from the background side and the hover outline from the
    // foreground. Without a host that means a white outline which turns black on hover.
    source.color = background;
    source.backgroundColor = foreground;
    AppearanceFrameGradient(false, source.colorStops, source.opacityStops);
    AppearanceHoverDefaults(hoverSource);
    const bool tips = tipImage.CreateGrey(kObjTipImageSide, kObjTipImageSide) &&
                      tipColourImage.Create(kObjTipImageSide, kObjTipImageSide, true, nullptr, 0);
    // Records whether both tip images could be made. InitFromMainFrame and
    // CreateObjectStyleSettings refuse a record where this is FALSE.
    valid = tips ? TRUE : FALSE;
    RenderBrushTip();
}

BOOL C_ObjStrokeSettings::InitFromMainFrame(BOOL foreground) {
    if (!valid)
        return FALSE;
    return AppearanceInitFromFrame(source, fillStyle, foreground != FALSE);
}

BOOL C_ObjStrokeSettings::CopyFrom(const C_ObjStrokeSettings& other) {
    if (this == &other)
        return TRUE;
    bool ok = true;
    strokeKind = other.strokeKind;
    // The call stands to the left of ok here and below, so every part is still copied after an
    // earlier one has failed. With the operands the other way round, the first failure would skip
    // the rest.
    ok = source.CopyFrom(other.source) && ok;
    fillStyle = other.fillStyle;
    opacity = other.opacity;
    penWidth = other.penWidth;
    bool brushFailed = false;
    brush.CopyFrom(other.brush, &brushFailed);
    // The name is copied on its own, next to the brush's copy call, so that both fields hold the
    // same bytes whether or not that call failed.
    std::memcpy(brush.m_name, other.brush.m_name, sizeof brush.m_name);
    ok = !brushFailed && ok;
    ok = tipImage.Copy(&other.tipImage) && ok;
    ok = tipColourImage.Copy(&other.tipColourImage) && ok;
    brushSize = other.brushSize;
    reservedStrokeValue = other.reservedStrokeValue;
    brushRect = other.brushRect;
    valid = other.valid;
    ok = hoverSource.CopyFrom(other.hoverSource) && ok;
    hoverFillStyle = other.hoverFillStyle;
    hoverOpacity = other.hoverOpacity;
    return ok ? TRUE : FALSE;
}

void C_ObjStrokeSettings::TakeFrom(C_ObjStrokeSettings& other) {
    if (this == &other)
        return;
    strokeKind = other.strokeKind;
    source.TakeFrom(other.source);
    fillStyle = other.fillStyle;
    opacity = other.opacity;
    penWidth = other.penWidth;
    // Takes over the brush's pictures, with the name copied separately, and the tip images follow
    // by Attach. Nothing is rendered again, so brushSize and brushRect are carried over to match.
    brush.TakePicturesFrom(other.brush);
    std::memcpy(brush.m_name, other.brush.m_name, sizeof brush.m_name);
    tipImage.Attach(other.tipImage);
    tipColourImage.Attach(other.tipColourImage);
    brushSize = other.brushSize;
    reservedStrokeValue = other.reservedStrokeValue;
    brushRect = other.brushRect;
    valid = other.valid;
    hoverSource.TakeFrom(other.hoverSource);
    hoverFillStyle = other.hoverFillStyle;
    hoverOpacity = other.hoverOpacity;
}

BOOL C_ObjStrokeSettings::SetBrush(const C_BrushDefinition* newBrush) {
    bool failed = newBrush == nullptr;
    // Passing the record's own brush skips the copy and just renders the tip again. A null brush
    // counts as a failure.
    if (newBrush && newBrush != &brush)
        brush.CopyFrom(*newBrush, &failed);
    if (failed)
        brush.Reset();
    // Runs on both paths, so the tip images and brushSize match the brush now held, even after a
    // reset. FALSE thus still leaves a usable brush in place.
    RenderBrushTip();
    return failed ? FALSE : TRUE;
}

int C_ObjStrokeSettings::RenderBrushTip() {
    // One call redraws both tip images, and its result is kept as brushSize. It has to be repeated
    // whenever the brush changes, as SetBrush and ResetBrush do.
    brushSize = brush.RenderTip(tipImage, 255, false, false, true, true, &tipColourImage);
    return brushSize;
}

int C_ObjStrokeSettings::ResetBrush() {
    brush.Reset();
    return RenderBrushTip();
}

// ---- Interior settings ----

C_ObjFillSettings::C_ObjFillSettings() {
    // Only the hover set takes the frame's values here; the normal set waits for InitFromMainFrame
    // or a copy.
    AppearanceHoverDefaults(hoverSource);
}

BOOL C_ObjFillSettings::InitFromMainFrame(BOOL foreground) {
    return AppearanceInitFromFrame(source, fillStyle, foreground != FALSE);
}

BOOL C_ObjFillSettings::CopyFrom(const C_ObjFillSettings& other) {
    if (this == &other)
        return TRUE;
    bool ok = source.CopyFrom(other.source);
    fillStyle = other.fillStyle;
    opacity = other.opacity;
    feather = other.feather;
    fillFirst = other.fillFirst;
    // Called before ok is tested, so the hover set is copied even if the normal set failed.
    ok = hoverSource.CopyFrom(other.hoverSource) && ok;
    hoverFillStyle = other.hoverFillStyle;
    hoverOpacity = other.hoverOpacity;
    hoverReserved = other.hoverReserved;
    return ok ? TRUE : FALSE;
}

void C_ObjFillSettings::TakeFrom(C_ObjFillSettings& other) {
    if (this == &other)
        return;
    source.TakeFrom(other.source);
    fillStyle = other.fillStyle;
    opacity = other.opacity;
    feather = other.feather;
    fillFirst = other.fillFirst;
    hoverSource.TakeFrom(other.hoverSource);
    hoverFillStyle = other.hoverFillStyle;
    hoverOpacity = other.hoverOpacity;
    hoverReserved = other.hoverReserved;
}

// ---- Both records of an outline object ----

BOOL CreateObjectStyleSettings(BOOL interiorFromForeground, BOOL keepDefaults,
                               std::unique_ptr<C_ObjStrokeSettings>& stroke,
                               std::unique_ptr<C_ObjFillSettings>& fill) {
    // Both records are built in locals and handed over together at the end, so the caller never
    // receives one without the other.
    std::unique_ptr<C_ObjStrokeSettings> newStroke(new (std::nothrow) C_ObjStrokeSettings);
    std::unique_ptr<C_ObjFillSettings> newFill(new (std::nothrow) C_ObjFillSettings);
    bool ok = newStroke && newFill;
    if (ok && keepDefaults) {
        // Only the outline record is checked, since it is the one that creates images in its
        // constructor and keeps a validity flag.
        ok = newStroke->valid != FALSE;
    } else if (ok) {
        // The two records take opposite sides: with interiorFromForeground the interior uses the
        // foreground settings and the outline the background settings, otherwise the reverse.
        ok = newStroke->InitFromMainFrame(interiorFromForeground ? FALSE : TRUE) &&
             newFill->InitFromMainFrame(interiorFromForeground);
        if (ok)
            newFill->fillFirst = FALSE;
    }
    if (!ok) {
        // A failure also discards whatever records the caller passed in, so both pointers are null
        // afterwards and must be tested before use.
        stroke.reset();
        fill.reset();
        return FALSE;
    }
    stroke = std::move(newStroke);
    fill = std::move(newFill);
    return TRUE;
}
