// Temporary: the tools' members the stores use, until the tools land.
#include "app/MainFrame.h"

C_FillStyle* CMainFrame::GetWorkingFillStyles() {
    return m_workingFillStylesNeeds;
}

// Every tool's pair joins here with the tools (Path, Selection Fill, Fill,
// Pencil, Airbrush, Paint Brush, Clone Brush, Text, Line, Shape).
std::vector<C_FillStyle*> CMainFrame::GetToolFillStylePairs() {
    return {};
}
