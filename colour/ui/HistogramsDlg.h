#pragma once
// C_HistogramsDlg: the modeless "Histograms" dialog (template 1909), a levels
// adjustment of the active layer. Per channel (all, red, green, blue) it
// keeps input levels, a mid point and output levels; every change previews
// on the thumbnail and, with "Image preview" checked, on the image itself.
// Automatic levels, three colour droppers fed by the frame's colour picks
// (UM_COLOR_PICKED), presets on disk, Revert and Make Layer.
//
// The main frame makes the one object at its creation and keeps it; the image
// view starts each run: SetPreviewContext, then Create. The view owns every
// image of the context and must keep them while the dialog runs; the view
// given must also implement C_EffectSessionAccess, whose
// EndHistogramAdjustment the dialog calls as it closes (OK, Cancel, Make
// Layer), after its window went. User-interface thread only.

#include <memory>

#include "colour/Levels.h"
#include "colour/ui/ToneDlgBase.h"
#include "resources/ids/ColourControls.h"

class CBitmap;
class CDC;
class C_HistogramButton;
class C_MultiThumbSlider;
class QAbstractButton;
class QLineEdit;
class QPushButton;
class QRadioButton;
class COwnerDrawButton;

class C_HistogramsDlg : public C_ToneDlgBase {
public:
    static constexpr UINT IDD = IDD_HISTOGRAMS;

    explicit C_HistogramsDlg(QWidget* parent = nullptr);
    ~C_HistogramsDlg() override;

    // The levels Make Layer kept; true when the last run ended with it.
    bool GetResult(LevelsRange* input, double* midPoints, LevelsRange* output) const;

    // What the dialog holds now.
    const LevelsSettings& GetLevels() const { return m_levels; }
    int GetChannel() const { return m_nChannel; }
    int GetActiveDropper() const { return m_nActiveDropper; }
    double GetLowDiscard() const { return m_options.lowDiscard; }
    double GetHiDiscard() const { return m_options.hiDiscard; }
    C_HistogramButton* GetHistogramButton() const { return m_pHistogram; }
    C_MultiThumbSlider* GetInputSlider() const { return m_pInputSlider; }
    C_MultiThumbSlider* GetOutputSlider() const { return m_pOutputSlider; }

    // The pieces the controls call; public for the view's tests and the bench.
    void SelectChannel(int channel);
    // Restores the images, then applies the levels to the thumbnail and, with
    // "Image preview" checked, to the source.
    void ApplyPreview();
    // Resets the levels and the histogram, then automatic levels with the mid point.
    void AutoAdjust(double midPoint);
    // UM_COLOR_PICKED: the colour's mean sets the active dropper's level.
    void OnColorPicked(COLORREF color);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void BuildControls();
    void ResetLevels();
    void RecomputeMixedHistogram();
    void ShowChannelHistogram();
    void WriteLevelEdits();
    void OnSliderNotify(int sliderId);
    void ReadSliders();
    void OnLevelEditChanged();
    void OnDropperClicked(int id);
    void OnRevert();
    void OnMakeLayer();
    void OnOpenPreset();
    void OnSavePreset();
    void RestoreImages();
    LRESULT OnDrawItem(int id, DRAWITEMSTRUCT* item);
    // Saves the settings, stops listening, destroys the window and ends the run.
    void EndRun(BOOL apply);

    // The levels.
    LevelsSettings m_levels;
    LevelsSettings m_result;
    int m_nChannel = 0;
    double m_autoMidPoint = 0.5;
    int m_nActiveDropper = IDC_DROPPER_LOW;
    bool m_bUpdating = false;
    bool m_bMakeLayer = false;
    bool m_bRunning = false;

    // Children of the dialog.
    C_HistogramButton* m_pHistogram = nullptr;
    C_MultiThumbSlider* m_pInputSlider = nullptr;
    C_MultiThumbSlider* m_pOutputSlider = nullptr;
    QLineEdit* m_pLevelEdits[5] = {};  // input low, gamma, high, output low, high
    QRadioButton* m_pChannels[4] = {};
    QPushButton* m_pOpen = nullptr;
    QPushButton* m_pSave = nullptr;
    COwnerDrawButton* m_pDroppers[3] = {};
    COwnerDrawButton* m_pThumbnail = nullptr;
    std::unique_ptr<CBitmap> m_dropperBitmap;
    std::unique_ptr<CBitmap> m_openBitmap;
    std::unique_ptr<CBitmap> m_saveBitmap;
};
