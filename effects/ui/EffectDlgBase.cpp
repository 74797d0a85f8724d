/*
 * Drives effect dialogs that try their effect on a thumbnail and, on request, on the source image
 * itself. A change in a control goes to RecomputePreview, which resets the thumbnail and calls the
 * derived CallEngine through RunEngine; Preview and OK run the same engine on the source, restored
 * from the work copy first. Flags in m_ctx record whether the source is changed and whether that
 * result is final, and m_updating holds back previews while the dialog sets its own controls.
 * SetPreviewContext has to come before initialisation. Variant D skips the thumbnail and builds a
 * tile instead.
 */
#include "effects/ui/EffectDlgBase.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>

#include "common/Numbers.h"
#include "common/help/ui/HelpViewer.h"
#include "common/ui/ColorSwatch.h"
#include "common/ui/DialogControls.h"
#include "common/ui/EffectPreviewWnd.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SpinNotify.h"
#include "common/ui/SpinSliderCtrl.h"
#include "common/ui/WaitCursor.h"
#include "effects/ui/FocusOutWatcher.h"
#include "image/Image.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"

namespace {

// Room for a 150 x 150 thumbnail with the 4-pixel margin and the frame.
constexpr int kPreviewSize = 164;
constexpr int kEditWidth = 90;

}  // namespace

C_EffectDlgBase::C_EffectDlgBase(UINT templateId, EffectVariant variant, QWidget* parent)
    : CDialog(templateId, parent), m_variant(variant) {
    m_pWatcher = new C_FocusOutWatcher(this, [this](QObject* edit) { OnEditKillFocus(edit); });

    auto* previewColumn = new QVBoxLayout;
    m_pPreviewLabel = new QLabel(QStringLiteral("Thumbnail preview:"), this);
    m_pPreview = new C_EffectPreviewWnd(this);
    SetDlgCtrlID(m_pPreview, IDC_EFFECT_PREVIEW);
    m_pPreview->setFixedSize(kPreviewSize, kPreviewSize);
    m_pHint = new QLabel(this);
    SetDlgCtrlID(m_pHint, IDC_EFFECT_HINT);
    previewColumn->addWidget(m_pPreviewLabel);
    previewColumn->addWidget(m_pPreview);
    previewColumn->addWidget(m_pHint);
    previewColumn->addStretch(1);

    m_pParams = new QGridLayout;
    auto* paramColumn = new QVBoxLayout;
    paramColumn->addLayout(m_pParams);
    paramColumn->addStretch(1);

    auto* buttonColumn = new QVBoxLayout;
    QDialogButtonBox* box =
        AddOkCancelHelpButtons(this, Qt::Vertical, [this] { ShowHelpContext(GetTemplateId()); });
    m_pPreviewButton = new QPushButton(QStringLiteral("&Preview"), this);
    SetDlgCtrlID(m_pPreviewButton, IDC_EFFECT_PREVIEW_BUTTON);
    // Keeps Enter in an edit from pressing Preview in place of the dialog's default button.
    m_pPreviewButton->setAutoDefault(false);
    // The click travels as a command and is matched by control id, which is why variant D
    // registers a second handler when it renumbers this button.
    connect(m_pPreviewButton, &QPushButton::clicked, this,
            [this] { SendCommandToParent(m_pPreviewButton, BN_CLICKED); });
    buttonColumn->addWidget(box);
    buttonColumn->addWidget(m_pPreviewButton);
    buttonColumn->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(previewColumn);
    layout->addLayout(paramColumn, 1);
    layout->addLayout(buttonColumn);

    OnCommand(IDC_EFFECT_PREVIEW_BUTTON, BN_CLICKED, [this] { OnPreview(); });
    OnMessage(WM_DRAWITEM, [this](WPARAM id, LPARAM lParam) -> LRESULT {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (static_cast<int>(id) != IDC_EFFECT_PREVIEW || item == nullptr || item->pDC == nullptr)
            return FALSE;
        DrawPreview(*item->pDC);
        return TRUE;
    });
    OnMessage(UM_EFFECT_PREVIEW_CLICK, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        // MapClick may set several controls. With m_updating raised their change notifications
        // start no preview, and the single RecomputePreview below must wait until it is lowered,
        // or it would return without running.
        m_updating = 1;
        MapClick(static_cast<int>(static_cast<LPARAM>(wParam)), static_cast<int>(lParam));
        m_updating = 0;
        RecomputePreview();
        return 0;
    });
    OnMessage(UM_COLOR_SWATCH_CHANGED, [this](WPARAM, LPARAM) -> LRESULT {
        RecomputePreview();
        return 0;
    });
    // Has to stay last: it hides and renumbers the widgets created above.
    if (m_variant == EffectVariant::D)
        SetUpTileVariant();
}

