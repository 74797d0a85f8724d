#pragma once
// "Drop Shadow" (dialog 1895): the settings of a selection's drop shadow,
// horizontal and vertical offsets in percent (-100..100), opacity (1..255)
// and blur (0..36), with a schematic: a white object rectangle over its black
// shadow on grey, the offsets taken as pixels. A click on the schematic sets
// both offsets from the point's place in it. Settings are kept in
// "SpecialEffects" / "DropShadow" and written only on OK; the view's runner
// reads them with GetSettings after IDOK. User-interface thread only.

#include "common/OptionGroups.h"
#include "effects/ui/OptionBinding.h"
#include "image/Image.h"
#include "platform/ui/Dialog.h"
#include "resources/ids/EffectsControls.h"

class C_EffectPreviewWnd;
class C_IntEdit;
class C_SpinSliderCtrl;

class C_DropShadowDlg : public CDialog {
public:
    static constexpr int kSchematicSize = 150;

    explicit C_DropShadowDlg(QWidget* parent = nullptr);
    ~C_DropShadowDlg() override;

    // Whether the schematic image could be made with the dialog; without it
    // the runner shows the out-of-memory message instead of the dialog.
    BOOL IsPreviewValid() const { return m_schematic.IsValid(); }
    // The record as OK saved it (horizontal, vertical, opacity, blur).
    void GetSettings(int& horizontal, int& vertical, int& opacity, int& blur) const;

    // The schematic as last drawn (grey 128, background index 0, foreground 255).
    const C_Image& GetSchematic() const { return m_schematic; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void DrawSchematic();
    // Offsets typed or stepped: into the record, then the schematic.
    void OnOffsetChanged();
    LRESULT OnPreviewMouse(WPARAM wParam, LPARAM lParam);

    DropShadowOptions m_settings;
    C_OptionBinding m_binding;
    C_Image m_schematic;
    C_IntEdit* m_pHorizontal = nullptr;
    C_IntEdit* m_pVertical = nullptr;
    C_IntEdit* m_pOpacity = nullptr;
    C_IntEdit* m_pBlur = nullptr;
    C_EffectPreviewWnd* m_pPreview = nullptr;
};
