// The application's printer: the records the print road and page setup share.
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Window.h"

void CWinApp::UpdatePrinterSelection(BOOL noDefaultPrinter) {
    if (!m_hDevNames) {
        CPrintDialog dialog(TRUE);
        dialog.GetDefaults();
        m_hDevNames = std::move(dialog.m_pd.hDevNames);
        m_hDevMode = std::move(dialog.m_pd.hDevMode);
        return;
    }
    // A printer the user chose stays chosen; the default is followed.
    if (noDefaultPrinter || !(m_hDevNames->wDefault & DN_DEFAULTPRN))
        return;
    CPrintDialog dialog(TRUE);
    dialog.GetDefaults();
    const DevNamesBlock* current = dialog.m_pd.hDevNames.get();
    if (!current) {
        m_hDevNames.reset();
        m_hDevMode.reset();
    } else if (current->driver != m_hDevNames->driver || current->device != m_hDevNames->device ||
               current->output != m_hDevNames->output) {
        m_hDevNames = std::move(dialog.m_pd.hDevNames);
        m_hDevMode = std::move(dialog.m_pd.hDevMode);
    }
}

void CWinApp::SelectPrinter(HDevNames names, HDevMode mode, BOOL freeOld) {
    // The records are owned here alone, so the old ones go either way; a
    // caller keeping them holds copies.
    (void)freeOld;
    m_hDevNames = std::move(names);
    m_hDevMode = std::move(mode);
}

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLG_* pd) {
    UpdatePrinterSelection(FALSE);
    if (!m_hDevNames)
        return FALSE;
    pd->hDevNames = CopyDevNames(m_hDevNames.get());
    pd->hDevMode = CopyDevMode(m_hDevMode.get());
    return TRUE;
}

int CWinApp::DoPrintDialog(CPrintDialog* dialog) {
    UpdatePrinterSelection(FALSE);
    dialog->m_pd.hDevNames = CopyDevNames(m_hDevNames.get());
    dialog->m_pd.hDevMode = CopyDevMode(m_hDevMode.get());
    int result = dialog->DoModal();
    while (result != IDOK && result != IDCANCEL) {
        switch (CommDlgExtendedError()) {
            case PDERR_PRINTERNOTFOUND:
            case PDERR_DNDMMISMATCH:
            case PDERR_DEFAULTDIFFERENT:
                // Records the dialog refused: again from the default printer.
                dialog->m_pd.hDevNames.reset();
                dialog->m_pd.hDevMode.reset();
                result = dialog->DoModal();
                break;
            default:
                return result;
        }
    }
    // Cancel too: the dialog may have changed the records before.
    m_hDevNames = std::move(dialog->m_pd.hDevNames);
    m_hDevMode = std::move(dialog->m_pd.hDevMode);
    dialog->m_pd.hDevNames = CopyDevNames(m_hDevNames.get());
    dialog->m_pd.hDevMode = CopyDevMode(m_hDevMode.get());
    return result;
}

void CWinApp::OnFilePrintSetup() {
    CPrintDialog dialog(TRUE, CPrintDialog::kStandardFlags, AfxGetMainWnd());
    DoPrintDialog(&dialog);
}
