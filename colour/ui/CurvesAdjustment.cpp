/*
 * Edits the four tone curves of the active layer's adjustment set, one channel at a time.
 * LoadFromLayer copies the set into m_curves, the curve control works on the curve at m_nChannel,
 * and its change message runs WriteToLayer, which takes that curve back, writes all four to the
 * layer and applies them. SelectChannel begins by taking the control's curve back, so code that
 * has replaced m_curves must call LoadControl first, or the control's old curve would overwrite
 * the new one. The control takes part only once OnInitialUpdate has put it in place.
 */
#include "colour/ui/CurvesAdjustment.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "colour/ui/ToneDialogParts.h"
#include "common/Settings.h"
#include "common/ui/ColorButton.h"
#include "common/ui/DrawingHelpers.h"
#include "document/layers/LayerProps.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Window.h"
#include "resources/Bitmaps.h"

namespace {

// The last curves file, and the prompts of the curves files.

// The form's layout in pixels.
constexpr int kLeft = 6;
constexpr int kCurveTop = 50;
constexpr int kCurveSize = 128;
// 6 + 128 + 8 puts this column at x = 142, 8 pixels right of the curve.
constexpr int kSideColumn = kLeft + kCurveSize + 8;

// A bitmap that is null or not valid leaves the button as it was, without a picture.
void SetIcon(QAbstractButton* button, const std::unique_ptr<CBitmap>& bitmap) {
    if (bitmap && bitmap->IsValid())
        button->setIcon(QPixmap::fromImage(bitmap->GetImage()));
}

QPushButton* MakeButton(QWidget* page, int id, const QString& text, int x, int y, int width) {
    auto* button = new QPushButton(text, page);
    SetDlgCtrlID(button, id);
    button->setGeometry(x, y, width, 22);
    return button;
}

}  // namespace

C_CurvesAdjustment::C_CurvesAdjustment(QWidget* parent)
    : C_LayerAdjView(parent), m_pCurve(std::make_unique<C_CurveGraphCtrl>()) {
    SetTemplate(IDD);
    SetAdjustmentIndex(IDD);
    m_pCurve->SetShowOption(1);
    AddEnableCheck("Use Curves Adjustment");
    // The form's controls; the channel buttons and the curve control are put
    // in place of theirs at the initial update.
    for (int channel = 0; channel < 4; ++channel) {
        auto* button = new QWidget(this);
        SetDlgCtrlID(button, kChannelIds[channel]);
        button->setGeometry(kLeft + channel * 24, 28, 20, 18);
        // The click is bound to the control id and not to the widget, so the handler can be set
        // before the colour button takes over the id.
        SetCommandHandler(this, kChannelIds[channel], BN_CLICKED,
                          [this, channel] { SelectChannel(channel); });
    }
    auto* slot = new QWidget(this);
    SetDlgCtrlID(slot, IDC_CURVES_ADJ_CURVE);
    slot->setGeometry(kLeft, kCurveTop, kCurveSize, kCurveSize);
    m_pPoints = new QRadioButton(this);
    SetDlgCtrlID(m_pPoints, IDC_CURVES_ADJ_POINTS_MODE);
    m_pPoints->setGeometry(kSideColumn, kCurveTop, 40, 24);
    m_pFreehand = new QRadioButton(this);
    SetDlgCtrlID(m_pFreehand, IDC_CURVES_ADJ_FREEHAND_MODE);
    m_pFreehand->setGeometry(kSideColumn, kCurveTop + 26, 40, 24);
    auto* modes = new QButtonGroup(this);
    modes->addButton(m_pPoints);
    modes->addButton(m_pFreehand);
    m_pSmooth =
        MakeButton(this, IDC_CURVES_ADJ_SMOOTH, QStringLiteral("Smooth"), kSideColumn, kCurveTop + 54, 60);
    m_pLoad = MakeButton(this, IDC_CURVES_ADJ_LOAD, QString(), kSideColumn, kCurveTop + 80, 24);
    m_pSave = MakeButton(this, IDC_CURVES_ADJ_SAVE, QString(), kSideColumn + 28, kCurveTop + 80, 24);
    AddResetButton(kSideColumn, kCurveTop + 106);
    const int readouts = kCurveTop + kCurveSize + 6;
    auto* inputLabel = new QLabel(QStringLiteral("Input:"), this);
    inputLabel->setGeometry(kLeft, readouts, 40, 20);
    auto* input = new QLineEdit(this);
    SetDlgCtrlID(input, IDC_CURVES_ADJ_INPUT);
    input->setReadOnly(true);
    input->setGeometry(kLeft + 40, readouts, 40, 20);
    auto* outputLabel = new QLabel(QStringLiteral("Output:"), this);
    outputLabel->setGeometry(kLeft + 88, readouts, 48, 20);
    auto* output = new QLineEdit(this);
    SetDlgCtrlID(output, IDC_CURVES_ADJ_OUTPUT);
    output->setReadOnly(true);
    output->setGeometry(kLeft + 136, readouts, 40, 20);

    // Gives the page usable curves before a layer has been read; they stay in use while there is
    // no active layer.
    for (CurveState& curve : m_curves)
        SetNeutralCurve(curve);

    // Qt emits clicked for the user's clicks but not for setChecked, so the setChecked calls in
    // OnInitialUpdate and OnLoadSettings do not run the mode change.
    QObject::connect(m_pPoints, &QRadioButton::clicked, this, [this] { OnModeClicked(); });
    QObject::connect(m_pFreehand, &QRadioButton::clicked, this, [this] { OnModeClicked(); });
    QObject::connect(m_pSmooth, &QPushButton::clicked, this, [this] { OnSmooth(); });
    QObject::connect(m_pLoad, &QPushButton::clicked, this, [this] { OnLoadSettings(); });
    QObject::connect(m_pSave, &QPushButton::clicked, this, [this] { OnSaveSettings(); });
    SetMessageHandler(this, kCurveNotify, [this](WPARAM wParam, LPARAM) -> LRESULT {
        if (static_cast<int>(wParam) == IDC_CURVES_ADJ_CURVE)
            WriteToLayer();
        return 0;
    });
    SetMessageHandler(this, WM_DRAWITEM, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        // Requests for other controls, or for the curve before it is in place, are answered with 0
        // as not drawn.
        if (static_cast<int>(wParam) != IDC_CURVES_ADJ_CURVE || !m_bCurvePlaced)
            return 0;
        m_pCurve->Draw(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return 1;
    });
}

