// Laying the glyphs out: straight, through the corners and along the curve.

#include <cmath>
#include <memory>
#include <new>

#include "common/Fonts.h"
#include "objects/BezierPath.h"
#include "objects/CompoundPath.h"
#include "objects/NodeEditPath.h"
#include "objects/ObjectAppearance.h"
#include "objects/ShapeObject.h"
#include "objects/TextObject.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "resources/ids/TextObjectIds.h"

namespace {

// The screen's context with the text's point font selected; both released
// at the end of the layout.
class TextObjectFontContext {
public:
    TextObjectFontContext(const std::string& face, int pointSize, BOOL bold, BOOL italic, BOOL underline,
                          BOOL strikeOut) {
        // Failure at either step leaves m_ok false; Get then returns null, and that is the one
        // thing LayoutText and Relayout have to test.
        m_dc = CDC::GetScreenDC();
        if (!m_dc)
            return;
        if (!CreatePointFontEx(m_font, face, pointSize, bold != 0, italic != 0, underline != 0,
                               strikeOut != 0, m_dc.get()))
            return;
        // SelectObject hands back the font selected before. It is kept because GDI must not lose a
        // font that is still selected.
        m_old = m_dc->SelectObject(&m_font);
        m_ok = true;
    }
    // The body runs before the members are destroyed, so the earlier font is back in the context
    // by the time m_font is deleted.
    ~TextObjectFontContext() {
        if (m_dc && m_ok)
            m_dc->SelectObject(m_old);
    }
    TextObjectFontContext(const TextObjectFontContext&) = delete;
    TextObjectFontContext& operator=(const TextObjectFontContext&) = delete;

    CDC* Get() const { return m_ok ? m_dc.get() : nullptr; }

private:
    // Declared ahead of m_font, so it is destroyed after it.
    std::unique_ptr<CDC> m_dc;
    CFont m_font;
    CFont* m_old = nullptr;
    bool m_ok = false;
};

}  // namespace

// Turns each sub-path round where it stands. LayoutText and Relayout call it on an outline they
// have just rebuilt, so the inversion is applied once per layout.
void C_TextObject::ReverseOutline() {
    for (C_BezierPath* sub = GetOutlinePath()->GetFirstSubPath(); sub; sub = sub->GetNext())
        sub->Reverse();
}

// A null font is refused before any member changes; a null text becomes an empty one. Character
// spacing is not taken from the font and keeps its present value.
BOOL C_TextObject::SetTextAndFont(POINT* origin, const char* text, const FontSpec* font, BOOL antiAliased,
                                  BOOL interiorFromForeground) {
    if (!font)
        return FALSE;
    m_text = text ? text : "";
    m_fontFace = font->faceName;
    m_pointSize = font->pointSize;
    m_bold = font->bold;
    m_italic = font->italic;
    m_underline = font->underline;
    m_strikeOut = font->strikeOut;
    m_alignment = font->alignment;
    m_antiAliased = antiAliased;
    return Create(origin, interiorFromForeground);
}

// Builds a new text in order: style settings, name, straight multi-line layout, images. The origin
// is written only when all of it succeeded, so a caller's point is untouched on failure.
BOOL C_TextObject::Create(POINT* origin, BOOL interiorFromForeground) {
    if (!CreateStyleSettings(interiorFromForeground, FALSE))
        return FALSE;
    SetNameFromResource(IDS_TEXT_OBJECT);
    if (!LayoutText(FALSE) || !Render())
        return FALSE;
    if (origin)
        *origin = m_workingLayout.GetOrigin();
    return TRUE;
}

// Lays the text out straight from its text and font, ignoring any corners or curve: allocate,
// measure, place the lines, then render the glyphs into the outline. It ends by resetting the
// corners, so a caller that wants an earlier quadrilateral must set it again afterwards.
BOOL C_TextObject::LayoutText(BOOL singleLine) {
    TextObjectFontContext font(m_fontFace, m_pointSize, m_bold, m_italic, m_underline, m_strikeOut);
    CDC* dc = font.Get();
    if (!dc || !m_workingLayout.AllocateForText(m_text, singleLine))
        return FALSE;
    if (!m_glyphImage.MeasureTextBoxes(singleLine, m_text, m_antiAliased, dc, &m_workingLayout))
        return FALSE;
    // Spacing is a percentage, so 150 becomes a factor of 1.5. A single line, the form used for
    // fitted text, is laid at 1.0 here because Relayout hands the real factor to PlaceOnPath;
    // applying it here too would count it twice.
    m_workingLayout.LayoutLines(m_alignment, singleLine ? 1.0 : m_charSpacing / 100.0);
    C_CompoundPath* outline = GetOutlinePath();
    outline->Clear();
    if (!m_glyphImage.RenderTextGlyphs(singleLine, TRUE, m_text, dc, &m_workingLayout, outline,
                                       m_antiAliased))
        return FALSE;
    NoteGlyphOffset();
    if (IsContourInverted())
        ReverseOutline();
    // This also keeps the finished layout as the straight one, so it has to follow the placing of
    // the lines. The bounds are updated even when it fails, and the failure is still returned.
    const BOOL reset = ResetCornersFromOutline();
    UpdateBounds();
    return reset;
}

