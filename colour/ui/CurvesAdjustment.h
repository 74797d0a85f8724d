#pragma once
// C_CurvesAdjustment: the "Curves" adjustment page. One tone curve for all
// channels and one each for red, green and blue of the page's adjustment set
// of the active layer, edited in the curve graph control in point or
// freehand mode. Every edit in the control writes the whole curves set into
// the layer and applies it at once (no undo). Curves files (".kzv") load
// into and save from the four curves. User-interface thread only.

#include <memory>

#include "colour/CurveState.h"
#include "colour/ui/CurveGraphCtrl.h"
#include "document/ui/LayerAdjView.h"
#include "resources/ids/ColourControls.h"

class CBitmap;
class C_ColorButton;
class QLineEdit;
class QPushButton;
class QRadioButton;

class C_CurvesAdjustment : public C_LayerAdjView {
public:
    static constexpr UINT IDD = IDD_CURVES_ADJUSTMENT;
    // Channel buttons: all, red, green, blue.
    static constexpr int kChannelIds[4] = {IDC_CURVES_ADJ_CHANNEL_ALL, IDC_CURVES_ADJ_CHANNEL_RED,
                                           IDC_CURVES_ADJ_CHANNEL_GREEN, IDC_CURVES_ADJ_CHANNEL_BLUE};
    static constexpr COLORREF kChannelColors[4] = {0xC0C0C0, 0x0000FF, 0x00FF00, 0xFF0000};
    static constexpr UINT kCurveNotify = UM_CURVE_GRAPH_CHANGED;

    explicit C_CurvesAdjustment(QWidget* parent = nullptr);
    ~C_CurvesAdjustment() override;
    static C_LayerAdjView* CreateObject();

    // The base's; pictures, channel buttons and the curve control put in place.
    void OnInitialUpdate() override;
    // The base's, then the curves from the layer and the current channel shown.
    void UpdateEnableCheck() override;

    // The set's four curves from the layer into the page; the control shows the current one.
    void LoadFromLayer();
    // The control's curve into the current channel, the four curves into the
    // layer's set, then ApplyToLayer.
    void WriteToLayer();
    void SelectChannel(int channel);
    // 836 and 837: a curves file into / from the four curves.
    void OnLoadSettings();
    void OnSaveSettings();

    int GetMode() const { return m_mode; }
    int GetChannel() const { return m_nChannel; }
    const CurveState& GetCurve(int channel) const { return m_curves[channel]; }
    // Null when the form has no place for it.
    C_CurveGraphCtrl* GetCurveControl() const { return m_bCurvePlaced ? m_pCurve.get() : nullptr; }
    C_ColorButton* GetChannelButton(int channel) const { return m_pChannel[channel]; }

private:
    // The control's curve back into the current channel.
    void TakeBack();
    void LoadControl();
    void OnModeClicked();
    void OnSmooth();

    int m_mode = 1;                              // 1 point mode, 0 freehand
    std::unique_ptr<C_CurveGraphCtrl> m_pCurve;  // a child of the page once put in place
    bool m_bCurvePlaced = false;
    int m_nChannel = 0;
    CurveState m_curves[4];
    C_ColorButton* m_pChannel[4] = {};  // children once put in place
    QRadioButton* m_pPoints = nullptr;
    QRadioButton* m_pFreehand = nullptr;
    QPushButton* m_pSmooth = nullptr;
    QPushButton* m_pLoad = nullptr;
    QPushButton* m_pSave = nullptr;
    std::unique_ptr<CBitmap> m_bitmaps[4];  // points mode, freehand mode, load, save
    bool m_bInitialised = false;
};
