// C_ObjectEditor: new objects and objects made from others. The appending
// edits (the drawing tools' line, shape and text, Paste as a New Object,
// Open Clip Art) put one object on top of the current layer; Save Clip Art
// writes the selected object; the text conversions and Fit Text to Curve put
// their results where the objects they replace stood.

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "common/Settings.h"
#include "formats/FormatResults.h"
#include "objects/ObjectArray.h"
#include "objects/ObjectKind.h"
#include "objects/ShapeObject.h"
#include "objects/TextObject.h"
#include "objects/VectorObject.h"
#include "objects/editor/ObjectCanvas.h"
#include "objects/editor/ObjectEditor.h"
#include "objects/editor/ObjectEditorFrame.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/DocumentIds.h"

namespace {

// The layer the object's owner names.
C_ObjectArray* OwnerLayer(C_ObjectCanvas* document, const C_VectorObject& object) {
    int layer = -1, index = -1;
    object.GetOwner(&layer, &index);
    return document ? document->GetLayer(layer) : nullptr;
}

// The place within its layer that the object's owner names. It is read back from the object, so
// the owner must have been set or copied first; -1 remains if GetOwner writes nothing.
int OwnerIndex(const C_VectorObject& object) {
    int layer = -1, index = -1;
    object.GetOwner(&layer, &index);
    return index;
}

}  // namespace

// ---- Appending edits ---------------------------------------------------------------------

BOOL C_ObjectEditor::AppendObject(std::unique_ptr<C_VectorObject> object, UINT labelId) {
    // Last step shared by the appending edits. The object is owned by the parameter until it is
    // released to the layer, so each early return frees it and leaves the layer as it was. A null
    // object gets the out-of-memory message, which lets callers pass on a failed clone unchecked.
    C_ObjectEditorFrame& frame = GetObjectEditorFrame();
    if (!object || !m_pDocument || !HasRoom(1)) {
        frame.ShowOutOfMemoryMessage();
        return FALSE;
    }
    SetUndoLabel(labelId);
    // The undo record is pushed before the layer changes, so a failure here has nothing to roll
    // back.
    if (!PushAppendRecord()) {
        frame.ShowOutOfMemoryMessage();
        return FALSE;
    }
    const int current = m_pDocument->GetCurrentLayerIndex();
    C_ObjectArray* layer = m_pDocument->GetLayer(current);
    // Ownership leaves the smart pointer only after the last exit that can fail; from the
    // insertion on, the layer holds the object.
    C_VectorObject* added = object.release();
    layer->InsertAfter(layer->GetCount() - 1, added);  // the room was reserved above
    // The count is read again after the insertion, so it already includes the new object. With 4
    // objects before, the insertion goes after index 3 and the owner index is 4; on an empty layer
    // the two values are -1 and 0.
    added->SetOwner(current, layer->GetCount() - 1);
    RedrawSelection();
    SelectOnly({added});
    InvalidateSelection();
    return TRUE;
}

BOOL C_ObjectEditor::AddLineObject(POINT start, POINT end, BOOL leftButton, int lineWidth, BOOL antiAlias) {
    std::unique_ptr<C_ShapeObject> line(new (std::nothrow) C_ShapeObject);
    // The nothrow new gives null instead of throwing, so the null test has to come before SetLine.
    // If SetLine fails, the unfinished object is freed on return.
    if (!line || !line->SetLine(start, end, leftButton, lineWidth, antiAlias)) {
        GetObjectEditorFrame().ShowOutOfMemoryMessage();
        return FALSE;
    }
    return AppendObject(std::move(line), IDS_LABEL_NEW_LINE_OBJECT);
}

BOOL C_ObjectEditor::AddShapeObject(const RECT& rect, int shapeKind, BOOL leftButton, int lineWidth,
                                    BOOL filled, BOOL antiAlias) {
    std::unique_ptr<C_ShapeObject> shape(new (std::nothrow) C_ShapeObject);
    if (!shape || !shape->SetShape(rect, shapeKind, leftButton, lineWidth, filled, antiAlias)) {
        GetObjectEditorFrame().ShowOutOfMemoryMessage();
        return FALSE;
    }
    return AppendObject(std::move(shape), IDS_LABEL_NEW_SHAPE_OBJECT);
}

