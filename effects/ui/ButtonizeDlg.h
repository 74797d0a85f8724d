#pragma once
// "Buttonize" (dialog 1877): a border gradient running in from the edges of
// the selection, by horizontal and vertical edge size (1..50 % each),
// repeats (1..100), split into light and dark halves, inverted, transparent,
// with a gradient of the combo. A click on the preview sets both edge sizes
// from the distance to the nearer edge. The settings are the main frame's
// Buttonize record: the dialog copies it as it opens and writes it back on
// OK; the controls are bound to its option group's fields. Without a view (the main frame's global settings,
// on its own sample thumbnails) the caption is "Global Buttonize Settings", "&Preview" is hidden and OK
// touches no image. A run that finds no memory (the whole- image mask of a run without one) shows the
// out-of-memory message and ends the dialog as Cancel does, the record untouched. User-interface thread only.

#include "effects/ui/EffectDlgBase.h"
#include "image/Buttonize.h"
#include "resources/ids/EffectsControls.h"

class C_SimpleGradientCombo;
class QCheckBox;

class C_ButtonizeDlg : public C_EffectDlgBase {
public:
    explicit C_ButtonizeDlg(QWidget* parent = nullptr);

    // Before DoModal: the main frame's record (not owned; it must outlive the
    // dialog). Read as the dialog opens, written only by OK.
    void SetRecord(ButtonizeSettings* record) { m_pRecord = record; }
    // The dialog's working copy.
    const ButtonizeSettings& GetSettings() const { return m_settings; }

    // An edge size from a click offset along a side of the given length: the
    // percentage, folded to the distance from the nearer edge, at least 1.
    static int FoldEdgeSize(int offset, int length);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    int CallEngine(C_Image* target, const C_Image* mask, const RECT* rect, int fast) override;
    void LoadSettings() override;
    void PutSettings() override;

private:
    LRESULT OnPreviewClick(int x, int y);
    void ReadControls();

    ButtonizeSettings* m_pRecord = nullptr;
    ButtonizeSettings m_settings;
    C_IntEdit* m_pHorizontal = nullptr;
    C_IntEdit* m_pVertical = nullptr;
    C_IntEdit* m_pRepeats = nullptr;
    C_SpinSliderCtrl* m_pHorizontalSpin = nullptr;
    C_SpinSliderCtrl* m_pVerticalSpin = nullptr;
    C_SpinSliderCtrl* m_pRepeatsSpin = nullptr;
    QCheckBox* m_pTransparent = nullptr;
    QCheckBox* m_pSplit = nullptr;
    QCheckBox* m_pInvert = nullptr;
    C_SimpleGradientCombo* m_pGradient = nullptr;
};
