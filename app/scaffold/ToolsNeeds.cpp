// Temporary: members of other concerns that the tools need, until they land.
#include "app/MainFrame.h"

C_Image* CMainFrame::GetActiveImage() const {
    return nullptr;
}
