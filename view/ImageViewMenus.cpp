// CKZRView: The View and Edit menus' commands, the Image and Color commands
// whose bodies the view holds, and the window's keys (accelerator table 101).
//
// A command that changes the image first settles a running modal edit
// (FinishModalOperation) and does nothing when that refuses. The update
// rules: "not busy", "always", "selection" (state 1 or 2, not busy),
// "clipboard" (the clipboard offers a picture, not busy), "not 24-bit".
#include <QGuiApplication>

#include "document/LayeredImage.h"
#include "image/Image.h"
#include "platform/ui/Messages.h"
#include "resources/ToolIds.h"
#include "resources/ids/SharedIds.h"
#include "resources/ids/ViewIds.h"
#include "view/ImageDoc.h"
#include "view/ImageView.h"
#include "view/ImageViewHost.h"

namespace {

// View menu.
// Edit menu.
// Image and Color menus.
// Keyboard-only commands.

// The vertical names of the scroll codes.
constexpr UINT SB_LINEUP = SB_LINELEFT;
// Win32 gives the vertical and horizontal codes the same numbers, for example 1 for both
// SB_LINEDOWN and SB_LINERIGHT, so the message alone tells the axis.
constexpr UINT SB_LINEDOWN = SB_LINERIGHT;
constexpr UINT SB_PAGEUP = SB_PAGELEFT;
constexpr UINT SB_PAGEDOWN = SB_PAGERIGHT;
constexpr UINT SB_TOP = SB_LEFT;
constexpr UINT SB_BOTTOM = SB_RIGHT;

// Asks the window system for the keys held at this moment instead of using the state of Qt's last
// input event. The key handlers call it when they run, not at registration.
bool IsCtrlHeld() {
    return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
}

}  // namespace

