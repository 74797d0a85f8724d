// The Styles dialog run from the colour bar's style and texture buttons, and
// the renumbering of libraries and gradients it follows while it is open.
#include "app/MainFrame.h"
#include "paint/ui/StylesDlg.h"
#include "platform/ui/MessageBox.h"

void CMainFrame::ShowStylesDialog(BOOL foreground) {
    COLORREF fore = 0;
    COLORREF back = 0;
    GetCurrentColors(fore, back);
    C_StylesDlg dialog(this);
    dialog.SetStyles(foreground ? 1 : 0, GetWorkingFillStyles(), &fore, &back);
    m_pStylesDlg = &dialog;
    EnableMarquee(0);
    const int result = dialog.DoModal();
    EnableMarquee(1);
    m_pStylesDlg = nullptr;
    if (result == IDOK)
        SetDrawingColors(fore, back);
    InvalidateStyleButtons();
}

void CMainFrame::StylesDialogPatternsChanged(int mode, int index) {
    if (m_pStylesDlg != nullptr)
        m_pStylesDlg->OnPatternsChanged(mode, index);
    InvalidateStyleButtons();
}

void CMainFrame::StylesDialogTexturesChanged(int mode, int index) {
    if (m_pStylesDlg != nullptr)
        m_pStylesDlg->OnTexturesChanged(mode, index);
    InvalidateStyleButtons();
}

void CMainFrame::StylesDialogGradientsChanged() {
    if (m_pStylesDlg != nullptr)
        m_pStylesDlg->RestoreStyles();
    InvalidateStyleButtons();
}
