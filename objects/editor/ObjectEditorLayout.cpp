// C_ObjectEditor: the Object menu's layout commands (align, space evenly,
// tile, position in the image: one positions record each), Make Same Size
// and Copy Properties (one state record each). The dominant object is the
// selection's active child, the one added to it last.

#include <memory>

#include "objects/ObjectKind.h"
#include "objects/VectorObject.h"
#include "objects/editor/ObjectCanvas.h"
#include "objects/editor/ObjectEditor.h"
#include "objects/editor/ObjectEditorFrame.h"
#include "resources/ids/DocumentIds.h"

// Shared path of the align, space, tile and position commands, each of which passes its change as
// a callback. The steps run in a fixed order: owners, undo label, positions record, invalidate,
// layout, invalidate. The callback runs at most once and before this returns. With an empty
// selection or no document nothing happens, not even a label change.
void C_ObjectEditor::RunPositionEdit(UINT labelId,
                                     const std::function<void(C_VectorObject& selection)>& layout) {
    // The document test also keeps the failure message honest: with no document
    // PushPositionsRecord returns FALSE, which the code below reports as running out of memory.
    if (m_pSelection->IsEmpty() || !m_pDocument)
        return;
    UpdateOwners(m_pSelection.get(), FALSE);
    // The label must reach the document before the record is made. A document such as OneLayerDoc
    // copies its current label into each record in CreateUndoSnapshot, so a label set later would
    // miss this record and show up on the next one.
    SetUndoLabel(labelId);
    // Made before the change: undo swaps the new positions with these.
    if (!PushPositionsRecord(m_pSelection.get(), nullptr)) {
        // No object has been laid out yet, so giving up here leaves the positions as they were; a
        // move without a record could not be undone.
        GetObjectEditorFrame().ShowOutOfMemoryMessage();
        return;
    }
    // Invalidated on both sides of the layout: this call sees the old positions and the one after
    // it the new ones. Dropping either would leave one of the two areas without a repaint request.
    InvalidateSelection();
    layout(*m_pSelection);
    InvalidateSelection();
}

// ---- Align -------------------------------------------------------------------------------

BOOL C_ObjectEditor::CanAlignLeft() {
    // Aligning takes one object as the reference and at least one other, so a count of 1 gives
    // FALSE and 2 gives TRUE. The other five align tests end up here, so a change to this limit
    // changes them all.
    return m_pSelection->GetCount() > 1 ? TRUE : FALSE;
}

void C_ObjectEditor::DoAlignLeft() {
    // Each Do method asks its own Can method again, so a command called while it is unavailable
    // does nothing and leaves no undo record.
    if (CanAlignLeft())
        RunPositionEdit(IDS_LABEL_ALIGN_OBJECTS, [](C_VectorObject& selection) {
            // The target coordinate is read from the active child before AlignChildren starts,
            // because arguments are evaluated before the call. If the active child's left edge is
            // at 40, AlignChildren receives 40 as a plain number and does not follow later moves.
            selection.AlignChildren(kObjectEdgeLeft, selection.GetActiveEdge(kObjectEdgeLeft));
        });
}

BOOL C_ObjectEditor::CanAlignRight() {
    return CanAlignLeft();
}

void C_ObjectEditor::DoAlignRight() {
    if (CanAlignRight())
        RunPositionEdit(IDS_LABEL_ALIGN_OBJECTS, [](C_VectorObject& selection) {
            // The same edge constant must appear twice: once to say which edge is aligned, once to
            // read the target. Mixing two edges would align one side to the coordinate of another.
            selection.AlignChildren(kObjectEdgeRight, selection.GetActiveEdge(kObjectEdgeRight));
        });
}

BOOL C_ObjectEditor::CanAlignTop() {
    return CanAlignLeft();
}

void C_ObjectEditor::DoAlignTop() {
    if (CanAlignTop())
        RunPositionEdit(IDS_LABEL_ALIGN_OBJECTS, [](C_VectorObject& selection) {
            selection.AlignChildren(kObjectEdgeTop, selection.GetActiveEdge(kObjectEdgeTop));
        });
}

BOOL C_ObjectEditor::CanAlignBottom() {
    return CanAlignLeft();
}

