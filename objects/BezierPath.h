#pragma once
// One connected figure of cubic Bezier segments: the building block of every
// path of the program (outlines, contours, selection shapes, glyph outlines,
// the document's current path). Anchors are integer image pixels; control
// points are stored relative to their anchor. Real-valued results stored back
// into a node are cut toward zero.
//
// Ownership: the sub-path owns its node array (general heap, one contiguous
// block reallocated whole on every insertion or removal). The compound path
// owns the sub-path objects and their prev/next links.

#include <cstddef>
#include <vector>

#include "image/Vector2.h"
#include "platform/Win32Types.h"

class CFile;

// A control point relative to its anchor.
struct C_NodeOffset {
    LONG dx;
    LONG dy;
};

struct C_BezierNode {
    // State bits (editing only, never stored).
    static constexpr BYTE kSelected = 0x01;
    static constexpr BYTE kInHandleShown = 0x02;
    static constexpr BYTE kOutHandleShown = 0x04;
    static constexpr BYTE kMarked = 0x08;
    // Type bits (stored).
    static constexpr BYTE kSmooth = 0x80;
    static constexpr BYTE kRunMark = 0x40;
    static constexpr BYTE kCornerMark = 0x20;

    static constexpr int kFileRecordSize = 28;

    C_NodeOffset in;   // second control point of the segment arriving here
    C_NodeOffset out;  // first control point of the segment leaving here
    LONG x;
    LONG y;
    BYTE state;
    BYTE type;
    float length;  // of the segment leaving this node, set by ComputeLengths

    void ToggleState(int bits) { state = static_cast<BYTE>(state ^ bits); }

    // The 28-byte little-endian record: in, out, anchor, type, three zero bytes.
    void ToFileRecord(BYTE* record) const;
    // Fills every stored field from a record; state and length become 0.
    void FromFileRecord(const BYTE* record);
};

class C_BezierPath {
public:
    C_BezierPath();
    ~C_BezierPath();
    C_BezierPath(const C_BezierPath&) = delete;
    C_BezierPath& operator=(const C_BezierPath&) = delete;

    // Storage ---------------------------------------------------------------
    // Frees the nodes: count 0, open, links cleared. FreeNodes keeps the links.
    void Free();
    void FreeNodes();
    // With reset: the old nodes are released and n zeroed nodes allocated.
    // Without: n zeroed nodes are added behind the old ones. FALSE when out
    // of memory (or n is negative); without reset the old nodes then stay.
    BOOL AllocNodes(int n, BOOL reset);
    // A copy of *node at index (0..count; count appends). FALSE when out of
    // memory or index is out of range.
    BOOL InsertNode(int index, const C_BezierNode* node);
    BOOL AppendNode(const C_BezierNode* node) { return InsertNode(m_count, node); }
    // A smooth node at (x, y) with zero offsets, selected with both handles shown.
    BOOL InsertNodeAt(int index, int x, int y);
    // Removes n nodes from index (clamped to the nodes there are); the array
    // is not shrunk.
    void RemoveNodes(int index, int n);
    BOOL AppendNodesOf(const C_BezierPath* other);
    // Removes the selected nodes; fewer than 3 left opens the figure. FALSE
    // only when out of memory (nothing changes).
    BOOL DeleteSelectedNodes();
    // The same figure traced the other way.
    void Reverse();
    // Nodes and closed flag copied; null when out of memory.
    C_BezierPath* Clone() const;
    // Same count and the same anchors and offsets, node by node.
    BOOL IsEqual(const C_BezierPath* other) const;

    int GetNodeCount() const { return m_count; }
    // The array itself (null when empty); callers edit nodes in place.
    C_BezierNode* GetNodes() const { return m_nodes; }
    C_BezierPath* GetPrev() const { return m_prev; }
    C_BezierPath* GetNext() const { return m_next; }
    // Each returns the old link.
    C_BezierPath* SetPrev(C_BezierPath* p);
    C_BezierPath* SetNext(C_BezierPath* p);
    void SetClosed(BOOL closed) { m_closed = closed; }
    BOOL IsClosed() const { return m_closed; }
    void SetSelected(BOOL selected) { m_selected = selected; }
    BOOL IsSelected() const { return m_selected; }
    void SetMarked(BOOL marked) { m_marked = marked; }
    BOOL IsMarked() const { return m_marked; }
    // The total cached by ComputeLengths.
    float GetLength() const { return m_totalLength; }
    // Closed exactly when there are more than 2 nodes.
    void UpdateClosed();

    // Node flags ------------------------------------------------------------
    void SelectAllNodes(BOOL on);
    void ToggleAllNodes();
    BOOL HasSelectedNodes() const;
    void SetStateBits(int bits, BOOL on);
    void SetAllStates(int value);
    // Sets or clears bits on the nodes whose (state & mask) == value; returns
    // how many nodes matched.
    int MarkNodes(int bits, BOOL on, int mask, int value);
    void SetRunMarks(BOOL on);
    // Every state 0 and the sub-path deselected.
    void ClearStates();
    // The node at index shows both handles (and is selected when select is
    // set); its neighbours show the handles that face it.
    void SetCurrentNode(int index, BOOL clearOthers, BOOL select);
    // Node i shows its out handle and node j its in handle.
    void SetCurrentSegment(int i, int j, BOOL clearOthers);
    // mode 0 replace, 1 add, 2 remove; right and bottom exclusive.
    void SelectNodesInRect(RECT rect, int mode);

