// CQuorvistApp: page setup. The dialogs run on the application's printer and
// leave the printer chosen in them as the application's.
#include "app/QuorvistApp.h"
#include "app/ui/PageSetupPreviewDlg.h"
#include "browser/ui/CatalogPageSetupDlg.h"
#include "document/LayeredImage.h"
#include "image/Image.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PageSetupDialog.h"
#include "platform/ui/Printing.h"
#include "platform/ui/Window.h"
#include "view/ImageDoc.h"

void CQuorvistApp::PageSetupForImage(C_LayeredImage* image) {
    if (!image)
        return;
    C_PageSetupPreviewDlg dialog(PSD_MARGINS, nullptr);
    C_Image flattened;
    // As the window shows it, without the mask overlay: what printing puts on paper.
    if (!image->ComposeView(flattened, TRUE, nullptr, 1, FALSE, TRUE, TRUE)) {
        ShowOutOfMemoryMessage();
        return;
    }
    auto* document = dynamic_cast<CKZRDoc*>(image->GetDocument());
    dialog.SetImage(document, &flattened, &image->GetPrintAreas(), image->GetSelectedPrintArea());
    RunPageSetup(&dialog);
}

int CQuorvistApp::RunPageSetup(CPageSetupDialog* dialog) {
    UpdatePrinterSelection(FALSE);
    PAGESETUPDLG_& psd = dialog->m_psd;
    psd.hDevNames = std::move(m_hDevNames);
    psd.hDevMode = std::move(m_hDevMode);
    int answer = 0;
    for (;;) {
        answer = dialog->DoModal();
        if (answer == IDOK || answer == IDCANCEL)
            break;
        const DWORD error = CommDlgExtendedError();
        // A queue that has gone is refused as not found: dropped like the
        // others, else Page Setup could never open again.
        const bool printerGone = error == PDERR_DNDMMISMATCH || error == PDERR_CREATEICFAILURE ||
                                 error == PDERR_PRINTERNOTFOUND || error == PDERR_DEFAULTDIFFERENT;
        // Without records the dialog already ran on the default printer:
        // running it again would fail the same way for ever.
        if (!printerGone || (!psd.hDevNames && !psd.hDevMode)) {
            // The dialog never took the printer: the application keeps it.
            m_hDevNames = std::move(psd.hDevNames);
            m_hDevMode = std::move(psd.hDevMode);
            return answer;
        }
        // Dropped from the dialog and the application alike (the
        // application's went to the dialog): the default printer next.
        psd.hDevNames.reset();
        psd.hDevMode.reset();
    }
    m_hDevNames = std::move(psd.hDevNames);
    m_hDevMode = std::move(psd.hDevMode);
    if (QWidget* frame = AfxGetMainWnd())
        SendMessage(frame, UM_PAGE_SETUP_CLOSED, 0, 0);
    return answer;
}

int RunPageSetupDialog(C_BrowseView* view) {
    CQuorvistApp* app = GetApp();
    if (!app)
        return IDCANCEL;
    C_CatalogPageSetupDlg dialog(PSD_MARGINS, nullptr);
    dialog.SetView(view);
    return app->RunPageSetup(&dialog);
}
