// Turning a text into shape objects: the whole outline or one shape a character.

#include <memory>
#include <new>

#include "objects/BezierPath.h"
#include "objects/CompoundPath.h"
#include "objects/ShapeObject.h"
#include "objects/TextObject.h"
#include "resources/ids/ShapeObjectIds.h"

namespace {

// Keep this set equal to the one in CountConvertibleChars, or the count and the shapes made will
// differ.
bool IsUnconvertibleChar(char c) {
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

}  // namespace

C_VectorObject* C_TextObject::CreateCurvesCopy() {
    auto shape = std::unique_ptr<C_ShapeObject>(new (std::nothrow) C_ShapeObject);
    // The qualified call copies just the outline part, since the target is a shape and has no
    // place for text, font or layouts.
    if (!shape || !C_OutlineObject::CopyTo(shape.get()))
        return nullptr;
    shape->SetNameFromResource(IDS_CURVES_OBJECT);
    return shape.release();
}

C_ShapeObject* C_TextObject::CreateCharacterShape(int i) {
    if (i < 0 || i >= static_cast<int>(m_text.size()))
        return nullptr;
    // The glyph record of character i: carriage returns make none, nor do
    // the line feeds of multi-line text (a fitted text draws them as spaces).
    const bool singleLine = GetCurve() != nullptr;
    // Glyph records are counted, not characters. For "a", CR, LF, "b" and i = 3, multi-line text
    // gives record 1 for "b"; fitted text counts the LF too and gives 2.
    int glyph = 0;
    for (int k = 0; k < i; ++k) {
        const char c = m_text[static_cast<size_t>(k)];
        if (c != '\r' && (c != '\n' || singleLine))
            ++glyph;
    }
    const char own = m_text[static_cast<size_t>(i)];
    if (own == '\r' || (own == '\n' && !singleLine) || glyph >= m_workingLayout.GetGlyphCount())
        return nullptr;

    auto shape = std::unique_ptr<C_ShapeObject>(new (std::nothrow) C_ShapeObject);
    if (!shape || !C_OutlineObject::CopyTo(shape.get()))
        return nullptr;
    // The base copy brought the whole text's outline, so both paths are emptied before this
    // character's sub-paths go in.
    shape->GetOutlinePath()->Clear();
    shape->GetContourPath()->Clear();

    const C_TextGlyph& record = m_workingLayout.GetGlyphs()[glyph];
    // Here rowY is the index of the glyph's first sub-path and rowHeight their number: 3 and 2
    // take sub-paths 3 and 4. This relies on the outline keeping the order the records were
    // numbered in.
    C_BezierPath* sub = m_outlinePath.GetSubPath(record.rowY);
    for (int n = 0; n < record.rowHeight && sub; ++n, sub = sub->GetNext()) {
        C_BezierPath* copy = sub->Clone();
        if (!copy)
            return nullptr;
        shape->GetOutlinePath()->AddSubPath(copy);
    }
    if (!shape->ResetCornersFromOutline() || !shape->Render())
        return nullptr;
    shape->UpdateBounds();
    shape->SetNameFromResource(IDS_CURVES_OBJECT);
    return shape.release();
}

// Text made up of skipped characters alone gives an empty group, not null.
C_VectorObject* C_TextObject::ConvertToCharacterShapes() {
    auto group = std::unique_ptr<C_VectorObject>(new (std::nothrow) C_VectorObject);
    if (!group)
        return nullptr;
    for (int i = 0; i < static_cast<int>(m_text.size()); ++i) {
        if (IsUnconvertibleChar(m_text[static_cast<size_t>(i)]))
            continue;
        std::unique_ptr<C_ShapeObject> shape(CreateCharacterShape(i));
        // Until AddObject succeeds the shape is still held here, so a failure frees it along with
        // the group.
        if (!shape || !group->AddObject(shape.get()))
            return nullptr;
        shape.release();  // the group owns it now
    }
    return group.release();
}
