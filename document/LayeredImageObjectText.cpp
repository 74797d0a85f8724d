// Text objects of the layered image turned into other objects: Convert Text
// to Curves as a whole (one step of kind 36) or into one shape per character,
// Fit Text to Curve and breaking a fitted text apart (kind 37 each). The new
// objects take the places of the ones they replace, so undo puts the old
// ones back exactly there.

#include <algorithm>
#include <memory>
#include <vector>

#include "document/LayeredImage.h"
#include "objects/TextObject.h"
#include "resources/ids/DocumentIds.h"

namespace {

// The object's place: its layer and index there (as last recorded).
struct Place {
    // Minus one is also what RecordSelectedObjectPlaces stores for an object it finds in no layer.
    int layer = -1;
    int index = -1;
};

// Reads the place stored in the object and does not search the layers, so the answer is only as
// fresh as the last SetOwner, CopyOwner or RecordSelectedObjectPlaces. Callers that go on to edit
// a layer by index record the places first.
Place PlaceOf(const C_VectorObject& object) {
    Place p;
    object.GetOwner(&p.layer, &p.index);
    return p;
}

// Every child of the group as a top-level object.
std::vector<C_VectorObject*> ChildrenOf(C_VectorObject& group) {
    // Only the parent links are cleared; the group still lists the objects. The caller must empty
    // it with RemoveAll(FALSE) once the layer has them, or group and layer would both hold them.
    std::vector<C_VectorObject*> children;
    for (int i = 0; i < group.GetCount(); ++i) {
        children.push_back(group.GetChild(i));
        children.back()->SetParent(nullptr);
    }
    return children;
}

RECT UnionOf(const RECT& a, const RECT& b) {
    CRect r;
    r.UnionRect(a, b);
    return r;
}

}  // namespace

// ---- Convert text to curves --------------------------------------------------------------

BOOL C_LayeredImage::CanConvertTextToCurvesAsAWhole() {
    if (!m_pSelectedObjects || !m_pSelectedObjects->IsSingleOfType(kObjectKindText))
        return FALSE;
    // The query has a side effect: a running object edit is ended here, so that the command starts
    // from a settled object.
    FinishObjectEdit();
    return TRUE;
}

void C_LayeredImage::DoConvertTextToCurvesAsAWhole() {
    C_LayeredImageHost& host = GetLayeredImageHost();
    C_VectorObject* selection = m_pSelectedObjects.get();
    if (!selection || !selection->IsSingleOfType(kObjectKindText))
        return;
    // The stored index may be stale after other edits, and SetAt below writes to exactly that
    // slot.
    RecordSelectedObjectPlaces();
    C_VectorObject* text = selection->GetChild(0);
    const Place at = PlaceOf(*text);
    C_ImageLayer* layer = GetLayer(at.layer);
    // The curves are built before the undo record and the layer are touched, so running out of
    // memory here leaves the document as it was.
    std::unique_ptr<C_VectorObject> curves(text->CreateCurvesCopy());
    if (!layer || !curves) {
        host.ShowOutOfMemoryMessage();
        return;
    }
    // The curves stand for the text in the same slot, so they carry its layer and index.
    curves->CopyOwner(text);
    SetUndoLabel(IDS_LABEL_TEXT_TO_CURVES, 0);
    // The record keeps the text from here on.
    if (!PushUndoObjectsConverted(text)) {
        host.ShowOutOfMemoryMessage();
        return;
    }
    // The text can still be read after the push because the record holds it. Both areas are
    // joined, as the outlines need not cover the same pixels as the text did.
    const RECT area = UnionOf(text->GetInvalidRect(), curves->GetInvalidRect());
    C_VectorObject* made = curves.release();
    // One object replaces one, so no other index in the layer moves.
    layer->SetAt(at.index, made);
    SelectOnly({made});
    InvalidateRectNotify(area.left, area.top, area.right, area.bottom, TRUE);
    RefreshObjectsPage();
}

BOOL C_LayeredImage::CanConvertTextToCharacters() {
    if (!m_pSelectedObjects || !m_pSelectedObjects->IsSingleOfType(kObjectKindText))
        return FALSE;
    C_VectorObject* text = m_pSelectedObjects->GetChild(0);
    // The text gives up its own slot, so five characters need room for only four more objects. A
    // text without convertible characters is refused.
    const int characters = text->CountConvertibleChars();
    RecordSelectedObjectPlaces();
    C_ImageLayer* layer = GetLayer(PlaceOf(*text).layer);
    if (characters < 1 || !layer || !layer->Reserve(characters - 1))
        return FALSE;
    FinishObjectEdit();
    return TRUE;
}

