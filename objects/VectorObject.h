#pragma once
// C_VectorObject: every drawable vector object, at once the base of all
// object kinds and the group. An object with children is a group and hands
// each request to them in index order; an object without children is a leaf
// whose work the outline kinds do. The selection of a document is such a
// group too.
//
// Ownership: a group owns its children and deletes them when destroyed; a
// leaf owns its settings, its attached object and its node-edit path.
// RemoveAll(FALSE) and TakeChildren hand children over without deleting them:
// the caller then owns them (the selection, which only observes the objects
// of the layers, forgets them with RemoveAll(FALSE) before it goes). Parents
// are plain back pointers. Coordinates are document pixels; rectangles keep
// right and bottom exclusive. User-interface thread only.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "objects/ObjectAppearance.h"
#include "objects/ObjectKind.h"
#include "platform/Win32Types.h"

class CDC;
class CFile;
class C_CompoundPath;
class C_NodeEditPath;
class C_ObjectArray;

class C_VectorObject {
public:
    // Empty: kind 0, no children, active child -1, visible, opacities 255.
    C_VectorObject();
    C_VectorObject(const C_VectorObject&) = delete;
    C_VectorObject& operator=(const C_VectorObject&) = delete;

    // ---- Virtual operations, in slot order ---------------------------------
    // Deletes the children, the attached object and the node-edit path.
    virtual ~C_VectorObject();
    // The active leaf's two clipboard DIBs (packed DIB bytes: colour and
    // mask); an object that is no leaf kind has none and answers FALSE.
    virtual BOOL GetClipboardDIBs(std::vector<BYTE>* dib, std::vector<BYTE>* mask);
    // The object format version of the next read or write.
    virtual void SetFileVersion(int version);
    // The object records. ReadObject, called on a reader object whose file
    // version is set, reads one record of any kind: the new object (the
    // caller owns it), or null with the code in *result. Write writes this
    // object's record in the newest form: 42100, or the failure code.
    C_VectorObject* ReadObject(CFile* file, int* result);
    int Write(CFile* file);
    // Moves every child so that the group's top-left comes to (x, y), each
    // keeping its offset; then UpdateBounds.
    virtual int MoveTo(int x, int y);
    // Takes the common fields and the kind from another object (below).
    virtual void CopyBaseProperties(C_VectorObject* from);
    // For a root holding one leaf: that leaf's answer; else FALSE.
    virtual BOOL IsTransformed();
    virtual int RemoveTransformation();
    virtual int RestoreAspectRatio();
    virtual void UpdateAdjustmentTables();
    virtual int GetType() const;
    // A copy with text turned into curves; a group: its Clone.
    virtual C_VectorObject* CreateCurvesCopy();
    virtual int CountConvertibleChars();
    // For a root holding one leaf: that leaf's answer; else FALSE.
    virtual BOOL CanNodeEdit();
    virtual BOOL BeginNodeEdit();
    virtual BOOL EndNodeEdit();
    // The active leaf's four corners.
    virtual void GetCorners(POINT* p0, POINT* p1, POINT* p2, POINT* p3);
    // kind 0 width, 1 height, 2 both. Every child's, stopping at the first
    // failure; then UpdateBounds.
    virtual BOOL MakeSameSize(C_VectorObject* ref, int kind);
    // Every child made as wide and/or high as the active child's bounds.
    virtual BOOL MakeSameSizeAsActive(int kind);
    // Every child w x h at its own position.
    virtual BOOL SetSize(int w, int h);
    virtual BOOL ToggleInvertContour();
    virtual BOOL SetInvertContour(BOOL inverted);
    // A deep copy; null for a group without children or when memory runs out
    // (nothing half-built remains). The caller owns it.
    virtual C_VectorObject* Clone() const;
    virtual void Update();
    virtual void ReservedSlot1();
    // Every child's, stopping at the first failure (FALSE); then UpdateBounds.
    virtual BOOL TransformAndRender();
    virtual BOOL Render();
    virtual BOOL SetOutlineBrush(const C_BrushDefinition* brush);
    // Draws into image and mask: the images hold the document area that
    // starts at area's top-left, at 1 / step scale; arg goes to the blend.
    // A group: every child's when visible; returns the child count (0 when
    // invisible).
    virtual int Composite(C_Image* image, C_Image* mask, const RECT* area, int step, int arg);
    // Modes of ObjectKind.h. Entering 4 or 6 takes the children along and
    // rebuilds the drag bounds; 0 after 4 or 6 commits the drag.
    virtual int SetEditMode(int mode);
    // The largest of the children's hit values (0..255); rect: the image
    // rectangle counts, not only the mask.
    virtual int HitTest(int x, int y, BOOL rect);
    // The drag from (x0, y0) to (x1, y1) in mode 4; then UpdateDragBounds.
    virtual int DragTo(int x0, int y0, int x1, int y1, int arg);
    virtual int UpdateBounds();
    virtual int UpdateDragBounds();
    // The top-left of the bounds into *point; returns point.
    virtual POINT* GetPosition(POINT* point) const;
    // Moves every child by (x, y) minus the group's top-left.
    virtual int SetPosition(int x, int y);
    // The frames in client pixels: dc has the document origin applied,
    // points are document points times zoom; the four values are the visible
    // area.
    virtual int DrawSelectionFrame(CDC* dc, int left, int top, int right, int bottom, double zoom);
    virtual int DrawEditOutline(CDC* dc, int left, int top, int right, int bottom, double zoom);
    virtual int ReservedSlot2(int value);
    virtual int ReservedSlot3(int value);
    // Every child's outline appended to path; all must succeed.
    virtual BOOL AppendOutlineTo(C_CompoundPath* path);
    // The leaf's own paths (owned by it); null for a group.
    virtual C_CompoundPath* GetContourPath();
    virtual C_CompoundPath* GetOutlinePath();
    // Gives the common fields to another object (below).
    virtual BOOL CopyBasePropertiesTo(C_VectorObject* to) const;
    virtual void SaveCorners();
    // Maps the saved corners from the rectangle (l, t, r, b) onto the
    // quadrilateral (x0, y0) .. (x3, y3): top-left, top-right, bottom-right,
    // bottom-left.
    virtual BOOL TransformCorners(BOOL render, int l, int t, int r, int b, int x0, int y0, int x1, int y1,
                                  int x2, int y2, int x3, int y3);
    virtual void ReservedSlot4();
    virtual int ReservedSlot5(int a, int b, int c, int d, int e, int f, int g, int h);
    // Stores the mode and nothing else.
    virtual void SetEditModeRaw(int mode);
    virtual int MoveBy(int dx, int dy);
    // which 0: bounds, 1: drag bounds; with setMode every child first gets
    // SetEditModeRaw(mode).
    virtual int UpdateBoundsEx(int which, BOOL setMode, int mode);
    // The common properties record, read by the file version.
    int WriteProperties(CFile* file);
    int ReadProperties(CFile* file);
    // The lists that name objects show a text object's text: TRUE with the
    // text for a text object, FALSE for any other kind.
    virtual BOOL GetObjectText(std::string* text) const;

