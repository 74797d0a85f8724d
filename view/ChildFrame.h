#pragma once
// CChildFrame: the MDI child frame of an image window. It hosts one CKZRView
// beside two 16-pixel rulers along its top and left edges, marks the mouse
// position on them and composes its title from the document name and the
// active layer. User-interface thread only.

#include <string>

#include "platform/Win32Types.h"
#include "platform/gdi/DC.h"
#include "platform/ui/MDIFrame.h"
#include "view/Rulers.h"

class CKZRView;
class QMdiSubWindow;

class CChildFrame : public CMDIChildWnd {
public:
    CChildFrame();
    ~CChildFrame() override;

    // The view the frame hosts (not owned: the frame's child).
    void SetView(CView* view) override;
    CKZRView* GetImageView() const;
    // A view going away is no longer the frame's.
    void ForgetView(const CView* view);
    // RepositionView, then the rulers drawn again.
    void UpdateRulers();
    // The view fills the client area beside the shown rulers.
    void RepositionView();
    // The rulers in the given context (null: repainted at once).
    void DrawRulers(CDC* dc);
    // Moves the mouse mark on the rulers to the point (view client coordinates).
    void TrackRulerCursor(POINT point);
    // The document's title plus " [ layer ]", " { MASK }" and " *".
    void OnUpdateFrameTitle(BOOL addToTitle) override;

    // The title of a frame whose document has a usable image: the window
    // text, the active layer's name in brackets (cut to 40 characters and
    // "..."), " { MASK }" while it paints on its mask, " *" when modified.
    static std::string ComposeTitle(const std::string& windowText, const std::string& layerName,
                                    bool paintOnMask, bool modified);
    // The rulers' colours: white and black, or the system's button colours.
    RulerColors GetRulerColors() const;
    // What the rulers show now; FALSE without a view, a usable image or a
    // visible image area.
    BOOL GetRulerLayout(RulerLayout& layout) const;
    // The kept surface of the frame's client area the strips are shown from.
    const QImage& GetRulerSurface() const { return m_rulerSurface.GetImage(); }
    BOOL IsRulerMarkShown() const { return m_bMarkShown; }

    static constexpr int kRulerSize = kRulerStrip;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The rulers drawn again on the kept surface (the mark erased first).
    void RedrawSurface();
    // Inverts the mark at the remembered point on the kept surface.
    void InvertMark();
    // The non-client left button press: the active image view takes the focus.
    void OnNcLButtonDown() override;
    bool RulersShown() const;

    CKZRView* m_pImageView = nullptr;  // not owned
    int m_bMarkShown = 0;
    int m_nMarkX = 0;  // frame client coordinates
    int m_nMarkY = 0;
    CBitmap m_rulerSurface;
};
