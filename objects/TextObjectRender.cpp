// The interior of a text is painted through its glyph coverage, not by
// filling the glyph outlines: the coverage keeps the glyphs' own grey edges.

#include <algorithm>

#include "image/FillStyle.h"
#include "objects/ObjectAppearance.h"
#include "objects/TextObject.h"

// Stamps the glyph image into a temporary mask, softens it if asked, and paints the fill through
// it. The hover flag picks source, style and opacity together.
BOOL C_TextObject::RenderInterior(C_Image* colour, C_Image* mask, BOOL hover) {
    C_ObjFillSettings* fill = GetFillSettings();
    if (!colour || !mask || !fill || !colour->IsValid() || !m_glyphImage.IsValid())
        return FALSE;
    C_Image coverage;
    if (!coverage.CreateMaskFor(*mask, 0, 0))
        return FALSE;
    // The two offsets add up: an outline offset of (8, 8) and a glyph offset of (-5, 3) put the
    // glyph image at (3, 11).
    coverage.AddMask(m_glyphImage, m_outlineOffset.x + m_glyphOffset.x, m_outlineOffset.y + m_glyphOffset.y);
    if (fill->feather != 0 && !coverage.SoftenMask(fill->feather, false, 0))
        return FALSE;
    C_ObjPaintSource& source = hover ? fill->hoverSource : fill->source;
    C_FillStyle& style = hover ? fill->hoverFillStyle : fill->fillStyle;
    // Out-of-range values are limited: 300 paints as 255 and -4 as 0.
    const int opacity = std::clamp(hover ? fill->hoverOpacity : fill->opacity, 0, 255);
    if (!PaintFillStyleThroughMask(*colour, coverage, nullptr, opacity, source.color, source.backgroundColor,
                                   &source.colorStops, &source.opacityStops, style, &source.patternImage,
                                   &source.patternMaskImage, &source.textureImage))
        return FALSE;
    // Reached only after the paint succeeded, so a failed fill adds nothing to the object's mask.
    AddPaintedCoverage(*colour, *mask, coverage, opacity);
    return TRUE;
}
