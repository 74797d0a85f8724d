/*
 * Builds paths from short node lists, reads them back as plain vectors, and gives tests a way into
 * the drawing state that C_CompoundPath keeps to itself. A test makes sub-paths with NewSubPath,
 * hands them to a compound path, runs the code under test and compares anchors or flattened points
 * by value. The comparison and stream operators let GoogleTest compare and print points and
 * rectangles. The access struct reads and sets the path's members directly, so it runs none of the
 * path's own logic.
 */
#pragma once
// Small builders shared by the path tests.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <vector>

#include "objects/BezierPath.h"
#include "objects/CompoundPath.h"

// Handles are offsets from the anchor, not positions. Members are filled in order, so a spec that
// sets only an out handle must spell out the two zeros of the in handle first.
struct NodeSpec {
    int x, y;
    int inDx = 0, inDy = 0, outDx = 0, outDy = 0;
    int state = 0;
    int type = 0;
};

// A heap sub-path (for handing to a compound path) with the given nodes.
inline C_BezierPath* NewSubPath(std::initializer_list<NodeSpec> nodes, bool closed = false) {
    auto* p = new C_BezierPath;
    // EXPECT and not ASSERT, because ASSERT works only in functions that return void. A failed
    // allocation is reported but does not stop the loop below.
    EXPECT_TRUE(p->AllocNodes(static_cast<int>(nodes.size()), TRUE));
    int i = 0;
    for (const NodeSpec& s : nodes) {
        C_BezierNode& n = p->GetNodes()[i++];
        n.x = s.x;
        n.y = s.y;
        n.in = {s.inDx, s.inDy};
        n.out = {s.outDx, s.outDy};
        n.state = static_cast<BYTE>(s.state);
        n.type = static_cast<BYTE>(s.type);
    }
    p->SetClosed(closed ? TRUE : FALSE);
    return p;
}

inline std::vector<POINT> Anchors(const C_BezierPath* p) {
    std::vector<POINT> a;
    for (int i = 0; i < p->GetNodeCount(); ++i) {
        a.push_back({p->GetNodes()[i].x, p->GetNodes()[i].y});
    }
    return a;
}

// EXPECT_EQ on points and the comparison of whole point vectors both come down to this operator.
inline bool operator==(const POINT& a, const POINT& b) {
    return a.x == b.x && a.y == b.y;
}
inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::ostream& operator<<(std::ostream& os, const POINT& p) {
    return os << "(" << p.x << ", " << p.y << ")";
}
inline std::ostream& operator<<(std::ostream& os, const RECT& r) {
    return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

// The first anchor of every sub-path, from the head.
inline std::vector<POINT> FirstAnchors(const C_CompoundPath& path) {
    std::vector<POINT> a;
    for (C_BezierPath* p = path.GetFirstSubPath(); p; p = p->GetNext()) {
        // A sub-path without nodes yields (-1, -1) and is not skipped, so an index into the result
        // still matches the position in the list.
        a.push_back(p->GetNodeCount() ? POINT{p->GetNodes()[0].x, p->GetNodes()[0].y} : POINT{-1, -1});
    }
    return a;
}

// Flattened points of a sub-path.
struct Flattened {
    int count = 0;
    std::vector<POINT> points;
    std::vector<BYTE> types;
};
inline Flattened FlattenOf(const C_BezierPath& p, bool handles, int dx = 0, int dy = 0, BOOL close = TRUE,
                           int first = 0, int last = -1) {
    Flattened f;
    f.count = handles ? p.FlattenWithHandles(dx, dy, f.points, f.types, close, first, last)
                      : p.Flatten(dx, dy, f.points, f.types, close, first, last);
    return f;
}

// The drawing state that the Path tool keeps.
struct C_CompoundPathTestAccess {
    // A null current means that nothing is being drawn, which is also how Drawing() reads it.
    static void SetDrawing(C_CompoundPath& path, C_BezierPath* current, int searchRadius) {
        path.m_current = current;
        path.m_searchRadius = searchRadius;
    }
    static void SetMarquee(C_CompoundPath& path, int a, int b, int c, int d) {
        path.m_marquee[0] = a;
        path.m_marquee[1] = b;
        path.m_marquee[2] = c;
        path.m_marquee[3] = d;
        // Both flags go on together here, whereas SetPreview turns on only the preview flag.
        path.m_marqueeActive = TRUE;
        path.m_previewActive = TRUE;
    }
    static bool MarqueeActive(const C_CompoundPath& path) { return path.m_marqueeActive != 0; }
    static bool PreviewActive(const C_CompoundPath& path) { return path.m_previewActive != 0; }
    static int MarqueeLeft(const C_CompoundPath& path) { return path.m_marquee[0]; }
    static std::vector<int> Marquee(const C_CompoundPath& path) {
        return {path.m_marquee[0], path.m_marquee[1], path.m_marquee[2], path.m_marquee[3]};
    }
    static C_BezierPath* Current(const C_CompoundPath& path) { return path.m_current; }
    static int SearchRadius(const C_CompoundPath& path) { return path.m_searchRadius; }
    static double HitRadius(const C_CompoundPath& path) { return path.m_hitRadius; }
    static std::vector<POINT> Preview(const C_CompoundPath& path) {
        return {path.m_preview[0], path.m_preview[1], path.m_preview[2], path.m_preview[3]};
    }
    static const C_PathToolEvent& DownEvent(const C_CompoundPath& path) { return path.m_downEvent; }
    // The order is start, first control, second control, end, the same as Preview() returns.
    static void SetPreview(C_CompoundPath& path, POINT start, POINT c1, POINT c2, POINT end) {
        path.m_preview[0] = start;
        path.m_preview[1] = c1;
        path.m_preview[2] = c2;
        path.m_preview[3] = end;
        path.m_previewActive = TRUE;
    }
    static bool Drawing(const C_CompoundPath& path) { return path.m_current != nullptr; }
};
