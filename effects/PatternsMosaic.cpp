// The two mosaics: a grid of tiles with random grout between them. Both
// reseed the program's generator, so a run repeats; everything that draws a
// number runs in order on the calling thread.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>

#include "common/Random.h"
#include "effects/PageBuffer.h"
#include "effects/PatternsShared.h"
#include "image/Image.h"
#include "image/PixelBlend.h"

namespace {

constexpr std::int32_t kMosaicSeed = 165731;

struct GroutPair {
    std::int32_t x;
    std::int32_t y;
};

// Sample offsets drawn once a run and reused by every tile: e x (tw + e) for
// the strip below a tile, then e x th for the strip to its right.
class GroutTables {
public:
    // False when the tables cannot be had (counts past an int included).
    bool Draw(int grout, int tileWidth, int tileHeight) {
        if (grout <= 0)
            return true;
        const std::int64_t below = std::int64_t{grout} * (std::int64_t{grout} + tileWidth);
        const std::int64_t right = std::int64_t{grout} * tileHeight;
        if (below > INT_MAX || right > INT_MAX)
            return false;
        m_buffer = std::make_unique<PageBuffer>(static_cast<std::size_t>(below + right) * sizeof(GroutPair));
        if (!*m_buffer)
            return false;
        m_below = reinterpret_cast<GroutPair*>(m_buffer->get());
        m_right = m_below + below;
        for (std::int64_t i = 0; i < below; ++i) {
            m_below[i].x = RandomInt(grout + tileWidth);
            m_below[i].y = RandomInt(grout);
        }
        for (std::int64_t i = 0; i < right; ++i) {
            m_right[i].x = RandomInt(grout);
            m_right[i].y = RandomInt(tileHeight);
        }
        return true;
    }
    const GroutPair* Below() const { return m_below; }
    const GroutPair* Right() const { return m_right; }

private:
    std::unique_ptr<PageBuffer> m_buffer;
    GroutPair* m_below = nullptr;
    GroutPair* m_right = nullptr;
};

// The part of the strip (left, top, width, height) inside the image, pixel
// by pixel from the top: each takes the next pair of the table, which picks a
// sample in the same strip; the sample darkened by 1..64 is blended over the
// pixel by alpha. Samples are read as earlier pixels left them.
void GroutStrip(C_Image& work, std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height,
                const GroutPair* table, int alpha) {
    int W = 0, H = 0;
    work.GetSize(W, H);
    const std::int64_t right = std::min<std::int64_t>(left + width, W);
    const std::int64_t bottom = std::min<std::int64_t>(top + height, H);
    const std::int64_t firstColumn = std::max<std::int64_t>(left, 0);
    std::int64_t next = 0;
    for (std::int64_t y = std::max<std::int64_t>(top, 0); y < bottom; ++y) {
        BYTE* p = work.GetPixelAddress(static_cast<int>(firstColumn), static_cast<int>(y));
        for (std::int64_t x = firstColumn; x < right; ++x, p += 3) {
            const GroutPair& pair = table[next++];
            const int sx = static_cast<int>(std::clamp<std::int64_t>(left + pair.x, 0, W - 1));
            const int sy = static_cast<int>(std::clamp<std::int64_t>(top + pair.y, 0, H - 1));
            const BYTE* sample = work.GetPixelAddress(sx, sy);
            const int k = RandomInt(64) - 64;
            const BYTE dark[3] = {static_cast<BYTE>(std::max(sample[0] + k, 0)),
                                  static_cast<BYTE>(std::max(sample[1] + k, 0)),
                                  static_cast<BYTE>(std::max(sample[2] + k, 0))};
            BlendPixelBgr(p, p, dark, alpha);
        }
    }
}

// The grout of the tile at (x, y): the strip to its right, then the one below.
void GroutTile(C_Image& work, const GroutTables& tables, std::int64_t x, std::int64_t y, int tileWidth,
               int tileHeight, int grout, int alpha) {
    if (grout <= 0)
        return;
    GroutStrip(work, x + tileWidth, y, grout, tileHeight, tables.Right(), alpha);
    GroutStrip(work, x, y + tileHeight, std::int64_t{tileWidth} + grout, grout, tables.Below(), alpha);
}

int TileSide(int side, int count) {
    return std::max(side / std::max(count, 1), 1);
}

}  // namespace

