// New vector objects of the layered image: the add pattern every creating
// command ends with, the drawing tools' line, shape and text objects, objects
// from the current path and from the selection, the objects' outlines merged
// into the path, and a floating selection made from the selected objects.

#include <memory>
#include <new>
#include <vector>

#include "document/LayeredImage.h"
#include "document/TextToolSettings.h"
#include "objects/ImageObject.h"
#include "objects/ObjectAppearanceHost.h"
#include "objects/ShapeObject.h"
#include "objects/TextObject.h"
#include "resources/StringTable.h"
#include "resources/ids/DocumentIds.h"

namespace {

// The side of the drawing colours a text's colour is: the foreground unless
// it is the background colour alone.
BOOL IsForegroundColor(COLORREF color) {
    // The host is fetched on each call and may be absent. Without one there are no drawing colours
    // to compare with, so the text counts as foreground.
    C_ObjectAppearanceHost* host = GetObjectAppearanceHost();
    if (!host)
        return TRUE;
    COLORREF foreground = 0, background = 0;
    host->GetCurrentColors(foreground, background);
    // A tie goes to the foreground: when foreground and background are both black, black text
    // gives TRUE. A colour that matches neither side gives TRUE as well. FALSE needs a match with
    // the background and a mismatch with the foreground.
    return color == background && color != foreground ? FALSE : TRUE;
}

// The text settings as the text object's font.
FontSpec FontOf(const TextToolSettings& settings) {
    FontSpec font;
    font.faceName = settings.fontName;
    font.pointSize = settings.size;
    // The conditional turns each setting into exactly TRUE or FALSE, so the font never carries
    // another non-zero value.
    font.bold = settings.bold ? TRUE : FALSE;
    font.italic = settings.italic ? TRUE : FALSE;
    font.underline = settings.underline ? TRUE : FALSE;
    font.strikeOut = settings.strikeOut ? TRUE : FALSE;
    // The tool's 0 left, 1 centre, 2 right as the object's alignment bits.
    font.alignment = settings.align == 1 ? 1 : settings.align == 2 ? 2 : 0;
    return font;
}

}  // namespace

// ---- The add pattern ----------------------------------------------------------------

BOOL C_LayeredImage::AddNewObject(std::unique_ptr<C_VectorObject> object, int labelId) {
    // Takes ownership of the object. On each early return the unique_ptr still holds it and
    // deletes it, so callers have nothing to clean up. A null object, no active layer, no
    // selection object and no room all end in the same memory message.
    C_LayeredImageHost& host = GetLayeredImageHost();
    C_ImageLayer* layer = GetActiveLayer();
    C_VectorObject* selection = GetObjectSelection();
    if (!object || !layer || !selection || !HasObjectRoom(1)) {
        host.ShowOutOfMemoryMessage();
        return FALSE;
    }
    // The label is set before the undo step is pushed, and the step before the layer is touched. A
    // failed push therefore returns with the layer's objects unchanged.
    SetUndoLabel(labelId, 0);
    if (!PushUndoObjectsAdded()) {
        host.ShowOutOfMemoryMessage();
        return FALSE;
    }
    // The raw pointer is kept because release() empties the unique_ptr, while the object is still
    // needed for its owner, its redraw and the selection.
    C_VectorObject* added = object.get();
    // Room was made above, so the append cannot fail.
    layer->Add(object.release());
    // The owner record is the layer's index plus the object's index in that layer. Add appends, so
    // the index is count minus one, which is only right after the Add: a third object gets index
    // 2.
    added->SetOwner(m_activeLayer, layer->GetCount() - 1);
    const RECT bounds = added->GetInvalidRect();
    InvalidateRectNotify(bounds.left, bounds.top, bounds.right, bounds.bottom, TRUE);
    // While a node edit is running, the edited object stays the selected one and the new object is
    // added unselected. Otherwise the new object becomes the whole selection.
    SelectOnly({m_nodeEditing && m_pNodeEdited ? m_pNodeEdited : added});
    RefreshObjectsPage();
    return TRUE;
}

