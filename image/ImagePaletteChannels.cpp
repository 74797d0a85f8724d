// Channels, ramps, mirroring, colorizing, grey strips, conversion to 24 bits,
// format comparisons and the BMP file header of C_Image.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/ColorModels.h"
#include "image/Image.h"
#include "image/PixelBlend.h"

using pixel_blend::DivideBy3;

namespace {

// Blue, green, red of a pixel: its bytes, or its colour table entry.
const BYTE* PixelBgr(const C_Image& image, const BYTE* p) {
    // The first three bytes of an RGBQUAD are in the order of a 24-bit pixel, so callers can read
    // either result alike. The pointer leads into the image itself, not to a copy.
    return image.Is24Bit() ? p : reinterpret_cast<const BYTE*>(&image.GetPalette()[*p]);
}

bool IsGreyOfSize(const C_Image& channel, const C_Image& image) {
    return channel.IsValid() && !channel.Is24Bit() && channel.IsSameSize(image);
}

// Calls colorOfRow once per row with a value rising from 0 to step, and fills the row with the
// result. The image must be valid and 24-bit, which both callers check first.
void FillRowsWith(C_Image& image, int step, const BYTE* (*colorOfRow)(int value, int a, int b, BYTE* out),
                  int a, int b) {
    int width, height;
    image.GetSize(width, height);
    // A one-row image would otherwise divide by zero; its single row gets the value 0.
    const int d = height > 1 ? height - 1 : 1;
    BYTE* row = image.GetBits();  // bottom row first
    for (int r = 0; r < height; ++r, row += image.GetRowBytes()) {
        BYTE bgr[3];
        // Adding d / 2 rounds to the nearest value. With three rows and a step of 255, d is 2 and
        // the rows get 0, (1 + 255) / 2 = 128 and 255, from the bottom up.
        colorOfRow((d / 2 + step * r) / d, a, b, bgr);
        for (int x = 0; x < width; ++x) {
            std::memcpy(row + 3 * x, bgr, 3);
        }
    }
}

// Operations 0..4 of Operate Images on one channel, before scaling.
int CombineChannel(int operation, int a, int b) {
    // The result may leave the byte range, from -255 for a difference to 65025 for a product;
    // OperateWith scales it afterwards. The default case also serves the whole-pixel operations,
    // which arrive here as 0.
    switch (operation) {
        case 1:
            return a + b;
        case 2:
            return a - b;
        case 3:
            return a * b;
        case 4:
            return std::abs(a - b);
        default:
            return b;
    }
}

}  // namespace

void C_Image::SeparateChannels(C_Image& first, C_Image& second, C_Image& third, int model) const {
    // All three targets must already exist as 8-bit images of this size; otherwise nothing is
    // written and the caller gets no signal.
    if (!IsValid() || !IsGreyOfSize(first, *this) || !IsGreyOfSize(second, *this) ||
        !IsGreyOfSize(third, *this)) {
        return;
    }
    for (int y = 0; y < GetHeight(); ++y) {
        const BYTE* p = GetPixelAddress(0, y);
        BYTE* c1 = first.GetPixelAddress(0, y);
        BYTE* c2 = second.GetPixelAddress(0, y);
        BYTE* c3 = third.GetPixelAddress(0, y);
        for (int x = 0; x < Width(); ++x, p += BytesPerPixel()) {
            const BYTE* bgr = PixelBgr(*this, p);
            if (model == 1) {
                RgbToYcc(bgr[2], bgr[1], bgr[0], c1[x], c2[x], c3[x]);
            } else {
                // Outside model 1 the targets receive red, green and blue, the reverse of the byte
                // order in memory.
                c1[x] = bgr[2];
                c2[x] = bgr[1];
                c3[x] = bgr[0];
            }
        }
    }
}

