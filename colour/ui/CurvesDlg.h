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
// run. OK, Cancel and Make Layer close the window and end the run through
// the end hook with apply = modified. User-interface thread only.

#include <cstdint>
#include <functional>
#include <memory>

#include "colour/CurveState.h"
#include "colour/CurvesLevels.h"
#include "effects/ui/EffectDlgBase.h"
#include "image/Image.h"
#include "image/ImageRecords.h"
#include "platform/Win32Types.h"
#include "platform/ui/Dialog.h"

class C_CurveGraphCtrl;
class CBitmap;
class CDC;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QCheckBox;
class QGroupBox;

class C_CurvesDlg : public CDialog {
public:
    static constexpr UINT IDD = 1891;
    static constexpr int IDC_CURVE = 1219;
    static constexpr int IDC_INPUT = 1341;
    static constexpr int IDC_OUTPUT = 1505;
    static constexpr int IDC_POINT_MODE = 548;
    static constexpr int IDC_FREEHAND_MODE = 855;
    static constexpr int IDC_SMOOTH = 56078;
    static constexpr int kChannelIds[4] = {1106, 1601, 1305, 1127};
    static constexpr int IDC_INDEPENDENT = 1178;
    static constexpr int IDC_IMAGE_PREVIEW = 1113;
    static constexpr int IDC_AUTO_NORMAL = 56074;
    static constexpr int IDC_AUTO_LOW_KEY = 56077;
    static constexpr int IDC_AUTO_HIGH_KEY = 56076;
    static constexpr int IDC_REVERT = 1615;
    static constexpr int IDC_MAKE_LAYER = 1616;
    static constexpr int IDC_ADVANCED = 1103;
    static constexpr int IDC_ADVANCED_GROUP = 1104;
    static constexpr int IDC_WHITE_CLIP = 1844;
    static constexpr int IDC_BLACK_CLIP = 1124;
    static constexpr int IDC_GAMMA_NORMAL = 1473;
    static constexpr int IDC_GAMMA_LOW_KEY = 1419;
    static constexpr int IDC_GAMMA_HIGH_KEY = 1313;
    static constexpr int IDC_DEFAULTS = 1230;
    static constexpr int IDC_OPEN = 836;
    static constexpr int IDC_SAVE = 837;
    static constexpr int IDC_DROPPER_LOW = 1418;
    static constexpr int IDC_DROPPER_MID = 1438;
    static constexpr int IDC_DROPPER_HIGH = 1312;
    static constexpr int IDC_THUMBNAIL = 1328;
    static constexpr UINT kCurveNotify = 0x409;

    // The "Preferences" values shared with the levels dialog, and the mode.
    struct Settings {
        double lowDiscard = 0.005;
        double hiDiscard = 0.005;
        double midPointNormal = 0.5;
        double midPointLow = 0.5;
        double midPointHi = 0.5;
        int previewImage = 1;
        int independent = 1;
        int advanced = 0;
        int mode = 1;  // 1 point mode, 0 freehand
    };

    explicit C_CurvesDlg(QWidget* parent = nullptr);
    ~C_CurvesDlg() override;

    // The run's context: the masks are kept only when useMask is non-zero.
    // Clears modified.
    void SetPreviewContext(C_EffectViewAccess* view, C_Image* source, C_Image* work, C_Image* mask,
                           C_Image* thumb, C_Image* thumbOriginal, C_Image* thumbResult, C_Image* thumbMask,
                           int hasSelection, int useMask);
    // Called once as a run closes, after the window went, with apply = modified.
    void SetEndRun(std::function<void(BOOL apply)> end) { m_endRun = std::move(end); }
    // Makes the window (or none) the receiver of picked colours (message 0x408).
    void SetColorPickRegistrar(std::function<void(QWidget*)> registrar) {
        m_registrar = std::move(registrar);
    }

    // The curves kept by Make Layer: four tables, four counts and four lists
    // of 32 points; TRUE when the last run closed with Make Layer.
    BOOL GetResult(BYTE (*tables)[256], std::int32_t* counts, POINT (*points)[kCurveStatePoints]) const;

    // ---- state, for the view and tests ----
    const CurveState& GetCurve(int channel) const { return m_curves[channel]; }
    const CurvesLevels& GetLevels() const { return m_levels; }
    const Settings& GetSettings() const { return m_settings; }
    int GetMode() const { return m_settings.mode; }
    int GetChannel() const { return m_nChannel; }
    int GetActiveDropper() const { return m_nDropper; }
    bool IsModified() const { return m_bModified; }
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
    class EditWatcher;

    void LoadSettings();
    void SaveSettings();
    void ResetCurvesAndLevels();
    // The control's curve back into the current channel.
    void TakeBack();
    void LoadControl();
    void SetModeButtons(int mode);
    void RestoreImages();
    void RefreshView();
    void ApplyMappings(C_Image* target, const C_Image* mask);
    void ApplyAdvancedState();
    void WriteAdvancedEdits();
    void ReadAdvancedEdit(QLineEdit* edit);
    void OnDefaults();
    void DrawThumbnail(CDC& dc);
    void DrawDropper(int id, const DRAWITEMSTRUCT* item);
    // Settings saved, listening stopped, window gone, run ended.
    void Close();

    C_EffectPreviewContext m_ctx;
    HistogramRecord m_histogram{};
    HistogramRecord m_histogramBackup{};
    CurveState m_curves[kCurveChannels];
    CurvesLevels m_levels{};
    Settings m_settings;
    double m_autoMidPoint = 0.5;
    int m_nChannel = 0;
    int m_nDropper = 0;  // 0 none, else the dropper's id
    bool m_bModified = false;
    bool m_bWritingEdits = false;
    BOOL m_bMakeLayer = FALSE;
    BYTE m_resultTables[kCurveChannels][kCurveLevels] = {};
    std::int32_t m_resultCounts[kCurveChannels] = {};
    POINT m_resultPoints[kCurveChannels][kCurveStatePoints] = {};
    int m_fullHeight = 0;
    int m_standardHeight = 0;
    std::unique_ptr<C_CurveGraphCtrl> m_pCurve;
    bool m_bCurvePlaced = false;
    std::unique_ptr<CBitmap> m_bitmaps[5];  // droppers, open, save, freehand, point mode
    C_Image m_display;                      // the thumbnail with the background around the selection
    std::function<void(BOOL)> m_endRun;
    std::function<void(QWidget*)> m_registrar;

    QRadioButton* m_pChannels[4] = {};
    QRadioButton* m_pPointMode = nullptr;
    QRadioButton* m_pFreehandMode = nullptr;
    QPushButton* m_pSmooth = nullptr;
    QCheckBox* m_pImagePreview = nullptr;
    QCheckBox* m_pIndependent = nullptr;
    QPushButton* m_pAdvanced = nullptr;
    QGroupBox* m_pGroup = nullptr;
    QLineEdit* m_pAdvancedEdits[5] = {};  // white clip, black clip, Normal, Low key, Hi key
    QPushButton* m_pDefaults = nullptr;
    QWidget* m_pThumbnail = nullptr;
    EditWatcher* m_pWatcher = nullptr;
};
