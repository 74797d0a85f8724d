// CMainFrame: File > Poster Print, the active image printed enlarged over
// several sheets.
#include "app/MainFrame.h"
#include "app/ui/PosterPrintDlg.h"
#include "document/LayeredImage.h"
#include "image/Image.h"
#include "platform/ui/PrinterSetup.h"
#include "resources/ids/AppIds.h"
#include "view/ImageDoc.h"
#include "view/ImageView.h"

void CMainFrame::RegisterPosterCommands() {
    OnCommandId(ID_FILE_POSTER_PRINT, [this] { OnFilePosterPrint(); });
    OnUpdateCommandUI(ID_FILE_POSTER_PRINT, [this](CCmdUI* ui) { ui->Enable(CanPosterPrint()); });
}

// Serves both the menu item's state and the guard in OnFilePosterPrint, which relies on it to use
// the view and its layered image without further null checks.
BOOL CMainFrame::CanPosterPrint() {
    CKZRView* view = GetActiveImageView();
    C_PrinterSetup* printer = GetPrinterSetup();
    return view != nullptr && view->GetLayeredImage() != nullptr && printer != nullptr &&
                   printer->HasPrinter()
               ? TRUE
               : FALSE;
}

void CMainFrame::OnFilePosterPrint() {
    if (!CanPosterPrint())
        return;
    CKZRView* view = GetActiveImageView();
    C_LayeredImage* layered = view->GetLayeredImage();
    EnableMarquee(0);
    C_Image picture;
    if (layered->ComposeView(picture, TRUE, nullptr, 1, FALSE, FALSE, TRUE)) {
        const CKZRDoc* document = view->GetDocument();
        C_PosterPrintDlg dialog(GetPrinterSetup(), this);
        // The dialog gets the picture's address, so the picture is declared outside this block and
        // outlives it. A view without a document gives an empty path name.
        dialog.Setup(document != nullptr ? document->GetPathName() : std::string(), &picture);
        dialog.DoModal();
    }
    // Placed after the block so that the marquee also returns when composing fails and no dialog
    // opens.
    EnableMarquee(1);
}
