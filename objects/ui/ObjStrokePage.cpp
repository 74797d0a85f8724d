/*
 * Supplies the outline's part of a paint page: the fill style and paint source for its state, plus
 * a brush choice that the two states share. Everything is read from and written to the sheet's
 * stroke copy, so the object itself stays unchanged until the sheet applies. The brush combo
 * replaces a placeholder in InitExtra, and the methods that use it allow for its absence.
 */
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "objects/ObjectAppearance.h"
#include "objects/ui/ObjPages1.h"
#include "objects/ui/ObjProperties.h"
#include "paint/BrushDefinition.h"
#include "paint/ui/BitmapBrushDlg.h"
#include "paint/ui/BrushComboBox.h"
#include "paint/ui/BrushSettingsDlg.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "resources/ids/ObjectsControls.h"
#include "resources/ids/TextDialogsIds.h"

C_ObjStroke::C_ObjStroke() : C_ObjPaintPage(IDD_OBJ_STROKE, "Outline") {
    // The brush dialogs draw their previews through these; without them the sheet does not open.
    m_previewTip.Create(kObjTipImageSide, kObjTipImageSide, false, nullptr, 0);
    m_previewColour.Create(kObjTipImageSide, kObjTipImageSide, true, nullptr, 0);

    m_brushLabel = new QLabel(QStringLiteral("&Brushes:"), this);
    SetDlgCtrlID(m_brushLabel, IDC_OBJSTROKE_BRUSH_LABEL);
    m_brushLabel->setGeometry(310, 140, 140, 18);
    // Holds the place and the control id that InitExtra needs to attach the brush combo.
    auto* placeholder = new QWidget(this);
    SetDlgCtrlID(placeholder, IDC_OBJSTROKE_BRUSH);
    placeholder->setGeometry(310, 160, 60, 44);
    m_editBrush = new QPushButton(QStringLiteral("Edit brus&h..."), this);
    SetDlgCtrlID(m_editBrush, IDC_OBJSTROKE_EDIT_BRUSH);
    m_editBrush->setGeometry(310, 210, 140, 24);
    m_editBrush->setAutoDefault(false);
    connect(m_editBrush, &QPushButton::clicked, this, [this] { OnEditBrush(); });
    // Bound by control id, so it can be set up before the combo exists.
    SetCommandHandler(this, IDC_OBJSTROKE_BRUSH, CBN_SELCHANGE, [this] { OnBrushChosen(); });
}

C_ObjStroke::~C_ObjStroke() = default;

// Returns a pointer into the stroke copy, which the sheet owns, or null when there is no sheet or
// copy.
C_FillStyle* C_ObjStroke::Style() {
    C_ObjStrokeSettings* copy = m_pSheet ? m_pSheet->GetStrokeCopy() : nullptr;
    if (!copy)
        return nullptr;
    return m_nState != 0 ? &copy->hoverFillStyle : &copy->fillStyle;
}

C_ObjPaintSource* C_ObjStroke::Source() {
    C_ObjStrokeSettings* copy = m_pSheet ? m_pSheet->GetStrokeCopy() : nullptr;
    if (!copy)
        return nullptr;
    return m_nState != 0 ? &copy->hoverSource : &copy->source;
}

int C_ObjStroke::GradientTitleId() const {
    return IDS_OUTLINE_GRADIENT_TITLE;
}

void C_ObjStroke::InitExtra() {
    // The unique_ptr frees the combo if attaching fails; m_brushes is then not set.
    auto combo = std::make_unique<C_BrushComboBox>();
    if (combo->SubclassDlgItem(IDC_OBJSTROKE_BRUSH, this))
        m_brushes = combo.release();  // the page's child from now on
}

void C_ObjStroke::RefreshExtra() {
    C_ObjStrokeSettings* copy = m_pSheet ? m_pSheet->GetStrokeCopy() : nullptr;
    if (m_brushes && copy) {
        // Item 0 shows the outline's own brush.
        m_brushes->CopyBrush(copy->brush);
        m_brushes->SetCurSel(0);
        m_brushes->update();
    }
    // One brush serves both appearances: the hover page leaves it to the normal one.
    const bool normal = m_nState == 0;
    for (QWidget* control : {static_cast<QWidget*>(m_brushLabel), static_cast<QWidget*>(m_brushes),
                             static_cast<QWidget*>(m_editBrush)})
        if (control)
            control->setEnabled(normal);
}

void C_ObjStroke::OnBrushChosen() {
    C_ObjStrokeSettings* copy = m_pSheet ? m_pSheet->GetStrokeCopy() : nullptr;
    // m_bRefreshing keeps a selection made by the program from being taken for the user's choice.
    if (m_bRefreshing || !m_brushes || !copy || m_nState != 0)
        return;
    // The page is marked modified only if the brush could be copied.
    if (!copy->SetBrush(m_brushes->GetSelectedBrush())) {
        FailOutOfMemory();
        return;
    }
    SetModified(TRUE);
}

// The dialog works directly on the brush in the stroke copy. The picture mode picks the dialog:
// nonzero opens the bitmap brush dialog, 0 the settings dialog.
void C_ObjStroke::OnEditBrush() {
    C_ObjStrokeSettings* copy = m_pSheet ? m_pSheet->GetStrokeCopy() : nullptr;
    if (!copy || m_nState != 0 || !HasPreviewImages())
        return;
    int result = IDCANCEL;
    if (copy->brush.GetPictureMode() != 0) {
        C_BitmapBrushDlg dialog(this);
        dialog.SetTarget(&copy->brush, &m_previewTip, &m_previewColour, HID_OBJ_EDIT_BRUSH);
        result = dialog.DoModal();
    } else {
        C_BrushSettingsDlg dialog(this);
        dialog.SetBrush(&copy->brush, &m_previewTip, HID_OBJ_EDIT_BRUSH);
        result = dialog.DoModal();
    }
    if (result != IDOK)
        return;
    SetModified(TRUE);
    // The combo holds its own copy of the brush, so it must be given the edited one again to show
    // the change.
    copy->RenderBrushTip();
    if (m_brushes)
        m_brushes->CopyBrush(copy->brush);
    update();
}
