/*
 * Draws a small picture of an object over its shadow and turns a point on a pad into shadow
 * distances given as percentages of the pad's size.
 */
#include "common/ui/ShadowSchematic.h"

#include "image/Image.h"

void DrawShadowSchematic(C_Image& image, int dx, int dy) {
    image.FillIndex(128);
    int width = 0;
    int height = 0;
    image.GetSize(width, height);
    const int objectWidth = width / 2;
    const int objectHeight = height / 2;
    // For width 100 and dx 20 the object starts at 25 - 10 = 15 and the shadow at 35, so the pair
    // spans 15 to 85.
    const int left = (width - objectWidth) / 2 - dx / 2;
    const int top = (height - objectHeight) / 2 - dy / 2;
    image.FillRectWithColor(1, left + dx, top + dy, objectWidth, objectHeight);
    image.FillRectWithColor(0, left, top, objectWidth, objectHeight);
}

bool ShadowDistancesAt(int x, int y, int width, int height, int& dx, int& dy) {
    if (width <= 0 || height <= 0)
        return false;
    // x 150 on a pad 200 wide gives (150 - 100) * 100 / 200 = 25.
    dx = (x - width / 2) * 100 / width;
    dy = (y - height / 2) * 100 / height;
    return true;
}