// Binds ids to lambdas that hold the raw view pointer, so the handlers must not outlive the view.
// The conditions inside them are evaluated at each update or command, not now. One call covers the
// image commands too, through the last line.
void CKZRView::RegisterViewCommands() {
    auto notBusy = [this](CCmdUI* ui) { ui->Enable(!IsBusy()); };
    auto clipboard = [this](CCmdUI* ui) { ui->Enable(IsClipboardRule()); };

    // View menu.
    OnCommandId(ID_VIEW_RULERS, [this] { OnViewRulers(); });
    OnUpdateCommandUI(ID_VIEW_RULERS, [this](CCmdUI* ui) {
        ui->Enable(TRUE);
        ui->SetCheck(m_bRulers ? 1 : 0);
    });
    OnCommandId(ID_VIEW_GRID, [this] { OnViewGrid(); });
    OnUpdateCommandUI(ID_VIEW_GRID, [this](CCmdUI* ui) {
        ui->Enable(TRUE);
        ui->SetCheck(m_grid.show ? 1 : 0);
    });
    OnCommandId(ID_VIEW_ZOOM_OFF, [this] { OnViewZoomOff(); });

    // Edit menu (Undo and Redo are with the size commands).
    OnCommandId(ID_EDIT_CUT, [this] { OnEditCut(); });
    OnUpdateCommandUI(ID_EDIT_CUT, notBusy);
    OnCommandId(ID_EDIT_COPY, [this] { OnEditCopy(); });
    OnCommandId(ID_EDIT_COPY_MERGED, [this] { OnEditCopyMerged(); });
    OnCommandId(ID_PASTE_AS_NEW_SELECTION, [this] { OnEditPasteAsNewSelection(); });
    OnUpdateCommandUI(ID_PASTE_AS_NEW_SELECTION, clipboard);
    OnCommandId(ID_PASTE_AS_NEW_LAYER, [this] { OnEditPasteAsNewLayer(); });
    OnUpdateCommandUI(ID_PASTE_AS_NEW_LAYER, clipboard);
    OnCommandId(ID_PASTE_AS_SELECTION_AREA, [this] { OnEditPasteAsSelectionArea(); });
    OnUpdateCommandUI(ID_PASTE_AS_SELECTION_AREA, clipboard);
    OnCommandId(ID_PASTE_INTO_SELECTION, [this] { OnEditPasteIntoSelection(); });
    // Needs both a selection to paste into and a picture to paste.
    OnUpdateCommandUI(ID_PASTE_INTO_SELECTION,
                      [this](CCmdUI* ui) { ui->Enable(IsSelectionRule() && IsClipboardRule()); });
    OnCommandId(ID_EDIT_CLEAR, [this] { OnEditClear(); });
    // Asks for no selection, since OnEditClear can also delete objects or path nodes.
    OnUpdateCommandUI(ID_EDIT_CLEAR, notBusy);
    // Paste As a New Object (33433) is a row of the Object menu's table; Print,
    // Print direct and Print Preview are the base view's.
    OnCommandId(ID_FILE_PAGE_SETUP, [this] { OnFilePageSetup(); });

    // Keyboard-only commands.
    OnCommandId(ID_KEY_ENTER, [this] { OnKeyEnter(); });
    OnCommandId(ID_KEY_ESCAPE, [this] { OnKeyEscape(); });
    // Home and End move by a page, and with Ctrl to the edge; the arrow keys below move by a line.
    // All of them only post a scroll message, which comes back through the two handlers set below.
    OnCommandId(ID_KEY_HOME, [this] { PostScroll(WM_HSCROLL, IsCtrlHeld() ? SB_LEFT : SB_PAGELEFT); });
    OnCommandId(ID_KEY_END, [this] { PostScroll(WM_HSCROLL, IsCtrlHeld() ? SB_RIGHT : SB_PAGERIGHT); });
    OnCommandId(ID_KEY_PAGE_UP, [this] { PostScroll(WM_VSCROLL, IsCtrlHeld() ? SB_TOP : SB_PAGEUP); });
    OnCommandId(ID_KEY_PAGE_DOWN, [this] { PostScroll(WM_VSCROLL, IsCtrlHeld() ? SB_BOTTOM : SB_PAGEDOWN); });
    OnCommandId(ID_KEY_UP, [this] { PostScroll(WM_VSCROLL, SB_LINEUP); });
    OnCommandId(ID_KEY_DOWN, [this] { PostScroll(WM_VSCROLL, SB_LINEDOWN); });
    OnCommandId(ID_KEY_LEFT, [this] { PostScroll(WM_HSCROLL, SB_LINELEFT); });
    OnCommandId(ID_KEY_RIGHT, [this] { PostScroll(WM_HSCROLL, SB_LINERIGHT); });
    SetMessageHandler(this, WM_HSCROLL, [this](WPARAM w, LPARAM) { return OnScrollMessage(SB_HORZ, w); });
    SetMessageHandler(this, WM_VSCROLL, [this](WPARAM w, LPARAM) { return OnScrollMessage(SB_VERT, w); });
    OnCommandId(ID_FIRST_FRAME, [this] { OnKeyFirstFrame(); });
    OnCommandId(ID_LAST_FRAME, [this] { OnKeyLastFrame(); });
    OnCommandId(ID_NEXT_FRAME, [this] { OnKeyNextFrame(); });
    OnCommandId(ID_PREVIOUS_FRAME, [this] { OnKeyPreviousFrame(); });
    for (UINT id : {ID_FIRST_FRAME, ID_LAST_FRAME, ID_NEXT_FRAME, ID_PREVIOUS_FRAME})
        OnUpdateCommandUI(id, [this](CCmdUI* ui) { ui->Enable(CanSelectFrame()); });
    // The Path tool's keys.
    OnCommandId(ID_KEY_MAGNETIC_RADIUS_DOWN, [this] { OnKeyMagneticRadiusDown(); });
    OnCommandId(ID_KEY_MAGNETIC_RADIUS_UP, [this] { OnKeyMagneticRadiusUp(); });
    OnCommandId(ID_KEY_MAGNETIC_CONTRAST_DOWN, [this] { OnKeyMagneticContrastDown(); });
    OnCommandId(ID_KEY_MAGNETIC_CONTRAST_UP, [this] { OnKeyMagneticContrastUp(); });
    OnCommandId(ID_KEY_PATH_TOLERANCE_DOWN, [this] { OnKeyPathToleranceDown(); });
    OnCommandId(ID_KEY_PATH_TOLERANCE_UP, [this] { OnKeyPathToleranceUp(); });

    RegisterImageCommands();
}

