/*
 * Runs the curves dialog over images lent to it in m_ctx. Edits, automatic adjustment, colour
 * picks and loaded presets all end in ApplyPreview, which restores the images, turns the four
 * curves into three channel maps and applies them to the thumbnail and, if asked, to the source.
 * The curve control works on the curve at m_nChannel and m_curves holds the set, so TakeBack comes
 * before reading the set and LoadControl after replacing it. One object serves many runs:
 * OnInitDialog resets the state, and OK, Cancel and Make Layer all leave through Close.
 */
#include "colour/ui/CurvesDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cstring>
#include <string>

#include "colour/ui/CurveGraphCtrl.h"
#include "colour/ui/ToneDialogParts.h"
#include "common/Settings.h"
#include "common/ToneTables.h"
#include "common/help/ui/HelpViewer.h"
#include "common/ui/ControlServices.h"
#include "common/ui/DialogControls.h"
#include "common/ui/DrawingHelpers.h"
#include "platform/gdi/DC.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/OwnerDrawButton.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/Window.h"
#include "resources/Bitmaps.h"
#include "resources/Resource.h"

namespace {

constexpr const char* kKeyMode = "CurvesCurves";

// Layout in pixels.
constexpr int kMargin = 8;
constexpr int kCurveSide = 258;  // a 256-pixel plot inside the frame
constexpr int kCurveTop = 34;
constexpr int kSide = kMargin + kCurveSide + 10;  // the column right of the curve
constexpr int kRight = kSide + 180;               // the buttons' column
// The columns come to kSide = 276 and kRight = 456, the width to 564; the 100-pixel buttons end at
// 556 and leave one margin of 8.
constexpr int kWidth = kRight + 108;
// The lowest check box starts at 34 + 258 + 6 + 54 = 352 and ends at 374, which leaves 10 pixels
// above the group.
constexpr int kGroupTop = 384;
constexpr int kGroupHeight = 116;
constexpr int kThumbSide = 150;

// The control at its place, with its id (0: none).
template <class T>
T* Place(T* control, int id, int x, int y, int w, int h) {
    // Labels pass 0, as nothing looks them up by id.
    if (id != 0)
        SetDlgCtrlID(control, id);
    control->setGeometry(x, y, w, h);
    return control;
}

void SetIcon(QAbstractButton* button, const std::unique_ptr<CBitmap>& bitmap) {
    if (bitmap && bitmap->IsValid())
        button->setIcon(QPixmap::fromImage(bitmap->GetImage()));
}

}  // namespace

