/*
 * Lets the user edit the drop shadow in the sheet's shadow copy, with one page instance for the
 * normal appearance and one for hover. FillControls carries the record into the controls, and
 * ReadBack carries the controls into the record, repaints the preview and marks the page modified.
 * A mouse action on the preview goes the same way: it fills the distance fields and then calls
 * ReadBack. Both instances share one record, so each refills its controls whenever it becomes
 * active.
 */
#include <QGridLayout>
#include <QVBoxLayout>

#include "common/Numbers.h"
#include "common/ui/ColorSwatch.h"
#include "common/ui/EffectPreviewWnd.h"
#include "common/ui/ShadowSchematic.h"
#include "objects/ObjectAppearance.h"
#include "objects/ui/ObjPages2.h"
#include "objects/ui/ObjPages2Controls.h"
#include "objects/ui/ObjProperties.h"
#include "resources/ids/ObjectsControls.h"

using namespace obj_pages2;

C_ObjShadowPage::C_ObjShadowPage() : C_ObjPage(IDD_OBJ_SHADOW) {
    setWindowTitle(QStringLiteral("Shadow"));
    // Creating the image can fail. Prepare asks IsPreviewValid before the sheet may open, and
    // DrawPreview tests the image again.
    m_preview.CreateGrey(kPreviewSide, kPreviewSide);

    // The controls share one handler, since ReadBack reads all the fields of its state at once.
    auto change = [this] { ReadBack(); };
    m_pUse = AddPageButton<QCheckBox>(this, IDC_OBJ_SHADOW_USE, "&Drop shadow", change);
    const SpinEditField horizontal =
        AddPageSpin(this, IDC_OBJ_SHADOW_HORIZONTAL, IDC_OBJ_SHADOW_HORIZONTAL_SPIN, -100, 100, change);
    const SpinEditField vertical =
        AddPageSpin(this, IDC_OBJ_SHADOW_VERTICAL, IDC_OBJ_SHADOW_VERTICAL_SPIN, -100, 100, change);
    const SpinEditField opacity =
        AddPageSpin(this, IDC_OBJ_SHADOW_OPACITY, IDC_OBJ_SHADOW_OPACITY_SPIN, 1, 100, change);
    const SpinEditField blur =
        AddPageSpin(this, IDC_OBJ_SHADOW_BLUR, IDC_OBJ_SHADOW_BLUR_SPIN, 0, 16, change);
    m_pHorizontal = horizontal.edit;
    m_pHorizontalSpin = horizontal.spin;
    m_pVertical = vertical.edit;
    m_pVerticalSpin = vertical.spin;
    m_pOpacity = opacity.edit;
    m_pOpacitySpin = opacity.spin;
    m_pBlur = blur.edit;
    m_pBlurSpin = blur.spin;

    m_pColor = new C_ColorSwatchCtrl(this);
    SetDlgCtrlID(m_pColor, IDC_OBJ_SHADOW_COLOR);
    m_pColor->setFixedSize(40, 20);
    OnMessage(UM_COLOR_SWATCH_CHANGED, [this](WPARAM, LPARAM) -> LRESULT {
        ReadBack();
        return 0;
    });

    m_pPreview = new C_EffectPreviewWnd(this);
    SetDlgCtrlID(m_pPreview, IDC_OBJ_SHADOW_PREVIEW);
    m_pPreview->setFixedSize(kPreviewSide, kPreviewSide);
    // Draws only when the message carries the preview's control id.
    OnMessage(WM_DRAWITEM, [this](WPARAM, LPARAM lParam) -> LRESULT {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (item != nullptr && static_cast<int>(item->CtlID) == IDC_OBJ_SHADOW_PREVIEW)
            DrawPreview(item->pDC);
        return TRUE;
    });
    OnMessage(UM_PREVIEW_PAD_MOUSE,
              [this](WPARAM wParam, LPARAM lParam) { return OnPreviewMouse(wParam, lParam); });
    m_pHint = AddPageLabel(this, "Click&drag to change settings");
    m_pHint->setTextFormat(Qt::PlainText);
    SetDlgCtrlID(m_pHint, IDC_OBJ_SHADOW_HINT);

    auto* grid = new QGridLayout;
    int row = 0;
    grid->addWidget(m_pUse, row++, 0, 1, 2);
    // The check box takes row 0, the loop fills rows 1 to 4 and the colour lands in row 5. The
    // array points at the local field structs, which are still alive while it is used.
    const std::pair<const char*, const SpinEditField*> rows[] = {{"&Horizontal:", &horizontal},
                                                                 {"&Vertical:", &vertical},
                                                                 {"&Opacity %:", &opacity},
                                                                 {"&Blur:", &blur}};
    for (const auto& [text, field] : rows) {
        grid->addWidget(AddPageLabel(this, text, field->edit), row, 0);
        grid->addWidget(field->box, row++, 1);
    }
    grid->addWidget(AddPageLabel(this, "Color:", m_pColor), row, 0);
    grid->addWidget(m_pColor, row++, 1);
    auto* column = new QVBoxLayout;
    column->addWidget(m_pPreview, 0, Qt::AlignHCenter);
    column->addWidget(m_pHint);
    column->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(column);
}

