/*
 * Runs the gradient dialogs around one or two gradient bars, which hold the stops while they are
 * edited. A bar's change message or a click on the dialog refreshes the number fields and kind
 * buttons from the bar's selection; input in those controls goes into the selected stop or
 * midpoint and redraws the bar. The stop sets and colours must be handed in before OnInitDialog,
 * which loads the bars from them. OnOK reads the bars back into the stop sets, and OnCancel copies
 * the saved values over them.
 */
#include "objects/ui/ObjGradientDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "common/Numbers.h"
#include "common/help/ui/HelpViewer.h"
#include "common/ui/ColorSwatch.h"
#include "common/ui/DialogControls.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SpinSliderCtrl.h"
#include "paint/ui/GradientBarCtrl.h"
#include "paint/ui/GradientGroups.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"
#include "resources/StringTable.h"
#include "resources/ids/GradientEditorIds.h"

namespace {

// On the transparency bar, white is the opacity byte 255 and black the byte 0.
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;

}  // namespace

C_ObjGradientDlgBase::C_ObjGradientDlgBase(UINT templateId, bool withTransparency, QWidget* parent)
    : CDialog(templateId, parent), m_bTransparency(withTransparency) {
    BuildControls();
    OnMessage(UM_GRADIENT_BAR_CHANGED, [this](WPARAM id, LPARAM) -> LRESULT {
        OnBarChanged(static_cast<int>(id));
        return 0;
    });
    // Picking a colour in the swatch also selects the custom kind, so a selected stop takes the
    // new colour at once.
    OnMessage(UM_COLOR_SWATCH_CHANGED, [this](WPARAM, LPARAM) -> LRESULT {
        m_pKinds[2]->update();
        OnKind(2);
        return 0;
    });
}

C_ObjGradientDlgBase::~C_ObjGradientDlgBase() = default;

COLORREF C_ObjGradientDlgBase::GetCustomColor() const {
    return m_pSwatch->GetColor();
}

// The callbacks fetch kind and colours when they are called, not now: the caller's colours arrive
// only after construction.
void C_ObjGradientDlgBase::BuildControls() {
    const GradientColourGroup color = AddGradientColourGroup(
        this,
        m_bTransparency ? QStringLiteral("Gradient Color Settings") : QStringLiteral("Gradient Settings"),
        [this] { return GetCurrentKind(); },
        [this](int kind) {
            return kind == 0 ? GetForeground() : kind == 1 ? GetBackground() : GetCustomColor();
        },
        [this](int kind) { OnKind(kind); }, [this] { OnColorLocation(); });
    m_pKinds = color.kinds.buttons;
    m_pSwatch = color.kinds.swatch;
    m_pColorBar = color.bar;
    m_pColorLocation = color.location;
    // The message handlers are registered on the dialog, while the bar sits in the group box, so
    // the box has to pass its messages on.
    ForwardGradientMessages(color.box, this);

    auto* left = new QVBoxLayout;
    left->addWidget(color.box);
    // Without this half its control pointers stay null, so code shared by both dialogs tests
    // m_bTransparency before using them. OnOpacity and OnTransparencyLocation need no test, as
    // they are connected only here.
    if (m_bTransparency) {
        const GradientTransparencyGroup transparency = AddGradientTransparencyGroup(
            this, QStringLiteral("Gradient Transparency Settings"), [this] { OnOpacity(); },
            [this] { OnTransparencyLocation(); });
        m_pTransparencyBar = transparency.bar;
        m_pOpacity = transparency.opacity;
        m_pOpacitySpin = transparency.opacitySpin;
        m_pTransparencyLocation = transparency.location;
        ForwardGradientMessages(transparency.box, this);
        left->addWidget(transparency.box);
    }

    auto* buttons = AddOkCancelHelpButtons(this, Qt::Vertical, [this] { ShowHelpContext(m_nIDTemplate); });
    auto* side = new QVBoxLayout;
    side->addWidget(buttons);
    side->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(side);
}

bool C_ObjGradientDlgBase::OnInitDialog() {
    // A title id replaces the title set by the derived constructor; 0 leaves that one.
    if (m_nTitleId != 0)
        setWindowTitle(QString::fromStdString(LoadStr(static_cast<UINT>(m_nTitleId))));

    m_pColorBar->SetForeBackColors(m_foreground, m_background);
    if (m_pColorStops)
        m_pColorBar->SetGradient(*m_pColorStops);
    m_pColorBar->SetNotifyParent(true);
    // The dialog starts with the foreground as the colour for new stops and in the swatch. If the
    // bar already has a selected stop, UpdateColorControls then shows that stop's kind instead.
    m_pSwatch->SetColor(m_foreground);
    m_pColorBar->SetNewStopColor(0, m_foreground);
    m_nCurrentKind = 0;
    UpdateColorControls();
    m_pColorBar->Redraw();

    if (m_bTransparency) {
        m_pTransparencyBar->SetForeBackColors(kWhite, kBlack);
        // New transparency stops start as kind 2 in white, which is fully opaque.
        m_pTransparencyBar->SetNewStopColor(2, kWhite);
        if (m_pTransparencyStops)
            m_pTransparencyBar->SetGradient(*m_pTransparencyStops);
        m_pTransparencyBar->SetAllOwnColor();
        m_pTransparencyBar->SetNotifyParent(true);
        // With no selection on this bar, UpdateTransparencyControls starts the opacity and
        // location fields disabled.
        m_pTransparencyBar->ClearSelection();
        m_pOpacitySpin->SetRange(0, 100, true);
        UpdateTransparencyControls();
        m_pTransparencyBar->Redraw();
    }
    return CDialog::OnInitDialog();
}

