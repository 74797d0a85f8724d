#pragma once
// C_BrowseChild: the MDI child frame of a catalog window. It holds the
// catalog view and nothing else. Its window may be tracked taller than the
// default limit by one sizing frame and one caption, so that a catalog window
// can show a full screen of cells below its caption. User-interface thread
// only.

#include "platform/Win32Types.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/WindowMessages.h"

class C_BrowseChild : public CMDIChildWnd {
public:
    explicit C_BrowseChild(QWidget* parent = nullptr);

    // WM_GETMINMAXINFO over limits already holding the defaults: the maximum
    // tracking height grows by a sizing frame and a caption.
    void OnGetMinMaxInfo(MINMAXINFO* info) const;

protected:
    void OnSubWindowEvent(QEvent* event) override;
};
