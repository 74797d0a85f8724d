// C_VectorObject: deep copies and the common fields copied between objects.
#include <new>

#include "objects/NodeEditPath.h"
#include "objects/OutlineObject.h"
#include "objects/VectorObject.h"

// Copies a group with everything it owns, and carries the shared fields from one object to
// another. Clone builds a new group, clones each child into the same index and finally has
// CopyBasePropertiesTo fill in the fields, the node edit path and the attached object. That method
// duplicates the owned parts, so both objects stay complete. CopyBaseProperties works in the other
// direction and moves owned parts out of its source, which should be given up afterwards.
C_VectorObject* C_VectorObject::Clone() const {
    // An empty group gives null, the same answer as a failed allocation.
    if (m_childCount == 0)
        return nullptr;
    std::unique_ptr<C_VectorObject> group(new (std::nothrow) C_VectorObject);
    if (!group || !group->AllocateChildren(m_childCount))
        return nullptr;
    for (int i = 0; i < m_childCount; ++i) {
        const C_VectorObject* child = m_pChildren[i];
        C_VectorObject* copy = child ? child->Clone() : nullptr;
        if (!copy)
            return nullptr;  // the clones made so far go with the group
        // A selection can hold children whose parent is another object. Only those that belong to
        // this group get the new group as parent.
        if (child->m_pParent == this)
            copy->SetParent(group.get());
        group->SetChild(i, copy);
    }
    if (!CopyBasePropertiesTo(group.get()))
        return nullptr;
    return group.release();
}

// Leaves the target's kind, children and parent alone. On FALSE the plain fields have already been
// overwritten.
BOOL C_VectorObject::CopyBasePropertiesTo(C_VectorObject* to) const {
    to->m_name = m_name;
    to->m_fileVersion = m_fileVersion;
    to->m_bounds = m_bounds;
    to->m_imageRect = m_imageRect;
    to->m_visible = m_visible;
    to->m_opacity = m_opacity;
    to->m_hoverOpacity = m_hoverOpacity;
    to->m_blendMode = m_blendMode;
    to->m_hoverBlendMode = m_hoverBlendMode;
    to->m_hoverEnabled = m_hoverEnabled;
    to->m_activeChild = m_activeChild;
    to->m_ownerLayer = m_ownerLayer;
    to->m_ownerIndex = m_ownerIndex;
    to->m_dragBounds = m_dragBounds;
    to->m_editMode = m_editMode;
    to->m_invertedContour = m_invertedContour;
    to->m_invertedDirection = m_invertedDirection;
    to->m_curveSettings.CopyFrom(m_curveSettings);
    // Both owned parts are dropped first, so a source without them, or a failure further down,
    // leaves no remains of the target's earlier state.
    to->m_pAttached.reset();
    to->m_pNodeEditPath.reset();
    if (m_pNodeEditPath) {
        if (!to->CreateNodeEditPath())
            return FALSE;
        if (!to->m_pNodeEditPath->CopyFrom(*m_pNodeEditPath)) {
            // A partly copied path must not stay, because its mere presence makes IsNodeEdited
            // answer TRUE.
            to->m_pNodeEditPath.reset();
            return FALSE;
        }
    }
    if (m_pAttached) {
        to->m_pAttached.reset(m_pAttached->Clone());
        if (!to->m_pAttached)
            return FALSE;
    }
    return TRUE;
}

void C_VectorObject::CopyBaseProperties(C_VectorObject* from) {
    m_name = from->m_name;
    m_fileVersion = from->m_fileVersion;
    m_bounds = from->m_bounds;
    m_imageRect = from->m_imageRect;
    m_visible = from->m_visible;
    m_opacity = from->m_opacity;
    m_hoverOpacity = from->m_hoverOpacity;
    m_blendMode = from->m_blendMode;
    m_hoverBlendMode = from->m_hoverBlendMode;
    m_hoverEnabled = from->m_hoverEnabled;
    m_activeChild = from->m_activeChild;
    m_ownerLayer = from->m_ownerLayer;
    m_ownerIndex = from->m_ownerIndex;
    m_dragBounds = from->m_dragBounds;
    m_editMode = from->m_editMode;
    m_invertedContour = from->m_invertedContour;
    m_invertedDirection = from->m_invertedDirection;
    m_curveSettings.CopyFrom(from->m_curveSettings);
    m_kind = from->m_kind;
    // Our attached object takes over the content of the other's.
    if (m_pAttached) {
        // A cast of a null pointer gives null, so it is fine to cast before testing whether the
        // source has an attached object.
        auto* mine = dynamic_cast<C_OutlineObject*>(m_pAttached.get());
        auto* theirs = dynamic_cast<C_OutlineObject*>(from->m_pAttached.get());
        if (!from->m_pAttached)
            m_pAttached.reset();
        else if (mine && theirs)
            mine->MoveFrom(theirs);
        else
            m_pAttached = std::move(from->m_pAttached);
    }
    // The source has no node edit path after this, and the one held here before is destroyed.
    m_pNodeEditPath = std::move(from->m_pNodeEditPath);
}
