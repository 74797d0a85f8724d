// C_EditorView: the Edit commands and the Object menu. Every Object menu row
// is a pair of operations of the document's object editor: the command runs
// the first, the update enables by the second. Undo steps, labels and
// repaints are the object editor's own.

#include "jobs/ui/EditorDoc.h"
#include "jobs/ui/EditorHost.h"
#include "jobs/ui/EditorView.h"
#include "objects/editor/ObjectEditor.h"
#include "resources/ids/SharedIds.h"
#include "resources/ids/ViewIds.h"

namespace {

using ObjectOperation = void (*)(C_ObjectEditor& editor);
using ObjectPredicate = BOOL (*)(C_ObjectEditor& editor);

// Taking the member pointer as a template argument gives every operation its own plain function,
// whose address fits ObjectOperation. The rows of the table can therefore hold ordinary function
// pointers with no captured state. The operation must be callable without arguments, and whatever
// it returns is dropped.
template <auto operation>
void Perform(C_ObjectEditor& editor) {
    (editor.*operation)();
}

// The counterpart of Perform for the questions: the answer is converted to BOOL on return, so a
// member that answers with bool or with BOOL can be used in the table alike.
template <auto predicate>
BOOL Ask(C_ObjectEditor& editor) {
    return (editor.*predicate)();
}

// Commands that belong to other windows: nothing happens here, but their
// items show what the selection would allow.
void Nothing(C_ObjectEditor&) {}

// One command with its action and its test. Neither pointer may be null, because
// RegisterEditCommands calls both unchecked; a row without an action uses Nothing instead.
struct ObjectMenuRow {
    UINT id;
    ObjectOperation operation;
    // Asked whenever the item's state is updated, so it should only look at the editor and change
    // nothing.
    ObjectPredicate enabled;
};

using E = C_ObjectEditor;

// RegisterEditCommands walks this table once and wires both handlers of each row, so a new command
// needs only a new row here. The row for ID_OBJECT_GROUP, for example, makes the command run
// DoGroup and lets CanGroup decide whether its item is enabled. The rows are registered
// independently of each other; their grouping is for the reader.
const ObjectMenuRow kObjectMenuRows[] = {
    // Selection
    {ID_OBJECT_SELECT_ALL, Perform<&E::DoSelectAll>, Ask<&E::CanSelectAll>},
    {ID_OBJECT_SELECT_NONE, Perform<&E::DoSelectNone>, Ask<&E::CanSelectNone>},
    {ID_OBJECT_INVERT_SELECTION, Perform<&E::DoInvertSelection>, Ask<&E::CanInvertSelection>},
    // Grouping
    {ID_OBJECT_GROUP, Perform<&E::DoGroup>, Ask<&E::CanGroup>},
    {ID_OBJECT_UNGROUP, Perform<&E::DoUngroup>, Ask<&E::CanUngroup>},
    // Arrange
    {ID_OBJECT_BRING_TO_TOP, Perform<&E::DoBringToTop>, Ask<&E::CanBringToTop>},
    {ID_OBJECT_MOVE_UP, Perform<&E::DoMoveUp>, Ask<&E::CanMoveUp>},
    {ID_OBJECT_MOVE_DOWN, Perform<&E::DoMoveDown>, Ask<&E::CanMoveDown>},
    {ID_OBJECT_SEND_TO_BOTTOM, Perform<&E::DoSendToBottom>, Ask<&E::CanSendToBottom>},
    {ID_OBJECT_INVERT_ORDER, Perform<&E::DoInvertOrder>, Ask<&E::CanInvertOrder>},
    // Align
    {ID_ALIGN_LEFT, Perform<&E::DoAlignLeft>, Ask<&E::CanAlignLeft>},
    {ID_ALIGN_HORIZONTAL_CENTER, Perform<&E::DoAlignHorizontalCenter>, Ask<&E::CanAlignHorizontalCenter>},
    {ID_ALIGN_RIGHT, Perform<&E::DoAlignRight>, Ask<&E::CanAlignRight>},
    {ID_ALIGN_TOP, Perform<&E::DoAlignTop>, Ask<&E::CanAlignTop>},
    {ID_ALIGN_VERTICAL_CENTER, Perform<&E::DoAlignVerticalCenter>, Ask<&E::CanAlignVerticalCenter>},
    {ID_ALIGN_BOTTOM, Perform<&E::DoAlignBottom>, Ask<&E::CanAlignBottom>},
    // Position in page
    {ID_POSITION_LEFT_EDGE, Perform<&E::DoPositionInImageLeftEdge>, Ask<&E::CanPositionInImageLeftEdge>},
    {ID_POSITION_RIGHT_EDGE, Perform<&E::DoPositionInImageRightEdge>, Ask<&E::CanPositionInImageRightEdge>},
    {ID_POSITION_TOP_EDGE, Perform<&E::DoPositionInImageTopEdge>, Ask<&E::CanPositionInImageTopEdge>},
    {ID_POSITION_BOTTOM_EDGE, Perform<&E::DoPositionInImageBottomEdge>,
     Ask<&E::CanPositionInImageBottomEdge>},
    {ID_POSITION_LEFT_TOP_CORNER, Perform<&E::DoPositionInImageLeftTopCorner>,
     Ask<&E::CanPositionInImageLeftTopCorner>},
    {ID_POSITION_LEFT_BOTTOM_CORNER, Perform<&E::DoPositionInImageLeftBottomCorner>,
     Ask<&E::CanPositionInImageLeftBottomCorner>},
    {ID_POSITION_RIGHT_TOP_CORNER, Perform<&E::DoPositionInImageRightTopCorner>,
     Ask<&E::CanPositionInImageRightTopCorner>},
    {ID_POSITION_RIGHT_BOTTOM_CORNER, Perform<&E::DoPositionInImageRightBottomCorner>,
     Ask<&E::CanPositionInImageRightBottomCorner>},
    {ID_POSITION_HORIZONTAL_CENTER, Perform<&E::DoPositionInImageHorizontalCenter>,
     Ask<&E::CanPositionInImageHorizontalCenter>},
    {ID_POSITION_VERTICAL_CENTER, Perform<&E::DoPositionInImageVerticalCenter>,
     Ask<&E::CanPositionInImageVerticalCenter>},
    {ID_POSITION_CENTER, Perform<&E::DoPositionInImageCenter>, Ask<&E::CanPositionInImageCenter>},
    // Make same size
    {ID_SAME_SIZE_WIDTH, Perform<&E::DoMakeSameSizeWidth>, Ask<&E::CanMakeSameSizeWidth>},
    {ID_SAME_SIZE_HEIGHT, Perform<&E::DoMakeSameSizeHeight>, Ask<&E::CanMakeSameSizeHeight>},
    {ID_SAME_SIZE_BOTH, Perform<&E::DoMakeSameSizeBoth>, Ask<&E::CanMakeSameSizeBoth>},
    // Space evenly
    {ID_SPACE_EVENLY_ACROSS, Perform<&E::DoSpaceEvenlyAcross>, Ask<&E::CanSpaceEvenlyAcross>},
    {ID_SPACE_EVENLY_DOWN, Perform<&E::DoSpaceEvenlyDown>, Ask<&E::CanSpaceEvenlyDown>},
    {ID_SPACE_EVENLY_DIAGONAL, Perform<&E::DoSpaceEvenlyDiagonal>, Ask<&E::CanSpaceEvenlyDiagonal>},
    // Tile
    {ID_TILE_LEFT_EDGE, Perform<&E::DoTileLeftEdge>, Ask<&E::CanTileLeftEdge>},
    {ID_TILE_RIGHT_EDGE, Perform<&E::DoTileRightEdge>, Ask<&E::CanTileRightEdge>},
    {ID_TILE_TOP_EDGE, Perform<&E::DoTileTopEdge>, Ask<&E::CanTileTopEdge>},
    {ID_TILE_BOTTOM_EDGE, Perform<&E::DoTileBottomEdge>, Ask<&E::CanTileBottomEdge>},
    // Edit
    {ID_OBJECT_TEXT_TO_CURVES, Perform<&E::DoConvertTextToCurvesAsAWhole>,
     Ask<&E::CanConvertTextToCurvesAsAWhole>},
    {ID_OBJECT_TEXT_TO_CHARACTERS, Perform<&E::DoConvertTextToCurvesIndividualCharacters>,
     Ask<&E::CanConvertTextToCurvesIndividualCharacters>},
    {ID_OBJECT_DUPLICATE, Perform<&E::DoDuplicate>, Ask<&E::CanDuplicate>},
    {ID_OBJECT_INVERT_CONTOUR, Perform<&E::DoInvertContour>, Ask<&E::CanInvertContour>},
    {ID_OBJECT_REMOVE_TRANSFORMATION, Perform<&E::DoRemoveTransformation>, Ask<&E::CanRemoveTransformation>},
    {ID_OBJECT_RESTORE_ASPECT_RATIO, Perform<&E::DoRestoreAspectRatio>, Ask<&E::CanRestoreAspectRatio>},
    {ID_OBJECT_CLEAR, Perform<&E::DeleteSelected>, Ask<&E::HasSelection>},
    // Clip art
    {ID_OBJECT_OPEN_CLIP_ART, Perform<&E::DoOpenClipArt>, Ask<&E::CanOpenClipArt>},
    {ID_OBJECT_SAVE_CLIP_ART, Perform<&E::DoSaveClipArt>, Ask<&E::CanSaveClipArt>},
    // Text and properties
    {ID_OBJECT_FIT_TEXT_TO_CURVE, Perform<&E::DoFitTextToCurve>, Ask<&E::CanFitTextToCurve>},
    {ID_OBJECT_PROPERTIES, Perform<&E::DoProperties>, Ask<&E::CanProperties>},
    // Copy properties
    {ID_COPY_PROPERTIES_GENERAL, Perform<&E::DoCopyPropertiesGeneral>, Ask<&E::CanCopyPropertiesGeneral>},
    {ID_COPY_PROPERTIES_OUTLINE, Perform<&E::DoCopyPropertiesOutline>, Ask<&E::CanCopyPropertiesOutline>},
    {ID_COPY_PROPERTIES_INTERIOR, Perform<&E::DoCopyPropertiesInterior>, Ask<&E::CanCopyPropertiesInterior>},
    {ID_COPY_PROPERTIES_BUTTONIZE_ALL, Perform<&E::DoCopyPropertiesButtonizeAll>,
     Ask<&E::CanCopyPropertiesButtonizeAll>},
    {ID_COPY_PROPERTIES_BUTTONIZE_NON_SIZE, Perform<&E::DoCopyPropertiesButtonizeNonSize>,
     Ask<&E::CanCopyPropertiesButtonizeNonSize>},
    {ID_COPY_PROPERTIES_BUTTONIZE_SIZE, Perform<&E::DoCopyPropertiesButtonizeSize>,
     Ask<&E::CanCopyPropertiesButtonizeSize>},
    {ID_COPY_PROPERTIES_SHADOW, Perform<&E::DoCopyPropertiesShadow>, Ask<&E::CanCopyPropertiesShadow>},
    {ID_COPY_PROPERTIES_ADJUSTMENTS, Perform<&E::DoCopyPropertiesAdjustments>,
     Ask<&E::CanCopyPropertiesAdjustments>},
    {ID_COPY_PROPERTIES_TEXT, Perform<&E::DoCopyPropertiesText>, Ask<&E::CanCopyPropertiesText>},
    // Not in this view's menus
    {ID_OBJECT_NEW_FROM_PATH, Nothing, Ask<&E::CanNewFromPath>},
    {ID_OBJECT_MERGE_TO_PATH, Nothing, Ask<&E::CanMergeToPath>},
    {ID_STRAIGHTEN_OBJECTS, Nothing, Ask<&E::CanStraighten>},
};

}  // namespace

