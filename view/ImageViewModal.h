// Runs a view's modal dialog with the marquee paused, so the dialog is not
// drawn over by the marching ants.
#pragma once

#include "view/ImageView.h"

template <class Dialog>
int DoModalWithMarqueeOff(CKZRView& view, Dialog& dialog) {
    view.EnableMarquee(0);
    const int answer = dialog.DoModal();
    view.EnableMarquee(1);
    return answer;
}