void CKZRView::RegisterImageCommands() {
    auto notBusy = [this](CCmdUI* ui) { ui->Enable(!IsBusy()); };
    // This rule does not ask IsBusy, so the palette commands stay enabled during a modal edit when
    // the layer is not 24-bit.
    auto not24Bit = [this](CCmdUI* ui) { ui->Enable(IsNot24BitRule()); };

    // Image > Crop and Shift+R share the crop state; their command comes
    // with the crop commands.
    OnUpdateCommandUI(ID_IMAGE_CROP, [this](CCmdUI* ui) { OnUpdateCrop(ui); });
    OnUpdateCommandUI(ID_REPLACE_LAYER_WITH_SELECTION, [this](CCmdUI* ui) { OnUpdateCrop(ui); });
    OnCommandId(ID_FLIP_HORIZONTAL, [this] { OnFlipHorizontal(); });
    OnUpdateCommandUI(ID_FLIP_HORIZONTAL, notBusy);
    OnCommandId(ID_FLIP_VERTICAL, [this] { OnFlipVertical(); });
    OnUpdateCommandUI(ID_FLIP_VERTICAL, notBusy);
    OnCommandId(ID_IMAGE_ANIMATE, [this] { OnImageAnimate(); });
    // The check mark shows the document's playback state by itself, so it can be set while the
    // command is disabled.
    OnUpdateCommandUI(ID_IMAGE_ANIMATE, [this](CCmdUI* ui) {
        CKZRDoc* doc = GetDocument();
        C_LayeredImage* image = GetLayeredImage();
        ui->Enable(image && image->HasSeveralLayers() && !IsBusy());
        ui->SetCheck(doc && doc->GetAnimationPlayback() ? 1 : 0);
    });
    OnCommandId(ID_PALETTE_SWAP, [this] { OnPaletteSwap(); });
    OnUpdateCommandUI(ID_PALETTE_SWAP, not24Bit);
    OnCommandId(ID_PALETTE_OPEN, [this] { OnPaletteOpen(); });
    OnUpdateCommandUI(ID_PALETTE_OPEN, not24Bit);
    OnCommandId(ID_PALETTE_SAVE, [this] { OnPaletteSave(); });
    OnUpdateCommandUI(ID_PALETTE_SAVE, not24Bit);
    OnCommandId(ID_BACKGROUND_COLOR, [this] { OnColorBackground(); });
}

// ---- Update rules ----

BOOL CKZRView::IsSelectionRule() const {
    C_LayeredImage* image = GetLayeredImage();
    if (!image || IsBusy())
        return FALSE;
    const int state = image->GetSelectionState();
    return state == kSelectionMask || state == kSelectionFloating ? TRUE : FALSE;
}

BOOL CKZRView::IsClipboardRule() const {
    return !IsBusy() && GetImageViewHost().ClipboardHasImage() ? TRUE : FALSE;
}

BOOL CKZRView::IsNot24BitRule() const {
    const C_Image* layer = ActiveLayerImage();
    return layer && !layer->Is24Bit() ? TRUE : FALSE;
}

BOOL CKZRView::CanSelectFrame() const {
    CKZRDoc* doc = GetDocument();
    C_LayeredImage* image = GetLayeredImage();
    // The frame keys select layers, so a single layer leaves nothing to step to; playback and a
    // running edit switch them off too.
    return image && image->HasSeveralLayers() && !doc->GetAnimationPlayback() && !IsBusy() ? TRUE : FALSE;
}

// ---- View menu ----

void CKZRView::OnViewRulers() {
    ShowRulers(m_bRulers ? FALSE : TRUE);
    // New windows open the way this one now shows.
    GetImageViewHost().SetViewRulers(m_bRulers);
}

void CKZRView::OnViewGrid() {
    // The host gets the whole grid record, not just the flag, so the other settings in it are
    // handed over too. OnUpdate is called on this view directly; other views of the document are
    // not told here.
    m_grid.show = m_grid.show ? 0 : 1;
    GetImageViewHost().SetGridSettings(m_grid);
    OnUpdate(nullptr, 0);
}

void CKZRView::OnViewZoomOff() {
    SetZoomLevel(1, FALSE);
}

// ---- Edit menu ----

void CKZRView::OnEditCopy() {
    if (FinishModalOperation())
        CopyToClipboard();
}

void CKZRView::OnEditPasteAsNewSelection() {
    if (FinishModalOperation())
        PasteAsNewSelection();
}

void CKZRView::OnEditPasteAsSelectionArea() {
    if (FinishModalOperation())
        PasteAsSelectionArea();
}

void CKZRView::OnEditPasteIntoSelection() {
    if (FinishModalOperation())
        PasteIntoSelection();
}

