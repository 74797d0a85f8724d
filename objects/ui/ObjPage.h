#pragma once
// What every page of the object property sheet (C_ObjProperties) shares: the
// sheet it belongs to, the state it edits (0 the normal appearance, 1 the
// hover one) and a change mark that the sheet's pending flag follows.
// User-interface thread only.

#include <string>

#include "platform/Win32Types.h"
#include "platform/ui/PropertySheet.h"

class C_ObjProperties;

class C_ObjPage : public CPropertyPage {
public:
    explicit C_ObjPage(UINT templateId, std::string caption = {});
    ~C_ObjPage() override;

    // The sheet (observed) and the state; told before the sheet adds the page.
    virtual void SetSheet(C_ObjProperties* sheet, int state);
    int GetState() const { return m_nState; }
    // The library page's SetModified, and the sheet's pending flag the same.
    void SetModified(BOOL changed = TRUE) override;

protected:
    C_ObjProperties* m_pSheet = nullptr;
    int m_nState = 0;
    // Set while a page fills its controls, so that their change signals
    // write nothing back.
    bool m_bRefreshing = false;
};