bool C_Image::CombineChannels(const C_Image& first, const C_Image& second, const C_Image& third, int model) {
    if (!IsValid() || !Is24Bit() || !first.IsValid() || !second.IsValid() || !third.IsValid()) {
        return false;
    }
    // Sources may differ in size. Only the area common to all four images is written, and pixels
    // beyond it keep their values.
    CRect area = GetRect();
    for (const C_Image* source : {&first, &second, &third}) {
        if (!area.IntersectRect(area, source->GetRect())) {
            return true;
        }
    }
    const C_Image* sources[3] = {&first, &second, &third};
    for (int y = 0; y < area.bottom; ++y) {
        BYTE* out = GetPixelAddress(0, y);
        for (int x = 0; x < area.right; ++x, out += 3) {
            BYTE v[3];
            for (int c = 0; c < 3; ++c) {
                const BYTE* bgr = PixelBgr(*sources[c], sources[c]->GetPixelAddress(x, y));
                // Each source supplies one value per pixel, the mean of its three channels, so
                // colour sources work too: 10, 20 and 60 give 30.
                v[c] = DivideBy3(bgr[0] + bgr[1] + bgr[2]);
            }
            if (model == 1) {
                YccToRgb(v[0], v[1], v[2], out[2], out[1], out[0]);
            } else {
                out[2] = v[0];
                out[1] = v[1];
                out[0] = v[2];
            }
        }
    }
    return true;
}

bool C_Image::FillLumaRamp(int cb, int cr) {
    if (!IsValid() || !Is24Bit()) {
        return false;
    }
    // The lambda captures nothing, as FillRowsWith takes a plain function pointer; cb and cr reach
    // it as a and b and are cut to bytes there.
    FillRowsWith(
        *this, 255,
        [](int value, int a, int b, BYTE* out) -> const BYTE* {
            YccToRgb(static_cast<BYTE>(value), static_cast<BYTE>(a), static_cast<BYTE>(b), out[2], out[1],
                     out[0]);
            return out;
        },
        cb, cr);
    return true;
}

bool C_Image::FillLightnessRamp(int hue, int saturation) {
    if (!IsValid() || !Is24Bit()) {
        return false;
    }
    // Lightness runs from 0 in the bottom row to 240 in the top row of an image with at least two
    // rows, at fixed hue and saturation.
    FillRowsWith(
        *this, 240,
        [](int value, int a, int b, BYTE* out) -> const BYTE* {
            int red, green, blue;
            HlsToRgb(a, b, value, red, green, blue);
            out[0] = static_cast<BYTE>(std::clamp(blue, 0, 255));
            out[1] = static_cast<BYTE>(std::clamp(green, 0, 255));
            out[2] = static_cast<BYTE>(std::clamp(red, 0, 255));
            return out;
        },
        hue, saturation);
    return true;
}

// The meaning of a and b depends on the flag: hue and saturation when it is set, Cb and Cr when it
// is not.
bool C_Image::FillColorRamp(bool useHls, int a, int b) {
    return useHls ? FillLightnessRamp(a, b) : FillLumaRamp(a, b);
}

void C_Image::MirrorHorizontal() {
    if (!IsValid()) {
        return;
    }
    const int bpp = BytesPerPixel(), width = Width();
    for (int y = 0; y < GetHeight(); ++y) {
        BYTE* row = GetPixelAddress(0, y);
        for (int x = 0; x < width / 2; ++x) {
            // Whole pixels are exchanged, so the channel order inside each one survives. At width
            // 5, columns 0 and 1 trade with 4 and 3, and column 2 stays.
            std::swap_ranges(row + x * bpp, row + (x + 1) * bpp, row + (width - 1 - x) * bpp);
        }
    }
}

void C_Image::FlipVertical() {
    if (!IsValid()) {
        return;
    }
    const int rowBytes = GetRowBytes(), height = GetHeight();
    // Stopping at half the height matters, since going on would swap the rows back. An odd height
    // leaves the middle row in place.
    for (int y = 0; y < height / 2; ++y) {
        BYTE* a = GetBits() + static_cast<std::size_t>(y) * rowBytes;
        BYTE* b = GetBits() + static_cast<std::size_t>(height - 1 - y) * rowBytes;
        std::swap_ranges(a, a + rowBytes, b);
    }
}

