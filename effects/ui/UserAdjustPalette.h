#pragma once
// The shared part of the user-defined adjustments and filters: a modeless
// dialog on template 1946 with a list of the user's own definitions, a live
// thumbnail preview, Apply (as often as wanted), Revert (back to the source
// as the dialog opened), New, Edit and Delete of list entries, and Close,
// after which the view records one undo step for what was applied.
//
// The view's effect runner owns every image of the context; the dialog only
// observes them, from SetPreviewContext until it tells the view that it
// ended (C_EffectSessionAccess::EndAdjustmentPreview). The main frame makes the
// dialog once and shows it per session (Create). User-interface thread only.

#include "effects/ui/EffectDlgBase.h"
#include "platform/ui/Dialog.h"

class CDC;
class C_IntEdit;
class C_SpinSliderCtrl;
class C_AdjustPaletteFrame;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

class C_UserAdjustPalette : public CDialog {
public:
    // Template 1946 and its controls.
    static constexpr UINT kTemplateId = 1946;
    static constexpr int kList = 1286;
    static constexpr int kAutoRevert = 1115;
    static constexpr int kPreview = 1320;
    static constexpr int kParamLabel[3] = {1573, 1574, 1575};
    static constexpr int kParamEdit[3] = {1264, 1265, 1266};
    static constexpr int kParamSpin[3] = {1722, 1723, 1724};
    static constexpr int kBlendLabel = 1126;
    static constexpr int kBlend = 1125;
    static constexpr int kOpacityLabel = 1477;
    static constexpr int kOpacity = 1476;
    static constexpr int kOpacitySpin = 1478;
    static constexpr int kDissolveLabel = 1245;
    static constexpr int kDissolve = 1246;
    static constexpr int kDissolveSpin = 1244;
    static constexpr int kClose = 1;
    static constexpr int kApply = 1109;
    static constexpr int kRevert = 1615;
    static constexpr int kHelp = 57670;
    static constexpr int kNew = 1282;
    static constexpr int kEdit = 1281;
    static constexpr int kDelete = 1280;

    // kind: the dialog's kind id for the view (1976, 1977); help: its topic.
    C_UserAdjustPalette(C_AdjustPaletteFrame* host, int kind, UINT title, int help, QWidget* parent);
    ~C_UserAdjustPalette() override;

    // The ten values of the effect runner; mask and thumbMask are kept only
    // when useMask is non-zero. Clears the applied and closing flags.
    void SetPreviewContext(C_EffectViewAccess* view, C_Image* source, C_Image* work, C_Image* mask,
                           C_Image* thumb, C_Image* thumbOriginal, C_Image* thumbResult, C_Image* thumbMask,
                           int hasSelection, int useMask);
    const C_EffectPreviewContext& GetPreviewContext() const { return m_ctx; }

    // The selected record on the source (button 1109 or a double-click).
    void Apply();
    // Back to the source as it was when the dialog opened.
    void Revert();
    // Close: the list and settings are stored, the view is told.
    void CloseDialog();
    virtual void RefreshPreview() = 0;
    virtual void SaveList() = 0;
    virtual void OnNew() = 0;
    virtual void OnEdit() = 0;
    virtual void OnDelete() = 0;

    int GetKind() const { return m_nKind; }
    bool IsApplied() const { return m_bApplied; }
    bool IsClosing() const { return m_bClosing; }
    // The selected list line, -1 for none.
    int GetSelectedLine() const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // The selected record on the source through the mask; false when the
    // dialog was cancelled for lack of memory.
    virtual bool RunOnSource() = 0;
    // The source changed (Apply, Revert).
    virtual void OnSourceChanged() {}
    // After a run on the source: the selection is redrawn with its outline
    // rebuilt (filters) or without.
    virtual BOOL RebuildOutlineOnRedraw() const { return FALSE; }
    virtual void DrawPreview(CDC& dc);
    // 2147 "First you must select an operation from the list".
    void ShowSelectFirst();
    // Shows the out-of-memory message and cancels (reverting).
    void FailForMemory();
    // The list lines: names in order, one selected (or none).
    void FillList(const std::vector<std::string>& names, int selected);
    // Selects the line without the selection-change refresh.
    void SelectLine(int line);
    // The list side of New, Edit and Delete; the dialogs keep the records.
    // A new last line, selected and previewed.
    void AppendLine(const std::string& name);
    // The line renamed in place, selected and previewed.
    void RenameLine(int line, const std::string& name);
    // The selected line once the user confirmed its deletion, else -1 (2147
    // shown when none is selected).
    int LineToDelete();
    // The line gone, none selected.
    void RemoveLine(int line);
    void RedrawView();
    void ShowParamRow(int row, bool show);

    C_AdjustPaletteFrame* m_pHost;
    C_EffectPreviewContext m_ctx;
    bool m_bApplied = false;
    bool m_bClosing = false;
    bool m_bRevertBeforeApply = true;
    QListWidget* m_pList = nullptr;
    QCheckBox* m_pAutoRevert = nullptr;
    QWidget* m_pPreview = nullptr;
    QLabel* m_pParamLabel[3] = {};
    C_IntEdit* m_pParamEdit[3] = {};
    C_SpinSliderCtrl* m_pParamSpin[3] = {};
    QWidget* m_pParamBox[3] = {};
    QLabel* m_pBlendLabel = nullptr;
    QComboBox* m_pBlend = nullptr;
    QLabel* m_pOpacityLabel = nullptr;
    C_IntEdit* m_pOpacity = nullptr;
    C_SpinSliderCtrl* m_pOpacitySpin = nullptr;
    QWidget* m_pOpacityBox = nullptr;
    QLabel* m_pDissolveLabel = nullptr;
    C_IntEdit* m_pDissolve = nullptr;
    C_SpinSliderCtrl* m_pDissolveSpin = nullptr;
    QWidget* m_pDissolveBox = nullptr;

private:
    class FocusWatcher;
    // A parameter, opacity or dissolve edit lost the focus, or its spin stepped.
    virtual void OnValueEdited(QWidget*) {}
    virtual void OnBlendChange() {}

    int m_nKind;
    int m_nHelp;
    C_Image m_display;  // the thumbnail with the background painted around the selection
    FocusWatcher* m_pWatcher = nullptr;
};
