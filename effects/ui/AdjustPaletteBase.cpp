/*
 * Drives the modeless adjustment and filter dialogs from building the controls to reporting the
 * end of the session. SetPreviewContext lends the dialog the view's images; selecting a line or
 * committing an edit then leads to the member's RefreshPreview, and RunPreview runs the line on
 * the thumbnail. Apply runs the same line on the source and Revert copies the work image back,
 * with m_bApplied recording whether there is anything to undo. A failing engine cancels the dialog
 * from inside the refresh, which empties m_ctx, so code that goes on after a refresh has to look
 * at the context again. m_bClosing keeps late signals from starting new work.
 */
#include "effects/ui/AdjustPaletteBase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "common/Settings.h"
#include "common/help/ui/HelpViewer.h"
#include "common/ui/ControlServices.h"
#include "common/ui/EffectPreviewWnd.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SpinNotify.h"
#include "common/ui/SpinSliderCtrl.h"
#include "common/ui/WaitCursor.h"
#include "effects/ui/AdjustPaletteFrame.h"
#include "effects/ui/FocusOutWatcher.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"

namespace {

constexpr int kPreviewSide = 80;
// Compared with the mode that BlendMode() returns, not with the row of the combo box, because the
// rows offered depend on the source.
constexpr int kDissolveMode = 1;
constexpr const char* kKeyAutoRevert = "AutoRevert";
constexpr const char* kKeyOpacity = "FilterOpacity";
constexpr const char* kKeyBlendMode = "FilterBlendMode";
constexpr const char* kKeyDissolve = "FilterDissolveProbability";

}  // namespace

