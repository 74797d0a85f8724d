// Effects that colour pixels by the image's edges (Sketch, Edge Glow, Edge
// Fill) or by its brightness (Gradient Colorize). A result pixel depends only
// on the edge map, a glow or distance map made from it, or the pixel itself,
// so each is drawn straight over the image in row bands, weighed by the
// opacity and the selection mask. Everything that can fail is allocated
// before the first pixel changes.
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

// The weight a result pixel is drawn over the image with: PercentToByte of
// the opacity, at most the selection mask where it has pixels (an 8-bit mask;
// any other is not read).
class Weights {
public:
    Weights(int opacity, const C_Image* mask) : m_full(PercentToByte(std::clamp(opacity, 0, 100))) {
        if (mask != nullptr && mask->IsValid() && !mask->Is24Bit()) {
            m_mask = mask;
            mask->GetSize(m_maskWidth, m_maskHeight);
        }
    }
    // The mask's row y, null where it has none.
    const BYTE* MaskRow(int y) const {
        return m_mask != nullptr && y < m_maskHeight ? m_mask->GetPixelAddress(0, y) : nullptr;
    }
    int At(const BYTE* maskRow, int x) const {
        return maskRow != nullptr && x < m_maskWidth ? std::min<int>(m_full, maskRow[x]) : m_full;
    }

private:
    int m_full;
    const C_Image* m_mask = nullptr;
    int m_maskWidth = 0, m_maskHeight = 0;
};

// Puts color over the pixel by weight w.
inline void Draw(BYTE* pixel, const BYTE* color, int w) {
    if (w == 255)
        std::memcpy(pixel, color, 3);
    else if (w != 0)
        BlendPixelBgr(pixel, pixel, color, w);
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
    if (!source.Take(*this, edgeMap, maxStrength))
        return 0;
    const int threshold = source.Threshold(detail);
    BYTE table[256 * 3];
    if (useGradient)
        BuildStopTable(stops, *this, table);
    BYTE solid[3], background[3];
    ColorRefToBgr(solid, strokeColor);
    ColorRefToBgr(background, backgroundColor);
    auto color = [&](int f) -> const BYTE* {
        if (!IsEdge(f, threshold))
            return nullptr;
        return useGradient ? table + ((f - threshold) & 0xFF) * 3 : solid;
    };
    const Weights weights(opacity, mask);
    // Pixel by pixel from the top row down, an edge pixel with thick strokes
    // also colours its left, right, above, below, above-right and below-left
    // neighbours, and each later pixel overwrites its own. What survives is
    // the last of: the pixel's own colour, the stroke of the pixel to its
    // right, of the one below-left and of the one below. That depends on the
    // map alone, so rows can be done in any order.
    ParallelRows(height, MinBand(width), [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const std::uint16_t* f = source.Row(y);
            const std::uint16_t* next = thickStrokes && y + 1 < height ? source.Row(y + 1) : nullptr;
            const BYTE* maskRow = weights.MaskRow(y);
            BYTE* out = GetPixelAddress(0, y);
            for (int x = 0; x < width; ++x, out += 3) {
                const BYTE* c = nullptr;
                if (next != nullptr) {
                    c = color(next[x]);
                    if (c == nullptr && x > 0)
                        c = color(next[x - 1]);
                }
                if (c == nullptr && thickStrokes && x + 1 < width)
                    c = color(f[x + 1]);
                if (c == nullptr)
                    c = color(f[x]);
                Draw(out, c != nullptr ? c : background, weights.At(maskRow, x));
            }
        }
    });
    return 1;
}

int C_Image::EdgeGlow(const PixelBuffer* edgeMap, int maxStrength, int detail, int opacity, int intensity,
                      BOOL blackBackground, C_GradientStops* stops, C_GradientStops* /*unusedStops*/,
                      const C_Image* mask) {
    if (!IsValid() || !Is24Bit())
        return 0;
    const int width = Width(), height = GetHeight();
    EdgeSource source;
    C_Image glow;
    if (!source.Take(*this, edgeMap, maxStrength) || !glow.CreateGrey(width, height))
        return 0;
    FillEdgeMask(glow, source, source.Threshold(detail));
    const std::int64_t size = static_cast<std::int64_t>(intensity) * std::min(width, height) / 1000;
    const int radius = static_cast<int>(std::clamp<std::int64_t>(size, 1, 32));
    if (!glow.SoftenMask(radius, false, 0))
        return 0;
    BYTE table[256 * 3];
    BuildStopTable(stops, *this, table);
    static constexpr BYTE kBlack[3] = {0, 0, 0};
    const Weights weights(opacity, mask);
    ParallelRows(height, MinBand(width), [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const BYTE* v = glow.GetPixelAddress(0, y);
            const BYTE* maskRow = weights.MaskRow(y);
            BYTE* out = GetPixelAddress(0, y);
            for (int x = 0; x < width; ++x, out += 3) {
                const BYTE* c = v[x] > 0 || !blackBackground ? table + (255 - v[x]) * 3 : kBlack;
                Draw(out, c, weights.At(maskRow, x));
            }
        }
    });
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
    BYTE table[256 * 3];
    BuildStopTable(stops, *this, table);
    const std::int64_t half = largest / 2;
    const Weights weights(opacity, mask);
    ParallelRows(height, MinBand(width), [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const auto* d = reinterpret_cast<const float*>(distances.GetPixelAddress(1, y + 1));
            const BYTE* maskRow = weights.MaskRow(y);
            BYTE* out = GetPixelAddress(0, y);
            for (int x = 0; x < width; ++x, out += 3) {
                const std::int64_t m =
                    std::min<std::int64_t>((half + static_cast<std::int64_t>(d[x]) * 255) / largest, 255);
                Draw(out, table + (255 - m) * 3, weights.At(maskRow, x));
            }
        }
    });
    return 1;
}

int C_Image::GradientColorize(int opacity, int repeats, C_GradientStops* colorStops,
                              C_GradientStops* opacityStops, BOOL inverted, BOOL useOpacities,
                              const C_Image* mask) {
    if (!IsValid() || !Is24Bit())
        return 1;
    const int width = Width(), height = GetHeight();
    // Only an 8-bit mask's pixels are drawn through; any other mask lets nothing through.
    int maskWidth = width, maskHeight = height;
    if (mask != nullptr) {
        if (!mask->IsValid() || mask->Is24Bit())
            return 1;
        mask->GetSize(maskWidth, maskHeight);
        maskWidth = std::min(maskWidth, width);
        maskHeight = std::min(maskHeight, height);
    }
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
    ParallelRows(maskHeight, MinBand(maskWidth), [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const BYTE* m = mask != nullptr ? mask->GetPixelAddress(0, y) : nullptr;
            BYTE* p = GetPixelAddress(0, y);
            for (int x = 0; x < maskWidth; ++x, p += 3) {
                const int w = m != nullptr ? m[x] : 255;
                if (w == 0)
                    continue;
                const int at = position[pixel_blend::DivideBy3(p[0] + p[1] + p[2])];
                BYTE colored[3];
                BlendPixelBgr(colored, p, colors + at * 3, opacities[at]);
                Draw(p, colored, w);
            }
        }
    });
    return 1;
}
