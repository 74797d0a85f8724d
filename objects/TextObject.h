#pragma once
// A text object (kind 3): an outline object whose outline is the glyph
// outlines of its text in its font. It lays the glyphs out in lines, through
// its four corners, or along the curve of its attached shape object, keeps
// the glyphs' coverage in a grey glyph image and paints its interior through
// that image; the outline stroke follows the glyph outlines.
//
// The text is ANSI bytes (one byte a character); line breaks are CR LF or
// LF. Changes of text or font go through the pending values and
// ApplyPendingTextProperties, which leaves the object as it was when the new
// layout fails. User-interface thread only (the layout uses the screen's
// device context).

#include <string>

#include "image/Image.h"
#include "objects/OutlineObject.h"
#include "objects/TextLayout.h"
#include "platform/Win32Types.h"

class C_ShapeObject;

// A font as the text tool and the text page give it.
struct FontSpec {
    std::string faceName;
    int pointSize = 0;
    BOOL bold = FALSE;
    BOOL italic = FALSE;
    BOOL underline = FALSE;
    BOOL strikeOut = FALSE;
    int alignment = 0;  // bit 0 centres the lines, bit 1 alone right-aligns them
};

class C_TextObject : public C_OutlineObject {
public:
    C_TextObject();
    ~C_TextObject() override;

    // Sets text and font, then Create. FALSE when the text has no glyph or
    // the font cannot be had.
    BOOL SetTextAndFont(POINT* origin, const char* text, const FontSpec* font, BOOL antiAliased,
                        BOOL interiorFromForeground);
    // Settings, name "Text object", the first layout and its images; *origin
    // receives the working layout's origin.
    BOOL Create(POINT* origin, BOOL interiorFromForeground);
    // Lays the text out afresh, straight (singleLine for a fitted text: line
    // breaks count as spaces) and makes that the untransformed contour.
    BOOL LayoutText(BOOL singleLine);

    // The C_VectorObject slots a text fills in.
    C_VectorObject* Clone() const override;
    // A shape object of the outline (name "Curves object"); null on failure.
    C_VectorObject* CreateCurvesCopy() override;
    int CountConvertibleChars() override;
    // The object lists name a text object by its text.
    BOOL GetObjectText(std::string* text) const override;
    BOOL CanNodeEdit() override;
    BOOL EndNodeEdit() override;
    BOOL TransformCorners(BOOL render, int l, int t, int r, int b, int x0, int y0, int x1, int y1, int x2,
                          int y2, int x3, int y3) override;

    // The C_OutlineObject slots.
    BOOL ResetCornersFromOutline() override;
    BOOL ApplyTransformToOutline() override;
    BOOL RenderInterior(C_Image* colour, C_Image* mask, BOOL hover) override;
    BOOL MoveFrom(C_OutlineObject* from) override;

    // Deep copy into another text object; FALSE at the first failure.
    BOOL CopyTo(C_TextObject* to) const;
    // Takes everything from another text object, leaving it empty.
    BOOL MoveFrom(C_TextObject* from);

    // The shape of character i of the text (counting every character); null
    // when the character makes no glyph or rendering fails.
    C_ShapeObject* CreateCharacterShape(int i);
    // A new group holding a shape for every character other than tab, CR,
    // LF and space, in text order; null when one of them fails.
    C_VectorObject* ConvertToCharacterShapes();

    const std::string& GetText() const { return m_text; }
    const std::string& GetFontFace() const { return m_fontFace; }
    void SetText(const char* text) { m_text = text ? text : ""; }
    void SetFontFace(const char* face) { m_fontFace = face ? face : ""; }
    int GetPointSize() const { return m_pointSize; }
    BOOL IsBold() const { return m_bold; }
    BOOL IsItalic() const { return m_italic; }
    BOOL IsUnderline() const { return m_underline; }
    BOOL IsStrikeOut() const { return m_strikeOut; }
    BOOL IsAntiAliased() const { return m_antiAliased; }
    int GetAlignment() const { return m_alignment; }
    int GetCharSpacing() const { return m_charSpacing; }

    // The pending values the text page edits; applied by ApplyPendingTextProperties.
    void SetPendingTextProperties(BOOL bold, BOOL italic, BOOL underline, BOOL strikeOut, BOOL antiAliased,
                                  int alignment, int pointSize, const char* face, const char* text,
                                  int spacing);
    void SnapshotTextProperties();
    // The pending font values (not the text) from another text's current ones.
    void CopyPendingFontFrom(const C_TextObject* other);
    // Rebuilds the object from the pending values; FALSE, the object
    // unchanged, when the new layout or rendering fails.
    BOOL ApplyPendingTextProperties();

    // The text's record: type tag, the record body without paths, the curve
    // (a shape record) when fitted, then the text and font values.
    int Write(CFile* file);
    int WriteProperties(CFile* file);
    int ReadProperties(CFile* file);
    // After ReadProperties: lays the text out again (its outline is never
    // stored), puts the stored corners and origin back and renders it.
    BOOL RestoreAfterRead();

    const C_Image& GetGlyphImage() const { return m_glyphImage; }
    const C_TextLayout& GetStraightLayout() const { return m_straightLayout; }
    const C_TextLayout& GetWorkingLayout() const { return m_workingLayout; }
    // The shape object the text is fitted to, null when it is straight.
    C_ShapeObject* GetCurve() const;

private:
    // The outline follows the corners or the curve; renderGlyphs also
    // renders the glyph image.
    BOOL Relayout(BOOL renderGlyphs);
    void ReverseOutline();
    // The move that puts the transformed glyphs' pens where the corners map
    // the straight ones; FALSE when the layouts do not match.
    BOOL CornerShift(POINT* shift) const;
    // The move that stands the fitted glyphs' pens on their anchors.
    POINT AnchorShift() const;
    // Records where the glyph image lies against the outline just rendered.
    void NoteGlyphOffset();

    C_Image m_glyphImage;
    // The glyph image's top-left less the outline bounds' top-left: the
    // coverage is painted there, so it lies on the outline whatever the
    // layout's rounding.
    POINT m_glyphOffset{0, 0};
    C_TextLayout m_straightLayout;
    C_TextLayout m_workingLayout;
    std::string m_text;
    std::string m_fontFace;
    int m_pointSize = 0;
    BOOL m_bold = FALSE;
    BOOL m_italic = FALSE;
    BOOL m_underline = FALSE;
    BOOL m_strikeOut = FALSE;
    BOOL m_antiAliased = FALSE;
    int m_alignment = 0;
    int m_charSpacing = 100;

    std::string m_pendingText;
    std::string m_pendingFontFace;
    int m_pendingPointSize = 0;
    int m_pendingBold = 0;
    int m_pendingItalic = 0;
    int m_pendingUnderline = 0;
    int m_pendingStrikeOut = 0;
    int m_pendingAntiAliased = 0;
    int m_pendingAlignment = 0;
    int m_pendingCharSpacing = 100;
};