C_AdjustPaletteBase::C_AdjustPaletteBase(int kind, UINT titleId, int helpId, C_AdjustPaletteFrame* frame,
                                         QWidget* parent)
    : CDialog(IDD_ADJUST_PALETTE, parent),
      m_pFrame(frame),
      m_nKind(kind),
      m_nTitleId(titleId),
      m_nHelpId(helpId) {
    // Made before any spin row, because addSpinRow installs it as the event filter of each edit it
    // creates.
    m_pWatcher = new C_FocusOutWatcher(this, [this](QObject* edit) { Commit(edit); });
    setWindowTitle(QString::fromStdString(LoadStr(titleId)));

    // The list of operations.
    auto* listColumn = new QVBoxLayout;
    m_pList = new QListWidget(this);
    SetDlgCtrlID(m_pList, IDC_PALETTE_LIST);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* selectLabel = new QLabel(QStringLiteral("&Select:"), this);
    selectLabel->setBuddy(m_pList);
    m_pRevertBeforeApply = new QCheckBox(QStringLiteral("&Revert before Apply"), this);
    SetDlgCtrlID(m_pRevertBeforeApply, IDC_PALETTE_REVERT_BEFORE_APPLY);
    listColumn->addWidget(selectLabel);
    listColumn->addWidget(m_pList, 1);
    listColumn->addWidget(m_pRevertBeforeApply);

    // The preview and the parameters.
    auto* previewColumn = new QVBoxLayout;
    previewColumn->addWidget(new QLabel(QStringLiteral("Preview:"), this));
    m_pPreview = new C_EffectPreviewWnd(this);
    SetDlgCtrlID(m_pPreview, IDC_PALETTE_PREVIEW);
    m_pPreview->setFixedSize(kPreviewSide, kPreviewSide);
    m_pPreview->SetNoCapture(1);
    previewColumn->addWidget(m_pPreview);
    auto* params = new QGridLayout;
    // A spin-slider step writes its value into the edit and commits it as
    // leaving the edit would.
    auto addSpinRow = [this](QGridLayout* grid, int row, int labelId, int editId, int spinId, QLabel*& label,
                             C_IntEdit*& edit, C_SpinSliderCtrl*& spin) {
        label = new QLabel(this);
        SetDlgCtrlID(label, labelId);
        // The edit does not exist yet when the callback is made, so the callback keeps the address
        // of the pointer and reads it at each step. That address must outlive the constructor:
        // pass a member for edit, never a local. The label is not captured, so a local pointer is
        // enough there.
        C_IntEdit** committed = &edit;
        SpinEditField field = AddSpinEdit(this, editId, spinId, [this, committed] { Commit(*committed); });
        edit = field.edit;
        spin = field.spin;
        label->setBuddy(edit);
        edit->installEventFilter(m_pWatcher);
        grid->addWidget(label, row, 0);
        grid->addWidget(field.box, row, 1);
    };
    // The label, edit and spin ids must each run consecutively, since row i is found by adding i
    // to the first id; ShowParamRow relies on the same numbering.
    for (int i = 0; i < kParamCount; ++i)
        addSpinRow(params, i, IDC_PALETTE_PARAM_LABEL1 + i, IDC_PALETTE_PARAM_EDIT1 + i,
                   IDC_PALETTE_PARAM_SPIN1 + i, m_pParamLabel[i], m_pParamEdit[i], m_pParamSpin[i]);
    previewColumn->addLayout(params);
    previewColumn->addStretch(1);

    // Close, Apply, Revert, Help and the list's New, Edit and Delete.
    auto* buttonColumn = new QVBoxLayout;
    struct ButtonRow {
        int id;
        const char* text;
    };
    const ButtonRow buttons[] = {
        {IDOK, "Close"},
        {IDC_PALETTE_APPLY, "Apply"},
        {IDC_PALETTE_REVERT, "Revert"},
        {IDC_PALETTE_HELP, "Help"},
        {IDC_PALETTE_NEW, "New"},
        {IDC_PALETTE_EDIT, "Edit"},
        {IDC_PALETTE_DELETE, "Delete"},
    };
    for (const ButtonRow& row : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(row.text), this);
        SetDlgCtrlID(button, row.id);
        // Qt makes push buttons in a dialog auto-default, so the focused one would take over
        // Enter. Switching that off leaves Close as the one button Enter triggers.
        button->setAutoDefault(false);
        button->setDefault(row.id == IDOK);
        buttonColumn->addWidget(button);
    }
    buttonColumn->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addLayout(listColumn, 1);
    top->addLayout(previewColumn);
    top->addLayout(buttonColumn);

    // Blending mode, opacity and dissolve, below the rest.
    auto* blend = new QGridLayout;
    auto* blendLabel = new QLabel(QStringLiteral("Blending mode:"), this);
    SetDlgCtrlID(blendLabel, IDC_PALETTE_BLEND_LABEL);
    m_pBlend = new QComboBox(this);
    SetDlgCtrlID(m_pBlend, IDC_PALETTE_BLEND);
    blendLabel->setBuddy(m_pBlend);
    blend->addWidget(blendLabel, 0, 0);
    blend->addWidget(m_pBlend, 0, 1);
    QLabel* opacityLabel = nullptr;
    QLabel* dissolveLabel = nullptr;
    addSpinRow(blend, 1, IDC_PALETTE_OPACITY_LABEL, IDC_PALETTE_OPACITY, IDC_PALETTE_OPACITY_SPIN,
               opacityLabel, m_pOpacity, m_pOpacitySpin);
    opacityLabel->setText(QStringLiteral("Opacity:"));
    addSpinRow(blend, 2, IDC_PALETTE_DISSOLVE_LABEL, IDC_PALETTE_DISSOLVE, IDC_PALETTE_DISSOLVE_SPIN,
               dissolveLabel, m_pDissolve, m_pDissolveSpin);
    dissolveLabel->setText(QStringLiteral("Dissolve %"));
    blend->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(blend);

    // The preview control is painted here by its owner. FALSE tells the sender that the message
    // was for another control or carried nothing to draw on.
    OnMessage(WM_DRAWITEM, [this](WPARAM id, LPARAM lParam) -> LRESULT {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (static_cast<int>(id) != IDC_PALETTE_PREVIEW || item == nullptr || item->pDC == nullptr)
            return FALSE;
        DrawPreview(*item->pDC);
        return TRUE;
    });
    // Only a change made by the user should arrive here: the list helpers block the list's signals
    // and leave it to their own code or their caller to refresh.
    connect(m_pList, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_bClosing)
            RefreshPreview();
    });
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this] { Apply(); });
    connect(m_pRevertBeforeApply, &QCheckBox::toggled, this, [this](bool checked) {
        m_bRevertBeforeApply = checked;
        if (!m_bClosing)
            RefreshPreview();
    });
    connect(m_pBlend, &QComboBox::activated, this, [this](int index) { OnBlendModeChange(index); });
    connect(GetDlgItem<QPushButton>(IDC_PALETTE_APPLY), &QPushButton::clicked, this, [this] { Apply(); });
    connect(GetDlgItem<QPushButton>(IDC_PALETTE_REVERT), &QPushButton::clicked, this, [this] { Revert(); });
    connect(GetDlgItem<QPushButton>(IDC_PALETTE_HELP), &QPushButton::clicked, this,
            [this] { ShowHelpContext(m_nHelpId); });
}

