#pragma once
// A shape object (kind 2): a rectangle, an ellipse, a custom shape, a line or
// an object made from a path, drawn from its outline with the appearance
// settings the main frame's tools give it.

#include "objects/OutlineObject.h"
#include "platform/Win32Types.h"

class CFile;
class C_SelectionShape;

// The main frame's current custom selection shape, which the custom shape
// kind fits to its rectangle; null when there is none. Observed.
using CurrentSelectionShapeSource = const C_SelectionShape* (*)();
// Installed by the main frame while it lives (null: none).
void SetCurrentSelectionShapeSource(CurrentSelectionShapeSource source);

// The shape kinds of the drawing tools that SetShape tells apart; any other
// kind draws a rectangle.
enum : int {
    kShapeToolRectangle = 23,
    kShapeToolEllipse = 24,
    kShapeToolCustom = 116,
};

class C_ShapeObject : public C_OutlineObject {
public:
    C_ShapeObject();
    ~C_ShapeObject() override;

    C_VectorObject* Clone() const override;
    BOOL MoveFrom(C_OutlineObject* from) override;
    // The shape's record: type tag, then the record body with paths.
    int Write(CFile* file);

    // A shape from a copy of path (name "Curves object"), rendered. FALSE when
    // the settings, the copy or the rendering fail.
    BOOL SetOutline(const C_CompoundPath* path, BOOL interiorFromForeground);
    // A stroked line from p1 to p2 drawn with a round brush of diameter width
    // (softer edge with soft); name "Line Object".
    BOOL SetLine(POINT p1, POINT p2, BOOL outlineFromForeground, int width, BOOL soft);
    // The shape the drawing tools make in rect (kShapeTool...), with the
    // settings of the main frame's tools: the interior takes the foreground
    // side when the right button drew it, else the outline does. filled adds
    // the interior to the outline.
    BOOL SetShape(const RECT& rect, int shapeKind, BOOL leftButton, int lineWidth, BOOL filled,
                  BOOL antiAlias);
};
