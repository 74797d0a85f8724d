#pragma once
// C_CombineChannelsDlg: "Combine Color Channels Into New Image". Picks, among
// the open image documents of a template, the sources of the first, second
// and third colour component and whether they are red, green and blue or Y,
// U and V. The caller builds the new image. Modal; user-interface thread only.

#include "platform/Win32Types.h"
#include "platform/ui/Dialog.h"
#include "resources/ids/ColourControls.h"

class C_Image;
class CDocTemplate;
class QComboBox;
class QRadioButton;

class C_CombineChannelsDlg : public CDialog {
public:
    static constexpr UINT IDD = IDD_COMBINE_CHANNELS;

    explicit C_CombineChannelsDlg(QWidget* parent = nullptr);
    ~C_CombineChannelsDlg() override;

    // Before the dialog runs: the template whose open documents are offered
    // (not owned; null offers none).
    void SetSource(CDocTemplate* images) { m_pTemplate = images; }
    // After IDOK: the three sources (the current image of each chosen
    // document, null for a document without one) and the colour model (1 red,
    // green and blue; 0 Y, U and V).
    void GetResult(C_Image*& first, C_Image*& second, C_Image*& third, int& rgb) const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CDocTemplate* m_pTemplate = nullptr;
    C_Image* m_pImages[3] = {};
    int m_nRgb = 1;
    QComboBox* m_pCombos[3] = {};
    QRadioButton* m_pRgb = nullptr;
    QRadioButton* m_pYuv = nullptr;
};