C_AdjustPaletteBase::~C_AdjustPaletteBase() = default;

BOOL C_AdjustPaletteBase::SetPreviewContext(C_EffectViewAccess* view, C_Image* source, C_Image* work,
                                            C_Image* mask, C_Image* thumb, C_Image* thumbOriginal,
                                            C_Image* thumbResult, C_Image* thumbMask, int hasSelection,
                                            int useMask) {
    // The flags and the bordered copy of the previous session are reset before OnContextSet,
    // because the member may build its new bordered copy there. Resetting afterwards would throw
    // that copy away.
    m_ctx = MakePreviewContext(view, source, work, mask, thumb, thumbOriginal, thumbResult, thumbMask,
                               hasSelection, useMask);
    m_bApplied = false;
    m_bClosing = false;
    m_bordered.Free();
    m_nBorder = m_nWidth = m_nHeight = 0;
    // On refusal the borrowed image pointers are dropped as well, so a later Apply or RunPreview
    // finds null and does nothing.
    if (!OnContextSet()) {
        m_ctx = C_EffectPreviewContext{};
        m_bordered.Free();
        return FALSE;
    }
    return TRUE;
}

bool C_AdjustPaletteBase::OnInitDialog() {
    setWindowTitle(QString::fromStdString(LoadStr(m_nTitleId)));
    return CDialog::OnInitDialog();
}

// ---- The list ----

int C_AdjustPaletteBase::GetSelectedRow() const {
    // Asks for the selection and not the current row, since a Qt list can have a current row with
    // nothing selected.
    const QList<QListWidgetItem*> selected = m_pList->selectedItems();
    return selected.isEmpty() ? -1 : m_pList->row(selected.first());
}

void C_AdjustPaletteBase::FillList(const std::vector<std::string>& names, int selected) {
    {
        // The block covers clear() and the additions, so no preview runs on a half-filled list. No
        // refresh follows either; a caller that wants one must ask for it.
        const QSignalBlocker block(m_pList);
        m_pList->clear();
        for (const std::string& name : names)
            m_pList->addItem(QString::fromStdString(name));
    }
    SelectRow(selected);
}

void C_AdjustPaletteBase::SelectRow(int row) {
    const QSignalBlocker block(m_pList);
    // A row outside the list, such as -1, means no selection. The current row is reset too, so
    // that keyboard focus does not keep pointing at an old line.
    if (row >= 0 && row < m_pList->count()) {
        m_pList->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    } else {
        m_pList->clearSelection();
        m_pList->setCurrentRow(-1);
    }
}

void C_AdjustPaletteBase::AppendRow(const std::string& name) {
    {
        const QSignalBlocker block(m_pList);
        m_pList->addItem(QString::fromStdString(name));
    }
    SelectRow(m_pList->count() - 1);
    RefreshPreview();
}

void C_AdjustPaletteBase::RenameRow(int row, const std::string& name) {
    {
        const QSignalBlocker block(m_pList);
        // Inserting first pushes the old line down by one, hence row + 1: renaming row 2 puts the
        // new item at 2 and moves the old one to 3, where it is taken out. The row must be an
        // existing one.
        m_pList->insertItem(row, QString::fromStdString(name));
        delete m_pList->takeItem(row + 1);  // takeItem hands the item over
    }
    SelectRow(row);
    RefreshPreview();
}

void C_AdjustPaletteBase::RemoveRow(int row) {
    {
        const QSignalBlocker block(m_pList);
        delete m_pList->takeItem(row);  // takeItem hands the item over
    }
    // Unlike AppendRow and RenameRow this does not refresh, so the thumbnail keeps its last
    // picture until the caller or a new selection changes it.
    SelectRow(-1);
}

// ---- Controls and settings ----

void C_AdjustPaletteBase::LoadAutoRevert() {
    // The member is set directly and the check box follows with its signals blocked; otherwise
    // toggled would start a preview while the dialog is still being set up.
    m_bRevertBeforeApply = ReadSettingIntNamed(IDS_SEC_PREFERENCES, kKeyAutoRevert, 1) != 0;
    const QSignalBlocker block(m_pRevertBeforeApply);
    m_pRevertBeforeApply->setChecked(m_bRevertBeforeApply);
}

