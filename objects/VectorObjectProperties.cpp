// C_VectorObject: properties copied from the dominant object of a selection
// to the others, and the property sheet's values applied to a selection.
#include <memory>
#include <new>

#include "objects/ObjectKind.h"
#include "objects/TextObject.h"
#include "objects/VectorObject.h"

namespace {

// A copy of source into the record, made first when the object has none.
// FALSE without a source or when the copy fails.
template <typename Settings>
BOOL CopySettingsInto(std::unique_ptr<Settings>& into, const Settings* source) {
    // A missing source leaves the target record untouched, so the object keeps its own settings.
    if (!source)
        return FALSE;
    if (!into) {
        into.reset(new (std::nothrow) Settings);
        if (!into)
            return FALSE;
    }
    // An existing record is overwritten in place. If this copy fails, a record made just above
    // stays with the object.
    return into->CopyFrom(*source);
}

}  // namespace

// Only the text kind is restricted, and only with two or more children: each must itself be a
// text. Two texts and a shape refuse a text copy but allow an outline copy, and a nested group
// refuses it even if it holds only texts.
BOOL C_VectorObject::CanCopyProperties(int kind) const {
    if (kind != kObjectCopyText || m_childCount < 2)
        return TRUE;
    for (int i = 0; i < m_childCount; ++i) {
        if (m_pChildren[i]->GetType() != kObjectKindText)
            return FALSE;
    }
    return TRUE;
}

// The active leaf is the source and the whole object the target, so the source is also among the
// objects written to.
BOOL C_VectorObject::CopyProperties(int kind) {
    if (!CanCopyProperties(kind))
        return FALSE;
    // A clone, so that the source keeps its values while it is copied onto itself.
    const std::unique_ptr<C_VectorObject> source(GetActiveLeaf()->Clone());
    if (!source)
        return FALSE;
    return CopyPropertiesFrom(source.get(), kind);
}

BOOL C_VectorObject::CopyPropertiesFrom(const C_VectorObject* src, int kind) {
    if (!src)
        return FALSE;
    if (!IsLeaf()) {
        BOOL ok = TRUE;
        // Stops at the first child that fails; the children before it keep their new values, and
        // the bounds are updated either way.
        for (int i = 0; i < m_childCount && ok; ++i)
            ok = m_pChildren[i]->CopyPropertiesFrom(src, kind);
        // The children rendered again: their sizes may have changed.
        UpdateBounds();
        return ok;
    }
    // Cases that break go on to Render at the end; those that return skip it.
    switch (kind) {
        case kObjectCopyGeneral:
            m_visible = src->m_visible;
            m_opacity = src->m_opacity;
            m_hoverOpacity = src->m_hoverOpacity;
            m_blendMode = src->m_blendMode;
            m_hoverBlendMode = src->m_hoverBlendMode;
            m_paintMode = src->m_paintMode;
            // Only the drawing order flag is taken here, and only when both sides have fill
            // settings; the full record is copied by kObjectCopyInterior.
            if (m_pFillSettings && src->m_pFillSettings)
                m_pFillSettings->fillFirst = src->m_pFillSettings->fillFirst;
            if (!SetInvertContour(src->m_invertedContour))
                return FALSE;
            break;
        case kObjectCopyOutline:
            if (!CopySettingsInto(m_pStrokeSettings, src->m_pStrokeSettings.get()))
                return FALSE;
            break;
        case kObjectCopyInterior:
            if (!CopySettingsInto(m_pFillSettings, src->m_pFillSettings.get()))
                return FALSE;
            break;
        case kObjectCopyButtonizeAll:
            m_buttonize.CopyFrom(src->m_buttonize);
            break;
        case kObjectCopyButtonizeNonSize:
            m_buttonize.CopyAppearanceFrom(src->m_buttonize, FALSE);
            break;
        case kObjectCopyButtonizeSize:
            m_buttonize.CopySizeFrom(src->m_buttonize);
            break;
        case kObjectCopyShadow:
            m_shadow.CopyFrom(src->m_shadow);
            break;
        case kObjectCopyAdjustments:
            m_adjustments.CopyFrom(src->m_adjustments);
            // The tables are rebuilt from the copied values before Render runs below.
            UpdateAdjustmentTables();
            break;
        case kObjectCopyText: {
            // The font and its layout values, never the text; other kinds stay as they are.
            auto* text = dynamic_cast<C_TextObject*>(this);
            const auto* from = dynamic_cast<const C_TextObject*>(src);
            // A pair that is not text on both sides counts as success; FALSE would end the loop
            // over a group's children and leave the later ones uncopied.
            if (!text || !from)
                return TRUE;
            text->SnapshotTextProperties();
            text->CopyPendingFontFrom(from);
            // The text's own apply step gives the result, so the common Render below is not
            // reached.
            return text->ApplyPendingTextProperties();
        }
        default:
            return FALSE;
    }
    // The fields copied above do not change the images by themselves, so a leaf is rendered before
    // its parent updates its bounds.
    return Render();
}

// Values reach the leaves by recursion, while a group itself stores only the HTML record. A null
// record pointer means that this part of the object stays as it is; the plain values are always
// set.
BOOL C_VectorObject::ApplyAppearance(BOOL withUse, BOOL fullButtonize, BOOL visible, int opacity,
                                     int hoverOpacity, int blend, int hoverBlend, int paintMode,
                                     BOOL invertContour, BOOL hoverEnabled, const C_ObjStrokeSettings* stroke,
                                     const C_ObjFillSettings* fill, const C_ObjShadow* shadow,
                                     const C_ObjAdjustments* adjustments, const C_ObjButtonize* buttonize,
                                     const C_ObjHtml* html) {
    if (html)
        m_html.CopyFrom(*html);
    if (!IsLeaf()) {
        BOOL ok = TRUE;
        for (int i = 0; i < m_childCount && ok; ++i) {
            // Children always get the full buttonize record, so the caller's withUse and
            // fullButtonize matter only when this is called directly on a leaf. The null at the
            // end keeps the HTML record on the object first called.
            ok = m_pChildren[i]->ApplyAppearance(TRUE, TRUE, visible, opacity, hoverOpacity, blend,
                                                 hoverBlend, paintMode, invertContour, hoverEnabled, stroke,
                                                 fill, shadow, adjustments, buttonize, nullptr);
        }
        UpdateBounds();
        return ok;
    }
    m_visible = visible;
    m_opacity = opacity;
    m_hoverOpacity = hoverOpacity;
    m_blendMode = blend;
    m_hoverBlendMode = hoverBlend;
    m_paintMode = paintMode;
    SetHoverEnabled(hoverEnabled);
    // A failed stroke or fill copy is only remembered, so that the shadow, adjustments and
    // buttonize values are still applied. FALSE is returned after them, before the contour is
    // touched.
    BOOL copied = TRUE;
    if (stroke && !CopySettingsInto(m_pStrokeSettings, stroke))
        copied = FALSE;
    if (fill && !CopySettingsInto(m_pFillSettings, fill))
        copied = FALSE;
    if (shadow)
        m_shadow.CopyFrom(*shadow);
    if (adjustments) {
        m_adjustments.CopyFrom(*adjustments);
        UpdateAdjustmentTables();
    }
    if (buttonize) {
        // withUse counts only in the partial copy; with fullButtonize set it is not looked at.
        if (fullButtonize)
            m_buttonize.CopyFrom(*buttonize);
        else
            m_buttonize.CopyAppearanceFrom(*buttonize, withUse);
    }
    if (!copied)
        return FALSE;
    return SetInvertContour(invertContour);
}