void C_ObjectEditor::DoAlignBottom() {
    if (CanAlignBottom())
        RunPositionEdit(IDS_LABEL_ALIGN_OBJECTS, [](C_VectorObject& selection) {
            selection.AlignChildren(kObjectEdgeBottom, selection.GetActiveEdge(kObjectEdgeBottom));
        });
}

BOOL C_ObjectEditor::CanAlignHorizontalCenter() {
    return CanAlignLeft();
}

void C_ObjectEditor::DoAlignHorizontalCenter() {
    // Horizontal centring works on the X centre, so it is the counterpart of the left and right
    // commands; the vertical one uses the Y centre.
    if (CanAlignHorizontalCenter())
        RunPositionEdit(IDS_LABEL_ALIGN_OBJECTS, [](C_VectorObject& selection) {
            selection.AlignChildren(kObjectEdgeCentreX, selection.GetActiveEdge(kObjectEdgeCentreX));
        });
}

BOOL C_ObjectEditor::CanAlignVerticalCenter() {
    return CanAlignLeft();
}

void C_ObjectEditor::DoAlignVerticalCenter() {
    if (CanAlignVerticalCenter())
        RunPositionEdit(IDS_LABEL_ALIGN_OBJECTS, [](C_VectorObject& selection) {
            selection.AlignChildren(kObjectEdgeCentreY, selection.GetActiveEdge(kObjectEdgeCentreY));
        });
}

// ---- Space evenly and tile --------------------------------------------------------------

BOOL C_ObjectEditor::CanSpaceEvenlyAcross() {
    // Spacing needs three objects: two objects have a single gap, which has nothing to be made
    // equal to, while three have two gaps. The down and diagonal tests share this limit.
    return m_pSelection->GetCount() > 2 ? TRUE : FALSE;
}

void C_ObjectEditor::DoSpaceEvenlyAcross() {
    // No coordinate is passed, unlike in the align commands; SpaceEvenly gets only the direction
    // and works out the rest from the selection.
    if (CanSpaceEvenlyAcross())
        RunPositionEdit(IDS_LABEL_OBJECT_SPACE_EVENLY,
                        [](C_VectorObject& selection) { selection.SpaceEvenly(kObjectSpaceAcross); });
}

BOOL C_ObjectEditor::CanSpaceEvenlyDown() {
    return CanSpaceEvenlyAcross();
}

void C_ObjectEditor::DoSpaceEvenlyDown() {
    if (CanSpaceEvenlyDown())
        RunPositionEdit(IDS_LABEL_OBJECT_SPACE_EVENLY,
                        [](C_VectorObject& selection) { selection.SpaceEvenly(kObjectSpaceDown); });
}

BOOL C_ObjectEditor::CanSpaceEvenlyDiagonal() {
    return CanSpaceEvenlyAcross();
}

void C_ObjectEditor::DoSpaceEvenlyDiagonal() {
    // Both directions go through one SpaceEvenly call inside one RunPositionEdit, so a single undo
    // takes back the whole change. Running the across and down commands in turn would leave two
    // records.
    if (CanSpaceEvenlyDiagonal())
        RunPositionEdit(IDS_LABEL_OBJECT_SPACE_EVENLY,
                        [](C_VectorObject& selection) { selection.SpaceEvenly(kObjectSpaceBoth); });
}

BOOL C_ObjectEditor::CanTileLeftEdge() {
    // The limit equals the one for aligning but is tested separately, so changing CanAlignLeft
    // does not affect tiling. The other three tile tests do follow this one.
    return m_pSelection->GetCount() > 1 ? TRUE : FALSE;
}

void C_ObjectEditor::DoTileLeftEdge() {
    // Only the edge is handed over; which object the others are tiled against is left to Tile.
    if (CanTileLeftEdge())
        RunPositionEdit(IDS_LABEL_OBJECT_TILE,
                        [](C_VectorObject& selection) { selection.Tile(kObjectEdgeLeft); });
}

BOOL C_ObjectEditor::CanTileRightEdge() {
    return CanTileLeftEdge();
}

void C_ObjectEditor::DoTileRightEdge() {
    if (CanTileRightEdge())
        RunPositionEdit(IDS_LABEL_OBJECT_TILE,
                        [](C_VectorObject& selection) { selection.Tile(kObjectEdgeRight); });
}

BOOL C_ObjectEditor::CanTileTopEdge() {
    return CanTileLeftEdge();
}

