// CKZRView: the Image and Color menus' entries not answered elsewhere in the
// view, and the Effects and Deformations submenus, as one table of command,
// enable rule and undo label. Crop, the flips, Animate, Rotate, Resize,
// Redimension, Background Color and the palette Open, Save and Swap entries
// are registered with their bodies (ImageViewMenus.cpp, ImageViewCommands.cpp);
// Image > Operate and the colour channels are the main frame's.
#include "common/ui/WaitCursor.h"
#include "document/DocumentLinks.h"
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "effects/ui/ButtonizeDlg.h"
#include "image/Buttonize.h"
#include "image/Image.h"
#include "paint/ImageLibrary.h"
#include "resources/ids/SharedIds.h"
#include "resources/ids/ViewIds.h"
#include "view/ImageView.h"
#include "view/ImageViewHost.h"

namespace {

using Rule = CKZRView::MenuRule;

// Entries whose handler comes with its dialog.
constexpr void (CKZRView::*kLater)() = nullptr;

template <UINT id>
constexpr void (CKZRView::*kEffect)() = &CKZRView::OnEffectCommand<id>;
template <int type>
constexpr void (CKZRView::*kDeform)() = &CKZRView::OnSimpleDeformationCommand<type>;
template <int type>
constexpr void (CKZRView::*kRippleWhirl)() = &CKZRView::OnRippleWhirlCommand<type>;

const CKZRView::EffectMenuRow kRows[] = {
    // Image menu.
    {736, Rule::kAlways, 0, &CKZRView::OnImageResolution},
    {33430, Rule::kAlways, 0, &CKZRView::OnImageCreatePattern},
    {33431, Rule::kAlways, 0, &CKZRView::OnImageCreateTexture},
    {744, Rule::kSeveralLayers, 0, &CKZRView::OnImageAnimation},
    {649, Rule::kAlways, 2075, &CKZRView::OnImageGlobalPaletteCommand},
    // Color menu.
    {711, Rule::kNotBusy, 2141, &CKZRView::OnColorAdjustments},
    {724, Rule::kNotBusy, 2185, &CKZRView::OnColorCurves},
    {714, Rule::kRgbOrGrey, 2205, &CKZRView::OnColorFilters},
    {725, Rule::kNotBusy, 2186, &CKZRView::OnColorHistograms},
    {712, Rule::kNotBusy, 2459, &CKZRView::OnUserAdjustments},
    {713, Rule::kRgbOrGrey, 2460, &CKZRView::OnUserFilters},
    {707, Rule::kNotBusy, 2075, &CKZRView::OnColorColorDepth},
    {728, Rule::kNot24Bit, 2315, &CKZRView::OnPaletteDeleteEntries},
    {737, Rule::kNotBusy, 2187, &CKZRView::OnColorGrayPalette},
    {731, Rule::kNot24Bit, 2318, &CKZRView::OnPaletteSort},
    {733, Rule::kPaletteTransparency, 0, &CKZRView::OnPaletteTransparency},
    // Image > Effects.
    {33351, Rule::k24Bit, 2493, kEffect<33351>},   // Blinds
    {691, Rule::kRgbOrGrey, 2053, kEffect<691>},   // Buttonize
    {2482, Rule::kAlways, 2384, kLater},           // Calendar
    {33314, Rule::k24Bit, 2174, kEffect<33314>},   // Edge Fill
    {33313, Rule::k24Bit, 2381, kEffect<33313>},   // Edge Glow
    {33308, Rule::kAlways, 2083, kEffect<33308>},  // Feedback
    {33352, Rule::k24Bit, 2494, kEffect<33352>},   // Gradient Colorize
    {33310, Rule::k24Bit, 2135, kEffect<33310>},   // Mosaic Antique
    {33311, Rule::k24Bit, 2138, kEffect<33311>},   // Mosaic Glass
    {693, Rule::kRgbOrGrey, 2264, kEffect<693>},   // Motion Blur
    {694, Rule::kRgbOrGrey, 2492, kEffect<694>},   // Pattern - Seamless
    {33349, Rule::kAlways, 2491, kEffect<33349>},  // Pattern - Symmetric
    {738, Rule::kNotBusy, 0, kLater},              // Photo Package
    {33503, Rule::k24Bit, 2560, kEffect<33503>},   // Puzzle
    {33312, Rule::k24Bit, 2167, kEffect<33312>},   // Sketch
    {33309, Rule::k24Bit, 2088, kEffect<33309>},   // Weave
    // Image > Deformations: every one always enabled.
    {33336, Rule::kAlways, 2449, kEffect<33336>},   // CurlyQs
    {33329, Rule::kAlways, 33329, kDeform<5>},      // Cylinder - Concave Hor.
    {33323, Rule::kAlways, 33332, kDeform<7>},      // Cylinder - Concave Ver.
    {33321, Rule::kAlways, 33330, kDeform<4>},      // Cylinder - Convex Hor.
    {33322, Rule::kAlways, 33331, kDeform<6>},      // Cylinder - Convex Ver.
    {33318, Rule::kAlways, 2436, kDeform<0>},       // Ellipse
    {33342, Rule::kAlways, 2454, kDeform<14>},      // Hexagon
    {33340, Rule::kAlways, 2458, kDeform<16>},      // Lozenge
    {33341, Rule::kAlways, 2478, kDeform<13>},      // Pentagon
    {33324, Rule::kAlways, 33333, kDeform<8>},      // Perspective - Horizontal
    {33325, Rule::kAlways, 33334, kDeform<9>},      // Perspective - Vertical
    {33319, Rule::kAlways, 33337, kDeform<2>},      // Pinch
    {33320, Rule::kAlways, 33338, kDeform<3>},      // Punch
    {33344, Rule::kAlways, 2484, kRippleWhirl<0>},  // Ripple
    {33306, Rule::kAlways, 2081, kEffect<33306>},   // Rotating Mirrors
    {33326, Rule::kAlways, 33335, kDeform<10>},     // Skew - Horizontal
    {33327, Rule::kAlways, 33336, kDeform<11>},     // Skew - Vertical
    {33343, Rule::kAlways, 2485, kEffect<33343>},   // Spiky Halo
    {33328, Rule::kAlways, 2415, kDeform<12>},      // Spinning Wheel
    {33339, Rule::kAlways, 2483, kDeform<15>},      // Triangle
    {33316, Rule::kAlways, 2388, kEffect<33316>},   // Twirl
    {33348, Rule::kAlways, 2490, kEffect<33348>},   // Warp
    {33345, Rule::kAlways, 2486, kEffect<33345>},   // Wave
    {33347, Rule::kAlways, 2489, kRippleWhirl<1>},  // Whirl
};

}  // namespace

