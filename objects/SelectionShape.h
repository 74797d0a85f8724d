#pragma once
// A custom selection shape: a named outline the Selection tool drags out like
// a rectangle, fitted to the drag by two reference points or by a horizontal
// and a vertical reference edge. Its record fills the program-folder shape
// store and custom shape files.

#include <filesystem>
#include <memory>

#include "objects/CompoundPath.h"
#include "platform/Win32Types.h"

class CDC;
class CFile;
class QWidget;
class C_Image;

// A node of the outline: node index and sub-path index from the head.
struct C_ShapeRef {
    int node;
    int sub;
};

class C_SelectionShape {
public:
    static constexpr int kNameSize = 50;  // at most 49 characters and a NUL

    // Empty outline and name, winding rule, Points method, references 0.
    C_SelectionShape();
    ~C_SelectionShape();
    C_SelectionShape(const C_SelectionShape&) = delete;
    C_SelectionShape& operator=(const C_SelectionShape&) = delete;

    // The record: name length byte and name, fill rule, fit mode, the six
    // references (node, sub-path), then the outline's path record. Sub-path
    // indices are those of the moment of writing.
    BOOL Write(CFile& f) const;
    // FALSE for a name length of 0 or 50 and above, a short read, a bad
    // outline or a sub-path index outside the outline (the indices are then
    // left as stored). The outline comes back with its sub-paths reversed, so
    // each sub-path index becomes count - index - 1.
    BOOL Read(CFile& f);
    // The record from built-in data. A name length of 50 or more keeps the
    // first 49 characters. Without a block size the data is trusted; with one,
    // nothing is read past it. A sub-path index outside the outline leaves the
    // outline empty, the indices as stored and, with a block size, the offset
    // at the block's end.
    void ReadFromMemory(const BYTE* base, int& offset, int blockSize = -1);

    // Name, a clone of the outline (kept empty when the clone cannot be
    // made), fill rule, fit mode and references; not the editor's values.
    void CopyFrom(const C_SelectionShape& other);
    // The outline fitted to the drag from (x1, y1) to (x2, y2), relative to
    // (x1, y1): by references A and B (rotated and scaled evenly, A on the
    // drag's start) in fit mode 0, by the horizontal and vertical reference
    // edges (stretched, mirrored for a drag up or left) in fit mode 1; Alt
    // held swaps the two. bounds gets its bounds in image coordinates. The
    // caller owns the path; null when memory runs out or a reference names
    // no node of the outline. The shape itself never changes.
    C_CompoundPath* MakePathForRect(int x1, int y1, int x2, int y2, RECT* bounds) const;
    // The fitted outline flattened in image coordinates, as malloc'd arrays
    // the caller frees: the point count, 0 when no path could be made, -1
    // when flattening fails.
    int GetPolygons(POINT** points, BYTE** types, int x1, int y1, int x2, int y2, RECT* bounds) const;
    // mask becomes a grey image of the fitted bounds, 255 inside the outline
    // by the shape's fill rule; its top-left pixel is bounds' top-left.
    // *failed is the opposite of the result.
    BOOL RenderMask(C_Image* mask, RECT* bounds, int x1, int y1, int x2, int y2, BOOL* failed) const;
    // The Custom Shape Editor's drawing and picking (SelectionShapeDraw.cpp).
    // The outline is shown in the display rectangle: an outline point
    // (x, y) lies at window x = (x - bounds.left) * display width / outline
    // width + display x, and likewise for y. A reference to a missing node
    // draws nothing.
    // The preview on the editor's window (painted on dc): the outline filled
    // white on the button face, fitted into the window, which sets the
    // outline and display fields; then the anchors in black and the
    // references (Points: A red, B blue; Edges: the horizontal edge red, the
    // vertical blue). Defined in qv_objects_ui, which draws on windows.
    void DrawPreview(QWidget* wnd, CDC* dc);
    // A square of the radius in the colour on every anchor.
    void DrawAnchors(CDC* dc, COLORREF colour, int radius);
    void DrawReferenceMark(CDC* dc, int sub, int node, COLORREF colour, int radius);
    // A one-pixel line between two nodes, the first end marked with radius
    // 4, the second with radius 3.
    void DrawReferenceLine(CDC* dc, int sub1, int node1, int sub2, int node2, COLORREF colour);
    // The anchor nearest the window point; *sub and *node are left as they
    // were when the outline has no nodes.
    void PickNode(int wx, int wy, int* sub, int* node);

    // Name bytes as stored (Windows-1252), NUL-terminated.
    char m_name[kNameSize];
    std::unique_ptr<C_CompoundPath> m_outline;
    int m_fillRule;  // non-zero winding, 0 alternate
    int m_fitMode;   // 0 Points (references A and B), 1 Edges
    C_ShapeRef m_refA;
    C_ShapeRef m_refB;
    C_ShapeRef m_horzStart;
    C_ShapeRef m_horzEnd;
    C_ShapeRef m_vertStart;
    C_ShapeRef m_vertEnd;
    // Working values of the editor; not stored.
    int m_displayX;
    int m_displayY;
    int m_displayWidth;
    int m_displayHeight;
    int m_outlineWidth;
    int m_outlineHeight;
    RECT m_outlineBounds;

private:
    // The six sub-path indices, in record order.
    int* SubIndex(int k);
    // False, changing nothing, when an index names no sub-path of the outline.
    bool RemapSubIndices();
};
