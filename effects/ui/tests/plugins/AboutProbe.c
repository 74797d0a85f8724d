/* A filter plug-in of the palette tests: its PiPL names it "About Probe" in
 * the category "Probes"; its about call counts itself in the environment
 * variable QV_ABOUT_PROBE_CALLS, and every other selector answers -128
 * (cancelled), so a test sees which call the palette made. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "platform/ModuleResources.h"

#define PROBE_PROPERTY(key0, key1, key2, key3, length)                                                   \
    QV_RESOURCE_CODE('8', 'B', 'I', 'M'), QV_RESOURCE_CODE(key0, key1, key2, key3), QV_RESOURCE_LE32(0), \
        QV_RESOURCE_LE32(length)

QV_MODULE_RESOURCE(probePipl, "PIPL", "#16000",
                   /* version 1, reserved, five properties */
                   QV_RESOURCE_LE16(1), QV_RESOURCE_LE32(0), QV_RESOURCE_LE32(5),
                   PROBE_PROPERTY('k', 'i', 'n', 'd', 4), QV_RESOURCE_CODE('8', 'B', 'F', 'M'),
                   PROBE_PROPERTY('n', 'a', 'm', 'e', 12), 'A', 'b', 'o', 'u', 't', ' ', 'P', 'r', 'o', 'b',
                   'e', 0, PROBE_PROPERTY('c', 'a', 't', 'g', 7), 'P', 'r', 'o', 'b', 'e', 's', 0, 0,
                   PROBE_PROPERTY('w', 'x', '8', '6', 11), 'P', 'l', 'u', 'g', 'i', 'n', 'M', 'a', 'i', 'n',
                   0, 0, PROBE_PROPERTY('v', 'e', 'r', 's', 4), QV_RESOURCE_LE32(0x00040000));

__attribute__((visibility("default"))) void PluginMain(int16_t selector, void* parameters, intptr_t* data,
                                                       int16_t* result) {
    (void)parameters;
    (void)data;
    if (selector != 0) {
        *result = -128;
        return;
    }
    const char* before = getenv("QV_ABOUT_PROBE_CALLS");
    char calls[16];
    snprintf(calls, sizeof calls, "%d", (before ? atoi(before) : 0) + 1);
    setenv("QV_ABOUT_PROBE_CALLS", calls, 1);
    *result = 0;
}
