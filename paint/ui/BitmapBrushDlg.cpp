/*
 * Turns changes in paired edits and sliders into direct writes to the target brush, from which the
 * preview is drawn. SetTarget has to come before initialisation, because OnInitDialog copies the
 * brush's values for OnCancel and fills the controls from them. After that each handler writes the
 * brush first, then brings the other controls into line under m_updating so that their signals do
 * not come back as user input. m_thresholdTouched links the threshold handlers and OnAuto to OnOK,
 * which decides from it whether the threshold stays manual.
 */
#include "paint/ui/BitmapBrushDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>

#include "common/Numbers.h"
#include "common/ui/DialogPlacement.h"
#include "paint/BrushDefinition.h"
#include "platform/ui/Window.h"
#include "resources/ids/BrushDialogControls.h"

C_BitmapBrushDlg::C_BitmapBrushDlg(QWidget* parent) : C_BrushDlgBase(IDD_BITMAP_BRUSH, parent) {
    setWindowTitle(QStringLiteral("Bitmap Brush Settings"));
    // Restored on opening by hand; kept when the dialog goes.
    SetKeepPlacement(false);
    auto* grid = new QGridLayout(this);
    AddEdit(grid, 0, "&Density:", IDC_BITMAP_BRUSH_DENSITY, "%");
    AddSlider(grid, 0, IDC_BITMAP_BRUSH_DENSITY_SLIDER, 1, 100);
    QCheckBox* spacing = AddCheck(grid, 1, "&Spacing:", IDC_BITMAP_BRUSH_SPACING_ON);
    // The unit label gets an id of its own so that the spacing switch can hide it together with
    // the edit and slider.
    AddEdit(grid, 1, nullptr, IDC_BITMAP_BRUSH_SPACING, "%", IDC_BITMAP_BRUSH_SPACING_UNIT);
    // Positions are not percentages here: 0 to 200 covers spacings up to 100 in half steps, and
    // 400 stands for (400 - 200) x 4.5 + 100 = 1000.
    AddSlider(grid, 1, IDC_BITMAP_BRUSH_SPACING_SLIDER, 0, 400);
    AddEdit(grid, 2, "S&cale", IDC_BITMAP_BRUSH_SCALE, "%");
    AddSlider(grid, 2, IDC_BITMAP_BRUSH_SCALE_SLIDER, 1, 100);
    QCheckBox* threshold = AddCheck(grid, 3, "&Threshold:", IDC_BITMAP_BRUSH_THRESHOLD_ON);
    AddEdit(grid, 3, nullptr, IDC_BITMAP_BRUSH_THRESHOLD, "%", IDC_BITMAP_BRUSH_THRESHOLD_UNIT);
    AddSlider(grid, 3, IDC_BITMAP_BRUSH_THRESHOLD_SLIDER, 1, 100);
    auto* autoButton = new QPushButton(QStringLiteral("&Auto"), this);
    SetDlgCtrlID(autoButton, IDC_BITMAP_BRUSH_AUTO);
    // A push button in a QDialog is auto-default unless told otherwise, so Enter in an edit could
    // press Auto.
    autoButton->setAutoDefault(false);
    grid->addWidget(autoButton, 4, 3, Qt::AlignRight);
    AddPreviewAndButtons(grid, 5, IDC_BITMAP_BRUSH_PREVIEW, IDC_BITMAP_BRUSH_PREVIEW_NOTE);
    connect(spacing, &QCheckBox::toggled, this, [this](bool on) { OnSpacingSwitch(on); });
    connect(threshold, &QCheckBox::toggled, this, [this](bool on) { OnThresholdSwitch(on); });
    connect(autoButton, &QPushButton::clicked, this, [this] { OnAuto(); });
}

C_BitmapBrushDlg::~C_BitmapBrushDlg() = default;

void C_BitmapBrushDlg::SetTarget(C_BrushDefinition* brush, C_Image* tipImage, C_Image* colourImage,
                                 UINT captionId) {
    m_brush = brush;
    m_tipImage = tipImage;
    m_colourImage = colourImage;
    m_captionId = captionId;
}

