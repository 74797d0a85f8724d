#pragma once
// Temporary stand-in for the free deform tool while it is built elsewhere:
// its bases and construction, as the factory needs them, answering as a tool
// with no outline. Deleted when the tool arrives.

#include <vector>

#include "document/ModalToolLinks.h"
#include "effects/TransformTool.h"

class C_FreeDeformTool : public C_TransformTool, public C_DeformToolLink {
public:
    C_FreeDeformTool();
    ~C_FreeDeformTool() override;
    void SetRect(int, int, int, int) override {}
    BOOL IsModified() const override { return FALSE; }
    void SetModified(BOOL) override {}
    C_CompoundPath* GetMesh() override { return nullptr; }
    void Hover(int, int, C_PathToolEvent&) override {}
    void ButtonDown(int, int, C_PathToolEvent&) override {}
    void Drag(int, int, C_PathToolEvent&) override {}
    void ButtonUp(int, int) override {}
    BOOL BuildOutline(std::vector<POINT> (&)[4], BOOL, RECT&) override { return FALSE; }
    BOOL MakeSpec(C_DeformSpec&, RECT*) override { return FALSE; }
};
