#pragma once
// "Symmetric Pattern effect" (dialog 2541): a turned rectangle of the layer
// or selection (centre, width and height in percent of the area, angle) is
// cut out and reflected into a 2 x 2 tile, scaled and offset, then either
// repeated over the layer (through the selection) or handed to the runner as
// a new image ("Send to &editor"). The thumbnail (1328) shows the pattern
// area with three handles: the centre, the height handle (grey) and the
// width handle; dragging the background turns the area. 1329 shows the tile.
// No settings are stored. User-interface thread only.

#include "effects/ui/EffectDlgBase.h"
#include "effects/ui/NewImageChoice.h"
#include "image/Image.h"
#include "resources/ids/EffectsControls.h"
#include "resources/ids/EffectsIds.h"

class C_AngleButton;
class C_FloatEdit;
class C_PointPickerCtrl;
class C_SpinSliderCtrl;
class QRadioButton;
class QWidget;

class C_SymmetricPatternDlg : public C_EffectDlgBase, public C_NewImageChoice {
public:
    enum Handle { kCentre = 0, kHeightHandle = 1, kWidthHandle = 2, kHandleCount = 3 };

    explicit C_SymmetricPatternDlg(QWidget* parent = nullptr);

    bool GetNewImageChoice() const override { return m_bNewImage; }
    // The scaled tile when there is one, else the tile.
    C_Image* GetPatternImage() override;
    const C_Image& GetTile() const { return m_tile; }
    const C_Image& GetScaledTile() const { return m_scaledTile; }
    POINT GetHandle(int index) const { return m_handles[index]; }
    // The drawn thumbnail inside the picker (client rectangle inset by the fit).
    RECT GetFittedImageRect() const { return m_fitted; }

    // The size the tile is scaled to: scale % of each side, at least 1.
    static SIZE ScaledTileSize(int scalePercent, int tileWidth, int tileHeight);
    // Angles held to -180..180 by whole turns.
    static double WrapAngle180(double degrees);

protected:
    int CallEngine(C_Image* target, const C_Image* mask, const RECT* rect, int fast) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnPreview() override;

private:
    // The three handles from the controls; the picker is re-armed with them.
    void UpdatePatternHandles();
    // Cuts the tile from the source; unless previewOnly scales it, and with
    // fill repeats it over the target through the mask. 0 after the
    // out-of-memory message cancelled the dialog.
    int BuildSymmetricPattern(bool previewOnly, bool fill);
    int BuildInto(C_Image* target, const C_Image* mask, bool previewOnly, bool fill);
    // A fresh tile from the unchanged pixels, unless the controls are being set.
    void RecomputePattern();
    // Message 0x409 from the picker.
    void OnPickerNotify(int what);
    void PaintPicker(CDC& dc);
    void PaintTile(CDC& dc);
    void InvalidatePattern();
    void SetIntControl(int editId, int value);

    C_Image m_tile;
    C_Image m_scaledTile;
    C_Image m_display;
    POINT m_handles[kHandleCount]{};
    POINT m_previous[kHandleCount]{};  // where UpdatePatternHandles put them
    RECT m_clamps[kHandleCount]{};
    POINT m_dragOffset{0, 0};
    RECT m_client{0, 0, 0, 0};
    RECT m_fitted{0, 0, 0, 0};
    bool m_bNewImage = false;
    C_SpinSliderCtrl* m_spins[7]{};  // one per parameter edit, in table order
    C_PointPickerCtrl* m_pPicker = nullptr;
    QWidget* m_pTileView = nullptr;
    C_FloatEdit* m_pAngle = nullptr;
    C_AngleButton* m_pAngleButton = nullptr;
    QRadioButton* m_pFill = nullptr;
    QRadioButton* m_pSendToEditor = nullptr;
};
