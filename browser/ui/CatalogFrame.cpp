#include "browser/ui/CatalogFrame.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QStyle>

#include "platform/System.h"
#include "platform/ui/Messages.h"

C_BrowseChild::C_BrowseChild(QWidget* parent) : CMDIChildWnd(parent) {
    SetMessageHandler(this, WM_GETMINMAXINFO, [this](WPARAM, LPARAM lParam) {
        OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
        return LRESULT(0);
    });
}

int C_BrowseChild::GetSizingFrameHeight() const {
    const QMdiSubWindow* sub = GetSubWindow();
    return sub ? sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub) : 0;
}

int C_BrowseChild::GetCaptionHeight() const {
    const QMdiSubWindow* sub = GetSubWindow();
    return sub ? sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub) : 0;
}

void C_BrowseChild::OnGetMinMaxInfo(MINMAXINFO* info) const {
    if (info)
        info->ptMaxTrackSize.y += GetSizingFrameHeight() + GetCaptionHeight();
}

MINMAXINFO C_BrowseChild::GetTrackingLimits() {
    MINMAXINFO info{};
    const int frame = GetSizingFrameHeight();
    info.ptMaxSize =
        POINT{GetSystemMetrics(SM_CXSCREEN) + 2 * frame, GetSystemMetrics(SM_CYSCREEN) + 2 * frame};
    info.ptMaxTrackSize = info.ptMaxSize;
    if (const QMdiSubWindow* sub = GetSubWindow()) {
        const QSize minimum = sub->minimumSizeHint();
        info.ptMinTrackSize = POINT{minimum.width(), minimum.height()};
    }
    SendMessage(this, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return info;
}

void C_BrowseChild::ApplyTrackingLimits() {
    QMdiSubWindow* sub = GetSubWindow();
    if (!sub)
        return;
    const MINMAXINFO info = GetTrackingLimits();
    sub->setMaximumSize(info.ptMaxTrackSize.x, info.ptMaxTrackSize.y);
}

void C_BrowseChild::OnSubWindowEvent(QEvent* event) {
    // Limits follow the screen and the style the sub-window has when shown.
    if (event->type() == QEvent::Show)
        ApplyTrackingLimits();
}
