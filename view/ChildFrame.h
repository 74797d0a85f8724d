#pragma once
// CChildFrame: the MDI child frame of an image window. It hosts one CKZRView
// beside two 16-pixel rulers along its top and left edges, marks the mouse
// position on them and composes its title from the document name and the
// active layer. User-interface thread only.

#include "platform/Win32Types.h"
#include "platform/ui/MDIFrame.h"

class CDC;
class CKZRView;

class CChildFrame : public CMDIChildWnd {
public:
    CChildFrame();
    ~CChildFrame() override;

    // The view the frame hosts (not owned: the frame's child).
    void SetView(CKZRView* view);
    CKZRView* GetImageView() const;
    // RepositionView, then the rulers drawn again.
    void UpdateRulers();
    // The view fills the client area beside the shown rulers.
    void RepositionView();
    // The rulers in the given context (null: repainted at once).
    void DrawRulers(CDC* dc);
    // Moves the mouse mark on the rulers to the point (view client coordinates).
    void TrackRulerCursor(POINT point);
    // The document's title plus " [ layer ]", " { MASK }" and " *".
    void OnUpdateFrameTitle(BOOL addToTitle);

    static constexpr int kRulerSize = 16;
};
