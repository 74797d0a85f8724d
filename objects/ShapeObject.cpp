// Shape objects: lines, drawn shapes and objects made from a path.

#include "objects/ShapeObject.h"

#include <memory>
#include <new>

#include "objects/ObjectAppearance.h"
#include "objects/ObjectKind.h"
#include "objects/SelectionShape.h"
#include "resources/ids/ShapeObjectIds.h"

namespace {

// Asked anew each time a custom shape is drawn, so SetShape uses the shape current at that moment.
// The shape stays the property of whoever installed the source.
CurrentSelectionShapeSource g_selectionShapeSource = nullptr;

// The round brush of lines and drawn shapes: diameter width, hardness 75 for
// a soft edge, spacing 25; the tip is rendered again.
void SetRoundShapeBrush(C_ObjStrokeSettings& stroke, int width, BOOL soft) {
    // A reference into the stroke settings: angle and density keep the values already there, while
    // the other values are set for a round tip.
    C_BrushDefinition& brush = stroke.brush;
    brush.SetShape(width, soft ? 75 : 100, 1, 25, brush.m_angle, 100, brush.m_density);
    stroke.RenderBrushTip();
}

}  // namespace

void SetCurrentSelectionShapeSource(CurrentSelectionShapeSource source) {
    g_selectionShapeSource = source;
}

C_ShapeObject::C_ShapeObject() {
    m_kind = kObjectKindShape;
}

C_ShapeObject::~C_ShapeObject() = default;

C_VectorObject* C_ShapeObject::Clone() const {
    // The unique_ptr frees a partly filled copy when CopyTo fails; release passes a finished one
    // to the caller, who then owns it.
    std::unique_ptr<C_ShapeObject> copy(new (std::nothrow) C_ShapeObject);
    if (!copy || !CopyTo(copy.get())) {
        return nullptr;
    }
    return copy.release();
}

BOOL C_ShapeObject::MoveFrom(C_OutlineObject* from) {
    return TakeFrom(from);
}

// The settings come first, then the outline, then the corners taken from it, and rendering last
// because it draws from all three. The caller keeps its path, since only a copy is stored.
BOOL C_ShapeObject::SetOutline(const C_CompoundPath* path, BOOL interiorFromForeground) {
    if (!path || !CreateStyleSettings(interiorFromForeground, FALSE)) {
        return FALSE;
    }
    if (!m_outlinePath.CopyFrom(*path) || !ResetCornersFromOutline()) {
        return FALSE;
    }
    const BOOL result = Render();
    SetNameFromResource(IDS_CURVES_OBJECT);
    return result;
}

BOOL C_ShapeObject::SetLine(POINT p1, POINT p2, BOOL outlineFromForeground, int width, BOOL soft) {
    // CreateStyleSettings asks whether the interior takes the foreground, so a flag that speaks
    // for the outline goes in reversed.
    if (!CreateStyleSettings(outlineFromForeground ? FALSE : TRUE, FALSE)) {
        return FALSE;
    }
    m_paintMode = kObjectPaintStroke;
    // Dereferences the stroke settings, so it may only run once CreateStyleSettings has succeeded.
    SetRoundShapeBrush(*m_pStrokeSettings, width, soft);
    SetNameFromResource(IDS_LINE_OBJECT);
    if (!m_outlinePath.MakeLine(p1.x, p1.y, p2.x, p2.y) || !ResetCornersFromOutline()) {
        return FALSE;
    }
    return Render();
}

BOOL C_ShapeObject::SetShape(const RECT& rect, int shapeKind, BOOL leftButton, int lineWidth, BOOL filled,
                             BOOL antiAlias) {
    // The left button gives the foreground to the outline, hence FALSE for the interior; the right
    // button reverses this.
    if (!CreateStyleSettings(leftButton ? FALSE : TRUE, FALSE)) {
        return FALSE;
    }
    m_paintMode = filled ? kObjectPaintStrokeAndFill : kObjectPaintStroke;
    m_pFillSettings->feather = 2;
    m_pFillSettings->fillFirst = TRUE;
    SetRoundShapeBrush(*m_pStrokeSettings, lineWidth, antiAlias);

    // The rectangle's name is the default, matching the last branch below, which takes
    // kShapeToolRectangle and any kind not listed.
    UINT name = IDS_OBJECT_FROM_RECTANGLE;
    BOOL made = FALSE;
    if (shapeKind == kShapeToolEllipse) {
        name = IDS_OBJECT_FROM_OVAL;
        made = m_outlinePath.MakeEllipse(rect.left, rect.top, rect.right, rect.bottom);
    } else if (shapeKind == kShapeToolCustom) {
        name = IDS_OBJECT_FROM_CUSTOM;
        // With no source installed or no current shape, path stays null, made stays FALSE and the
        // method fails without rendering.
        const C_SelectionShape* shape = g_selectionShapeSource ? g_selectionShapeSource() : nullptr;
        RECT fitted{};
        std::unique_ptr<C_CompoundPath> path(
            shape ? shape->MakePathForRect(rect.left, rect.top, rect.right, rect.bottom, &fitted) : nullptr);
        if (path) {
            // The fitted outline is relative to the rectangle's corner.
            path->Offset(rect.left, rect.top);
            // Offset must come first, as the moved outline is what the object keeps: a node at 5
            // in a rectangle starting at 40 has to arrive as 45.
            m_outlinePath.TakeFrom(*path);
            made = TRUE;
        }
    } else {
        made = m_outlinePath.MakeRectangle(rect);
    }
    // The corners are derived from the outline, so they're reset only after one of the branches
    // has filled it.
    if (!made || !ResetCornersFromOutline()) {
        return FALSE;
    }
    SetNameFromResource(name);
    return Render();
}
