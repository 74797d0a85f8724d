#pragma once
// C_CalendarDlg: "Calendar" (dialog 2483) of Image > Effects > Calendar. It
// edits a CalendarSettings of its own, loaded from the registry, and applies
// every change to the target record (the renderer's) through
// CalendarSettings::Apply. OK saves the dialog's own record as edited;
// Cancel saves nothing. Modal, made for one use; user-interface thread only.

#include "jobs/CalendarSettings.h"
#include "platform/Win32Types.h"
#include "platform/ui/Dialog.h"
#include "resources/ids/CalendarIds.h"

class C_ColorSwatchCtrl;
class C_FontCombo;
class C_IntEdit;
class C_SpinSliderCtrl;
class QCheckBox;
class QComboBox;
class QRadioButton;

class C_CalendarDlg : public CDialog {
public:
    static constexpr UINT IDD = IDD_CALENDAR;

    explicit C_CalendarDlg(QWidget* parent = nullptr);
    ~C_CalendarDlg() override;

    // The record every change is applied to (observed; null: none).
    void SetTarget(CalendarSettings* target) { m_pTarget = target; }
    const CalendarSettings& GetSettings() const { return m_settings; }
    // From the end of the initialisation until the dialog ends.
    bool IsReady() const { return m_bReady; }

    void SettingsToControls();
    // The controls into the dialog's record, then applied to the target.
    void ControlsToSettings();
    // ControlsToSettings, then SettingsToControls; only while ready.
    void Refresh();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnDestroy() override;

private:
    CalendarSettings m_settings;
    CalendarSettings* m_pTarget = nullptr;
    bool m_bReady = false;
    bool m_bUpdating = false;  // SettingsToControls is moving values in

    QRadioButton* m_pStandard = nullptr;
    QRadioButton* m_pRows = nullptr;
    QComboBox* m_pColumns = nullptr;
    C_IntEdit* m_pExtraEdit = nullptr;
    C_SpinSliderCtrl* m_pExtraSpin = nullptr;
    QCheckBox* m_pLines = nullptr;
    C_IntEdit* m_pYearEdit = nullptr;
    C_SpinSliderCtrl* m_pYearSpin = nullptr;
    QComboBox* m_pMonth = nullptr;
    C_IntEdit* m_pOpacityEdit = nullptr;
    C_SpinSliderCtrl* m_pOpacitySpin = nullptr;
    C_ColorSwatchCtrl* m_pBackground = nullptr;
    C_FontCombo* m_pFont = nullptr;
    C_ColorSwatchCtrl* m_pTextColor = nullptr;
    C_IntEdit* m_pSizeEdit = nullptr;
    C_SpinSliderCtrl* m_pSizeSpin = nullptr;
};
