// CKZRView: The clipboard commands of the Edit menu and the selection edits.
#include "view/ImageView.h"

void CKZRView::RegisterClipboardCommands() {}
