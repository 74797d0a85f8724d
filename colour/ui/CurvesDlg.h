#pragma once
// C_CurvesDlg: the modeless "Curves" dialog. One tone curve for all channels
// and one each for red, green and blue, edited in the curve control in point
// or freehand mode; automatic adjustment and three droppers build
// three-point curves from levels; presets go to and from ".kzv" files; Make
// Layer hands the curves back for an adjustment layer instead of changing the
// pixels. Every change previews on the thumbnail and, with "Image preview"
// checked, on the source.
//
// The main frame makes the one object at its creation and keeps it hidden;
// the image view starts each run: SetPreviewContext, SetEndRun, Create. The
// view owns every image of the context; the dialog observes them during a
// run, and while it runs it is the frame's colour-pick listener (the
// installed control services), so picks arrive as UM_COLOR_PICKED. OK,
// Cancel and Make Layer close the window and end the run through the end
// hook with apply = modified. User-interface thread only.

#include <cstdint>
#include <functional>
#include <memory>

#include "colour/CurveState.h"
#include "colour/CurvesLevels.h"
#include "colour/ui/ToneDlgBase.h"
#include "image/Image.h"
#include "platform/Win32Types.h"
#include "resources/ids/ColourControls.h"

class C_CurveGraphCtrl;
class CBitmap;
class CDC;
class QLineEdit;
class QPushButton;
class QRadioButton;

class C_CurvesDlg : public C_ToneDlgBase {
public:
    static constexpr UINT IDD = IDD_CURVES;
    static constexpr UINT kCurveNotify = 0x409;

    explicit C_CurvesDlg(QWidget* parent = nullptr);
    ~C_CurvesDlg() override;

    // Called once as a run closes, after the window went, with apply = modified.
    void SetEndRun(std::function<void(BOOL apply)> end) { m_endRun = std::move(end); }

    // The curves kept by Make Layer: four tables, four counts and four lists
    // of 32 points; TRUE when the last run closed with Make Layer.
    BOOL GetResult(BYTE (*tables)[256], std::int32_t* counts, POINT (*points)[kCurveStatePoints]) const;

    // ---- state, for the view and tests ----
    const CurveState& GetCurve(int channel) const { return m_curves[channel]; }
    const CurvesLevels& GetLevels() const { return m_levels; }
    // 1 point mode, 0 freehand ("CurvesCurves").
    int GetMode() const { return m_nMode; }
    int GetChannel() const { return m_nChannel; }
    int GetActiveDropper() const { return m_nDropper; }
    C_CurveGraphCtrl* GetCurveControl() const { return m_pCurve.get(); }

    // The steps the controls run.
    void SelectChannel(int channel);
    void OnModeClicked();
    void ApplyPreview();
    void AutoAdjust(int button);
    void OnDropperClicked(int id);
    void OnColorPicked(COLORREF color);
    void OnOpenPreset();
    void OnSavePreset();
    void Revert();
    void OnMakeLayer();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void ResetCurvesAndLevels();
    // The control's curve back into the current channel.
    void TakeBack();
    void LoadControl();
    void SetModeButtons(int mode);
    void RestoreImages();
    void ApplyMappings(C_Image* target, const C_Image* mask);
    // Settings saved, listening stopped, window gone, run ended.
    void Close();

    CurveState m_curves[kCurveChannels];
    CurvesLevels m_levels{};
    int m_nMode = 1;
    double m_autoMidPoint = 0.5;
    int m_nChannel = 0;
    int m_nDropper = 0;  // 0 none, else the dropper's id
    BOOL m_bMakeLayer = FALSE;
    BYTE m_resultTables[kCurveChannels][kCurveLevels] = {};
    std::int32_t m_resultCounts[kCurveChannels] = {};
    POINT m_resultPoints[kCurveChannels][kCurveStatePoints] = {};
    std::unique_ptr<C_CurveGraphCtrl> m_pCurve;
    bool m_bCurvePlaced = false;
    std::unique_ptr<CBitmap> m_bitmaps[5];  // droppers, open, save, freehand, point mode
    std::function<void(BOOL)> m_endRun;

    QRadioButton* m_pChannels[4] = {};
    QRadioButton* m_pPointMode = nullptr;
    QRadioButton* m_pFreehandMode = nullptr;
    QPushButton* m_pSmooth = nullptr;
    QWidget* m_pThumbnail = nullptr;
};
