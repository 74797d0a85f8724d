/*
 * Edits a layer's blend curves through a working copy that sits between the layer and two curve
 * controls. Data flows from the layer into the working copy (LoadSet), from there into the control
 * for the selected channel (LoadControl), and back the same way (TakeBack, then StoreSet). Each
 * control holds one channel at a time, so its curve has to be taken back before the channel
 * changes. Changes reported by a control, resets, smoothing and mode switches all end in StoreSet,
 * which redraws the image only while the layer's blend curves are on.
 */
#include "document/ui/LayerBlendCurves.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <cstring>
#include <memory>

#include "common/ui/ColorButton.h"
#include "document/LayeredImage.h"
#include "document/layers/LayerProps.h"
#include "document/ui/CurveGraphFactory.h"
#include "document/ui/LayerPagesSupport.h"
#include "platform/ui/Window.h"
#include "resources/Bitmaps.h"

namespace {

// Indexed by channel. The grey of entry 0 is for the button only: SelectChannel gives the graph
// colour 0 for that channel instead.
constexpr COLORREF kChannelColors[4] = {RGB(192, 192, 192), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
constexpr const char* kGroupTitles[2] = {"This Layer", "Underlying Layers"};
constexpr int kResetIds[2] = {IDC_RESET_THIS, IDC_RESET_UNDER};
constexpr int kSmoothIds[2] = {IDC_SMOOTH_THIS, IDC_SMOOTH_UNDER};
constexpr int kCurveIds[2] = {IDC_CURVE_THIS, IDC_CURVE_UNDER};

// The form's layout in pixels: two groups side by side, the mode buttons and
// read-outs below them.
constexpr int kGroupWidth = 150;
constexpr int kGroupHeight = 208;
constexpr int kCurveSize = 128;

}  // namespace

C_LayerBlendCurves::C_LayerBlendCurves(QWidget* parent) : CView(parent) {
    SetDlgCtrlID(this, static_cast<int>(IDD));
    for (int set = 0; set < 2; ++set) {
        // Set 0 starts at 4 and set 1 at 4 + 156 = 160, so the groups span 4..154 and 160..310,
        // within the minimum width of 316 set below.
        const int left = 4 + set * (kGroupWidth + 6);
        auto* group = new QGroupBox(QString::fromUtf8(kGroupTitles[set]), this);
        group->setGeometry(left, 2, kGroupWidth, kGroupHeight);
        // The controls are the page's own children (the curve controls talk
        // to their parent), drawn over the group.
        for (int channel = 0; channel < 4; ++channel) {
            auto* button = new C_ColorButton(this);
            button->SetColor(kChannelColors[channel]);
            button->setGeometry(left + 10 + channel * 24, 22, 20, 18);
            m_pChannel[set][channel] = button;
        }
        // Stands for the curve graph until the initial update puts it in place.
        auto* slot = new QWidget(this);
        // The id is what OnInitialUpdate looks up to attach the curve control, and the same id
        // later tells the two controls apart in the notify and draw handlers.
        SetDlgCtrlID(slot, kCurveIds[set]);
        slot->setGeometry(left + 11, 46, kCurveSize, kCurveSize);
        m_pReset[set] = new QPushButton(QStringLiteral("Reset"), this);
        SetDlgCtrlID(m_pReset[set], kResetIds[set]);
        m_pReset[set]->setGeometry(left + 10, 180, 62, 22);
        m_pSmooth[set] = new QPushButton(QStringLiteral("Smooth"), this);
        SetDlgCtrlID(m_pSmooth[set], kSmoothIds[set]);
        m_pSmooth[set]->setGeometry(left + 78, 180, 62, 22);
        QObject::connect(m_pReset[set], &QPushButton::clicked, this, [this, set] { OnReset(set); });
        QObject::connect(m_pSmooth[set], &QPushButton::clicked, this, [this, set] { OnSmooth(set); });
        // Puts the group box at the bottom of the stacking order so that it can't cover its
        // sibling controls.
        group->lower();
    }
    const int bottom = kGroupHeight + 8;
    m_pPoints = new QRadioButton(this);
    SetDlgCtrlID(m_pPoints, IDC_BLEND_POINTS_MODE);
    m_pPoints->setGeometry(6, bottom, 40, 24);
    m_pFreehand = new QRadioButton(this);
    SetDlgCtrlID(m_pFreehand, IDC_BLEND_FREEHAND_MODE);
    m_pFreehand->setGeometry(48, bottom, 40, 24);
    auto* modes = new QButtonGroup(this);
    modes->addButton(m_pPoints);
    modes->addButton(m_pFreehand);
    // The clicked signal comes from the user only, so the setChecked calls in OnInitialUpdate
    // don't start a conversion. It also fires for a button that is already checked, which
    // OnModeClicked filters out.
    QObject::connect(m_pPoints, &QRadioButton::clicked, this, [this] { OnModeClicked(); });
    QObject::connect(m_pFreehand, &QRadioButton::clicked, this, [this] { OnModeClicked(); });
    auto* inputLabel = new QLabel(QStringLiteral("Input:"), this);
    inputLabel->setGeometry(96, bottom + 2, 40, 20);
    m_pInput = new QLineEdit(this);
    SetDlgCtrlID(m_pInput, IDC_BLEND_INPUT);
    m_pInput->setReadOnly(true);
    m_pInput->setGeometry(136, bottom + 2, 48, 20);
    auto* outputLabel = new QLabel(QStringLiteral("Output:"), this);
    outputLabel->setGeometry(194, bottom + 2, 48, 20);
    m_pOutput = new QLineEdit(this);
    SetDlgCtrlID(m_pOutput, IDC_BLEND_OUTPUT);
    m_pOutput->setReadOnly(true);
    m_pOutput->setGeometry(244, bottom + 2, 48, 20);
    setMinimumSize(2 * kGroupWidth + 16, bottom + 30);

    // Gives the working copy valid curves before the first load, since LoadSet leaves it untouched
    // when there is no active layer.
    for (auto& set : m_curves)
        for (CurveState& curve : set)
            SetNeutralCurve(curve);

    for (int set = 0; set < 2; ++set)
        for (int channel = 0; channel < 4; ++channel)
            SetCommandHandler(this, kChannelIds[set][channel], BN_CLICKED,
                              [this, set, channel] { SelectChannel(set, channel); });
    // wParam carries the id of the control that changed; an id other than IDC_CURVE_UNDER counts
    // as set 0.
    SetMessageHandler(this, kCurveNotify, [this](WPARAM wParam, LPARAM) -> LRESULT {
        StoreSet(static_cast<int>(wParam) == IDC_CURVE_UNDER ? 1 : 0);
        return 0;
    });
    // The curve controls are drawn through their parent: the request is passed to the control with
    // that id. The result is 0 for another id or for a control that was not put in place, 1 once
    // drawn.
    SetMessageHandler(this, WM_DRAWITEM, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        const int id = static_cast<int>(wParam);
        C_CurveGraph* curve = id == IDC_CURVE_THIS    ? m_pCurve[0]
                              : id == IDC_CURVE_UNDER ? m_pCurve[1]
                                                      : nullptr;
        if (curve == nullptr)
            return 0;
        curve->Draw(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return 1;
    });
}

C_LayerBlendCurves::~C_LayerBlendCurves() = default;

void C_LayerBlendCurves::OnInitialUpdate() {
    CView::OnInitialUpdate();
    if (!m_bControlsPlaced) {
        // Set before the attempt, so a later initial update neither attaches a second control nor
        // retries one that failed.
        m_bControlsPlaced = true;
        for (int set = 0; set < 2; ++set) {
            // The unique_ptr deletes the control if it can't be attached. The set's pointer then
            // stays null, which the other methods check before they use it.
            std::unique_ptr<C_CurveGraph> curve(CreateCurveGraph());
            if (curve == nullptr || !curve->SubclassDlgItem(kCurveIds[set], this))
                continue;
            curve->SetShowOption(1);
            m_pCurve[set] = curve.release();  // the page's now
        }
    }
    m_pPoints->setIcon(QPixmap::fromImage(BitmapResourceImage(IDB_POINTS_MODE)));
    m_pFreehand->setIcon(QPixmap::fromImage(BitmapResourceImage(IDB_FREEHAND_MODE)));
    m_pPoints->setChecked(m_mode == 1);
    m_pFreehand->setChecked(m_mode != 1);
    for (QPushButton* smooth : m_pSmooth)
        smooth->setVisible(m_mode == 0);
    // The command handlers registered in the constructor are keyed by these ids, which the buttons
    // receive only here.
    for (int set = 0; set < 2; ++set)
        for (int channel = 0; channel < 4; ++channel)
            SetDlgCtrlID(m_pChannel[set][channel], kChannelIds[set][channel]);
}

C_LayerProps* C_LayerBlendCurves::ActiveProps() const {
    C_LayeredImage* image = layerpages::ActiveImage();
    return image ? image->GetActiveLayerProps() : nullptr;
}

// Reads all four channels, then refreshes the control as well. Without that last step the TakeBack
// in the next SelectChannel would overwrite the freshly loaded channel with the control's old
// curve.
void C_LayerBlendCurves::LoadSet(int set) {
    C_LayerProps* props = ActiveProps();
    if (props == nullptr)
        return;
    for (int channel = 0; channel < 4; ++channel) {
        CurveState& curve = m_curves[set][channel];
        std::memcpy(curve.table, props->m_blendCurveTables[set][channel], kCurveLevels);
        std::memcpy(curve.freehandTable, props->m_blendCurveTables[set][channel], kCurveLevels);
        curve.pointCount = props->m_blendCurveCounts[set][channel];
        for (int i = 0; i < kCurveStatePoints; ++i)
            curve.points[i] = POINT{props->m_blendCurvePoints[set][channel][i].x,
                                    props->m_blendCurvePoints[set][channel][i].y};
        // Marks the curve for ConvertMode, which skips curves that are not dirty.
        curve.dirty = 1;
    }
    LoadControl(set);
}

// Hands the selected channel to the control in the current mode, along with the message that leads
// back to StoreSet.
void C_LayerBlendCurves::LoadControl(int set) {
    if (m_pCurve[set] == nullptr)
        return;
    const CurveState& curve = m_curves[set][m_channel[set]];
    m_pCurve[set]->SetCurve(m_mode, curve.dirty, curve.table, curve.freehandTable, curve.pointCount,
                            curve.points, kCurveNotify);
}

// Overwrites the selected channel's working copy with the control's curve, so it must run while
// m_channel still names the channel the control was loaded with.
void C_LayerBlendCurves::TakeBack(int set) {
    if (m_pCurve[set] == nullptr)
        return;
    CurveState& curve = m_curves[set][m_channel[set]];
    int count = 0;
    curve.dirty = m_pCurve[set]->GetCurve(curve.table, curve.freehandTable, &count, curve.points);
    curve.pointCount = count;
}

// Order matters here: the old channel is taken back, then the index moves, then the new channel is
// loaded. Calling it with the channel already selected is useful too, as it reapplies the mode,
// colour and button states.
void C_LayerBlendCurves::SelectChannel(int set, int channel) {
    if (ActiveProps() == nullptr)
        return;
    for (int i = 0; i < 4; ++i)
        m_pChannel[set][i]->SetCheck(i == channel);
    TakeBack(set);
    m_channel[set] = channel;
    for (QPushButton* smooth : m_pSmooth)
        smooth->setVisible(m_mode == 0);
    if (m_pCurve[set])
        m_pCurve[set]->SetCurveColor(channel == 0 ? 0 : kChannelColors[channel]);
    LoadControl(set);
}

// Writes all four channels, not just the selected one, after fetching the control's latest curve.
void C_LayerBlendCurves::StoreSet(int set) {
    C_LayerProps* props = ActiveProps();
    if (props == nullptr)
        return;
    TakeBack(set);
    for (int channel = 0; channel < 4; ++channel) {
        const CurveState& curve = m_curves[set][channel];
        std::memcpy(props->m_blendCurveTables[set][channel], curve.table, kCurveLevels);
        props->m_blendCurveCounts[set][channel] = curve.pointCount;
        for (int i = 0; i < kMaxCurvePoints; ++i)
            props->m_blendCurvePoints[set][channel][i] = CurvePoint{curve.points[i].x, curve.points[i].y};
    }
    // Runs even when the curves are off, so the layer's derived state follows the stored tables;
    // only the redraw below depends on the switch.
    props->UpdateBlendIfState();
    if (props->m_blendCurvesOn == 1) {
        C_LayeredImage* image = layerpages::ActiveImage();
        // Refresh returns at once while this is set, so a refresh set off by the redraw can't
        // reload the curves in the middle of storing.
        m_bStoring = true;
        image->RedrawSelection(FALSE);
        image->InvalidateActiveLayer(nullptr);
        m_bStoring = false;
    }
}

// The layer itself is reset first and the page reloaded from it. Storing first would write the old
// curves back. The closing StoreSet brings the derived state and the image up to date.
void C_LayerBlendCurves::OnReset(int set) {
    C_LayerProps* props = ActiveProps();
    if (props == nullptr)
        return;
    props->ResetBlendCurves(set);
    LoadSet(set);
    SelectChannel(set, m_channel[set]);
    StoreSet(set);
}

// Affects only the channel held by the control; StoreSet then takes the result back into the
// working copy and the layer.
void C_LayerBlendCurves::OnSmooth(int set) {
    if (ActiveProps() == nullptr)
        return;
    if (m_pCurve[set])
        m_pCurve[set]->Smooth();
    StoreSet(set);
}

// Brings tables and points into step under the mode being left, so m_mode must still be the old
// one when this is called.
void C_LayerBlendCurves::ConvertMode(int oldMode) {
    for (auto& set : m_curves)
        for (CurveState& curve : set)
            if (curve.dirty)
                SyncCurve(oldMode, curve.dirty, curve.table, curve.freehandTable, curve.pointCount,
                          curve.points);
    // The controls need their own conversion: StoreSet takes the selected channels back from them,
    // replacing what the loop above made of those two curves.
    for (C_CurveGraph* curve : m_pCurve)
        if (curve)
            curve->SyncPoints();
    StoreSet(0);
    StoreSet(1);
}

void C_LayerBlendCurves::OnModeClicked() {
    const int mode = m_pPoints->isChecked() ? 1 : 0;
    if (mode == m_mode)
        return;
    // With no layer there is nothing to convert or store, so only the mode is kept for the next
    // load.
    if (ActiveProps() == nullptr) {
        m_mode = mode;
        return;
    }
    ConvertMode(m_mode);
    m_mode = mode;
    // Reselecting the current channels reloads both controls in the new mode and shows or hides
    // the Smooth buttons.
    SelectChannel(0, m_channel[0]);
    SelectChannel(1, m_channel[1]);
}

void C_LayerBlendCurves::Refresh() {
    if (m_bStoring)
        return;
    // Both sets are loaded before either channel is reselected, so the take-back inside
    // SelectChannel only returns what was just loaded.
    LoadSet(0);
    LoadSet(1);
    SelectChannel(0, m_channel[0]);
    SelectChannel(1, m_channel[1]);
}

void C_LayerBlendCurves::OnDraw(CDC* dc) {
    layerpages::DrawClientEdge(this, dc);
}
