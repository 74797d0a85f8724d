// CMainFrame: what a paint stroke asks of the frame: its settings, the
// current brush's dabs and spacing, the stroke's intensity and opacity with
// their fades, the colour replacer's record.
#include <algorithm>
#include <filesystem>

#include "app/MainFrame.h"
#include "app/TabletContext.h"
#include "document/PaintStrokeController.h"
#include "paint/BrushDefinition.h"
#include "paint/BrushSet.h"
#include "paint/ui/BrushPalette.h"

// The cached tip and its picture belong to the brush being replaced, so both go and the size
// returns to 0. Until a tip is rendered again, NextCurrentBrushDab has nothing valid to hand out
// and returns null.
void CMainFrame::SetCurrentBrush(C_BrushDefinition* brush) {
    m_pCurrentBrush = brush;
    m_brushTip.Free();
    m_brushTipPicture.Free();
    m_brushTipSize = 0;
}

// Without a tablet context the pressure is 255, so mouse strokes paint at full strength. The
// active pointer is optional and receives 0 in that case.
int CMainFrame::GetTabletPressure(int* active) const {
    if (!m_pTabletContext) {
        if (active)
            *active = 0;
        return 255;
    }
    return m_pTabletContext->GetPressure(active);
}

bool CMainFrame::IsTabletLoaded() const {
    return m_pTabletContext && m_pTabletContext->IsLoaded();
}

void CMainFrame::RenderBrushTip(C_BrushDefinition& brush, int level) {
    // The palette's threshold and outline modes shape what is painted too.
    bool threshold = false;
    bool outline = false;
    if (C_BrushPalette* palette = m_pBrushPaletteObject.data(); palette && palette->GetView()) {
        outline = palette->GetView()->GetOutlineMode() != 0;
        threshold = outline || palette->GetView()->GetThresholdMode() != 0;
    }
    // The square holds the tip at full pressure, so any level fits.
    const int side = std::max(1, brush.GetFullTipSize());
    const bool twoPictures = brush.GetPictureMode() == C_BrushDefinition::kTwoPictures;
    int size = 0;
    // If the grey image can't be created, size stays 0 and the check below drops both images, so
    // no half-made tip is left behind.
    if (m_brushTip.CreateGrey(side, side)) {
        m_brushTip.ClearBits();
        C_Image* picture = nullptr;
        // If the picture can't be created, the tip is still rendered, only with a null picture.
        if (twoPictures && m_brushTipPicture.Create(side, side, true, nullptr, 0))
            picture = &m_brushTipPicture;
        size = brush.RenderTip(m_brushTip, level, threshold, outline, false, true, picture);
    }
    m_brushTipSize = size;
    if (size <= 0) {
        m_brushTip.Free();
        m_brushTipPicture.Free();
    }
    // A picture left from an earlier render must not survive here, because NextCurrentBrushDab
    // passes on whichever picture is valid.
    if (!twoPictures)
        m_brushTipPicture.Free();
}

void CMainFrame::ResetBrushForStroke() {
    // A stroke paints with the palette's brush of the moment.
    C_BrushDefinition* brush = GetCurrentBrush();
    if (!brush)
        return;
    // With tablet size every dab renders its own tip (NextCurrentBrushDab).
    if (m_toolOptions.Working().tabletSize == 0)
        RenderBrushTip(*brush, 255);
    // Rendering a tip counts as a dab, so the reset has to follow it. Otherwise the stroke's fades
    // would start one dab too far along.
    brush->ResetDabCount();
    m_brushFadeLength = m_toolOptions.Working().fadingSteps;
}

