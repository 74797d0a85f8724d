/*
 * Extends the general paint page to an object's interior by adding a feather field and by choosing
 * which part of the sheet's fill settings is edited. Style and Source return the normal or the
 * hover part according to the page's state, while RefreshExtra and StoreExtra carry the single
 * feather value shared by both.
 */
#include <QLabel>
#include <algorithm>

#include "common/ui/NumericEdit.h"
#include "common/ui/SpinNotify.h"
#include "common/ui/SpinSliderCtrl.h"
#include "objects/ObjectAppearance.h"
#include "objects/ui/ObjPages1.h"
#include "objects/ui/ObjProperties.h"
#include "platform/ui/Window.h"
#include "resources/ids/ObjectsControls.h"

namespace obj_fill_page {
// Used for the control ranges and again when storing, so the two cannot drift apart.
constexpr int kFeatherLimit = 32;
}  // namespace obj_fill_page

C_ObjFill::C_ObjFill() : C_ObjPaintPage(IDD_OBJ_FILL, "Interior") {
    m_featherLabel = new QLabel(QStringLiteral("&Feather:"), this);
    SetDlgCtrlID(m_featherLabel, IDC_OBJFILL_FEATHER_LABEL);
    m_featherLabel->setGeometry(310, 146, 140, 18);
    const SpinEditField field =
        AddSpinEdit(this, IDC_OBJFILL_FEATHER, IDC_OBJFILL_FEATHER_SPIN, [this] { Store(); });
    field.box->move(310, 166);
    m_feather = field.edit;
    m_featherSpin = field.spin;
    m_featherLabel->setBuddy(m_feather);
    m_feather->SetRange(0, obj_fill_page::kFeatherLimit);
    m_featherSpin->SetRange(0, obj_fill_page::kFeatherLimit, true);
    // Also stores when the edit loses focus or Enter is pressed.
    connect(m_feather, &QLineEdit::editingFinished, this, [this] { Store(); });
}

C_ObjFill::~C_ObjFill() = default;

// Returns a pointer into the sheet's copy, or null without a sheet or copy, so callers must check
// it.
C_FillStyle* C_ObjFill::Style() {
    C_ObjFillSettings* copy = m_pSheet ? m_pSheet->GetFillCopy() : nullptr;
    if (!copy)
        return nullptr;
    return m_nState != 0 ? &copy->hoverFillStyle : &copy->fillStyle;
}

// Must choose by the same state as Style, or style and source would come from different
// appearances.
C_ObjPaintSource* C_ObjFill::Source() {
    C_ObjFillSettings* copy = m_pSheet ? m_pSheet->GetFillCopy() : nullptr;
    if (!copy)
        return nullptr;
    return m_nState != 0 ? &copy->hoverSource : &copy->source;
}

void C_ObjFill::RefreshExtra() {
    if (C_ObjFillSettings* copy = m_pSheet ? m_pSheet->GetFillCopy() : nullptr)
        SetWindowInt(m_feather, copy->feather);
    // The feather serves both appearances: the hover page leaves it to the normal one.
    const bool normal = m_nState == 0;
    m_featherLabel->setEnabled(normal);
    m_feather->setEnabled(normal);
    m_featherSpin->setEnabled(normal);
}

// Limits the typed number before storing it: 50 becomes 32 and -3 becomes 0.
void C_ObjFill::StoreExtra() {
    if (C_ObjFillSettings* copy = m_pSheet ? m_pSheet->GetFillCopy() : nullptr)
        copy->feather = std::clamp(GetWindowInt(m_feather), 0, obj_fill_page::kFeatherLimit);
}
