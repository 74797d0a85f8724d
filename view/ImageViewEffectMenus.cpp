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
#include "resources/Resource.h"
#include "resources/ids/EffectsIds.h"
#include "resources/ids/SharedIds.h"
#include "resources/ids/ViewIds.h"
#include "view/ImageView.h"
#include "view/ImageViewHost.h"

namespace {

using Rule = CKZRView::MenuRule;

// The command id is a template argument, so each use names a separate handler without parameters.
// That gives every row the same pointer type, although one template serves many commands.
template <UINT id>
constexpr void (CKZRView::*kEffect)() = &CKZRView::OnEffectCommand<id>;
// The argument is the deformation's type number, fixed at compile time: kDeform<5> points to
// OnSimpleDeformationCommand<5>. A row must therefore pair its menu id with the right number, as
// nothing else links the two.
template <int type>
constexpr void (CKZRView::*kDeform)() = &CKZRView::OnSimpleDeformationCommand<type>;
template <int type>
constexpr void (CKZRView::*kRippleWhirl)() = &CKZRView::OnRippleWhirlCommand<type>;

// Each row holds the command id, the enable rule, the undo label's string id and the handler, in
// that order. Registration walks the whole table, while a lookup stops at the first match, so an
// id should have one row only. A label of 0 gives the entry no string here.
const CKZRView::EffectMenuRow kRows[] = {
    // Image menu.
    {ID_IMAGE_RESOLUTION, Rule::kAlways, 0, &CKZRView::OnImageResolution},
    {ID_IMAGE_CREATE_PATTERN, Rule::kAlways, 0, &CKZRView::OnImageCreatePattern},
    {ID_IMAGE_CREATE_TEXTURE, Rule::kAlways, 0, &CKZRView::OnImageCreateTexture},
    {ID_IMAGE_ANIMATION, Rule::kSeveralLayers, 0, &CKZRView::OnImageAnimation},
    {ID_IMAGE_GLOBAL_PALETTE, Rule::kAlways, IDS_LABEL_COLOR_DEPTH, &CKZRView::OnImageGlobalPaletteCommand},
    // Color menu.
    {ID_COLOR_ADJUSTMENTS, Rule::kNotBusy, IDS_LABEL_ADJUSTMENTS, &CKZRView::OnColorAdjustments},
    {ID_COLOR_CURVES, Rule::kNotBusy, IDS_LABEL_CURVES, &CKZRView::OnColorCurves},
    {ID_COLOR_FILTERS, Rule::kRgbOrGrey, IDS_LABEL_FILTERS, &CKZRView::OnColorFilters},
    {ID_COLOR_HISTOGRAMS, Rule::kNotBusy, IDS_LABEL_HISTOGRAM, &CKZRView::OnColorHistograms},
    {ID_USER_ADJUSTMENTS, Rule::kNotBusy, IDS_LABEL_USER_ADJUSTMENTS, &CKZRView::OnUserAdjustments},
    {ID_USER_FILTERS, Rule::kRgbOrGrey, IDS_LABEL_USER_FILTERS, &CKZRView::OnUserFilters},
    {ID_COLOR_COLOR_DEPTH, Rule::kNotBusy, IDS_LABEL_COLOR_DEPTH, &CKZRView::OnColorColorDepth},
    {ID_PALETTE_DELETE_ENTRIES, Rule::kNot24Bit, IDS_LABEL_PALETTE_DELETE, &CKZRView::OnPaletteDeleteEntries},
    {ID_COLOR_GRAY_PALETTE, Rule::kNotBusy, IDS_LABEL_GRAY_PALETTE, &CKZRView::OnColorGrayPalette},
    {ID_PALETTE_SORT, Rule::kNot24Bit, IDS_LABEL_PALETTE_SORT, &CKZRView::OnPaletteSort},
    {ID_PALETTE_TRANSPARENCY, Rule::kPaletteTransparency, 0, &CKZRView::OnPaletteTransparency},
    // Image > Effects.
    {ID_BLINDS, Rule::k24Bit, IDS_KEY_BLINDS, kEffect<ID_BLINDS>},
    {ID_BUTTONIZE, Rule::kRgbOrGrey, IDS_LABEL_BUTTONIZE, kEffect<ID_BUTTONIZE>},
    {ID_CALENDAR, Rule::kAlways, IDS_LABEL_DEFINE_NEW_SELECTION, &CKZRView::OnCalendar},
    {ID_EDGE_FILL, Rule::k24Bit, IDS_LABEL_EDGE_FILL, kEffect<ID_EDGE_FILL>},
    {ID_EDGE_GLOW, Rule::k24Bit, IDS_LABEL_EDGE_GLOW, kEffect<ID_EDGE_GLOW>},
    {ID_FEEDBACK, Rule::kAlways, IDS_LABEL_FEEDBACK, kEffect<ID_FEEDBACK>},
    {ID_GRADIENT_COLORIZE, Rule::k24Bit, IDS_KEY_GRADIENTCOLORIZE, kEffect<ID_GRADIENT_COLORIZE>},
    {ID_MOSAIC_ANTIQUE, Rule::k24Bit, IDS_LABEL_MOSAIC_ANTIQUE, kEffect<ID_MOSAIC_ANTIQUE>},
    {ID_MOSAIC_GLASS, Rule::k24Bit, IDS_LABEL_MOSAIC_GLASS, kEffect<ID_MOSAIC_GLASS>},
    {ID_MOTION_BLUR, Rule::kRgbOrGrey, IDS_LABEL_MOTION_BLUR, kEffect<ID_MOTION_BLUR>},
    {ID_SEAMLESS_PATTERN, Rule::kRgbOrGrey, IDS_KEY_SEAMLESSPATTERN, kEffect<ID_SEAMLESS_PATTERN>},
    {ID_SYMMETRIC_PATTERN, Rule::kAlways, IDS_SYMMETRIC_PATTERN_EFFECT, kEffect<ID_SYMMETRIC_PATTERN>},
    {ID_PHOTO_PACKAGE, Rule::kNotBusy, 0, &CKZRView::OnPhotoPackage},
    {ID_PUZZLE, Rule::k24Bit, IDS_KEY_PUZZLE, kEffect<ID_PUZZLE>},
    {ID_SKETCH, Rule::k24Bit, IDS_LABEL_SKETCH, kEffect<ID_SKETCH>},
    {ID_WEAVE, Rule::k24Bit, IDS_LABEL_WEAVE, kEffect<ID_WEAVE>},
    // Image > Deformations: every one always enabled.
    {ID_CURLYQS, Rule::kAlways, IDS_KEY_CURLYQS, kEffect<ID_CURLYQS>},
    {ID_CYLINDER_CONCAVE_HOR, Rule::kAlways, ID_CYLINDER_CONCAVE_HOR, kDeform<5>},
    {ID_CYLINDER_CONCAVE_VER, Rule::kAlways, IDS_CONCAVE_VERTICAL_CYLINDER_DEFORMATION, kDeform<7>},
    {ID_CYLINDER_CONVEX_HOR, Rule::kAlways, IDS_CONVEX_HORIZONTAL_CYLINDER_DEFORMATION, kDeform<4>},
    {ID_CYLINDER_CONVEX_VER, Rule::kAlways, IDS_CONVEX_VERTICAL_CYLINDER_DEFORMATION, kDeform<6>},
    {ID_DEFORM_ELLIPSE, Rule::kAlways, IDS_ELLIPSE_DEFORMATION, kDeform<0>},
    {ID_DEFORM_HEXAGON, Rule::kAlways, IDS_HEXAGON_DEFORMATION, kDeform<14>},
    {ID_DEFORM_LOZENGE, Rule::kAlways, IDS_LOZENGE_DEFORMATION, kDeform<16>},
    {ID_DEFORM_PENTAGON, Rule::kAlways, IDS_PENTAGON_DEFORMATION, kDeform<13>},
    {ID_PERSPECTIVE_HORIZONTAL, Rule::kAlways, IDS_HORIZONTAL_PERSPECTIVE_DEFORMATION, kDeform<8>},
    {ID_PERSPECTIVE_VERTICAL, Rule::kAlways, IDS_VERTICAL_PERSPECTIVE_DEFORMATION, kDeform<9>},
    {ID_DEFORM_PINCH, Rule::kAlways, IDS_PINCH_DEFORMATION, kDeform<2>},
    {ID_DEFORM_PUNCH, Rule::kAlways, IDS_PUNCH_DEFORMATION, kDeform<3>},
    {ID_RIPPLE, Rule::kAlways, IDS_KEY_RIPPLE, kRippleWhirl<0>},
    {ID_ROTATING_MIRRORS, Rule::kAlways, IDS_ROTATING_MIRRORS_DEFORMATION, kEffect<ID_ROTATING_MIRRORS>},
    {ID_SKEW_HORIZONTAL, Rule::kAlways, IDS_HORIZONTAL_SKEW_DEFORMATION, kDeform<10>},
    {ID_SKEW_VERTICAL, Rule::kAlways, ID_CURLYQS, kDeform<11>},  // "Vertical Skew deformation"
    {ID_SPIKY_HALO, Rule::kAlways, IDS_KEY_SPIKYHALO, kEffect<ID_SPIKY_HALO>},
    {ID_SPINNING_WHEEL, Rule::kAlways, IDS_SPINNING_WHEEL_DEFORMATION, kDeform<12>},
    {ID_DEFORM_TRIANGLE, Rule::kAlways, IDS_TRIANGLE_DEFORMATION, kDeform<15>},
    {ID_TWIRL, Rule::kAlways, IDS_TWIRL_DEFORMATION, kEffect<ID_TWIRL>},
    {ID_WARP, Rule::kAlways, IDS_KEY_WARP, kEffect<ID_WARP>},
    {ID_WAVE, Rule::kAlways, IDS_KEY_WAVE, kEffect<ID_WAVE>},
    {ID_WHIRL, Rule::kAlways, IDS_KEY_WHIRL, kRippleWhirl<1>},
};

}  // namespace

