#pragma once
// "Puzzle effect" (dialog 2644): the outlines of jigsaw pieces stroked over
// the whole layer or floating image (a selection does not limit them), in a
// colour and a thickness of 1..5 pixels (always 1 on the thumbnail), with
// 2..15 pieces along the longer side, optionally with random connectors and
// random edges. Every run cuts a new layout, the thumbnail's and the image's
// alike. Settings: "SpecialEffects" / "Puzzle effect", written on OK.
// User-interface thread only.

#include "common/OptionGroups.h"
#include "effects/ui/EffectDlgBase.h"
#include "resources/Resource.h"
#include "resources/ids/EffectsControls.h"

class C_ColorSwatchCtrl;
class QCheckBox;

class C_PuzzleDlg : public C_EffectDlgBase {
public:
    explicit C_PuzzleDlg(QWidget* parent = nullptr);

    const PuzzleEffectOptions& GetSettings() const { return m_settings; }

    // Strokes a new layout of pieces over the whole target (the mask is not
    // used). When the target cannot hold the chosen count of pieces of at
    // least 2 pixels, fewer are cut; a target too small for one piece is left
    // as it is. False only when memory runs out.
    bool ApplyPuzzle(C_Image* target, const C_Image* mask, bool onThumbnail);

protected:
    int CallEngine(C_Image* target, const C_Image* mask, const RECT* rect, int fast) override;

private:
    // The controls into the settings record.
    void ReadControls();

    PuzzleEffectOptions m_settings;
    C_IntEdit* m_pPieces = nullptr;
    QCheckBox* m_pConnectors = nullptr;
    QCheckBox* m_pEdges = nullptr;
    C_ColorSwatchCtrl* m_pColor = nullptr;
    C_IntEdit* m_pThickness = nullptr;
};
