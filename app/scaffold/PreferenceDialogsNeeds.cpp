// Temporary body of a frame member another concern builds.
#include "app/MainFrame.h"

void CMainFrame::EnableMarquee(int) {}
