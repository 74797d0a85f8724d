/*
 * Turns the edge pixels of an 8-bit mask into ordered point lists and hands them to a callback.
 * TraceOutlines has PrepareMask build a bordered work image in which 255 is an untraced edge
 * pixel, then scans it for 255. Each hit is walked twice through Step: MarkOutline stamps and
 * counts, then RecordOutline follows the stamps to collect coordinates. Init must run before the
 * walks, and both must start from the same m_heading and m_pending, which carry the direction from
 * one Step to the next.
 */
#include "image/ContourTracer.h"

#include <cstring>

int ContourTracer::PrepareMask(const C_Image& mask, C_Image& work) {
    if (!mask.IsValid() || mask.Is24Bit()) {
        work.Free();
        return 1;
    }
    int w = 0, h = 0;
    mask.GetSize(w, h);
    if (!work.CreateGrey(w + 2, h + 2))
        return 2;
    work.ClearBits();
    for (int y = 0; y < h; ++y)
        std::memcpy(work.GetPixelAddress(1, y + 1), mask.GetPixelAddress(0, y), static_cast<size_t>(w));
    const long row = work.GetRowBytes();
    int edges = 0;
    // Rows are bottom-up: the pixel above is one row step on.
    for (int y = 1; y <= h; ++y) {
        BYTE* p = work.GetPixelAddress(1, y);
        for (int x = 1; x <= w; ++x, ++p) {
            if (*p == 0)
                continue;
            // Interior pixels become 254 rather than 0 so that neighbours tested later still see
            // them as set; the second pass clears them. In a solid 3 x 3 block only the centre
            // becomes 254.
            if (p[-1] && p[1] && p[row] && p[-row]) {
                *p = 254;
            } else {
                *p = 255;
                ++edges;
            }
        }
    }
    if (edges == 0) {
        work.Free();
        return 1;
    }
    for (int y = 1; y <= h; ++y) {
        BYTE* p = work.GetPixelAddress(1, y);
        for (int x = 1; x <= w; ++x, ++p)
            if (*p != 255)
                *p = 0;
    }
    return 0;
}

void ContourTracer::Init(int rowStep) {
    m_step[0] = -rowStep;
    m_step[1] = rowStep;
    m_step[2] = -1;
    m_step[3] = 1;
}

// Tries three neighbours: the pending one, the diagonal, then the next side. A third move leads
// back to the current pixel, which holds the marker, so the walk stays there and turns to the next
// quarter.
bool ContourTracer::Step(BYTE*& current, BYTE* start, BYTE marker, bool markerOnly, int& x, int& y) {
    BYTE* c = current + m_step[m_pending];
    int cx = x + m_dx[m_pending], cy = y + m_dy[m_pending];
    bool straight = true;
    // At most a full turn about the current pixel finds the next outline pixel.
    for (int turns = 0; *c != marker && (markerOnly || *c != 255); ++turns) {
        if (turns == 4)
            return false;
        c += m_step[m_heading];
        cx += m_dx[m_heading];
        cy += m_dy[m_heading];
        m_heading = m_turn[m_heading];
        straight = false;
    }
    // Reaching start is not enough, since a thin outline can pass through it midway; the heading
    // must be 0 too. An isolated pixel ends on its fourth call.
    if (c == start && m_heading == 0)
        return false;
    current = c;
    x = cx;
    y = cy;
    if (straight) {
        m_pending = m_heading;
        m_heading = m_turn[m_heading];
    } else {
        m_pending = m_right[m_heading];
        m_heading = m_back[m_heading];
    }
    return true;
}

// Each move counts, revisits included: a lone row of pixels A B C is walked as A B C B A and gives
// 5.
int ContourTracer::MarkOutline(BYTE* start, BYTE marker) {
    *start = marker;
    m_heading = 1;
    m_pending = 2;
    int count = 1;
    BYTE* p = start;
    int x = 0, y = 0;
    for (long moves = 0; moves < m_limit; ++moves) {
        BYTE* before = p;
        if (!Step(p, start, marker, false, x, y))
            break;
        if (p != before) {
            *p = marker;
            ++count;
        }
    }
    return count;
}

void ContourTracer::RecordOutline(BYTE* start, BYTE marker, int x, int y, int count,
                                  std::vector<POINT>& points) {
    points.clear();
    points.push_back(POINT{x, y});
    m_heading = 1;
    m_pending = 2;
    BYTE* p = start;
    while (static_cast<int>(points.size()) < count) {
        BYTE* before = p;
        // Only the marker is an outline pixel now.
        if (!Step(p, start, marker, true, x, y))
            break;
        if (p != before)
            points.push_back(POINT{x, y});
    }
}

int ContourTracer::TraceOutlines(const C_Image& mask,
                                 const std::function<bool(const std::vector<POINT>&)>& keep) {
    C_Image work;
    const int prepared = PrepareMask(mask, work);
    if (prepared != 0)
        return prepared;
    Init(work.GetRowBytes());
    int w = 0, h = 0;
    mask.GetSize(w, h);
    m_limit = 8L * (w + 2) * (h + 2) + 16;
    BYTE marker = 254;
    std::vector<POINT> points;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            BYTE* p = work.GetPixelAddress(x + 1, y + 1);
            if (*p != 255)
                continue;
            const int n = MarkOutline(p, marker);
            if (n > 3) {
                // The recording walk reads the work image's coordinates; the mask's are one less.
                RecordOutline(p, marker, x, y, n, points);
                if (!keep(points))
                    return 2;
            }
            // Markers run from 254 down to 1, as 0 is background. Old marks have to go before 254
            // is reused, or a walk could follow an earlier outline.
            if (--marker == 0) {
                marker = 254;
                work.KeepOnlyValue(255);
            }
        }
    }
    return 0;
}
