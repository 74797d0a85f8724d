#pragma once
// "Animation" (dialog 1865): how often a multi-frame file loops, a count or
// forever. OK writes the loop count (-1: forever) into the layered image.
// User-interface thread only.

#include "platform/ui/Dialog.h"
#include "resources/ids/ColourControls.h"

class C_LayeredImage;
class CSpinButtonCtrl;
class QCheckBox;
class QLineEdit;

class C_AnimationDlg : public CDialog {
public:
    static constexpr UINT IDD = IDD_ANIMATION;
    static constexpr int kMaxCount = 32767;

    explicit C_AnimationDlg(QWidget* parent = nullptr);

    // Before the dialog is shown; observed.
    void SetLayeredImage(C_LayeredImage* image) { m_pImage = image; }

protected:
    bool DoDataExchange(bool save) override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnForever();
    void EnableCount();

    C_LayeredImage* m_pImage = nullptr;
    int m_nCount = 0;
    int m_bForever = 0;

    QLineEdit* m_pCount = nullptr;  // children
    CSpinButtonCtrl* m_pSpin = nullptr;
    QCheckBox* m_pForever = nullptr;
};