bool C_Image::Colorize(const ColorizeRequest& request) {
    if (!IsValid() || !Is24Bit()) {
        return false;
    }
    const C_Image* mask = request.mask;
    // A mask that does not fit is an error here, unlike in CountColors and ComputeHistogram, which
    // go on without it.
    if (mask != nullptr && (!mask->IsValid() || mask->Is24Bit() || !IsSameSize(*mask))) {
        return false;
    }
    for (int y = 0; y < GetHeight(); ++y) {
        BYTE* p = GetPixelAddress(0, y);
        const BYTE* m = mask ? mask->GetPixelAddress(0, y) : nullptr;
        for (int x = 0; x < Width(); ++x, p += 3) {
            // The mask byte is the blend strength of its pixel; without a mask every pixel gets
            // 255.
            const int c = m ? m[x] : 255;
            BYTE color[3];
            if (request.mode != 0) {
                int hue, saturation, lightness;
                RgbToHls(p[2], p[1], p[0], hue, saturation, lightness);
                // Hue 255 is treated as having no hue: such a pixel becomes the grey of its
                // channel mean instead of taking on the requested hue.
                if (hue == 255) {
                    color[0] = color[1] = color[2] = DivideBy3(p[0] + p[1] + p[2]);
                } else {
                    int red, green, blue;
                    // Only the lightness of the pixel is carried over; hue and saturation come
                    // from the request.
                    HlsToRgb(request.value1, request.value2, lightness, red, green, blue);
                    color[0] = static_cast<BYTE>(std::clamp(blue, 0, 255));
                    color[1] = static_cast<BYTE>(std::clamp(green, 0, 255));
                    color[2] = static_cast<BYTE>(std::clamp(red, 0, 255));
                }
            } else {
                // The channel mean serves as luma, with value1 and value2 as Cb and Cr for the
                // whole image.
                YccToRgb(DivideBy3(p[0] + p[1] + p[2]), static_cast<BYTE>(request.value1),
                         static_cast<BYTE>(request.value2), color[2], color[1], color[0]);
            }
            BlendPixelBgr(p, p, color, c);
        }
    }
    return true;
}

// Combines two sources pixel by pixel, scales the result, passes it through the paint mode if one
// is set, and blends it over the first source into this image.
bool C_Image::OperateWith(int mode, const C_Image& first, const C_Image& second,
                          const ImageOperationSettings& settings) {
    if (!IsValid() || !Is24Bit() || !first.IsValid() || !second.IsValid() || settings.operation < 0 ||
        settings.operation > 6) {
        return false;
    }
    // Sources smaller than this image limit the walk to what all three hold.
    CRect area = GetRect();
    // Without a common area there is nothing to do, which counts as success.
    if (!area.IntersectRect(area, first.GetRect()) || !area.IntersectRect(area, second.GetRect())) {
        return true;
    }
    SetPaintBlendMode(mode, settings.modeOpacity);
    // Settings come from the registry: keep out-of-range values from overflowing.
    const int e = static_cast<int>(
        std::clamp<std::int64_t>((std::int64_t{settings.opacityPercent} * 255 + 50) / 100, 0, 255));
    const int divisor = settings.divisor > 0 ? settings.divisor : 1;
    for (int y = area.top; y < area.bottom; ++y) {
        BYTE* out = GetPixelAddress(0, y);
        const BYTE* rowA = first.GetPixelAddress(0, y);
        const BYTE* rowB = second.GetPixelAddress(0, y);
        for (int x = 0; x < area.right; ++x, out += 3) {
            // Copied, as first may be this image.
            BYTE a[3];
            std::memcpy(a, PixelBgr(first, rowA + x * first.BytesPerPixel()), 3);
            const BYTE* b = PixelBgr(second, rowB + x * second.BytesPerPixel());
            int operation = settings.operation;
            if (operation >= 5) {
                // The darker (5) or lighter (6) whole pixel; ties give B for 5 and A for 6.
                const bool aDarker = DivideBy3(a[0] + a[1] + a[2]) < DivideBy3(b[0] + b[1] + b[2]);
                // Operation 5 takes A when A is darker, 6 takes A when it is not. For means of 40
                // and 90, 5 compares true with true and picks A, while 6 compares false with true
                // and keeps B.
                b = (operation == 5) == aDarker ? a : b;
                // Operation 0 makes CombineChannel return b unchanged, so the chosen pixel still
                // goes through divisor and offset.
                operation = 0;
            }
            for (int c = 0; c < 3; ++c) {
                const int value = CombineChannel(operation, a[c], b[c]);
                // The division comes before the offset and truncates toward zero, so -5 / 2 gives
                // -2. The 64-bit sum cannot overflow, however large the stored offset is.
                const std::int64_t v = value / divisor + std::int64_t{settings.offset};
                // Without clipping the cast keeps the low byte, so values wrap: 300 becomes 44 and
                // -1 becomes 255.
                m_paintColor[c] =
                    static_cast<BYTE>(settings.clip != 0 ? std::clamp<std::int64_t>(v, 0, 255) : v);
            }
            // The paint function takes no arguments, so its input must be in the members before
            // the call, and its output is picked up from m_result.
            m_existingPixel = a;
            const BYTE* painted = m_paintColor;
            if (m_paintFunction != nullptr) {
                (this->*m_paintFunction)();
                painted = m_result;
            }
            // The strength e is the rounded opacity on a scale of 255: 50 percent gives (12750 +
            // 50) / 100 = 128.
            BlendPixelBgr(out, a, painted, e);
        }
    }
    // The member pointed at the loop's local copy of a pixel, which no longer exists here.
    m_existingPixel = nullptr;
    return true;
}

