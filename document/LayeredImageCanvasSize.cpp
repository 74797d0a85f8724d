// Canvas operations that change the document's size: resize (resample),
// redimension (a new drawing area, pixels kept) and crop.

#include <algorithm>
#include <cmath>

#include "common/Sizes.h"
#include "document/CanvasGeometry.h"
#include "document/LayeredImage.h"
#include "document/UndoSnapshot.h"
#include "resources/ids/DocumentIds.h"

namespace {

constexpr int kMaxSide = 32000;

// Adds 0.5 and truncates toward zero; values past the integer range saturate.
int RoundScaled(double value, double percent) {
    // For example, 200 at 33.4 percent is 66.8, plus 0.5 is 67.3, which gives 67.
    const double scaled = value * percent * 0.01 + 0.5;
    // The comparisons are negated so that a NaN, for which each comparison is false, also returns
    // here. It must not reach the cast, which is undefined for values an int cannot hold.
    if (!(scaled > -2147483647.0))
        return -2147483647;
    if (!(scaled < 2147483647.0))
        return 2147483647;
    return static_cast<int>(scaled);
}

// One side of a resized image, held to 1..32000.
int ScaledSide(int side, double percent) {
    // The lower bound keeps a strongly reduced image valid: a side of 3 at 10 percent rounds to 0
    // and is raised to 1.
    return std::clamp(RoundScaled(side, percent), 1, kMaxSide);
}

SIZE ScaledSize(const C_Image& image, const ResizeResult& p) {
    const SIZE s = SizeOf(image);
    return {ScaledSide(s.cx, p.percentWidth), ScaledSide(s.cy, p.percentHeight)};
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

RECT BoundsAt(const C_Image& image, POINT at) {
    const SIZE s = SizeOf(image);
    // Right and bottom are exclusive: an image of 100 by 50 at (10, 20) gives 10, 20, 110, 70.
    return {at.x, at.y, at.x + s.cx, at.y + s.cy};
}

// An image of the source's format and the rectangle's size holding the
// source's pixels from (left, top); what lies outside the source is 0.
bool CutFrom(C_Image& target, const C_Image& source, int left, int top, int width, int height) {
    // An empty source is a success with an empty target, so a layer without a mask passes through
    // a crop still without one.
    if (!source.IsValid()) {
        target.Free();
        return true;
    }
    const SIZE size{width, height};
    if (!target.CreateCompatible(source, &size))
        return false;
    // The bits are cleared first because the copy fills only the part that overlaps the source.
    // With left at -20, the first 20 columns of the target have no source pixels and must read as
    // 0.
    target.ClearBits();
    target.CopyRectFrom(0, 0, width, height, source, left, top);
    return true;
}

POINT Offset(POINT p, int dx, int dy) {
    return {p.x + dx, p.y + dy};
}

}  // namespace

// ---- resize ---------------------------------------------------------------------

void C_LayeredImage::Resize(const ResizeResult& parameters) {
    C_LayeredImageHost& host = GetLayeredImageHost();
    const int method = parameters.resampleMethod;
    // A floating selection takes precedence: it alone is resized, even when all layers were asked
    // for, and the canvas stays as it is.
    if (m_selectionState == kSelectionFloating) {
        if (!m_floatingPixels.IsValid() || !m_selectionMask.IsValid())
            return;
        const SIZE old = SizeOf(m_floatingPixels);
        const SIZE size = ScaledSize(m_floatingPixels, parameters);
        // An unchanged size ends the command without an undo step.
        if (size.cx == old.cx && size.cy == old.cy)
            return;
        // Both results are built in local images, so a failure of the second leaves the floating
        // selection and its mask as they were.
        C_Image pixels, mask;
        if (!pixels.ResampleFrom(method, &m_floatingPixels, size.cx, size.cy) ||
            !mask.ResampleFrom(method, &m_selectionMask, size.cx, size.cy)) {
            host.ShowOutOfMemoryMessage();
            return;
        }
        ReplaceFloatingSelection(IDS_LABEL_SELECTION_RESIZE, pixels, mask, CentreShift(old, size));
        return;
    }

    // A document with fewer than two layers takes this path even if allLayers is not set, so its
    // canvas changes along with the layer.
    if (parameters.allLayers || m_layers.GetCount() < 2) {
        ChangeWholeDocument(
            IDS_LABEL_IMAGE_RESIZE, parameters.width, parameters.height,
            [&](C_ImageLayer& layer, C_UndoLayerState& stored) -> BOOL {
                // By now the old images are in the undo record. Sizes and pixels are therefore
                // read from stored, and the layer's own images are only written.
                const SIZE size = ScaledSize(stored.image, parameters);
                // Position and size use the same percentages, so layers keep their places relative
                // to each other. A position of 40 at 150 percent becomes 60.
                layer.SetPosition(RoundScaled(stored.position.x, parameters.percentWidth),
                                  RoundScaled(stored.position.y, parameters.percentHeight));
                if (!layer.GetImage()->ResampleFrom(method, &stored.image, size.cx, size.cy) ||
                    !layer.GetAlphaImage()->ResampleFrom(method, &stored.alpha, size.cx, size.cy))
                    return FALSE;
                // The mask may differ from the image in size and offset, so both are scaled from
                // its own values. Without a mask the offset is carried over unscaled.
                if (stored.mask.IsValid()) {
                    const SIZE maskSize = ScaledSize(stored.mask, parameters);
                    if (!layer.GetMaskImage()->ResampleFrom(method, &stored.mask, maskSize.cx, maskSize.cy))
                        return FALSE;
                    layer.SetMaskOffset({RoundScaled(stored.maskOffset.x, parameters.percentWidth),
                                         RoundScaled(stored.maskOffset.y, parameters.percentHeight)});
                } else {
                    layer.SetMaskOffset(stored.maskOffset);
                }
                // The canvas size comes from the dialog while the layer sizes are rounded from
                // percentages, so a layer can end up short of the canvas edge. Growing restores
                // the rule that layers cover the canvas. A FALSE from here makes
                // ChangeWholeDocument put the old document back.
                return layer.GrowToCanvas();
            });
        return;
    }

    // From here only the active layer of several is resized; the canvas and the other layers keep
    // their size.
    C_ImageLayer* layer = GetActiveLayer();
    if (!layer)
        return;
    C_Image& image = *layer->GetImage();
    const SIZE old = SizeOf(image);
    const SIZE size = ScaledSize(image, parameters);
    if (size.cx == old.cx && size.cy == old.cy)
        return;
    C_Image newImage, newAlpha, newMask;
    if (!newImage.ResampleFrom(method, &image, size.cx, size.cy) ||
        !newAlpha.ResampleFrom(method, layer->GetAlphaImage(), size.cx, size.cy)) {
        host.ShowOutOfMemoryMessage();
        return;
    }
    const POINT position = KeepCentre(layer->GetPosition(), old, size);
    POINT maskOffset = layer->GetMaskOffset();
    // Without a mask newMask stays empty and the offset unchanged, and ReplaceActiveLayerImages
    // takes them in that form.
    if (C_Image* mask = layer->GetMask()) {
        const SIZE maskSize = ScaledSize(*mask, parameters);
        if (!newMask.ResampleFrom(method, mask, maskSize.cx, maskSize.cy)) {
            host.ShowOutOfMemoryMessage();
            return;
        }
        maskOffset = KeepCentre(maskOffset, SizeOf(*mask), maskSize);
    }
    ReplaceActiveLayerImages(IDS_LABEL_LAYER_RESIZE, newImage, newAlpha, newMask, position, maskOffset);
}

// ---- redimension -------------------------------------------------------------------

void C_LayeredImage::RedimensionTo(int width, int height) {
    // Changes the drawing area around its centre. No pixels are resampled or cut, so what falls
    // outside a smaller canvas stays in the layers.
    int oldWidth = 0, oldHeight = 0;
    GetCanvasDimensions(oldWidth, oldHeight);
    if (width == oldWidth && height == oldHeight)
        return;
    // The division truncates toward zero, so an odd difference leaves the extra pixel on the right
    // or bottom: from 101 to 200 the contents move by 49, leaving 50 new columns on the right.
    const int dx = (width - oldWidth) / 2;
    const int dy = (height - oldHeight) / 2;
    const BOOL done = ChangeWholeDocument(
        IDS_LABEL_REDIMENSION, width, height, [&](C_ImageLayer& layer, C_UndoLayerState& stored) -> BOOL {
            // The images are copied, not attached, because the undo record must keep its own.
            if (!layer.GetImage()->Copy(&stored.image) || !layer.GetAlphaImage()->Copy(&stored.alpha) ||
                !layer.GetMaskImage()->Copy(&stored.mask))
                return FALSE;
            const POINT p = Offset(stored.position, dx, dy);
            layer.SetPosition(p.x, p.y);
            layer.SetMaskOffset(Offset(stored.maskOffset, dx, dy));
            return layer.GrowToCanvas();
        });
    // ChangeWholeDocument has recorded the old offset, so undoing brings it back. After a failure
    // the offset must not move, as the old canvas is in place again.
    if (done)
        SetSelectionOffset(Offset(m_selectionOffset, dx, dy));
}

BOOL C_LayeredImage::RedimensionToRect(const RECT& rect, int labelId) {
    // A rectangle equal to the canvas counts as done, without an undo step; an empty one is
    // refused.
    if (SameRect(rect, m_canvas))
        return TRUE;
    if (IsEmptyRect(rect))
        return FALSE;
    const BOOL done = ChangeWholeDocument(
        labelId, rect.right - rect.left, rect.bottom - rect.top,
        [&](C_ImageLayer& layer, C_UndoLayerState& stored) -> BOOL {
            if (!layer.GetImage()->Copy(&stored.image) || !layer.GetAlphaImage()->Copy(&stored.alpha) ||
                !layer.GetMaskImage()->Copy(&stored.mask))
                return FALSE;
            // The corner of the rectangle becomes the new origin. It may lie outside the old
            // canvas: with rect.left at -20, a layer at 5 moves to 25.
            const POINT p = Offset(stored.position, -rect.left, -rect.top);
            layer.SetPosition(p.x, p.y);
            layer.SetMaskOffset(Offset(stored.maskOffset, -rect.left, -rect.top));
            return layer.GrowToCanvas();
        });
    if (done)
        SetSelectionOffset(Offset(m_selectionOffset, -rect.left, -rect.top));
    return done;
}

// Fits the canvas to what is painted: the union of the covered areas of the visible layers and the
// background image. This can enlarge the canvas as well as shrink it.
void C_LayeredImage::Redimension() {
    RECT painted{0, 0, 0, 0};
    bool any = false;
    auto add = [&](const RECT& r) {
        // The first rectangle replaces the zero start value. Joining with it instead would always
        // pull the canvas origin into the result.
        if (!any) {
            painted = r;
            any = true;
            return;
        }
        painted = {std::min(painted.left, r.left), std::min(painted.top, r.top),
                   std::max(painted.right, r.right), std::max(painted.bottom, r.bottom)};
    };
    for (int i = 0; i < m_layers.GetCount(); ++i) {
        C_ImageLayer* layer = m_layers.GetAt(i);
        const C_LayerProps* props = layer->GetProps();
        // Hidden layers and adjustment layers do not count as painted.
        if (!props || !props->m_visible || props->m_isAdjustmentLayer)
            continue;
        const C_Image& alpha = *layer->GetAlphaImage();
        CRect bounds;
        if (!alpha.IsValid() || alpha.Is24Bit() || !alpha.GetMaskBounds(bounds))
            continue;
        const POINT at = layer->GetPosition();
        // The bounds are relative to the alpha image; adding the layer position turns them into
        // canvas coordinates.
        add({bounds.left + at.x, bounds.top + at.y, bounds.right + at.x, bounds.bottom + at.y});
    }
    // The background always starts at the canvas origin.
    if (m_backgroundImage.IsValid())
        add(BoundsAt(m_backgroundImage, {0, 0}));
    if (!any || SameRect(painted, m_canvas))
        return;
    RedimensionToRect(painted, IDS_LABEL_REDIMENSION_TO_PAINTED);
}

// The four corners may form a turned quadrilateral; the canvas takes its upright bounding
// rectangle, clipped so that this never enlarges the drawing area.
BOOL C_LayeredImage::RedimensionToQuad(const POINT corners[4], int labelId) {
    RECT bounds;
    BoundsOfPoints(bounds, corners[0].x, corners[0].y, corners[1].x, corners[1].y, corners[2].x, corners[2].y,
                   corners[3].x, corners[3].y);
    // The corners name pixels that belong to the area, while RECT edges are exclusive: corners at
    // 10 and 19 need a right edge of 20 for a width of 10.
    ++bounds.right;
    ++bounds.bottom;
    const RECT area{std::max(bounds.left, m_canvas.left), std::max(bounds.top, m_canvas.top),
                    std::min(bounds.right, m_canvas.right), std::min(bounds.bottom, m_canvas.bottom)};
    if (IsEmptyRect(area))
        return FALSE;
    if (SameRect(area, m_canvas))
        return TRUE;
    return RedimensionToRect(area, labelId);
}

BOOL C_LayeredImage::RedimensionToPrintArea(const C_PrintArea& area) {
    return RedimensionToQuad(area.corners, IDS_LABEL_REDIMENSION_TO_PRINT_AREA);
}

// ---- crop ---------------------------------------------------------------------------

BOOL C_LayeredImage::CropToRect(const RECT& rect, int labelId, BOOL force) {
    // Cropping to the current canvas still has an effect if a layer or mask reaches beyond it,
    // since the overhang is cut off. Only when each image and mask matches the canvas exactly is
    // the crop skipped. With force set it runs regardless.
    if (!force && SameRect(rect, m_canvas)) {
        bool covered = true;
        for (int i = 0; covered && i < m_layers.GetCount(); ++i) {
            C_ImageLayer* layer = m_layers.GetAt(i);
            RECT bounds;
            layer->GetBounds(bounds);
            covered = SameRect(bounds, m_canvas);
            if (covered && layer->GetMask())
                covered = SameRect(BoundsAt(*layer->GetMask(), layer->GetMaskOffset()), m_canvas);
        }
        if (covered)
            return TRUE;
    }
    if (IsEmptyRect(rect))
        return FALSE;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    return ChangeWholeDocument(
        labelId, width, height, [&](C_ImageLayer& layer, C_UndoLayerState& stored) -> BOOL {
            const POINT p = stored.position;
            const POINT m = stored.maskOffset;
            // Image and alpha are cut relative to the layer position, the mask relative to its own
            // offset. For a layer at 30 and a crop starting at 50, the cut begins at column 20 of
            // the image.
            if (!CutFrom(*layer.GetImage(), stored.image, rect.left - p.x, rect.top - p.y, width, height) ||
                !CutFrom(*layer.GetAlphaImage(), stored.alpha, rect.left - p.x, rect.top - p.y, width,
                         height) ||
                !CutFrom(*layer.GetMaskImage(), stored.mask, rect.left - m.x, rect.top - m.y, width, height))
                return FALSE;
            // Each image now has exactly the canvas size, so the offsets are zero and, unlike in
            // the redimension methods, no growing is needed.
            layer.SetPosition(0, 0);
            layer.SetMaskOffset({0, 0});
            return TRUE;
        });
}

void C_LayeredImage::ApplySimpleCrop() {
    if (!m_simpleCropSet)
        return;
    CropToRect(m_simpleCropRect, IDS_LABEL_SIMPLE_CROP, FALSE);
    // The rectangle serves for one crop; the flag is dropped whatever CropToRect returns.
    m_simpleCropSet = 0;
}

void C_LayeredImage::CropToSelection() {
    if (m_selectionState != kSelectionMask || !m_selectionMask.IsValid())
        return;
    int width = 0, height = 0;
    GetCanvasDimensions(width, height);
    // The selection is drawn onto a grey image of canvas size. That clips it to the canvas and
    // puts its bounds in canvas coordinates. It has to happen before the crop, which changes the
    // canvas.
    C_Image selected;
    if (!selected.CreateGrey(width, height)) {
        GetLayeredImageHost().ShowOutOfMemoryMessage();
        return;
    }
    selected.ClearBits();
    selected.AddMask(m_selectionMask, m_selectionOffset.x, m_selectionOffset.y);
    CRect bounds;
    // Nothing of the selection lies on the canvas: nothing to crop to.
    if (!selected.GetMaskBounds(bounds))
        return;
    const RECT area{bounds.left, bounds.top, bounds.right, bounds.bottom};
    // The crop is forced because the coverage is changed below: even if the bounds equal the
    // canvas, an undo step holding the old alpha images must exist first.
    if (!CropToRect(area, IDS_LABEL_CROP_TO_SELECTION, TRUE))
        return;
    for (int i = 0; i < m_layers.GetCount(); ++i) {
        C_ImageLayer* layer = m_layers.GetAt(i);
        // The mask image still has the old canvas coordinates while the layers start at the
        // cropped corner. With area.left at 30, its column 30 must meet column 0 of the layer. The
        // alpha images changed here are the newly cut ones, so the undo record is not affected.
        layer->GetAlphaImage()->IntersectMask(selected, -area.left, -area.top);
        if (C_Image* mask = layer->GetMask())
            mask->IntersectMask(selected, -area.left, -area.top);
    }
    // The selection moves with the pixels so that it still outlines the same part of the picture.
    SetSelectionOffset(Offset(m_selectionOffset, -area.left, -area.top));
}