void C_AdjustPaletteBase::SaveAutoRevert() const {
    WriteSettingIntNamed(IDS_SEC_PREFERENCES, kKeyAutoRevert, m_bRevertBeforeApply ? 1 : 0);
}

void C_AdjustPaletteBase::ShowControl(int id, bool show) {
    // An id without a control is skipped silently.
    QWidget* control = GetDlgItem(id);
    if (control == nullptr)
        return;
    control->setVisible(show);
    // The spin-edit boxes hold the edit and its spin-slider: the box goes with the edit.
    if (qobject_cast<QLineEdit*>(control) != nullptr && control->parentWidget() != this)
        control->parentWidget()->setVisible(show);
}

void C_AdjustPaletteBase::ShowParamRow(int i, bool show) {
    ShowControl(IDC_PALETTE_PARAM_LABEL1 + i, show);
    ShowControl(IDC_PALETTE_PARAM_EDIT1 + i, show);
    ShowControl(IDC_PALETTE_PARAM_SPIN1 + i, show);
}

void C_AdjustPaletteBase::SetParamRow(int i, UINT labelId, int low, int high, int value) {
    m_pParamLabel[i]->setText(QString::fromStdString(LoadStr(labelId)));
    m_pParamEdit[i]->SetRange(low, high);
    m_pParamSpin[i]->SetRange(low, high);
    m_pParamSpin[i]->SetPos(value);
    SetWindowInt(m_pParamEdit[i], value);
}

void C_AdjustPaletteBase::LoadBlendSettings() {
    m_nOpacity = ReadSettingIntClampedNamed(IDS_SEC_IMAGEFILTERS, kKeyOpacity, 100, 1, 100);
    m_nBlendIndex = ReadSettingIntNamed(IDS_SEC_IMAGEFILTERS, kKeyBlendMode, 0);
    m_nDissolve = ReadSettingIntClampedNamed(IDS_SEC_IMAGEFILTERS, kKeyDissolve, 50, 1, 100);
}

void C_AdjustPaletteBase::SaveBlendSettings() const {
    WriteSettingIntNamed(IDS_SEC_IMAGEFILTERS, kKeyOpacity, m_nOpacity);
    WriteSettingIntNamed(IDS_SEC_IMAGEFILTERS, kKeyBlendMode, m_nBlendIndex);
    WriteSettingIntNamed(IDS_SEC_IMAGEFILTERS, kKeyDissolve, m_nDissolve);
}

void C_AdjustPaletteBase::InitBlendControls() {
    m_pBlend->clear();
    // Without a frame the index falls back to 0 and BlendMode() also gives 0, so ShowDissolve
    // below hides the dissolve row.
    if (m_pFrame != nullptr)
        m_pFrame->FillBlendModeCombo(this, IDC_PALETTE_BLEND, m_ctx.source, m_nBlendIndex);
    else
        m_nBlendIndex = 0;
    struct Amount {
        C_IntEdit* edit;
        C_SpinSliderCtrl* spin;
        int value;
    };
    for (const Amount& amount : {Amount{m_pOpacity, m_pOpacitySpin, m_nOpacity},
                                 Amount{m_pDissolve, m_pDissolveSpin, m_nDissolve}}) {
        amount.edit->SetRange(1, 100);
        amount.spin->SetRange(1, 100);
        amount.spin->SetPos(amount.value);
        SetWindowInt(amount.edit, amount.value);
    }
    // Comes after the combo box is filled, because the row's visibility follows from the chosen
    // index.
    ShowDissolve();
}

void C_AdjustPaletteBase::HideBlendControls() {
    for (int id :
         {IDC_PALETTE_OPACITY, IDC_PALETTE_DISSOLVE, IDC_PALETTE_DISSOLVE_SPIN, IDC_PALETTE_OPACITY_SPIN,
          IDC_PALETTE_DISSOLVE_LABEL, IDC_PALETTE_OPACITY_LABEL, IDC_PALETTE_BLEND, IDC_PALETTE_BLEND_LABEL})
        ShowControl(id, false);
}

int C_AdjustPaletteBase::BlendMode() const {
    // An index has a meaning only together with the source, so the mode is looked up on each call
    // and not stored.
    return m_pFrame != nullptr ? m_pFrame->GetBlendModeByIndex(m_ctx.source, m_nBlendIndex) : 0;
}

void C_AdjustPaletteBase::ShowDissolve() {
    const bool dissolve = BlendMode() == kDissolveMode;
    for (int id : {IDC_PALETTE_DISSOLVE_LABEL, IDC_PALETTE_DISSOLVE, IDC_PALETTE_DISSOLVE_SPIN})
        ShowControl(id, dissolve);
}

