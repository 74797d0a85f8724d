// C_VectorObject: construction, the child list, owners and the common
// properties.
#include "objects/VectorObject.h"

#include <algorithm>
#include <new>

#include "objects/NodeEditPath.h"
#include "objects/ObjectArray.h"
#include "resources/StringTable.h"

namespace {

// Children are added in steps of this many fresh.
constexpr int kChildGrowStep = 8;

}  // namespace

C_VectorObject::C_VectorObject() = default;

C_VectorObject::~C_VectorObject() {
    // The array holds raw pointers, so letting the smart pointer go would free the array but not
    // the children in it.
    RemoveAll(TRUE);
    m_pAttached.reset();
    m_pNodeEditPath.reset();
}

// ---- Child list ---------------------------------------------------------------

C_VectorObject* C_VectorObject::GetChild(int index) const {
    return index >= 0 && index < m_childCount ? m_pChildren[index] : nullptr;
}

// The index comes back even when it was out of range and nothing was stored, so the result does
// not tell success. The new child's parent is not set here.
int C_VectorObject::SetChild(int index, C_VectorObject* child) {
    if (index >= 0 && index < m_childCount)
        m_pChildren[index] = child;
    return index;
}

// Compares pointers and gives the first match. Searching for null finds the first empty slot left
// by AllocateChildren, if there is one.
int C_VectorObject::IndexOfChild(const C_VectorObject* child) const {
    for (int i = 0; i < m_childCount; ++i) {
        if (m_pChildren[i] == child)
            return i;
    }
    return -1;
}

// Keeps a child from being listed twice: one already present is only made active, with no change
// to count or bounds. The child's parent pointer is not set here; the caller sees to that.
BOOL C_VectorObject::InsertChild(C_VectorObject* child) {
    const int present = IndexOfChild(child);
    if (present >= 0) {
        m_activeChild = present;
        return TRUE;
    }
    if (m_childCount == m_childCapacity) {
        // An empty list grows to 8 slots, then 16. After AllocateChildren(3) the next size is 11.
        const int capacity = m_childCapacity + kChildGrowStep;
        std::unique_ptr<C_VectorObject*[]> grown(new (std::nothrow) C_VectorObject*[capacity]);
        if (!grown) {
            UpdateBounds();
            return FALSE;
        }
        std::fill(grown.get(), grown.get() + capacity, nullptr);
        std::copy(m_pChildren.get(), m_pChildren.get() + m_childCount, grown.get());
        // The old array is replaced only once its pointers are copied, so a failed allocation
        // leaves the list intact.
        m_pChildren = std::move(grown);
        m_childCapacity = capacity;
    }
    m_pChildren[m_childCount] = child;
    m_activeChild = m_childCount++;
    UpdateBounds();
    return TRUE;
}

BOOL C_VectorObject::AddObject(C_VectorObject* child) {
    const BOOL inserted = InsertChild(child);
    // InsertChild returns early for a child already present, so this is what refreshes the bounds
    // in that case.
    UpdateBounds();
    return inserted;
}

void C_VectorObject::RemoveChild(C_VectorObject* child) {
    const int index = IndexOfChild(child);
    if (index < 0)
        return;
    // Closes the gap and keeps the order: removing A from A, B, C leaves B, C and a null slot,
    // with C active at index 1. Removing the last remaining child makes the active index -1.
    std::copy(m_pChildren.get() + index + 1, m_pChildren.get() + m_childCount, m_pChildren.get() + index);
    m_pChildren[--m_childCount] = nullptr;
    m_activeChild = m_childCount - 1;
    UpdateBounds();
}

// The bounds are not updated in either mode; a caller that goes on using the object does that.
// Since the array survives when destroy is FALSE, AllocateChildren will refuse afterwards.
void C_VectorObject::RemoveAll(BOOL destroy) {
    if (destroy) {
        for (int i = 0; i < m_childCount; ++i)
            delete m_pChildren[i];  // the group owns its children
        m_pChildren.reset();
        m_childCapacity = 0;
    } else if (m_pChildren) {
        std::fill(m_pChildren.get(), m_pChildren.get() + m_childCapacity, nullptr);
    }
    m_childCount = 0;
    m_activeChild = -1;
}

