// Temporary bodies of what the drops need from other concerns.
#include "app/MainFrame.h"

void CMainFrame::UpdateStatusForView(CView*) {}
