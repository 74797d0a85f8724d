/*
 * Ties a page to its sheet: SetSheet stores sheet and state, and SetModified passes each change
 * mark on once a sheet is set.
 */
#include "objects/ui/ObjPage.h"

#include <utility>

#include "objects/ui/ObjProperties.h"

C_ObjPage::C_ObjPage(UINT templateId, std::string caption) : CPropertyPage(templateId, std::move(caption)) {}

C_ObjPage::~C_ObjPage() = default;

void C_ObjPage::SetSheet(C_ObjProperties* sheet, int state) {
    m_pSheet = sheet;
    m_nState = state;
}

void C_ObjPage::SetModified(BOOL changed) {
    CPropertyPage::SetModified(changed);
    if (m_pSheet != nullptr)
        m_pSheet->SetPendingChanges(changed);
}
