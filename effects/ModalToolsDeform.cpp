// The Free Deform state, apart so that only this file sees the deform tool.
#include <new>

#include "effects/ModalTools.h"

#include "effects/FreeDeformTool.h"

namespace {

// Answers the document's state interface by forwarding to the deform tool. The calls are qualified
// because a plain Undo() here would find this override again and recurse without end.
class C_FreeDeformState final : public C_ModalToolState, public C_FreeDeformTool {
public:
    using C_FreeDeformTool::GetBounds;
    BOOL GetBounds(RECT& rect) override { return C_FreeDeformTool::GetBounds(&rect) ? TRUE : FALSE; }
    int CanUndo() override { return C_FreeDeformTool::CanUndo(); }
    int CanRedo() override { return C_FreeDeformTool::CanRedo(); }
    void Undo() override { C_FreeDeformTool::Undo(); }
    void Redo() override { C_FreeDeformTool::Redo(); }
    // Replaces the base class's loop over CanUndo and Undo with the tool's own version.
    void UndoAll() override { C_FreeDeformTool::UndoAll(); }
    void RedoAll() override { C_FreeDeformTool::RedoAll(); }
    C_DeformToolLink* GetDeformLink() override { return this; }
};

}  // namespace

C_ModalToolState* C_ModalTools::CreateFreeDeformTool() {
    return new (std::nothrow) C_FreeDeformState;
}

C_FreeDeformTool* AsFreeDeformTool(C_ModalToolState* state) {
    // Checked at run time: a null state gives null.
    return dynamic_cast<C_FreeDeformTool*>(state);
}
