#pragma once
// C_ColorizeDlg: "Colorize Selection". Tints the selected part of the active
// layer with one colour, given as hue and saturation (HSL method) or as the
// chroma components U and V (YUV method). A swatch shows the colour as a
// ramp and the thumbnail previews it; "Apply" puts it on the source (each
// Apply starting from the untouched copy); OK keeps what was applied and ends
// with IDOK only when something was, Cancel puts the copy back.
//
// The view owns every image of the context; the dialog observes them. Modal,
// made for one use; user-interface thread only.

#include "effects/ui/EffectDlgBase.h"
#include "image/Image.h"
#include "platform/Win32Types.h"
#include "platform/ui/Dialog.h"
#include "resources/ids/ColourControls.h"

class C_IntEdit;
class C_SpinSliderCtrl;
class CDC;
class QLabel;
class QRadioButton;

class C_ColorizeDlg : public CDialog {
public:
    static constexpr UINT IDD = IDD_COLORIZE;
    static constexpr int kSwatchWidth = 28;
    static constexpr int kSwatchHeight = 240;

    explicit C_ColorizeDlg(QWidget* parent = nullptr);
    ~C_ColorizeDlg() override;

    // Stores the context (the masks only with useMask; the thumbnail mask is
    // always kept for painting), clears applied and makes the swatch image;
    // false when that cannot be made.
    bool SetPreviewContext(C_EffectViewAccess* view, C_Image* source, C_Image* work, C_Image* mask,
                           C_Image* thumb, C_Image* thumbOriginal, C_Image* thumbResult, C_Image* thumbMask,
                           int useMask);

    int GetMethod() const { return m_nMethod; }
    int GetFirst() const { return m_nFirst; }
    int GetSecond() const { return m_nSecond; }
    bool IsApplied() const { return m_bApplied; }
    const C_Image& GetSwatch() const { return m_swatch; }

    // Method 1 HSL, 0 YUV; with convert the parameters are carried over into
    // the other method's terms.
    void SetMethod(int method, bool convert);
    void UpdatePreview();
    void Apply();
    void Revert();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void LoadSettings();
    void SaveSettings();
    // An edit's text as the parameter it holds, then the preview.
    void ReadEdit(int editId);

    C_EffectPreviewContext m_ctx;
    int m_nMethod = 0;
    int m_nFirst = 128;
    int m_nSecond = 128;
    bool m_bApplied = false;
    C_Image m_swatch;
    C_Image m_display;

    C_IntEdit* m_pEdits[2] = {};
    C_SpinSliderCtrl* m_pSpins[2] = {};
    QLabel* m_pLabels[2] = {};
    QRadioButton* m_pHsl = nullptr;
    QRadioButton* m_pYuv = nullptr;
    QWidget* m_pSwatch = nullptr;
    QWidget* m_pThumbnail = nullptr;
};
