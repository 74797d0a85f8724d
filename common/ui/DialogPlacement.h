#pragma once
// Dialog and window placement: dialogs reopen where the user left them,
// relative to the main window; floating windows keep their screen rectangle.
// A saved place is used only when the window lies wholly on the primary
// screen; otherwise the window is centred. Without a main window, relative
// positions are measured from the screen origin. User-interface thread only.

#include "platform/Win32Types.h"

class QWidget;

void RestoreDialogPlacement(QWidget* window, UINT dialogId);
void SaveDialogPlacement(QWidget* window, UINT dialogId);
bool ReadDialogPos(QWidget* window, UINT dialogId, int& x, int& y);
void WriteDialogPos(QWidget* window, UINT dialogId, int x, int y);

void RestoreWindowRect(QWidget* window, UINT id);
void SaveWindowRectValues(QWidget* window, UINT id, int x, int y, int width, int height);
bool ReadWindowRectSetting(QWidget* window, UINT id, int& x, int& y, int& width, int& height);
void WriteWindowRectSetting(QWidget* window, UINT id, int x, int y, int width, int height);

// Makes every CDialog restore its placement on opening and save it on closing.
void InstallDialogPlacement();
