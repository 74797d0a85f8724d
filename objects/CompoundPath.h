#pragma once
// The program's path: an ordered list of Bezier sub-paths in integer image
// coordinates. It is the document's current path that the Path tool edits,
// the outline of vector objects and selection shapes, and a temporary for
// text, shapes and masks.
//
// The list order matters: new sub-paths go in at the head, records are
// written from the head, and every index counts from the head starting at 0.
// The path owns its sub-paths (each deleted after C_BezierPath::Free).
// Everything runs on the user-interface thread.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "image/Vector2.h"
#include "objects/BezierPath.h"
#include "objects/PathToolEvent.h"
#include "platform/Win32Types.h"

class CDC;
class CFile;
class CFont;
class C_Image;
struct C_FillStyle;
class C_GradientStops;
struct C_DeformEnvelope;
struct C_PathSamples;
class C_SelectionShape;

// The path record's tag: these 17 characters and a NUL, 18 bytes.
inline constexpr char kPathRecordTag[] = "Quorvist Path 1.0";
inline constexpr int kPathRecordTagSize = 18;
// Open and save dialogs of path files.
inline constexpr char kPathFileFilter[] = "Path files (*.kza)|*.kza|All Files (*.*)|*.*||";
inline constexpr char kPathFileExtension[] = "kza";

// What GetSelectedBounds marked for a transform.
enum : int {
    kTargetNone = 0,
    kTargetWholePath = 1,
    kTargetOneSubPath = 2,
    kTargetSeveralSubPaths = 3,
    kTargetNodes = 4,
};

class C_CompoundPath {
public:
    C_CompoundPath();
    virtual ~C_CompoundPath();
    C_CompoundPath(const C_CompoundPath&) = delete;
    C_CompoundPath& operator=(const C_CompoundPath&) = delete;

    // Path tool handlers (objects/PathToolEdit*.cpp). The view calls the hover
    // on every move without a button and before every press; it shows the
    // cursor code and labels the undo step after the action code the hover
    // leaves in the event. Press, drag and release carry that action out,
    // continuing from the path's copy of the press (its down event). The
    // node-editing path overrides them.
    virtual void OnToolHover(C_PathToolEvent& event);
    virtual void OnToolButtonDown(C_PathToolEvent& event);
    virtual void OnToolDrag(C_PathToolEvent& event);
    virtual void OnToolButtonUp(C_PathToolEvent& event);

    // Path tool helpers ------------------------------------------------------
    // What lies under (x, y): end nodes of open sub-paths, the nodes and shown
    // handles of selected sub-paths, else a curve; the nearest within the hit
    // radius wins.
    void HitTest(int x, int y, C_PathHit& hit) const;
    // The nearest end node of an open sub-path within the hit radius (of the
    // drawn sub-path only its first node). Without outputs TRUE at the first.
    BOOL NearestOpenEnd(int x, int y, const C_BezierPath* drawn, C_BezierPath** found, int* node) const;
    // Magnetic values from the event, the down action into the event, and
    // while drawing the next-segment preview to the pointer.
    void UpdatePreview(C_PathToolEvent& event);
    // The pointer; with Shift held, kept on the nearest of the eight
    // directions through the down point.
    POINT ConstrainToOctant(const C_PathToolEvent& event) const;
    // Selects what lies in the rubber-band rectangle (Shift adds, Alt takes
    // whole sub-paths).
    void SelectInMarquee(const C_PathToolEvent& event);
    // Traces the layer image from the drawn sub-path's last node to the
    // pointer and appends the run; joins or closes for the down actions 3
    // and 4. accepted 0 when the nodes cannot be had (path unchanged).
    void AddMagneticSegment(C_PathToolEvent& event);
    // For a key that ends a magnetic run: FALSE unless the Magnetic Pen is
    // drawing; else the run is added (as new edges when asked) and TRUE.
    BOOL ContinueMagnetic(C_PathToolEvent& event, BOOL asNewEdges);

