#pragma once
// C_MultipleOpenFrame: the MDI child frame of every job window. It changes
// only the window's largest tracking size: a job window cannot be dragged
// larger than its form with a scroll bar, edges and caption (the view's
// GetFitSize), while a maximized frame keeps the default limits.
// User-interface thread only.

#include "platform/ui/MDIFrame.h"
#include "platform/ui/WindowMessages.h"

class C_MultipleOpenFrame : public CMDIChildWnd {
public:
    explicit C_MultipleOpenFrame(QWidget* parent = nullptr);

    // WM_GETMINMAXINFO over limits already holding the defaults: when the
    // frame has an active document with a view, that view's GetFitSize sets
    // the largest tracking size.
    void OnGetMinMaxInfo(MINMAXINFO* info);

protected:
    void OnSubWindowEvent(QEvent* event) override;
};
