// CKZRView: The Selection menu's commands and their enable rules.
#include "view/ImageView.h"

void CKZRView::RegisterSelectionCommands() {}
