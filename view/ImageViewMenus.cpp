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
#include "view/ImageDoc.h"
#include "view/ImageView.h"
#include "view/ImageViewHost.h"

namespace {

// View menu.
constexpr UINT kCmdViewRulers = 975;
constexpr UINT kCmdViewGrid = 970;
constexpr UINT kCmdViewZoomOff = 997;
// Edit menu.
constexpr UINT kCmdEditCut = 57635;
constexpr UINT kCmdEditCopy = 57634;
constexpr UINT kCmdEditCopyMerged = 573;
constexpr UINT kCmdPasteAsNewSelection = 582;
constexpr UINT kCmdPasteAsNewLayer = 581;
constexpr UINT kCmdPasteAsSelectionArea = 583;
constexpr UINT kCmdPasteIntoSelection = 584;
constexpr UINT kCmdEditClear = 575;
// Image and Color menus.
constexpr UINT kCmdImageCrop = 710;
constexpr UINT kCmdReplaceLayerWithSelection = 890;
constexpr UINT kCmdFlipHorizontal = 715;
constexpr UINT kCmdFlipVertical = 716;
constexpr UINT kCmdImageAnimate = 501;
constexpr UINT kCmdPaletteOpen = 729;
constexpr UINT kCmdPaletteSave = 730;
constexpr UINT kCmdColorBackground = 918;
constexpr UINT kCmdPaletteSwap = 732;
// Keyboard-only commands.
constexpr UINT kCmdKeyEnter = 879;
constexpr UINT kCmdKeyEscape = 592;
constexpr UINT kCmdKeyHome = 701;
constexpr UINT kCmdKeyEnd = 589;
constexpr UINT kCmdKeyPageUp = 824;
constexpr UINT kCmdKeyPageDown = 823;
constexpr UINT kCmdKeyUp = 963;
constexpr UINT kCmdKeyDown = 556;
constexpr UINT kCmdKeyLeft = 763;
constexpr UINT kCmdKeyRight = 880;
constexpr UINT kCmdFirstFrame = 720;
constexpr UINT kCmdLastFrame = 721;
constexpr UINT kCmdNextFrame = 722;
constexpr UINT kCmdPreviousFrame = 723;

constexpr int kLabelPasteNewLayer = 2324;

// The vertical names of the scroll codes.
constexpr UINT SB_LINEUP = SB_LINELEFT;
constexpr UINT SB_LINEDOWN = SB_LINERIGHT;
constexpr UINT SB_PAGEUP = SB_PAGELEFT;
constexpr UINT SB_PAGEDOWN = SB_PAGERIGHT;
constexpr UINT SB_TOP = SB_LEFT;
constexpr UINT SB_BOTTOM = SB_RIGHT;

bool IsCtrlHeld() {
    return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
}

}  // namespace