    // Moving (anchors only; control points are relative) -------------------
    void Offset(int dx, int dy);
    void OffsetSelected(int dx, int dy);

    // Geometry (indices must be valid node indices) ------------------------
    Vector2 PointOnSegment(int i, int j, double t) const;
    static Vector2 LerpPoints(const Vector2 pair[2], double t);
    static Vector2 QuadraticPoint(const Vector2 q[3], double t);
    // Not unit length; (0.00001, 0.00001) where there is no direction.
    Vector2 GetTangentAt(int i) const;
    // Unit vectors toward the next anchor, the previous anchor, and along the
    // line through both neighbours; (0.00001, 0.00001) where there is no
    // direction (a missing neighbour counts as the anchor itself).
    Vector2 GetStartTangent(int i) const;
    Vector2 GetEndTangent(int i) const;
    Vector2 GetCenterTangent(int i) const;
    // Bounds of points sampled on the curve, right and bottom inclusive. An
    // empty sub-path gives (0x40000000, 0x40000000, -0x40000000, -0x40000000).
    void GetBounds(RECT* r) const;
    // Bounds of the flattened curve, at least one pixel wide and high; FALSE
    // (r unchanged) when there is nothing to flatten.
    BOOL GetFlattenedBounds(RECT* r) const;
    // Bounds of the flattened curve and its shown handles, right and bottom
    // one past the last point.
    BOOL GetEditBounds(RECT* r) const;
    // Polyline of nodes first..last (last -1: the last node), minus (dx, dy),
    // into the vectors, which are cleared first. Returns the point count, 0
    // without nodes, -1 on failure (both vectors then empty).
    int Flatten(int dx, int dy, std::vector<POINT>& points, std::vector<BYTE>& types, BOOL closeFigure,
                int first, int last) const;
    // The same with the shown handles drawn as spurs from their anchors.
    int FlattenWithHandles(int dx, int dy, std::vector<POINT>& points, std::vector<BYTE>& types,
                           BOOL closeFigure, int first, int last) const;
    // Segment lengths into the nodes and their sum, which is cached and returned.
    float ComputeLengths();

    // Control-point rules ----------------------------------------------------
    void StraightenSegments();
    void SmoothAll();

    // Fitting: nodes first..last (last -1: the last node) are taken as
    // digitised points and replaced by a few smooth cubic segments within
    // tolerance pixels of them.
    void FitCurve(double tolerance, int first, int last);

    // Serialisation ---------------------------------------------------------
    // The record: int32 closed, int32 count, 28 bytes per node. FALSE when
    // the file throws.
    BOOL Write(CFile* f) const;
    // Replaces the nodes by a record from f. FALSE for a count below 1, a
    // count larger than the bytes left in f, a short read, no memory or an
    // exception; the sub-path is then empty and open.
    BOOL Read(CFile* f);
    // The record from a block in memory; *offset advances past what was read.
    // A count of 0 or less leaves the sub-path unchanged. The block is trusted
    // unless its size is given: then a header that does not fit leaves the
    // sub-path unchanged, nodes that do not fit leave it without nodes, and
    // in both cases *offset moves to the end of the block.
    void ReadFromMemory(const BYTE* block, int* offset, int blockSize = -1);

private:
    // Fitting steps.
    void ChordLengthParameterize(int first, int last);
    void GenerateBezier(int first, int last, const Vector2& t1, const Vector2& t2);
    double ComputeMaxError(int first, int last, int* split) const;
    double NewtonRaphsonRootFind(int first, int last, double u, const Vector2& point) const;
    void Reparameterize(int first, int last);
    void FitCubic(int first, int last, const Vector2& t1, const Vector2& t2, int depth);
    BOOL FitRange(int first, int last);

    int FlattenRange(int dx, int dy, std::vector<POINT>& points, std::vector<BYTE>& types, BOOL closeFigure,
                     int first, int last, bool withHandles) const;
    Vector2 Anchor(int i) const;

    C_BezierNode* m_nodes = nullptr;
    int m_count = 0;
    C_BezierPath* m_prev = nullptr;
    C_BezierPath* m_next = nullptr;
    BOOL m_closed = FALSE;
    double* m_params = nullptr;  // one per node, only while fitting
    double m_tolerance2 = 0.0;
    BOOL m_selected = FALSE;
    BOOL m_marked = FALSE;
    float m_totalLength = 0.0f;
};

// Cuts a real coordinate toward zero into the int32 range (NaN gives 0), so
// that damaged data never turns into an out-of-range conversion.
LONG CutToInt(double v);