C_EffectDlgBase::~C_EffectDlgBase() = default;

void C_EffectDlgBase::SetPreviewContext(C_EffectViewAccess* view, C_Image* source, C_Image* work,
                                        C_Image* mask, C_Image* thumb, C_Image* thumbOriginal,
                                        C_Image* thumbResult, C_Image* thumbMask, int hasSelection,
                                        int useMask) {
    m_ctx = MakePreviewContext(view, source, work, mask, thumb, thumbOriginal, thumbResult, thumbMask,
                               hasSelection, useMask);
}

C_EffectPreviewContext MakePreviewContext(C_EffectViewAccess* view, C_Image* source, C_Image* work,
                                          C_Image* mask, C_Image* thumb, C_Image* thumbOriginal,
                                          C_Image* thumbResult, C_Image* thumbMask, int hasSelection,
                                          int useMask) {
    C_EffectPreviewContext ctx;
    ctx.hasSelection = hasSelection;
    ctx.view = view;
    ctx.source = source;
    ctx.work = work;
    // Without useMask the engine gets no mask and works on the whole image, yet drawMask still
    // keeps the thumbnail mask, so the preview goes on showing the selection's shape.
    ctx.mask = useMask != 0 ? mask : nullptr;
    ctx.thumb = thumb;
    ctx.thumbOriginal = thumbOriginal;
    ctx.thumbResult = thumbResult;
    ctx.thumbMask = useMask != 0 ? thumbMask : nullptr;
    ctx.drawMask = thumbMask;
    return ctx;
}

void C_EffectDlgBase::RefreshView() {
    if (m_ctx.view == nullptr)
        return;
    if (m_ctx.hasSelection != 0)
        m_ctx.view->RedrawSelection(FALSE);
    else
        m_ctx.view->RefreshActiveLayer();
}

void C_EffectDlgBase::InvalidatePreview() {
    m_pPreview->update();
}

// Puts the work copy back over the source if a preview has changed it. With sourceApplied at 0 it
// does nothing, so callers may call it at any time without a needless copy and redraw.
void C_EffectDlgBase::RestoreSource() {
    if (m_ctx.sourceApplied == 0)
        return;
    if (m_ctx.source != nullptr && m_ctx.work != nullptr)
        m_ctx.source->CopyBits(*m_ctx.work);
    RefreshView();
    m_ctx.sourceApplied = 0;
}

// Starts each preview from the original pixels; otherwise a second run would apply the effect on
// top of the first.
void C_EffectDlgBase::ResetThumbnails() {
    if (m_ctx.thumbOriginal == nullptr)
        return;
    if (m_ctx.thumb != nullptr)
        m_ctx.thumb->CopyBits(*m_ctx.thumbOriginal);
    if (m_ctx.thumbResult != nullptr)
        m_ctx.thumbResult->CopyBits(*m_ctx.thumbOriginal);
}

// Returns 1 on success and 0 on failure. A null target fails quietly, while an engine failure
// shows the message and cancels the dialog, so a caller that gets 0 just returns.
int C_EffectDlgBase::RunEngine(C_Image* target, C_Image* mask, const RECT* rect, int onThumbnail, int fast) {
    // Any new run makes an earlier final result stale. After Preview in variant B, for example,
    // moving a slider reruns the thumbnail and clears this, so OK computes the source again with
    // the new value.
    m_ctx.finalApplied = 0;
    if (target == nullptr)
        return 0;
    const int ok = CallEngine(target, mask, rect, fast);
    // Remembers the texts this run used; CommitFocusedEdit compares against them to tell whether
    // another run is needed.
    for (auto& [edit, ranWith] : m_edits)
        ranWith = edit->text();
    if (ok == 0) {
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
        OnCancel();
        return 0;
    }
    if (onThumbnail != 0)
        InvalidatePreview();
    else
        RefreshView();
    return 1;
}

