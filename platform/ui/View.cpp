/*
 * Paints a document's view and passes commands on: the view's own table comes first, then the
 * three print commands, then the document. The base update only schedules a repaint, which reaches
 * OnDraw through paintEvent. On destruction the view withdraws from its frame and its document,
 * since both may still point at it.
 */
#include "platform/ui/View.h"

#include "platform/gdi/DC.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/PaintDC.h"

CView::CView(QWidget* parent) : QWidget(parent) {}

CView::~CView() {
    if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() == this)
        frame->SetActiveView(nullptr);
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

CFrameWnd* CView::GetParentFrame() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        // A frame already down to its QWidget destructor fails this cast and is passed over.
        if (auto* frame = dynamic_cast<CFrameWnd*>(w))
            return frame;
    }
    return nullptr;
}

void CView::OnInitialUpdate() {
    OnUpdate(nullptr, 0);
}

void CView::OnUpdate(CView*, LPARAM) {
    update();
}

void CView::OnUpdate(CView* sender, LPARAM hint, CObject*) {
    OnUpdate(sender, hint);
}

void CView::OnDraw(CDC*) {}

void CView::OnActivateView(bool, CView*, CView*) {}

bool CView::OnCmdMsg(UINT id, int code, CCmdUI* ui, bool probe) {
    if (DispatchOwn(id, code, ui, probe))
        return true;
    // The print road's commands, unless the view's own table took them.
    if (code == CN_COMMAND &&
        (id == ID_FILE_PRINT || id == ID_FILE_PRINT_DIRECT || id == ID_FILE_PRINT_PREVIEW)) {
        // A probe claims the command but prints nothing.
        if (!probe) {
            if (id == ID_FILE_PRINT)
                OnFilePrint();
            else if (id == ID_FILE_PRINT_DIRECT)
                OnFilePrintDirect();
            else
                OnFilePrintPreview();
        }
        return true;
    }
    return m_pDocument && m_pDocument->OnCmdMsg(id, code, ui, probe);
}

void CView::paintEvent(QPaintEvent*) {
    PaintThroughDC(this, true, [this](CDC& dc) { OnDraw(&dc); });
}
