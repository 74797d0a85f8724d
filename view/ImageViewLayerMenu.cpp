// CKZRView: the Layer and Mask menus' commands and their enable rules.
//
// Layer > New > New Layer, Insert, Clone and Delete are the frame's layer
// commands, which it runs on its active image view: a command routed here
// comes to the active view, so the view makes the call itself.
#include "document/LayeredImage.h"
#include "resources/ids/SharedIds.h"
#include "resources/ids/ViewIds.h"
#include "view/ImageView.h"
#include "view/ImageViewHost.h"

namespace {

// Single bits of the active layer's flags, so each can be tested and toggled without touching the
// other.
constexpr int kFlagPreserve = 2;
constexpr int kFlagProtecting = 4;

// The enable rules of the two menus.
using Rule = bool (*)(const CKZRView& view, const C_LayeredImage* image);
// Not the same as a null rule: the item still gets an update handler, which enables it even
// without an image.
bool Always(const CKZRView&, const C_LayeredImage*) {
    return true;
}
// Does not look at the image, so the item can be enabled without one; Run then skips the
// operation.
bool NotBusy(const CKZRView& view, const C_LayeredImage*) {
    return !view.IsBusy();
}
// The rules that read the image test it for null first, since the update handler passes on
// whatever GetLayeredImage returns.
bool BackgroundImage(const CKZRView&, const C_LayeredImage* image) {
    return image && image->HasBackgroundImage();
}
// Layer from Selection and Delete ignore the busy flag.
bool Floating(const CKZRView&, const C_LayeredImage* image) {
    return image && image->GetSelectionState() == kSelectionFloating;
}
// Keeps Delete disabled while only one layer is left.
bool SeveralLayers(const CKZRView&, const C_LayeredImage* image) {
    return image && image->GetLayerCount() > 1;
}
// Accepts only the mask state; a floating selection leaves New from Selection disabled.
bool OutlineNotBusy(const CKZRView& view, const C_LayeredImage* image) {
    return image && image->GetSelectionState() == kSelectionMask && !view.IsBusy();
}
bool MaskNotBusy(const CKZRView& view, const C_LayeredImage* image) {
    return image && image->HasActiveLayerMask() && !view.IsBusy();
}

// The check marks.
using Check = bool (*)(const C_LayeredImage& image);
// The checks take a reference because the update handler calls them only once it has an image.
bool MaskEnabled(const C_LayeredImage& image) {
    return image.IsActiveLayerMaskEnabled();
}
bool MaskLinked(const C_LayeredImage& image) {
    return image.IsActiveLayerMaskLinked();
}
bool Protecting(const C_LayeredImage& image) {
    return (image.GetActiveLayerFlags() & kFlagProtecting) != 0;
}
bool MaskShown(const C_LayeredImage& image) {
    return image.IsMaskVisible();
}
bool PaintOnMask(const C_LayeredImage& image) {
    return image.IsPaintOnMask();
}
bool Preserve(const C_LayeredImage& image) {
    return (image.GetActiveLayerFlags() & kFlagPreserve) != 0;
}

// One menu item: its command, when it is enabled and when it is marked. A new item needs only a
// row in the table below, as registration walks the whole table.
struct MenuRow {
    UINT id;
    void (CKZRView::*command)();
    Rule enabled;  // null: no update entry
    Check check;   // null: not checkable
    // The mark shows only while the item is enabled (else whatever the flag).
    bool checkOnlyEnabled;
};

// Two ids may share a command, as ID_MASK_REMOVE and ID_MASK_DELETE do. ID_LAYER_TO_BACKGROUND has
// no rule and so gets no update handler. ID_MASK_PRESERVE is the one checkable row whose mark
// stays while the item is disabled.
const MenuRow kMenuRows[] = {
    {ID_LAYER_NEW, &CKZRView::OnLayerNewNewLayer, Always, nullptr, false},
    {ID_LAYER_INSERT, &CKZRView::OnLayerNewInsertLayers, Always, nullptr, false},
    {ID_LAYER_CLONE, &CKZRView::OnLayerNewCloneLayer, Always, nullptr, false},
    {ID_LAYER_FROM_BACKGROUND, &CKZRView::OnLayerNewLayerFromBackground, BackgroundImage, nullptr, false},
    {ID_LAYER_FROM_SELECTION, &CKZRView::OnLayerNewLayerFromSelection, Floating, nullptr, false},
    {ID_LAYER_VIEW_ALL, &CKZRView::OnLayerViewAll, Always, nullptr, false},
    {ID_LAYER_VIEW_CURRENT, &CKZRView::OnLayerViewCurrent, Always, nullptr, false},
    {ID_LAYER_MERGE_ALL_VISIBLE, &CKZRView::OnLayerMergeAllVisible, Always, nullptr, false},
    {ID_LAYER_DELETE, &CKZRView::OnLayerDelete, SeveralLayers, nullptr, false},
    {ID_LAYER_TO_BACKGROUND, &CKZRView::OnLayerCopyToBackground, nullptr, nullptr, false},
    {ID_BACKGROUND_TO_LAYER, &CKZRView::OnLayerCopyFromBackground, BackgroundImage, nullptr, false},
    {ID_MASK_NEW_TRANSPARENT, &CKZRView::OnMaskNewTransparent, NotBusy, nullptr, false},
    {ID_MASK_NEW_OPAQUE, &CKZRView::OnMaskNewOpaque, NotBusy, nullptr, false},
    {ID_MASK_NEW_GRAY_VALUES, &CKZRView::OnMaskNewGrayValues, NotBusy, nullptr, false},
    {ID_MASK_NEW_FROM_SELECTION, &CKZRView::OnMaskNewFromSelection, OutlineNotBusy, nullptr, false},
    {ID_MASK_ACTIVE, &CKZRView::OnMaskActive, MaskNotBusy, MaskEnabled, true},
    {ID_MASK_LINKED, &CKZRView::OnMaskLinked, MaskNotBusy, MaskLinked, true},
    {ID_MASK_PROTECTING, &CKZRView::OnMaskProtecting, MaskNotBusy, Protecting, true},
    {ID_MASK_VISIBLE, &CKZRView::OnMaskVisible, MaskNotBusy, MaskShown, true},
    {ID_MASK_INVERT, &CKZRView::OnMaskInvert, MaskNotBusy, nullptr, false},
    {ID_MASK_PAINT_ON, &CKZRView::OnMaskPaintOn, MaskNotBusy, PaintOnMask, true},
    {ID_MASK_TO_SELECTION, &CKZRView::OnMaskToSelection, MaskNotBusy, nullptr, false},
    {ID_MASK_APPLY_AND_REMOVE, &CKZRView::OnMaskApplyAndRemove, MaskNotBusy, nullptr, false},
    {ID_MASK_REMOVE, &CKZRView::OnMaskRemove, MaskNotBusy, nullptr, false},
    {ID_MASK_DELETE, &CKZRView::OnMaskRemove, MaskNotBusy, nullptr, false},
    {ID_MASK_PRESERVE, &CKZRView::OnMaskPreserve, NotBusy, Preserve, false},
};

// The command pattern around one operation of the layered image.
template <class Operation>
void Run(CKZRView& view, Operation operation) {
    // A modal edit has to be finished before the image is changed; when FinishModalOperation
    // returns false the command is dropped. The image is fetched only after that, and the
    // operation is skipped when there is none.
    if (!view.FinishModalOperation())
        return;
    if (C_LayeredImage* image = view.GetLayeredImage())
        operation(*image);
}

// The active layer's flag bit turned over (the layered image refreshes the
// Layer Palette).
void ToggleFlag(C_LayeredImage& image, int bit) {
    // With flags 6 and bit 4 the bit is set, so FALSE is passed to clear it; with flags 2 it is
    // clear, so TRUE sets it. The other bits are not part of the call.
    image.SetActiveLayerFlagBits(bit, (image.GetActiveLayerFlags() & bit) ? FALSE : TRUE);
}

}  // namespace

