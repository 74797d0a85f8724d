// The web page view: the hover state of objects under the mouse.
#include <QCursor>

#include "jobs/ui/WebPage.h"
#include "objects/ObjectArray.h"
#include "objects/VectorObject.h"
#include "objects/editor/ObjectEditor.h"

C_WebPageView::C_WebPageView() = default;

C_WebPageView::~C_WebPageView() = default;

// Returns the position of the hover-enabled object under the mouse, or -1 for no editor, no such
// object or no known position. Nothing is stored, so it can be called just to compare.
int C_WebPageView::GetHoverObjectIndex() {
    C_ObjectEditor* editor = GetObjectEditor();
    if (!editor)
        return -1;
    // The cursor is read live instead of from an event, so the answer fits the moment of the call.
    const QPoint client = mapFromGlobal(QCursor::pos());
    POINT point{client.x(), client.y()};
    SnapPoint(point, FALSE, FALSE);
    const C_VectorObject* object = editor->HitTestObjects(point.x, point.y, 0);
    // A group whose child has the property is hovered as a whole.
    if (!object || !object->IsHoverEnabled())
        return -1;
    int position = -1, count = 0;
    if (editor->GetObjectPosition(object, &position, &count) != 0)
        return -1;
    return position;
}

BOOL C_WebPageView::HasHoverTargetChanged() {
    return GetHoverObjectIndex() != m_nHoveredIndex ? TRUE : FALSE;
}

// Sets the mark on the new object only. HideHover has to run before the target changes: once the
// index is overwritten with -1, it returns early and an older mark would stay.
void C_WebPageView::ShowHover() {
    m_nHoveredIndex = GetHoverObjectIndex();
    if (m_nHoveredIndex == -1)
        return;
    C_EditorDoc* doc = GetDocument();
    C_ObjectArray* objects = doc ? doc->GetLayer(doc->GetCurrentLayerIndex()) : nullptr;
    C_VectorObject* object =
        objects && m_nHoveredIndex < objects->GetCount() ? objects->GetAt(m_nHoveredIndex) : nullptr;
    if (!object)
        return;
    object->SetShowHover(TRUE);
    doc->UpdateViewsRect(object->GetBounds());
    // Painted now, so that this paint does not count as one after the feedback.
    repaint();
    m_bHoverShown = TRUE;
    m_bHoverRepainted = FALSE;
}

void C_WebPageView::HideHover() {
    if (m_nHoveredIndex == -1)
        return;
    if (C_EditorDoc* doc = GetDocument()) {
        // These starting values describe an empty range.
        int first = 0, last = -1;
        doc->GetLayerRange(&first, &last);
        // Every layer is searched for marked objects instead of using the stored index, which may
        // no longer fit if the current layer or the object order has changed since ShowHover.
        for (int layer = first; layer <= last; ++layer) {
            C_ObjectArray* objects = doc->GetLayer(layer);
            for (int i = 0; objects && i < objects->GetCount(); ++i) {
                C_VectorObject* object = objects->GetAt(i);
                if (object && object->IsShowingHover()) {
                    object->SetShowHover(FALSE);
                    doc->UpdateViewsRect(object->GetBounds());
                }
            }
        }
    }
    m_nHoveredIndex = -1;
    m_bHoverShown = FALSE;
    m_bHoverRepainted = FALSE;
}
