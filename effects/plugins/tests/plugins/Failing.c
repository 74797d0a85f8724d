/* Answers the probe's result at the probe's selector; for -30904 it first
 * points the record's error string at its own text. Otherwise it asks for
 * nothing, so the run finishes at once. */
#include "effects/plugins/tests/plugins/TestPlugIn.h"

QV_TEST_PIPL(8, 'F', 'a', 'i', 'l', 'i', 'n', 'g', 0)

static unsigned char g_errorText[] =
    "\x0b"
    "Lamp broken";

QV_EXPORT void PluginMain(int16_t selector, void* parameters, intptr_t* data, int16_t* result) {
    FilterRecord* record = (FilterRecord*)parameters;
    (void)data;
    CountCall(selector);
    *result = 0;
    if (selector == kFilterSelectorStart)
        ClearRequest(record);
    if (selector == qv_probe.failSelector) {
        if (qv_probe.failResult == kPlugInErrReportString)
            record->errorString = g_errorText;
        *result = qv_probe.failResult;
    }
}