// A linear search over the table. The result points into static storage, so callers may keep it
// and must not free it; an id without a row gives nullptr.
const CKZRView::EffectMenuRow* CKZRView::FindEffectMenuRow(UINT id) {
    for (const EffectMenuRow& row : kRows) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

// Evaluated anew at each menu update, so the answer follows the current layer and selection. The
// rules that look at the pixel format fail without an active layer, while kNotBusy asks only
// whether the view is busy. The 24-bit and palette rules do not ask about that at all.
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
            // The layer is tested first, so the selection state is read only once an active layer
            // with a palette has been found. A floating selection disables the entry.
            return layer && !layer->Is24Bit() && image->GetSelectionState() != kSelectionFloating;
        }
    }
    // A value outside the cases above leaves its entry disabled.
    return FALSE;
}

// Binds every table row to this view, then adds the few commands whose enabling does not come from
// the table. A new effect normally needs only a new row.
void CKZRView::RegisterEffectMenuCommands() {
    for (const EffectMenuRow& row : kRows) {
        // A row without a handler gets neither a command nor an update handler.
        if (row.command == nullptr)
            continue;
        const auto command = row.command;
        const MenuRule rule = row.rule;
        // The lambda holds a member pointer, so the call has to name the object it runs on, this
        // view.
        OnCommandId(row.id, [this, command] { (this->*command)(); });
        // The rule is stored and not its result: testing it here once would freeze the entry in
        // the state it had at registration.
        OnUpdateCommandUI(row.id, [this, rule](CCmdUI* ui) { ui->Enable(IsMenuRuleMet(rule)); });
    }
    // Count Colors changes nothing and has no update handler.
    OnCommandId(ID_COUNT_COLORS, [this] { OnCountColors(); });
    // Image > Background Image and Print Areas have none either: their
    // dialogs are always offered.
    OnCommandId(ID_BACKGROUND_IMAGE, [this] { OnImageBackgroundImage(); });
    OnCommandId(ID_IMAGE_PRINT_AREAS, [this] { OnImagePrintAreas(); });
    // Resize, Redimension and Rotate have their commands with the size commands.
    for (UINT id : {ID_IMAGE_REDIMENSION, ID_IMAGE_RESIZE, ID_IMAGE_ROTATE})
        OnUpdateCommandUI(id, [this](CCmdUI* ui) { ui->Enable(!IsBusy()); });
}