bool C_BitmapBrushDlg::OnInitDialog() {
    if (!m_brush || !m_tipImage)
        return C_BrushDlgBase::OnInitDialog();
    // The copy is taken before any control is filled, since from then on changes go straight into
    // the brush.
    m_savedSpacing = m_brush->m_spacing;
    m_savedSpacingOn = m_brush->m_spacingOn;
    m_savedDensity = m_brush->m_density;
    m_savedThresholdManual = m_brush->m_thresholdManual;
    m_savedThreshold = m_brush->m_threshold;
    m_savedScale = m_brush->m_scale;
    RewriteControls();
    // setChecked emits toggled when the state changes, and the guard keeps the switch handlers
    // from writing to the brush or redrawing.
    m_updating = true;
    GetDlgItem<QCheckBox>(IDC_BITMAP_BRUSH_SPACING_ON)->setChecked(m_savedSpacingOn != 0);
    GetDlgItem<QCheckBox>(IDC_BITMAP_BRUSH_THRESHOLD_ON)->setChecked(m_savedThresholdManual != 0);
    m_updating = false;
    // The guarded handlers did not set the visibility, so it is set here for both switches.
    ShowControls({IDC_BITMAP_BRUSH_SPACING, IDC_BITMAP_BRUSH_SPACING_UNIT, IDC_BITMAP_BRUSH_SPACING_SLIDER},
                 m_savedSpacingOn != 0);
    ShowThresholdControls(m_savedThresholdManual != 0);
    SetCaptionFromId(m_captionId);
    RestoreDialogPlacement(this, IDD_BITMAP_BRUSH);
    return true;
}

void C_BitmapBrushDlg::OnOK() {
    // A manual threshold outlives the dialog only when the user set it here.
    if (m_brush)
        m_brush->m_thresholdManual = m_thresholdTouched ? 1 : 0;
    C_BrushDlgBase::OnOK();
}

// Every field the handlers can change is written back, because the brush already carries the edits
// by now.
void C_BitmapBrushDlg::OnCancel() {
    if (m_brush) {
        m_brush->m_spacing = m_savedSpacing;
        m_brush->m_spacingOn = m_savedSpacingOn;
        m_brush->m_density = m_savedDensity;
        m_brush->m_thresholdManual = m_savedThresholdManual;
        m_brush->m_threshold = static_cast<BYTE>(m_savedThreshold);
        m_brush->m_scale = static_cast<BYTE>(m_savedScale);
    }
    C_BrushDlgBase::OnCancel();
}

void C_BitmapBrushDlg::OnDestroy() {
    SaveDialogPlacement(this, IDD_BITMAP_BRUSH);
}

// Reads all the edits whichever one changed, so the threshold and scale pass through their whole
// percentages again. Only the sliders are moved afterwards: rewriting the edits would disturb the
// text being typed, so corrected numbers appear when the edit loses focus.
void C_BitmapBrushDlg::OnEditChanged(int id) {
    if (!m_brush)
        return;
    m_brush->m_spacing = GetEditInt(IDC_BITMAP_BRUSH_SPACING);
    m_brush->m_density = GetEditInt(IDC_BITMAP_BRUSH_DENSITY);
    // The clamp comes before the cast because a byte would wrap: 300 would become 44 instead of
    // 255.
    m_brush->m_threshold =
        static_cast<BYTE>(std::clamp(PercentToByte(GetEditInt(IDC_BITMAP_BRUSH_THRESHOLD)), 0, 255));
    m_brush->m_scale =
        static_cast<BYTE>(std::clamp(PercentToByte(GetEditInt(IDC_BITMAP_BRUSH_SCALE)), 0, 255));
    m_brush->ClampParameters();
    // Without the guard a moved slider would call OnSliderMoved, which rewrites the edits in the
    // middle of typing.
    m_updating = true;
    SetSliderPos(IDC_BITMAP_BRUSH_DENSITY_SLIDER, m_brush->m_density);
    SetSliderPos(IDC_BITMAP_BRUSH_SPACING_SLIDER, SpacingToSliderPos(m_brush->m_spacing));
    SetSliderPos(IDC_BITMAP_BRUSH_SCALE_SLIDER, ByteToPercent(m_brush->m_scale));
    SetSliderPos(IDC_BITMAP_BRUSH_THRESHOLD_SLIDER, ByteToPercent(m_brush->m_threshold));
    m_updating = false;
    if (id == IDC_BITMAP_BRUSH_THRESHOLD) {
        m_thresholdTouched = true;
        RedrawPreviewNow();
    } else {
        InvalidatePreview();
    }
}