// Defined here because the header only declares CBitmap, and the unique_ptr members need the full
// type to delete it.
C_CurvesAdjustment::~C_CurvesAdjustment() = default;

// The page is made without a parent, so Qt does not delete it until the caller gives it one.
C_LayerAdjView* C_CurvesAdjustment::CreateObject() {
    return new C_CurvesAdjustment;
}

void C_CurvesAdjustment::OnInitialUpdate() {
    C_LayerAdjView::OnInitialUpdate();
    // The base's part runs at each call, but the pictures, buttons and curve control are put in
    // place only once.
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    m_bitmaps[2] = LoadSysColorBitmap(IDB_OPEN);
    m_bitmaps[3] = LoadSysColorBitmap(IDB_SAVE);
    SetIcon(m_pLoad, m_bitmaps[2]);
    SetIcon(m_pSave, m_bitmaps[3]);
    for (int channel = 0; channel < 4; ++channel) {
        auto button = std::make_unique<C_ColorButton>();
        // If the form has no such control, the new button is deleted here and its m_pChannel entry
        // stays null, which SelectChannel allows for.
        if (!button->SubclassDlgItem(kChannelIds[channel], this))
            continue;
        button->SetColor(kChannelColors[channel]);
        m_pChannel[channel] = button.release();  // the dialog's now
    }
    m_bCurvePlaced = m_pCurve->SubclassDlgItem(IDC_CURVES_ADJ_CURVE, this);
    m_bitmaps[0] = LoadSysColorBitmap(IDB_POINTS_MODE);
    m_bitmaps[1] = LoadSysColorBitmap(IDB_FREEHAND_MODE);
    SetIcon(m_pPoints, m_bitmaps[0]);
    SetIcon(m_pFreehand, m_bitmaps[1]);
    (m_mode == 1 ? m_pPoints : m_pFreehand)->setChecked(true);
    m_pSmooth->setVisible(m_mode == 0);
}

// LoadFromLayer has to come first: it also refills the control, so the take-back in SelectChannel
// returns the layer's curve and not the one shown before.
void C_CurvesAdjustment::UpdateEnableCheck() {
    C_LayerAdjView::UpdateEnableCheck();
    LoadFromLayer();
    SelectChannel(m_nChannel);
}

