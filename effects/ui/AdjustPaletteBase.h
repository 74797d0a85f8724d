#pragma once
// The shared base of the modeless adjustment and filter dialogs (template
// 1946): a list of operations, a small preview of the selected one on the
// thumbnail, Apply as often as wanted, Revert back to what the source held
// when the dialog opened, and Close, which hands the view the applied flag
// so that it records one undo step for everything applied. Four members:
// the predefined adjustments (1945) and filters (1946), and the user's own
// adjustments (1976) and filters (1977), whose lists New, Edit and Delete
// maintain (C_UserAdjustPalette). The filter members share the blending
// row (mode, opacity, dissolve), its settings and a bordered copy of the
// source that the engines read on the source run.
//
// The frame makes one instance of each member, hidden; the view's session
// gives it the preview context and shows it with Create(). The view owns
// every image of the context until the dialog reports its end through
// C_EffectSessionAccess::EndAdjustmentPreview; the dialog drops the context
// before it reports. User-interface thread only.

#include <string>
#include <vector>

#include "effects/ui/EffectDlgBase.h"
#include "image/Image.h"
#include "platform/Win32Types.h"
#include "platform/ui/Dialog.h"
#include "resources/ids/EffectsControls.h"

class C_AdjustPaletteFrame;
class C_EffectPreviewWnd;
class C_FocusOutWatcher;
class C_IntEdit;
class C_SpinSliderCtrl;
class CDC;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QWidget;

class C_AdjustPaletteBase : public CDialog {
public:
    static constexpr int kParamCount = 3;

    // kind: the id the view's end receives (an IDD_ of the family); title:
    // the caption's string id; help: the Help button's topic. The frame is
    // observed and may be null (no blending modes offered).
    C_AdjustPaletteBase(int kind, UINT titleId, int helpId, C_AdjustPaletteFrame* frame,
                        QWidget* parent = nullptr);
    ~C_AdjustPaletteBase() override;

    // The ten values of the view's session; mask and thumbMask are kept only
    // when useMask is non-zero. Clears the applied and closing flags. False
    // when the member cannot work on them (memory ran out); nothing is kept then.
    BOOL SetPreviewContext(C_EffectViewAccess* view, C_Image* source, C_Image* work, C_Image* mask,
                           C_Image* thumb, C_Image* thumbOriginal, C_Image* thumbResult, C_Image* thumbMask,
                           int hasSelection, int useMask);
    const C_EffectPreviewContext& GetPreviewContext() const { return m_ctx; }

    // A fresh preview of the selected line on the thumbnail.
    virtual void RefreshPreview() = 0;
    // The selected line on the source (Revert first when revert-before-apply is set).
    void Apply();
    // Back to the work copy; only after an Apply.
    void Revert();
    // Saves the settings, gives up the colour-pick listener, hides the
    // dialog and tells the view it ended with the applied flag.
    void CloseDialog();
    virtual void SaveSettings() = 0;

    int GetKind() const { return m_nKind; }
    bool IsApplied() const { return m_bApplied; }
    bool IsClosing() const { return m_bClosing; }
    // The selected line, -1 for none.
    int GetSelectedRow() const;

    // The filter members' blending row and bordered copy.
    int GetBlendIndex() const { return m_nBlendIndex; }
    int GetOpacity() const { return m_nOpacity; }
    int GetDissolve() const { return m_nDissolve; }
    const C_Image& GetBorderedCopy() const { return m_bordered; }

protected:
    // The member's own part of a new context (the bordered copy, a status);
    // false when it cannot work on it.
    virtual bool OnContextSet() { return true; }
    // The selected line run on the image through the mask; the source run
    // passes onSource (the member may read the bordered copy then). False
    // only when the engine failed.
    virtual bool RunSelected(C_Image* target, const C_Image* mask, bool onSource) = 0;
    // Apply without a selected line.
    virtual void OnNothingSelected() {}
    // A parameter edit lost the focus or its spin-slider stepped (not while
    // closing). Opacity and dissolve are the base's own.
    virtual void OnParamEdited(int /*param*/) {}
    // After a run on the source or a Revert the selection is redrawn with its
    // outline rebuilt (user filters) or without.
    virtual BOOL RebuildOutlineOnRedraw() const { return FALSE; }
    // Owner draw of the preview control.
    virtual void DrawPreview(CDC& dc);

