/*
 * Edits a working copy of a caller's settings record and draws a gradient border with it, either
 * on an image or on sample thumbnails. LoadSettings copies the record in, PutSettings shows it,
 * ReadControls collects it again before each run, and OnOK copies it back as the last step before
 * closing. Preview clicks set the two edge sizes directly and start at most one run. A missing
 * view switches the dialog to settings only, which affects its caption, its preview button and
 * what OK does.
 */
#include "effects/ui/ButtonizeDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>
#include <cstddef>

#include "common/imaging/ImageOptionGroups.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SimpleGradientCombo.h"
#include "common/ui/SpinSliderCtrl.h"
#include "common/ui/WaitCursor.h"
#include "effects/ui/PreviewFamilyControls.h"
#include "image/Image.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringTable.h"
#include "resources/ids/EffectsIds.h"

using namespace preview_family;

// The controls bound to the record; the gradient combo's selection is the
// dialog's to move (the gradient count is the frame's).
constexpr C_OptionControl kButtonizeControls[] = {
    {IDC_EFFECT_EDIT_1, offsetof(ButtonizeSettings, edgeWidth)},
    {IDC_EFFECT_EDIT_2, offsetof(ButtonizeSettings, edgeHeight)},
    {IDC_EFFECT_TRANSPARENT, offsetof(ButtonizeSettings, transparent)},
    {IDC_EFFECT_EDIT_3, offsetof(ButtonizeSettings, repeats)},
    {IDC_EFFECT_CHECK_1, offsetof(ButtonizeSettings, split)},
    {IDC_EFFECT_CHECK_2, offsetof(ButtonizeSettings, invert)},
};

C_ButtonizeDlg::C_ButtonizeDlg(QWidget* parent) : C_EffectDlgBase(IDD_BUTTONIZE, EffectVariant::B, parent) {
    setWindowTitle(QStringLiteral("Buttonize"));
    SetHint("Click to set edge sizes");
    m_pHorizontal =
        AddIntEdit(0, "&Horizontal size (%):", IDC_EFFECT_EDIT_1, IDC_EFFECT_SLIDER_1, &m_pHorizontalSpin);
    m_pVertical =
        AddIntEdit(1, "&Vertical size (%):", IDC_EFFECT_EDIT_2, IDC_EFFECT_SLIDER_2, &m_pVerticalSpin);
    m_pTransparent = AddCheck(this, IDC_EFFECT_TRANSPARENT, "&Transparent");
    Params()->addWidget(m_pTransparent, 2, 1);
    m_pRepeats = AddIntEdit(3, "&Repeats:", IDC_EFFECT_EDIT_3, IDC_EFFECT_SLIDER_3, &m_pRepeatsSpin);
    m_pSplit = AddCheck(this, IDC_EFFECT_CHECK_1, "&Split");
    m_pInvert = AddCheck(this, IDC_EFFECT_CHECK_2, "&Invert");
    Params()->addWidget(m_pSplit, 4, 1);
    Params()->addWidget(m_pInvert, 5, 1);
    for (QCheckBox* check : {m_pTransparent, m_pSplit, m_pInvert})
        WatchButton(check);
    m_pGradient = AddGradientCombo(this, [this] { RecomputePreview(); });
    Params()->addWidget(m_pGradient, 6, 0, 1, 2);
    // Replaces the base's click handling: the preview follows only a change.
    OnMessage(UM_EFFECT_PREVIEW_CLICK, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        // The message carries x in wParam and y in lParam. wParam is unsigned, and going through
        // the signed LPARAM keeps a negative x negative.
        return OnPreviewClick(static_cast<int>(static_cast<LPARAM>(wParam)), static_cast<int>(lParam));
    });
    BindOptions(&m_settings, kButtonizeControls);
}

// On a side of 200, offset 30 gives 15, and offset 170 gives 85, folded to 15 as well. An offset
// outside the side, such as 250 (125 %), gives 1, as does a side without length, which also avoids
// the division by zero.
int C_ButtonizeDlg::FoldEdgeSize(int offset, int length) {
    if (length <= 0)
        return 1;
    int value = offset * 100 / length;
    if (value < 0 || value > 100)
        value = 1;
    else if (value > 50)
        value = 100 - value;
    return value < 1 ? 1 : value;
}

