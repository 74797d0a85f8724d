// CKZRView: The View and Edit menus' commands and the window's keys.
#include "view/ImageView.h"

void CKZRView::RegisterViewCommands() {}
