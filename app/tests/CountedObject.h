#pragma once
// A vector object for the object clipboard's tests: it draws nothing and
// counts its deletions, so a test sees when the frame lets a copy go.

#include "document/layers/VectorObject.h"

class CountedObject : public C_VectorObject {
public:
    explicit CountedObject(int* deleted) : m_deleted(deleted) {}
    ~CountedObject() override { ++*m_deleted; }
    C_VectorObject* Clone() const override { return new CountedObject(m_deleted); }
    int GetCount() const override { return 0; }
    C_VectorObject* GetChild(int) const override { return nullptr; }
    void ForgetChildren() override {}
    void SetOwner(int, int) override {}
    void GetOwner(int& layer, int& object) const override { layer = object = 0; }
    std::string GetName() const override { return "Counted"; }
    POINT GetPosition() const override { return {0, 0}; }
    void MoveTo(int, int) override {}
    void Render(C_Image&, C_Image&, const RECT&, POINT, int) override {}
    RECT GetBounds() const override { return {0, 0, 0, 0}; }
    RECT GetDragBounds() const override { return {0, 0, 0, 0}; }
    void SaveBoundsForDrag() override {}
    void UpdateBounds() override {}
    void SetEditMode(int) override {}
    BOOL RenderStyle(const RECT&, const POINT*, BOOL) override { return TRUE; }
    int HitTest(int, int, BOOL) override { return 0; }
    int DragTo(int, int, int, int, int) override { return 1; }
    void GetCursorForHit(int, int*) override {}
    int DrawSelectionFrame(CDC*, int, int, int, int, double) override { return 0; }
    int DrawEditOutline(CDC*, int, int, int, int, double) override { return 0; }
    C_VectorObject* GetRoot() override { return this; }

private:
    int* m_deleted;
};
