#pragma once
// Placing Purgix's windows. User-interface thread only.

class QWidget;

// Centres the window, frame included, on the primary screen at its current
// size.
void CentreWindowOnScreen(QWidget* window);
