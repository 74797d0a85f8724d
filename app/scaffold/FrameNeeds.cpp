// Temporary: members of the settings concern that creation and routing call;
// deleted when MainFrameSettings.cpp defines them.
#include "app/MainFrame.h"
#include "common/Settings.h"
#include "resources/Resource.h"

void CMainFrame::SetButtonizeOptions(const ButtonizeSettings&) {}

void CMainFrame::GetPointerPreferences(int& brush, int& paint, int& other) const {
    brush = ReadSettingIntNamed(IDS_SEC_PREFERENCES, "BrushPointer", 0);
    paint = ReadSettingIntNamed(IDS_SEC_PREFERENCES, "PaintPointer", 0);
    other = ReadSettingIntNamed(IDS_SEC_PREFERENCES, "OtherPointer", 0);
}
