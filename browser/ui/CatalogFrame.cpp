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

bool C_BrowseChild::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange) {
        QObject* sub = GetSubWindow();
        if (m_pWatched && m_pWatched != sub)
            m_pWatched->removeEventFilter(this);
        if (sub && m_pWatched != sub)
            sub->installEventFilter(this);
        m_pWatched = sub;
    }
    return CMDIChildWnd::event(event);
}

bool C_BrowseChild::eventFilter(QObject* watched, QEvent* event) {
    // Limits follow the screen and the style the sub-window has when shown.
    if (watched == m_pWatched && event->type() == QEvent::Show)
        ApplyTrackingLimits();
    return CMDIChildWnd::eventFilter(watched, event);
}
