#pragma once
// C_ToneDlgBase: what the modeless Curves and Histograms dialogs share. Both
// templates give their common controls the same ids; both run on an effect
// preview context that the view owns (the dialog observes its images during
// a run) and refresh the view the same way; both keep the histogram of the
// source under its mask with an untouched backup; and both read and write
// the "Preferences" options of the automatic adjustment (discard fractions,
// mid points, image preview, independent channels, advanced) and edit them
// in the advanced group that button 1103 shows or hides.
// User-interface thread only.

#include <QRect>

#include "effects/ui/EffectDlgBase.h"
#include "image/Image.h"
#include "image/ImageRecords.h"
#include "platform/Win32Types.h"
#include "platform/ui/Dialog.h"
#include "resources/ids/ColourControls.h"

class CBitmap;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

class C_ToneDlgBase : public CDialog {
public:
    // The controls both templates share.
    static constexpr int kChannelIds[4] = {IDC_TONE_CHANNEL_ALL, IDC_TONE_CHANNEL_RED, IDC_TONE_CHANNEL_GREEN,
                                           IDC_TONE_CHANNEL_BLUE};
    static constexpr int kDropperIds[3] = {IDC_DROPPER_LOW, IDC_DROPPER_MID, IDC_DROPPER_HIGH};

    // The automatic adjustment's options under "Preferences".
    struct AutoOptions {
        double lowDiscard = 0.005;  // "LowDiscard", 0..0.2
        double hiDiscard = 0.005;   // "HiDiscard", 0..0.2
        double midPointNormal = 0.5;
        double midPointLow = 0.5;
        double midPointHi = 0.5;
        int previewImage = 1;  // "PreviewImage"
        int independent = 1;   // "IndepChanAutoAdj"
        int advanced = 0;      // "HistAdvanced"
    };

    ~C_ToneDlgBase() override;

    // The run's context: the masks are kept only when useMask is non-zero;
    // the thumbnail mask always paints the thumbnail. Clears modified.
    void SetPreviewContext(C_EffectViewAccess* view, C_Image* source, C_Image* work, C_Image* mask,
                           C_Image* thumb, C_Image* thumbOriginal, C_Image* thumbResult, C_Image* thumbMask,
                           int hasSelection, int useMask);

    bool IsModified() const { return m_bModified; }
    const AutoOptions& GetOptions() const { return m_options; }
    const HistogramRecord& GetHistogram() const { return m_histogram; }

protected:
    C_ToneDlgBase(UINT templateId, QWidget* parent);

    // The toggle 1103 and the advanced group with its five edits and
    // Defaults, at the rectangles given; the window's standard height ends
    // at the group's top, its full height just below the group.
    void BuildAdvancedOptions(const QRect& toggle, const QRect& group);
    // The options read (clamped) and shown: the two check boxes, the edits,
    // the advanced state.
    void LoadOptions();
    // The options written, the two check boxes as they are now.
    void SaveOptions();
    // The five advanced edits from the options.
    void WriteAdvancedEdits();
    // The mid point of auto button 56074, 56077 or 56076.
    double AutoMidPoint(int buttonId) const;
    // The histogram of the source under its mask, and its backup.
    void ComputeSourceHistogram();
    // The selection's bounds or the whole layer redrawn in the view.
    void RefreshView();
    // Paints dropper id (false: not a dropper) with the dropper picture,
    // pressed when it is the active one.
    static bool DrawDropper(int id, const DRAWITEMSTRUCT* item, const CBitmap* picture, int active);

    C_EffectPreviewContext m_ctx;
    HistogramRecord m_histogram{};
    HistogramRecord m_histogramBackup{};
    AutoOptions m_options;
    bool m_bModified = false;
    C_Image m_display;  // the thumbnail with the background around the selection
    // Made by the derived dialog; read and set with the options.
    QCheckBox* m_pImagePreview = nullptr;
    QCheckBox* m_pIndependent = nullptr;

private:
    class EditWatcher;

    void ApplyAdvancedState();
    void OnAdvancedEdit(int index);
    void OnDefaults();

    QPushButton* m_pAdvanced = nullptr;
    QGroupBox* m_pGroup = nullptr;
    QLineEdit* m_pAdvancedEdits[5] = {};  // white clip, black clip, Normal, Low key, Hi key
    QPushButton* m_pDefaults = nullptr;
    int m_fullHeight = 0;
    int m_standardHeight = 0;
};
