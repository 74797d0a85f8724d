// CKZRView: the Layer and Mask menus' commands and their enable rules.
//
// Layer > New > New Layer, Insert, Clone and Delete are the frame's layer
// commands, which it runs on its active image view: a command routed here
// comes to the active view, so the view makes the call itself.
#include "document/LayeredImage.h"
#include "view/ImageView.h"
#include "view/ImageViewHost.h"

namespace {

// Layer menu.
constexpr UINT kCmdLayerNewLayer = 653;
constexpr UINT kCmdLayerInsertLayers = 650;
constexpr UINT kCmdLayerCloneLayer = 643;
constexpr UINT kCmdLayerFromBackground = 33489;
constexpr UINT kCmdLayerFromSelection = 648;
constexpr UINT kCmdLayerViewAll = 761;
constexpr UINT kCmdLayerViewCurrent = 762;
constexpr UINT kCmdLayerMergeAllVisible = 758;
constexpr UINT kCmdLayerDelete = 644;
constexpr UINT kCmdLayerCopyToBackground = 33490;
constexpr UINT kCmdLayerCopyFromBackground = 33492;
// Mask menu.
constexpr UINT kCmdMaskNewTransparent = 792;
constexpr UINT kCmdMaskNewOpaque = 791;
constexpr UINT kCmdMaskNewGrayValues = 790;
constexpr UINT kCmdMaskNewFromSelection = 789;
constexpr UINT kCmdMaskActive = 784;
constexpr UINT kCmdMaskLinked = 788;
constexpr UINT kCmdMaskProtecting = 796;
constexpr UINT kCmdMaskVisible = 800;
constexpr UINT kCmdMaskInvert = 787;
constexpr UINT kCmdMaskPaintOn = 794;
constexpr UINT kCmdMaskToSelection = 799;
constexpr UINT kCmdMaskApplyAndRemove = 785;
constexpr UINT kCmdMaskRemove = 797;
constexpr UINT kCmdMaskPreserve = 795;
// The Layer Palette's mask bar: Delete mask, the mask's removal.
constexpr UINT kCmdMaskDelete = 555;

constexpr int kFlagPreserve = 2;
constexpr int kFlagProtecting = 4;

// The enable rules of the two menus.
using Rule = bool (*)(const CKZRView& view, const C_LayeredImage* image);
bool Always(const CKZRView&, const C_LayeredImage*) {
    return true;
}
bool NotBusy(const CKZRView& view, const C_LayeredImage*) {
    return !view.IsBusy();
}
bool BackgroundImage(const CKZRView&, const C_LayeredImage* image) {
    return image && image->HasBackgroundImage();
}
// Layer from Selection and Delete ignore the busy flag.
bool Floating(const CKZRView&, const C_LayeredImage* image) {
    return image && image->GetSelectionState() == kSelectionFloating;
}
bool SeveralLayers(const CKZRView&, const C_LayeredImage* image) {
    return image && image->GetLayerCount() > 1;
}
bool OutlineNotBusy(const CKZRView& view, const C_LayeredImage* image) {
    return image && image->GetSelectionState() == kSelectionMask && !view.IsBusy();
}
bool MaskNotBusy(const CKZRView& view, const C_LayeredImage* image) {
    return image && image->HasActiveLayerMask() && !view.IsBusy();
}

// The check marks.
using Check = bool (*)(const C_LayeredImage& image);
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

struct MenuRow {
    UINT id;
    void (CKZRView::*command)();
    Rule enabled;  // null: no update entry
    Check check;   // null: not checkable
    // The mark shows only while the item is enabled (else whatever the flag).
    bool checkOnlyEnabled;
};

const MenuRow kMenuRows[] = {
    {kCmdLayerNewLayer, &CKZRView::OnLayerNewNewLayer, Always, nullptr, false},
    {kCmdLayerInsertLayers, &CKZRView::OnLayerNewInsertLayers, Always, nullptr, false},
    {kCmdLayerCloneLayer, &CKZRView::OnLayerNewCloneLayer, Always, nullptr, false},
    {kCmdLayerFromBackground, &CKZRView::OnLayerNewLayerFromBackground, BackgroundImage, nullptr, false},
    {kCmdLayerFromSelection, &CKZRView::OnLayerNewLayerFromSelection, Floating, nullptr, false},
    {kCmdLayerViewAll, &CKZRView::OnLayerViewAll, Always, nullptr, false},
    {kCmdLayerViewCurrent, &CKZRView::OnLayerViewCurrent, Always, nullptr, false},
    {kCmdLayerMergeAllVisible, &CKZRView::OnLayerMergeAllVisible, Always, nullptr, false},
    {kCmdLayerDelete, &CKZRView::OnLayerDelete, SeveralLayers, nullptr, false},
    {kCmdLayerCopyToBackground, &CKZRView::OnLayerCopyToBackground, nullptr, nullptr, false},
    {kCmdLayerCopyFromBackground, &CKZRView::OnLayerCopyFromBackground, BackgroundImage, nullptr, false},
    {kCmdMaskNewTransparent, &CKZRView::OnMaskNewTransparent, NotBusy, nullptr, false},
    {kCmdMaskNewOpaque, &CKZRView::OnMaskNewOpaque, NotBusy, nullptr, false},
    {kCmdMaskNewGrayValues, &CKZRView::OnMaskNewGrayValues, NotBusy, nullptr, false},
    {kCmdMaskNewFromSelection, &CKZRView::OnMaskNewFromSelection, OutlineNotBusy, nullptr, false},
    {kCmdMaskActive, &CKZRView::OnMaskActive, MaskNotBusy, MaskEnabled, true},
    {kCmdMaskLinked, &CKZRView::OnMaskLinked, MaskNotBusy, MaskLinked, true},
    {kCmdMaskProtecting, &CKZRView::OnMaskProtecting, MaskNotBusy, Protecting, true},
    {kCmdMaskVisible, &CKZRView::OnMaskVisible, MaskNotBusy, MaskShown, true},
    {kCmdMaskInvert, &CKZRView::OnMaskInvert, MaskNotBusy, nullptr, false},
    {kCmdMaskPaintOn, &CKZRView::OnMaskPaintOn, MaskNotBusy, PaintOnMask, true},
    {kCmdMaskToSelection, &CKZRView::OnMaskToSelection, MaskNotBusy, nullptr, false},
    {kCmdMaskApplyAndRemove, &CKZRView::OnMaskApplyAndRemove, MaskNotBusy, nullptr, false},
    {kCmdMaskRemove, &CKZRView::OnMaskRemove, MaskNotBusy, nullptr, false},
    {kCmdMaskDelete, &CKZRView::OnMaskRemove, MaskNotBusy, nullptr, false},
    {kCmdMaskPreserve, &CKZRView::OnMaskPreserve, NotBusy, Preserve, false},
};

// The command pattern around one operation of the layered image.
template <class Operation>
void Run(CKZRView& view, Operation operation) {
    if (!view.FinishModalOperation())
        return;
    if (C_LayeredImage* image = view.GetLayeredImage())
        operation(*image);
}

// The active layer's flag bit turned over (the layered image refreshes the
// Layer Palette).
void ToggleFlag(C_LayeredImage& image, int bit) {
    image.SetActiveLayerFlagBits(bit, (image.GetActiveLayerFlags() & bit) ? FALSE : TRUE);
}

}  // namespace

