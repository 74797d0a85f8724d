/* Asks for four planes of the image, or the probe's planes. */
#include "effects/plugins/tests/plugins/TestPlugIn.h"

/* Requests the whole filter rectangle as input at the start and clears the request on the first
   continue, so one round of data is enough. */
QV_TEST_PIPL(12, 'F', 'o', 'u', 'r', ' ', 'P', 'l', 'a', 'n', 'e', 's', 0)

QV_EXPORT void PluginMain(int16_t selector, void* parameters, intptr_t* data, int16_t* result) {
    FilterRecord* record = (FilterRecord*)parameters;
    (void)data;
    CountCall(selector);
    *result = 0;
    if (selector == kFilterSelectorStart) {
        ClearRequest(record);
        record->inRect = record->filterRect;
        /* With highPlane at 0, as in a cleared probe, lowPlane is ignored and planes 0 to 3 are
           requested. */
        record->inLoPlane = qv_probe.highPlane != 0 ? qv_probe.lowPlane : 0;
        record->inHiPlane = qv_probe.highPlane != 0 ? qv_probe.highPlane : 3;
    } else if (selector == kFilterSelectorContinue) {
        ClearRequest(record);
    }
}
