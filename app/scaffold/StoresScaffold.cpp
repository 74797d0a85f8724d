// Temporary: deleted when MainFrameStores.cpp and MainFrameSettings.cpp land.
#include "app/MainFrame.h"

void CMainFrame::LoadGradientStore() {}
void CMainFrame::FreeGradients() {}
void CMainFrame::FreeSelectionShapes() {}
const C_GradientModel* CMainFrame::GetGradients(bool, int& count, int& index) {
    count = 0;
    index = 0;
    return nullptr;
}
C_ImageLibrary* CMainFrame::GetPatternLibrary() {
    return nullptr;
}
C_ImageLibrary* CMainFrame::GetTextureLibrary() {
    return nullptr;
}
void CMainFrame::RemapPatternIndexes(const C_ImageLibrary&, int, int) {}
void CMainFrame::RemapTextureIndexes(const C_ImageLibrary&, int, int) {}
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
void CMainFrame::GetCurrentResolution(double& resolution, int& unit) {
    resolution = 72;
    unit = 0;
}