void CKZRView::OnEditPasteAsNewLayer() {
    if (!FinishModalOperation())
        return;
    // Playback is stopped before the image is fetched and the clipboard read, so the paste does
    // not start while frames are still being played.
    StopAnimationPlayback();
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    C_LayeredImageHost& messages = GetLayeredImageHost();
    C_Image pixels;
    C_Image mask;
    C_Image alpha;
    int unreadable = 0;
    // A failed read and a read that leaves no valid pixels end alike: the memory message is shown
    // and nothing has been added to the image.
    if (!GetImageViewHost().PasteImageFromClipboard(pixels, mask, unreadable, &alpha) || !pixels.IsValid()) {
        messages.ShowOutOfMemoryMessage();
        return;
    }
    // A picture without its mask is selected everywhere.
    if (!mask.IsValid()) {
        if (!mask.CreateMaskFor(pixels, 0, 0)) {
            messages.ShowOutOfMemoryMessage();
            return;
        }
        mask.FillBits(255);
    }
    // Only a valid alpha is passed on; otherwise the pointer is null. The mask is valid by now,
    // either from the clipboard or made above.
    if (!image->PasteAsNewLayer(IDS_LABEL_PASTE_NEW_LAYER, pixels, alpha.IsValid() ? &alpha : nullptr, &mask))
        messages.ShowOutOfMemoryMessage();
}

// The order decides what Clear hits: objects that can be cleared win over the Path tool's nodes,
// and these over the selection. The first case that applies returns, so one command deletes one
// kind of thing.
void CKZRView::OnEditClear() {
    if (!FinishModalOperation())
        return;
    C_LayeredImage* image = GetLayeredImage();
    if (image && image->CanClearObjects()) {
        image->ClearSelectedObjects();
        return;
    }
    // With the Path tool current, Clear deletes the path's selected nodes
    // and never the selection's pixels.
    if (GetImageViewHost().GetCurrentTool() == kToolPath) {
        DeleteSelectedPathNodes();
        return;
    }
    DeleteSelectionContents();
}

// ---- Keys ----

void CKZRView::OnKeyEnter() {
    // Enter goes to the first state that can use it: a running modal edit, then a crop rectangle,
    // then the path. With both an edit and a crop rectangle present, this press applies the edit
    // and does not reach ApplySimpleCrop.
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    if (image->GetActiveToolCommand() != 0 || image->GetModalOperation() != 0) {
        ApplyModalOperation();
        return;
    }
    if (image->HasCropRect()) {
        ApplySimpleCrop();
        return;
    }
    // Otherwise the Path tool closes its magnetic segment.
    PathEnterStep();
}

void CKZRView::OnKeyEscape() {
    // Escape does one thing at a time: with an edit running and playback on, it discards the edit
    // and returns before playback is stopped. Without an image it still reaches
    // StopAnimationPlayback.
    C_LayeredImage* image = GetLayeredImage();
    if (image && (image->GetActiveToolCommand() != 0 || image->GetModalOperation() != 0)) {
        DiscardModalOperation();
        return;
    }
    StopAnimationPlayback();
}

void CKZRView::PostScroll(UINT message, UINT code) {
    // The scroll code goes into the low word and 0 into the high word, where Win32 keeps a thumb
    // position: SB_PAGEDOWN, which is 3, gives a wParam of 3. Posting queues the message, so the
    // key command returns before the view has scrolled.
    PostMessage(this, message, MAKEWPARAM(static_cast<WORD>(code), 0), 0);
}

void CKZRView::OnKeyFirstFrame() {
    // The image is tested before FinishModalOperation, so without one no edit is settled; the
    // other three frame handlers do the same. Playback and the layer count are left to the update
    // rule, CanSelectFrame.
    C_LayeredImage* image = GetLayeredImage();
    if (image && FinishModalOperation())
        image->SelectFirstLayer(TRUE);
}

void CKZRView::OnKeyLastFrame() {
    C_LayeredImage* image = GetLayeredImage();
    if (image && FinishModalOperation())
        image->SelectLastLayer(TRUE);
}

void CKZRView::OnKeyNextFrame() {
    C_LayeredImage* image = GetLayeredImage();
    if (image && FinishModalOperation())
        image->SelectNextFrame(TRUE);
}

void CKZRView::OnKeyPreviousFrame() {
    C_LayeredImage* image = GetLayeredImage();
    if (image && FinishModalOperation())
        image->SelectPreviousFrame(TRUE);
}
