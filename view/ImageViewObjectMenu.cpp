// CKZRView: the Object menu of the image windows (also its toolbar and the
// object popups), Edit > Paste > As a New Object and the straighten command.
//
// Every row is a pair over the layered image: the command settles a running
// modal edit first (FinishModalOperation, which also ends a node edit) and
// then calls the row's operation; the update asks the row's predicate and
// nothing else, so a preview session leaves the items as they are. Most
// predicates end a running node edit themselves; they are asked afresh on
// every update. Undo steps, labels and redraws are the operations' own.
#include "document/LayeredImage.h"
#include "objects/VectorObject.h"
#include "resources/ids/SharedIds.h"
#include "resources/ids/ViewIds.h"
#include "view/ImageView.h"

namespace {

using ObjectOperation = void (*)(C_LayeredImage& image);
using ObjectPredicate = BOOL (*)(C_LayeredImage& image);

// Adapts a member function, fixed at compile time, to the plain ObjectOperation signature, so one
// table column can hold them all. Whatever the member returns is dropped: a row's operation has no
// way to report failure to the command handler. The call passes no arguments, and default
// arguments do not work through a member pointer, so only members without parameters fit here.
template <auto operation>
void Perform(C_LayeredImage& image) {
    (image.*operation)();
}

// The counterpart of Perform for the enabled column. Each predicate becomes its own function of
// the common ObjectPredicate type, which needs no captured state and costs one indirect call.
template <auto predicate>
BOOL Ask(C_LayeredImage& image) {
    // The result is converted to BOOL, so a member that returns bool fits as well as one that
    // returns BOOL. Callers must test for nonzero and not compare with TRUE.
    return (image.*predicate)();
}

// Fit Text to Curve is checked while the selected text is fitted to a curve.
bool SelectionIsFittedText(C_LayeredImage& image) {
    // With no object selected the pointer is null and the answer is false, so the item is shown
    // without its check mark.
    C_VectorObject* selection = image.GetObjectSelection();
    return selection && selection->IsFittedText();
}

// One menu command: its id, what it does, when it is enabled and, where it applies, when it is
// checked. It holds only a number and function pointers, so copying a row into a handler is cheap
// and leaves nothing to release.
struct ObjectMenuRow {
    UINT id;
    ObjectOperation operation;
    // Called without a null test, so every row must supply one; only the checked column may be
    // null.
    ObjectPredicate enabled;
    bool (*checked)(C_LayeredImage& image);  // null: no check mark
};

using L = C_LayeredImage;

// To add a plain object command, add a row here; the loop in RegisterObjectMenuCommands wires both
// handlers. All operations share one type and so do all predicates, so a row that pairs an
// operation with another command's predicate still compiles and would grey the item by the wrong
// condition. The position of a row has no meaning to that loop. Commands that need more than this
// pattern, such as Properties and node edit, are registered by hand below it.
const ObjectMenuRow kObjectMenuRows[] = {
    {ID_OBJECT_SELECT_ALL, Perform<&L::DoSelectAllObjects>, Ask<&L::CanSelectAllObjects>, nullptr},
    {ID_OBJECT_SELECT_NONE, Perform<&L::DoSelectNoObjects>, Ask<&L::CanSelectNoObjects>, nullptr},
    {ID_OBJECT_INVERT_SELECTION, Perform<&L::DoInvertObjectSelection>, Ask<&L::CanInvertObjectSelection>,
     nullptr},
    {ID_OBJECT_GROUP, Perform<&L::DoGroupObjects>, Ask<&L::CanGroupObjects>, nullptr},
    {ID_OBJECT_UNGROUP, Perform<&L::DoUngroupObjects>, Ask<&L::CanUngroupObjects>, nullptr},
    {ID_OBJECT_BRING_TO_TOP, Perform<&L::DoBringObjectsToTop>, Ask<&L::CanBringObjectsToTop>, nullptr},
    {ID_OBJECT_MOVE_UP, Perform<&L::DoMoveObjectsUp>, Ask<&L::CanMoveObjectsUp>, nullptr},
    {ID_OBJECT_MOVE_DOWN, Perform<&L::DoMoveObjectsDown>, Ask<&L::CanMoveObjectsDown>, nullptr},
    {ID_OBJECT_SEND_TO_BOTTOM, Perform<&L::DoSendObjectsToBottom>, Ask<&L::CanSendObjectsToBottom>, nullptr},
    {ID_OBJECT_INVERT_ORDER, Perform<&L::DoInvertObjectOrder>, Ask<&L::CanInvertObjectOrder>, nullptr},
    {ID_OBJECT_CLEAR, Perform<&L::ClearSelectedObjects>, Ask<&L::CanClearObjects>, nullptr},
    {ID_OBJECT_TEXT_TO_CURVES, Perform<&L::DoConvertTextToCurvesAsAWhole>,
     Ask<&L::CanConvertTextToCurvesAsAWhole>, nullptr},
    {ID_OBJECT_TEXT_TO_CHARACTERS, Perform<&L::DoConvertTextToCurvesIndividualCharacters>,
     Ask<&L::CanConvertTextToCharacters>, nullptr},
    {ID_OBJECT_DUPLICATE, Perform<&L::DoDuplicateObjects>, Ask<&L::CanDuplicateObjects>, nullptr},
    {ID_OBJECT_INVERT_CONTOUR, Perform<&L::DoInvertContour>, Ask<&L::CanInvertContour>, nullptr},
    {ID_OBJECT_MERGE_TO_PATH, Perform<&L::MergeObjectsToPath>, Ask<&L::CanMergeObjectsToPath>, nullptr},
    {ID_OBJECT_NEW_FROM_PATH, Perform<&L::NewObjectFromPath>, Ask<&L::CanNewObjectFromPath>, nullptr},
    {ID_OBJECT_NEW_FROM_SELECTION, Perform<&L::NewObjectFromSelection>, Ask<&L::CanNewObjectFromSelection>,
     nullptr},
    {ID_OBJECT_REMOVE_TRANSFORMATION, Perform<&L::DoRemoveTransformation>, Ask<&L::CanRemoveTransformation>,
     nullptr},
    {ID_OBJECT_RESTORE_ASPECT_RATIO, Perform<&L::DoRestoreAspectRatio>, Ask<&L::CanRestoreAspectRatio>,
     nullptr},
    {ID_OBJECT_SELECTION_FROM_OBJECT, Perform<&L::SelectionFromObject>, Ask<&L::CanSelectionFromObject>,
     nullptr},
    {ID_OBJECT_OPEN_CLIP_ART, Perform<&L::DoOpenClipArt>, Ask<&L::CanOpenClipArt>, nullptr},
    {ID_OBJECT_SAVE_CLIP_ART, Perform<&L::DoSaveClipArt>, Ask<&L::CanSaveClipArt>, nullptr},
    {ID_OBJECT_FIT_TEXT_TO_CURVE, Perform<&L::DoFitTextToCurve>, Ask<&L::CanFitTextToCurve>,
     SelectionIsFittedText},
    {ID_COPY_PROPERTIES_GENERAL, Perform<&L::CopyObjectProperties>, Ask<&L::CanCopyPropertiesGeneral>,
     nullptr},
    {ID_COPY_PROPERTIES_OUTLINE, Perform<&L::DoCopyPropertiesOutline>, Ask<&L::CanCopyPropertiesOutline>,
     nullptr},
    {ID_COPY_PROPERTIES_INTERIOR, Perform<&L::DoCopyPropertiesInterior>, Ask<&L::CanCopyPropertiesInterior>,
     nullptr},
    {ID_COPY_PROPERTIES_BUTTONIZE_ALL, Perform<&L::DoCopyPropertiesButtonizeAll>,
     Ask<&L::CanCopyPropertiesButtonizeAll>, nullptr},
    {ID_COPY_PROPERTIES_BUTTONIZE_NON_SIZE, Perform<&L::DoCopyPropertiesButtonizeNonSize>,
     Ask<&L::CanCopyPropertiesButtonizeNonSize>, nullptr},
    {ID_COPY_PROPERTIES_BUTTONIZE_SIZE, Perform<&L::DoCopyPropertiesButtonizeSize>,
     Ask<&L::CanCopyPropertiesButtonizeSize>, nullptr},
    {ID_COPY_PROPERTIES_SHADOW, Perform<&L::DoCopyPropertiesShadow>, Ask<&L::CanCopyPropertiesShadow>,
     nullptr},
    {ID_COPY_PROPERTIES_ADJUSTMENTS, Perform<&L::DoCopyPropertiesAdjustments>,
     Ask<&L::CanCopyPropertiesAdjustments>, nullptr},
    {ID_COPY_PROPERTIES_TEXT, Perform<&L::DoCopyPropertiesText>, Ask<&L::CanCopyPropertiesText>, nullptr},
    {ID_PAINTING_TO_OBJECT, Perform<&L::PaintingToObject>, Ask<&L::CanPaintingToObject>, nullptr},
    {ID_OBJECT_TO_PAINTING, Perform<&L::ObjectToPainting>, Ask<&L::CanObjectToPainting>, nullptr},
    // Layout
    {ID_ALIGN_LEFT, Perform<&L::DoAlignLeft>, Ask<&L::CanAlignLeft>, nullptr},
    {ID_ALIGN_HORIZONTAL_CENTER, Perform<&L::DoAlignHorizontalCenter>, Ask<&L::CanAlignHorizontalCenter>,
     nullptr},
    {ID_ALIGN_RIGHT, Perform<&L::DoAlignRight>, Ask<&L::CanAlignRight>, nullptr},
    {ID_ALIGN_TOP, Perform<&L::DoAlignTop>, Ask<&L::CanAlignTop>, nullptr},
    {ID_ALIGN_VERTICAL_CENTER, Perform<&L::DoAlignVerticalCenter>, Ask<&L::CanAlignVerticalCenter>, nullptr},
    {ID_ALIGN_BOTTOM, Perform<&L::DoAlignBottom>, Ask<&L::CanAlignBottom>, nullptr},
    {ID_POSITION_LEFT_EDGE, Perform<&L::DoPositionInImageLeftEdge>, Ask<&L::CanPositionInImageLeftEdge>,
     nullptr},
    {ID_POSITION_RIGHT_EDGE, Perform<&L::DoPositionInImageRightEdge>, Ask<&L::CanPositionInImageRightEdge>,
     nullptr},
    {ID_POSITION_BOTTOM_EDGE, Perform<&L::DoPositionInImageBottomEdge>, Ask<&L::CanPositionInImageBottomEdge>,
     nullptr},
    {ID_POSITION_TOP_EDGE, Perform<&L::DoPositionInImageTopEdge>, Ask<&L::CanPositionInImageTopEdge>,
     nullptr},
    {ID_POSITION_LEFT_TOP_CORNER, Perform<&L::DoPositionInImageLeftTopCorner>,
     Ask<&L::CanPositionInImageLeftTopCorner>, nullptr},
    {ID_POSITION_LEFT_BOTTOM_CORNER, Perform<&L::DoPositionInImageLeftBottomCorner>,
     Ask<&L::CanPositionInImageLeftBottomCorner>, nullptr},
    {ID_POSITION_RIGHT_TOP_CORNER, Perform<&L::DoPositionInImageRightTopCorner>,
     Ask<&L::CanPositionInImageRightTopCorner>, nullptr},
    {ID_POSITION_RIGHT_BOTTOM_CORNER, Perform<&L::DoPositionInImageRightBottomCorner>,
     Ask<&L::CanPositionInImageRightBottomCorner>, nullptr},
    {ID_POSITION_HORIZONTAL_CENTER, Perform<&L::DoPositionInImageHorizontalCenter>,
     Ask<&L::CanPositionInImageHorizontalCenter>, nullptr},
    {ID_POSITION_VERTICAL_CENTER, Perform<&L::DoPositionInImageVerticalCenter>,
     Ask<&L::CanPositionInImageVerticalCenter>, nullptr},
    {ID_POSITION_CENTER, Perform<&L::DoPositionInImageCenter>, Ask<&L::CanPositionInImageCenter>, nullptr},
    {ID_SAME_SIZE_WIDTH, Perform<&L::DoMakeSameSizeWidth>, Ask<&L::CanMakeSameSizeWidth>, nullptr},
    {ID_SAME_SIZE_HEIGHT, Perform<&L::DoMakeSameSizeHeight>, Ask<&L::CanMakeSameSizeHeight>, nullptr},
    {ID_SAME_SIZE_BOTH, Perform<&L::DoMakeSameSizeBoth>, Ask<&L::CanMakeSameSizeBoth>, nullptr},
    {ID_SPACE_EVENLY_ACROSS, Perform<&L::DoSpaceEvenlyAcross>, Ask<&L::CanSpaceEvenlyAcross>, nullptr},
    {ID_SPACE_EVENLY_DIAGONAL, Perform<&L::DoSpaceEvenlyDiagonal>, Ask<&L::CanSpaceEvenlyDiagonal>, nullptr},
    {ID_SPACE_EVENLY_DOWN, Perform<&L::DoSpaceEvenlyDown>, Ask<&L::CanSpaceEvenlyDown>, nullptr},
    {ID_TILE_LEFT_EDGE, Perform<&L::DoTileLeftEdge>, Ask<&L::CanTileLeftEdge>, nullptr},
    {ID_TILE_RIGHT_EDGE, Perform<&L::DoTileRightEdge>, Ask<&L::CanTileRightEdge>, nullptr},
    {ID_TILE_TOP_EDGE, Perform<&L::DoTileTopEdge>, Ask<&L::CanTileTopEdge>, nullptr},
    {ID_TILE_BOTTOM_EDGE, Perform<&L::DoTileBottomEdge>, Ask<&L::CanTileBottomEdge>, nullptr},
    // Edit > Paste > As a New Object
    {ID_PASTE_AS_NEW_OBJECT, Perform<&L::DoPasteAsNewObject>, Ask<&L::CanPasteAsNewObject>, nullptr},
};

}  // namespace

