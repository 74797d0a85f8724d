#pragma once
// Contour tracing: every closed outline of edge pixels of an 8-bit mask
// becomes one sub-path of a compound path, each edge pixel one node (anchors
// in the mask's pixel coordinates, no control points). Outlines of three
// pixels or fewer are skipped. The mask is never modified. User-interface
// thread only.
//
// The walk runs on a work image padded by one pixel, with precomputed memory
// steps, so neighbour tests need no bounds checks; each outline is walked
// twice (count, then record) so that its nodes are allocated once.

#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "image/Image.h"
#include "platform/Win32Types.h"

class ContourTracer {
public:
    ContourTracer() {}
    ~ContourTracer() {}

    // 0 ready, 1 nothing to trace (invalid mask or no edge pixel; work freed), 2 out of memory.
    int PrepareMask(const C_Image& mask, C_Image& work);
    // The memory steps and direction tables for a work image's row step.
    void Init(int rowStep);
    // 0 done, 1 nothing to trace, 2 out of memory (sub-paths already added stay).
    // The compound path type is the path library's: the image core names no
    // type of it, so tracing works wherever a path type is available.
    template <class CompoundPath>
    int Trace(const C_Image& mask, CompoundPath& compoundPath);

    // Hands every outline of more than 3 points to keep, which returns false when
    // it runs out of memory. Same codes as Trace.
    int TraceOutlines(const C_Image& mask, const std::function<bool(const std::vector<POINT>&)>& keep);

private:
    // The marking walk from start with marker m: the outline's pixel count.
    int MarkOutline(BYTE* start, BYTE marker);
    // The recording walk over the marked pixels: at most count points from (x, y).
    void RecordOutline(BYTE* start, BYTE marker, int x, int y, int count, std::vector<POINT>& points);
    // One step of either walk: false when the walk ends; otherwise the next
    // candidate pixel and its coordinates (equal to the current one when it stays).
    bool Step(BYTE*& current, BYTE* start, BYTE marker, bool markerOnly, int& x, int& y);

    // Directions: 0 down, 1 up, 2 left, 3 right.
    long m_step[4] = {0, 0, -1, 1};
    int m_right[4] = {2, 3, 1, 0};
    int m_turn[4] = {2, 3, 1, 0};
    int m_back[4] = {1, 0, 3, 2};
    int m_dx[4] = {0, 0, -1, 1};
    int m_dy[4] = {1, -1, 0, 0};
    // Walk state.
    int m_heading = 1;
    int m_pending = 2;
    int m_count = 0;
    long m_limit = 0;  // moves after which a walk gives up (a bound, never reached by a sound outline)
};

template <class CompoundPath>
int ContourTracer::Trace(const C_Image& mask, CompoundPath& compoundPath) {
    using SubPath = std::remove_pointer_t<decltype(compoundPath.GetFirstSubPath())>;
    return TraceOutlines(mask, [&](const std::vector<POINT>& points) {
        std::unique_ptr<SubPath> subPath(new (std::nothrow) SubPath);
        if (subPath == nullptr)
            return false;
        const int n = static_cast<int>(points.size());
        if (!subPath->AllocNodes(n, TRUE))
            return false;
        auto* nodes = subPath->GetNodes();
        for (int i = 0; i < n; ++i) {
            nodes[i].x = points[i].x;
            nodes[i].y = points[i].y;
            nodes[i].state = 0;
            nodes[i].type = 0;
        }
        compoundPath.AddSubPath(subPath.release());
        return true;
    });
}
