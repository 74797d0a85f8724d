#pragma once
// A shape object for the object clipboard's tests: it draws nothing and
// counts its deletions, so a test sees when the frame lets a copy go.

#include "objects/ShapeObject.h"

class CountedObject : public C_ShapeObject {
public:
    explicit CountedObject(int* deleted) : m_deleted(deleted) {}
    ~CountedObject() override { ++*m_deleted; }
    C_VectorObject* Clone() const override { return new CountedObject(m_deleted); }

private:
    int* m_deleted;
};
