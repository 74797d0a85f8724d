// C_VectorObject: a text fitted to a curve and separated from it again, and
// the outlines of a selection merged into one path.
#include <memory>
#include <new>

#include "objects/CompoundPath.h"
#include "objects/ObjectKind.h"
#include "objects/ShapeObject.h"
#include "objects/TextObject.h"
#include "objects/VectorObject.h"

namespace {

// The curve settings a text takes from the shape it is fitted to.
void TakeCurveSettingsOf(C_TextObject& text, const C_VectorObject& curve) {
    // A reference into the text's own settings, so the assignments below change the text directly.
    C_ObjCurveSettings& settings = *text.GetCurveSettings();
    settings.curveVisible = curve.IsVisible();
    settings.curveInvertedContour = curve.IsContourInverted();
    settings.curveInvertedDirection = curve.GetInvertDirection();
    settings.rotateCharacters = TRUE;
    settings.extraCharacterAngle = 0;
    settings.distanceFromCurve = 0;
}

}  // namespace

// Accepts one text and one shape in either order. A text that already has an attached object is
// refused.
BOOL C_VectorObject::CanFitTextToCurve() const {
    if (m_childCount != 2)
        return FALSE;
    for (int i = 0; i < 2; ++i) {
        const C_VectorObject* text = m_pChildren[i];
        // The index 1 - i is the partner: child 1 for child 0 and child 0 for child 1.
        const C_VectorObject* other = m_pChildren[1 - i];
        if (text->GetType() == kObjectKindText && !text->GetAttachedObject() &&
            other->GetType() == kObjectKindShape)
            return TRUE;
    }
    return FALSE;
}

// Works on clones, so the selection is unchanged whatever the outcome. The result is the text,
// which owns the curve as its attached object. Each early return frees the clones.
std::unique_ptr<C_VectorObject> C_VectorObject::FitTextToCurve() const {
    if (!CanFitTextToCurve())
        return nullptr;
    // The check above has established one text and one shape, so the kind of the first child
    // settles both.
    const bool textFirst = m_pChildren[0]->GetType() == kObjectKindText;
    const C_VectorObject* textChild = m_pChildren[textFirst ? 0 : 1];
    const C_VectorObject* shapeChild = m_pChildren[textFirst ? 1 : 0];
    std::unique_ptr<C_VectorObject> textClone(textChild->Clone());
    std::unique_ptr<C_VectorObject> curve(shapeChild->Clone());
    // A view only, as textClone keeps the ownership. The cast also yields null when the clone
    // failed.
    auto* text = dynamic_cast<C_TextObject*>(textClone.get());
    if (!text || !curve || !dynamic_cast<C_ShapeObject*>(curve.get()))
        return nullptr;
    // The curve pointer is empty from here on, which is why the settings are read from the
    // selection's own shape.
    text->SetAttachedObject(std::move(curve));
    // The settings first, so that the layout keeps the curve as it is drawn
    // (a stale distance or inversion of an earlier fit would else be used).
    TakeCurveSettingsOf(*text, *shapeChild);
    text->SnapshotTextProperties();
    if (!text->ApplyPendingTextProperties())
        return nullptr;
    // Set once more so that the returned text carries the shape's values whatever the layout did
    // to them.
    TakeCurveSettingsOf(*text, *shapeChild);
    return textClone;
}

BOOL C_VectorObject::IsFittedText() const {
    return m_childCount == 1 && m_pChildren[0]->GetType() == kObjectKindText &&
           m_pChildren[0]->GetAttachedObject() != nullptr;
}

// Returns a new group with the curve at index 0 and the text at index 1, built from a clone so
// that the fitted text itself stays as it is.
std::unique_ptr<C_VectorObject> C_VectorObject::SeparateFittedText() const {
    if (!IsFittedText())
        return nullptr;
    std::unique_ptr<C_VectorObject> group(new (std::nothrow) C_VectorObject);
    std::unique_ptr<C_VectorObject> textClone(m_pChildren[0]->Clone());
    auto* text = dynamic_cast<C_TextObject*>(textClone.get());
    if (!group || !text)
        return nullptr;
    // The curve has to leave the text before the layout below, which then runs without an attached
    // object.
    std::unique_ptr<C_VectorObject> curve = std::move(textClone->m_pAttached);
    if (!curve)
        return nullptr;
    text->SnapshotTextProperties();
    if (!text->ApplyPendingTextProperties() || !curve->TransformAndRender())
        return nullptr;
    if (!group->AllocateChildren(2))
        return nullptr;
    // The parents are set while the pointers still own their objects; the release calls below hand
    // both over to the group.
    curve->SetParent(group.get());
    text->SetParent(group.get());
    group->SetChild(0, curve.release());
    group->SetChild(1, textClone.release());
    group->SetActiveChild(0);
    group->UpdateBounds();
    return group;
}

// Null means either no memory or at least one child that could not add its outline. A path filled
// only in part is discarded.
std::unique_ptr<C_CompoundPath> C_VectorObject::MergeOutlinesToPath() {
    std::unique_ptr<C_CompoundPath> path(new (std::nothrow) C_CompoundPath);
    if (!path || !AppendOutlineTo(path.get()))
        return nullptr;
    return path;
}