BOOL C_VectorObject::AllocateChildren(int n) {
    if (m_pChildren)
        return FALSE;
    if (n <= 0)
        return TRUE;
    std::unique_ptr<C_VectorObject*[]> fresh(new (std::nothrow) C_VectorObject*[n]);
    if (!fresh)
        return FALSE;
    std::fill(fresh.get(), fresh.get() + n, nullptr);
    m_pChildren = std::move(fresh);
    // The null slots count as children at once, which is why the loops over the list test each
    // pointer before using it.
    m_childCount = n;
    m_childCapacity = n;
    return TRUE;
}

// The source must be another object: the children held here are deleted before the source's list
// is read. If memory runs out the old children are already gone and the list stays empty.
BOOL C_VectorObject::TakeChildren(const C_VectorObject* src, BOOL reparent) {
    RemoveAll(TRUE);
    if (src->m_childCount > 0) {
        std::unique_ptr<C_VectorObject*[]> fresh(new (std::nothrow) C_VectorObject*[src->m_childCount]);
        if (!fresh)
            return FALSE;
        std::copy(src->m_pChildren.get(), src->m_pChildren.get() + src->m_childCount, fresh.get());
        m_pChildren = std::move(fresh);
        m_childCount = m_childCapacity = src->m_childCount;
    }
    UpdateBounds();
    // The pointers were copied in the same order, so the source's active index means the same
    // child here.
    m_activeChild = src->IsValidIndex(&src->m_activeChild) ? src->m_activeChild : -1;
    if (reparent) {
        for (int i = 0; i < m_childCount; ++i) {
            if (m_pChildren[i])
                m_pChildren[i]->SetParent(this);
        }
        TakeHtmlOfActiveLeaf();
    }
    return TRUE;
}

// Stops at the first child that cannot be added and keeps those already in. The last one handled
// ends up active.
BOOL C_VectorObject::TakeFromArray(const C_ObjectArray* array, BOOL updateEach) {
    for (int i = 0; i < array->GetCount(); ++i) {
        if (!InsertChild(array->GetAt(i)))
            return FALSE;
        if (updateEach)
            UpdateBounds();
    }
    return TRUE;
}

// What is returned is the argument, not what was stored: with three children, 7 stores -1 and
// returns 7.
int C_VectorObject::SetActiveChild(int index) {
    m_activeChild = index < -1 || index >= m_childCount ? -1 : index;
    return index;
}

// Never null: the object itself is the answer when it has no children or no valid active one. The
// result can therefore be a group.
C_VectorObject* C_VectorObject::GetActiveLeaf() {
    C_VectorObject* object = this;
    while (object->m_childCount > 0 && object->IsValidIndex(&object->m_activeChild) &&
           object->m_pChildren[object->m_activeChild])
        object = object->m_pChildren[object->m_activeChild];
    return object;
}

C_VectorObject* C_VectorObject::GetRoot() {
    C_VectorObject* object = this;
    while (object->m_pParent)
        object = object->m_pParent;
    return object;
}

BOOL C_VectorObject::IsSingleLeaf() const {
    return IsRoot() && m_childCount == 1 && m_pChildren[0] && m_pChildren[0]->m_childCount == 0;
}

BOOL C_VectorObject::IsSingleOfType(int kind) const {
    return m_childCount == 1 && m_pChildren[0] && m_pChildren[0]->GetType() == kind;
}

// Stable, so children with equal owners keep their order; (0, 5) comes before (1, 0) because the
// layer decides first. The comparison reads both objects, so the list must hold no null slots.
void C_VectorObject::SortChildren() {
    std::stable_sort(m_pChildren.get(), m_pChildren.get() + m_childCount,
                     [](const C_VectorObject* a, const C_VectorObject* b) {
                         if (a->m_ownerLayer != b->m_ownerLayer)
                             return a->m_ownerLayer < b->m_ownerLayer;
                         return a->m_ownerIndex < b->m_ownerIndex;
                     });
    m_activeChild = m_childCount > 0 ? 0 : -1;
}