void CKZRView::RegisterLayerMenuCommands() {
    for (const MenuRow& row : kMenuRows) {
        OnCommandId(row.id, [this, command = row.command] { (this->*command)(); });
        if (!row.enabled)
            continue;
        OnUpdateCommandUI(row.id, [this, row](CCmdUI* ui) {
            const C_LayeredImage* image = GetLayeredImage();
            const bool enabled = row.enabled(*this, image);
            ui->Enable(enabled ? TRUE : FALSE);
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

void CKZRView::OnLayerNewInsertLayers() {
    if (FinishModalOperation())
        InsertLayersFromFile();
}

void CKZRView::OnLayerNewCloneLayer() {
    // CloneActiveLayer settles the modal edit once more; by then none runs.
    if (FinishModalOperation())
        CloneActiveLayer();
}

void CKZRView::OnLayerNewLayerFromSelection() {
    Run(*this, [](C_LayeredImage& image) { image.LayerFromSelection(); });
}

void CKZRView::OnLayerViewAll() {
    Run(*this, [](C_LayeredImage& image) { image.ShowAllLayers(); });
}

void CKZRView::OnLayerViewCurrent() {
    Run(*this, [](C_LayeredImage& image) { image.ShowOnlyLayer(image.GetActiveLayerIndex()); });
}

void CKZRView::OnLayerMergeAllVisible() {
    Run(*this, [](C_LayeredImage& image) { image.MergeAllVisible(); });
}

void CKZRView::OnLayerDelete() {
    if (FinishModalOperation())
        DeleteActiveLayer();
}

// ---- Mask menu ----

void CKZRView::OnMaskNewTransparent() {
    Run(*this, [](C_LayeredImage& image) { image.NewMask(TRUE); });
}

void CKZRView::OnMaskNewOpaque() {
    Run(*this, [](C_LayeredImage& image) { image.NewMask(FALSE); });
}

void CKZRView::OnMaskNewGrayValues() {
    Run(*this, [](C_LayeredImage& image) { image.NewMaskFromGrayValues(); });
}

void CKZRView::OnMaskNewFromSelection() {
    Run(*this, [](C_LayeredImage& image) { image.NewMaskFromSelection(); });
}

void CKZRView::OnMaskActive() {
    Run(*this, [](C_LayeredImage& image) { image.ToggleMaskActive(); });
}

void CKZRView::OnMaskLinked() {
    Run(*this, [](C_LayeredImage& image) { image.ToggleMaskLinked(); });
}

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
    Run(*this, [](C_LayeredImage& image) { image.RemoveMask(TRUE); });
}

void CKZRView::OnMaskRemove() {
    Run(*this, [](C_LayeredImage& image) { image.RemoveMask(FALSE); });
}

void CKZRView::OnMaskPreserve() {
    Run(*this, [](C_LayeredImage& image) { ToggleFlag(image, kFlagPreserve); });
}
