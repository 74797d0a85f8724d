// Temporary bodies until the path warps, the deformation rendering and the
// tools' settings dialogs join; each answers as a failed render or no dialog.

#include "view/ImageView.h"

BOOL CKZRView::RenderModalPath(BOOL& changed) {
    changed = FALSE;
    return FALSE;
}

BOOL CKZRView::RenderModalDeform(BOOL, BOOL& changed) {
    changed = FALSE;
    return FALSE;
}

void CKZRView::OnToolSettings() {}