// Binds each table row to this view: a command handler for every id, and an update handler where
// the row has a rule. The handlers keep a plain pointer to the view, so they must not be called
// after it is gone.
void CKZRView::RegisterLayerMenuCommands() {
    for (const MenuRow& row : kMenuRows) {
        // The member pointer is copied into the handler, which calls it on this view.
        OnCommandId(row.id, [this, command = row.command] { (this->*command)(); });
        if (!row.enabled)
            continue;
        // The image is looked up at each update, not at registration, so the item follows the
        // view's current state.
        OnUpdateCommandUI(row.id, [this, row](CCmdUI* ui) {
            const C_LayeredImage* image = GetLayeredImage();
            const bool enabled = row.enabled(*this, image);
            ui->Enable(enabled ? TRUE : FALSE);
            // The order of the tests matters: the image is checked before it is dereferenced, and
            // a row marked only while enabled stops before its check runs. While the view is busy,
            // Mask Linked therefore shows no mark, but Preserve still shows its flag. Passing 0
            // clears an earlier mark.
            if (row.check)
                ui->SetCheck(image && (enabled || !row.checkOnlyEnabled) && row.check(*image) ? 1 : 0);
        });
    }
}

// ---- Layer menu ----

void CKZRView::OnLayerNewNewLayer() {
    // The frame's New Layer runs the dialog on its active view.
    if (FinishModalOperation())
        GetImageViewHost().NewLayer();
}