C_CurvesDlg::C_CurvesDlg(QWidget* parent)
    : C_ToneDlgBase(IDD, parent), m_pCurve(std::make_unique<C_CurveGraphCtrl>()) {
    setWindowTitle(QStringLiteral("Curves"));
    setModal(false);
    setFixedWidth(kWidth);

    const char* channelTexts[4] = {"All &channels", "&R", "&G", "&B"};
    const int channelX[4] = {kMargin, kMargin + 100, kMargin + 144, kMargin + 188};
    // Radio buttons with the same parent exclude each other in Qt. The channel and mode buttons
    // need a group each, or choosing a mode would clear the channel.
    auto* channels = new QButtonGroup(this);
    for (int c = 0; c < 4; ++c) {
        m_pChannels[c] = Place(new QRadioButton(QString::fromUtf8(channelTexts[c]), this), kChannelIds[c],
                               channelX[c], 8, c == 0 ? 96 : 40, 22);
        channels->addButton(m_pChannels[c]);
        QObject::connect(m_pChannels[c], &QRadioButton::clicked, this, [this, c] { SelectChannel(c); });
    }
    // The curve control takes this slot's place at initialisation.
    Place(new QWidget(this), IDC_CURVES_CURVE, kMargin, kCurveTop, kCurveSide, kCurveSide);
    const int readouts = kCurveTop + kCurveSide + 6;
    Place(new QLabel(QStringLiteral("Input:"), this), 0, kMargin, readouts, 44, 22);
    Place(new QLineEdit(this), IDC_CURVES_INPUT, kMargin + 46, readouts, 44, 22)->setReadOnly(true);
    Place(new QLabel(QStringLiteral("Output:"), this), 0, kMargin + 100, readouts, 52, 22);
    Place(new QLineEdit(this), IDC_CURVES_OUTPUT, kMargin + 154, readouts, 44, 22)->setReadOnly(true);

    m_pPointMode = Place(new QRadioButton(this), IDC_CURVES_POINT_MODE, kSide, kCurveTop, 48, 26);
    m_pFreehandMode = Place(new QRadioButton(this), IDC_CURVES_FREEHAND_MODE, kSide, kCurveTop + 30, 48, 26);
    auto* modes = new QButtonGroup(this);
    modes->addButton(m_pPointMode);
    modes->addButton(m_pFreehandMode);
    QObject::connect(m_pPointMode, &QRadioButton::clicked, this, [this] { OnModeClicked(); });
    QObject::connect(m_pFreehandMode, &QRadioButton::clicked, this, [this] { OnModeClicked(); });
    m_pSmooth = Place(new QPushButton(QStringLiteral("&Smooth"), this), IDC_CURVES_SMOOTH, kSide,
                      kCurveTop + 62, 70, 24);
    QObject::connect(m_pSmooth, &QPushButton::clicked, this, [this] {
        if (m_bCurvePlaced)
            m_pCurve->Smooth();
    });
    auto* open = Place(new QPushButton(this), IDC_TONE_OPEN, kSide, kCurveTop + 96, 28, 26);
    auto* save = Place(new QPushButton(this), IDC_TONE_SAVE, kSide + 32, kCurveTop + 96, 28, 26);
    QObject::connect(open, &QPushButton::clicked, this, [this] { OnOpenPreset(); });
    QObject::connect(save, &QPushButton::clicked, this, [this] { OnSavePreset(); });
    for (int i = 0; i < 3; ++i) {
        Place(new COwnerDrawButton(this), kDropperIds[i], kSide + i * 36, kCurveTop + 132, 32, 38);
        const int id = kDropperIds[i];
        OnCommand(id, BN_CLICKED, [this, id] { OnDropperClicked(id); });
    }
    m_pThumbnail =
        Place(new COwnerDrawButton(this), IDC_TONE_THUMBNAIL, kSide, kCurveTop + 180, kThumbSide, kThumbSide);

    m_pImagePreview = Place(new QCheckBox(QStringLiteral("Image preview"), this), IDC_IMAGE_PREVIEW, kMargin,
                            readouts + 30, 200, 22);
    // Runs on ticking and on clearing: when cleared, ApplyPreview restores the source and maps
    // only the thumbnail.
    QObject::connect(m_pImagePreview, &QCheckBox::clicked, this, [this] { ApplyPreview(); });
    m_pIndependent = Place(new QCheckBox(QStringLiteral("Auto-adjust color channels independently"), this),
                           IDC_INDEPENDENT, kMargin, readouts + 54, 320, 22);

    // The buttons' column.
    auto* buttons = AddOkCancelHelpButtons(this, Qt::Vertical, [] { ShowHelpContext(IDD); });
    buttons->setGeometry(kRight, kMargin, 100, 96);
    const struct {
        int id;
        const char* text;
        int y;
    } rightButtons[] = {{IDC_REVERT, "&Revert", 110},
                        {IDC_MAKE_LAYER, "&Make Layer", 140},
                        {IDC_AUTO_NORMAL, "&Normal", 190},
                        {IDC_AUTO_LOW_KEY, "&Low key", 220},
                        {IDC_AUTO_HIGH_KEY, "&High key", 250}};
    for (const auto& b : rightButtons) {
        auto* button = Place(new QPushButton(QString::fromUtf8(b.text), this), b.id, kRight, b.y, 100, 26);
        // Push buttons in a Qt dialog are auto-default, so Enter could otherwise press one of
        // these, such as Revert, in place of OK.
        button->setAutoDefault(false);
    }
    Place(new QLabel(QStringLiteral("Auto"), this), 0, kRight, 170, 100, 18);
    QObject::connect(GetDlgItem<QPushButton>(IDC_REVERT), &QPushButton::clicked, this, [this] { Revert(); });
    QObject::connect(GetDlgItem<QPushButton>(IDC_MAKE_LAYER), &QPushButton::clicked, this,
                     [this] { OnMakeLayer(); });
    for (int id : {IDC_AUTO_NORMAL, IDC_AUTO_LOW_KEY, IDC_AUTO_HIGH_KEY})
        QObject::connect(GetDlgItem<QPushButton>(id), &QPushButton::clicked, this,
                         [this, id] { AutoAdjust(id); });
    BuildAdvancedOptions(QRect(kRight, 300, 100, 26),
                         QRect(kMargin, kGroupTop, kWidth - 2 * kMargin, kGroupHeight));

    // Neutral curves and reset levels make the getters usable before the first run.
    for (CurveState& curve : m_curves)
        SetNeutralCurve(curve);
    ResetCurvesLevels(m_levels);

    OnMessage(kCurveNotify, [this](WPARAM wParam, LPARAM) -> LRESULT {
        if (static_cast<int>(wParam) == IDC_CURVES_CURVE)
            ApplyPreview();
        return 0;
    });
    OnMessage(UM_COLOR_PICKED, [this](WPARAM wParam, LPARAM) -> LRESULT {
        OnColorPicked(static_cast<COLORREF>(wParam));
        return 0;
    });
    OnMessage(WM_DRAWITEM, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        const int id = static_cast<int>(wParam);
        if (id == IDC_CURVES_CURVE && m_bCurvePlaced) {
            m_pCurve->Draw(item);
            return TRUE;
        }
        if (id == IDC_TONE_THUMBNAIL && item && item->pDC) {
            // When no thumbnail can be drawn, an empty button frame marks its place.
            if (!DrawPreviewThumbnail(*item->pDC, m_pThumbnail, m_ctx, m_display))
                DrawPushButtonFrame(m_pThumbnail, item->pDC, false, nullptr);
            return TRUE;
        }
        // Whatever is left is offered to the dropper drawing, which gets the active dropper's id;
        // its result tells whether the item was drawn.
        return DrawDropper(id, item, m_bitmaps[0].get(), m_nDropper) ? TRUE : FALSE;
    });
}

