// Members the tool commands call that the Draw Options bar builds.
#include "app/MainFrame.h"

void CMainFrame::BuildDrawOptionsBar(int) {}