// Adds to the inherited reset a copy of the working layout. Relayout starts from this copy each
// time, not from its own last result, so successive transforms do not pile up.
BOOL C_TextObject::ResetCornersFromOutline() {
    if (!C_OutlineObject::ResetCornersFromOutline())
        return FALSE;
    m_straightLayout.Free();
    return m_straightLayout.CopyFrom(m_workingLayout);
}

BOOL C_TextObject::ApplyTransformToOutline() {
    return Relayout(TRUE);
}

namespace {

// Where glyph i's pen stands on its baseline, in the layout's own coordinates:
// the box less the glyph's offset from its pen, lifted by the baseline the
// layout measured boxes from.
void PenPoint(const C_TextLayout& layout, int i, double& x, double& y) {
    const C_TextGlyph& g = layout.GetGlyphs()[i];
    const TEXTMETRIC& tm = layout.GetMetrics();
    // With boxX 40 and restX 3 the pen is at x 37; with boxY 10, restY 2, ascent 12 and height 15
    // it is at y 35.
    x = g.boxX - g.restX;
    y = g.boxY - g.restY + tm.tmAscent + tm.tmHeight;
}

// Needs n above zero, which both callers check. Halves round away from zero: a sum of -7 over 2
// glyphs is -3.5 and gives -4.
POINT RoundedMean(double sx, double sy, int n) {
    return {static_cast<LONG>(std::lround(sx / n)), static_cast<LONG>(std::lround(sy / n))};
}

}  // namespace

// Finds how far the laid-out glyphs must move to sit where the corners put the straight text: the
// mean, over all glyphs, of mapped straight pen minus working pen. Glyphs are paired by index, so
// unequal counts or an empty text answer FALSE, and *shift is then left alone.
BOOL C_TextObject::CornerShift(POINT* shift) const {
    const int n = m_workingLayout.GetGlyphCount();
    if (n <= 0 || m_straightLayout.GetGlyphCount() != n)
        return FALSE;
    // The straight pens lie in contour coordinates; mapped as the contour is.
    C_CompoundPath source;
    if (!source.AddEmptySubPath() || !source.GetFirstSubPath()->AllocNodes(n, TRUE))
        return FALSE;
    // Each pen becomes one path node, so that the pens can go through the same DistortToQuad
    // mapping as a contour. Nodes hold whole pixels, hence the rounding.
    C_BezierNode* nodes = source.GetFirstSubPath()->GetNodes();
    for (int i = 0; i < n; ++i) {
        double x = 0, y = 0;
        PenPoint(m_straightLayout, i, x, y);
        nodes[i].x = static_cast<LONG>(std::lround(x));
        nodes[i].y = static_cast<LONG>(std::lround(y));
    }
    // Starting as a copy gives mapped the same nodes as source, so index i means the same glyph in
    // both.
    C_CompoundPath mapped;
    if (!mapped.CopyFrom(source))
        return FALSE;
    const RECT& r = m_contourBounds;
    mapped.DistortToQuad(m_corners, r.left, r.top, r.right, r.bottom, source, TRUE);
    const C_BezierNode* to = mapped.GetFirstSubPath()->GetNodes();
    double sx = 0, sy = 0;
    for (int i = 0; i < n; ++i) {
        double x = 0, y = 0;
        PenPoint(m_workingLayout, i, x, y);
        // For two glyphs whose mapped pens lie 10 and 21 pixels to the right of their working
        // pens, the sum 31 gives a shift of 16.
        sx += to[i].x - x;
        sy += to[i].y - y;
    }
    *shift = RoundedMean(sx, sy, n);
    return TRUE;
}