    // ---- Clip-art files ------------------------------------------------------
    // Reads a clip-art file with this object as the reader: the new object
    // (the caller owns it), or null with the code in *result (42106 cannot
    // open, 42101 not a clip-art file, 42112 unknown version, else the
    // record's code).
    C_VectorObject* LoadClipArt(const std::filesystem::path& path, int* result);
    // Writes this object as a clip-art file: 42100, 42107 when the file
    // cannot be created, else the record's code. The file is replaced whole
    // or left as it was.
    int SaveClipArt(const std::filesystem::path& path);

    // ---- Child list ----------------------------------------------------------
    int GetCount() const { return m_childCount; }
    int GetCapacity() const { return m_childCapacity; }
    BOOL IsValidIndex(const int* index) const { return *index >= 0 && *index < m_childCount; }
    BOOL IsEmpty() const { return m_childCount == 0; }
    // More than one child.
    BOOL IsGroup() const { return m_childCount > 1; }
    // Null when index is out of range.
    C_VectorObject* GetChild(int index) const;
    // Replaces the pointer at index when in range; nothing is deleted.
    int SetChild(int index, C_VectorObject* child);
    int IndexOfChild(const C_VectorObject* child) const;
    // Appends an absent child (it becomes the active child; bounds updated)
    // or makes a present one active. FALSE only when the array cannot grow.
    BOOL InsertChild(C_VectorObject* child);
    BOOL AddObject(C_VectorObject* child);
    // Takes the child out (not deleted); the active child becomes the last.
    void RemoveChild(C_VectorObject* child);
    // destroy: deletes the children and frees the array; else only forgets
    // them and keeps the array.
    void RemoveAll(BOOL destroy);
    // n null slots, only when no array exists; TRUE for n <= 0.
    BOOL AllocateChildren(int n);
    // The same child pointers as src (shared, not copied) after
    // RemoveAll(TRUE); reparent makes this object their parent and copies the
    // HTML record of the active leaf.
    BOOL TakeChildren(const C_VectorObject* src, BOOL reparent);
    BOOL TakeFromArray(const C_ObjectArray* array, BOOL updateEach);
    // -1 when index < -1 or index >= count; returns index.
    int SetActiveChild(int index);
    int GetActiveChild() const { return m_activeChild; }
    // Steps into the active child while there is one.
    C_VectorObject* GetActiveLeaf();
    void SetParent(C_VectorObject* parent) { m_pParent = parent; }
    C_VectorObject* GetParent() const { return m_pParent; }
    C_VectorObject* GetRoot();
    BOOL IsRoot() const { return m_pParent == nullptr; }
    BOOL IsSingleTopLevel() const { return IsRoot() && m_childCount == 1; }
    BOOL IsSingleLeaf() const;
    BOOL IsLeaf() const { return m_childCount == 0 && m_kind != kObjectKindGroup; }
    BOOL IsSingleOfType(int kind) const;
    // By owner layer, then owner index; the active child becomes 0.
    void SortChildren();
    void SetOwner(int layer, int index);
    void GetOwner(int* layer, int* index) const;
    void CopyOwner(const C_VectorObject* other);
    // Child i gets (layer, firstIndex + i).
    void SetChildrenOwner(int layer, int firstIndex);

