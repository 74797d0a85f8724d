// The Free Deform state, apart so that only this file sees the deform tool.
#include "effects/ModalTools.h"

#include <new>

#if __has_include("effects/FreeDeformTool.h")
#include "effects/FreeDeformTool.h"
#else
#include "effects/scaffold/FreeDeformTool.h"
#endif

namespace {

class C_FreeDeformState final : public C_ModalToolState, public C_FreeDeformTool {};

}  // namespace

C_ModalToolState* C_ModalTools::CreateFreeDeformTool() {
    return new (std::nothrow) C_FreeDeformState;
}

C_FreeDeformTool* AsFreeDeformTool(C_ModalToolState* state) {
    return dynamic_cast<C_FreeDeformTool*>(state);
}