// The counterpart of CornerShift for text on a curve: the mean distance from each pen to its
// glyph's anchor. Without glyphs it answers a zero shift, which avoids dividing by zero.
POINT C_TextObject::AnchorShift() const {
    const int n = m_workingLayout.GetGlyphCount();
    double sx = 0, sy = 0;
    for (int i = 0; i < n; ++i) {
        double x = 0, y = 0;
        PenPoint(m_workingLayout, i, x, y);
        sx += m_workingLayout.GetGlyphs()[i].anchorX - x;
        sy += m_workingLayout.GetGlyphs()[i].anchorY - y;
    }
    return n > 0 ? RoundedMean(sx, sy, n) : POINT{0, 0};
}

void C_TextObject::NoteGlyphOffset() {
    // The glyph image and the outline share coordinates right after rendering.
    RECT r{};
    // Bounds starting at (5, -3) give the offset (-5, 3), which RenderInterior adds to
    // m_outlineOffset when it places the glyph image. If the outline has no bounds, the former
    // offset stays.
    if (m_outlinePath.GetBounds(&r))
        m_glyphOffset = {-r.left, -r.top};
}

// Rebuilds the outline from the straight layout, along the curve if there is one and through the
// corners otherwise. Both branches go through the same steps: place, measure, lay out, render,
// then find the shift that brings the pens home. The old outline is cleared first, so after a
// failure it is not there to fall back on.
BOOL C_TextObject::Relayout(BOOL renderGlyphs) {
    C_CompoundPath* outline = &m_outlinePath;
    outline->Clear();
    TextObjectFontContext font(m_fontFace, m_pointSize, m_bold, m_italic, m_underline, m_strikeOut);
    CDC* dc = font.Get();
    if (!dc)
        return FALSE;
    const RECT box = m_contourBounds;
    const POINT* corners = m_corners;
    BOOL done = FALSE;
    POINT shift{0, 0};
    if (C_ShapeObject* curve = GetCurve()) {
        // While the curve has a node-edit path the text follows that one, and otherwise the
        // curve's outline.
        C_CompoundPath* guide = curve->GetNodeEditPath() ? curve->GetNodeEditPath() : curve->GetOutlinePath();
        if (!guide)
            return FALSE;
        const C_ObjCurveSettings& settings = *GetCurveSettings();
        if (!m_workingLayout.PlaceOnPath(box, corners[0], corners[1], corners[2], corners[3],
                                         &m_straightLayout, guide, settings.extraCharacterAngle,
                                         settings.curveInvertedDirection, settings.rotateCharacters,
                                         settings.distanceFromCurve, m_charSpacing / 100.0))
            return FALSE;
        if (!m_glyphImage.MeasureTextBoxes(TRUE, m_text, m_antiAliased, dc, &m_workingLayout))
            return FALSE;
        m_workingLayout.LayoutOnPath();
        done = m_glyphImage.RenderTextGlyphs(TRUE, renderGlyphs, m_text, dc, &m_workingLayout, outline,
                                             m_antiAliased);
        // The pens stand on their anchors along the curve.
        shift = AnchorShift();
    } else {
        if (!m_workingLayout.ApplyTransform(box, &m_straightLayout, corners[0], corners[1], corners[2],
                                            corners[3]))
            return FALSE;
        if (!m_glyphImage.MeasureTextBoxes(FALSE, m_text, m_antiAliased, dc, &m_workingLayout))
            return FALSE;
        m_workingLayout.LayoutTransformed(m_charSpacing / 100.0);
        done = m_glyphImage.RenderTextGlyphs(FALSE, renderGlyphs, m_text, dc, &m_workingLayout, outline,
                                             m_antiAliased);
        // The pens go where the corners put the straight text's pens.
        if (done && !CornerShift(&shift))
            done = FALSE;
    }
    // Must come before the outline is moved. With a rendered left edge at 5 and a shift of 20,
    // noting it afterwards would store -25 instead of -5. Without newly rendered glyphs the
    // earlier offset is kept.
    if (done && renderGlyphs)
        NoteGlyphOffset();
    outline->Offset(shift.x, shift.y);
    if (done && IsContourInverted())
        ReverseOutline();
    return done;
}

