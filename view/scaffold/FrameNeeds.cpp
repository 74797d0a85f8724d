// Temporary bodies of the view's members the frame, the rulers and the grid
// call, until the view's own files join.

#include "view/ImageView.h"

CKZRView::CKZRView() = default;

CKZRView::~CKZRView() = default;

int CKZRView::GetZoomLevel() const {
    return 1;
}

BOOL CKZRView::GetRulersShown() const {
    return FALSE;
}

C_LayeredImage* CKZRView::GetLayeredImage() const {
    return nullptr;
}

double CKZRView::GetZoomScale() const {
    return 1.0;
}

int CKZRView::GetZoomDivisor() const {
    return 1;
}

POINT CKZRView::GetScrollOffset() const {
    return {0, 0};
}

BOOL CKZRView::GetVisibleImageRect(RECT&, RECT&) const {
    return FALSE;
}

void CKZRView::SnapClientPoint(POINT&) const {}

void CKZRView::GetGridSettings(GridSettings& record) const {
    record = GridSettings();
}

void CKZRView::SetGridSettings(const GridSettings&) {}

void CKZRView::ShowRulers(BOOL) {}
