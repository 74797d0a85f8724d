#pragma once
// C_ScreenSaverOptionsDlg: Advanced Screen Saver Options (2646): how often
// each transition and each effect is used and how long an effect picture is
// held, with a live preview (a C_SlideShowWnd in the frame 1328) playing the
// chosen ones on a sample picture. The settings dialog hands the values in
// and takes them back on OK. User-interface thread only.

#include <QPointer>
#include <memory>
#include <string>

#include "image/Image.h"
#include "platform/Win32Types.h"
#include "platform/ui/Dialog.h"
#include "slideshow/ScreenSaverSettings.h"

class C_SlideShowWnd;
class SlideShowEngine;
class C_SlideShowPreviewControls;

class C_ScreenSaverOptionsDlg : public CDialog {
public:
    // Reads "SampleFileName" and loads the sample without messages (picture
    // 2645 when it cannot); hold time 600 ms, every level 2.
    explicit C_ScreenSaverOptionsDlg(QWidget* parent = nullptr);
    ~C_ScreenSaverOptionsDlg() override;

    // Before the modal run and after it (OK).
    void SetCallerSettings(const ScreenSaverSettings* settings) { m_pCaller = settings; }
    void SetHoldTime(int milliseconds) { m_holdTime = milliseconds; }
    int GetHoldTime() const { return m_holdTime; }
    void SetLevels(const int* transitions, const int* effects);
    void GetLevels(int* transitions, int* effects) const;

    // Opens the sample file name as the sample picture; with messages, a
    // failure is reported (42501) and the preview gets the new picture.
    void LoadSample(BOOL messages);
    const std::string& GetSampleFileName() const { return m_sampleFileName; }
    const C_Image& GetSample() const { return m_sample; }
    C_SlideShowWnd* GetPreview() const;

protected:
    bool OnInitDialog() override;
    void OnHelp();
    void OnSelectionChange();
    void OnHScroll(int controlId);
    void OnDefaults();
    void OnChangeSample();

private:
    bool LoadBuiltInSample();
    // The preview's engine; null once the preview went (it deletes itself).
    SlideShowEngine* Engine() const;

    QPointer<C_SlideShowWnd> m_pPreview;  // a child of the dialog; deletes itself
    std::unique_ptr<C_SlideShowPreviewControls> m_pControls;
    const ScreenSaverSettings* m_pCaller = nullptr;
    int m_holdTime = kDefaultHoldTime;
    int m_transitionLevels[kTransitionFrequencyCount] = {};
    int m_effectLevels[kEffectFrequencyCount] = {};
    C_Image m_sample;
    std::string m_sampleFileName;
};