// A fitted text passes the mapping on to its curve and then lays itself along the result; its own
// corners are not mapped. A free text maps the saved corners, not the current ones, so repeated
// calls during one drag each start from the same place.
BOOL C_TextObject::TransformCorners(BOOL render, int l, int t, int r, int b, int x0, int y0, int x1, int y1,
                                    int x2, int y2, int x3, int y3) {
    if (C_ShapeObject* curve = GetCurve()) {
        if (!curve->TransformCorners(render, l, t, r, b, x0, y0, x1, y1, x2, y2, x3, y3))
            return FALSE;
    } else {
        // The saved corners as a four-node path, mapped onto the quadrilateral.
        C_CompoundPath saved;
        auto* sub = new (std::nothrow) C_BezierPath;
        if (!sub)
            return FALSE;
        saved.AddSubPath(sub);
        if (!sub->AllocNodes(4, TRUE))
            return FALSE;
        for (int k = 0; k < 4; ++k) {
            sub->GetNodes()[k].x = m_savedCorners[k].x;
            sub->GetNodes()[k].y = m_savedCorners[k].y;
        }
        C_CompoundPath mapped;
        if (!mapped.CopyFrom(saved))
            return FALSE;
        const POINT quad[4] = {{x0, y0}, {x1, y1}, {x2, y2}, {x3, y3}};
        // A saved corner lying at (l, t) lands on (x0, y0); corners elsewhere in the rectangle
        // move in proportion to the quadrilateral.
        mapped.DistortToQuad(quad, l, t, r, b, saved, TRUE);
        const C_BezierNode* nodes = mapped.GetFirstSubPath()->GetNodes();
        for (int k = 0; k < 4; ++k)
            m_corners[k] = {nodes[k].x, nodes[k].y};
    }
    // Without render only the outline is laid out again, and the images are left for a later call.
    return render ? TransformAndRender() : Relayout(FALSE);
}

// The glyphs themselves offer no nodes; what can be edited is the curve a text is fitted to.
BOOL C_TextObject::CanNodeEdit() {
    C_ShapeObject* curve = GetCurve();
    return curve ? curve->CanNodeEdit() : FALSE;
}

BOOL C_TextObject::EndNodeEdit() {
    C_ShapeObject* curve = GetCurve();
    if (!curve || !curve->EndNodeEdit())
        return FALSE;
    // The pending values are first set to the present ones, so applying them changes no property
    // but rebuilds the text along the edited curve.
    SnapshotTextProperties();
    return ApplyPendingTextProperties();
}

// Does all the work on a copy and takes it over in one step at the end, so a failure on the way
// leaves this object as it was.
BOOL C_TextObject::ApplyPendingTextProperties() {
    auto temp = std::unique_ptr<C_TextObject>(new (std::nothrow) C_TextObject);
    if (!temp || !CopyTo(temp.get()))
        return FALSE;
    const BOOL transformed = IsTransformed();
    temp->m_text = m_pendingText;
    temp->m_fontFace = m_pendingFontFace;
    temp->m_pointSize = m_pendingPointSize;
    temp->m_bold = m_pendingBold;
    temp->m_italic = m_pendingItalic;
    temp->m_underline = m_pendingUnderline;
    temp->m_strikeOut = m_pendingStrikeOut;
    temp->m_antiAliased = m_pendingAntiAliased;
    temp->m_alignment = m_pendingAlignment;
    temp->m_charSpacing = m_pendingCharSpacing;
    const BOOL fitted = GetCurve() != nullptr;
    if (!temp->LayoutText(fitted))
        return FALSE;
    // The new text fills the old quadrilateral.
    if (transformed)
        temp->SetCornerPoints(GetCornerPoints());
    // The curve's flags come from the settings kept with the text. They must be set before
    // ApplyTransformToOutline, which reads the curve to place the glyphs.
    if (C_ShapeObject* curve = temp->GetCurve()) {
        const C_ObjCurveSettings& settings = *GetCurveSettings();
        curve->SetVisible(settings.curveVisible);
        curve->SetInvertDirection(settings.curveInvertedDirection);
        if (!curve->SetInvertContour(settings.curveInvertedContour))
            return FALSE;
    }
    if (!temp->ApplyTransformToOutline() || !temp->RenderImages())
        return FALSE;
    // Set once more after rendering, so that the old quadrilateral is what the object takes over.
    if (transformed)
        temp->SetCornerPoints(GetCornerPoints());
    // A free text keeps its old top-left even if the new text has another size. A fitted one gets
    // its place from the curve.
    if (!fitted) {
        POINT origin{};
        GetPosition(&origin);
        temp->SetPosition(origin.x, origin.y);
    }
    MoveFrom(temp.get());
    UpdateBounds();
    return TRUE;
}
