// Temporary: deleted when MainFrameCreate.cpp and MainFrameRouting.cpp land.
#include "app/MainFrame.h"

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() = default;
// The one setter here that keeps its argument.
void CMainFrame::SetNormalMode(int normal) {
    m_bNormalMode = normal;
}
bool CMainFrame::LoadFrame(UINT) {
    return true;
}
void CMainFrame::InitAndShow(int) {}
BOOL CMainFrame::OnIdleUpdate() {
    return FALSE;
}
// CountRunningJob ignores its argument, so a running job does not make the frame report busy.
BOOL CMainFrame::IsIdle() const {
    return TRUE;
}
void CMainFrame::WinHelp(std::uintptr_t, UINT) {}
void CMainFrame::CountRunningJob(int) {}
int CMainFrame::GetUndoLevels() {
    return 64;
}
// Returns false and leaves the caller's colour as it was.
bool CMainFrame::PickColor(COLORREF&, QWidget*) {
    return false;
}
// Black; together with the white of GetBackgroundColor this gives a fixed pair that no call here
// changes.
COLORREF CMainFrame::GetForegroundColor() const {
    return 0;
}
COLORREF CMainFrame::GetBackgroundColor() const {
    return 0xFFFFFF;
}
void CMainFrame::FillFontCombo(QComboBox*, const std::string&) {}
bool CMainFrame::IsHistoryCollapsed() {
    return false;
}
void CMainFrame::ForgetLayer(C_ImageLayer*) {}
void CMainFrame::UpdatePaletteVisibility() {}
void CMainFrame::ShowOutOfMemoryMessage() {}
void CMainFrame::BeginWaitCursor() {}
void CMainFrame::EndWaitCursor() {}
