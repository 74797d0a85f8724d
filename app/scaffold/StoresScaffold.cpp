// Temporary: deleted when MainFrameStores.cpp and MainFrameSettings.cpp land.
#include "app/MainFrame.h"

void CMainFrame::LoadToolSettings() {}
void CMainFrame::SaveToolSettings() {}
int CMainFrame::GetAutoBrowse() const {
    return 1;
}
void CMainFrame::SetAutoBrowse(int) {}
int CMainFrame::GetJobThreadPriority() {
    return 1;
}
COLORREF CMainFrame::GetLayerBackgroundColor() {
    return 0xFFFFFF;
}
// Both outputs are written on every call, so callers need not preset them; the values do not
// depend on an open image.
void CMainFrame::GetCurrentResolution(double& resolution, int& unit) {
    resolution = 72;
    unit = 0;
}
