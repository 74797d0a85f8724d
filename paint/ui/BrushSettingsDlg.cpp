/*
 * Builds the controls for a computed brush and keeps the edit fields, the sliders, the shape
 * diagram and the preview in step with it. An edit, a slider move or a message from the diagram
 * first changes the brush, and then the other views are refreshed from the brush, which is the
 * single source of the values. SetBrush has to come before the dialog opens, because OnInitDialog
 * fills the controls and saves the values for Cancel.
 */
#include "paint/ui/BrushSettingsDlg.h"

#include <QCheckBox>
#include <QGridLayout>

#include "common/ui/DialogPlacement.h"
#include "paint/BrushDefinition.h"
#include "paint/ui/BrushPreviewCtrl.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "resources/ids/BrushDialogControls.h"

C_BrushSettingsDlg::C_BrushSettingsDlg(QWidget* parent) : C_BrushDlgBase(IDD_BRUSH_SETTINGS, parent) {
    setWindowTitle(QStringLiteral("Brush Settings"));
    // The position is restored on opening but not kept on closing.
    SetKeepPlacement(false);
    auto* grid = new QGridLayout(this);
    AddEdit(grid, 0, "Wide diameter:", IDC_BRUSH_DIAMETER, "pixels");
    AddSlider(grid, 0, IDC_BRUSH_DIAMETER_SLIDER, 1, 200);
    AddEdit(grid, 1, "Edge opacity:", IDC_BRUSH_HARDNESS, "%");
    AddSlider(grid, 1, IDC_BRUSH_HARDNESS_SLIDER, 0, 100);
    AddEdit(grid, 2, "Density:", IDC_BRUSH_DENSITY, "%");
    AddSlider(grid, 2, IDC_BRUSH_DENSITY_SLIDER, 1, 100);
    QCheckBox* spacing = AddCheck(grid, 3, "Spacing:", IDC_BRUSH_SPACING_ON);
    AddEdit(grid, 3, nullptr, IDC_BRUSH_SPACING, "%", IDC_BRUSH_SPACING_UNIT);
    AddSlider(grid, 3, IDC_BRUSH_SPACING_SLIDER, 0, 400);
    AddEdit(grid, 4, "Angle:", IDC_BRUSH_ANGLE, "deg.");
    AddEdit(grid, 5, "Roundness:", IDC_BRUSH_ROUNDNESS, "%");
    m_shape = new C_BrushPreviewCtrl(this);
    SetDlgCtrlID(m_shape, IDC_BRUSH_SHAPE);
    m_shape->setFixedSize(120, 120);
    // Rows 4 to 6 of column 3, beside the angle and roundness fields; the preview starts at row 7.
    grid->addWidget(m_shape, 4, 3, 3, 1);
    AddPreviewAndButtons(grid, 7, IDC_BRUSH_PREVIEW, IDC_BRUSH_PREVIEW_NOTE);
    connect(spacing, &QCheckBox::toggled, this, [this](bool on) { OnSpacingSwitch(on); });
    // The diagram reports each drag step.
    OnMessage(UM_BRUSH_PREVIEW_CHANGED, [this](WPARAM, LPARAM) {
        // The diagram has already changed the brush, so only the views are refreshed here, the
        // diagram among them.
        RewriteControls();
        InvalidatePreview();
        m_shape->update();
        return 0;
    });
}

C_BrushSettingsDlg::~C_BrushSettingsDlg() = default;

void C_BrushSettingsDlg::SetBrush(C_BrushDefinition* brush, C_Image* tipImage, UINT captionId) {
    // Only remembers the arguments. A call while the dialog is open would make Cancel write the
    // former brush's values into the new one.
    m_brush = brush;
    m_tipImage = tipImage;
    m_captionId = captionId;
}

bool C_BrushSettingsDlg::OnInitDialog() {
    if (!m_brush || !m_tipImage)
        return C_BrushDlgBase::OnInitDialog();
    // Covers the fields that the edits, sliders, check box and diagram change. A further editable
    // field has to be saved here and put back in OnCancel.
    m_savedDiameter = m_brush->m_diameter;
    m_savedHardness = m_brush->m_hardness;
    m_savedAngle = m_brush->m_angle;
    m_savedRoundness = m_brush->m_roundness;
    m_savedSpacing = m_brush->m_spacing;
    m_savedDensity = m_brush->m_density;
    m_savedSpacingOn = m_brush->m_spacingOn;
    RewriteControls();
    // setChecked emits toggled when the state changes; the flag makes OnSpacingSwitch return, so
    // opening the dialog does not write to the brush.
    m_updating = true;
    GetDlgItem<QCheckBox>(IDC_BRUSH_SPACING_ON)->setChecked(m_savedSpacingOn != 0);
    m_updating = false;
    // Needed because OnSpacingSwitch, which otherwise shows or hides these controls, was just kept
    // from running.
    ShowControls({IDC_BRUSH_SPACING, IDC_BRUSH_SPACING_UNIT, IDC_BRUSH_SPACING_SLIDER},
                 m_savedSpacingOn != 0);
    SetCaptionFromId(m_captionId);
    RestoreDialogPlacement(this, IDD_BRUSH_SETTINGS);
    // Until this call the diagram has no brush and draws nothing.
    m_shape->SetBrush(m_brush, m_tipImage);
    return true;
}

