#pragma once
// The steps of the Magnetic Pen's edge search (C_Image::FindMagneticEdgePath,
// declared with the image). Points are image pixels, y downward. Arrays are
// malloc'd; the caller releases them with free.

#include "platform/Win32Types.h"

// The 4-connected line from (x0, y0) to (x1, y1), |dx| + |dy| + 1 points, and
// the search offsets across it up to radius pixels: (0, 0), then each step
// of the walk toward the perpendicular and its mirror, nearest first. Both
// arrays null and both counts 0 when memory runs out.
void BuildMagneticSearch(int radius, int x0, int y0, int x1, int y1, POINT** line, POINT** offsets,
                         int* lineCount, int* offsetCount);

// From the searched line points (found[i] non-zero where an edge was found)
// to the result: found points without repeats, first and last always kept,
// isolated ones dropped when isolation is above 0, joined by 4-connected
// walks with join. *result gets a new array and *count its size. FALSE (null
// result, count 0) only when memory runs out.
BOOL SimplifyMagneticPoints(POINT** result, POINT* points, int* count, int* found, double isolation,
                            BOOL join);
