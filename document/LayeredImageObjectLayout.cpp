// The Object menu's layout commands (align, position in the image, space
// evenly, tile: one move step each), Make Same Size and Copy Properties
// (one shape step each). Each enable query that holds ends a running node
// edit last.

#include <memory>

#include "document/LayeredImage.h"
#include "objects/ObjectKind.h"
#include "resources/ids/DocumentIds.h"

namespace {

// A selection that was never created counts as empty, so callers can compare sizes without a null
// test of their own.
int SelectionSize(const std::unique_ptr<C_VectorObject>& selection) {
    return selection ? selection->GetCount() : 0;
}

}  // namespace

// ---- Align ------------------------------------------------------------------------

void C_LayeredImage::AlignObjects(int kind) {
    // At least two objects are needed, because the active one only supplies the edge and another
    // has to move to it. This repeats the test in CanAlignLeft for callers that come here
    // directly.
    if (SelectionSize(m_pSelectedObjects) < 2)
        return;
    // The alignment kinds are the edges, the active object's gives the value.
    RunPositionPattern(IDS_LABEL_ALIGN_OBJECTS, [kind](C_VectorObject& selection) {
        // The edge is read from the active object inside the callback, so its value is taken when
        // the move step runs and not when the command was issued.
        selection.AlignChildren(kind, selection.GetActiveEdge(kind));
    });
}

// Holds the condition for all the align commands, since it depends on the number of objects and
// not on the edge. Asking is not free of effects: a TRUE answer also ends a running node edit.
BOOL C_LayeredImage::CanAlignLeft() {
    return EnabledEndingNodeEdit(SelectionSize(m_pSelectedObjects) > 1 ? TRUE : FALSE);
}

// The remaining align queries pass straight through to the left one. Changing the condition there
// changes it for every direction.
BOOL C_LayeredImage::CanAlignRight() {
    return CanAlignLeft();
}

BOOL C_LayeredImage::CanAlignTop() {
    return CanAlignLeft();
}

BOOL C_LayeredImage::CanAlignBottom() {
    return CanAlignLeft();
}

BOOL C_LayeredImage::CanAlignHorizontalCenter() {
    return CanAlignLeft();
}

BOOL C_LayeredImage::CanAlignVerticalCenter() {
    return CanAlignLeft();
}

// Each Do command asks its own query first, which both guards the command and ends a node edit
// before the objects move. Calling AlignObjects directly would skip that second part.
void C_LayeredImage::DoAlignLeft() {
    if (CanAlignLeft())
        AlignObjects(kObjectEdgeLeft);
}

void C_LayeredImage::DoAlignRight() {
    if (CanAlignRight())
        AlignObjects(kObjectEdgeRight);
}

void C_LayeredImage::DoAlignTop() {
    if (CanAlignTop())
        AlignObjects(kObjectEdgeTop);
}

void C_LayeredImage::DoAlignBottom() {
    if (CanAlignBottom())
        AlignObjects(kObjectEdgeBottom);
}

// Horizontal centring lines up the centres' x values, so objects move sideways. The vertical
// command below uses the y centre.
void C_LayeredImage::DoAlignHorizontalCenter() {
    if (CanAlignHorizontalCenter())
        AlignObjects(kObjectEdgeCentreX);
}

void C_LayeredImage::DoAlignVerticalCenter() {
    if (CanAlignVerticalCenter())
        AlignObjects(kObjectEdgeCentreY);
}

// ---- Position in image -----------------------------------------------------------

void C_LayeredImage::PositionObjectsInImage(int kind) {
    // The canvas is copied into a local so that the callback can capture the rectangle by value
    // and needs no access to the image.
    const RECT canvas = m_canvas;
    // There is no size test here, unlike in AlignObjects. The Do commands supply it through their
    // query, so a new caller should ask the query first too.
    RunPositionPattern(IDS_LABEL_OBJECT_POSITION_IN_IMAGE, [kind, canvas](C_VectorObject& selection) {
        selection.PositionInImage(kind, canvas.left, canvas.top, canvas.right, canvas.bottom);
    });
}

