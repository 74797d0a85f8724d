// Temporary: deleted when MainFrameTools.cpp lands.
#include "app/MainFrame.h"

void CMainFrame::LoadToolRecordSettings() {}
void CMainFrame::SaveToolRecordSettings() {}
void CMainFrame::StoreToolOptions(int) {}
void CMainFrame::SelectTool(int) {}
void CMainFrame::SetCurrentToolId(int) {}
// Stays 300 after SelectTool or SetCurrentToolId, since neither records its argument.
int CMainFrame::GetCurrentTool() const {
    return 300;
}
// Hands any id back unchanged: 300 stays 300.
int CMainFrame::ValidateStoredTool(int toolId) {
    return toolId;
}
UINT CMainFrame::GetFillKindNameId(int) {
    return 0;
}
// Leaves the target image untouched, so a caller sees whatever it held before.
void CMainFrame::PaintFillStyleFor(bool, C_Image&, const COLORREF*, C_FillStyle*, C_GradientStops*,
                                   C_GradientStops*, const C_Image*, const C_Image*) {}
