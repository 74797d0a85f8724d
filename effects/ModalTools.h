#pragma once
// The modal tools as the layered image keeps them: each tool is the
// document's C_ModalToolState, made by the factory that the program installs
// at start. The view reaches a tool through the state's links; the As...
// functions give the tool classes themselves.

#include "document/DocumentLinks.h"
#include "effects/AdvancedCropTool.h"
#include "effects/FreeTransformTool.h"

class C_FreeDeformTool;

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
