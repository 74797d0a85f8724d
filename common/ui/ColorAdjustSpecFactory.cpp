/*
 * Keeps one process-wide factory pointer and calls it to build the colour adjustment editor; the
 * result is null while none is installed.
 */
#include "common/ui/ColorAdjustSpecFactory.h"

namespace {

ColorAdjustSpecFactory g_factory = nullptr;

}  // namespace

ColorAdjustSpecFactory SetColorAdjustSpecFactory(ColorAdjustSpecFactory factory) {
    const ColorAdjustSpecFactory previous = g_factory;
    g_factory = factory;
    return previous;
}

std::unique_ptr<C_ColorAdjustEditor> CreateColorAdjustEditor(QWidget* parent) {
    return g_factory ? g_factory(parent) : nullptr;
}
