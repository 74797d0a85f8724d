#pragma once
// C_ObjectEditor: the controller through which the user selects and edits
// the vector objects of an object-canvas document (C_ObjectCanvas). The
// document owns exactly one, made in its constructor; its view forwards the
// mouse, cursor queries, drawing and the Object menu commands to it.
//
// The selection is a group the controller owns whose children are selected
// top-level objects of the document's layers; it never owns them. Every
// object edit becomes one typed undo record (kinds 28 to 37) pushed on the
// document's history; undo and redo ask MakeUndoRecord, then
// ApplyUndoRecord, and the document empties the selection afterwards.
// User-interface thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Win32Types.h"

class CDC;
class C_ObjectCanvas;
class C_EditorViewZoom;
class C_Image;
class C_ObjectArray;
struct FontSpec;
class C_UndoSnapshot;
class C_VectorObject;

class C_ObjectEditor {
public:
    // Hit kinds of a pick, and the drag modes they start.
    enum : int {
        kHitNone = 0,
        kHitSelect = 1,  // an unselected object (or nothing selected): it becomes the selection
        kHitAdd = 2,     // Shift: added to the selection
        kHitRemove = 3,  // Ctrl: taken out of the selection, no drag
        kHitMove = 4,    // a selected object: the selection moves
        kHitBand = 5,    // empty canvas with the selector: rubber band
    };
    // How far right and down a rubber band's repaint reaches past it.
    static constexpr int kBandMargin = 32;

    C_ObjectEditor();
    ~C_ObjectEditor();
    C_ObjectEditor(const C_ObjectEditor&) = delete;
    C_ObjectEditor& operator=(const C_ObjectEditor&) = delete;

    // The document stores itself once it has made the controller.
    void SetDocument(C_ObjectCanvas* document) { m_pDocument = document; }
    C_ObjectCanvas* GetDocument() const { return m_pDocument; }

    // ---- The mouse -------------------------------------------------------------------
    // The hit kind at a canvas point and the cursor for it; FALSE when the
    // point is not the controller's (alt is not used).
    BOOL PickCursor(int x, int y, BOOL shift, BOOL alt, BOOL ctrl, BOOL selectorTool, int* cursor);
    // TRUE when a drag began (the view then captures the mouse).
    BOOL OnMouseDown(int x, int y, BOOL leftButton, BOOL doubleClick, BOOL shift, BOOL alt, BOOL ctrl,
                     BOOL selectorTool);
    void OnMouseMove(int x, int y);
    void OnMouseUp(int x, int y);
    void BeginMove();
    void EndMove();
    void SelectInBand();
    // TRUE while a drag runs; the selection's cursor for the drag mode.
    BOOL GetCursor(int* cursor);
    BOOL IsTransforming() const;
    // x, y, width and height of the band or of the moved selection; all 0
    // when no drag runs.
    void GetDragRect(RECT* rect) const;
    // The selection frame and, while banding, the band (its answer then).
    int DrawSelection(const C_EditorViewZoom* view, CDC* dc, const RECT& clip);
    // The topmost object under the point, over every layer; null when none.
    C_VectorObject* HitTestObjects(int x, int y, int flags);

    // ---- The selection ------------------------------------------------------------------
    // Re-renders and repaints the selection's area; nothing when empty.
    void InvalidateSelection();
    // Repaints the views over the selection's area; nothing when empty.
    void RedrawSelection();
    // Repaints the band's area.
    void RedrawBand();
    void ClearSelection();
    BOOL HasSelection() const;
    C_VectorObject* GetSelection() const { return m_pSelection.get(); }
    // Each child's layer and position in it become its owner and id; sort
    // orders the children by them.
    void UpdateOwners(C_VectorObject* group, BOOL sort);

    // ---- Property-like edits --------------------------------------------------------------
    // A deep copy of the selection (owners refreshed first); FALSE without memory.
    BOOL MakePendingCopy(BOOL sort);
    // The copies take back the places of the selected objects in the
    // selection and the layers; the edited objects go into the copy group.
    void RestorePendingCopy();
    void DeletePendingCopy();
    C_VectorObject* GetPendingCopy() const { return m_pPendingCopy.get(); }

    // The selected object to the clipboard and as the main frame's private
    // object clipboard. FALSE (failed TRUE) when the selection is not one
    // top-level object; otherwise TRUE, failed FALSE only when the copy, its
    // pictures and the clipboard all succeeded.
    BOOL CopyToClipboard(BOOL* failed);

