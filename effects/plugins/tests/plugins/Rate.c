/* Asks for 100 x 100 pixels at an input rate of 2.0 and keeps them. */
#include "effects/plugins/tests/plugins/TestPlugIn.h"

/* Requests input only: the start call leaves outRect empty, and the continue call saves the
   delivered buffer in the probe before clearing the request. */
QV_TEST_PIPL(12, 'R', 'a', 't', 'e', ' ', 'T', 'w', 'o', 0, 0, 0, 0)

QV_EXPORT void PluginMain(int16_t selector, void* parameters, intptr_t* data, int16_t* result) {
    FilterRecord* record = (FilterRecord*)parameters;
    (void)data;
    CountCall(selector);
    *result = 0;
    if (selector == kFilterSelectorStart) {
        ClearRequest(record);
        record->inRect.bottom = 100;
        record->inRect.right = 100;
        /* The rate is 16.16 fixed point, so 2 << 16 is 2.0. ClearRequest left top and left at 0. */
        record->inputRate = 2 << 16;
        AllPlanes(record);
    } else if (selector == kFilterSelectorContinue) {
        KeepInput(record);
        ClearRequest(record);
    }
}