// Builds the text object first and places it afterwards, because the offset for its position comes
// from SetTextAndFont. Null settings end in the same message as a failed allocation.
BOOL C_ObjectEditor::AddTextObject(const char* text, const FontSpec* settings, int x, int y, BOOL leftButton,
                                   BOOL antiAlias) {
    std::unique_ptr<C_TextObject> object(new (std::nothrow) C_TextObject);
    POINT offset{0, 0};
    if (!object || !settings || !object->SetTextAndFont(&offset, text, settings, antiAlias, leftButton)) {
        GetObjectEditorFrame().ShowOutOfMemoryMessage();
        return FALSE;
    }
    // The offset is added to the requested point: with x, y of 100, 50 and an offset of -3, 2 the
    // text is placed at 97, 52.
    object->SetPosition(x + offset.x, y + offset.y);
    return AppendObject(std::move(object), IDS_LABEL_NEW_TEXT_OBJECT);
}

BOOL C_ObjectEditor::NewTextAt(int x, int y, BOOL leftButton) {
    C_ObjectEditorFrame& frame = GetObjectEditorFrame();
    C_ObjectArray* layer = m_pDocument ? m_pDocument->GetLayer(m_pDocument->GetCurrentLayerIndex()) : nullptr;
    if (!layer)
        return FALSE;
    FontSpec font;
    frame.GetTextSettings(&font);
    const int before = layer->GetCount();
    AddTextObject(LoadStr(IDS_NEW_TEXT).c_str(), &font, x, y, leftButton, frame.GetAntiAlias());
    // Success is judged by the layer having grown, not by the return value of AddTextObject. After
    // an append the new text is the only selected object, so DoProperties works on it.
    if (layer->GetCount() <= before)
        return FALSE;
    // The user types the text on the sheet's Text page.
    DoProperties();
    return TRUE;
}

BOOL C_ObjectEditor::CanPasteAsANewObject() {
    return GetObjectEditorFrame().GetObjectClipboard() && HasRoom(1) ? TRUE : FALSE;
}

void C_ObjectEditor::DoPasteAsANewObject() {
    if (!CanPasteAsANewObject())
        return;
    C_ObjectEditorFrame& frame = GetObjectEditorFrame();
    if (!frame.HasMainWindow()) {
        frame.ShowOutOfMemoryMessage();
        return;
    }
    const C_VectorObject* source = frame.GetObjectClipboard();
    // A clone is appended and the clipboard keeps its own object, so the same object can be pasted
    // again.
    AppendObject(std::unique_ptr<C_VectorObject>(source->Clone()), IDS_LABEL_OBJECT_PASTED);
}

// ---- Clip-art files ----------------------------------------------------------------------

BOOL C_ObjectEditor::CanOpenClipArt() {
    return HasRoom(1);
}

void C_ObjectEditor::DoOpenClipArt() {
    if (!CanOpenClipArt())
        return;
    C_ObjectEditorFrame& frame = GetObjectEditorFrame();
    // Opening and saving share this setting, so the dialog starts from the file name last stored
    // by either command.
    std::string fileName = ReadSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_ART_IO_FILE_NAME, "");
    if (!frame.ChooseClipArtFile(TRUE, IDS_OPEN_CLIP_ART, IDS_CLIP_ART_EXTENSION, IDS_CLIP_ART_FILTER,
                                 fileName))
        return;
    int result = FMT_OK;
    // This local object serves only to call LoadClipArt; the object read from the file is a
    // separate one that the smart pointer owns.
    C_VectorObject reader;
    std::unique_ptr<C_VectorObject> object(reader.LoadClipArt(fileName, &result));
    if (result != FMT_OK) {
        // Whatever was read is freed before the message is shown. The result code doubles as the
        // string id of its warning text.
        object.reset();
        frame.ShowWarningMessage(LoadStr(static_cast<UINT>(result)));
        return;
    }
    // Reached only after a successful read, so a file that fails to load does not replace the
    // remembered name.
    WriteSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_ART_IO_FILE_NAME, fileName);
    AppendObject(std::move(object), IDS_LABEL_CLIP_ART_READ);
}

BOOL C_ObjectEditor::CanSaveClipArt() {
    return m_pSelection->IsSingleTopLevel();
}

