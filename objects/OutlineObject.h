#pragma once
// The leaf of the object model: an object drawn from an outline path. The
// outline is kept twice, untransformed (the contour) and mapped onto four free
// corner points (the outline); rendering paints the outline with the object's
// appearance settings into a colour image and its coverage mask, once for the
// normal and once for the hover appearance, and compositing draws them into a
// layer or a page. Shapes, texts and pictures derive from it.
//
// The object owns its images, paths and settings. Allocation failures answer
// FALSE (null for clones) and show nothing; a failure before painting starts
// leaves the previous images in place. User-interface thread only.

#include <vector>

#include "image/Image.h"
#include "objects/CompoundPath.h"
#include "objects/VectorObject.h"
#include "platform/Win32Types.h"

class C_BrushDefinition;
class CDC;
class CFile;

// Paint modes of a leaf (C_VectorObject::SetPaintMode).
enum : int {
    kObjectPaintStroke = 0,         // the outline only
    kObjectPaintFill = 1,           // the interior only
    kObjectPaintStrokeAndFill = 2,  // both
};

class C_OutlineObject : public C_VectorObject {
public:
    C_OutlineObject();
    ~C_OutlineObject() override;

    // Slots of C_VectorObject a leaf fills in ------------------------------

    // The normal images as packed DIBs; FALSE (both empty) unless both are
    // valid and could be copied.
    BOOL GetClipboardDIBs(std::vector<BYTE>* dib, std::vector<BYTE>* mask) override;
    // The outline, the corners and the attached object move so that the
    // origin comes to (x, y); the contour stays where it is.
    int MoveTo(int x, int y) override;
    // Only the top edge counts: FALSE while corner 1 lies the contour's width
    // right of corner 0.
    BOOL IsTransformed() override;
    int RemoveTransformation() override;
    int RestoreAspectRatio() override;
    void UpdateAdjustmentTables() override;
    BOOL CanNodeEdit() override;
    BOOL BeginNodeEdit() override;
    BOOL EndNodeEdit() override;
    // The corners relative to the origin.
    void GetCorners(POINT* p0, POINT* p1, POINT* p2, POINT* p3) override;
    // ref's corners relative to its origin, applied at this object's origin:
    // kind 0 their x coordinates, 1 their y, 2 both.
    BOOL MakeSameSize(C_VectorObject* ref, int kind) override;
    BOOL SetSize(int w, int h) override;
    BOOL ToggleInvertContour() override;
    // Equal to the current value: nothing changes and nothing is rendered.
    BOOL SetInvertContour(BOOL inverted) override;
    C_VectorObject* Clone() const override;
    BOOL TransformAndRender() override;
    BOOL Render() override;
    BOOL SetOutlineBrush(const C_BrushDefinition* brush) override;
    // Draws nothing (0) while invisible, in an edit mode or node-edited.
    int Composite(C_Image* image, C_Image* mask, const RECT* area, int step, int arg) override;
    int SetEditMode(int mode) override;
    // 0 while node-edited or outside the images; inside, 255 with rect set,
    // else the mask byte.
    int HitTest(int x, int y, BOOL rect) override;
    int DragTo(int x0, int y0, int x1, int y1, int arg) override;
    int UpdateBounds() override;
    int UpdateDragBounds() override;
    POINT* GetPosition(POINT* position) const override;
    int SetPosition(int x, int y) override;
    // A leaf draws no selection frame of its own.
    int DrawSelectionFrame(CDC* dc, int left, int top, int right, int bottom, double zoom) override;
    int DrawEditOutline(CDC* dc, int left, int top, int right, int bottom, double zoom) override;
    // Copies of the outline's sub-paths go into path.
    BOOL AppendOutlineTo(C_CompoundPath* path) override;
    C_CompoundPath* GetContourPath() override;
    C_CompoundPath* GetOutlinePath() override;
    void SaveCorners() override;
    BOOL TransformCorners(BOOL render, int l, int t, int r, int b, int x0, int y0, int x1, int y1, int x2,
                          int y2, int x3, int y3) override;
    void SetEditModeRaw(int mode) override;
    int MoveBy(int dx, int dy) override;
    int UpdateBoundsEx(int which, BOOL setMode, int mode) override;

    // Added virtual operations, in this order -----------------------------