// One object is enough here, because the reference is the canvas and not another object. All the
// position queries below share this condition.
BOOL C_LayeredImage::CanPositionInImageLeftEdge() {
    return EnabledEndingNodeEdit(SelectionSize(m_pSelectedObjects) > 0 ? TRUE : FALSE);
}

BOOL C_LayeredImage::CanPositionInImageRightEdge() {
    return CanPositionInImageLeftEdge();
}

BOOL C_LayeredImage::CanPositionInImageTopEdge() {
    return CanPositionInImageLeftEdge();
}

BOOL C_LayeredImage::CanPositionInImageBottomEdge() {
    return CanPositionInImageLeftEdge();
}

BOOL C_LayeredImage::CanPositionInImageLeftTopCorner() {
    return CanPositionInImageLeftEdge();
}

BOOL C_LayeredImage::CanPositionInImageRightTopCorner() {
    return CanPositionInImageLeftEdge();
}

BOOL C_LayeredImage::CanPositionInImageLeftBottomCorner() {
    return CanPositionInImageLeftEdge();
}

BOOL C_LayeredImage::CanPositionInImageRightBottomCorner() {
    return CanPositionInImageLeftEdge();
}

// Being centred vertically depends on the same selection test as the edges, so this too defers to
// the left edge query.
BOOL C_LayeredImage::CanPositionInImageVerticalCenter() {
    return CanPositionInImageLeftEdge();
}

BOOL C_LayeredImage::CanPositionInImageHorizontalCenter() {
    return CanPositionInImageLeftEdge();
}

BOOL C_LayeredImage::CanPositionInImageCenter() {
    return CanPositionInImageLeftEdge();
}

// These commands differ only in the place constant they pass on. The query before it ends a
// running node edit, so the move starts from finished objects.
void C_LayeredImage::DoPositionInImageLeftEdge() {
    if (CanPositionInImageLeftEdge())
        PositionObjectsInImage(kObjectPlaceLeft);
}

void C_LayeredImage::DoPositionInImageRightEdge() {
    if (CanPositionInImageRightEdge())
        PositionObjectsInImage(kObjectPlaceRight);
}

void C_LayeredImage::DoPositionInImageTopEdge() {
    if (CanPositionInImageTopEdge())
        PositionObjectsInImage(kObjectPlaceTop);
}

void C_LayeredImage::DoPositionInImageBottomEdge() {
    if (CanPositionInImageBottomEdge())
        PositionObjectsInImage(kObjectPlaceBottom);
}

// The command names put the side first and the constants put top or bottom first, so LeftTop goes
// with TopLeft. Keep the pairs matched when adding or changing a corner.
void C_LayeredImage::DoPositionInImageLeftTopCorner() {
    if (CanPositionInImageLeftTopCorner())
        PositionObjectsInImage(kObjectPlaceTopLeft);
}

void C_LayeredImage::DoPositionInImageRightTopCorner() {
    if (CanPositionInImageRightTopCorner())
        PositionObjectsInImage(kObjectPlaceTopRight);
}

void C_LayeredImage::DoPositionInImageLeftBottomCorner() {
    if (CanPositionInImageLeftBottomCorner())
        PositionObjectsInImage(kObjectPlaceBottomLeft);
}

void C_LayeredImage::DoPositionInImageRightBottomCorner() {
    if (CanPositionInImageRightBottomCorner())
        PositionObjectsInImage(kObjectPlaceBottomRight);
}

// Vertical centring sets the y centre and horizontal centring the x centre. Swapping the two
// constants would still compile but move objects along the wrong axis.
void C_LayeredImage::DoPositionInImageVerticalCenter() {
    if (CanPositionInImageVerticalCenter())
        PositionObjectsInImage(kObjectPlaceCentreY);
}

