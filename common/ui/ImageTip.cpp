/*
 * Extends a tooltip with a thumbnail above its text by widening the margins. Setting the text
 * posts a margin update, which measures the text and reserves the strip; a separate message draws
 * the picture into it. Both depend on thumbBox, which is 0 when there is no thumbnail.
 */
#include "common/ui/ImageTip.h"

#include "platform/ui/ClientDC.h"
#include "platform/ui/Messages.h"

C_ImageTip::C_ImageTip(QWidget* owner) : CToolTipCtrl(owner) {
    SetMessageHandler(this, UM_TIP_DRAW_THUMB, [this](WPARAM wParam, LPARAM) {
        // The message carries a bare pointer, so the thumb has to stay alive until the handler has
        // run.
        return DrawThumb(reinterpret_cast<const C_ImageTipThumb*>(wParam));
    });
    SetMessageHandler(this, UM_TIP_UPDATE_MARGINS, [this](WPARAM, LPARAM) { return UpdateMargins(); });
}

C_ImageTip::~C_ImageTip() = default;

void C_ImageTip::SetTextAndThumb(bool withThumb, const std::string& newText) {
    text = newText;
    SetText(text);
    thumbBox = withThumb ? kThumbBox : 0;
    PostMessage(this, UM_TIP_UPDATE_MARGINS, 0, 0);
}

LRESULT C_ImageTip::DrawThumb(const C_ImageTipThumb* thumb) {
    if (thumbBox <= 0 || !thumb || !thumb->image.IsValid())
        return 0;
    CClientDC dc(this);
    if (!dc.IsValid())
        return 0;
    const int x = (width() - thumb->width) / 2;
    // Centred across the whole tip, but vertically only within the strip above the text.
    const int y = (thumbBox - thumb->height) / 2;
    thumb->image.DrawDib(&dc, x, y, thumb->width, thumb->height, 0, 0, thumb->width, thumb->height);
    return 0;
}

LRESULT C_ImageTip::UpdateMargins() {
    RECT margins{};
    GetMargin(margins);
    if (thumbBox <= 0) {
        if (margins.left != margins.right || margins.top != margins.bottom)
            SetMargin(RECT{0, 0, 0, 0});
        return 0;
    }
    // Side margins widen the tip to the box plus 2 pixels: for a box of 100 and text 40 wide, each
    // is 31, and 31 + 40 + 31 = 102.
    const int m = (thumbBox - GetTextWidth(text)) / 2 + 1;
    if (margins.left != m)
        SetMargin(RECT{m, thumbBox, m, 0});
    return 0;
}
