#pragma once
// C_SlideShowView: the slide-show job's form (1960): the job list and the
// show's settings (order, delay, repeat, resizing, file names). Its start
// runs no worker: the job list shows its files full screen with the
// settings, and the form stays disabled until that window closes. The
// settings come from the "SlideShow" section at construction and go back
// there at destruction; a job file keeps them in its settings block. Each
// radio button and the repeat check write their setting when clicked, the
// delay is read from its edit at start, save and destruction.
// User-interface thread only.

#include "jobs/SlideShowSettings.h"
#include "jobs/ui/MultipleOpenView.h"

class C_IntEdit;
class C_SpinSliderCtrl;

class C_SlideShowView : public C_MultipleOpenView {
public:
    C_SlideShowView();  // form 1960, section "SlideShow"
    // Closes the show first (it reads the settings), then the settings from
    // the controls go to the registry.
    ~C_SlideShowView() override;

    // The shared form and the settings groups after it.
    bool CreateForm() override;
    // The base's bindings, then 1699 to the delay edit and 1698 to its spin-slider.
    void DoDataExchange(bool save) override;
    // The base's, then SettingsToControls and UpdateControls.
    void OnInitialUpdate() override;
    void OnActivateView(bool activate, CView* activateView, CView* deactivateView) override;

    // The base's; an enabled start stays enabled only for two files or more.
    void UpdateControls() override;
    // The base's; the radio buttons and the check from the settings, the
    // spin-slider 0..60 at the delay (which writes the edit too).
    void SettingsToControls() override;
    // Delay = the number in the edit 1699 (the other settings follow the clicks).
    void ControlsToSettings() override;
    // The block of SlideShowSettings::WriteBlock / ReadBlock.
    BOOL SaveJobSettings(CFile& file) override;
    BOOL LoadJobSettings(CFile& file) override;

    // The start button: ControlsToSettings, the job list's slide show, SettingsToControls.
    void StartJob();
    // "Defaults" (1230): 0, 0, 5, 0, 0 on the controls.
    void OnDefaults();

    SlideShowSettings& GetSettings() { return m_settings; }

private:
    void OnSettingClicked(int id);

    SlideShowSettings m_settings;
    C_IntEdit* m_pDelayEdit = nullptr;           // 1699
    C_SpinSliderCtrl* m_pDelaySlider = nullptr;  // 1698
};