void C_ObjectEditor::DoSaveClipArt() {
    if (!CanSaveClipArt())
        return;
    C_ObjectEditorFrame& frame = GetObjectEditorFrame();
    std::string fileName = ReadSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_ART_IO_FILE_NAME, "");
    if (!frame.ChooseClipArtFile(FALSE, IDS_SAVE_CLIP_ART, IDS_CLIP_ART_EXTENSION, IDS_CLIP_ART_FILTER,
                                 fileName))
        return;
    // Kept even when the write fails.
    WriteSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_ART_IO_FILE_NAME, fileName);
    // CanSaveClipArt has made sure of a single top-level object, so child 0 is the whole
    // selection.
    const int result = m_pSelection->GetChild(0)->SaveClipArt(fileName);
    if (result != FMT_OK)
        frame.ShowWarningMessage(LoadStr(static_cast<UINT>(result)));
}

// ---- Text to curves ----------------------------------------------------------------------

BOOL C_ObjectEditor::CanConvertTextToCurvesAsAWhole() {
    return m_pSelection->IsSingleOfType(kObjectKindText);
}

void C_ObjectEditor::DoConvertTextToCurvesAsAWhole() {
    if (!CanConvertTextToCurvesAsAWhole())
        return;
    C_ObjectEditorFrame& frame = GetObjectEditorFrame();
    C_VectorObject* text = m_pSelection->GetChild(0);
    int position = -1, count = 0;
    // FindObject returns the layer and fills in the position within it; a negative layer is
    // treated as not found and ends the command without a message.
    const int layer = m_pDocument->FindObject(text, &position, &count);
    C_ObjectArray* objects = m_pDocument->GetLayer(layer);
    if (layer < 0 || !objects)
        return;
    // The curves are a separate object, so if they cannot be made the text and its layer are still
    // unchanged.
    std::unique_ptr<C_VectorObject> curves(text->CreateCurvesCopy());
    if (!curves) {
        frame.ShowOutOfMemoryMessage();
        return;
    }
    // Both objects get the same owner before the record is pushed, since one takes the exact place
    // of the other.
    text->SetOwner(layer, position);
    curves->SetOwner(layer, position);
    SetUndoLabel(IDS_LABEL_TEXT_TO_CURVES);
    // From here on the record keeps the text.
    if (!PushReplaceRecord(text)) {
        frame.ShowOutOfMemoryMessage();
        return;
    }
    // Invalidated once while the text is still selected and again after the swap, so that both the
    // old and the new area are covered.
    InvalidateSelection();
    C_VectorObject* made = curves.release();
    SelectOnly({made});
    // The slot is overwritten in place, so the layer's count and the positions of the other
    // objects stay the same. The text is not freed here because the undo record holds it.
    objects->SetAt(position, made);
    InvalidateSelection();
}

// More than a query: it also reserves room in the text's layer, so the answer is FALSE when that
// room cannot be had.
BOOL C_ObjectEditor::CanConvertTextToCurvesIndividualCharacters() {
    if (!m_pSelection->IsSingleOfType(kObjectKindText) || !m_pDocument)
        return FALSE;
    C_VectorObject* text = m_pSelection->GetChild(0);
    const int characters = text->CountConvertibleChars();
    int position = -1, count = 0;
    C_ObjectArray* layer = m_pDocument->GetLayer(m_pDocument->FindObject(text, &position, &count));
    // The text gives up its own place, so one place fewer than the number of characters is needed:
    // 6 characters need 5 more. Without convertible characters the test stops before reserving.
    return characters > 0 && layer && layer->Reserve(characters - 1) ? TRUE : FALSE;
}

