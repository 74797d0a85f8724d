/* A long filter: before touching any pixel it polls the test-abort callback
 * up to the probe's count and gives up with a cancel when it answers true;
 * otherwise it inverts the whole rectangle. */
#include "effects/plugins/tests/plugins/TestPlugIn.h"

QV_TEST_PIPL(8, 'S', 'l', 'o', 'w', 0, 0, 0, 0)

QV_EXPORT void PluginMain(int16_t selector, void* parameters, intptr_t* data, int16_t* result) {
    FilterRecord* record = (FilterRecord*)parameters;
    (void)data;
    CountCall(selector);
    *result = 0;
    if (selector == kFilterSelectorStart) {
        ClearRequest(record);
        record->inRect = record->filterRect;
        record->outRect = record->filterRect;
        AllPlanes(record);
    } else if (selector == kFilterSelectorContinue) {
        for (int32_t i = 0; i < qv_probe.abortPolls; ++i) {
            ++qv_probe.polls;
            qv_probe.abortAnswer = record->abortProc();
            if (qv_probe.abortAnswer) {
                *result = kPlugInUserCanceledErr;
                return;
            }
        }
        const int32_t rows = record->inRect.bottom - record->inRect.top;
        const int32_t bytes = (record->inRect.right - record->inRect.left) * record->inColumnBytes;
        for (int32_t y = 0; y < rows; ++y)
            for (int32_t x = 0; x < bytes; ++x)
                ((uint8_t*)record->outData)[y * record->outRowBytes + x] =
                    (uint8_t)(255 - ((const uint8_t*)record->inData)[y * record->inRowBytes + x]);
        ClearRequest(record);
    }
}
