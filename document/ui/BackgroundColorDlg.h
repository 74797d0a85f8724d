#pragma once
// The "Background Color" dialog: edits either the colour given to new
// layered images (preferences mode) or one layered image's background
// colour (document mode), with a choice of seven colours and a custom one,
// and whether the colour goes to all open documents and becomes the default.
// The opener shows it modally with the marquee paused. Changes go through
// the installed C_UndoPanelsHost. User-interface thread only.

#include "platform/Win32Types.h"
#include "platform/ui/Dialog.h"
#include "resources/ids/DocumentControls.h"

class C_ColorSwatchCtrl;
class C_LayeredImage;
class QCheckBox;
class QComboBox;

// The combo's last item, the swatch's own colour.
constexpr int kBackgroundCustomIndex = 7;

class C_BackgroundColorDlg : public CDialog {
public:
    explicit C_BackgroundColorDlg(QWidget* parent = nullptr);

    // Mode 0: the colour for new layered images.
    void ForPreferences();
    // Mode 1: the image's own colour; the image must outlive the dialog.
    void ForDocument(C_LayeredImage* image);

    int GetMode() const { return m_nMode; }
    COLORREF GetColor() const { return m_color; }
    // The first of the items 0..6 whose colour equals it, else 7 "Custom".
    static int MatchItem(COLORREF color);
    // The colour of items 0..6.
    static COLORREF ItemColor(int index);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnComboSelChange();
    void OnSwatchChanged();
    void ShowMatchingItem();

    int m_nMode = 0;
    C_LayeredImage* m_pImage = nullptr;  // observed, mode 1
    COLORREF m_color = RGB(255, 255, 255);
    QComboBox* m_pCombo = nullptr;  // children
    C_ColorSwatchCtrl* m_pSwatch = nullptr;
    QCheckBox* m_pApplyAll = nullptr;
    QCheckBox* m_pMakeDefault = nullptr;
};

// Command 918 of the image view and the Layer Palette: the dialog for the
// image with the marquee paused around it. Nothing without an image.
void ShowDocumentBackgroundColorDialog(C_LayeredImage* image, QWidget* parent);
// Command 614 of the main frame: the dialog in its preferences mode.
void ShowPreferencesBackgroundColorDialog(QWidget* parent);