// A selected stop takes precedence over a selected midpoint. With neither, the location field is
// disabled but keeps its last number.
void C_ObjGradientDlgBase::UpdateColorControls() {
    const C_GradientStopArray& stops = m_pColorBar->GetStops();
    const int stop = m_pColorBar->GetSelectedStop();
    const int midpoint = m_pColorBar->GetSelectedMidpoint();
    if (stop >= 0 && stop < stops.GetCount()) {
        m_pColorLocation->setEnabled(true);
        SetWindowInt(m_pColorLocation, stops.stops[stop].position);
        // Only a custom stop changes the swatch, so the last custom colour survives a visit to a
        // foreground or background stop.
        if (stops.stops[stop].kind == 2)
            m_pSwatch->SetColor(stops.stops[stop].color);
        m_nCurrentKind = stops.stops[stop].kind;
        for (C_GradientKindButton* b : m_pKinds)
            b->update();
    } else if (midpoint >= 0 && midpoint < stops.GetCount()) {
        m_pColorLocation->setEnabled(true);
        SetWindowInt(m_pColorLocation, stops.stops[midpoint].midpoint);
    } else {
        m_pColorLocation->setEnabled(false);
    }
}

void C_ObjGradientDlgBase::UpdateTransparencyControls() {
    if (!m_bTransparency)
        return;
    // Showing a value is no edit of the stop.
    const bool wasUpdating = m_bUpdating;
    // OnOpacity returns while this is set. Otherwise filling the field would write the rounded
    // percent back into the stop.
    m_bUpdating = true;
    const C_GradientStopArray& stops = m_pTransparencyBar->GetStops();
    const int stop = m_pTransparencyBar->GetSelectedStop();
    const int midpoint = m_pTransparencyBar->GetSelectedMidpoint();
    const bool hasStop = stop >= 0 && stop < stops.GetCount();
    const bool hasMidpoint = !hasStop && midpoint >= 0 && midpoint < stops.GetCount();
    m_pOpacity->setEnabled(hasStop);
    m_pOpacitySpin->setEnabled(hasStop);
    m_pTransparencyLocation->setEnabled(hasStop || hasMidpoint);
    if (hasStop) {
        SetWindowInt(m_pTransparencyLocation, stops.stops[stop].position);
        // The three bytes of the grey are equal, so the lowest one is the opacity: 0x404040 gives
        // 64.
        const int opacity = ByteToPercent(static_cast<int>(stops.stops[stop].color & 0xFF));
        m_pOpacitySpin->SetPos(opacity);
        SetWindowInt(m_pOpacity, opacity);
    } else if (hasMidpoint) {
        SetWindowInt(m_pTransparencyLocation, stops.stops[midpoint].midpoint);
    }
    m_bUpdating = wasUpdating;
}

// With a stop selected, its kind and colour change along with the colour for new stops; with none,
// only stops added later are affected.
void C_ObjGradientDlgBase::OnKind(int kind) {
    const COLORREF color = kind == 0 ? m_foreground : kind == 1 ? m_background : m_pSwatch->GetColor();
    m_pColorBar->SetNewStopColor(kind, color);
    C_GradientStopArray& stops = m_pColorBar->GetStops();
    const int stop = m_pColorBar->GetSelectedStop();
    if (stop >= 0 && stop < stops.GetCount()) {
        stops.stops[stop].kind = kind;
        stops.stops[stop].color = color;
        m_pColorBar->Redraw();
    }
    m_nCurrentKind = kind;
    for (C_GradientKindButton* b : m_pKinds)
        b->update();
}

