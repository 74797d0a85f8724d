#pragma once
// C_ScreenSaverConfigDlg: the screen-saver settings dialog (2618), "Quorvista
// Photo Slideshow screen saver": delay, size, folder or list file, the
// options, and Advanced (2646) for the hold time and the frequency levels.
// OK writes everything to the "ScreenSaver" section; Cancel writes nothing.
// User-interface thread only.

#include <string>

#include "platform/Win32Types.h"
#include "platform/ui/Dialog.h"
#include "slideshow/ScreenSaverSettings.h"

class C_ScreenSaverConfigDlg : public CDialog {
public:
    explicit C_ScreenSaverConfigDlg(QWidget* parent = nullptr);
    ~C_ScreenSaverConfigDlg() override;

    // The delay in words: "1 minute and 30 seconds", "2 minutes", "1 second".
    static std::string FormatDelay(int seconds);
    // "%d%% of the screen".
    static std::string FormatSize(int percent);

    const ScreenSaverSettings& GetSettings() const { return m_settings; }
    int GetHoldTime() const { return m_holdTime; }
    const int* GetTransitionLevels() const { return m_transitionLevels; }
    const int* GetEffectLevels() const { return m_effectLevels; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnHelp();
    void OnBrowseFolder();
    void OnBrowseFile();
    void OnAdvanced();
    void RefreshTexts();

private:
    ScreenSaverSettings m_settings;
    int m_holdTime = kDefaultHoldTime;
    int m_transitionLevels[kTransitionFrequencyCount] = {};
    int m_effectLevels[kEffectFrequencyCount] = {};
};
