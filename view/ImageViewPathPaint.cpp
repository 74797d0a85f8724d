// The Path tool bar's painting operations: the path painted with the Paint
// Brush (dabs along the flattened path), stroked with the Line tool's pen,
// filled with the Fill tool's style (whole or sub-path by sub-path), and
// filled into the selection with the Selection Fill tool's style. Each runs
// under a wait cursor with its tool's options made the working ones, and
// records one undo step.

#include <algorithm>
#include <vector>

#include "common/ui/WaitCursor.h"
#include "document/LayeredImage.h"
#include "document/PaintSession.h"
#include "document/PaintStrokeController.h"
#include "image/FillStyle.h"
#include "image/Image.h"
#include "objects/CompoundPath.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiPath.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "resources/ToolIds.h"
#include "resources/ids/EffectsIds.h"
#include "resources/ids/ViewIds.h"
#include "view/ImageView.h"
#include "view/ImageViewHost.h"
#include "view/SoftenFillMask.h"

namespace path_paint {

void ShowNoMemory() {
    AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
}

struct Keys {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

Keys ReadKeys(C_ImageViewHost& host) {
    int tool = 0, ctrl = 0, shift = 0, alt = 0;
    BOOL transform = FALSE;
    host.GetToolAndKeyState(tool, transform, ctrl, shift, alt);
    return {ctrl != 0, shift != 0, alt != 0};
}

// The session keeps its view as an opaque window pointer.
CWnd* SessionWindow(CKZRView* view) {
    return reinterpret_cast<CWnd*>(static_cast<CView*>(view));
}

// The session's eraser token: non-null while the mode is on.
void* EraserToken(int& mode) {
    return mode ? &mode : nullptr;
}

// Where the style cannot be painted it turns to plain colour; a gradient
// kind is kept as the last gradient chosen.
void MakePlainFill(C_FillStyle& style) {
    if (style.kind >= kFillLinearGradient)
        style.gradientKind = style.kind;
    style.kind = kFillColor;
}

// Kind 1 paints the pattern, kind 2 the pending image reference (made from
// the view's active layer image when none is pending); a kind whose image
// is missing turns plain.
C_Image* ResolveFillImage(CKZRView& view, C_ImageViewHost& host, C_FillStyle& style, bool foreground,
                          C_Image** patternMask) {
    *patternMask = nullptr;
    C_Image* picture = nullptr;
    if (style.kind == kFillPattern) {
        picture = host.GetPatternImage(foreground, patternMask);
    } else if (style.kind == kFillTexture) {
        C_LayeredImage* image = view.GetLayeredImage();
        picture = host.GetFillImageReference(&view, image ? image->GetActiveLayerImage() : nullptr);
    } else {
        return nullptr;
    }
    if (!picture || !picture->IsValid()) {
        *patternMask = nullptr;
        MakePlainFill(style);
        return nullptr;
    }
    return picture;
}

// The frame's brush as Paint Path's dab source: the spacing is read once,
// as the command starts, and the dabs handed out are counted and sized.
class PathDabSource : public C_StrokeDabSource {
public:
    explicit PathDabSource(C_ImageViewHost& host) : m_host(host) {
        m_spacingOn = host.GetCurrentBrushSpacing(m_spacing);
    }
    void ResetBrushForStroke() override { m_host.ResetBrushForStroke(); }
    PixelBuffer* GetScratchImage(const C_Image& image, PixelBuffer*& second) override {
        return m_host.GetScratchImage(image, second);
    }
    BOOL GetCurrentBrushSpacing(int& distance) override {
        distance = m_spacing;
        return m_spacingOn;
    }
    C_Image* NextCurrentBrushDab(int& size, C_Image** picture) override {
        ++m_dabs;
        C_Image* dab = m_host.NextCurrentBrushDab(size, picture);
        m_lastSize = size;
        return dab;
    }
    int GetDabOpacity() override { return m_host.GetDabOpacity(); }
    // The colour fade; the stroke turns it towards the background colour set
    // when it paints with that set.
    int GetPaintIntensity() override { return m_host.GetPaintIntensity(); }