void C_CurvesAdjustment::LoadFromLayer() {
    C_LayerProps* props = ActiveProps();
    // Without an active layer the curves in the page are kept as they are.
    if (props == nullptr)
        return;
    const int set = GetAdjustmentSet();
    for (int channel = 0; channel < 4; ++channel) {
        CurveState& curve = m_curves[channel];
        std::memcpy(curve.table, props->GetCurveTable(set, channel), kCurveLevels);
        // The layer has one table for each channel, so both tables of the curve start out equal.
        std::memcpy(curve.freehandTable, props->GetCurveTable(set, channel), kCurveLevels);
        // Never more points than the lists hold; a short or disordered list
        // is rebuilt from the table where the curve is used.
        const int count = std::clamp(props->GetCurvePointCount(set, channel), 0, kMaxCurvePoints);
        const CurvePoint* points = props->GetCurvePoints(set, channel);
        curve.pointCount = count;
        for (int i = 0; i < count; ++i)
            curve.points[i] = POINT{points[i].x, points[i].y};
        curve.dirty = 1;
    }
    LoadControl();
}

void C_CurvesAdjustment::LoadControl() {
    if (m_bCurvePlaced)
        m_pCurve->SetCurve(m_mode, m_curves[m_nChannel], kCurveNotify);
}

void C_CurvesAdjustment::TakeBack() {
    if (m_bCurvePlaced)
        m_pCurve->GetCurve(m_curves[m_nChannel]);
}

void C_CurvesAdjustment::WriteToLayer() {
    C_LayerProps* props = ActiveProps();
    if (props == nullptr)
        return;
    // The other three curves are already current in m_curves; only the one in the control can be
    // newer.
    TakeBack();
    const int set = GetAdjustmentSet();
    for (int channel = 0; channel < 4; ++channel) {
        const CurveState& curve = m_curves[channel];
        std::memcpy(props->GetCurveTable(set, channel), curve.table, kCurveLevels);
        // Limits the count to the size of the lists, so the loop below cannot run past either end.
        const int count = std::clamp(static_cast<int>(curve.pointCount), 0, kMaxCurvePoints);
        props->SetCurvePointCount(set, channel, count);
        CurvePoint* points = props->GetCurvePoints(set, channel);
        for (int i = 0; i < count; ++i)
            points[i] = CurvePoint{curve.points[i].x, curve.points[i].y};
    }
    ApplyToLayer();
}

// Expects a channel from 0 to 3; it is used as an index unchecked. Calling it with the current
// channel reloads the control in the present mode.
void C_CurvesAdjustment::SelectChannel(int channel) {
    for (int i = 0; i < 4; ++i)
        if (m_pChannel[i])
            m_pChannel[i]->SetCheck(i == channel);
    // Must run before m_nChannel changes, or the curve of the old channel would be stored in the
    // new one.
    TakeBack();
    m_nChannel = channel;
    m_pSmooth->setVisible(m_mode == 0);
    // Channel 0 is drawn in black, not in the light grey of its button.
    if (m_bCurvePlaced)
        m_pCurve->SetCurveColor(channel == 0 ? 0 : kChannelColors[channel]);
    LoadControl();
}

void C_CurvesAdjustment::OnModeClicked() {
    const int mode = m_pPoints->isChecked() ? 1 : 0;
    if (mode == m_mode)
        return;
    // The curves are synchronised under the mode they were edited in, so m_mode changes only
    // afterwards. The control synchronises its own curve too, because WriteToLayer and
    // SelectChannel copy it over the one in m_curves.
    for (CurveState& curve : m_curves)
        SyncCurveState(m_mode, curve);
    if (m_bCurvePlaced)
        m_pCurve->SyncPoints();
    WriteToLayer();
    m_mode = mode;
    SelectChannel(m_nChannel);
}

void C_CurvesAdjustment::OnSmooth() {
    if (m_bCurvePlaced)
        m_pCurve->Smooth();
    WriteToLayer();
}

void C_CurvesAdjustment::OnLoadSettings() {
    if (!OpenCurvesPreset(this, m_curves))
        return;
    // Loaded curves are shown in freehand mode, whichever mode was set before.
    m_mode = 0;
    m_pFreehand->setChecked(true);
    LoadControl();
    SelectChannel(m_nChannel);
    WriteToLayer();
}

void C_CurvesAdjustment::OnSaveSettings() {
    // Brings in the control's latest edits, so that the file matches what is shown.
    TakeBack();
    SaveCurvesPreset(this, m_curves);
}