void C_VectorObject::SetOwner(int layer, int index) {
    m_ownerLayer = layer;
    m_ownerIndex = index;
}

void C_VectorObject::GetOwner(int* layer, int* index) const {
    if (layer)
        *layer = m_ownerLayer;
    if (index)
        *index = m_ownerIndex;
}

void C_VectorObject::CopyOwner(const C_VectorObject* other) {
    m_ownerLayer = other->m_ownerLayer;
    m_ownerIndex = other->m_ownerIndex;
}

// An empty slot still uses up its number: A, null, C starting at 10 gives A 10 and C 12.
void C_VectorObject::SetChildrenOwner(int layer, int firstIndex) {
    for (int i = 0; i < m_childCount; ++i) {
        if (m_pChildren[i])
            m_pChildren[i]->SetOwner(layer, firstIndex + i);
    }
}

// ---- Common properties -----------------------------------------------------------

void C_VectorObject::SetName(const char* name) {
    m_name = name ? name : "";
}

void C_VectorObject::SetNameFromResource(UINT id) {
    std::string text;
    if (LoadString(id, text))
        m_name = text;
}

// Stored as given, without limiting it to a range.
void C_VectorObject::SetOpacity(int value, BOOL hover) {
    (hover ? m_hoverOpacity : m_opacity) = value;
}

void C_VectorObject::SetBlendValue(int mode, BOOL hover) {
    (hover ? m_hoverBlendMode : m_blendMode) = mode;
}

// Whether the hover look is being shown at the moment is not among the copied flags.
void C_VectorObject::CopyAppearanceFlags(const C_VectorObject* other) {
    m_visible = other->m_visible;
    m_opacity = other->m_opacity;
    m_hoverOpacity = other->m_hoverOpacity;
    m_blendMode = other->m_blendMode;
    m_hoverBlendMode = other->m_hoverBlendMode;
    m_paintMode = other->m_paintMode;
    m_invertedContour = other->m_invertedContour;
    m_invertedDirection = other->m_invertedDirection;
    m_hoverEnabled = other->m_hoverEnabled;
}

// Sets this object's flag and then goes down the whole tree, so after FALSE no descendant can make
// IsHoverEnabled answer TRUE.
void C_VectorObject::SetHoverEnabled(BOOL enabled) {
    m_hoverEnabled = enabled;
    for (int i = 0; i < m_childCount; ++i) {
        if (m_pChildren[i])
            m_pChildren[i]->SetHoverEnabled(enabled);
    }
}

// Stops at the first flag found. A child added later with its own flag set makes the whole group
// answer TRUE, though the group's flag is clear.
BOOL C_VectorObject::IsHoverEnabled() const {
    if (m_hoverEnabled)
        return TRUE;
    for (int i = 0; i < m_childCount; ++i) {
        if (m_pChildren[i] && m_pChildren[i]->IsHoverEnabled())
            return TRUE;
    }
    return FALSE;
}

void C_VectorObject::SetShowHover(BOOL show) {
    m_showHover = show;
    for (int i = 0; i < m_childCount; ++i) {
        if (m_pChildren[i])
            m_pChildren[i]->SetShowHover(show);
    }
}

BOOL C_VectorObject::IsShowingHover() const {
    if (m_showHover)
        return TRUE;
    for (int i = 0; i < m_childCount; ++i) {
        if (m_pChildren[i] && m_pChildren[i]->IsShowingHover())
            return TRUE;
    }
    return FALSE;
}

void C_VectorObject::SetAttachedObject(std::unique_ptr<C_VectorObject> attached) {
    // The move deletes any object attached before; null simply detaches it.
    m_pAttached = std::move(attached);
}

void C_VectorObject::TakeHtmlOfActiveLeaf() {
    const C_VectorObject* leaf = GetActiveLeaf();
    // When the walk ends at this object there is no leaf below to copy from, and its own record
    // stays.
    if (leaf != this)
        m_html.CopyFrom(leaf->m_html);
}