    BOOL IsSpacingOn() const { return m_spacingOn; }
    int GetDabCount() const { return m_dabs; }
    int GetLastDabSize() const { return m_lastSize; }

private:
    C_ImageViewHost& m_host;
    BOOL m_spacingOn = FALSE;
    int m_spacing = 1;
    int m_dabs = 0;
    int m_lastSize = 0;
};

// The stroke's target rectangle (right and bottom exclusive).
RECT ClipToImage(RECT r, const C_Image& image) {
    int width = 0, height = 0;
    image.GetSize(width, height);
    return {std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, width),
            std::min<LONG>(r.bottom, height)};
}

bool IsEmpty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

RECT Union(const RECT& a, const RECT& b) {
    if (IsEmpty(a))
        return b;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

UINT PaintLabelOf(int targetKind) {
    if (targetKind == kPaintTargetSelection)
        return IDS_LABEL_PATH_PAINT_SELECTION;
    if (targetKind == kPaintTargetMask)
        return IDS_LABEL_PATH_PAINT_MASK;
    return IDS_LABEL_PATH_PAINT_IMAGE;
}

// What a Fill tool paints through a mask into the stroke's colour image.
struct FillPaint {
    C_FillStyle style;
    C_Image* texture = nullptr;
    C_Image* picture = nullptr;
    C_Image* pictureMask = nullptr;
    C_GradientStops* colorStops = nullptr;
    C_GradientStops* opacityStops = nullptr;
    bool foreground = true;
};

// The colours go whole into the session's copy of the target (the session
// puts them on with the tool's paint mode and opacity); the mask's values
// join the stroke's coverage. areaMode 0 lays the style over the whole
// target, 2 over the mask's box.
bool PaintThroughMask(C_PaintSession& session, FillPaint& fill, const C_Image& mask, int areaMode) {
    C_Image& colour = session.GetStrokeColorImage();
    int width = 0, height = 0;
    colour.GetSize(width, height);
    // A cleared coverage of its own makes the painter write the colours whole.
    C_Image written;
    if (!written.CreateGrey(width, height))
        return false;
    written.ClearBits();
    if (!colour.PaintFillStyle(0, 255, &mask, fill.texture, fill.picture, fill.pictureMask, 255, fill.style,
                               fill.colorStops, fill.opacityStops, !fill.foreground, nullptr, nullptr, 0,
                               nullptr, 0, 0, &written, nullptr, 0, 0, areaMode))
        return false;
    C_Image& coverage = session.GetStrokeCoverageImage();
    int maskWidth = 0, maskHeight = 0;
    mask.GetSize(maskWidth, maskHeight);
    coverage.GetSize(width, height);
    width = std::min(width, maskWidth);
    height = std::min(height, maskHeight);
    for (int y = 0; y < height; ++y) {
        const BYTE* m = mask.GetPixelAddress(0, y);
        BYTE* c = coverage.GetPixelAddress(0, y);
        for (int x = 0; x < width; ++x)
            c[x] = std::max(c[x], m[x]);
    }
    return true;
}

// The Fill tool's style, texture and gradients for the chosen colour.
void LoadFillToolPaint(FillPaint& fill, C_ImageViewHost& host, bool foreground) {
    fill.foreground = foreground;
    fill.texture = host.GetTextureImage(foreground);
    host.GetGlobalFillStyle(fill.style, foreground);
    host.GetCurrentGradient(foreground, &fill.colorStops, &fill.opacityStops);
}

// The Fill tool's paint session on the view's target (null when it cannot
// start); eraserMode, the view's own, takes the frame's eraser mode.
C_PaintSession* BeginFillSession(CKZRView* view, C_LayeredImage& image, C_ImageViewHost& host,
                                 int& eraserMode) {
    const int paintMode = host.GetBlendModeForTool(kToolFill);
    const BYTE opacity = BYTE(host.GetToolOpacityByte(0) & 0xFF);
    eraserMode = host.GetEraserMode();
    return image.BeginPaintStroke(SessionWindow(view), paintMode, opacity, host.GetWetEdges(), FALSE,
                                  EraserToken(eraserMode));
}

// A target that takes no style gets plain colour; then the style's picture.
void FitFillToTarget(CKZRView& view, C_ImageViewHost& host, const C_Image& target, FillPaint& fill) {
    if (!target.IsRgbOrGrey())
        MakePlainFill(fill.style);
    fill.picture = ResolveFillImage(view, host, fill.style, fill.foreground, &fill.pictureMask);
}

// A paint that failed half way: its session dropped, the image redrawn as it
// was, and the user told.
void AbandonPaint(C_LayeredImage& image) {
    if (image.GetPaintSession() && image.GetPaintSession()->IsActive())
        image.EndPaintSession();
    image.InvalidateAll();
    ShowNoMemory();
}

}  // namespace path_paint

// ---- Paint Path ----

void CKZRView::StrokePathWithBrush() {
    C_WaitCursor wait;
    PaintPathWithBrush();
}

void CKZRView::PaintPathWithBrush() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    C_ImageViewHost& host = GetImageViewHost();
    m_bPathBackground = path_paint::ReadKeys(host).shift ? TRUE : FALSE;
    host.BeginTemporaryTool(kToolPaintBrush);
    PaintStrokeSettings settings;
    host.GetPaintStrokeSettings(settings, !m_bPathBackground);
    settings.brush.paintMode = host.GetBlendModeForTool(kToolPaintBrush);
    path_paint::PathDabSource dabs(host);

