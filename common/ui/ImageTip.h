#pragma once
// A tooltip that can show an image thumbnail in a band above its text.
//
// The owner answers the tip's request for text by calling SetTextAndThumb
// and posting UM_TIP_DRAW_THUMB with a thumbnail record; the record belongs
// to the owner and must stay valid until the tip has drawn it. With a
// thumbnail the margins become (m, 120, m, 0) with m = (120 - text width) / 2
// + 1, centring the text under a 120-pixel band (m is negative for text
// wider than 120 pixels); without one, unequal margins are reset to zero.
// The thumbnail is drawn straight onto the tip's window, unscaled and
// centred in the band. UM_TIP_DRAW_THUMB and UM_TIP_UPDATE_MARGINS are
// handled by the tip itself. User-interface thread only.

#include <cstdint>
#include <string>

#include "image/Image.h"
#include "platform/ui/ToolTipCtrl.h"

// The part (0, 0, width, height) of the image is drawn.
struct C_ImageTipThumb {
    C_Image image;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

class C_ImageTip : public CToolTipCtrl {
public:
    static constexpr int kThumbBox = 120;

    explicit C_ImageTip(QWidget* owner);
    ~C_ImageTip() override;

    // Text stored and shown; the band is kThumbBox high with a thumbnail, else
    // none; the margins are updated once the posted message arrives.
    void SetTextAndThumb(bool withThumb, const std::string& text);
    int GetThumbBox() const { return thumbBox; }

    // The message handlers; each answers 0.
    LRESULT DrawThumb(const C_ImageTipThumb* thumb);
    LRESULT UpdateMargins();

private:
    std::int32_t thumbBox = 0;
    std::string text;
};
