#pragma once
// Questions about the screen's colour depth. Our screens are never
// palette-based, but an 8-bit screen is treated as one (as the old 256-colour
// screens were). The screen is asked only on the thread of the GUI
// application; without one (no application, or a worker thread) the answers
// are those of a 24-bit direct-colour screen. Any thread may call.

// True on a palette-based (8-bit) screen.
bool IsPaletteDisplay();
// False on a palette-based screen; otherwise true below 8 bits per pixel.
bool IsLowColorDisplay();
// False on a palette-based screen; otherwise true at 8 or more bits per pixel.
bool IsDirectColorDisplay();

// Tests only: answer as for a screen of this depth; 0 asks the screen again.
void SetDisplayDepthForTesting(int bitsPerPixel);