bool C_ButtonizeDlg::OnInitDialog() {
    if (m_ctx.view == nullptr) {
        setWindowTitle(QString::fromStdString(LoadStr(IDS_GLOBAL_BUTTONIZE)));
        GetPreviewButton()->hide();
    }
    return C_EffectDlgBase::OnInitDialog();
}

// The record is the main frame's, which loads and stores it: the dialog
// copies it instead of reading the store.
void C_ButtonizeDlg::LoadSettings() {
    // Without a record the working copy keeps the values it already has.
    if (m_pRecord != nullptr)
        m_settings = *m_pRecord;
}

void C_ButtonizeDlg::PutSettings() {
    // The gradient index is not in kButtonizeControls, so it is moved by hand here and read back
    // by hand in ReadControls.
    m_pGradient->SetCurSel(m_settings.gradientIndex);
    m_pGradient->update();
    C_EffectDlgBase::PutSettings();
}

void C_ButtonizeDlg::ReadControls() {
    GetOptionBinding().Take();
    m_settings.gradientIndex = m_pGradient->GetCurSel();
}

int C_ButtonizeDlg::CallEngine(C_Image* target, const C_Image* mask, const RECT*, int) {
    C_WaitCursor wait;
    // Brings the working copy up to date first, since FillMaskBorderGradient takes its parameters
    // from m_settings.
    ReadControls();
    C_GradientStops colors, opacities;
    GetComboGradients(m_pGradient, colors, opacities);
    // The global settings' sample thumbnails come without a mask: the whole
    // image is the shape then.
    C_Image whole;
    // The substitute mask has the target's size and is filled with 255 throughout. It is declared
    // outside this block because mask points to it until the engine call below has finished.
    if (mask == nullptr) {
        int w = 0, h = 0;
        target->GetSize(w, h);
        // Returning 0 marks the run as failed, and the target has not been touched yet.
        if (!whole.CreateGrey(w, h))
            return 0;
        whole.FillIndex(255);
        mask = &whole;
    }
    target->FillMaskBorderGradient(m_settings, *mask, &colors, &opacities, -1, -1);
    return 1;
}

LRESULT C_ButtonizeDlg::OnPreviewClick(int x, int y) {
    int fitX = 0, fitY = 0, fitWidth = 0, fitHeight = 0;
    GetPreviewFit(fitX, fitY, fitWidth, fitHeight);
    // The click is taken relative to the fitted picture, not the preview control, so any margin
    // around the picture does not shift the percentages.
    const int horizontal = FoldEdgeSize(x - fitX, fitWidth);
    const int vertical = FoldEdgeSize(y - fitY, fitHeight);
    bool changed = false;
    // Raised while both spin controls are moved; the preview is then recomputed once for the two
    // edges together, and not at all if neither value differs from what its edit shows.
    m_updating = 1;
    if (horizontal != GetWindowInt(m_pHorizontal)) {
        m_pHorizontalSpin->SetPos(horizontal);
        m_settings.edgeWidth = horizontal;
        changed = true;
    }
    if (vertical != GetWindowInt(m_pVertical)) {
        m_pVerticalSpin->SetPos(vertical);
        m_settings.edgeHeight = vertical;
        changed = true;
    }
    m_updating = 0;
    if (changed)
        RecomputePreview();
    return 0;
}

void C_ButtonizeDlg::OnOK() {
    // A zero result means the edit in focus could not be committed, so the dialog stays open and
    // neither the image nor the record changes.
    if (CommitFocusedEdit() == 0)
        return;
    // The final run is skipped when it has already been applied, and when there is no view and so
    // no image to change.
    if (m_ctx.view != nullptr && m_ctx.finalApplied == 0) {
        C_WaitCursor wait;
        // Has to come before the run, so that the effect starts from the restored source and is
        // not laid over an earlier result.
        RestoreSource();
        // A failed run has shown the message and cancelled: the record stays.
        if (RunEngine(m_ctx.source, m_ctx.mask, &m_sourceRect, 0, 0) == 0)
            return;
    }
    // Needed even after a run, because with no view or an already applied result CallEngine was
    // not reached here, and the latest control values would be missing from the record.
    ReadControls();
    if (m_pRecord != nullptr)
        *m_pRecord = m_settings;
    EndDialog(IDOK);
}