    // ---- Common properties ---------------------------------------------------
    void SetName(const char* name);
    // Unchanged when the string table has no such entry.
    void SetNameFromResource(UINT id);
    const char* GetName() const { return m_name.c_str(); }
    void SetVisible(BOOL visible) { m_visible = visible; }
    BOOL IsVisible() const { return m_visible; }
    void SetOpacity(int value, BOOL hover);
    int GetOpacity(BOOL hover) const { return hover ? m_hoverOpacity : m_opacity; }
    void SetBlendValue(int mode, BOOL hover);
    int GetBlendValue(BOOL hover) const { return hover ? m_hoverBlendMode : m_blendMode; }
    void SetPaintMode(int mode) { m_paintMode = mode; }
    int GetPaintMode() const { return m_paintMode; }
    BOOL IsContourInverted() const { return m_invertedContour; }
    void SetInvertDirection(BOOL inverted) { m_invertedDirection = inverted; }
    BOOL GetInvertDirection() const { return m_invertedDirection; }
    int GetEditMode() const { return m_editMode; }
    int GetFileVersion() const { return m_fileVersion; }
    C_ObjStrokeSettings* GetStrokeSettings() const { return m_pStrokeSettings.get(); }
    C_ObjFillSettings* GetFillSettings() const { return m_pFillSettings.get(); }
    C_ObjShadow* GetShadow() { return &m_shadow; }
    const C_ObjShadow* GetShadow() const { return &m_shadow; }
    C_ObjAdjustments* GetAdjustments() { return &m_adjustments; }
    const C_ObjAdjustments* GetAdjustments() const { return &m_adjustments; }
    C_ObjButtonize* GetButtonize() { return &m_buttonize; }
    const C_ObjButtonize* GetButtonize() const { return &m_buttonize; }
    C_ObjHtml* GetHtml() { return &m_html; }
    const C_ObjHtml* GetHtml() const { return &m_html; }
    C_ObjCurveSettings* GetCurveSettings() { return &m_curveSettings; }
    const C_ObjCurveSettings* GetCurveSettings() const { return &m_curveSettings; }
    // Visible, both opacities and blend modes, paint mode, both inversions
    // and hover enabled.
    void CopyAppearanceFlags(const C_VectorObject* other);