    // Construction and list -------------------------------------------------
    // Frees every sub-path; no current sub-path, marquee and preview inactive.
    void Clear();
    C_BezierPath* GetFirstSubPath() const { return m_first; }
    int GetSubPathCount() const;
    // Null when index is negative or not below the count.
    C_BezierPath* GetSubPath(int index) const;
    BOOL HasSubPaths() const { return m_first != nullptr; }
    BOOL IsNotEmpty() const { return m_first != nullptr; }
    BOOL HasActiveSubPath() const { return m_current != nullptr; }
    // Inserts at the head; the path takes ownership.
    void AddSubPath(C_BezierPath* subPath);
    // An empty open sub-path at the head; FALSE when out of memory.
    BOOL AddEmptySubPath();
    // Unlinks and deletes one sub-path of this path (no longer current if it
    // was); the last one going resets the path as Clear does.
    void RemoveSubPath(C_BezierPath* subPath);
    // Deep copy in the same order, with the marquee when asked; null when out
    // of memory.
    C_CompoundPath* Clone(BOOL withMarquee) const;
    // Copies of other's sub-paths in the same order; FALSE (path empty) when
    // out of memory.
    BOOL CopyFrom(const C_CompoundPath& other);
    // Takes other's list; other is left empty.
    void TakeFrom(C_CompoundPath& other);
    // Becomes the shape's outline fitted to the drag from (x1, y1) to
    // (x2, y2) and placed there (SelectionShape.cpp). FALSE, the path kept,
    // when no fitted path can be made; FALSE, the path empty, when it cannot
    // be copied.
    BOOL SetFromShape(const C_SelectionShape& shape, int x1, int y1, int x2, int y2);
    // The first node in list order and the one after it; FALSE with fewer
    // than two nodes.
    BOOL GetFirstTwoNodes(int& node1, int& sub1, int& node2, int& sub2) const;
    // The anchor nearest (x, y); the first met wins a tie. Outputs untouched
    // without nodes.
    void FindNearestNode(int x, int y, int& subIndex, int& nodeIndex) const;

    // Selection and flags -------------------------------------------------
    void ClearSelection();
    void SetSubPathsSelected(BOOL selected);
    void SetNodeStateBits(int bits, BOOL on);
    BOOL HasSelectedSubPath() const;
    BOOL HasSelectedNodes() const;
    // Marks the transform targets and returns their kind (kTarget...); rect,
    // when given, gets the sampled bounds of the marked sub-paths.
    int GetSelectedBounds(RECT* rect);
    // GetSelectedBounds, with the control points of the marked nodes taken in.
    int GetMarkedBounds(RECT* rect);
    // Deletes the selected nodes, the selected sub-paths, or everything.
    void DeleteSelectedNodes();

    // Geometry ----------------------------------------------------------------
    void Offset(int dx, int dy);
    void OffsetSelectedNodes(int dx, int dy);
    // Anchors and offsets times toW / fromW and toH / fromH about the origin.
    // A zero from-size leaves the path as it is.
    void Scale(int fromW, int fromH, int toW, int toH);
    // Anchors become (nx, ny) + R(anchor - (cx, cy)), offsets R(offset).
    void Rotate(double degrees, int cx, int cy, int nx, int ny);
    void Reverse();
    // Node arrays of source over this path's, sub-path by sub-path (for a
    // path and its own clone; extra nodes or sub-paths on either side are
    // left alone).
    void CopyNodesFrom(const C_CompoundPath& source);
    // Union of the flattened bounds; (0, 0, 0, 0) for an empty path; FALSE
    // when a sub-path has none.
    BOOL GetBounds(RECT* rect) const;
    // The same with the shown handles; right and bottom one past.
    BOOL GetEditBounds(RECT* rect) const;
    static void GetRectCorners(const RECT& r, Vector2& tl, Vector2& tr, Vector2& br, Vector2& bl);

    // Warps (objects/PathWarp.cpp) --------------------------------------------
    // Each maps nodes of source, this path's untouched clone, into this path,
    // so a drag recomputes from scratch; they overwrite node values in place
    // without allocating. Results are cut toward zero.
    //
    // The rectangle (left, top, right, bottom) onto the quad corners (top-left,
    // top-right, bottom-right, bottom-left): every node with all, else the
    // marked nodes of marked sub-paths. A point whose lines do not cross
    // restores the whole path from source.
    void DistortToQuad(const POINT corners[4], int left, int top, int right, int bottom,
                       const C_CompoundPath& source, BOOL all);
    // The marked nodes of marked sub-paths through the deformation's curves
    // and sides. An empty rectangle or a record without all four sides leaves
    // the path as it is.
    void ApplyEnvelope(const C_DeformEnvelope& envelope, int left, int top, int right, int bottom,
                       const C_CompoundPath& source);
    // perSegment samples of every segment, directions turned by angle
    // radians, densified to one point per pixel step; null when there is
    // nothing to sample or memory runs out.
    std::unique_ptr<C_PathSamples> SamplePath(double angle, int perSegment) const;
    // The polyline of in, one point per 4-connected pixel step, each with the
    // direction of the sample it starts from; null when in is empty or memory
    // runs out.
    static std::unique_ptr<C_PathSamples> DensifySamples(const C_PathSamples& in);
    // Bends target along this path: x - x0 picks the sample, y - baseline the
    // distance along its direction. FALSE, target unchanged, when sampling fails.
    BOOL BendAlongPath(C_CompoundPath& target, int x0, int baseline, double angle) const;

