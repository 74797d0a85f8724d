/*
 * Edits the brightness, contrast, use and shadow settings of one appearance of an object, in the
 * copy held by the property sheet. The state passed to SetSheet picks the normal or the hover
 * fields, and both FillControls and ReadBack reach them through AdjustmentFieldsOf. FillControls
 * loads the controls when the page becomes active; a later change of a control ends in ReadBack,
 * which writes all four values back. The m_bRefreshing flag keeps the first direction from setting
 * off the second.
 */
#include <QGridLayout>
#include <QPushButton>

#include "common/ui/ThumbSlider.h"
#include "objects/ObjectAppearance.h"
#include "objects/ui/ObjPages2.h"
#include "objects/ui/ObjPages2Controls.h"
#include "objects/ui/ObjProperties.h"
#include "resources/ids/ObjectsControls.h"

using namespace obj_pages2;

namespace obj_adjustments_page {

// Grey: the three channels are equal, so the blue-green-red order of a COLORREF does not matter
// here.
constexpr COLORREF kSliderColor = 0xC0C0C0;
constexpr int kAdjustMin = -100;
constexpr int kAdjustMax = 100;

// The four fields of one state.
struct AdjustmentFields {
    BOOL* use;
    BOOL* adjustShadow;
    std::int32_t* brightness;
    std::int32_t* contrast;
};

// Returns pointers into the record, not copies, so a write through them changes the sheet's data
// directly. Any state other than 0 gives the hover fields.
AdjustmentFields AdjustmentFieldsOf(C_ObjAdjustments& record, int state) {
    if (state == 0)
        return {&record.use, &record.adjustShadow, &record.brightness, &record.contrast};
    return {&record.hoverUse, &record.hoverAdjustShadow, &record.hoverBrightness, &record.hoverContrast};
}

}  // namespace obj_adjustments_page

using namespace obj_adjustments_page;

C_ObjAdjustmentsPage::C_ObjAdjustmentsPage() : C_ObjPage(IDD_OBJ_ADJUSTMENTS) {
    setWindowTitle(QStringLiteral("Adjustments"));
    auto change = [this] { ReadBack(); };
    m_pUse = AddPageButton<QCheckBox>(this, IDC_OBJ_ADJUSTMENTS_USE, "Use &Adjustments", change);
    m_pAdjustShadow =
        AddPageButton<QCheckBox>(this, IDC_OBJ_ADJUSTMENTS_ADJUST_SHADOW, "Adjust &Shadow", change);

    // Creates a slider and its edit and stores both in the members passed by reference. The edits
    // must exist before the labels below are made, because each label takes its edit as the target
    // of its shortcut key.
    auto addPair = [this](int sliderId, int editId, C_ThumbSlider*& slider, C_SliderIntEdit*& edit) {
        slider = new C_ThumbSlider(this);
        SetDlgCtrlID(slider, sliderId);
        slider->setFixedSize(200, 24);
        slider->SetRange(kAdjustMin, kAdjustMax);
        slider->SetThumbColor(kSliderColor);
        edit = new C_SliderIntEdit(this);
        SetDlgCtrlID(edit, editId);
        edit->setFixedWidth(50);
        slider->SetLinkedEdit(edit);
        edit->SetSlider(slider);
    };
    addPair(IDC_OBJ_ADJUSTMENTS_BRIGHTNESS, IDC_OBJ_ADJUSTMENTS_BRIGHTNESS_EDIT, m_pBrightness,
            m_pBrightnessEdit);
    addPair(IDC_OBJ_ADJUSTMENTS_CONTRAST, IDC_OBJ_ADJUSTMENTS_CONTRAST_EDIT, m_pContrast, m_pContrastEdit);

    // A slider moved by the mouse reports here and its edit follows; typing
    // in an edit moves its slider, which reports here too: the edit being
    // typed in is left as it is.
    OnMessage(WM_HSCROLL, [this](WPARAM, LPARAM lParam) -> LRESULT {
        auto* slider = reinterpret_cast<C_ThumbSlider*>(lParam);
        C_SliderIntEdit* edit = slider == m_pBrightness ? m_pBrightnessEdit
                                : slider == m_pContrast ? m_pContrastEdit
                                                        : nullptr;
        if (edit == nullptr)
            return 0;
        // Qt sets the modified flag when the user types. Typing 40 moves the slider to 40; its
        // report finds the flag set, clears it and leaves the text and cursor alone. Dragging on
        // to 25 then finds the flag clear and 40 in the edit, so the edit is set to 25. An empty
        // edit is filled even if its value compares equal to the position.
        if (edit->isModified())
            edit->setModified(false);
        else if (edit->GetValue() != slider->GetPos() || edit->text().isEmpty())
            edit->SetValue(slider->GetPos());
        ReadBack();
        return 0;
    });

    auto* resetBrightness = AddPageButton<QPushButton>(this, IDC_OBJ_ADJUSTMENTS_RESET_BRIGHTNESS, "&Reset",
                                                       [this] { OnReset(m_pBrightness); });
    auto* resetContrast = AddPageButton<QPushButton>(this, IDC_OBJ_ADJUSTMENTS_RESET_CONTRAST, "Rese&t",
                                                     [this] { OnReset(m_pContrast); });
    // Keeps Enter in an edit from pressing a Reset button, which Qt would otherwise allow in a
    // dialog.
    resetBrightness->setAutoDefault(false);
    resetContrast->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_pUse, 0, 0, 1, 4);
    grid->addWidget(AddPageLabel(this, "&Brightness:", m_pBrightnessEdit), 1, 0);
    grid->addWidget(m_pBrightness, 1, 1);
    grid->addWidget(m_pBrightnessEdit, 1, 2);
    grid->addWidget(resetBrightness, 1, 3);
    grid->addWidget(AddPageLabel(this, "&Contrast:", m_pContrastEdit), 2, 0);
    grid->addWidget(m_pContrast, 2, 1);
    grid->addWidget(m_pContrastEdit, 2, 2);
    grid->addWidget(resetContrast, 2, 3);
    grid->addWidget(m_pAdjustShadow, 3, 0, 1, 4);
    grid->setRowStretch(4, 1);
}

