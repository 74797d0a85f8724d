#pragma once
// C_HistogramsDlg: the modeless "Histograms" dialog (template 1909), a levels
// adjustment of the active layer. Per channel (all, red, green, blue) it
// keeps input levels, a mid point and output levels; every change previews
// on the thumbnail and, with "Image preview" checked, on the image itself.
// Automatic levels, three colour droppers fed by the frame's colour picks
// (UM_COLOR_PICKED), presets on disk, Revert and Make Layer.
//
// The main frame makes the one object at its creation and keeps it; the image
// view starts each run: SetPreviewContext, then Create. The view owns every
// image of the context and must keep them while the dialog runs; the view
// given must also implement C_EffectSessionAccess, whose
// EndHistogramAdjustment the dialog calls as it closes (OK, Cancel, Make
// Layer), after its window went. User-interface thread only.

#include <QPointer>
#include <memory>

#include "colour/Levels.h"
#include "effects/ui/EffectDlgBase.h"
#include "image/ImageRecords.h"
#include "platform/ui/Dialog.h"

class CBitmap;
class CDC;
class C_HistogramButton;
class C_MultiThumbSlider;
class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class COwnerDrawButton;

class C_HistogramsDlg : public CDialog {
public:
    static constexpr UINT IDD = 1909;
    // Controls.
    static constexpr int IDC_HISTOGRAM = 1314;
    static constexpr int IDC_INPUT_SLIDER = 1315;
    static constexpr int IDC_OUTPUT_SLIDER = 1506;
    static constexpr int IDC_INPUT_LOW = 1339;
    static constexpr int IDC_INPUT_GAMMA = 1340;
    static constexpr int IDC_INPUT_HIGH = 1338;
    static constexpr int IDC_OUTPUT_LOW = 1504;
    static constexpr int IDC_OUTPUT_HIGH = 1503;
    static constexpr int kChannelIds[4] = {1106, 1601, 1305, 1127};
    static constexpr int IDC_INDEPENDENT = 1178;
    static constexpr int IDC_PREVIEW_IMAGE = 1113;
    static constexpr int IDC_AUTO_NORMAL = 56074;
    static constexpr int IDC_AUTO_LOW = 56077;
    static constexpr int IDC_AUTO_HIGH = 56076;
    static constexpr int IDC_REVERT = 1615;
    static constexpr int IDC_MAKE_LAYER = 1616;
    static constexpr int IDC_ADVANCED = 1103;
    static constexpr int IDC_ADVANCED_GROUP = 1104;
    static constexpr int IDC_WHITE_CLIP = 1844;
    static constexpr int IDC_BLACK_CLIP = 1124;
    static constexpr int IDC_GAMMA_NORMAL = 1473;
    static constexpr int IDC_GAMMA_LOW = 1419;
    static constexpr int IDC_GAMMA_HIGH = 1313;
    static constexpr int IDC_DEFAULTS = 1230;
    static constexpr int IDC_OPEN = 836;
    static constexpr int IDC_SAVE = 837;
    static constexpr int IDC_DROPPER_LOW = 1418;
    static constexpr int IDC_DROPPER_MID = 1438;
    static constexpr int IDC_DROPPER_HIGH = 1312;
    static constexpr int IDC_THUMBNAIL = 1328;
    static constexpr int IDC_HELP = 57670;
    // Pictures.
    static constexpr UINT IDB_DROPPER = 1047;
    static constexpr UINT IDB_OPEN = 1051;
    static constexpr UINT IDB_SAVE = 1052;

    explicit C_HistogramsDlg(QWidget* parent = nullptr);
    ~C_HistogramsDlg() override;

    // The run's context (see the header's note); the masks are kept only when
    // useMask is non-zero. Clears modified.
    void SetPreviewContext(C_EffectViewAccess* view, C_Image* source, C_Image* sourceCopy, C_Image* mask,
                           C_Image* thumbnail, C_Image* thumbnailCopy, C_Image* thumbnailResult,
                           C_Image* thumbnailMask, int hasSelection, int useMask);
    // The levels Make Layer kept; true when the last run ended with it.
    bool GetResult(LevelsRange* input, double* midPoints, LevelsRange* output) const;

