// CMainFrame: the Layer Palette's creation, its host and dropped layers.
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#include "app/MainFrame.h"
#include "app/MainFrameDrop.h"
#include "document/ImageWindowAccess.h"
#include "document/LayeredImage.h"
#include "document/ui/LayerPalette.h"
#include "document/ui/LayerPaletteHost.h"
#include "document/ui/LayerTreeView.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/Messages.h"

namespace {

// The frame as the palette sees it.
class FrameLayerPaletteHost : public C_LayerPaletteHost {
public:
    explicit FrameLayerPaletteHost(CMainFrame* frame) : m_pFrame(frame) {}
    // The destructor clears the registered host only while that host is still this object, so a
    // host registered later by other code stays in place.
    ~FrameLayerPaletteHost() override {
        if (GetLayerPaletteHost() == this)
            SetLayerPaletteHost(nullptr);
    }

    // The overrides forward straight to the frame, so the palette reaches it through the interface
    // alone. GetFrameWindow hands out the frame itself as a plain widget.
    C_LayeredImage* GetActiveLayeredImage() override { return m_pFrame->GetActiveLayeredImage(); }
    void NewLayer() override { m_pFrame->NewLayer(); }
    BOOL InsertLayers() override { return m_pFrame->InsertLayers(); }
    BOOL CloneLayer() override { return m_pFrame->CloneLayer(); }
    BOOL DeleteLayer() override { return m_pFrame->DeleteLayer(); }
    BOOL LayerFromSelection() override { return m_pFrame->LayerFromSelection(); }
    void LayerFromBackground() override { m_pFrame->LayerFromBackground(); }
    void CopyLayerToBackground() override { m_pFrame->CopyLayerToBackground(); }
    void SetBackgroundImage() override { m_pFrame->SetBackgroundImage(); }
    void CopyLayerFromBackground() override { m_pFrame->CopyLayerFromBackground(); }
    BOOL HasSeveralLayers() override { return m_pFrame->HasSeveralLayers(); }
    BOOL CanLayerFromSelection() override { return m_pFrame->CanLayerFromSelection(); }
    BOOL HasBackgroundImage() override { return m_pFrame->HasBackgroundImage(); }
    BOOL HasBackgroundImageForUpdate() override { return m_pFrame->HasBackgroundImageForUpdate(); }
    BOOL IsImageViewActive() override { return m_pFrame->IsImageViewActive(); }
    BOOL IsImageViewActive2() override { return m_pFrame->IsImageViewActive2(); }
    void HideLayerPalettePref() override { m_pFrame->HideLayerPalettePref(); }
    void ForgetLayerPalette() override { m_pFrame->ForgetLayerPalette(); }
    UINT GetImageLayerClipFormat() override { return m_pFrame->GetImageLayerClipFormat(); }
    QWidget* GetFrameWindow() override { return m_pFrame; }

private:
    CMainFrame* m_pFrame;  // owns this
};

}  // namespace

// Does nothing while a palette exists or outside normal mode. The host is registered before the
// palette is constructed, so palette code that asks for it during construction or in UpdateView
// finds it.
void CMainFrame::CreateLayerPalette() {
    if (m_pLayerPalette || !m_bNormalMode)
        return;
    // If an earlier host is still held, this assignment destroys it, and its destructor may clear
    // the registration. The new host must therefore be registered after this line, not before.
    m_pLayerPaletteHost = std::make_unique<FrameLayerPaletteHost>(this);
    SetLayerPaletteHost(m_pLayerPaletteHost.get());
    SetMessageHandler(this, UM_LAYER_DROPPED,
                      [this](WPARAM wParam, LPARAM lParam) { return OnLayerDropped(wParam, lParam); });
    auto* palette = new C_LayerPalette(this);
    m_pLayerPalette = palette;
    palette->UpdateView();
}

// Ends the registration but keeps the host object, which the frame still owns. A host registered
// by other code is left alone.
void CMainFrame::RemoveLayerPaletteHost() {
    if (m_pLayerPaletteHost && GetLayerPaletteHost() == m_pLayerPaletteHost.get())
        SetLayerPaletteHost(nullptr);
}

// The cast gives null both when there is no palette and when the stored widget is of another type,
// so callers have one case to test.
C_LayerPalette* CMainFrame::GetLayerPalette() const {
    return dynamic_cast<C_LayerPalette*>(m_pLayerPalette.data());
}

C_LayerTreeView* CMainFrame::GetLayerTreeView() const {
    C_LayerPalette* palette = GetLayerPalette();
    return palette ? palette->GetLayerTreeView() : nullptr;
}

// Moves a layer dragged from the palette onto the image under the drop point. The message
// parameters are unused: the source comes from the palette's tree view, the position from the drop
// target. The result is 0 whether or not a layer was dropped.
LRESULT CMainFrame::OnLayerDropped(WPARAM, LPARAM) {
    C_LayerTreeView* list = GetLayerTreeView();
    C_LayeredImage* source = list ? list->GetLayeredImage() : nullptr;
    MainDropTarget* target = GetDropTarget();
    if (!source || !target)
        return 0;
    const POINT at = target->GetDropPoint();
    C_LayeredImage* image = GetLayeredImageAt(at);
    const int dragged = list->GetDraggedLayer();
    // Refuses a drop outside any image, a drop on the source image itself, and an index that no
    // longer fits. With three layers, 0 to 2 pass while -1 and 3 are refused.
    if (!image || image == source || dragged < 0 || dragged >= source->GetLayerCount())
        return 0;
    image->DropLayerFrom(*source);
    // The window that took the layer comes to the top once the drag is over.
    CMDIChildWnd* child = ImageWindowAt(at);
    // The guarded pointer turns null if the window is destroyed before the timer fires, which the
    // lambda checks.
    QPointer<QMdiSubWindow> window = child ? child->GetSubWindow() : nullptr;
    // A zero timer runs when control is back in the event loop. With the frame as context object,
    // the call is dropped if the frame is destroyed first.
    QTimer::singleShot(0, this, [this, window] {
        if (window) {
            window->raise();
            window->setFocus();
        }
    });
    return 0;
}