void C_BrushSettingsDlg::OnCancel() {
    if (m_brush) {
        m_brush->m_diameter = m_savedDiameter;
        m_brush->m_hardness = m_savedHardness;
        m_brush->m_angle = m_savedAngle;
        m_brush->m_roundness = m_savedRoundness;
        m_brush->m_spacing = m_savedSpacing;
        m_brush->m_spacingOn = m_savedSpacingOn;
        m_brush->m_density = m_savedDensity;
    }
    C_BrushDlgBase::OnCancel();
}

void C_BrushSettingsDlg::OnEditChanged(int) {
    if (!m_brush)
        return;
    // All fields are read again whichever one was edited. The spacing switch is a check box, so
    // its present value is passed back unchanged.
    m_brush->SetShape(GetEditInt(IDC_BRUSH_DIAMETER), GetEditInt(IDC_BRUSH_HARDNESS), m_brush->m_spacingOn,
                      GetEditInt(IDC_BRUSH_SPACING), GetEditInt(IDC_BRUSH_ANGLE),
                      GetEditInt(IDC_BRUSH_ROUNDNESS), GetEditInt(IDC_BRUSH_DENSITY));
    m_updating = true;
    // The sliders take their positions from the brush and so show what SetShape stored, while the
    // edit fields stay as the user typed them.
    SetSliderPos(IDC_BRUSH_DIAMETER_SLIDER, m_brush->m_diameter);
    SetSliderPos(IDC_BRUSH_HARDNESS_SLIDER, m_brush->m_hardness);
    SetSliderPos(IDC_BRUSH_DENSITY_SLIDER, m_brush->m_density);
    SetSliderPos(IDC_BRUSH_SPACING_SLIDER, SpacingToSliderPos(m_brush->m_spacing));
    m_updating = false;
    InvalidatePreview();
    m_shape->update();
}

void C_BrushSettingsDlg::OnSliderMoved(int id, int position) {
    if (!m_brush)
        return;
    switch (id) {
        case IDC_BRUSH_DIAMETER_SLIDER:
            m_brush->m_diameter = position;
            break;
        case IDC_BRUSH_HARDNESS_SLIDER:
            m_brush->m_hardness = position;
            break;
        case IDC_BRUSH_DENSITY_SLIDER:
            m_brush->m_density = position;
            break;
        case IDC_BRUSH_SPACING_SLIDER:
            m_brush->m_spacing = SliderPosToSpacing(position);
            break;
        default:
            // An unknown slider id leaves the brush and the views alone.
            return;
    }
    RewriteControls();
    InvalidatePreview();
    m_shape->update();
}

void C_BrushSettingsDlg::RewriteControls() {
    if (!m_brush)
        return;
    // The flag ends as false, not as its former value, so a caller that needs it raised must raise
    // it after this call, as OnInitDialog does.
    m_updating = true;
    SetEditInt(IDC_BRUSH_DIAMETER, m_brush->m_diameter);
    SetEditInt(IDC_BRUSH_HARDNESS, m_brush->m_hardness);
    SetEditInt(IDC_BRUSH_DENSITY, m_brush->m_density);
    SetEditInt(IDC_BRUSH_SPACING, m_brush->m_spacing);
    SetEditInt(IDC_BRUSH_ANGLE, m_brush->m_angle);
    SetEditInt(IDC_BRUSH_ROUNDNESS, m_brush->m_roundness);
    SetSliderPos(IDC_BRUSH_DIAMETER_SLIDER, m_brush->m_diameter);
    SetSliderPos(IDC_BRUSH_HARDNESS_SLIDER, m_brush->m_hardness);
    SetSliderPos(IDC_BRUSH_DENSITY_SLIDER, m_brush->m_density);
    SetSliderPos(IDC_BRUSH_SPACING_SLIDER, SpacingToSliderPos(m_brush->m_spacing));
    m_updating = false;
}

void C_BrushSettingsDlg::OnSpacingSwitch(bool on) {
    if (m_updating || !m_brush)
        return;
    m_brush->m_spacingOn = on ? 1 : 0;
    ShowControls({IDC_BRUSH_SPACING, IDC_BRUSH_SPACING_UNIT, IDC_BRUSH_SPACING_SLIDER}, on);
}

int C_BrushSettingsDlg::DrawPreviewItem(CDC* dc, const RECT& rect) {
    // Without a brush or an image nothing is drawn and the result is a fixed 100.
    return m_brush && m_tipImage ? m_brush->DrawPreview(*m_tipImage, dc, rect) : 100;
}
