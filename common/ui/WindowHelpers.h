#pragma once
// Window helpers: the colour dialog with the program's custom colours, popup
// menus from the menu tables, cursor and dialog geometry, path text that must
// fit a box, font smoothing and the state of Ctrl and Shift.
// User-interface thread only.

#include <QWidget>
#include <string>

#include "platform/Win32Types.h"

class CDC;
class CFont;

// A colour dialog (ours, not the desktop's) opened on the colour with the
// caller's 16 custom colours, which come back as the dialog leaves them. On
// OK the colour is replaced and the result is true.
bool PickColorDialog(QWidget* parent, COLORREF& color, COLORREF customColors[16]);

// Shows the first popup of the menu resource at the screen point for the
// owner and returns the command chosen, 0 when none was (or the menu does not
// exist or has no popup).
UINT TrackMenuResource(UINT menuId, int x, int y, QWidget* owner);

// The cursor position in the window's client coordinates; true (and the point
// stored when point is given) only when the window under the cursor is this one.
bool GetCursorPosIn(const QWidget* window, POINT* point);

// Keeps the window's left, top and width and makes its height end at the top
// edge of its control with the id (screen coordinates); nothing without it.
void CollapseDialogAt(QWidget* window, int controlId);

// Shortens a path in place so that it fits one line of the rectangle (the
// window's client rectangle without one) in the font (the context's own
// without one): the middle is replaced by "...", the last component kept
// as long as it can be. Nothing is drawn; the rectangle, when given, receives
// the measured rectangle. Without a context a memory context measures.
void CompactPathText(std::string& text, const QWidget* window, CFont* font, CDC* dc, RECT* rect);

// Font smoothing of the text the device contexts draw; returns the previous state.
bool SetFontSmoothing(bool on);

// The keyboard's state now.
bool IsCtrlKeyDown();
bool IsShiftKeyDown();
