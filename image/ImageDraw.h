#pragma once
// Free drawing functions of the image core.

#include "image/Image.h"

// 24-bit image and a non-24-bit mask of the same size: within rect (clipped
// to the image) pixels under non-zero mask bytes are blended toward the text
// colour by alpha, the others toward the box colour unless backgroundMode is
// 1 (transparent).
void PaintTwoColorMask(C_Image& image, const RECT& rect, const C_Image& mask, int backgroundMode,
                       COLORREF textColor, COLORREF boxColor, int alpha);