// Returns 1 when held back by m_updating, so that callers do not take a skipped preview for a
// failed one.
int C_EffectDlgBase::RecomputePreview() {
    if (m_updating != 0)
        return 1;
    // Stays raised during the run, so a change or focus loss reported meanwhile, such as when the
    // error message opens, cannot start a second run inside this one.
    m_updating = 1;
    // Variant C runs every engine call, the thumbnail's too, under the wait cursor.
    std::optional<C_WaitCursor> wait;
    if (m_variant == EffectVariant::C)
        wait.emplace();
    ResetThumbnails();
    const int ok = RunEngine(m_ctx.thumb, m_ctx.thumbMask, ThumbRect(), 1, 1);
    m_updating = 0;
    return ok;
}

// The pointer leads to a member filled by ComputeFitAndRects, so it is meaningful after
// initialisation; variant C, which computes no rectangles, passes null.
const RECT* C_EffectDlgBase::ThumbRect() const {
    return m_variant == EffectVariant::C ? nullptr : &m_thumbRect;
}

const RECT* C_EffectDlgBase::SourceRect() const {
    return m_variant == EffectVariant::C ? nullptr : &m_sourceRect;
}

void C_EffectDlgBase::OnEditKillFocus(QObject* edit) {
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        CommitEdit(line);
    RecomputePreview();
}

void C_EffectDlgBase::CommitEdit(QLineEdit* edit) {
    // The edit corrects its text as it loses the focus; that happens first,
    // so the preview sees the corrected value.
    if (auto* integer = dynamic_cast<C_IntEdit*>(edit))
        integer->Validate();
    else if (auto* real = dynamic_cast<C_FloatEdit*>(edit))
        real->SetText(real->GetValue());
    // Called after the correction, so an override reads the text as it will be used.
    OnEditCommitted(edit);
}

// Covers OK pressed with Enter, where the edit keeps the focus and has not been committed. If the
// last run used "50" and the edit still says "50", nothing runs and finalApplied survives, so OK
// can keep the previewed result; with "60" the thumbnail is run again and the flag is cleared.
// Returns 0 if that run failed.
int C_EffectDlgBase::CommitFocusedEdit() {
    QWidget* focused = focusWidget();
    for (const auto& [edit, ranWith] : m_edits) {
        if (edit != focused)
            continue;
        CommitEdit(edit);
        // Unchanged since the last run: the image already agrees with it.
        return edit->text() == ranWith ? 1 : RecomputePreview();
    }
    return 1;
}

void C_EffectDlgBase::DrawPreview(CDC& dc) {
    DrawPreviewThumbnail(dc, m_pPreview, m_ctx, m_display);
}

// Returns false when there is no valid image to draw. If there is no mask, or the copy into
// display fails, the thumbnail is still drawn, just without the background around the selection.
bool DrawPreviewThumbnail(CDC& dc, QWidget* window, const C_EffectPreviewContext& ctx, const C_Image* image,
                          C_Image& display) {
    if (image == nullptr || !image->IsValid())
        return false;
    if (ctx.drawMask == nullptr || !display.Copy(image)) {
        image->DrawInWindow(window, &dc);
        return true;
    }
    // The background goes into a copy: painted into the thumbnail itself it
    // would blend again at every repaint over partly selected pixels, and the
    // thumbnail is the base of the next preview.
    if (ctx.view != nullptr)
        display.SetBackgroundColor(ctx.view->GetEffectBackgroundColor());
    // Where the mask is 0 the background colour, where it is 255 the
    // thumbnail, blended in between.
    display.FillRectMasked(0, ctx.drawMask, 1, 0, 0, -1, -1, 0, 0, -1, -1, POINT{0, 0});
    display.DrawInWindow(window, &dc);
    return true;
}

