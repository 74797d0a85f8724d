// CKZRView: the selection operations: masks from shapes combined with the
// selection, clearing, floating, and the Selection menu's own operations.
#include <algorithm>
#include <iterator>

#include "common/ui/WaitCursor.h"
#include "document/LayeredImage.h"
#include "image/Image.h"
#include "resources/ids/ViewIds.h"
#include "view/ImageView.h"
#include "view/ImageViewHost.h"

namespace {

// The undo label of each combine mode; any other mode records a new selection.
UINT CombineModeLabel(int mode) {
    // The mode value itself indexes this table, so the entries must stay in the order of the
    // combine constants. Mode kCombineSubtract, for instance, reads the third label.
    static constexpr UINT kLabels[] = {
        IDS_LABEL_DEFINE_NEW_SELECTION,      // kCombineNew
        IDS_LABEL_ADD_TO_SELECTION,          // kCombineAdd
        IDS_LABEL_SUBTRACT_FROM_SELECTION,   // kCombineSubtract
        IDS_LABEL_INTERSECT_WITH_SELECTION,  // kCombineIntersect
        IDS_LABEL_INVERT_SELECTION,          // kCombineInvert
    };
    // Catches a mode added or dropped without its label, but only by count: two labels swapped
    // would still compile.
    static_assert(std::size(kLabels) == kCombineInvert + 1);
    // The range test comes before the index, so a mode outside the table falls back to the
    // new-selection label instead of reading past the array.
    return mode >= kCombineNew && mode <= kCombineInvert ? kLabels[mode] : IDS_LABEL_DEFINE_NEW_SELECTION;
}

void ShowOutOfMemory() {
    GetLayeredImageHost().ShowOutOfMemoryMessage();
}

// An unallocated mask counts as empty here. The bounds themselves are thrown away; only whether
// there are any matters.
bool HasSetPixel(const C_Image& mask) {
    CRect bounds;
    return mask.IsValid() && mask.GetMaskBounds(bounds);
}

// The start of a selection by a shape: a floating selection pasted down and
// the undo step pushed. The image, or null when there is none or it failed
// (the memory message is shown then).
C_LayeredImage* BeginShapeSelection(CKZRView& view, int mode) {
    C_LayeredImage* image = view.GetLayeredImage();
    if (!image)
        return nullptr;
    // This also fails if no undo step could be recorded, so callers never change a selection they
    // could not undo.
    if (!view.BeginSelectionChange(mode)) {
        ShowOutOfMemory();
        return nullptr;
    }
    return image;
}

// Select All (kCombineNew) and Invert (kCombineInvert): a mask over the whole active layer
// combined with the selection in one undo step.
void CombineWholeLayer(CKZRView& view, int mode) {
    C_LayeredImage* image = BeginShapeSelection(view, mode);
    if (!image)
        return;
    C_Image mask;
    // The mask takes the layer's size and not the canvas's, which is why it is placed at the
    // layer's position below.
    if (!mask.CreateMaskFor(*image->GetActiveLayerImage(), 0, 0)) {
        ShowOutOfMemory();
        return;
    }
    // Full strength everywhere. With no selection present, Invert therefore ends up the same as
    // Select All, because CombineSelection then takes the mask as it is.
    mask.FillBits(255);
    if (!view.CombineSelection(mode, mask, image->GetActiveLayerPosition()))
        ShowOutOfMemory();
}

}  // namespace

// ---- Building blocks ----

BOOL CKZRView::PushSelectionUndo(UINT labelId) {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return FALSE;
    // The label is set before the push so that it is in place when the step is recorded.
    image->SetUndoLabel(static_cast<int>(labelId), 0);
    return image->PushUndoSelection(nullptr, nullptr);
}

// Having no image or nothing floating counts as success, so callers can run this unconditionally
// before they touch the mask.
BOOL CKZRView::DropFloatingSelection() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image || image->GetSelectionState() != kSelectionFloating)
        return TRUE;
    return PasteSelectionToImage();
}

// The order matters: the floating pixels are pasted first, so the step pushed next records a
// selection that no longer floats.
BOOL CKZRView::BeginSelectionChange(int mode) {
    if (!DropFloatingSelection())
        return FALSE;
    return PushSelectionUndo(CombineModeLabel(mode));
}

