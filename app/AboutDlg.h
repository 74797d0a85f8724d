#pragma once
// Help > About: a sheet titled "About Quorvista" with the About page (name,
// version, credits) and the agreement text viewer it opens. Modal, user-
// interface thread only.

#include <string>

#include "platform/ui/Dialog.h"
#include "platform/ui/PropertySheet.h"

// The About page (1862). Its first activation hides the sheet's OK button
// and renames the sheet's Cancel button "Close"; later ones change nothing.
// Button 1152 shows the agreement text.
class C_AboutDlg : public CPropertyPage {
public:
    C_AboutDlg();

    BOOL OnSetActive() override;
    void OnReadAgreement();

private:
    int m_bButtonsAdjusted = 0;
};

// The sheet around the About page: OK and Cancel, no Apply; it opens on the About page.
class C_AboutSheet : public CPropertySheet {
public:
    explicit C_AboutSheet(QWidget* parent = nullptr);

    C_AboutDlg* GetAboutPage() { return &m_aboutPage; }

private:
    C_AboutDlg m_aboutPage;
};

// "End User License Agreement" (2577): shows its lines, each ended by CR LF,
// in a read-only multi-line edit (1264); Close ends it.
class C_AgreementTextDlg : public CDialog {
public:
    explicit C_AgreementTextDlg(QWidget* parent = nullptr);

    // The lines up to the first null entry (null: no lines). Not copied:
    // the list must outlive the dialog's initialisation.
    void SetLines(const char* const* lines) { m_pLines = lines; }
    // The joined text given to the edit (the edit itself shows plain line breaks).
    const std::string& GetText() const { return m_strText; }

protected:
    bool OnInitDialog() override;

private:
    const char* const* m_pLines = nullptr;
    std::string m_strText;
};

// The program's built-in agreement text, a null-terminated list of lines.
const char* const* GetAgreementText();

// Builds and runs the About sheet; the dialog's result.
int ShowAboutBox(QWidget* parent);