void C_EffectDlgBase::GetPreviewFit(int& x, int& y, int& width, int& height) const {
    x = m_previewFit[0];
    y = m_previewFit[1];
    width = m_previewFit[2];
    height = m_previewFit[3];
}

// Position across the fitted image, not across the window: with the fit starting at 7 and 150
// wide, x = 82 gives 75 / 150 = 0.5. A click beside the image gives a value below 0 or above 1,
// which ClickValue later clamps. Before a fit is known the width check avoids a division by zero.
double C_EffectDlgBase::ClickFractionX(int x) const {
    return m_previewFit[2] > 0 ? static_cast<double>(x - m_previewFit[0]) / m_previewFit[2] : 0.0;
}

double C_EffectDlgBase::ClickFractionY(int y) const {
    return m_previewFit[3] > 0 ? static_cast<double>(y - m_previewFit[1]) / m_previewFit[3] : 0.0;
}

// Cuts the fraction and then clamps: 63.9 in 1..100 becomes 63, and -3.3 becomes -3 and then 1.
int C_EffectDlgBase::ClickValue(double value, int low, int high) {
    // Far outside the pad the value may leave int's range before the clamp.
    const double held = std::clamp(std::trunc(value), static_cast<double>(low), static_cast<double>(high));
    int result = static_cast<int>(held);
    ClampInt(result, low, high);
    return result;
}

bool C_EffectDlgBase::IsAltDown() {
    // Asks for the keys held at this moment; keyboardModifiers() would give the state as of the
    // last event received.
    return (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier) != 0;
}

// Does nothing unless overridden; a click on the preview then still recomputes it with unchanged
// values.
void C_EffectDlgBase::MapClick(int, int) {}

// A dialog that has bound no options has no binding, so loading, putting and saving each do
// nothing there.
void C_EffectDlgBase::LoadSettings() {
    if (m_pBinding)
        m_pBinding->Load();
}

void C_EffectDlgBase::PutSettings() {
    if (m_pBinding)
        m_pBinding->Put();
}

void C_EffectDlgBase::SaveSettings() {
    if (m_pBinding) {
        // Takes the controls' values into the record before writing it; the other way round the
        // previous settings would be saved.
        m_pBinding->Take();
        m_pBinding->Save();
    }
}

// The effect's area is the mask's bounds if the engine uses a mask, otherwise the full image: a
// 150 x 100 thumbnail without one gives {0, 0, 150, 100}. The fit is measured in the preview
// window and serves the click fractions.
void C_EffectDlgBase::ComputeFitAndRects() {
    if (m_ctx.thumbOriginal != nullptr)
        m_ctx.thumbOriginal->GetFitRectInWindow(m_pPreview, m_previewFit[0], m_previewFit[1], m_previewFit[2],
                                                m_previewFit[3]);
    CRect bounds;
    if (m_ctx.thumbMask != nullptr) {
        m_ctx.thumbMask->GetMaskBounds(bounds);
        m_thumbRect = bounds;
    } else if (m_ctx.thumb != nullptr) {
        int w = 0, h = 0;
        m_ctx.thumb->GetSize(w, h);
        m_thumbRect = RECT{0, 0, w, h};
    }
    if (m_ctx.mask != nullptr) {
        m_ctx.mask->GetMaskBounds(bounds);
        m_sourceRect = bounds;
    } else if (m_ctx.source != nullptr) {
        // Without a mask the whole source is the effect's area.
        int w = 0, h = 0;
        m_ctx.source->GetSize(w, h);
        m_sourceRect = RECT{0, 0, w, h};
    }
}

bool C_EffectDlgBase::OnInitDialog() {
    if (m_variant == EffectVariant::D)
        return InitTileVariant();
    CDialog::OnInitDialog();
    LoadSettings();
    // Filling the controls raises change notifications, and a preview started by one would run
    // before the other controls and the rectangles are ready.
    m_updating = 1;
    PutSettings();
    m_updating = 0;
    std::optional<C_WaitCursor> wait;
    if (m_variant == EffectVariant::C)
        wait.emplace();  // variant C keeps no fit and no rectangles: its engine takes none
    else
        ComputeFitAndRects();
    // The thumbnail is fresh: no reset before the first run.
    if (RunEngine(m_ctx.thumb, m_ctx.thumbMask, ThumbRect(), 1, 1) != 0)
        InvalidatePreview();
    return true;
}