    // ---- Undo records ------------------------------------------------------------------------
    // The string's text, value 0, as the document's next label.
    void SetUndoLabel(UINT labelId);
    // The inverse of an object record (same kind and label); null for
    // another kind or when it cannot be made. The caller owns it.
    C_UndoSnapshot* MakeUndoRecord(C_UndoSnapshot* record);
    // TRUE for a null record.
    BOOL ApplyUndoRecord(C_UndoSnapshot* record);
    // Each makes, fills and pushes one record; FALSE and nothing pushed when
    // memory runs out. Groups of selected objects need their owners set
    // (UpdateOwners).
    BOOL PushAppendRecord();
    BOOL PushGroupRecord(C_VectorObject* group);
    BOOL PushUngroupRecord(C_VectorObject* group);
    // With start, the positions are taken back by the group's offset from it.
    BOOL PushPositionsRecord(C_VectorObject* group, const POINT* start);
    BOOL PushInsertedRecord(C_VectorObject* group);
    // The record takes the group's children.
    BOOL PushRemovedRecord(C_VectorObject* group);
    // The record takes the copy group when it answers TRUE (the pending
    // copy too: the controller then holds none).
    BOOL PushStateRecord(C_VectorObject* copyGroup);
    BOOL PushReverseLayerRecord(BOOL all, int layer);
    // The record takes the positions.
    BOOL PushReverseSelectedRecord(int layer, std::unique_ptr<std::int32_t[]> positions, int count);
    BOOL PushMoveInLayerRecord(int layer, int from, int to);
    // The record takes the replaced object when it answers TRUE.
    BOOL PushReplaceRecord(C_VectorObject* object);
    // flag 1: the record takes the one object when it answers TRUE; flag 0:
    // it takes the group's children.
    BOOL PushReplaceManyRecord(C_VectorObject* one, C_VectorObject* group, BOOL flag);

    // ---- Rendering and the document's objects ---------------------------------------------
    // Composites the layer's objects, first to last, onto the image.
    void RenderLayer(int layer, C_Image* image, const RECT* area, int step);
    int GetObjectPosition(const C_VectorObject* object, int* position, int* count);
    C_ObjectArray* GetLayerObjects(int layer);

    // ---- Object menu operations and creation (built with the Object menu) ------------------
    void DoCopyPropertiesGeneral();
    BOOL CanCopyPropertiesGeneral();
    void DoCopyPropertiesOutline();
    BOOL CanCopyPropertiesOutline();
    void DoCopyPropertiesInterior();
    BOOL CanCopyPropertiesInterior();
    void DoCopyPropertiesButtonizeAll();
    BOOL CanCopyPropertiesButtonizeAll();
    void DoCopyPropertiesButtonizeNonSize();
    BOOL CanCopyPropertiesButtonizeNonSize();
    void DoCopyPropertiesButtonizeSize();
    BOOL CanCopyPropertiesButtonizeSize();
    void DoCopyPropertiesShadow();
    BOOL CanCopyPropertiesShadow();
    void DoCopyPropertiesAdjustments();
    BOOL CanCopyPropertiesAdjustments();
    void DoCopyPropertiesText();
    BOOL CanCopyPropertiesText();
    void DoGroup();
    BOOL CanGroup();
    void DoUngroup();
    BOOL CanUngroup();
    void DoNewFromPath();
    BOOL CanNewFromPath();
    void DoOpenClipArt();
    BOOL CanOpenClipArt();
    void DoSaveClipArt();
    BOOL CanSaveClipArt();
    void DoSelectAll();
    BOOL CanSelectAll();
    void DoInvertSelection();
    BOOL CanInvertSelection();
    void DoMoveUp();
    BOOL CanMoveUp();
    void DoMoveDown();
    BOOL CanMoveDown();
    void DoBringToTop();
    BOOL CanBringToTop();
    void DoSendToBottom();
    BOOL CanSendToBottom();
    void DoConvertTextToCurvesAsAWhole();
    BOOL CanConvertTextToCurvesAsAWhole();
    void DoProperties();
    BOOL CanProperties();
    void DoFitTextToCurve();
    BOOL CanFitTextToCurve();
    void DoInvertOrder();
    BOOL CanInvertOrder();
    void DoDuplicate();
    BOOL CanDuplicate();
    void DoAlignLeft();
    BOOL CanAlignLeft();
    void DoAlignRight();
    BOOL CanAlignRight();
    void DoAlignHorizontalCenter();
    BOOL CanAlignHorizontalCenter();
    void DoAlignTop();
    BOOL CanAlignTop();
    void DoAlignVerticalCenter();
    BOOL CanAlignVerticalCenter();
    void DoAlignBottom();
    BOOL CanAlignBottom();
    void DoSpaceEvenlyAcross();
    BOOL CanSpaceEvenlyAcross();
    void DoSpaceEvenlyDown();
    BOOL CanSpaceEvenlyDown();
    void DoSpaceEvenlyDiagonal();
    BOOL CanSpaceEvenlyDiagonal();
    void DoMakeSameSizeWidth();
    BOOL CanMakeSameSizeWidth();
    void DoMakeSameSizeHeight();
    BOOL CanMakeSameSizeHeight();
    void DoMakeSameSizeBoth();
    BOOL CanMakeSameSizeBoth();
    void DoPositionInImageHorizontalCenter();
    BOOL CanPositionInImageHorizontalCenter();
    void DoPositionInImageVerticalCenter();
    BOOL CanPositionInImageVerticalCenter();
    void DoPositionInImageTopEdge();
    BOOL CanPositionInImageTopEdge();
    void DoPositionInImageBottomEdge();
    BOOL CanPositionInImageBottomEdge();
    void DoPositionInImageLeftEdge();
    BOOL CanPositionInImageLeftEdge();
    void DoPositionInImageRightEdge();
    BOOL CanPositionInImageRightEdge();
    void DoPositionInImageCenter();
    BOOL CanPositionInImageCenter();
    void DoPositionInImageLeftTopCorner();
    BOOL CanPositionInImageLeftTopCorner();
    void DoPositionInImageRightTopCorner();
    BOOL CanPositionInImageRightTopCorner();
    void DoPositionInImageLeftBottomCorner();
    BOOL CanPositionInImageLeftBottomCorner();
    void DoPositionInImageRightBottomCorner();
    BOOL CanPositionInImageRightBottomCorner();
    void DoSelectNone();
    BOOL CanSelectNone();
    void DoStraighten();
    BOOL CanStraighten();
    void DoInvertContour();
    BOOL CanInvertContour();
    void DoConvertTextToCurvesIndividualCharacters();
    BOOL CanConvertTextToCurvesIndividualCharacters();
    void DoMergeToPath();
    BOOL CanMergeToPath();
    void DoPasteAsANewObject();
    BOOL CanPasteAsANewObject();
    void DoRemoveTransformation();
    BOOL CanRemoveTransformation();
    void DoRestoreAspectRatio();
    BOOL CanRestoreAspectRatio();
    void DoTileLeftEdge();
    BOOL CanTileLeftEdge();
    void DoTileTopEdge();
    BOOL CanTileTopEdge();
    void DoTileRightEdge();
    BOOL CanTileRightEdge();
    void DoTileBottomEdge();
    BOOL CanTileBottomEdge();
    void DeleteSelected();
    BOOL AddLineObject(POINT start, POINT end, BOOL leftButton, int lineWidth, BOOL antiAlias);
    BOOL AddShapeObject(const RECT& rect, int shapeKind, BOOL leftButton, int lineWidth, BOOL filled,
                        BOOL antiAlias);
    BOOL AddTextObject(const char* text, const FontSpec* settings, int x, int y, BOOL leftButton,
                       BOOL antiAlias);
    BOOL NewTextAt(int x, int y, BOOL leftButton);

