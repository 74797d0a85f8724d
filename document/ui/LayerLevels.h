#pragma once
// C_LayerLevels: the "Levels" adjustment page. Channel buttons (all, red,
// green, blue) choose which of the set's four levels the input slider
// (black point, mid-point, white point) and the output slider (black,
// white) and their edits show; the gamma edit shows the mid-point as a
// gamma. The page keeps a working copy of the set's levels, reloaded on
// every refresh and stored into the layer on every change. Levels settings
// files (".kzh") are read into and written from the working copy.
// User-interface thread only.

#include <memory>

#include "document/layers/LayerProps.h"
#include "document/ui/LayerAdjView.h"

class CBitmap;
class C_ColorButton;
class C_MultiThumbSlider;
class QLineEdit;
class QPushButton;

class C_LayerLevels : public C_LayerAdjView {
public:
    static constexpr UINT IDD = IDD_LAYER_LEVELS;
    static constexpr int kChannelIds[4] = {IDC_LEVELS_MASTER, IDC_LEVELS_RED, IDC_LEVELS_GREEN,
                                           IDC_LEVELS_BLUE};
    // The sliders' notification (lParam the slider's id).
    static constexpr UINT kSliderNotify = 1050;

    explicit C_LayerLevels(QWidget* parent = nullptr);
    ~C_LayerLevels() override;
    static C_LayerAdjView* CreateObject();

    // The base's, then the channel buttons and the two sliders put in place.
    void OnInitialUpdate() override;
    // The base's; the working copy from the layer; the current channel shown.
    void UpdateEnableCheck() override;
    // Checks the channel's button only and shows its levels on the sliders and edits.
    void SelectChannel(int channel);
    // The working copy into the layer's set, then ApplyToLayer.
    void StoreToLayer();
    // 836 and 837: a levels settings file into / from the working copy.
    void OnLoadSettings();
    void OnSaveSettings();

    int GetChannel() const { return m_nChannel; }
    C_ColorButton* GetChannelButton(int channel) const { return m_pChannel[channel]; }
    C_MultiThumbSlider* GetInputSlider() const { return m_pInput; }
    C_MultiThumbSlider* GetOutputSlider() const { return m_pOutput; }
    QLineEdit* GetEdit(int id) const;

private:
    // The slider's thumbs into the working copy; the edits show them.
    void ShowInputValues();
    void ShowOutputValues();
    void OnSliderNotify(int sliderId);
    void OnEditChanged();
    // Both sliders' thumbs into the working copy of the current channel.
    void ReadSliders();

    // Working copy: channel 0 all, 1 red, 2 green, 3 blue.
    LevelPair m_in[4];
    double m_mid[4];
    LevelPair m_out[4];
    int m_nChannel = 0;
    bool m_bUpdating = false;
    bool m_bInitialised = false;

    C_ColorButton* m_pChannel[4] = {};  // children once put in place
    C_MultiThumbSlider* m_pInput = nullptr;
    C_MultiThumbSlider* m_pOutput = nullptr;
    QLineEdit* m_pInputBlack = nullptr;
    QLineEdit* m_pInputGamma = nullptr;
    QLineEdit* m_pInputWhite = nullptr;
    QLineEdit* m_pOutputBlack = nullptr;
    QLineEdit* m_pOutputWhite = nullptr;
    QPushButton* m_pLoad = nullptr;
    QPushButton* m_pSave = nullptr;
    std::unique_ptr<CBitmap> m_loadBitmap;
    std::unique_ptr<CBitmap> m_saveBitmap;
};
