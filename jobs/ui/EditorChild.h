#pragma once
// C_EditorChild: the MDI child frame of the object-canvas editor. It carries
// one C_EditorView, keeps a 16-pixel band along its top and left client
// edges for the rulers (pixels, inches or centimetres at the view's zoom and
// scroll), marks the cursor position on both rulers by inversion and adds
// the document's modified suffix to its title. User-interface thread only.

#include <string>

#include "platform/Win32Types.h"
#include "platform/gdi/DC.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/WindowMessages.h"
#include "view/Rulers.h"

class C_EditorView;

class C_EditorChild : public CMDIChildWnd {
public:
    C_EditorChild();
    ~C_EditorChild() override;

    // The view this frame carries (set by the view when it is created; not owned).
    void SetView(CView* view) override;
    C_EditorView* GetEditorView() const { return m_pView; }
    // The client rectangle less the ruler bands (while the view shows
    // rulers) becomes the view's window rectangle.
    void LayoutView();
    // The rulers drawn (null: the frame's own surface, shown at once).
    void PaintRulers(CDC* dc = nullptr);
    void RelayoutAndPaint();
    // Erases the marks at the old point and shows them at the new one (view
    // client coordinates).
    void MoveRulerMarks(POINT viewPoint);
    void InvertRulerMarks(POINT viewPoint);
    BOOL AreMarksShown() const { return m_bMarksShown; }
    POINT GetMarkPoint() const { return m_markPoint; }
    // The document title and the view's suffix.
    void OnUpdateFrameTitle(BOOL addToTitle) override;

    // The ruler step row for a requested label width in document pixels:
    // the first whose step exceeds it, the last from 40000 on.
    static const PixelRulerTicks& PickRulerStep(int requestedWidth);
    // The ticks and labels of both rulers in pixels, or in the layout's unit
    // at its pixels per unit, on a context holding the ruler font.
    static void DrawPixelRulers(CDC& dc, CFont& font, COLORREF text, const RulerLayout& layout);
    static void DrawUnitRulers(CDC& dc, CFont& font, COLORREF text, const RulerLayout& layout);
    // What the rulers show now; FALSE without a view showing rulers or a
    // visible page.
    BOOL GetRulerLayout(RulerLayout& layout) const;
    RulerColors GetRulerColors() const;
    // The kept surface the strips are shown from.
    const QImage& GetRulerSurface() const { return m_rulerSurface.GetImage(); }
    int GetRulerSize() const { return m_nRulerSize; }

    // WM_GETMINMAXINFO over the default limits: the maximum tracking height
    // grows by a sizing frame and a caption.
    void OnGetMinMaxInfo(MINMAXINFO* info) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void OnSubWindowEvent(QEvent* event) override;

private:
    bool RulersShown() const;
    // Both bands with their ticks and labels on the context.
    void DrawRulers(CDC& dc);
    // The rulers drawn afresh on the kept surface (the marks go with it).
    void RedrawSurface();
    void UpdateRulerBands();
    // A left press on the title bar or border: the active image view takes the focus.
    void OnNcLButtonDown() override;

    C_EditorView* m_pView = nullptr;  // not owned
    BOOL m_bMarksShown = FALSE;
    POINT m_markPoint{0, 0};
    int m_nRulerSize = kRulerStrip;
    CBitmap m_rulerSurface;
};
