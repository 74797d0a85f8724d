#pragma once
// "Seamless Pattern effect" (dialog 2523): a tile cut from the layer or
// selection, scaled to a percentage of it and blended at its edges so it
// repeats without seams, then either tiled over the layer (through the
// selection) or handed to the runner as a new image. There is no thumbnail:
// "&Preview" (1320) fills the real image. Settings: "SpecialEffects" /
// "Seamless Pattern effect", written on OK. User-interface thread only.

#include "common/OptionGroups.h"
#include "effects/ui/EffectDlgBase.h"
#include "effects/ui/NewImageChoice.h"
#include "image/Image.h"
#include "resources/Resource.h"
#include "resources/ids/EffectsControls.h"

class C_IntEdit;
class C_SpinSliderCtrl;
class QRadioButton;

class C_SeamlessPatternDlg : public C_EffectDlgBase, public C_NewImageChoice {
public:
    explicit C_SeamlessPatternDlg(QWidget* parent = nullptr);

    const SeamlessPatternEffectOptions& GetSettings() const { return m_settings; }
    bool GetNewImageChoice() const override { return m_settings.okAction != 0; }
    C_Image* GetPatternImage() override { return &m_tile; }
    const C_Image& GetTile() const { return m_tile; }
    RECT GetRegion() const { return GetSourceRect(); }

    // The tile's sides for a region side and a scale: scale % of it, rounded
    // half up, at least 1.
    static int TileSide(int scalePercent, int regionSide);

    // Builds the tile from the work copy (the selection's surroundings in the
    // background colour); the source is the work copy again afterwards and the
    // view repainted. False when the tile could not be made.
    int BuildSeamlessTile();
    // The tile repeated from the origin over the whole source, through the mask.
    void FillWithTile() override;

protected:
    int CallEngine(C_Image* target, const C_Image* mask, const RECT* rect, int fast) override;
    void PutSettings() override;
    void SaveSettings() override;
    int BuildTile() override { return BuildSeamlessTile(); }
    bool IsNewImageChosen() const override { return GetNewImageChoice(); }

private:
    SeamlessPatternEffectOptions m_settings;
    C_Image m_tile;
    C_IntEdit* m_pScale = nullptr;
    C_IntEdit* m_pHorizontal = nullptr;
    C_IntEdit* m_pVertical = nullptr;
    C_SpinSliderCtrl* m_pScaleSpin = nullptr;
    C_SpinSliderCtrl* m_pHorizontalSpin = nullptr;
    C_SpinSliderCtrl* m_pVerticalSpin = nullptr;
    QRadioButton* m_pFill = nullptr;
    QRadioButton* m_pNewImage = nullptr;
};
