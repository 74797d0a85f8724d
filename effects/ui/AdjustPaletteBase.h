#pragma once
// The shared base of the modeless adjustment and filter dialogs (template
// 1946): a list of operations, a small preview of the selected one on the
// thumbnail, Apply as often as wanted, Revert back to what the source held
// when the dialog opened, and Close, which hands the view the applied flag
// so that it records one undo step for everything applied.
//
// The frame makes one instance of each member, hidden; the view's session
// gives it the preview context and shows it with Create(). The view owns
// every image of the context until the dialog reports its end through
// C_EffectViewAccess::EndAdjustmentPreview; the dialog drops the context
// before it reports. User-interface thread only.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "effects/ui/EffectDlgBase.h"
#include "image/Image.h"
#include "platform/Win32Types.h"
#include "platform/ui/Dialog.h"

class C_AdjustPaletteFrame;
class C_EffectPreviewWnd;
class C_IntEdit;
class C_SpinSliderCtrl;
class CDC;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

// Control ids of template 1946.
constexpr int IDC_PALETTE_LIST = 1286;
constexpr int IDC_PALETTE_REVERT_BEFORE_APPLY = 1115;
constexpr int IDC_PALETTE_PREVIEW = 1320;
constexpr int IDC_PALETTE_PARAM_LABEL1 = 1573;  // 1573..1575
constexpr int IDC_PALETTE_PARAM_EDIT1 = 1264;   // 1264..1266
constexpr int IDC_PALETTE_PARAM_SPIN1 = 1722;   // 1722..1724
constexpr int IDC_PALETTE_BLEND_LABEL = 1126;
constexpr int IDC_PALETTE_BLEND = 1125;
constexpr int IDC_PALETTE_OPACITY_LABEL = 1477;
constexpr int IDC_PALETTE_OPACITY = 1476;
constexpr int IDC_PALETTE_OPACITY_SPIN = 1478;
constexpr int IDC_PALETTE_DISSOLVE_LABEL = 1245;
constexpr int IDC_PALETTE_DISSOLVE = 1246;
constexpr int IDC_PALETTE_DISSOLVE_SPIN = 1244;
constexpr int IDC_PALETTE_APPLY = 1109;
constexpr int IDC_PALETTE_REVERT = 1615;
constexpr int IDC_PALETTE_HELP = 57670;
constexpr int IDC_PALETTE_NEW = 1282;
constexpr int IDC_PALETTE_EDIT = 1281;
constexpr int IDC_PALETTE_DELETE = 1280;

class C_AdjustPaletteBase : public CDialog {
public:
    static constexpr UINT kTemplateId = 1946;
    static constexpr int kParamCount = 3;

    // kind: the id the view's end receives (1945, 1946, 1976, 1977); title:
    // the caption's string id. The frame is observed and may be null (no
    // blending modes offered, no listener to reset).
    C_AdjustPaletteBase(int kind, UINT titleId, C_AdjustPaletteFrame* frame, QWidget* parent = nullptr);
    ~C_AdjustPaletteBase() override;

    // The ten values of the view's session; mask and thumbMask are kept only
    // when useMask is non-zero. Clears the applied and closing flags. False
    // when the member cannot work on them (memory ran out); nothing is kept then.
    virtual BOOL SetPreviewContext(C_EffectViewAccess* view, C_Image* source, C_Image* work, C_Image* mask,
                                   C_Image* thumb, C_Image* thumbOriginal, C_Image* thumbResult,
                                   C_Image* thumbMask, int hasSelection, int useMask);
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

protected:
    // The selected line run on the image through the mask; the source run
    // passes onSource (the member may read a bordered copy then). False only
    // when the engine failed.
    virtual bool RunSelected(C_Image* target, const C_Image* mask, bool onSource) = 0;
    // The source changed (Apply or Revert).
    virtual void OnSourceChanged() {}
    // The dialog closed and dropped the context: what the member made from it goes.
    virtual void OnContextDropped() {}

    bool OnInitDialog() override;
    // Close (OK) ends as applied so far; Esc reverts first.
    void OnOK() override;
    void OnCancel() override;

    // thumbOriginal (revert-before-apply) or thumbResult into thumb, the
    // selected line on it through thumbMask, repaint. False when the engine failed.
    bool RunPreview();
    // A failing engine: the memory message, then the dialog is cancelled.
    void EngineFailed();
    void RepaintPreview();
    void RefreshView();
    void DrawPreview(CDC& dc);

    // Shows or hides a control of the template (its spin-edit box with it).
    void ShowControl(int id, bool show);
    // The parameter row i (0..2): label, edit and spin-slider shown or hidden.
    void ShowParamRow(int i, bool show);
    // Parameter edits and the member's own edits commit on losing the focus.
    void WatchEdit(QWidget* edit, std::function<void()> commit);
    // The list's entries, with none selected.
    void FillList(const std::vector<std::string>& names);
    void SelectRow(int row);
    // "Preferences", "AutoRevert": the revert-before-apply flag every member shares.
    void LoadAutoRevert();
    void SaveAutoRevert() const;

    C_EffectPreviewContext m_ctx;
    C_AdjustPaletteFrame* m_pFrame;
    int m_nKind;
    UINT m_nTitleId;
    bool m_bApplied = false;
    bool m_bClosing = false;
    bool m_bRevertBeforeApply = true;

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
    class FocusWatcher;
    // The edit's commit, unless the dialog is closing or has no context.
    void Commit(QObject* edit);

    FocusWatcher* m_pWatcher = nullptr;
    std::map<QObject*, std::function<void()>> m_commits;
    C_Image m_display;  // the thumbnail with the background painted around the selection
};
