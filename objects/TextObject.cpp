/*
 * Keeps a text's values in a current and a pending set, and copies, clones or moves the object as
 * a whole. The pending setters leave the current values, the layouts and the glyph image alone, so
 * an edit shows nothing until it is applied. Copying and moving both deal with the outline base
 * first and go on to the glyph image, the two layouts and the current values only if that
 * succeeds. Neither carries the pending values across, so SnapshotTextProperties has to fill them
 * afresh on the receiving object.
 */
#include "objects/TextObject.h"

#include <memory>
#include <new>

#include "objects/ShapeObject.h"

C_TextObject::C_TextObject() {
    m_kind = kObjectKindText;
    SetPaintMode(1);
}

C_TextObject::~C_TextObject() = default;

// The cast gives null both when nothing is attached and when the attached object is not a shape.
C_ShapeObject* C_TextObject::GetCurve() const {
    return dynamic_cast<C_ShapeObject*>(GetAttachedObject());
}

BOOL C_TextObject::GetObjectText(std::string* text) const {
    if (text)
        *text = m_text;
    return TRUE;
}

// Leaves out the same four characters as ConvertToCharacterShapes, so the count equals the number
// of shapes that makes on success: "a b" followed by CR LF gives 2.
int C_TextObject::CountConvertibleChars() {
    int count = 0;
    for (const char c : m_text) {
        if (c != '\t' && c != '\n' && c != '\r' && c != ' ')
            ++count;
    }
    return count;
}

void C_TextObject::SetPendingTextProperties(BOOL bold, BOOL italic, BOOL underline, BOOL strikeOut,
                                            BOOL antiAliased, int alignment, int pointSize, const char* face,
                                            const char* text, int spacing) {
    m_pendingBold = bold;
    m_pendingItalic = italic;
    m_pendingUnderline = underline;
    m_pendingStrikeOut = strikeOut;
    m_pendingAntiAliased = antiAliased;
    m_pendingAlignment = alignment;
    m_pendingPointSize = pointSize;
    // A std::string must not be assigned a null pointer, so null becomes the empty string.
    m_pendingFontFace = face ? face : "";
    m_pendingText = text ? text : "";
    m_pendingCharSpacing = spacing;
}

void C_TextObject::SnapshotTextProperties() {
    m_pendingText = m_text;
    m_pendingFontFace = m_fontFace;
    m_pendingPointSize = m_pointSize;
    m_pendingBold = m_bold;
    m_pendingItalic = m_italic;
    m_pendingUnderline = m_underline;
    m_pendingStrikeOut = m_strikeOut;
    m_pendingAntiAliased = m_antiAliased;
    m_pendingAlignment = m_alignment;
    m_pendingCharSpacing = m_charSpacing;
}

// Call it after SnapshotTextProperties to pair this object's own text with the other's font; the
// other way round, the snapshot overwrites the borrowed values.
void C_TextObject::CopyPendingFontFrom(const C_TextObject* other) {
    if (!other)
        return;
    m_pendingBold = other->m_bold;
    m_pendingItalic = other->m_italic;
    m_pendingUnderline = other->m_underline;
    m_pendingStrikeOut = other->m_strikeOut;
    m_pendingAntiAliased = other->m_antiAliased;
    m_pendingAlignment = other->m_alignment;
    m_pendingPointSize = other->m_pointSize;
    m_pendingFontFace = other->m_fontFace;
    m_pendingCharSpacing = other->m_charSpacing;
}

C_VectorObject* C_TextObject::Clone() const {
    auto copy = std::unique_ptr<C_TextObject>(new (std::nothrow) C_TextObject);
    if (!copy || !CopyTo(copy.get()))
        return nullptr;
    return copy.release();
}

// Nothing is rolled back on failure: the target may already hold the new outline and image beside
// its old text values, so discard it, as Clone does. The target must not be this object, whose
// layouts would be freed before they are read.
BOOL C_TextObject::CopyTo(C_TextObject* to) const {
    if (!to || !C_OutlineObject::CopyTo(to))
        return FALSE;
    if (!to->m_glyphImage.Copy(&m_glyphImage))
        return FALSE;
    // A layout without glyphs copies nothing: the target's is cleared first.
    to->m_straightLayout.Free();
    to->m_workingLayout.Free();
    if (!to->m_straightLayout.CopyFrom(m_straightLayout) || !to->m_workingLayout.CopyFrom(m_workingLayout))
        return FALSE;
    to->m_glyphOffset = m_glyphOffset;
    to->m_text = m_text;
    to->m_fontFace = m_fontFace;
    to->m_pointSize = m_pointSize;
    to->m_bold = m_bold;
    to->m_italic = m_italic;
    to->m_underline = m_underline;
    to->m_strikeOut = m_strikeOut;
    to->m_antiAliased = m_antiAliased;
    to->m_alignment = m_alignment;
    to->m_charSpacing = m_charSpacing;
    return TRUE;
}

BOOL C_TextObject::MoveFrom(C_OutlineObject* from) {
    auto* text = dynamic_cast<C_TextObject*>(from);
    // The cast pointer selects the C_TextObject overload, so this does not call itself.
    return text ? MoveFrom(text) : FALSE;
}

BOOL C_TextObject::MoveFrom(C_TextObject* from) {
    if (!from || from == this || !TakeFrom(from))
        return FALSE;
    m_glyphImage.Attach(from->m_glyphImage);
    m_glyphOffset = from->m_glyphOffset;
    m_straightLayout.TakeFrom(from->m_straightLayout);
    m_workingLayout.TakeFrom(from->m_workingLayout);
    m_text = std::move(from->m_text);
    m_fontFace = std::move(from->m_fontFace);
    // A moved-from string has an unspecified value; clearing makes the source's text certainly
    // empty.
    from->m_text.clear();
    from->m_fontFace.clear();
    m_pointSize = from->m_pointSize;
    m_bold = from->m_bold;
    m_italic = from->m_italic;
    m_underline = from->m_underline;
    m_strikeOut = from->m_strikeOut;
    m_antiAliased = from->m_antiAliased;
    m_alignment = from->m_alignment;
    m_charSpacing = from->m_charSpacing;
    return TRUE;
}