void C_AdjustPaletteBase::OnBlendModeChange(int index) {
    // A negative index stands for no choice and leaves the previous mode in force.
    if (m_bClosing || index < 0)
        return;
    m_nBlendIndex = index;
    ShowDissolve();
    RefreshPreview();
}

// Shared end of both ways an edit is committed: losing the focus and a step of its spin-slider.
// Hiding the dialog can take the focus from an edit, so the closing flag is tested before anything
// else.
void C_AdjustPaletteBase::Commit(QObject* edit) {
    if (m_bClosing)
        return;
    if (edit == m_pOpacity) {
        CommitPercent(m_pOpacity, m_nOpacity);
        return;
    }
    if (edit == m_pDissolve) {
        CommitPercent(m_pDissolve, m_nDissolve);
        return;
    }
    for (int i = 0; i < kParamCount; ++i)
        if (edit == m_pParamEdit[i])
            OnParamEdited(i);
}

void C_AdjustPaletteBase::CommitPercent(C_IntEdit* edit, int& value) {
    // The corrected number goes back into the edit, so the user sees what is used: 250 becomes 100
    // and 0 becomes 1. The refresh runs even if the value did not change.
    value = std::clamp(GetWindowInt(edit), 1, 100);
    SetWindowInt(edit, value);
    RefreshPreview();
}

// ---- The bordered copy ----

bool C_AdjustPaletteBase::MakeBorderedCopy(int border) {
    // The old copy and its measures go first, so that BorderedForSource() gives null after a
    // failure instead of a copy of an earlier source.
    m_bordered.Free();
    m_nBorder = m_nWidth = m_nHeight = 0;
    if (m_ctx.source == nullptr || !m_ctx.source->IsValid())
        return false;
    // The size is kept in members because RefreshBorderedCopy later rewrites the same copy with
    // the same geometry; the source must therefore keep its size during the session.
    m_ctx.source->GetSize(m_nWidth, m_nHeight);
    if (!m_bordered.CreateBorderedCopy(border, border, 0, 0, m_nWidth, m_nHeight, m_ctx.source)) {
        m_bordered.Free();
        return false;
    }
    m_nBorder = border;
    return true;
}

void C_AdjustPaletteBase::RefreshBorderedCopy() {
    // Members that never made a bordered copy pass through here without effect, which lets Apply
    // and Revert call it unconditionally.
    if (m_ctx.source != nullptr && m_bordered.IsValid())
        m_bordered.CopyWithEdgeBorder(m_nBorder, m_nBorder, 0, 0, m_nWidth, m_nHeight, m_ctx.source);
}

// ---- Preview ----

bool C_AdjustPaletteBase::RunPreview() {
    // Missing thumbnails count as success: there is nothing to run, and false would be taken for
    // an engine failure.
    if (m_ctx.thumb == nullptr || m_ctx.thumbOriginal == nullptr || m_ctx.thumbResult == nullptr)
        return true;
    // Each preview starts from a fresh base, so changing a parameter repeatedly does not pile up
    // on the thumbnail. With revert-before-apply the base is the original; without it, the base
    // includes what has been applied so far.
    m_ctx.thumb->CopyBits(m_bRevertBeforeApply ? *m_ctx.thumbOriginal : *m_ctx.thumbResult);
    bool ran = true;
    {
        // The inner scope ends the wait cursor before EngineFailed can show its message box.
        C_WaitCursor wait;
        ran = RunSelected(m_ctx.thumb, m_ctx.thumbMask, false);
    }
    if (!ran) {
        // This closes the dialog and empties m_ctx before returning, so a caller that sees false
        // must not use the context's images any more.
        EngineFailed();
        return false;
    }
    RepaintPreview();
    return true;
}

void C_AdjustPaletteBase::EngineFailed() {
    AfxMessageBox(IDS_OUT_OF_MEMORY);
    OnCancel();
}

void C_AdjustPaletteBase::RepaintPreview() {
    // Only schedules the paint, so several refreshes in a row can end in one drawing.
    m_pPreview->update();
}

void C_AdjustPaletteBase::RefreshView() {
    if (m_ctx.view == nullptr)
        return;
    // With a selection the view redraws that selection, otherwise the active layer; the integer is
    // used as a flag.
    if (m_ctx.hasSelection != 0)
        m_ctx.view->RedrawSelection(RebuildOutlineOnRedraw());
    else
        m_ctx.view->RefreshActiveLayer();
}

