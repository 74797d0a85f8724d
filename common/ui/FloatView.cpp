/*
 * Forwards status text to a status bar the view only points to, with empty defaults for refreshing
 * and drawing.
 */
#include "common/ui/FloatView.h"

#include "platform/ui/StatusBar.h"

C_FloatView::C_FloatView(QWidget* parent) : CView(parent) {}

C_FloatView::~C_FloatView() = default;

void C_FloatView::SetStatusText(const std::string& text) {
    if (m_pStatusBar)
        m_pStatusBar->SetPaneText(0, text);
}

void C_FloatView::Refresh() {}

void C_FloatView::OnDraw(CDC*) {}
