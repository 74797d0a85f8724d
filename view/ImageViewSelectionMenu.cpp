// CKZRView: The Selection menu's commands and their enable rules.
#include "document/LayeredImage.h"
#include "resources/ids/ViewIds.h"
#include "view/ImageView.h"

namespace {

// Selection > Edit > Colorize (886) and Drop Shadow (692) are the effect
// road's (ImageViewEffects.cpp).

}  // namespace

// Names the two states that count as a selection, so any other state value disables the commands
// that use this rule.
BOOL CKZRView::HasSelectionNotBusy() const {
    C_LayeredImage* image = GetLayeredImage();
    if (!image || IsBusy())
        return FALSE;
    const int state = image->GetSelectionState();
    return state == kSelectionMask || state == kSelectionFloating ? TRUE : FALSE;
}

// Stricter than the rule above: a plain mask has no pixels to paste, so only the floating state
// passes.
BOOL CKZRView::HasFloatingNotBusy() const {
    C_LayeredImage* image = GetLayeredImage();
    return image && !IsBusy() && image->GetSelectionState() == kSelectionFloating ? TRUE : FALSE;
}

void CKZRView::RegisterSelectionCommands() {
    // Every command settles a running modal edit first and stops when that
    // is refused, then makes its one call.
    auto command = [this](UINT id, auto call) {
        // The inner handler copies call, because it runs long after this function and its local
        // lambdas are gone.
        OnCommandId(id, [this, call] {
            if (FinishModalOperation())
                call();
        });
    };
    // For commands that can start without a selection, because they make a new one.
    auto notBusy = [this](UINT id) { OnUpdateCommandUI(id, [this](CCmdUI* ui) { ui->Enable(!IsBusy()); }); };
    // For commands that work on an existing selection, floating or not. Both rules are evaluated
    // again on each update request, so they follow the current state.
    auto selection = [this](UINT id) {
        OnUpdateCommandUI(id, [this](CCmdUI* ui) { ui->Enable(HasSelectionNotBusy()); });
    };

    command(ID_SELECTION_SELECT_ALL, [this] { SelectAll(); });
    notBusy(ID_SELECTION_SELECT_ALL);
    command(ID_SELECTION_SELECT_NONE, [this] { OnSelectionSelectNone(); });
    selection(ID_SELECTION_SELECT_NONE);
    // Enabled only with a selection, as inverting without one would just select the whole layer.
    command(ID_SELECTION_INVERT, [this] { InvertSelection(); });
    selection(ID_SELECTION_INVERT);
    command(ID_SELECTION_ALL_SIMILAR, [this] { SelectAllSimilar(); });
    selection(ID_SELECTION_ALL_SIMILAR);
    // The label does double duty: it names the undo step and picks the filter. The 1, 1 is the
    // margin added on each side for the new edge.
    command(ID_SELECTION_ANTI_ALIAS,
            [this] { SoftenOrAntiAliasSelection(IDS_LABEL_ANTI_ALIAS_SELECTION, 1, 1); });
    selection(ID_SELECTION_ANTI_ALIAS);
    command(ID_SELECTION_GROW_SIMILAR, [this] { GrowSimilar(); });
    selection(ID_SELECTION_GROW_SIMILAR);
    command(ID_SELECTION_SOFTEN, [this] { SoftenOrAntiAliasSelection(IDS_LABEL_SOFTEN_SELECTION, 1, 1); });
    selection(ID_SELECTION_SOFTEN);
    command(ID_SELECTION_CUT_FROM_LAYER, [this] {
        // The result is ignored and only the memory flag leads to a message, so a cut that fails
        // for another reason stays silent.
        BOOL memoryFailure = FALSE;
        CutFromLayer(memoryFailure);
        if (memoryFailure)
            GetLayeredImageHost().ShowOutOfMemoryMessage();
    });
    // Cut from Layer's and Save As's enable rules are the clipboard commands'.
    command(ID_SELECTION_COPY_FROM_LAYER, [this] {
        BOOL memoryFailure = FALSE;
        CopyFromLayer(memoryFailure);
        if (memoryFailure)
            GetLayeredImageHost().ShowOutOfMemoryMessage();
    });
    selection(ID_SELECTION_COPY_FROM_LAYER);
    command(ID_SELECTION_PASTE_TO_LAYER, [this] { PasteSelectionToLayer(); });
    // Needs floating pixels, so this one does not use the shared selection rule.
    OnUpdateCommandUI(ID_SELECTION_PASTE_TO_LAYER, [this](CCmdUI* ui) { ui->Enable(HasFloatingNotBusy()); });
    command(ID_SELECTION_COPY_TO_EDITOR, [this] { CopySelectionToEditor(); });
    selection(ID_SELECTION_COPY_TO_EDITOR);
    // Boundary and Feather share one handler; the first argument picks the dialog's mode and the
    // reshaping, the second the undo label.
    command(ID_SELECTION_EDIT_BOUNDARY, [this] { OnSelectionBoundary(0, IDS_LABEL_SELECT_BOUNDARY); });
    selection(ID_SELECTION_EDIT_BOUNDARY);
    command(ID_SELECTION_EDIT_CHANGE_OPACITY, [this] { OnSelectionOpacity(); });
    selection(ID_SELECTION_EDIT_CHANGE_OPACITY);
    command(ID_SELECTION_EDIT_EXPAND_CONTRACT, [this] { OnSelectionExpandContract(); });
    selection(ID_SELECTION_EDIT_EXPAND_CONTRACT);
    command(ID_SELECTION_EDIT_FEATHER,
            [this] { OnSelectionBoundary(1, IDS_LABEL_CHANGE_SELECTION_FEATHER); });
    selection(ID_SELECTION_EDIT_FEATHER);
    command(ID_SELECTION_EDIT_GET_FROM_EDITOR, [this] { GetSelectionFromEditor(); });
    // The picked image replaces the selection outright, so none has to exist beforehand.
    notBusy(ID_SELECTION_EDIT_GET_FROM_EDITOR);
    command(ID_SELECTION_EDIT_THRESHOLD, [this] { OnSelectionThreshold(); });
    selection(ID_SELECTION_EDIT_THRESHOLD);
    command(ID_SELECTION_OPEN, [this] { LoadSelection(); });
    // Loading needs no existing selection either, only a view that is not busy.
    notBusy(ID_SELECTION_OPEN);
    command(ID_SELECTION_SAVE_AS, [this] { SaveSelection(); });
}
