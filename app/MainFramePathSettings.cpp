/*
 * Lets the user edit the path tool's settings and supplies the tolerance for path operations. Both
 * routes work on the same shared settings, so a tolerance accepted in the prompt is what the
 * options dialog shows next. The marquee is off while a dialog is open and comes back before the
 * answer is checked, so cancelling restores it too.
 */
#include <QGuiApplication>

#include "app/MainFrame.h"
#include "objects/ui/PathSettingsDlg.h"
#include "resources/ids/AppControls.h"

void CMainFrame::RegisterPathSettingsCommands() {
    // The Path bar's options button.
    OnCommandId(IDC_DRAW_OPTIONS_PATH_CLOSE, [this] { OnPathOptions(); });
}

void CMainFrame::OnPathOptions() {
    PathToolSettings& path = m_toolOptions.Shared().path;
    C_PathSettingsDlg dialog(this);
    dialog.SetValues(path.alwaysPrompt ? TRUE : FALSE, path.tolerance, path.freeTolerance,
                     GetMagneticRadiusWithPressure(), GetMagneticContrastWithPressure(), path.magPreview,
                     path.magCentered, path.magIsolationThreshold);
    EnableMarquee(0);
    const int result = dialog.DoModal();
    EnableMarquee(1);
    if (result != IDOK)
        return;
    BOOL alwaysPrompt = FALSE;
    PathSettingsOptions values;
    dialog.GetValues(&alwaysPrompt, &values.selectionTolerance, &values.freehandTolerance, &values.magRadius,
                     &values.magContrast, &values.magPreview, &values.magCentered,
                     &values.magIsolationThreshold);
    values.alwaysPrompt = alwaysPrompt ? 1 : 0;
    SetPathSettings(path, values);
    DrawPathGauge(nullptr);
}

BOOL CMainFrame::GetPathTolerance(double& tolerance) {
    PathToolSettings& path = m_toolOptions.Shared().path;
    // Holding Ctrl brings up the prompt even when alwaysPrompt is off.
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
    // On cancel, neither the caller's tolerance nor the stored one changes.
    if (result != IDOK)
        return FALSE;
    path.tolerance = dialog.GetTolerance();
    tolerance = path.tolerance;
    return TRUE;
}