const CKZRView::EffectMenuRow* CKZRView::FindEffectMenuRow(UINT id) {
    for (const EffectMenuRow& row : kRows) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

BOOL CKZRView::IsMenuRuleMet(MenuRule rule) const {
    const C_Image* layer = ActiveLayerImage();
    switch (rule) {
        case MenuRule::kAlways:
            return TRUE;
        case MenuRule::kNotBusy:
            return !IsBusy();
        case MenuRule::kRgbOrGrey:
            return layer && layer->IsRgbOrGrey() && !IsBusy();
        case MenuRule::k24Bit:
            return layer && layer->Is24Bit();
        case MenuRule::kNot24Bit:
            return layer && !layer->Is24Bit();
        case MenuRule::kSeveralLayers: {
            C_LayeredImage* image = GetLayeredImage();
            return image && image->HasSeveralLayers() && !IsBusy();
        }
        case MenuRule::kPaletteTransparency: {
            C_LayeredImage* image = GetLayeredImage();
            return layer && !layer->Is24Bit() && image->GetSelectionState() != kSelectionFloating;
        }
    }
    return FALSE;
}

void CKZRView::RegisterEffectMenuCommands() {
    for (const EffectMenuRow& row : kRows) {
        if (row.command == nullptr)
            continue;
        const auto command = row.command;
        const MenuRule rule = row.rule;
        OnCommandId(row.id, [this, command] { (this->*command)(); });
        OnUpdateCommandUI(row.id, [this, rule](CCmdUI* ui) { ui->Enable(IsMenuRuleMet(rule)); });
    }
    // Count Colors changes nothing and has no update handler.
    OnCommandId(ID_COUNT_COLORS, [this] { OnCountColors(); });
    // Image > Background Image has none either: the dialog is always offered.
    OnCommandId(ID_BACKGROUND_IMAGE, [this] { OnImageBackgroundImage(); });
    // Resize, Redimension and Rotate have their commands with the size commands.
    for (UINT id : {ID_IMAGE_REDIMENSION, ID_IMAGE_RESIZE, ID_IMAGE_ROTATE})
        OnUpdateCommandUI(id, [this](CCmdUI* ui) { ui->Enable(!IsBusy()); });
}

void CKZRView::OnEffectMenuCommand(UINT id) {
    if (!FinishModalOperation())
        return;
    if (id == ID_BUTTONIZE)
        RunButtonize();
    else if (id == ID_SEAMLESS_PATTERN)
        RunSeamlessPattern();
    else
        RunEffect(id);
}

void CKZRView::RunButtonize() {
    const ModalEffectRow* row = FindModalEffect(ID_BUTTONIZE);
    C_ImageViewHost& host = GetImageViewHost();
    ButtonizeSettings record;
    host.GetButtonizeOptions(record);
    auto run = [&record](CKZRView& view, const EffectContext& context, const ModalEffectRow&) {
        C_ButtonizeDlg dialog;
        dialog.SetRecord(&record);
        dialog.SetPreviewContext(&view, context.source, context.savedCopy, context.mask, context.preview,
                                 context.pristine, context.result, context.thumbnailMask,
                                 context.hasSelection, 1);
        return EffectDialogResult{dialog.DoModal(), nullptr};
    };
    if (row && RunModalEffect(*row, run))
        host.SetButtonizeOptions(record);
}

void CKZRView::OnColorGrayPalette() {
    if (!FinishModalOperation())
        return;
    StopAnimationPlayback();
    C_LayeredImage* image = GetLayeredImage();
    C_Image* layer = ActiveLayerImage();
    if (!image || !layer)
        return;
    C_WaitCursor wait;
    C_Image grey;
    image->SetUndoLabel(FindEffectMenuRow(737)->label, 0);
    if (!grey.Copy(layer) || !grey.ConvertToGrey() || !image->PushUndoLayerImage(layer, -1)) {
        GetLayeredImageHost().ShowOutOfMemoryMessage();
        return;
    }
    layer->Attach(grey);
    image->InvalidateActiveLayer(nullptr);
    GetImageViewHost().NotifyActiveImageView();
}

void CKZRView::OnImageCreatePattern() {
    AddToImageLibrary(false);
}

void CKZRView::OnImageCreateTexture() {
    AddToImageLibrary(true);
}

void CKZRView::AddToImageLibrary(bool texture) {
    if (!FinishModalOperation())
        return;
    C_LayeredImage* image = GetLayeredImage();
    C_ImageViewHost& host = GetImageViewHost();
    C_ImageLibrary* library = texture ? host.GetTextureLibrary() : host.GetPatternLibrary();
    if (!image || !library)
        return;
    C_Image picture, mask;
    const int state = image->GetSelectionState();
    bool made = false;
    if (state == kSelectionNone || state == kSelectionMask)
        made = image->ComposeView(picture, TRUE, &mask, 1, FALSE, FALSE, TRUE) != 0;
    else if (state == kSelectionFloating)
        made = picture.Copy(&image->GetSavedSelection()) && mask.Copy(&image->GetSelectionMask());
    if (!made) {
        GetLayeredImageHost().ShowOutOfMemoryMessage();
        return;
    }
    // Where the mask is 0 the picture takes the background colour.
    picture.SetForegroundColor(host.GetDrawingColor(true));
    picture.SetBackgroundColor(host.GetDrawingColor(false));
    picture.FillRectMasked(0, &mask, 1, 0, 0, -1, -1, 0, 0, -1, -1, POINT{0, 0});
    std::string name;
    bool cancelled = false;
    if (library->AddFromImage(picture, &mask, std::string(), name, cancelled)) {
        const int index = library->FindByName(name);
        if (index >= 0) {
            if (texture)
                host.SetGlobalTextureIndex(true, index);
            else
                host.SetGlobalPatternIndex(true, index);
        }
    } else if (!cancelled) {
        GetLayeredImageHost().ShowOutOfMemoryMessage();
    }
}

void CKZRView::RunSeamlessPattern() {
    RunEffect(694);
}
