/*
 * Raises a catalog window's maximum tracking height through a WM_GETMINMAXINFO handler, and
 * applies the limits again at each show.
 */
#include "browser/ui/CatalogFrame.h"

#include <QEvent>

#include "platform/ui/Messages.h"

C_BrowseChild::C_BrowseChild(QWidget* parent) : CMDIChildWnd(parent) {
    SetMessageHandler(this, WM_GETMINMAXINFO, [this](WPARAM, LPARAM lParam) {
        OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
        return LRESULT(0);
    });
}

void C_BrowseChild::OnGetMinMaxInfo(MINMAXINFO* info) const {
    // Adds to the value passed in, so it needs fresh defaults: 1080 with a frame of 4 and a
    // caption of 20 gives 1104.
    if (info)
        info->ptMaxTrackSize.y += GetSizingFrameHeight() + GetCaptionHeight();
}

void C_BrowseChild::OnSubWindowEvent(QEvent* event) {
    // Limits follow the screen and the style the sub-window has when shown.
    if (event->type() == QEvent::Show)
        ApplyTrackingLimits();
}