// Any modal operation must end before an effect starts, and if it does not, the command is
// dropped. Buttonize goes its own way because it fills its dialog from a settings record; the
// seamless pattern ends up in RunEffect with the same id.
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
    // The dialog edits this local record through a pointer, so the host's stored options stay as
    // they were until the effect has succeeded. The record has to outlive the run callback, which
    // captures it by reference.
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
    // A missing effect row skips the dialog altogether, and a run that reports failure discards
    // the edited settings.
    if (row && RunModalEffect(*row, run))
        host.SetButtonizeOptions(record);
}

// The conversion is done on a copy, so the layer keeps its pixels until every step that can fail
// has succeeded.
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
    // The result of the lookup is used without a test, so the table must keep its row for this
    // command.
    image->SetUndoLabel(FindEffectMenuRow(ID_COLOR_GRAY_PALETTE)->label, 0);
    // The steps run from left to right and stop at the first failure: no undo entry is pushed for
    // a conversion that did not work, and the layer is replaced only once its old pixels have been
    // handed to the undo.
    if (!grey.Copy(layer) || !grey.ConvertToGrey() || !image->PushUndoLayerImage(layer, -1)) {
        GetLayeredImageHost().ShowOutOfMemoryMessage();
        return;
    }
    // This has to follow the undo push, which needs the layer as it was before the change.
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

// The image is tested first, so without one a running modal operation is left alone.
void CKZRView::OnImagePrintAreas() {
    C_LayeredImage* image = GetLayeredImage();
    if (image && FinishModalOperation())
        image->EditPrintAreas();
}

// Adds the picture to the texture or the pattern library and makes it the current choice. Without
// a selection, or with a mask, the view is composed; a floating selection supplies its own pixels
// and mask.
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
    // Stays false in any other selection state, and then nothing reaches the library.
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
    // Only the picture is filled; the mask goes on to the library unchanged.
    picture.FillRectMasked(0, &mask, 1, 0, 0, -1, -1, 0, 0, -1, -1, POINT{0, 0});
    std::string name;
    bool cancelled = false;
    // The library reports the entry's name through name, and the index is then looked up by it.
    // The cancelled flag separates a user who backed out, which ends silently, from a failure,
    // which shows the message.
    if (library->AddFromImage(picture, &mask, std::string(), name, cancelled)) {
        const int index = library->FindByName(name);
        // An entry that is not found by name leaves the current pattern or texture as it was.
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
    RunEffect(ID_SEAMLESS_PATTERN);
}