// Every handler captures the view and asks it for the document or the object editor at the moment
// it runs, not at registration. No pointer to either is kept between commands, and each handler
// has to cope with null. The handlers use this view directly, so they must not run after it is
// gone.
void C_EditorView::RegisterEditCommands() {
    // ---- Undo and Redo ----
    OnCommandId(ID_UNDO_STEP, [this] {
        // The command repeats the test that enables its item, so it does nothing when it arrives
        // with no document or with nothing to undo.
        C_EditorDoc* doc = GetDocument();
        if (doc && doc->CanUndo())
            doc->Undo();
    });
    OnUpdateCommandUI(ID_UNDO_STEP, [this](CCmdUI* ui) {
        C_EditorDoc* doc = GetDocument();
        // The document is tested first: without one the expression is false, CanUndo is not called
        // and the item is disabled.
        ui->Enable(doc && doc->CanUndo());
    });
    // Redo follows the same pattern as Undo, with the test made both when the command runs and
    // when its item is updated.
    OnCommandId(ID_REDO_STEP, [this] {
        C_EditorDoc* doc = GetDocument();
        if (doc && doc->CanRedo())
            doc->Redo();
    });
    OnUpdateCommandUI(ID_REDO_STEP, [this](CCmdUI* ui) {
        C_EditorDoc* doc = GetDocument();
        ui->Enable(doc && doc->CanRedo());
    });

    // ---- Copy, Cut and Clear: always enabled ----
    // TRUE when the selected object went to the clipboard; a copy that ran
    // out of memory says so.
    const auto copy = [this] {
        // A view whose objects are disabled is treated like one without an editor: nothing is
        // copied, no message appears, and Cut stops there because the result is false.
        C_ObjectEditor* editor = AreObjectsEnabled() ? GetObjectEditor() : nullptr;
        if (!editor)
            return false;
        // Starts as TRUE so that success has to be reported explicitly: if CopyToClipboard answers
        // but leaves the flag alone, that counts as a failure.
        BOOL failed = TRUE;
        // Two results are combined. Answered and not failed returns true; answered but failed
        // shows the message and returns false; not answered returns false silently, whatever the
        // flag says.
        const BOOL answered = editor->CopyToClipboard(&failed);
        if (answered && failed)
            GetEditorHost().ShowOutOfMemoryMessage();
        return answered && !failed;
    };
    // The closure is captured by value because the local variable ends with this function, while
    // the handler lives on. Copy ignores the result, which only Cut needs.
    OnCommandId(ID_EDIT_COPY, [copy] { copy(); });
    // The deletion depends on a successful copy. Without this order, a copy that failed for lack
    // of memory would still remove the objects, and they would not be on the clipboard.
    OnCommandId(ID_EDIT_CUT, [this, copy] {
        if (!copy())
            return;
        // The editor is fetched and its selection tested again after the copy, so nothing is
        // deleted if either is missing by now.
        C_ObjectEditor* editor = GetObjectEditor();
        if (editor && editor->HasSelection())
            editor->DeleteSelected();
    });
    // Deletes as Cut does but leaves the clipboard alone, and therefore has to check for itself
    // that objects are enabled.
    OnCommandId(ID_EDIT_CLEAR, [this] {
        C_ObjectEditor* editor = AreObjectsEnabled() ? GetObjectEditor() : nullptr;
        if (editor && editor->HasSelection())
            editor->DeleteSelected();
    });
    // The items stay enabled without a selection, so the handlers above must make their own checks
    // and end quietly when there is nothing to do.
    for (const UINT id : {ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_CLEAR})
        OnUpdateCommandUI(id, [](CCmdUI* ui) { ui->Enable(TRUE); });

    // ---- Edit > Paste > As a New Object ----
    OnCommandId(ID_PASTE_AS_NEW_OBJECT, [this] {
        // Only the presence of an editor is tested here; whether a paste is possible is asked in
        // the update handler below.
        if (C_ObjectEditor* editor = GetObjectEditor())
            editor->DoPasteAsANewObject();
    });
    OnUpdateCommandUI(ID_PASTE_AS_NEW_OBJECT, [this](CCmdUI* ui) {
        C_ObjectEditor* editor = GetObjectEditor();
        ui->Enable(editor && editor->CanPasteAsANewObject());
    });

    // ---- The Object menu ----
    for (const ObjectMenuRow& row : kObjectMenuRows) {
        // The function pointer is copied into the closure, so the handler does not refer to the
        // loop variable. The same holds for the predicate below.
        OnCommandId(row.id, [this, operation = row.operation] {
            if (C_ObjectEditor* editor = GetObjectEditor())
                operation(*editor);
        });
        OnUpdateCommandUI(row.id, [this, enabled = row.enabled](CCmdUI* ui) {
            C_ObjectEditor* editor = GetObjectEditor();
            // The editor must be tested before the call, since the predicate takes a reference;
            // without an editor the item is disabled.
            ui->Enable(editor && enabled(*editor));
        });
    }
}
