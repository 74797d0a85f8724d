/* Asks for all planes of the filter rectangle grown by the probe's pixels to
 * the right and bottom, with the probe's padding, and keeps the input. */
#include "effects/plugins/tests/plugins/TestPlugIn.h"

QV_TEST_PIPL(8, 'P', 'a', 'd', 'd', 'i', 'n', 'g', 0)

QV_EXPORT void PluginMain(int16_t selector, void* parameters, intptr_t* data, int16_t* result) {
    FilterRecord* record = (FilterRecord*)parameters;
    (void)data;
    CountCall(selector);
    *result = 0;
    if (selector == kFilterSelectorStart) {
        ClearRequest(record);
        record->inRect = record->filterRect;
        record->inRect.bottom = (int16_t)(record->inRect.bottom + qv_probe.grow);
        record->inRect.right = (int16_t)(record->inRect.right + qv_probe.grow);
        record->inputPadding = qv_probe.padding;
        AllPlanes(record);
    } else if (selector == kFilterSelectorContinue) {
        KeepInput(record);
        ClearRequest(record);
    }
}