// Takes the mask with its top-left corner at offset, in the same coordinates as the stored
// selection offset. It pushes no undo step and shows no message; both are left to the caller. The
// mask's contents may be cropped or handed over, so callers should not use it afterwards.
BOOL CKZRView::CombineSelection(int mode, C_Image& mask, POINT offset) {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return FALSE;
    // The marquee sweep starts over with the repaint below.
    C_Image& selection = image->GetSelectionMask();
    CPoint newPosition(offset);
    if (image->GetSelectionState() != kSelectionNone) {
        CPoint position(image->GetSelectionOffset());
        // Works on a copy of the offset, which is stored only once the combine has succeeded.
        if (!selection.CombineSelectionCropped(mode, position, mask, newPosition))
            return FALSE;
        image->SetSelectionOffset(position);
        // The state follows the pixels that are left: intersecting two areas that do not touch
        // leaves none, and the selection ends. A selection that was floating would become a plain
        // mask here, so callers paste it down beforehand.
        image->SetSelectionState(HasSetPixel(selection) ? kSelectionMask : kSelectionNone);
    } else {
        // Without a selection every mode makes the new mask the selection.
        if (!mask.CropMaskToBounds(newPosition))
            return FALSE;
        // A mask without any set pixel is no longer valid after the crop, and that is treated as
        // selecting nothing.
        if (mask.IsValid()) {
            selection.Attach(mask);
            image->SetSelectionOffset(newPosition);
            image->SetSelectionState(kSelectionMask);
        } else {
            selection.Free();
            image->SetSelectionState(kSelectionNone);
        }
    }
    image->UpdateSelectionOutline();
    OnUpdateHint(nullptr, 0, nullptr);
    return TRUE;
}

// Applies the tool's opacity, then feather or anti-alias, and combines the result. The softened
// copy is made in a larger image so that the edge has room to spread outwards. If that copy cannot
// be made or softened, the mask is combined as drawn.
BOOL CKZRView::ShapeSelection(int mode, C_Image& mask, POINT offset) {
    C_WaitCursor wait;
    C_ImageViewHost& host = GetImageViewHost();
    // The shape drawn at full strength takes the tool's opacity.
    mask.ReplaceValue(255, host.GetToolOpacityByte(0) & 0xFF);
    int width = 0, height = 0;
    mask.GetSize(width, height);
    const int feather = host.GetFeather();
    C_Image grown;
    bool replaced = false;
    // Feather takes precedence: anti-alias is looked at only when the feather is 0. A 100 by 40
    // mask with feather 5 is softened in a 110 by 50 image, the shape starting at 5, 5.
    if (feather > 0) {
        if (grown.CreateGrey(width + 2 * feather, height + 2 * feather)) {
            grown.CopyRectFrom(feather, feather, -1, -1, mask, 0, 0);
            replaced = host.GetWetEdges() ? grown.SoftenMaskWeighted(feather, 0)
                                          : grown.SoftenMask(feather, false, 0);
        }
    } else if (host.GetAntiAlias()) {
        // One pixel of margin on each side is enough room for the anti-aliased edge.
        if (grown.CreateGrey(width + 2, height + 2)) {
            grown.CopyRectFrom(1, 1, -1, -1, mask, 0, 0);
            replaced = grown.AntiAliasMask();
        }
    }
    if (replaced) {
        int newWidth = 0, newHeight = 0;
        grown.GetSize(newWidth, newHeight);
        // Moves the corner out by half the growth so the shape stays where it was drawn: growing
        // from 100 to 110 shifts it left by 5. The sizes are read back from the result and not
        // assumed from the margin.
        offset.x -= (newWidth - width) / 2;
        offset.y -= (newHeight - height) / 2;
        mask.Attach(grown);
    }
    return CombineSelection(mode, mask, offset);
}

BOOL CKZRView::RectangleSelection(int x1, int y1, int x2, int y2, int mode) {
    return RectOrEllipseSelection(x1, y1, x2, y2, mode, TRUE);
}

BOOL CKZRView::EllipseSelection(int x1, int y1, int x2, int y2, int mode) {
    return RectOrEllipseSelection(x1, y1, x2, y2, mode, FALSE);
}