    // Shapes (replace the path with one sub-path) -----------------------------
    BOOL MakeRectangle(RECT r);
    BOOL MakeEllipse(int x1, int y1, int x2, int y2);
    BOOL MakeLine(int x1, int y1, int x2, int y2);

    // Jigsaw pieces -----------------------------------------------------------
    // The grid of count pieces along the longer side of width x height:
    // colsRows[0] columns, colsRows[1] rows. FALSE (colsRows untouched) for a
    // count outside 1 .. the longer side or for any cell under 2 pixels wide
    // or high, the last column and row (one pixel short) included: smaller
    // cells leave the tab ranges empty.
    static BOOL GetJigsawGrid(int width, int height, int count, int* colsRows);
    // Replaces the path with rows x columns closed 16-node pieces, piece
    // (r, c) being the (r x columns + c)-th sub-path from the head, reports
    // the grid through colsRows and returns each piece's flattened bounds
    // within (0, 0, width, height) in the same order. jitter moves the tabs
    // along their sides, randomTabs bends their shoulders. Seeds the program's
    // generator from the clock; tab directions are random in any case. Null,
    // the path unchanged, for a grid GetJigsawGrid refuses or when memory runs
    // out.
    std::unique_ptr<RECT[]> BuildJigsawPieces(int width, int height, int count, int* colsRows, BOOL jitter,
                                              BOOL randomTabs);

    // Drawing, rasterising and flattening ------------------------------------
    // Each of these ends any drawing under way (no current sub-path). They
    // take the selected sub-paths when any is selected, else all (but
    // FillSubPathToImage), and path point (x, y) lands on the image's top-left
    // pixel.
    //
    // Fills into mask, a valid 8-bit grey image that keeps its size: 255 where
    // covered (no antialiasing), 0 elsewhere. fillMode ALTERNATE or WINDING;
    // stroke adds the one-pixel outline. FALSE for a missing or non-grey mask
    // (left unchanged) or when drawing fails (the mask is then all 0).
    BOOL FillToImage(int x, int y, C_Image* mask, int fillMode, BOOL stroke);
    // The same for the sub-path at index from the head, selection aside;
    // FALSE, the mask unchanged, on any failure or an index out of range.
    BOOL FillSubPathToImage(int index, int x, int y, C_Image* mask, int fillMode, BOOL stroke);
    // The flattened figures minus (x, y): points and vertex types into the
    // vectors, which are cleared first. The point count, 0 when nothing was
    // produced, -1 (both vectors empty) on failure.
    int Flatten(int x, int y, std::vector<POINT>& points, std::vector<BYTE>& types);
    // Flatten, then C_Image::StrokePolyline on target with the stroke mask
    // (may be null), colour, mask value, pen width and antialias flag. TRUE
    // without drawing when nothing flattens.
    BOOL StrokeToImage(int x, int y, C_Image* target, C_Image* mask, COLORREF colour, int maskValue,
                       int penWidth, int flag);
    // Flatten, then C_Image::StrokePolylineWithBrush with the brush arguments
    // as given. TRUE without drawing when nothing flattens.
    BOOL PaintAlongPath(int x, int y, C_Image* target, C_Image* targetAlpha, int opacity, int spacing,
                        COLORREF colour, const C_Image* tip, const C_Image* tipPicture, int tipMode, int size,
                        const C_FillStyle* fillStyle, const RECT& objectRect, C_Image* pattern,
                        C_Image* patternMask, C_Image* texture, C_GradientStops* colorStops,
                        C_GradientStops* opacityStops, BOOL colorByCoverage);
    // The path filled (alternate rule) into a coverage mask of target's size,
    // softened by feather when not 0, and the fill style painted through it
    // into target, its coverage united into targetMask. FALSE when the mask
    // or the fill cannot be made.
    BOOL FillWithStyle(int x, int y, C_FillStyle& style, C_Image* target, C_Image* targetMask,
                       COLORREF colour, COLORREF background, C_GradientStops* colorStops,
                       C_GradientStops* opacityStops, int feather, int opacity, const C_Image* pattern,
                       const C_Image* patternMask, const C_Image* texture);
    // The editing display in path coordinates: curves, the selected
    // sub-paths' handles and node boxes, the drawing preview and the marquee.
    // Marks keep their screen size below zoom 1. xorMode draws everything
    // grey (black brush) with the XOR raster operation.
    void DrawEditHandles(CDC* dc, BOOL showPreview, COLORREF curveColour, COLORREF handleColour, BOOL xorMode,
                         BOOL magneticTrace, BOOL showHandles, BOOL dottedCurve, BOOL dottedHandleLines,
                         double zoom);

