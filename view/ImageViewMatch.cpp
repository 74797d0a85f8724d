// The region of pixels matching a clicked one (the match mask), and the two
// tools built on it: the selection fill, which paints the fill style into
// the selection, and the fill tool, which paints it into the layer.

#include <algorithm>
#include <string>

#include "document/LayeredImage.h"
#include "document/PaintSession.h"
#include "image/FillStyle.h"
#include "image/Image.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/AppIds.h"
#include "resources/ids/SharedIds.h"
#include "resources/ids/ViewIds.h"
#include "view/ImageDoc.h"
#include "view/ImageView.h"
#include "view/ImageViewHost.h"
#include "view/SoftenFillMask.h"

namespace {

// The fill tool's undo label names the kind of the painting colour's fill style.
UINT FillKindNameId(int kind) {
    switch (kind) {
        case 1:
            return IDS_FILL_PATTERN;
        case 2:
            return IDS_FILL_IMAGE;
        case 3:
            return IDS_FILL_LINEAR_GRADIENT;
        case 4:
            return IDS_FILL_RECT_GRADIENT;
        case 5:
            return IDS_FILL_DIAMOND_GRADIENT;
        case 6:
            return IDS_FILL_CROSS_GRADIENT;
        case 7:
            return IDS_FILL_OVAL_GRADIENT;
        case 8:
            return IDS_FILL_RADIAL_GRADIENT;
        case 9:
            return IDS_FILL_GRAYSCALE_GRADIENT;
        case 10:
            return IDS_FILL_SHAPE_GRADIENT;
        default:
            return IDS_FILL_SOLID;
    }
}

// The session keeps its view as an opaque window pointer; its eraser mode is
// a pointer that is non-null while the mode is on.
int g_fillEraserMode = 0;

// The pointer is the address of a file-level variable, so it stays valid after the return; a later
// call with another mode changes what it points at.
void* FillEraserToken(int mode) {
    g_fillEraserMode = mode;
    return mode ? &g_fillEraserMode : nullptr;
}

void ShowNoMemory() {
    AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

ColorRangeMode ColorRangeModeOfMatch(int matchCommand) {
    static constexpr struct {
        UINT command;
        ColorRangeMode mode;
    } kModes[] = {
        {ID_MATCH_RGB, kColorRangeRgb},
        {ID_MATCH_HUE, kColorRangeHue},
        {ID_MATCH_BRIGHTNESS, kColorRangeGrey},
        {ID_MATCH_NONE, kColorRangeAll},
    };
    for (const auto& m : kModes) {
        if (static_cast<int>(m.command) == matchCommand)
            return m.mode;
    }
    return kColorRangeRgb;
}

BOOL CKZRView::BuildMatchMask(C_Image& mask, C_Image& source, C_Image* alpha, POINT point, int matchMode,
                              BOOL mergedPass) {
    return BuildMatchMaskAt(mask, source, alpha, point, matchMode, mergedPass, GetLayerPosition());
}

// The mask gets the size of source and is cleared first, so a TRUE return gives a valid mask that
// may be empty, and FALSE means a bad source or a failed step. The point is in source pixels;
// origin is the canvas place of source's top left corner and is read only by the merged branch.
BOOL CKZRView::BuildMatchMaskAt(C_Image& mask, C_Image& source, C_Image* alpha, POINT point, int matchMode,
                                BOOL mergedPass, POINT origin) {
    C_ImageViewHost& host = GetImageViewHost();
    C_LayeredImage* image = GetLayeredImage();
    int width = 0, height = 0;
    source.GetSize(width, height);
    if (!source.IsValid() || width <= 0 || height <= 0 || !mask.CreateGrey(width, height))
        return FALSE;
    mask.ClearBits();
    if (host.GetMergedMatching() && !mergedPass && image) {
        // All layers composed: the region is found there and copied back over the layer.
        C_Image merged, mergedAlpha;
        if (!image->ComposeView(merged, TRUE, &mergedAlpha, 1, FALSE, FALSE, TRUE))
            return FALSE;
        C_Image full;
        // The point moves to canvas coordinates: (5, 5) in a layer at (20, 10) becomes (25, 15).
        // TRUE for mergedPass keeps the inner call out of this branch, so the recursion is one
        // level deep.
        if (!BuildMatchMaskAt(full, merged, mergedAlpha.IsValid() ? &mergedAlpha : nullptr,
                              {point.x + origin.x, point.y + origin.y}, matchMode, TRUE, {0, 0}))
            return FALSE;
        int fullWidth = 0, fullHeight = 0;
        full.GetSize(fullWidth, fullHeight);
        for (int y = 0; y < height; ++y) {
            const int cy = y + origin.y;
            if (cy < 0 || cy >= fullHeight)
                continue;
            // Only columns inside both layer and canvas are copied; the rest stay 0. With width
            // 50, a canvas 100 wide and origin.x -10, x0 is 10 and x1 is 50, so canvas columns 0
            // to 39 land in mask columns 10 to 49.
            const int x0 = std::max(0, -static_cast<int>(origin.x));
            const int x1 = std::min(width, fullWidth - static_cast<int>(origin.x));
            if (x1 > x0)
                std::copy_n(full.GetPixelAddress(x0 + origin.x, cy), x1 - x0, mask.GetPixelAddress(x0, y));
        }
        return TRUE;
    }
    // A click beside the image is no error: the cleared mask goes back with TRUE. The test follows
    // the merged branch because there a point outside the layer can still lie on the canvas.
    if (point.x < 0 || point.y < 0 || point.x >= width || point.y >= height)
        return TRUE;
    const bool hasAlpha = alpha && alpha->IsValid();
    if (hasAlpha && *alpha->GetPixelAddress(point.x, point.y) == 0) {
        // A click on a transparent pixel takes the transparent area.
        for (int y = 0; y < height; ++y) {
            const BYTE* a = alpha->GetPixelAddress(0, y);
            BYTE* m = mask.GetPixelAddress(0, y);
            for (int x = 0; x < width; ++x)
                m[x] = static_cast<BYTE>(255 - a[x]);
        }
        // After the inversion a pixel with alpha 0 holds 255, one with alpha 1 holds 254 and an
        // opaque one 0, which is why the limit sits at the very top of the range.
        mask.ThresholdMask(254, true);
        return TRUE;
    }
    // With no colour criterion the whole image matches. The return comes before the alpha
    // intersection, so transparent pixels get 255 as well.
    if (matchMode == ID_MATCH_NONE) {
        mask.FillBits(255);
        return TRUE;
    }
    const ColorRangeMode mode = ColorRangeModeOfMatch(matchMode);
    const int tolerance = host.GetTolerance();
    bool done = false;
    // The unrestricted match gets only the clicked pixel's colour, not its place, so similar
    // pixels count wherever they lie. The wand gets the point itself and starts from there.
    if (host.GetUnrestrictedFill())
        done = source.SelectSimilarColor(mask, source.GetPixelColor(point.x, point.y), 255, 0, true,
                                         tolerance, mode);
    else
        done = mask.MagicWandSelect(source, point.x, point.y, tolerance, mode, 255);
    if (!done)
        return FALSE;
    // The colour match is not given the alpha, so pixels that share the colour but are transparent
    // are taken out here.
    if (hasAlpha)
        mask.IntersectMask(*alpha, 0, 0);
    return TRUE;
}

// Takes x and y in pixels of the active layer. Each step runs only while ok holds, so a failure
// skips to the common exit, which ends the wait cursor and shows the memory message whatever step
// failed.
void CKZRView::SelectionFillClick(int x, int y, int combine) {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    C_ImageViewHost& host = GetImageViewHost();
    BeginWaitCursor();
    bool ok = BeginSelectionChange(combine) != FALSE;
    C_Image match, painted;
    C_Image* source = image->GetActiveLayerImage();
    if (ok)
        ok = source &&
             BuildMatchMask(match, *source, image->GetActiveLayerAlpha(), {x, y},
                            host.GetMatchModeCommand()) &&
             SoftenFillMask(match, host);
    if (ok) {
        int width = 0, height = 0;
        match.GetSize(width, height);
        ok = painted.CreateGrey(width, height);
    }
    if (ok) {
        // The fill style of the button's colour, painted at full level: its
        // levels (gradients, patterns) become the selection's.
        painted.ClearBits();
        const bool foreground = !m_bRightButton;
        C_FillStyle style;
        host.GetGlobalFillStyle(style, foreground);
        C_GradientStops* colorStops = nullptr;
        C_GradientStops* opacityStops = nullptr;
        host.GetCurrentGradient(foreground, &colorStops, &opacityStops);
        C_Image* patternMask = nullptr;
        C_Image* pattern = host.GetPatternImage(foreground, &patternMask);
        if (style.kind == kFillTexture) {
            // The "Image" kind paints the pending image reference.
            pattern = host.GetFillImageReference(this, source);
            patternMask = nullptr;
        }
        const int opacity = host.GetToolOpacityByte(0) & 0xFF;
        ok = painted.PaintFillStyle(host.GetCurrentBlendMode(), 255, &match, host.GetTextureImage(foreground),
                                    pattern, patternMask, opacity, style, colorStops, opacityStops, false,
                                    nullptr, nullptr, 0, nullptr, 0, 0, nullptr, nullptr, 0, 0, 0) != 0;
    }
    if (ok)
        ok = CombineSelection(combine, painted, GetLayerPosition()) != FALSE;
    EndWaitCursor();
    if (!ok)
        ShowNoMemory();
    update();
}

// Works through a paint session: match on its target, paint the colours, copy the match into the
// coverage, push the undo step, draw. Each early exit after the stroke has begun must end the
// session and the wait cursor.
void CKZRView::ApplyFill(POINT layerPoint) {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    C_ImageViewHost& host = GetImageViewHost();
    BeginWaitCursor();
    C_PaintSession* session =
        image->BeginPaintStroke(reinterpret_cast<CWnd*>(static_cast<CView*>(this)),
                                host.GetCurrentBlendMode(), BYTE(host.GetToolOpacityByte(0) & 0xFF),
                                host.GetWetEdges(), FALSE, FillEraserToken(host.GetEraserMode()));
    // The session may be missing or over already, hence the test before ending it. The whole image
    // is invalidated because the first failures come before any bounds are known.
    auto fail = [&] {
        if (image->GetPaintSession() && image->GetPaintSession()->IsActive())
            image->EndPaintSession();
        image->InvalidateAll();
        update();
        EndWaitCursor();
        ShowNoMemory();
    };
    if (!session || !session->GetTarget()) {
        fail();
        return;
    }
    C_Image& target = *session->GetTarget();
    const POINT at = image->TransformPaintPoint(layerPoint);
    // Alt matches on the layer alone while merged matching is on.
    int tool = 0, ctrl = 0, shift = 0, alt = 0;
    BOOL transform = FALSE;
    host.GetToolAndKeyState(tool, transform, ctrl, shift, alt);
    // The target (the layer, a floating selection or a mask) lies at its own
    // canvas place: merged matching finds the region there.
    const POINT layerAt = GetLayerPosition();
    // Chosen so that at + origin equals layerPoint + layerAt, the canvas place of the click. With
    // layerPoint (30, 40), layerAt (10, 5) and at (12, 8), origin is (28, 37), and both sums give
    // (40, 45).
    const POINT origin{layerPoint.x + layerAt.x - at.x, layerPoint.y + layerAt.y - at.y};
    C_Image match;
    if (!BuildMatchMaskAt(match, target, session->GetTargetAlpha(), at, host.GetMatchModeCommand(),
                          alt ? TRUE : FALSE, origin) ||
        !SoftenFillMask(match, host)) {
        fail();
        return;
    }
    CRect bounds;
    // An empty match, such as from a click outside the target, is no failure: the session is
    // closed with no undo step and no message.
    if (!match.GetMaskBounds(bounds)) {
        image->EndPaintSession();
        EndWaitCursor();
        return;
    }
    const RECT rect{bounds.left, bounds.top, bounds.right, bounds.bottom};
    const bool foreground = !m_bPaintBackground;
    C_FillStyle style;
    host.GetGlobalFillStyle(style, foreground);
    const std::string label = FillStr(LoadStr(IDS_FILL_CAPTION), {LoadStr(FillKindNameId(style.kind))});
    C_GradientStops* colorStops = nullptr;
    C_GradientStops* opacityStops = nullptr;
    host.GetCurrentGradient(foreground, &colorStops, &opacityStops);
    C_Image* patternMask = nullptr;
    C_Image* pattern = host.GetPatternImage(foreground, &patternMask);
    // The colours go into the session's copy of the target; the session puts
    // them on through the coverage with the tool's blend mode and opacity.
    // A cleared coverage of its own makes the painter write the colours whole.
    C_Image& colour = session->GetStrokeColorImage();
    int width = 0, height = 0;
    colour.GetSize(width, height);
    C_Image written;
    if (!written.CreateGrey(width, height)) {
        fail();
        return;
    }
    written.ClearBits();
    if (!colour.PaintFillStyle(0, 255, &match, host.GetTextureImage(foreground), pattern, patternMask, 255,
                               style, colorStops, opacityStops, !foreground, nullptr, nullptr, 0, nullptr, 0,
                               0, &written, nullptr, 0, 0, 0)) {
        fail();
        return;
    }
    C_Image& coverage = session->GetStrokeCoverageImage();
    // Width and height now hold the coverage's size, no longer the colour image's. The match
    // bounds are clipped to it, so the copy stays inside the coverage.
    coverage.GetSize(width, height);
    for (LONG y = std::max<LONG>(rect.top, 0); y < std::min<LONG>(rect.bottom, height); ++y)
        for (LONG x = std::max<LONG>(rect.left, 0); x < std::min<LONG>(rect.right, width); ++x)
            *coverage.GetPixelAddress(x, y) = *match.GetPixelAddress(x, y);
    FinishShapeStroke(rect);
    // The label is in place before the push, and the push comes before PaintStrokeRect, so a
    // refused undo step leaves through fail() without that call.
    image->SetUndoLabelText(label, IDS_FILL_CAPTION);
    if (!image->PushUndoPaintStroke(rect, nullptr)) {
        fail();
        return;
    }
    image->PaintStrokeRect(rect);
    // The rectangle is in target pixels and the view invalidates in layer coordinates; the two can
    // differ for a floating selection or a mask.
    InvalidateStrokeRect(TargetToLayerRect(rect));
    EndWaitCursor();
}