BOOL CKZRView::RectOrEllipseSelection(int x1, int y1, int x2, int y2, int mode, BOOL rectangle) {
    C_LayeredImage* image = BeginShapeSelection(*this, mode);
    if (!image)
        return FALSE;
    RECT rect;
    NormalizeRect(POINT{x1, y1}, POINT{x2, y2}, rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // A drag without area deselects. The undo step was already pushed, so this can be undone too.
    if (width <= 0 || height <= 0) {
        ClearSelection();
        return TRUE;
    }
    C_Image mask;
    bool drawn = mask.CreateGrey(width, height);
    if (drawn) {
        mask.ClearBits();
        // A shape one pixel wide is filled as a rectangle even when an ellipse was asked for.
        if (rectangle || width < 2)
            mask.MaskFromRect(0, 0, width, height, 255);
        else
            drawn = mask.MaskFromEllipse(0, 0, width, height) != 0;
    }
    // The corners are relative to the active layer, while the selection offset is not, so the
    // layer's position is added.
    const POINT layer = image->GetActiveLayerPosition();
    if (!drawn || !ShapeSelection(mode, mask, POINT{rect.left + layer.x, rect.top + layer.y})) {
        ShowOutOfMemory();
        return FALSE;
    }
    return TRUE;
}

BOOL CKZRView::CustomShapeSelection(int mode) {
    C_LayeredImage* image = BeginShapeSelection(*this, mode);
    if (!image)
        return FALSE;
    C_Image mask;
    RECT bounds{0, 0, 0, 0};
    // Starts as failed so that a drag that never moved, for which nothing is rendered, reaches the
    // deselect branch below with its empty bounds.
    BOOL failed = TRUE;
    if (m_dragStart.x != m_dragCurrent.x || m_dragStart.y != m_dragCurrent.y)
        GetImageViewHost().RenderSelectionShape(&mask, &bounds, m_dragStart.x, m_dragStart.y, m_dragCurrent.x,
                                                m_dragCurrent.y, &failed);
    if (failed && (bounds.right <= bounds.left || bounds.bottom <= bounds.top)) {
        // A click, or a shape that fits to nothing (a reference to a missing
        // node): nothing is selected, as with a rectangle without area.
        ClearSelection();
        return TRUE;
    }
    const POINT layer = image->GetActiveLayerPosition();
    // A failure that still reported an area is taken as running out of memory, unlike the empty
    // case above.
    if (failed || !ShapeSelection(mode, mask, POINT{bounds.left + layer.x, bounds.top + layer.y})) {
        ShowOutOfMemory();
        return FALSE;
    }
    return TRUE;
}

// Shifts the points so their smallest x and y become 0, and returns the original place in rect.
// Points (3,4), (10,6), (5,12) become (0,0), (7,2), (2,8) with rect 3, 4, 11, 13. An empty list
// gives an empty rect.
void CKZRView::NormalisePolygon(std::vector<POINT>& points, RECT& rect) {
    rect = {0, 0, 0, 0};
    if (points.empty())
        return;
    LONG minX = points[0].x, minY = points[0].y, maxX = points[0].x, maxY = points[0].y;
    for (const POINT& p : points) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    for (POINT& p : points) {
        p.x -= minX;
        p.y -= minY;
    }
    // Right and bottom are exclusive, hence the 1: the mask made from this rect has a pixel for
    // the outermost points.
    rect = {minX, minY, maxX + 1, maxY + 1};
}

BOOL CKZRView::PolygonSelection(std::vector<POINT>& points, int mode) {
    C_LayeredImage* image = BeginShapeSelection(*this, mode);
    if (!image)
        return FALSE;
    RECT rect;
    // From here on the points are relative to the mask's own corner, as the fill below needs; rect
    // keeps where that corner lies on the layer.
    NormalisePolygon(points, rect);
    if (points.size() < 2)
        return FALSE;
    C_Image mask;
    bool drawn = mask.CreateGrey(rect.right - rect.left, rect.bottom - rect.top);
    if (drawn) {
        mask.ClearBits();
        drawn = mask.FillPolygonMask(points, 255);
    }
    const POINT layer = image->GetActiveLayerPosition();
    if (!drawn || !ShapeSelection(mode, mask, POINT{rect.left + layer.x, rect.top + layer.y})) {
        ShowOutOfMemory();
        return FALSE;
    }
    return TRUE;
}

// Frees the mask and any floating pixels without pasting them and without an undo step. Callers
// that want to keep the pixels drop the selection first.
void CKZRView::ClearSelection() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    // Done while the mask still exists, since it is freed right after.
    if (image->GetSelectionState() != kSelectionNone)
        image->RedrawSelection(FALSE);
    image->GetSelectionMask().Free();
    image->GetSavedSelection().Free();
    image->SetSelectionState(kSelectionNone);
    image->UpdateSelectionOutline();
}