// Connects each object command to a handler that runs it and one that refreshes its item. The
// handlers keep a plain pointer to this view, so they must not be called once the view is gone.
// None of them keeps the image: each asks for it when it runs, so a view without an image gives
// disabled items and commands that do nothing.
void CKZRView::RegisterObjectMenuCommands() {
    for (const ObjectMenuRow& row : kObjectMenuRows) {
        // Only the function pointer is captured, by value, so the handler does not depend on the
        // loop's reference after registration.
        OnCommandId(row.id, [this, operation = row.operation] {
            // A modal edit that cannot be settled cancels the command before the image is touched.
            if (!FinishModalOperation())
                return;
            // The image is fetched after the modal edit is settled, so the operation works on the
            // image the view holds at that moment.
            if (C_LayeredImage* image = GetLayeredImage())
                operation(*image);
        });
        // Capturing row copies the whole struct, although the loop variable is a reference,
        // because this handler needs both the enabled and the checked function.
        OnUpdateCommandUI(row.id, [this, row](CCmdUI* ui) {
            C_LayeredImage* image = GetLayeredImage();
            // The null test comes first and stops the evaluation, so a predicate can rely on
            // getting a real image. Any nonzero answer is turned into exactly TRUE.
            ui->Enable(image && row.enabled(*image) ? TRUE : FALSE);
            // Rows without a checked function never reach SetCheck, so their check state is left
            // alone. Fit Text to Curve is the one row that has such a function.
            if (row.checked)
                ui->SetCheck(image && row.checked(*image) ? 1 : 0);
        });
    }

    // Object > Properties: no marching marquee over the sheet, whatever its end.
    OnCommandId(ID_OBJECT_PROPERTIES, [this] {
        // Both early returns come before the marquee is switched off, so no path leaves it off.
        if (!FinishModalOperation())
            return;
        C_LayeredImage* image = GetLayeredImage();
        if (!image)
            return;
        EnableMarquee(0);
        image->DoObjectProperties();
        EnableMarquee(1);
    });
    OnUpdateCommandUI(ID_OBJECT_PROPERTIES, [this](CCmdUI* ui) {
        C_LayeredImage* image = GetLayeredImage();
        ui->Enable(image && image->CanObjectProperties() ? TRUE : FALSE);
    });

    OnCommandId(ID_OBJECT_NODE_EDIT, [this] { OnObjectNodeEdit(); });
    OnUpdateCommandUI(ID_OBJECT_NODE_EDIT, [this](CCmdUI* ui) {
        // Unlike the command, the update does not settle a modal edit; it only reads the image's
        // state.
        C_LayeredImage* image = GetLayeredImage();
        BOOL editing = FALSE;
        // This must run before SetCheck, because IsNodeEditing fills in editing as well as
        // returning whether node editing is possible. With no image the call is skipped and
        // editing keeps its FALSE.
        ui->Enable(image && image->IsNodeEditing(editing) ? TRUE : FALSE);
        ui->SetCheck(image && editing ? 1 : 0);
    });

    // No menu, toolbar or key sends 33389; its update ends a running node edit.
    OnCommandId(ID_STRAIGHTEN_OBJECTS, [this] {
        if (!FinishModalOperation())
            return;
        // Straightening has no predicate to grey its item, so the null test here is what covers a
        // view without an image.
        if (C_LayeredImage* image = GetLayeredImage())
            image->StraightenObjects();
    });
    OnUpdateCommandUI(ID_STRAIGHTEN_OBJECTS, [this](CCmdUI* ui) {
        ui->Enable(TRUE);
        C_LayeredImage* image = GetLayeredImage();
        BOOL editing = FALSE;
        // The call fills editing before the second test reads it. The test is needed because
        // ToggleNodeEdit works both ways: calling it with no edit running would start one on an
        // update.
        if (image && image->IsNodeEditing(editing) && editing)
            image->ToggleNodeEdit();
    });
}

// Switches node editing on or off. Switching off is done entirely by FinishModalOperation; this
// method itself only ever switches on.
void CKZRView::OnObjectNodeEdit() {
    // The state before the pattern: the pattern ends a running node edit.
    C_LayeredImage* image = GetLayeredImage();
    // Preset because IsNodeEditing is not called when there is no image.
    BOOL editing = FALSE;
    const BOOL possible = image ? image->IsNodeEditing(editing) : FALSE;
    if (!FinishModalOperation())
        return;
    // Example: with an edit running, editing was read as TRUE, FinishModalOperation has ended it,
    // and the toggle is skipped; toggling here would start it again. With none running but
    // possible, editing is FALSE and the toggle starts one. Reading the state after
    // FinishModalOperation would make both cases look the same, and the command could never switch
    // off.
    if (possible && !editing) {
        // Asked for again, as settling the modal edit came between this and the first look at the
        // image.
        if (C_LayeredImage* now = GetLayeredImage())
            now->ToggleNodeEdit();
    }
}