void CKZRView::RegisterViewCommands() {
    auto notBusy = [this](CCmdUI* ui) { ui->Enable(!IsBusy()); };
    auto clipboard = [this](CCmdUI* ui) { ui->Enable(IsClipboardRule()); };

    // View menu.
    OnCommandId(kCmdViewRulers, [this] { OnViewRulers(); });
    OnUpdateCommandUI(kCmdViewRulers, [this](CCmdUI* ui) {
        ui->Enable(TRUE);
        ui->SetCheck(m_bRulers ? 1 : 0);
    });
    OnCommandId(kCmdViewGrid, [this] { OnViewGrid(); });
    OnUpdateCommandUI(kCmdViewGrid, [this](CCmdUI* ui) {
        ui->Enable(TRUE);
        ui->SetCheck(m_grid.show ? 1 : 0);
    });
    OnCommandId(kCmdViewZoomOff, [this] { OnViewZoomOff(); });

    // Edit menu (Undo and Redo are with the size commands).
    OnCommandId(kCmdEditCut, [this] { OnEditCut(); });
    OnUpdateCommandUI(kCmdEditCut, notBusy);
    OnCommandId(kCmdEditCopy, [this] { OnEditCopy(); });
    OnCommandId(kCmdEditCopyMerged, [this] { OnEditCopyMerged(); });
    OnCommandId(kCmdPasteAsNewSelection, [this] { OnEditPasteAsNewSelection(); });
    OnUpdateCommandUI(kCmdPasteAsNewSelection, clipboard);
    OnCommandId(kCmdPasteAsNewLayer, [this] { OnEditPasteAsNewLayer(); });
    OnUpdateCommandUI(kCmdPasteAsNewLayer, clipboard);
    OnCommandId(kCmdPasteAsSelectionArea, [this] { OnEditPasteAsSelectionArea(); });
    OnUpdateCommandUI(kCmdPasteAsSelectionArea, clipboard);
    OnCommandId(kCmdPasteIntoSelection, [this] { OnEditPasteIntoSelection(); });
    OnUpdateCommandUI(kCmdPasteIntoSelection,
                      [this](CCmdUI* ui) { ui->Enable(IsSelectionRule() && IsClipboardRule()); });
    OnCommandId(kCmdEditClear, [this] { OnEditClear(); });
    OnUpdateCommandUI(kCmdEditClear, notBusy);
    // Paste As a New Object (33433) joins with the object operations, the
    // print commands (57606..57609) with printing.

    // Keyboard-only commands.
    OnCommandId(kCmdKeyEnter, [this] { OnKeyEnter(); });
    OnCommandId(kCmdKeyEscape, [this] { OnKeyEscape(); });
    OnCommandId(kCmdKeyHome, [this] { PostScroll(WM_HSCROLL, IsCtrlHeld() ? SB_LEFT : SB_PAGELEFT); });
    OnCommandId(kCmdKeyEnd, [this] { PostScroll(WM_HSCROLL, IsCtrlHeld() ? SB_RIGHT : SB_PAGERIGHT); });
    OnCommandId(kCmdKeyPageUp, [this] { PostScroll(WM_VSCROLL, IsCtrlHeld() ? SB_TOP : SB_PAGEUP); });
    OnCommandId(kCmdKeyPageDown, [this] { PostScroll(WM_VSCROLL, IsCtrlHeld() ? SB_BOTTOM : SB_PAGEDOWN); });
    OnCommandId(kCmdKeyUp, [this] { PostScroll(WM_VSCROLL, SB_LINEUP); });
    OnCommandId(kCmdKeyDown, [this] { PostScroll(WM_VSCROLL, SB_LINEDOWN); });
    OnCommandId(kCmdKeyLeft, [this] { PostScroll(WM_HSCROLL, SB_LINELEFT); });
    OnCommandId(kCmdKeyRight, [this] { PostScroll(WM_HSCROLL, SB_LINERIGHT); });
    SetMessageHandler(this, WM_HSCROLL, [this](WPARAM w, LPARAM) { return OnScrollMessage(SB_HORZ, w); });
    SetMessageHandler(this, WM_VSCROLL, [this](WPARAM w, LPARAM) { return OnScrollMessage(SB_VERT, w); });
    OnCommandId(kCmdFirstFrame, [this] { OnKeyFirstFrame(); });
    OnCommandId(kCmdLastFrame, [this] { OnKeyLastFrame(); });
    OnCommandId(kCmdNextFrame, [this] { OnKeyNextFrame(); });
    OnCommandId(kCmdPreviousFrame, [this] { OnKeyPreviousFrame(); });
    for (UINT id : {kCmdFirstFrame, kCmdLastFrame, kCmdNextFrame, kCmdPreviousFrame})
        OnUpdateCommandUI(id, [this](CCmdUI* ui) { ui->Enable(CanSelectFrame()); });
    // The path tool's keys ([ ] { } Ctrl+[ Ctrl+]) join with the path commands.

    RegisterImageCommands();
}

