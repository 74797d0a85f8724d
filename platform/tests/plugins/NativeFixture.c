/* A native plug-in of the module tests: resources in the resource section,
 * an exported entry, and start-up code that leaves a mark in the
 * environment, so a test sees whether the file's code ran. */
#include <stdint.h>
#include <stdlib.h>

#include "platform/ModuleResources.h"

QV_MODULE_RESOURCE(firstPipl, "PIPL", "#16000", 1, 2, 3, 4, 5);
QV_MODULE_RESOURCE(secondPipl, "PIPL", "Second", QV_RESOURCE_LE32(0x12345678),
                   QV_RESOURCE_CODE('k', 'i', 'n', 'd'));
QV_MODULE_RESOURCE(repeatedPipl, "pipl", "second", 9);
QV_MODULE_RESOURCE(other, "DATA", "#1", 'x');

__attribute__((constructor)) static void MarkStart(void) {
    setenv("QV_NATIVE_FIXTURE_STARTED", "1", 1);
}

__attribute__((visibility("default"))) int32_t FixtureEntry(int32_t value) {
    return value * 3 + 1;
}