namespace {

// The typed number into the selected stop's position, else the selected
// midpoint; false when neither is selected.
bool WriteLocation(C_GradientBarCtrl* bar, QWidget* edit) {
    C_GradientStopArray& stops = bar->GetStops();
    // Held to 0 to 100, so the cast to BYTE below loses nothing: a typed 300 becomes 100, not 44.
    const int value = std::clamp(GetWindowInt(edit), 0, 100);
    const int stop = bar->GetSelectedStop();
    const int midpoint = bar->GetSelectedMidpoint();
    if (stop >= 0 && stop < stops.GetCount()) {
        stops.stops[stop].position = static_cast<BYTE>(value);
        // A new position can carry the stop past its neighbours. With stops at 20, 50 and 80,
        // typing 60 for the first makes the order 50, 60, 80; the selection has to follow from
        // index 0 to 1 so that further typing reaches the same stop. A midpoint leaves the order
        // alone and needs no sort.
        bar->SortKeepingSelection();
    } else if (midpoint >= 0 && midpoint < stops.GetCount()) {
        stops.stops[midpoint].midpoint = static_cast<BYTE>(value);
    } else {
        return false;
    }
    bar->Redraw();
    return true;
}

}  // namespace

void C_ObjGradientDlgBase::OnColorLocation() {
    WriteLocation(m_pColorBar, m_pColorLocation);
}

void C_ObjGradientDlgBase::OnTransparencyLocation() {
    WriteLocation(m_pTransparencyBar, m_pTransparencyLocation);
}

void C_ObjGradientDlgBase::OnOpacity() {
    if (m_bUpdating)
        return;
    C_GradientStopArray& stops = m_pTransparencyBar->GetStops();
    const int stop = m_pTransparencyBar->GetSelectedStop();
    if (stop < 0 || stop >= stops.GetCount())
        return;
    // The edit has the number the user typed or the spin-slider wrote.
    m_pOpacitySpin->SyncFromBuddy();
    const int b = PercentToByte(std::clamp(m_pOpacitySpin->GetPos(), 0, 100));
    // Spreads the byte over all three channels: 128 becomes 0x808080.
    stops.stops[stop].color = static_cast<COLORREF>(b) * 0x010101u;
    m_pTransparencyBar->Redraw();
}

// Selecting on one bar clears the other, so just one bar has a selection. Both sets of fields are
// then refreshed, because those of the cleared bar have to be disabled.
void C_ObjGradientDlgBase::OnBarChanged(int id) {
    if (m_bTransparency) {
        C_GradientBarCtrl* other = id == IDC_GRADIENT_COLOR_BAR ? m_pTransparencyBar : m_pColorBar;
        other->ClearSelection();
        other->Redraw();
    }
    UpdateColorControls();
    UpdateTransparencyControls();
}

// A left click that reaches the dialog itself drops the selection on both bars.
void C_ObjGradientDlgBase::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_pColorBar->ClearSelection();
        m_pColorBar->Redraw();
        if (m_bTransparency) {
            m_pTransparencyBar->ClearSelection();
            m_pTransparencyBar->Redraw();
        }
        UpdateColorControls();
        UpdateTransparencyControls();
    }
    CDialog::mousePressEvent(event);
}

void C_ObjGradientDlgBase::OnOK() {
    // A location or opacity still being typed counts.
    if (QWidget* focus = focusWidget(); focus && qobject_cast<QLineEdit*>(focus))
        focus->clearFocus();
    // Has to follow the loss of focus above, which can still write a number into the bar's stops.
    if (m_pColorStops)
        m_pColorBar->GetGradient(*m_pColorStops);
    if (m_bTransparency && m_pTransparencyStops)
        m_pTransparencyBar->GetGradient(*m_pTransparencyStops);
    EndDialog(IDOK);
}

// A copy is used only where a stop set was handed in, which is also the condition for the copy
// having been taken.
void C_ObjGradientDlgBase::OnCancel() {
    if (m_pColorStops)
        m_pColorStops->Copy(m_colorCopy);
    if (m_pTransparencyStops)
        m_pTransparencyStops->Copy(m_transparencyCopy);
    CDialog::OnCancel();
}

C_InteriorGradientDlg::C_InteriorGradientDlg(QWidget* parent) : C_ObjGradientDlgBase(IDD, true, parent) {
    setWindowTitle(QStringLiteral("Interior Color Gradient"));
}

// Either stop set may be null; its bar is then neither loaded nor read back.
void C_InteriorGradientDlg::SetGradients(C_GradientStops* colorStops, C_GradientStops* transparencyStops,
                                         COLORREF foreground, COLORREF background) {
    m_pColorStops = colorStops;
    m_pTransparencyStops = transparencyStops;
    if (colorStops)
        m_colorCopy.Copy(*colorStops);
    if (transparencyStops)
        m_transparencyCopy.Copy(*transparencyStops);
    m_foreground = foreground;
    m_background = background;
}

C_GradientSettingsDlg::C_GradientSettingsDlg(QWidget* parent) : C_ObjGradientDlgBase(IDD, false, parent) {
    setWindowTitle(QStringLiteral("Gradient Settings"));
}

// m_pTransparencyStops stays null here, so the shared OnCancel restores the colour stops alone.
void C_GradientSettingsDlg::SetGradient(C_GradientStops* stops, COLORREF foreground, COLORREF background) {
    m_pColorStops = stops;
    if (stops)
        m_colorCopy.Copy(*stops);
    m_foreground = foreground;
    m_background = background;
}