void C_LayeredImage::DoPositionInImageHorizontalCenter() {
    if (CanPositionInImageHorizontalCenter())
        PositionObjectsInImage(kObjectPlaceCentreX);
}

// Passes a constant of its own for both axes, so centring is one undoable move and not a
// horizontal step followed by a vertical one.
void C_LayeredImage::DoPositionInImageCenter() {
    if (CanPositionInImageCenter())
        PositionObjectsInImage(kObjectPlaceCentre);
}

// ---- Space evenly and tile ---------------------------------------------------------

void C_LayeredImage::SpaceObjectsEvenly(int kind) {
    // Even spacing compares gaps, and two objects have only one gap between them. The smallest
    // useful selection is therefore three.
    if (SelectionSize(m_pSelectedObjects) < 3)
        return;
    RunPositionPattern(IDS_LABEL_OBJECT_SPACE_EVENLY,
                       [kind](C_VectorObject& selection) { selection.SpaceEvenly(kind); });
}

// More than two is the same limit as the fewer-than-three test in SpaceObjectsEvenly. The two must
// be changed together, or an enabled command would do nothing.
BOOL C_LayeredImage::CanSpaceEvenlyAcross() {
    return EnabledEndingNodeEdit(SelectionSize(m_pSelectedObjects) > 2 ? TRUE : FALSE);
}

BOOL C_LayeredImage::CanSpaceEvenlyDown() {
    return CanSpaceEvenlyAcross();
}

BOOL C_LayeredImage::CanSpaceEvenlyDiagonal() {
    return CanSpaceEvenlyAcross();
}

void C_LayeredImage::DoSpaceEvenlyAcross() {
    if (CanSpaceEvenlyAcross())
        SpaceObjectsEvenly(kObjectSpaceAcross);
}

void C_LayeredImage::DoSpaceEvenlyDown() {
    if (CanSpaceEvenlyDown())
        SpaceObjectsEvenly(kObjectSpaceDown);
}

// The diagonal command passes the constant for both directions, so the spacing across and down is
// made in a single step.
void C_LayeredImage::DoSpaceEvenlyDiagonal() {
    if (CanSpaceEvenlyDiagonal())
        SpaceObjectsEvenly(kObjectSpaceBoth);
}

void C_LayeredImage::TileObjects(int kind) {
    // The test is IsGroup on the selection object, not a number of objects as in the other layout
    // commands. The null test has to come first, as SelectionSize is not used here.
    if (!m_pSelectedObjects || !m_pSelectedObjects->IsGroup())
        return;
    RunPositionPattern(IDS_LABEL_OBJECT_TILE, [kind](C_VectorObject& selection) { selection.Tile(kind); });
}

// Repeats the condition of TileObjects and serves all four edges. Like the other queries, it ends
// a node edit when it answers TRUE.
BOOL C_LayeredImage::CanTileLeftEdge() {
    return EnabledEndingNodeEdit(m_pSelectedObjects && m_pSelectedObjects->IsGroup() ? TRUE : FALSE);
}

BOOL C_LayeredImage::CanTileRightEdge() {
    return CanTileLeftEdge();
}

BOOL C_LayeredImage::CanTileTopEdge() {
    return CanTileLeftEdge();
}

BOOL C_LayeredImage::CanTileBottomEdge() {
    return CanTileLeftEdge();
}

// Tiling reuses the edge constants of the align commands. The same value means an edge to align to
// there and is interpreted by Tile here, so renumbering the constants affects both.
void C_LayeredImage::DoTileLeftEdge() {
    if (CanTileLeftEdge())
        TileObjects(kObjectEdgeLeft);
}

void C_LayeredImage::DoTileRightEdge() {
    if (CanTileRightEdge())
        TileObjects(kObjectEdgeRight);
}