    bool OnInitDialog() override;
    // Close (OK) ends as applied so far; Esc reverts first.
    void OnOK() override;
    void OnCancel() override;

    // thumbOriginal (revert-before-apply) or thumbResult into thumb, the
    // selected line on it through thumbMask, repaint. False when the engine
    // failed (the dialog is cancelled then).
    bool RunPreview();
    // A failing engine: the memory message, then the dialog is cancelled.
    void EngineFailed();
    void RepaintPreview();
    void RefreshView();

    // Shows or hides a control of the template (its spin-edit box with it).
    void ShowControl(int id, bool show);
    // The parameter row i (0..2): label, edit and spin-slider shown or hidden.
    void ShowParamRow(int i, bool show);
    // The parameter row's label, range and value.
    void SetParamRow(int i, UINT labelId, int low, int high, int value);

    // The list's entries, one selected (-1: none), without the selection-change refresh.
    void FillList(const std::vector<std::string>& names, int selected = -1);
    void SelectRow(int row);
    // The list side of New, Edit and Delete: a new last line, selected and
    // previewed; a line renamed in place, selected and previewed; a line
    // gone, none selected.
    void AppendRow(const std::string& name);
    void RenameRow(int row, const std::string& name);
    void RemoveRow(int row);

    // "Preferences", "AutoRevert": the revert-before-apply flag every member shares.
    void LoadAutoRevert();
    void SaveAutoRevert() const;

    // The filter members' blending row. Reads "ImageFilters": "FilterOpacity"
    // (100, 1..100), "FilterBlendMode" (0), "FilterDissolveProbability" (50, 1..100).
    void LoadBlendSettings();
    void SaveBlendSettings() const;
    // Fills the blending-mode list for the source, sets the opacity and
    // dissolve rows (1..100) and shows the dissolve row for the dissolve mode.
    void InitBlendControls();
    // Hides the blending-mode, opacity and dissolve rows (adjustment members).
    void HideBlendControls();
    // The blending mode of the chosen index for the source (0 without a frame).
    int BlendMode() const;

    // The source with a border of repeated edge pixels on every side, for the
    // engines' source run; false when it cannot be made (nothing kept then).
    bool MakeBorderedCopy(int border);
    // The bordered copy for a source run, or null when there is none.
    const C_Image* BorderedForSource() const { return m_bordered.IsValid() ? &m_bordered : nullptr; }

    C_EffectPreviewContext m_ctx;
    C_AdjustPaletteFrame* m_pFrame;
    bool m_bApplied = false;
    bool m_bClosing = false;
    bool m_bRevertBeforeApply = true;
    int m_nBlendIndex = 0;
    int m_nOpacity = 100;
    int m_nDissolve = 50;

    QListWidget* m_pList = nullptr;
    QCheckBox* m_pRevertBeforeApply = nullptr;
    C_EffectPreviewWnd* m_pPreview = nullptr;
    QLabel* m_pParamLabel[kParamCount] = {};
    C_IntEdit* m_pParamEdit[kParamCount] = {};
    C_SpinSliderCtrl* m_pParamSpin[kParamCount] = {};
    QComboBox* m_pBlend = nullptr;
    C_IntEdit* m_pOpacity = nullptr;
    C_SpinSliderCtrl* m_pOpacitySpin = nullptr;
    C_IntEdit* m_pDissolve = nullptr;
    C_SpinSliderCtrl* m_pDissolveSpin = nullptr;

private:
    // An edit lost the focus or its spin-slider stepped.
    void Commit(QObject* edit);
    // A percent edit (opacity, dissolve) held to 1..100, written back, refreshed.
    void CommitPercent(C_IntEdit* edit, int& value);
    void OnBlendModeChange(int index);
    // The dissolve row shows only for the dissolve mode.
    void ShowDissolve();
    void RefreshBorderedCopy();

    int m_nKind;
    UINT m_nTitleId;
    int m_nHelpId;
    int m_nBorder = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    C_FocusOutWatcher* m_pWatcher = nullptr;
    C_Image m_display;   // the thumbnail with the background painted around the selection
    C_Image m_bordered;  // the source with m_nBorder pixels of repeated edge on every side
};
