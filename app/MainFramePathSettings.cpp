#include <QGuiApplication>

#include "app/MainFrame.h"
#include "objects/ui/PathSettingsDlg.h"

BOOL CMainFrame::GetPathTolerance(double& tolerance) {
    PathToolSettings& path = m_toolOptions.Shared().path;
    const bool ctrl = (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
    if (!path.alwaysPrompt && !ctrl) {
        tolerance = path.tolerance;
        return TRUE;
    }
    C_PathToleranceDlg dialog(this);
    dialog.SetTolerance(path.tolerance);
    EnableMarquee(0);
    const int result = dialog.DoModal();
    EnableMarquee(1);
    if (result != IDOK)
        return FALSE;
    path.tolerance = dialog.GetTolerance();
    tolerance = path.tolerance;
    return TRUE;
}
