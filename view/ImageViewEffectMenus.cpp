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
#include "image/Image.h"
#include "view/ImageView.h"
#include "view/ImageViewHost.h"

namespace {

using Rule = CKZRView::MenuRule;

constexpr UINT kCmdImageRedimension = 734;
constexpr UINT kCmdImageResize = 735;

// Entries whose handler comes with its dialog.
constexpr void (CKZRView::*kLater)() = nullptr;

const CKZRView::EffectMenuRow kRows[] = {
    // Image menu.
    {736, Rule::kAlways, 0, kLater},         // Resolution
    {33430, Rule::kAlways, 0, kLater},       // Create Pattern: OnImageCreatePattern
    {33431, Rule::kAlways, 0, kLater},       // Create Texture: OnImageCreateTexture
    {744, Rule::kSeveralLayers, 0, kLater},  // Animation
    {649, Rule::kAlways, 2075, kLater},      // Global Palette
    // Color menu.
    {711, Rule::kNotBusy, 2141, kLater},    // Adjustments
    {724, Rule::kNotBusy, 2185, kLater},    // Curves
    {714, Rule::kRgbOrGrey, 2205, kLater},  // Filters
    {725, Rule::kNotBusy, 2186, kLater},    // Histograms
    {712, Rule::kNotBusy, 2459, kLater},    // User Defined Adjustments
    {713, Rule::kRgbOrGrey, 2460, kLater},  // User Defined Filters
    {707, Rule::kNotBusy, 2075, kLater},    // Color Depth
    {728, Rule::kNot24Bit, 2315, kLater},   // Palette Delete Entries
    {737, Rule::kNotBusy, 2187, &CKZRView::OnColorGrayPalette},
    {731, Rule::kNot24Bit, 2318, kLater},          // Palette Sort
    {733, Rule::kPaletteTransparency, 0, kLater},  // Palette Transparency
    // Image > Effects.
    {33351, Rule::k24Bit, 2493, kLater},    // Blinds
    {691, Rule::kRgbOrGrey, 2053, kLater},  // Buttonize: RunButtonize
    {2482, Rule::kAlways, 2384, kLater},    // Calendar
    {33314, Rule::k24Bit, 2174, kLater},    // Edge Fill
    {33313, Rule::k24Bit, 2381, kLater},    // Edge Glow
    {33308, Rule::kAlways, 2083, kLater},   // Feedback
    {33352, Rule::k24Bit, 2494, kLater},    // Gradient Colorize
    {33310, Rule::k24Bit, 2135, kLater},    // Mosaic Antique
    {33311, Rule::k24Bit, 2138, kLater},    // Mosaic Glass
    {693, Rule::kRgbOrGrey, 2264, kLater},  // Motion Blur
    {694, Rule::kRgbOrGrey, 2492, &CKZRView::OnEffectPatternSeamless},
    {33349, Rule::kAlways, 2491, &CKZRView::OnEffectPatternSymmetric},
    {738, Rule::kNotBusy, 0, kLater},     // Photo Package
    {33503, Rule::k24Bit, 2560, kLater},  // Puzzle
    {33312, Rule::k24Bit, 2167, kLater},  // Sketch
    {33309, Rule::k24Bit, 2088, kLater},  // Weave
    // Image > Deformations: every one always enabled.
    {33336, Rule::kAlways, 2449, kLater},   // CurlyQs
    {33329, Rule::kAlways, 33329, kLater},  // Cylinder - Concave Hor., kind 5
    {33323, Rule::kAlways, 33332, kLater},  // Cylinder - Concave Ver., kind 7
    {33321, Rule::kAlways, 33330, kLater},  // Cylinder - Convex Hor., kind 4
    {33322, Rule::kAlways, 33331, kLater},  // Cylinder - Convex Ver., kind 6
    {33318, Rule::kAlways, 2436, kLater},   // Ellipse, kind 0
    {33342, Rule::kAlways, 2454, kLater},   // Hexagon, kind 14
    {33340, Rule::kAlways, 2458, kLater},   // Lozenge, kind 16
    {33341, Rule::kAlways, 2478, kLater},   // Pentagon, kind 13
    {33324, Rule::kAlways, 33333, kLater},  // Perspective - Horizontal, kind 8
    {33325, Rule::kAlways, 33334, kLater},  // Perspective - Vertical, kind 9
    {33319, Rule::kAlways, 33337, kLater},  // Pinch, kind 2
    {33320, Rule::kAlways, 33338, kLater},  // Punch, kind 3
    {33344, Rule::kAlways, 2484, kLater},   // Ripple
    {33306, Rule::kAlways, 2081, kLater},   // Rotating Mirrors
    {33326, Rule::kAlways, 33335, kLater},  // Skew - Horizontal, kind 10
    {33327, Rule::kAlways, 33336, kLater},  // Skew - Vertical, kind 11
    {33343, Rule::kAlways, 2485, kLater},   // Spiky Halo
    {33328, Rule::kAlways, 2415, kLater},   // Spinning Wheel, kind 12
    {33339, Rule::kAlways, 2483, kLater},   // Triangle, kind 15
    {33316, Rule::kAlways, 2388, kLater},   // Twirl
    {33348, Rule::kAlways, 2490, kLater},   // Warp
    {33345, Rule::kAlways, 2486, kLater},   // Wave
    {33347, Rule::kAlways, 2489, kLater},   // Whirl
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
            return layer && !layer->Is24Bit() && image->GetSelectionState() != 2;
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
    // Resize and Redimension have their commands with the size commands.
    for (UINT id : {kCmdImageRedimension, kCmdImageResize})
        OnUpdateCommandUI(id, [this](CCmdUI* ui) { ui->Enable(!IsBusy()); });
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

void CKZRView::RunSeamlessPattern() {
    RunEffect(694);
}

void CKZRView::OnEffectPatternSeamless() {
    if (FinishModalOperation())
        RunSeamlessPattern();
}

void CKZRView::OnEffectPatternSymmetric() {
    if (FinishModalOperation())
        RunEffect(33349);
}