void C_EffectDlgBase::OnPreview() {
    if (m_variant == EffectVariant::D) {
        PreviewTile();
        return;
    }
    C_WaitCursor wait;
    // The effect must start from the untouched image, not from the result of the previous Preview.
    RestoreSource();
    // Set before the run, so that if the engine fails partway the OnCancel called by RunEngine
    // copies the original back.
    m_ctx.sourceApplied = 1;
    if (RunEngine(m_ctx.source, m_ctx.mask, SourceRect(), 0, 1) == 0)
        return;
    // Without a fast mode the result on the image is the final one.
    if (m_variant != EffectVariant::A)
        m_ctx.finalApplied = 1;
}

// Runs the engine on the source unless the image already holds a final result. Variant A's Preview
// uses the fast mode and never counts as final, so OK repeats it with fast at 0. Settings are
// saved after the run has succeeded, so a failure leaves the stored ones alone.
void C_EffectDlgBase::OnOK() {
    if (m_variant == EffectVariant::D) {
        OkTile();
        return;
    }
    if (CommitFocusedEdit() == 0)
        return;
    if (m_ctx.finalApplied == 0) {
        C_WaitCursor wait;
        RestoreSource();
        if (RunEngine(m_ctx.source, m_ctx.mask, SourceRect(), 0, 0) == 0)
            return;
    }
    SaveSettings();
    EndDialog(IDOK);
}

// Also the way out after an engine failure, since RunEngine calls it; the source is put back if a
// preview had changed it.
void C_EffectDlgBase::OnCancel() {
    if (m_variant == EffectVariant::D) {
        CancelTile();
        return;
    }
    RestoreSource();
    CDialog::OnCancel();
}

// ---- Variant D ----

void C_EffectDlgBase::SetUpTileVariant() {
    // No thumbnail: the pad and its texts go, the Preview button takes its own id.
    for (QWidget* part : std::initializer_list<QWidget*>{m_pPreviewLabel, m_pPreview, m_pHint}) {
        part->hide();
        SetDlgCtrlID(part, 0);
    }
    SetDlgCtrlID(m_pPreviewButton, IDC_EFFECT_TILE_PREVIEW_BUTTON);
    // The handler registered in the constructor answers the old id, which this button no longer
    // has.
    OnCommand(IDC_EFFECT_TILE_PREVIEW_BUTTON, BN_CLICKED, [this] { OnPreview(); });
}

bool C_EffectDlgBase::InitTileVariant() {
    CDialog::OnInitDialog();
    LoadSettings();
    m_updating = 1;
    PutSettings();
    m_updating = 0;
    // The region the tile is cut from; nothing is computed yet.
    ComputeFitAndRects();
    return true;
}

// Leaves sourceApplied and finalApplied alone, so OK builds the tile again whatever was previewed.
// If no tile can be built, the image is not touched.
void C_EffectDlgBase::PreviewTile() {
    C_WaitCursor wait;
    if (BuildTile() == 0)
        return;
    FillWithTile();
    RefreshView();
}

void C_EffectDlgBase::OkTile() {
    // Saved before the tile is built, so the settings are kept even when building fails and the
    // dialog stays open.
    SaveSettings();
    C_WaitCursor wait;
    // Without a tile the dialog stays open.
    if (BuildTile() == 0)
        return;
    // The current image is filled and redrawn unless the result is to go to a new image.
    if (!IsNewImageChosen()) {
        FillWithTile();
        RefreshView();
    }
    EndDialog(IDOK);
}

void C_EffectDlgBase::CancelTile() {
    // Preview leaves no flag behind, so the work copy always goes back.
    if (m_ctx.source != nullptr && m_ctx.work != nullptr)
        m_ctx.source->CopyBits(*m_ctx.work);
    RefreshView();
    CDialog::OnCancel();
}