    // What the dialog holds now.
    const LevelsSettings& GetLevels() const { return m_levels; }
    int GetChannel() const { return m_nChannel; }
    int GetActiveDropper() const { return m_nActiveDropper; }
    bool IsModified() const { return m_bModified; }
    const HistogramRecord& GetHistogram() const { return m_histogram; }
    double GetLowDiscard() const { return m_lowDiscard; }
    double GetHiDiscard() const { return m_hiDiscard; }
    C_HistogramButton* GetHistogramButton() const { return m_pHistogram; }
    C_MultiThumbSlider* GetInputSlider() const { return m_pInputSlider; }
    C_MultiThumbSlider* GetOutputSlider() const { return m_pOutputSlider; }

    // The pieces the controls call; public for the view's tests and the bench.
    void SelectChannel(int channel);
    // Restores the images, then applies the levels to the thumbnail and, with
    // "Image preview" checked, to the source.
    void ApplyPreview();
    // Resets the levels and the histogram, then automatic levels with the mid point.
    void AutoAdjust(double midPoint);
    // UM_COLOR_PICKED: the colour's mean sets the active dropper's level.
    void OnColorPicked(COLORREF color);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    class FocusWatcher;

    void BuildControls();
    void LoadSettings();
    void SaveSettings();
    void ApplyAdvancedState();
    void WriteAdvancedEdits();
    void OnAdvancedEdit(int id);
    void OnDefaults();
    void OnToggleAdvanced();
    void ResetLevels();
    void RecomputeMixedHistogram();
    void ShowChannelHistogram();
    void WriteLevelEdits();
    void OnSliderNotify(int sliderId);
    void ReadSliders();
    void OnLevelEditChanged();
    void OnDropperClicked(int id);
    void OnRevert();
    void OnMakeLayer();
    void OnOpenPreset();
    void OnSavePreset();
    void RestoreImages();
    void RefreshView();
    void DrawThumbnail(CDC& dc);
    LRESULT OnDrawItem(int id, DRAWITEMSTRUCT* item);
    // Saves the settings, stops listening, destroys the window and ends the run.
    void EndRun(BOOL apply);

    // The levels and the histogram.
    LevelsSettings m_levels;
    LevelsSettings m_result;
    HistogramRecord m_histogram{};
    HistogramRecord m_histogramBackup{};
    int m_nChannel = 0;
    // Settings.
    double m_lowDiscard = 0.005;
    double m_hiDiscard = 0.005;
    double m_midNormal = 0.5;
    double m_midLow = 0.5;
    double m_midHi = 0.5;
    int m_previewImage = 1;
    int m_independent = 1;
    int m_advanced = 0;
    double m_autoMidPoint = 0.5;
    int m_nActiveDropper = IDC_DROPPER_LOW;
    bool m_bUpdating = false;
    bool m_bModified = false;
    bool m_bMakeLayer = false;
    bool m_bRunning = false;
    // The context.
    C_EffectPreviewContext m_ctx;
    C_Image m_display;
    int m_fullHeight = 0;

    // Children of the dialog.
    C_HistogramButton* m_pHistogram = nullptr;
    C_MultiThumbSlider* m_pInputSlider = nullptr;
    C_MultiThumbSlider* m_pOutputSlider = nullptr;
    QLineEdit* m_pLevelEdits[5] = {};  // input low, gamma, high, output low, high
    QRadioButton* m_pChannels[4] = {};
    QCheckBox* m_pIndependent = nullptr;
    QCheckBox* m_pPreviewImage = nullptr;
    QPushButton* m_pAdvanced = nullptr;
    QGroupBox* m_pAdvancedGroup = nullptr;
    QLineEdit* m_pAdvancedEdits[5] = {};  // white clip, black clip, normal, low, high gammas
    QPushButton* m_pDefaults = nullptr;
    QPushButton* m_pOpen = nullptr;
    QPushButton* m_pSave = nullptr;
    COwnerDrawButton* m_pDroppers[3] = {};
    COwnerDrawButton* m_pThumbnail = nullptr;
    FocusWatcher* m_pFocusWatcher = nullptr;
    std::unique_ptr<CBitmap> m_dropperBitmap;
    std::unique_ptr<CBitmap> m_openBitmap;
    std::unique_ptr<CBitmap> m_saveBitmap;
};