C_ObjAdjustmentsPage::~C_ObjAdjustmentsPage() = default;

void C_ObjAdjustmentsPage::SetSheet(C_ObjProperties* sheet, int state) {
    C_ObjPage::SetSheet(sheet, state);
    if (state != 0)
        setWindowTitle(QStringLiteral("Hover adjustments"));
}

BOOL C_ObjAdjustmentsPage::OnSetActive() {
    const BOOL result = CPropertyPage::OnSetActive();
    FillControls();
    if (m_pSheet != nullptr)
        m_pSheet->OnPageActivated(this);
    return result;
}

void C_ObjAdjustmentsPage::FillControls() {
    if (m_pSheet == nullptr)
        return;
    const AdjustmentFields fields = AdjustmentFieldsOf(*m_pSheet->GetAdjustmentsCopy(), m_nState);
    // A change reported while the controls are being filled must not reach the record: ReadBack
    // stores all four controls at once and would overwrite fields not yet shown with old control
    // values.
    m_bRefreshing = true;
    m_pUse->setChecked(*fields.use != 0);
    m_pAdjustShadow->setChecked(*fields.adjustShadow != 0);
    m_pBrightness->SetPos(*fields.brightness);
    m_pContrast->SetPos(*fields.contrast);
    m_bRefreshing = false;
}

void C_ObjAdjustmentsPage::ReadBack() {
    if (m_bRefreshing || m_pSheet == nullptr)
        return;
    const AdjustmentFields fields = AdjustmentFieldsOf(*m_pSheet->GetAdjustmentsCopy(), m_nState);
    *fields.use = m_pUse->isChecked() ? TRUE : FALSE;
    *fields.adjustShadow = m_pAdjustShadow->isChecked() ? TRUE : FALSE;
    *fields.brightness = m_pBrightness->GetPos();
    *fields.contrast = m_pContrast->GetPos();
    SetModified(TRUE);
}

// Zero is the middle of the slider range. ReadBack is called directly, so the record is updated
// whether or not SetPos reports the move.
void C_ObjAdjustmentsPage::OnReset(C_ThumbSlider* slider) {
    slider->SetPos(0);
    ReadBack();
}
