// The main frame's side of Image > Print Areas: the layered image asks its
// host for the Manage Print Areas dialog.
#include "app/MainFrame.h"
#include "app/ui/PrintAreasDlg.h"
#include "document/LayeredImage.h"
#include "platform/ui/MessageBox.h"

bool CMainFrame::ManagePrintAreas(C_LayeredImage& image, PrintAreasChoice& choice) {
    PrintAreasDlg dialog(this);
    dialog.SetLayeredImage(&image);
    if (dialog.DoModal() != IDOK)
        return false;
    choice.cropChosen = dialog.IsCropChosen() != FALSE;
    choice.redimensionChosen = dialog.IsRedimensionChosen() != FALSE;
    choice.modified = dialog.IsModified() != FALSE;
    return true;
}
