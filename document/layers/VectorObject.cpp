#include "document/layers/VectorObject.h"

#include <atomic>

namespace {

// Set once at start-up; workers that read files may create layered images.
std::atomic<VectorGroupFactory> g_groupFactory{nullptr};

}  // namespace

void SetVectorGroupFactory(VectorGroupFactory factory) {
    g_groupFactory.store(factory);
}

C_VectorObject* CreateVectorGroup() {
    const VectorGroupFactory factory = g_groupFactory.load();
    return factory ? factory() : nullptr;
}

int IndexOfChild(const C_VectorObject& group, const C_VectorObject* child) {
    for (int i = 0; i < group.GetCount(); ++i) {
        if (group.GetChild(i) == child)
            return i;
    }
    return -1;
}