// Returns the frame's own images, not copies: the next render or brush change replaces or frees
// them, so callers must neither delete nor keep them. On failure the result is null, size is 0 and
// the picture is null.
C_Image* CMainFrame::NextCurrentBrushDab(int& size, C_Image** picture) {
    size = 0;
    if (picture)
        *picture = nullptr;
    C_BrushDefinition* brush = GetCurrentBrush();
    if (!brush)
        return nullptr;
    // Each dab is counted once, either inside the render or by the increment below.
    // GetPaintIntensity and GetDabOpacity read this count for their fades.
    if (m_toolOptions.Working().tabletSize != 0)
        RenderBrushTip(*brush, GetTabletPressure());  // counts the dab
    else if (m_brushTip.IsValid())
        ++brush->m_dabCount;
    if (!m_brushTip.IsValid())
        return nullptr;
    size = m_brushTipSize;
    if (picture && m_brushTipPicture.IsValid())
        *picture = &m_brushTipPicture;
    return &m_brushTip;
}

BOOL CMainFrame::GetCurrentBrushSpacing(int& distance) const {
    distance = 1;
    const C_BrushDefinition* brush = GetCurrentBrush();
    if (!brush)
        return FALSE;
    const int level = m_toolOptions.Working().tabletSize != 0 ? GetTabletPressure() : 255;
    // The brush's spacing is a percentage of the step for this pressure, rounded to nearest: 25
    // percent of 30 gives (750 + 50) / 100 = 8. The minimum of 1 keeps the distance from being
    // zero. It is filled in even when the result is FALSE because spacing is off.
    distance = std::max(1, (brush->m_spacing * brush->GetSpacing(level) + 50) / 100);
    return brush->m_spacingOn ? TRUE : FALSE;
}

int CMainFrame::GetPaintIntensity() const {
    const ToolOptions& working = m_toolOptions.Working();
    const C_BrushDefinition* brush = GetCurrentBrush();
    const int dabs = brush ? brush->m_dabCount : 0;
    // Fading mode 2 fades the intensity and mode 1 the opacity in GetDabOpacity, so a stroke never
    // fades both.
    return StrokeAmount(GetTabletPressure(), IsTabletLoaded() && working.tabletColor != 0,
                        working.fadingMode == 2, m_brushFadeLength, dabs);
}

int CMainFrame::GetDabOpacity() const {
    const ToolOptions& working = m_toolOptions.Working();
    const C_BrushDefinition* brush = GetCurrentBrush();
    const int dabs = brush ? brush->m_dabCount : 0;
    return StrokeAmount(GetTabletPressure(), working.tabletOpacity != 0, working.fadingMode == 1,
                        m_brushFadeLength, dabs) &
           0xFF;
}

C_ColorRange* CMainFrame::GetReplacerRecord() {
    // Created on first use, then reused by later strokes. The frame keeps ownership.
    if (!m_pReplacerRecord)
        m_pReplacerRecord = NewColorRange();
    return m_pReplacerRecord.get();
}

void CMainFrame::GetPaintStrokeSettings(PaintStrokeSettings& settings, bool foreground) {
    // Starting from defaults keeps values of an earlier stroke out of a reused structure.
    settings = PaintStrokeSettings{};
    BrushStrokeSettings& brush = settings.brush;
    brush.paintMode = GetCurrentBlendMode();
    brush.opacity = BYTE(GetToolOpacityByte(0) & 0xFF);
    settings.wetEdges = GetWetEdges() ? TRUE : FALSE;
    brush.brushSize = GetBrushSize();
    brush.buildInk = GetBuildInk() ? TRUE : FALSE;
    settings.eraserMode = GetEraserMode();
    brush.pictureMode = GetBrushPictureMode();
    brush.foreground = foreground ? TRUE : FALSE;
    GetGlobalFillStyle(brush.fillStyle, foreground);
    GetCurrentGradient(foreground, &brush.colorStops, &brush.opacityStops);
    brush.texture = GetTextureImage(foreground);
    brush.pattern = GetPatternImage(foreground, &brush.patternMask);
    brush.strokeOption = GetStrokeOption();
    settings.tolerance = GetTolerance();
    settings.matchMode = GetMatchModeIndex();
    settings.replacer = GetReplacerRecord();
    settings.replacerSample = GetReplacerSampleFlag() ? TRUE : FALSE;
}
