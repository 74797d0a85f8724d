/* PiPL bytes for the test plug-ins: the header and properties with their
 * data, each property's data padded to a multiple of 4 by the writer. */
#ifndef QV_TEST_PIPL_H
#define QV_TEST_PIPL_H

#include <stdint.h>

#include "effects/plugins/PlugInInterface.h"
#include "platform/ModuleResources.h"

#define TEST_PIPL_HEADER(count) QV_RESOURCE_LE16(1), QV_RESOURCE_LE32(0), QV_RESOURCE_LE32(count)
#define TEST_PIPL_PROPERTY(a, b, c, d, length)                                               \
    QV_RESOURCE_CODE('8', 'B', 'I', 'M'), QV_RESOURCE_CODE(a, b, c, d), QV_RESOURCE_LE32(0), \
        QV_RESOURCE_LE32(length)
#define TEST_PIPL_KIND_FILTER TEST_PIPL_PROPERTY('k', 'i', 'n', 'd', 4), QV_RESOURCE_CODE('8', 'B', 'F', 'M')
#define TEST_PIPL_VERSION(major, minor) \
    TEST_PIPL_PROPERTY('v', 'e', 'r', 's', 4), QV_RESOURCE_LE16(minor), QV_RESOURCE_LE16(major)
#define TEST_PIPL_HOST(a, b, c, d) TEST_PIPL_PROPERTY('h', 'o', 's', 't', 4), QV_RESOURCE_CODE(a, b, c, d)
/* wx86 "PluginMain" with its NUL, padded. */
#define TEST_PIPL_ENTRY_MAIN \
    TEST_PIPL_PROPERTY('w', 'x', '8', '6', 11), 'P', 'l', 'u', 'g', 'i', 'n', 'M', 'a', 'i', 'n', 0, 0
/* kind, wx86 PluginMain and vers 4.0: three properties. */
#define TEST_PIPL_FILTER TEST_PIPL_KIND_FILTER, TEST_PIPL_ENTRY_MAIN, TEST_PIPL_VERSION(4, 0)

/* The entry every test plug-in exports; never run by the scanner's tests. */
#define TEST_PIPL_DEFINE_ENTRY                                                                 \
    __attribute__((visibility("default"))) void PluginMain(int16_t selector, void* parameters, \
                                                           intptr_t* data, int16_t* result) {  \
        (void)selector;                                                                        \
        (void)parameters;                                                                      \
        (void)data;                                                                            \
        *result = kPlugInNoErr;                                                                \
    }

#endif
