// Temporary bodies of members that other work on the frame builds; they
// stand here only until that work joins.

#include "app/MainFrame.h"
#include "image/Image.h"

int CMainFrame::PasteImageFromClipboard(C_Image* image, C_Image*, BOOL* unreadable, C_Image*) {
    if (unreadable)
        *unreadable = FALSE;
    if (image)
        image->Free();
    return 0;
}

void CMainFrame::SwitchDrawToolBar(UINT, int*) {}
