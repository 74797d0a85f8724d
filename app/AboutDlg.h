#pragma once
// Help > About: a sheet titled "About Quorvista" with the About page (name,
// version, credits) and the agreement text viewer it opens. Modal, user-
// interface thread only.

#include <QWidget>
#include <string>
#include <vector>

#include "platform/ui/Dialog.h"

class QTabWidget;

// The About page (1862). Its first activation hides the sheet's OK button
// and renames the sheet's Cancel button "Close"; later ones change nothing.
// Button 1152 shows the agreement text.
class C_AboutDlg : public QWidget {
public:
    explicit C_AboutDlg(QWidget* parent = nullptr);

    bool OnSetActive();
    void OnReadAgreement();

private:
    int m_bButtonsAdjusted = 0;
};

// The sheet around the About page: OK and Cancel, no Apply.
class C_AboutSheet : public CDialog {
public:
    explicit C_AboutSheet(QWidget* parent = nullptr);

    C_AboutDlg* GetAboutPage() const { return m_pAboutPage; }

protected:
    bool OnInitDialog() override;

private:
    QTabWidget* m_pTabs = nullptr;
    C_AboutDlg* m_pAboutPage = nullptr;  // owned by the tab widget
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
