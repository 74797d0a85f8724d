/* A filter that takes its time as a heavy one does: for up to five seconds it
 * waits in short sleeps, polling the test-abort callback between them, and
 * gives up with a cancel when it answers true; otherwise it inverts the whole
 * rectangle. The user's Esc has a run to end while the key is held. */
#define _POSIX_C_SOURCE 199309L
#include <time.h>

#include "effects/plugins/tests/plugins/TestPlugIn.h"

QV_TEST_PIPL(12, 'L', 'o', 'n', 'g', ' ', 'R', 'u', 'n', 0, 0, 0, 0)

enum { kWaitMilliseconds = 5000, kSleepMilliseconds = 10 };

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
        const struct timespec nap = {0, kSleepMilliseconds * 1000000L};
        for (int32_t waited = 0; waited < kWaitMilliseconds; waited += kSleepMilliseconds) {
            ++qv_probe.polls;
            qv_probe.abortAnswer = record->abortProc();
            if (qv_probe.abortAnswer) {
                *result = kPlugInUserCanceledErr;
                return;
            }
            nanosleep(&nap, NULL);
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
