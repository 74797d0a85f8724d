#pragma once
// C_ObjectArray: the vector objects of one layer, in drawing order. A layer
// is one (C_ImageLayer derives from it) and owns the objects it holds; the
// array itself frees nothing.

#include "common/PtrArray.h"
#include "objects/VectorObject.h"

class C_ObjectArray : public C_PtrArray<C_VectorObject> {};