    C_CompoundPath* path = image->GetPath();
    if (path && path->GetFirstSubPath()) {
        // Only an RGB target takes patterns, textures and gradients.
        const C_Image* target = image->GetPaintTarget();
        if (target && !target->Is24Bit())
            path_paint::MakePlainFill(settings.brush.fillStyle);
        C_PaintStrokeController stroke;
        if (!stroke.Begin(*image, path_paint::SessionWindow(this), PaintStrokeKind::kBrush, 0, settings,
                          dabs)) {
            path_paint::ShowNoMemory();
        } else {
            C_PaintSession& session = *image->GetPaintSession();
            const POINT origin = session.GetTargetOrigin();
            std::vector<POINT> points;
            std::vector<BYTE> types;
            const int count = path->Flatten(origin.x, origin.y, points, types);
            if (count < 0) {
                image->EndPaintSession();
                path_paint::ShowNoMemory();
            } else if (count == 0 || !session.GetTarget()) {
                image->EndPaintSession();
            } else {
                RECT box{points[0].x, points[0].y, points[0].x, points[0].y};
                POINT lastDab = points[0];
                for (int i = 0; i < count; ++i) {
                    const POINT p = points[static_cast<size_t>(i)];
                    box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x),
                           std::max(box.bottom, p.y)};
                    POINT to = p;
                    if ((types[static_cast<size_t>(i)] & ~PT_CLOSEFIGURE) == PT_MOVETO) {
                        // A sub-path starts: the renderer is set up there and dabs once.
                        stroke.SetUpDabs(p);
                        stroke.StrokeTo(p, to, TRUE);
                        lastDab = p;
                    } else if (dabs.IsSpacingOn()) {
                        // The walk starts at the last dab, not at the last point.
                        const int before = dabs.GetDabCount();
                        stroke.StrokeTo(lastDab, to, FALSE);
                        if (dabs.GetDabCount() != before)
                            lastDab = to;
                    } else {
                        stroke.StrokeTo(p, to, TRUE);
                    }
                }
                const int grow = dabs.GetLastDabSize() + 1;
                // Right and bottom exclusive: the last point's column and row count.
                box = path_paint::ClipToImage(
                    {box.left - grow, box.top - grow, box.right + grow + 1, box.bottom + grow + 1},
                    *session.GetTarget());
                if (path_paint::IsEmpty(box))
                    image->EndPaintSession();
                else
                    CommitShapeStroke(static_cast<int>(path_paint::PaintLabelOf(session.GetTargetKind())),
                                      &box);
            }
        }
    }
    host.EndTemporaryTool();
}

// ---- Stroke Path ----

void CKZRView::StrokePathWithColor() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    C_WaitCursor wait;
    C_ImageViewHost& host = GetImageViewHost();
    m_nPathEraserMode = host.GetEraserMode();
    if (!image->BeginPaintStroke(path_paint::SessionWindow(this), 0, 255, FALSE, FALSE,
                                 path_paint::EraserToken(m_nPathEraserMode))) {
        image->InvalidateAll();
        path_paint::ShowNoMemory();
        return;
    }
    RECT bounds{0, 0, 0, 0};
    if (!StrokePathIntoImages(bounds)) {
        image->EndPaintSession();
        image->InvalidateAll();
        path_paint::ShowNoMemory();
        return;
    }
    if (path_paint::IsEmpty(bounds)) {
        image->EndPaintSession();
        return;
    }
    FinishShapeStroke(bounds);
    CommitShapeStroke(static_cast<int>(IDS_LABEL_PATH_STROKE), &bounds);
}

