#pragma once
// Temporary stand-in for the free deform tool while it is built elsewhere:
// only the construction the factory needs. Deleted when the tool arrives.

#include "effects/TransformTool.h"

class C_FreeDeformTool : public C_TransformTool {
public:
    C_FreeDeformTool();
    ~C_FreeDeformTool() override;
};
