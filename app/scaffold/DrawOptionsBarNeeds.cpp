// Members of other concerns that the Draw Options bar calls before they are built.
#include "app/MainFrame.h"

void CMainFrame::RefreshColorBar() {}
