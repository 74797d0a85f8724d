// The Custom Shape Editor's preview: the outline filled white on the
// window's button face, fitted into the window, with its anchors and
// reference marks over it.

#include <QPalette>
#include <QWidget>

#include "image/Image.h"
#include "objects/SelectionShape.h"
#include "platform/gdi/DC.h"

void C_SelectionShape::DrawPreview(QWidget* wnd, CDC* dc) {
    if (!wnd || !dc)
        return;
    RECT bounds{};
    m_outline->GetBounds(&bounds);
    m_outlineBounds = bounds;
    m_outlineWidth = bounds.right - bounds.left;
    m_outlineHeight = bounds.bottom - bounds.top;
    // White inside the shape, black outside; then the outside takes the
    // button face, so the shape shows white on the dialog's face.
    C_Image mask, preview;
    if (m_outlineWidth > 0 && m_outlineHeight > 0 && mask.CreateGrey(m_outlineWidth, m_outlineHeight) &&
        preview.Create(m_outlineWidth, m_outlineHeight, true, nullptr, 0)) {
        mask.ClearBits();
        m_outline->FillToImage(bounds.left, bounds.top, &mask, m_fillRule != 0 ? WINDING : ALTERNATE, FALSE);
        preview.CopyRectFrom(0, 0, -1, -1, mask, 0, 0);
        const QColor face = wnd->palette().color(QPalette::Button);
        preview.SetForegroundColor(RGB(face.red(), face.green(), face.blue()));
        preview.FillRectMasked(0, &mask, 0, 0, 0, -1, -1, 0, 0, -1, -1, POINT{0, 0});
    }
    preview.DrawInWindow(wnd, dc);
    preview.GetFitRectInWindow(wnd, m_displayX, m_displayY, m_displayWidth, m_displayHeight);
    DrawAnchors(dc, RGB(0, 0, 0), 2);
    if (m_fitMode != 0) {
        DrawReferenceLine(dc, m_horzStart.sub, m_horzStart.node, m_horzEnd.sub, m_horzEnd.node,
                          RGB(255, 0, 0));
        DrawReferenceLine(dc, m_vertStart.sub, m_vertStart.node, m_vertEnd.sub, m_vertEnd.node,
                          RGB(0, 0, 255));
    } else {
        DrawReferenceMark(dc, m_refA.sub, m_refA.node, RGB(255, 0, 0), 4);
        DrawReferenceMark(dc, m_refB.sub, m_refB.node, RGB(0, 0, 255), 3);
    }
}