    // Takes everything from another outline object (images, paths and brush
    // pictures move; from is left without them). FALSE when the settings
    // records cannot be made.
    virtual BOOL TakeFrom(C_OutlineObject* from);
    // The outline becomes the untransformed contour; the corners the
    // rectangle of its bounds.
    virtual BOOL ResetCornersFromOutline();
    // The outline := the contour mapped onto the corners.
    virtual BOOL ApplyTransformToOutline();
    virtual RECT* GetOutlineBounds(RECT* out);
    // The image rectangle at (0, 0); sets the origin, the outline offset and
    // the outline settings' brush rectangle.
    virtual RECT* ComputeImageRect(RECT* out);
    virtual BOOL CreateStyleSettings(BOOL interiorFromForeground, BOOL keepDefaults);
    // Deep copy into another outline object; FALSE at the first failure.
    virtual BOOL CopyTo(C_OutlineObject* to) const;
    // Fills the outline's interior into the pair with the interior settings
    // of the appearance.
    virtual BOOL RenderInterior(C_Image* colour, C_Image* mask, BOOL hover);
    // After a fill painted through coverage with the opacity: the coverage
    // weighed by the opacity joins the mask, and pixels painted for the first
    // time keep the fill's own colour (not its blend with the cleared image).
    static void AddPaintedCoverage(C_Image& colour, C_Image& mask, const C_Image& coverage, int opacity);
    // Pixels that mask covers and before did not take the colour fill whole.
    static void ColourNewlyCovered(C_Image& colour, const C_Image& before, const C_Image& mask,
                                   COLORREF fill);
    // The object's stream record body: the common properties, the settings
    // records, the geometry and (withPaths) the outline and contour paths.
    // 42100, or 42104 when the file throws.
    int WriteBody(CFile* file, BOOL withPaths);
    // The concrete kinds take everything from another object of their kind.
    virtual BOOL MoveFrom(C_OutlineObject* from);

    // Non-virtual ----------------------------------------------------------

    // The record body by the file version (both settings records must
    // exist); the adjustment tables are rebuilt after a successful read.
    // 42100, else 42103 (or the code of a record that failed).
    int ReadProperties(CFile* file);
    // Whether the stored positions, paths and the sizes that grow the images
    // lie in the range an object can have (a read refuses others as damage).
    BOOL GeometryWithinLimits() const;

    void FreeStyleSettings();
    C_Image* GetImage() { return &m_image; }
    C_Image* GetMaskImage() { return &m_maskImage; }
    C_Image* GetHoverImage() { return &m_hoverImage; }
    C_Image* GetHoverMaskImage() { return &m_hoverMaskImage; }
    POINT GetDragPosition() const { return m_dragPosition; }
    void SetDragPosition(int x, int y) { m_dragPosition = {x, y}; }
    // (0, 0) while the colour image is empty.
    void GetImageSize(int* w, int* h) const;
    POINT GetOutlineOffset() const { return m_outlineOffset; }
    RECT GetContourBounds() const { return m_contourBounds; }
    // The four corners in document pixels: top-left, top-right, bottom-right, bottom-left.
    const POINT* GetCornerPoints() const { return m_corners; }
    void SetCornerPoints(const POINT corners[4]);

protected:
    // Paints one appearance into its image pair from the temporaries.
    BOOL PaintAppearance(C_Image* colour, C_Image* mask, BOOL hover);
    BOOL RenderStroke(C_Image* colour, C_Image* mask, BOOL hover);
    // Renders both appearances from the current outline; then UpdateBounds.
    BOOL RenderImages();
    // The fields of CopyTo and TakeFrom that are plain values.
    void CopyPlainFieldsTo(C_OutlineObject* to) const;
    // The untransformed corners of the contour bounds.
    void ResetCorners();

    C_Image m_image;
    C_Image m_maskImage;
    C_Image m_hoverImage;
    C_Image m_hoverMaskImage;
    POINT m_origin = {0, 0};  // document position of the images' top-left
    C_CompoundPath m_outlinePath;
    C_CompoundPath m_contourPath;
    POINT m_dragPosition = {0, 0};
    POINT m_outlineOffset = {0, 0};  // origin to the outline bounds' top-left
    RECT m_contourBounds = {0, 0, 0, 0};
    POINT m_corners[4] = {};
    POINT m_savedCorners[4] = {};
};
