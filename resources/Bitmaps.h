#pragma once
// Bitmap resources of the program, drawn by us: the four marching-ants
// phases (monochrome, 8 x 8), the 16 x 16 pictures of the option buttons and
// the status-pane icons. User-interface thread only.

#include <QImage>

#include "platform/Win32Types.h"

// The picture of the bitmap resource; a null image for an id that is none.
// Monochrome resources come as QImage::Format_Mono (bit set: foreground).
QImage BitmapResourceImage(UINT id);

// The marching-ants phases are the four resources from this id on; each is
// the one before moved a pixel to the right, and the last leads into the first.
constexpr UINT kMarchingAntsFirst = 1034;

// True for the pictures drawn on button-face grey (0xC0C0C0), which loading
// with the system colours replaces; the status-pane icons keep their colours.
bool BitmapResourceUsesButtonFace(UINT id);