void CKZRView::RegisterImageCommands() {
    auto notBusy = [this](CCmdUI* ui) { ui->Enable(!IsBusy()); };
    auto not24Bit = [this](CCmdUI* ui) { ui->Enable(IsNot24BitRule()); };

    // Image > Crop and Shift+R share the crop state; their command comes
    // with the crop commands.
    OnUpdateCommandUI(kCmdImageCrop, [this](CCmdUI* ui) { OnUpdateCrop(ui); });
    OnUpdateCommandUI(kCmdReplaceLayerWithSelection, [this](CCmdUI* ui) { OnUpdateCrop(ui); });
    OnCommandId(kCmdFlipHorizontal, [this] { OnFlipHorizontal(); });
    OnUpdateCommandUI(kCmdFlipHorizontal, notBusy);
    OnCommandId(kCmdFlipVertical, [this] { OnFlipVertical(); });
    OnUpdateCommandUI(kCmdFlipVertical, notBusy);
    OnCommandId(kCmdImageAnimate, [this] { OnImageAnimate(); });
    OnUpdateCommandUI(kCmdImageAnimate, [this](CCmdUI* ui) {
        CKZRDoc* doc = GetDocument();
        C_LayeredImage* image = GetLayeredImage();
        ui->Enable(image && image->HasSeveralLayers() && !IsBusy());
        ui->SetCheck(doc && doc->GetAnimationPlayback() ? 1 : 0);
    });
    OnCommandId(kCmdPaletteSwap, [this] { OnPaletteSwap(); });
    OnUpdateCommandUI(kCmdPaletteSwap, not24Bit);
    OnCommandId(kCmdPaletteOpen, [this] { OnPaletteOpen(); });
    OnUpdateCommandUI(kCmdPaletteOpen, not24Bit);
    OnCommandId(kCmdPaletteSave, [this] { OnPaletteSave(); });
    OnUpdateCommandUI(kCmdPaletteSave, not24Bit);
    OnCommandId(kCmdColorBackground, [this] { OnColorBackground(); });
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
    return image && image->HasSeveralLayers() && !doc->GetAnimationPlayback() && !IsBusy() ? TRUE : FALSE;
}

// ---- View menu ----

void CKZRView::OnViewRulers() {
    ShowRulers(m_bRulers ? FALSE : TRUE);
    // New windows open the way this one now shows.
    GetImageViewHost().SetViewRulers(m_bRulers);
}

void CKZRView::OnViewGrid() {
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
    StopAnimationPlayback();
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    C_LayeredImageHost& messages = GetLayeredImageHost();
    C_Image pixels;
    C_Image mask;
    C_Image alpha;
    int unreadable = 0;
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
    if (!image->PasteAsNewLayer(kLabelPasteNewLayer, pixels, alpha.IsValid() ? &alpha : nullptr, &mask))
        messages.ShowOutOfMemoryMessage();
}

void CKZRView::OnEditClear() {
    if (!FinishModalOperation())
        return;
    // Selected vector objects are deleted first once the object operations
    // join; until then no object can be selected.
    // With the Path tool current, Clear deletes the path's selected nodes
    // (it joins with the path commands) and never the selection's pixels.
    if (GetImageViewHost().GetCurrentTool() == kToolPath)
        return;
    DeleteSelectionContents();
}

// ---- Keys ----

void CKZRView::OnKeyEnter() {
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
    // Otherwise the Path tool closes its magnetic segment (with the path commands).
}

void CKZRView::OnKeyEscape() {
    C_LayeredImage* image = GetLayeredImage();
    if (image && (image->GetActiveToolCommand() != 0 || image->GetModalOperation() != 0)) {
        DiscardModalOperation();
        return;
    }
    StopAnimationPlayback();
}

void CKZRView::PostScroll(UINT message, UINT code) {
    PostMessage(this, message, MAKEWPARAM(static_cast<WORD>(code), 0), 0);
}

LRESULT CKZRView::OnScrollMessage(int bar, WPARAM wParam) {
    if (!HasScrollBar(bar))
        return 0;
    const UINT code = LOWORD(static_cast<DWORD>(wParam));
    const POINT position = GetScrollPosition();
    const LONG now = bar == SB_HORZ ? position.x : position.y;
    const LONG page = bar == SB_HORZ ? GetPageSize().cx : GetPageSize().cy;
    const LONG line = bar == SB_HORZ ? GetLineSize().cx : GetLineSize().cy;
    LONG to = now;
    switch (code) {
        case SB_LEFT:
            to = 0;
            break;
        case SB_RIGHT:
            to = GetScrollLimit(bar);
            break;
        case SB_LINELEFT:
            to = now - line;
            break;
        case SB_LINERIGHT:
            to = now + line;
            break;
        case SB_PAGELEFT:
            to = now - page;
            break;
        case SB_PAGERIGHT:
            to = now + page;
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            to = HIWORD(static_cast<DWORD>(wParam));
            break;
        default:
            return 0;
    }
    OnScrollBy(bar == SB_HORZ ? SIZE{to - now, 0} : SIZE{0, to - now}, TRUE);
    return 0;
}

void CKZRView::OnKeyFirstFrame() {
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
