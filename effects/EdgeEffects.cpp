// Effects that colour pixels by the image's edges (Sketch, Edge Glow, Edge
// Fill) or by its brightness (Gradient Colorize). Each builds its result
// beside the image and draws it in through an opacity mask as the last step,
// so a failed allocation leaves the image as it was.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/Numbers.h"
#include "image/Gradient.h"
#include "image/Image.h"
#include "image/PixelBlend.h"
#include "image/PixelBuffer.h"
#include "platform/ParallelRows.h"

namespace {

int MinBand(int width) {
    return std::clamp((1 << 15) / std::max(width, 1), 1, 1 << 20);
}

// The edge map an effect works from: the caller's, or one computed here
// whose maximum starts from 0 (a small image leaves it untouched).
class EdgeSource {
public:
    bool Take(const C_Image& image, const PixelBuffer* given, int givenMax) {
        int width = 0, height = 0;
        image.GetSize(width, height);
        if (given != nullptr) {
            // A map of another size would be read past its end.
            if (!given->IsValid() || given->GetWidth() != width || given->GetHeight() != height ||
                given->GetBytesPerPixel() != 2)
                return false;
            m_map = given;
            m_max = givenMax;
            return true;
        }
        unsigned short largest = 0;
        if (!image.ComputeEdgeMap(&m_own, &largest))
            return false;
        m_map = &m_own;
        m_max = largest;
        return true;
    }
    const std::uint16_t* Row(int y) const {
        return reinterpret_cast<const std::uint16_t*>(m_map->GetPixelAddress(0, y));
    }
    // T = max / (detail / 2 + 1); a detail below 0 counts as 0.
    int Threshold(int detail) const { return m_max / (std::max(detail, 0) / 2 + 1); }

private:
    PixelBuffer m_own;
    const PixelBuffer* m_map = nullptr;
    int m_max = 0;
};

// Flat areas (strength 0) are never edges, whatever the threshold.
inline bool IsEdge(int strength, int threshold) {
    return strength > 0 && strength >= threshold;
}

// The 256 B, G, R colours of a stop set with the image's drawing colours; no
// stop set means the default one. The stop set is left without a pointer to
// this call's table.
void BuildStopTable(C_GradientStops* stops, const C_Image& image, BYTE* table) {
    C_GradientStops defaults;
    C_GradientStops* list = stops != nullptr ? stops : &defaults;
    BYTE* const previous = list->table;
    list->BuildTable(table, image.GetForegroundColor(), image.GetBackgroundColor());
    list->table = previous;
}

// The opacity mask: PercentToByte(opacity) everywhere, at most the selection mask.
bool MakeOpacityMask(C_Image& alpha, int width, int height, int opacity, const C_Image* mask) {
    if (!alpha.CreateGrey(width, height))
        return false;
    alpha.FillBits(PercentToByte(std::clamp(opacity, 0, 100)));
    if (mask != nullptr)
        alpha.IntersectMask(*mask, 0, 0);
    return true;
}

// The last step of every edge effect: the result through the opacity mask.
void DrawThrough(C_Image& image, const C_Image& result, const C_Image& alpha) {
    int width = 0, height = 0;
    image.GetSize(width, height);
    image.PasteThroughMask(result, &alpha, 0, 0, 0, 0, width, height, false);
}

// The edge mask E of Edge Glow and Edge Fill: 255 on edges, else 0.
void FillEdgeMask(C_Image& edges, const EdgeSource& source, int threshold) {
    int width = 0, height = 0;
    edges.GetSize(width, height);
    ParallelRows(height, MinBand(width), [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const std::uint16_t* f = source.Row(y);
            BYTE* out = edges.GetPixelAddress(0, y);
            for (int x = 0; x < width; ++x)
                out[x] = IsEdge(f[x], threshold) ? 255 : 0;
        }
    });
}

}  // namespace

int C_Image::Sketch(const PixelBuffer* edgeMap, int maxStrength, int detail, int opacity, BOOL thickStrokes,
                    COLORREF strokeColor, COLORREF backgroundColor, BOOL useGradient, C_GradientStops* stops,
                    C_GradientStops* /*unusedStops*/, const C_Image* mask) {
    if (!IsValid() || !Is24Bit())
        return 0;
    const int width = Width(), height = GetHeight();
    EdgeSource source;
    C_Image result, alpha;
    if (!source.Take(*this, edgeMap, maxStrength) || !result.Create(width, height, true, nullptr, 0) ||
        !MakeOpacityMask(alpha, width, height, opacity, mask))
        return 0;
    const int threshold = source.Threshold(detail);
    BYTE table[256 * 3];
    if (useGradient)
        BuildStopTable(stops, *this, table);
    BYTE solid[3], background[3];
    ColorRefToBgr(solid, strokeColor);
    ColorRefToBgr(background, backgroundColor);
    const int rowBytes = result.GetRowBytes();
    // In order, top row first: a thick stroke paints neighbours that the
    // pixels after it then overwrite with their own colour.
    for (int y = 0; y < height; ++y) {
        const std::uint16_t* f = source.Row(y);
        BYTE* out = result.GetPixelAddress(0, y);
        for (int x = 0; x < width; ++x) {
            BYTE* p = out + x * 3;
            if (!IsEdge(f[x], threshold)) {
                std::memcpy(p, background, 3);
                continue;
            }
            const BYTE* color = useGradient ? table + ((f[x] - threshold) & 0xFF) * 3 : solid;
            if (thickStrokes) {
                // Left, right, above, below, above-right, below-left; rows go down in memory.
                const bool left = x > 0, right = x + 1 < width, above = y > 0, below = y + 1 < height;
                if (left)
                    std::memcpy(p - 3, color, 3);
                if (right)
                    std::memcpy(p + 3, color, 3);
                if (above)
                    std::memcpy(p + rowBytes, color, 3);
                if (below)
                    std::memcpy(p - rowBytes, color, 3);
                if (above && right)
                    std::memcpy(p + rowBytes + 3, color, 3);
                if (below && left)
                    std::memcpy(p - rowBytes - 3, color, 3);
            }
            std::memcpy(p, color, 3);
        }
    }
    DrawThrough(*this, result, alpha);
    return 1;
}