// The slider ranges already bound the position, so no clamping is needed here. RewriteControls
// then sets the slider again from the stored value, which can shift it: spacing position 203 gives
// 113.5, stored as 114, and the slider settles at 202.
void C_BitmapBrushDlg::OnSliderMoved(int id, int position) {
    if (!m_brush)
        return;
    switch (id) {
        case IDC_BITMAP_BRUSH_DENSITY_SLIDER:
            m_brush->m_density = position;
            break;
        case IDC_BITMAP_BRUSH_SPACING_SLIDER:
            m_brush->m_spacing = SliderPosToSpacing(position);
            break;
        case IDC_BITMAP_BRUSH_SCALE_SLIDER:
            m_brush->m_scale = static_cast<BYTE>(PercentToByte(position));
            break;
        // The threshold leaves the switch early because its preview is composed at once instead of
        // at the next painting.
        case IDC_BITMAP_BRUSH_THRESHOLD_SLIDER:
            m_brush->m_threshold = static_cast<BYTE>(PercentToByte(position));
            m_thresholdTouched = true;
            RewriteControls();
            RedrawPreviewNow();
            return;
        default:
            return;
    }
    RewriteControls();
    InvalidatePreview();
}

// The guard covers the whole pass, since OnEditChanged would otherwise read edits that still hold
// old values. It is off on return whatever it was before, so a caller that needs it must set it
// afterwards, as OnInitDialog does.
void C_BitmapBrushDlg::RewriteControls() {
    if (!m_brush)
        return;
    m_updating = true;
    SetEditInt(IDC_BITMAP_BRUSH_DENSITY, m_brush->m_density);
    SetEditInt(IDC_BITMAP_BRUSH_SPACING, m_brush->m_spacing);
    SetEditInt(IDC_BITMAP_BRUSH_SCALE, ByteToPercent(m_brush->m_scale));
    SetEditInt(IDC_BITMAP_BRUSH_THRESHOLD, ByteToPercent(m_brush->m_threshold));
    SetSliderPos(IDC_BITMAP_BRUSH_DENSITY_SLIDER, m_brush->m_density);
    SetSliderPos(IDC_BITMAP_BRUSH_SPACING_SLIDER, SpacingToSliderPos(m_brush->m_spacing));
    SetSliderPos(IDC_BITMAP_BRUSH_SCALE_SLIDER, ByteToPercent(m_brush->m_scale));
    SetSliderPos(IDC_BITMAP_BRUSH_THRESHOLD_SLIDER, ByteToPercent(m_brush->m_threshold));
    m_updating = false;
}

void C_BitmapBrushDlg::OnSpacingSwitch(bool on) {
    if (m_updating || !m_brush)
        return;
    // The spacing number itself is kept while the switch is off, so it is still there when the
    // switch goes on again.
    m_brush->m_spacingOn = on ? 1 : 0;
    ShowControls({IDC_BITMAP_BRUSH_SPACING, IDC_BITMAP_BRUSH_SPACING_UNIT, IDC_BITMAP_BRUSH_SPACING_SLIDER},
                 on);
}

void C_BitmapBrushDlg::ShowThresholdControls(bool show) {
    ShowControls(
        {IDC_BITMAP_BRUSH_THRESHOLD, IDC_BITMAP_BRUSH_THRESHOLD_UNIT, IDC_BITMAP_BRUSH_THRESHOLD_SLIDER},
        show);
}

// The switch changes the brush and preview but leaves m_thresholdTouched alone; just the
// threshold's edit and slider set it.
void C_BitmapBrushDlg::OnThresholdSwitch(bool on) {
    if (m_updating || !m_brush)
        return;
    m_brush->m_thresholdManual = on ? 1 : 0;
    ShowThresholdControls(on);
    RedrawPreviewNow();
}

void C_BitmapBrushDlg::OnAuto() {
    if (!m_brush)
        return;
    // The redraw without a manual threshold finds the picture's own level.
    m_brush->m_thresholdManual = 0;
    // Has to compose immediately, as m_tipLevel is read right after; marking the preview stale
    // would leave an earlier level there.
    RedrawPreviewNow();
    m_brush->m_thresholdManual = 1;
    // A level of 0 is raised to 1, the lowest position of the threshold slider.
    m_brush->m_threshold = std::max<BYTE>(m_brush->m_tipLevel, 1);
    RewriteControls();
    // Cleared so that OnOK returns the brush to its automatic threshold unless the user changes
    // the value again.
    m_thresholdTouched = false;
}

// The returned percentage feeds the note under the preview, and 100 leaves that note empty, which
// also suits the case with nothing to draw.
int C_BitmapBrushDlg::DrawPreviewItem(CDC* dc, const RECT& rect) {
    if (!m_brush || !m_tipImage)
        return 100;
    const std::int32_t manual = m_brush->m_thresholdManual;
    m_brush->DrawPreviewWithThreshold(*m_tipImage, m_colourImage, dc, rect, manual != 0, true,
                                      m_brush->m_threshold);
    int drawnSide = 0, percent = 100;
    m_brush->GetPreviewFit(rect, drawnSide, percent);
    return percent;
}