    // The hover appearance: setting reaches every descendant; asking is TRUE
    // when the flag is set anywhere in the tree.
    void SetHoverEnabled(BOOL enabled);
    BOOL IsHoverEnabled() const;
    void SetShowHover(BOOL show);
    BOOL IsShowingHover() const;

    // ---- Bounds and positions ------------------------------------------------
    RECT GetBounds() const { return m_bounds; }
    RECT GetDragBounds() const { return m_dragBounds; }
    RECT GetTransformStartBounds() const { return m_transformStartBounds; }
    RECT GetImageRect() const { return m_imageRect; }
    // The bounds (the drag bounds while dragged or moved) grown by 32 on
    // every side: what a view repaints for the object.
    RECT GetInvalidRect() const;
    // The invalid rectangle joined, while dragged or moved, with that of the
    // bounds the drag started from: a move that ends repaints both places.
    RECT GetRepaintRect() const;
    // UpdateBounds, keeps the bounds as the transform's source and saves
    // every child's corners.
    void SaveBoundsForDrag();
    // Every child's corners mapped from the saved bounds onto the
    // quadrilateral (eight values: four corners from the top-left clockwise);
    // FALSE at the first failure.
    BOOL TransformAll(BOOL render, int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3);
    // Called before a transform tool starts on the selection; nothing to do.
    void BeginTransform() {}
    // Moved by (+10, +10).
    void NudgeForDuplicate();
    POINT* GetCentre(POINT* point) const;
    void MoveCentreTo(int x, int y);

    // ---- Group arrangement and property operations ----------------------------
    // The children are the selection's top-level objects; an object without
    // children acts on itself. Edges, kinds and places: ObjectKind.h.

    // A coordinate of the active child's bounds (of the object itself when it
    // has no children); 0 when the active child is not valid.
    int GetActiveEdge(int edge) const;
    // Moves the object with SetPosition so that the edge of its bounds lies at value.
    int SetEdge(int edge, int value);
    // SetEdge on every child (on the object itself without children); then UpdateBounds.
    int AlignChildren(int edge, int value);
    // Three or more children spaced evenly by their centres, in the order of
    // their positions (kObjectSpace...).
    void SpaceEvenly(int kind);
    // Two or more children put one against the next along the edge, in the
    // order of their positions; the object the walk starts at stays.
    void Tile(int edge);
    // The object against ref's edge, centred on ref across that edge.
    void PlaceNextTo(int edge, const C_VectorObject* ref);
    // Every child aligned to a place of the rectangle (kObjectPlace...).
    void PositionInImage(int where, int l, int t, int r, int b);
    // FALSE only for text properties when two or more children hold one that
    // is no text object.
    BOOL CanCopyProperties(int kind) const;
    // The properties of a kind (kObjectCopy...) from a clone of the active
    // leaf to every object of the group.
    BOOL CopyProperties(int kind);
    // The per-object step: a group passes it to every child, stopping at the
    // first failure; a leaf copies and renders again (text: relaid out).
    BOOL CopyPropertiesFrom(const C_VectorObject* src, int kind);
    // A property sheet's values; a null record is not applied. A group hands
    // them to every child (whole buttonize records, no HTML record). A leaf
    // is not rendered unless its contour direction changes.
    BOOL ApplyAppearance(BOOL withUse, BOOL fullButtonize, BOOL visible, int opacity, int hoverOpacity,
                         int blend, int hoverBlend, int paintMode, BOOL invertContour, BOOL hoverEnabled,
                         const C_ObjStrokeSettings* stroke, const C_ObjFillSettings* fill,
                         const C_ObjShadow* shadow, const C_ObjAdjustments* adjustments,
                         const C_ObjButtonize* buttonize, const C_ObjHtml* html);
    // Exactly two children: a text object not yet fitted and a shape object.
    BOOL CanFitTextToCurve() const;
    // A new text fitted to a copy of the shape; null when not possible.
    std::unique_ptr<C_VectorObject> FitTextToCurve() const;
    // Exactly one child, a text object fitted to a curve.
    BOOL IsFittedText() const;
    // A new group of two: child 0 the curve, child 1 the text laid out
    // straight; null when not possible.
    std::unique_ptr<C_VectorObject> SeparateFittedText() const;
    // A new path holding copies of every leaf's outline sub-paths; null when
    // memory runs out.
    std::unique_ptr<C_CompoundPath> MergeOutlinesToPath();