void C_LayeredImage::DoTileTopEdge() {
    if (CanTileTopEdge())
        TileObjects(kObjectEdgeTop);
}

void C_LayeredImage::DoTileBottomEdge() {
    if (CanTileBottomEdge())
        TileObjects(kObjectEdgeBottom);
}

// ---- Make same size ------------------------------------------------------------------

void C_LayeredImage::MakeObjectsSameSize(int kind) {
    // Two objects are the minimum, since the active one provides the size and at least one other
    // has to take it.
    if (SelectionSize(m_pSelectedObjects) < 2)
        return;
    // The callback returns the result of the resize, unlike the callbacks given to
    // RunPositionPattern, which return nothing. The return must stay, as it is how the shape
    // pattern learns the outcome.
    RunShapePattern(IDS_LABEL_OBJECT_MAKE_SAME_SIZE,
                    [kind](C_VectorObject& selection) { return selection.MakeSameSizeAsActive(kind); });
}

// The limit matches the one in MakeObjectsSameSize, and height and both defer to it. Which
// dimension is copied plays no part in whether the command is enabled.
BOOL C_LayeredImage::CanMakeSameSizeWidth() {
    return EnabledEndingNodeEdit(SelectionSize(m_pSelectedObjects) > 1 ? TRUE : FALSE);
}

BOOL C_LayeredImage::CanMakeSameSizeHeight() {
    return CanMakeSameSizeWidth();
}

BOOL C_LayeredImage::CanMakeSameSizeBoth() {
    return CanMakeSameSizeWidth();
}

// Width, height and both follow the same course: query, end of the node edit, then one shape step
// with the matching size constant.
void C_LayeredImage::DoMakeSameSizeWidth() {
    if (CanMakeSameSizeWidth())
        MakeObjectsSameSize(kObjectSizeWidth);
}

void C_LayeredImage::DoMakeSameSizeHeight() {
    if (CanMakeSameSizeHeight())
        MakeObjectsSameSize(kObjectSizeHeight);
}

void C_LayeredImage::DoMakeSameSizeBoth() {
    if (CanMakeSameSizeBoth())
        MakeObjectsSameSize(kObjectSizeBoth);
}

// ---- Copy properties -------------------------------------------------------------------

void C_LayeredImage::CopyObjectPropertiesOfKind(int kind) {
    // Nothing to copy from without a selection (the copy of an empty
    // selection would read as memory running out).
    if (SelectionSize(m_pSelectedObjects) == 0)
        return;
    C_LayeredImageHost& host = GetLayeredImageHost();
    // Begin and end of the wait cursor must stay paired. The empty-selection return lies above
    // this line and nothing returns between the two calls, so a new early exit in between would
    // leave the wait cursor showing.
    host.BeginWaitCursor();
    const BOOL done = RunShapePattern(IDS_LABEL_OBJECT_COPY_PROPERTIES, [kind](C_VectorObject& selection) {
        return selection.CopyProperties(kind);
    });
    host.EndWaitCursor();
    // The objects page is refreshed only when the copy went through, and only after the cursor is
    // restored.
    if (done)
        RefreshObjectsPage();
}

namespace {

BOOL CanCopyKind(const std::unique_ptr<C_VectorObject>& selection, int kind) {
    // The size test comes first and short-circuits, so a null or empty selection gives FALSE
    // without CanCopyProperties being called through it.
    return SelectionSize(selection) > 0 && selection->CanCopyProperties(kind) ? TRUE : FALSE;
}

}  // namespace

// The copy queries cannot share one condition as the align queries do, because the answer depends
// on the kind of property. Each one asks for its own kind and ends a node edit only if that kind
// can be copied.
BOOL C_LayeredImage::CanCopyPropertiesGeneral() {
    return EnabledEndingNodeEdit(CanCopyKind(m_pSelectedObjects, kObjectCopyGeneral));
}