BOOL CKZRView::StrokePathIntoImages(RECT& bounds) {
    bounds = {0, 0, 0, 0};
    C_LayeredImage* image = GetLayeredImage();
    C_PaintSession* session = image ? image->GetPaintSession() : nullptr;
    if (!session || !session->IsActive())
        return FALSE;
    C_ImageViewHost& host = GetImageViewHost();
    host.BeginTemporaryTool(kToolLine);
    m_bPathBackground = path_paint::ReadKeys(host).shift ? TRUE : FALSE;
    C_CompoundPath* path = image->GetPath();
    std::vector<POINT> points;
    std::vector<BYTE> types;
    const POINT origin = session->GetTargetOrigin();
    const int count = path ? path->Flatten(origin.x, origin.y, points, types) : 0;
    BOOL done = count >= 0 ? TRUE : FALSE;
    if (count > 0) {
        // The pen's coverage goes into the stroke's mask; the colour fills its
        // bounds in the colour image, as the shape tools paint.
        const int width = host.GetLineWidth();
        const bool antiAlias = host.GetLineAntiAlias() != 0;
        C_Image& coverage = session->GetStrokeCoverageImage();
        coverage.SetForegroundColor(RGB(255, 255, 255));
        RECT drawn{0, 0, 0, 0};
        done = coverage.StrokePolylineBounds(count, points.data(), types.data(), 0, width, &drawn, antiAlias)
                   ? TRUE
                   : FALSE;
        // The drawn bounds hold their last column and row.
        drawn = {drawn.left, drawn.top, drawn.right + 1, drawn.bottom + 1};
        if (done && !path_paint::IsEmpty(drawn)) {
            done = session->GetStrokeColorImage().DrawRectangleShape(drawn.left, drawn.top, drawn.right,
                                                                     drawn.bottom, m_bPathBackground ? 1 : 0,
                                                                     1, true, false)
                       ? TRUE
                       : FALSE;
            bounds = drawn;
        }
    }
    host.EndTemporaryTool();
    return done;
}

// ---- Fill Path and Fill Sub-Paths ----

void CKZRView::FillPath() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    C_WaitCursor wait;
    C_ImageViewHost& host = GetImageViewHost();
    const path_paint::Keys keys = path_paint::ReadKeys(host);
    const int fillMode = keys.ctrl ? WINDING : ALTERNATE;
    const int areaMode = keys.alt ? 2 : 0;
    m_bPathBackground = keys.shift ? TRUE : FALSE;
    host.BeginTemporaryTool(kToolFill);
    path_paint::FillPaint fill;
    path_paint::LoadFillToolPaint(fill, host, !m_bPathBackground);

    C_CompoundPath* path = image->GetPath();
    if (path && path->GetFirstSubPath()) {
        C_PaintSession* session = path_paint::BeginFillSession(this, *image, host, m_nPathEraserMode);
        C_Image mask;
        bool ok = session && session->GetTarget() && mask.CreateMaskFor(*session->GetTarget(), 0, 0);
        if (ok) {
            const POINT origin = session->GetTargetOrigin();
            ok = path->FillToImage(origin.x, origin.y, &mask, fillMode, FALSE) && SoftenFillMask(mask, host);
        }
        CRect bounds;
        if (ok && !mask.GetMaskBounds(bounds)) {
            image->EndPaintSession();
        } else if (ok) {
            path_paint::FitFillToTarget(*this, host, *session->GetTarget(), fill);
            const RECT rect{bounds.left, bounds.top, bounds.right, bounds.bottom};
            ok = path_paint::PaintThroughMask(*session, fill, mask, areaMode);
            if (ok) {
                FinishShapeStroke(rect);
                CommitShapeStroke(static_cast<int>(IDS_LABEL_PATH_FILL), &rect);
            }
        }
        if (!ok)
            path_paint::AbandonPaint(*image);
    }
    host.EndTemporaryTool();
}

