// The pending redraw area of an object-canvas document, its idle drain and
// the hand-shake with the views' progressive redraw.

#include <algorithm>

#include "jobs/ui/EditorDoc.h"
#include "jobs/ui/EditorView.h"
#include "objects/editor/ObjectEditor.h"

// The rectangle is not clipped here; NextDirtyBand does that when it takes a band. With nothing
// pending, 10,20,50,60 is stored as 10,20,82,92.
void C_EditorDoc::ExtendDirtyRect(int left, int top, int right, int bottom, BOOL redrawNow) {
    right += kDirtyMargin;
    bottom += kDirtyMargin;
    // The top alone tells that the area is empty. The other three sides may be left over from an
    // earlier area, so they are overwritten here rather than merged.
    if (m_dirtyTop == kEmptyDirtyTop) {
        m_dirtyLeft = left;
        m_dirtyTop = top;
        m_dirtyRight = right;
        m_dirtyBottom = bottom;
    } else {
        m_dirtyTop = std::min(m_dirtyTop, top);
        m_dirtyBottom = std::max(m_dirtyBottom, bottom);
        m_dirtyLeft = std::min(m_dirtyLeft, left);
        m_dirtyRight = std::max(m_dirtyRight, right);
    }
    // The views hear of the new rectangle only, not of the union.
    if (redrawNow)
        RequestViewRedraws({left, top, right, bottom});
}

void C_EditorDoc::InvalidatePage() {
    const RECT page = GetPageBounds();
    ExtendDirtyRect(page.left, page.top, page.right, page.bottom, TRUE);
}

void C_EditorDoc::UpdateViewsRect(const RECT& rect) {
    C_EditorRectHint hint(rect);
    UpdateAllViews(nullptr, kEditorHintRepaintRect, &hint);
}

int C_EditorDoc::RequestViewRedraws(const RECT& rect) {
    // A copy: a view may leave the list while it repaints.
    const std::vector<CView*> views = GetViews();
    for (CView* view : views) {
        if (auto* editorView = dynamic_cast<C_EditorView*>(view)) {
            // A view that answers non-zero owes one EndViewRedraw; until then a drain with
            // skipWhenBusy gets no band.
            if (editorView->AddRedrawRect(rect))
                ++m_nBusyViews;
        }
    }
    return 0;
}

void C_EditorDoc::EndViewRedraw() {
    --m_nBusyViews;
}

BOOL C_EditorDoc::NextDirtyBand(BOOL skipWhenBusy, RECT* band) {
    SIZE page{};
    GetPageSize(&page);
    if (m_dirtyTop == kEmptyDirtyTop || (skipWhenBusy && m_nBusyViews > 0))
        return FALSE;
    // The pending area may reach past the page, so the top and left are brought onto a page pixel;
    // the bottom is limited through end below.
    m_dirtyTop = std::clamp(m_dirtyTop, 0, page.cy - 1);
    m_dirtyLeft = std::clamp(m_dirtyLeft, 0, page.cx - 1);
    m_dirtyRight = std::clamp(m_dirtyRight, 0, static_cast<int>(page.cx));
    // A band cut short by the page or by the area's bottom empties the area. Rows 50 to 312 go out
    // as 50 to 250, then as 250 to 312.
    const int top = m_dirtyTop;
    int end = top + kIdleDrainRows;
    if (end > page.cy) {
        end = page.cy;
        m_dirtyTop = kEmptyDirtyTop;
    } else if (end > m_dirtyBottom) {
        end = m_dirtyBottom;
        m_dirtyTop = kEmptyDirtyTop;
    } else {
        m_dirtyTop = end;
    }
    if (band)
        *band = {m_dirtyLeft, top, m_dirtyRight, end};
    return TRUE;
}

int C_EditorDoc::DrawObjectSelection(C_EditorView* view, const RECT& clientRect, CDC* dc) {
    if (!m_bObjectsEnabled)
        return 0;
    return m_objectEditor.DrawSelection(view, dc, clientRect);
}