void C_AdjustPaletteBase::DrawPreview(CDC& dc) {
    DrawPreviewThumbnail(dc, m_pPreview, m_ctx, m_display);
}

// ---- Apply, Revert, Close ----

void C_AdjustPaletteBase::Apply() {
    // The order matters: undo the earlier result if asked, keep the thumbnail as the new base, run
    // on the source, then bring the bordered copy, the view and the preview up to date.
    if (GetSelectedRow() < 0) {
        OnNothingSelected();
        return;
    }
    if (m_ctx.source == nullptr || m_ctx.thumb == nullptr)
        return;
    // Revert also refreshes the preview, so the thumbnail copied below shows the line applied once
    // to the original. On the first Apply it returns at once and the existing preview is used.
    if (m_bRevertBeforeApply) {
        Revert();
        if (m_ctx.source == nullptr)
            return;  // the preview's engine failed and the dialog was cancelled
    }
    // Set before the run, not after it: if the engine fails partway, OnCancel's Revert acts only
    // when this flag is set, and it then restores a source that may be partly changed. Without
    // revert-before-apply, one Apply leaves one application in thumbResult, and the next preview
    // built on it shows the second.
    m_bApplied = true;
    // The preview becomes the base of the next preview.
    m_ctx.thumbResult->CopyBits(*m_ctx.thumb);
    bool ran = true;
    {
        C_WaitCursor wait;
        ran = RunSelected(m_ctx.source, m_ctx.mask, true);
    }
    if (!ran) {
        EngineFailed();
        return;
    }
    // The bordered copy must match the changed source before another source run reads it, or the
    // next Apply would work from old pixels.
    RefreshBorderedCopy();
    RefreshView();
    RefreshPreview();
}

void C_AdjustPaletteBase::Revert() {
    // Without an Apply the source is unchanged, so the copies and redraws are skipped. A null
    // source means that the session has already ended.
    if (!m_bApplied || m_ctx.source == nullptr)
        return;
    // Both thumbnails go back together with the source; a thumbResult left behind would make later
    // previews include operations that are no longer on the source.
    m_ctx.thumb->CopyBits(*m_ctx.thumbOriginal);
    m_ctx.thumbResult->CopyBits(*m_ctx.thumbOriginal);
    m_ctx.source->CopyBits(*m_ctx.work);
    // Cleared before the preview runs: a failing engine cancels, and the
    // cancel's own Revert must find nothing left to do.
    m_bApplied = false;
    // The preview comes last because its failure can close the dialog and empty the context, which
    // the two calls before it still need.
    RefreshBorderedCopy();
    RefreshView();
    RefreshPreview();
}

void C_AdjustPaletteBase::CloseDialog() {
    if (m_bClosing)
        return;
    // Raised before saving and hiding, so that signals set off by those steps neither commit an
    // edit nor start a preview, and a second call returns at once.
    m_bClosing = true;
    SaveSettings();
    // Picked colours go back to the colour bar.
    if (C_ControlServices* services = GetControlServices())
        services->SetColorPickListener(nullptr);
    // The view and the flag are copied to locals because the context is emptied before the view is
    // told.
    C_EffectViewAccess* view = m_ctx.view;
    const BOOL applied = m_bApplied ? TRUE : FALSE;
    // Ending saves the placement.
    EndDialog(applied ? IDOK : IDCANCEL);
    // The view releases the context's images as it ends the session.
    m_ctx = C_EffectPreviewContext{};
    m_bordered.Free();
    // The cast gives null for a null view or one without session access; the dialog then closes
    // without reporting. The report comes last, when the dialog holds no pointer to the session's
    // images.
    if (auto* session = dynamic_cast<C_EffectSessionAccess*>(view))
        session->EndAdjustmentPreview(m_nKind, applied);
}

void C_AdjustPaletteBase::OnOK() {
    // There is no Revert on this path, so everything applied stays and the view is told so through
    // the flag.
    CloseDialog();
}

void C_AdjustPaletteBase::OnCancel() {
    // If the preview inside Revert fails, EngineFailed calls this function again. That inner call
    // finds m_bApplied cleared, closes the dialog, and the outer CloseDialog then returns on the
    // closing flag, so the view is told once.
    if (m_bClosing)
        return;
    // Clears m_bApplied, so CloseDialog ends with IDCANCEL and reports FALSE.
    Revert();
    CloseDialog();
}