// Replaces the whole selection with the given objects. Null entries are skipped, and an empty list
// just clears the selection. It pushes no undo step itself.
void C_LayeredImage::SelectOnly(const std::vector<C_VectorObject*>& objects) {
    C_VectorObject* selection = GetObjectSelection();
    if (!selection)
        return;
    // The redraw runs twice, here for the objects about to be deselected and at the end for the
    // newly selected ones. Dropping this one would leave the old selection's marks on screen.
    RedrawSelectedObjects();
    selection->RemoveAll(FALSE);
    for (C_VectorObject* object : objects) {
        if (object && !selection->InsertChild(object)) {
            // A failed insert does not leave a partial selection. It is emptied again, and the
            // bounds and redraw below then run on the empty selection.
            selection->RemoveAll(FALSE);
            GetLayeredImageHost().ShowOutOfMemoryMessage();
            break;
        }
    }
    selection->UpdateBounds();
    RedrawSelectedObjects();
}

// ---- The drawing tools' objects -------------------------------------------------------

void C_LayeredImage::NewLineObject(POINT start, POINT end, int lineWidth, BOOL antiAlias, BOOL leftButton) {
    // The nothrow form gives null instead of throwing, so a failed allocation and a failed SetLine
    // share one message. The half-built line is deleted on return, before anything reaches the
    // layer.
    std::unique_ptr<C_ShapeObject> line(new (std::nothrow) C_ShapeObject);
    if (!line || !line->SetLine(start, end, leftButton, lineWidth, antiAlias)) {
        GetLayeredImageHost().ShowOutOfMemoryMessage();
        return;
    }
    AddNewObject(std::move(line), IDS_LABEL_NEW_LINE_OBJECT);
}

// Follows the same course as the line: build the object completely, then hand it to AddNewObject,
// which does the undo step, the layer insert and the selection.
void C_LayeredImage::NewShapeObject(const RECT& rect, int lineWidth, BOOL filled, BOOL antiAlias,
                                    int shapeKind, BOOL leftButton) {
    std::unique_ptr<C_ShapeObject> shape(new (std::nothrow) C_ShapeObject);
    if (!shape || !shape->SetShape(rect, shapeKind, leftButton, lineWidth, filled, antiAlias)) {
        GetLayeredImageHost().ShowOutOfMemoryMessage();
        return;
    }
    AddNewObject(std::move(shape), IDS_LABEL_NEW_SHAPE_OBJECT);
}

void C_LayeredImage::NewTextObject(const std::string& text, const TextToolSettings& settings, COLORREF color,
                                   BOOL antiAlias, POINT offset) {
    std::unique_ptr<C_TextObject> object(new (std::nothrow) C_TextObject);
    const FontSpec font = FontOf(settings);
    // The text is laid out from the origin (0, 0) and only then shifted by the offset, so the
    // offset counts from wherever that layout places the text.
    POINT origin{0, 0};
    if (!object ||
        !object->SetTextAndFont(&origin, text.c_str(), &font, antiAlias, IsForegroundColor(color))) {
        GetLayeredImageHost().ShowOutOfMemoryMessage();
        return;
    }
    object->MoveBy(offset.x, offset.y);
    AddNewObject(std::move(object), IDS_LABEL_NEW_TEXT_OBJECT);
}

// ---- Objects and the current path -------------------------------------------------------

BOOL C_LayeredImage::CanNewObjectFromPath() {
    // The query has a side effect: when it answers TRUE it first ends the running object edit. The
    // tests come before that, so a FALSE answer leaves the edit alone.
    if (!m_pPath || !m_pPath->HasSubPaths() || !HasObjectRoom(1))
        return FALSE;
    FinishObjectEdit();
    return TRUE;
}