// Defined here because the header only declares C_CurveGraphCtrl and CBitmap, and the unique_ptr
// members need the full types.
C_CurvesDlg::~C_CurvesDlg() = default;

// Copies the kept curves whatever it returns; with FALSE they are zeros or left from an earlier
// run. The caller's arrays need room for all four channels. The next OnInitDialog clears the flag,
// so the result has to be read before then.
BOOL C_CurvesDlg::GetResult(BYTE (*tables)[256], std::int32_t* counts,
                            POINT (*points)[kCurveStatePoints]) const {
    std::memcpy(tables, m_resultTables, sizeof m_resultTables);
    std::memcpy(counts, m_resultCounts, sizeof m_resultCounts);
    std::memcpy(points, m_resultPoints, sizeof m_resultPoints);
    return m_bMakeLayer;
}

// ---- Initialisation and closing ----

bool C_CurvesDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    LoadOptions();
    // Any stored value but 0 is point mode: the two modes are all there is.
    m_nMode = ReadSettingIntNamed(IDS_SEC_PREFERENCES, kKeyMode, 1) != 0 ? 1 : 0;
    ComputeSourceHistogram();
    ResetCurvesAndLevels();
    // The pictures and the placed control outlive a run, so later runs skip both steps.
    if (!m_bitmaps[0]) {
        const UINT ids[5] = {IDB_DROPPER, IDB_OPEN, IDB_SAVE, IDB_FREEHAND_MODE, IDB_POINTS_MODE};
        for (int i = 0; i < 5; ++i)
            m_bitmaps[i] = LoadSysColorBitmap(ids[i]);
        SetIcon(GetDlgItem<QPushButton>(IDC_TONE_OPEN), m_bitmaps[1]);
        SetIcon(GetDlgItem<QPushButton>(IDC_TONE_SAVE), m_bitmaps[2]);
        SetIcon(m_pFreehandMode, m_bitmaps[3]);
        SetIcon(m_pPointMode, m_bitmaps[4]);
    }
    SetModeButtons(m_nMode);
    if (!m_bCurvePlaced)
        m_bCurvePlaced = m_pCurve->SubclassDlgItem(IDC_CURVES_CURVE, this);
    m_nDropper = 0;
    m_nChannel = 0;
    m_pChannels[0]->setChecked(true);
    // Replaces the curve the control still has from the last run; otherwise the next TakeBack
    // would bring it into this one.
    LoadControl();
    m_pSmooth->setVisible(m_nMode == 0);
    if (C_ControlServices* services = GetControlServices())
        services->SetColorPickListener(this);
    m_bMakeLayer = FALSE;
    return true;
}

// The mode and options are saved on Cancel as well. Listening stops before the window goes, so no
// pick is sent to a destroyed window.
void C_CurvesDlg::Close() {
    SaveOptions();
    WriteSettingIntNamed(IDS_SEC_PREFERENCES, kKeyMode, m_nMode);
    if (C_ControlServices* services = GetControlServices())
        services->SetColorPickListener(nullptr);
    const BOOL apply = m_bModified ? TRUE : FALSE;
    DestroyWindow();
    // The hook is called through a copy, so it may set a new one with SetEndRun while it runs. The
    // context is cleared first, which leaves the dialog with no pointers to the images by the time
    // their owner gets control.
    std::function<void(BOOL)> end = m_endRun;
    m_ctx = C_EffectPreviewContext{};
    if (end)
        end(apply);
}

