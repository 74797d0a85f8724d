// Stands in for the resampler's C_Image::ShrinkToFit in this test program
// only: nearest-neighbour, same size contract (fit the box keeping the aspect
// ratio, each side at least 1, never enlarge).
#include <cmath>
#include <vector>

#include "image/Image.h"

BOOL C_Image::ShrinkToFit(int maxW, int maxH) {
    int w = 0, h = 0;
    GetSize(w, h);
    if (w <= maxW && h <= maxH)
        return TRUE;
    const double scale = std::min(double(maxW) / w, double(maxH) / h);
    const int nw = std::max(1, int(std::lround(w * scale)));
    const int nh = std::max(1, int(std::lround(h * scale)));
    C_Image small;
    if (!small.Create(nw, nh, Is24Bit(), GetPalette(), GetColorCount()))
        return FALSE;
    const int bpp = Is24Bit() ? 3 : 1;
    for (int y = 0; y < nh; ++y)
        for (int x = 0; x < nw; ++x)
            for (int c = 0; c < bpp; ++c)
                small.GetPixelAddress(x, y)[c] = GetPixelAddress(x * w / nw, y * h / nh)[c];
    Attach(small);
    return TRUE;
}