C_ObjShadowPage::~C_ObjShadowPage() = default;

void C_ObjShadowPage::SetSheet(C_ObjProperties* sheet, int state) {
    C_ObjPage::SetSheet(sheet, state);
    if (state != 0) {
        // Distances, blur and the use flag serve both appearances.
        setWindowTitle(QStringLiteral("Hover shadow"));
        // The disabled fields still show the shared values. Opacity and colour stay enabled
        // because the record holds separate hover values for them.
        for (QWidget* control :
             std::initializer_list<QWidget*>{m_pUse, m_pHorizontal, m_pHorizontalSpin, m_pVertical,
                                             m_pVerticalSpin, m_pBlur, m_pBlurSpin})
            control->setEnabled(false);
        m_pHint->hide();
    }
}

BOOL C_ObjShadowPage::OnSetActive() {
    const BOOL result = CPropertyPage::OnSetActive();
    // Refilling each time keeps the two pages in step: a blur changed from 3 to 8 on the normal
    // page reads 8 when the hover page opens.
    FillControls();
    if (m_pSheet != nullptr)
        m_pSheet->OnPageActivated(this);
    return result;
}

void C_ObjShadowPage::FillControls() {
    if (m_pSheet == nullptr)
        return;
    const C_ObjShadow& shadow = *m_pSheet->GetShadowCopy();
    // Setting a control can raise its change signal. Without this flag ReadBack could run halfway
    // through and write controls not yet filled over the record.
    m_bRefreshing = true;
    m_pUse->setChecked(shadow.use != 0);
    SetWindowInt(m_pHorizontal, shadow.horizontalDistance);
    SetWindowInt(m_pVertical, shadow.verticalDistance);
    // The record holds opacity as a byte and the field shows a percentage; ReadBack converts the
    // other way.
    SetWindowInt(m_pOpacity, ByteToPercent(m_nState == 0 ? shadow.opacity : shadow.hoverOpacity));
    SetWindowInt(m_pBlur, shadow.blurRadius);
    m_pColor->SetColor(m_nState == 0 ? shadow.color : static_cast<COLORREF>(shadow.reserved));
    m_bRefreshing = false;
    m_pPreview->update();
}

// Each state writes only what it owns. The hover page stores its colour and opacity and leaves the
// shared fields alone.
void C_ObjShadowPage::ReadBack() {
    if (m_bRefreshing || m_pSheet == nullptr)
        return;
    C_ObjShadow& shadow = *m_pSheet->GetShadowCopy();
    if (m_nState == 0) {
        shadow.use = m_pUse->isChecked() ? TRUE : FALSE;
        shadow.horizontalDistance = GetWindowInt(m_pHorizontal);
        shadow.verticalDistance = GetWindowInt(m_pVertical);
        shadow.opacity = PercentToByte(GetWindowInt(m_pOpacity));
        shadow.blurRadius = GetWindowInt(m_pBlur);
        shadow.color = m_pColor->GetColor();
    } else {
        // The hover colour is kept in the record's last field, unused for painting.
        shadow.reserved = static_cast<std::int32_t>(m_pColor->GetColor());
        shadow.hoverOpacity = PercentToByte(GetWindowInt(m_pOpacity));
    }
    m_pPreview->update();
    SetModified(TRUE);
}

void C_ObjShadowPage::DrawPreview(CDC* dc) {
    if (!m_preview.IsValid() || m_pSheet == nullptr)
        return;
    const C_ObjShadow& shadow = *m_pSheet->GetShadowCopy();
    // The schematic depends on the two distances only, so changes of colour, opacity or blur do
    // not alter it.
    DrawShadowSchematic(m_preview, shadow.horizontalDistance, shadow.verticalDistance);
    m_preview.DrawInWindow(m_pPreview, dc);
}

// Turns a mouse position in the preview into shadow distances. The hover page ignores the mouse
// because the distances belong to the normal page, and a position that ShadowDistancesAt rejects
// changes nothing.
LRESULT C_ObjShadowPage::OnPreviewMouse(WPARAM wParam, LPARAM lParam) {
    if (m_nState != 0 || m_pSheet == nullptr)
        return 0;
    int dx = 0;
    int dy = 0;
    // wParam is unsigned, so it passes through the signed LPARAM before it becomes an int. A
    // horizontal position of -5, left of the preview, thus arrives as -5.
    if (!ShadowDistancesAt(static_cast<int>(static_cast<LPARAM>(wParam)), static_cast<int>(lParam),
                           m_pPreview->width(), m_pPreview->height(), dx, dy))
        return 0;
    SetWindowInt(m_pHorizontal, dx);
    SetWindowInt(m_pVertical, dy);
    // Stores the new distances through the same path as typed ones, which also repaints the
    // preview.
    ReadBack();
    return 0;
}