    // ---- Steps of the object commands ---------------------------------------------------------
    // The current layer can take n more objects.
    BOOL HasRoom(int n);
    // The group's children, which hold their places as owners, taken out of
    // their layers from the last to the first.
    void RemoveChildrenFromLayers(C_VectorObject* group);
    // The group's children inserted at their owner places, in order, with no
    // parent; FALSE when a place is not there.
    BOOL ReinsertChildren(C_VectorObject* group);

private:
    // The selection empties, then takes the objects; on failure it stays
    // empty and the out-of-memory message shows.
    void SelectOnly(const std::vector<C_VectorObject*>& objects);
    // Position edits: one positions record, then the layout on the selection.
    void RunPositionEdit(UINT labelId, const std::function<void(C_VectorObject& selection)>& layout);
    // Property-like edits: the pending copy, the change, one state record;
    // the copy goes back when the change or the record fails. repaintOnly:
    // the area is repainted before the change, not re-rendered.
    BOOL RunPropertyEdit(UINT labelId, BOOL repaintOnly,
                         const std::function<BOOL(C_VectorObject& selection)>& change);
    // Appending edits: the object on top of the current layer, alone
    // selected; FALSE (the object deleted, the message shown) on failure.
    BOOL AppendObject(std::unique_ptr<C_VectorObject> object, UINT labelId);
    // Arrange targets.
    enum ArrangeMove { kArrangeToTop, kArrangeUp, kArrangeDown, kArrangeToBottom };
    void MoveInLayer(ArrangeMove move);
    void CopyPropertiesOfKind(int kind);
    BOOL CanCopyPropertiesOfKind(int kind);
    // The one text object of the selection split into parts that take its
    // place (characters, or a fitted text's curve and straight text).
    void ReplaceTextByParts(std::unique_ptr<C_VectorObject> parts, UINT labelId);

    // The band from drag start to drag point, left/top the smaller values.
    RECT NormalizedBand() const;

    C_ObjectCanvas* m_pDocument = nullptr;
    // The selection group: owned; its children are not.
    std::unique_ptr<C_VectorObject> m_pSelection;
    C_VectorObject* m_pHitObject = nullptr;
    std::unique_ptr<C_VectorObject> m_pPendingCopy;
    int m_dragMode = 0;
    int m_hitKind = 0;
    POINT m_dragStart{0, 0};
    POINT m_dragPoint{0, 0};
    POINT m_moveStart{0, 0};
    // The record being undone or redone and the inverse made for it, which
    // takes what the apply hands over.
    const C_UndoSnapshot* m_pApplying = nullptr;
    C_UndoSnapshot* m_pApplyingInverse = nullptr;
};