void C_CurvesDlg::OnOK() {
    TakeBack();
    // With the image preview on, the source already carries the mapping and a second pass would
    // map it twice. With it off, only the thumbnail was changed and the source is mapped now.
    if (!m_pImagePreview->isChecked() && m_ctx.source) {
        BeginWaitCursor();
        ApplyMappings(m_ctx.source, m_ctx.mask);
        EndWaitCursor();
    }
    Close();
}

// Revert clears m_bModified, so Close ends the run with apply FALSE.
void C_CurvesDlg::OnCancel() {
    Revert();
    Close();
}

// The curves are copied out before Revert, which resets them. Revert also restores the pixels and
// clears m_bModified, so the run ends with apply FALSE, and the caller learns of the layer from
// GetResult. The flag is set before Close so that the end hook can already ask for it.
void C_CurvesDlg::OnMakeLayer() {
    TakeBack();
    for (int c = 0; c < kCurveChannels; ++c) {
        std::memcpy(m_resultTables[c], m_curves[c].table, kCurveLevels);
        m_resultCounts[c] = m_curves[c].pointCount;
        std::memcpy(m_resultPoints[c], m_curves[c].points, sizeof m_resultPoints[c]);
    }
    m_bMakeLayer = TRUE;
    Revert();
    Close();
}

void C_CurvesDlg::Revert() {
    if (m_bModified) {
        RestoreImages();
        m_bModified = false;
    }
    ResetCurvesAndLevels();
    // With channel 2 current, this puts the reset curve 2 into the control. SelectChannel(0) then
    // takes that one back; without this line it would take back the edited curve and undo the
    // reset for channel 2.
    LoadControl();
    SelectChannel(0);
    RestoreImages();
}

// ---- Curves and channels ----

void C_CurvesDlg::ResetCurvesAndLevels() {
    // Automatic adjustment reads m_histogram, so it starts again from the backup at each reset.
    m_histogram = m_histogramBackup;
    ResetCurvesLevels(m_levels);
    ResetCurves(m_curves);
}

// Until the control is in place, m_curves stays as it is.
void C_CurvesDlg::TakeBack() {
    if (m_bCurvePlaced)
        m_pCurve->GetCurve(m_curves[m_nChannel]);
}

void C_CurvesDlg::LoadControl() {
    if (m_bCurvePlaced)
        m_pCurve->SetCurve(m_nMode, m_curves[m_nChannel], kCurveNotify);
}

void C_CurvesDlg::SetModeButtons(int mode) {
    m_pPointMode->setChecked(mode != 0);
    m_pFreehandMode->setChecked(mode == 0);
}

// An index out of range is ignored. Calling it with the current channel is useful too: it reloads
// the control after a change of mode and shows or hides Smooth.
void C_CurvesDlg::SelectChannel(int channel) {
    if (channel < 0 || channel >= kCurveChannels)
        return;
    m_pChannels[channel]->setChecked(true);
    // Has to use the old m_nChannel, or the curve just edited would be stored under the new
    // channel.
    TakeBack();
    m_nChannel = channel;
    m_pSmooth->setVisible(m_nMode == 0);
    LoadControl();
}

void C_CurvesDlg::OnModeClicked() {
    const int mode = m_pPointMode->isChecked() ? 1 : 0;
    // A click on the mode already set changes nothing.
    if (mode == m_nMode)
        return;
    TakeBack();
    // m_nMode still holds the mode being left, which is the one the curves were edited in. From
    // point to freehand mode, they are synchronised with 1 and m_nMode becomes 0 only afterwards.
    for (CurveState& curve : m_curves)
        SyncCurveState(m_nMode, curve);
    // The control's curve is synchronised as well, because SelectChannel copies it over the entry
    // in m_curves.
    if (m_bCurvePlaced)
        m_pCurve->SyncPoints();
    m_nMode = mode;
    SelectChannel(m_nChannel);
}

// ---- Preview ----

void C_CurvesDlg::RestoreImages() {
    // Each copy is made only if both of its images are there, so a run without a thumbnail or a
    // work image skips that part.
    if (m_ctx.thumb && m_ctx.thumbOriginal) {
        m_ctx.thumb->CopyBits(*m_ctx.thumbOriginal);
        if (m_ctx.thumbResult)
            m_ctx.thumbResult->CopyBits(*m_ctx.thumbOriginal);
    }
    if (m_ctx.source && m_ctx.work)
        m_ctx.source->CopyBits(*m_ctx.work);
    m_pThumbnail->update();
    RefreshView();
}