void C_ObjectEditor::DoTileTopEdge() {
    if (CanTileTopEdge())
        RunPositionEdit(IDS_LABEL_OBJECT_TILE,
                        [](C_VectorObject& selection) { selection.Tile(kObjectEdgeTop); });
}

BOOL C_ObjectEditor::CanTileBottomEdge() {
    return CanTileLeftEdge();
}

void C_ObjectEditor::DoTileBottomEdge() {
    if (CanTileBottomEdge())
        RunPositionEdit(IDS_LABEL_OBJECT_TILE,
                        [](C_VectorObject& selection) { selection.Tile(kObjectEdgeBottom); });
}

// ---- Position in image -------------------------------------------------------------------

namespace {

// The page rectangle is asked once the record is made.
std::function<void(C_VectorObject&)> PlaceIn(C_ObjectCanvas* document, int where) {
    // Both values are captured by copy because the returned function outlives the parameters of
    // PlaceIn; capturing by reference would leave it with dangling references. The document itself
    // is not kept alive, which is enough here because RunPositionEdit calls the function before it
    // returns.
    return [document, where](C_VectorObject& selection) {
        const RECT page = document->GetPageRect();
        // The page goes over as four edges, not as an origin and a size. With the page of
        // OneLayerDoc the call receives 0, 0, 640, 480.
        selection.PositionInImage(where, page.left, page.top, page.right, page.bottom);
    };
}

}  // namespace

BOOL C_ObjectEditor::CanPositionInImageLeftEdge() {
    // A single object is enough here, since the reference is the page and not another object. The
    // other ten position tests lead back to this one.
    return HasSelection();
}

void C_ObjectEditor::DoPositionInImageLeftEdge() {
    // PlaceIn may be given a null document: it only stores the pointer, and RunPositionEdit
    // returns before calling the function when m_pDocument is null.
    if (CanPositionInImageLeftEdge())
        RunPositionEdit(IDS_LABEL_OBJECT_POSITION_IN_IMAGE, PlaceIn(m_pDocument, kObjectPlaceLeft));
}

BOOL C_ObjectEditor::CanPositionInImageRightEdge() {
    return CanPositionInImageLeftEdge();
}

void C_ObjectEditor::DoPositionInImageRightEdge() {
    if (CanPositionInImageRightEdge())
        RunPositionEdit(IDS_LABEL_OBJECT_POSITION_IN_IMAGE, PlaceIn(m_pDocument, kObjectPlaceRight));
}

BOOL C_ObjectEditor::CanPositionInImageTopEdge() {
    return CanPositionInImageLeftEdge();
}

void C_ObjectEditor::DoPositionInImageTopEdge() {
    if (CanPositionInImageTopEdge())
        RunPositionEdit(IDS_LABEL_OBJECT_POSITION_IN_IMAGE, PlaceIn(m_pDocument, kObjectPlaceTop));
}

BOOL C_ObjectEditor::CanPositionInImageBottomEdge() {
    return CanPositionInImageLeftEdge();
}

void C_ObjectEditor::DoPositionInImageBottomEdge() {
    if (CanPositionInImageBottomEdge())
        RunPositionEdit(IDS_LABEL_OBJECT_POSITION_IN_IMAGE, PlaceIn(m_pDocument, kObjectPlaceBottom));
}

BOOL C_ObjectEditor::CanPositionInImageLeftTopCorner() {
    return CanPositionInImageLeftEdge();
}

void C_ObjectEditor::DoPositionInImageLeftTopCorner() {
    // A corner is one placement value, so both axes change under one positions record and one undo
    // step.
    if (CanPositionInImageLeftTopCorner())
        RunPositionEdit(IDS_LABEL_OBJECT_POSITION_IN_IMAGE, PlaceIn(m_pDocument, kObjectPlaceTopLeft));
}

BOOL C_ObjectEditor::CanPositionInImageRightTopCorner() {
    return CanPositionInImageLeftEdge();
}

void C_ObjectEditor::DoPositionInImageRightTopCorner() {
    if (CanPositionInImageRightTopCorner())
        RunPositionEdit(IDS_LABEL_OBJECT_POSITION_IN_IMAGE, PlaceIn(m_pDocument, kObjectPlaceTopRight));
}

BOOL C_ObjectEditor::CanPositionInImageLeftBottomCorner() {
    return CanPositionInImageLeftEdge();
}

