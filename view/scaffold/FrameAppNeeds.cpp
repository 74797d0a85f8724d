// Temporary body of the main frame's image-view query, until the view's
// side of the frame joins: no active image view.

#include "app/MainFrame.h"

CKZRView* CMainFrame::GetActiveImageView() const {
    return nullptr;
}
