#pragma once
// Views: the widget that shows a document inside a frame. A view routes
// commands to itself and then to its document. It paints through OnDraw.
// User-interface thread only.

#include <QWidget>

#include "platform/ui/CmdTarget.h"
#include "platform/ui/Messages.h"

class CDC;
class CDocument;
class CFrameWnd;

class CView : public QWidget, public CCmdTarget {
public:
    explicit CView(QWidget* parent = nullptr);
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    // The frame holding the view (its nearest CFrameWnd), null outside one.
    CFrameWnd* GetParentFrame() const;

    // Called once when the view first shows its document; the base calls OnUpdate(null, 0).
    virtual void OnInitialUpdate();
    // The document changed; the base repaints the view.
    virtual void OnUpdate(CView* sender, LPARAM hint);
    // Paints the view; the base draws nothing.
    virtual void OnDraw(CDC* dc);
    // The view became active (true) or stopped being active in its frame.
    virtual void OnActivateView(bool activate, CView* activateView, CView* deactivateView);

    bool OnCmdMsg(UINT id, int code, CCmdUI* ui, bool probe = false) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class CDocument;
    CDocument* m_pDocument = nullptr;
};