// Insert, Clone and Delete call members of the view instead of going through Run, so they make the
// FinishModalOperation test themselves and do not test for an image here.
void CKZRView::OnLayerNewInsertLayers() {
    if (FinishModalOperation())
        InsertLayersFromFile();
}

void CKZRView::OnLayerNewCloneLayer() {
    // CloneActiveLayer settles the modal edit once more; by then none runs.
    if (FinishModalOperation())
        CloneActiveLayer();
}

// Enabled for a floating selection even while the view is busy, so finishing the modal edit in Run
// is what settles a running one first.
void CKZRView::OnLayerNewLayerFromSelection() {
    Run(*this, [](C_LayeredImage& image) { image.LayerFromSelection(); });
}

void CKZRView::OnLayerViewAll() {
    Run(*this, [](C_LayeredImage& image) { image.ShowAllLayers(); });
}

void CKZRView::OnLayerViewCurrent() {
    // The active index is read inside the operation, after the modal edit has finished, so it is
    // the index current at that moment.
    Run(*this, [](C_LayeredImage& image) { image.ShowOnlyLayer(image.GetActiveLayerIndex()); });
}

void CKZRView::OnLayerMergeAllVisible() {
    Run(*this, [](C_LayeredImage& image) { image.MergeAllVisible(); });
}

// The menu rule wants more than one layer, but that count is not tested again here after the modal
// edit has finished.
void CKZRView::OnLayerDelete() {
    if (FinishModalOperation())
        DeleteActiveLayer();
}

// ---- Mask menu ----

void CKZRView::OnMaskNewTransparent() {
    // TRUE asks for the transparent mask; the opaque command makes the same call with FALSE.
    Run(*this, [](C_LayeredImage& image) { image.NewMask(TRUE); });
}

void CKZRView::OnMaskNewOpaque() {
    Run(*this, [](C_LayeredImage& image) { image.NewMask(FALSE); });
}

void CKZRView::OnMaskNewGrayValues() {
    Run(*this, [](C_LayeredImage& image) { image.NewMaskFromGrayValues(); });
}

// The menu offers this only in the mask selection state, through OutlineNotBusy; the command
// itself goes straight to the image.
void CKZRView::OnMaskNewFromSelection() {
    Run(*this, [](C_LayeredImage& image) { image.NewMaskFromSelection(); });
}

// The toggles take no new state: the image turns over its own, and the menu mark is read back from
// it at the next update.
void CKZRView::OnMaskActive() {
    Run(*this, [](C_LayeredImage& image) { image.ToggleMaskActive(); });
}

void CKZRView::OnMaskLinked() {
    Run(*this, [](C_LayeredImage& image) { image.ToggleMaskLinked(); });
}

// Protecting and Preserve are bits in the layer's flags, so they go through ToggleFlag, while the
// other marked items have toggles of their own on the image.
void CKZRView::OnMaskProtecting() {
    Run(*this, [](C_LayeredImage& image) { ToggleFlag(image, kFlagProtecting); });
}

void CKZRView::OnMaskVisible() {
    Run(*this, [](C_LayeredImage& image) { image.ToggleMaskVisible(); });
}

void CKZRView::OnMaskInvert() {
    Run(*this, [](C_LayeredImage& image) { image.InvertMask(); });
}

void CKZRView::OnMaskPaintOn() {
    Run(*this, [](C_LayeredImage& image) { image.TogglePaintOnMask(); });
}

void CKZRView::OnMaskToSelection() {
    Run(*this, [](C_LayeredImage& image) { image.MaskToSelection(); });
}

void CKZRView::OnMaskApplyAndRemove() {
    // TRUE applies the mask as it is removed; OnMaskRemove passes FALSE to drop it unapplied.
    Run(*this, [](C_LayeredImage& image) { image.RemoveMask(TRUE); });
}

// Runs for both the Remove and the Delete id of the Mask menu, so a change here affects both
// items.
void CKZRView::OnMaskRemove() {
    Run(*this, [](C_LayeredImage& image) { image.RemoveMask(FALSE); });
}

// Needs no layer mask: its rule is NotBusy, unlike the Protecting toggle, which requires one.
void CKZRView::OnMaskPreserve() {
    Run(*this, [](C_LayeredImage& image) { ToggleFlag(image, kFlagPreserve); });
}
