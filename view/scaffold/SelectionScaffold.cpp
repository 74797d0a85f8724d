// Temporary bodies of members other parts of the view build (clipboard and
// selection edits, command implementations), so this branch links on its
// own. Removed when those parts are merged.
#include "view/ImageDoc.h"
#include "view/ImageView.h"

BOOL CKZRView::FloatSelectionEx(BOOL, BOOL& error) {
    error = FALSE;
    return FALSE;
}

BOOL CKZRView::PasteSelectionToImage() {
    return FALSE;
}

void CKZRView::SelectAllSimilar() {}
void CKZRView::GrowSimilar() {}
void CKZRView::OnSelectionOpacity() {}
void CKZRView::OnSelectionExpandContract() {}
void CKZRView::OnSelectionBoundary(int, UINT) {}
void CKZRView::OnSelectionThreshold() {}

void CKZRView::StopAnimationPlayback() {
    CKZRDoc* doc = GetDocument();
    if (doc && doc->GetAnimationPlayback()) {
        doc->StopAnimationFor(this);
        OnUpdateHint(nullptr, 3, nullptr);
    }
}