// Swaps the one selected text for the children of parts, at the text's place in its layer. Both
// the conversion to characters and the breaking of a fitted text end here. Everything that can
// fail comes before the layer is touched.
void C_ObjectEditor::ReplaceTextByParts(std::unique_ptr<C_VectorObject> parts, UINT labelId) {
    C_ObjectEditorFrame& frame = GetObjectEditorFrame();
    C_VectorObject* text = m_pSelection->GetChild(0);
    int position = -1, count = 0;
    const int layer = m_pDocument->FindObject(text, &position, &count);
    C_ObjectArray* objects = m_pDocument->GetLayer(layer);
    // The tests run left to right, so parts is known to be present and not empty before its count
    // is used. Five parts need four new places: a layer of 3 objects ends with 3 - 1 + 5 = 7.
    if (!parts || parts->IsEmpty() || !objects || !objects->Reserve(parts->GetCount() - 1)) {
        frame.ShowOutOfMemoryMessage();
        return;
    }
    text->SetOwner(layer, position);
    parts->SetChildrenOwner(layer, position);
    SetUndoLabel(labelId);
    // From here on the record keeps the text.
    if (!PushReplaceManyRecord(text, parts.get(), TRUE)) {
        frame.ShowOutOfMemoryMessage();
        return;
    }
    InvalidateSelection();
    // FALSE empties the selection without deleting the text, which the undo record now holds.
    m_pSelection->RemoveAll(FALSE);
    objects->RemoveAt(position);
    ReinsertChildren(parts.get());  // the room was reserved above
    std::vector<C_VectorObject*> made;
    for (int i = 0; i < parts->GetCount(); ++i)
        made.push_back(parts->GetChild(i));
    // The layer now holds the children, so parts must let go of them without deleting them before
    // it is destroyed on return. Their pointers were copied first because SelectOnly still needs
    // them.
    parts->RemoveAll(FALSE);
    SelectOnly(made);
    InvalidateSelection();
}

void C_ObjectEditor::DoConvertTextToCurvesIndividualCharacters() {
    if (!CanConvertTextToCurvesIndividualCharacters())
        return;
    auto* text = dynamic_cast<C_TextObject*>(m_pSelection->GetChild(0));
    if (!text)
        return;
    ReplaceTextByParts(std::unique_ptr<C_VectorObject>(text->ConvertToCharacterShapes()),
                       IDS_LABEL_TEXT_TO_CHARACTERS);
}

// ---- Fit text to curve -------------------------------------------------------------------

BOOL C_ObjectEditor::CanFitTextToCurve() {
    if (!m_pDocument)
        return FALSE;
    // The command works both ways: a fitted text is broken into its two objects, which need one
    // more place than the fitted text had, while any other selection is tested for fitting.
    if (m_pSelection->IsFittedText()) {
        int position = -1, count = 0;
        C_ObjectArray* layer =
            m_pDocument->GetLayer(m_pDocument->FindObject(m_pSelection->GetChild(0), &position, &count));
        return layer && layer->Reserve(1) ? TRUE : FALSE;
    }
    return m_pSelection->CanFitTextToCurve();
}

void C_ObjectEditor::DoFitTextToCurve() {
    if (!CanFitTextToCurve())
        return;
    if (m_pSelection->IsFittedText()) {
        ReplaceTextByParts(m_pSelection->SeparateFittedText(), IDS_LABEL_BREAK_FITTED_TEXT);
        return;
    }
    C_ObjectEditorFrame& frame = GetObjectEditorFrame();
    // The owners of the selected objects are refreshed first, because the fitted text copies its
    // place from child 0 and the later steps rely on it.
    UpdateOwners(m_pSelection.get(), TRUE);
    std::unique_ptr<C_VectorObject> fitted = m_pSelection->FitTextToCurve();
    if (!fitted) {
        frame.ShowOutOfMemoryMessage();
        return;
    }
    // The fitted text takes the lower of the two places.
    fitted->CopyOwner(m_pSelection->GetChild(0));
    SetUndoLabel(IDS_LABEL_FIT_TEXT_TO_CURVE);
    // From here on the record keeps the two selected objects.
    if (!PushReplaceManyRecord(fitted.get(), m_pSelection.get(), FALSE)) {
        frame.ShowOutOfMemoryMessage();
        return;
    }
    InvalidateSelection();
    RemoveChildrenFromLayers(m_pSelection.get());
    m_pSelection->RemoveAll(FALSE);
    // Looked up while the smart pointer still holds the fitted text; after the release below it is
    // null, which is why the index is read through the raw pointer.
    C_ObjectArray* layer = OwnerLayer(m_pDocument, *fitted);
    C_VectorObject* made = fitted.release();
    // Inserting at the lower place stays correct after both removals: with places 2 and 5, nothing
    // below 2 has moved, so the fitted text goes in at 2.
    layer->InsertAt(OwnerIndex(*made), made);  // two places were freed
    SelectOnly({made});
    InvalidateSelection();
}