BOOL C_LayeredImage::CanCopyPropertiesOutline() {
    return EnabledEndingNodeEdit(CanCopyKind(m_pSelectedObjects, kObjectCopyOutline));
}

BOOL C_LayeredImage::CanCopyPropertiesInterior() {
    return EnabledEndingNodeEdit(CanCopyKind(m_pSelectedObjects, kObjectCopyInterior));
}

// The three Buttonize queries are separate kinds too, so one can be enabled while another is not.
BOOL C_LayeredImage::CanCopyPropertiesButtonizeAll() {
    return EnabledEndingNodeEdit(CanCopyKind(m_pSelectedObjects, kObjectCopyButtonizeAll));
}

BOOL C_LayeredImage::CanCopyPropertiesButtonizeNonSize() {
    return EnabledEndingNodeEdit(CanCopyKind(m_pSelectedObjects, kObjectCopyButtonizeNonSize));
}

BOOL C_LayeredImage::CanCopyPropertiesButtonizeSize() {
    return EnabledEndingNodeEdit(CanCopyKind(m_pSelectedObjects, kObjectCopyButtonizeSize));
}

BOOL C_LayeredImage::CanCopyPropertiesShadow() {
    return EnabledEndingNodeEdit(CanCopyKind(m_pSelectedObjects, kObjectCopyShadow));
}

BOOL C_LayeredImage::CanCopyPropertiesAdjustments() {
    return EnabledEndingNodeEdit(CanCopyKind(m_pSelectedObjects, kObjectCopyAdjustments));
}

BOOL C_LayeredImage::CanCopyPropertiesText() {
    return EnabledEndingNodeEdit(CanCopyKind(m_pSelectedObjects, kObjectCopyText));
}

// This is the command for the General kind, although its name lacks the Do prefix and the kind. It
// pairs with CanCopyPropertiesGeneral.
void C_LayeredImage::CopyObjectProperties() {
    if (CanCopyPropertiesGeneral())
        CopyObjectPropertiesOfKind(kObjectCopyGeneral);
}

// The constant must be the same one its query tests. With a mismatch, the command would be enabled
// for one kind and copy another.
void C_LayeredImage::DoCopyPropertiesOutline() {
    if (CanCopyPropertiesOutline())
        CopyObjectPropertiesOfKind(kObjectCopyOutline);
}

void C_LayeredImage::DoCopyPropertiesInterior() {
    if (CanCopyPropertiesInterior())
        CopyObjectPropertiesOfKind(kObjectCopyInterior);
}

void C_LayeredImage::DoCopyPropertiesButtonizeAll() {
    if (CanCopyPropertiesButtonizeAll())
        CopyObjectPropertiesOfKind(kObjectCopyButtonizeAll);
}

void C_LayeredImage::DoCopyPropertiesButtonizeNonSize() {
    if (CanCopyPropertiesButtonizeNonSize())
        CopyObjectPropertiesOfKind(kObjectCopyButtonizeNonSize);
}

void C_LayeredImage::DoCopyPropertiesButtonizeSize() {
    if (CanCopyPropertiesButtonizeSize())
        CopyObjectPropertiesOfKind(kObjectCopyButtonizeSize);
}

void C_LayeredImage::DoCopyPropertiesShadow() {
    if (CanCopyPropertiesShadow())
        CopyObjectPropertiesOfKind(kObjectCopyShadow);
}

void C_LayeredImage::DoCopyPropertiesAdjustments() {
    if (CanCopyPropertiesAdjustments())
        CopyObjectPropertiesOfKind(kObjectCopyAdjustments);
}

// A new kind of property needs the same three parts: a constant that CanCopyProperties and
// CopyProperties understand, a query through CanCopyKind, and a command that asks the query before
// copying.
void C_LayeredImage::DoCopyPropertiesText() {
    if (CanCopyPropertiesText())
        CopyObjectPropertiesOfKind(kObjectCopyText);
}
