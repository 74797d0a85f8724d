#pragma once
// C_FloatView: the view inside a floating palette. It keeps the palette's
// one-pane status bar (handed over by the palette, which made it first) to
// show its text in, and lets each palette's view refresh itself on request.
// It draws nothing of its own. User-interface thread only.

#include <string>

#include "platform/ui/View.h"

class CStatusBar;

class C_FloatView : public CView {
public:
    explicit C_FloatView(QWidget* parent = nullptr);
    ~C_FloatView() override;

    // The palette's status bar (not owned; null: none).
    void SetStatusBar(CStatusBar* bar) { m_pStatusBar = bar; }
    CStatusBar* GetStatusBar() const { return m_pStatusBar; }
    // The text in pane 0 of that status bar; nothing without one.
    void SetStatusText(const std::string& text);
    // Brings the view up to date; the base does nothing.
    virtual void Refresh();

    void OnDraw(CDC* dc) override;

private:
    CStatusBar* m_pStatusBar = nullptr;
};