int C_Image::EdgeGlow(const PixelBuffer* edgeMap, int maxStrength, int detail, int opacity, int intensity,
                      BOOL blackBackground, C_GradientStops* stops, C_GradientStops* /*unusedStops*/,
                      const C_Image* mask) {
    if (!IsValid() || !Is24Bit())
        return 0;
    const int width = Width(), height = GetHeight();
    EdgeSource source;
    C_Image result, alpha, glow;
    if (!source.Take(*this, edgeMap, maxStrength) || !result.Create(width, height, true, nullptr, 0) ||
        !MakeOpacityMask(alpha, width, height, opacity, mask) || !glow.CreateGrey(width, height))
        return 0;
    FillEdgeMask(glow, source, source.Threshold(detail));
    const std::int64_t size = static_cast<std::int64_t>(intensity) * std::min(width, height) / 1000;
    const int radius = static_cast<int>(std::clamp<std::int64_t>(size, 1, 32));
    if (!glow.SoftenMask(radius, false, 0))
        return 0;
    BYTE table[256 * 3];
    BuildStopTable(stops, *this, table);
    ParallelRows(height, MinBand(width), [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const BYTE* v = glow.GetPixelAddress(0, y);
            BYTE* out = result.GetPixelAddress(0, y);
            for (int x = 0; x < width; ++x, out += 3) {
                if (v[x] > 0 || !blackBackground)
                    std::memcpy(out, table + (255 - v[x]) * 3, 3);
                else
                    out[0] = out[1] = out[2] = 0;
            }
        }
    });
    DrawThrough(*this, result, alpha);
    return 1;
}

int C_Image::EdgeFill(const PixelBuffer* edgeMap, int maxStrength, int detail, int opacity,
                      C_GradientStops* stops, C_GradientStops* /*unusedStops*/, const C_Image* mask) {
    if (!IsValid() || !Is24Bit())
        return 0;
    const int width = Width(), height = GetHeight();
    EdgeSource source;
    C_Image edges;
    if (!source.Take(*this, edgeMap, maxStrength) || !edges.CreateGrey(width, height))
        return 0;
    FillEdgeMask(edges, source, source.Threshold(detail));
    PixelBuffer distances;
    int largest = 0, count = 0;
    if (!edges.ComputeDistanceMap(distances, largest, count))
        return 0;
    // No edge, or no distance to divide by: nothing to fill.
    if (count == 0 || largest <= 0 || !distances.IsValid())
        return 1;
    edges.Free();
    C_Image result, alpha;
    if (!result.Create(width, height, true, nullptr, 0) ||
        !MakeOpacityMask(alpha, width, height, opacity, mask))
        return 0;
    BYTE table[256 * 3];
    BuildStopTable(stops, *this, table);
    const std::int64_t half = largest / 2;
    ParallelRows(height, MinBand(width), [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const auto* d = reinterpret_cast<const float*>(distances.GetPixelAddress(1, y + 1));
            BYTE* out = result.GetPixelAddress(0, y);
            for (int x = 0; x < width; ++x, out += 3) {
                const std::int64_t m =
                    std::min<std::int64_t>((half + static_cast<std::int64_t>(d[x]) * 255) / largest, 255);
                std::memcpy(out, table + (255 - m) * 3, 3);
            }
        }
    });
    DrawThrough(*this, result, alpha);
    return 1;
}

int C_Image::GradientColorize(int opacity, int repeats, C_GradientStops* colorStops,
                              C_GradientStops* opacityStops, BOOL inverted, BOOL useOpacities,
                              const C_Image* mask) {
    if (!IsValid() || !Is24Bit())
        return 1;
    const int width = Width(), height = GetHeight();
    C_Image result;
    if (mask != nullptr && !result.CreateCompatible(*this, nullptr))
        return 0;
    BYTE colors[256 * 3], opacities[256];
    BuildGradientTables(colorStops, opacityStops, colors, opacities, GetForegroundColor(),
                        GetBackgroundColor(), inverted ? 0 : 1, useOpacities);
    const int strength = PercentToByte(std::clamp(opacity, 0, 100));
    for (BYTE& e : opacities)
        e = pixel_blend::Multiply(e, strength);
    // The table position of every grey value: the ramp repeated and mirrored.
    BYTE position[256];
    for (int g = 0; g < 256; ++g)
        position[g] = static_cast<BYTE>(GradientRampMirrored(static_cast<std::int64_t>(repeats) * g,
                                                             static_cast<std::int64_t>(repeats) * 256));
    C_Image& target = mask != nullptr ? result : *this;
    ParallelRows(height, MinBand(width), [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const BYTE* in = GetPixelAddress(0, y);
            BYTE* out = target.GetPixelAddress(0, y);
            for (int x = 0; x < width; ++x, in += 3, out += 3) {
                const int p = position[pixel_blend::DivideBy3(in[0] + in[1] + in[2])];
                BlendPixelBgr(out, in, colors + p * 3, opacities[p]);
            }
        }
    });
    if (mask != nullptr)
        PasteThroughMask(result, mask, 0, 0, 0, 0, width, height, false);
    return 1;
}