void C_LayeredImage::DoConvertTextToCurvesIndividualCharacters() {
    C_LayeredImageHost& host = GetLayeredImageHost();
    C_VectorObject* selection = m_pSelectedObjects.get();
    if (!selection || !selection->IsSingleOfType(kObjectKindText))
        return;
    RecordSelectedObjectPlaces();
    auto* text = static_cast<C_TextObject*>(selection->GetChild(0));
    const Place at = PlaceOf(*text);
    C_ImageLayer* layer = GetLayer(at.layer);
    std::unique_ptr<C_VectorObject> characters(text->ConvertToCharacterShapes());
    // Room is secured before the undo step is pushed, because the InsertAt calls further down have
    // no way back if they fail.
    if (!layer || !characters || characters->GetCount() == 0 || !layer->Reserve(characters->GetCount())) {
        host.ShowOutOfMemoryMessage();
        return;
    }
    // Must come before the push, since the record keeps these places.
    characters->SetChildrenOwner(at.layer, at.index);
    SetUndoLabel(IDS_LABEL_TEXT_TO_CHARACTERS, 0);
    // The record keeps the text and the characters' places.
    if (!PushUndoObjectsReplaced(text, characters.get(), TRUE)) {
        host.ShowOutOfMemoryMessage();
        return;
    }
    const RECT area = text->GetInvalidRect();
    // Has to run while the selection still contains the text; after RemoveAll there would be
    // nothing left to redraw.
    RedrawSelectedObjects();
    selection->RemoveAll(FALSE);
    layer->RemoveAt(at.index);
    const std::vector<C_VectorObject*> made = ChildrenOf(*characters);
    // With the text at index 3 and four characters, the new objects land at 3, 4, 5 and 6, and
    // what stood at 4 moves up to 7. The characters keep their order.
    for (std::size_t i = 0; i < made.size(); ++i)
        layer->InsertAt(at.index + static_cast<int>(i), made[i]);
    // Emptied without deleting, so that the group's end does not take the objects the layer now
    // holds.
    characters->RemoveAll(FALSE);
    SelectOnly(made);
    InvalidateRectNotify(area.left, area.top, area.right, area.bottom, TRUE);
    RefreshObjectsPage();
}

// ---- Fit text to curve -------------------------------------------------------------------

BOOL C_LayeredImage::CanFitTextToCurve() {
    C_VectorObject* selection = m_pSelectedObjects.get();
    if (!selection)
        return FALSE;
    // One command serves both directions: a fitted text is broken apart, while other selections
    // have to qualify for fitting. Breaking puts two objects where one was, hence room for one
    // more.
    if (selection->IsFittedText()) {
        RecordSelectedObjectPlaces();
        C_ImageLayer* layer = GetLayer(PlaceOf(*selection->GetChild(0)).layer);
        if (!layer || !layer->Reserve(1))
            return FALSE;
    } else if (!selection->CanFitTextToCurve()) {
        return FALSE;
    }
    FinishObjectEdit();
    return TRUE;
}

void C_LayeredImage::DoFitTextToCurve() {
    C_LayeredImageHost& host = GetLayeredImageHost();
    C_VectorObject* selection = m_pSelectedObjects.get();
    if (!selection)
        return;
    if (selection->IsFittedText()) {
        // Break it into the curve and the straight text, where it was.
        RecordSelectedObjectPlaces();
        C_VectorObject* fitted = selection->GetChild(0);
        const Place at = PlaceOf(*fitted);
        C_ImageLayer* layer = GetLayer(at.layer);
        // The parts are made while the fitted text is still in its layer, so each failure up to
        // the push can return without restoring anything.
        std::unique_ptr<C_VectorObject> parts = selection->SeparateFittedText();
        if (!layer || !parts || !layer->Reserve(parts->GetCount())) {
            host.ShowOutOfMemoryMessage();
            return;
        }
        parts->SetChildrenOwner(at.layer, at.index);
        SetUndoLabel(IDS_LABEL_BREAK_FITTED_TEXT, 0);
        if (!PushUndoObjectsReplaced(fitted, parts.get(), TRUE)) {
            host.ShowOutOfMemoryMessage();
            return;
        }
        const RECT area = fitted->GetInvalidRect();
        RedrawSelectedObjects();
        // The selection lets go of the fitted text before the layer does; the undo record keeps
        // the object alive.
        selection->RemoveAll(FALSE);
        layer->RemoveAt(at.index);
        const std::vector<C_VectorObject*> made = ChildrenOf(*parts);
        for (std::size_t i = 0; i < made.size(); ++i)
            layer->InsertAt(at.index + static_cast<int>(i), made[i]);
        parts->RemoveAll(FALSE);
        SelectOnly(made);
        InvalidateRectNotify(area.left, area.top, area.right, area.bottom, TRUE);
        RefreshObjectsPage();
        return;
    }
    if (!selection->CanFitTextToCurve())
        return;
    RecordSelectedObjectPlaces();
    // Puts the object with the lower place first; child 0 gives the fitted text its owner below.
    selection->SortChildren();
    std::unique_ptr<C_VectorObject> fitted = selection->FitTextToCurve();
    if (!fitted) {
        host.ShowOutOfMemoryMessage();
        return;
    }
    // The fitted text takes the lower of the two places.
    fitted->CopyOwner(selection->GetChild(0));
    const Place at = PlaceOf(*fitted);
    SetUndoLabel(IDS_LABEL_FIT_TEXT_TO_CURVE, 0);
    // The record keeps the two selected objects.
    if (!PushUndoObjectsReplaced(fitted.get(), selection, FALSE)) {
        host.ShowOutOfMemoryMessage();
        return;
    }
    RedrawSelectedObjects();
    RECT area = selection->GetInvalidRect();
    // Out of their layers, highest place first.
    std::vector<Place> places;
    // The places are copied out before any removal. With objects at 2 and 5 of one layer, taking
    // out 5 first leaves 2 valid; taking out 2 first would turn 5 into 4 and remove the wrong
    // object.
    for (int i = 0; i < selection->GetCount(); ++i)
        places.push_back(PlaceOf(*selection->GetChild(i)));
    std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
        return a.layer != b.layer ? a.layer > b.layer : a.index > b.index;
    });
    for (const Place& p : places)
        GetLayer(p.layer)->RemoveAt(p.index);
    selection->RemoveAll(FALSE);
    C_VectorObject* made = fitted.release();
    // The index still holds after the removals, because it is the lower of the two places and
    // nothing below it was taken out.
    GetLayer(at.layer)->InsertAt(at.index, made);
    area = UnionOf(area, made->GetInvalidRect());
    SelectOnly({made});
    InvalidateRectNotify(area.left, area.top, area.right, area.bottom, TRUE);
    RefreshObjectsPage();
}