void C_LayeredImage::NewObjectFromPath() {
    // The path is tested again because this can be called without the query. Room is not tested
    // here, as AddNewObject does that itself.
    if (!m_pPath || !m_pPath->HasSubPaths())
        return;
    std::unique_ptr<C_ShapeObject> shape(new (std::nothrow) C_ShapeObject);
    // Only a plain pointer is passed, so m_pPath keeps its path after the object is made.
    if (!shape || !shape->SetOutline(m_pPath.get(), TRUE)) {
        GetLayeredImageHost().ShowOutOfMemoryMessage();
        return;
    }
    AddNewObject(std::move(shape), IDS_LABEL_OBJECT_FROM_PATH);
}

// Needs at least one selected object. As with the path query, the edit is ended only when the
// answer is TRUE.
BOOL C_LayeredImage::CanMergeObjectsToPath() {
    if (!m_pSelectedObjects || m_pSelectedObjects->GetCount() == 0)
        return FALSE;
    FinishObjectEdit();
    return TRUE;
}

void C_LayeredImage::MergeObjectsToPath() {
    C_LayeredImageHost& host = GetLayeredImageHost();
    if (!m_pSelectedObjects || m_pSelectedObjects->GetCount() == 0)
        return;
    // The result is built in a separate path, so every failure up to the undo step leaves the
    // current path as it was.
    std::unique_ptr<C_CompoundPath> merged = m_pSelectedObjects->MergeOutlinesToPath();
    if (!merged) {
        host.ShowOutOfMemoryMessage();
        return;
    }
    // The path keeps what it had, after the outlines.
    for (C_BezierPath* sub = m_pPath ? m_pPath->GetFirstSubPath() : nullptr; sub; sub = sub->GetNext()) {
        // Sub-paths are cloned rather than moved, because the current path must still be whole
        // when PushUndoPath runs below.
        C_BezierPath* copy = sub->Clone();
        if (!copy) {
            host.ShowOutOfMemoryMessage();
            return;
        }
        merged->AddSubPath(copy);
    }
    SetUndoLabel(IDS_LABEL_OBJECTS_MERGED_TO_PATH, 0);
    // The undo step has to come before TakeFrom overwrites the path. GetPath must also succeed
    // first: m_pPath may have been null so far, which the loop above allows for, and it is
    // dereferenced next.
    if (!PushUndoPath(nullptr) || !GetPath()) {
        host.ShowOutOfMemoryMessage();
        return;
    }
    m_pPath->TakeFrom(*merged);
    NotifyViews(1, 0, nullptr);
}

// ---- Objects and the selection -------------------------------------------------------------

BOOL C_LayeredImage::CanNewObjectFromSelection() {
    // Only a mask selection or a floating one can become an object. NewObjectFromSelection handles
    // the same two states and returns silently in any other.
    if (!HasObjectRoom(1) || (m_selectionState != kSelectionMask && m_selectionState != kSelectionFloating))
        return FALSE;
    FinishObjectEdit();
    return TRUE;
}