void CKZRView::FillEachSubPath() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    C_CompoundPath* path = image->GetPath();
    const int subPaths = path ? path->GetSubPathCount() : 0;
    if (subPaths <= 0)
        return;
    C_WaitCursor wait;
    C_ImageViewHost& host = GetImageViewHost();
    const path_paint::Keys keys = path_paint::ReadKeys(host);
    const int fillMode = keys.ctrl ? WINDING : ALTERNATE;
    m_bPathBackground = keys.shift ? TRUE : FALSE;
    host.BeginTemporaryTool(kToolFill);
    path_paint::FillPaint fill;
    path_paint::LoadFillToolPaint(fill, host, !m_bPathBackground);

    C_PaintSession* session = path_paint::BeginFillSession(this, *image, host, m_nPathEraserMode);
    C_Image mask;
    bool ok = session && session->GetTarget() && mask.CreateMaskFor(*session->GetTarget(), 0, 0);
    RECT united{0, 0, 0, 0};
    if (ok) {
        path_paint::FitFillToTarget(*this, host, *session->GetTarget(), fill);
        const POINT origin = session->GetTargetOrigin();
        for (int index = 0; ok && index < subPaths; ++index) {
            mask.ClearBits();
            ok = path->FillSubPathToImage(index, origin.x, origin.y, &mask, fillMode, FALSE) &&
                 SoftenFillMask(mask, host);
            CRect bounds;
            if (!ok || !mask.GetMaskBounds(bounds))
                continue;
            // Each sub-path's style is laid out over its own box.
            ok = path_paint::PaintThroughMask(*session, fill, mask, 2);
            united = path_paint::Union(united, RECT{bounds.left, bounds.top, bounds.right, bounds.bottom});
        }
    }
    if (!ok) {
        path_paint::AbandonPaint(*image);
    } else if (path_paint::IsEmpty(united)) {
        image->EndPaintSession();
    } else {
        FinishShapeStroke(united);
        CommitShapeStroke(static_cast<int>(IDS_LABEL_PATH_FILL_SUBPATHS), &united);
    }
    host.EndTemporaryTool();
}

// ---- Fill with Selection Fill ----

void CKZRView::FillPathWithSelectionFill() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    C_WaitCursor wait;
    C_ImageViewHost& host = GetImageViewHost();
    const path_paint::Keys keys = path_paint::ReadKeys(host);
    const int fillMode = keys.alt ? WINDING : ALTERNATE;
    const int combine = keys.shift ? kCombineAdd : keys.ctrl ? kCombineSubtract : kCombineNew;
    host.BeginTemporaryTool(kToolSelectionFill);

    C_CompoundPath* path = image->GetPath();
    bool ok = true;
    if (path && path->GetFirstSubPath()) {
        const POINT size = image->GetCanvasSize();
        C_Image mask;
        C_FillStyle style;
        ok = mask.CreateGrey(size.x, size.y);
        if (ok) {
            mask.ClearBits();
            host.GetGlobalFillStyle(style, true);
            ok = path->FillToImage(0, 0, &mask, fillMode, FALSE) && SoftenFillMask(mask, host);
        }
        CRect bounds;
        if (ok && mask.GetMaskBounds(bounds)) {
            // The new selection carries the fill's values: a gradient style
            // gives a graded selection.
            C_Image shape;
            ok = shape.Copy(&mask);
            if (ok) {
                C_Image* patternMask = nullptr;
                C_Image* picture = path_paint::ResolveFillImage(*this, host, style, true, &patternMask);
                C_GradientStops* colorStops = nullptr;
                C_GradientStops* opacityStops = nullptr;
                host.GetCurrentGradient(true, &colorStops, &opacityStops);
                mask.ClearBits();
                mask.SetForegroundIndex(255);
                ok = mask.PaintFillStyle(host.GetBlendModeForTool(kToolSelectionFill), 255, &shape,
                                         host.GetTextureImage(true), picture, patternMask,
                                         host.GetToolOpacityByte(0) & 0xFF, style, colorStops, opacityStops,
                                         false, nullptr, nullptr, 0, nullptr, 0, 0, nullptr, nullptr, 0, 0,
                                         0) != 0;
            }
            ok = ok && BeginSelectionChange(combine) && CombineSelection(combine, mask, POINT{0, 0});
        }
    }
    host.EndTemporaryTool();
    image->RedrawSelection(TRUE);
    if (!ok)
        path_paint::ShowNoMemory();
}