bool C_Image::CreateGreyStrip(bool percentScale, int step) {
    const int n = percentScale ? 100 : 255;
    // A strip that already has the right shape is refilled in place. Otherwise a new one is built
    // aside, so a failed Create leaves this image as it was.
    if (!(IsValid() && Is24Bit() && Width() == n && GetHeight() == 1)) {
        C_Image strip;
        if (!strip.Create(n, 1, true, nullptr, 0)) {
            return false;
        }
        strip.CopyDrawingColors(*this);
        Attach(strip);
    }
    BYTE* p = GetBits();
    for (int k = 0; k < n; ++k, p += 3) {
        // Only the percent scale rounds. As k ends at n - 1, a step of 255 ends at (99 * 255 + 50)
        // / 100 = 252 on the percent scale and at 254 on the other.
        const int grey = percentScale ? (k * step + 50) / 100 : k * step / 255;
        p[0] = p[1] = p[2] = static_cast<BYTE>(std::clamp(grey, 0, 255));
    }
    return true;
}

bool C_Image::ConvertTo24Bit() {
    if (!IsValid()) {
        return false;
    }
    if (Is24Bit()) {
        return true;
    }
    C_Image rgb;
    // The result is built in a second image, so this one stays unchanged if the allocation fails.
    if (!rgb.Create(Width(), GetHeight(), true, nullptr, 0)) {
        return false;
    }
    const RGBQUAD* table = GetPalette();
    for (int y = 0; y < GetHeight(); ++y) {
        const BYTE* s = GetPixelAddress(0, y);
        BYTE* d = rgb.GetPixelAddress(0, y);
        for (int x = 0; x < Width(); ++x, d += 3) {
            // Three of the four RGBQUAD bytes are copied, leaving out the reserved one.
            std::memcpy(d, &table[s[x]], 3);
        }
    }
    // The drawing colours are taken over before Attach, while this image still holds them.
    rgb.CopyDrawingColors(*this);
    Attach(rgb);
    return true;
}

bool C_Image::IsSameSize(const C_Image& other) const {
    return IsValid() && other.IsValid() && Width() == other.Width() && GetHeight() == other.GetHeight();
}

bool C_Image::IsSameSizeAndFormat(const C_Image& other) const {
    // Colour tables are not compared, so two palette images of equal size match here even with
    // different colours; IsSameFormat does compare them.
    return IsSameSize(other) && Is24Bit() == other.Is24Bit() && IsRgbOrGrey() == other.IsRgbOrGrey();
}

// Size plays no part here. Two 24-bit images match, as do two grey ones, and other 8-bit pairs
// need identical tables.
bool C_Image::IsSameFormat(const C_Image& other) const {
    if (!IsValid() || !other.IsValid()) {
        return false;
    }
    if (Is24Bit() || other.Is24Bit()) {
        return Is24Bit() && other.Is24Bit();
    }
    if (IsGrey() || other.IsGrey()) {
        return IsGrey() && other.IsGrey();
    }
    // The counts are compared first so that the memcmp length is valid for both tables. It covers
    // the reserved byte of each entry as well.
    return GetColorCount() == other.GetColorCount() &&
           std::memcmp(GetPalette(), other.GetPalette(), GetColorCount() * sizeof(RGBQUAD)) == 0;
}

void C_Image::MakeBmpFileHeader(BITMAPFILEHEADER& header, bool withInfoHeader) const {
    const DWORD n = IsValid() ? static_cast<DWORD>(GetColorCount()) : 0;
    const DWORD bits = IsValid() ? static_cast<DWORD>(GetBitsSize()) : 0;
    header.bfType = 0x4D42;  // "BM"
    // The rows follow the 14-byte file header, the info header and the table. With 256 colours
    // that is 14 + 40 + 1024 = 1078, or 14 + 12 + 768 = 794 for the older core header with its
    // 3-byte entries.
    header.bfOffBits = withInfoHeader ? 54 + 4 * n : 26 + 3 * n;
    header.bfSize = header.bfOffBits + bits;
    header.bfReserved1 = 0;
    header.bfReserved2 = 0;
}