BOOL CKZRView::SelectNone() {
    // Pushed before clearing, because afterwards there would be no selection left to record.
    if (!PushSelectionUndo(IDS_LABEL_SELECT_NONE))
        return FALSE;
    ClearSelection();
    return TRUE;
}

void CKZRView::OnSelectionSelectNone() {
    if (!SelectNone())
        ShowOutOfMemory();
}

BOOL CKZRView::DeselectForEffect(BOOL showMessage) {
    C_LayeredImage* image = GetLayeredImage();
    if (!image || image->GetSelectionState() == kSelectionNone)
        return TRUE;
    // Pasting comes first: SelectNone alone would free the floating pixels and they would be lost
    // from the image.
    if (DropFloatingSelection() && SelectNone())
        return TRUE;
    if (showMessage)
        ShowOutOfMemory();
    return FALSE;
}

// Any earlier floating selection is pasted down before its pixels and mask are replaced. Pixels
// and mask share the one offset, so they must be aligned with each other.
BOOL CKZRView::NewFloatingSelection(POINT offset, C_Image& pixels, C_Image& mask) {
    C_LayeredImage* image = GetLayeredImage();
    if (!image || !DropFloatingSelection())
        return FALSE;
    if (!PushSelectionUndo(IDS_LABEL_DEFINE_NEW_SELECTION))
        return FALSE;
    image->SetSelectionOffset(offset);
    image->GetSavedSelection().Attach(pixels);
    image->GetSelectionMask().Attach(mask);
    image->SetSelectionState(kSelectionFloating);
    image->RedrawSelection(TRUE);
    return TRUE;
}

void CKZRView::RestoreSelectionState() {
    // Saved pixels are what tells a floating selection from a plain mask, so the state can be
    // worked out from them alone.
    if (C_LayeredImage* image = GetLayeredImage())
        image->SetSelectionState(image->GetSavedSelection().IsValid() ? 2 : 1);
}

void CKZRView::RememberSelectionMoveStart(POINT anchor) {
    C_LayeredImage* image = GetLayeredImage();
    m_selectionMoveStart = image ? image->GetSelectionOffset() : POINT{0, 0};
    m_selectionMoveAnchor = anchor;
}

void CKZRView::MoveSelectionTo(int x, int y) {
    // The position is worked out from the remembered start each time, so repeated calls during a
    // drag do not add up. With start 10, 20 and anchor 100, 100, a move to 130, 90 gives 40, 10.
    if (C_LayeredImage* image = GetLayeredImage())
        image->SetSelectionOffset(POINT{m_selectionMoveStart.x + x - m_selectionMoveAnchor.x,
                                        m_selectionMoveStart.y + y - m_selectionMoveAnchor.y});
}

BOOL CKZRView::CheckSelectionBounds(BOOL apply) {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return FALSE;
    // The result says whether any pixel is selected; with apply set, the stored state is brought
    // into line with it as well.
    const bool set = HasSetPixel(image->GetSelectionMask());
    if (apply) {
        // Floating pixels without a mask to show them would come back with
        // the next outline move.
        if (!set) {
            image->SetSelectionState(kSelectionNone);
            image->GetSavedSelection().Free();
        } else if (image->GetSelectionState() == kSelectionNone)
            image->SetSelectionState(kSelectionMask);
    }
    return set ? TRUE : FALSE;
}

void CKZRView::AdjustOffsetForGrowth(POINT& offset, const C_Image& oldImage, const C_Image& newImage) {
    int oldWidth = 0, oldHeight = 0, newWidth = 0, newHeight = 0;
    if (oldImage.IsValid())
        oldImage.GetSize(oldWidth, oldHeight);
    if (newImage.IsValid())
        newImage.GetSize(newWidth, newHeight);
    // Integer division rounds toward zero, growing or shrinking alike.
    offset.x -= (newWidth - oldWidth + 1) / 2;
    // An odd growth is rounded up: growing by 2 moves the corner by 1, growing by 3 moves it by 2.
    offset.y -= (newHeight - oldHeight + 1) / 2;
}

