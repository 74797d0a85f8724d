// Temporary bodies of the child frame's and the grid's members that the
// document and view call, until their own sources arrive.
#include "view/ChildFrame.h"
#include "view/ImageView.h"

CChildFrame::CChildFrame() = default;
CChildFrame::~CChildFrame() = default;
void CChildFrame::SetView(CKZRView* view) {
    CMDIChildWnd::SetView(view);
}
CKZRView* CChildFrame::GetImageView() const {
    return nullptr;
}
void CChildFrame::UpdateRulers() {}
void CChildFrame::RepositionView() {}
void CChildFrame::DrawRulers(CDC*) {}
void CChildFrame::TrackRulerCursor(POINT) {}
void CChildFrame::OnUpdateFrameTitle(BOOL) {}

BOOL CKZRView::GetGridStep(int&, BOOL&) const {
    return FALSE;
}
void CKZRView::DrawGrid(CDC*, const RECT&, const RECT&) {}
void CKZRView::DrawPixelGrid(CDC*, const RECT&, const RECT&, int, BOOL) {}
void CKZRView::DrawUnitGrid(CDC*, const RECT&, const RECT&, double) {}
BOOL CKZRView::GetUnitGridSpacing(double&, double&) const {
    return FALSE;
}