int C_Image::MosaicAntique(int columns, int rows, int reduction, int groutPixels, int groutOpacity,
                           const C_Image* mask) {
    if (!IsValid() || !Is24Bit())
        return 0;
    const int W = Width(), H = GetHeight();
    const int tw = TileSide(W, columns), th = TileSide(H, rows);
    const int grout = std::max(groutPixels, 0);
    const int alpha = patterns::OpacityByte(groutOpacity);
    SetRandomSeed(kMosaicSeed);
    C_Image work;
    GroutTables tables;
    if (!work.Copy(this) || !tables.Draw(grout, tw, th))
        return 0;
    const std::int64_t keep = 100 - std::int64_t{reduction};
    for (std::int64_t y = 0; y < H; y += std::int64_t{th} + grout) {
        for (std::int64_t x = 0; x < W; x += std::int64_t{tw} + grout) {
            // The middle of the (clipped) tile stretched over all of it.
            const int ow = static_cast<int>(std::min<std::int64_t>(tw, W - x));
            const int oh = static_cast<int>(std::min<std::int64_t>(th, H - y));
            const int ww = static_cast<int>(std::clamp<std::int64_t>(keep * ow / 100, 1, INT_MAX));
            const int wh = static_cast<int>(std::clamp<std::int64_t>(keep * oh / 100, 1, INT_MAX));
            work.StretchNearest(static_cast<int>(x), static_cast<int>(y), ow, oh, *this,
                                static_cast<int>(x + (ow - std::int64_t{ww}) / 2),
                                static_cast<int>(y + (oh - std::int64_t{wh}) / 2), ww, wh);
            GroutTile(work, tables, x, y, tw, th, grout, alpha);
        }
    }
    if (mask != nullptr)
        PasteThroughMask(work, mask, 0, 0, 0, 0, W, H, false);
    else
        Attach(work);
    return 1;
}

int C_Image::MosaicGlass(int columns, int rows, int glassCurvature, int edgeCurvature, int groutSize,
                         int groutOpacity, const C_Image* mask) {
    if (!IsValid() || !Is24Bit())
        return 0;
    const int W = Width(), H = GetHeight();
    const int tw = TileSide(W, columns), th = TileSide(H, rows);
    const int grout = std::max(groutSize, 0);
    const int alpha = patterns::OpacityByte(groutOpacity);
    SetRandomSeed(kMosaicSeed);

    // The scaled view: the image enlarged by the glass curvature, never
    // smaller than a tile.
    const double v = glassCurvature * 0.018 - 0.8;
    std::int64_t B = 0, C = 0;
    int truncated = 0;
    if (v * tw / W > v * th / H) {
        if (!patterns::TruncToInt(tw / v, truncated))
            return 0;
        B = truncated;
        C = B * H / W;
    } else {
        if (!patterns::TruncToInt(th / v, truncated))
            return 0;
        C = truncated;
        B = C * W / H;
    }
    B = std::max<std::int64_t>(B, tw);
    C = std::max<std::int64_t>(C, th);
    if (B > INT_MAX || C > INT_MAX)
        return 0;
    C_Image work, scaled;
    if (!work.Copy(this) ||
        !scaled.Resample(0, 0, 0, W, H, this, static_cast<int>(B), static_cast<int>(C), FALSE))
        return 0;
    if (edgeCurvature > 0) {
        const int amount =
            static_cast<int>(std::min<std::int64_t>(std::int64_t{edgeCurvature} * 10, INT_MAX));
        if (!scaled.Deform(2, amount, nullptr, nullptr, 0))
            return 0;
    }
    GroutTables tables;
    if (!tables.Draw(grout, tw, th))
        return 0;

    // Tile k of a row shows the window of the view at the same share of the
    // view's free width as the tile's middle has of the image's.
    const std::int64_t sx = std::int64_t{tw} + grout, sy = std::int64_t{th} + grout;
    for (std::int64_t y = 0; y < H; y += sy) {
        const std::int64_t windowY = ((sy / 2 + 1 + y) * (C - th)) / H;
        std::int64_t k = 0;
        for (std::int64_t x = 0; x < W; x += sx, ++k) {
            const std::int64_t windowX = ((sx / 2 + 1 + k * sx) * (B - tw)) / W;
            work.CopyRectFrom(static_cast<int>(x), static_cast<int>(y), tw, th, scaled,
                              static_cast<int>(windowX), static_cast<int>(windowY));
            GroutTile(work, tables, x, y, tw, th, grout, alpha);
        }
    }
    if (mask != nullptr)
        PasteThroughMask(work, mask, 0, 0, 0, 0, W, H, false);
    else
        Attach(work);
    return 1;
}
