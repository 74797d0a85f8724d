// CKZRView: The Selection menu's commands and their enable rules.
#include "document/LayeredImage.h"
#include "view/ImageView.h"

namespace {

constexpr UINT kCmdSelectionSelectAll = 907;
constexpr UINT kCmdSelectionSelectNone = 909;
constexpr UINT kCmdSelectionInvert = 902;
constexpr UINT kCmdSelectionAllSimilar = 910;
constexpr UINT kCmdSelectionAntiAlias = 887;
constexpr UINT kCmdSelectionGrowSimilar = 901;
constexpr UINT kCmdSelectionSoften = 898;
constexpr UINT kCmdSelectionCutFromLayer = 891;
constexpr UINT kCmdSelectionCopyFromLayer = 889;
constexpr UINT kCmdSelectionPasteToLayer = 905;
constexpr UINT kCmdSelectionCopyToEditor = 894;
constexpr UINT kCmdSelectionEditBoundary = 908;
constexpr UINT kCmdSelectionEditChangeOpacity = 892;
constexpr UINT kCmdSelectionEditExpandContract = 893;
constexpr UINT kCmdSelectionEditFeather = 896;
constexpr UINT kCmdSelectionEditGetFromEditor = 895;
constexpr UINT kCmdSelectionEditThreshold = 899;
constexpr UINT kCmdSelectionOpen = 904;
constexpr UINT kCmdSelectionSaveAs = 906;
// Selection > Edit > Colorize (886) and Drop Shadow (692) are the effect
// road's (ImageViewEffects.cpp).

constexpr UINT kLabelSelectBoundary = 2401;
constexpr UINT kLabelChangeSelectionFeather = 2061;
constexpr UINT kLabelSoftenSelection = 2424;
constexpr UINT kLabelAntiAliasSelection = 2008;

}  // namespace

BOOL CKZRView::HasSelectionNotBusy() const {
    C_LayeredImage* image = GetLayeredImage();
    if (!image || IsBusy())
        return FALSE;
    const int state = image->GetSelectionState();
    return state == kSelectionMask || state == kSelectionFloating ? TRUE : FALSE;
}

BOOL CKZRView::HasFloatingNotBusy() const {
    C_LayeredImage* image = GetLayeredImage();
    return image && !IsBusy() && image->GetSelectionState() == kSelectionFloating ? TRUE : FALSE;
}

void CKZRView::RegisterSelectionCommands() {
    // Every command settles a running modal edit first and stops when that
    // is refused, then makes its one call.
    auto command = [this](UINT id, auto call) {
        OnCommandId(id, [this, call] {
            if (FinishModalOperation())
                call();
        });
    };
    auto notBusy = [this](UINT id) { OnUpdateCommandUI(id, [this](CCmdUI* ui) { ui->Enable(!IsBusy()); }); };
    auto selection = [this](UINT id) {
        OnUpdateCommandUI(id, [this](CCmdUI* ui) { ui->Enable(HasSelectionNotBusy()); });
    };

    command(kCmdSelectionSelectAll, [this] { SelectAll(); });
    notBusy(kCmdSelectionSelectAll);
    command(kCmdSelectionSelectNone, [this] { OnSelectionSelectNone(); });
    selection(kCmdSelectionSelectNone);
    command(kCmdSelectionInvert, [this] { InvertSelection(); });
    selection(kCmdSelectionInvert);
    command(kCmdSelectionAllSimilar, [this] { SelectAllSimilar(); });
    selection(kCmdSelectionAllSimilar);
    command(kCmdSelectionAntiAlias, [this] { SoftenOrAntiAliasSelection(kLabelAntiAliasSelection, 1, 1); });
    selection(kCmdSelectionAntiAlias);
    command(kCmdSelectionGrowSimilar, [this] { GrowSimilar(); });
    selection(kCmdSelectionGrowSimilar);
    command(kCmdSelectionSoften, [this] { SoftenOrAntiAliasSelection(kLabelSoftenSelection, 1, 1); });
    selection(kCmdSelectionSoften);
    command(kCmdSelectionCutFromLayer, [this] {
        BOOL memoryFailure = FALSE;
        CutFromLayer(memoryFailure);
        if (memoryFailure)
            GetLayeredImageHost().ShowOutOfMemoryMessage();
    });
    // Cut from Layer's and Save As's enable rules are the clipboard commands'.
    command(kCmdSelectionCopyFromLayer, [this] {
        BOOL memoryFailure = FALSE;
        CopyFromLayer(memoryFailure);
        if (memoryFailure)
            GetLayeredImageHost().ShowOutOfMemoryMessage();
    });
    selection(kCmdSelectionCopyFromLayer);
    command(kCmdSelectionPasteToLayer, [this] { PasteSelectionToLayer(); });
    OnUpdateCommandUI(kCmdSelectionPasteToLayer, [this](CCmdUI* ui) { ui->Enable(HasFloatingNotBusy()); });
    command(kCmdSelectionCopyToEditor, [this] { CopySelectionToEditor(); });
    selection(kCmdSelectionCopyToEditor);
    command(kCmdSelectionEditBoundary, [this] { OnSelectionBoundary(0, kLabelSelectBoundary); });
    selection(kCmdSelectionEditBoundary);
    command(kCmdSelectionEditChangeOpacity, [this] { OnSelectionOpacity(); });
    selection(kCmdSelectionEditChangeOpacity);
    command(kCmdSelectionEditExpandContract, [this] { OnSelectionExpandContract(); });
    selection(kCmdSelectionEditExpandContract);
    command(kCmdSelectionEditFeather, [this] { OnSelectionBoundary(1, kLabelChangeSelectionFeather); });
    selection(kCmdSelectionEditFeather);
    command(kCmdSelectionEditGetFromEditor, [this] { GetSelectionFromEditor(); });
    notBusy(kCmdSelectionEditGetFromEditor);
    command(kCmdSelectionEditThreshold, [this] { OnSelectionThreshold(); });
    selection(kCmdSelectionEditThreshold);
    command(kCmdSelectionOpen, [this] { LoadSelection(); });
    notBusy(kCmdSelectionOpen);
    command(kCmdSelectionSaveAs, [this] { SaveSelection(); });
}
