#include "jobs/ui/MultipleOpenFrame.h"

#include <QEvent>

#include "jobs/ui/MultipleOpenView.h"
#include "platform/ui/Document.h"
#include "platform/ui/Messages.h"

C_MultipleOpenFrame::C_MultipleOpenFrame(QWidget* parent) : CMDIChildWnd(parent) {
    SetMessageHandler(this, WM_GETMINMAXINFO, [this](WPARAM, LPARAM lParam) {
        OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
        return LRESULT(0);
    });
}

void C_MultipleOpenFrame::OnGetMinMaxInfo(MINMAXINFO* info) {
    if (!info)
        return;
    CDocument* document = GetActiveDocument();
    if (!document || document->GetViews().empty())
        return;
    // The first view sizes the window; it leaves the limits alone while the frame is maximized.
    if (auto* view = dynamic_cast<C_MultipleOpenView*>(document->GetViews().front())) {
        int width = info->ptMaxTrackSize.x;
        int height = info->ptMaxTrackSize.y;
        view->GetFitSize(width, height);
        info->ptMaxTrackSize = POINT{width, height};
    }
}

void C_MultipleOpenFrame::OnSubWindowEvent(QEvent* event) {
    // The state changes before the sub-window takes its new geometry, so a
    // maximized frame gets the default limits before it grows to the area.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowStateChange)
        ApplyTrackingLimits();
}
