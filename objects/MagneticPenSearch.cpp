// The Magnetic Pen's edge search: walk the straight line, move each line
// point onto an edge across the line, drop isolated finds and join the rest.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "common/Numbers.h"
#include "image/Image.h"
#include "objects/MagneticPen.h"

namespace {

// More points than this cannot be held in one array of POINTs.
constexpr long long kMaxPoints = std::numeric_limits<int>::max() / static_cast<long long>(sizeof(POINT));

int Sign(long long v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// Points of the 4-connected walk from a to b, both ends included.
long long WalkLength(POINT a, POINT b) {
    // Widening to 64 bits before subtracting keeps far-apart coordinates from overflowing. From
    // (0, 0) to (3, 2) this gives 3 + 2 + 1 = 6 points.
    return std::llabs(static_cast<long long>(b.x) - a.x) + std::llabs(static_cast<long long>(b.y) - a.y) + 1;
}

// Visits every point of the walk from a to b: the error term decides at each
// step whether y or x moves, so the walk stays next to the straight line.
template <class Visit>
void Walk(POINT a, POINT b, Visit&& visit) {
    const long long ax = std::llabs(static_cast<long long>(b.x) - a.x);
    const long long ay = std::llabs(static_cast<long long>(b.y) - a.y);
    const int sx = Sign(static_cast<long long>(b.x) - a.x);
    const int sy = Sign(static_cast<long long>(b.y) - a.y);
    // From (0, 0) to (3, 2), e starts at 0 and the walk visits (1, 0), (1, 1), (2, 1), (2, 2), (3,
    // 2). A vertical line has ax = 0 and must start below zero: e then stays at -1 and each step
    // moves y. Starting at 0 would waste the first step on an x move of zero and end one point
    // short of b.
    long long e = a.x == b.x ? -1 : 0;
    POINT p = a;
    visit(p);
    for (long long step = 0; step < ax + ay; ++step) {
        if (e < 0) {
            p.y += sy;
            e += ax;
        } else {
            p.x += sx;
            e -= ay;
        }
        visit(p);
    }
}

POINT* NewPoints(long long n) {
    // The upper limit keeps both the byte size and the point count within an int, which the
    // callers rely on when they narrow their counts. The caller frees the array with free.
    if (n <= 0 || n > kMaxPoints) {
        return nullptr;
    }
    return static_cast<POINT*>(std::malloc(static_cast<size_t>(n) * sizeof(POINT)));
}

bool operator==(const POINT& a, const POINT& b) {
    return a.x == b.x && a.y == b.y;
}

double Distance(const POINT& a, const POINT& b) {
    return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

// The Prewitt strength at one pixel. Interior pixels reach their neighbours by
// fixed byte offsets; on the border a neighbour outside is the pixel itself.
class EdgeMeasure {
public:
    EdgeMeasure(const C_Image& image, int width, int height, int bytesPerPixel)
        : m_image(image),
          m_width(width),
          m_height(height),
          m_bpp(bytesPerPixel),
          m_rowBytes(image.GetRowBytes()),
          m_grey(!image.Is24Bit() && image.IsGrey()),
          m_palette(image.Is24Bit() || m_grey ? nullptr : image.GetPalette()) {
        const int up = m_rowBytes;  // rows are stored bottom-up
        const int dx[9] = {-1, 0, 1, -1, 0, 1, -1, 0, 1};
        const int dy[9] = {-1, -1, -1, 0, 0, 0, 1, 1, 1};
        for (int k = 0; k < 9; ++k) {
            // The row above lies at a higher address, hence the negated dy. With 3 bytes per pixel
            // and rows of 300 bytes, the upper left neighbour is at -3 + 300 = 297.
            m_neighbour[k] = dx[k] * m_bpp + (-dy[k]) * up;
        }
    }

    bool Inside(long long x, long long y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    int Strength(const BYTE* centre, int x, int y) const {
        const BYTE* q[9];
        if (x > 0 && y > 0 && x < m_width - 1 && y < m_height - 1) {
            for (int k = 0; k < 9; ++k) {
                q[k] = centre + m_neighbour[k];
            }
        } else {
            for (int k = 0; k < 9; ++k) {
                const int nx = x + k % 3 - 1, ny = y + k / 3 - 1;
                // The fixed offset is applied only after the neighbour is known to be inside, so
                // no pixel beyond the image is read. Repeating the centre keeps the image border
                // from counting as an edge against some outside colour.
                q[k] = Inside(nx, ny) ? centre + m_neighbour[k] : centre;
            }
        }
        const int channels = m_grey ? 1 : 3;
        int sum = 0;
        for (int c = 0; c < channels; ++c) {
            const int gx = Value(q[0], c) + Value(q[3], c) + Value(q[6], c) - Value(q[2], c) -
                           Value(q[5], c) - Value(q[8], c);
            const int gy = Value(q[0], c) + Value(q[1], c) + Value(q[2], c) - Value(q[6], c) -
                           Value(q[7], c) - Value(q[8], c);
            sum += std::abs(gx) + std::abs(gy);
        }
        // The divisors put grey and colour on one scale: an upright black to white edge gives 765
        // / 2 = 382 in grey and 3 * 765 / 6 = 382 in colour. The result is not limited to 255.
        return m_grey ? sum / 2 : sum / 6;
    }

    const BYTE* Address(int x, int y) const { return m_image.GetPixelAddress(x, y); }
    // Image y runs downward while rows are stored bottom-up, so the row part is subtracted. The
    // offset holds for any centre pixel, provided the target is inside the image.
    int ByteOffset(const POINT& o) const { return o.x * m_bpp - o.y * m_rowBytes; }

private:
    int Value(const BYTE* p, int c) const {
        // Palette entries are returned in the order blue, green, red, so an indexed image is
        // measured by its colours and not by its index numbers.
        if (m_palette) {
            const RGBQUAD& entry = m_palette[p[0]];
            return c == 0 ? entry.rgbBlue : (c == 1 ? entry.rgbGreen : entry.rgbRed);
        }
        return p[m_grey ? 0 : c];
    }

    // Held by reference: the image must outlive the measure and keep its size and format
    // meanwhile.
    const C_Image& m_image;
    int m_width;
    int m_height;
    int m_bpp;
    int m_rowBytes;
    bool m_grey;
    const RGBQUAD* m_palette;
    // Byte distance from a pixel to neighbour k of its 3 x 3 block, row by row from the top: k % 3
    // - 1 is the x step and k / 3 - 1 the y step.
    int m_neighbour[9];
};

}  // namespace

void BuildMagneticSearch(int radius, int x0, int y0, int x1, int y1, POINT** line, POINT** offsets,
                         int* lineCount, int* offsetCount) {
    *line = nullptr;
    *offsets = nullptr;
    *lineCount = 0;
    *offsetCount = 0;
    const POINT a{x0, y0}, b{x1, y1};
    const long long n = WalkLength(a, b);
    POINT* linePoints = NewPoints(n);
    if (!linePoints) {
        return;
    }
    long long k = 0;
    Walk(a, b, [&](POINT p) { linePoints[k++] = p; });

    // A quarter turn of the direction, at the radius, cut toward zero.
    const double dx = static_cast<double>(x1) - x0, dy = static_cast<double>(y1) - y0;
    // Turning (dx, dy) into (-dy, dx) and scaling it by r / length gives the end of the search. A
    // line from (0, 0) to (30, 40) has length 50, so radius 10 gives (-8, 6). A line of length
    // zero has no perpendicular and searches only its own point.
    const double length = std::hypot(dx, dy);
    const double r = std::clamp(static_cast<double>(radius), -1e6, 1e6);
    const POINT v = length > 0.0
                        ? POINT{static_cast<LONG>(-dy * r / length), static_cast<LONG>(dx * r / length)}
                        : POINT{0, 0};
    // Each step after the first yields two offsets. For (-8, 6) the walk has 15 points, so there
    // are 2 * 14 + 1 = 29 offsets.
    const long long m = 2 * (WalkLength(POINT{0, 0}, v) - 1) + 1;
    POINT* searchOffsets = NewPoints(m);
    if (!searchOffsets) {
        std::free(linePoints);
        return;
    }
    long long j = 0;
    Walk(POINT{0, 0}, v, [&](POINT p) {
        // The zero offset is its own mirror and is stored once, which is what makes the count odd.
        // The search therefore tries the line point itself first, then both sides in turn, moving
        // outward.
        if (j == 0) {
            searchOffsets[j++] = p;
        } else {
            searchOffsets[j++] = p;
            searchOffsets[j++] = POINT{-p.x, -p.y};
        }
    });
    *line = linePoints;
    *offsets = searchOffsets;
    *lineCount = static_cast<int>(n);
    *offsetCount = static_cast<int>(m);
}

BOOL SimplifyMagneticPoints(POINT** result, POINT* points, int* count, int* found, double isolation,
                            BOOL join) {
    *result = nullptr;
    const int n = *count;
    *count = 0;
    if (n <= 0) {
        return TRUE;
    }
    // Marking both ends in the caller's array carries them through the filter below even when no
    // edge was found there.
    found[0] = 1;
    found[n - 1] = 1;
    POINT* kept = NewPoints(n);
    if (!kept) {
        return FALSE;
    }
    int k = 0;
    for (int i = 0; i < n; ++i) {
        // Only a repeat of the point just kept is skipped; a path that comes back to an earlier
        // point later on keeps both visits.
        if (found[i] && !(k > 0 && kept[k - 1] == points[i])) {
            kept[k++] = points[i];
        }
    }
    if (isolation > 0.0 && k > 2) {
        // Judged against the neighbours as they stood before any was dropped.
        POINT* survivors = NewPoints(k);
        if (!survivors) {
            std::free(kept);
            return FALSE;
        }
        int s = 0;
        survivors[s++] = kept[0];
        for (int i = 1; i < k - 1; ++i) {
            // Both neighbours must be near, so a gap drops the points on either side of it. With
            // isolation 10 and points at x = 0, 5, 40, 45 on one row, 5 and 40 both go, and only
            // the two ends remain.
            if (Distance(kept[i], kept[i - 1]) <= isolation && Distance(kept[i], kept[i + 1]) <= isolation) {
                survivors[s++] = kept[i];
            }
        }
        survivors[s++] = kept[k - 1];
        std::free(kept);
        kept = survivors;
        k = s;
    }
    if (!join || k == 1) {
        *result = kept;
        *count = k;
        return TRUE;
    }
    // Neighbouring walks share a point, which is counted once: (0, 0), (2, 1), (2, 4) gives 1 + 3
    // + 3 = 7. Once the sum passes the limit the loop stops, and NewPoints refuses the oversized
    // total.
    long long total = 1;
    for (int i = 0; i + 1 < k; ++i) {
        total += WalkLength(kept[i], kept[i + 1]) - 1;
        if (total > kMaxPoints) {
            break;
        }
    }
    POINT* joined = NewPoints(total);
    if (!joined) {
        std::free(kept);
        return FALSE;
    }
    long long t = 0;
    for (int i = 0; i + 1 < k; ++i) {
        const POINT end = kept[i + 1];
        Walk(kept[i], end, [&](POINT p) {
            // Each walk leaves out its end because the next walk begins with it; the very last
            // point is added after the loop.
            if (!(p == end)) {
                joined[t++] = p;
            }
        });
    }
    joined[t++] = kept[k - 1];
    std::free(kept);
    *result = joined;
    *count = static_cast<int>(t);
    return TRUE;
}

POINT* C_Image::FindMagneticEdgePath(int x0, int y0, int x1, int y1, int radius, int contrastPercent,
                                     BOOL snapNearest, int* count, double isolation, BOOL join) const {
    *count = 0;
    if (x0 == x1 && y0 == y1) {
        return nullptr;
    }
    POINT* line = nullptr;
    POINT* offsets = nullptr;
    int lineCount = 0, offsetCount = 0;
    BuildMagneticSearch(radius, x0, y0, x1, y1, &line, &offsets, &lineCount, &offsetCount);
    int* found = line ? static_cast<int*>(std::calloc(static_cast<size_t>(lineCount), sizeof(int))) : nullptr;
    int* byteOffsets =
        line ? static_cast<int*>(std::malloc(static_cast<size_t>(offsetCount) * sizeof(int))) : nullptr;
    POINT* result = nullptr;
    // With an invalid image the search is skipped and no point is marked found, so the
    // simplification still returns the two ends, joined by the straight walk if asked.
    if (found && byteOffsets && IsValid()) {
        const EdgeMeasure measure(*this, Width(), GetHeight(), BytesPerPixel());
        // The offsets are turned into byte distances once, since they are the same for every line
        // point.
        for (int k = 0; k < offsetCount; ++k) {
            byteOffsets[k] = measure.ByteOffset(offsets[k]);
        }
        const int start = PercentToByte(contrastPercent);
        for (int i = 0; i < lineCount; ++i) {
            const POINT p = line[i];
            // A line point outside the image has no pixel address to search from. It stays
            // unmarked and drops out of the result unless it is one of the two ends.
            if (!measure.Inside(p.x, p.y)) {
                continue;
            }
            const BYTE* centre = measure.Address(p.x, p.y);
            int threshold = start;
            for (int k = 0; k < offsetCount; ++k) {
                const long long cx = static_cast<long long>(p.x) + offsets[k].x;
                const long long cy = static_cast<long long>(p.y) + offsets[k].y;
                if (!measure.Inside(cx, cy)) {
                    continue;
                }
                const int strength =
                    measure.Strength(centre + byteOffsets[k], static_cast<int>(cx), static_cast<int>(cy));
                // Without snapNearest each hit raises the bar, so the strongest edge wins and a
                // tie goes to the later, farther offset. With a start of 100 and strengths 120,
                // 90, 120, the third is chosen; with snapNearest the first hit ends the search.
                if (strength >= threshold) {
                    // Overwriting the entry does not disturb the search, because p still holds the
                    // original point that the remaining offsets are measured from.
                    line[i] = POINT{static_cast<LONG>(cx), static_cast<LONG>(cy)};
                    threshold = strength;
                    found[i] = 1;
                    if (snapNearest) {
                        break;
                    }
                }
            }
        }
    }
    if (found && byteOffsets) {
        int n = lineCount;
        if (SimplifyMagneticPoints(&result, line, &n, found, isolation, join)) {
            *count = n;
        }
    }
    // Any of these may be null after a failed allocation, which free accepts. The result is a
    // separate array that passes to the caller.
    std::free(line);
    std::free(offsets);
    std::free(found);
    std::free(byteOffsets);
    return result;
}
