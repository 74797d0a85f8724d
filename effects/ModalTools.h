#pragma once
// The modal tools as the layered image keeps them: each tool state is both
// the document's C_ModalToolState and the effects tool, made by the factory
// that the program installs at start. The view reaches a state's tool
// through its links; the As... functions give the tool classes themselves.

#include "document/DocumentLinks.h"
#include "effects/AdvancedCropTool.h"
#include "effects/FreeTransformTool.h"

class C_FreeDeformTool;

// The state's bounds, history and links answered by the tool T.
template <class T>
class C_QuadToolState : public C_ModalToolState, public T {
public:
    using T::GetBounds;
    BOOL GetBounds(RECT& rect) override { return T::GetBounds(&rect); }
    int CanUndo() override { return T::CanUndo(); }
    int CanRedo() override { return T::CanRedo(); }
    void Undo() override { T::Undo(); }
    void Redo() override { T::Redo(); }
    void UndoAll() override { T::UndoAll(); }
    void RedoAll() override { T::RedoAll(); }
    using C_ModalToolState::DoEditCommand;
    C_QuadToolLink* GetQuadLink() override { return this; }
};

class C_FreeTransformState final : public C_QuadToolState<C_FreeTransformTool> {};

class C_AdvancedCropState final : public C_QuadToolState<C_AdvancedCropTool> {
public:
    C_CropToolLink* GetCropLink() override { return this; }
};

class C_ModalTools final : public C_ModalToolFactory {
public:
    C_ModalToolState* CreateFreeTransformTool() override;
    C_ModalToolState* CreateAdvancedCropTool() override;
    C_ModalToolState* CreateFreeDeformTool() override;
};

// Makes the program's factory current (start-up).
void InstallModalTools();

// The tool behind a state, or null when the state is not of that tool.
C_TransformTool* AsTransformTool(C_ModalToolState* state);
C_FreeTransformTool* AsFreeTransformTool(C_ModalToolState* state);
C_AdvancedCropTool* AsAdvancedCropTool(C_ModalToolState* state);
C_FreeDeformTool* AsFreeDeformTool(C_ModalToolState* state);
