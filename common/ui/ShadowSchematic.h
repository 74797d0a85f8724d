#pragma once
// The drop-shadow schematic of the shadow dialogs' click-and-drag pad.

class C_Image;

// On image filled with mid-grey index 128: the object (drawing colour 0,
// half the image each way) over its shadow (drawing colour 1) moved by the
// distances; the object moves back by half the distances so the two stay
// centred together.
void DrawShadowSchematic(C_Image& image, int dx, int dy);

// The distances a click at (x, y) on a pad of width x height picks: the
// point's offset from the pad's centre in hundredths of the pad. False (and
// nothing set) on an empty pad.
bool ShadowDistancesAt(int x, int y, int width, int height, int& dx, int& dy);
