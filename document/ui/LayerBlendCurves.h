#pragma once
// The "Blend Curves" page of the layer property pages: the active layer's
// two sets of blend curves ("This Layer" and "Underlying Layers"), each
// edited channel by channel (master, red, green, blue) in a curve graph
// control, in points or freehand mode. The page keeps a working copy of both
// sets, reloaded on every refresh and written back to the layer on every
// change (without undo). User-interface thread only.

#include <QWidget>

#include "colour/CurveState.h"
#include "platform/ui/View.h"
#include "resources/ids/DocumentControls.h"

class C_ColorButton;
class C_CurveGraph;
class C_LayerProps;
class QLineEdit;
class QPushButton;
class QRadioButton;

class C_LayerBlendCurves : public CView {
public:
    static constexpr UINT IDD = IDD_LAYER_BLEND_CURVES;
    // Channel buttons of each set, in channel order (master, red, green, blue).
    static constexpr int kChannelIds[2][4] = {
        {IDC_BLEND_THIS_MASTER, IDC_BLEND_THIS_RED, IDC_BLEND_THIS_GREEN, IDC_BLEND_THIS_BLUE},
        {IDC_BLEND_UNDER_MASTER, IDC_BLEND_UNDER_RED, IDC_BLEND_UNDER_GREEN, IDC_BLEND_UNDER_BLUE}};
    static constexpr UINT kCurveNotify = WM_USER + 9;

    explicit C_LayerBlendCurves(QWidget* parent = nullptr);
    ~C_LayerBlendCurves() override;

    // Puts the curve controls in place and the pictures on the mode buttons.
    void OnInitialUpdate() override;
    // Both sets reloaded from the active layer (not while storing).
    void Refresh();

    // The layer's four curves of the set into the working copy and the
    // selected channel into the set's control.
    void LoadSet(int set);
    void SelectChannel(int set, int channel);
    // The working copy of the set (with the control's curve) into the layer.
    void StoreSet(int set);

    int GetMode() const { return m_mode; }
    int GetChannel(int set) const { return m_channel[set]; }
    const CurveState& GetWorkingCurve(int set, int channel) const { return m_curves[set][channel]; }
    // Null while no curve control is installed.
    C_CurveGraph* GetCurveControl(int set) const { return m_pCurve[set]; }
    C_ColorButton* GetChannelButton(int set, int channel) const { return m_pChannel[set][channel]; }

protected:
    void OnDraw(CDC* dc) override;

private:
    C_LayerProps* ActiveProps() const;
    // The set's control's curve back into the selected channel's working copy.
    void TakeBack(int set);
    void LoadControl(int set);
    void ConvertMode(int oldMode);
    void OnReset(int set);
    void OnSmooth(int set);
    void OnModeClicked();

    C_ColorButton* m_pChannel[2][4] = {};  // children
    QPushButton* m_pReset[2] = {};
    QPushButton* m_pSmooth[2] = {};
    QRadioButton* m_pPoints = nullptr;
    QRadioButton* m_pFreehand = nullptr;
    QLineEdit* m_pInput = nullptr;
    QLineEdit* m_pOutput = nullptr;
    C_CurveGraph* m_pCurve[2] = {};  // children once put in place
    bool m_bControlsPlaced = false;

    CurveState m_curves[2][4];  // working copy: table = working, freehandTable = as loaded
    int m_channel[2] = {0, 0};
    int m_mode = 1;  // 1 points, 0 freehand (shared by both controls)
    bool m_bStoring = false;
};
