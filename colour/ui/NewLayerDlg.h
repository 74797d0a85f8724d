#pragma once
// "New Layer" (dialog 1933): the title and the background of a new layer:
// transparent, the current background or foreground colour, or a fixed
// colour. It keeps nothing between runs. User-interface thread only.

#include <string>

#include "platform/Win32Types.h"
#include "platform/ui/Dialog.h"
#include "resources/ids/ColourControls.h"

class QComboBox;
class QLineEdit;

class C_NewLayerDlg : public CDialog {
public:
    explicit C_NewLayerDlg(QWidget* parent = nullptr);

    // The colours items 1 and 2 stand for; before the dialog is shown.
    void SetColors(COLORREF background, COLORREF foreground);
    // After IDOK.
    void GetResult(std::string& title, int& transparent, COLORREF& color) const;

protected:
    bool DoDataExchange(bool save) override;
    bool OnInitDialog() override;

private:
    std::string m_title;
    COLORREF m_color = 0xFFFFFF;
    int m_bTransparent = 1;
    COLORREF m_background = 0xFFFFFF;
    COLORREF m_foreground = 0xFFFFFF;

    QLineEdit* m_pTitle = nullptr;
    QComboBox* m_pBackground = nullptr;
};
