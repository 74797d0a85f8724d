#pragma once
// C_BatchPrintView: the batch print job's form (2602): the shared job list
// and buttons of C_MultipleOpenView plus the page settings (scaling, custom
// size in inches, centring, automatic rotation, one print job, resampling)
// and "Print Setup...". The settings come from the "Batch Print" section
// when the view is made and go back there when it goes; a job file carries
// them in its settings block. "Print" starts the list's print job (kind 8)
// on the main frame's printer. User-interface thread only.

#include "jobs/BatchPrintSettings.h"
#include "jobs/ui/MultipleOpenView.h"

class C_FloatEdit;
class QComboBox;

class C_BatchPrintView : public C_MultipleOpenView {
public:
    C_BatchPrintView();  // form 2602, section "Batch Print"; settings loaded
    // The form's last state is written to the settings.
    ~C_BatchPrintView() override;

    // The base's form, then the batch print's controls and their handlers.
    bool CreateForm() override;
    // The base's bindings, then 2484, 1264 and 1265.
    void DoDataExchange(bool save) override;
    // The base's, the edits' range 0.5..100, SettingsToControls, UpdateControls.
    void OnInitialUpdate() override;
    // The base's; "Print" stays enabled only with files and a printer.
    void UpdateControls() override;
    void SettingsToControls() override;
    void ControlsToSettings() override;
    // The settings block of the job file.
    BOOL SaveJobSettings(CFile& file) override;
    BOOL LoadJobSettings(CFile& file) override;

    // "Print" (1): the settings from the form, then the list's print job
    // named by the document's path (or its title); nothing without a printer.
    void StartJob();
    void OnDefaults();    // 1230
    void OnPrintSetup();  // 1152: the main frame's printer set-up dialog

    BatchPrintSettings& GetSettings() { return m_settings; }

private:
    BatchPrintSettings m_settings;
    QComboBox* m_pResample = nullptr;  // 2484
    C_FloatEdit* m_pWidth = nullptr;   // 1264
    C_FloatEdit* m_pHeight = nullptr;  // 1265
};