void C_CurvesDlg::ApplyMappings(C_Image* target, const C_Image* mask) {
    BYTE red[kCurveLevels], green[kCurveLevels], blue[kCurveLevels];
    // Four curves go in and three maps come out, one for each colour, with the curve for all
    // channels worked into them.
    BuildCurvesMappings(m_curves, red, green, blue);
    target->ApplyChannelMaps(red, green, blue, mask);
}

void C_CurvesDlg::ApplyPreview() {
    BeginWaitCursor();
    // Each preview starts from the unchanged pixels. If a curve sends 100 to 120 and 120 to 140, a
    // second preview without this step would turn a pixel of 100 into 140.
    RestoreImages();
    // Set even when only the thumbnail changes, since OnOK then maps the source and the run has to
    // end with apply TRUE.
    m_bModified = true;
    if (m_ctx.thumb && m_ctx.thumbResult)
        m_ctx.thumbResult->CopyBits(*m_ctx.thumb);
    TakeBack();
    if (m_ctx.thumb)
        ApplyMappings(m_ctx.thumb, m_ctx.thumbMask);
    if (m_pImagePreview->isChecked() && m_ctx.source) {
        ApplyMappings(m_ctx.source, m_ctx.mask);
        RefreshView();
    }
    m_pThumbnail->update();
    EndWaitCursor();
}

// ---- Automatic adjustment and droppers ----

void C_CurvesDlg::AutoAdjust(int button) {
    m_autoMidPoint = AutoMidPoint(button);
    // Earlier edits and colour picks are dropped, so pressing the buttons in turn does not add up
    // their effects.
    ResetCurvesAndLevels();
    m_nMode = 1;
    SetModeButtons(1);
    AutoCurvesLevels(m_levels, m_histogram.red, m_histogram.green, m_histogram.blue,
                     m_pIndependent->isChecked(), m_options.lowDiscard, m_options.hiDiscard, m_autoMidPoint);
    // Only red, green and blue, channels 1 to 3, are built from the levels; the curve for all
    // channels stays as the reset left it.
    CurvesFromLevels(m_curves, m_levels, 1, 3);
    LoadControl();
    SelectChannel(m_nChannel);
    ApplyPreview();
}

void C_CurvesDlg::OnDropperClicked(int id) {
    const int old = m_nDropper;
    // A click on the active dropper turns it off. With low active, a click on mid makes mid active
    // and repaints both buttons; a second click on mid sets 0 and repaints only that one.
    m_nDropper = m_nDropper == id ? 0 : id;
    if (QWidget* button = GetDlgItem(id))
        button->update();
    if (old != 0 && old != id)
        if (QWidget* button = GetDlgItem(old))
            button->update();
}

void C_CurvesDlg::OnColorPicked(COLORREF color) {
    const CurvesDropper dropper = m_nDropper == IDC_DROPPER_LOW    ? CurvesDropper::low
                                  : m_nDropper == IDC_DROPPER_MID  ? CurvesDropper::mid
                                  : m_nDropper == IDC_DROPPER_HIGH ? CurvesDropper::high
                                                                   : CurvesDropper::none;
    // LoadControl below refills the control from m_curves, so edits to a channel outside first to
    // last would be lost without this.
    TakeBack();
    int first = 0, last = 0;
    // Returns false when the pick changes nothing, and mode, curves and images then stay as they
    // are. m_levels is not reset here, so one pick builds on those before it.
    if (!ApplyCurvesDropper(m_levels, dropper, color, m_nChannel, first, last))
        return;
    m_nMode = 1;
    SetModeButtons(1);
    // Only the channels from first to last, as reported by the dropper step, are rebuilt.
    CurvesFromLevels(m_curves, m_levels, first, last);
    LoadControl();
    SelectChannel(m_nChannel);
    ApplyPreview();
}

// ---- Presets ----

void C_CurvesDlg::OnOpenPreset() {
    if (!OpenCurvesPreset(this, m_curves))
        return;
    // Loaded curves are shown in freehand mode, and SelectChannel then brings up the Smooth
    // button.
    m_nMode = 0;
    SetModeButtons(0);
    LoadControl();
    SelectChannel(m_nChannel);
    ApplyPreview();
}

void C_CurvesDlg::OnSavePreset() {
    // The curve being edited may be newer in the control than in m_curves, and the preset is
    // written from m_curves.
    TakeBack();
    SaveCurvesPreset(this, m_curves);
}