void C_LayeredImage::NewObjectFromSelection() {
    C_LayeredImageHost& host = GetLayeredImageHost();
    C_Image pixels, mask;
    POINT at{0, 0};
    if (m_selectionState == kSelectionMask) {
        RECT placement{0, 0, 0, 0};
        // Shows "nothing selected" or the memory message itself.
        if (ExtractSelectedLayerPixels(m_activeLayer, pixels, mask, &placement, nullptr, TRUE, TRUE) != 0)
            return;
        // The placement is relative to the layer, so the layer's position is added to get image
        // coordinates. A layer at (5, 7) with a placement starting at (10, 2) puts the object at
        // (15, 9).
        const POINT position = GetActiveLayerPosition();
        at = {position.x + placement.left, position.y + placement.top};
    } else if (m_selectionState == kSelectionFloating) {
        // The picture is handed over cropped to its mask, its place advanced by the crop.
        CRect box;
        if (!m_floatingPixels.IsValid() || !m_selectionMask.GetMaskBounds(box)) {
            host.ShowMessageBox(LoadStr(IDS_NOTHING_SELECTED), kBoxOk | kBoxIconExclamation);
            return;
        }
        // Cropping is done on copies, so the floating selection itself stays intact. Pixels and
        // mask are cut to the same box and so remain aligned with each other.
        if (!pixels.Copy(&m_floatingPixels) || !mask.Copy(&m_selectionMask) || !pixels.CropToRect(box) ||
            !mask.CropToRect(box)) {
            host.ShowOutOfMemoryMessage();
            return;
        }
        at = {m_selectionOffset.x + box.left, m_selectionOffset.y + box.top};
    } else {
        return;
    }
    std::unique_ptr<C_ImageObject> object(new (std::nothrow) C_ImageObject);
    if (!object || !object->SetPicture(at.x, at.y, &pixels, &mask, TRUE)) {
        host.ShowOutOfMemoryMessage();
        return;
    }
    AddNewObject(std::move(object), IDS_LABEL_OBJECT_FROM_SELECTION);
}

// Unlike the other queries here, this one does not end a running object edit.
BOOL C_LayeredImage::CanSelectionFromObject() {
    return m_pSelectedObjects && m_pSelectedObjects->GetCount() > 0 ? TRUE : FALSE;
}

void C_LayeredImage::SelectionFromObject() {
    C_LayeredImageHost& host = GetLayeredImageHost();
    C_VectorObject* selection = m_pSelectedObjects.get();
    if (!selection || selection->GetCount() == 0)
        return;
    // The union of the rendered images (a group's: its bounds).
    CRect area;
    for (int i = 0; i < selection->GetCount(); ++i) {
        const C_VectorObject* object = selection->GetChild(i);
        area.UnionRect(area, object->IsLeaf() ? object->GetImageRect() : object->GetBounds());
    }
    // Objects that cover no area end the command silently, before any image is created with a zero
    // width or height.
    if (area.IsRectEmpty())
        return;
    const int width = area.right - area.left, height = area.bottom - area.top;
    C_Image pixels, mask;
    if (!pixels.Create(width, height, true, nullptr, 0) || !mask.CreateGrey(width, height)) {
        host.ShowOutOfMemoryMessage();
        return;
    }
    // Both images start at zero, so the mask bounds taken later come from what the objects draw
    // and not from leftover memory.
    pixels.FillBits(0);
    mask.FillBits(0);
    // Each object blends with its own opacity and blend mode.
    for (int i = 0; i < selection->GetCount(); ++i)
        selection->GetChild(i)->Composite(&pixels, &mask, &area, 1, 0);
    // The uncropped area is the fallback: if the mask turns out empty, the images keep their full
    // size and this origin stands. Otherwise an area at (10, 20) with a box starting at (3, 4)
    // gives an origin of (13, 24).
    POINT origin{area.left, area.top};
    CRect box;
    if (mask.GetMaskBounds(box)) {
        if (!pixels.CropToRect(box) || !mask.CropToRect(box)) {
            host.ShowOutOfMemoryMessage();
            return;
        }
        origin = {area.left + box.left, area.top + box.top};
    }
    SetUndoLabel(IDS_LABEL_SELECTION_FROM_OBJECT, 0);
    // The previous selection must be recorded before the members below are replaced. Everything
    // that can fail has been done by now, so a failure up to here leaves the selection unchanged.
    if (!PushUndoSelection(nullptr, nullptr)) {
        host.ShowOutOfMemoryMessage();
        return;
    }
    m_floatingPixels.Attach(pixels);
    m_selectionMask.Attach(mask);
    m_selectionOffset = origin;
    // The state is switched only after pixels, mask and offset are in place, since together they
    // describe the floating selection. The redraw and outline update then work from the complete
    // set.
    SetSelectionState(kSelectionFloating);
    InvalidateAll();
    UpdateSelectionOutline();
}
