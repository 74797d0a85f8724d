#pragma once
// The program's colour dialog. User-interface thread only.

#include <QWidget>

#include "platform/Win32Types.h"

// Opens the colour dialog (always our own, never the desktop's) modally on the
// colour, with the caller's 16 custom colours (null: the dialog's own), which
// are copied back when it closes, so colours the user added stay with the
// caller even after Cancel. On OK the colour is replaced and the result is
// true; Cancel leaves it and answers false.
bool PickColorDialog(QWidget* parent, COLORREF& color, COLORREF* customColors);
