#pragma once
// The object pages' gradient dialogs. "Interior Color Gradient" (dialog 2560,
// C_InteriorGradientDlg) edits a colour stop set and a transparency stop set
// at once on two gradient bars; "Gradient Settings" (dialog 2555,
// C_GradientSettingsDlg) has the colour half alone. The caller hands in its
// stop sets (observed; they outlive the dialog) and its foreground and
// background colours; OK writes the bars into the stop sets, Cancel restores
// the copies taken when they were handed in. A transparency stop's colour is
// the grey b * 0x010101 of its opacity byte b. User-interface thread only.

#include <array>

#include "image/Gradient.h"
#include "platform/ui/Dialog.h"
#include "resources/ids/TextDialogsIds.h"

class C_ColorSwatchCtrl;
class C_GradientBarCtrl;
class C_GradientKindButton;
class C_IntEdit;
class C_SpinSliderCtrl;
class QMouseEvent;

// The two dialogs' common body; withTransparency adds the transparency half.
class C_ObjGradientDlgBase : public CDialog {
public:
    ~C_ObjGradientDlgBase() override;

    // 0 foreground, 1 background, 2 the custom colour.
    int GetCurrentKind() const { return m_nCurrentKind; }
    COLORREF GetForeground() const { return m_foreground; }
    COLORREF GetBackground() const { return m_background; }
    COLORREF GetCustomColor() const;

protected:
    C_ObjGradientDlgBase(UINT templateId, bool withTransparency, QWidget* parent);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void mousePressEvent(QMouseEvent* event) override;

    C_GradientStops* m_pColorStops = nullptr;         // the caller's, observed
    C_GradientStops* m_pTransparencyStops = nullptr;  // the caller's, observed; null in 2555
    C_GradientStops m_colorCopy;
    C_GradientStops m_transparencyCopy;
    COLORREF m_foreground = 0x000000;
    COLORREF m_background = 0xFFFFFF;
    int m_nTitleId = 0;

private:
    void BuildControls();
    void UpdateColorControls();
    void UpdateTransparencyControls();
    void OnKind(int kind);
    void OnColorLocation();
    void OnTransparencyLocation();
    void OnOpacity();
    void OnBarChanged(int id);

    const bool m_bTransparency;
    int m_nCurrentKind = 0;
    bool m_bUpdating = false;  // the controls are being filled from the bars

    C_GradientBarCtrl* m_pColorBar = nullptr;  // children
    C_GradientBarCtrl* m_pTransparencyBar = nullptr;
    std::array<C_GradientKindButton*, 3> m_pKinds{};
    C_ColorSwatchCtrl* m_pSwatch = nullptr;
    C_IntEdit* m_pColorLocation = nullptr;
    C_IntEdit* m_pTransparencyLocation = nullptr;
    C_IntEdit* m_pOpacity = nullptr;
    C_SpinSliderCtrl* m_pOpacitySpin = nullptr;
};

class C_InteriorGradientDlg : public C_ObjGradientDlgBase {
public:
    static constexpr UINT IDD = IDD_INTERIOR_GRADIENT;

    explicit C_InteriorGradientDlg(QWidget* parent = nullptr);

    // Keeps the stop sets, copies both as the values Cancel restores, keeps the colours.
    void SetGradients(C_GradientStops* colorStops, C_GradientStops* transparencyStops, COLORREF foreground,
                      COLORREF background);
    // The title from the string table (0 keeps "Interior Color Gradient").
    void SetTitleId(int stringId) { m_nTitleId = stringId; }
};

class C_GradientSettingsDlg : public C_ObjGradientDlgBase {
public:
    static constexpr UINT IDD = IDD_GRADIENT_SETTINGS;

    explicit C_GradientSettingsDlg(QWidget* parent = nullptr);

    void SetGradient(C_GradientStops* stops, COLORREF foreground, COLORREF background);
};