    // Construction from pixels, platform paths and text --------------------
    // The outline of a selection mask, placed at (x, y), fitted within
    // tolerance (0.5 .. 10 pixels); replaces the path unless append. FALSE
    // when tracing fails (sub-paths already traced stay unfitted).
    BOOL FromSelection(C_Image* mask, int x, int y, double tolerance, BOOL append);
    // Sub-paths from platform path points (PT_MOVETO, PT_LINETO, PT_BEZIERTO
    // in threes, PT_CLOSEFIGURE); figures come in reverse order. FALSE when a
    // sub-path cannot be added or the points break the encoding.
    BOOL FromPathPoints(const POINT* points, const BYTE* types, int count, BOOL append);
    // Text traced from its rendered glyphs, and text through the platform's
    // text outline when that fails: built with the text tool's rendering.
    BOOL FromTextOutline(const char* text, CFont* font, int x, int y, int textFlags, BOOL append);
    BOOL FromText(const std::string& text, CFont* font, int x, int y, int textFlags, BOOL append);

    // Record and file ---------------------------------------------------------
    // The path record: tag, sub-path count, sub-paths from the head. FALSE
    // when a sub-path fails or the file throws.
    BOOL Write(CFile& f) const;
    // Appends the sub-paths of one record, each at the head (so they come
    // back in reverse order). FALSE for a wrong tag or a truncated or damaged
    // record; the sub-paths read before the fault stay.
    BOOL Read(CFile& f);
    // A record held in memory (built-in data), replacing the path. Without a
    // block size the data is trusted; with one, nothing is read past it.
    void ReadFromMemory(const BYTE* base, int& offset, int blockSize = -1);
    // Writes the record to a temporary file beside fileName and renames it
    // over the target on success, so a failed save leaves any earlier file.
    BOOL SaveFile(const std::filesystem::path& fileName) const;
    // Reads one record from the file; unless append the path is cleared
    // first. With append the loaded sub-paths come ahead of the old ones.
    BOOL LoadFile(const std::filesystem::path& fileName, BOOL append);

private:
    // Tests set the drawing state that the Path tool sets.
    friend struct C_CompoundPathTestAccess;

    C_BezierPath* m_first = nullptr;
    C_BezierPath* m_current = nullptr;  // the sub-path the pen is drawing
    C_PathToolEvent m_downEvent{};      // copy of the last press
    int m_marquee[4] = {0, 0, 0, 0};    // first corner x, y, opposite corner x, y
    BOOL m_marqueeActive = FALSE;
    BOOL m_previewActive = FALSE;
    POINT m_preview[4] = {};  // start, first control, second control, end
    // Magnetic Pen values of the last tool event (radius 0: not in use).
    int m_searchRadius = 0;
    int m_contrastThreshold = 0;
    int m_snapToNearerEdges = 0;
    double m_isolationThreshold = 0.0;
    // Squared distance within which a point hits an anchor, handle or curve.
    double m_hitRadius = 8.0;

    void SetHitRadius(double zoom);
    bool Contains(const C_BezierPath* subPath) const;
    void SetPreview(POINT start, POINT control1, POINT control2, POINT end);
    void ApplyDecisionTable(C_PathToolEvent& event);
    // Joins the drawn sub-path to an open end of target (targetNode 0: its
    // first node; else its last): at the last the drawn one, reversed, runs
    // on from it, at the first target runs on from the drawn one's end. The
    // one appended to stays, the other is removed; null, both as they were,
    // when out of memory.
    C_BezierPath* JoinAtEnd(C_BezierPath* drawn, C_BezierPath* target, int targetNode);
};
