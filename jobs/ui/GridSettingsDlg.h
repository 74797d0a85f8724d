#pragma once
// C_GridSettingsDlg: the Additional Grid Settings dialog (1905): the pen
// style of grid lines (0 solid .. 4 dash-dot-dot) and the custom grid
// colour. The main frame's Grid / Rulers bar opens it. User-interface
// thread only.

#include "platform/Win32Types.h"
#include "platform/ui/Dialog.h"

class C_ColorSwatchCtrl;

class C_GridSettingsDlg : public CDialog {
public:
    explicit C_GridSettingsDlg(QWidget* parent = nullptr);
    ~C_GridSettingsDlg() override;

    // What the dialog shows; set before it runs.
    void SetValues(int penStyle, COLORREF color);
    // The chosen values; read after OK.
    void GetValues(int* penStyle, COLORREF* color) const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnHelp();
    void OnDestroy() override;

private:
    int m_nPenStyle = 0;
    COLORREF m_customColor = 0;
    C_ColorSwatchCtrl* m_pSwatch = nullptr;  // a child control
};