// Without a spinId the edit stands alone in the grid, and the caller's spin pointer is left
// unwritten; otherwise edit and spin-slider share a box. Either way the edit is watched, so losing
// the focus commits it and previews.
C_IntEdit* C_EffectDlgBase::AddIntEdit(int row, const char* label, int editId, int spinId,
                                       C_SpinSliderCtrl** spin) {
    auto* text = new QLabel(QString::fromUtf8(label), this);
    if (spinId == 0) {
        auto* edit = new C_IntEdit(this);
        SetDlgCtrlID(edit, editId);
        edit->setFixedWidth(kEditWidth);
        text->setBuddy(edit);
        WatchEdit(edit);
        m_pParams->addWidget(text, row, 0);
        m_pParams->addWidget(edit, row, 1);
        return edit;
    }
    // The edit and its spin-slider in a box of their own, so the spin-slider's
    // strip and popup find the edit where they expect it.
    auto* box = new QWidget(this);
    box->setFixedSize(kEditWidth, 30);
    auto* edit = new C_IntEdit(box);
    SetDlgCtrlID(edit, editId);
    edit->setGeometry(0, 2, kEditWidth, 24);
    auto* control = new C_SpinSliderCtrl(box);
    // Edit and box are both 90 wide, so the spin-slider covers x 74 to 90, the last 16 pixels of
    // the edit.
    control->setGeometry(kEditWidth - 16, 0, 16, 28);
    control->Attach(box, spinId);
    SetMessageHandler(box, WM_NOTIFY, [this](WPARAM, LPARAM lParam) -> LRESULT {
        auto* nm = reinterpret_cast<NMUPDOWN*>(lParam);
        if (nm == nullptr || nm->hdr.code != UDN_DELTAPOS)
            return 1;
        // The step has to reach the edit first, because engine calls read their parameters from
        // the controls.
        OnSpinSliderDeltaPos(nm, true);
        RecomputePreview();
        return 0;
    });
    text->setBuddy(edit);
    WatchEdit(edit);
    m_pParams->addWidget(text, row, 0);
    m_pParams->addWidget(box, row, 1);
    if (spin != nullptr)
        *spin = control;
    return edit;
}

C_FloatEdit* C_EffectDlgBase::AddFloatEdit(int row, const char* label, int editId) {
    auto* text = new QLabel(QString::fromUtf8(label), this);
    auto* edit = new C_FloatEdit(this);
    SetDlgCtrlID(edit, editId);
    edit->setFixedWidth(kEditWidth);
    text->setBuddy(edit);
    WatchEdit(edit);
    m_pParams->addWidget(text, row, 0);
    m_pParams->addWidget(edit, row, 1);
    return edit;
}

void C_EffectDlgBase::WatchEdit(QLineEdit* edit) {
    edit->installEventFilter(m_pWatcher);
    m_edits.emplace_back(edit, edit->text());
}

// Unlike WatchEdit it installs no focus watcher: leaving the edit starts no preview, but
// CommitFocusedEdit still finds it when OK is pressed.
void C_EffectDlgBase::CommitOnOk(QLineEdit* edit) {
    m_edits.emplace_back(edit, edit->text());
}

void C_EffectDlgBase::WatchButton(QAbstractButton* button) {
    // clicked comes from the user and not from setChecked, so loading settings into the button
    // starts no preview.
    connect(button, &QAbstractButton::clicked, this, [this] { RecomputePreview(); });
}

void C_EffectDlgBase::WatchCombo(QComboBox* combo) {
    // activated is likewise raised by the user's choice alone, even when the same entry is picked
    // again.
    connect(combo, &QComboBox::activated, this, [this] { RecomputePreview(); });
}

void C_EffectDlgBase::SetHint(const char* text) {
    m_pHint->setText(QString::fromUtf8(text));
}

void C_EffectDlgBase::AddHeading(int row, const char* text) {
    auto* heading = new QLabel(QString::fromUtf8(text), this);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    m_pParams->addWidget(heading, row, 0, 1, 2);
}

void C_EffectDlgBase::SetPreviewLabel(const char* text) {
    m_pPreviewLabel->setText(QString::fromUtf8(text));
}