BOOL CKZRView::CopyFromLayer(BOOL& memoryFailure) {
    // Cleared up front so the caller can tell running out of memory from a copy that did not
    // happen for another reason.
    memoryFailure = FALSE;
    return FloatSelectionEx(FALSE, memoryFailure);
}

BOOL CKZRView::CutFromLayer(BOOL& memoryFailure) {
    memoryFailure = FALSE;
    return FloatSelectionEx(TRUE, memoryFailure);
}

// ---- Selection menu operations ----

void CKZRView::SelectAll() {
    CombineWholeLayer(*this, kCombineNew);
}

void CKZRView::InvertSelection() {
    CombineWholeLayer(*this, kCombineInvert);
}

void CKZRView::SoftenOrAntiAliasSelection(UINT labelId, int padX, int padY) {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    C_WaitCursor wait;
    if (!DropFloatingSelection()) {
        ShowOutOfMemory();
        return;
    }
    C_Image& mask = image->GetSelectionMask();
    if (!mask.IsValid())
        return;
    int width = 0, height = 0;
    mask.GetSize(width, height);
    C_Image work;
    // The pad is added on both sides: with pads of 1, a 100 by 40 mask is worked on at 102 by 42.
    bool done = work.CreateGrey(width + 2 * padX, height + 2 * padY);
    if (done) {
        work.CopyRectFrom(padX, padY, -1, -1, mask, 0, 0);
        if (labelId == IDS_LABEL_ANTI_ALIAS_SELECTION)
            done = work.AntiAliasMask();
        else if (labelId == IDS_LABEL_SOFTEN_SELECTION)
            done = work.SmoothMask();
        else
            done = false;
    }
    // The undo step is pushed only after the work image is ready and before the mask changes, so a
    // failure leaves the mask as it was.
    if (!done || !PushSelectionUndo(labelId)) {
        ShowOutOfMemory();
        return;
    }
    image->RedrawSelection(FALSE);
    POINT offset = image->GetSelectionOffset();
    // Must run before the attach, while the mask still has its old size to compare with.
    AdjustOffsetForGrowth(offset, mask, work);
    mask.Attach(work);
    image->SetSelectionOffset(offset);
    image->RedrawSelection(TRUE);
}

void CKZRView::PasteSelectionToLayer() {
    C_LayeredImage* image = GetLayeredImage();
    if (image && image->GetSelectionState() == kSelectionFloating && !DropFloatingSelection())
        ShowOutOfMemory();
}

void CKZRView::CopySelectionToEditor() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image || !image->GetSelectionMask().IsValid())
        return;
    C_Image copy;
    // The new document gets its own copy, so the selection here stays as it is.
    if (!copy.Copy(&image->GetSelectionMask())) {
        ShowOutOfMemory();
        return;
    }
    GetImageViewHost().NewSelectionDocument(&copy);
}

void CKZRView::GetSelectionFromEditor() {
    int fit = 0;
    C_Image* picked = GetImageViewHost().SelectOpenImage(fit);
    C_LayeredImage* image = GetLayeredImage();
    if (!image || !picked || !picked->IsValid())
        return;
    C_WaitCursor wait;
    C_Image grey;
    bool done = grey.Copy(picked) && grey.ConvertToGrey();
    // With fit set, the picked image is stretched to the canvas, so it covers all of it from the
    // 0, 0 offset given below. Otherwise it keeps its own size at that corner.
    if (done && fit) {
        int width = 0, height = 0, canvasWidth = 0, canvasHeight = 0;
        grey.GetSize(width, height);
        image->GetCanvasDimensions(canvasWidth, canvasHeight);
        if (width != canvasWidth || height != canvasHeight)
            done = grey.Resize(canvasWidth, canvasHeight) != FALSE;
    }
    if (!done || !PushSelectionUndo(IDS_LABEL_SELECTION_FROM_EDITOR)) {
        ShowOutOfMemory();
        return;
    }
    image->RedrawSelection(FALSE);
    // A floating selection's pixels go with it: state 1 has none.
    image->GetSavedSelection().Free();
    image->GetSelectionMask().Attach(grey);
    image->SetSelectionOffset(POINT{0, 0});
    image->SetSelectionState(kSelectionMask);
    image->RedrawSelection(TRUE);
}