    // ---- The pointer -----------------------------------------------------------
    // Stores in *cursor (when given) the pointer mode for the action (see
    // ObjectKind.h); other actions take the node-edit cursor, and without a
    // node-edit path nothing is stored. Attached objects are followed to the
    // innermost.
    void GetCursorForHit(int action, int* cursor);
    // Node editing of the pointer at the view's zoom. The innermost attached
    // object answers; without a node-edit path it does nothing and answers
    // FALSE. The hit test gives the action and the node-edit cursor code.
    BOOL NodeEditHitTest(double zoom, int x, int y, int add, int extra, int toggle, int* action, int* cursor);
    BOOL NodeEditButtonDown(double zoom, int x, int y, int add, int extra, int toggle);
    BOOL NodeEditDrag(double zoom, int x, int y);
    BOOL NodeEditButtonUp(double zoom, int x, int y);
    // A new empty node-edit path in place of any old one. FALSE when out of memory.
    BOOL CreateNodeEditPath();
    C_NodeEditPath* GetNodeEditPath() const { return m_pNodeEditPath.get(); }
    void DeleteNodeEditPath();
    int GetNodeEditCursor() const { return m_nodeEditCursor; }
    // The object fitted to (a text's shape), owned; null otherwise.
    C_VectorObject* GetAttachedObject() const { return m_pAttached.get(); }
    void SetAttachedObject(std::unique_ptr<C_VectorObject> attached);
    // Whether node editing reaches an object from here (a root with one leaf
    // passes on to it; an object passes on to its attached object).
    BOOL IsNodeEdited();

protected:
    // The innermost attached object (this object when it has none).
    C_VectorObject* InnermostAttached();
    // The HTML record of the active leaf (kept when there is none).
    void TakeHtmlOfActiveLeaf();
    // Unites child bounds (which 0) or drag bounds (which 1).
    static void UniteRect(RECT* into, const RECT& rect, bool first);

    int m_kind = kObjectKindGroup;
    int m_childCount = 0;
    int m_childCapacity = 0;
    // The owned children (raw by design: the list keeps null slots after
    // AllocateChildren and hands pointers over without deleting them).
    std::unique_ptr<C_VectorObject*[]> m_pChildren;
    C_VectorObject* m_pParent = nullptr;
    RECT m_bounds{0, 0, 0, 0};
    RECT m_dragBounds{0, 0, 0, 0};
    RECT m_transformStartBounds{0, 0, 0, 0};
    int m_editMode = kObjectEditNone;
    BOOL m_visible = TRUE;
    std::string m_name;
    int m_activeChild = -1;
    RECT m_imageRect{0, 0, 0, 0};
    RECT m_dragImageRect{0, 0, 0, 0};
    int m_opacity = 255;
    int m_hoverOpacity = 255;
    int m_blendMode = 0;
    int m_hoverBlendMode = 0;
    int m_paintMode = 0;
    std::unique_ptr<C_ObjStrokeSettings> m_pStrokeSettings;
    std::unique_ptr<C_ObjFillSettings> m_pFillSettings;
    C_ObjShadow m_shadow;
    C_ObjAdjustments m_adjustments;
    BOOL m_invertedContour = FALSE;
    BOOL m_invertedDirection = FALSE;
    // Channel tables built from the adjustments: [appearance][channel][value],
    // appearance 0 normal, 1 hover. Not built until UpdateAdjustmentTables.
    BYTE m_adjustmentTables[2][3][256] = {};
    int m_ownerLayer = 0;
    int m_ownerIndex = 0;
    std::unique_ptr<C_NodeEditPath> m_pNodeEditPath;
    int m_nodeEditCursor = 0;
    std::unique_ptr<C_VectorObject> m_pAttached;
    C_ObjCurveSettings m_curveSettings;
    int m_fileVersion = 0;
    C_ObjButtonize m_buttonize;
    C_ObjHtml m_html;
    BOOL m_hoverEnabled = FALSE;
    BOOL m_showHover = FALSE;
};

// The object's position as a value (GetPosition's point).
inline POINT PositionOf(const C_VectorObject& object) {
    POINT point{0, 0};
    object.GetPosition(&point);
    return point;
}
