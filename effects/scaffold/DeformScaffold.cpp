// Temporary: the pinch (type 2) of the numbered deformations over a whole
// 24-bit image without a mask, until that family lands. Anything else fails.
#include <cmath>
#include <numbers>

#include "image/Image.h"

// Each output pixel is mapped back to a source position through a sine curve and blended from the
// four pixels around it. The source is a copy taken first, because the image is overwritten in
// place. Positions outside the image get the background colour. It answers 1 when done and 0 for
// unsupported arguments or a failed copy.
int C_Image::Deform(int type, int amount, const C_Image* mask, const RECT* rect, int fast) {
    if (type != 2 || mask != nullptr || rect != nullptr || fast != 0 || !IsValid() || !Is24Bit())
        return 0;
    C_Image copy;
    if (!copy.Copy(this))
        return 0;
    int w = 0, h = 0;
    GetSize(w, h);
    // A side of one pixel would give 0 here and a division by zero below.
    const double W = w == 1 ? 1 : w - 1, H = h == 1 ? 1 : h - 1;
    const double low = std::numbers::pi / 32, high = std::numbers::pi / 2;
    // Amounts 0 to 100 run from pi/32, where the sine is nearly straight and little moves, to
    // pi/2. There a quarter of the way across samples at about 0.146 of the width, while the ends
    // and the centre stay put.
    const double p = low + (high - low) * amount * 0.01;
    const double sinP = std::sin(p), twoSinP = 2 * sinP;
    const COLORREF background = GetBackgroundRgb();
    // Pixels are stored blue, green, red.
    const BYTE fill[3] = {GetBValue(background), GetGValue(background), GetRValue(background)};
    for (int i = 0; i < h; ++i) {
        BYTE* out = GetPixelAddress(0, i);
        const double sy = H * (sinP - std::sin(p * (1 - 2 * i / H))) / twoSinP;
        for (int j = 0; j < w; ++j, out += 3) {
            const double sx = W * (sinP - std::sin(p * (1 - 2 * j / W))) / twoSinP;
            // Written as a negated test so that a NaN position is filled too.
            if (!(sx >= -1 && sx < w && sy >= -1 && sy < h)) {
                out[0] = fill[0];
                out[1] = fill[1];
                out[2] = fill[2];
                continue;
            }
            const double fx0 = std::floor(sx), fy0 = std::floor(sy);
            const int x0 = static_cast<int>(fx0), y0 = static_cast<int>(fy0);
            // Weights are in 256ths: sx 2.25 gives x0 2, fx 64 and wx0 192.
            const int fx = static_cast<int>((sx - fx0) * 256), fy = static_cast<int>((sy - fy0) * 256);
            int wx0 = 256 - fx, wx1 = fx, wy0 = 256 - fy, wy1 = fy;
            // At a border the inside neighbour takes the full weight. The outside one gets 0, and
            // add then returns before asking for its address.
            if (x0 < 0) {
                wx0 = 0;
                wx1 = 256;
            } else if (x0 + 1 >= w) {
                wx0 = 256;
                wx1 = 0;
            }
            if (y0 < 0) {
                wy0 = 0;
                wy1 = 256;
            } else if (y0 + 1 >= h) {
                wy0 = 256;
                wy1 = 0;
            }
            int sum[3] = {0, 0, 0};
            auto add = [&](int px, int py, int weight) {
                if (weight == 0)
                    return;
                const BYTE* in = copy.GetPixelAddress(px, py);
                for (int k = 0; k < 3; ++k)
                    sum[k] += in[k] * weight;
            };
            add(x0, y0, wx0 * wy0);
            add(x0 + 1, y0, wx1 * wy0);
            add(x0, y0 + 1, wx0 * wy1);
            add(x0 + 1, y0 + 1, wx1 * wy1);
            // The four weights total 65536, so the shift by 16 brings the sum back to 0 to 255.
            for (int k = 0; k < 3; ++k)
                out[k] = static_cast<BYTE>(sum[k] >> 16);
        }
    }
    return 1;
}
