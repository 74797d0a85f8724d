/*
 * Creates the modal tools for the document and recovers their concrete classes from the base state
 * pointer. The factory reaches the document once InstallModalTools has run.
 */
#include "effects/ModalTools.h"

#include <new>

#include "effects/AdvancedCropTool.h"
#include "effects/FreeDeformTool.h"
#include "effects/FreeTransformTool.h"

C_ModalToolState* C_ModalTools::CreateFreeTransformTool() {
    // Null when memory runs out, since nothrow new does not throw; the caller must check.
    return new (std::nothrow) C_FreeTransformTool;
}

C_ModalToolState* C_ModalTools::CreateAdvancedCropTool() {
    return new (std::nothrow) C_AdvancedCropTool;
}

C_ModalToolState* C_ModalTools::CreateFreeDeformTool() {
    return new (std::nothrow) C_FreeDeformTool;
}

void InstallModalTools() {
    // Static, so the registered pointer stays valid after return; repeated calls register the same
    // object.
    static C_ModalTools tools;
    SetModalToolFactory(&tools);
}

C_TransformTool* AsTransformTool(C_ModalToolState* state) {
    return dynamic_cast<C_TransformTool*>(state);
}

C_FreeTransformTool* AsFreeTransformTool(C_ModalToolState* state) {
    return dynamic_cast<C_FreeTransformTool*>(state);
}

C_AdvancedCropTool* AsAdvancedCropTool(C_ModalToolState* state) {
    return dynamic_cast<C_AdvancedCropTool*>(state);
}

C_FreeDeformTool* AsFreeDeformTool(C_ModalToolState* state) {
    return dynamic_cast<C_FreeDeformTool*>(state);
}