void C_ObjectEditor::DoPositionInImageLeftBottomCorner() {
    if (CanPositionInImageLeftBottomCorner())
        RunPositionEdit(IDS_LABEL_OBJECT_POSITION_IN_IMAGE, PlaceIn(m_pDocument, kObjectPlaceBottomLeft));
}

BOOL C_ObjectEditor::CanPositionInImageRightBottomCorner() {
    return CanPositionInImageLeftEdge();
}

void C_ObjectEditor::DoPositionInImageRightBottomCorner() {
    if (CanPositionInImageRightBottomCorner())
        RunPositionEdit(IDS_LABEL_OBJECT_POSITION_IN_IMAGE, PlaceIn(m_pDocument, kObjectPlaceBottomRight));
}

BOOL C_ObjectEditor::CanPositionInImageVerticalCenter() {
    return CanPositionInImageLeftEdge();
}

void C_ObjectEditor::DoPositionInImageVerticalCenter() {
    // Vertical centring uses the Y placement and the horizontal command below uses X, the same
    // pairing as in the align commands.
    if (CanPositionInImageVerticalCenter())
        RunPositionEdit(IDS_LABEL_OBJECT_POSITION_IN_IMAGE, PlaceIn(m_pDocument, kObjectPlaceCentreY));
}

BOOL C_ObjectEditor::CanPositionInImageHorizontalCenter() {
    return CanPositionInImageLeftEdge();
}

void C_ObjectEditor::DoPositionInImageHorizontalCenter() {
    if (CanPositionInImageHorizontalCenter())
        RunPositionEdit(IDS_LABEL_OBJECT_POSITION_IN_IMAGE, PlaceIn(m_pDocument, kObjectPlaceCentreX));
}

BOOL C_ObjectEditor::CanPositionInImageCenter() {
    return CanPositionInImageLeftEdge();
}

void C_ObjectEditor::DoPositionInImageCenter() {
    if (CanPositionInImageCenter())
        RunPositionEdit(IDS_LABEL_OBJECT_POSITION_IN_IMAGE, PlaceIn(m_pDocument, kObjectPlaceCentre));
}

// ---- Make same size ----------------------------------------------------------------------

BOOL C_ObjectEditor::CanMakeSameSizeWidth() {
    // One object gives the size and at least one other takes it, hence two or more. The height and
    // both tests share this limit.
    return m_pSelection->GetCount() > 1 ? TRUE : FALSE;
}

void C_ObjectEditor::DoMakeSameSizeWidth() {
    // Sizes change here, and a positions record stores only offsets, so these commands go through
    // RunPropertyEdit instead of RunPositionEdit. Its callback must return a result, while the
    // layout callbacks return nothing.
    if (CanMakeSameSizeWidth())
        RunPropertyEdit(IDS_LABEL_OBJECT_MAKE_SAME_SIZE, FALSE, [](C_VectorObject& selection) {
            return selection.MakeSameSizeAsActive(kObjectSizeWidth);
        });
}

BOOL C_ObjectEditor::CanMakeSameSizeHeight() {
    return CanMakeSameSizeWidth();
}

void C_ObjectEditor::DoMakeSameSizeHeight() {
    if (CanMakeSameSizeHeight())
        RunPropertyEdit(IDS_LABEL_OBJECT_MAKE_SAME_SIZE, FALSE, [](C_VectorObject& selection) {
            return selection.MakeSameSizeAsActive(kObjectSizeHeight);
        });
}

BOOL C_ObjectEditor::CanMakeSameSizeBoth() {
    return CanMakeSameSizeWidth();
}

void C_ObjectEditor::DoMakeSameSizeBoth() {
    if (CanMakeSameSizeBoth())
        RunPropertyEdit(IDS_LABEL_OBJECT_MAKE_SAME_SIZE, FALSE, [](C_VectorObject& selection) {
            // Width and height are set in one call, so they share one record and are undone
            // together.
            return selection.MakeSameSizeAsActive(kObjectSizeBoth);
        });
}

// ---- Copy properties ---------------------------------------------------------------------

BOOL C_ObjectEditor::CanCopyPropertiesOfKind(int kind) {
    // HasSelection is asked first, and the && keeps CanCopyProperties from being called on an
    // empty selection. The conditional applies to the whole && expression, so the result is
    // exactly TRUE or FALSE.
    return HasSelection() && m_pSelection->CanCopyProperties(kind) ? TRUE : FALSE;
}

