#pragma once
// Bitmap resources of the program, drawn by us: the four marching-ants
// phases (monochrome) and the pictures of the option buttons.
// User-interface thread only.

#include <QImage>

#include "platform/Win32Types.h"

// The picture of the bitmap resource; a null image for an id that is none.
// Monochrome resources come as QImage::Format_Mono (bit set: foreground).
QImage BitmapResourceImage(UINT id);
