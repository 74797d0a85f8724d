#pragma once
// "Palette Transparency" (1972): a modeless dialog that sets the active
// layer's transparent palette index and its "uses palette transparency" flag
// live, while the view keeps a session open. The main frame makes one, hidden,
// at its creation; the view attaches itself before each session. OK records
// the change as one undo step against the values the session started with;
// Cancel puts those values back. While it runs the dialog is the frame's
// colour-pick listener (the installed control services), so a palette pick
// in the image chooses the index.
// User-interface thread only.

#include "platform/Win32Types.h"
#include "platform/ui/Dialog.h"
#include "resources/ids/ColourControls.h"

class C_Image;
class C_IntEdit;
class C_LayeredImage;
class C_SpinSliderCtrl;
class QCheckBox;

// What the dialog asks of the image view it runs for; the view implements it.
class C_PaletteTransparencyView {
public:
    virtual ~C_PaletteTransparencyView() = default;
    // The view's layered image (null: none usable).
    virtual C_LayeredImage* GetSessionLayeredImage() = 0;
    virtual void RefreshActiveLayer() = 0;
    // The session ends; kind 1972, apply non-zero after a recorded change.
    virtual void EndAdjustmentPreview(int kind, BOOL apply) = 0;
};

class C_PaletteTransparencyDlg : public CDialog {
public:
    static constexpr UINT IDD = IDD_PALETTE_TRANSPARENCY;

    explicit C_PaletteTransparencyDlg(QWidget* parent = nullptr);

    // Binds the dialog to the view (observed) before it is shown: the active
    // layer's image, its colour count, the transparent index held within
    // the colours and the layer's flag, which Cancel restores. False when the
    // view has no palette image to work on.
    bool Attach(C_PaletteTransparencyView* view);

    int GetIndex() const { return m_nIndex; }
    int GetFlag() const { return m_nFlag; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    // The index (held within the colours) on the layer image, shown.
    void ApplyIndex(int index);
    void ApplyFlag(int flag);
    // Puts the session's first values back.
    void RestoreInitial();
    // Stops listening, closes the window and tells the view.
    void Finish(BOOL apply);

    C_PaletteTransparencyView* m_pView = nullptr;
    C_LayeredImage* m_pImage = nullptr;
    C_Image* m_pLayerImage = nullptr;
    int m_nColors = 0;
    int m_nIndex = 0;
    int m_nFlag = 0;
    int m_nInitialIndex = 0;
    int m_nInitialFlag = 0;

    C_IntEdit* m_pIndex = nullptr;
    C_SpinSliderCtrl* m_pSpin = nullptr;
    QCheckBox* m_pUses = nullptr;
};
