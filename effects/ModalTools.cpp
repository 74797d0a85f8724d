#include "effects/ModalTools.h"

#include <new>

C_ModalToolState* C_ModalTools::CreateFreeTransformTool() {
    return new (std::nothrow) C_FreeTransformState;
}

C_ModalToolState* C_ModalTools::CreateAdvancedCropTool() {
    return new (std::nothrow) C_AdvancedCropState;
}

void InstallModalTools() {
    static C_ModalTools tools;
    SetModalToolFactory(&tools);
}

C_FreeTransformTool* AsFreeTransformTool(C_ModalToolState* state) {
    return dynamic_cast<C_FreeTransformTool*>(state);
}

C_AdvancedCropTool* AsAdvancedCropTool(C_ModalToolState* state) {
    return dynamic_cast<C_AdvancedCropTool*>(state);
}

C_TransformTool* AsTransformTool(C_ModalToolState* state) {
    return dynamic_cast<C_TransformTool*>(state);
}