// Shared path of the nine copy commands, which differ only in the kind they pass. It makes the
// availability test itself, so the Do methods below call it without a check of their own.
void C_ObjectEditor::CopyPropertiesOfKind(int kind) {
    if (!CanCopyPropertiesOfKind(kind))
        return;
    C_ObjectEditorFrame& frame = GetObjectEditorFrame();
    // Every path from here on must reach EndWaitCursor, so the early return stays above this line
    // and a new one must not be added below it. TestFrame counts the pair up and down and ends at
    // 0 only when they balance.
    frame.BeginWaitCursor();
    RunPropertyEdit(IDS_LABEL_OBJECT_COPY_PROPERTIES, TRUE, [kind](C_VectorObject& selection) {
        // The failure is passed on to RunPropertyEdit as FALSE, and the bounds are left alone.
        if (!selection.CopyProperties(kind))
            return FALSE;
        // Copied properties can change how much room an object takes, so the bounds are worked out
        // again after the copy and before the edit reports success.
        selection.UpdateBounds();
        return TRUE;
    });
    frame.EndWaitCursor();
}

BOOL C_ObjectEditor::CanCopyPropertiesGeneral() {
    // Each Can and Do pair must pass the same kind; with different kinds the menu item would be
    // enabled by one test and the command stopped by another.
    return CanCopyPropertiesOfKind(kObjectCopyGeneral);
}
void C_ObjectEditor::DoCopyPropertiesGeneral() {
    CopyPropertiesOfKind(kObjectCopyGeneral);
}

BOOL C_ObjectEditor::CanCopyPropertiesOutline() {
    return CanCopyPropertiesOfKind(kObjectCopyOutline);
}
void C_ObjectEditor::DoCopyPropertiesOutline() {
    CopyPropertiesOfKind(kObjectCopyOutline);
}

BOOL C_ObjectEditor::CanCopyPropertiesInterior() {
    return CanCopyPropertiesOfKind(kObjectCopyInterior);
}
void C_ObjectEditor::DoCopyPropertiesInterior() {
    CopyPropertiesOfKind(kObjectCopyInterior);
}

BOOL C_ObjectEditor::CanCopyPropertiesButtonizeAll() {
    // The three buttonize commands are separate kinds, each with its own test, so one can be
    // available while another is not.
    return CanCopyPropertiesOfKind(kObjectCopyButtonizeAll);
}
void C_ObjectEditor::DoCopyPropertiesButtonizeAll() {
    CopyPropertiesOfKind(kObjectCopyButtonizeAll);
}

BOOL C_ObjectEditor::CanCopyPropertiesButtonizeNonSize() {
    return CanCopyPropertiesOfKind(kObjectCopyButtonizeNonSize);
}
void C_ObjectEditor::DoCopyPropertiesButtonizeNonSize() {
    CopyPropertiesOfKind(kObjectCopyButtonizeNonSize);
}

BOOL C_ObjectEditor::CanCopyPropertiesButtonizeSize() {
    return CanCopyPropertiesOfKind(kObjectCopyButtonizeSize);
}
void C_ObjectEditor::DoCopyPropertiesButtonizeSize() {
    CopyPropertiesOfKind(kObjectCopyButtonizeSize);
}

BOOL C_ObjectEditor::CanCopyPropertiesShadow() {
    return CanCopyPropertiesOfKind(kObjectCopyShadow);
}
void C_ObjectEditor::DoCopyPropertiesShadow() {
    CopyPropertiesOfKind(kObjectCopyShadow);
}

BOOL C_ObjectEditor::CanCopyPropertiesAdjustments() {
    return CanCopyPropertiesOfKind(kObjectCopyAdjustments);
}
void C_ObjectEditor::DoCopyPropertiesAdjustments() {
    CopyPropertiesOfKind(kObjectCopyAdjustments);
}

BOOL C_ObjectEditor::CanCopyPropertiesText() {
    return CanCopyPropertiesOfKind(kObjectCopyText);
}
void C_ObjectEditor::DoCopyPropertiesText() {
    // A new kind needs only another pair like this one; the label, the wait cursor and the undo
    // handling come from CopyPropertiesOfKind.
    CopyPropertiesOfKind(kObjectCopyText);
}
