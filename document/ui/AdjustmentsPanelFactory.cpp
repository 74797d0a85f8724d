/*
 * Keeps one factory pointer in a file-local variable and forwards panel creation to it, giving
 * null until one is set.
 */
#include "document/ui/AdjustmentsPanelFactory.h"

namespace {
AdjustmentsPanelFactory g_factory = nullptr;
}

AdjustmentsPanelFactory SetAdjustmentsPanelFactory(AdjustmentsPanelFactory factory) {
    const AdjustmentsPanelFactory previous = g_factory;
    g_factory = factory;
    return previous;
}

C_AdjustmentsPane* CreateAdjustmentsPanel(QWidget* parent) {
    return g_factory ? g_factory(parent) : nullptr;
}
